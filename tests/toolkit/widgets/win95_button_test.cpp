/*
 * Exercises TWin95Button with mouse, key and property input and checks what it paints, how often
 * it paints and in which order its signals come. Host is the common ground: a window with one
 * button whose signals go into a log as short words, and whose look render() turns into an image.
 * The button's paint counter tells a repaint from none, and EventRecorder hands over the events
 * themselves where a count does not say enough. Tests that move the focus call show() first, which
 * waits until the window is active.
 */
#include "tests/support/paint_stage.h"
#include "tests/support/plain_test_main.h"
#include "toolkit/widgets/win95_button.h"

#include <QAccessible>
#include <QLineEdit>
#include <QPainter>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <functional>

namespace {
const QColor Face(192, 192, 192);
const QColor Highlight(255, 255, 255);
const QColor Shadow(128, 128, 128);
const QColor Frame(0, 0, 0);
// A TColor keeps red in its lowest byte and blue in its third. Here both are 0x80, which gives the
// RGB triple (128, 255, 128) of the next constant.
const TColor LightGreen = 0x0080FF80;
const QColor LightGreenRgb(128, 255, 128);

// Desktop colours that are all told apart, so each pixel shows which colour drew it.
QPalette classicPalette()
{
    QPalette palette;
    palette.setColor(QPalette::Button, Face);
    palette.setColor(QPalette::Light, Highlight);
    palette.setColor(QPalette::Dark, Shadow);
    palette.setColor(QPalette::Shadow, Frame);
    // The caption's ink is the same black as Frame, so the tests that look for Frame pixels set no
    // caption.
    palette.setColor(QPalette::ButtonText, Qt::black);
    return palette;
}

using CountingButton = PaintCounted<TWin95Button>;

// A window holding one button at a known place, with room around it for releases outside.
struct Host
{
    // Declared before the button, so it is destroyed after it. The button then leaves its parent
    // by itself; in the other order the window would try to delete a child that is a member.
    QWidget window;
    CountingButton button{&window};
    QStringList log;

    // The default of 100 x 29 is the size the pixel tables count on. The window reaches 110 pixels
    // past the button's right side and 50 below it, which leaves room for a line edit and for
    // releases outside.
    explicit Host(QSize size = {100, 29})
    {
        window.resize(size.width() + 120, size.height() + 60);
        button.setGeometry(10, 10, size.width(), size.height());
        // The fixed palette makes the expected colours independent of the desktop the test runs
        // on.
        button.setPalette(classicPalette());
        // The suffixes record the button's state at the moment of the signal. "down+focus" thus
        // says that the focus had already arrived and that the button did not yet count as
        // pressed.
        QObject::connect(&button, &TWin95Button::OnMouseDown, &button, [this] {
            log << QStringLiteral("down") + (button.hasFocus() ? QStringLiteral("+focus") : QString()) +
                       (button.isDown() ? QStringLiteral("+pressed") : QString());
        });
        QObject::connect(&button, &TWin95Button::OnMouseUp, &button, [this] { log << QStringLiteral("up"); });
        // A plain "click" in an expected log also says that the button was up again by the time
        // the signal came.
        QObject::connect(&button, &TWin95Button::OnClick, &button, [this] {
            log << QStringLiteral("click") + (button.isDown() ? QStringLiteral("+pressed") : QString());
        });
    }

    bool show()
    {
        window.show();
        // The result is false when the window does not become active in time, so callers wrap it
        // in QVERIFY and stop there.
        return QTest::qWaitForWindowActive(&window);
    }

    QImage render()
    {
        // Takes the state as it is now, without waiting for a pending repaint. A pixel left
        // unpainted stays magenta, which no test here expects.
        QImage image(button.size(), QImage::Format_RGB32);
        image.fill(Qt::magenta);
        button.render(&image);
        return image;
    }

    QPoint center() const { return button.rect().center(); }
};

// Hands every event that reaches `target` to `onEvent`, for as long as it lives.
class EventRecorder : public QObject
{
public:
    EventRecorder(QObject *target, std::function<void(QEvent *)> onEvent) : m_onEvent(std::move(onEvent))
    {
        // Qt drops the filter when either object is destroyed, so a recorder on the stack needs no
        // removal by hand.
        target->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        m_onEvent(event);
        // False passes the event on to the target, so the button behaves as if nobody were
        // listening. The callback runs before the target handles the event.
        return false;
    }

private:
    std::function<void(QEvent *)> m_onEvent;
};

// Builds the list to compare with Host::log, as in events({"down+focus", "up"}).
QStringList events(std::initializer_list<const char *> names)
{
    QStringList list;
    for (const char *name : names)
        list << QString::fromLatin1(name);
    return list;
}

// True when (x, y) lies in the closed triangle a-b-c; `onEdge` tells whether it lies on its border.
bool inTriangle(QPoint p, QPoint a, QPoint b, QPoint c, bool *onEdge)
{
    // Twice the signed area of o-u-v: its sign tells on which side of the line o-u the point v
    // lies, and zero means on that line.
    auto cross = [](QPoint o, QPoint u, QPoint v) {
        return (u.x() - o.x()) * (v.y() - o.y()) - (u.y() - o.y()) * (v.x() - o.x());
    };
    // For the corners (96, 25), (96, 14), (85, 25) and the point (95, 24) the three values are
    // -11, -99 and -11: one sign throughout, so the point is inside, and no zero, so it is not on
    // the border.
    const int d1 = cross(a, b, p);
    const int d2 = cross(b, c, p);
    const int d3 = cross(c, a, p);
    const bool negative = d1 < 0 || d2 < 0 || d3 < 0;
    const bool positive = d1 > 0 || d2 > 0 || d3 > 0;
    *onEdge = d1 == 0 || d2 == 0 || d3 == 0;
    // Mixed signs put the point outside. A zero alone does not put it inside: (96, 5) is on the
    // line through the first side but beyond its end, so onEdge is set while the result is false.
    // Callers must look at the result first.
    return !(negative && positive);
}
} // namespace

