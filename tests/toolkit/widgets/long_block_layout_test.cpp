// Qt's own plain text edit against the same edit with the long-block layout, each line compared.
#include "toolkit/widgets/long_block_layout.h"

#include <QApplication>
#include <QGlyphRun>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <functional>

using namespace Qt::StringLiterals;

namespace {
// A stock plain text edit but for its document's layout.
class LongBlockEdit : public QPlainTextEdit
{
public:
    // The layout is set on the document before the document is set on the edit, because
    // QPlainTextEdit::setDocument accepts only a document whose layout is a
    // QPlainTextDocumentLayout. The edit owns the document as its parent, and the document owns
    // the layout.
    explicit LongBlockEdit(QWidget *parent) : QPlainTextEdit(parent)
    {
        auto *doc = new QTextDocument(this);
        doc->setDocumentLayout(new LongBlockLayout(doc));
        setDocument(doc);
        // Without scroll bars the width left for text depends on the edit's size alone. The stock
        // edit in SideBySide gets the same policies, so both wrap to the same width.
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
};

// Where each line of the block's layout starts and how it stands, for comparing two layouts.
QList<QPointF> lineStarts(QPlainTextEdit &edit, const QTextBlock &block)
{
    // Called for its effect, not its result: a plain text layout lays a block out when its bounds
    // are asked for, and until then the lines may be missing or out of date.
    edit.document()->documentLayout()->blockBoundingRect(block);
    // Each point holds the line's first character, counted from the start of the block, as x and
    // the line's top as y. Equal lists thus mean the same number of lines, the same breaks and the
    // same heights above each line.
    QList<QPointF> starts;
    const QTextLayout *layout = block.layout();
    for (int i = 0; i < layout->lineCount(); ++i)
        starts.append(QPointF(layout->lineAt(i).textStart(), layout->lineAt(i).y()));
    return starts;
}

QList<QPointF> firstBlockLines(QPlainTextEdit &edit)
{
    return lineStarts(edit, edit.document()->firstBlock());
}

// The bounds of the first block alone, which in most of these tests is the whole text.
QRectF blockRect(QPlainTextEdit &edit)
{
    return edit.document()->documentLayout()->blockBoundingRect(edit.document()->firstBlock());
}

// Qt's own plain text edit beside the same edit with the long-block layout, in one window.
struct SideBySide
{
    // Declared before the two edits that are its children. Members are destroyed in reverse order,
    // so the edits leave the window first and it never tries to delete them.
    QWidget window;
    LongBlockEdit memo{&window};
    QPlainTextEdit qt{&window};

    SideBySide()
    {
        window.resize(800, 300);
        qt.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        qt.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }

    // The long-block edit comes first; the painting test relies on this order when it compares its
    // images by index.
    QList<QPlainTextEdit *> edits() { return {&memo, &qt}; }

    // The text area's wrapping and face.
    void wrapAsTheTextArea()
    {
        for (QPlainTextEdit *edit : edits()) {
            edit->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
            edit->setFont(QFont(u"MS Sans Serif"_s, 10));
        }
    }

    // Both the same size, side by side.
    void place()
    {
        // The same size is what makes the wrapping comparable. The first edit ends at x 288 and
        // the second starts at 400, so neither covers the other in the 800 pixel window.
        memo.setGeometry(0, 0, 288, 185);
        qt.setGeometry(400, 0, 288, 185);
    }
};

qreal firstLineWidth(QPlainTextEdit &edit)
{
    // Called only to have the block laid out before its first line is read. The width returned
    // below is that of the text itself, not the width the line had available.
    firstBlockLines(edit);
    return edit.document()->firstBlock().layout()->lineAt(0).naturalTextWidth();
}

} // namespace

// Each test puts the same text and changes into both edits and takes Qt's result as the expected
// one, so hardly any measurement is written down here and a different font size or Qt release
// moves both sides together.
class LongBlockLayoutTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The face the program's own "MS Sans Serif" stands for.
    void initTestCase() { QFont::insertSubstitution(u"MS Sans Serif"_s, u"Liberation Sans"_s); }

