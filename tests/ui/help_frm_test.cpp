/*
 * Checks the help window: its text line by line, its read-only memo, its focus and tab order, and
 * the ways of closing it and showing it again. Before each test and each data row, init builds the
 * forms and waits until the help window is active, because focus and key checks depend on that;
 * cleanup destroys the forms. The text tests read the stored lines through helpLines. The tests on
 * hiding and activating take a ReadingPlace before and after and require the two to be equal, with
 * the input window serving as the other window that can take the activation.
 */
#include "tests/support/test_main.h"
#include "ui/help_frm.h"
#include "ui/input_frm.h"
#include "ui/startup.h"

#include <QClipboard>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTextBlock>
#include <QWindow>

using namespace Qt::StringLiterals;

namespace {

// The memo's lines as stored, counted from 1 as the help text's sections are.
QStringList helpLines()
{
    QStringList lines;
    for (QTextBlock block = HelpFrm->Memo1->document()->begin(); block.isValid(); block = block.next())
        lines << block.text();
    return lines;
}

// Where the reader is in the text: the scroll position and the caret with its selection.
struct ReadingPlace
{
    // A QPlainTextEdit scrolls vertically by lines, so this counts lines and not pixels.
    int scroll = 0;
    // The anchor is the end where the selection began and the position is the end with the caret.
    // Keeping both records the direction too; they are equal when nothing is selected.
    int anchor = 0;
    int position = 0;

    static ReadingPlace of(const TMemo *memo)
    {
        return {memo->verticalScrollBar()->value(), memo->textCursor().anchor(),
                memo->textCursor().position()};
    }
    // Compares member by member, so two places are equal only if the scroll value and both ends of
    // the selection agree.
    bool operator==(const ReadingPlace &) const = default;
};

// Selects characters 100 to 140 of the text, caret at the end, and scrolls further down than that.
ReadingPlace readSomewhere(TMemo *memo)
{
    // A cursor made on the document is separate from the memo's own. Its selection reaches the
    // memo only through setTextCursor.
    QTextCursor cursor(memo->document());
    cursor.setPosition(100);
    cursor.setPosition(140, QTextCursor::KeepAnchor);
    memo->setTextCursor(cursor);
    // Has to follow setTextCursor, which may scroll to bring the caret into view and so replace
    // this value.
    memo->verticalScrollBar()->setValue(30);
    // Read back instead of assumed, since a scroll bar limits the value to its range.
    return ReadingPlace::of(memo);
}

} // namespace

namespace QTest {
// QCOMPARE uses this specialization to print both places when they differ, for example "scroll 30,
// selection 100 to 140". It has to be in the namespace QTest, where the template is declared.
template <> char *toString(const ReadingPlace &place)
{
    // The caller releases the string with delete[], so it must be a heap copy as qstrdup makes it;
    // a pointer into the temporary QByteArray would dangle.
    return qstrdup(QByteArray("scroll " + QByteArray::number(place.scroll) + ", selection " +
                              QByteArray::number(place.anchor) + " to " + QByteArray::number(place.position))
                       .constData());
}
} // namespace QTest

