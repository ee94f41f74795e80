/*
 * Checks the modal information box by opening it with toolkit::showInformation, which returns only
 * once the box is closed. Whatever has to happen while it is open is therefore handed to WhenOpen
 * beforehand, which polls from a timer, runs the action inside the modal loop and records that it
 * ran. The action reads or drives the box and normally closes it; the test then goes on and
 * compares what was noted. Tests that need no modal loop build a TInformationBox directly and look
 * at its label, font and accessible interface.
 */
#include "tests/support/pretend_screen.h"
#include "tests/support/test_main.h"
#include "toolkit/base/design_faces.h"
#include "toolkit/base/screen_metrics.h"
#include "toolkit/widgets/bit_btn.h"
#include "toolkit/widgets/form.h"
#include "toolkit/widgets/information_box.h"
#include "toolkit/widgets/win95_button.h"

#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QSignalSpy>
#include <QTimer>
#include <functional>

namespace {
using namespace Qt::StringLiterals;

const QString Message = u"Paste the code into your HTML document."_s;

// Runs `action` on the information box as soon as it is open and active, from inside its modal
// loop. Returns false if the box never opened.
class WhenOpen : public QObject
{
public:
    // Has to be constructed before showInformation is called: that call blocks, and the timer
    // started here is what gets control back once its event loop runs.
    explicit WhenOpen(std::function<void(TInformationBox *)> action) : m_action(std::move(action))
    {
        m_poll.setInterval(0);
        connect(&m_poll, &QTimer::timeout, this, [this] {
            auto *box = qobject_cast<TInformationBox *>(QApplication::activeModalWidget());
            // Until the box is up there is no active modal widget of this type, so the timer
            // simply fires again on the next pass of the loop.
            if (!box)
                return;
            // Stopped before the wait below, which processes events itself: a zero-interval timer
            // still running would enter this lambda again and run the action twice.
            m_poll.stop();
            QVERIFY(QTest::qWaitForWindowActive(box));
            // Set before the action, so a check that fails inside the action is not mistaken for a
            // box that never opened.
            ran = true;
            m_action(box);
        });
        m_poll.start();
    }
    bool ran = false;

private:
    std::function<void(TInformationBox *)> m_action;
    QTimer m_poll;
};

// Keys go to the focused widget, as they would from a real keyboard, and to the box itself when
// nothing has the focus.
QWidget *keyTarget(TInformationBox *box)
{
    QWidget *focus = QApplication::focusWidget();
    return focus ? focus : box;
}

} // namespace

class InformationBoxTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void showsCaptionIconTextAndOneOkButton()
    {
        // Noted while the box is open and compared after it has closed. A QCOMPARE that fails
        // inside the lambda returns from the lambda at once, before the click that closes the box.
        QString title;
        QString text;
        QList<QAbstractButton *> buttons;
        bool iconShown = false;
        bool modal = false;
        WhenOpen check([&](TInformationBox *box) {
            title = box->windowTitle();
            text = box->findChild<QLabel *>(QStringLiteral("InformationText"))->text();
            // The search goes through all descendants, so a count of one rules out a further
            // button nested deeper in the box.
            buttons = box->findChildren<QAbstractButton *>();
            iconShown = !box->iconLabel()->pixmap().isNull();
            modal = box->windowModality() == Qt::ApplicationModal;
            if (buttons.size() == 1) {
                auto *ok = qobject_cast<TBitBtn *>(buttons.first());
                QVERIFY(ok);
                QCOMPARE(ok->caption(), QStringLiteral("&OK"));
                QCOMPARE(ok->glyph().size(), QSize(36, 18));
                QVERIFY(ok->isDefault());
                QVERIFY(ok->isCancel());
                QVERIFY(ok->hasFocus());
            }
            box->okButton()->click();
        });
        toolkit::showInformation(Message);
        QVERIFY(check.ran);
        QCOMPARE(title, QStringLiteral("Information"));
        QCOMPARE(text, Message);
        QCOMPARE(buttons.size(), 1);
        QVERIFY(iconShown);
        QVERIFY(modal);
        QVERIFY(!QApplication::activeModalWidget());
    }

    void textIsShownAsWritten()
    {
        // A label left to detect the format itself would take this string for rich text. text()
        // gives back the same string either way, so it is the format check that proves the tags
        // are shown as characters.
        TInformationBox box(QStringLiteral("<b>not bold</b> & more"));
        QCOMPARE(box.textLabel()->text(), QStringLiteral("<b>not bold</b> & more"));
        QCOMPARE(box.textLabel()->textFormat(), Qt::PlainText);
    }

    void closesByKeyOrClick_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("Return") << int(Qt::Key_Return) << int(Qt::NoModifier);
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier);
        QTest::newRow("Escape") << int(Qt::Key_Escape) << int(Qt::NoModifier);
        QTest::newRow("Space") << int(Qt::Key_Space) << int(Qt::NoModifier);
        QTest::newRow("Alt+O") << int(Qt::Key_O) << int(Qt::AltModifier);
        // Key 0 marks the row that clicks with the mouse instead of typing. Alt+O above is the
        // mnemonic of the caption "&OK".
        QTest::newRow("mouse click") << 0 << 0;
    }
    void closesByKeyOrClick()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        WhenOpen close([&](TInformationBox *box) {
            if (key == 0)
                QTest::mouseClick(box->okButton(), Qt::LeftButton, {}, box->okButton()->rect().center());
            else
                QTest::keyClick(keyTarget(box), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        });
        // Returns only once the box is closed; a key that does not close it keeps the test waiting
        // until the guard below closes the box and fails.
        QTimer guard;
        // The guard's reject() also makes showInformation return, so this flag is what tells a box
        // closed by the key from one closed by the guard.
        bool guardFired = false;
        guard.setSingleShot(true);
        connect(&guard, &QTimer::timeout, this, [&] {
            guardFired = true;
            if (auto *box = qobject_cast<TInformationBox *>(QApplication::activeModalWidget()))
                box->reject();
        });
        guard.start(5000);
        toolkit::showInformation(Message);
        QVERIFY(close.ran);
        QVERIFY(!guardFired);
    }

    // Input arrives the way the window system delivers it, through the window, where modality applies.
    void otherWindowsTakeNoInputWhileOpen()
    {
        TForm window;
        auto *button = new TWin95Button(&window);
        button->setGeometry(10, 10, 100, 29);
        auto *edit = new QLineEdit(&window);
        edit->setGeometry(10, 45, 100, 24);
        window.resize(200, 80);
        QSignalSpy downs(button, &TWin95Button::OnMouseDown);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // In window coordinates: the button covers x 10 to 109 and y 10 to 38, so (60, 24) is its
        // middle.
        const QPoint onButton(60, 24);
        QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, onButton);
        // A key sent to the window ends up in its focus widget, so without this the typed letter
        // would not reach the edit.
        edit->setFocus();
        QTest::keyClick(window.windowHandle(), Qt::Key_A);
        // The window takes input before the box opens...
        QCOMPARE(downs.count(), 1);
        QCOMPARE(edit->text(), QStringLiteral("a"));

        // Starts at -1 so that a probe that never ran cannot pass for one that counted no clicks.
        int downsWhileOpen = -1;
        QString textWhileOpen;
        WhenOpen probe([&](TInformationBox *box) {
            QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, onButton);
            QTest::mouseClick(window.windowHandle(), Qt::RightButton, {}, onButton);
            QTest::keyClick(window.windowHandle(), Qt::Key_B);
            // Takes off the one click made before the box opened: a count still at 1 gives 0.
            downsWhileOpen = int(downs.count()) - 1;
            textWhileOpen = edit->text();
            box->okButton()->click();
        });
        toolkit::showInformation(Message);
        QVERIFY(probe.ran);
        // ...but none while it is open...
        QCOMPARE(downsWhileOpen, 0);
        QCOMPARE(textWhileOpen, QStringLiteral("a"));

        // ...and again once it is closed.
        QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, onButton);
        QCOMPARE(downs.count(), 2);
    }

    void standsCenteredOnTheScreen()
    {
        // Stays false if the comparison below times out, because QTRY_COMPARE then returns from
        // the lambda. The box is still open at that point, and the guard closes it.
        bool centered = false;
        WhenOpen check([&](TInformationBox *box) {
            const QRect screen = box->screen()->geometry();
            // A lambda, not a value, because the frame may get its final size only after the box
            // is shown; each retry works out the position from the current size.
            auto expected = [&] {
                // centeredPosition is given sizes only, so the screen's own corner is added for a
                // screen that does not start at (0, 0).
                return screen.topLeft() +
                       toolkit::centeredPosition(screen.size(), box->frameGeometry().size());
            };
            // Once the frame is known the box stands centred by its outer size.
            QTRY_COMPARE(box->frameGeometry().topLeft(), expected());
            centered = true;
            box->okButton()->click();
        });
        QTimer guard;
        guard.setSingleShot(true);
        connect(&guard, &QTimer::timeout, this, [] {
            if (auto *box = qobject_cast<TInformationBox *>(QApplication::activeModalWidget()))
                box->reject();
        });
        // Longer than the five seconds QTRY_COMPARE waits by default, so the guard does not close
        // the box while the comparison is still trying.
        guard.start(10000);
        toolkit::showInformation(Message);
        QVERIFY(check.ran);
        QVERIFY(centered);
    }

    void fontIsScaledToTheScreen_data()
    {
        // The size grows from 11 pixels at 96 ppi in proportion: 11 * 120 / 96 = 13.75 gives 14,
        // and 11 * 144 / 96 = 16.5 gives 17, so a half goes up.
        QTest::addColumn<int>("pixelsPerInch");
        QTest::addColumn<int>("pixelSize");
        QTest::newRow("96 ppi") << 96 << 11;
        QTest::newRow("120 ppi") << 120 << 14; // 13.75
        QTest::newRow("144 ppi") << 144 << 17; // 16.5
    }
    void fontIsScaledToTheScreen()
    {
        QFETCH(int, pixelsPerInch);
        QFETCH(int, pixelSize);
        // Declared before the box, so it is in place when the box picks its font and is destroyed
        // after it.
        const PretendScreen screen(pixelsPerInch);
        TInformationBox box(Message);
        const QFont font = box.textLabel()->font();
        // QFont::family() gives the family asked for, not the one the font system found, so this
        // holds on machines without that face.
        QCOMPARE(font.family(), QStringLiteral("MS Sans Serif"));
        QVERIFY(font.bold());
        QCOMPARE(font.pixelSize(), pixelSize);
    }

    void screenReadersHearAnAlertWithItsText_data()
    {
        // The object name of the child to look up; an empty one stands for the box itself. The
        // button is expected to be called "OK", without the ampersand of its caption.
        QTest::addColumn<QString>("part");
        QTest::addColumn<int>("role");
        QTest::addColumn<QString>("name");
        QTest::newRow("box") << QString() << int(QAccessible::AlertMessage) << u"Information"_s;
        QTest::newRow("text") << u"InformationText"_s << int(QAccessible::StaticText) << Message;
        QTest::newRow("OK button") << u"OKButton"_s << int(QAccessible::Button) << u"OK"_s;
    }
    void screenReadersHearAnAlertWithItsText()
    {
        QFETCH(QString, part);
        QFETCH(int, role);
        QFETCH(QString, name);
        TInformationBox box(Message);
        QObject *object = part.isEmpty() ? &box : box.findChild<QWidget *>(part);
        QVERIFY(object);
        // Qt keeps the interface and owns it, so it is not deleted here.
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(object);
        QVERIFY(accessible);
        QCOMPARE(accessible->role(), QAccessible::Role(role));
        QCOMPARE(accessible->text(QAccessible::Name), name);
        // The label says the message; a description would have it said twice.
        QCOMPARE(accessible->text(QAccessible::Description), QString());
    }
};

BRISKLET_TEST_MAIN(InformationBoxTest)
#include "information_box_test.moc"
