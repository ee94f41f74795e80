#pragma once

#include <QFont>

/// The window descriptions name the classic desktop fonts "System" and "MS Sans Serif", which a
/// Debian desktop lacks. Both are drawn with Liberation Sans, which has the metrics of the classic
/// sans-serif UI fonts; "System" was a bold face, so it stays bold.
void installFontSubstitutes();

/// While it lives, the program's default face is the design faces' stand-in, at the desktop's size.
/// Every text field lays itself out once in the default font as it is built, before its own font
/// arrives; in the stand-in face that costs no font lookup of its own. Menus and message boxes keep
/// the desktop's font once it is gone.
class StandInDefaultFace
{
public:
    StandInDefaultFace();
    ~StandInDefaultFace();
    StandInDefaultFace(const StandInDefaultFace &) = delete;
    StandInDefaultFace &operator=(const StandInDefaultFace &) = delete;

private:
    QFont m_desktopFont;
};

/// Sets the character height of `font` as a description's `Font.Height` gives it: a negative value is
/// the character height in pixels (the em size, without internal leading).
void setFontHeight(QFont &font, int height);

/// The description's `Font.Height` of `font`: minus its pixel size.
int fontHeight(const QFont &font);

/// Whether `family` is one of the design faces a window description may name.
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
