/*
 * Exercises TDRLabel in two ways: its properties and blink steps by reading state back, and its
 * painting by comparing rendered pixels with exact colours. Blink tests mostly fire the timer's
 * handler by hand, so the result does not depend on elapsed time. StartRecorder lists the periods
 * with which timers start; it is set up before the label or window under test, so that starts made
 * during construction count too. Painting tests go through Canvas, which puts a label on a parent
 * with a fixed palette and an unsmoothed font, so a pixel's colour tells which part of the drawing
 * put it there.
 */
#include "controls/dr_label.h"
#include "tests/support/image_colors.h"
#include "tests/support/paint_stage.h"
#include "tests/support/plain_test_main.h"
#include "tests/support/reported_errors.h"
#include "tests/support/start_recorder.h"
#include "toolkit/base/handler_guard.h"
#include "toolkit/base/text_drawing.h"
#include "toolkit/widgets/timer.h"
#include "ui_dr_label_fixture.h"

#include <QFontMetrics>
#include <QImage>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <functional>

namespace {

using CountedLabel = PaintCounted<TDRLabel>;
using Stage = PaintStage<CountedLabel>;

// Calls the bound handler directly, so a step happens whether or not the timer is running. The
// cast is needed because blinkTimer() gives a const pointer while the handler takes a plain one.
void tick(TDRLabel &label)
{
    label.blinkTimer()->onTimer()(const_cast<TTimer *>(label.blinkTimer()));
}

// Reads the font colour after each step, so the colour showing before the first step is not in the
// list. Four steps from black text on grey give grey, black, grey, black.
QList<TColor> ticks(TDRLabel &label, int count)
{
    QList<TColor> colors;
    for (int i = 0; i < count; ++i) {
        tick(label);
        colors << label.fontColor();
    }
    return colors;
}

// The colours a painting test must tell apart have different values. Frame and WindowText are both
// black, which does no harm because Canvas gives the caption clBlue.
const QRgb Face = qRgb(192, 192, 192);    // clBtnFace
const QRgb Window = qRgb(255, 255, 255);  // clWindow
const QRgb Highlight = qRgb(255, 255, 0); // clBtnHighlight
const QRgb Shadow = qRgb(128, 128, 128);  // clBtnShadow
const QRgb Frame = qRgb(0, 0, 0);         // clWindowFrame
const QRgb Gray = qRgb(100, 100, 100);    // clGrayText
const QRgb Behind = qRgb(255, 0, 255);    // the parent's background
const QRgb Text = qRgb(0, 0, 255);        // clBlue, the caption
const QRgb ShadowCopy = qRgb(255, 0, 0);  // clRed, the shadow copy
const QRgb WindowText = qRgb(0, 0, 0);    // clWindowText

// Gives the system colours fixed values, so that expected pixels do not depend on the desktop's
// theme.
QPalette knownPalette()
{
    QPalette palette;
    palette.setColor(QPalette::Window, Behind);
    palette.setColor(QPalette::Base, Window);
    palette.setColor(QPalette::Button, Face);
    palette.setColor(QPalette::Light, Highlight);
    palette.setColor(QPalette::Dark, Shadow);
    palette.setColor(QPalette::Shadow, Frame);
    palette.setColor(QPalette::WindowText, WindowText);
    // Must follow the WindowText line above: setColor without a group writes all groups and would
    // overwrite this grey.
    palette.setColor(QPalette::Disabled, QPalette::WindowText, Gray);
    return palette;
}

// Without antialiasing a glyph pixel has exactly the text colour, with no blends at the edges,
// which the exact comparisons below rely on. The size is in pixels, so the screen's resolution
// does not change it.
QFont crispFont()
{
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(13);
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

// A label on a parent of a known background, painted as the parent would show it.
struct Canvas
{
    // Must stay ahead of label: members are initialised in order of declaration, and label's
    // initialiser takes this widget's address. The parent also owns the label and deletes it.
    QWidget parent;
    TDRLabel *label = new TDRLabel(&parent);

    // The parent is 20 pixels larger each way and the label sits at 10,10, which leaves a 10 pixel
    // margin all round. A 60x20 label gets an 80x40 parent.
    explicit Canvas(QSize labelSize = {60, 20})
    {
        parent.setPalette(knownPalette());
        // Makes the parent fill itself with Behind, the colour a transparent label has to let
        // through.
        parent.setAutoFillBackground(true);
        parent.resize(labelSize + QSize(20, 20));
        // Keeps the size the test asked for, whatever caption or font is set later.
        label->setAutoSize(false);
        label->setGeometry(QRect(QPoint(10, 10), labelSize));
        label->setFont(crispFont());
        label->setColor(clBtnFace);
        label->setFontColor(clBlue);
        // Replaces the constructor's clBtnHighlight, which would give the shadow copy the same
        // yellow as the light side of a raised or lowered frame.
        label->setShadowColor(clRed);
    }

    // Renders afresh at each call, so a test can change a property and take another picture.
    QImage image()
    {
        QImage image(parent.size(), QImage::Format_RGB32);
        // A pixel that nothing paints stays green, which is none of the colours expected here, so
        // it fails the comparison.
        image.fill(Qt::green);
        parent.render(&image);
        return image;
    }

    // The label's own pixels.
    QImage labelImage() { return image().copy(label->geometry()); }
};

// Tells whether a pixel belongs to the first line pair (left and top) or the second (right and
// bottom). For 12x9 the first covers column 0 down to row 6 and row 0 up to column 9; the second
// covers column 10 down to row 7 and row 7 up to column 10. The corners 10,0 and 0,7 thus belong
// to the second pair, and column 11 and row 8 to neither.
bool isFramePixel(int x, int y, QSize size, bool first)
{
    const int w = size.width();
    const int h = size.height();
    if (first)
        return (x == 0 && y <= h - 3) || (y == 0 && x <= w - 3);
    return (x == w - 2 && y <= h - 2) || (y == h - 2 && x <= w - 2);
}

} // namespace

// Qt Test runs the private slots as tests and feeds a slot from the rows of the one with the same
// name plus _data. The class has no data members, so tests share no label and each can be run
// alone.
class DRLabelTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void startsWithTheConstructorsValues()
    {
        // Comes before the label so that a timer start inside the constructor would be caught.
        StartRecorder recorder;
        TDRLabel label;
        // The base label's size, grown by Deep; the base label's own values are its tests' business.
        QCOMPARE(label.size(), TCustomLabel().size() + QSize(1, 1));
        QCOMPARE(label.hiColor(), clBlue);
        QCOMPARE(label.loColor(), clNavy);
        QCOMPARE(label.border(), TDRLabel::boNone);
        QVERIFY(label.ctl3D());
        QCOMPARE(label.blinkInterval(), qint16(300));
        QCOMPARE(label.blink(), TDRLabel::blNone);
        QCOMPARE(label.shadowColor(), clBtnHighlight);
        QCOMPARE(label.deep(), 1);
        // The timer: owned, 300 ms, disabled, bound, and never started on the way.
        QCOMPARE(label.blinkTimer()->parent(), &label);
        QCOMPARE(label.blinkTimer()->interval(), quint16(300));
        QVERIFY(!label.blinkTimer()->enabled());
        QVERIFY(label.blinkTimer()->onTimer());
        QVERIFY(!label.blinkTimer()->isActive());
        QVERIFY(recorder.starts.isEmpty());
    }

