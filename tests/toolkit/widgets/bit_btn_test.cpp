/*
 * Checks a push button that carries a caption and a glyph: its defaults, its properties by name,
 * the input that clicks it, its size hint and its painted pixels. The keyboard and mouse tests
 * build a Window, show it, send input through QTest and count OnClick with a QSignalSpy. The
 * painting tests give the button a glyph from testGlyph, render it into a QImage and find the
 * glyph again by its colour with boxOf. Key input needs an active window, so show() is checked
 * before keys are sent.
 */
#include "tests/support/plain_test_main.h"
#include "toolkit/widgets/bit_btn.h"
#include "toolkit/widgets/memo.h"

#include <QLineEdit>
#include <QSignalSpy>

namespace {
// Painted into the glyph as its key colour and later searched for in the rendered image, so both
// sides have to use this one constant.
const QColor Olive(128, 128, 0);

// One 18 x 18 red image (or two, the second blue) whose olive bottom-left pixel is transparent.
QPixmap testGlyph(int images = 1)
{
    // RGB32 holds no transparency, so a see-through corner in the rendered button can only come
    // from the button's own treatment of that pixel.
    QImage bitmap(18 * images, 18, QImage::Format_RGB32);
    bitmap.fill(Qt::red);
    for (int i = 1; i < images; ++i)
        for (int y = 0; y < 18; ++y)
            for (int x = 18 * i; x < 18 * (i + 1); ++x)
                bitmap.setPixelColor(x, y, Qt::blue);
    for (int i = 0; i < images; ++i)
        bitmap.setPixelColor(18 * i, 17, Olive);
    return QPixmap::fromImage(bitmap);
}

// The bounding box of the pixels of `colour`.
QRect boxOf(const QImage &image, const QColor &color)
{
    // Starts null and stays null when no pixel matches, which the tests use to prove that a colour
    // is absent. The match is exact, so a blended pixel does not count.
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) == color)
                box |= QRect(x, y, 1, 1);
    return box;
}

// A window with an edit, a multi-line text area and the button under test, focus in the edit.
struct Window
{
    // Declared first because the other widgets take it as parent; they are destroyed before it, so
    // it never deletes these members itself.
    QWidget window;
    QLineEdit edit{&window};
    TMemo memo{&window};
    TBitBtn button{&window};
    QSignalSpy clicks{&button, &TBitBtn::OnClick};

    Window()
    {
        window.resize(300, 200);
        edit.setGeometry(10, 10, 200, 24);
        memo.setGeometry(10, 40, 200, 80);
        button.setGeometry(10, 130, 120, 27);
        button.setCaption(QStringLiteral("Copy To Clipboard"));
    }

    // Returns false if the window does not become active in time. Callers wrap it in QVERIFY,
    // since key focus depends on an active window.
    bool show()
    {
        window.show();
        return QTest::qWaitForWindowActive(&window);
    }
};
} // namespace

class BitBtnTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void defaults()
    {
        TBitBtn button;
        QCOMPARE(button.kind(), TBitBtn::bkCustom);
        QCOMPARE(button.margin(), -1);
        QCOMPARE(button.spacing(), 4);
        QCOMPARE(button.numGlyphs(), 1);
        QVERIFY(!button.isDefault());
        QVERIFY(!button.isCancel());
        QVERIFY(button.caption().isEmpty());
    }

    void okKindBringsCaptionGlyphAndDefault()
    {
        TBitBtn button;
        button.setKind(TBitBtn::bkOK);
        QCOMPARE(button.caption(), QStringLiteral("OK"));
        QCOMPARE(button.glyph().size(), QSize(36, 18));
        QCOMPARE(button.numGlyphs(), 2);
        QVERIFY(button.isDefault());
        QVERIFY(!button.isCancel());
    }

    // What a .ui file's <property> entries and QObject::setProperty do.
    void propertiesAreReachableByName_data()
    {
        // Each row writes a value other than the one defaults() finds, so a write that is silently
        // dropped fails the comparison.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QVariant>("expected");
        QTest::newRow("Caption") << QStringLiteral("Caption") << QVariant(QStringLiteral("&OK"))
                                 << QVariant(QStringLiteral("&OK"));
        QTest::newRow("NumGlyphs") << QStringLiteral("NumGlyphs") << QVariant(2) << QVariant(2);
        QTest::newRow("Margin") << QStringLiteral("Margin") << QVariant(2) << QVariant(2);
        QTest::newRow("Spacing") << QStringLiteral("Spacing") << QVariant(-1) << QVariant(-1);
        QTest::newRow("Default") << QStringLiteral("Default") << QVariant(true) << QVariant(true);
        QTest::newRow("Cancel") << QStringLiteral("Cancel") << QVariant(true) << QVariant(true);
        QTest::newRow("Kind by name") << QStringLiteral("Kind") << QVariant(QStringLiteral("bkOK"))
                                      << QVariant::fromValue(TBitBtn::bkOK);
    }
    void propertiesAreReachableByName()
    {
        QFETCH(QString, name);
        QFETCH(QVariant, value);
        QFETCH(QVariant, expected);
        TBitBtn button;
        // setProperty returns false for a name the class does not declare, because it then only
        // adds a dynamic property. Reading the value back would not show the difference by itself.
        QVERIFY(button.setProperty(name.toLatin1().constData(), value));
        QCOMPARE(button.property(name.toLatin1().constData()), expected);
    }

    void spacePressesTheButton()
    {
        Window w;
        QVERIFY(w.show());
        w.button.setFocus();
        QTest::keyPress(&w.button, Qt::Key_Space);
        QCOMPARE(w.clicks.count(), 0); // on the release, as with any push button
        QTest::keyRelease(&w.button, Qt::Key_Space);
        QCOMPARE(w.clicks.count(), 1);
    }

    void enterPressesTheFocusedButton_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Return") << int(Qt::Key_Return);
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter);
    }
    void enterPressesTheFocusedButton()
    {
        QFETCH(int, key);
        Window w;
        QVERIFY(w.show());
        w.button.setFocus();
        QTest::keyClick(&w.button, Qt::Key(key), key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        QCOMPARE(w.clicks.count(), 1);
    }

    void windowKeysReachDefaultAndCancelButtons_data()
    {
        QTest::addColumn<bool>("isDefault");
        QTest::addColumn<bool>("isCancel");
        QTest::addColumn<QString>("focus");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("clicks");
        QTest::newRow("default, Enter in the edit") << true << false << "edit" << int(Qt::Key_Return) << 1;
        QTest::newRow("default, Escape in the edit") << true << false << "edit" << int(Qt::Key_Escape) << 0;
        QTest::newRow("default, Enter in the text area")
            << true << false << "memo" << int(Qt::Key_Return) << 0;
        QTest::newRow("cancel, Escape in the edit") << false << true << "edit" << int(Qt::Key_Escape) << 1;
        QTest::newRow("cancel, Escape in the text area")
            << false << true << "memo" << int(Qt::Key_Escape) << 1;
        QTest::newRow("cancel, Enter in the edit") << false << true << "edit" << int(Qt::Key_Return) << 0;
        QTest::newRow("neither, Enter in the edit") << false << false << "edit" << int(Qt::Key_Return) << 0;
        QTest::newRow("neither, Escape in the edit") << false << false << "edit" << int(Qt::Key_Escape) << 0;
        // The button is default, cancel and focused at once, yet one key press must give exactly
        // one click.
        QTest::newRow("both, Escape on the button itself")
            << true << true << "button" << int(Qt::Key_Escape) << 1;
    }
    void windowKeysReachDefaultAndCancelButtons()
    {
        QFETCH(bool, isDefault);
        QFETCH(bool, isCancel);
        QFETCH(QString, focus);
        QFETCH(int, key);
        QFETCH(int, clicks);
        Window w;
        w.button.setDefault(isDefault);
        w.button.setCancel(isCancel);
        QVERIFY(w.show());
        QWidget *target = focus == QLatin1String("memo")     ? static_cast<QWidget *>(&w.memo)
                          : focus == QLatin1String("button") ? static_cast<QWidget *>(&w.button)
                                                             : static_cast<QWidget *>(&w.edit);
        target->setFocus();
        // In all rows but the last the key goes to another widget, so a click shows that the
        // button is reached through its window.
        QTest::keyClick(target, Qt::Key(key));
        QCOMPARE(w.clicks.count(), clicks);
        if (focus == QLatin1String("memo") && key == Qt::Key_Return)
            QCOMPARE(w.memo.text(), QStringLiteral("\r\n")); // the text area kept its Enter
    }

    void disabledOrHiddenDefaultButtonIsNotPressed()
    {
        Window w;
        w.button.setDefault(true);
        QVERIFY(w.show());
        w.edit.setFocus();
        // The count is cumulative: the first two Enters, one with the button disabled and one with
        // it enabled but hidden, must leave it at 0, and the third must bring it to 1.
        w.button.setEnabled(false);
        QTest::keyClick(&w.edit, Qt::Key_Return);
        w.button.setEnabled(true);
        w.button.hide();
        QTest::keyClick(&w.edit, Qt::Key_Return);
        QCOMPARE(w.clicks.count(), 0);
        w.button.show();
        QTest::keyClick(&w.edit, Qt::Key_Return);
        QCOMPARE(w.clicks.count(), 1);
    }

    void defaultButtonFollowsItsNewWindow()
    {
        QWidget first;
        Window second;
        auto *button = new TBitBtn(&first);
        button->setDefault(true);
        QSignalSpy moved(button, &TBitBtn::OnClick);
        // Reparenting hides a widget, hence the show() that follows. The second window now owns
        // the button and deletes it.
        button->setParent(&second.window);
        button->show();
        QVERIFY(second.show());
        second.edit.setFocus();
        QTest::keyClick(&second.edit, Qt::Key_Return);
        QCOMPARE(moved.count(), 1);
        // The second window's own button was never made default and must not take the Enter.
        QCOMPARE(second.clicks.count(), 0);
    }

    void acceleratorPressesTheButton()
    {
        Window w;
        w.button.setCaption(QStringLiteral("&OK"));
        QVERIFY(w.show());
        w.edit.setFocus();
        QTest::keyClick(&w.edit, Qt::Key_O, Qt::AltModifier);
        // The click may arrive after keyClick returns. The count is tested first because wait()
        // waits for a further signal and would time out if the click had already come; the
        // comparison below then rules out a second click.
        QVERIFY(w.clicks.count() == 1 || w.clicks.wait());
        QCOMPARE(w.clicks.count(), 1);
    }

    void mouseClickEmitsOnClick()
    {
        Window w;
        QVERIFY(w.show());
        QTest::mouseClick(&w.button, Qt::LeftButton, {}, w.button.rect().center());
        QCOMPARE(w.clicks.count(), 1);
        QTest::mousePress(&w.button, Qt::LeftButton, {}, w.button.rect().center());
        QTest::mouseRelease(&w.button, Qt::LeftButton, {}, QPoint(w.button.width() + 20, 5));
        QCOMPARE(w.clicks.count(), 1); // released outside: no click
    }

    // The face is the button inset by its 1-pixel bevel; W, H are the face's size, G = 18.
    void sizeHintFollowsANewCaptionOrFont_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("pixelSize");
        QTest::newRow("new caption") << QStringLiteral("&Copy the whole text to the clipboard") << 11;
        QTest::newRow("new font") << QStringLiteral("&OK") << 40;
    }
    void sizeHintFollowsANewCaptionOrFont()
    {
        QFETCH(QString, caption);
        QFETCH(int, pixelSize);
        QFont font(QStringLiteral("MS Sans Serif"));
        font.setPixelSize(11);
        TBitBtn changed;
        changed.setFont(font);
        changed.setCaption(QStringLiteral("&OK"));
        // Asking for the hint here gives a stored value the chance to go stale before the caption
        // or the font changes.
        const QSize before = changed.sizeHint();
        font.setPixelSize(pixelSize);
        changed.setCaption(caption);
        changed.setFont(font);
        TBitBtn fresh;
        fresh.setFont(font);
        fresh.setCaption(caption);
        QCOMPARE(changed.sizeHint(), fresh.sizeHint());
        // Equality with a fresh button would also hold for a hint that never changes; this rules
        // that out.
        QVERIFY(changed.sizeHint() != before);
    }

    void glyphPlacement_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("margin");
        QTest::addColumn<int>("spacing");
        QTest::addColumn<bool>("pressed");
        QTest::addColumn<int>("expectedLeft"); // -1: centred with the caption, 4 apart
        // Left edge: 1 for the bevel plus the margin of 2 gives 3; the pressed row shifts it by
        // one more to 4.
        QTest::newRow("about box: margin 2, spacing -1")
            << QSize(77, 27) << QStringLiteral("OK") << 2 << -1 << false << 1 + 2;
        QTest::newRow("about box pressed")
            << QSize(77, 27) << QStringLiteral("OK") << 2 << -1 << true << 1 + 2 + 1;
        QTest::newRow("defaults centre the group")
            << QSize(360, 25) << QStringLiteral("Copy To Clipboard") << -1 << 4 << false << -1;
        // A 40-pixel button has a face of 38, so the glyph starts at 1 + 20 / 2 = 11.
        QTest::newRow("no caption centres the glyph")
            << QSize(40, 25) << QString() << -1 << 4 << false << 1 + (38 - 18) / 2;
    }
    void glyphPlacement()
    {
        QFETCH(QSize, size);
        QFETCH(QString, caption);
        QFETCH(int, margin);
        QFETCH(int, spacing);
        QFETCH(bool, pressed);
        QFETCH(int, expectedLeft);
        QWidget window;
        TBitBtn button(&window);
        button.setGeometry(QRect(QPoint(0, 0), size));
        button.setCaption(caption);
        button.setGlyph(testGlyph());
        button.setMargin(margin);
        button.setSpacing(spacing);
        button.setDown(pressed);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        QImage image(size, QImage::Format_RGB32);
        button.render(&image);
        if (expectedLeft < 0) {
            // The caption's width depends on the font in use, so the expected value is worked out
            // here. A caption 96 pixels wide would give 1 + (358 - (18 + 4 + 96)) / 2 = 121.
            const int captionWidth = QFontMetrics(button.font()).horizontalAdvance(caption);
            expectedLeft = 1 + (size.width() - 2 - (18 + 4 + captionWidth)) / 2;
        }
        const int face = size.height() - 2;
        const QRect glyph = boxOf(image, Qt::red);
        QCOMPARE(glyph.left(), expectedLeft);
        // The halves are integer divisions: a height of 27 has a face of 25 and a top of 1 + 12 -
        // 9 = 4, or 5 when pressed; a height of 25 gives 1 + 11 - 9 = 3.
        QCOMPARE(glyph.top(), 1 + face / 2 - 18 / 2 + (pressed ? 1 : 0));
        // Still 18 x 18 although the corner pixel is not red, because the other pixels of that row
        // and column reach the edges.
        QCOMPARE(glyph.size(), QSize(18, 18));
        // The bottom-left pixel's colour shows the face.
        QVERIFY(image.pixelColor(glyph.bottomLeft()) != Olive);
        QVERIFY(boxOf(image, Olive).isNull());
    }

    void disabledButtonShowsTheSecondImage()
    {
        QWidget window;
        TBitBtn button(&window);
        button.setGeometry(0, 0, 77, 27);
        button.setGlyph(testGlyph(2));
        button.setNumGlyphs(2);
        button.setEnabled(false);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QImage image(button.size(), QImage::Format_RGB32);
        button.render(&image);
        // Red belongs to the first image alone and blue to the second, so the two colours tell
        // which one was drawn.
        QVERIFY(boxOf(image, Qt::red).isNull());
        QCOMPARE(boxOf(image, Qt::blue).size(), QSize(18, 18));
    }
};

BRISKLET_TEST_MAIN(BitBtnTest)
#include "bit_btn_test.moc"
