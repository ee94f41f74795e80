#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

/// Where the program is asked to put its windows, as known before Qt's platform starts.
struct DisplaySettings
{
    QString display;        ///< DISPLAY, the X11 display
    QString waylandDisplay; ///< WAYLAND_DISPLAY, a socket name in XDG_RUNTIME_DIR or a path
    QString runtimeDir;     ///< XDG_RUNTIME_DIR
    QString platform;       ///< the `-platform` argument, else QT_QPA_PLATFORM; empty for Qt's choice

    /// Read from the environment and the command line.
    static DisplaySettings current(int argc, char **argv);
};

/// One of the messages Qt logs while its platform starts.
struct PlatformMessage
{
    QtMsgType type = QtDebugMsg;
    QByteArray category;
    QString text;
};

namespace toolkit {
/// Why no window can open, as far as the settings tell without asking the window system: an X11
/// display that is not set, a Wayland display whose socket is not there. Empty when only trying
/// tells, and for platforms other than X11 and Wayland. The lines are the program's message.
QStringList displayProblem(const DisplaySettings &settings);

/// The program's message for a platform that could not start, from what Qt logged before it gave
/// up (`messages`, then the text of its fatal message). A display that cannot be reached is said in
/// one line; anything else passes Qt's own reasons on, and names the package of Qt's Wayland plugin
/// on a Wayland-only desktop that lacks it.
QStringList platformFailureReport(const DisplaySettings &settings, const QList<PlatformMessage> &messages,
                                  const QString &fatalText);
} // namespace toolkit
