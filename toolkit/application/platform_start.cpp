/*
 * Explains in the program's own words why no window can be opened, in two stages.
 * `DisplaySettings::current` gathers the environment and the command line. `displayProblem` judges
 * those settings alone, checking at most whether a socket path exists, while
 * `platformFailureReport` works from what Qt logged once the attempt has failed. Both return the
 * lines of the message and share `NoDisplay` and `waylandOnlyFailure`.
 */
#include "toolkit/application/platform_start.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <cstring>
#include <utility>

using namespace Qt::StringLiterals;

namespace {
const QString Program = u"brisklet: "_s;
const QString NoDisplay = u"brisklet: no display to open windows on (DISPLAY is not set)"_s;

// An empty platform leaves the choice to Qt, so X11 and Wayland then both count as tried. The
// substring test also accepts a list such as "wayland;xcb", for which both functions return true.
bool triesX11(const DisplaySettings &settings)
{
    return settings.platform.isEmpty() || settings.platform.contains(u"xcb"_s);
}

bool triesWayland(const DisplaySettings &settings)
{
    return settings.platform.isEmpty() || settings.platform.contains(u"wayland"_s);
}

// The socket libwayland connects to: WAYLAND_DISPLAY as a path, or a name in XDG_RUNTIME_DIR,
// "wayland-0" by default. Empty when it cannot be found at all.
QString waylandSocket(const DisplaySettings &settings)
{
    const QString name = settings.waylandDisplay.isEmpty() ? u"wayland-0"_s : settings.waylandDisplay;
    if (name.startsWith(u'/'))
        return name;
    // A bare name cannot be resolved without the runtime directory. With "/run/user/1000" and no
    // WAYLAND_DISPLAY the result is "/run/user/1000/wayland-0".
    if (settings.runtimeDir.isEmpty())
        return {};
    return settings.runtimeDir + u'/' + name;
}

QString quoted(const QString &text)
{
    return u"\""_s + text + u"\""_s;
}

QString waylandOnlyFailure(const DisplaySettings &settings)
{
    return Program + u"cannot open windows: the Wayland display "_s + quoted(settings.waylandDisplay) +
           u" cannot be used"_s + (triesX11(settings) ? u" and DISPLAY is not set"_s : QString());
}

bool isDisplayUnreachable(const PlatformMessage &m)
{
    return m.category == "qt.qpa.xcb" && m.text.startsWith(u"could not connect to display"_s);
}

// The plugins Qt names in its messages, else the one asked for.
QStringList namedPlugins(const DisplaySettings &settings, const QList<PlatformMessage> &messages)
{
    static const QRegularExpression named(u"platform plugin \"([^\"]*)\""_s);
    QStringList plugins;
    for (const PlatformMessage &m : messages) {
        const QRegularExpressionMatch match = named.match(m.text);
        // A plugin is kept once, at its first mention; the caller supplies the quotes and commas
        // between the names.
        if (m.category == "qt.qpa.plugin" && match.hasMatch() && !plugins.contains(match.captured(1)))
            plugins.append(match.captured(1));
    }
    if (plugins.isEmpty())
        plugins.append(settings.platform.isEmpty() ? u"xcb"_s : settings.platform);
    return plugins;
}

bool waylandPluginMissing(const QList<PlatformMessage> &messages)
{
    // The prefix leaves out the closing quote, so "wayland" and "wayland-egl" both match.
    return std::any_of(messages.cbegin(), messages.cend(), [](const PlatformMessage &m) {
        return m.text.startsWith(u"Could not find the Qt platform plugin \"wayland"_s);
    });
}
} // namespace

DisplaySettings DisplaySettings::current(int argc, char **argv)
{
    DisplaySettings settings{qEnvironmentVariable("DISPLAY"), qEnvironmentVariable("WAYLAND_DISPLAY"),
                             qEnvironmentVariable("XDG_RUNTIME_DIR"),
                             qEnvironmentVariable("QT_QPA_PLATFORM")};
    // Qt takes its options with one dash or two, the value as the next argument.
    for (int i = 1; i + 1 < argc; ++i) {
        // The argument overrides QT_QPA_PLATFORM, and the last of several wins. The loop's bound
        // skips an option that ends the command line without a value.
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0)
            settings.platform = QString::fromLocal8Bit(argv[i + 1]);
    }
    return settings;
}

namespace toolkit {
QStringList displayProblem(const DisplaySettings &settings)
{
    if (!triesX11(settings) && !triesWayland(settings))
        return {};
    // A display that is named may still refuse; only connecting can tell, so nothing is reported
    // yet.
    if (triesX11(settings) && !settings.display.isEmpty())
        return {};
    const QString socket = triesWayland(settings) ? waylandSocket(settings) : QString();
    if (!socket.isEmpty() && QFileInfo::exists(socket))
        return {};
    // Platform "xcb" without DISPLAY ends in `NoDisplay` even when WAYLAND_DISPLAY is set, because
    // Wayland would not be tried.
    if (settings.waylandDisplay.isEmpty() || !triesWayland(settings)) {
        if (triesX11(settings))
            return {NoDisplay};
        return {Program + u"no Wayland display to open windows on (WAYLAND_DISPLAY is not set)"_s};
    }
    // WAYLAND_DISPLAY is set by now, so an empty socket can only mean a relative name without
    // XDG_RUNTIME_DIR.
    if (socket.isEmpty())
        return {waylandOnlyFailure(settings), u"  its socket cannot be found: XDG_RUNTIME_DIR is not set"_s};
    return {waylandOnlyFailure(settings), u"  no Wayland compositor listens at "_s + socket};
}

QStringList platformFailureReport(const DisplaySettings &settings, const QList<PlatformMessage> &messages,
                                  const QString &fatalText)
{
    const bool unreachable = std::any_of(messages.cbegin(), messages.cend(), isDisplayUnreachable);
    // A display that is missing or not answering is the common case: one line says it all.
    if (unreachable && !settings.display.isEmpty())
        return {Program + u"cannot open the display "_s + quoted(settings.display)};
    if (unreachable && settings.waylandDisplay.isEmpty())
        return {NoDisplay};
    // What remains is an unreachable X11 display with only WAYLAND_DISPLAY set, or some other
    // failure; both need Qt's own text.
    QStringList lines;
    if (unreachable)
        lines << waylandOnlyFailure(settings) + u"; Qt said:"_s;
    else
        lines << Program + u"the Qt platform plugin "_s +
                     quoted(namedPlugins(settings, messages).join(u"\", \""_s)) +
                     u" could not be started; Qt said:"_s;
    for (const PlatformMessage &m : messages)
        lines << u"  "_s + m.text;
    const QStringList fatalLines = fatalText.split(u'\n', Qt::SkipEmptyParts);
    for (const QString &line : fatalLines)
        lines << u"  "_s + line;
    if (!settings.waylandDisplay.isEmpty() && settings.display.isEmpty() && waylandPluginMissing(messages))
        lines << Program + u"Qt's Wayland plugin is not installed; it comes in the package qt6-wayland"_s;
    return lines;
}
} // namespace toolkit
