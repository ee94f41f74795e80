#pragma once

#include <QStringView>

/// Where code finds the pictures it loads itself; the .ui files name theirs in the
/// resource file.
namespace pictures {
/// The OK kind's check mark: two 18 x 18 images, normal and disabled.
inline constexpr QStringView OkGlyph = u":/bbok.xpm";
} // namespace pictures
