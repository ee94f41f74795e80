#include "brisklet_version.h"
#include "toolkit/application/application.h"
#include "toolkit/application/platform_start.h"
#include "ui/startup.h"

#include <QByteArray>
#include <QList>
#include <QStringList>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <malloc.h>
#include <string>
#include <utility>

namespace {

constexpr const char *HelpText =
    "Usage: brisklet [OPTION]...\n"
    "Turns a page's title, description, keywords, revisit interval and copyright\n"
    "into the HTML head tags that describe it, in a window of its own.\n"
    "\n"
    "      --help     display this help and exit\n"
    "      --version  output version information and exit\n"
    "\n"
    "Qt's own options, such as -platform NAME or -display DISPLAY, are passed on\n"
    "to Qt.\n"
    "\n"
    "Keyboard shortcuts:\n"
    "  Ctrl+Return, Ctrl+Enter  Create Code (in the input window)\n"
    "  F1                       Help (in the input window)\n"
    "  Ctrl+Q                   Quit (in the input window)\n"
    "  Ctrl+W                   close the output window, the help window or the\n"
    "                           about box\n"
    "  Space, Return            press the button that has the focus\n"
    "\n"
    "For the tags without a window, see brisklet-tags(1).\n";

constexpr const char *VersionText = "brisklet (Brisklet) " BRISKLET_VERSION "\n" BRISKLET_VERSION_NOTICE;

// --help and --version answer before anything of the window system is touched, so they work
// without a display. Returns the text to print, or null to go on.
const char *informationAsked(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0)
            return HelpText;
        if (std::strcmp(argv[i], "--version") == 0)
            return VersionText;
    }
    return nullptr;
}

constexpr int UsageError = 2;

// One line, as brisklet-tags reports its unknown options; a control character typed or pasted
// into the argument is shown as "?" rather than sent to the terminal.
void reportUnknownArgument(const char *argument)
{
    std::string shown(argument);
    for (char &c : shown)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            c = '?';
    if (argument[0] == '-' && argument[1] != '\0')
        std::fprintf(stderr, "brisklet: %s: unknown option (see --help)\n", shown.c_str());
    else
        std::fprintf(stderr, "brisklet: \"%s\": unexpected argument (see --help)\n", shown.c_str());
}

void printLines(const QStringList &lines)
{
    for (const QString &line : lines) {
        std::fputs(line.toLocal8Bit().constData(), stderr);
        std::fputc('\n', stderr);
    }
}

// Qt's messages from before the application object exists: if no platform plugin starts, Qt logs
// several of them and then a fatal one, which the user gets as one message that says why.
DisplaySettings displaySettings;
QList<PlatformMessage> startupMessages;
QtMessageHandler defaultHandler = nullptr;

void startupMessageHandler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtFatalMsg) {
        // Qt aborts as soon as a fatal message's handler returns, with a core dump; ending here is
        // the only way to end with a message and status 1 instead.
        printLines(toolkit::platformFailureReport(displaySettings, startupMessages, message));
        std::_Exit(EXIT_FAILURE);
    }
    startupMessages.append({type, QByteArray(context.category), message});
}

void replayStartupMessages()
{
    qInstallMessageHandler(defaultHandler);
    for (const PlatformMessage &m : std::as_const(startupMessages))
        qt_message_output(m.type, QMessageLogContext(nullptr, 0, nullptr, m.category.constData()), m.text);
    startupMessages.clear();
}

} // namespace

int main(int argc, char **argv)
{
    if (const char *text = informationAsked(argc, argv)) {
        errno = 0;
        if (std::fputs(text, stdout) >= 0 && std::fflush(stdout) == 0 && !std::ferror(stdout))
            return EXIT_SUCCESS;
        std::fprintf(stderr, "brisklet: cannot write the output: %s\n", std::strerror(errno));
        return EXIT_FAILURE;
    }
    // What the environment already tells needs no platform plugin to find out.
    displaySettings = DisplaySettings::current(argc, argv);
    if (const QStringList problem = toolkit::displayProblem(displaySettings); !problem.isEmpty()) {
        printLines(problem);
        return EXIT_FAILURE;
    }

    // One heap for all threads: the font thread's allocations, the font database among them, would
    // otherwise fill an arena of its own, whose free pages the main thread never reuses. Set before
    // the application object starts that thread.
    mallopt(M_ARENA_MAX, 1);

    defaultHandler = qInstallMessageHandler(startupMessageHandler);
    TApplication app(argc, argv);
    replayStartupMessages();
    // Qt has taken its own options out by now; whatever is left is none of the program's.
    if (argc > 1) {
        reportUnknownArgument(argv[1]);
        return UsageError;
    }

    try {
        return runBrisklet(app);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "brisklet: %s\n", e.what());
        return EXIT_FAILURE;
    }
}
