/*
 * Builds small windows on TForm and checks how they are scaled and given fonts on loading, placed,
 * shown, focused and closed, and how errors thrown in their code are reported. A test describes
 * the window in a Design, adds its controls, calls load() to apply scaling and fonts, and then
 * mostly shows it with showWindow(). Which form is the main one is state shared by the process: it
 * goes to the first form created while no other exists. Tests about ordinary windows therefore
 * create a main form beforehand.
 */
#include "tests/support/message_shown.h"
#include "tests/support/reported_errors.h"
#include "tests/support/test_main.h"
#include "toolkit/base/design_faces.h"
#include "toolkit/base/handler_guard.h"
#include "toolkit/widgets/form.h"
#include "toolkit/widgets/panel.h"

#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <functional>
#include <memory>
#include <stdexcept>

namespace {

using namespace Qt::StringLiterals;

// The settings a window was designed with. Tests name just the fields they change, in the order
// declared here, as designated initializers require. The defaults suit a load at 96 pixels per
// inch with a text height of 16, where nothing has to be scaled.
struct Design
{
    QSize client{200, 100};
    int pixelsPerInch = 96;
    int textHeight = 16;
    // A negative height is a font size in pixels: -13 ends up as a pixelSize() of 13.
    int fontHeight = -13;
    bool scaled = true;
    QString activeControl = {};
};

// A window put together the way a generated description does it: size, dynamic settings, controls.
class TestForm : public TForm
{
public:
    // Sets the design values by property name, before any control exists. Nothing is scaled yet;
    // that waits for load().
    explicit TestForm(const Design &design = {})
    {
        resize(design.client);
        QFont windowFont = font();
        windowFont.setFamily(QStringLiteral("System"));
        setFont(windowFont);
        setProperty("FontHeight", design.fontHeight);
        setProperty("PixelsPerInch", design.pixelsPerInch);
        setProperty("TextHeight", design.textHeight);
        setProperty("Scaled", design.scaled);
        // Left unset when empty, so such a window takes the path of a design that names no
        // starting control.
        if (!design.activeControl.isEmpty())
            setProperty("ActiveControl", design.activeControl);
    }

    // Creates a control owned by its parent, which is the form itself when none is given. The
    // geometry is relative to that parent and in design pixels. Controls added before load() are
    // scaled with the window; those added afterwards keep the geometry given here.
    template <class Control> Control *add(const QString &name, QRect geometry, QWidget *parent = nullptr)
    {
        auto *control = new Control(parent ? parent : this);
        control->setObjectName(name);
        control->setGeometry(geometry);
        return control;
    }

    // Fixes the resolution at 96, so results do not depend on the screen the tests run on. The
    // other overload lets a test choose both the resolution and the text measure.
    void load() { finishLoading(ScreenMetrics{96, toolkit::measureTextHeight}); }
    void load(const ScreenMetrics &screen) { finishLoading(screen); }
};

using Raise = std::function<void()>;

// A window with a handler slot that raises what the test gives it, through the handler guard as the
// program's windows do.
class HandlerForm : public TestForm
{
    Q_OBJECT

public:
    // Has to be set before the button is clicked: calling an empty std::function throws
    // std::bad_function_call, which would be reported in place of the intended error.
    Raise raise;
    int runs = 0;

public Q_SLOTS:
    void BoomClick()
    {
        toolkit::runHandler([&] {
            // Counted before raising, so a run that ends in an exception is counted too.
            ++runs;
            raise();
        });
    }
};

// Raises from an event override, where no handler guard stands.
class EventRaiser : public QObject
{
public:
    bool event(QEvent *event) override
    {
        if (event->type() == QEvent::User)
            throw std::runtime_error("Out of memory");
        return QObject::event(event);
    }
};

// A control that notes every font it is told of while its window is read.
class FontWatcher : public QWidget
{
public:
    using QWidget::QWidget;
    // One entry for each font change, in order of arrival, such as "Liberation Sans 13 bold".
    QStringList seen;

protected:
    void changeEvent(QEvent *event) override
    {
        if (event->type() == QEvent::FontChange)
            seen.append(font().family() + u' ' + QString::number(font().pixelSize()) +
                        (font().bold() ? u" bold"_s : u""_s));
        QWidget::changeEvent(event);
    }
};

// The main window of each test that needs one: the first form created while no other exists.
struct MainAndOther
{
    // Members are constructed in the order declared, which makes this one the main form. Swapping
    // the two would swap their roles.
    TestForm main;
    TestForm other;
    MainAndOther()
    {
        main.load();
        other.load();
    }
};

// The full screen, including any part a task bar covers, since windows are centered on the whole
// of it.
QRect screenArea(const QWidget &w)
{
    return w.screen()->geometry();
}

} // namespace

