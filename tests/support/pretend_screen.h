#pragma once

#include "toolkit/fonts.h"
#include "toolkit/scaling.h"

/// Makes what is built while it lives scale for a screen of `pixelsPerInch`, with text measured as
/// on the real one; the real screen comes back when it goes, even when a failed check leaves early.
struct PretendScreen
{
    explicit PretendScreen(int pixelsPerInch)
    {
        setScreenMetrics(ScreenMetrics{pixelsPerInch, measureTextHeight});
    }
    ~PretendScreen() { setScreenMetrics(std::nullopt); }
    PretendScreen(const PretendScreen &) = delete;
    PretendScreen &operator=(const PretendScreen &) = delete;
};
