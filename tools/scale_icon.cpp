// Makes the program's desktop icon at each size the icon theme asks for, from the one square pixel
// picture the windows use, so the icon is never drawn twice by hand.
//
// Usage: scale_icon PICTURE OUTPUT_DIR NAME SIZE...
// Writes OUTPUT_DIR/<SIZE>x<SIZE>/apps/NAME.png for each SIZE, the layout of a hicolor theme.
//
// A size that is a whole multiple of the picture is an exact enlargement, every picture pixel a
// square block. Any other size is first enlarged that way to the next whole multiple above it (or
// taken as it is when smaller) and then scaled down smoothly, which keeps the edges as sharp as a
// size in between can have them.

#include <QDir>
#include <QImage>
#include <QString>
#include <QStringList>

#include <cstdio>

namespace {

void complain(const QString &message)
{
    std::fprintf(stderr, "scale_icon: %s\n", qUtf8Printable(message));
}

QImage scaledTo(const QImage &picture, int size)
{
    const int side = picture.width();
    if (size % side == 0)
        return picture.scaled(size, size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    const int whole = (size + side - 1) / side * side;
    // Premultiplied, so the smooth step does not bleed the colour of transparent pixels into the edge.
    const QImage enlarged = picture.scaled(whole, whole, Qt::IgnoreAspectRatio, Qt::FastTransformation)
                                .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    return enlarged.scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 5) {
        std::fputs("usage: scale_icon PICTURE OUTPUT_DIR NAME SIZE...\n", stderr);
        return 2;
    }
    const QString pictureFile = QString::fromLocal8Bit(argv[1]);
    const QDir outputDir(QString::fromLocal8Bit(argv[2]));
    const QString name = QString::fromLocal8Bit(argv[3]);

    QImage picture(pictureFile);
    if (picture.isNull()) {
        complain(pictureFile + QStringLiteral(": cannot read the picture"));
        return 1;
    }
    if (picture.width() != picture.height()) {
        complain(pictureFile + QStringLiteral(": the picture is not square"));
        return 1;
    }
    picture = picture.convertToFormat(QImage::Format_ARGB32);

    for (int i = 4; i < argc; ++i) {
        const QString sizeText = QString::fromLocal8Bit(argv[i]);
        bool ok = false;
        const int size = sizeText.toInt(&ok);
        if (!ok || size < 1 || size > 1024) {
            complain(sizeText + QStringLiteral(": not an icon size"));
            return 2;
        }
        const QString folder = sizeText + QLatin1Char('x') + sizeText + QStringLiteral("/apps");
        if (!outputDir.mkpath(folder)) {
            complain(outputDir.filePath(folder) + QStringLiteral(": cannot make the folder"));
            return 1;
        }
        const QString file = outputDir.filePath(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
        const QImage icon = scaledTo(picture, size).convertToFormat(QImage::Format_ARGB32);
        if (!icon.save(file, "PNG")) {
            complain(file + QStringLiteral(": cannot write the icon"));
            return 1;
        }
    }
    return 0;
}