// Makes Raise known to Qt's meta-type system, so a test data column can hold one. The macro
// belongs at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(Raise)

class FormTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void centeredPositionDropsFractionsAndNegatives_data()
    {
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<QSize>("window");
        QTest::addColumn<QPoint>("expected");
        QTest::newRow("even") << QSize(800, 600) << QSize(200, 100) << QPoint(300, 250);
        QTest::newRow("odd remainder dropped") << QSize(801, 601) << QSize(200, 100) << QPoint(300, 250);
        // (800 - 201) / 2 is 299.5 and (600 - 101) / 2 is 249.5; both lose their fraction.
        QTest::newRow("odd window") << QSize(800, 600) << QSize(201, 101) << QPoint(299, 249);
        QTest::newRow("exact fit") << QSize(640, 480) << QSize(640, 480) << QPoint(0, 0);
        // (640 - 701) / 2 would be negative, so x becomes 0 and the window's left edge stays on
        // the screen. The other axis is still centered: (480 - 100) / 2 = 190.
        QTest::newRow("wider than screen") << QSize(640, 480) << QSize(701, 100) << QPoint(0, 190);
        QTest::newRow("taller than screen") << QSize(640, 480) << QSize(100, 999) << QPoint(270, 0);
    }
    void centeredPositionDropsFractionsAndNegatives()
    {
        QFETCH(QSize, screen);
        QFETCH(QSize, window);
        QFETCH(QPoint, expected);
        QCOMPARE(toolkit::centeredPosition(screen, window), expected);
    }

    void mulDivRoundsHalvesAwayFromZero_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("num");
        QTest::addColumn<int>("den");
        QTest::addColumn<int>("expected");
        QTest::newRow("down") << 369 << 16 << 20 << 295;      // 295.2
        QTest::newRow("up") << 241 << 16 << 20 << 193;        // 192.8
        QTest::newRow("half up") << 5 << 1 << 2 << 3;         // 2.5
        QTest::newRow("negative") << -13 << 120 << 96 << -16; // -16.25
        // -2.5 becomes -3. Adding a half and rounding down would give -2, so the sign has to be
        // taken into account.
        QTest::newRow("negative half") << -5 << 1 << 2 << -3;
    }
    void mulDivRoundsHalvesAwayFromZero()
    {
        QFETCH(int, value);
        QFETCH(int, num);
        QFETCH(int, den);
        QFETCH(int, expected);
        QCOMPARE(toolkit::mulDivRound(value, num, den), expected);
    }

    void firstShowingCentersOnScreen()
    {
        MainAndOther forms;
        forms.other.showWindow();
        QVERIFY(QTest::qWaitForWindowExposed(&forms.other));
        const QRect area = screenArea(forms.other);
        // The frame counts as part of the window, hence frameGeometry(). The screen's own corner
        // is added because a screen need not start at (0, 0).
        QCOMPARE(forms.other.frameGeometry().topLeft(),
                 area.topLeft() + toolkit::centeredPosition(area.size(), forms.other.frameGeometry().size()));
    }

    void showingAgainNeitherMovesNorResets()
    {
        MainAndOther forms;
        auto *edit = forms.other.add<QLineEdit>(QStringLiteral("edit"), {8, 8, 100, 24});
        forms.other.showWindow();
        QVERIFY(QTest::qWaitForWindowExposed(&forms.other));
        forms.other.move(10, 20); // as the user would
        edit->setText(QStringLiteral("kept"));

        forms.main.showWindow();
        // The window is already visible, so this call may bring it forward but must not center it
        // again.
        forms.other.showWindow();
        QVERIFY(forms.other.isVisible());
        QCOMPARE(forms.other.pos(), QPoint(10, 20));
        QCOMPARE(edit->text(), QStringLiteral("kept"));
    }

    void showingAMinimizedWindowRestoresIt()
    {
        MainAndOther forms;
        forms.other.showWindow();
        QVERIFY(QTest::qWaitForWindowExposed(&forms.other));
        forms.other.move(10, 20);
        forms.other.setWindowState(Qt::WindowMinimized);
        // The window system may change the state with a delay, so the check is repeated until it
        // holds or times out.
        QTRY_VERIFY(forms.other.isMinimized());

        forms.other.showWindow();
        QTRY_VERIFY(!forms.other.isMinimized());
        QVERIFY(forms.other.isVisible());
        QCOMPARE(forms.other.pos(), QPoint(10, 20));
    }

    void closingOtherWindowHidesAndKeepsState()
    {
        MainAndOther forms;
        auto *first = forms.other.add<QLineEdit>(QStringLiteral("first"), {8, 8, 100, 24});
        auto *second = forms.other.add<QLineEdit>(QStringLiteral("second"), {8, 40, 100, 24});
        forms.main.showWindow();
        forms.other.showWindow();
        QVERIFY(QTest::qWaitForWindowActive(&forms.other));
        // Focus goes to the second field on purpose. Focus merely starting afresh would land on
        // the first one, and the check after reopening would fail.
        second->setFocus();
        second->setText(QStringLiteral("typed"));
        forms.other.move(30, 40);

        QVERIFY(forms.other.close());
        QVERIFY(!forms.other.isVisible());
        QVERIFY(forms.main.isVisible());

        forms.other.showWindow();
        QVERIFY(QTest::qWaitForWindowActive(&forms.other));
        QCOMPARE(forms.other.pos(), QPoint(30, 40));
        QCOMPARE(second->text(), QStringLiteral("typed"));
        QCOMPARE(QApplication::focusWidget(), second);
        QVERIFY(first->text().isEmpty());
    }

    void frameCloseOfOtherWindowHidesIt()
    {
        MainAndOther forms;
        forms.main.showWindow();
        forms.other.showWindow();
        QVERIFY(QTest::qWaitForWindowExposed(&forms.other));
        // Closes through the QWindow rather than QWidget::close(), so the form has to handle both
        // ways alike.
        forms.other.windowHandle()->close(); // what the frame's close command delivers
        QVERIFY(!forms.other.isVisible());
        QVERIFY(forms.main.isVisible());
    }

    // Closing the main form has to end the event loop even though two other windows are still
    // open, but only after the running handler has returned. The flag set behind close() shows
    // that the handler ran to its end.
    void closingMainWindowEndsTheLoopAfterTheHandler()
    {
        MainAndOther forms;
        TestForm third;
        third.load();
        bool handlerFinished = false;
        // The timer fires once exec() is running, so the close happens inside the loop it has to
        // end.
        QTimer::singleShot(0, &forms.main, [&] {
            forms.other.showWindow();
            third.showWindow();
            forms.main.close();
            handlerFinished = true;
        });
        forms.main.showWindow();
        QCOMPARE(QApplication::exec(), 0);
        QVERIFY(handlerFinished);
    }

    void frameCloseOfMainWindowEndsTheLoop()
    {
        MainAndOther forms;
        QTimer::singleShot(0, &forms.main, [&] {
            forms.other.showWindow();
            forms.main.windowHandle()->close();
        });
        forms.main.showWindow();
        QCOMPARE(QApplication::exec(), 0);
    }

    void frameIsFixedDialogWithoutMinimiseOrMaximise()
    {
        TestForm form({.client = {150, 90}});
        form.load();
        // Equal minimum and maximum sizes keep the user from resizing the window.
        QCOMPARE(form.minimumSize(), QSize(150, 90));
        QCOMPARE(form.maximumSize(), QSize(150, 90));
        const Qt::WindowFlags flags = form.windowFlags();
        QVERIFY(flags & Qt::WindowTitleHint);
        QVERIFY(flags & Qt::WindowCloseButtonHint);
        QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
        QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
    }

    void scalingFollowsResolutionAndTextHeight()
    {
        // The output window's design: 120 pixels per inch, System -16, text height 20.
        TestForm form({.client = {369, 320}, .pixelsPerInch = 120, .textHeight = 20, .fontHeight = -16});
        auto *memo = form.add<QLineEdit>(QStringLiteral("memo"), {5, 10, 360, 231});
        auto *button = form.add<QPushButton>(QStringLiteral("button"), {5, 248, 360, 25});
        // 15 becomes 12 on loading. The ratios 16/20 and 96/120 are the same here, so this value
        // does not tell which of them was applied.
        button->setProperty("FontHeight", -15);
        auto *panel = form.add<QFrame>(QStringLiteral("panel"), {5, 284, 100, 29});
        auto *inner = form.add<QLineEdit>(QStringLiteral("inner"), {2, 2, 50, 10}, panel);
        // A second parent of the same size, with a child at the same place as the QFrame's, to
        // show that a TPanel's children are scaled just like any others.
        auto *bevelPanel = form.add<TPanel>(QStringLiteral("bevelPanel"), {110, 284, 100, 29});
        auto *inBevelPanel = form.add<QLineEdit>(QStringLiteral("inBevelPanel"), {2, 2, 50, 10}, bevelPanel);

        form.load(ScreenMetrics{96, toolkit::measureTextHeight});

        // -16 at 120 becomes -13 at 96, "0" measures 16, so everything scales by 16/20.
        QCOMPARE(form.size(), QSize(295, 256));
        QCOMPARE(form.property("FontHeight").toInt(), -13);
        QCOMPARE(form.property("PixelsPerInch").toInt(), 96);
        // The left edge 5 goes to 4 and the right edge 365 to 292, a width of 288. The top edge 10
        // goes to 8 and the bottom edge 241 to 192.8, rounded to 193, a height of 185.
        QCOMPARE(memo->geometry(), QRect(4, 8, 288, 185));
        QCOMPARE(button->geometry(), QRect(4, 198, 288, 20));
        QCOMPARE(button->font().pixelSize(), 12);
        QCOMPARE(panel->geometry(), QRect(4, 227, 80, 23));
        // Relative to its panel, the left edge 2 goes to 1.6, so 2, and the right edge 52 to 41.6,
        // so 42. The width of 40 is the difference of the rounded edges.
        QCOMPARE(inner->geometry(), QRect(2, 2, 40, 8));
        QCOMPARE(inBevelPanel->geometry(), QRect(2, 2, 40, 8));
        // Edges are scaled, not sizes, so touching controls still touch.
        QCOMPARE(memo->geometry().bottom() + 1, 193);
    }

    void scalingUsesInjectedMeasure()
    {
        TestForm form({.client = {373, 324}, .pixelsPerInch = 96, .textHeight = 16, .fontHeight = -13});
        int measuredPixelSize = 0;
        form.load(ScreenMetrics{120, [&](const QFont &f) {
                                    measuredPixelSize = f.pixelSize();
                                    // With a measured height of 20 against the designed 16 the
                                    // window grows by 20/16: 373 becomes 466.25, so 466, and 324
                                    // becomes 405.
                                    return 20;
                                }});
        QCOMPARE(measuredPixelSize, 16); // 13 * 120 / 96 = 16.25
        QCOMPARE(form.size(), QSize(466, 405));
    }

    void noScalingWhenTextHeightMatches()
    {
        TestForm form({.client = {369, 320}, .pixelsPerInch = 120, .textHeight = 20, .fontHeight = -16});
        auto *edit = form.add<QLineEdit>(QStringLiteral("edit"), {5, 10, 360, 231});
        // The measure returns the design's own text height, so the ratio is 20/20 and the geometry
        // stays, even though the resolutions differ.
        form.load(ScreenMetrics{96, [](const QFont &) { return 20; }});
        QCOMPARE(form.size(), QSize(369, 320));
        QCOMPARE(edit->geometry(), QRect(5, 10, 360, 231));
        QCOMPARE(form.property("FontHeight").toInt(), -13); // the resolution step still applies
    }

    // With Scaled off, neither the resolution nor the text height may touch the window. The same
    // values with scaling on would widen it from 393 to 491 and enlarge the font from 13 to 16.
    void unscaledWindowKeepsItsDesign()
    {
        TestForm form({.client = {393, 356},
                       .pixelsPerInch = 96,
                       .textHeight = 16,
                       .fontHeight = -13,
                       .scaled = false});
        auto *edit = form.add<QLineEdit>(QStringLiteral("edit"), {8, 96, 376, 24});
        form.load(ScreenMetrics{120, [](const QFont &) { return 20; }});
        QCOMPARE(form.size(), QSize(393, 356));
        QCOMPARE(edit->geometry(), QRect(8, 96, 376, 24));
        QCOMPARE(form.font().pixelSize(), 13);
    }

    void designFontsAreSubstituted()
    {
        TestForm form;
        form.load();
        // QFontInfo tells the face really used, whereas QFont::family() tells the one asked for.
        QCOMPARE(QFontInfo(form.font()).family(), QStringLiteral("Liberation Sans"));
        QVERIFY(form.font().bold()); // "System" was a bold face
        QFont sans(QStringLiteral("MS Sans Serif"));
        QCOMPARE(QFontInfo(sans).family(), QStringLiteral("Liberation Sans"));
    }

    // Each face and size a control is laid out in costs a font lookup; the design faces, which the
    // desktop lacks, cost a search for a fallback as well.
    void controlsSeeOnlyTheStandInAndTheirOwnSize()
    {
        TestForm form;
        auto *control = form.add<FontWatcher>(u"prompt"_s, {8, 8, 100, 17});
        QFont own = control->font();
        own.setFamily(u"MS Sans Serif"_s);
        own.setBold(true);
        control->setFont(own);
        control->setProperty("FontHeight", -12);
        auto *follower = form.add<FontWatcher>(u"follower"_s, {8, 30, 100, 17});
        form.load();

        QCOMPARE(control->seen, QStringList({u"Liberation Sans 13 bold"_s, u"Liberation Sans 12 bold"_s}));
        // A control without a font of its own gets no notice at all, and still ends up with the
        // form's font.
        QCOMPARE(follower->seen, QStringList());
        QCOMPARE(follower->font(), form.font());
        QCOMPARE(form.font().family(), u"Liberation Sans"_s);
        QCOMPARE(form.font().pixelSize(), 13);
    }

    void focusStartsOnActiveControl()
    {
        // Takes the main form's role, so the window under test is an ordinary one.
        MainAndOther forms;
        TestForm form({.activeControl = QStringLiteral("ok")});
        form.add<QLineEdit>(QStringLiteral("edit"), {8, 8, 100, 24});
        auto *ok = form.add<QPushButton>(QStringLiteral("ok"), {8, 40, 80, 24});
        // Set up before load(), so that a warning about the name given there fails the test.
        QTest::failOnWarning(QRegularExpression(QStringLiteral("ActiveControl")));
        form.load();
        form.showWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        QCOMPARE(QApplication::focusWidget(), ok);
    }

    void activeControlThatNamesNoControlIsReported()
    {
        MainAndOther forms;
        TestForm form({.activeControl = QStringLiteral("okk")});
        form.setObjectName(QStringLiteral("TOutputFrm"));
        auto *first = form.add<QLineEdit>(QStringLiteral("first"), {8, 8, 100, 24});
        form.add<QPushButton>(QStringLiteral("ok"), {8, 40, 80, 24});
        // Has to be announced before load() issues the warning. QtTest also fails the test if the
        // message does not come.
        QTest::ignoreMessage(QtWarningMsg,
                             "Window TOutputFrm: ActiveControl \"okk\" names no control of the window");
        form.load();
        form.showWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        // A name that matches nothing falls back to the first control in tab order, as if none had
        // been given.
        QCOMPARE(QApplication::focusWidget(), first);
    }

    void firstWindowCreatedIsTheMainOne()
    {
        // Held by pointer so that it can be destroyed while the second form lives on.
        auto first = std::make_unique<TestForm>();
        TestForm second;
        QCOMPARE(TForm::mainForm(), first.get());
        QVERIFY(first->isMainForm());
        QVERIFY(!second.isMainForm());
        // Once the main window is gone, the next window created takes its place.
        first.reset();
        TestForm third;
        QVERIFY(third.isMainForm());
        // A form that already existed is not promoted when the main one goes; the role waits for
        // the next form created.
        QVERIFY(!second.isMainForm());
    }

    void focusStartsOnFirstTabStopAndComesBack()
    {
        MainAndOther forms;
        TestForm form;
        auto *second = form.add<QLineEdit>(QStringLiteral("second"), {8, 40, 100, 24});
        auto *first = form.add<QLineEdit>(QStringLiteral("first"), {8, 8, 100, 24});
        auto *third = form.add<QLineEdit>(QStringLiteral("third"), {8, 72, 100, 24});
        // Tab order differs from creation order, as a .ui file's tab stops may make it.
        QWidget::setTabOrder(first, second);
        QWidget::setTabOrder(second, third);
        form.load();
        form.showWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        QCOMPARE(QApplication::focusWidget(), first);

        // Moves focus off the starting control. Showing the window again must bring it back here,
        // not to the first tab stop.
        second->setFocus();
        forms.main.showWindow();
        QVERIFY(QTest::qWaitForWindowActive(&forms.main));
        form.showWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        QCOMPARE(QApplication::focusWidget(), second);
    }

    void errorInAHandlerIsReportedWhereItIsCalledAndTheWindowGoesOn_data()
    {
        QTest::addColumn<Raise>("raise");
        QTest::addColumn<QString>("message");
        QTest::newRow("standard error")
            << Raise([] { throw std::runtime_error("Not enough timers available"); })
            << u"Not enough timers available"_s;
        // An int carries no message text, so a fixed sentence is reported in its place.
        QTest::newRow("error of another kind") << Raise([] { throw 42; }) << u"An unknown error occurred."_s;
    }
    void errorInAHandlerIsReportedWhereItIsCalledAndTheWindowGoesOn()
    {
        QFETCH(Raise, raise);
        QFETCH(QString, message);
        // Collects the reported messages for the test to compare, so it has to exist before the
        // first error is raised.
        ReportedErrors reported;
        HandlerForm form;
        form.raise = raise;
        auto *button = form.add<QPushButton>(u"Boom"_s, {8, 8, 80, 24});
        // Bound as a .ui file binds its handlers.
        QVERIFY(QObject::connect(button, SIGNAL(clicked()), &form, SLOT(BoomClick())));
        form.load();
        form.showWindow();
        QVERIFY(QTest::qWaitForWindowExposed(&form));

        // Straight from the signal, with no event dispatch around it to catch what the guard missed.
        QVERIFY_THROWS_NO_EXCEPTION(button->click());
        QCOMPARE(reported.messages, QStringList{message});
        // The user's click, and the window takes the next one as well.
        QTest::mouseClick(button, Qt::LeftButton);
        QTest::mouseClick(button, Qt::LeftButton);
        // One direct click() and two mouse clicks. The count shows that an error neither disables
        // the handler nor loses a later click.
        QCOMPARE(form.runs, 3);
        QCOMPARE(reported.messages, QStringList(3, message));
    }

    void errorEscapingAnEventIsReportedAsALastResort()
    {
        ReportedErrors reported;
        EventRaiser raiser;
        QEvent event(QEvent::User);
        // The exception must not come out of sendEvent(). The event counts as not handled, so the
        // result is false.
        QVERIFY(!QCoreApplication::sendEvent(&raiser, &event));
        QCOMPARE(reported.messages, QStringList{u"Out of memory"_s});
        // A timer that still fires shows that the event loop goes on working after the error.
        bool nextEventRan = false;
        QTimer::singleShot(0, [&] { nextEventRan = true; });
        QTRY_VERIFY(nextEventRan);
    }

    void errorMessageBoxCarriesTitleAndText()
    {
        const ShownMessage shown =
            messageShownBy([] { TApplication::instance()->reportError(QStringLiteral("Out of memory")); });
        QCOMPARE(shown.title, TApplication::instance()->title());
        QCOMPARE(shown.text, QStringLiteral("Out of memory"));
    }
};

BRISKLET_TEST_MAIN(FormTest)
#include "form_test.moc"
