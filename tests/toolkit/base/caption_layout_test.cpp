/*
 * Holds CaptionLayout to the pixels that QPainter::drawText() produces for the same text, font,
 * direction and baseline. One test draws each caption twice through the same object, so both the
 * freshly shaped and the kept layout are compared. The other first fills the object with one
 * caption and then draws a different one, which must not come out in the old shape. Both sides of
 * a comparison are painted on equal white canvases.
 */
#include "tests/support/plain_test_main.h"
#include "toolkit/base/caption_layout.h"

#include <QImage>
#include <QPainter>

using namespace Qt::StringLiterals;

namespace {
// A new QImage has undefined content, so it is filled before use; otherwise untouched pixels could
// make two equal drawings differ.
QImage canvas()
{
    QImage image(260, 40, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    return image;
}

// The size is in pixels, so it does not depend on the screen's resolution. If the face is not
// installed, Qt picks a substitute, which is the same for both drawings being compared.
QFont styled(int pixelSize, bool bold, bool italic, bool underline)
{
    QFont font(u"MS Sans Serif"_s);
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    font.setItalic(italic);
    font.setUnderline(underline);
    return font;
}
} // namespace

class CaptionLayoutTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void drawsAsDrawTextDraws_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QFont>("font");
        QTest::addColumn<Qt::LayoutDirection>("direction");
        const QFont plain = styled(11, false, false, false);
        QTest::newRow("plain caption") << u"Create Code"_s << plain << Qt::LeftToRight;
        QTest::newRow("kerning pairs") << u"AVAVA To Ty, WAVE."_s << plain << Qt::LeftToRight;
        // Covers both spellings of an accent: a single composed character in the first word, a
        // letter followed by a combining mark in the second.
        QTest::newRow("accents") << u"Caf\u00E9 cre\u0300me"_s << plain << Qt::LeftToRight;
        QTest::newRow("Arabic") << u"\u0633\u0644\u0627\u0645 \u0639\u0644\u064A\u0643\u0645"_s << plain
                                << Qt::LeftToRight;
        QTest::newRow("Hebrew with points")
            << u"\u05E9\u05B8\u05C1\u05DC\u05D5\u05B9\u05DD"_s << plain << Qt::LeftToRight;
        QTest::newRow("both directions")
            << u"Copy \u05E9\u05DC\u05D5\u05DD 42 To"_s << plain << Qt::LeftToRight;
        // The same text as the row above; only the base direction differs, which changes the order
        // of the Latin and Hebrew runs.
        QTest::newRow("both directions, right to left")
            << u"Copy \u05E9\u05DC\u05D5\u05DD 42 To"_s << plain << Qt::RightToLeft;
        // One visible character made of two code points, each a surrogate pair, so four UTF-16
        // units have to stay together.
        QTest::newRow("emoji") << u"OK \U0001F44D\U0001F3FD"_s << plain << Qt::LeftToRight;
        QTest::newRow("tab") << u"Left\tRight"_s << plain << Qt::LeftToRight;
        // drawText() at a point gives ampersands no special meaning, so all three must appear as
        // written.
        QTest::newRow("ampersand") << u"Copy && Paste &Now"_s << plain << Qt::LeftToRight;
        QTest::newRow("bold") << u"Create Code"_s << styled(11, true, false, false) << Qt::LeftToRight;
        QTest::newRow("italic, underlined")
            << u"Create Code"_s << styled(13, false, true, true) << Qt::LeftToRight;
        QTest::newRow("large") << u"Help"_s << styled(27, false, false, false) << Qt::LeftToRight;
    }
    void drawsAsDrawTextDraws()
    {
        QFETCH(QString, text);
        QFETCH(QFont, font);
        QFETCH(Qt::LayoutDirection, direction);
        const QPoint baseline(7, 27);
        QImage expected = canvas();
        {
            // The inner scope ends the painter before the image is compared.
            QPainter painter(&expected);
            painter.setLayoutDirection(direction);
            painter.setFont(font);
            painter.drawText(baseline, text);
        }
        // The first draw shapes, the second draws what was kept.
        CaptionLayout caption;
        for (int round = 0; round < 2; ++round) {
            // Each round gets a blank canvas, so the second draw has to produce every pixel itself
            // and cannot lean on the first.
            QImage image = canvas();
            QPainter painter(&image);
            painter.setLayoutDirection(direction);
            painter.setFont(font);
            caption.draw(painter, baseline, text);
            // The painter is still in scope at the comparison, so it is ended by hand to finish
            // with the image first.
            painter.end();
            QCOMPARE(image, expected);
        }
    }

    void newTextFontOrDirectionIsShapedAgain_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QFont>("font");
        QTest::addColumn<Qt::LayoutDirection>("direction");
        const QFont plain = styled(11, false, false, false);
        QTest::newRow("new text") << u"Copy To Clipboard"_s << plain << Qt::LeftToRight;
        QTest::newRow("new size") << u"Create Code"_s << styled(16, false, false, false) << Qt::LeftToRight;
        QTest::newRow("new weight") << u"Create Code"_s << styled(11, true, false, false) << Qt::LeftToRight;
        // This size is in points, unlike the pixel sizes that styled() sets.
        QTest::newRow("new face") << u"Create Code"_s << QFont(u"DejaVu Serif"_s, 9) << Qt::LeftToRight;
        // Text and font are those of the first draw in the test, so only the direction tells that
        // the kept layout no longer fits.
        QTest::newRow("new direction") << u"Create \u05E9\u05DC\u05D5\u05DD"_s << plain << Qt::RightToLeft;
    }
    void newTextFontOrDirectionIsShapedAgain()
    {
        QFETCH(QString, text);
        QFETCH(QFont, font);
        QFETCH(Qt::LayoutDirection, direction);
        const QPoint baseline(7, 27);
        CaptionLayout caption;
        QImage first = canvas();
        {
            QPainter painter(&first);
            painter.setFont(styled(11, false, false, false));
            // Fills the layout with a caption that the next draw must replace.
            caption.draw(painter, baseline, u"Create \u05E9\u05DC\u05D5\u05DD"_s);
        }
        QImage expected = canvas();
        QImage image = canvas();
        // Both targets go through the same painter setup, so the drawing call is the only thing
        // that can make them differ.
        for (QImage *target : {&expected, &image}) {
            QPainter painter(target);
            painter.setLayoutDirection(direction);
            painter.setFont(font);
            if (target == &expected)
                painter.drawText(baseline, text);
            else
                caption.draw(painter, baseline, text);
        }
        // Guards the row itself: if the new caption looked like the first one, a stale layout
        // would pass the comparison below unnoticed.
        QVERIFY(expected != first);
        QCOMPARE(image, expected);
    }
};

// Fonts and text drawing need a GUI application object, unlike the settings tests, which run
// without one.
BRISKLET_TEST_MAIN(CaptionLayoutTest)
#include "caption_layout_test.moc"
