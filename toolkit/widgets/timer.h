#pragma once

#include <QObject>
#include <functional>

/// A periodic timer with the rules the controls count on:
///
/// - `Interval` is an unsigned 16-bit period in milliseconds (default 1000); `Enabled` defaults to
///   true; `OnTimer` is the handler, called with the timer as sender.
/// - It runs only while `Enabled` is true, `Interval` is not 0 and a handler is set.
/// - A change of `Interval` or `Enabled` to a different value, and any write of the handler, stops
///   it and starts it again if it may run, so the next tick comes one full interval later. Writing
///   the value `Interval` or `Enabled` already holds does nothing.
/// - It belongs to its owner and is destroyed, and so stopped, with it.
/// - An error the handler raises is reported (`runHandler`) and the timer goes on.
///
/// When the platform has no timer left to start, the write that tried to start it throws
/// `EOutOfResources("Not enough timers available")`; the write's new value is kept.
class TTimer : public QObject
{
    Q_OBJECT
    Q_PROPERTY(quint16 Interval READ interval WRITE setInterval)
    Q_PROPERTY(bool Enabled READ enabled WRITE setEnabled)

public:
    using Handler = std::function<void(QObject *sender)>;

    explicit TTimer(QObject *parent = nullptr);

    quint16 interval() const { return m_interval; }
    void setInterval(quint16 interval);

    bool enabled() const { return m_enabled; }
    void setEnabled(bool enabled);

    const Handler &onTimer() const { return m_onTimer; }
    /// Any write restarts the period, even of the same handler; an empty handler stops the timer.
    void setOnTimer(Handler handler);

    /// True while a period is running.
    bool isActive() const { return m_timerId != 0; }

    /// Stands in for the platform's timer start in tests: called with the interval before every
    /// start; returning false makes the start fail as if no timer were left. An empty hook restores
    /// the platform.
    using StartHook = std::function<bool(quint16 interval)>;
    static void setStartHook(StartHook hook);

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    void restart();

    quint16 m_interval = 1000;
    bool m_enabled = true;
    Handler m_onTimer;
    int m_timerId = 0;
};