// Both init and cleanup run around each data row as well, so a row that moves or hides the window
// leaves nothing behind for the next. The clipboard outlives the forms, so the tests that read it
// first put their own text there.
class HelpFrmTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        createForms();
        HelpFrm->showWindow();
        // Key events and focus checks rely on the active window. If the wait fails here, Qt Test
        // does not go on to the test function.
        QVERIFY(QTest::qWaitForWindowActive(HelpFrm));
    }
    void cleanup() { destroyForms(); }

    // Compares pictures of the button with and without focus, so the test needs no knowledge of
    // how the style draws it.
    void closeShowsTheFocusFromTheFirstShowing()
    {
        QCOMPARE(QApplication::focusWidget(), HelpFrm->Button1);
        // Taken before any key is pressed, because some styles draw the focus frame only once the
        // keyboard has been used.
        const QImage first = HelpFrm->Button1->grab().toImage();
        QTest::keyClick(HelpFrm->Button1, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), HelpFrm->Memo1);
        const QImage unfocused = HelpFrm->Button1->grab().toImage();
        QTest::keyClick(HelpFrm->Memo1, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), HelpFrm->Button1);
        const QImage afterTab = HelpFrm->Button1->grab().toImage();
        // Without this the next comparison would also hold for a button that looks the same with
        // and without focus.
        QVERIFY(first != unfocused);
        QCOMPARE(first, afterTab);

        // Closed and shown again, the window shows the focus again.
        HelpFrm->Button1->click();
        QVERIFY(!HelpFrm->isVisible());
        HelpFrm->showWindow();
        QVERIFY(QTest::qWaitForWindowActive(HelpFrm));
        QCOMPARE(QApplication::focusWidget(), HelpFrm->Button1);
        QCOMPARE(HelpFrm->Button1->grab().toImage(), afterTab);
    }

    void theSelectionHidesWhileTheTextHasNoFocus()
    {
        TMemo *memo = HelpFrm->Memo1;
        QVERIFY(memo->hideSelection());
        memo->setFocus(Qt::TabFocusReason);
        QTextCursor cursor(memo->document());
        cursor.setPosition(0);
        cursor.setPosition(20, QTextCursor::KeepAnchor); // the banner's first row
        memo->setTextCursor(cursor);
        const QColor highlight = memo->palette().color(QPalette::Active, QPalette::Highlight);
        // Counts the viewport's pixels that have exactly the highlight colour of an active window.
        // It grabs anew at each call, so the same lambda serves before and after the focus moves.
        auto highlighted = [&] {
            const QImage picture = memo->viewport()->grab().toImage();
            int count = 0;
            for (int y = 0; y < picture.height(); ++y)
                for (int x = 0; x < picture.width(); ++x)
                    count += picture.pixelColor(x, y) == highlight;
            return count;
        };
        QVERIFY(highlighted() > 0);
        // The focus goes to a control of the same window, so the window stays active and only the
        // memo's focus changes.
        HelpFrm->Button1->setFocus(Qt::TabFocusReason);
        QCOMPARE(highlighted(), 0);
        QCOMPARE(memo->textCursor().selectedText().size(), 20); // hidden, not lost
    }

    void theHelpTextHas96Lines()
    {
        QCOMPARE(helpLines().size(), 96);
        QVERIFY(!HelpFrm->Memo1->text().endsWith(u"\r\n"_s)); // no empty 97th line
    }

    void quotedLinesStandAtTheirLineNumbers_data()
    {
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("whole"); // else the line starts with the text
        // The rows of asterisks are as long as the banner between them: 1 + 8 + 1 + 2 + 1 + 7 + 1
        // = 21 characters.
        QTest::newRow("asterisks above") << 1 << QString(21, u'*') << true;
        QTest::newRow("banner") << 2 << u"*Brisklet by Orvanta*"_s << true;
        QTest::newRow("asterisks below") << 3 << QString(21, u'*') << true;
        QTest::newRow("version") << 5 << u"Version 1.4 - 05/14/1998"_s << true;
        QTest::newRow("slogan") << 8 << u"GET your URL at the TOP of Search Engines FOR FREE!"_s << true;
        // With false, only the beginning of the line is compared and the rest of it may be
        // anything.
        QTest::newRow("why use the tags") << 11 << u" Why use META TAGS?"_s << false;
        QTest::newRow("instructions") << 29 << u"Instructions:"_s << true;
        QTest::newRow("step 1") << 31 << u"   1.Fill out the form with the informations required."_s << true;
        QTest::newRow("step 2") << 32 << u"   2.Click on 'Create the code'."_s << true;
        // The comparison goes letter by letter, so the indent and the double blank before "window"
        // count too.
        QTest::newRow("step 3") << 33 << u"   3.The TAGS will be immediately create into the  window."_s
                                << true;
        QTest::newRow("copy to the clipboard")
            << 34 << u"     Then click on \"Copy To The Clipboard\""_s << false;
        QTest::newRow("between") << 36 << u"     META TAGS MUST be between"_s << true;
        QTest::newRow("head tags") << 37 << u"     <HEAD></HEAD> tags, at the beginning of the"_s << true;
        QTest::newRow("document") << 38 << u"     document."_s << true;
        QTest::newRow("TITLE") << 43 << u"TITLE: the most important tag."_s << true;
        QTest::newRow("title length") << 48 << u"Maximum 64 characters."_s << true;
        QTest::newRow("DESCRIPTION") << 49 << u"DESCRIPTION: More details about your page."_s << true;
        QTest::newRow("KEYWORDS") << 53 << u"KEYWORDS: Extra information for search engines"_s << false;
        QTest::newRow("no spam") << 56 << u"DON'T SPAM search engines"_s << false;
        QTest::newRow("REVISIT AFTER")
            << 58 << u"REVISIT AFTER: Tell the search engine when it should"_s << false;
        QTest::newRow("COPYRIGHT") << 62 << u"COPYRIGHT: Shows the owner of copyright of the"_s << true;
        QTest::newRow("of the document") << 63 << u"document"_s << false;
        QTest::newRow("maker's copyright") << 67 << u"Copyright © 1998 Orvanta"_s << true;
        QTest::newRow("however") << 87 << u"However, remember this:"_s << true;
        QTest::newRow("never install") << 88 << u"Never install a program you don't need."_s << true;
        QTest::newRow("questions") << 92 << u"If you have any questions, comments or suggestions,"_s << true;
        QTest::newRow("e-mail") << 93 << u"please write to: info@orvanta.example.com"_s << true;
        QTest::newRow("homepage") << 95 << u"Please visit Orvanta Homepage."_s << true;
        QTest::newRow("web address") << 96 << u"http://www.orvanta.example.com/"_s << true;
    }
    void quotedLinesStandAtTheirLineNumbers()
    {
        QFETCH(int, line);
        QFETCH(QString, text);
        QFETCH(bool, whole);
        // value() gives an empty string for an index past the end, so a text that has become too
        // short fails the row in the ordinary way.
        const QString stored = helpLines().value(line - 1);
        if (whole)
            QCOMPARE(stored, text);
        else
            QVERIFY2(stored.startsWith(text), qPrintable(stored));
    }

    // The blank lines are part of the layout: they part the sections, and there are none between
    // the five tag explanations.
    void blankLinesPartTheSections()
    {
        // Line numbers count from 1, as in the rows of quotedLinesStandAtTheirLineNumbers, hence
        // the - 1 wherever the list is read below.
        const QList<int> blank{4, 6, 7, 9, 10, 28, 30, 39, 40, 41, 42, 86, 89, 90, 91, 94};
        const QStringList lines = helpLines();
        for (int line = 1; line <= 96; ++line) {
            const bool inExplanations = line >= 43 && line <= 64;
            if (blank.contains(line))
                QVERIFY2(lines.at(line - 1).isEmpty(), qPrintable(u"line %1"_s.arg(line)));
            else if (inExplanations || (line >= 11 && line <= 27))
                QVERIFY2(!lines.at(line - 1).isEmpty(), qPrintable(u"line %1"_s.arg(line)));
        }
    }

    void memoShowsAVerticalScrollBarOnly()
    {
        const TMemo *memo = HelpFrm->Memo1;
        QVERIFY(memo->isReadOnly());
        QVERIFY(memo->verticalScrollBar()->isVisible());
        // A bar can be visible with nothing to scroll. A maximum above 0 shows that the text is
        // longer than the view.
        QVERIFY(memo->verticalScrollBar()->maximum() > 0);
        QVERIFY(!memo->horizontalScrollBar()->isVisible());
        // Lines wrap at the width of the view, which is why no horizontal bar is needed.
        QCOMPARE(memo->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    }

    // Two presses of Tab close the circle. The second shows that Tab inside the memo moves the
    // focus on and is not kept by the text.
    void focusStartsOnCloseAndTabMovesBetweenTheTwo()
    {
        QCOMPARE(QApplication::focusWidget(), HelpFrm->Button1);
        QTest::keyClick(HelpFrm->Button1, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), HelpFrm->Memo1);
        QTest::keyClick(HelpFrm->Memo1, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), HelpFrm->Button1);
    }

    void closeHidesTheWindow_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("mouse") << u"mouse"_s;
        QTest::newRow("Space") << u"Space"_s;
        QTest::newRow("Return") << u"Return"_s;
        // The keypad's key is Qt::Key_Enter and the main one Qt::Key_Return. They are separate
        // codes, so each has its own row.
        QTest::newRow("keypad Enter") << u"keypad Enter"_s;
        QTest::newRow("frame") << u"frame"_s;
    }
    void closeHidesTheWindow()
    {
        QFETCH(QString, how);
        TButton *close = HelpFrm->Button1;
        // The last branch, for "frame", closes the native window and so goes through the form's
        // close event, while the other branches operate the button.
        if (how == u"mouse")
            QTest::mouseClick(close, Qt::LeftButton);
        else if (how == u"Space")
            QTest::keyClick(close, Qt::Key_Space);
        else if (how == u"Return")
            QTest::keyClick(close, Qt::Key_Return);
        else if (how == u"keypad Enter")
            QTest::keyClick(close, Qt::Key_Enter, Qt::KeypadModifier);
        else
            HelpFrm->windowHandle()->close();
        QVERIFY(!HelpFrm->isVisible());
        QVERIFY(HelpFrm->isHidden()); // hidden, not destroyed
        QVERIFY(InputFrm);
    }

    // Neither key closes the window: "Close" is no default and no cancel button.
    void enterAndEscapeDoNothing_data()
    {
        QTest::addColumn<QString>("focus");
        QTest::addColumn<int>("key");
        // The keys travel through the table as int and are turned back into Qt::Key for the key
        // press.
        QTest::newRow("Enter in the memo") << u"memo"_s << int(Qt::Key_Return);
        QTest::newRow("keypad Enter in the memo") << u"memo"_s << int(Qt::Key_Enter);
        QTest::newRow("Escape in the memo") << u"memo"_s << int(Qt::Key_Escape);
        QTest::newRow("Escape on Close") << u"button"_s << int(Qt::Key_Escape);
    }
    void enterAndEscapeDoNothing()
    {
        QFETCH(QString, focus);
        QFETCH(int, key);
        QWidget *target = focus == u"memo" ? static_cast<QWidget *>(HelpFrm->Memo1) : HelpFrm->Button1;
        target->setFocus();
        const QString text = HelpFrm->Memo1->text();
        // A real keypad sends its Enter with the keypad modifier, so the test adds it for that key
        // alone.
        QTest::keyClick(target, Qt::Key(key), key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        QVERIFY(HelpFrm->isVisible());
        QCOMPARE(HelpFrm->Memo1->text(), text);
    }

    void keysTypedIntoTheMemoChangeNothing_data()
    {
        // A key sequence holds plain keys as well as standard ones such as Cut, whose actual keys
        // depend on the platform.
        QTest::addColumn<QKeySequence>("keys");
        QTest::newRow("letter") << QKeySequence(Qt::Key_A);
        QTest::newRow("blank") << QKeySequence(Qt::Key_Space);
        QTest::newRow("Enter") << QKeySequence(Qt::Key_Return);
        QTest::newRow("Shift+Enter") << QKeySequence(Qt::SHIFT | Qt::Key_Return);
        QTest::newRow("Backspace") << QKeySequence(Qt::Key_Backspace);
        QTest::newRow("Delete") << QKeySequence(Qt::Key_Delete);
        QTest::newRow("cut") << QKeySequence(QKeySequence::Cut);
        QTest::newRow("paste") << QKeySequence(QKeySequence::Paste);
        QTest::newRow("undo") << QKeySequence(QKeySequence::Undo);
        QTest::newRow("delete word") << QKeySequence(QKeySequence::DeleteEndOfWord);
    }
    void keysTypedIntoTheMemoChangeNothing()
    {
        QFETCH(QKeySequence, keys);
        TMemo *memo = HelpFrm->Memo1;
        // Serves two checks: paste has something it could insert, and a cut that worked would
        // replace it with the ten characters selected below.
        QGuiApplication::clipboard()->setText(u"pasted"_s);
        memo->setFocus();
        QTextCursor cursor(memo->document());
        cursor.setPosition(30);
        cursor.setPosition(40, QTextCursor::KeepAnchor); // something for Delete and cut to take away
        memo->setTextCursor(cursor);
        const QString text = memo->text();
        // Created after the selection is set, so it counts only what the keys cause. It would also
        // notice a change that was taken back at once, which comparing the texts cannot.
        QSignalSpy changes(memo, &QPlainTextEdit::textChanged);
        QTest::keySequence(memo, keys);
        QCOMPARE(memo->text(), text);
        QCOMPARE(changes.count(), 0);
        QVERIFY(HelpFrm->isVisible());
        QCOMPARE(QGuiApplication::clipboard()->text(), u"pasted"_s);
    }

    void textCanBeSelectedAndCopiedWithTheKeys()
    {
        TMemo *memo = HelpFrm->Memo1;
        memo->setFocus();
        QTest::keySequence(memo, QKeySequence::MoveToStartOfDocument);
        QTest::keyClick(memo, Qt::Key_Down);
        QTest::keyClick(memo, Qt::Key_Down, Qt::ShiftModifier);
        QTest::keyClick(memo, Qt::Key_End, Qt::ShiftModifier);
        QTest::keySequence(memo, QKeySequence::Copy);
        QCOMPARE(QGuiApplication::clipboard()->text(), u"*Brisklet by Orvanta*\r\n*********************"_s);

        QTest::keySequence(memo, QKeySequence::SelectAll);
        QTest::keySequence(memo, QKeySequence::Copy);
        const QString all = QGuiApplication::clipboard()->text();
        QCOMPARE(all, memo->text());
        // Ninety-six lines have 95 breaks between them, and none follows the last.
        QCOMPARE(all.count(u"\r\n"_s), 95);
    }

    void textCanBeSelectedWithTheMouse()
    {
        TMemo *memo = HelpFrm->Memo1;
        QWidget *view = memo->viewport();
        const QRect line = memo->cursorRect(QTextCursor(memo->document()->findBlockByNumber(1)));
        // One pixel right of the caret's place is still nearest to the front of the first
        // character, so the selection takes that character in.
        QTest::mousePress(view, Qt::LeftButton, {}, QPoint(line.left() + 1, line.center().y()));
        // Dragged to near the right edge, past the end of the banner, so that the selection ends
        // with its last character.
        QTest::mouseMove(view, QPoint(view->width() - 10, line.center().y()));
        QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(view->width() - 10, line.center().y()));
        QCOMPARE(memo->textCursor().selectedText(), u"*Brisklet by Orvanta*"_s);
    }

    void showingAVisibleWindowOnlyActivatesIt()
    {
        TMemo *memo = HelpFrm->Memo1;
        memo->setFocus();
        HelpFrm->move(40, 50);
        const ReadingPlace place = readSomewhere(memo);
        QSignalSpy changes(memo, &QPlainTextEdit::textChanged);
        // Gives the activation away, so that the next showing has to win it back.
        InputFrm->showWindow();
        QVERIFY(QTest::qWaitForWindowActive(InputFrm));

        HelpFrm->showWindow();
        QVERIFY(QTest::qWaitForWindowActive(HelpFrm));
        QCOMPARE(HelpFrm->pos(), QPoint(40, 50));
        QCOMPARE(ReadingPlace::of(memo), place);
        // A text loaded anew would emit the signal even if it were the same text.
        QCOMPARE(changes.count(), 0);
        QCOMPARE(QApplication::focusWidget(), memo);
    }

    void hidingKeepsTheReadingPlace_data()
    {
        QTest::addColumn<bool>("byFrame");
        QTest::newRow("Close") << false;
        QTest::newRow("frame") << true;
    }
    void hidingKeepsTheReadingPlace()
    {
        QFETCH(bool, byFrame);
        TMemo *memo = HelpFrm->Memo1;
        memo->setFocus();
        HelpFrm->move(60, 30);
        const ReadingPlace place = readSomewhere(memo);
        QSignalSpy changes(memo, &QPlainTextEdit::textChanged);
        // The frame's way passes through the close event, while the other calls the button's
        // handler directly.
        if (byFrame)
            HelpFrm->windowHandle()->close();
        else
            HelpFrm->Button1Click();
        QVERIFY(!HelpFrm->isVisible());

        HelpFrm->showWindow();
        QVERIFY(QTest::qWaitForWindowActive(HelpFrm));
        QCOMPARE(HelpFrm->pos(), QPoint(60, 30));
        QCOMPARE(ReadingPlace::of(memo), place);
        QCOMPARE(changes.count(), 0);
        // The focus returns to the memo, although the first showing puts it on the Close button.
        QCOMPARE(QApplication::focusWidget(), memo);
    }
};

BRISKLET_TEST_MAIN(HelpFrmTest)
#include "help_frm_test.moc"