    void longBlocksWrapAsQtWrapsThem_data()
    {
        QTest::addColumn<QString>("text");
        // These are 18 characters, 150 times over: 2700 in one block. The rows differ in where a
        // line may break: at blanks, nowhere, after hyphens and slashes, between ideographs, but
        // not between a letter and its mark.
        const QString words = u"bread and butter, "_s.repeated(150);
        const QString run = QString(3000, QLatin1Char('x'));
        QTest::newRow("ordinary words") << words;
        QTest::newRow("one unbroken run") << run;
        QTest::newRow("words, then a run") << words + run;
        QTest::newRow("a run, then words") << run + QLatin1Char(' ') + words;
        QTest::newRow("runs between words")
            << QString(u"one "_s + QString(700, QLatin1Char('y'))).repeated(5);
        QTest::newRow("hyphens and slashes") << u"well-known/long-winded-"_s.repeated(120);
        QTest::newRow("runs of blanks") << QString(u"a"_s + QString(90, QLatin1Char(' '))).repeated(40);
        QTest::newRow("ideographs") << u"\u6587\u5B57\u5217"_s.repeated(800);
        QTest::newRow("combining marks") << u"e\u0301"_s.repeated(1500);
        QTest::newRow("no-break spaces") << u"ab\u00A0"_s.repeated(1000);
    }
    void longBlocksWrapAsQtWrapsThem()
    {
        // Qt's own plain text edit, wrapping as the text area always has.
        QFETCH(QString, text);
        SideBySide sides;
        // The names bind to the members in the order they are declared in SideBySide, so that
        // order matters here. The reference is needed because widgets cannot be copied.
        auto &[window, memo, qt] = sides;
        sides.wrapAsTheTextArea();
        for (QPlainTextEdit *edit : sides.edits())
            edit->setPlainText(text);
        sides.place();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(firstBlockLines(memo), firstBlockLines(qt));
        // Two empty lists would compare equal, so this makes sure the comparison above had lines
        // to compare.
        QVERIFY(memo.document()->firstBlock().layout()->lineCount() > 10);

        // An edit inside the block, then a new width.
        for (QPlainTextEdit *edit : sides.edits()) {
            QTextCursor cursor(edit->document());
            // Inside the block in every row: the shortest text, the ideographs, has 3 * 800 = 2400
            // characters.
            cursor.setPosition(1234);
            cursor.insertText(u"a few new words "_s);
        }
        QCOMPARE(firstBlockLines(memo), firstBlockLines(qt));
        memo.resize(201, 185);
        qt.resize(201, 185);
        QCOMPARE(firstBlockLines(memo), firstBlockLines(qt));
        // Each block's line count is stored in the document, apart from its layout's lines, so it
        // is compared separately.
        QCOMPARE(memo.document()->lineCount(), qt.document()->lineCount());
        QCOMPARE(blockRect(memo), blockRect(qt));
        QCOMPARE(memo.document()->documentLayout()->documentSize().height(),
                 qt.document()->documentLayout()->documentSize().height());
    }

