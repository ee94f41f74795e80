#include "application.h"

#include "accessibility.h"
#include "fonts.h"

#include <QMessageBox>
#include <QSessionManager>
#include <QStyleFactory>
#include <exception>

namespace {
// Must run before the application object exists.
int &prepare(int &argc)
{
    // Whole device-pixel ratios keep the screen's real resolution visible to the scaling rule and
    // keep the controls' own painting on whole pixels.
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::Round);
    return argc;
}
} // namespace

TApplication::TApplication(int &argc, char **argv) : TApplicationBase(prepare(argc), argv)
{
    FontDatabaseLoader::applicationReady();
    installFontSubstitutes();
    installAccessibleInterfaces();
    // One look on every desktop, so that the pixel rules of the controls hold everywhere.
    setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    // Only the main window's close ends the program; other windows close to hidden.
    setQuitOnLastWindowClosed(false);
#ifndef QT_NO_SESSIONMANAGER
    // Nothing is ever unsaved, so the program agrees to end with the desktop session without asking.
    connect(this, &QGuiApplication::commitDataRequest, this, [](QSessionManager &) {});
#endif
}

TApplication::~TApplication()
{
    FontDatabaseLoader::finish();
}

void TApplication::finishLoadingFonts()
{
    FontDatabaseLoader::finish();
}

TApplication *TApplication::instance()
{
    return qobject_cast<TApplication *>(QCoreApplication::instance());
}

QString TApplication::title() const
{
    return applicationName();
}

void TApplication::reportError(const QString &message)
{
    if (m_errorReporter) {
        m_errorReporter(message);
        return;
    }
    QMessageBox box(QMessageBox::Critical, title(), message, QMessageBox::Ok);
    box.exec();
}

bool TApplication::notify(QObject *receiver, QEvent *event)
{
    QString error;
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &e) {
        error = QString::fromUtf8(e.what());
    } catch (...) {
        error = tr("An unknown error occurred.");
    }
    // Reported outside the handler, so the message box's own event loop runs on a clean stack.
    reportError(error);
    return false;
}
