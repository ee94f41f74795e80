#pragma once

#include "toolkit/base/design_faces.h"
#include "toolkit/base/screen_metrics.h"

/// Makes what is built while it lives scale for a screen of `pixelsPerInch`, with text measured as
/// on the real one; the real screen comes back when it goes, even when a failed check leaves early.
struct PretendScreen
{
    explicit PretendScreen(int pixelsPerInch)
    {
        toolkit::setScreenMetrics(ScreenMetrics{pixelsPerInch, toolkit::measureTextHeight});
    }
    ~PretendScreen() { toolkit::setScreenMetrics(std::nullopt); }
    PretendScreen(const PretendScreen &) = delete;
    PretendScreen &operator=(const PretendScreen &) = delete;
};