class Win95ButtonTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void defaults()
    {
        TWin95Button button;
        QCOMPARE(button.dogEar(), false);
        QCOMPARE(button.dogEarColor(), clWhite);
        QCOMPARE(button.dogEarSize(), 1);
        QCOMPARE(button.numGlyphs(), 1);
        QVERIFY(button.glyph().isNull());
        QVERIFY(button.caption().isEmpty());
        // Tested as a flag, because the policy may allow focus by other means as well.
        QVERIFY(button.focusPolicy() & Qt::TabFocus);
    }

    // What a .ui file's <property> entries and QObject::setProperty do.
    void propertiesAreReachableByName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QVariant>("value");
        QTest::newRow("Caption") << QStringLiteral("Caption") << QVariant(QStringLiteral("Clear"));
        QTest::newRow("DogEar") << QStringLiteral("DogEar") << QVariant(true);
        // 8454016 is 0x80FF80, the same colour as LightGreen. A plain number and a TColor must
        // both be accepted and read back equal to what was written.
        QTest::newRow("DogEarColor as a number") << QStringLiteral("DogEarColor") << QVariant(8454016);
        QTest::newRow("DogEarColor as a TColor")
            << QStringLiteral("DogEarColor") << QVariant::fromValue(LightGreen);
        QTest::newRow("DogEarSize") << QStringLiteral("DogEarSize") << QVariant(7);
        QTest::newRow("NumGlyphs") << QStringLiteral("NumGlyphs") << QVariant(2);
    }
    void propertiesAreReachableByName()
    {
        QFETCH(QString, name);
        QFETCH(QVariant, value);
        TWin95Button button;
        const QByteArray key = name.toLatin1().constData();
        // setProperty keeps a name that no class declares as a dynamic property, and property()
        // would then read it back. The name is therefore looked up among the declared ones first.
        QVERIFY(button.metaObject()->indexOfProperty(key.constData()) >= 0);
        QVERIFY(button.setProperty(key.constData(), value));
        QCOMPARE(button.property(key.constData()), value);
    }

    void glyphIsReachableByName()
    {
        TWin95Button button;
        QPixmap glyph(32, 16);
        glyph.fill(Qt::red);
        QVERIFY(button.setProperty("Glyph", glyph));
        // Kept out of the table above because pixmaps have no comparison by content; the size
        // stands for the picture.
        QCOMPARE(button.glyph().size(), QSize(32, 16));
    }

    void outOfRangeWritesAreClamped_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("written");
        QTest::addColumn<int>("stored");
        QTest::newRow("DogEarSize -1") << QStringLiteral("DogEarSize") << -1 << 0;
        QTest::newRow("DogEarSize 0") << QStringLiteral("DogEarSize") << 0 << 0;
        QTest::newRow("DogEarSize 255") << QStringLiteral("DogEarSize") << 255 << 255;
        // The value stops at the limit: 256 becomes 255, where cutting it to eight bits would give
        // 0.
        QTest::newRow("DogEarSize 256") << QStringLiteral("DogEarSize") << 256 << 255;
        QTest::newRow("NumGlyphs 0") << QStringLiteral("NumGlyphs") << 0 << 1;
        QTest::newRow("NumGlyphs 4") << QStringLiteral("NumGlyphs") << 4 << 4;
        // The number of images goes from 1 to 4, and writes on either side end at the nearer
        // limit.
        QTest::newRow("NumGlyphs 5") << QStringLiteral("NumGlyphs") << 5 << 4;
    }
    void outOfRangeWritesAreClamped()
    {
        QFETCH(QString, name);
        QFETCH(int, written);
        QFETCH(int, stored);
        TWin95Button button;
        // The bytes of the temporary name live until the end of the whole statement, which is long
        // enough for the call.
        button.setProperty(name.toLatin1().constData(), written);
        QCOMPARE(button.property(name.toLatin1().constData()).toInt(), stored);
    }

    void equalWriteDoesNotRepaint_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QVariant>("value");
        // Each value in this table differs from the button's default. Otherwise the first write
        // would change nothing and the test would wait for a repaint that has no reason to come.
        QTest::newRow("Caption") << QStringLiteral("Caption") << QVariant(QStringLiteral("Close"));
        QTest::newRow("DogEar") << QStringLiteral("DogEar") << QVariant(true);
        QTest::newRow("DogEarColor") << QStringLiteral("DogEarColor") << QVariant(0x0080FFFF);
        QTest::newRow("DogEarSize") << QStringLiteral("DogEarSize") << QVariant(7);
        // The first write takes the size from 1 to 255 and repaints. The second is again 999,
        // which equals the stored 255 only after clamping, so the comparison has to come after the
        // clamp.
        QTest::newRow("DogEarSize clamped to the stored value")
            << QStringLiteral("DogEarSize") << QVariant(999);
        QTest::newRow("NumGlyphs") << QStringLiteral("NumGlyphs") << QVariant(2);
    }
    void equalWriteDoesNotRepaint()
    {
        QFETCH(QString, name);
        QFETCH(QVariant, value);
        Host host;
        QVERIFY(host.show());
        const QByteArray key = name.toLatin1().constData();

        // A new value repaints within the same round of events the no-op check waits for...
        int before = host.button.paints;
        host.button.setProperty(key.constData(), value);
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QVERIFY(host.button.paints > before);

        // ...and the same value again does not.
        before = host.button.paints;
        host.button.setProperty(key.constData(), value);
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QCOMPARE(host.button.paints, before);
    }

    void newDogEarColorRepaintsAtOnce()
    {
        Host host;
        host.button.setDogEar(true);
        QVERIFY(host.show());
        // Lets the paints caused by showing the window happen now, so they are not counted with
        // the colour's.
        QCoreApplication::processEvents();
        const int before = host.button.paints;
        host.button.setDogEarColor(LightGreen);
        QCOMPARE(host.button.paints, before + 1); // no event loop in between
    }

    // The colour change paints only the corner; every pixel it changes must be in that part.
    void dogEarRepaintMatchesAWholePaint_data()
    {
        QTest::addColumn<bool>("pressed");
        QTest::addColumn<bool>("focused");
        QTest::addColumn<int>("dogEarSize");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("dogEar");
        QTest::newRow("raised") << false << false << 7 << QStringLiteral("Clear") << true;
        QTest::newRow("pressed") << true << false << 7 << QStringLiteral("Clear") << true;
        QTest::newRow("focused, over the dotted rectangle")
            << false << true << 7 << QStringLiteral("Clear") << true;
        QTest::newRow("size 0") << false << false << 0 << QStringLiteral("Clear") << true;
        // On the button of 29 rows the upper tip would lie at y = 29 - 8 - 30 = -9, above the
        // button, so the triangle is cut off by its edge.
        QTest::newRow("size 30, past the button's middle")
            << true << true << 30 << QStringLiteral("Clear") << true;
        // The text runs into the triangle's place, so a paint of the corner has to deal with the
        // caption as well.
        QTest::newRow("caption reaching into the corner")
            << false << false << 7 << QStringLiteral("Copy every tag to the clipboard now") << true;
        // The colour is still stored with the dog-ear off, but the picture must not change.
        QTest::newRow("dog-ear off") << false << true << 7 << QStringLiteral("Clear") << false;
    }
    void dogEarRepaintMatchesAWholePaint()
    {
        QFETCH(bool, pressed);
        QFETCH(bool, focused);
        QFETCH(int, dogEarSize);
        QFETCH(QString, caption);
        QFETCH(bool, dogEar);
        Host host;
        host.button.setDogEar(dogEar);
        host.button.setDogEarSize(dogEarSize);
        host.button.setCaption(caption);
        // A window that becomes active gives the focus to a child that takes it, and the button is
        // the one child here. Without this the unfocused rows would show the dotted rectangle too.
        if (!focused)
            host.button.setFocusPolicy(Qt::NoFocus);
        QVERIFY(host.show());
        if (focused)
            host.button.setFocus(Qt::TabFocusReason);
        if (pressed)
            QTest::mousePress(&host.button, Qt::LeftButton, {}, host.center());
        // Nothing else waits to be painted, so the colour's own paint is all that is recorded.
        host.button.repaint();
        const QImage before = host.render();

        QRegion painted;
        EventRecorder recorder(&host.button, [&](QEvent *event) {
            // The type is checked before the cast, since events of all kinds pass through here.
            // Regions add up if more than one paint comes.
            if (event->type() == QEvent::Paint)
                painted += static_cast<QPaintEvent *>(event)->region();
        });
        // The setter paints before it returns, so the region is filled without an event loop. This
        // holds for the row with the dog-ear off too.
        host.button.setDogEarColor(LightGreen);
        QVERIFY(!painted.isEmpty());

        // Every pixel the new colour changes lies in the part that was painted.
        const QImage whole = host.render();
        for (int y = 0; y < whole.height(); ++y)
            for (int x = 0; x < whole.width(); ++x)
                if (whole.pixel(x, y) != before.pixel(x, y) && !painted.contains(QPoint(x, y)))
                    QFAIL(qPrintable(
                        QStringLiteral("pixel (%1, %2) changed but was not painted").arg(x).arg(y)));
        // With the dog-ear on the picture has to change, even at size 0; with it off both images
        // must be equal pixel for pixel.
        QCOMPARE(whole != before, dogEar);
    }

    void edgesRaisedAndPressed_data()
    {
        QTest::addColumn<bool>("pressed");
        QTest::addColumn<QPoint>("pixel");
        QTest::addColumn<QColor>("expected");
        // Button 100 x 29: last column 99, last row 28.
        QTest::newRow("raised: outer top") << false << QPoint(50, 0) << Highlight;
        QTest::newRow("raised: outer left") << false << QPoint(0, 14) << Highlight;
        QTest::newRow("raised: top-left corner") << false << QPoint(0, 0) << Highlight;
        QTest::newRow("raised: outer bottom") << false << QPoint(50, 28) << Frame;
        // Raised, the light lines own just the top-left corner. At the two corners they share with
        // the dark lines, the dark colour wins.
        QTest::newRow("raised: outer right") << false << QPoint(99, 14) << Frame;
        QTest::newRow("raised: top-right corner") << false << QPoint(99, 0) << Frame;
        QTest::newRow("raised: bottom-left corner") << false << QPoint(0, 28) << Frame;
        QTest::newRow("raised: inner bottom") << false << QPoint(50, 27) << Shadow;
        QTest::newRow("raised: inner right") << false << QPoint(98, 14) << Shadow;
        QTest::newRow("raised: inner top is face") << false << QPoint(50, 1) << Face;
        QTest::newRow("raised: inner left is face") << false << QPoint(1, 14) << Face;
        // The inner shadow line along the bottom starts at column 1, so this pixel is dark
        // although the rest of column 1 above it is face.
        QTest::newRow("raised: inner bottom-left end") << false << QPoint(1, 27) << Shadow;
        QTest::newRow("raised: inside is face") << false << QPoint(2, 2) << Face;
        // Pressing swaps the two outer colours and moves the inner shadow from the bottom and
        // right to the top and left.
        QTest::newRow("pressed: outer top") << true << QPoint(50, 0) << Frame;
        QTest::newRow("pressed: outer left") << true << QPoint(0, 14) << Frame;
        QTest::newRow("pressed: top-left corner") << true << QPoint(0, 0) << Frame;
        QTest::newRow("pressed: outer bottom") << true << QPoint(50, 28) << Highlight;
        QTest::newRow("pressed: outer right") << true << QPoint(99, 14) << Highlight;
        // The shared corners go to the bottom and right lines here as well, which are now the
        // light ones.
        QTest::newRow("pressed: top-right corner") << true << QPoint(99, 0) << Highlight;
        QTest::newRow("pressed: bottom-left corner") << true << QPoint(0, 28) << Highlight;
        QTest::newRow("pressed: inner top") << true << QPoint(50, 1) << Shadow;
        QTest::newRow("pressed: inner left") << true << QPoint(1, 14) << Shadow;
        QTest::newRow("pressed: inner bottom is face") << true << QPoint(50, 27) << Face;
        QTest::newRow("pressed: inner right is face") << true << QPoint(98, 14) << Face;
        QTest::newRow("pressed: inside is face") << true << QPoint(2, 2) << Face;
    }
    void edgesRaisedAndPressed()
    {
        QFETCH(bool, pressed);
        QFETCH(QPoint, pixel);
        QFETCH(QColor, expected);
        Host host;
        host.button.setFocusPolicy(Qt::NoFocus); // no focus rectangle in the picture
        QVERIFY(host.show());
        if (pressed)
            QTest::mousePress(&host.button, Qt::LeftButton, {}, host.center());
        // Makes sure of the state first, so that a wrong pixel below points to the painting and
        // not to the press.
        QCOMPARE(host.button.isDown(), pressed);
        QCOMPARE(host.render().pixelColor(pixel), expected);
    }

    void dogEarTriangle_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("dogEarSize");
        QTest::addColumn<bool>("pressed");
        QTest::addColumn<QPoint>("corner");
        QTest::addColumn<QPoint>("top");
        QTest::addColumn<QPoint>("left");
        // The corners as (W - 4, H - 4), (W - 4, H - 8 - S), (W - 8 - S, H - 4); pressed W - 3, H - 3.
        QTest::newRow("Clear, 100 x 29, size 7, raised")
            << QSize(100, 29) << 7 << false << QPoint(96, 25) << QPoint(96, 14) << QPoint(85, 25);
        // Pressing moves the right-angled corner by one pixel each way, to 100 - 3 = 97 and 29 - 3
        // = 26. The far ends keep their distance: y = 29 - 8 - 7 = 14 and x = 100 - 8 - 7 = 85, so
        // both legs grow from 11 to 12.
        QTest::newRow("Clear, 100 x 29, size 7, pressed")
            << QSize(100, 29) << 7 << true << QPoint(97, 26) << QPoint(97, 14) << QPoint(85, 26);
        QTest::newRow("Quit, 75 x 27, size 5, raised")
            << QSize(75, 27) << 5 << false << QPoint(71, 23) << QPoint(71, 14) << QPoint(62, 23);
        // Here 60 - 3 = 57 and 25 - 3 = 22 give the corner, 25 - 8 - 1 = 16 the upper end and 60 -
        // 8 - 1 = 51 the left one.
        QTest::newRow("default size 1, pressed")
            << QSize(60, 25) << 1 << true << QPoint(57, 22) << QPoint(57, 16) << QPoint(51, 22);
        // Size 0 is still a triangle with legs of 4, and three pixels are left for the fill: (55,
        // 20), (54, 20) and (55, 19).
        QTest::newRow("size 0, raised")
            << QSize(60, 25) << 0 << false << QPoint(56, 21) << QPoint(56, 17) << QPoint(52, 21);
    }
    void dogEarTriangle()
    {
        QFETCH(QSize, size);
        QFETCH(int, dogEarSize);
        QFETCH(bool, pressed);
        QFETCH(QPoint, corner);
        QFETCH(QPoint, top);
        QFETCH(QPoint, left);
        Host host(size);
        host.button.setFocusPolicy(Qt::NoFocus);
        host.button.setDogEar(true);
        host.button.setDogEarSize(dogEarSize);
        host.button.setDogEarColor(LightGreen);
        QVERIFY(host.show());
        if (pressed)
            QTest::mousePress(&host.button, Qt::LeftButton, {}, host.center());
        const QImage image = host.render();
        // While pressed, the outline has the face's colour, so the border pixels can't be told
        // from the face around them.
        const QColor outline = pressed ? Face : Shadow;

        // Every pixel between the edges: outline on the triangle's border, fill inside, face elsewhere.
        for (int y = 2; y < size.height() - 2; ++y) {
            // Two pixels are left out on each side, because the edge lines lie there;
            // edgesRaisedAndPressed covers those.
            for (int x = 2; x < size.width() - 2; ++x) {
                bool onEdge = false;
                const bool inside = inTriangle({x, y}, corner, top, left, &onEdge);
                // The order of the two questions matters: onEdge can also be true for a point
                // outside that lies on the extension of a side.
                const QColor expected = !inside ? Face : onEdge ? outline : LightGreenRgb;
                // Compared by hand, so that a failure names the pixel and both colours.
                if (image.pixelColor(x, y) != expected)
                    QFAIL(qPrintable(QStringLiteral("pixel (%1, %2) is %3, expected %4")
                                         .arg(x)
                                         .arg(y)
                                         .arg(image.pixelColor(x, y).name(), expected.name())));
            }
        }
    }

    void dogEarOffLeavesTheCornerPlain()
    {
        Host host;
        host.button.setFocusPolicy(Qt::NoFocus);
        host.button.setDogEarColor(LightGreen);
        QVERIFY(host.show());
        const QImage image = host.render();
        // The area holds the whole triangle of the default size 1, with corners (96, 25), (96, 20)
        // and (91, 25). It ends at column 97 and row 26, just short of the inner shadow lines.
        for (int y = 10; y < 27; ++y)
            for (int x = 80; x < 98; ++x)
                QCOMPARE(image.pixelColor(x, y), Face);
    }

    void focusedButtonShowsDottedRectangle()
    {
        Host host;
        auto *other = new QLineEdit(&host.window);
        other->setGeometry(10, 50, 100, 24);
        QVERIFY(host.show());
        // The focus goes to the line edit first, so the row where the dots will appear can be seen
        // plain.
        other->setFocus();
        for (int x = 3; x < 97; ++x)
            QCOMPARE(host.render().pixelColor(x, 3), Face);

        host.button.setFocus(Qt::TabFocusReason);
        QVERIFY(host.button.hasFocus());
        const QImage image = host.render();
        // Every other pixel along the rectangle 3 pixels inside the edge is dark; the face shows
        // between them and on either side of the line.
        const int firstDot = image.pixelColor(20, 3) == Frame ? 20 : 21;
        for (int x = firstDot; x < firstDot + 10; x += 2) {
            QCOMPARE(image.pixelColor(x, 3), Frame);
            QCOMPARE(image.pixelColor(x + 1, 3), Face);
            QCOMPARE(image.pixelColor(x, 2), Face);
            QCOMPARE(image.pixelColor(x, 4), Face);
        }
        // The side may start its dots differently from the top, so it gets its own search.
        const int firstSideDot = image.pixelColor(3, 10) == Frame ? 10 : 11;
        QCOMPARE(image.pixelColor(3, firstSideDot), Frame);
        QCOMPARE(image.pixelColor(3, firstSideDot + 1), Face);
        // Column 96 is 99 - 3, the right side of the rectangle. One of two neighbouring pixels
        // must be dark, whichever way the dots fall there.
        QCOMPARE(image.pixelColor(96, firstSideDot + 1) == Frame ||
                     image.pixelColor(96, firstSideDot) == Frame,
                 true);
        // Row 25 is 28 - 3, the bottom side, tested in the same way.
        QCOMPARE(image.pixelColor(20, 25) == Frame || image.pixelColor(21, 25) == Frame, true);
    }

    void glyphAndCaptionAreCenteredTogetherAndShiftWhenPressed_data()
    {
        QTest::addColumn<bool>("pressed");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QColor>("glyphColor");
        QTest::newRow("raised") << false << true << QColor(Qt::red);
        QTest::newRow("pressed") << true << true << QColor(Qt::red);
        // With two images in the glyph, a disabled button takes the right half of the bitmap,
        // which is blue.
        QTest::newRow("disabled shows the second image") << false << false << QColor(Qt::blue);
    }
    void glyphAndCaptionAreCenteredTogetherAndShiftWhenPressed()
    {
        QFETCH(bool, pressed);
        QFETCH(bool, enabled);
        QFETCH(QColor, glyphColor);
        Host host(QSize(140, 27));
        host.button.setFocusPolicy(Qt::NoFocus);
        // Two 16 x 16 images, red and blue, whose olive bottom-left pixel is transparent.
        QImage bitmap(32, 16, QImage::Format_RGB32);
        bitmap.fill(Qt::red);
        for (int y = 0; y < 16; ++y)
            for (int x = 16; x < 32; ++x)
                bitmap.setPixelColor(x, y, Qt::blue);
        bitmap.setPixelColor(0, 15, QColor(128, 128, 0));
        // The second image starts at column 16, so its own bottom-left pixel is (16, 15).
        bitmap.setPixelColor(16, 15, QColor(128, 128, 0));
        host.button.setGlyph(QPixmap::fromImage(bitmap));
        host.button.setNumGlyphs(2);
        host.button.setCaption(QStringLiteral("Create Code"));
        host.button.setEnabled(enabled);
        QVERIFY(host.show());
        if (pressed)
            QTest::mousePress(&host.button, Qt::LeftButton, {}, host.center());
        const QImage image = host.render();

        // The caption's width depends on the font found on the machine, so it is measured and not
        // written down as a number.
        const int captionWidth = QFontMetrics(host.button.font()).horizontalAdvance(host.button.caption());
        // The glyph, a gap of 4 and the caption are centred as one block. With a caption 60 pixels
        // wide the block is 80, so the glyph starts at x = (140 - 80) / 2 = 30 and y = 13 - 8 = 5;
        // pressed, it starts at (31, 6).
        const QPoint glyphAt = QPoint((140 - (16 + 4 + captionWidth)) / 2, 27 / 2 - 16 / 2) +
                               (pressed ? QPoint(1, 1) : QPoint(0, 0));
        QCOMPARE(image.pixelColor(glyphAt), glyphColor);
        QCOMPARE(image.pixelColor(glyphAt + QPoint(15, 14)), glyphColor);
        // The pixels just left, above and right of the image must differ from it, so a glyph that
        // is off by one pixel fails.
        QVERIFY(image.pixelColor(glyphAt + QPoint(-1, 0)) != glyphColor);
        QVERIFY(image.pixelColor(glyphAt + QPoint(0, -1)) != glyphColor);
        QVERIFY(image.pixelColor(glyphAt + QPoint(16, 0)) != glyphColor);
        QCOMPARE(image.pixelColor(glyphAt + QPoint(0, 15)), Face); // the transparent pixel

        // The caption's ink lies right of the 4-pixel gap.
        int inkLeft = image.width();
        for (int y = 2; y < 25; ++y)
            for (int x = glyphAt.x() + 16; x < 130; ++x)
                if (image.pixelColor(x, y) != Face)
                    inkLeft = std::min(inkLeft, x);
        QVERIFY(inkLeft >= glyphAt.x() + 16 + 4);
        // A letter may leave a few empty pixels before its first stroke, hence the margin of 3.
        // The limits start from glyphAt, so a pressed caption must have moved along with the
        // glyph.
        QVERIFY(inkLeft <= glyphAt.x() + 16 + 4 + 3);
    }

    void newCaptionFontOrSizeShowsAtTheNextPaint_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("pixelSize");
        QTest::addColumn<QSize>("size");
        // The first three rows each change one thing from the starting "Create Code", 11 pixels
        // and 140 x 27; the last changes all of them at once.
        QTest::newRow("new caption") << QStringLiteral("Copy To Clipboard") << 11 << QSize(140, 27);
        QTest::newRow("new font") << QStringLiteral("Create Code") << 15 << QSize(140, 27);
        QTest::newRow("new size") << QStringLiteral("Create Code") << 11 << QSize(90, 33);
        QTest::newRow("all three") << QStringLiteral("Help") << 9 << QSize(60, 21);
    }
    void newCaptionFontOrSizeShowsAtTheNextPaint()
    {
        QFETCH(QString, caption);
        QFETCH(int, pixelSize);
        QFETCH(QSize, size);
        QFont font(QStringLiteral("MS Sans Serif"));
        font.setPixelSize(11);
        Host changed(QSize(140, 27));
        changed.button.setFocusPolicy(Qt::NoFocus);
        changed.button.setFont(font);
        changed.button.setCaption(QStringLiteral("Create Code"));
        QVERIFY(changed.show());
        // Besides giving the old picture, this makes the button paint once with the old values, so
        // a measurement it kept from then would show in the comparison.
        const QImage before = changed.render();

        font.setPixelSize(pixelSize);
        changed.button.setCaption(caption);
        changed.button.setFont(font);
        changed.button.resize(size);
        // A button that never showed anything else.
        Host fresh(size);
        fresh.button.setFocusPolicy(Qt::NoFocus);
        fresh.button.setFont(font);
        fresh.button.setCaption(caption);
        QVERIFY(fresh.show());
        QCOMPARE(changed.render(), fresh.render());
        // Rules out a row in which nothing visible changed, where the comparison above would prove
        // little.
        QVERIFY(changed.render() != before);
    }

    void mouseEventsComeInThePacksOrder_data()
    {
        QTest::addColumn<int>("mouseButton");
        QTest::addColumn<bool>("releaseInside");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<bool>("focused");
        QTest::newRow("left released inside")
            << int(Qt::LeftButton) << true << events({"down+focus", "up", "click"}) << true;
        // A left release outside still sends the mouse-up, but not the click.
        QTest::newRow("left released outside")
            << int(Qt::LeftButton) << false << events({"down+focus", "up"}) << true;
        QTest::newRow("right released inside")
            << int(Qt::RightButton) << true << events({"down", "up"}) << false;
        // The right button differs from the left here: released outside, it sends no mouse-up. It
        // also takes no focus and makes no click in either case.
        QTest::newRow("right released outside") << int(Qt::RightButton) << false << events({"down"}) << false;
        QTest::newRow("middle released inside")
            << int(Qt::MiddleButton) << true << events({"down", "up"}) << false;
    }
    void mouseEventsComeInThePacksOrder()
    {
        QFETCH(int, mouseButton);
        QFETCH(bool, releaseInside);
        QFETCH(QStringList, expected);
        QFETCH(bool, focused);
        Host host;
        auto *other = new QLineEdit(&host.window);
        other->setGeometry(10, 50, 100, 24);
        QVERIFY(host.show());
        // The line edit has the focus beforehand, so if the button has it afterwards, it came from
        // the press.
        other->setFocus();
        QVERIFY(other->hasFocus());

        const auto button = Qt::MouseButton(mouseButton);
        QTest::mousePress(&host.button, button, {}, host.center());
        QCOMPARE(host.button.hasFocus(), focused);
        // Still inside the window: the button ends 110 pixels before the window's right side, and
        // this point lies 40 past it.
        const QPoint outside(host.button.width() + 40, 5); // in the window, right of the button
        QTest::mouseRelease(&host.button, button, {}, releaseInside ? host.center() : outside);
        QCOMPARE(host.log, expected);
        QVERIFY(!host.button.isDown());
    }

    void leftPressDrawsPressedAfterMouseDown()
    {
        Host host;
        host.button.setDogEar(true);
        QVERIFY(host.show());
        // The handler's new colour is drawn before the press shows: one paint, raised, with it.
        bool downWhileHandling = true;
        // No count of paints can give -1, so the check also fails when the handler did not run.
        int paintsInHandler = -1;
        int paintsBefore = 0;
        // Connected after Host's own handler, so it runs second on the same signal.
        QObject::connect(&host.button, &TWin95Button::OnMouseDown, &host.button, [&] {
            paintsBefore = host.button.paints;
            host.button.setDogEarColor(0x008000FF);
            paintsInHandler = host.button.paints - paintsBefore;
            downWhileHandling = host.button.isDown();
        });
        QTest::mousePress(&host.button, Qt::LeftButton, {}, host.center());
        QCOMPARE(paintsInHandler, 1);
        // The order is signal first, pressed state afterwards; the handler's paint therefore shows
        // the raised button.
        QVERIFY(!downWhileHandling);
        QVERIFY(host.button.isDown());
    }

    void leftReleaseDrawsReleasedWithTheMouseUpColour()
    {
        Host host;
        host.button.setDogEar(true);
        QVERIFY(host.show());
        QTest::mousePress(&host.button, Qt::LeftButton, {}, host.center());
        // The paint of the pressed state happens here, so it does not mix with the ones counted in
        // the handler.
        QCoreApplication::processEvents(); // the pressed look
        QVERIFY(host.button.isDown());
        // The colour's paint at once shows the released look too, and no other paint is left for
        // the event loop to do after the click.
        bool downWhileHandling = true;
        int paintsInHandler = -1;
        int paintsBeforeClick = -1;
        QObject::connect(&host.button, &TWin95Button::OnMouseUp, &host.button, [&] {
            const int before = host.button.paints;
            host.button.setDogEarColor(0x0080FF80);
            paintsInHandler = host.button.paints - before;
            // On release the order is the other way round: the button is already up when the
            // mouse-up handler runs, which is why one paint can show both the colour and the
            // raised look.
            downWhileHandling = host.button.isDown();
        });
        // The count is taken at the click, the last signal of the release, to be compared once the
        // event loop has run.
        QObject::connect(&host.button, &TWin95Button::OnClick, &host.button,
                         [&] { paintsBeforeClick = host.button.paints; });
        QTest::mouseRelease(&host.button, Qt::LeftButton, {}, host.center());
        QCOMPARE(paintsInHandler, 1);
        QVERIFY(!downWhileHandling);
        QCoreApplication::processEvents();
        QCOMPARE(host.button.paints, paintsBeforeClick);
    }

    void pressedLookFollowsThePointerWhileHeld()
    {
        Host host;
        QVERIFY(host.show());
        const QPoint outside(host.button.width() + 40, 5);
        QTest::mousePress(&host.button, Qt::LeftButton, {}, host.center());
        QVERIFY(host.button.isDown());
        // The mouse button is still held, so leaving raises the button and coming back presses it
        // again.
        QTest::mouseMove(&host.button, outside);
        QVERIFY(!host.button.isDown());
        QTest::mouseMove(&host.button, host.center());
        QVERIFY(host.button.isDown());
        QTest::mouseRelease(&host.button, Qt::LeftButton, {}, host.center());
        // Moving out and back adds no entries to the log; where the release happens decides about
        // the click.
        QCOMPARE(host.log, events({"down+focus", "up", "click"}));
    }

    void tabReachesTheButton()
    {
        Host host;
        // The layout takes over the button's place and size from Host, which do not matter in this
        // test.
        auto *layout = new QVBoxLayout(&host.window);
        auto *before = new QLineEdit(&host.window);
        layout->addWidget(before);
        layout->addWidget(&host.button);
        // Host created the button before the line edit, so the order needed here has to be set
        // explicitly.
        QWidget::setTabOrder(before, &host.button);
        QVERIFY(host.show());
        before->setFocus();
        QTest::keyClick(before, Qt::Key_Tab);
        QVERIFY(host.button.hasFocus());
        // Arriving by Tab moves the focus and sends no signal.
        QVERIFY(host.log.isEmpty());
    }

    // The mouse's click, without the mouse's own events: their handlers colour the dog-ear.
    void keysPressTheFocusedButton_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("pressedWhileHeld");
        // Space holds the button down until the key is let go, while Return and Enter leave it
        // looking raised.
        QTest::newRow("Space") << int(Qt::Key_Space) << int(Qt::NoModifier) << true;
        QTest::newRow("Return") << int(Qt::Key_Return) << int(Qt::NoModifier) << false;
        // Qt marks the Enter key of the number pad with KeypadModifier. That flag must not count
        // as a modifier the user holds.
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << false;
    }
    void keysPressTheFocusedButton()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, pressedWhileHeld);
        Host host;
        QVERIFY(host.show());
        host.button.setFocus(Qt::TabFocusReason);
        QVERIFY(host.button.hasFocus());
        QTest::keyPress(&host.button, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(host.button.isDown(), pressedWhileHeld);
        QTest::keyRelease(&host.button, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QVERIFY(!host.button.isDown());
        // Exactly one click for a press and a release together, with neither "down" nor "up"
        // around it.
        QCOMPARE(host.log, events({"click"}));
    }

    // Select is no key of a desktop's; with Ctrl, Alt or Shift the keys are the window's.
    void otherKeysLeaveTheButton_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("Select") << int(Qt::Key_Select) << int(Qt::NoModifier);
        QTest::newRow("Ctrl+Return") << int(Qt::Key_Return) << int(Qt::ControlModifier);
        QTest::newRow("Alt+Return") << int(Qt::Key_Return) << int(Qt::AltModifier);
        QTest::newRow("Shift+Space") << int(Qt::Key_Space) << int(Qt::ShiftModifier);
        // The keypad flag does not hide the Ctrl held along with it, so this stays apart from the
        // plain keypad Enter above.
        QTest::newRow("keypad Ctrl+Enter")
            << int(Qt::Key_Enter) << int(Qt::ControlModifier | Qt::KeypadModifier);
    }
    void otherKeysLeaveTheButton()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        Host host;
        QVERIFY(host.show());
        host.button.setFocus(Qt::TabFocusReason);
        QTest::keyPress(&host.button, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QVERIFY(!host.button.isDown());
        QTest::keyRelease(&host.button, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        // Read after the release as well, so a click made on either half of the keystroke would be
        // found.
        QVERIFY(host.log.isEmpty());
    }

    void heldSpaceIsLetGoWithoutAClickWhenTheFocusLeaves()
    {
        Host host;
        auto *other = new QLineEdit(&host.window);
        other->setGeometry(10, 50, 100, 24);
        QVERIFY(host.show());
        host.button.setFocus(Qt::TabFocusReason);
        QTest::keyPress(&host.button, Qt::Key_Space);
        QVERIFY(host.button.isDown());
        // Losing the focus ends the hold at once, without a click.
        other->setFocus(Qt::TabFocusReason);
        QVERIFY(!host.button.isDown());
        // The release goes to the line edit, where a real one would go now that it has the focus.
        // The button has to be up without seeing it.
        QTest::keyRelease(other, Qt::Key_Space);
        QVERIFY(host.log.isEmpty());
    }

    void heldSpaceRepeatsNoClick()
    {
        Host host;
        QVERIFY(host.show());
        host.button.setFocus(Qt::TabFocusReason);
        QTest::keyPress(&host.button, Qt::Key_Space);
        // A held key may arrive as repeated pairs of release and press; the last argument marks
        // them as auto-repeat. Taken for real ones, these three pairs would add three clicks.
        for (int repeat = 0; repeat < 3; ++repeat) {
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), true);
            QApplication::sendEvent(&host.button, &release);
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), true);
            QApplication::sendEvent(&host.button, &press);
        }
        QVERIFY(host.button.isDown());
        QVERIFY(host.log.isEmpty());
        // This release carries no repeat mark, so it ends the hold and makes the single click.
        QTest::keyRelease(&host.button, Qt::Key_Space);
        QCOMPARE(host.log, events({"click"}));
    }

    void disabledButtonTakesNoKey()
    {
        Host host;
        QVERIFY(host.show());
        host.button.setFocus(Qt::TabFocusReason);
        host.button.setEnabled(false);
        // The keys are sent to the button itself, so the test does not depend on where the focus
        // went when it was disabled.
        QTest::keyClick(&host.button, Qt::Key_Return);
        QTest::keyClick(&host.button, Qt::Key_Space);
        QVERIFY(host.log.isEmpty());
    }

    void ampersandInTheCaptionIsNoAccelerator()
    {
        Host host;
        auto *other = new QLineEdit(&host.window);
        other->setGeometry(10, 50, 100, 24);
        host.button.setCaption(QStringLiteral("&Clear"));
        QVERIFY(host.show());
        other->setFocus();
        // In the text of a Qt button "&C" makes Alt+C a shortcut for the whole window, so the key
        // is pressed while another widget has the focus.
        QTest::keyClick(other, Qt::Key_C, Qt::AltModifier);
        // Qt's button would be drawn pressed at once and clicked a moment later.
        QVERIFY(!host.button.isDown());
        QVERIFY(host.log.isEmpty());
    }

    void screenReadersSeeAButtonWithItsCaption()
    {
        TWin95Button button;
        button.setCaption(QStringLiteral("Create Code"));
        // Qt keeps the interface in a cache of its own, so it is not deleted here. The button does
        // not have to be shown for this.
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(&button);
        QVERIFY(accessible);
        QCOMPARE(accessible->role(), QAccessible::Button);
        QCOMPARE(accessible->text(QAccessible::Name), QStringLiteral("Create Code"));
    }

    void handlerThatDeletesTheButtonIsSurvived()
    {
        QWidget window;
        auto *button = new TWin95Button(&window);
        button->setGeometry(0, 0, 80, 25);
        window.show();
        // Exposure is enough here, because nothing in this test depends on the focus.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Deletes the button from inside its own signal, in the middle of handling the release.
        // Once the handlers return, the button's code must not touch the object again, and the
        // click that would follow has to be dropped.
        QObject::connect(button, &TWin95Button::OnMouseUp, button, [button] { delete button; });
        // Turns null as soon as the button is gone, while the plain pointer would keep its old
        // value. Null at the end shows that the handler ran, as the window that owns the button is
        // still alive.
        QPointer<TWin95Button> watched(button);
        QTest::mousePress(button, Qt::LeftButton, {}, QPoint(10, 10));
        QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(10, 10));
        QVERIFY(watched.isNull());
    }
};

BRISKLET_TEST_MAIN(Win95ButtonTest)
#include "win95_button_test.moc"
