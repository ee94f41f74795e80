/*
 * Checks a plain push button that clicks on Space, Return or keypad Enter while it has the focus,
 * and on the mouse. Stage puts the button beside an edit in a window of a chosen class; the input
 * tests show it, send keys or mouse events through QTest and count OnClick with a QSignalSpy.
 * Stage<QDialog> serves the test where a dialog's own handling of Enter and Escape could
 * interfere.
 */
#include "tests/support/plain_test_main.h"
#include "toolkit/widgets/button.h"

#include <QDialog>
#include <QLineEdit>
#include <QSignalSpy>

using namespace Qt::StringLiterals;

namespace {
// A window with an edit and the button under test.
template <class Window> struct Stage
{
    // First, because the edit and the button are built with it as parent and must be gone before
    // it is destroyed.
    Window window;
    QLineEdit edit{&window};
    TButton button{&window};
    QSignalSpy clicks{&button, &TButton::OnClick};

    Stage()
    {
        window.resize(200, 100);
        button.setGeometry(10, 50, 88, 23);
        button.setCaption(u"Close"_s);
    }

    bool show()
    {
        window.show();
        return QTest::qWaitForWindowActive(&window);
    }
};
} // namespace

class ButtonTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void captionIsReachableByName()
    {
        TButton button;
        QVERIFY(button.setProperty("Caption", u"Close"_s));
        QCOMPARE(button.caption(), u"Close"_s);
        QCOMPARE(button.text(), u"Close"_s);
        QVERIFY(!button.isDefault());
        QVERIFY(!button.autoDefault());
    }

    void keysOnTheFocusedButton_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("clicks");
        QTest::newRow("Space") << int(Qt::Key_Space) << int(Qt::NoModifier) << 1;
        QTest::newRow("Return") << int(Qt::Key_Return) << int(Qt::NoModifier) << 1;
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << 1;
        QTest::newRow("Ctrl+Return") << int(Qt::Key_Return) << int(Qt::ControlModifier) << 0;
        QTest::newRow("Escape") << int(Qt::Key_Escape) << int(Qt::NoModifier) << 0;
        QTest::newRow("letter") << int(Qt::Key_C) << int(Qt::NoModifier) << 0;
    }
    void keysOnTheFocusedButton()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(int, clicks);
        Stage<QWidget> s;
        QVERIFY(s.show());
        s.button.setFocus();
        QTest::keyClick(&s.button, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(s.clicks.count(), clicks);
    }

    // Not even in a dialog, where Qt would make a push button the default one once it had the focus.
    void enterAndEscapeElsewhereLeaveItAlone_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Return") << int(Qt::Key_Return);
        QTest::newRow("Escape") << int(Qt::Key_Escape);
    }
    void enterAndEscapeElsewhereLeaveItAlone()
    {
        QFETCH(int, key);
        Stage<QDialog> s;
        QVERIFY(s.show());
        // The order matters: with the focus going straight to the edit, the button would never
        // have had the chance to become the default one.
        s.button.setFocus();
        s.edit.setFocus();
        QTest::keyClick(&s.edit, Qt::Key(key));
        QCOMPARE(s.clicks.count(), 0);
    }

    void mouseClickEmitsOnClick()
    {
        Stage<QWidget> s;
        QVERIFY(s.show());
        // Without a position QTest clicks the widget's centre.
        QTest::mouseClick(&s.button, Qt::LeftButton);
        QCOMPARE(s.clicks.count(), 1);
        // The click also has to move the focus to the button.
        QCOMPARE(QApplication::focusWidget(), &s.button);
        QTest::mousePress(&s.button, Qt::LeftButton);
        // The button is 88 wide, so x = 108 lies outside it.
        QTest::mouseRelease(&s.button, Qt::LeftButton, {}, QPoint(s.button.width() + 20, 5));
        QCOMPARE(s.clicks.count(), 1); // released outside: no click
    }
};

BRISKLET_TEST_MAIN(ButtonTest)
#include "button_test.moc"
