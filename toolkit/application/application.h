#pragma once

#include "toolkit/application/font_database_loader.h"
#include "toolkit/application/session_bus_opener.h"

#include <QApplication>

class LightPalette;

/// Puts the font loader before Qt's application object, so that its thread starts before Qt's
/// start-up and ends after the application object's own end.
class TApplicationBase : protected FontDatabaseLoader, public QApplication
{
protected:
    TApplicationBase(int &argc, char **argv) : QApplication(argc, argv) {}
};

/// The application object: font substitution, whole-pixel high-DPI scaling, and the error report
/// that handlers' errors reach (it hands the handler guard its message box while it lives). Its font database
/// fills on a thread of its own while it is built, and the session bus opens on another while the main window
/// is built.
class TApplication : public TApplicationBase
{
    Q_OBJECT

public:
    TApplication(int &argc, char **argv);

    ~TApplication() override;

    static TApplication *instance();

    /// Waits for the threads of start-up to end, the font database's and the session bus's: once
    /// the main window has been painted, which needed both anyway.
    void finishStartUpThreads();

    /// The title used for the program's own message boxes, formed from the executable's file name.
    QString title() const;

    /// Shows `message` in a message box titled with the application's title.
    void reportError(const QString &message);

    /// The last resort for an error that escapes code of ours outside a handler guard
    /// (`runHandler`): it is reported and the event loop goes on.
    bool notify(QObject *receiver, QEvent *event) override;

protected:
    /// Puts the light palette back whenever another application palette replaces it.
    bool event(QEvent *event) override;

private:
    LightPalette *m_lightPalette = nullptr;
    SessionBusOpener m_sessionBus;
};