    void blockBoundsFollowEveryChangeAsQtsDo()
    {
        SideBySide sides;
        auto &[window, memo, qt] = sides;
        sides.place();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // 18 * 300 = 5400 characters, enough for the positions the steps below use.
        const QString words = u"bread and butter, "_s.repeated(300);
        // Each step changes what the block's bounds depend on: its lines, the width, the block
        // after it, the margin.
        const QList<std::function<void(QPlainTextEdit &)>> steps = {
            [&](QPlainTextEdit &edit) { edit.setPlainText(words); },
            [](QPlainTextEdit &edit) {
                // Well inside the block, so there are lines before the change that could stay and
                // lines after it that have to move.
                QTextCursor cursor(edit.document());
                cursor.setPosition(2000);
                cursor.insertText(u"some words that add a line or two of their own to it "_s);
            },
            [](QPlainTextEdit &edit) { edit.resize(190, 185); },
            // Most likely the same breaks, in lines a pixel narrower.
            [](QPlainTextEdit &edit) { edit.resize(189, 185); },
            [](QPlainTextEdit &edit) {
                // The line break in the inserted text starts a second block, so the long one is no
                // longer the last in the document.
                QTextCursor cursor(edit.document());
                cursor.movePosition(QTextCursor::End);
                cursor.insertText(u"\nshort"_s);
            },
            [](QPlainTextEdit &edit) { edit.document()->setDocumentMargin(9); },
            [](QPlainTextEdit &edit) {
                // Undoes the added line: from the end of the text the selection is stretched back
                // to the start of the long block and then forward to its end. What remains
                // selected is the break and "short", and removing them makes the long block the
                // last one again.
                QTextCursor cursor(edit.document());
                cursor.movePosition(QTextCursor::End);
                cursor.movePosition(QTextCursor::PreviousBlock, QTextCursor::KeepAnchor);
                cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
                cursor.removeSelectedText();
            },
            [](QPlainTextEdit &edit) {
                // The block holds 5400 + 53 characters by now, so taking out 3000 from position 10
                // leaves 2453 and many lines fewer.
                QTextCursor cursor(edit.document());
                cursor.setPosition(10);
                cursor.movePosition(QTextCursor::Right, QTextCursor::KeepAnchor, 3000);
                cursor.removeSelectedText();
            },
        };
        // The steps build on one another, and the bounds are compared after each, so a failure
        // points to the first change that was followed wrongly.
        for (qsizetype i = 0; i < steps.size(); ++i) {
            steps[i](memo);
            steps[i](qt);
            // Walks both documents in step, so a second block is compared as well when there is
            // one.
            for (QTextBlock block = memo.document()->begin(), other = qt.document()->begin(); block.isValid();
                 block = block.next(), other = other.next()) {
                QCOMPARE(memo.document()->documentLayout()->blockBoundingRect(block),
                         qt.document()->documentLayout()->blockBoundingRect(other));
            }
            // The width is the widest line's, which only matters without wrapping.
            QCOMPARE(memo.document()->documentLayout()->documentSize().height(),
                     qt.document()->documentLayout()->documentSize().height());
        }
    }

