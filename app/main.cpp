#include "toolkit/application.h"
#include "ui/startup.h"

#include <QByteArray>
#include <QList>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <utility>

namespace {

// Qt's messages from before the application object exists. If the display cannot be opened Qt
// prints several of them and aborts; the user gets one clear line instead.
QList<std::pair<QtMsgType, QString>> startupMessages;
QtMessageHandler defaultHandler = nullptr;

void startupMessageHandler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type != QtFatalMsg) {
        startupMessages.append({type, message});
        return;
    }
    const QByteArray display = qgetenv("DISPLAY");
    if (display.isEmpty() && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        std::fputs("brisklet: no display to open windows on (DISPLAY is not set)\n", stderr);
    else
        std::fprintf(stderr, "brisklet: cannot open the display \"%s\"\n", display.constData());
    (void)context;
    std::_Exit(EXIT_FAILURE);
}

void replayStartupMessages()
{
    qInstallMessageHandler(defaultHandler);
    for (const auto &[type, message] : std::as_const(startupMessages))
        qt_message_output(type, QMessageLogContext(), message);
    startupMessages.clear();
}

} // namespace

int main(int argc, char **argv)
{
    defaultHandler = qInstallMessageHandler(startupMessageHandler);
    TApplication app(argc, argv);
    replayStartupMessages();

    try {
        return runBrisklet(app);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "brisklet: %s\n", e.what());
        return EXIT_FAILURE;
    }
}
