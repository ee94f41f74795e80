#pragma once

#include "toolkit/widgets/timer.h"

#include <QList>

/// Records every platform timer start while it lives, and lets starts fail on demand.
struct StartRecorder
{
    QList<quint16> starts;
    bool failing = false;

    StartRecorder()
    {
        TTimer::setStartHook([this](quint16 interval) {
            starts << interval;
            return !failing;
        });
    }
    ~StartRecorder() { TTimer::setStartHook({}); }
    StartRecorder(const StartRecorder &) = delete;
    StartRecorder &operator=(const StartRecorder &) = delete;
};
