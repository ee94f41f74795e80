/*
 * Compares the pictures loadPicture returns with those QPixmap reads from the same resource paths,
 * one row per file found in the resource root plus two that name no usable picture.
 */
#include "toolkit/base/picture.h"

#include <QDir>
#include <QTest>

class PictureTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Every picture of the resources, the same pixels as Qt's image reader gives for its file.
    void sameAsTheImageReader_data()
    {
        QTest::addColumn<QString>("path");
        const QStringList names =
            QDir(QStringLiteral(":/")).entryList({QStringLiteral("*.xpm")}, QDir::Files);
        // A listing that came back empty would otherwise leave just the two rows below.
        QVERIFY(names.size() >= 9);
        for (const QString &name : names)
            QTest::newRow(qPrintable(name)) << QStringLiteral(":/") + name;
        QTest::newRow("not a picture") << QStringLiteral(":/help.txt");
        QTest::newRow("no such file") << QStringLiteral(":/missing.xpm");
    }
    void sameAsTheImageReader()
    {
        QFETCH(QString, path);
        const QImage expected = QPixmap(path).toImage();
        const QImage loaded = toolkit::loadPicture(path.toUtf8().constData()).toImage();
        // A missing file gives a null QPixmap, so loadPicture must return a null one too.
        QCOMPARE(loaded.isNull(), expected.isNull());
        QCOMPARE(loaded.format(), expected.format());
        QCOMPARE(loaded, expected);
    }
};

QTEST_MAIN(PictureTest)
#include "picture_test.moc"
