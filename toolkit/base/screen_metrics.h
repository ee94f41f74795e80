#pragma once

#include <functional>
#include <optional>

class QFont;

/// What the scaling rule needs to know of the screen: its resolution and how text measures on it.
struct ScreenMetrics
{
    int pixelsPerInch = 96;
    std::function<int(const QFont &)> textHeight;
};

namespace toolkit {
/// `value * numerator / denominator`, rounded to the nearest whole number (halves away from zero).
int mulDivRound(int value, int numerator, int denominator);

/// The screen the windows are scaled for: the primary screen's logical resolution (96 without a
/// screen) and `measureTextHeight`, unless a test pretends otherwise.
ScreenMetrics screenMetrics();

/// Pretends to run on another screen, for tests of the scaling rule; nullopt restores the real one.
void setScreenMetrics(std::optional<ScreenMetrics> metrics);
} // namespace toolkit