    void theTimersHandlerIsTheBlinkStep()
    {
        TDRLabel label;
        // The mode starts from clWindowText, so only the step through the handler can bring
        // HiColor's clBlue.
        label.setBlink(TDRLabel::blHiLo);
        tick(label);
        QCOMPARE(label.fontColor(), clBlue);
    }

    // Each row writes one property by name on a fresh label. Rows with repaints false either write
    // the value already held or one the label refuses; stored is what must be read back.
    // Enumerations are written by key name and read back as numbers.
    void propertyWrites_data()
    {
        QTest::addColumn<QByteArray>("property");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("repaints");
        QTest::addColumn<QVariant>("stored");
        QTest::newRow("HiColor clBlue")
            << QByteArray("HiColor") << QVariant(clBlue) << false << QVariant(clBlue);
        QTest::newRow("HiColor clRed") << QByteArray("HiColor") << QVariant(clRed) << true << QVariant(clRed);
        QTest::newRow("LoColor clNavy")
            << QByteArray("LoColor") << QVariant(clNavy) << false << QVariant(clNavy);
        QTest::newRow("LoColor clMaroon")
            << QByteArray("LoColor") << QVariant(clMaroon) << true << QVariant(clMaroon);
        QTest::newRow("Border boNone") << QByteArray("Border") << QVariant(QStringLiteral("boNone")) << false
                                       << QVariant(int(TDRLabel::boNone));
        QTest::newRow("Border boSingle") << QByteArray("Border") << QVariant(QStringLiteral("boSingle"))
                                         << true << QVariant(int(TDRLabel::boSingle));
        QTest::newRow("Ctl3D true") << QByteArray("Ctl3D") << QVariant(true) << false << QVariant(true);
        QTest::newRow("Ctl3D false") << QByteArray("Ctl3D") << QVariant(false) << true << QVariant(false);
        QTest::newRow("BlinkInterval 300")
            << QByteArray("BlinkInterval") << QVariant(300) << false << QVariant(300);
        // The negative value is kept signed in the property; only the timer sees it as unsigned.
        QTest::newRow("BlinkInterval -100")
            << QByteArray("BlinkInterval") << QVariant(-100) << true << QVariant(-100);
        QTest::newRow("Blink blNone") << QByteArray("Blink") << QVariant(QStringLiteral("blNone")) << false
                                      << QVariant(int(TDRLabel::blNone));
        QTest::newRow("Blink blBlink") << QByteArray("Blink") << QVariant(QStringLiteral("blBlink")) << true
                                       << QVariant(int(TDRLabel::blBlink));
        QTest::newRow("ShadowColor clBtnHighlight")
            << QByteArray("ShadowColor") << QVariant(clBtnHighlight) << false << QVariant(clBtnHighlight);
        QTest::newRow("ShadowColor clWhite")
            << QByteArray("ShadowColor") << QVariant(clWhite) << true << QVariant(clWhite);
        QTest::newRow("Deep 1") << QByteArray("Deep") << QVariant(1) << false << QVariant(1);
        QTest::newRow("Deep 2") << QByteArray("Deep") << QVariant(2) << true << QVariant(2);
        // 0 and 3 are ignored rather than moved into range: a clamped 3 would read back as 2, but
        // the old value 1 stays.
        QTest::newRow("Deep 0") << QByteArray("Deep") << QVariant(0) << false << QVariant(1);
        QTest::newRow("Deep 3") << QByteArray("Deep") << QVariant(3) << false << QVariant(1);
    }
    void propertyWrites()
    {
        QFETCH(QByteArray, property);
        QFETCH(QVariant, value);
        QFETCH(bool, repaints);
        QFETCH(QVariant, stored);
        StartRecorder recorder;
        Stage stage;
        const QSize size = stage.label->size();

        // setProperty returns false for a name that is not a declared property, so a misspelt row
        // fails here instead of quietly creating a dynamic property.
        const std::optional<int> paints =
            stage.paintsFor([&] { QVERIFY(stage.label->setProperty(property.constData(), value)); });
        // Guards the dereference on the next line: an empty result fails the test here.
        QVERIFY(paints);
        QCOMPARE(*paints > 0, repaints);
        // Both sides go through int because the value read may be of another variant type than the
        // one in the row.
        QCOMPARE(stage.label->property(property.constData()).toInt(), stored.toInt());
        QCOMPARE(stage.label->size(), size); // Deep shifts the shadow, never the label
        // Left out for the repainting rows, since switching Blink to blBlink rightly starts the
        // timer.
        if (!repaints)
            QVERIFY(recorder.starts.isEmpty());
    }

