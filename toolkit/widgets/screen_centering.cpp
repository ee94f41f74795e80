#include "toolkit/widgets/screen_centering.h"

#include <QApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace {

QMargins frameMargins(const QWidget *w)
{
    const QRect frame = w->frameGeometry(), client = w->geometry();
    return {client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
            frame.bottom() - client.bottom()};
}

// The program's windows all get the same kind of frame, so one already framed tells.
QMargins knownFrameMargins(const QWidget *w)
{
    if (const QMargins own = frameMargins(w); !own.isNull())
        return own;
    const QList<QWidget *> windows = QApplication::topLevelWidgets();
    for (const QWidget *other : windows) {
        if (other == w || !other->isVisible())
            continue;
        if (const QMargins theirs = frameMargins(other); !theirs.isNull())
            return theirs;
    }
    return {};
}

constexpr int FrameWatchInterval = 10; // ms
constexpr int FrameWatchLimit = 100;   // checks, about a second

} // namespace

namespace toolkit {
QPoint centeredPosition(QSize screen, QSize window)
{
    return {std::max(0, (screen.width() - window.width()) / 2),
            std::max(0, (screen.height() - window.height()) / 2)};
}
} // namespace toolkit

ScreenCentering::ScreenCentering(QWidget *parent) : QObject(parent), m_window(parent)
{
    m_frameWatch.setInterval(FrameWatchInterval);
    connect(&m_frameWatch, &QTimer::timeout, this, &ScreenCentering::checkFrame);
}

void ScreenCentering::center()
{
    const QScreen *screen = m_window->screen();
    if (!screen)
        return;
    const QRect area = screen->geometry();
    m_assumedFrame = knownFrameMargins(m_window);
    const QSize client = m_window->size();
    const QPoint frameTopLeft =
        area.topLeft() + toolkit::centeredPosition(area.size(), client.grownBy(m_assumedFrame));
    m_window->setGeometry(QRect(frameTopLeft + QPoint(m_assumedFrame.left(), m_assumedFrame.top()), client));
    m_centeredClientPos = m_window->geometry().topLeft();
    m_frameChecks = 0;
    if (m_assumedFrame.isNull())
        m_frameWatch.start();
}

void ScreenCentering::checkFrame()
{
    // Give up once the user has moved the window, it was hidden, or no frame shows up in time.
    if (!m_window->isVisible() || m_window->geometry().topLeft() != m_centeredClientPos ||
        ++m_frameChecks > FrameWatchLimit) {
        m_frameWatch.stop();
        return;
    }
    const QMargins frame = frameMargins(m_window);
    if (frame.isNull())
        return;
    m_frameWatch.stop();
    if (frame != m_assumedFrame)
        center();
}
