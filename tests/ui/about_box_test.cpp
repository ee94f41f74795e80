/*
 * Checks the About box as the user meets it: its label texts and layout, its keys and closing, its
 * focus and placement, and the exact pixels of its panel and OK button. The forms are reached
 * through the globals AboutBox and InputFrm, built before a test runs and torn down after it.
 * Layout tests read widget geometry directly, while drawing tests render a widget into an image
 * and search it for pixels of a known colour. Tests that depend on focus or activation show the
 * box first and wait for the window system before they look.
 */
#include "tests/support/test_main.h"
#include "toolkit/base/text_drawing.h"
#include "ui/about_box.h"
#include "ui/input_frm.h"
#include "ui/startup.h"

#include <QPainter>
#include <QWindow>

using namespace Qt::StringLiterals;

namespace {

// Compared exactly, so it finds the glyph's pixels both in the glyph's own image and in the
// rendered button.
const QColor DarkGreen(0, 128, 0);

// The bounding box of the pixels inside `area` for which `match` holds.
template <class Match> QRect boxOf(const QImage &image, const QRect &area, Match match)
{
    // A default QRect is null, and uniting it with the first match gives just that pixel. With no
    // match the result stays null, which callers test with isEmpty().
    QRect box;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (match(image.pixelColor(x, y)))
                box |= QRect(x, y, 1, 1);
    return box;
}

// Image coordinates equal the widget's own coordinates, so child geometries can be used on the
// image directly. Magenta marks what the widget leaves unpainted: it matches none of the colours
// the pixel tests expect.
QImage rendered(QWidget *widget)
{
    QImage image(widget->size(), QImage::Format_RGB32);
    image.fill(Qt::magenta);
    widget->render(&image);
    return image;
}

// Reads the globals at the time of the call, so it needs the forms that init() creates.
QList<TCustomLabel *> panelLabels()
{
    return {AboutBox->ProductName, AboutBox->Version, AboutBox->Copyright, AboutBox->Comments};
}

bool centeredOnThePanel(const QWidget *label)
{
    // Twice the distance between the two centres, which avoids halves. A difference of 1 is
    // allowed because an odd and an even width cannot share a centre: a label 100 wide at x 90 in
    // a panel 281 wide gives 180 + 100 - 281 = -1. x() is relative to the parent, so the label
    // must be a direct child of the panel.
    return qAbs(2 * label->x() + label->width() - AboutBox->Panel1->width()) <= 1;
}

} // namespace

class AboutBoxTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls init() and cleanup() around each data row, so a caption, position or font
    // changed by one row does not reach the next.
    void init() { createForms(); }
    void cleanup() { destroyForms(); }

    void captionsOfTheLabels_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("bold");
        QTest::newRow("ProductName") << u"ProductName"_s << u"Brisklet"_s << true;
        QTest::newRow("Version") << u"Version"_s << u"Version 1.4 - May 1998"_s << true;
        QTest::newRow("Copyright") << u"Copyright"_s << u"Copyright © 1998 Orvanta"_s << false;
        QTest::newRow("Comments") << u"Comments"_s
                                  << u"For Info: email to info@orvanta.example.com.Or visit: "
                                     "http://www.orvanta.example.com/"_s
                                  << false;
    }
    void captionsOfTheLabels()
    {
        QFETCH(QString, label);
        QFETCH(QString, caption);
        QFETCH(bool, bold);
        // Looked up by object name, so the test also fixes the names the labels carry. The check
        // below returns before a null result is used.
        const auto *control = AboutBox->Panel1->findChild<TCustomLabel *>(label);
        QVERIFY(control);
        QCOMPARE(control->caption(), caption);
        QCOMPARE(control->font().bold(), bold);
        QCOMPARE(control->fontColor(), clBlack);
        QCOMPARE(control->color(), clBtnFace); // the panel's
    }

    // Whatever the font, no label cuts its text: the wrapped comment needs three lines at most.
    void everyLabelHoldsItsWholeText()
    {
        for (const TCustomLabel *label : panelLabels()) {
            // Measured with word breaking only where the label itself wraps; otherwise a long
            // one-line caption could pass by being counted as several lines.
            const unsigned flags = TextExpandTabs | (label->wordWrap() ? TextWordBreak : 0u);
            const QFontMetrics metrics = label->fontMetrics();
            const QSize needed = toolkit::measureText(metrics, label->caption(), label->width(), flags);
            QVERIFY2(needed.width() <= label->width() && needed.height() <= label->height(),
                     qPrintable(label->objectName()));
            QVERIFY(toolkit::layoutText(metrics, label->caption(), label->width(), flags).size() <= 3);
        }
        // The copyright stands between the version and the comments.
        QVERIFY(AboutBox->Copyright->y() >= AboutBox->Version->y() + AboutBox->Version->height());
        // y() + height() is the first row below a label, so labels that touch still pass.
        QVERIFY(AboutBox->Copyright->y() + AboutBox->Copyright->height() <= AboutBox->Comments->y());
    }

    void labelsAreCenteredOnThePanel()
    {
        for (const TCustomLabel *label : panelLabels())
            QVERIFY2(centeredOnThePanel(label), qPrintable(label->objectName()));
    }

    // What the reader sees: the one-line texts stand in the middle, in a fixed-width label too.
    void oneLineTextsAreCentredOnThePanel()
    {
        const QImage image = rendered(AboutBox->Panel1);
        const int middle = AboutBox->Panel1->width() / 2;
        for (const TCustomLabel *label : {AboutBox->ProductName, AboutBox->Version, AboutBox->Copyright}) {
            // Dark pixels are taken as ink. Magenta has a qGray of 127, so an unpainted spot in
            // the label would count as ink too and widen the box.
            const QRect ink =
                boxOf(image, label->geometry(), [](const QColor &c) { return qGray(c.rgb()) < 128; });
            // right() is inclusive, so left + right + 1 is twice the centre of the ink: columns
            // 100 to 179 give 280. The tolerance of 3 is therefore one and a half pixels, which
            // covers the halving of an odd panel width and the uneven side bearings of the
            // letters. A label without ink gives 0 and fails.
            QVERIFY2(qAbs(ink.left() + ink.right() + 1 - 2 * middle) <= 3, qPrintable(label->objectName()));
        }
    }

    void labelsStayCentredWhenTheirTextChanges_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("shown");
        QTest::newRow("longer product name")
            << u"ProductName"_s << u"Brisklet Professional Edition"_s << true;
        QTest::newRow("shorter copyright") << u"Copyright"_s << u"© Orvanta"_s << true;
        QTest::newRow("longer product name while hidden") << u"ProductName"_s << u"Brisklet Gold"_s << false;
    }
    void labelsStayCentredWhenTheirTextChanges()
    {
        QFETCH(QString, label);
        QFETCH(QString, caption);
        QFETCH(bool, shown);
        auto *control = AboutBox->Panel1->findChild<TCustomLabel *>(label);
        // The caption changes either while the box is on screen or before it is first shown; both
        // orders must end with a centred label.
        if (shown) {
            AboutBox->showWindow();
            QVERIFY(QTest::qWaitForWindowExposed(AboutBox));
        }
        const int oldWidth = control->width();
        control->setCaption(caption);
        if (!shown) {
            AboutBox->showWindow();
            QVERIFY(QTest::qWaitForWindowExposed(AboutBox));
        }
        // Without a change of width the label would still be centred from before, and the next
        // check would prove nothing.
        QVERIFY(control->width() != oldWidth);
        QVERIFY(centeredOnThePanel(control));
    }

    void okKeysHideTheBoxAndEscapeDoesNot_data()
    {
        QTest::addColumn<bool>("atWindow"); // else at the focused button
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("hides");
        QTest::newRow("Return") << false << int(Qt::Key_Return) << true;
        QTest::newRow("keypad Enter") << false << int(Qt::Key_Enter) << true;
        QTest::newRow("Space") << false << int(Qt::Key_Space) << true;
        QTest::newRow("Escape") << false << int(Qt::Key_Escape) << false;
        QTest::newRow("Return at the window") << true << int(Qt::Key_Return) << true;
        QTest::newRow("Escape at the window") << true << int(Qt::Key_Escape) << false;
    }
    void okKeysHideTheBoxAndEscapeDoesNot()
    {
        QFETCH(bool, atWindow);
        QFETCH(int, key);
        QFETCH(bool, hides);
        AboutBox->showWindow();
        // The focus widget is set only once the window is active, so the checks below must wait
        // for that and not just for exposure.
        QVERIFY(QTest::qWaitForWindowActive(AboutBox));
        QCOMPARE(QApplication::focusWidget(), AboutBox->OKButton);
        // The cast gives both branches a common type. Sending a key to the window itself covers
        // the case where the button does not receive it first.
        QWidget *target = atWindow ? static_cast<QWidget *>(AboutBox) : AboutBox->OKButton;
        QTest::keyClick(target, Qt::Key(key), key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        QCOMPARE(AboutBox->isVisible(), !hides);
        QVERIFY(InputFrm); // hidden, not destroyed, and the program goes on
    }

    void okClickAndFrameCloseHideTheBox_data()
    {
        QTest::addColumn<bool>("byFrame");
        QTest::newRow("OK clicked") << false;
        QTest::newRow("frame") << true;
    }
    void okClickAndFrameCloseHideTheBox()
    {
        QFETCH(bool, byFrame);
        AboutBox->showWindow();
        QVERIFY(QTest::qWaitForWindowExposed(AboutBox));
        // windowHandle() is null until the widget has a native window, so the box must have been
        // shown before this.
        if (byFrame)
            AboutBox->windowHandle()->close();
        else
            QTest::mouseClick(AboutBox->OKButton, Qt::LeftButton);
        QVERIFY(!AboutBox->isVisible());
    }

    void theOKButtonIsTheOnlyFocusStop()
    {
        AboutBox->showWindow();
        QVERIFY(QTest::qWaitForWindowActive(AboutBox));
        QCOMPARE(AboutBox->Panel1->focusPolicy(), Qt::NoFocus);
        // With a single stop in the chain, Tab leads from the button back to the button.
        QTest::keyClick(AboutBox->OKButton, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), AboutBox->OKButton);
    }

    void showingAVisibleBoxOnlyActivatesIt()
    {
        AboutBox->showWindow();
        QVERIFY(QTest::qWaitForWindowActive(AboutBox));
        AboutBox->move(30, 40);
        // Takes the activation away, so that the next showWindow() on the still visible box has
        // something to restore.
        InputFrm->showWindow();
        QVERIFY(QTest::qWaitForWindowActive(InputFrm));

        AboutBox->showWindow();
        QVERIFY(QTest::qWaitForWindowActive(AboutBox));
        QCOMPARE(AboutBox->pos(), QPoint(30, 40));
        QCOMPARE(QApplication::focusWidget(), AboutBox->OKButton);

        // This time the box passes through the hidden state, and its position must survive that as
        // well.
        AboutBox->OKButtonClick();
        AboutBox->showWindow(); // shown again where it was left, not centred
        QVERIFY(QTest::qWaitForWindowActive(AboutBox));
        QCOMPARE(AboutBox->pos(), QPoint(30, 40));
    }

    // From the edge inwards: lowered bevel, raised bevel, then the face colour, under the labels too.
    void thePanelIsGrooved()
    {
        TPanel *panel = AboutBox->Panel1;
        const QImage image = rendered(panel);
        const QColor shadow = toolkit::resolveColor(clBtnShadow, panel->palette());
        const QColor light = toolkit::resolveColor(clBtnHighlight, panel->palette());
        const QColor face = toolkit::resolveColor(clBtnFace, panel->palette());
        // If two of these colours were equal, the pixel checks could not tell a bevel from its
        // neighbour or from the face.
        QVERIFY(shadow.rgb() != light.rgb() && shadow.rgb() != face.rgb() && light.rgb() != face.rgb());
        const int w = panel->width(), h = panel->height();
        const int midX = w / 2, midY = h / 2;

        // Points at the middle of each side stay clear of the corners, where the bevel colours
        // meet. For a height of 200, rows 0, 1, 2 are shadow, light, face and rows 199, 198, 197
        // are light, shadow, face.
        const struct
        {
            QPoint at;
            QColor expected;
        } pixels[] = {
            {{midX, 0}, shadow}, {{0, midY}, shadow},    {{midX, h - 1}, light},  {{w - 1, midY}, light},
            {{midX, 1}, light},  {{1, midY}, light},     {{midX, h - 2}, shadow}, {{w - 2, midY}, shadow},
            {{midX, 2}, face},   {{2, midY}, face},      {{midX, h - 3}, face},   {{w - 3, midY}, face},
            {{4, 4}, face},      {{w - 4, h - 4}, face},
        };
        for (const auto &pixel : pixels)
            QVERIFY2(image.pixel(pixel.at) == pixel.expected.rgb(),
                     qPrintable(u"at %1, %2"_s.arg(pixel.at.x()).arg(pixel.at.y())));
        // Labels paint their background in the panel's colour.
        for (const TCustomLabel *label : panelLabels())
            QCOMPARE(image.pixel(label->geometry().topLeft()), face.rgb());
    }

    // Face = button inset by its 1-pixel bevel, W x H; G = 18; T = the caption's size.
    // Glyph left = 2, gap = (W - 2 - G) / 2 - T.width / 2; tops H / 2 - G / 2 and H / 2 - T.height / 2.
    void okGlyphAndCaptionStandWhereTheFormulaPutsThem_data()
    {
        QTest::addColumn<bool>("pressed");
        QTest::newRow("released") << false;
        QTest::newRow("pressed") << true;
    }
    void okGlyphAndCaptionStandWhereTheFormulaPutsThem()
    {
        QFETCH(bool, pressed);
        TBitBtn *button = AboutBox->OKButton;
        QFont font = button->font();
        font.setStyleStrategy(QFont::NoAntialias); // the caption's pixels in its colour alone
        button->setFont(font);
        // Gives the pressed look without a click, so the OK handler does not run.
        button->setDown(pressed);
        const QImage image = rendered(button);

        // Pressing moves glyph and caption together by one pixel right and down. For a 75 x 25
        // button the released face starts at (1, 1) and is 73 x 23.
        const QRect face =
            button->rect().adjusted(1, 1, -1, -1).translated(pressed ? QPoint(1, 1) : QPoint());
        const int W = face.width(), H = face.height(), G = 18;
        const QFontMetrics metrics(font);
        const QSize T(metrics.horizontalAdvance(u"OK"_s), metrics.height());
        const QPoint glyphAt = face.topLeft() + QPoint(2, H / 2 - G / 2);
        // Integer division is part of the formula, so keep each halving separate. With W = 73 and
        // a caption 18 x 13, gap = 53 / 2 - 9 = 17, and the released caption starts at x = 1 + 2 +
        // 18 + 17 = 38, y = 1 + 11 - 6 = 6.
        const int gap = (W - 2 - G) / 2 - T.width() / 2;
        const QPoint captionAt = face.topLeft() + QPoint(2 + G + gap, H / 2 - T.height() / 2);

        // Just the first 18 x 18 pixels count as the glyph, whatever the width of the pixmap.
        const QImage glyph = TBitBtn::okGlyph().toImage().copy(0, 0, G, G);
        const auto isDarkGreen = [](const QColor &c) { return c == DarkGreen; };
        const QRect glyphInk = boxOf(glyph, glyph.rect(), isDarkGreen);
        QVERIFY(!glyphInk.isEmpty());
        QCOMPARE(boxOf(image, image.rect(), isDarkGreen), glyphInk.translated(glyphAt));

        // The caption alone, drawn at the origin in the same font, gives the ink the button should show.
        QImage alone(T, QImage::Format_RGB32);
        alone.fill(Qt::white);
        {
            // The inner block ends the painter before the image is read.
            QPainter painter(&alone);
            painter.setFont(font);
            painter.setPen(Qt::black);
            painter.drawText(alone.rect(), Qt::TextSingleLine, u"OK"_s);
        }
        const auto isBlack = [](const QColor &c) { return c == QColor(Qt::black); };
        const QRect captionInk = boxOf(alone, alone.rect(), isBlack);
        QVERIFY(!captionInk.isEmpty());
        // Leaves out the glyph and the outermost face pixels, so black there is not taken for the
        // caption. In the 75 x 25 example this is columns 21 to 71 and rows 2 to 22.
        const QRect rightOfGlyph(glyphAt.x() + G, face.top() + 1, face.right() - glyphAt.x() - G - 1,
                                 face.height() - 2);
        QCOMPARE(boxOf(image, rightOfGlyph, isBlack), captionInk.translated(captionAt));
    }
};

// The Q_OBJECT class is defined in a source file, so its moc output has to be included here, after
// the class.
BRISKLET_TEST_MAIN(AboutBoxTest)
#include "about_box_test.moc"