    void blinkIntervalIsTheTimersPeriod_data()
    {
        QTest::addColumn<int>("interval");
        QTest::addColumn<int>("period");
        QTest::newRow("500") << 500 << 500;
        // The signed 16-bit value is reread as unsigned: 65536 - 100 = 65436 ms.
        QTest::newRow("-100") << -100 << 65436;
        QTest::newRow("0") << 0 << 0;
    }
    void blinkIntervalIsTheTimersPeriod()
    {
        QFETCH(int, interval);
        QFETCH(int, period);
        TDRLabel label;
        // Blinking is on before the interval changes, so the timer is already running and 0 has
        // something to stop.
        label.setBlink(TDRLabel::blBlink);
        label.setBlinkInterval(qint16(interval));
        QCOMPARE(label.blinkTimer()->interval(), quint16(period));
        QCOMPARE(label.blinkTimer()->isActive(), period != 0);
        QCOMPARE(label.blink(), TDRLabel::blBlink); // 0 freezes the steps, not the mode
    }

    void blinkOnBlackTextOnGrey()
    {
        // An explicit grey rather than clBtnFace, set as the label's own colour: the hidden phase
        // of blBlink shows the text in exactly this value.
        const TColor grey = toolkit::rgbColor(192, 192, 192);
        TDRLabel label;
        label.setColor(grey);
        label.setFontColor(clBlack);
        label.setBlink(TDRLabel::blBlink);
        QVERIFY(label.blinkTimer()->isActive());
        QCOMPARE(label.fontColor(), clBlack);
        QCOMPARE(ticks(label, 4), (QList<TColor>{grey, clBlack, grey, clBlack}));
        // A fifth step leaves the text hidden in grey, so the black read below can only come from
        // switching blinking off.
        tick(label);
        label.setBlink(TDRLabel::blNone);
        QCOMPARE(label.fontColor(), clBlack);
        QVERIFY(!label.blinkTimer()->isActive());
    }

