/*
 * Walks the ordinary way through the program: text in the input window's fields becomes META and
 * TITLE lines in the output window's memo, which is then edited, copied, cleared or hidden. The
 * tests act on the global form pointers, which init() fills before a test and cleanup() releases
 * after it, so no text, colour or position carries over from one to the next. The clipboard does
 * outlive a test, so those that expect it to stay unchanged first put a known text on it. Copying
 * opens a modal message that holds the caller, so a watch has to be armed beforehand to inspect
 * and close it.
 */
#include "tests/support/test_main.h"
#include "toolkit/widgets/information_box.h"
#include "ui/about_box.h"
#include "ui/help_frm.h"
#include "ui/input_frm.h"
#include "ui/output_frm.h"
#include "ui/startup.h"

#include <QClipboard>
#include <QMimeData>
#include <QTimer>

namespace {
using namespace Qt::StringLiterals;

// What Create gives while the fields are untouched: Revisit starts as "30 days" and the empty
// fields add no line. The line end is left out here, so a comparison has to add "\r\n".
const QString RevisitLine = uR"(<META NAME="REVISIT-AFTER" CONTENT="30 days">)"_s;

// Closes the information message as soon as it is open, noting what it showed and whether the other
// windows were blocked meanwhile.
struct MessageWatch
{
    // Stays empty when no box came up.
    QString text;
    // True only if the box is visible and application-modal and the click on Clear changed
    // nothing.
    bool othersBlocked = false;
    // Check this before the other two fields: while it is false they still hold their initial
    // values and tell nothing about the message.
    bool seen = false;

    // Call this right before the code that opens the message. The zero timer waits in the queue
    // and fires inside the event loop that the message runs, while the caller is still held there.
    // The timer keeps a pointer to this watch, so the watch must live until it has fired.
    void arm()
    {
        QTimer::singleShot(0, [this] {
            // The cast gives null when no modal window is open and also when it is of another
            // type; either way seen stays false and nothing is closed.
            auto *box = qobject_cast<TInformationBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            seen = true;
            text = box->text();
            othersBlocked = box->windowModality() == Qt::ApplicationModal && box->isVisible();
            // A click on the output window's Clear, sent as the window system would, must not get
            // through. (A click sent to the widget itself would pass by the modality check.)
            const QString before = OutputFrm->OutMemo->text();
            // The click goes to the native window, which takes positions relative to itself, so
            // the button's centre is mapped from button to window coordinates.
            const QPoint clear = OutputFrm->Clear->mapTo(OutputFrm, OutputFrm->Clear->rect().center());
            QTest::mouseClick(OutputFrm->windowHandle(), Qt::LeftButton, {}, clear);
            // This proves something only if the memo holds text: an empty memo would look the same
            // before and after a click that did get through.
            othersBlocked = othersBlocked && OutputFrm->OutMemo->text() == before;
            // Closing the box ends its event loop and lets the held caller return to the test.
            QTest::keyClick(box, Qt::Key_Escape);
        });
    }
};

// Sets all five fields, so an empty argument for revisit also wipes the default "30 days" and with
// it the REVISIT-AFTER line.
void fill(const QString &title, const QString &description, const QString &keywords, const QString &revisit,
          const QString &copyright)
{
    InputFrm->TitleEdit->setText(title);
    InputFrm->ContEdit->setText(description);
    InputFrm->KeyEdit->setText(keywords);
    InputFrm->Revisit->setText(revisit);
    InputFrm->Copy->setText(copyright);
}

// Looks by object name, first in the input window and then in the output window, and returns null
// if neither has it. The two closing buttons have different names, "QuitBtn" for input and "Quit"
// for output, so the search order does not mix them up.
TWin95Button *dogEarButton(const QString &name)
{
    // The element type is spelled out because pointers to different form classes would not give a
    // common type by themselves.
    for (TForm *form : std::initializer_list<TForm *>{InputFrm, OutputFrm})
        if (auto *button = form->findChild<TWin95Button *>(name))
            return button;
    return nullptr;
}

} // namespace

class MainRoadTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QtTest runs this before each test function and again before each data row, so every row
    // starts with fresh forms. The wait matters because the application has no focus widget until
    // one of its windows is active, and several tests read or type into it.
    void init()
    {
        createForms();
        InputFrm->showWindow();
        QVERIFY(QTest::qWaitForWindowActive(InputFrm));
    }
    // Also runs after a failed check has left a test early, so no forms stay behind for the next
    // one.
    void cleanup() { destroyForms(); }

    void startsWithFocusInTitleAndDefaultTexts()
    {
        QCOMPARE(QApplication::focusWidget(), InputFrm->TitleEdit);
        QCOMPARE(InputFrm->Revisit->text(), QStringLiteral("30 days"));
        // Revisit is left out because it is the one field that starts with a text.
        for (TEdit *edit : {InputFrm->TitleEdit, InputFrm->ContEdit, InputFrm->KeyEdit, InputFrm->Copy})
            QVERIFY(edit->text().isEmpty());
    }

    void editLimits_data()
    {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<int>("limit");
        // The row names are also the object names by which editLimits() finds the fields.
        for (const char *name : {"TitleEdit", "ContEdit", "KeyEdit", "Copy"})
            QTest::newRow(name) << QString::fromLatin1(name) << 219;
        QTest::newRow("Revisit") << QStringLiteral("Revisit") << 50;
    }
    void editLimits()
    {
        QFETCH(QString, edit);
        QFETCH(int, limit);
        auto *field = InputFrm->findChild<TEdit *>(edit);
        QVERIFY(field);
        // Revisit starts with the 7 characters of "30 days", which would use up part of its limit
        // of 50.
        field->clear();
        // Types five characters too many, 224 for a limit of 219 and 55 for Revisit's 50; the
        // surplus must be dropped.
        QTest::keyClicks(field, QString(limit + 5, u'x'));
        QCOMPARE(field->text(), QString(limit, u'x'));
    }

    void createWithDefaultsGivesOneLine()
    {
        InputFrm->CreateClick();
        QVERIFY(OutputFrm->isVisible());
        QCOMPARE(OutputFrm->OutMemo->text(), RevisitLine + QStringLiteral("\r\n"));
    }

    // Sets a stale text, then reads the memo at the moment the window gets its Show event and
    // again once Create has returned. The output window is still hidden at that point, as init()
    // shows only the input window, so the event is sure to come from Create.
    void createEmptiesTheOutputBeforeShowingItAndFillsItAfter()
    {
        struct ShowWatch : QObject
        {
            bool shown = false;
            QString textWhenShown;
            bool eventFilter(QObject *, QEvent *event) override
            {
                // Keeps the text of the first Show only; a later one would find the memo filled.
                if (event->type() == QEvent::Show && !shown) {
                    shown = true;
                    textWhenShown = OutputFrm->OutMemo->text();
                }
                // False passes the event on, so the window is shown as usual.
                return false;
            }
        } watch;
        OutputFrm->OutMemo->setText(u"an old line"_s);
        OutputFrm->installEventFilter(&watch);
        InputFrm->CreateClick();
        OutputFrm->removeEventFilter(&watch);
        QVERIFY(watch.shown);
        QCOMPARE(watch.textWhenShown, QString());
        QCOMPARE(OutputFrm->OutMemo->text(), RevisitLine + u"\r\n"_s);
    }

    // Without any text there is no line at all, not even for Revisit, yet the window still comes
    // up.
    void createWithAllEmptyShowsEmptyOutput()
    {
        fill({}, {}, {}, {}, {});
        InputFrm->CreateClick();
        QVERIFY(OutputFrm->isVisible());
        QCOMPARE(OutputFrm->OutMemo->text(), QString());
    }

    void createGivesFiveLinesInOrderWhateverTheTypingOrder()
    {
        // Typed from the last field to the first.
        QTest::keyClicks(InputFrm->Copy, QStringLiteral("(c) me"));
        // Typing adds to what is there, so the default has to go first.
        InputFrm->Revisit->clear();
        QTest::keyClicks(InputFrm->Revisit, QStringLiteral("7 days"));
        QTest::keyClicks(InputFrm->KeyEdit, QStringLiteral("a, b"));
        QTest::keyClicks(InputFrm->ContEdit, QStringLiteral("say \"hi\""));
        QTest::keyClicks(InputFrm->TitleEdit, QStringLiteral("Home"));
        InputFrm->CreateClick();
        // The quotes typed into the description come out as &quot;, because a plain quote would
        // end the CONTENT value early.
        QCOMPARE(OutputFrm->OutMemo->text(),
                 QStringLiteral("<TITLE>Home</TITLE>\r\n"
                                "<META NAME=\"DESCRIPTION\" CONTENT=\"say &quot;hi&quot;\">\r\n"
                                "<META NAME=\"KEYWORDS\" CONTENT=\"a, b\">\r\n"
                                "<META NAME=\"REVISIT-AFTER\" CONTENT=\"7 days\">\r\n"
                                "<META NAME=\"COPYRIGHT\" CONTENT=\"(c) me\">\r\n"));
        QCOMPARE(InputFrm->TitleEdit->text(), QStringLiteral("Home")); // the fields keep their texts
    }

    // Takes the longest description the field accepts: 34 characters before the text, 219 of text
    // and 2 to close the tag make 255, and the line end adds 2 more.
    void fullDescriptionGivesA255CharacterLine()
    {
        fill({}, QString(219, u'd'), {}, {}, {});
        InputFrm->CreateClick();
        const QString text = OutputFrm->OutMemo->text();
        QCOMPARE(text.size(), 255 + 2);
        // Shows that the closing characters were not cut off.
        QVERIFY(text.endsWith(QStringLiteral("\">\r\n")));
    }

    // The user has moved the window and added a line; the second Create must drop the line, keep
    // the position and bring the window to the front again.
    void createTwiceReplacesTheOutputAndDoesNotMove()
    {
        InputFrm->CreateClick();
        // The window has to be on screen before the move, so that its first placement cannot
        // override the new position.
        QVERIFY(QTest::qWaitForWindowExposed(OutputFrm));
        OutputFrm->move(40, 50);
        OutputFrm->OutMemo->appendLine(QStringLiteral("typed by the user"));
        InputFrm->showWindow(); // the output window is now behind
        InputFrm->CreateClick();
        QCOMPARE(OutputFrm->OutMemo->text(), RevisitLine + QStringLiteral("\r\n"));
        QCOMPARE(OutputFrm->pos(), QPoint(40, 50));
        QVERIFY(QTest::qWaitForWindowActive(OutputFrm));
    }

    void copyPutsTheWholeTextOnTheClipboardAsPlainText()
    {
        fill(QStringLiteral("T"), {}, {}, QStringLiteral("1 day"), {});
        InputFrm->CreateClick();
        // A line the program did not generate shows that the memo's present text is copied, not
        // the text Create made.
        OutputFrm->OutMemo->appendLine(QStringLiteral("edited"));
        MessageWatch watch;
        // Must come before ClipClick(), which does not return until the message is closed.
        watch.arm();
        OutputFrm->ClipClick();
        QVERIFY(watch.seen);
        QCOMPARE(watch.text, QStringLiteral("Paste the code into your HTML document."));
        QVERIFY(watch.othersBlocked);
        const QMimeData *data = QGuiApplication::clipboard()->mimeData();
        // Exactly one format, so a program that prefers rich text when pasting finds none.
        QCOMPARE(data->formats(), QStringList{QStringLiteral("text/plain")});
        QCOMPARE(data->text(), QStringLiteral("<TITLE>T</TITLE>\r\n<META NAME=\"REVISIT-AFTER\" "
                                              "CONTENT=\"1 day\">\r\nedited\r\n"));
        // The whole text stays selected.
        QCOMPARE(OutputFrm->OutMemo->textCursor().selectedText().size(),
                 OutputFrm->OutMemo->toPlainText().size());
    }

    void copyOfAnEmptyTextStillShowsTheMessage()
    {
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        InputFrm->CreateClick();
        // Create has just filled the memo, so it is emptied again to have nothing to copy.
        OutputFrm->ClearClick();
        MessageWatch watch;
        watch.arm();
        OutputFrm->ClipClick();
        QVERIFY(watch.seen);
        // An empty memo leaves the clipboard as it was instead of emptying it.
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
    }

    void closeAndFrameCloseHideTheOutputWindowKeepingItsText()
    {
        InputFrm->CreateClick();
        QVERIFY(QTest::qWaitForWindowExposed(OutputFrm));
        QTest::mouseClick(OutputFrm->Quit, Qt::LeftButton);
        QVERIFY(!OutputFrm->isVisible());
        QVERIFY(InputFrm->isVisible());
        QCOMPARE(OutputFrm->Quit->dogEarColor(), TColor(0x0080FFFF));

        // Shown directly, not through Create, which would write the text anew and hide a loss.
        OutputFrm->showWindow();
        QVERIFY(QTest::qWaitForWindowExposed(OutputFrm));
        QCOMPARE(OutputFrm->OutMemo->text(), RevisitLine + QStringLiteral("\r\n"));
        // Sets another colour than the one a press leaves, so that a change made by the frame's
        // close would show.
        OutputFrm->Quit->setDogEarColor(0x00FFFFFF);
        OutputFrm->windowHandle()->close();
        QVERIFY(!OutputFrm->isVisible());
        QCOMPARE(OutputFrm->Quit->dogEarColor(), TColor(0x00FFFFFF)); // the frame's close is no press
    }

    // Each row gives a button, how it is pressed and released, and its colour before, during and
    // after. For Create, About and Help a right button released outside leaves the pressed colour,
    // while a left one released there still brings the release colour: Create goes 0x80FF80,
    // 0x8000FF and stays there with the right button, but returns to 0x80FF80 with the left.
    void dogEarColors_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("mouseButton");
        QTest::addColumn<bool>("releaseInside");
        QTest::addColumn<int>("atStart");
        QTest::addColumn<int>("whilePressed");
        QTest::addColumn<int>("afterRelease");
        // Plain ints, because the column is declared as int and a row's values must match their
        // column types.
        const int left = Qt::LeftButton, right = Qt::RightButton;
        QTest::newRow("Create left") << "Create" << left << true << 0x80FF80 << 0x8000FF << 0x80FF80;
        QTest::newRow("Create right") << "Create" << right << true << 0x80FF80 << 0x8000FF << 0x80FF80;
        QTest::newRow("Create left outside") << "Create" << left << false << 0x80FF80 << 0x8000FF << 0x80FF80;
        QTest::newRow("Create right outside")
            << "Create" << right << false << 0x80FF80 << 0x8000FF << 0x8000FF;
        QTest::newRow("QuitBtn right") << "QuitBtn" << right << true << 0xFF0080 << 0xFF0080 << 0xFF0080;
        QTest::newRow("QuitBtn left outside")
            << "QuitBtn" << left << false << 0xFF0080 << 0xFF0080 << 0xFF0080;
        // Clear and the output window's Quit do not change while held down; their colour turns to
        // 0x80FFFF on release.
        QTest::newRow("Clear left") << "Clear" << left << true << 0x80FF80 << 0x80FF80 << 0x80FFFF;
        QTest::newRow("Clear right") << "Clear" << right << true << 0x80FF80 << 0x80FF80 << 0x80FFFF;
        QTest::newRow("Clear left outside") << "Clear" << left << false << 0x80FF80 << 0x80FF80 << 0x80FFFF;
        QTest::newRow("Close right") << "Quit" << right << true << 0xFFFFFF << 0xFFFFFF << 0x80FFFF;
        QTest::newRow("Close left outside") << "Quit" << left << false << 0xFFFFFF << 0xFFFFFF << 0x80FFFF;
        QTest::newRow("Close right outside") << "Quit" << right << false << 0xFFFFFF << 0xFFFFFF << 0xFFFFFF;
        QTest::newRow("AboutBtn left") << "AboutBtn" << left << true << 0xFFFFFF << 0xFF8080 << 0x80FFFF;
        QTest::newRow("AboutBtn right") << "AboutBtn" << right << true << 0xFFFFFF << 0xFF8080 << 0x80FFFF;
        QTest::newRow("AboutBtn left outside")
            << "AboutBtn" << left << false << 0xFFFFFF << 0xFF8080 << 0x80FFFF;
        QTest::newRow("AboutBtn right outside")
            << "AboutBtn" << right << false << 0xFFFFFF << 0xFF8080 << 0xFF8080;
        QTest::newRow("HelpBtn left") << "HelpBtn" << left << true << 0x80FFFF << 0x0000FF << 0x80FFFF;
        QTest::newRow("HelpBtn right") << "HelpBtn" << right << true << 0x80FFFF << 0x0000FF << 0x80FFFF;
        QTest::newRow("HelpBtn left outside")
            << "HelpBtn" << left << false << 0x80FFFF << 0x0000FF << 0x80FFFF;
        QTest::newRow("HelpBtn right outside")
            << "HelpBtn" << right << false << 0x80FFFF << 0x0000FF << 0x0000FF;
    }
    void dogEarColors()
    {
        QFETCH(QString, button);
        QFETCH(int, mouseButton);
        QFETCH(bool, releaseInside);
        QFETCH(int, atStart);
        QFETCH(int, whilePressed);
        QFETCH(int, afterRelease);

        InputFrm->CreateClick(); // puts text into the output window and shows it
        QVERIFY(QTest::qWaitForWindowExposed(OutputFrm));
        const QString text = OutputFrm->OutMemo->text();
        TWin95Button *target = dogEarButton(button);
        QVERIFY(target);
        QCOMPARE(target->dogEarColor(), TColor(atStart));

        const auto which = Qt::MouseButton(mouseButton);
        const QPoint inside = target->rect().center();
        // The release still goes to the button, with a position 20 pixels past its right edge, as
        // when the mouse is dragged off a button that is held down.
        const QPoint outside(target->width() + 20, target->height() / 2);
        QTest::mousePress(target, which, {}, inside);
        QCOMPARE(target->dogEarColor(), TColor(whilePressed));
        QTest::mouseRelease(target, which, {}, releaseInside ? inside : outside);
        QCOMPARE(target->dogEarColor(), TColor(afterRelease));

        // Only a left release inside clicks: of these rows, only the one on Clear changes any text,
        // and only those on About and Help show a window.
        QVERIFY(InputFrm->isVisible());
        // Both windows must still be there, so a row with a left click inside QuitBtn or Quit,
        // which hides its window, would fail here.
        QVERIFY(OutputFrm->isVisible());
        const bool clicked = which == Qt::LeftButton && releaseInside;
        QCOMPARE(OutputFrm->OutMemo->text(), clicked && button == QStringLiteral("Clear") ? QString() : text);
        QCOMPARE(AboutBox->isVisible(), clicked && button == QStringLiteral("AboutBtn"));
        QCOMPARE(HelpFrm->isVisible(), clicked && button == QStringLiteral("HelpBtn"));
    }

    void clearEmptiesTheTextAndNothingElse()
    {
        InputFrm->CreateClick();
        QVERIFY(QTest::qWaitForWindowExposed(OutputFrm));
        // A known text shows whether Clear cuts to the clipboard instead of just deleting.
        QGuiApplication::clipboard()->setText(QStringLiteral("kept"));
        // Through the window, as the modality test clicks it.
        const QPoint clear = OutputFrm->Clear->mapTo(OutputFrm, OutputFrm->Clear->rect().center());
        QTest::mouseClick(OutputFrm->windowHandle(), Qt::LeftButton, {}, clear);
        QCOMPARE(OutputFrm->OutMemo->text(), QString());
        QVERIFY(OutputFrm->isVisible());
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("kept"));
    }

    void tabOrderOfTheOutputWindow()
    {
        InputFrm->CreateClick();
        QVERIFY(QTest::qWaitForWindowActive(OutputFrm));
        QCOMPARE(QApplication::focusWidget(), OutputFrm->OutMemo);
        const QList<QWidget *> expected{OutputFrm->Clear, OutputFrm->Quit, OutputFrm->Clip,
                                        OutputFrm->OutMemo};
        // Each Tab starts from where the last one led. The fourth returns to the memo, which also
        // shows that the memo passes Tab on instead of inserting it.
        for (QWidget *next : expected) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), next);
        }
    }

    void tabOrderOfTheInputWindow()
    {
        // The focus starts in TitleEdit, so the list begins with the control after it and ends
        // with TitleEdit to close the circle.
        const QList<QWidget *> expected{InputFrm->ContEdit, InputFrm->KeyEdit,  InputFrm->QuitBtn,
                                        InputFrm->Create,   InputFrm->Revisit,  InputFrm->Copy,
                                        InputFrm->HelpBtn,  InputFrm->AboutBtn, InputFrm->TitleEdit};
        for (QWidget *next : expected) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), next);
        }
    }

    void quitClosesTheMainWindow()
    {
        InputFrm->CreateClick(); // "Quit" ends the program with the output window visible
        // Queued, because the click can end the event loop only once exec() below is running.
        QTimer::singleShot(0, [] { QTest::mouseClick(InputFrm->QuitBtn, Qt::LeftButton); });
        QCOMPARE(QApplication::exec(), 0);
        QVERIFY(!InputFrm->isVisible());
    }
};

BRISKLET_TEST_MAIN(MainRoadTest)
#include "main_road_test.moc"
