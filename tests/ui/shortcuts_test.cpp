/*
 * Checks the keyboard's way to the actions that otherwise take a mouse: shortcuts in each window,
 * and Space or Return on a focused button. A test shows the windows it needs, waits until the
 * right one is active and then sends the key to the widget with the focus, so that the key takes
 * the route a typed one would. Keys that end the program are queued before the event loop starts,
 * and its exit code is compared with 0. The forms are global and made anew for each test and data
 * row.
 */
#include "tests/support/form_named.h"
#include "tests/support/test_main.h"
#include "ui/about_box.h"
#include "ui/help_frm.h"
#include "ui/input_frm.h"
#include "ui/output_frm.h"
#include "ui/startup.h"

#include <QSignalSpy>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// False means the window did not become active in time; callers verify the result, since a key
// sent without an active window would go astray.
bool showActive(TForm *form)
{
    form->showWindow();
    return QTest::qWaitForWindowActive(form);
}

// The focus widget belongs to the whole application, not to the form given here, so that form must
// be active before the call. The form itself gets the key only when nothing has the focus.
void pressIn(TForm *form, Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : form;
    QTest::keyClick(target, key, modifiers);
}

} // namespace

class ShortcutsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { createForms(); }
    void cleanup() { destroyForms(); }

    void createCodeRunsFromAnyInputControl_data()
    {
        QTest::addColumn<QString>("focus");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        const int ctrl = Qt::ControlModifier;
        // The keypad's Enter differs twice from Return: it has its own key code and carries the
        // keypad modifier, so a shortcut for Ctrl+Return alone would not match it.
        const int keypad = Qt::ControlModifier | Qt::KeypadModifier;
        QTest::newRow("Ctrl+Return in the title edit") << u"TitleEdit"_s << int(Qt::Key_Return) << ctrl;
        QTest::newRow("Ctrl+Return on Quit") << u"QuitBtn"_s << int(Qt::Key_Return) << ctrl;
        QTest::newRow("keypad Ctrl+Enter in the copyright edit") << u"Copy"_s << int(Qt::Key_Enter) << keypad;
        QTest::newRow("keypad Ctrl+Enter on Help") << u"HelpBtn"_s << int(Qt::Key_Enter) << keypad;
    }
    void createCodeRunsFromAnyInputControl()
    {
        QFETCH(QString, focus);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QVERIFY(showActive(InputFrm));
        InputFrm->TitleEdit->setText(u"Home"_s);
        InputFrm->findChild<QWidget *>(focus)->setFocus(Qt::TabFocusReason);
        const TColor dogEar = InputFrm->Create->dogEarColor();

        pressIn(InputFrm, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        // Retries for a while, as the shortcut may act only after the event loop has run again.
        QTRY_VERIFY(OutputFrm->isVisible());
        QVERIFY(OutputFrm->OutMemo->text().startsWith(u"<TITLE>Home</TITLE>\r\n"_s));
        QCOMPARE(InputFrm->Create->dogEarColor(), dogEar); // no mouse, so no dog-ear feedback
    }

    // A keyboard user tabs onto a dog-ear button and presses it with the keys every desktop uses.
    void focusedDogEarButtonIsPressedByKey_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("key");
        // The caption only makes up the row's name; window and button are what the test looks up.
        // Both windows have a closing button, hence "output's Quit" to keep the names apart.
        const struct
        {
            const char *window;
            const char *button;
            const char *caption;
        } buttons[] = {{"input", "Create", "Create Code"}, {"input", "AboutBtn", "About"},
                       {"input", "HelpBtn", "Help"},       {"input", "QuitBtn", "Quit"},
                       {"output", "Clear", "Clear"},       {"output", "Quit", "output's Quit"}};
        // Six buttons times two keys give twelve rows, such as "Space on Clear".
        for (const auto &each : buttons)
            for (const auto &[keyName, key] : {std::pair{"Space", Qt::Key_Space}, {"Return", Qt::Key_Return}})
                QTest::addRow("%s on %s", keyName, each.caption)
                    << QString::fromLatin1(each.window) << QString::fromLatin1(each.button) << int(key);
    }
    void focusedDogEarButtonIsPressedByKey()
    {
        QFETCH(QString, window);
        QFETCH(QString, button);
        QFETCH(int, key);
        InputFrm->TitleEdit->setText(u"Home"_s);
        QVERIFY(showActive(InputFrm));
        if (window == u"output") {
            // Fills the memo, so that the row for Clear has a text to remove.
            InputFrm->CreateClick();
            QVERIFY(showActive(OutputFrm));
        }
        auto *pressed = formNamed(window)->findChild<TWin95Button *>(button);
        QVERIFY(pressed);
        pressed->setFocus(Qt::TabFocusReason);
        QVERIFY(pressed->hasFocus());
        const TColor dogEar = pressed->dogEarColor();
        // Counts the clicks, so that a key that triggers the button twice fails just as one that
        // does nothing.
        QSignalSpy clicks(pressed, &TGlyphButton::OnClick);

        if (window == u"input" && button == u"QuitBtn") {
            // The input window's Quit ends the program.
            QTimer::singleShot(0, pressed, [pressed, key] { QTest::keyClick(pressed, Qt::Key(key)); });
            // Should the key not end the loop, this ends it with 1, so the comparison with 0 fails
            // instead of the test hanging.
            QTimer::singleShot(5000, [] { QApplication::exit(1); });
            QCOMPARE(QApplication::exec(), 0);
        } else {
            QTest::keyClick(pressed, Qt::Key(key));
        }
        QCOMPARE(clicks.size(), 1);
        QCOMPARE(pressed->dogEarColor(), dogEar); // the dog-ear's colour answers the mouse alone
        // The first four names each have an effect of their own; what remains is the two closing
        // buttons, which must hide the window they are in.
        if (button == u"Create")
            QTRY_VERIFY(OutputFrm->isVisible());
        else if (button == u"AboutBtn")
            QTRY_VERIFY(AboutBox->isVisible());
        else if (button == u"HelpBtn")
            QTRY_VERIFY(HelpFrm->isVisible());
        else if (button == u"Clear")
            QCOMPARE(OutputFrm->OutMemo->text(), QString());
        else
            QVERIFY(!formNamed(window)->isVisible());
    }

    void f1ShowsTheHelpWindow()
    {
        QVERIFY(showActive(InputFrm));
        // The focus sits in a text field, where F1 must still reach the shortcut.
        InputFrm->ContEdit->setFocus(Qt::TabFocusReason);
        pressIn(InputFrm, Qt::Key_F1, Qt::NoModifier);
        QTRY_VERIFY(HelpFrm->isActiveWindow());
        QVERIFY(!OutputFrm->isVisible());
    }

    void ctrlQEndsTheProgramAsQuitDoes()
    {
        QVERIFY(showActive(InputFrm));
        InputFrm->CreateClick(); // ends with the output window visible, as "Quit" does
        // Create has brought the output window to the front, so the input window must be made
        // active again or the key would go to the wrong one.
        QVERIFY(showActive(InputFrm));
        QTimer::singleShot(0, [] { pressIn(InputFrm, Qt::Key_Q, Qt::ControlModifier); });
        QTimer::singleShot(5000, [] { QApplication::exit(1); });
        QCOMPARE(QApplication::exec(), 0);
        QVERIFY(!InputFrm->isVisible());
    }

    void ctrlWHidesTheSideWindow_data()
    {
        QTest::addColumn<QString>("window");
        QTest::newRow("output") << u"output"_s;
        QTest::newRow("help") << u"help"_s;
        QTest::newRow("about") << u"about"_s;
    }
    void ctrlWHidesTheSideWindow()
    {
        QFETCH(QString, window);
        TForm *form = formNamed(window);
        QVERIFY(showActive(InputFrm));
        QVERIFY(showActive(form));
        // The side window was shown last and is active, so the key reaches it and not the input
        // window behind it.
        pressIn(form, Qt::Key_W, Qt::ControlModifier);
        QTRY_VERIFY(!form->isVisible());
        QVERIFY(InputFrm->isVisible());
    }

    // Each key works in its own window only: typed elsewhere, it does nothing.
    void keysBelongToTheirWindow_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("Ctrl+Return in help") << u"help"_s << int(Qt::Key_Return) << int(Qt::ControlModifier);
        QTest::newRow("F1 in about") << u"about"_s << int(Qt::Key_F1) << int(Qt::NoModifier);
        QTest::newRow("Ctrl+Q in output") << u"output"_s << int(Qt::Key_Q) << int(Qt::ControlModifier);
        QTest::newRow("Ctrl+W in input") << u"input"_s << int(Qt::Key_W) << int(Qt::ControlModifier);
    }
    void keysBelongToTheirWindow()
    {
        QFETCH(QString, window);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        TForm *form = formNamed(window);
        QVERIFY(showActive(InputFrm));
        QVERIFY(showActive(form));
        // Both lists of visible windows follow this order, so they can be compared as wholes: for
        // the help row they are true, false, false, true.
        const QList<TForm *> all{InputFrm, OutputFrm, AboutBox, HelpFrm};
        QList<bool> visible;
        for (TForm *each : all)
            visible << each->isVisible();
        int clicks = 0;
        // Watches every button in all four windows, because a stray shortcut could press one in a
        // window other than the active one.
        for (TForm *each : all)
            for (QAbstractButton *button : each->findChildren<QAbstractButton *>())
                connect(button, &QAbstractButton::pressed, [&clicks] { ++clicks; });

        pressIn(form, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(clicks, 0); // a shortcut's press starts at once; the click follows it
        QList<bool> after;
        for (TForm *each : all)
            after << each->isVisible();
        // Catches a key that shows or hides a window without going through a button.
        QCOMPARE(after, visible);
    }
};

BRISKLET_TEST_MAIN(ShortcutsTest)
#include "shortcuts_test.moc"
