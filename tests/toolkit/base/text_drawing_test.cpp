/*
 * Checks text layout, measuring and painting against each other and against Qt's own font metrics.
 * layoutText breaks a string into lines with runs and underlines, measureText gives the size of
 * such a layout, and drawText paints it within a rectangle. Expected positions are worked out from
 * the metrics of one shared font, and painted results are compared pixel by pixel with images
 * drawn directly by QPainter. No pixel width is written down for a text, so the rows hold for
 * whichever font the system supplies.
 */
#include "tests/support/plain_test_main.h"
#include "toolkit/base/text_drawing.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

namespace {

// Measuring and painting must both use this font, or the computed positions would not match the
// pixels. Without antialiasing a pixel is either pen or background colour, which the exact black
// and white checks rely on.
QFont testFont()
{
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(13);
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

// White is what hasInkOutside takes for untouched paper, so the two must agree.
QImage blankImage(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

QImage drawn(QSize size, const QRect &rect, const QString &text, unsigned flags)
{
    QImage image = blankImage(size);
    QPainter painter(&image);
    painter.setFont(testFont());
    painter.setPen(Qt::black);
    toolkit::drawText(painter, rect, text, flags);
    return image;
}

QStringList lineTexts(const QList<TextLine> &lines)
{
    QStringList texts;
    for (const TextLine &line : lines)
        texts << line.text;
    return texts;
}

// Any pixel that is not pure white counts as ink, whatever its colour.
bool hasInkOutside(const QImage &image, const QRect &rect)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (!rect.contains(x, y) && image.pixel(x, y) != qRgb(255, 255, 255))
                return true;
    return false;
}

bool hasInk(const QImage &image)
{
    // A default QRect contains no point, so the whole image counts as outside.
    return hasInkOutside(image, QRect());
}

} // namespace

class TextDrawingTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void tabStopsAreEightAverageCharacterWidths()
    {
        const QFontMetrics metrics(testFont());
        QCOMPARE(toolkit::tabStopWidth(metrics), 8 * metrics.averageCharWidth());
    }

