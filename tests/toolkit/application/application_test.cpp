#include "tests/support/test_main.h"
#include "toolkit/base/handler_guard.h"

#include <QMessageBox>
#include <QTimer>
#include <stdexcept>

// The application object hands the handler guard its own report while it lives.
class ApplicationTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void aHandlersErrorIsShownInTheApplicationsMessageBox()
    {
        QString title, text;
        QTimer::singleShot(0, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            QVERIFY(box);
            title = box->windowTitle();
            text = box->text();
            box->accept();
        });
        toolkit::runHandler([] { throw std::runtime_error("Not enough timers available"); });
        QCOMPARE(title, TApplication::instance()->title());
        QCOMPARE(text, QStringLiteral("Not enough timers available"));
    }
};

BRISKLET_TEST_MAIN(ApplicationTest)
#include "application_test.moc"
