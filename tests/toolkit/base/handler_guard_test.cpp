#include "tests/support/plain_test_main.h"
#include "tests/support/reported_errors.h"
#include "toolkit/base/handler_guard.h"

#include <stdexcept>

using namespace Qt::StringLiterals;

// The guard below the application object: without a reporter handed to it the error's text goes to
// standard error; a reporter handed in takes it, and handing one back restores the one before.
class HandlerGuardTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void withoutAReporterTheTextGoesToStandardError()
    {
        QTest::ignoreMessage(QtWarningMsg, "Not enough timers available");
        toolkit::runHandler([] { throw std::runtime_error("Not enough timers available"); });
    }

    void anErrorOfNoKnownTypeIsReportedAsUnknown()
    {
        ReportedErrors reported;
        toolkit::runHandler([] { throw 42; });
        QCOMPARE(reported.messages, QStringList{u"An unknown error occurred."_s});
    }

    void handingAReporterBackRestoresTheOneBefore()
    {
        ReportedErrors outer;
        {
            ReportedErrors inner;
            toolkit::runHandler([] { throw std::runtime_error("inner"); });
            QCOMPARE(inner.messages, QStringList{u"inner"_s});
        }
        toolkit::runHandler([] { throw std::runtime_error("outer"); });
        QCOMPARE(outer.messages, QStringList{u"outer"_s});
    }
};

BRISKLET_TEST_MAIN(HandlerGuardTest)
#include "handler_guard_test.moc"