    // Choosing blHiLo drops the red set before it and shows clWindowText. Steps then go to HiColor
    // first and alternate with LoColor, and switching off gives back clWindowText, not red.
    void hiLoReturnsToTheConstructorsColor()
    {
        TDRLabel label;
        label.setFontColor(clRed);
        label.setBlink(TDRLabel::blHiLo);
        QCOMPARE(label.fontColor(), clWindowText);
        QCOMPARE(ticks(label, 3), (QList<TColor>{clBlue, clNavy, clBlue}));
        label.setBlink(TDRLabel::blNone);
        QCOMPARE(label.fontColor(), clWindowText);
    }

    // A step shows LoColor when HiColor is showing, and HiColor otherwise. With HiColor equal to
    // the starting clWindowText, the first step therefore goes to clNavy.
    void hiLoStartsWithLoWhenTheSavedColorIsHi()
    {
        TDRLabel label;
        label.setHiColor(clWindowText);
        label.setBlink(TDRLabel::blHiLo);
        QCOMPARE(ticks(label, 3), (QList<TColor>{clNavy, clWindowText, clNavy}));
    }

    void hiLoToBlinkKeepsTheColorShowing()
    {
        StartRecorder recorder;
        TDRLabel label;
        label.setBlink(TDRLabel::blHiLo);
        QCOMPARE(ticks(label, 2), (QList<TColor>{clBlue, clNavy}));
        // Forgets the start made by entering blHiLo, so that only the change of mode is observed.
        recorder.starts.clear();

        label.setBlink(TDRLabel::blBlink);
        QVERIFY(label.blinkTimer()->isActive());
        QVERIFY(recorder.starts.isEmpty()); // kept running, period not restarted
        // The navy showing at the switch becomes the colour that blBlink hides and shows. Three
        // steps end in the hidden phase, so the navy after blNone has been restored.
        QCOMPARE(ticks(label, 3), (QList<TColor>{clWindow, clNavy, clWindow}));
        label.setBlink(TDRLabel::blNone);
        QCOMPARE(label.fontColor(), clNavy);
    }

    void blinkToHiLoKeepsThePeriod()
    {
        StartRecorder recorder;
        TDRLabel label;
        label.setBlink(TDRLabel::blBlink);
        QCOMPARE(recorder.starts, QList<quint16>{300});
        label.setBlink(TDRLabel::blHiLo);
        // Still the single entry from entering blBlink: changing between two blinking modes adds
        // no start.
        QCOMPARE(recorder.starts, QList<quint16>{300});
        QVERIFY(label.blinkTimer()->isActive());
    }

    // Text and background hold the same colour, so each step writes the value already there and
    // must cause no paint.
    void blinkingInvisibleTextRedrawsNothing()
    {
        Stage stage;
        stage.label->setColor(clWhite);
        stage.label->setFontColor(clWhite);
        stage.label->setBlink(TDRLabel::blBlink);
        for (int i = 0; i < 3; ++i) {
            const std::optional<int> paints = stage.paintsFor([&] { tick(*stage.label); });
            QVERIFY(paints);
            QCOMPARE(*paints, 0);
            QCOMPARE(stage.label->fontColor(), clWhite);
        }
    }

    // The first step goes from clWindowText to red and paints once; after that red replaces red,
    // and no paint may follow.
    void hiEqualToLoRedrawsNothingAfterTheFirstStep()
    {
        Stage stage;
        stage.label->setHiColor(clRed);
        stage.label->setLoColor(clRed);
        stage.label->setBlink(TDRLabel::blHiLo);
        std::optional<int> paints = stage.paintsFor([&] { tick(*stage.label); });
        QVERIFY(paints);
        QCOMPARE(*paints, 1);
        for (int i = 0; i < 3; ++i) {
            paints = stage.paintsFor([&] { tick(*stage.label); });
            QVERIFY(paints);
            QCOMPARE(*paints, 0);
            QCOMPARE(stage.label->fontColor(), clRed);
        }
    }

    void intervalChangeRestartsThePeriod()
    {
        StartRecorder recorder;
        TDRLabel label;
        label.setBlink(TDRLabel::blBlink);
        // Drops the 300 ms start from setBlink, leaving just the starts that interval changes
        // cause.
        recorder.starts.clear();
        label.setBlinkInterval(500);
        QCOMPARE(recorder.starts, QList<quint16>{500});
        // Writing the same interval again must not restart the period, so the list keeps one
        // entry. The 0 below adds none either, and stops the timer.
        label.setBlinkInterval(500);
        QCOMPARE(recorder.starts, QList<quint16>{500});
        label.setBlinkInterval(0);
        QCOMPARE(recorder.starts, QList<quint16>{500});
        QVERIFY(!label.blinkTimer()->isActive());
    }

