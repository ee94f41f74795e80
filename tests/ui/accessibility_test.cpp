/*
 * Checks what the windows, edits, buttons and text areas report through Qt's accessibility
 * interfaces, and what becomes of text written back through them. Most tests are pairs: the
 * `_data` slot fills a table, and the slot of the same name runs once for each row. A row names
 * its form and control as strings; the helpers before the class turn these into an object, the
 * object into its interface, and the interface into its relations or spoken texts. Forms are
 * created before each run and destroyed after it, so the global form pointers are only good within
 * one run.
 */
#include "tests/support/form_named.h"
#include "tests/support/test_main.h"
#include "toolkit/widgets/information_box.h"
#include "ui/about_box.h"
#include "ui/help_frm.h"
#include "ui/input_frm.h"
#include "ui/output_frm.h"
#include "ui/startup.h"

#include "toolkit/widgets/edit.h"

#include <QAccessible>
#include <QLabel>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// The window itself for an empty name, else its control of that name.
QObject *objectIn(const QString &windowName, const QString &controlName)
{
    // The form has to exist when a control is named, because the search goes through it. A control
    // name that isn't found gives null, which accessible() passes on for the caller to check.
    TForm *form = formNamed(windowName);
    return controlName.isEmpty() ? form : form->findChild<QWidget *>(controlName);
}

// Null for a null object as well as for one without an interface, so that one QVERIFY in the
// caller covers both. The interface belongs to Qt, which keeps it for the object's lifetime;
// callers must not delete it.
QAccessibleInterface *accessible(QObject *object)
{
    return object ? QAccessible::queryAccessibleInterface(object) : nullptr;
}

// The interfaces `described` names in its relations of the kind `relation`.
QList<QAccessibleInterface *> related(QAccessibleInterface *described, QAccessible::Relation relation)
{
    // relations() gives pairs of an interface and its relation. The filter already fixed the kind,
    // so only the interface is kept.
    QList<QAccessibleInterface *> found;
    for (const auto &[other, kind] : described->relations(relation))
        found << other;
    return found;
}

// What a screen reader says of `dialog` as it opens: its name and description, then each
// descendant's, the description's lines each a text.
QStringList saidTexts(QAccessibleInterface *dialog)
{
    // Depth first, a parent before its children: each child builds its own list by recursion, and
    // that is appended whole. A description of "a\nb" counts as two texts, and an empty name or
    // description adds nothing.
    QStringList said;
    auto add = [&said](QAccessibleInterface *described) {
        for (QAccessible::Text kind : {QAccessible::Name, QAccessible::Description})
            for (const QString &line : described->text(kind).split(u'\n', Qt::SkipEmptyParts))
                said << line;
        // child() may give null for an index, and such a child is passed over.
        for (int i = 0; i < described->childCount(); ++i)
            if (QAccessibleInterface *child = described->child(i))
                said << saidTexts(child);
    };
    add(dialog);
    return said;
}

} // namespace

class AccessibilityTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls these two around every data row, not just around every test function, so text
    // or read-only state set by one row can't reach the next.
    void init() { createForms(); }
    void cleanup() { destroyForms(); }

    // An edit's expected name is the caption of its prompt, so TitleEdit and Label1 carry the same
    // string. Names are compared exactly, down to the double blank in the CONTENT prompt: a
    // changed caption needs both of its rows changed.
    void everyWindowAndControlHasARoleAndAName_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("role");
        QTest::addColumn<QString>("name");
        // Roles go through the table as int, which Qt Test can store and fetch without registering
        // the enum as a type; the test casts them back before it compares.
        const int windowRole = QAccessible::Window;
        const int edit = QAccessible::EditableText;
        const int button = QAccessible::Button;
        const int text = QAccessible::StaticText;
        // Builds the row's name from its first two columns: "input" with "TitleEdit" gives "input
        // TitleEdit", and "input" with an empty control gives "input window". Window and control
        // names are plain Latin-1 literals, while the expected name comes as a QString.
        auto row = [](const char *window, const char *control, int role, const QString &name) {
            const QString controlName = QString::fromLatin1(control);
            const QString rowName =
                QString::fromLatin1(window) % u' ' % (controlName.isEmpty() ? u"window"_s : controlName);
            // newRow() keeps its own copy of the name, so the temporary byte array may go at the
            // end of the statement.
            QTest::newRow(rowName.toLatin1().constData())
                << QString::fromLatin1(window) << controlName << role << name;
        };

        row("input", "", windowRole, u"Brisklet - Input"_s);
        row("input", "TitleEdit", edit, u"Enter Here The TITLE of your Homepage"_s);
        row("input", "ContEdit", edit, u"Enter Here The CONTENT of  Your Homepage"_s);
        row("input", "KeyEdit", edit, u"Enter Here The KEYWORDS separated by commas"_s);
        row("input", "Revisit", edit, u"Revisit After"_s);
        row("input", "Copy", edit, u"Copyright info:"_s);
        row("input", "QuitBtn", button, u"Quit"_s);
        row("input", "Create", button, u"Create Code"_s);
        row("input", "AboutBtn", button, u"About"_s);
        row("input", "HelpBtn", button, u"Help"_s);
        row("input", "Label1", text, u"Enter Here The TITLE of your Homepage"_s);
        row("input", "Label2", text, u"Enter Here The CONTENT of  Your Homepage"_s);
        row("input", "Label3", text, u"Enter Here The KEYWORDS separated by commas"_s);
        row("input", "Label4", text, u"Revisit After"_s);
        row("input", "Label5", text, u"Copyright info:"_s);
        row("input", "Label6", text, u"(Optional)"_s);
        row("input", "DRLabel1", text, u"Brisklet"_s);
        row("input", "DRLabel2", text, u"Version 1.4"_s);
        row("input", "Image1", QAccessible::Graphic, u"Orvanta logo"_s);

        row("output", "", windowRole, u"Brisklet"_s);
        row("output", "OutMemo", edit, u"HTML code"_s);
        row("output", "Clip", button, u"Copy To Clipboard"_s);
        row("output", "Clear", button, u"Clear"_s);
        row("output", "Quit", button, u"Close"_s);

        // Help and about have to report Dialog, unlike the input and output windows, which report
        // Window.
        row("help", "", QAccessible::Dialog, u"Help"_s);
        row("help", "Memo1", edit, u"Help text"_s);
        row("help", "Button1", button, u"Close"_s);

        row("about", "", QAccessible::Dialog, u"About"_s);
        row("about", "ProductName", text, u"Brisklet"_s);
        row("about", "Version", text, u"Version 1.4 - May 1998"_s);
        row("about", "Copyright", text, u"Copyright © 1998 Orvanta"_s);
        row("about", "Comments", text,
            u"For Info: email to info@orvanta.example.com.Or visit: http://www.orvanta.example.com/"_s);
        row("about", "OKButton", button, u"OK"_s);
    }
    void everyWindowAndControlHasARoleAndAName()
    {
        QFETCH(QString, window);
        QFETCH(QString, control);
        QFETCH(int, role);
        QFETCH(QString, name);
        // Checked before use: a misspelt window or control in the table should fail its own row
        // here, not crash the whole run.
        QAccessibleInterface *described = accessible(objectIn(window, control));
        QVERIFY(described);
        QCOMPARE(described->role(), QAccessible::Role(role));
        QCOMPARE(described->text(QAccessible::Name), name);
    }

    void buttonsAnnounceTheirWindowShortcuts_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("keys");
        QTest::newRow("input Create") << u"input"_s << u"Create"_s << u"Ctrl+Return"_s;
        QTest::newRow("input HelpBtn") << u"input"_s << u"HelpBtn"_s << u"F1"_s;
        QTest::newRow("input QuitBtn") << u"input"_s << u"QuitBtn"_s << u"Ctrl+Q"_s;
        // An empty `keys` expects a button without any shortcut: an empty list of bindings joins
        // to an empty string.
        QTest::newRow("input AboutBtn") << u"input"_s << u"AboutBtn"_s << QString();
        QTest::newRow("output Quit") << u"output"_s << u"Quit"_s << u"Ctrl+W"_s;
        QTest::newRow("output Clear") << u"output"_s << u"Clear"_s << QString();
        QTest::newRow("help Button1") << u"help"_s << u"Button1"_s << u"Ctrl+W"_s;
        QTest::newRow("about OKButton") << u"about"_s << u"OKButton"_s << u"Ctrl+W"_s;
    }
    void buttonsAnnounceTheirWindowShortcuts()
    {
        QFETCH(QString, window);
        QFETCH(QString, control);
        QFETCH(QString, keys);
        QAccessibleInterface *button = accessible(objectIn(window, control));
        QVERIFY(button && button->actionInterface());
        // Key bindings are asked for by action, and the one that matters for a button is the
        // press.
        const QStringList bindings =
            button->actionInterface()->keyBindingsForAction(QAccessibleActionInterface::pressAction());
        // Joining the whole list also catches a binding too many: "F1" and a second key would read
        // "F1;..." and no longer equal "F1".
        QCOMPARE(bindings.join(u';'), keys);
    }

    // Pairs each edit with its prompt for two tests, which check the same link from its two ends.
    void editsAreLabelledByTheirPrompts_data()
    {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("prompt");
        QTest::newRow("TitleEdit") << u"TitleEdit"_s << u"Label1"_s;
        QTest::newRow("ContEdit") << u"ContEdit"_s << u"Label2"_s;
        QTest::newRow("KeyEdit") << u"KeyEdit"_s << u"Label3"_s;
        QTest::newRow("Revisit") << u"Revisit"_s << u"Label4"_s;
        QTest::newRow("Copy") << u"Copy"_s << u"Label5"_s;
    }
    void editsAreLabelledByTheirPrompts()
    {
        QFETCH(QString, edit);
        QFETCH(QString, prompt);
        QAccessibleInterface *editInterface = accessible(objectIn(u"input"_s, edit));
        QAccessibleInterface *promptInterface = accessible(objectIn(u"input"_s, prompt));
        QVERIFY(editInterface && promptInterface);
        // The kind says what the returned object is: asked of the prompt, Labelled gives the edit
        // that it labels. Qt keeps one interface per object, so comparing pointers compares
        // objects. Comparing whole lists means that a second edit, or the same one listed twice,
        // fails too.
        QCOMPARE(related(promptInterface, QAccessible::Labelled),
                 QList<QAccessibleInterface *>{editInterface});
    }

    // The link seen from the edit: asked for Label, it has to give its prompt and nothing else.
    void editsReportThePromptThatLabelsThem()
    {
        QFETCH(QString, edit);
        QFETCH(QString, prompt);
        QAccessibleInterface *editInterface = accessible(objectIn(u"input"_s, edit));
        QAccessibleInterface *promptInterface = accessible(objectIn(u"input"_s, prompt));
        QVERIFY(editInterface && promptInterface);
        QCOMPARE(related(editInterface, QAccessible::Label), QList<QAccessibleInterface *>{promptInterface});
        // No object may turn up under Controlled either, so the edit's prompt is reported as its
        // label alone.
        QVERIFY(editInterface->relations(QAccessible::Controlled).isEmpty());
    }
    void editsReportThePromptThatLabelsThem_data() { editsAreLabelledByTheirPrompts_data(); }

    // A screen reader says a dialog's name and description and then its children's names and
    // descriptions: each text once.
    void dialogsSayEachTextOnce_data()
    {
        // `texts` holds what has to be said, not everything that is said: the about box's own
        // name, "About", isn't listed.
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("about box") << u"about"_s
                                   << QStringList{u"Brisklet"_s, u"Version 1.4 - May 1998"_s,
                                                  u"Copyright © 1998 Orvanta"_s, u"OK"_s};
        QTest::newRow("information message")
            << u"information"_s << QStringList{u"Paste the code into your HTML document."_s, u"OK"_s};
    }
    void dialogsSayEachTextOnce()
    {
        QFETCH(QString, dialog);
        QFETCH(QStringList, texts);
        // Built for every row but shown only for its own. As a local it outlives the interfaces
        // that saidTexts() walks through.
        TInformationBox information(u"Paste the code into your HTML document."_s);
        // The two windows are of different classes, so one side is cast to their common base to
        // give the conditional a single type.
        QWidget *shown = dialog == u"about" ? static_cast<QWidget *>(AboutBox) : &information;
        shown->show();
        QVERIFY(QTest::qWaitForWindowExposed(shown));
        const QStringList said = saidTexts(accessible(shown));
        // Exactly one: a listed text that is missing, counted 0 times, fails just as one said
        // twice does. The message prints all that was said, to show where the repeat comes from.
        for (const QString &text : texts)
            QVERIFY2(said.count(text) == 1,
                     qPrintable(text + u" is said "_s + QString::number(said.count(text)) + u" times: "_s +
                                said.join(u" | "_s)));
        // Covers the texts the row doesn't list: nothing at all may be said twice.
        for (const QString &text : said)
            QVERIFY2(said.count(text) == 1, qPrintable(text + u" is said more than once"_s));
    }

    // One read-only and one editable text area go through the same steps, and `editable` decides
    // what each step should find.
    void textAreasTakeTextFromAScreenReaderOnlyWhenEditable_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("control");
        QTest::addColumn<bool>("editable");
        QTest::newRow("help text") << u"help"_s << u"Memo1"_s << false;
        QTest::newRow("output area") << u"output"_s << u"OutMemo"_s << true;
    }
    void textAreasTakeTextFromAScreenReaderOnlyWhenEditable()
    {
        QFETCH(QString, window);
        QFETCH(QString, control);
        QFETCH(bool, editable);
        auto *memo = qobject_cast<TMemo *>(objectIn(window, control));
        QVERIFY(memo);
        // The memo's own text keeps "\r\n", but a reader gets a single "\n" for each break.
        // Offsets for a reader are therefore counted in a shorter text: "first\nsecond" has 12
        // characters, where the memo's text has 13.
        memo->setText(u"first\r\nsecond"_s);
        QAccessibleInterface *area = accessible(memo);
        QVERIFY(area && area->textInterface());
        QCOMPARE(area->textInterface()->text(0, area->textInterface()->characterCount()), u"first\nsecond"_s);
        QCOMPARE(area->state().editable, editable);
        QCOMPARE(area->state().readOnly, !editable);
        // A read-only area offers no editable interface at all, so a client can tell before it
        // tries to write.
        QCOMPARE(area->editableTextInterface() != nullptr, editable);

        // A client that writes anyway, through the value or a kept editable interface.
        area->setText(QAccessible::Value, u"replaced\r\nwhole"_s);
        // interface_cast() returns an untyped pointer, hence the cast. For the read-only area it
        // may be null, and then there is nothing to insert through.
        auto *writer = static_cast<QAccessibleEditableTextInterface *>(
            area->interface_cast(QAccessible::EditableTextInterface));
        if (writer)
            writer->insertText(0, u">"_s);
        // When editable, the value replaces the whole text with "replaced\r\nwhole", and the
        // insertion at 0 then puts ">" before it. When read-only, neither write may leave a trace.
        QCOMPARE(memo->text(), editable ? u">replaced\r\nwhole"_s : u"first\r\nsecond"_s);
    }

    // A screen reader's text goes the way a paste goes: every form of line break is one new line.
    void textAreaTakesEveryLineBreakFromAScreenReaderAsOne_data()
    {
        // Whatever break is written, the memo gives back "\r\n". The last row has two different
        // breaks in one text, so it has to end up as three lines.
        QTest::addColumn<QString>("written");
        QTest::addColumn<QString>("stored");
        QTest::newRow("CR LF") << u"a\r\nb"_s << u"a\r\nb"_s;
        QTest::newRow("lone CR") << u"a\rb"_s << u"a\r\nb"_s;
        QTest::newRow("next line") << u"a\u0085b"_s << u"a\r\nb"_s;
        QTest::newRow("vertical tab and form feed") << u"a\vb\fc"_s << u"a\r\nb\r\nc"_s;
    }
    void textAreaTakesEveryLineBreakFromAScreenReaderAsOne()
    {
        QFETCH(QString, written);
        QFETCH(QString, stored);
        auto *memo = qobject_cast<TMemo *>(objectIn(u"output"_s, u"OutMemo"_s));
        QVERIFY(memo);
        // Emptied first, so that the memo afterwards holds only what was inserted.
        memo->setText(QString());
        QAccessibleInterface *area = accessible(memo);
        QVERIFY(area && area->editableTextInterface());
        area->editableTextInterface()->insertText(0, written);
        QCOMPARE(memo->text(), stored);
        // Each break has to start a new block of the document as well: "a\r\nb\r\nc" holds two
        // breaks, so three blocks are expected.
        QCOMPARE(memo->document()->blockCount(), int(stored.count(u"\r\n"_s)) + 1);
    }

    // Read-only has to be checked at the moment of writing, not just when the interface is handed
    // out, because a client can hold on to the pointer.
    void helpTextStaysReadOnlyThroughAnyEditableInterface()
    {
        const QString before = HelpFrm->Memo1->text();
        QAccessibleInterface *area = accessible(HelpFrm->Memo1);
        // A client holding the interface from before the text area became read-only.
        HelpFrm->Memo1->setReadOnly(false);
        // Has to be fetched while the memo is editable: a read-only one gives null here.
        auto *writer = area->editableTextInterface();
        QVERIFY(writer);
        HelpFrm->Memo1->setReadOnly(true);
        // Both calls go through the kept pointer, and one comparison at the end covers them: had
        // the first got through, the text would be "gone".
        writer->replaceText(0, area->textInterface()->characterCount(), u"gone"_s);
        writer->deleteText(0, 10);
        QCOMPARE(HelpFrm->Memo1->text(), before);
    }

    // `start` and `end` are offsets with the end left out. In "My Page", 3 to 7 is "Page", so
    // "Home" makes it "My Home"; an equal start and end, as 1 and 1 in "Hme", only inserts.
    void editsTakeTextFromAScreenReaderAsTyped_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");
        QTest::addColumn<QString>("written");
        QTest::addColumn<QString>("after");
        QTest::newRow("insert into empty") << QString() << 0 << 0 << u"Home"_s << u"Home"_s;
        QTest::newRow("insert in the middle") << u"Hme"_s << 1 << 1 << u"o"_s << u"Home"_s;
        QTest::newRow("replace a word") << u"My Page"_s << 3 << 7 << u"Home"_s << u"My Home"_s;
        QTest::newRow("delete") << u"My Home"_s << 0 << 3 << QString() << u"Home"_s;
        QTest::newRow("line break becomes a blank") << QString() << 0 << 0 << u"one\ntwo"_s << u"one two"_s;
        // The range covers all 7 characters of "30 days", so the full limit is free for the new
        // text and 50 of the 60 characters stay. Were the limit applied before the old text goes,
        // only 43 would fit.
        QTest::newRow("past the limit is cut")
            << u"30 days"_s << 0 << 7 << QString(60, u'x') << QString(50, u'x');
    }
    void editsTakeTextFromAScreenReaderAsTyped()
    {
        QFETCH(QString, before);
        QFETCH(int, start);
        QFETCH(int, end);
        QFETCH(QString, written);
        QFETCH(QString, after);
        TEdit *edit = InputFrm->Revisit; // limited to 50 characters
        edit->setText(before);
        QAccessibleInterface *field = accessible(edit);
        QVERIFY(field && field->editableTextInterface());
        // An empty `written` marks a deletion, so that deleteText() gets a row as well: 0 to 3 of
        // "My Home" leaves "Home".
        if (written.isEmpty())
            field->editableTextInterface()->deleteText(start, end);
        else
            field->editableTextInterface()->replaceText(start, end, written);
        // The edit's own text, its accessible value and its text interface are three ways to the
        // same string, and they have to agree after the write.
        QCOMPARE(edit->text(), after);
        QCOMPARE(field->text(QAccessible::Value), after);
        QCOMPARE(field->textInterface()->text(0, field->textInterface()->characterCount()), after);
    }

    // A screen reader's magnifier and review cursor find characters on screen by these two.
    void eachCharacterIsFoundWhereItIsDrawn_data()
    {
        // `scrolled` says whether the first character should be out of view once the text is set.
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("scrolled");
        QTest::newRow("title edit") << u"input"_s << u"TitleEdit"_s << u"My Home"_s << false;
        QTest::newRow("title edit scrolled to its end")
            << u"input"_s << u"TitleEdit"_s << u"A title far too long for the edit, "_s.repeated(4) << true;
        QTest::newRow("output area") << u"output"_s << u"OutMemo"_s << u"<TITLE>\r\nMy Home"_s << false;
    }
    // Goes there and back: characterRect() says where a character is drawn, and offsetAtPoint()
    // for a point in that rectangle has to return the same index.
    void eachCharacterIsFoundWhereItIsDrawn()
    {
        QFETCH(QString, window);
        QFETCH(QString, control);
        QFETCH(QString, text);
        QFETCH(bool, scrolled);
        TForm *form = formNamed(window);
        // Shown and exposed before anything is measured, since the positions below are screen
        // positions of a laid out window.
        form->showWindow();
        QVERIFY(QTest::qWaitForWindowExposed(form));
        QWidget *widget = form->findChild<QWidget *>(control);
        if (auto *edit = qobject_cast<TEdit *>(widget))
            edit->setText(text); // the caret goes to the end, scrolling a long text
        else
            qobject_cast<TMemo *>(widget)->setText(text);
        widget->repaint(); // an edit works out how far it scrolls as it paints
        QAccessibleTextInterface *reader = accessible(widget)->textInterface();
        // Both calls of the text interface work in screen coordinates, so the widget's rectangle
        // is mapped to the screen too.
        const QRect shown(widget->mapToGlobal(QPoint(0, 0)), widget->size());
        const QRect inner = shown.adjusted(4, 0, -4, 0); // within the frame
        for (int i = 0; i < reader->characterCount(); ++i) {
            // A line break draws nothing that a point could hit.
            if (reader->text(i, i + 1) == u"\n"_s)
                continue;
            const QRect place = reader->characterRect(i);
            if (!inner.contains(place))
                continue; // scrolled out of view, or partly
            QVERIFY2(place.width() > 0 && place.height() > 0, qPrintable(QString::number(i)));
            if (place.width() < 5)
                continue; // a pixel either way is rounding, and decides for a narrow "i"
            // Near the left edge and halfway down. A point in the right half might count as nearer
            // to the next character: for a rectangle from 100 with a width of 8, x is 101.
            const QPoint inside(place.left() + 1, place.center().y());
            QCOMPARE(reader->offsetAtPoint(inside), i);
        }
        const QRect last = reader->characterRect(reader->characterCount() - 1);
        QVERIFY(shown.contains(last.center())); // the caret's end is in view
        // contains() wants the whole rectangle, so even a first character that is only partly cut
        // off counts as scrolled.
        QCOMPARE(!shown.contains(reader->characterRect(0)), scrolled);
        // A point outside the widget belongs to no character, which is reported as -1 and not as
        // the nearest offset.
        QCOMPARE(reader->offsetAtPoint(shown.topLeft() - QPoint(5, 5)), -1);
    }

    // Uses an edit without any form, so the refusal has to come from the edit itself. Writing the
    // accessible value must be refused as well as the editable interface being withheld.
    void aReadOnlyEditTakesNoText()
    {
        TEdit edit;
        edit.setText(u"kept"_s);
        edit.setReadOnly(true);
        QAccessibleInterface *field = accessible(&edit);
        QVERIFY(field);
        QVERIFY(!field->editableTextInterface());
        QVERIFY(field->state().readOnly);
        field->setText(QAccessible::Value, u"lost"_s);
        QCOMPARE(edit.text(), u"kept"_s);
    }

    // ContEdit is the counterpart: an edit without such a note has an empty description, not one
    // borrowed from a neighbour.
    void titleEditIsDescribedAsOptional()
    {
        QCOMPARE(accessible(InputFrm->TitleEdit)->text(QAccessible::Description), u"(Optional)"_s);
        QCOMPARE(accessible(InputFrm->ContEdit)->text(QAccessible::Description), QString());
    }

    void informationMessageIsAnAlertWithItsTextAndButton()
    {
        const QString message = u"Paste the code into your HTML document."_s;
        // Plain copies of what an interface reported. The box is closed before the checks run, so
        // its interfaces can't be kept until then. A role of -1 equals none of the expected ones,
        // so an object without an interface fails the comparison.
        struct Seen
        {
            int role = -1;
            QString name;
            QString description;
        };
        Seen box, text, ok;
        bool opened = false;
        auto see = [](QObject *object) {
            QAccessibleInterface *described = accessible(object);
            return described ? Seen{described->role(), described->text(QAccessible::Name),
                                    described->text(QAccessible::Description)}
                             : Seen{};
        };
        // Queued before the click, because the click opens a modal box and returns only once that
        // is closed. The timer fires in the box's own event loop, while the box is up.
        QTimer::singleShot(0, [&] {
            auto *shown = qobject_cast<TInformationBox *>(QApplication::activeModalWidget());
            // Without the expected box `opened` stays false, and the check after the click reports
            // it.
            if (!shown)
                return;
            opened = true;
            box = see(shown);
            text = see(shown->textLabel());
            ok = see(shown->okButton());
            // Comes last: it closes the box, after which its label and button may no longer be
            // looked at, and lets the click on Clip return.
            shown->okButton()->click();
        });
        OutputFrm->Clip->click();
        QVERIFY(opened);
        QCOMPARE(box.role, int(QAccessible::AlertMessage));
        QCOMPARE(box.name, u"Information"_s);
        QCOMPARE(box.description, QString()); // the label says it
        QCOMPARE(text.role, int(QAccessible::StaticText));
        QCOMPARE(text.name, message);
        QCOMPARE(ok.role, int(QAccessible::Button));
        QCOMPARE(ok.name, u"OK"_s);
    }
};

BRISKLET_TEST_MAIN(AccessibilityTest)
#include "accessibility_test.moc"
