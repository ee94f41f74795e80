/*
 * Checks a text label that sizes itself to its caption, takes font and colours from its parent
 * until given its own, and passes its shown caption to screen readers and to a buddy control.
 * Sizes of fitted captions are compared with QFontMetrics of the same testFont the label gets.
 * Painting is checked in two ways: PaintStage tells whether a property write causes a repaint, and
 * a render into a QImage is reduced to its set of colours, which knownPalette and an unsmoothed
 * font keep small enough to compare exactly.
 */
#include "tests/support/paint_stage.h"
#include "tests/support/test_main.h"
#include "toolkit/base/text_drawing.h"
#include "toolkit/widgets/custom_label.h"

#include <QAccessible>
#include <QFontMetrics>
#include <QImage>
#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace {

class CountedLabel : public PaintCounted<TCustomLabel>
{
public:
    using PaintCounted::PaintCounted;
    int fontNotices = 0;

protected:
    // Counts the notice and passes it on, since the label's own reaction to a new font must still
    // take place.
    void fontChanged() override
    {
        ++fontNotices;
        TCustomLabel::fontChanged();
    }
};

using Stage = PaintStage<CountedLabel>;

// A pixel size rather than a point size keeps the metrics independent of the screen's resolution.
// Without antialiasing each text pixel has the full font colour, which the exact colour sets in
// paintsBackgroundAndCaption rely on.
QFont testFont(int pixels = 13)
{
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(pixels);
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

// Gives the roles clearly different colours, such as magenta for Window and white for Base, so a
// label that lets its parent show through cannot be mistaken for one that fills itself.
QPalette knownPalette()
{
    QPalette palette;
    palette.setColor(QPalette::Window, QColor(255, 0, 255));
    palette.setColor(QPalette::Base, QColor(255, 255, 255));
    palette.setColor(QPalette::Button, QColor(192, 192, 192));
    palette.setColor(QPalette::WindowText, QColor(0, 0, 0));
    // Has to follow the line above: setColor without a group sets the role for every group and
    // would overwrite the disabled colour.
    palette.setColor(QPalette::Disabled, QPalette::WindowText, QColor(100, 100, 100));
    return palette;
}

QSet<QRgb> colorsIn(const QImage &image, const QRect &area)
{
    QSet<QRgb> colors;
    // QRect's bottom() and right() are the last row and column inside it, hence <=. For an area of
    // 60 x 20 at (10, 10) the loops cover x from 10 to 69 and y from 10 to 29.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            colors.insert(image.pixel(x, y) & 0xFFFFFF);
    return colors;
}

QRgb rgb(int r, int g, int b)
{
    return qRgb(r, g, b) & 0xFFFFFF;
}

QString accessibleText(QObject *object, QAccessible::Text text)
{
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(object);
    // The marker text makes a missing interface fail even where a test expects an empty string.
    return accessible ? accessible->text(text) : u"(no interface)"_s;
}

// A label and its buddy edit side by side in a window.
struct BuddyHost
{
    QWidget window;
    TCustomLabel *label = new TCustomLabel(&window);
    QLineEdit *edit = new QLineEdit(&window);
};

} // namespace

class CustomLabelTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void startsAsThePlainLabel()
    {
        TCustomLabel label;
        QCOMPARE(label.size(), QSize(65, 17));
        QCOMPARE(label.caption(), QString());
        QCOMPARE(label.alignment(), TCustomLabel::taLeftJustify);
        QVERIFY(label.autoSize());
        QVERIFY(!label.wordWrap());
        QVERIFY(label.showAccelChar());
        QVERIFY(!label.transparent());
        QCOMPARE(label.color(), clWindow);
        QVERIFY(label.parentColor());
        QCOMPARE(label.fontColor(), clWindowText);
        QVERIFY(label.parentFont());
    }

    void propertyWrites_data()
    {
        // For each property one row writes the value it already has and must cause no paint, and
        // another writes a different value and must cause at least one.
        QTest::addColumn<QByteArray>("property");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("repaints");
        // The stage's label shows "Brisklet".
        QTest::newRow("Caption Brisklet")
            << QByteArray("Caption") << QVariant(QStringLiteral("Brisklet")) << false;
        QTest::newRow("Caption Brisk") << QByteArray("Caption") << QVariant(QStringLiteral("Brisk")) << true;
        QTest::newRow("Alignment taLeftJustify")
            << QByteArray("Alignment") << QVariant(QStringLiteral("taLeftJustify")) << false;
        QTest::newRow("Alignment taCenter")
            << QByteArray("Alignment") << QVariant(QStringLiteral("taCenter")) << true;
        QTest::newRow("AutoSize true") << QByteArray("AutoSize") << QVariant(true) << false;
        QTest::newRow("AutoSize false") << QByteArray("AutoSize") << QVariant(false) << true;
        QTest::newRow("WordWrap false") << QByteArray("WordWrap") << QVariant(false) << false;
        QTest::newRow("WordWrap true") << QByteArray("WordWrap") << QVariant(true) << true;
        QTest::newRow("ShowAccelChar true") << QByteArray("ShowAccelChar") << QVariant(true) << false;
        QTest::newRow("ShowAccelChar false") << QByteArray("ShowAccelChar") << QVariant(false) << true;
        QTest::newRow("Transparent false") << QByteArray("Transparent") << QVariant(false) << false;
        QTest::newRow("Transparent true") << QByteArray("Transparent") << QVariant(true) << true;
        // The stage's window has no colour of its own: it shows the face colour.
        QTest::newRow("Color clBtnFace") << QByteArray("Color") << QVariant(clBtnFace) << false;
        QTest::newRow("Color clWhite") << QByteArray("Color") << QVariant(clWhite) << true;
        QTest::newRow("ParentColor true") << QByteArray("ParentColor") << QVariant(true) << false;
        QTest::newRow("ParentColor false") << QByteArray("ParentColor") << QVariant(false) << true;
        QTest::newRow("FontColor clWindowText") << QByteArray("FontColor") << QVariant(clWindowText) << false;
        QTest::newRow("FontColor clRed") << QByteArray("FontColor") << QVariant(clRed) << true;
        QTest::newRow("ParentFont true") << QByteArray("ParentFont") << QVariant(true) << false;
        QTest::newRow("ParentFont false") << QByteArray("ParentFont") << QVariant(false) << true;
    }
    void propertyWrites()
    {
        QFETCH(QByteArray, property);
        QFETCH(QVariant, value);
        QFETCH(bool, repaints);
        Stage stage;
        const std::optional<int> paints =
            stage.paintsFor([&] { QVERIFY(stage.label->setProperty(property.constData(), value)); });
        // An empty optional has to stop the test here, before it is dereferenced below.
        QVERIFY(paints);
        QCOMPARE(*paints > 0, repaints);
        const QMetaProperty meta = stage.label->metaObject()->property(
            stage.label->metaObject()->indexOfProperty(property.constData()));
        // Enum rows are written as text but read back as an enum, so the key is turned into its
        // number first: "taCenter" is compared as the value of TCustomLabel::taCenter. Other types
        // are compared as they were written.
        if (meta.isEnumType())
            QCOMPARE(stage.label->property(property.constData()).toInt(),
                     meta.enumerator().keyToValue(value.toByteArray().constData()));
        else
            QCOMPARE(stage.label->property(property.constData()), value);
    }

    void autoSizeFitsTheCaption_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("wordWrap");
        QTest::addColumn<int>("alignment");
        QTest::addColumn<QRect>("expected");
        // The metrics have to be those of the font the test body sets, or the expected rectangles
        // would not match.
        const QFontMetrics m(testFont());
        const int h = m.height();
        const auto adv = [&](const char *s) { return m.horizontalAdvance(QString::fromUtf8(s)); };
        // Every label starts at (20, 10), 65 pixels wide.
        QTest::newRow("Brisklet") << QStringLiteral("Brisklet") << false << int(TCustomLabel::taLeftJustify)
                                  << QRect(20, 10, adv("Brisklet"), h);
        QTest::newRow("two lines") << QStringLiteral("one\ntwo three") << false
                                   << int(TCustomLabel::taLeftJustify)
                                   << QRect(20, 10, adv("two three"), 2 * h);
        QTest::newRow("&File") << QStringLiteral("&File") << false << int(TCustomLabel::taLeftJustify)
                               << QRect(20, 10, adv("File"), h);
        // The right edge stays at 20 + 65 = 85 while the left one moves: a caption 45 pixels wide
        // would put it at 40.
        QTest::newRow("Brisklet right-aligned keeps its right edge")
            << QStringLiteral("Brisklet") << false << int(TCustomLabel::taRightJustify)
            << QRect(20 + 65 - adv("Brisklet"), 10, adv("Brisklet"), h);
        // With word wrap the width stays at 65 and the height grows with the number of lines. That
        // number depends on the font, so it is taken from layoutText instead of being written
        // down.
        QTest::newRow("word-wrapped keeps its width")
            << QStringLiteral("one two three four five six") << true << int(TCustomLabel::taLeftJustify)
            << QRect(20, 10, 65,
                     int(toolkit::layoutText(m, QStringLiteral("one two three four five six"), 65,
                                             TextWordBreak | TextExpandTabs)
                             .size()) *
                         h);
        // The long word does not fit into 65 pixels, so the label widens to hold it; "a" has no
        // room beside it at that width, which leaves two lines.
        QTest::newRow("word-wrapped grows for a long word")
            << QStringLiteral("a extraordinarily") << true << int(TCustomLabel::taLeftJustify)
            << QRect(20, 10, adv("extraordinarily"), 2 * h);
    }
    void autoSizeFitsTheCaption()
    {
        QFETCH(QString, caption);
        QFETCH(bool, wordWrap);
        QFETCH(int, alignment);
        QFETCH(QRect, expected);
        QWidget window;
        TCustomLabel label(&window);
        // Font, wrapping and alignment are set while the caption is empty, so the caption write is
        // the single step that changes the geometry.
        label.setFont(testFont());
        label.move(20, 10);
        label.setWordWrap(wordWrap);
        label.setAlignment(TCustomLabel::TAlignment(alignment));
        QCOMPARE(label.geometry(), QRect(20, 10, 65, 17)); // nothing to fit while the caption is empty
        label.setCaption(caption);
        QCOMPARE(label.geometry(), expected);
    }

    void fixedSizeIgnoresTheCaption()
    {
        TCustomLabel label;
        // Has to be off before the caption is set, or the label would already have resized.
        label.setAutoSize(false);
        label.setCaption(QStringLiteral("A caption far wider than sixty-five pixels"));
        QCOMPARE(label.size(), QSize(65, 17));
    }

    void fontChangesReMeasure()
    {
        TCustomLabel label;
        label.setFont(testFont(13));
        label.setCaption(QStringLiteral("Brisklet"));
        // No caption write follows, so the new size can only come from the font change.
        label.setFont(testFont(26));
        const QFontMetrics big(testFont(26));
        QCOMPARE(label.size(), QSize(big.horizontalAdvance(QStringLiteral("Brisklet")), big.height()));
    }

    void onlyTheFirst255CharactersAreMeasured()
    {
        TCustomLabel label;
        label.setFont(testFont());
        label.setCaption(QString(300, u'a'));
        QCOMPARE(label.width(), QFontMetrics(testFont()).horizontalAdvance(QString(255, u'a')));
    }

    void fontColorChangeNotifies_data()
    {
        QTest::addColumn<TColor>("color");
        QTest::addColumn<int>("notices");
        // clWindowText is the colour the label starts with, so writing it changes nothing: no
        // notice, and the label goes on following its parent's font.
        QTest::newRow("clWindowText") << clWindowText << 0;
        QTest::newRow("clRed") << clRed << 1;
        // Stored values compare: the window text colour named explicitly is another colour.
        QTest::newRow("clBlack") << clBlack << 1;
    }
    void fontColorChangeNotifies()
    {
        QFETCH(TColor, color);
        QFETCH(int, notices);
        CountedLabel label;
        label.setFontColor(color);
        QCOMPARE(label.fontNotices, notices);
        QCOMPARE(label.fontColor(), color);
        QCOMPARE(label.parentFont(), notices == 0);
    }

    void followsTheParentsFontUntilItsFontChanges_data()
    {
        QTest::addColumn<bool>("ownFont");
        QTest::addColumn<bool>("ownColor");
        QTest::newRow("untouched") << false << false;
        QTest::newRow("own font") << true << false;
        QTest::newRow("own font colour") << false << true;
    }
    void followsTheParentsFontUntilItsFontChanges()
    {
        QFETCH(bool, ownFont);
        QFETCH(bool, ownColor);
        QWidget parent;
        parent.setFont(testFont(13));
        CountedLabel label(&parent);
        QCOMPARE(label.font().pixelSize(), 13);
        if (ownFont)
            label.setFont(testFont(14));
        if (ownColor)
            label.setFontColor(clRed);
        const bool following = !ownFont && !ownColor;
        QCOMPARE(label.parentFont(), following);

        label.setCaption(QStringLiteral("Brisklet"));
        parent.setFont(testFont(20));
        // Following gives the parent's new 20; an own font stays at 14; an own colour alone keeps
        // the 13 the label had when it stopped following.
        QCOMPARE(label.font().pixelSize(), following ? 20 : ownFont ? 14 : 13);
        // The caption was set before the parent's font changed, so for a following label the
        // height also proves that it was measured again.
        QCOMPARE(label.height(), QFontMetrics(label.font()).height());
    }

    void followsTheParentsFontColor()
    {
        QWidget parent;
        // A plain QWidget declares no FontColor, so this is a dynamic property, which the label
        // looks up on its parent.
        parent.setProperty("FontColor", clMaroon);
        TCustomLabel label(&parent);
        QCOMPARE(label.fontColor(), clMaroon);
        // Setting the font freezes the colour too, so the parent's later navy is not taken over.
        label.setFont(testFont());
        QVERIFY(!label.parentFont());
        parent.setProperty("FontColor", clNavy);
        QCOMPARE(label.fontColor(), clMaroon); // kept what it showed

        label.setParentFont(true);
        QCOMPARE(label.fontColor(), clNavy);
        QCOMPARE(label.font(), parent.font());
    }

    void followsTheParentsColorUntilSet_data()
    {
        QTest::addColumn<QVariant>("parentColor"); // the parent's Color property, if any
        QTest::addColumn<int>("parentRole");
        QTest::addColumn<TColor>("shown");
        QTest::newRow("parent Color clOlive") << QVariant(clOlive) << int(QPalette::Window) << clOlive;
        // With no Color property on the parent, its background role decides: Button gives
        // clBtnFace and Base gives clWindow. In the row above the property wins over the role.
        QTest::newRow("parent of the face colour") << QVariant() << int(QPalette::Button) << clBtnFace;
        QTest::newRow("parent of the window colour") << QVariant() << int(QPalette::Base) << clWindow;
    }
    void followsTheParentsColorUntilSet()
    {
        QFETCH(QVariant, parentColor);
        QFETCH(int, parentRole);
        QFETCH(TColor, shown);
        QWidget parent;
        parent.setBackgroundRole(QPalette::ColorRole(parentRole));
        if (parentColor.isValid())
            parent.setProperty("Color", parentColor);
        TCustomLabel label(&parent);
        QCOMPARE(label.color(), shown);

        label.setColor(clPurple);
        QVERIFY(!label.parentColor());
        // An own colour ends following, so this red must not show until ParentColor is turned on
        // again.
        parent.setProperty("Color", clRed);
        QCOMPARE(label.color(), clPurple);
        label.setParentColor(true);
        QCOMPARE(label.color(), clRed);
    }

    void paintsBackgroundAndCaption_data()
    {
        QTest::addColumn<bool>("transparent");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QSet<QRgb>>("colors");
        // White is the Base colour behind clWindow and blue the label's font colour. A disabled
        // label uses the palette's disabled text colour instead of its blue, and a transparent one
        // shows the parent's magenta.
        QTest::newRow("opaque") << false << true << QSet<QRgb>{rgb(255, 255, 255), rgb(0, 0, 255)};
        QTest::newRow("disabled") << false << false << QSet<QRgb>{rgb(255, 255, 255), rgb(100, 100, 100)};
        QTest::newRow("transparent") << true << true << QSet<QRgb>{rgb(255, 0, 255), rgb(0, 0, 255)};
    }
    void paintsBackgroundAndCaption()
    {
        QFETCH(bool, transparent);
        QFETCH(bool, enabled);
        QFETCH(QSet<QRgb>, colors);
        QWidget parent;
        parent.setPalette(knownPalette());
        parent.setAutoFillBackground(true);
        parent.resize(100, 40);
        TCustomLabel label(&parent);
        label.setGeometry(10, 10, 60, 20);
        // Off before the caption is set, so the label keeps its 60 x 20 and leaves background
        // around the text.
        label.setAutoSize(false);
        label.setFont(testFont());
        label.setColor(clWindow);
        label.setFontColor(clBlue);
        label.setTransparent(transparent);
        label.setEnabled(enabled);
        label.setCaption(QStringLiteral("Brisklet"));

        QImage image(parent.size(), QImage::Format_RGB32);
        // Green belongs to no expected set, so a pixel that nothing painted fails the comparison.
        image.fill(Qt::green);
        parent.render(&image);
        QCOMPARE(colorsIn(image, label.geometry()), colors);
    }

    void screenReadersHearTheShownCaption_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("showAccelChar");
        QTest::addColumn<QString>("name");
        QTest::newRow("Revisit After") << u"Revisit After"_s << true << u"Revisit After"_s;
        // The accelerator marker goes, a doubled ampersand becomes one, and a lone one at the end
        // is dropped. With accelerators off the text is passed on as written. The limit of 255
        // characters holds here as it does for measuring.
        QTest::newRow("&Title") << u"&Title"_s << true << u"Title"_s;
        QTest::newRow("Fish && Chips") << u"Fish && Chips"_s << true << u"Fish & Chips"_s;
        QTest::newRow("Title&") << u"Title&"_s << true << u"Title"_s;
        QTest::newRow("&Title without accelerators") << u"&Title"_s << false << u"&Title"_s;
        QTest::newRow("300 characters") << QString(300, u'x') << true << QString(255, u'x');
    }
    void screenReadersHearTheShownCaption()
    {
        QFETCH(QString, caption);
        QFETCH(bool, showAccelChar);
        QFETCH(QString, name);
        TCustomLabel label;
        label.setShowAccelChar(showAccelChar);
        label.setCaption(caption);
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(&label);
        QVERIFY(accessible);
        QCOMPARE(accessible->role(), QAccessible::StaticText);
        QCOMPARE(accessible->text(QAccessible::Name), name);
        QCOMPARE(label.shownCaption(), name);
    }

    void givenAccessibleNameWinsOverTheCaption()
    {
        TCustomLabel label;
        label.setCaption(u"(Optional)"_s);
        label.setAccessibleName(u"optional field"_s);
        QCOMPARE(accessibleText(&label, QAccessible::Name), u"optional field"_s);
    }

    void buddyTakesTheShownCaption_data()
    {
        QTest::addColumn<int>("use");
        // The kind of text the buddy receives; the next column is the kind that must stay empty.
        // The two swap places between the two uses.
        QTest::addColumn<int>("given");
        QTest::addColumn<int>("untouched");
        QTest::newRow("names") << int(TCustomLabel::NamesControl) << int(QAccessible::Name)
                               << int(QAccessible::Description);
        QTest::newRow("describes") << int(TCustomLabel::DescribesControl) << int(QAccessible::Description)
                                   << int(QAccessible::Name);
    }
    void buddyTakesTheShownCaption()
    {
        QFETCH(int, use);
        QFETCH(int, given);
        QFETCH(int, untouched);
        BuddyHost host;
        host.label->setCaption(u"&Title"_s);
        host.label->setBuddy(host.edit, TCustomLabel::BuddyUse(use));
        QCOMPARE(host.label->buddy(), host.edit);
        QCOMPARE(accessibleText(host.edit, QAccessible::Text(given)), u"Title"_s);
        QCOMPARE(accessibleText(host.edit, QAccessible::Text(untouched)), QString());
        // It follows the caption as it is shown.
        host.label->setCaption(u"Key&words"_s);
        QCOMPARE(accessibleText(host.edit, QAccessible::Text(given)), u"Keywords"_s);
        // Changing how ampersands are shown also changes what the buddy gets: "Keywords" before
        // this call, "Key&words" after it.
        host.label->setShowAccelChar(false);
        QCOMPARE(accessibleText(host.edit, QAccessible::Text(given)), u"Key&words"_s);
    }

    void formerBuddyLosesWhatItWasGiven()
    {
        BuddyHost host;
        auto *other = new QLineEdit(&host.window);
        host.label->setCaption(u"Title"_s);
        host.label->setBuddy(host.edit);
        host.label->setBuddy(other);
        QCOMPARE(host.edit->accessibleName(), QString());
        QCOMPARE(other->accessibleName(), u"Title"_s);
        // Same buddy, other use: the text moves from name to description, so the name given before
        // has to be taken back.
        host.label->setBuddy(other, TCustomLabel::DescribesControl);
        QCOMPARE(other->accessibleName(), QString());
        QCOMPARE(other->accessibleDescription(), u"Title"_s);
    }

    void namingLabelIsItsBuddysLabel_data()
    {
        QTest::addColumn<int>("use");
        QTest::addColumn<bool>("labelled");
        QTest::newRow("names") << int(TCustomLabel::NamesControl) << true;
        QTest::newRow("describes") << int(TCustomLabel::DescribesControl) << false;
    }
    void namingLabelIsItsBuddysLabel()
    {
        QFETCH(int, use);
        QFETCH(bool, labelled);
        BuddyHost host;
        host.label->setCaption(u"Title"_s);
        host.label->setBuddy(host.edit, TCustomLabel::BuddyUse(use));
        QAccessibleInterface *label = QAccessible::queryAccessibleInterface(host.label);
        QAccessibleInterface *edit = QAccessible::queryAccessibleInterface(host.edit);
        QVERIFY(label && edit);
        bool found = false;
        // The label may have several relations, so the loop looks for the pair of this edit and
        // the Labelled relation. A describing label must not be reported as its buddy's label.
        for (const auto &[target, relation] : label->relations(QAccessible::Labelled))
            found = found || (target == edit && relation == QAccessible::Labelled);
        QCOMPARE(found, labelled);
    }
};

BRISKLET_TEST_MAIN(CustomLabelTest)
#include "custom_label_test.moc"