    // Steps come from the running timer here, not from tick(). QTRY_COMPARE runs the event loop
    // until the value matches or its timeout passes, so this waits for a hidden phase and then for
    // a visible one.
    void theTimerDrivesTheSteps()
    {
        TDRLabel label;
        label.setFontColor(clBlack);
        label.setBlinkInterval(1);
        label.setBlink(TDRLabel::blBlink);
        QTRY_COMPARE(label.fontColor(), clWindow);
        QTRY_COMPARE(label.fontColor(), clBlack);
    }

    // A step that changes the colour writes the label's font, which cuts the link to the parent's.
    // The parent's later 30 pixel font then no longer reaches the label, which stays at 13.
    void aBlinkStepEndsFollowingTheParentsFont()
    {
        QWidget parent;
        QFont small = crispFont();
        parent.setFont(small);
        // Declared after the parent, so it is destroyed first and has left the parent's children
        // before the parent would delete them.
        TDRLabel label(&parent);
        label.setBlink(TDRLabel::blHiLo);
        QVERIFY(label.parentFont()); // the saved colour was already showing: nothing changed
        tick(label);
        QVERIFY(!label.parentFont());
        QFont big = small;
        big.setPixelSize(30);
        parent.setFont(big);
        QCOMPARE(label.font().pixelSize(), 13);
    }

    // Makes the timer's start fail and checks both the message reported and the state left behind:
    // the mode stays set although nothing runs.
    void noTimerLeftForBlinkingIsReported()
    {
        ReportedErrors reported;
        StartRecorder recorder;
        recorder.failing = true;
        TDRLabel label;
        // Differs from clWindowText, so the colour check at the end shows that entering the mode
        // did change it.
        label.setFontColor(clRed);

        // As a window's handler would set it.
        toolkit::runHandler([&] { label.setBlink(TDRLabel::blHiLo); });
        QCOMPARE(reported.messages, QStringList{QStringLiteral("Not enough timers available")});
        // The mode and its colour change happened before the timer failed to start.
        QCOMPARE(label.blink(), TDRLabel::blHiLo);
        QCOMPARE(label.fontColor(), clWindowText);
        QVERIFY(!label.blinkTimer()->isActive());
    }

    // The label lives on the heap so the test decides when it dies. The wait proves that the timer
    // has really fired, so it is destroyed while in use; QPointer turns null once its object is
    // gone.
    void theTimerGoesWithTheLabel()
    {
        auto *label = new TDRLabel;
        QPointer<const TTimer> timer = label->blinkTimer();
        label->setBlinkInterval(1);
        label->setBlink(TDRLabel::blBlink);
        QTRY_VERIFY(label->fontColor() == clWindow);
        delete label;
        QVERIFY(timer.isNull());
    }

    void loadsFromAUiFile()
    {
        // Set up before setupUi, because the timer start to be counted happens while the form is
        // being built.
        StartRecorder recorder;
        QWidget window;
        Ui::DRLabelFixture ui;
        ui.setupUi(&window);

        // Set like the input window's labels: nothing beyond construction but bounds, alignment,
        // auto-size and caption, and so no timer ever started for it.
        TDRLabel constructed;
        const TDRLabel &heading = *ui.Heading;
        QCOMPARE(heading.caption(), QStringLiteral("Brisklet"));
        QCOMPARE(heading.alignment(), TCustomLabel::taCenter);
        QVERIFY(!heading.autoSize());
        QCOMPARE(heading.geometry(), QRect(8, 8, 150, 30));
        // Compared with a freshly constructed label instead of fixed values, so this keeps holding
        // if a constructor default changes.
        for (const char *name :
             {"HiColor", "LoColor", "Border", "Ctl3D", "BlinkInterval", "Blink", "ShadowColor", "Deep",
              "FontColor", "ShowAccelChar", "Transparent", "WordWrap"})
            QCOMPARE(heading.property(name), constructed.property(name));
        QVERIFY(!heading.blinkTimer()->isActive());

        const TDRLabel &decorated = *ui.Decorated;
        QCOMPARE(decorated.caption(), QStringLiteral("&Blinking"));
        QCOMPARE(decorated.alignment(), TCustomLabel::taRightJustify);
        QCOMPARE(decorated.fontColor(), clMaroon);
        QCOMPARE(decorated.hiColor(), clRed);
        QCOMPARE(decorated.loColor(), clMaroon);
        QCOMPARE(decorated.border(), TDRLabel::boLowered);
        QVERIFY(!decorated.ctl3D());
        QCOMPARE(decorated.blinkInterval(), qint16(-100));
        QCOMPARE(decorated.blink(), TDRLabel::blBlink);
        QCOMPARE(decorated.shadowColor(), clWhite);
        QCOMPARE(decorated.deep(), 2);
        // One start for the whole form: the plain heading causes none, and the decorated label
        // starts once with its final interval, -100 read as 65436.
        QCOMPARE(recorder.starts, QList<quint16>{65436});
    }

