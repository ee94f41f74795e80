/*
 * Drives a TEdit through key presses, clipboard pastes, drops and direct calls, and compares its
 * text, cursor and height with fixed results. Two units of length run through the tests: the limit
 * counts code points, while cursor positions count UTF-16 units as Qt does. Pasted text is
 * expected to have its line breaks folded and its control characters dropped first, and only then
 * to be cut to the room left. Each test builds its own edit, but the clipboard is shared by the
 * process, so every paste sets it just beforehand.
 */
#include "tests/support/grapheme_cases.h"
#include "tests/support/plain_test_main.h"
#include "toolkit/widgets/edit.h"

#include <QClipboard>
#include <QMimeData>

namespace {
using namespace Qt::StringLiterals;

const QString Grin = u"\U0001F600"_s; // two UTF-16 units, one character

// Counts code points, the unit of the edit's limit. Grin gives 1 although its size() is 2, and an
// "e" followed by U+0301 gives 2 although it shows as one letter.
int characterCountOf(const QString &text)
{
    return int(text.toUcs4().size());
}

QString repeated(const QString &piece, int times)
{
    QString out;
    for (int i = 0; i < times; ++i)
        out += piece;
    return out;
}
} // namespace

class EditTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void typingStopsAtTheLimit()
    {
        TEdit edit;
        edit.setMaxCharacters(219);
        // Of the 230 keys the last 11 must leave no trace.
        QTest::keyClicks(&edit, QString(230, u'x'));
        QCOMPARE(edit.text(), QString(219, u'x'));
    }

    // Each row gives the text and cursor before the paste, the limit, the clipboard text, and the
    // text and cursor after it. A limit of 0 means no limit.
    void pasteIsFoldedAndCut_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<int>("cursor");
        QTest::addColumn<int>("max");
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("expectedCursor");
        QTest::newRow("line breaks become blanks")
            << QStringLiteral("") << 0 << 50 << QStringLiteral("a\r\nb\nc\rd") << QStringLiteral("a b c d")
            << 7;
        QTest::newRow("lf cr is two blanks")
            << QStringLiteral("") << 0 << 50 << QStringLiteral("a\n\rb") << QStringLiteral("a  b") << 4;
        QTest::newRow("next line becomes a blank")
            << QStringLiteral("") << 0 << 50 << QStringLiteral("a\u0085b") << QStringLiteral("a b") << 3;
        QTest::newRow("line separator becomes a blank")
            << QStringLiteral("") << 0 << 50 << QStringLiteral("a\u2028b") << QStringLiteral("a b") << 3;
        QTest::newRow("paragraph separator becomes a blank")
            << QStringLiteral("") << 0 << 50 << QStringLiteral("a\u2029b") << QStringLiteral("a b") << 3;
        // Seven code units make five blanks: each CR LF pair counts as one break, and the three
        // single separators as one each.
        QTest::newRow("every kind in a row, one blank each")
            << QStringLiteral("") << 0 << 50 << QStringLiteral("\r\n\u0085\u2028\u2029\r\n")
            << QStringLiteral("     ") << 5;
        // The room is 4 - 2 = 2. CR LF has to be folded before counting, leaving space for "x";
        // counted raw, the pair would use up both places.
        QTest::newRow("cr lf is one blank at the limit")
            << QStringLiteral("ab") << 2 << 4 << QStringLiteral("\r\nxy") << QStringLiteral("ab x") << 4;
        // Six characters under a limit of 8 leave room for two, so "XY" goes in at 3 and the
        // cursor ends at 5. The cut falls on the pasted text, not on the "def" behind the cursor.
        QTest::newRow("middle paste cut, tail kept")
            << QStringLiteral("abcdef") << 3 << 8 << QStringLiteral("XYZW") << QStringLiteral("abcXYdef")
            << 5;
        QTest::newRow("full edit takes nothing")
            << QStringLiteral("abc") << 1 << 3 << QStringLiteral("XYZ") << QStringLiteral("abc") << 1;
        // Three characters fit, yet the cursor stands at 6, because each emoji is two UTF-16
        // units.
        QTest::newRow("emoji count once")
            << QStringLiteral("") << 0 << 3 << repeated(Grin, 5) << repeated(Grin, 3) << 6;
        QTest::newRow("cut never halves an emoji")
            << QStringLiteral("a") << 1 << 2 << Grin + Grin << QStringLiteral("a") + Grin << 3;
        QTest::newRow("vertical tab and form feed become blanks")
            << QStringLiteral("") << 0 << 50 << QStringLiteral("a\tb\fc\vd") << QStringLiteral("a\tb c d")
            << 7;
        QTest::newRow("controls and delete dropped")
            << QStringLiteral("") << 0 << 50 << QStringLiteral("a\u0001\u0008\u000E\u001F\u007Fb")
            << QStringLiteral("ab") << 2;
        QTest::newRow("nul dropped") << QStringLiteral("") << 0 << 50 << (u"a"_s + QChar(0) + u"b"_s)
                                     << QStringLiteral("ab") << 2;
        // U+0085 lies inside the range of dropped controls but is a line break, so folding has to
        // win over dropping for it.
        QTest::newRow("c1 controls dropped, next line folded")
            << QStringLiteral("") << 0 << 50 << QStringLiteral("a\u0080\u0084\u0085\u0086\u009Fb")
            << QStringLiteral("a b") << 3;
        QTest::newRow("noncharacters dropped")
            << QStringLiteral("") << 0 << 50 << (u"a\uFDD0\uFDEF\uFFFE\uFFFF"_s + u"\U0001FFFE\U0010FFFFb"_s)
            << QStringLiteral("ab") << 2;
        QTest::newRow("dropped characters take no room")
            << QStringLiteral("") << 0 << 3 << QStringLiteral("a\u0001b\u0002c\u0003d")
            << QStringLiteral("abc") << 3;
        // A flag is two code points forming one cluster. With room for one, nothing is pasted,
        // since half a flag would show as a different character.
        QTest::newRow("cut keeps a flag whole")
            << QStringLiteral("a") << 1 << 2 << u"\U0001F1E9\U0001F1EA"_s << QStringLiteral("a") << 1;
        // Three code points would fit as "abe", but that would strip the accent from its letter,
        // so the cut moves back to "ab".
        QTest::newRow("cut keeps an accent with its letter")
            << QStringLiteral("") << 0 << 3 << u"abe\u0301"_s << QStringLiteral("ab") << 2;
        // The marks belong to the "e" already in the edit. They fill the two free places, and the
        // "x" no longer fits.
        QTest::newRow("mark joining the text before the cursor")
            << QStringLiteral("e") << 1 << 3 << u"\u0301\u0301x"_s << u"e\u0301\u0301"_s << 3;
        QTest::newRow("no limit") << QStringLiteral("") << 0 << 0 << QString(300, u'z') << QString(300, u'z')
                                  << 300;
    }
    void pasteIsFoldedAndCut()
    {
        QFETCH(QString, start);
        QFETCH(int, cursor);
        QFETCH(int, max);
        QFETCH(QString, pasted);
        QFETCH(QString, expected);
        QFETCH(int, expectedCursor);

        TEdit edit;
        edit.setMaxCharacters(max);
        edit.setText(start);
        // Must follow setText(), which moves the cursor to the end of the text.
        edit.setCursorPosition(cursor);
        QGuiApplication::clipboard()->setText(pasted);
        QTest::keySequence(&edit, QKeySequence::Paste);
        QCOMPARE(edit.text(), expected);
        QCOMPARE(edit.cursorPosition(), expectedCursor);
    }

    // Every cut through a text of the table shared with the composer keeps whole clusters, as many as fit.
    void pasteCutKeepsGraphemeClustersWhole()
    {
        for (const GraphemeCase &row : graphemeCases()) {
            QStringList clusters;
            int total = 0;
            for (std::string_view cluster : row.clusters) {
                clusters << QString::fromUtf8(cluster.data(), qsizetype(cluster.size()));
                total += characterCountOf(clusters.last());
            }
            // Tries each amount of room from nothing to the whole text, so the cut falls once at
            // every code point boundary, including those inside a cluster.
            for (int room = 0; room <= total; ++room) {
                QString kept = QStringLiteral("x");
                int used = 0;
                for (const QString &cluster : std::as_const(clusters)) {
                    used += characterCountOf(cluster);
                    // Stops at the first cluster that does not fit, even if a later one would,
                    // because a paste keeps an unbroken beginning. With clusters of 1, 2 and 1
                    // characters and room for 2, just the first is kept.
                    if (used > room)
                        break;
                    kept += cluster;
                }
                TEdit edit;
                // The "x" already in the edit takes one place. The added 1 also keeps the limit
                // from being 0, which would switch it off.
                edit.setMaxCharacters(room + 1);
                edit.setText(QStringLiteral("x"));
                edit.setCursorPosition(1);
                QGuiApplication::clipboard()->setText(
                    QString::fromUtf8(row.text.data(), qsizetype(row.text.size())));
                QTest::keySequence(&edit, QKeySequence::Paste);
                QVERIFY2(edit.text() == kept,
                         qPrintable(QStringLiteral("%1, room for %2: %3")
                                        .arg(QString::fromUtf8(row.name.data(), qsizetype(row.name.size())))
                                        .arg(room)
                                        .arg(edit.text())));
            }
        }
    }

    // A .ui file writes `MaxLength` by name; Qt's own UTF-16 limit stays out of the way.
    void maxLengthByNameIsTheCharacterLimit()
    {
        TEdit edit;
        const int qtDefault = edit.maxLength();
        // setProperty() returns true only for a property declared in the class. An unknown name
        // would merely create a dynamic property and return false.
        QVERIFY(edit.setProperty("MaxLength", 3));
        QCOMPARE(edit.maxCharacters(), 3);
        QCOMPARE(edit.property("MaxLength").toInt(), 3);
        QCOMPARE(edit.maxLength(), qtDefault);
        // Three emoji are six UTF-16 units, so this result shows that the limit of 3 is not
        // applied to UTF-16 units.
        edit.insert(Grin + Grin + Grin + Grin);
        QCOMPARE(edit.text(), Grin + Grin + Grin);
    }

    void contextMenuPasteAndDropGoTheSameWay()
    {
        TEdit edit;
        edit.setMaxCharacters(5);
        QGuiApplication::clipboard()->setText(QStringLiteral("ab\ncdefg"));
        edit.paste(); // what the context menu's Paste does
        QCOMPARE(edit.text(), QStringLiteral("ab cd"));

        TEdit target;
        target.setMaxCharacters(4);
        target.show();
        QVERIFY(QTest::qWaitForWindowExposed(&target));
        QMimeData data;
        data.setText(QStringLiteral("x\r\nyzzz"));
        const QPoint at(2, target.height() / 2);
        // QApplication passes a drop on to the widget that accepted the drag enter before it, so
        // this event has to be sent first.
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&target, &enter);
        QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&target, &drop);
        QCOMPARE(target.text(), QStringLiteral("x yz"));
    }

    void replacingASelectionCountsWhatIsLeft()
    {
        TEdit edit;
        edit.setMaxCharacters(6);
        edit.setText(QStringLiteral("abcdef"));
        // The three selected characters are about to go, so they count as room: 6 - (6 - 3) = 3,
        // which lets "WXY" in. Counting the full text would leave no room at all.
        edit.setSelection(1, 3); // "bcd"
        QGuiApplication::clipboard()->setText(QStringLiteral("WXYZ"));
        QTest::keySequence(&edit, QKeySequence::Paste);
        QCOMPARE(edit.text(), QStringLiteral("aWXYef"));
    }

    void ordinaryTypingKeepsUndo()
    {
        TEdit edit;
        edit.setMaxCharacters(10);
        QTest::keyClicks(&edit, QStringLiteral("abc"));
        // QLineEdit::setText() clears the undo history, so undo works here only if the limit is
        // kept without resetting the text on each key. How many keys one undo takes back is left
        // open.
        edit.undo();
        QVERIFY(edit.text().size() < 3);
    }

    void autoSizeTakesTheFontsHeight()
    {
        TEdit edit;
        edit.resize(100, 50);
        // Turning the setting on has to change the height at once from 50 to the hint's, and a
        // later font change has to do so again. The width of 100 stays as it was.
        edit.setAutoSize(true);
        QCOMPARE(edit.height(), edit.sizeHint().height());
        QFont big = edit.font();
        big.setPixelSize(30);
        edit.setFont(big);
        QCOMPARE(edit.height(), edit.sizeHint().height());
        QCOMPARE(edit.width(), 100);
    }
};

BRISKLET_TEST_MAIN(EditTest)
#include "edit_test.moc"
