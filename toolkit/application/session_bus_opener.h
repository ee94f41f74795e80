#pragma once

#include "toolkit/application/start_up_thread.h"

/// Opens the session bus on a thread of its own while the main window is built. Qt's screen reader
/// bridge starts when the first control asks whether a screen reader listens, and there waits for
/// the session bus: a connection and a greeting, and where no bus runs yet, libdbus starting one
/// first, several milliseconds in all. Opened here meanwhile, the bridge finds the connection made,
/// or waits only for the rest of it; either way it is the same connection, Qt's shared one.
///
/// Only the desktop platforms (X11 and Wayland) have that bridge; elsewhere, and in the
/// AddressSanitizer build (see the source file), nothing starts. The application object owns it and
/// ends it before its own end; should Qt end the process with exit() instead, the exit hook
/// (`StartUpThread`) ends the thread before Qt's bus machinery is taken down.
class SessionBusOpener : public StartUpThread<SessionBusOpener>
{
public:
    SessionBusOpener() = default;
    ~SessionBusOpener();

    /// Starts the thread: once the application object exists.
    void start();

    /// Waits for the thread to end: short once the bridge has its connection, since both wait for
    /// the one connection.
    void finish();
};
