#pragma once

#include <QColor>
#include <QPalette>
#include <cstdint>

/// A colour as the .ui files store it: zero or more holds red, green and blue in the low
/// three bytes (red lowest); below zero names a desktop colour, -(system colour index + 1), which is
/// looked up each time something is drawn. Colours compare as stored values, so a system colour never
/// equals an explicit one.
using TColor = std::int32_t;

inline constexpr TColor clBlack = 0x00000000;
inline constexpr TColor clMaroon = 0x00000080;
inline constexpr TColor clOlive = 0x00008080;
inline constexpr TColor clNavy = 0x00800000;
inline constexpr TColor clPurple = 0x00800080;
inline constexpr TColor clRed = 0x000000FF;
inline constexpr TColor clBlue = 0x00FF0000;
inline constexpr TColor clWhite = 0x00FFFFFF;

inline constexpr TColor clHighlight = -14;
inline constexpr TColor clHighlightText = -15;
inline constexpr TColor clWindow = -6;
inline constexpr TColor clWindowFrame = -7;
inline constexpr TColor clWindowText = -9;
inline constexpr TColor clBtnFace = -16;
inline constexpr TColor clBtnShadow = -17;
inline constexpr TColor clGrayText = -18;
inline constexpr TColor clBtnText = -19;
inline constexpr TColor clBtnHighlight = -21;

namespace toolkit {
/// The TColor holding an explicit red, green and blue.
constexpr TColor rgbColor(int red, int green, int blue)
{
    return (red & 0xFF) | (green & 0xFF) << 8 | (blue & 0xFF) << 16;
}

/// The real colour of `color` under `palette`: explicit colours as stored, desktop colours from the
/// palette's matching role. Call it at draw time with the widget's current palette, so that desktop
/// colours follow the theme.
QColor resolveColor(TColor color, const QPalette &palette);

/// `palette` made ready for Qt's classic edge drawing (<qdrawutil.h>): the resolved clBtnFace as
/// Button, clBtnHighlight as Light, clBtnShadow as Dark and clWindowFrame as Shadow, in every colour
/// group, so the edges show the same colours whatever state the widget is in.
QPalette edgePalette(const QPalette &palette);
} // namespace toolkit
