/*
 * Checks the lines a user gets when no window system can be used, both before Qt starts and after
 * Qt has failed to start. toolkit::displayProblem() takes display settings and must return the
 * lines to print, or an empty list when nothing stands in the way of starting.
 * DisplaySettings::current() must find the platform on the command line or in the environment.
 * toolkit::platformFailureReport() takes settings, the warnings Qt logged and its fatal text, and
 * must merge them into one report. The data rows make up these settings and warnings instead of
 * taking them from the machine.
 */
#include "toolkit/application/platform_start.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// DisplaySettings is a column type of the data tables and PlatformMessage the element of another;
// Qt Test handles column types through their meta types.
Q_DECLARE_METATYPE(DisplaySettings)
Q_DECLARE_METATYPE(PlatformMessage)

namespace {
// A warning as Qt would log it about loading plugins. The expected reports quote the text alone,
// never the category.
PlatformMessage plugin(const QString &text)
{
    return {QtWarningMsg, "qt.qpa.plugin", text};
}

PlatformMessage xcb(const QString &text)
{
    return {QtWarningMsg, "qt.qpa.xcb", text};
}

// Two lines in one string: the report is expected to split it at the line break and indent each
// part by two blanks, as fatalLines spells out below.
const QString Fatal =
    u"This application failed to start because no Qt platform plugin could be initialized.\n"
    u"Available platform plugins are: offscreen, xcb."_s;
} // namespace

class PlatformStartTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // "<socket>" in a setting stands for a runtime directory that holds the socket
    // "brisklet-test-wayland".
    void problemKnownBeforeQtStarts_data()
    {
        QTest::addColumn<DisplaySettings>("settings");
        QTest::addColumn<QStringList>("message");
        const QString noDisplay = u"brisklet: no display to open windows on (DISPLAY is not set)"_s;
        const QString waylandUnusable =
            u"brisklet: cannot open windows: the Wayland display \"w\" cannot be used and DISPLAY is not set"_s;
        // The four initializers are the X11 display, the Wayland display, the runtime directory
        // and the platform asked for.
        QTest::newRow("X11 display set") << DisplaySettings{u":0"_s, {}, {}, {}} << QStringList();
        QTest::newRow("nothing set") << DisplaySettings{} << QStringList{noDisplay};
        // Asking for xcb rules Wayland out, so the socket that is there does not help and the
        // missing DISPLAY is the whole problem.
        QTest::newRow("X11 asked for, only Wayland set")
            << DisplaySettings{{}, u"brisklet-test-wayland"_s, u"<socket>"_s, u"xcb"_s}
            << QStringList{noDisplay};
        QTest::newRow("Wayland socket there")
            << DisplaySettings{{}, u"brisklet-test-wayland"_s, u"<socket>"_s, {}} << QStringList();
        // With no Wayland display named, wayland-0 in the runtime directory is enough. The ending
        // of this setting also tells the test to take the other socket away.
        QTest::newRow("default Wayland socket there, none named")
            << DisplaySettings{{}, {}, u"<socket>/wayland-0"_s, {}} << QStringList();
        QTest::newRow("Wayland without a runtime directory")
            << DisplaySettings{{}, u"w"_s, {}, {}}
            << QStringList{waylandUnusable, u"  its socket cannot be found: XDG_RUNTIME_DIR is not set"_s};
        // The path in the message is the runtime directory joined with the display name:
        // "/nonexistent" and "w" give /nonexistent/w.
        QTest::newRow("Wayland socket missing")
            << DisplaySettings{{}, u"w"_s, u"/nonexistent"_s, {}}
            << QStringList{waylandUnusable, u"  no Wayland compositor listens at /nonexistent/w"_s};
        // An X11 display is no way out once Wayland was asked for, so the first line does not
        // mention DISPLAY here.
        QTest::newRow("Wayland asked for, X11 set")
            << DisplaySettings{u":0"_s, u"w"_s, u"/nonexistent"_s, u"wayland"_s}
            << QStringList{u"brisklet: cannot open windows: the Wayland display \"w\" cannot be used"_s,
                           u"  no Wayland compositor listens at /nonexistent/w"_s};
        QTest::newRow("Wayland asked for, nothing set")
            << DisplaySettings{{}, {}, {}, u"wayland"_s}
            << QStringList{u"brisklet: no Wayland display to open windows on (WAYLAND_DISPLAY is not set)"_s};
        QTest::newRow("another platform") << DisplaySettings{{}, {}, {}, u"offscreen"_s} << QStringList();
        // A name that Qt may not know is no problem at this stage; the failure shows only when Qt
        // tries it, as in the "unknown plugin" row further down.
        QTest::newRow("unknown platform") << DisplaySettings{{}, {}, {}, u"bogus"_s} << QStringList();
    }
    void problemKnownBeforeQtStarts()
    {
        QFETCH(DisplaySettings, settings);
        QFETCH(QStringList, message);
        QTemporaryDir runtime;
        QVERIFY(runtime.isValid());
        for (const QString &name : {u"brisklet-test-wayland"_s, u"wayland-0"_s}) {
            // Opening for writing creates the file. Plain files play the sockets, so the rows that
            // expect no message hold only while displayProblem() does not need a listener to
            // answer.
            QFile socket(runtime.filePath(name));
            QVERIFY(socket.open(QIODevice::WriteOnly));
        }
        if (settings.runtimeDir.startsWith(u"<socket>"_s)) {
            // This has to be read before the next line replaces the placeholder.
            // "<socket>/wayland-0" gives true, and the named socket is then removed so that only
            // the default one can be found; a bare "<socket>" keeps both files.
            const bool defaultOnly = settings.runtimeDir.endsWith(u"/wayland-0"_s);
            settings.runtimeDir = runtime.path();
            if (defaultOnly)
                QFile::remove(runtime.filePath(u"brisklet-test-wayland"_s));
        }
        QCOMPARE(toolkit::displayProblem(settings), message);
    }

    void commandLineNamesThePlatform()
    {
        // The environment and the command line name different platforms, so the result shows which
        // of them was used.
        qputenv("QT_QPA_PLATFORM", "wayland");
        // The byte arrays own writable characters, which the non-const argv needs, and must
        // outlive it.
        QByteArray program = "brisklet", option = "-platform", name = "xcb";
        char *argv[] = {program.data(), option.data(), name.data(), nullptr};
        // With a count of 3 the option is seen and wins over the environment. With a count of 1
        // the same array ends after the program name, so the environment's "wayland" is left.
        QCOMPARE(DisplaySettings::current(3, argv).platform, u"xcb"_s);
        QCOMPARE(DisplaySettings::current(1, argv).platform, u"wayland"_s);
        qunsetenv("QT_QPA_PLATFORM");
    }

    void reportOfAFailedPlatform_data()
    {
        QTest::addColumn<DisplaySettings>("settings");
        QTest::addColumn<QList<PlatformMessage>>("messages");
        QTest::addColumn<QStringList>("report");
        const QList<PlatformMessage> noX{xcb(u"could not connect to display :9"_s),
                                         plugin(u"Could not load the Qt platform plugin \"xcb\" in \"\" even "
                                                u"though it was found."_s)};
        const QStringList fatalLines{
            u"  This application failed to start because no Qt platform plugin could "
            u"be initialized."_s,
            u"  Available platform plugins are: offscreen, xcb."_s};
        // When the cause is plain, one line says it all: neither Qt's two warnings nor its fatal
        // text is repeated.
        QTest::newRow("X11 display not answering")
            << DisplaySettings{u":9"_s, {}, {}, {}} << noX
            << QStringList{u"brisklet: cannot open the display \":9\""_s};
        QTest::newRow("no display after all")
            << DisplaySettings{{}, {}, u"/run/user/1"_s, {}} << noX
            << QStringList{u"brisklet: no display to open windows on (DISPLAY is not set)"_s};
        // Two platforms failed here, so Qt's own words are kept in the order they were logged: the
        // headline, one Wayland and two X11 warnings, then the two fatal lines make six lines.
        QTest::newRow("Wayland not answering, plugin there")
            << DisplaySettings{{}, u"w"_s, u"/run/user/1"_s, {}}
            << (QList<PlatformMessage>{
                    plugin(u"Could not load the Qt platform plugin \"wayland\" in \"\" even "
                           u"though it was found."_s)} +
                noX)
            << QStringList{u"brisklet: cannot open windows: the Wayland display \"w\" cannot be used and "
                           u"DISPLAY is "
                           u"not set; Qt said:"_s,
                           u"  Could not load the Qt platform plugin \"wayland\" in \"\" even though it was found."_s,
                           u"  could not connect to display :9"_s,
                           u"  Could not load the Qt platform plugin \"xcb\" in \"\" even though it was found."_s} +
                   fatalLines;
        // "Could not find" means the plugin is missing, which adds the package hint as the last
        // line. The row above has "Could not load ... even though it was found" and gets no hint.
        QTest::newRow("Wayland plugin not installed")
            << DisplaySettings{{}, u"w"_s, u"/run/user/1"_s, u"wayland"_s}
            << QList<PlatformMessage>{plugin(u"Could not find the Qt platform plugin \"wayland\" in \"\""_s)}
            << QStringList{u"brisklet: the Qt platform plugin \"wayland\" could not be started; Qt said:"_s,
                           u"  Could not find the Qt platform plugin \"wayland\" in \"\""_s} +
                   fatalLines +
                   QStringList{u"brisklet: Qt's Wayland plugin is not installed; it comes in the package "
                               u"qt6-wayland"_s};
        // The same "Could not find" for a plugin other than Wayland's brings no package hint.
        QTest::newRow("unknown plugin")
            << DisplaySettings{u":9"_s, {}, {}, u"bogus"_s}
            << QList<PlatformMessage>{plugin(u"Could not find the Qt platform plugin \"bogus\" in \"\""_s)}
            << QStringList{u"brisklet: the Qt platform plugin \"bogus\" could not be started; Qt said:"_s,
                           u"  Could not find the Qt platform plugin \"bogus\" in \"\""_s} +
                   fatalLines;
        // Even with no warnings logged, the headline and the fatal text must still be reported.
        QTest::newRow("no plugin named")
            << DisplaySettings{u":9"_s, {}, {}, u"vnc"_s} << QList<PlatformMessage>{}
            << QStringList{u"brisklet: the Qt platform plugin \"vnc\" could not be "
                           u"started; Qt said:"_s} +
                   fatalLines;
    }
    void reportOfAFailedPlatform()
    {
        QFETCH(DisplaySettings, settings);
        QFETCH(QList<PlatformMessage>, messages);
        QFETCH(QStringList, report);
        QCOMPARE(toolkit::platformFailureReport(settings, messages, Fatal), report);
    }
};

// Creates no application object, so the test itself never starts a Qt platform and can run where
// there is no display.
QTEST_APPLESS_MAIN(PlatformStartTest)
#include "platform_start_test.moc"
