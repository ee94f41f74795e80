/*
 * Compares built icon files with the 32 by 32 picture they are made from. Sizes that are whole
 * multiples must repeat each picture pixel as an exact square block; the other sizes must match an
 * area average that the test works out for itself, within a small tolerance. Qt Test runs each
 * _data slot first and then the slot of the same name once for each row, so a new size needs only
 * a row.
 */
#include <QImage>
#include <QTest>

#include <algorithm>
#include <cstdlib>

namespace {
const QString iconDir = QStringLiteral(BRISKLET_ICON_DIR);
const QString pictureFile = QStringLiteral(BRISKLET_ICON_PICTURE);

QImage picture()
{
    return QImage(pictureFile).convertToFormat(QImage::Format_ARGB32);
}

// A file that cannot be read gives a null image of size 0 by 0, so the tests compare the icon's
// size before they touch its pixels.
QImage icon(int size)
{
    const QString side = QString::number(size);
    return QImage(iconDir + QLatin1Char('/') + side + QLatin1Char('x') + side +
                  QStringLiteral("/apps/com.example.orvanta.Brisklet.png"))
        .convertToFormat(QImage::Format_ARGB32);
}
} // namespace

// The desktop icons made at build time from the windows' picture.
class IconTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void wholeMultiplesAreExactBlocks_data()
    {
        QTest::addColumn<int>("size");
        QTest::newRow("32 as drawn") << 32;
        QTest::newRow("64 twice") << 64;
        QTest::newRow("128 four times") << 128;
        QTest::newRow("256 eight times") << 256;
    }
    void wholeMultiplesAreExactBlocks()
    {
        QFETCH(int, size);
        const QImage source = picture();
        QCOMPARE(source.size(), QSize(32, 32));
        const QImage scaled = icon(size);
        QCOMPARE(scaled.size(), QSize(size, size));
        // At size 128 the factor is 4, so icon columns 4 to 7 must all equal picture column 1.
        const int factor = size / source.width();
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                if (scaled.pixel(x, y) != source.pixel(x / factor, y / factor))
                    QFAIL(qPrintable(QStringLiteral("pixel %1,%2 is not its picture pixel").arg(x).arg(y)));
            }
        }
    }

    void sizesBetweenAreTheMeanOfWhatTheyCover_data()
    {
        QTest::addColumn<int>("size");
        QTest::newRow("16 for menus") << 16;
        QTest::newRow("22 for panels") << 22;
        QTest::newRow("24 for panels") << 24;
        QTest::newRow("48 for launchers") << 48;
    }
    void sizesBetweenAreTheMeanOfWhatTheyCover()
    {
        QFETCH(int, size);
        const QImage source = picture();
        const QImage scaled = icon(size);
        QCOMPARE(scaled.size(), QSize(size, size));
        QVERIFY(scaled.hasAlphaChannel());

        // Each icon pixel is close to the mean of the picture area it covers: no shift, no blur
        // beyond its own edges, no fringe from the clear pixels' colour.
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                const QRgb mean = areaMean(source, QRectF(x, y, 1, 1), 32.0 / size);
                // Premultiplied like the mean; otherwise the hidden colour of a clear pixel would
                // count as a difference.
                const QRgb got = qPremultiply(scaled.pixel(x, y));
                const int off = channelDistance(mean, got);
                if (off > tolerance)
                    QFAIL(qPrintable(QStringLiteral("pixel %1,%2 is off by %3").arg(x).arg(y).arg(off)));
            }
        }
        // The clear margin stays clear, the paper white.
        QCOMPARE(qAlpha(scaled.pixel(0, 0)), 0);
        // Follows picture pixel (12, 11) to its place in the icon: at size 48 that is (18, 16).
        // White must be exact and opaque here, without the tolerance.
        QCOMPARE(scaled.pixel(12 * size / 32, 11 * size / 32), qRgb(255, 255, 255));
    }

private:
    static constexpr int tolerance = 4;

    // The premultiplied mean of the picture over the icon pixel's rectangle, in picture pixels.
    static QRgb areaMean(const QImage &source, const QRectF &iconPixel, double scale)
    {
        // At size 24 the scale is 1.333, so icon column 1 covers 1.333 to 2.667 in the picture:
        // two thirds of column 1 and two thirds of column 2, each weighing half across.
        const QRectF area(iconPixel.topLeft() * scale, iconPixel.size() * scale);
        double sum[4] = {0, 0, 0, 0};
        for (int y = int(area.top()); y < area.bottom(); ++y) {
            for (int x = int(area.left()); x < area.right(); ++x) {
                const QRectF cover = area.intersected(QRectF(x, y, 1, 1));
                const double weight = cover.width() * cover.height() / (area.width() * area.height());
                const QRgb p = qPremultiply(source.pixel(x, y));
                sum[0] += weight * qRed(p);
                sum[1] += weight * qGreen(p);
                sum[2] += weight * qBlue(p);
                sum[3] += weight * qAlpha(p);
            }
        }
        return qRgba(qRound(sum[0]), qRound(sum[1]), qRound(sum[2]), qRound(sum[3]));
    }

    // The worst single channel decides, so a large error in one is not averaged away by the
    // others.
    static int channelDistance(QRgb a, QRgb b)
    {
        return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                         std::abs(qBlue(a) - qBlue(b)), std::abs(qAlpha(a) - qAlpha(b))});
    }
};

QTEST_GUILESS_MAIN(IconTest)
#include "icon_test.moc"
