/*
 * Checks TMemo, the multi-line text area: how it stores line breaks, appends, copies and pastes,
 * shows its selection, handles keys, wraps and answers a screen reader. Its text() gives every
 * break as CR LF, while positions in its document count a break as one character, and many
 * expected values below depend on that difference. Tests of text alone use a bare TMemo; those
 * that need focus, keys or laid-out lines put it in Window, which has to be shown and active
 * first. The very long lines near the end go through typing, undo, resizing and the clipboard and
 * must come out unchanged.
 */
#include "tests/support/test_main.h"
#include "toolkit/widgets/memo.h"

#include <QAbstractTextDocumentLayout>
#include <QAccessible>
#include <QClipboard>
#include <QLineEdit>
#include <QMimeData>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>

using namespace Qt::StringLiterals;

namespace {
const QString CrLf = QStringLiteral("\r\n");

// A window with the text area and a control after it in the tab order.
struct Window
{
    // Declared before its two children, so they are destroyed first and the window does not try to
    // delete them.
    QWidget window;
    TMemo memo{&window};
    // Created after the memo, which also puts it next in the tab order; the Tab test relies on
    // that.
    QLineEdit next{&window};

    Window()
    {
        window.resize(400, 300);
        memo.setGeometry(5, 10, 360, 231);
        next.setGeometry(5, 250, 360, 24);
    }

    // The result has to be checked before keys are sent: a widget in a window that is not active
    // does not get the keyboard focus.
    bool show()
    {
        window.show();
        return QTest::qWaitForWindowActive(&window);
    }
};
// A row as the area shows it: the characters of one laid-out line, without the line break and
// without the blank a wrapped line ends in.
struct ShownRow
{
    // Both are positions in the whole document, not in the block, and the end is one past the last
    // character shown.
    int start;
    int end;
};
QList<ShownRow> shownRows(const TMemo &memo)
{
    QList<ShownRow> rows;
    for (QTextBlock block = memo.document()->begin(); block.isValid(); block = block.next()) {
        // Asked for only to have the block laid out; otherwise its layout might have no lines yet.
        memo.document()->documentLayout()->blockBoundingRect(block);
        const QTextLayout *layout = block.layout();
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            // A line counts from the start of its block, so the block's position is added to get a
            // document position.
            const int start = block.position() + line.textStart();
            int end = start + line.textLength();
            // Only a line followed by another in the same block loses its blank. For "bread and
            // butter " broken after the blank, the end goes from 17 to 16. The last line keeps its
            // blanks, and testing for it first also keeps an empty block, whose line has no
            // characters, from being read at index -1.
            if (i < layout->lineCount() - 1 && block.text().at(end - 1 - block.position()).isSpace())
                --end;
            rows << ShownRow{start, end};
        }
    }
    return rows;
}

QString repeated(const QString &piece, int times)
{
    QString text;
    for (int i = 0; i < times; ++i)
        text += piece;
    return text;
}

} // namespace

class MemoTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void appendFollowsTheLineListRule_data()
    {
        // The rule in these rows: text that is empty or ends with a break gets the line and a
        // break after it. Text whose last line holds characters gets a break before the new line
        // and none after, so "one" and "two" give "one\r\ntwo".
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("after");
        QTest::newRow("empty text") << QString() << QStringLiteral("<TITLE>a</TITLE>")
                                    << QStringLiteral("<TITLE>a</TITLE>\r\n");
        QTest::newRow("text ending with a line break")
            << QStringLiteral("one\r\n") << QStringLiteral("two") << QStringLiteral("one\r\ntwo\r\n");
        QTest::newRow("last line holds characters")
            << QStringLiteral("one") << QStringLiteral("two") << QStringLiteral("one\r\ntwo");
        QTest::newRow("empty line into empty text") << QString() << QString() << QStringLiteral("\r\n");
        QTest::newRow("empty line after a line break")
            << QStringLiteral("one\r\n") << QString() << QStringLiteral("one\r\n\r\n");
        QTest::newRow("text of blank lines")
            << QStringLiteral("\r\n\r\n") << QStringLiteral("x") << QStringLiteral("\r\n\r\nx\r\n");
    }
    void appendFollowsTheLineListRule()
    {
        QFETCH(QString, before);
        QFETCH(QString, line);
        QFETCH(QString, after);
        TMemo memo;
        memo.setText(before);
        // Puts the caret away from the end, so the test shows that the line is appended to the
        // text and not inserted at the caret.
        memo.moveCursor(QTextCursor::Start);
        memo.appendLine(line);
        QCOMPARE(memo.text(), after);
        // The caret stands after the inserted characters, which end the text.
        QVERIFY(memo.textCursor().atEnd());
        QVERIFY(!memo.textCursor().hasSelection());
    }

    void appendedLinesComeBackByteForByte()
    {
        // Quotes, a tab, a non-breaking space and text beyond Latin-1: nothing is converted.
        const QStringList lines{
            QStringLiteral("<TITLE>Tom's \"Page\"</TITLE>"),
            QStringLiteral("<META NAME=\"DESCRIPTION\" CONTENT=\"a\tb\u00A0c\">"),
            QStringLiteral("<META NAME=\"KEYWORDS\" CONTENT=\"caf\u00E9, \U0001F600\">"),
            QStringLiteral("<META NAME=\"REVISIT-AFTER\" CONTENT=\"30 days\">"),
            QStringLiteral("<META NAME=\"COPYRIGHT\" CONTENT=\"(c) 1998\">"),
        };
        TMemo memo;
        // Text without a final break, so that anything clearLines left behind would change how the
        // first line is appended and show in the result.
        memo.setText(QStringLiteral("typed by the user"));
        memo.clearLines();
        for (const QString &line : lines)
            memo.appendLine(line);
        // Joining puts breaks between the lines only; each line appended to emptied text also ends
        // in one, hence the last CrLf.
        QCOMPARE(memo.text(), lines.join(CrLf) + CrLf);
    }

    void clearEmptiesTheText()
    {
        TMemo memo;
        memo.setText(QStringLiteral("one\r\ntwo\r\n"));
        memo.clearLines();
        QCOMPARE(memo.text(), QString());
        // The break after "new" shows that the cleared memo counts as empty and not as one holding
        // an unfinished line.
        memo.appendLine(QStringLiteral("new"));
        QCOMPARE(memo.text(), QStringLiteral("new\r\n"));
    }

    void everyLineBreakIsStoredAsCrLf_data()
    {
        QTest::addColumn<QString>("written");
        QTest::addColumn<QString>("stored");
        QTest::newRow("CR LF") << QStringLiteral("a\r\nb\r\n") << QStringLiteral("a\r\nb\r\n");
        QTest::newRow("lone LF") << QStringLiteral("a\nb") << QStringLiteral("a\r\nb");
        QTest::newRow("lone CR") << QStringLiteral("a\rb") << QStringLiteral("a\r\nb");
        // The first CR is a break by itself and the CR LF after it is another, which leaves a
        // blank line between a and b.
        QTest::newRow("CR CR LF") << QStringLiteral("a\r\r\nb") << QStringLiteral("a\r\n\r\nb");
        QTest::newRow("line separator") << QStringLiteral("a\u2028b") << QStringLiteral("a\r\nb");
        QTest::newRow("next line") << QStringLiteral("a\u0085b") << QStringLiteral("a\r\nb");
        QTest::newRow("vertical tab and form feed")
            << QStringLiteral("a\vb\fc") << QStringLiteral("a\r\nb\r\nc");
        QTest::newRow("no break") << QStringLiteral("abc") << QStringLiteral("abc");
    }
    void everyLineBreakIsStoredAsCrLf()
    {
        QFETCH(QString, written);
        QFETCH(QString, stored);
        TMemo memo;
        memo.setText(written);
        QCOMPARE(memo.text(), stored);
    }

    void pastedLineBreaksBecomeCrLf_data()
    {
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<QString>("stored");
        QTest::newRow("CR LF") << QStringLiteral("a\r\nb") << QStringLiteral("xa\r\nby");
        QTest::newRow("lone CR") << QStringLiteral("a\rb") << QStringLiteral("xa\r\nby");
        QTest::newRow("lone LF") << QStringLiteral("a\nb") << QStringLiteral("xa\r\nby");
    }
    void pastedLineBreaksBecomeCrLf()
    {
        QFETCH(QString, clipboard);
        QFETCH(QString, stored);
        TMemo memo;
        memo.setText(QStringLiteral("xy"));
        QTextCursor cursor = memo.textCursor();
        // Between x and y, so the pasted text has characters on both sides and a break lost or
        // added at either end would show.
        cursor.setPosition(1);
        memo.setTextCursor(cursor);
        QGuiApplication::clipboard()->setText(clipboard);
        memo.paste();
        QCOMPARE(memo.text(), stored);
    }

    void copyPutsPlainTextAloneOnTheClipboard()
    {
        TMemo memo;
        memo.appendLine(QStringLiteral("<TITLE>a</TITLE>"));
        memo.appendLine(QStringLiteral("<META NAME=\"COPYRIGHT\" CONTENT=\"me\">"));
        memo.selectAllWithoutScrolling();
        memo.copy();
        const QMimeData *data = QGuiApplication::clipboard()->mimeData();
        QVERIFY(data);
        // A stock plain text edit also offers the selection as HTML. Comparing the whole list of
        // formats, not just looking for plain text, is what rules that out.
        QCOMPARE(data->formats(), QStringList{QStringLiteral("text/plain")});
        QCOMPARE(data->text(), memo.text());
        QCOMPARE(data->text(),
                 QStringLiteral("<TITLE>a</TITLE>\r\n<META NAME=\"COPYRIGHT\" CONTENT=\"me\">\r\n"));
    }

    void copyOfPartOfTheTextKeepsItsLineBreaks()
    {
        TMemo memo;
        memo.setText(QStringLiteral("one\r\ntwo\r\nthree"));
        QTextCursor cursor = memo.textCursor();
        // A break is one position in the document although text() gives it as two characters:
        // "one" is 0 to 2, the break 3 and "two" 4 to 6. From 1 to 6 is thus "ne", the break and
        // "tw".
        cursor.setPosition(1);
        cursor.setPosition(6, QTextCursor::KeepAnchor);
        memo.setTextCursor(cursor);
        memo.copy();
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("ne\r\ntw"));
    }

    void copyOfEmptyTextLeavesTheClipboard()
    {
        TMemo memo;
        // Put there so that the test can tell a clipboard left alone from one overwritten with
        // nothing.
        QGuiApplication::clipboard()->setText(QStringLiteral("earlier"));
        memo.selectAllWithoutScrolling();
        memo.copy();
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("earlier"));
    }

    void selectAllKeepsTheView()
    {
        Window w;
        for (int i = 0; i < 80; ++i)
            w.memo.appendLine(QStringLiteral("line %1").arg(i));
        QVERIFY(w.show());
        w.memo.verticalScrollBar()->setValue(3);
        w.memo.selectAllWithoutScrolling();
        // Lets any scrolling that was put off to the event loop happen before the bar is read.
        QCoreApplication::processEvents();
        QCOMPARE(w.memo.verticalScrollBar()->value(), 3);
        const QTextCursor cursor = w.memo.textCursor();
        QCOMPARE(cursor.selectionStart(), 0);
        // characterCount() also counts the end of the last block, which no cursor can stand
        // behind, so the last position is one less.
        QCOMPARE(cursor.selectionEnd(), w.memo.document()->characterCount() - 1);

        QVERIFY(w.memo.textCursor().atEnd()); // the caret is far below the view
    }

    void selectionStaysHighlightedWithoutFocus_data()
    {
        QTest::addColumn<bool>("hideSelection");
        QTest::addColumn<bool>("newPalette");
        QTest::newRow("HideSelection off") << false << false;
        QTest::newRow("HideSelection off, after a new palette") << false << true;
        QTest::newRow("HideSelection on") << true << false;
        QTest::newRow("HideSelection on, after a new palette") << true << true;
    }
    void selectionStaysHighlightedWithoutFocus()
    {
        QFETCH(bool, hideSelection);
        QFETCH(bool, newPalette);
        TMemo memo;
        QCOMPARE(memo.hideSelection(), false);
        memo.setHideSelection(hideSelection);
        // Replacing the palette would bring back an inactive highlight of its own, here a grey, so
        // the memo has to apply its rule again to the new colours.
        if (newPalette) {
            // What a window's font colour does: a new palette with colours of its own.
            QPalette colors;
            colors.setColor(QPalette::Text, QColor(128, 0, 0));
            colors.setColor(QPalette::Highlight, QColor(10, 20, 30));
            colors.setColor(QPalette::Inactive, QPalette::Highlight, QColor(200, 200, 200));
            memo.setPalette(colors);
        }
        const QPalette p = memo.palette();
        // The memo hides or keeps the selection through its inactive colours. Hidden means
        // highlighted text drawn in the ordinary text and background colours; kept means the same
        // colours as with the focus.
        const QColor shownHighlight = hideSelection ? p.color(QPalette::Active, QPalette::Base)
                                                    : p.color(QPalette::Active, QPalette::Highlight);
        const QColor shownText = hideSelection ? p.color(QPalette::Active, QPalette::Text)
                                               : p.color(QPalette::Active, QPalette::HighlightedText);
        QCOMPARE(p.color(QPalette::Inactive, QPalette::Highlight), shownHighlight);
        QCOMPARE(p.color(QPalette::Inactive, QPalette::HighlightedText), shownText);
        // The colours that do not concern the selection must survive the memo's changes to the
        // palette.
        if (newPalette)
            QCOMPARE(p.color(QPalette::Active, QPalette::Text), QColor(128, 0, 0));
    }

    void enterStartsANewLine_data()
    {
        QTest::addColumn<int>("modifiers");
        QTest::newRow("Enter") << int(Qt::NoModifier);
        QTest::newRow("Shift+Enter") << int(Qt::ShiftModifier);
    }
    void enterStartsANewLine()
    {
        QFETCH(int, modifiers);
        Window w;
        QVERIFY(w.show());
        w.memo.setFocus();
        QTest::keyClicks(&w.memo, QStringLiteral("ab"));
        QTest::keyClick(&w.memo, Qt::Key_Return, Qt::KeyboardModifiers(modifiers));
        QTest::keyClicks(&w.memo, QStringLiteral("c"));
        QCOMPARE(w.memo.text(), QStringLiteral("ab\r\nc"));
        // A plain text edit by default answers Shift+Enter with a line separator inside the same
        // block, and text() would show that as CR LF too. The block count is what tells the two
        // apart.
        QCOMPARE(w.memo.document()->blockCount(), 2);
        QVERIFY(w.memo.hasFocus());
    }

    void tabMovesTheFocusOn()
    {
        Window w;
        QVERIFY(w.show());
        w.memo.setFocus();
        QTest::keyClick(&w.memo, Qt::Key_Tab);
        QVERIFY(w.next.hasFocus());
        // Shows that the Tab only moved the focus and was not typed as well.
        QCOMPARE(w.memo.text(), QString());
    }

    void overlongLineKeepsItsTextThroughEdits()
    {
        // Past the length laid out without shaping, with what shaping would join or place.
        const QString line =
            repeated(u"office AVA e\u0301 \U0001F44D\u200D \u0633\u0644\u0627\u0645 "_s, 3000);
        // One piece is 23 UTF-16 units, the emoji taking two, so the line has 23 * 3000 = 69000.
        QVERIFY(line.size() > 60000);
        Window w;
        w.memo.setText(line);
        QVERIFY(w.show());
        w.memo.setFocus();
        QTextCursor cursor = w.memo.textCursor();
        // A whole number of pieces, 29900 units in, so the typing does not come between a letter
        // and its mark or inside the emoji.
        cursor.setPosition(23 * 1300);
        w.memo.setTextCursor(cursor);
        QTest::keyClicks(&w.memo, u"new"_s);
        QTest::keyClick(&w.memo, Qt::Key_Return);
        w.memo.viewport()->repaint();
        const QString edited = line.left(23 * 1300) + u"new\r\n"_s + line.mid(23 * 1300);
        QCOMPARE(w.memo.text(), edited);
        QCOMPARE(w.memo.document()->blockCount(), 2);
        for (QTextBlock block = w.memo.document()->begin(); block.isValid(); block = block.next()) {
            w.memo.document()->documentLayout()->blockBoundingRect(block);
            // Both halves, about 29900 and 39100 units, are still far too long for a few lines.
            QVERIFY(block.layout()->lineCount() > 100);
            // The count stored with the block has to follow its layout, since the scroll range is
            // worked out from the stored one.
            QCOMPARE(block.lineCount(), block.layout()->lineCount());
        }
        // Going to the end has to scroll there too, which succeeds only if the line counts and
        // heights above the caret are right.
        QTest::keyClick(&w.memo, Qt::Key_End, Qt::ControlModifier);
        QVERIFY(w.memo.textCursor().atEnd());
        QVERIFY(w.memo.viewport()->rect().contains(w.memo.cursorRect()));

        w.memo.selectAllWithoutScrolling();
        w.memo.copy();
        QCOMPARE(QGuiApplication::clipboard()->text(), edited);
        // Typing may be merged into fewer undo steps than there were keys, so the loop goes on
        // until nothing is left and does not count.
        while (w.memo.document()->isUndoAvailable())
            w.memo.undo();
        QCOMPARE(w.memo.text(), line);
        QCOMPARE(w.memo.document()->blockCount(), 1);
    }

    void pastedMegabyteWithoutABreakIsLaidOutAndKept()
    {
        // Laid out by Qt alone this took over a minute; the test's time limit catches it.
        Window w;
        QVERIFY(w.show());
        // 1 << 20 is 1048576 characters with no place to break between words, and the pasted text
        // holds two such runs.
        const QString run = QString(1 << 20, QLatin1Char('x'));
        const QString pasted = u"<TITLE>"_s + run + u"\r\n"_s + run;
        QGuiApplication::clipboard()->setText(pasted);
        w.memo.paste();
        w.memo.ensureCursorVisible();
        QCOMPARE(w.memo.text(), pasted);
        QCOMPARE(w.memo.document()->blockCount(), 2);
        for (QTextBlock block = w.memo.document()->begin(); block.isValid(); block = block.next()) {
            w.memo.document()->documentLayout()->blockBoundingRect(block);
            const QTextLayout *layout = block.layout();
            QVERIFY(layout->lineCount() > 1000);
            // Every line but the last is full: broken at the edge, not at the end of the text.
            const qreal width = layout->lineAt(0).width();
            // An x is narrower than 20 pixels, so a full line ends less than that from the edge.
            // The loop stops before the last line, which may be shorter; a failure names the line
            // by its number.
            for (int i = 0; i + 1 < layout->lineCount(); ++i)
                QVERIFY2(layout->lineAt(i).naturalTextWidth() > width - 20, qPrintable(QString::number(i)));
        }
        // A new width lays every block out again; then the view paints and the caret travels.
        w.memo.resize(w.memo.width() - 37, w.memo.height());
        w.memo.viewport()->repaint();
        // Travels from one end to the other, so the caret is placed by the lines of the new width
        // both at the start and at the far end of the text.
        QTest::keyClick(&w.memo, Qt::Key_Home, Qt::ControlModifier);
        QTest::keyClick(&w.memo, Qt::Key_Down);
        QTest::keyClick(&w.memo, Qt::Key_End, Qt::ControlModifier);
        w.memo.viewport()->repaint();
        QVERIFY(w.memo.textCursor().atEnd());

        w.memo.selectAllWithoutScrolling();
        w.memo.copy();
        QCOMPARE(QGuiApplication::clipboard()->text(), pasted);
    }

    void longLinesWrapOnScreenOnly()
    {
        Window w;
        // A fixed width overrides the 360 pixels set by Window, and the 60 letters without a blank
        // then have to be broken inside the word.
        w.memo.setFixedWidth(120);
        const QString line = QStringLiteral("<META NAME=\"KEYWORDS\" CONTENT=\"") +
                             QString(60, QLatin1Char('k')) + QStringLiteral("\">");
        w.memo.appendLine(line);
        QVERIFY(w.show());
        QCOMPARE(w.memo.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QCOMPARE(w.memo.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QVERIFY(w.memo.document()->firstBlock().layout()->lineCount() > 1);
        // Wrapping exists only in the layout: the text has no break but the one appendLine added.
        QCOMPARE(w.memo.text(), line + CrLf);
    }
    // A screen reader reads the area line by line, as it shows: row by row, in the long-block
    // layout as in Qt's.
    void screenReaderLinesAreTheShownRows_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("wrapped tag line")
            << u"<TITLE>Home</TITLE>\n<META NAME=\"DESCRIPTION\" CONTENT=\"Bread & more, baked slowly for "
               u"the neighbourhood every morning\">\n"_s;
        // 17 * 300 = 5100 characters that wrap at blanks, where the next row has 5000 that can
        // only break between letters. Between them they cover rows that end in a dropped blank and
        // rows that do not.
        QTest::newRow("long block of words") << repeated(u"bread and butter "_s, 300);
        QTest::newRow("long block without a blank") << u"<TITLE>Home</TITLE>\n"_s + repeated(u"x"_s, 5000);
    }
    void screenReaderLinesAreTheShownRows()
    {
        QFETCH(QString, text);
        Window window;
        window.memo.setText(text);
        QVERIFY(window.show());
        QAccessibleTextInterface *reader =
            QAccessible::queryAccessibleInterface(&window.memo)->textInterface();
        QVERIFY(reader);
        const QList<ShownRow> rows = shownRows(window.memo);
        // With one row per block nothing would be wrapped, and reading whole blocks would pass for
        // reading rows.
        QVERIFY(rows.size() > window.memo.document()->blockCount()); // a line is wrapped
        // Has one character per break, so its indexes are the document's positions. text() would
        // be one further along after each CR LF.
        const QString plain = window.memo.toPlainText();
        // Checks the characters and both ends, because a reader uses the offsets to move on to the
        // next row.
        auto expect = [&](const QString &read, int start, int end, const ShownRow &row) {
            return read == plain.mid(row.start, row.end - row.start) && start == row.start && end == row.end;
        };
        for (qsizetype i = 0; i < rows.size(); ++i) {
            const ShownRow row = rows.at(i);
            // The first, a middle and the last character of the row. In an empty row the end
            // equals the start, and qMax keeps the last offset from falling back into the row
            // before.
            for (int offset : {row.start, (row.start + row.end) / 2, qMax(row.start, row.end - 1)}) {
                const QString where = u"row %1 offset %2"_s.arg(i).arg(offset);
                // Not a position any row can have, so a call that leaves them unset fails the
                // comparison.
                int start = -1;
                int end = -1;
                QString read = reader->textAtOffset(offset, QAccessible::LineBoundary, &start, &end);
                QVERIFY2(expect(read, start, end, row), qPrintable(where + u" reads "_s + read.left(80)));
                // The first row has none before it and the last none after it, so those two
                // questions are left out there.
                if (i > 0) {
                    read = reader->textBeforeOffset(offset, QAccessible::LineBoundary, &start, &end);
                    QVERIFY2(expect(read, start, end, rows.at(i - 1)),
                             qPrintable(where + u" before: "_s + read.left(80)));
                }
                if (i + 1 < rows.size()) {
                    read = reader->textAfterOffset(offset, QAccessible::LineBoundary, &start, &end);
                    QVERIFY2(expect(read, start, end, rows.at(i + 1)),
                             qPrintable(where + u" after: "_s + read.left(80)));
                }
            }
        }
    }
};

BRISKLET_TEST_MAIN(MemoTest)
#include "memo_test.moc"
