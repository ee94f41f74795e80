/*
 * Checks the heading of the input window, from the order and properties of its controls to the
 * pixels they draw, and then the windows its About and Help buttons open. Each test creates the
 * forms itself through openInputWindow(), and cleanup() destroys them. Tests that read pixels
 * first wait until the window is exposed; those that switch between windows wait for each one to
 * become active before the next step, because activation arrives through the event loop.
 */
#include "controls/dr_label.h"
#include "tests/support/start_recorder.h"
#include "tests/support/test_main.h"
#include "toolkit/widgets/timer.h"
#include "ui/about_box.h"
#include "ui/help_frm.h"
#include "ui/input_frm.h"
#include "ui/startup.h"

#include <QScrollBar>

using namespace Qt::StringLiterals;

namespace {

// Called by each test and not from an init() slot, so that a test can put something in place
// before the forms exist, as headingLabelsNeverBlink() does with its recorder.
void openInputWindow()
{
    createForms();
    InputFrm->showWindow();
}

// What the input window shows inside `area`, its controls included.
QImage windowPixels(const QRect &area)
{
    // In this format every pixel is opaque, so colours can be compared as plain QRgb values. The
    // tests index the image with widget coordinates, which takes one image pixel for each widget
    // pixel.
    return InputFrm->grab(area).toImage().convertToFormat(QImage::Format_RGB32);
}

// Goes through the widget's palette, so that named system colours such as clBtnFace can be
// compared with drawn pixels.
QRgb rgb(TColor color, const QWidget *widget)
{
    return toolkit::resolveColor(color, widget->palette()).rgb();
}

// Every name but "About" means help, here and in sideButton(); the two have to agree, since tests
// click the one and wait for the other.
TForm *sideWindow(const QString &name)
{
    return name == u"About"_s ? static_cast<TForm *>(AboutBox) : static_cast<TForm *>(HelpFrm);
}

TWin95Button *sideButton(const QString &name)
{
    return name == u"About"_s ? InputFrm->AboutBtn : InputFrm->HelpBtn;
}

} // namespace

class HeadingTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs after each row even when a check has failed and left the test early, so the next one
    // starts without forms.
    void cleanup() { destroyForms(); }

    void controlsAreCreatedInTheDesignedOrder()
    {
        // Later siblings are drawn over earlier ones: the heading's logo and labels over its bevel,
        // the version over the product name.
        openInputWindow();
        // Qt keeps a widget's children in stacking order, which is the order of creation unless
        // one is raised or lowered. Only direct children are taken, as widgets inside a control
        // are not part of the design.
        QStringList order;
        for (const QWidget *control : InputFrm->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            order << control->objectName();
        const QStringList expected{u"Bevel1"_s,   u"Label1"_s,    u"Label2"_s,   u"Label3"_s,   u"Image1"_s,
                                   u"Label4"_s,   u"Label5"_s,    u"Label6"_s,   u"DRLabel1"_s, u"Bevel2"_s,
                                   u"DRLabel2"_s, u"TitleEdit"_s, u"ContEdit"_s, u"KeyEdit"_s,  u"QuitBtn"_s,
                                   u"Create"_s,   u"Revisit"_s,   u"Copy"_s,     u"AboutBtn"_s, u"HelpBtn"_s};
        QCOMPARE(order, expected);
    }

    // The bounds overlap on purpose of the layout: from 12 with a height of 18, DRLabel1 ends in
    // row 29, where DRLabel2 begins.
    void headingLabelsKeepTheirDesign_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QRect>("bounds");
        QTest::newRow("DRLabel1") << u"DRLabel1"_s << u"Brisklet"_s << QRect(128, 12, 241, 18);
        QTest::newRow("DRLabel2") << u"DRLabel2"_s << u"Version 1.4"_s << QRect(156, 29, 189, 16);
    }
    void headingLabelsKeepTheirDesign()
    {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QFETCH(QRect, bounds);
        openInputWindow();
        QVERIFY(QTest::qWaitForWindowExposed(InputFrm));
        const auto *label = InputFrm->findChild<TDRLabel *>(name);
        QVERIFY(label);
        QCOMPARE(label->caption(), caption);
        QCOMPARE(label->geometry(), bounds);
        QCOMPARE(label->alignment(), TCustomLabel::taCenter);
        QVERIFY(!label->autoSize());
        QCOMPARE(label->hiColor(), clBlue);
        QCOMPARE(label->loColor(), clNavy);
        QCOMPARE(label->border(), TDRLabel::boNone);
        QVERIFY(label->ctl3D());
        // QCOMPARE wants the same type on both sides, hence the cast; the timer's interval further
        // down is compared as quint16 for the same reason.
        QCOMPARE(label->blinkInterval(), qint16(300));
        QCOMPARE(label->blink(), TDRLabel::blNone);
        QCOMPARE(label->deep(), 1);
        QCOMPARE(label->shadowColor(), clBtnHighlight);
        // The window's font and colour.
        QVERIFY(label->parentFont());
        QCOMPARE(label->font(), InputFrm->font());
        QCOMPARE(label->fontColor(), clWindowText);
        QVERIFY(label->parentColor());
    }

    void headingLabelsNeverBlink()
    {
        // Has to exist before the forms are created, or a start during their creation would go
        // unseen.
        StartRecorder recorder;
        openInputWindow();
        QVERIFY(QTest::qWaitForWindowExposed(InputFrm));
        QCoreApplication::processEvents();
        for (const TDRLabel *label : {InputFrm->DRLabel1, InputFrm->DRLabel2}) {
            QCOMPARE(label->blink(), TDRLabel::blNone);
            QVERIFY(!label->blinkTimer()->isActive());
            QCOMPARE(label->blinkTimer()->interval(), quint16(300));
        }
        // A timer that was started and stopped again would pass the isActive() check, so no start
        // at all may have been recorded.
        QVERIFY(recorder.starts.isEmpty());
    }

    void headingShadowLiesOnePixelRightAndBelow_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("DRLabel1") << u"DRLabel1"_s;
        QTest::newRow("DRLabel2") << u"DRLabel2"_s;
    }
    void headingShadowLiesOnePixelRightAndBelow()
    {
        QFETCH(QString, name);
        openInputWindow();
        QVERIFY(QTest::qWaitForWindowExposed(InputFrm));
        const auto *label = InputFrm->findChild<TDRLabel *>(name);
        QVERIFY(label);
        const QImage image = windowPixels(label->geometry());
        const QRgb text = rgb(clWindowText, label);
        const QRgb shadow = rgb(clBtnHighlight, label);
        const QRgb face = rgb(clBtnFace, label);
        // The checks below rest on these two: "darker than 128" only means ink if the text is
        // black, and the shadow can only be told by its brightness if it is lighter than the face.
        QCOMPARE(text, qRgb(0, 0, 0));
        QVERIFY(qGray(shadow) > qGray(face));

        // Only the shadow copy is lighter than the face. Wherever it shows nearly in full, the caption
        // covers the pixel up and to the left nearly in full too (the glyphs' edges are smoothed, so
        // neither need be pure). Wherever the caption covers a pixel in full, the one down and to the
        // right is ink too.
        const int nearlyShadow = qGray(shadow) - (qGray(shadow) - qGray(face)) / 4;
        int shadowPixels = 0, textPixels = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QRgb pixel = image.pixel(x, y);
                if (qGray(pixel) >= nearlyShadow) {
                    ++shadowPixels;
                    // A shadow moved right and down by one can't reach the first row or column.
                    // This also keeps the lookup of the pixel up and to the left inside the image.
                    QVERIFY(x > 0 && y > 0);
                    QVERIFY(qGray(image.pixel(x - 1, y - 1)) < 128);
                } else if (pixel == text) {
                    ++textPixels;
                    // At the right and bottom edges there is no such neighbour to look at.
                    if (x + 1 < image.width() && y + 1 < image.height())
                        QVERIFY(image.pixel(x + 1, y + 1) != face);
                }
            }
        // Without these minimums a label that drew nothing would pass, since the loop would have
        // had nothing to check.
        QVERIFY(shadowPixels > 5);
        QVERIFY(textPixels > 10);
    }

    void versionIsDrawnOverTheNameInTheirSharedRow()
    {
        openInputWindow();
        QVERIFY(QTest::qWaitForWindowExposed(InputFrm));
        // Marks the product name's background, so that its pixels tell from the version's.
        InputFrm->DRLabel1->setColor(clRed);
        const QRgb red = rgb(clRed, InputFrm);
        const QImage image = windowPixels(InputFrm->rect());
        QCOMPARE(InputFrm->DRLabel1->geometry().bottom(), 29);
        QCOMPARE(InputFrm->DRLabel2->geometry().top(), 29);
        // Row 28 is still above the version, so the name's red shows there even at an x that the
        // version covers one row further down.
        QCOMPARE(image.pixel(160, 28), red);
        QCOMPARE(image.pixel(150, 29), red); // left of the version
        // The version's full width, 156 to 156 + 189 - 1 = 344. Its background has to cover the
        // name between the letters too, so no pixel here may be red.
        for (int x = 156; x <= 344; ++x)
            QVERIFY2(image.pixel(x, 29) != red, qPrintable(QString::number(x)));
    }

    void logoIsDrawnOpaqueOverTheBevel()
    {
        openInputWindow();
        QVERIFY(QTest::qWaitForWindowExposed(InputFrm));
        const QRect logo = InputFrm->Image1->geometry();
        QCOMPARE(logo, QRect(16, 8, 100, 38)); // the picture's own size
        QVERIFY(InputFrm->Bevel1->geometry().contains(logo));
        // Brought to the same format as the grabbed image, so that comparing the two compares them
        // pixel by pixel.
        const QImage picture = QImage(u":/logo.xpm"_s).convertToFormat(QImage::Format_RGB32);
        const QImage shown = windowPixels(logo);
        // The bottom left corner: the logo is 38 high, so its last row is 37.
        QCOMPARE(shown.pixel(0, 37), qRgb(0, 0, 0)); // the black background, not the window's colour
        QCOMPARE(shown, picture);
    }

    // The corner starts white, but the first release doesn't bring white back. The second round
    // shows that the colour after a release is lasting, with the same pair of colours for each
    // press.
    void aboutStaysLightYellowFromItsFirstRelease()
    {
        openInputWindow();
        TWin95Button *about = InputFrm->AboutBtn;
        QCOMPARE(about->dogEarColor(), clWhite);
        for (int press = 0; press < 2; ++press) {
            QTest::mousePress(about, Qt::RightButton, {}, about->rect().center());
            QCOMPARE(about->dogEarColor(), TColor(0x00FF8080));
            QTest::mouseRelease(about, Qt::RightButton, {}, about->rect().center());
            QCOMPARE(about->dogEarColor(), TColor(0x0080FFFF));
        }
    }

    void sideWindowsShowModeless_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("About") << u"About"_s;
        QTest::newRow("Help") << u"Help"_s;
    }
    void sideWindowsShowModeless()
    {
        QFETCH(QString, name);
        openInputWindow();
        QVERIFY(QTest::qWaitForWindowActive(InputFrm));
        QTest::mouseClick(sideButton(name), Qt::LeftButton);
        TForm *window = sideWindow(name);
        QVERIFY(QTest::qWaitForWindowActive(window));
        // The property alone wouldn't prove much, so the test goes on to activate the input window
        // and type into it, which a modal window would prevent.
        QCOMPARE(window->windowModality(), Qt::NonModal);
        QVERIFY(!window->isMainForm());
        // The input window still takes input.
        InputFrm->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(InputFrm));
        QTest::keyClicks(InputFrm->TitleEdit, u"typed"_s);
        QCOMPARE(InputFrm->TitleEdit->text(), u"typed"_s);
        QVERIFY(window->isVisible());
    }

    void sideWindowsWhileVisibleAreOnlyActivated_data() { sideWindowsShowModeless_data(); }
    void sideWindowsWhileVisibleAreOnlyActivated()
    {
        QFETCH(QString, name);
        openInputWindow();
        QVERIFY(QTest::qWaitForWindowActive(InputFrm));
        TWin95Button *button = sideButton(name);
        TForm *window = sideWindow(name);
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(QTest::qWaitForWindowActive(window));
        // Moved away from where it opened: if the second click placed or created the window anew,
        // the position would give it away.
        window->move(40, 50);
        // The input window has to be active again first; otherwise the wait after the second click
        // would succeed even if the click did nothing.
        InputFrm->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(InputFrm));

        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(QTest::qWaitForWindowActive(window));
        QCOMPARE(window->pos(), QPoint(40, 50));
        QVERIFY(InputFrm->isVisible());
    }

    void helpWhileVisibleKeepsItsScrollCaretAndFocus()
    {
        openInputWindow();
        QVERIFY(QTest::qWaitForWindowActive(InputFrm));
        QTest::mouseClick(InputFrm->HelpBtn, Qt::LeftButton);
        QVERIFY(QTest::qWaitForWindowActive(HelpFrm));
        TMemo *memo = HelpFrm->Memo1;
        memo->setFocus();
        QTextCursor caret = memo->textCursor();
        caret.setPosition(120);
        // Set before the scroll position, because setting the cursor scrolls the memo to make the
        // caret visible.
        memo->setTextCursor(caret);
        QScrollBar *scroll = memo->verticalScrollBar();
        // The help text has to be longer than the memo is high, or an unchanged scroll position
        // would prove nothing.
        QVERIFY(scroll->maximum() > 0);
        // Halfway, so that a jump to the top or to the end would show.
        scroll->setValue(scroll->maximum() / 2);
        const int scrolled = scroll->value();
        InputFrm->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(InputFrm));

        QTest::mouseClick(InputFrm->HelpBtn, Qt::LeftButton);
        QVERIFY(QTest::qWaitForWindowActive(HelpFrm));
        // The second click may only activate the window: loading the text again would reset the
        // scroll position and the caret, and showing the form afresh could move the focus.
        QCOMPARE(scroll->value(), scrolled);
        QCOMPARE(memo->textCursor().position(), 120);
        QCOMPARE(QApplication::focusWidget(), memo);
    }
};

BRISKLET_TEST_MAIN(HeadingTest)
#include "heading_test.moc"
