#pragma once

#include <QMargins>
#include <QObject>
#include <QPoint>
#include <QSize>
#include <QTimer>

class QWidget;

namespace toolkit {
/// Where a window of outer size `window` goes to stand centred on a screen of size `screen`:
/// integer division that drops the fraction, a negative result becomes 0.
QPoint centeredPosition(QSize screen, QSize window);
} // namespace toolkit

/// Centers a window on its screen by its outer size, frame included.
///
/// Qt learns a window's frame only after the window manager has framed it, so before the first
/// mapping the frame of another window already on screen stands in; when there is none, a short
/// watch centres the window again as soon as its own frame is known, unless the user has moved it
/// by then.
class ScreenCentering : public QObject
{
    Q_OBJECT

public:
    /// Centers `parent`, the window it belongs to.
    explicit ScreenCentering(QWidget *parent);

    /// Centers the window now. Call it before the window is made visible: moving a window from its
    /// show event lands it wrongly in some window managers' frames.
    void center();

private:
    void checkFrame();

    QWidget *m_window;
    QMargins m_assumedFrame;
    QPoint m_centeredClientPos;
    QTimer m_frameWatch;
    int m_frameChecks = 0;
};
