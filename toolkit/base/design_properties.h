#pragma once

/// The names under which a .ui file hands the toolkit what Qt has no property for: dynamic
/// properties (`stdset="0"` in a .ui file) that the window base applies at load, and the colours a
/// label reads from its parent by name.
namespace DesignProperty {
/// Of a window: the screen resolution the .ui file was designed at.
inline constexpr char PixelsPerInch[] = "PixelsPerInch";
/// Of a window: the height of a line of its font's text at that resolution.
inline constexpr char TextHeight[] = "TextHeight";
/// Of a window: whether it is scaled to the screen at load.
inline constexpr char Scaled[] = "Scaled";
/// Of a window or a control: the font's height as the .ui file gives it (`setFontHeight`).
inline constexpr char FontHeight[] = "FontHeight";
/// Of a window or a control: the font's colour, a `TColor`.
inline constexpr char FontColor[] = "FontColor";
/// Of a window: the object name of the control that has the focus first.
inline constexpr char ActiveControl[] = "ActiveControl";
/// Of a label's parent: its background colour, a `TColor`, declared or given by the .ui file.
inline constexpr char Color[] = "Color";
} // namespace DesignProperty
