/*
 * Paints a TBevel into an image and compares each pixel with the colour its position calls for.
 * The render helper gives the widget a palette of three known greys, and the rows vary style and
 * size down to frames with hardly any inside.
 */
#include "tests/support/plain_test_main.h"
#include "toolkit/widgets/bevel.h"

#include <QImage>

namespace {
const QRgb Face = qRgb(192, 192, 192);
const QRgb Highlight = qRgb(255, 255, 255);
const QRgb Shadow = qRgb(128, 128, 128);

QImage render(TBevel::TBevelStyle style, QSize size)
{
    QPalette palette;
    palette.setColor(QPalette::Window, QColor(Face));
    palette.setColor(QPalette::Light, QColor(Highlight));
    palette.setColor(QPalette::Dark, QColor(Shadow));
    TBevel bevel;
    bevel.setPalette(palette);
    bevel.setStyle(style);
    bevel.resize(size);
    QImage image(size, QImage::Format_RGB32);
    // Stands for what lies behind the bevel; pixels it leaves alone keep this colour.
    image.fill(Face);
    // Empty render flags leave out the window background, which would otherwise be painted over
    // the fill.
    bevel.render(&image, {}, {}, QWidget::RenderFlags());
    return image;
}
} // namespace

class BevelTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // One pixel all round: top and left in the first colour, bottom and right in the second, which
    // also takes the top-right and bottom-left corners; the inside shows what lies behind.
    void edges_data()
    {
        QTest::addColumn<int>("style");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QRgb>("topLeft");
        QTest::addColumn<QRgb>("bottomRight");
        QTest::newRow("bsLowered 377x66") << int(TBevel::bsLowered) << QSize(377, 66) << Shadow << Highlight;
        QTest::newRow("bsRaised 377x66") << int(TBevel::bsRaised) << QSize(377, 66) << Highlight << Shadow;
        QTest::newRow("bsLowered 3x3") << int(TBevel::bsLowered) << QSize(3, 3) << Shadow << Highlight;
        // Two rows high: row 0 is the top edge, row 1 the bottom edge, and no inside remains.
        QTest::newRow("bsRaised 50x2") << int(TBevel::bsRaised) << QSize(50, 2) << Highlight << Shadow;
    }
    void edges()
    {
        QFETCH(int, style);
        QFETCH(QSize, size);
        QFETCH(QRgb, topLeft);
        QFETCH(QRgb, bottomRight);
        const QImage image = render(TBevel::TBevelStyle(style), size);
        const int right = size.width() - 1;
        const int bottom = size.height() - 1;
        for (int y = 0; y <= bottom; ++y) {
            for (int x = 0; x <= right; ++x) {
                QRgb expected = Face;
                // Right and bottom are tested first, which settles the shared corners: in the 3 x
                // 3 row, pixel (2, 0) is also on the top edge but takes the second colour.
                if (x == right || y == bottom)
                    expected = bottomRight;
                else if (x == 0 || y == 0)
                    expected = topLeft;
                // The message names the pixel, as the row name alone would not tell where the
                // frame differs.
                QVERIFY2(image.pixel(x, y) == expected,
                         qPrintable(QStringLiteral("pixel %1,%2").arg(x).arg(y)));
            }
        }
    }
};

BRISKLET_TEST_MAIN(BevelTest)
#include "bevel_test.moc"
