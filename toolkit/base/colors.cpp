/*
 * Turns stored colour values into drawable ones: explicit values are unpacked, negative ones are
 * looked up in the given palette. `edgePalette` applies that lookup to the four roles that edge
 * drawing uses.
 */
#include "toolkit/base/colors.h"

namespace toolkit {
QColor resolveColor(TColor color, const QPalette &palette)
{
    // Red is the lowest byte, so clNavy, 0x00800000, becomes red 0, green 0, blue 128.
    if (color >= 0)
        return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);

    // The group is fixed to Active, so these colours stay the same when the window loses focus;
    // clGrayText alone reads the Disabled group.
    switch (color) {
    case clWindow:
        return palette.color(QPalette::Active, QPalette::Base);
    case clWindowFrame:
        return palette.color(QPalette::Active, QPalette::Shadow);
    case clWindowText:
        return palette.color(QPalette::Active, QPalette::WindowText);
    case clHighlight:
        return palette.color(QPalette::Active, QPalette::Highlight);
    case clHighlightText:
        return palette.color(QPalette::Active, QPalette::HighlightedText);
    case clBtnFace:
        return palette.color(QPalette::Active, QPalette::Button);
    case clBtnShadow:
        return palette.color(QPalette::Active, QPalette::Dark);
    case clGrayText:
        return palette.color(QPalette::Disabled, QPalette::WindowText);
    case clBtnText:
        return palette.color(QPalette::Active, QPalette::ButtonText);
    case clBtnHighlight:
        return palette.color(QPalette::Active, QPalette::Light);
    default:
        // A desktop colour this program never names: the plain window-text colour is the least
        // surprising stand-in.
        return palette.color(QPalette::Active, QPalette::WindowText);
    }
}

QPalette edgePalette(const QPalette &palette)
{
    QPalette edges = palette;
    // `setColor` without a group writes Active, Inactive and Disabled alike.
    edges.setColor(QPalette::Button, resolveColor(clBtnFace, palette));
    edges.setColor(QPalette::Light, resolveColor(clBtnHighlight, palette));
    edges.setColor(QPalette::Dark, resolveColor(clBtnShadow, palette));
    edges.setColor(QPalette::Shadow, resolveColor(clWindowFrame, palette));
    return edges;
}
} // namespace toolkit
