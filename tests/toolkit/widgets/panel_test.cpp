/*
 * Drives TPanel through its setters, its named properties and real key and mouse events, then
 * reads the result back from getters, painted pixels and the focus. The paint tests draw the panel
 * into an image with rendered() and compare single pixels. The ring test is table-driven: its data
 * function spells the expected rings as short tokens, which the test takes apart ring by ring.
 */
#include "tests/support/plain_test_main.h"
#include "toolkit/widgets/custom_label.h"
#include "toolkit/widgets/panel.h"

#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace {
// The magenta fill marks pixels the widget leaves unpainted, since none of the colours expected
// here is magenta. RGB32 pixels read back fully opaque, so they compare equal to rgb() and qRgb()
// values.
QImage rendered(QWidget &widget)
{
    QImage image(widget.size(), QImage::Format_RGB32);
    image.fill(Qt::magenta);
    widget.render(&image);
    return image;
}
} // namespace

class PanelTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void defaults()
    {
        TPanel panel;
        QCOMPARE(panel.bevelOuter(), TPanel::bvRaised);
        QCOMPARE(panel.bevelInner(), TPanel::bvNone);
        QCOMPARE(panel.bevelWidth(), 1);
        QCOMPARE(panel.color(), clBtnFace);
        QCOMPARE(panel.focusPolicy(), Qt::NoFocus);
    }

    // What a .ui file's <property> entries do.
    void bevelsAreReachableByName()
    {
        TPanel panel;
        QVERIFY(panel.setProperty("BevelOuter", u"bvLowered"_s));
        QVERIFY(panel.setProperty("BevelInner", u"bvRaised"_s));
        QCOMPARE(panel.bevelOuter(), TPanel::bvLowered);
        QCOMPARE(panel.bevelInner(), TPanel::bvRaised);
    }

    // Each ring from the edge inwards, as the colour of its top-left and of its bottom-right edges;
    // 'S' button shadow, 'H' button highlight. Then the face.
    void ringsFromTheEdgeInwards_data()
    {
        QTest::addColumn<int>("outer");
        QTest::addColumn<int>("inner");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("rings");
        // Ring 0 is dark at the top left and light at the bottom right, and ring 1 the reverse.
        QTest::newRow("groove") << int(TPanel::bvLowered) << int(TPanel::bvRaised) << 1 << u"SH HS"_s;
        QTest::newRow("raised outer only") << int(TPanel::bvRaised) << int(TPanel::bvNone) << 1 << u"HS"_s;
        // A missing outer bevel takes no room, so the inner bevel's ring lies right at the edge.
        QTest::newRow("raised inner only") << int(TPanel::bvNone) << int(TPanel::bvRaised) << 1 << u"HS"_s;
        QTest::newRow("lowered twice") << int(TPanel::bvLowered) << int(TPanel::bvLowered) << 1 << u"SH SH"_s;
        QTest::newRow("no bevels") << int(TPanel::bvNone) << int(TPanel::bvNone) << 1 << QString();
        // The width repeats each bevel's ring: four rings in all, which leaves a face from (4, 4)
        // to (55, 35) on the 60 x 40 panel.
        QTest::newRow("groove of width 2")
            << int(TPanel::bvLowered) << int(TPanel::bvRaised) << 2 << u"SH SH HS HS"_s;
    }
    void ringsFromTheEdgeInwards()
    {
        QFETCH(int, outer);
        QFETCH(int, inner);
        QFETCH(int, width);
        QFETCH(QString, rings);
        TPanel panel;
        panel.resize(60, 40);
        panel.setBevelOuter(TPanel::TPanelBevel(outer));
        panel.setBevelInner(TPanel::TPanelBevel(inner));
        panel.setBevelWidth(width);
        const QImage image = rendered(panel);
        const QRgb shadow = toolkit::resolveColor(clBtnShadow, panel.palette()).rgb();
        const QRgb light = toolkit::resolveColor(clBtnHighlight, panel.palette()).rgb();
        const QRgb face = toolkit::resolveColor(clBtnFace, panel.palette()).rgb();

        // Without SkipEmptyParts the row with no bevels would give one empty token, and reading
        // its first character would run past its end.
        const QStringList ringList = rings.split(u' ', Qt::SkipEmptyParts);
        const int w = panel.width(), h = panel.height();
        for (int i = 0; i < ringList.size(); ++i) {
            const QRgb topLeft = ringList[i][0] == u'S' ? shadow : light;
            const QRgb bottomRight = ringList[i][1] == u'S' ? shadow : light;
            const auto where = [i](const char *edge) -> QByteArray {
                return QByteArray("ring ") + QByteArray::number(i) + edge;
            };
            // Each side is sampled at its middle, away from the corners where two colours meet.
            // For ring 1 these are (30, 1), (1, 20), (30, 38) and (58, 20).
            QVERIFY2(image.pixel(w / 2, i) == topLeft, where(" top").constData());
            QVERIFY2(image.pixel(i, h / 2) == topLeft, where(" left").constData());
            QVERIFY2(image.pixel(w / 2, h - 1 - i) == bottomRight, where(" bottom").constData());
            QVERIFY2(image.pixel(w - 1 - i, h / 2) == bottomRight, where(" right").constData());
        }
        const int n = int(ringList.size());
        const QRect faceRect = panel.rect().adjusted(n, n, -n, -n);
        // Both extreme corners are read, so a ring too many or too few shows up.
        for (const QPoint &at : {faceRect.topLeft(), faceRect.bottomRight(), faceRect.center()})
            QCOMPARE(image.pixel(at), face);
    }

    void colorFillsTheFaceAndLabelsFollowIt()
    {
        TPanel panel;
        panel.resize(60, 40);
        auto *label = new TCustomLabel(&panel);
        label->setGeometry(10, 10, 20, 15);
        panel.setColor(clWhite);
        // The label's own colour was not set; it takes the panel's.
        QCOMPARE(label->color(), clWhite);
        const QImage image = rendered(panel);
        // (5, 5) lies inside the one-pixel bevel and outside the label, which starts at (10, 10).
        QCOMPARE(image.pixel(5, 5), qRgb(255, 255, 255));
        QCOMPARE(image.pixel(label->x(), label->y()), qRgb(255, 255, 255));
    }

    void tabPassesOverThePanel()
    {
        QWidget window;
        // Qt's tab order follows creation, so the panel stands between the two edits and Tab would
        // stop there if it took the focus.
        auto *first = new QLineEdit(&window);
        auto *panel = new TPanel(&window);
        auto *last = new QLineEdit(&window);
        panel->setGeometry(0, 30, 60, 40);
        last->move(0, 80);
        window.show();
        // Focus goes to widgets of the active window, so the keys must wait for it.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        first->setFocus();
        QTest::keyClick(first, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), last);
        // A click must not pull the focus to the panel either.
        QTest::mouseClick(panel, Qt::LeftButton);
        QCOMPARE(QApplication::focusWidget(), last);
    }
};

BRISKLET_TEST_MAIN(PanelTest)
#include "panel_test.moc"
