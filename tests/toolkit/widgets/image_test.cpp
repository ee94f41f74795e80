/*
 * Checks that a TImage takes its picture's size when asked to, paints the picture unscaled from
 * its top left corner, and presents itself to screen readers as a named graphic. The tests share
 * one tiny generated picture, whose size and colors make each expected pixel easy to work out.
 */
#include "tests/support/test_main.h"
#include "toolkit/widgets/image.h"

#include <QAccessible>
#include <QPainter>

using namespace Qt::StringLiterals;

namespace {
// A 4 x 3 picture: blue, with a transparent top-right pixel when asked.
QPixmap smallPicture(bool withHole = false)
{
    // The hole needs a format with an alpha channel; Format_RGB32 would ignore the zero alpha and
    // paint the pixel black.
    QImage image(4, 3, withHole ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    image.fill(Qt::blue);
    if (withHole)
        image.setPixel(3, 0, qRgba(0, 0, 0, 0));
    return QPixmap::fromImage(image);
}
} // namespace

class ImageTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The two settings may arrive in either order, and both orders must end with the same size.
    void autoSizeTakesThePicturesSize_data()
    {
        QTest::addColumn<bool>("autoSizeFirst");
        QTest::newRow("AutoSize before the picture") << true;
        QTest::newRow("picture before AutoSize") << false;
    }
    void autoSizeTakesThePicturesSize()
    {
        QFETCH(bool, autoSizeFirst);
        TImage image;
        QCOMPARE(image.size(), QSize(105, 105));
        image.setGeometry(10, 20, 50, 60);
        if (autoSizeFirst)
            image.setAutoSize(true);
        image.setPicture(smallPicture());
        if (!autoSizeFirst) {
            QCOMPARE(image.size(), QSize(50, 60)); // AutoSize is off yet
            image.setAutoSize(true);
        }
        // Only the size follows the picture; the position (10, 20) stays.
        QCOMPARE(image.geometry(), QRect(10, 20, 4, 3));
    }

    void emptyPictureKeepsTheSize()
    {
        TImage image;
        image.setAutoSize(true);
        image.resize(30, 40);
        // A null pixmap has no size to take over, so the control must not shrink to nothing.
        image.setPicture(QPixmap());
        QCOMPARE(image.size(), QSize(30, 40));
    }

    void pictureIsDrawnAtTheTopLeftOverWhatLiesBehind()
    {
        QWidget parent;
        parent.resize(10, 10);
        parent.setAutoFillBackground(true);
        QPalette palette = parent.palette();
        palette.setColor(QPalette::Window, Qt::red);
        parent.setPalette(palette);
        auto *image = new TImage(&parent);
        image->setGeometry(2, 2, 4, 2); // one row shorter than the picture
        image->setPicture(smallPicture(true));

        // Renders the parent with its child, without showing a window. Format_RGB32 makes every
        // pixel opaque, so it compares directly with qRgb().
        const QImage shown = parent.grab().toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(shown.pixel(2, 2), qRgb(0, 0, 255));
        // Subtracting the control's corner (2, 2) gives picture pixel (3, 1), right below the
        // hole.
        QCOMPARE(shown.pixel(5, 3), qRgb(0, 0, 255));
        QCOMPARE(shown.pixel(5, 2), qRgb(255, 0, 0)); // the picture's own transparent pixel
        QCOMPARE(shown.pixel(2, 4), qRgb(255, 0, 0)); // cut at the control's bottom edge
        QCOMPARE(shown.pixel(1, 1), qRgb(255, 0, 0));
    }

    void screenReadersSeeAGraphicWithItsName()
    {
        TImage image;
        image.setPicture(smallPicture());
        image.setAccessibleName(u"Orvanta logo"_s);
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(&image);
        QVERIFY(accessible);
        // The role has to be Graphic, so that a reader announces a picture and not a plain area.
        QCOMPARE(accessible->role(), QAccessible::Graphic);
        QCOMPARE(accessible->text(QAccessible::Name), u"Orvanta logo"_s);
    }
};

BRISKLET_TEST_MAIN(ImageTest)
#include "image_test.moc"
