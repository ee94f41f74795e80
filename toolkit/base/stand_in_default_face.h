#pragma once

#include <QFont>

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
