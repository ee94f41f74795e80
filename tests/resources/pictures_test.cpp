/*
 * Guards the drawn pictures in the resources directory: their sizes, colours and outlines, their
 * listing in the resource file, and their presence in the linked library. The drawing checks load
 * an image from the source tree through picture() and gather its colours into a set with
 * colorsIn(), so that an unwanted colour shows up as a set difference. The last checks load images
 * by resource path and compare them with the same source files.
 */
#include "resources/pictures.h"
#include "tests/support/image_colors.h"

#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <algorithm>

namespace {
using namespace Qt::StringLiterals;

// The path is tried relative to this source file's directory. A name that is not found gives an
// empty path and so a null image, which the isNull() checks catch before pixels are read.
QString picture(const QString &name)
{
    return QFINDTESTDATA(QStringLiteral("../../resources/") + name);
}

} // namespace

class PicturesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void glyphsHaveTheirSizeAndTransparentColor_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QColor>("transparent");
        QTest::newRow("quit_glyph.xpm")
            << QStringLiteral("quit_glyph.xpm") << QSize(32, 16) << QColor(128, 128, 0);
        QTest::newRow("create_glyph.xpm")
            << QStringLiteral("create_glyph.xpm") << QSize(32, 16) << QColor(128, 0, 128);
        QTest::newRow("clip_glyph.xpm")
            << QStringLiteral("clip_glyph.xpm") << QSize(32, 16) << QColor(0, 128, 128);
        QTest::newRow("bbok.xpm") << QStringLiteral("bbok.xpm") << QSize(36, 18) << QColor(128, 128, 0);
        QTest::newRow("about_glyph.xpm") << u"about_glyph.xpm"_s << QSize(32, 16) << QColor(128, 128, 0);
        QTest::newRow("help_glyph.xpm") << u"help_glyph.xpm"_s << QSize(32, 16) << QColor(128, 128, 0);
    }
    void glyphsHaveTheirSizeAndTransparentColor()
    {
        QFETCH(QString, file);
        QFETCH(QSize, size);
        QFETCH(QColor, transparent);
        const QImage image(picture(file));
        QVERIFY(!image.isNull());
        QCOMPARE(image.size(), size);
        // The transparent colour is an ordinary opaque colour in the file, looked up in the
        // bottom-left corner: (0, 15) in a glyph 16 rows high.
        QCOMPARE(image.pixelColor(0, size.height() - 1), transparent);

        // Both halves are framed by the transparent colour at their bottom-left, and the disabled
        // half is drawn in dark grey and white alone.
        const int half = size.width() / 2;
        QCOMPARE(image.pixelColor(half, size.height() - 1), transparent);
        const QSet<QRgb> disabled = colorsIn(image, QRect(half, 0, half, size.height()));
        const QSet<QRgb> allowed{transparent.rgb(), qRgb(128, 128, 128), qRgb(255, 255, 255)};
        // Both must be present, since the subset check alone would pass a blank half.
        QVERIFY(disabled.contains(qRgb(128, 128, 128)));
        QVERIFY(disabled.contains(qRgb(255, 255, 255)));
        QVERIFY((disabled - allowed).isEmpty());
        QVERIFY(colorsIn(image, image.rect()).size() <= 16);
    }

    void checkMarkStaysInItsBoxAndColors()
    {
        const QImage image(picture(QStringLiteral("bbok.xpm")));
        QVERIFY(!image.isNull());
        const QRgb olive = qRgb(128, 128, 0);
        // A null rectangle takes on the first one joined to it, so the box grows from the first
        // pixel that is not olive and not from (0, 0).
        QRect mark;
        for (int y = 0; y < 18; ++y)
            for (int x = 0; x < 18; ++x)
                if (image.pixel(x, y) != olive)
                    mark |= QRect(x, y, 1, 1);
        // Both corner points belong to the rectangle, so columns 0 and 17, row 0 and rows 16 and
        // 17 must stay olive.
        QVERIFY(QRect(QPoint(1, 1), QPoint(16, 15)).contains(mark));
        QCOMPARE(mark.top(), 1); // the long arm's end
        QCOMPARE(mark.right(), 16);
        QCOMPARE(mark.bottom(), 15); // the bottom vertex
        QVERIFY(mark.left() <= 2);   // the short arm's end
        const QSet<QRgb> allowed{olive, qRgb(0, 128, 0), qRgb(0, 255, 0), qRgb(0, 0, 128)};
        QVERIFY((colorsIn(image, QRect(0, 0, 18, 18)) - allowed).isEmpty());
    }

    void logoIsOpaqueOnBlackInTwoRows()
    {
        const QImage image(picture(u"logo.xpm"_s));
        QVERIFY(!image.isNull());
        QCOMPARE(image.size(), QSize(100, 38));
        QVERIFY(!image.hasAlphaChannel());
        const QSet<QRgb> colors = colorsIn(image);
        QVERIFY(colors.size() <= 256);
        for (const QRgb color : colors)
            QCOMPARE(qAlpha(color), 255);
        const QRgb black = qRgb(0, 0, 0);
        for (const QPoint corner : {QPoint(0, 0), QPoint(99, 0), QPoint(0, 37), QPoint(99, 37)})
            QCOMPARE(image.pixel(corner), black);

        // The extent of the lettering in each pixel row.
        auto lettered = [&](int y) {
            // In a row without lettering these starting values survive and the result is -1 - 100
            // + 1 = -100, so zero or less means an empty row.
            int left = image.width(), right = -1;
            for (int x = 0; x < image.width(); ++x)
                if (image.pixel(x, y) != black) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
            // Gaps between letters count: pixels at columns 3 and 96 alone give 94.
            return right - left + 1;
        };
        // The name runs across the whole width, the lower row lies on a floor receding from the viewer.
        QVERIFY(lettered(10) >= 94);
        // The search closes in from both ends of rows 23 to 37. If every row is empty, the guard
        // stops top at 37, where bottom already stands, and the height check fails.
        int top = 23, bottom = 37;
        while (top < bottom && lettered(top) <= 0)
            ++top;
        while (bottom > top && lettered(bottom) <= 0)
            --bottom;
        QVERIFY(bottom - top >= 8);
        QVERIFY(lettered(top) + 10 < lettered(bottom));
    }

    void iconsAreThirtyTwoSquareOnTransparency_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QRgb>("telltale");
        QTest::newRow("input window's chip")
            << QStringLiteral("input_icon.xpm") << qRgb(255, 255, 0);                          // the pins
        QTest::newRow("program's page") << QStringLiteral("main_icon.xpm") << qRgb(0, 0, 128); // the tag
    }
    void iconsAreThirtyTwoSquareOnTransparency()
    {
        QFETCH(QString, file);
        QFETCH(QRgb, telltale);
        const QImage image(picture(file));
        QVERIFY(!image.isNull());
        QCOMPARE(image.size(), QSize(32, 32));
        // Unlike the glyphs, the icons carry real transparency, so their corners are tested by
        // alpha and not by colour. The clear pixels' value counts towards the 16 colours too.
        QVERIFY(image.hasAlphaChannel());
        for (const QPoint corner : {QPoint(0, 0), QPoint(31, 0), QPoint(0, 31), QPoint(31, 31)})
            QCOMPARE(qAlpha(image.pixel(corner)), 0);
        QVERIFY(colorsIn(image, image.rect()).size() <= 16);
        QVERIFY(colorsIn(image, image.rect()).contains(telltale));
    }

    void resourceFileListsEveryPicture()
    {
        QFile qrc(picture(QStringLiteral("brisklet.qrc")));
        QVERIFY(qrc.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(qrc.readAll());
        QVERIFY(text.contains(QStringLiteral("prefix=\"/\"")));
        QStringList listed;
        const QRegularExpression file(QStringLiteral("<file>([^<]+)</file>"));
        for (auto it = file.globalMatch(text); it.hasNext();)
            listed << it.next().captured(1);
        // Sorting makes the order in the resource file irrelevant, but the expected list must
        // itself be kept sorted. A name listed twice still fails, as an extra element.
        listed.sort();
        QCOMPARE(listed, (QStringList{u"about_glyph.xpm"_s, QStringLiteral("bbok.xpm"),
                                      QStringLiteral("clip_glyph.xpm"), QStringLiteral("create_glyph.xpm"),
                                      u"help_glyph.xpm"_s, QStringLiteral("input_icon.xpm"), u"logo.xpm"_s,
                                      QStringLiteral("main_icon.xpm"), QStringLiteral("quit_glyph.xpm")}));
        for (const QString &name : listed)
            QVERIFY2(!QImage(picture(name)).isNull(), qPrintable(name));
    }

    // Linking the pictures' library is all it takes to find them, the same as in their files.
    void everyPictureIsCompiledIn_data()
    {
        QTest::addColumn<QString>("name");
        for (const char *name : {"bbok.xpm", "clip_glyph.xpm", "create_glyph.xpm", "input_icon.xpm",
                                 "main_icon.xpm", "quit_glyph.xpm"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }
    void everyPictureIsCompiledIn()
    {
        QFETCH(QString, name);
        const QImage compiled(u":/"_s + name);
        // Needed before the comparison: two null images compare equal, so a picture that loads
        // from neither place would pass.
        QVERIFY(!compiled.isNull());
        QCOMPARE(compiled, QImage(picture(name)));
    }

    void checkMarkIsFoundWhereCodeLooksForIt()
    {
        QCOMPARE(QImage(QString::fromLatin1(pictures::OkGlyph)), QImage(picture(QStringLiteral("bbok.xpm"))));
    }
};

// QImage, unlike QPixmap, needs no GUI application, so these tests run without a display.
QTEST_GUILESS_MAIN(PicturesTest)
#include "pictures_test.moc"
