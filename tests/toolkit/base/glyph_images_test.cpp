/*
 * Checks the path from a bitmap holding several images side by side to what a button paints.
 * glyphImage cuts out the image for a state and makes the key colour transparent, embossedGlyph
 * derives a disabled look from a single image, and GlyphImages keeps the outcome between paints.
 * layoutGlyphLeft then places glyph and caption on the button face. The small bitmaps are built
 * pixel by pixel, so the expected colours can be named exactly.
 */
#include "tests/support/plain_test_main.h"
#include "toolkit/base/glyph_images.h"

#include <QPalette>
#include <QPixmap>

namespace {
// qRgb sets alpha to 255, so comparing a pixel with one of these also checks that it is opaque.
const QRgb Olive = qRgb(128, 128, 0);
const QRgb Red = qRgb(255, 0, 0);
const QRgb Blue = qRgb(0, 0, 255);
const QRgb Green = qRgb(0, 255, 0);

// A bitmap of `colours.size()` 4 x 4 images side by side, each filled with its colour, and the
// bitmap's bottom-left pixel olive.
QImage bitmapOf(const QList<QRgb> &colors)
{
    // The format has no alpha channel, so transparency in a result can only come from keying out a
    // colour. The loops below set each pixel, as a new QImage starts with undefined contents.
    QImage bitmap(4 * int(colors.size()), 4, QImage::Format_RGB32);
    for (int i = 0; i < colors.size(); ++i) {
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                bitmap.setPixel(4 * i + x, y, colors[i]);
    }
    // This corner belongs to the first image; the other images keep their own colour there.
    bitmap.setPixel(0, 3, Olive);
    return bitmap;
}
} // namespace

class GlyphImagesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void picksTheImageOfTheState_data()
    {
        QTest::addColumn<int>("numGlyphs");
        QTest::addColumn<int>("state");
        QTest::addColumn<QRgb>("expected");
        QTest::newRow("one image, normal") << 1 << int(GlyphState::Normal) << Red;
        QTest::newRow("one image, disabled falls back to the first") << 1 << int(GlyphState::Disabled) << Red;
        QTest::newRow("two images, normal") << 2 << int(GlyphState::Normal) << Red;
        QTest::newRow("two images, disabled") << 2 << int(GlyphState::Disabled) << Blue;
        // With two images the second is for the disabled state, so pressed has none of its own.
        QTest::newRow("two images, pressed uses the first") << 2 << int(GlyphState::Pressed) << Red;
        QTest::newRow("three images, pressed") << 3 << int(GlyphState::Pressed) << Green;
        QTest::newRow("zero counts as one") << 0 << int(GlyphState::Disabled) << Red;
    }
    void picksTheImageOfTheState()
    {
        QFETCH(int, numGlyphs);
        QFETCH(int, state);
        QFETCH(QRgb, expected);
        // A count of 0 still needs a bitmap with one image in it; glyphImage itself gets the raw
        // 0.
        const int count = std::max(numGlyphs, 1);
        const QImage bitmap = bitmapOf(QList<QRgb>{Red, Blue, Green, Red}.mid(0, count));
        const QImage image = toolkit::glyphImage(bitmap, numGlyphs, GlyphState(state));
        QCOMPARE(image.size(), QSize(4, 4));
        // Pixel (2, 1) lies away from the keyed-out corner at (0, 3).
        QCOMPARE(image.pixel(2, 1), expected);
    }

    void bottomLeftColorIsTransparentEverywhere()
    {
        QImage bitmap = bitmapOf({Red, Blue});
        bitmap.setPixel(1, 1, Olive); // in the first image
        // Column 6 is column 2 of the second image, as that one starts at x = 4; it is read back
        // below as (2, 2).
        bitmap.setPixel(6, 2, Olive); // in the second image
        const QImage normal = toolkit::glyphImage(bitmap, 2, GlyphState::Normal);
        QCOMPARE(qAlpha(normal.pixel(0, 3)), 0);
        QCOMPARE(qAlpha(normal.pixel(1, 1)), 0);
        // The same position in the first image was not painted olive and must stay opaque.
        QCOMPARE(normal.pixel(2, 2), Red);
        const QImage disabled = toolkit::glyphImage(bitmap, 2, GlyphState::Disabled);
        QCOMPARE(qAlpha(disabled.pixel(2, 2)), 0);
        QCOMPARE(disabled.pixel(0, 3), Blue); // only the bitmap's own bottom-left colour counts
    }

    void unusableBitmapGivesNoImage_data()
    {
        QTest::addColumn<QImage>("bitmap");
        QTest::addColumn<int>("numGlyphs");
        QTest::newRow("null") << QImage() << 1;
        // Three columns shared among four images leave less than one column for each.
        QTest::newRow("narrower than its image count") << QImage(3, 4, QImage::Format_RGB32) << 4;
    }
    void unusableBitmapGivesNoImage()
    {
        QFETCH(QImage, bitmap);
        QFETCH(int, numGlyphs);
        QVERIFY(toolkit::glyphImage(bitmap, numGlyphs, GlyphState::Normal).isNull());
    }

    void embossingDrawsTheOutlineWithAHighlightBelowRight()
    {
        // The square covers 1 to 5, leaving a transparent border one pixel wide, so the highlight
        // has room at row and column 6.
        QImage glyph(7, 7, QImage::Format_ARGB32);
        glyph.fill(Qt::transparent);
        for (int y = 1; y <= 5; ++y)
            for (int x = 1; x <= 5; ++x)
                glyph.setPixel(x, y, qRgb(255, 255, 0)); // a light square: only its edge shows
        glyph.setPixel(3, 3, qRgb(0, 0, 0));             // a dark dot shows as drawn
        const QImage result = toolkit::embossedGlyph(glyph, QColor(128, 128, 128), Qt::white);
        QCOMPARE(result.pixel(1, 1), qRgb(128, 128, 128));
        QCOMPARE(result.pixel(5, 2), qRgb(128, 128, 128));
        QCOMPARE(result.pixel(3, 3), qRgb(128, 128, 128));
        // The highlight is the outline moved by (1, 1): the edge at (1, 1) lights (2, 2), and the
        // corner at (5, 5) lights (6, 6).
        QCOMPARE(result.pixel(2, 2), qRgb(255, 255, 255)); // below right of the edge
        QCOMPARE(result.pixel(4, 4), qRgb(255, 255, 255)); // below right of the dot
        // Neither (3, 4) nor its upper left neighbour (2, 3) is edge or dot, so it gets no colour
        // at all.
        QCOMPARE(qAlpha(result.pixel(3, 4)), 0);           // no fill
        QCOMPARE(result.pixel(6, 6), qRgb(255, 255, 255));
        QCOMPARE(qAlpha(result.pixel(0, 0)), 0);
    }

    // The images are kept between paints; each change that picks another image must show at once.
    void keptImageFollowsEveryChange_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QRgb>("expected");
        QTest::newRow("new bitmap") << QStringLiteral("bitmap") << Green;
        // Pressed with three images shows the third, green; with two it falls back to the first,
        // red.
        QTest::newRow("new count") << QStringLiteral("count") << Red;
        QTest::newRow("pressed") << QStringLiteral("pressed") << Green;
        QTest::newRow("disabled") << QStringLiteral("disabled") << Blue;
        QTest::newRow("embossed in new colours") << QStringLiteral("palette") << qRgb(0, 0, 200);
    }
    void keptImageFollowsEveryChange()
    {
        QFETCH(QString, change);
        QFETCH(QRgb, expected);
        // Embossing needs a disabled glyph with no disabled image, hence a count of 1. The black
        // first colour is dark, so pixel (1, 1) takes the palette's Dark colour.
        const bool embossing = change == QStringLiteral("palette");
        GlyphImages glyph;
        glyph.setBitmap(QPixmap::fromImage(bitmapOf({embossing ? qRgb(0, 0, 0) : Red, Blue, Green})));
        glyph.setCount(embossing ? 1 : 3);
        QPalette palette;
        palette.setColor(QPalette::Dark, QColor(128, 128, 128));
        bool enabled = !embossing;
        bool pressed = change == QStringLiteral("count");
        // Asked once as it is now, so that the image is kept.
        const QImage first = glyph.image(enabled, pressed, palette);
        // A null first image would mean nothing had been kept, and the comparison at the end would
        // prove little.
        QVERIFY(!first.isNull());

        // Just one input changes before the second request; the object, and whatever it keeps,
        // stays the same.
        if (change == QStringLiteral("bitmap"))
            glyph.setBitmap(QPixmap::fromImage(bitmapOf({Green, Red, Blue})));
        else if (change == QStringLiteral("count"))
            glyph.setCount(2); // no pressed image any more
        else if (change == QStringLiteral("pressed"))
            pressed = true;
        else if (change == QStringLiteral("disabled"))
            enabled = false;
        else
            palette.setColor(QPalette::Dark, QColor(0, 0, 200));
        // A pixel inside the first image that is not the keyed-out bottom-left one.
        QCOMPARE(glyph.image(enabled, pressed, palette).pixel(1, 1), expected);
    }

    void layoutPlacesGlyphLeftOfCaption_data()
    {
        QTest::addColumn<QSize>("face");
        QTest::addColumn<QSize>("glyph");
        QTest::addColumn<QSize>("caption");
        // A margin or spacing of -1 leaves that distance to the layout.
        QTest::addColumn<int>("margin");
        QTest::addColumn<int>("spacing");
        QTest::addColumn<QPoint>("glyphAt");
        QTest::addColumn<QPoint>("captionAt");
        // Group 16 + 4 + 60 = 80 wide in 100: 10 either side.
        QTest::newRow("centred group 4 apart")
            << QSize(100, 29) << QSize(16, 16) << QSize(60, 17) << -1 << 4 << QPoint(10, 6) << QPoint(30, 6);
        // Of 21 free pixels 10 go to the left. The caption's top is 30 / 2 - 17 / 2 = 15 - 8 = 7,
        // each half truncated separately; (30 - 17) / 2 would give 6.
        QTest::newRow("odd free width truncates")
            << QSize(101, 30) << QSize(16, 16) << QSize(60, 17) << -1 << 4 << QPoint(10, 7) << QPoint(30, 7);
        // The spacing is not counted without a glyph: (100 - 60) / 2 = 20.
        QTest::newRow("no glyph centres the caption")
            << QSize(100, 29) << QSize() << QSize(60, 17) << -1 << 4 << QPoint(20, 14) << QPoint(20, 6);
        // The glyph starts at (100 - 16) / 2 = 42, again with no spacing counted.
        QTest::newRow("no caption centres the glyph")
            << QSize(100, 29) << QSize(16, 16) << QSize(0, 17) << -1 << 4 << QPoint(42, 6) << QPoint(58, 6);
        // The about box's OK button: face 75 x 25, glyph 18, caption 16 x 15.
        QTest::newRow("margin 2, spacing -1 centres caption in the rest")
            << QSize(75, 25) << QSize(18, 18) << QSize(16, 15) << 2 << -1 << QPoint(2, 3) << QPoint(39, 5);
        // 100 - 16 - 24 = 60 free pixels make three gaps of 20, so the caption starts at 20 + 16 +
        // 20 = 56.
        QTest::newRow("both -1 share the free width out equally")
            << QSize(100, 20) << QSize(16, 16) << QSize(24, 10) << -1 << -1 << QPoint(20, 2) << QPoint(56, 5);
        // The caption starts at 5 + 16 + 3 = 24.
        QTest::newRow("given margin and spacing")
            << QSize(100, 20) << QSize(16, 16) << QSize(24, 10) << 5 << 3 << QPoint(5, 2) << QPoint(24, 5);
        // The group is 80 wide in 40, so centring starts it at -20 and both ends overhang equally.
        QTest::newRow("caption wider than the face")
            << QSize(40, 20) << QSize(16, 16) << QSize(60, 10) << -1 << 4 << QPoint(-20, 2) << QPoint(0, 5);
    }
    void layoutPlacesGlyphLeftOfCaption()
    {
        QFETCH(QSize, face);
        QFETCH(QSize, glyph);
        QFETCH(QSize, caption);
        QFETCH(int, margin);
        QFETCH(int, spacing);
        QFETCH(QPoint, glyphAt);
        QFETCH(QPoint, captionAt);
        const GlyphLayout layout = toolkit::layoutGlyphLeft(face, glyph, caption, margin, spacing);
        // An empty glyph or caption shows nothing, so its position in the row is not compared.
        if (!glyph.isEmpty())
            QCOMPARE(layout.glyph, glyphAt);
        if (!caption.isEmpty())
            QCOMPARE(layout.caption, captionAt);
    }
};

BRISKLET_TEST_MAIN(GlyphImagesTest)
#include "glyph_images_test.moc"
