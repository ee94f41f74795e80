/*
 * Checks counting and cutting of text where one character may take two UTF-16 units. Each row of
 * the data function goes through three helpers in turn: characterCount and leftCharacters work in
 * characters, leftUnits in units. The rows pin down how the two measures differ for surrogate
 * pairs.
 */
#include "tests/support/plain_test_main.h"
#include "toolkit/base/characters.h"

namespace {
using namespace Qt::StringLiterals;

const QString Grin = u"\U0001F600"_s; // a surrogate pair
// A high surrogate with no low one behind it; QString stores it unchecked.
const QString LoneHigh = u"\xD83D"_s;
} // namespace

class CharactersTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void countAndCut_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("cutTo");          // characters kept by leftCharacters
        QTest::addColumn<QString>("characters"); // what leftCharacters keeps
        QTest::addColumn<int>("units");          // units allowed to leftUnits
        QTest::addColumn<QString>("unitCut");    // what leftUnits keeps
        QTest::newRow("empty") << QString() << 0 << 3 << QString() << 3 << QString();
        QTest::newRow("plain") << QStringLiteral("abcdef") << 6 << 4 << QStringLiteral("abcd") << 2
                               << QStringLiteral("ab");
        // Each Grin is two units: one character keeps 2 units, and 4 units hold both pairs.
        QTest::newRow("emoji counts once") << Grin + Grin << 2 << 1 << Grin << 4 << Grin + Grin;
        // The text is three units long; allowing 2 would end inside the pair, so only "a" stays.
        QTest::newRow("cut never halves a pair")
            << QStringLiteral("a") + Grin << 2 << 2 << QStringLiteral("a") + Grin << 2 << QStringLiteral("a");
        QTest::newRow("lone surrogate is a character of its own")
            << LoneHigh + QStringLiteral("b") << 2 << 1 << LoneHigh << 1 << LoneHigh;
        // Low half before high half forms no pair, so cutting between them is allowed.
        QTest::newRow("pair reversed is two characters")
            << QString(Grin.at(1)) + Grin.at(0) << 2 << 1 << QString(Grin.at(1)) << 1 << QString(Grin.at(1));
    }
    void countAndCut()
    {
        QFETCH(QString, text);
        QFETCH(int, count);
        QFETCH(int, cutTo);
        QFETCH(QString, characters);
        QFETCH(int, units);
        QFETCH(QString, unitCut);
        QCOMPARE(toolkit::characterCount(text), count);
        QCOMPARE(toolkit::leftCharacters(text, cutTo), characters);
        QCOMPARE(toolkit::leftUnits(text, units), unitCut);
    }
};

BRISKLET_TEST_MAIN(CharactersTest)
#include "characters_test.moc"
