#pragma once

#include <QMargins>
#include <QObject>
#include <QPoint>
#include <QSize>
#include <QTimer>

class QWidget;

/// Where a window of outer size `window` goes to stand centred on a screen of size `screen`:
/// integer division that drops the fraction, a negative result becomes 0.
QPoint centredPosition(QSize screen, QSize window);

/// Centres a window on its screen by its outer size, frame included.
///
/// Qt learns a window's frame only after the window manager has framed it, so before the first
/// mapping the frame of another window already on screen stands in; when there is none, a short
/// watch centres the window again as soon as its own frame is known, unless the user has moved it
/// by then.
class ScreenCentring : public QObject
{
    Q_OBJECT

public:
    explicit ScreenCentring(QWidget *window);

    /// Centres the window now. Call it before the window is made visible: moving a window from its
    /// show event lands it wrongly in some window managers' frames.
    void centre();

private:
    void checkFrame();

    QWidget *m_window;
    QMargins m_assumedFrame;
    QPoint m_centredClientPos;
    QTimer m_frameWatch;
    int m_frameChecks = 0;
};
