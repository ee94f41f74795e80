#pragma once

#include <QApplication>
#include <functional>

/// The application object: font substitution, whole-pixel high-DPI scaling, and the error report
/// that handlers' errors reach.
class TApplication : public QApplication
{
    Q_OBJECT

public:
    TApplication(int &argc, char **argv);

    ~TApplication() override;

    static TApplication *instance();

    /// The title used for the program's own message boxes, formed from the executable's file name.
    QString title() const;

    /// Shows `message` in a message box titled with the application's title.
    void reportError(const QString &message);
    using ErrorReporter = std::function<void(const QString &)>;
    /// Replaces the message box, e.g. for tests; an empty reporter restores it.
    void setErrorReporter(ErrorReporter reporter) { m_errorReporter = std::move(reporter); }

    /// The last resort for an error that escapes code of ours outside a handler guard
    /// (`runHandler`): it is reported and the event loop goes on.
    bool notify(QObject *receiver, QEvent *event) override;

private:
    ErrorReporter m_errorReporter;
};
