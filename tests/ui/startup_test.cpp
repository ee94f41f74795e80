/*
 * Checks how the four windows come into being, with which sizes and in what order relative to the
 * main window's first paint. Some tests call createForms() and look at the windows at once; the
 * others run the whole program with runBrisklet(), which returns only when it has ended. For
 * those, timers and event filters are set up beforehand, act while the program runs and close the
 * input window to end it. What they see goes into local flags that are checked after the run,
 * since a failed check inside a lambda would leave only the lambda.
 */
#include "brisklet_version.h"
#include "tests/support/pretend_screen.h"
#include "tests/support/test_main.h"
#include "toolkit/base/design_faces.h"
#include "toolkit/base/screen_metrics.h"
#include "ui/about_box.h"
#include "ui/help_frm.h"
#include "ui/input_frm.h"
#include "ui/output_frm.h"
#include "ui/startup.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QFile>
#include <QKeyEvent>
#include <QTimer>

using namespace Qt::StringLiterals;

class StartupTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // After runBrisklet() the global pointers are already null, so destroyForms() is also called
    // with nothing left to destroy.
    void cleanup() { destroyForms(); }

    // Finding the reader for a picture file would load every image plug-in Qt has.
    void startUpLoadsNoImagePlugin()
    {
        // Queued before the run and so possibly fired before the hidden windows exist; HelpFrm is
        // therefore asked for through builtForm() and not used directly.
        QTimer::singleShot(0, [] {
            builtForm(HelpFrm);
            InputFrm->close();
        });
        QCOMPARE(runBrisklet(*TApplication::instance()), 0);
        // Linux lists here the files mapped into the process, so a loaded plug-in shows up by its
        // path. The list covers the whole process, including what earlier tests loaded, so this
        // test has to stay the first one.
        QFile maps(u"/proc/self/maps"_s);
        QVERIFY(maps.open(QIODevice::ReadOnly));
        const QByteArray mapped = maps.readAll();
        QVERIFY2(!mapped.contains("/imageformats/"), "an image plug-in was loaded");
    }

    void windowsAreCreatedHiddenAndInputIsMain()
    {
        createForms();
        QVERIFY(InputFrm && OutputFrm && AboutBox && HelpFrm);
        QVERIFY(InputFrm->isMainForm());
        for (TForm *form : std::initializer_list<TForm *>{InputFrm, OutputFrm, AboutBox, HelpFrm})
            QVERIFY(!form->isVisible());
    }

    void windowSettingsOnA96DpiScreen_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QSize>("client");
        // Index counts in the order input, output, about, help, which is the order of the list in
        // the test.
        QTest::newRow("input") << 0 << QStringLiteral("Brisklet - Input") << QSize(393, 356);
        QTest::newRow("output") << 1 << QStringLiteral("Brisklet") << QSize(295, 256);
        QTest::newRow("about") << 2 << QStringLiteral("About") << QSize(298, 213);
        QTest::newRow("help") << 3 << QStringLiteral("Help") << QSize(373, 324);
    }
    void windowSettingsOnA96DpiScreen()
    {
        QFETCH(int, index);
        QFETCH(QString, caption);
        QFETCH(QSize, client);
        // The expected sizes hold for 96 DPI only, so another screen fails here with a clear
        // cause.
        QCOMPARE(qRound(QGuiApplication::primaryScreen()->logicalDotsPerInchY()), 96);
        createForms();
        TForm *form = std::initializer_list<TForm *>{InputFrm, OutputFrm, AboutBox, HelpFrm}.begin()[index];
        QCOMPARE(form->windowTitle(), caption);
        QCOMPARE(form->size(), client);
        // Equal limits mean that the user cannot resize the window.
        QCOMPARE(form->minimumSize(), form->maximumSize());
    }

    void outputWindowOnItsDesignResolutionIsUnscaledAndInputNeverScales()
    {
        {
            // The pretended 120 DPI last only while the forms are made; the sizes are read
            // afterwards, so scaling must happen at creation.
            const PretendScreen screen(120);
            createForms();
        }
        // At 96 DPI this window is 295 by 256; times 120 / 96 that is 368.75 and 320, hence 369 by
        // 320. Help grows alike from 373 by 324, while the input window keeps its size.
        QCOMPARE(OutputFrm->size(), QSize(369, 320));
        QCOMPARE(InputFrm->size(), QSize(393, 356));
        QCOMPARE(HelpFrm->size(), QSize(466, 405)); // 16 / 16.25 -> 20 over 16
    }

    void onlyInputVisibleAtStartAndMainCloseEndsWithZero()
    {
        bool onlyInputVisible = false;
        // A window without an icon of its own reports the application's, so the two cache keys
        // must differ to prove that the input window has one.
        bool iconsSet = false;
        // The hidden windows follow the main window's first paint; look once they are there.
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            // HelpFrm is the last in creation order, so once it is set the others are there too.
            if (!HelpFrm)
                return;
            poll.stop();
            onlyInputVisible = InputFrm->isVisible() && !OutputFrm->isVisible() && !AboutBox->isVisible() &&
                               !HelpFrm->isVisible();
            // The program's icon, and a picture of the input window's own.
            iconsSet = !QApplication::windowIcon().isNull() && !InputFrm->windowIcon().isNull() &&
                       InputFrm->windowIcon().cacheKey() != QApplication::windowIcon().cacheKey();
            // With the three others open, closing the input window must still end the program, not
            // merely hide one window of four.
            OutputFrm->showWindow();
            AboutBox->showWindow();
            HelpFrm->showWindow();
            InputFrm->close();
        });
        poll.start(1);
        QCOMPARE(runBrisklet(*TApplication::instance()), 0);
        QVERIFY(onlyInputVisible);
        QVERIFY(iconsSet);
        // What Wayland desktops match the windows to the installed desktop entry by.
        QCOMPARE(QGuiApplication::desktopFileName(), QStringLiteral(BRISKLET_APP_ID));
        // The run has destroyed its windows and reset the pointers.
        QVERIFY(!InputFrm && !OutputFrm && !AboutBox && !HelpFrm);
    }

    void hiddenWindowsFollowTheFirstPaint()
    {
        // Starts as true, so the test also fails if no paint is ever seen.
        bool createdBeforePaint = true;
        bool allAfterPaint = false;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (!HelpFrm)
                return;
            poll.stop();
            allAfterPaint = OutputFrm && AboutBox && HelpFrm;
            InputFrm->close();
        });
        QTimer::singleShot(10000, [] { InputFrm->close(); }); // should they never come
        // A paint filter on the application sees the main window's first paint before anything else.
        struct FirstPaint : QObject
        {
            // Where to put the answer; set to null after the first paint, so later paints, when
            // the windows do exist, cannot overwrite it.
            bool *before;
            bool eventFilter(QObject *watched, QEvent *event) override
            {
                if (event->type() == QEvent::Paint && watched == InputFrm && before) {
                    *before = OutputFrm != nullptr;
                    before = nullptr;
                }
                return false;
            }
        } firstPaint;
        firstPaint.before = &createdBeforePaint;
        // On the application, a filter sees the events of every object, so it can be in place
        // before the input window exists.
        qApp->installEventFilter(&firstPaint);
        poll.start(1);
        QCOMPARE(runBrisklet(*TApplication::instance()), 0);
        qApp->removeEventFilter(&firstPaint);
        QVERIFY(!createdBeforePaint);
        QVERIFY(allAfterPaint);
    }

    // The main window is raised and activated once it has painted, not before: each asks the X
    // server and waits before the paint could start.
    void mainWindowRaisedAndActivatedAfterTheFirstPaint()
    {
        struct Watch : QObject
        {
            bool painted = false;
            bool raisedBeforePaint = false;
            bool raisedAfterPaint = false;
            bool eventFilter(QObject *watched, QEvent *event) override
            {
                if (watched != InputFrm)
                    return false;
                // Raising a widget sends it a ZOrderChange event; whether a paint has come by then
                // decides which flag it sets.
                if (event->type() == QEvent::Paint)
                    painted = true;
                else if (event->type() == QEvent::ZOrderChange)
                    (painted ? raisedAfterPaint : raisedBeforePaint) = true;
                return false;
            }
        } watch;
        bool activeOnceDone = false;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (!HelpFrm)
                return;
            // Must stop before the wait below, which runs the event loop and would let the timer
            // call this lambda again.
            poll.stop();
            // If the window does not become active, this leaves the lambda without closing it; the
            // ten-second timer then ends the run and activeOnceDone stays false.
            QTRY_VERIFY_WITH_TIMEOUT(InputFrm->isActiveWindow(), 5000);
            activeOnceDone = InputFrm->isActiveWindow();
            InputFrm->close();
        });
        QTimer::singleShot(10000, [] { InputFrm->close(); }); // should the hidden windows never come
        qApp->installEventFilter(&watch);
        poll.start(1);
        QCOMPARE(runBrisklet(*TApplication::instance()), 0);
        qApp->removeEventFilter(&watch);
        QVERIFY(watch.painted);
        QVERIFY(!watch.raisedBeforePaint);
        QVERIFY(watch.raisedAfterPaint);
        QVERIFY(activeOnceDone);
    }

    void inputBeforeTheFirstPaintFindsEveryWindow()
    {
        bool allThere = false;
        QTimer::singleShot(0, [&] {
            // A key arriving before the main window has painted.
            QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, u"a"_s);
            // Delivered at once and not queued, so whatever the key sets off has happened when the
            // next line looks.
            QCoreApplication::sendEvent(InputFrm->TitleEdit, &key);
            // The key must also arrive as text: making the windows may not swallow it.
            allThere = builtForm(OutputFrm) && builtForm(AboutBox) && builtForm(HelpFrm) &&
                       InputFrm->TitleEdit->text() == u"a"_s;
            InputFrm->close();
        });
        QCOMPARE(runBrisklet(*TApplication::instance()), 0);
        QVERIFY(allThere);
    }

    // A screen reader presses a button while the main window is not on screen yet (on another
    // workspace, under a slow window manager): no paint has come, and the handler must still find
    // the window it shows.
    void pressBeforeTheFirstPaintReachesItsWindow_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("shows"); // the window that comes up, in creation order; -1: the run ends
        QTest::newRow("Create Code") << u"Create"_s << 1;
        QTest::newRow("About") << u"AboutBtn"_s << 2;
        QTest::newRow("Help") << u"HelpBtn"_s << 3;
        QTest::newRow("Quit") << u"QuitBtn"_s << -1;
    }
    void pressBeforeTheFirstPaintReachesItsWindow()
    {
        QFETCH(QString, button);
        QFETCH(int, shows);
        // Without exposure no window paints, as with a window the desktop does not show.
        struct Unexposed : QObject
        {
            int paints = 0;
            bool eventFilter(QObject *watched, QEvent *event) override
            {
                if (event->type() == QEvent::Paint && watched == InputFrm)
                    ++paints;
                // Swallows every Expose event, so no window learns that it is on screen and none
                // starts to paint. The count above confirms it for the input window.
                return event->type() == QEvent::Expose;
            }
        } unexposed;
        qApp->installEventFilter(&unexposed);
        bool pressedUnpainted = false;
        bool shown = false;
        bool timedOut = false;
        QTimer::singleShot(0, [&] {
            // A button that is not found gives no interface and so no action; pressedUnpainted
            // then stays false and the test fails instead of crashing.
            QAccessibleInterface *control =
                QAccessible::queryAccessibleInterface(InputFrm->findChild<QAbstractButton *>(button));
            QAccessibleActionInterface *action = control ? control->actionInterface() : nullptr;
            // Taken before the press, as the handler may show windows or end the run.
            pressedUnpainted = action && unexposed.paints == 0 &&
                               action->actionNames().contains(QAccessibleActionInterface::pressAction());
            if (action)
                action->doAction(QAccessibleActionInterface::pressAction());
        });
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            const std::initializer_list<TForm *> forms{InputFrm, OutputFrm, AboutBox, HelpFrm};
            // The index is looked up anew at each tick, because the hidden windows' pointers are
            // null until the press brings them about. Quit has no window to wait for and ends the
            // run by itself.
            TForm *form = shows < 0 ? nullptr : forms.begin()[shows];
            if (form && form->isVisible()) {
                // All three hidden windows, whichever one the handler asked for.
                shown = unexposed.paints == 0 && OutputFrm && AboutBox && HelpFrm;
                InputFrm->close();
            }
        });
        poll.start(1);
        // Tells a run that the button ended from one that had to be stopped: without the flag, a
        // Quit that does nothing would still end with 0 and pass.
        QTimer::singleShot(10000, [&] {
            timedOut = true;
            InputFrm->close();
        });
        QCOMPARE(runBrisklet(*TApplication::instance()), 0);
        qApp->removeEventFilter(&unexposed);
        QVERIFY(pressedUnpainted);
        QVERIFY(!timedOut);
        // For Quit, with -1, no window is expected, so ending in time is the whole proof.
        QVERIFY(shows < 0 || shown);
    }
};

BRISKLET_TEST_MAIN(StartupTest)
#include "startup_test.moc"
