#pragma once

#include <QApplication>
#include <QPointer>
#include <functional>
#include <optional>

class QFont;
class TForm;

/// What the scaling rule needs to know of the screen: its resolution and how text measures on it.
struct ScreenMetrics
{
    int pixelsPerInch = 96;
    std::function<int(const QFont &)> textHeight;
};

/// The application object: font substitution, whole-pixel high-DPI scaling, the main window, and
/// error handling around every event handler.
class TApplication : public QApplication
{
    Q_OBJECT

public:
    TApplication(int &argc, char **argv);

    static TApplication *instance();

    /// The first window created; closing it ends the program.
    TForm *mainForm() const;
    /// Called by every window as it is created; the first becomes the main window.
    void registerForm(TForm *form);

    /// The title used for the program's own message boxes, formed from the executable's file name.
    QString title() const;

    /// Shows `message` in a message box titled with the application's title.
    void reportError(const QString &message);
    using ErrorReporter = std::function<void(const QString &)>;
    /// Replaces the message box, e.g. for tests; an empty reporter restores it.
    void setErrorReporter(ErrorReporter reporter) { m_errorReporter = std::move(reporter); }

    ScreenMetrics screenMetrics() const;
    /// Pretends to run on another screen, for tests of the scaling rule; nullopt restores the real one.
    void setScreenMetrics(std::optional<ScreenMetrics> metrics) { m_screenMetrics = std::move(metrics); }

    /// An exception that escapes an event handler is reported and the event loop goes on.
    bool notify(QObject *receiver, QEvent *event) override;

private:
    QPointer<TForm> m_mainForm;
    ErrorReporter m_errorReporter;
    std::optional<ScreenMetrics> m_screenMetrics;
};
