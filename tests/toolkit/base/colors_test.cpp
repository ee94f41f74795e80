/*
 * Checks how resolveColor turns a TColor into a QColor. Explicit values carry their own red, green
 * and blue, so an untouched palette serves for them, while system values are looked up in the
 * palette passed with the call. The last test shows that values of the two kinds stay distinct
 * even when they resolve to the same colour.
 */
#include "tests/support/plain_test_main.h"
#include "toolkit/base/colors.h"

class ColorsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void explicitColorsKeepRedInTheLowestByte_data()
    {
        QTest::addColumn<TColor>("color");
        QTest::addColumn<QColor>("expected");
        QTest::newRow("clRed") << clRed << QColor(255, 0, 0);
        QTest::newRow("clBlue") << clBlue << QColor(0, 0, 255);
        QTest::newRow("clNavy") << clNavy << QColor(0, 0, 128);
        QTest::newRow("clMaroon") << clMaroon << QColor(128, 0, 0);
        QTest::newRow("clOlive") << clOlive << QColor(128, 128, 0);
        QTest::newRow("clPurple") << clPurple << QColor(128, 0, 128);
        // Read from the lowest byte up: 0x80 is red 128, 0xFF green 255, 0x80 blue 128.
        QTest::newRow("light green") << TColor(0x0080FF80) << QColor(128, 255, 128);
        // Three different components, so swapping red and blue would show.
        QTest::newRow("rgbColor") << toolkit::rgbColor(1, 2, 3) << QColor(1, 2, 3);
    }
    void explicitColorsKeepRedInTheLowestByte()
    {
        QFETCH(TColor, color);
        QFETCH(QColor, expected);
        QCOMPARE(toolkit::resolveColor(color, QPalette()), expected);
    }

    void systemColorsFollowThePalette_data()
    {
        QTest::addColumn<TColor>("color");
        QTest::addColumn<int>("group");
        QTest::addColumn<int>("role");
        // clWindow goes with Base, not with the palette role named Window.
        QTest::newRow("clWindow") << clWindow << int(QPalette::Active) << int(QPalette::Base);
        QTest::newRow("clWindowFrame") << clWindowFrame << int(QPalette::Active) << int(QPalette::Shadow);
        QTest::newRow("clWindowText") << clWindowText << int(QPalette::Active) << int(QPalette::WindowText);
        QTest::newRow("clBtnFace") << clBtnFace << int(QPalette::Active) << int(QPalette::Button);
        QTest::newRow("clBtnShadow") << clBtnShadow << int(QPalette::Active) << int(QPalette::Dark);
        QTest::newRow("clBtnHighlight") << clBtnHighlight << int(QPalette::Active) << int(QPalette::Light);
        // The one row that reads the Disabled group; its role is the same as for clWindowText.
        QTest::newRow("clGrayText") << clGrayText << int(QPalette::Disabled) << int(QPalette::WindowText);
    }
    void systemColorsFollowThePalette()
    {
        QFETCH(TColor, color);
        QFETCH(int, group);
        QFETCH(int, role);
        QPalette palette;
        const QColor themed(12, 34, 56);
        // Only this group and role get the colour, so a lookup under another one would not return
        // it.
        palette.setColor(QPalette::ColorGroup(group), QPalette::ColorRole(role), themed);
        QCOMPARE(toolkit::resolveColor(color, palette), themed);
        // Looked up each time: another theme gives another colour.
        palette.setColor(QPalette::ColorGroup(group), QPalette::ColorRole(role), Qt::green);
        QCOMPARE(toolkit::resolveColor(color, palette), QColor(Qt::green));
    }

    void systemAndExplicitColorsNeverCompareEqual()
    {
        QPalette palette;
        // Without a group, setColor sets the role for all groups, so Light is white whichever one
        // is read.
        palette.setColor(QPalette::Light, Qt::white);
        QCOMPARE(toolkit::resolveColor(clBtnHighlight, palette), toolkit::resolveColor(clWhite, palette));
        QVERIFY(clBtnHighlight != clWhite);
    }
};

BRISKLET_TEST_MAIN(ColorsTest)
#include "colors_test.moc"