    // Painting

    void frames_data()
    {
        // The column first is the colour of the left and top lines, second that of the right and
        // bottom ones. Raised and lowered swap the two; boNone expects Face for both, so no line
        // at all.
        QTest::addColumn<int>("border");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QRgb>("first");
        QTest::addColumn<QRgb>("second");
        QTest::newRow("boSingle 10x10") << int(TDRLabel::boSingle) << QSize(10, 10) << Frame << Frame;
        // A size that is not square shows up any mix-up of width and height, which 10x10 would
        // hide.
        QTest::newRow("boSingle 12x9") << int(TDRLabel::boSingle) << QSize(12, 9) << Frame << Frame;
        QTest::newRow("boRaised 12x9") << int(TDRLabel::boRaised) << QSize(12, 9) << Highlight << Shadow;
        QTest::newRow("boLowered 12x9") << int(TDRLabel::boLowered) << QSize(12, 9) << Shadow << Highlight;
        QTest::newRow("boNone 12x9") << int(TDRLabel::boNone) << QSize(12, 9) << Face << Face;
    }
    void frames()
    {
        QFETCH(int, border);
        QFETCH(QSize, size);
        QFETCH(QRgb, first);
        QFETCH(QRgb, second);
        // No caption is set, so apart from the frame the label must be plain Face.
        Canvas canvas(size);
        canvas.label->setBorder(TDRLabel::TDRBorder(border));
        const QImage image = canvas.labelImage();
        for (int y = 0; y < size.height(); ++y) {
            for (int x = 0; x < size.width(); ++x) {
                const QRgb expected = isFramePixel(x, y, size, true)    ? first
                                      : isFramePixel(x, y, size, false) ? second
                                                                        : Face;
                QVERIFY2(image.pixel(x, y) == expected,
                         qPrintable(QStringLiteral("pixel %1,%2").arg(x).arg(y)));
            }
        }
        // The corners the second colour takes, and the last column and row that keep the background.
        const int w = size.width();
        const int h = size.height();
        // These corners are spelt out without isFramePixel, so a slip in that helper cannot go
        // unnoticed. For 12x9 they are 10,0 and 0,7.
        QCOMPARE(image.pixel(w - 2, 0), second);
        QCOMPARE(image.pixel(0, h - 2), second);
        QCOMPARE(image.pixel(0, 0), first);
        for (int y = 0; y < h; ++y)
            QCOMPARE(image.pixel(w - 1, y), Face);
        for (int x = 0; x < w; ++x)
            QCOMPARE(image.pixel(x, h - 1), Face);
    }

    // The same geometry with literal numbers: the lines lie at 0 and 8, while column and row 9
    // keep the background.
    void singleFrameOnTenByTen()
    {
        Canvas canvas({10, 10});
        canvas.label->setBorder(TDRLabel::boSingle);
        const QImage image = canvas.labelImage();
        for (int i = 0; i <= 8; ++i) {
            QCOMPARE(image.pixel(i, 0), Frame);
            QCOMPARE(image.pixel(0, i), Frame);
            QCOMPARE(image.pixel(8, i), Frame);
            QCOMPARE(image.pixel(i, 8), Frame);
            QCOMPARE(image.pixel(9, i), Face);
            QCOMPARE(image.pixel(i, 9), Face);
        }
        QCOMPARE(image.pixel(4, 4), Face);
    }

