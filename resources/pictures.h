#pragma once

#include <string_view>

/// Where code finds the pictures it loads itself; the .ui files name theirs in the
/// resource file.
namespace pictures {
/// The OK kind's check mark: two 18 x 18 images, normal and disabled.
inline constexpr const char *OkGlyph = ":/bbok.xpm";

/// The XPM picture at resource `path` (":/logo.xpm") as the C data its file holds, or null when the
/// list has no such XPM picture.
const char *const *xpmData(std::string_view path);
} // namespace pictures
