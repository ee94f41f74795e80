#include "tests/support/test_main.h"
#include "toolkit/fonts.h"
#include "toolkit/scaling.h"
#include "ui/about_box.h"
#include "ui/help_frm.h"
#include "ui/input_frm.h"
#include "ui/output_frm.h"
#include "ui/startup.h"

#include <QTimer>

class StartupTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { destroyForms(); }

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
        QCOMPARE(qRound(QGuiApplication::primaryScreen()->logicalDotsPerInchY()), 96);
        createForms();
        TForm *form = std::initializer_list<TForm *>{InputFrm, OutputFrm, AboutBox, HelpFrm}.begin()[index];
        QCOMPARE(form->windowTitle(), caption);
        QCOMPARE(form->size(), client);
        QCOMPARE(form->minimumSize(), form->maximumSize());
    }

    void outputWindowOnItsDesignResolutionIsUnscaledAndInputNeverScales()
    {
        setScreenMetrics(ScreenMetrics{120, measureTextHeight});
        createForms();
        setScreenMetrics(std::nullopt);
        QCOMPARE(OutputFrm->size(), QSize(369, 320));
        QCOMPARE(InputFrm->size(), QSize(393, 356));
        QCOMPARE(HelpFrm->size(), QSize(466, 405)); // 16 / 16.25 -> 20 over 16
    }

    void onlyInputVisibleAtStartAndMainCloseEndsWithZero()
    {
        bool onlyInputVisible = false;
        bool iconsSet = false;
        QTimer::singleShot(0, [&] {
            onlyInputVisible = InputFrm->isVisible() && !OutputFrm->isVisible() && !AboutBox->isVisible() &&
                               !HelpFrm->isVisible();
            // The program's icon, and a picture of the input window's own.
            iconsSet = !QApplication::windowIcon().isNull() && !InputFrm->windowIcon().isNull() &&
                       InputFrm->windowIcon().cacheKey() != QApplication::windowIcon().cacheKey();
            OutputFrm->showWindow();
            AboutBox->showWindow();
            HelpFrm->showWindow();
            InputFrm->close();
        });
        QCOMPARE(runBrisklet(*TApplication::instance()), 0);
        QVERIFY(onlyInputVisible);
        QVERIFY(iconsSet);
        // What Wayland desktops match the windows to the installed desktop entry by.
        QCOMPARE(QGuiApplication::desktopFileName(), QStringLiteral("com.example.orvanta.Brisklet"));
        QVERIFY(!InputFrm && !OutputFrm && !AboutBox && !HelpFrm);
    }
};

BRISKLET_TEST_MAIN(StartupTest)
#include "startup_test.moc"
