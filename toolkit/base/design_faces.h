#pragma once

#include <QFont>
#include <QStringView>

namespace toolkit {
/// The face drawn in place of the design faces, and the program's default face while
/// `StandInDefaultFace` lives.
inline constexpr QStringView StandInFace = u"Liberation Sans";

/// The .ui files name the classic desktop fonts "System" and "MS Sans Serif", which a Debian
/// desktop lacks. Both are drawn with Liberation Sans, which has the metrics of the classic
/// sans-serif UI fonts; "System" was a bold face, so it stays bold.
void installFontSubstitutes();

/// Sets the character height of `font` as a .ui file's `Font.Height` gives it: a negative value is
/// the character height in pixels (the em size, without internal leading).
void setFontHeight(QFont &font, int height);

/// The .ui file's `Font.Height` of `font`: minus its pixel size.
int fontHeight(const QFont &font);

/// Whether `family` is one of the design faces a .ui file may name.
bool isDesignFace(const QString &family);

/// Brings a font that names a design face in line with that face: it names the stand-in face
/// directly, so that Qt need not look for the missing one, and "System" is bold. Returns the design
/// face it named, or an empty string for any other font, which it leaves alone.
QString applyDesignFace(QFont &font);

/// The height of the text "0" in `font`, as the scaling rule measures it. For the design's window
/// font "System" this is the height that face had, one quarter more than its character height
/// (13 -> 16, 16 -> 20), so the stored text heights compare like with like whatever face stands in
/// for it. Any other font is measured as drawn.
int measureTextHeight(const QFont &font);
} // namespace toolkit