    void tabsMoveToTheNextStop_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<int>>("stops"); // where each run starts, in tab stops
        QTest::newRow("a\\tb") << QStringLiteral("a\tb") << QList<int>{0, 1};
        // A tab opens a new run even with nothing before it, so the first run is empty and starts
        // at 0.
        QTest::newRow("\\tb") << QStringLiteral("\tb") << QList<int>{0, 1};
        QTest::newRow("\\t\\tb") << QStringLiteral("\t\tb") << QList<int>{0, 1, 2};
        QTest::newRow("a\\t\\tb\\tc") << QStringLiteral("a\t\tb\tc") << QList<int>{0, 1, 2, 3};
    }
    void tabsMoveToTheNextStop()
    {
        QFETCH(QString, text);
        QFETCH(QList<int>, stops);
        const QFontMetrics metrics(testFont());
        const int stop = toolkit::tabStopWidth(metrics);
        const QList<TextLine> lines = toolkit::layoutText(metrics, text, 1000, TextExpandTabs);
        QCOMPARE(lines.size(), 1);
        QList<int> starts;
        // The division drops any remainder; the loop below makes sure there was none, so the two
        // checks together prove exact stops.
        for (const TextRun &run : lines.first().runs)
            starts << run.x / stop;
        QCOMPARE(starts, stops);
        for (const TextRun &run : lines.first().runs)
            QCOMPARE(run.x % stop, 0);
    }

    void textWiderThanAStopTabsToTheStopAfterIt()
    {
        const QFontMetrics metrics(testFont());
        const int stop = toolkit::tabStopWidth(metrics);
        QString head;
        // Stops at the first text wider than one tab stop, so the tab after it has to pass the
        // first stop.
        while (metrics.horizontalAdvance(head) <= stop)
            head += u'm';
        const QList<TextLine> lines =
            toolkit::layoutText(metrics, head + QStringLiteral("\tb"), 1000, TextExpandTabs);
        // Run 1 is the text after the tab. With a stop of 48 and a head of 52, for instance, it
        // starts at 96, which is 44 further on.
        const int after = lines.first().runs.at(1).x;
        QVERIFY(after > metrics.horizontalAdvance(head));
        QVERIFY(after - metrics.horizontalAdvance(head) <= stop);
        QCOMPARE(after % stop, 0);
    }

    // The line is placed as a whole, tabs expanded first, whatever the alignment.
    void tabsExpandForEveryAlignment_data()
    {
        QTest::addColumn<unsigned>("alignment");
        QTest::newRow("left") << unsigned(TextLeft);
        QTest::newRow("centre") << unsigned(TextCenter);
        QTest::newRow("right") << unsigned(TextRight);
    }
    void tabsExpandForEveryAlignment()
    {
        QFETCH(unsigned, alignment);
        const QSize size(300, 20);
        const QFontMetrics metrics(testFont());
        // Worked out here instead of asking tabStopWidth, so that the expected image does not
        // depend on the toolkit.
        const int stop = 8 * metrics.averageCharWidth();
        // The width of "a" does not matter: the tab carries "b" to the first stop, and the line
        // ends where "b" does.
        const int lineWidth = stop + metrics.horizontalAdvance(QStringLiteral("b"));
        const int left = alignment == TextRight    ? size.width() - lineWidth
                         : alignment == TextCenter ? (size.width() - lineWidth) / 2
                                                   : 0;

        QImage expected = blankImage(size);
        {
            // Lives only in this block, so painting has ended before the image is compared.
            QPainter painter(&expected);
            painter.setFont(testFont());
            painter.setPen(Qt::black);
            // QPainter takes the baseline here; the ascent puts the top of the line at y = 0.
            painter.drawText(QPoint(left, metrics.ascent()), QStringLiteral("a"));
            painter.drawText(QPoint(left + stop, metrics.ascent()), QStringLiteral("b"));
        }
        QCOMPARE(drawn(size, QRect(QPoint(), size), QStringLiteral("a\tb"), alignment | TextExpandTabs),
                 expected);
    }

    void linesStartAtTheTopOneFontHeightApart()
    {
        const QSize size(100, 60);
        const QFontMetrics metrics(testFont());
        QImage expected = blankImage(size);
        {
            QPainter painter(&expected);
            painter.setFont(testFont());
            painter.setPen(Qt::black);
            painter.drawText(QPoint(0, metrics.ascent()), QStringLiteral("one"));
            // The step is height(), not lineSpacing(), so a font's extra leading is not added
            // between lines.
            painter.drawText(QPoint(0, metrics.height() + metrics.ascent()), QStringLiteral("two"));
        }
        QCOMPARE(drawn(size, QRect(QPoint(), size), QStringLiteral("one\ntwo"), TextLeft | TextWordBreak),
                 expected);
    }

    void wordBreak_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("width");
        QTest::addColumn<unsigned>("flags");
        QTest::addColumn<QStringList>("lines");
        const QFontMetrics m(testFont());
        const unsigned wrap = TextWordBreak | TextExpandTabs;
        // The exact width of the first two words: a line that just fills the width stays whole,
        // while the next row, one pixel less, breaks it.
        const int oneTwo = m.horizontalAdvance(QStringLiteral("one two"));
        QTest::newRow("one two three, fits one two")
            << QStringLiteral("one two three") << oneTwo << wrap
            << QStringList{QStringLiteral("one two"), QStringLiteral("three")};
        QTest::newRow("one two three, a pixel short")
            << QStringLiteral("one two three") << oneTwo - 1 << wrap
            << QStringList{QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")};
        // Three times "a" is too narrow for the long word, which is not split but gets a line of
        // its own that overhangs.
        QTest::newRow("a verylongword b")
            << QStringLiteral("a verylongword b") << m.horizontalAdvance(u'a') * 3 << wrap
            << QStringList{QStringLiteral("a"), QStringLiteral("verylongword"), QStringLiteral("b")};
        // The width has room for one of the four blanks, yet none ends up on either line.
        QTest::newRow("blanks at the break are dropped")
            << QStringLiteral("one    two") << m.horizontalAdvance(QStringLiteral("one ")) << wrap
            << QStringList{QStringLiteral("one"), QStringLiteral("two")};
        QTest::newRow("leading blanks stay")
            << QStringLiteral("  one") << 1000 << wrap << QStringList{QStringLiteral("  one")};
        QTest::newRow("one\\ntwo") << QStringLiteral("one\ntwo") << 1000 << wrap
                                   << QStringList{QStringLiteral("one"), QStringLiteral("two")};
        // A carriage return followed by a line feed is one break, so no empty line appears between
        // the words.
        QTest::newRow("one\\r\\ntwo") << QStringLiteral("one\r\ntwo") << 1000 << wrap
                                      << QStringList{QStringLiteral("one"), QStringLiteral("two")};
        QTest::newRow("one\\rtwo") << QStringLiteral("one\rtwo") << 1000 << wrap
                                   << QStringList{QStringLiteral("one"), QStringLiteral("two")};
        // Two breaks in a row do keep the empty line between them.
        QTest::newRow("one\\n\\ntwo") << QStringLiteral("one\n\ntwo") << 1000 << wrap
                                      << QStringList{QStringLiteral("one"), QString(), QStringLiteral("two")};
        // Without TextWordBreak the width has no effect, even when it is a single pixel.
        QTest::newRow("without word break, line breaks only")
            << QStringLiteral("one two\nthree four") << 1 << unsigned(TextExpandTabs)
            << QStringList{QStringLiteral("one two"), QStringLiteral("three four")};
        // Empty text still gives one line, an empty one, so a caller can take the first line.
        QTest::newRow("empty") << QString() << 100 << wrap << QStringList{QString()};
    }
    void wordBreak()
    {
        QFETCH(QString, text);
        QFETCH(int, width);
        QFETCH(unsigned, flags);
        QFETCH(QStringList, lines);
        QCOMPARE(lineTexts(toolkit::layoutText(QFontMetrics(testFont()), text, width, flags)), lines);
    }

    void tabsCountInTheWidthThatBreaksALine()
    {
        const QFontMetrics m(testFont());
        const int stop = toolkit::tabStopWidth(m);
        // "a\tb" needs a whole tab stop plus "b": one pixel less and "b" goes to the next line.
        const int width = stop + m.horizontalAdvance(u'b');
        // The text of a line keeps its tab character; only the positions of the runs show the
        // expansion.
        QCOMPARE(
            lineTexts(toolkit::layoutText(m, QStringLiteral("a\tb"), width, TextWordBreak | TextExpandTabs)),
            QStringList{QStringLiteral("a\tb")});
        // The tab at the break is dropped like a blank. The expected list stands in parentheses
        // because the macro would take the comma in its braces as separating arguments.
        QCOMPARE(lineTexts(toolkit::layoutText(m, QStringLiteral("a\tb"), width - 1,
                                               TextWordBreak | TextExpandTabs)),
                 (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    }

    void accelerators_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<unsigned>("flags");
        QTest::addColumn<QString>("shown");
        // Positions count in the shown text, after the markers have been taken out.
        QTest::addColumn<QList<int>>("underlined");
        QTest::newRow("&File") << QStringLiteral("&File") << 0u << QStringLiteral("File") << QList<int>{0};
        QTest::newRow("&&File") << QStringLiteral("&&File") << 0u << QStringLiteral("&File") << QList<int>{};
        // The doubled marker becomes one "&" at index 5, which puts "Q" at index 7.
        QTest::newRow("Save && &Quit")
            << QStringLiteral("Save && &Quit") << 0u << QStringLiteral("Save & Quit") << QList<int>{7};
        QTest::newRow("&File without prefixes")
            << QStringLiteral("&File") << unsigned(TextNoPrefix) << QStringLiteral("&File") << QList<int>{};
        QTest::newRow("&&File without prefixes")
            << QStringLiteral("&&File") << unsigned(TextNoPrefix) << QStringLiteral("&&File") << QList<int>{};
        // A marker with no character after it vanishes and underlines nothing.
        QTest::newRow("File&") << QStringLiteral("File&") << 0u << QStringLiteral("File") << QList<int>{};
    }
    void accelerators()
    {
        QFETCH(QString, text);
        QFETCH(unsigned, flags);
        QFETCH(QString, shown);
        QFETCH(QList<int>, underlined);
        const QFontMetrics m(testFont());
        const QList<TextLine> lines = toolkit::layoutText(m, text, 1000, flags | TextExpandTabs);
        QCOMPARE(lines.size(), 1);
        QCOMPARE(lines.first().text, shown);
        // shownText must drop markers just as the layout does, for the same flags.
        QCOMPARE(toolkit::shownText(text, flags), shown);
        QCOMPARE(lines.first().underlines.size(), underlined.size());
        for (qsizetype i = 0; i < underlined.size(); ++i) {
            const int at = underlined.at(i);
            // An underline starts where the text before its character ends: for index 7 of "Save &
            // Quit" that is the advance of "Save & ".
            QCOMPARE(lines.first().underlines.at(i).x, m.horizontalAdvance(shown.left(at)));
            QCOMPARE(lines.first().underlines.at(i).width, m.horizontalAdvance(shown.at(at)));
        }
    }

    void acceleratorIsUnderlinedBelowItsCharacter()
    {
        const QSize size(40, 20);
        const QFontMetrics m(testFont());
        const QImage plain = drawn(size, QRect(QPoint(), size), QStringLiteral("W"), TextLeft);
        const QImage marked = drawn(size, QRect(QPoint(), size), QStringLiteral("&W"), TextLeft);
        // The baseline lies at the ascent; the underline is at least one pixel below it, even if
        // the font reports 0.
        const int row = m.ascent() + std::max(1, m.underlinePos());
        for (int x = 0; x < m.horizontalAdvance(u'W'); ++x) {
            QCOMPARE(marked.pixel(x, row), qRgb(0, 0, 0));
            // The same row is white without the marker, so the black pixels come from the
            // underline and not from the letter.
            QCOMPARE(plain.pixel(x, row), qRgb(255, 255, 255));
        }
        // Just past the letter the line has ended.
        QCOMPARE(marked.pixel(m.horizontalAdvance(u'W') + 1, row), qRgb(255, 255, 255));
    }

    void drawingIsClippedToTheRectangle()
    {
        const QSize size(120, 60);
        const QFontMetrics m(testFont());
        // One line high and 30 pixels wide, so the wrapped lines and the wide words would spill
        // over without clipping.
        const QRect rect(10, 10, 30, m.height());
        const QImage image = drawn(size, rect, QStringLiteral("Wide words wrapping\tpast the edges"),
                                   TextCenter | TextWordBreak | TextExpandTabs);
        // Without this check, drawing nothing at all would pass as well.
        QVERIFY(hasInk(image));
        QVERIFY(!hasInkOutside(image, rect));
    }

    void measuring_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("width");
        QTest::addColumn<unsigned>("flags");
        QTest::addColumn<QSize>("size");
        const QFontMetrics m(testFont());
        const int h = m.height();
        const auto adv = [&](const char *s) { return m.horizontalAdvance(QString::fromUtf8(s)); };
        // The width of 10 does not limit the result, because TextWordBreak is not set.
        QTest::newRow("one line") << QStringLiteral("Brisklet") << 10 << 0u << QSize(adv("Brisklet"), h);
        QTest::newRow("line breaks") << QStringLiteral("one\ntwo three") << 10 << 0u
                                     << QSize(adv("two three"), 2 * h);
        // The size is that of the widest line, "one two", and not of the last one.
        QTest::newRow("word break") << QStringLiteral("one two three") << adv("one two")
                                    << unsigned(TextWordBreak) << QSize(adv("one two"), 2 * h);
        // The long word cannot be broken, so the measured width exceeds the 20 asked for.
        QTest::newRow("word wider than the width")
            << QStringLiteral("a verylongword") << 20 << unsigned(TextWordBreak)
            << QSize(adv("verylongword"), 2 * h);
        QTest::newRow("accelerator not measured")
            << QStringLiteral("&File") << 10 << 0u << QSize(adv("File"), h);
        // The height is still that of one line, matching the single empty line of the layout.
        QTest::newRow("empty") << QString() << 10 << 0u << QSize(0, h);
    }
    void measuring()
    {
        QFETCH(QString, text);
        QFETCH(int, width);
        QFETCH(unsigned, flags);
        QFETCH(QSize, size);
        QCOMPARE(toolkit::measureText(QFontMetrics(testFont()), text, width, flags | TextExpandTabs), size);
    }

    void textBufferHolds255Characters_data()
    {
        QTest::addColumn<QString>("text");
        // Counted in UTF-16 units. The last row has 256: cutting at 255 would keep only the first
        // half of the pair, so 254 remain.
        QTest::addColumn<int>("length");
        QTest::newRow("254 characters") << QString(254, u'a') << 254;
        QTest::newRow("255 characters") << QString(255, u'a') << 255;
        QTest::newRow("300 characters") << QString(300, u'a') << 255;
        // Never half a character: the pair that would be cut goes as a whole.
        QTest::newRow("surrogate pair across the end")
            << QString(254, u'a') + QString::fromUtf8("\xF0\x9F\x98\x80") << 254;
    }
    void textBufferHolds255Characters()
    {
        QFETCH(QString, text);
        QFETCH(int, length);
        QCOMPARE(toolkit::cutToTextBuffer(text), text.left(length));
    }
};

BRISKLET_TEST_MAIN(TextDrawingTest)
#include "text_drawing_test.moc"