    // The caption without its shadow tells where the glyphs are; with the shadow, every other
    // pixel that the moved glyphs cover shows the shadow colour.
    void shadowCopyIsDeepPixelsRightAndDown_data()
    {
        // Rows vary what could move the two copies apart: alignment, depth, accelerator handling,
        // a tab, a line break and the disabled state.
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("alignment");
        QTest::addColumn<int>("deep");
        QTest::addColumn<bool>("showAccelChar");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("Brisklet, Deep 1")
            << QStringLiteral("Brisklet") << int(TCustomLabel::taLeftJustify) << 1 << true << true;
        QTest::newRow("Brisklet, Deep 2, centred")
            << QStringLiteral("Brisklet") << int(TCustomLabel::taCenter) << 2 << true << true;
        QTest::newRow("Brisklet, Deep 2, right-aligned")
            << QStringLiteral("Brisklet") << int(TCustomLabel::taRightJustify) << 2 << true << true;
        QTest::newRow("&Word") << QStringLiteral("&Word") << int(TCustomLabel::taLeftJustify) << 1 << true
                               << true;
        QTest::newRow("&Word without accelerators")
            << QStringLiteral("&Word") << int(TCustomLabel::taLeftJustify) << 1 << false << true;
        // The row name escapes the backslash to stay readable in the output; the caption holds a
        // real tab.
        QTest::newRow("a\\tb, right-aligned")
            << QStringLiteral("a\tb") << int(TCustomLabel::taRightJustify) << 1 << true << true;
        QTest::newRow("two lines, Deep 2")
            << QStringLiteral("one two") << int(TCustomLabel::taLeftJustify) << 2 << true << true;
        // Disabled text is drawn in Gray, but its shadow copy must keep the shadow colour.
        QTest::newRow("Brisklet, disabled")
            << QStringLiteral("Brisklet") << int(TCustomLabel::taLeftJustify) << 1 << true << false;
    }
    void shadowCopyIsDeepPixelsRightAndDown()
    {
        QFETCH(QString, caption);
        QFETCH(int, alignment);
        QFETCH(int, deep);
        QFETCH(bool, showAccelChar);
        QFETCH(bool, enabled);
        // Narrow enough for "one two" to break and tall enough for both lines.
        Canvas canvas({40, 34});
        TDRLabel &label = *canvas.label;
        label.setCaption(caption);
        label.setAlignment(TCustomLabel::TAlignment(alignment));
        label.setShowAccelChar(showAccelChar);
        label.setDeep(deep);
        label.setEnabled(enabled);
        // The picture without the shadow has to be taken first: it is the map of glyph pixels from
        // which the expected shadow is worked out.
        label.setCtl3D(false);
        const QImage glyphs = canvas.labelImage();
        const QRgb textColor = enabled ? Text : Gray;
        label.setCtl3D(true);
        const QImage image = canvas.image();
        const QRect area = label.geometry();

        // Takes label coordinates. The bounds check matters because moving back by deep gives
        // negative positions near the left and top edges, where QImage has no pixel to read.
        auto isGlyph = [&](int x, int y) {
            return glyphs.rect().contains(x, y) && glyphs.pixel(x, y) == textColor;
        };
        int shadowPixels = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const int lx = x - area.left();
                const int ly = y - area.top();
                // Holds for the margin around the label, so a shadow that spills over the label's
                // edge fails.
                QRgb expected = Behind;
                if (area.contains(x, y)) {
                    // The order of the tests puts the caption on top of its shadow. With Deep 2,
                    // label pixel 12,9 is shadow if 10,7 is a glyph pixel and 12,9 itself is not.
                    expected = isGlyph(lx, ly)                 ? textColor
                               : isGlyph(lx - deep, ly - deep) ? ShadowCopy
                                                               : Face;
                    shadowPixels += expected == ShadowCopy;
                }
                QVERIFY2(image.pixel(x, y) == expected,
                         qPrintable(QStringLiteral("pixel %1,%2").arg(x).arg(y)));
            }
        }
        // If no glyph were drawn, the expected picture would be plain background and the loop
        // would pass without testing a shadow.
        QVERIFY(shadowPixels > 0);
    }

    // Both line-high bands must contain text pixels although WordWrap is off, so the second word
    // has moved to the second line.
    void captionBreaksAtWordsWhateverWordWrapSays()
    {
        Canvas canvas({40, 34});
        canvas.label->setWordWrap(false);
        canvas.label->setCtl3D(false);
        canvas.label->setCaption(QStringLiteral("one two"));
        const QImage image = canvas.labelImage();
        const int lineHeight = QFontMetrics(crispFont()).height();
        QVERIFY(colorsIn(image.copy(0, 0, 40, lineHeight)).contains(Text));
        QVERIFY(colorsIn(image.copy(0, lineHeight, 40, lineHeight)).contains(Text));
    }

    void acceleratorsInTheCaption()
    {
        Canvas canvas({60, 20});
        canvas.label->setCtl3D(false);
        canvas.label->setCaption(QStringLiteral("&Word"));
        const QImage underlined = canvas.labelImage();
        canvas.label->setCaption(QStringLiteral("Word"));
        const QImage plain = canvas.labelImage();
        // The doubled ampersand stands for one literal "&", so the picture shows "&Word" without
        // an underline. It serves as the reference for the same text typed with accelerators off.
        canvas.label->setCaption(QStringLiteral("&&Word"));
        const QImage ampersand = canvas.labelImage();
        canvas.label->setShowAccelChar(false);
        canvas.label->setCaption(QStringLiteral("&Word"));
        QCOMPARE(canvas.labelImage(), ampersand); // drawn as typed

        const QFontMetrics m(crispFont());
        // The baseline lies ascent pixels below the top, and the underline at least one pixel
        // under it. W does not reach below the baseline, so this row is Face in the plain picture
        // and Text across the letter's whole width in the underlined one.
        const int row = m.ascent() + std::max(1, m.underlinePos());
        for (int x = 0; x < m.horizontalAdvance(u'W'); ++x) {
            QCOMPARE(underlined.pixel(x, row), Text);
            QCOMPARE(plain.pixel(x, row), Face);
        }
    }

    void fontColorEqualToColorDrawsNeitherCopy_data()
    {
        QTest::addColumn<bool>("blinking");
        QTest::newRow("hidden phase of blBlink") << true;
        QTest::newRow("font colour set to Color") << false;
    }
    // Reaches equal font and background colours by two routes, a blink step and a direct write,
    // and expects the same picture: neither caption nor shadow, but still the frame.
    void fontColorEqualToColorDrawsNeitherCopy()
    {
        QFETCH(bool, blinking);
        Canvas canvas({40, 20});
        TDRLabel &label = *canvas.label;
        label.setBorder(TDRLabel::boSingle);
        label.setCaption(QStringLiteral("Brisklet"));
        if (blinking) {
            label.setBlink(TDRLabel::blBlink);
            // One step is enough, as blBlink goes to the hidden phase first.
            tick(label);
        } else {
            label.setFontColor(clBtnFace);
        }
        QCOMPARE(label.fontColor(), label.color());
        QCOMPARE(colorsIn(canvas.labelImage()), (QSet<QRgb>{Face, Frame}));
    }

    // The caption is left as constructed; Ctl3D is on, yet no shadow colour may appear.
    void emptyCaptionDrawsBackgroundAndFrame()
    {
        Canvas canvas({40, 20});
        canvas.label->setBorder(TDRLabel::boRaised);
        QCOMPARE(colorsIn(canvas.labelImage()), (QSet<QRgb>{Face, Highlight, Shadow}));
    }

    void systemAndExplicitColorsAreNotEqual()
    {
        // A white face and white text look alike, but only equal stored values hide the caption: the
        // shadow copy still shows.
        Canvas canvas({40, 20});
        QPalette palette = knownPalette();
        // clBtnFace now paints white, but the label still stores clBtnFace for its face and
        // clWhite for its text.
        palette.setColor(QPalette::Button, Qt::white);
        canvas.parent.setPalette(palette);
        canvas.label->setFontColor(clWhite);
        canvas.label->setCaption(QStringLiteral("Brisklet"));
        QCOMPARE(colorsIn(canvas.labelImage()), (QSet<QRgb>{qRgb(255, 255, 255), ShadowCopy}));
    }

    void ctl3DOffIgnoresShadowColorAndDeep()
    {
        Canvas canvas({50, 20});
        canvas.label->setCaption(QStringLiteral("Brisklet"));
        canvas.label->setCtl3D(false);
        // Taken with Ctl3D already off; the later changes to depth and shadow colour must leave
        // every pixel as it is here.
        const QImage deep1 = canvas.labelImage();
        canvas.label->setDeep(2);
        canvas.label->setShadowColor(clLime());
        QCOMPARE(canvas.labelImage(), deep1);
        QCOMPARE(colorsIn(deep1), (QSet<QRgb>{Face, Text}));
    }

    void transparentShowsWhatLiesBehind()
    {
        Canvas canvas({40, 20});
        canvas.label->setTransparent(true);
        canvas.label->setBorder(TDRLabel::boSingle);
        canvas.label->setCaption(QStringLiteral("Brisklet"));
        // Face is missing from the set: the parent's colour takes its place, while frame, caption
        // and shadow are still drawn.
        QCOMPARE(colorsIn(canvas.labelImage()), (QSet<QRgb>{Behind, Frame, Text, ShadowCopy}));
        canvas.label->setCaption(QString());
        QCOMPARE(colorsIn(canvas.labelImage()), (QSet<QRgb>{Behind, Frame}));
    }

private:
    static TColor clLime() { return toolkit::rgbColor(0, 255, 0); }
};

// The .moc file included below holds the meta-object code for the test class. It is needed because
// a class with Q_OBJECT is defined in a source file rather than in a header.
BRISKLET_TEST_MAIN(DRLabelTest)
#include "dr_label_test.moc"
