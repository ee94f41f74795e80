/*
 * Checks that a dark application palette leaves the look of the program's windows alone, down to
 * the pixel. A run builds and fills the windows, takes a picture of each, darkens the palette
 * under the live windows or ahead of a rebuilt set, and compares a second round of pictures with
 * the first. The helpers work on the global window pointers, so createForms comes before
 * fillWindows, and fillWindows before pictures.
 */
#include "tests/support/test_main.h"
#include "ui/about_box.h"
#include "ui/help_frm.h"
#include "ui/input_frm.h"
#include "ui/output_frm.h"
#include "ui/startup.h"

using namespace Qt::StringLiterals;

namespace {

// What a dark desktop theme hands the application: dark faces and bases, light texts.
QPalette darkPalette()
{
    const QColor face(0x24, 0x24, 0x24);
    const QColor base(0x1e, 0x1e, 0x1e);
    const QColor text(0xee, 0xee, 0xee);
    // The constructor derives a whole palette from one button colour; the loops below then
    // overrule single roles. setColor without a colour group sets active, inactive and disabled
    // alike.
    QPalette dark(face);
    for (QPalette::ColorRole role : {QPalette::Window, QPalette::Button, QPalette::Mid})
        dark.setColor(role, face);
    for (QPalette::ColorRole role :
         {QPalette::Base, QPalette::AlternateBase, QPalette::Dark, QPalette::Shadow})
        dark.setColor(role, base);
    for (QPalette::ColorRole role :
         {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::Light, QPalette::Midlight})
        dark.setColor(role, text);
    dark.setColor(QPalette::Highlight, QColor(0x35, 0x84, 0xe4));
    return dark;
}

// Reads the global pointers anew on each call, so after a rebuild it gives the new windows. Its
// fixed order pairs picture i with window i when a failure is named.
QList<TForm *> allForms()
{
    return {InputFrm, OutputFrm, AboutBox, HelpFrm};
}

// Each window as it shows now, with text in the fields and a selection in the output.
QList<QImage> pictures()
{
    QList<QImage> shown;
    for (TForm *form : allForms())
        shown << form->grab().toImage();
    return shown;
}

// CreateClick puts the generated code into OutMemo, so selectAll has to follow it to select
// anything. InputFrm is shown last because the test then waits for it to be the active window.
void fillWindows()
{
    InputFrm->TitleEdit->setText(u"Home"_s);
    InputFrm->CreateClick();
    OutputFrm->OutMemo->selectAll();
    AboutBox->showWindow();
    HelpFrm->showWindow();
    InputFrm->showWindow();
}

} // namespace

class PaletteTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // A steady caret, so two pictures of the same window can be compared.
        QApplication::setCursorFlashTime(0);
    }
    void cleanup()
    {
        destroyForms();
        // An empty QPalette sets no role, so the application returns to its default palette and
        // the next row takes its first pictures under that.
        QApplication::setPalette(QPalette());
    }

    void aDarkPaletteChangesNoPixel_data()
    {
        QTest::addColumn<bool>("beforeTheWindows");
        QTest::addColumn<bool>("withClassPalettes"); // as platform themes give edits and buttons
        QTest::newRow("given while the windows show") << false << false;
        QTest::newRow("given before the windows exist") << true << false;
        QTest::newRow("given with class palettes while the windows show") << false << true;
        QTest::newRow("given with class palettes before the windows exist") << true << true;
    }
    void aDarkPaletteChangesNoPixel()
    {
        QFETCH(bool, beforeTheWindows);
        QFETCH(bool, withClassPalettes);
        auto darken = [withClassPalettes] {
            if (withClassPalettes)
                for (const char *className : {"QLineEdit", "QAbstractButton", "QLabel"})
                    QApplication::setPalette(darkPalette(), className);
            QApplication::setPalette(darkPalette());
        };
        createForms();
        fillWindows();
        // Qt draws active and inactive windows from different colour groups, so both rounds wait
        // for InputFrm to be active.
        QVERIFY(QTest::qWaitForWindowActive(InputFrm));
        const QList<QImage> light = pictures();

        if (beforeTheWindows) {
            destroyForms();
            darken();
            createForms();
            fillWindows();
            QVERIFY(QTest::qWaitForWindowActive(InputFrm));
        } else {
            darken();
            QCoreApplication::processEvents(); // the windows take a new palette from posted events
        }
        const QList<QImage> after = pictures();

        QCOMPARE(after.size(), light.size());
        for (qsizetype i = 0; i < light.size(); ++i) {
            const QString window = allForms().at(i)->windowTitle();
            QVERIFY2(after.at(i) == light.at(i), qPrintable(window + u" changed"_s));
        }
    }
};

BRISKLET_TEST_MAIN(PaletteTest)
#include "palette_test.moc"
