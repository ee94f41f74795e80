#pragma once

#include "toolkit/base/screen_metrics.h"
#include "toolkit/widgets/screen_centering.h"

#include <QPoint>
#include <QSize>
#include <QWidget>

/// A window built hidden from its .ui file, with the rules every window of the program follows:
///
/// - a fixed dialog frame with title and close command, no minimise or maximise;
/// - scaled to the screen at load when the .ui file's `Scaled` is on;
/// - centred on the screen at its first showing only;
/// - closing the main window (the first one created) ends the event loop; closing any other window
///   only hides it, keeping all its state;
/// - the focus starts on the .ui file's `ActiveControl`, else on the first tab stop, and comes
///   back to the control that last had it.
///
/// A window class calls its .ui file's `setupUi(this)` and then `finishLoading()`. Its handler
/// slots, which the .ui file's connections call straight from Qt's signal dispatch, run their
/// bodies through `runHandler` (handler_guard.h), so that an error is reported and goes no further.
///
/// The .ui file's settings that Qt has no property for are dynamic properties of the window:
/// `PixelsPerInch`, `TextHeight`, `Scaled`, `FontHeight` and `ActiveControl`; a control's
/// `FontHeight` and `FontColor` are dynamic properties of the control.
class TForm : public QWidget
{
    Q_OBJECT

public:
    explicit TForm(QWidget *parent = nullptr);

    /// True for the first window created, whose close ends the program.
    bool isMainForm() const;
    /// The first window created while no other main window exists; null before that.
    static TForm *mainForm();

    /// Makes the window visible, restores it if it is minimised, raises it and activates it. A
    /// visible window is only restored, raised and activated: never moved, never reset.
    void showWindow();
    /// The two steps of `showWindow`, for a caller that puts something between them: the window
    /// made visible and restored, then raised and activated.
    void showUnraised();
    void raiseAndActivate();

    /// Centres the window on the screen the first time it is shown.
    void setVisible(bool visible) override;

protected:
    /// Applies the .ui file's settings; call once, right after `setupUi(this)`.
    void finishLoading();
    /// The same with the given screen, for tests of the scaling rule.
    void finishLoading(const ScreenMetrics &screen);

    void closeEvent(QCloseEvent *event) override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void watchWhileLoading(QObject *object);
    bool settleFont(QWidget *control);
    void applyFonts();
    void scaleToScreen(const ScreenMetrics &screen);

    bool m_loading = true;
    // The face the .ui file names for the window's font, which its stand-in replaces.
    QString m_windowFace;
    bool m_shown = false;
    ScreenCentering m_centering{this};
};
