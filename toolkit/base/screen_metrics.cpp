/*
 * Supplies the resolution and text measurer that scaling works from, read afresh on each call
 * unless a stored override replaces them, and the rounding division.
 */
#include "toolkit/base/screen_metrics.h"

#include "toolkit/base/design_faces.h"

#include <QGuiApplication>
#include <QScreen>
#include <cmath>
#include <cstdlib>

namespace toolkit {
namespace {
std::optional<ScreenMetrics> &metricsOverride()
{
    static std::optional<ScreenMetrics> metrics;
    return metrics;
}
} // namespace

int mulDivRound(int value, int numerator, int denominator)
{
    const long long product = static_cast<long long>(value) * numerator;
    // Adding half the divisor to the magnitude before the truncating division rounds halves away
    // from zero: 5 * 1 / 2 gives (5 + 1) / 2 = 3, and -5 gives -3. The denominator must not be
    // zero.
    const long long half = std::llabs(denominator) / 2;
    const bool negative = (product < 0) != (denominator < 0);
    const long long magnitude = (std::llabs(product) + half) / std::llabs(denominator);
    return static_cast<int>(negative ? -magnitude : magnitude);
}

ScreenMetrics screenMetrics()
{
    if (const std::optional<ScreenMetrics> &metrics = metricsOverride())
        return *metrics;
    const QScreen *screen = QGuiApplication::primaryScreen();
    const int ppi = screen ? static_cast<int>(std::lround(screen->logicalDotsPerInchY())) : 96;
    return {ppi, measureTextHeight};
}

void setScreenMetrics(std::optional<ScreenMetrics> metrics)
{
    metricsOverride() = std::move(metrics);
}
} // namespace toolkit
