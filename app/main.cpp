#include "toolkit/application.h"
#include "ui/startup.h"

#include <QByteArray>
#include <QList>
#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

struct StartupMessage
{
    QtMsgType type;
    QByteArray category;
    QString text;
};

// Qt's messages from before the application object exists. If no platform plugin starts, Qt prints
// several of them and aborts; the user gets a line that says why instead.
QList<StartupMessage> startupMessages;
QtMessageHandler defaultHandler = nullptr;

bool displayUnreachable()
{
    return std::any_of(startupMessages.cbegin(), startupMessages.cend(), [](const StartupMessage &m) {
        return m.category == "qt.qpa.xcb" && m.text.startsWith(u"could not connect to display"_s);
    });
}

// The plugins Qt names in its messages, else the one asked for.
QString failedPlugins()
{
    static const QRegularExpression named(u"platform plugin \"([^\"]*)\""_s);
    QStringList plugins;
    for (const StartupMessage &m : std::as_const(startupMessages)) {
        const QRegularExpressionMatch match = named.match(m.text);
        if (m.category == "qt.qpa.plugin" && match.hasMatch() && !plugins.contains(match.captured(1)))
            plugins.append(match.captured(1));
    }
    if (plugins.isEmpty())
        plugins.append(qEnvironmentVariable("QT_QPA_PLATFORM", u"xcb"_s));
    return u"\""_s + plugins.join(u"\", \""_s) + u"\""_s;
}

void printLine(const QString &line)
{
    std::fputs(line.toLocal8Bit().constData(), stderr);
    std::fputc('\n', stderr);
}

[[noreturn]] void reportNoPlatform(const QString &fatalText)
{
    const QString display = qEnvironmentVariable("DISPLAY");
    const QString wayland = qEnvironmentVariable("WAYLAND_DISPLAY");
    // A display that is missing or not answering is the common case: one line says it all.
    if (displayUnreachable() && !display.isEmpty()) {
        printLine(u"brisklet: cannot open the display \""_s + display + u"\""_s);
        std::_Exit(EXIT_FAILURE);
    }
    if (displayUnreachable() && wayland.isEmpty()) {
        printLine(u"brisklet: no display to open windows on (DISPLAY is not set)"_s);
        std::_Exit(EXIT_FAILURE);
    }
    if (displayUnreachable())
        printLine(u"brisklet: cannot open windows: the Wayland display \""_s + wayland +
                  u"\" cannot be used and DISPLAY is not set; Qt said:"_s);
    else
        printLine(u"brisklet: the Qt platform plugin "_s + failedPlugins() +
                  u" could not be started; Qt said:"_s);
    for (const StartupMessage &m : std::as_const(startupMessages))
        printLine(u"  "_s + m.text);
    const QStringList fatalLines = fatalText.split(u'\n', Qt::SkipEmptyParts);
    for (const QString &line : fatalLines)
        printLine(u"  "_s + line);
    std::_Exit(EXIT_FAILURE);
}

void startupMessageHandler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtFatalMsg)
        reportNoPlatform(message);
    startupMessages.append({type, QByteArray(context.category), message});
}

void replayStartupMessages()
{
    qInstallMessageHandler(defaultHandler);
    for (const StartupMessage &m : std::as_const(startupMessages))
        qt_message_output(m.type, QMessageLogContext(nullptr, 0, nullptr, m.category.constData()), m.text);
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
