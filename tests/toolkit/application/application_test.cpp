#include "tests/support/message_shown.h"
#include "tests/support/test_main.h"
#include "toolkit/base/handler_guard.h"

#include <stdexcept>

// The application object hands the handler guard its own report while it lives.
class ApplicationTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void aHandlersErrorIsShownInTheApplicationsMessageBox()
    {
        const ShownMessage shown = messageShownBy(
            [] { toolkit::runHandler([] { throw std::runtime_error("Not enough timers available"); }); });
        QCOMPARE(shown.title, TApplication::instance()->title());
        QCOMPARE(shown.text, QStringLiteral("Not enough timers available"));
    }
};

BRISKLET_TEST_MAIN(ApplicationTest)
#include "application_test.moc"