    void longBlockPaintsAsQtPaintsIt_data()
    {
        QTest::addColumn<int>("anchor");
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("after");
        // The long block has 18 * 1000 = 18000 characters, so 9000 is its middle and 18000 its
        // end. With "\nshort" after it the next block starts at 18001, and a selection up to 18003
        // takes in the "sh".
        QTest::newRow("caret in the middle") << 9000 << 9000 << QString();
        QTest::newRow("selection over several lines") << 8800 << 9300 << QString();
        QTest::newRow("caret at the end, a short line after it") << 18000 << 18000 << u"\nshort"_s;
        QTest::newRow("selection into the line after it") << 17900 << 18003 << u"\nshort"_s;
    }
    void longBlockPaintsAsQtPaintsIt()
    {
        QFETCH(int, anchor);
        QFETCH(int, position);
        QFETCH(QString, after);
        QApplication::setCursorFlashTime(0);
        const QString text = u"bread and butter, "_s.repeated(1000) + after;
        SideBySide sides;
        auto &[window, memo, qt] = sides;
        sides.place();
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QList<QImage> images;
        // One edit after the other, each painted while it has the focus: only one widget can have
        // it at a time, and the caret would be missing from the other's image.
        for (QPlainTextEdit *edit : sides.edits()) {
            edit->setPlainText(text);
            QTextCursor cursor(edit->document());
            cursor.setPosition(anchor);
            cursor.setPosition(position, QTextCursor::KeepAnchor);
            edit->setTextCursor(cursor);
            edit->ensureCursorVisible();
            // The caret shows only with the focus, and steadily without blinking.
            edit->setFocus();
            QTRY_VERIFY(edit->hasFocus());
            QImage image(edit->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
            edit->viewport()->render(&image);
            images.append(image);
        }
        // The bar counts lines, not pixels. A value above 100 shows that the view starts far
        // inside the block, where painting has to skip the lines above it.
        QVERIFY(memo.verticalScrollBar()->value() > 100);
        QCOMPARE(memo.verticalScrollBar()->value(), qt.verticalScrollBar()->value());
        QCOMPARE(images.at(0), images.at(1));
    }

    void overlongLineCutShortWrapsAsQtWrapsItAgain_data()
    {
        // How many of the 19-character pieces remain: 200 leave 3800 characters and 100 leave
        // 1900. The 3000 pieces that get cut off are 57000 more.
        QTest::addColumn<int>("kept");
        QTest::newRow("cut to a long line") << 200;
        QTest::newRow("cut to a short line") << 100;
    }
    void overlongLineCutShortWrapsAsQtWrapsItAgain()
    {
        QFETCH(int, kept);
        // Kerning pairs everywhere, which only shaping takes in.
        const QString words = u"AVAVA To Ty, WAVE. "_s.repeated(kept);
        const QString overlong = words + u"AVAVA To Ty, WAVE. "_s.repeated(3000);
        SideBySide sides;
        auto &[window, memo, qt] = sides;
        sides.wrapAsTheTextArea();
        sides.place();
        memo.setPlainText(overlong);
        qt.setPlainText(words);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Unshaped, the overlong line sets its letters at their own advances, wider than Qt does.
        QCOMPARE(firstBlockLines(memo).value(1), QPointF(38, 15));
        QCOMPARE(firstBlockLines(qt).value(1), QPointF(38, 15));
        // Shows that the long text really was laid out without kerning; otherwise the cut below
        // would have nothing to set right.
        QVERIFY(firstLineWidth(memo) > firstLineWidth(qt) + 5);

        // Selects from the end of the kept pieces to the end of the text. Once that is removed,
        // the lines that remain have to be measured again with kerning, although their characters
        // did not change.
        QTextCursor cursor(memo.document());
        cursor.setPosition(int(words.size()));
        cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
        QCOMPARE(memo.toPlainText(), words);
        QCOMPARE(firstBlockLines(memo), firstBlockLines(qt));
    }

    void overlongLineInAScriptThatNeedsShapingIsShapedAsQtShapesIt_data()
    {
        QTest::addColumn<QString>("words");
        QTest::newRow("Arabic") << u"\u0633\u0644\u0627\u0645 \u0639\u0644\u064A\u0643\u0645 "_s;
        QTest::newRow("Hebrew with points") << u"\u05E9\u05B8\u05C1\u05DC\u05D5\u05B9\u05DD "_s;
        QTest::newRow("Latin with combining marks") << u"cafe\u0301 nai\u0308ve "_s;
        QTest::newRow("Devanagari") << u"\u0928\u092E\u0938\u094D\u0924\u0947 "_s;
        QTest::newRow("emoji sequences") << u"\U0001F44D\U0001F3FD \U0001F469\u200D\U0001F4BB "_s;
        // The Arabic word comes only after 9 * 40 = 360 Latin characters, so looking at the start
        // of the text is not enough to tell that it needs shaping.
        QTest::newRow("Latin, then one Arabic word")
            << u"AVAVA To "_s.repeated(40) + u"\u0633\u0644\u0627\u0645 "_s;
    }
    void overlongLineInAScriptThatNeedsShapingIsShapedAsQtShapesIt()
    {
        QFETCH(QString, words);
        QString line;
        // Adds whole pieces only, so the text never ends between a letter and its mark or inside
        // an emoji sequence.
        while (line.size() < 60000)
            line += words;
        SideBySide sides;
        auto &[window, memo, qt] = sides;
        sides.wrapAsTheTextArea();
        for (QPlainTextEdit *edit : sides.edits())
            edit->setPlainText(line);
        sides.place();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(firstBlockLines(memo), firstBlockLines(qt));
        // Joined letters and placed marks: the glyphs and where each sits.
        QCOMPARE(memo.document()->firstBlock().layout()->lineAt(0).glyphRuns(),
                 qt.document()->firstBlock().layout()->lineAt(0).glyphRuns());
    }
};

int main(int argc, char *argv[])
{
    // Has to happen before the QApplication is constructed, since that loads the platform plugin.
    // A platform already chosen in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    LongBlockLayoutTest tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}
#include "long_block_layout_test.moc"
