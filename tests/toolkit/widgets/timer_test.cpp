/*
 * Pins down when a TTimer runs, which writes restart or stop it, and where its errors go.
 * StartRecorder lists the intervals of the starts and can make them fail; ReportedErrors collects
 * the messages of errors caught around handlers. Both are created before the timer in the tests
 * that use them, so they see its first start. Some tests let the event loop deliver real ticks,
 * while the error test hands the timer its tick events directly.
 */
#include "tests/support/plain_test_main.h"
#include "tests/support/reported_errors.h"
#include "tests/support/start_recorder.h"
#include "toolkit/base/handler_guard.h"
#include "toolkit/base/out_of_resources.h"
#include "toolkit/widgets/timer.h"

#include <QAbstractEventDispatcher>
#include <QPointer>
#include <QTimer>
#include <QTimerEvent>
#include <functional>

namespace {

using namespace Qt::StringLiterals;

using TimerChange = std::function<void(TTimer &)>;

// A handler that is set but does nothing. The table rows called "no handler" mean an empty one
// instead.
void noHandler(QObject *) {}

} // namespace

// The macro specialises a Qt template, so it must stand outside the anonymous namespace. It lets a
// test table hold the lambdas of writesRestartOrStop_data.
Q_DECLARE_METATYPE(TimerChange)

class TimerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void startsAsTheClassLibraryDefines()
    {
        StartRecorder recorder;
        TTimer timer;
        // Enabled with an interval is not enough: with no handler set yet, nothing is started.
        QCOMPARE(timer.interval(), quint16(1000));
        QVERIFY(timer.enabled());
        QVERIFY(!timer.onTimer());
        QVERIFY(!timer.isActive());
        QVERIFY(recorder.starts.isEmpty());
    }

    void runsOnlyWhileEnabledWithAnIntervalAndAHandler_data()
    {
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<int>("interval");
        QTest::addColumn<bool>("handler");
        QTest::addColumn<bool>("active");
        QTest::newRow("enabled, 300, handler") << true << 300 << true << true;
        QTest::newRow("disabled") << false << 300 << true << false;
        QTest::newRow("interval 0") << true << 0 << true << false;
        QTest::newRow("no handler") << true << 300 << false << false;
    }
    void runsOnlyWhileEnabledWithAnIntervalAndAHandler()
    {
        QFETCH(bool, enabled);
        QFETCH(int, interval);
        QFETCH(bool, handler);
        QFETCH(bool, active);
        StartRecorder recorder;
        TTimer timer;
        // The handler is set last, so no row passes through a runnable state on its way to an
        // inactive result, and a single recorded start would be wrong there.
        timer.setEnabled(enabled);
        timer.setInterval(quint16(interval));
        if (handler)
            timer.setOnTimer(noHandler);
        QCOMPARE(timer.isActive(), active);
        QCOMPARE(recorder.starts.isEmpty(), !active);
    }

    // From a running timer of 500 ms: which writes restart the period, and which stop it.
    void writesRestartOrStop_data()
    {
        QTest::addColumn<TimerChange>("change");
        QTest::addColumn<QList<quint16>>("starts");
        QTest::addColumn<bool>("active");
        // Writing the value already held must not start the period afresh, hence the empty list.
        QTest::newRow("Interval 500 again")
            << TimerChange([](TTimer &t) { t.setInterval(500); }) << QList<quint16>{} << true;
        QTest::newRow("Interval 300")
            << TimerChange([](TTimer &t) { t.setInterval(300); }) << QList<quint16>{300} << true;
        QTest::newRow("Interval 0") << TimerChange([](TTimer &t) { t.setInterval(0); }) << QList<quint16>{}
                                    << false;
        QTest::newRow("Enabled true again")
            << TimerChange([](TTimer &t) { t.setEnabled(true); }) << QList<quint16>{} << true;
        QTest::newRow("Enabled false")
            << TimerChange([](TTimer &t) { t.setEnabled(false); }) << QList<quint16>{} << false;
        // The handler differs from the other two properties here: writing back the same one does
        // restart the period.
        QTest::newRow("the same handler again")
            << TimerChange([](TTimer &t) { t.setOnTimer(t.onTimer()); }) << QList<quint16>{500} << true;
        QTest::newRow("no handler") << TimerChange([](TTimer &t) { t.setOnTimer({}); }) << QList<quint16>{}
                                    << false;
    }
    void writesRestartOrStop()
    {
        QFETCH(TimerChange, change);
        QFETCH(QList<quint16>, starts);
        QFETCH(bool, active);
        StartRecorder recorder;
        TTimer timer;
        timer.setInterval(500);
        timer.setOnTimer(noHandler);
        // The interval write came while there was no handler, so just the handler write started
        // the timer. Clearing the list leaves it to the change under test.
        QCOMPARE(recorder.starts, QList<quint16>{500});
        recorder.starts.clear();

        change(timer);
        QCOMPARE(recorder.starts, starts);
        QCOMPARE(timer.isActive(), active);
    }

    void intervalIsUnsigned16Bit()
    {
        StartRecorder recorder;
        TTimer timer;
        timer.setOnTimer(noHandler);
        // 65436 does not fit a signed 16-bit number, which would hold it as 65436 - 65536 = -100.
        QVERIFY(timer.setProperty("Interval", 65436));
        QCOMPARE(timer.interval(), quint16(65436));
        QCOMPARE(recorder.starts.last(), quint16(65436));
    }

    void ticksWithItselfAsSender()
    {
        TTimer timer;
        QList<QObject *> senders;
        timer.setInterval(1);
        timer.setOnTimer([&](QObject *sender) { senders << sender; });
        // Runs the event loop until two ticks have come, so a repeated tick is checked as well as
        // the first.
        QTRY_VERIFY(senders.size() >= 2);
        QVERIFY(std::all_of(senders.cbegin(), senders.cend(), [&](QObject *s) { return s == &timer; }));
    }

    void stopsWithItsOwner()
    {
        auto *owner = new QObject;
        // QPointer turns null when the owner deletes the timer, so the test can ask about it
        // afterwards.
        QPointer<TTimer> timer = new TTimer(owner);
        int ticks = 0;
        timer->setInterval(1);
        timer->setOnTimer([&](QObject *) { ++ticks; });
        QTRY_VERIFY(ticks > 0);

        delete owner;
        QVERIFY(timer.isNull());
        const int ticksAtDeath = ticks;
        // A second timer of the same 1 ms period shows that the event loop really ran: by its
        // third timeout a timer left over would have ticked too.
        int laterTicks = 0;
        QTimer later;
        connect(&later, &QTimer::timeout, [&] { ++laterTicks; });
        later.start(1);
        QTRY_VERIFY(laterTicks >= 3);
        QCOMPARE(ticks, ticksAtDeath);
    }

    void noTimerLeftRaisesOutOfResources()
    {
        StartRecorder recorder;
        recorder.failing = true;
        TTimer timer;
        // Disabled first, so that setting the handler starts nothing and the failing start falls
        // to setEnabled(true) inside the try.
        timer.setEnabled(false);
        timer.setOnTimer(noHandler);
        try {
            timer.setEnabled(true);
            QFAIL("no error raised");
        } catch (const EOutOfResources &error) {
            QCOMPARE(QString::fromUtf8(error.what()), QStringLiteral("Not enough timers available"));
        }
        // The write itself happened; only the start failed.
        QVERIFY(timer.enabled());
        QVERIFY(!timer.isActive());
    }

    void noTimerLeftInAHandlerReachesTheErrorReport()
    {
        ReportedErrors reported;
        StartRecorder recorder;
        recorder.failing = true;
        TTimer timer;
        timer.setEnabled(false);
        timer.setOnTimer(noHandler);

        // The same failure as in the test before, but runHandler catches the exception and passes
        // its message on to the report.
        toolkit::runHandler([&] { timer.setEnabled(true); });
        QCOMPARE(reported.messages, QStringList{u"Not enough timers available"_s});
    }

    void anErrorInTheHandlerIsReportedAndTheTimerGoesOn()
    {
        ReportedErrors reported;
        TTimer timer;
        int ticks = 0;
        // A minute is far longer than the test runs, so both counted ticks are the ones sent by
        // hand.
        timer.setInterval(60000);
        timer.setOnTimer([&](QObject *) {
            ++ticks;
            throw EOutOfResources("Not enough timers available");
        });
        // Gives the id the event loop would put in its own tick events, and shows that exactly one
        // timer is registered.
        const QList<QAbstractEventDispatcher::TimerInfo> timers =
            QAbstractEventDispatcher::instance()->registeredTimers(&timer);
        QCOMPARE(timers.size(), 1);

        // Given to the timer straight, with no event dispatch around it to catch what it let through.
        QTimerEvent tick(timers.first().timerId);
        QVERIFY_THROWS_NO_EXCEPTION(timer.event(&tick));
        // The second tick shows that the first exception did not stop the timer. Each tick makes
        // its own report, even with the same text.
        QVERIFY_THROWS_NO_EXCEPTION(timer.event(&tick));
        QCOMPARE(ticks, 2);
        QCOMPARE(reported.messages, QStringList(2, u"Not enough timers available"_s));
        QVERIFY(timer.isActive());
    }
};

BRISKLET_TEST_MAIN(TimerTest)
#include "timer_test.moc"
