#include "toolkit/widgets/timer.h"

#include "toolkit/base/handler_guard.h"
#include "toolkit/base/out_of_resources.h"

#include <QTimerEvent>

namespace {
TTimer::StartHook &startHook()
{
    static TTimer::StartHook hook;
    return hook;
}
} // namespace

TTimer::TTimer(QObject *parent) : QObject(parent) {}

void TTimer::setInterval(quint16 interval)
{
    if (interval == m_interval)
        return;
    m_interval = interval;
    restart();
}

void TTimer::setEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    restart();
}

void TTimer::setOnTimer(Handler handler)
{
    m_onTimer = std::move(handler);
    restart();
}

void TTimer::setStartHook(StartHook hook)
{
    startHook() = std::move(hook);
}

void TTimer::restart()
{
    if (m_timerId != 0) {
        killTimer(m_timerId);
        m_timerId = 0;
    }
    // An interval of 0 means "not running": a Qt timer of 0 ms would fire on every pass of the loop.
    if (!m_enabled || m_interval == 0 || !m_onTimer)
        return;
    const StartHook &hook = startHook();
    if (!hook || hook(m_interval))
        m_timerId = startTimer(int(m_interval));
    if (m_timerId == 0)
        throw EOutOfResources("Not enough timers available");
}

void TTimer::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != m_timerId) {
        QObject::timerEvent(event);
        return;
    }
    // Copied, so that a handler that replaces itself finishes running.
    const Handler handler = m_onTimer;
    toolkit::runHandler([&] { handler(this); });
}
