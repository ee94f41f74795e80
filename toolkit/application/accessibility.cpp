/*
 * Gives Qt's accessibility layer an interface for each of the toolkit's controls it knows, picked
 * by class name in a factory. The two text controls share a template that funnels writes from
 * assistive tools through one check of read-only state and range, then leaves the change to the
 * control's own editing calls. Labels and text controls report their link from both ends, the
 * label from its buddy and the control by searching its window. A window's role hangs on a dynamic
 * property that is read at each query. Offsets count characters from 0, and ranges leave out their
 * end.
 */
#include "toolkit/application/accessibility.h"

#include "toolkit/widgets/custom_label.h"
#include "toolkit/widgets/edit.h"
#include "toolkit/widgets/form.h"
#include "toolkit/widgets/image.h"
#include "toolkit/widgets/information_box.h"
#include "toolkit/widgets/memo.h"

#include <QAbstractTextDocumentLayout>
#include <QAccessibleWidget>
#include <QTextBlock>
#include <QTextLayout>
#include <algorithm>

namespace {

// The key shared by setAccessibleDialog, which writes it, and AccessibleForm::role, which reads
// it.
constexpr char DialogProperty[] = "accessibleDialog";

using Relations = QList<QPair<QAccessibleInterface *, QAccessible::Relation>>;

// The labels of the window that name `control`: the reverse of each label's buddy.
void addBuddyLabels(Relations &found, QWidget *control, QAccessible::Relation match)
{
    // Leaves before the search below, which walks the whole widget tree of the window on each
    // call.
    if (!(match & QAccessible::Label))
        return;
    for (TCustomLabel *label : control->window()->findChildren<TCustomLabel *>()) {
        // Several labels may name the same control, and each one found is added. A label whose
        // buddy use is something else is passed over.
        if (label->buddy() == control && label->buddyUse() == TCustomLabel::NamesControl)
            if (QAccessibleInterface *labelInterface = QAccessible::queryAccessibleInterface(label))
                found.append({labelInterface, QAccessible::Label});
    }
}

class AccessibleForm : public QAccessibleWidget
{
public:
    explicit AccessibleForm(TForm *form) : QAccessibleWidget(form, QAccessible::Window) {}

    QAccessible::Role role() const override
    {
        // A window that was never marked has no such property; the invalid QVariant then reads as
        // false and the role stays Window. Since nothing is cached here, a mark set after this
        // interface was made still counts.
        return widget()->property(DialogProperty).toBool() ? QAccessible::Dialog : QAccessible::Window;
    }
};

// An editable text control as Qt describes one, with what reaches it through a screen reader going
// the way typing goes and refused while the control is read-only. The edit and the text area differ
// only in how they keep their text, caret and selection.
template <class Control>
class AccessibleTextControl : public QAccessibleWidget,
                              public QAccessibleTextInterface,
                              public QAccessibleEditableTextInterface
{
public:
    explicit AccessibleTextControl(Control *control) : QAccessibleWidget(control, QAccessible::EditableText)
    {
    }

    // The result travels as a void pointer, so each cast must first pick the right base: with
    // several bases their addresses differ, and a bare `this` would be read as the wrong type.
    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface *>(this);
        // Checked on each request, so the editing interface comes and goes with the control's
        // read-only state.
        if (type == QAccessible::EditableTextInterface && !control()->isReadOnly())
            return static_cast<QAccessibleEditableTextInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return wholeText();
        return QAccessibleWidget::text(t);
    }

    void setText(QAccessible::Text t, const QString &text) override
    {
        if (t != QAccessible::Value) {
            QAccessibleWidget::setText(t, text);
            return;
        }
        // Writing the value replaces the full range, so it passes the same read-only check as
        // other edits. On an empty control the range is 0 to 0, a plain insertion.
        replaceText(0, characterCount(), text);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.readOnly = control()->isReadOnly();
        state.editable = !control()->isReadOnly();
        // Holds for a read-only control too, whose text can still be selected and read.
        state.selectableText = true;
        return state;
    }

    Relations relations(QAccessible::Relation match = QAccessible::AllRelations) const override
    {
        Relations found = QAccessibleWidget::relations(match);
        addBuddyLabels(found, widget(), match);
        return found;
    }

    // Text
    void addSelection(int startOffset, int endOffset) override { setSelection(0, startOffset, endOffset); }
    // The end is exclusive: 2 to 5 of "abcdefg" gives "cde".
    QString text(int startOffset, int endOffset) const override
    {
        // Without this a reversed range could give `mid` a length of -1, which it takes as "up to
        // the end".
        if (startOffset > endOffset)
            return {};
        return wholeText().mid(startOffset, endOffset - startOffset);
    }
    // The text is reported as one run without attributes, whatever offset is asked about.
    QString attributes(int, int *startOffset, int *endOffset) const override
    {
        *startOffset = 0;
        *endOffset = characterCount();
        return {};
    }

    // Editable text
    void deleteText(int startOffset, int endOffset) override { replaceText(startOffset, endOffset, {}); }
    void insertText(int offset, const QString &text) override { replaceText(offset, offset, text); }
    // Insertion, deletion and setting the value meet here. An insertion is an empty range (start
    // equals end) and a deletion an empty text, so both must pass the check. The upper bound is
    // not checked here.
    void replaceText(int startOffset, int endOffset, const QString &text) override
    {
        if (control()->isReadOnly() || startOffset < 0 || endOffset < startOffset)
            return;
        replaceRange(startOffset, endOffset, text);
    }

protected:
    // The constructor takes nothing but a `Control`, which is what makes the unchecked cast valid.
    Control *control() const { return static_cast<Control *>(widget()); }
    // Must use the same offsets as `characterCount` and the caret positions, one character for
    // each position, since ranges are cut straight from it.
    virtual QString wholeText() const = 0;
    // Puts `text` in place of the characters from `startOffset` to `endOffset`, a range that
    // `replaceText` has checked, as typing it over their selection would.
    virtual void replaceRange(int startOffset, int endOffset, const QString &text) = 0;
};

class AccessibleEdit : public AccessibleTextControl<TEdit>
{
public:
    using AccessibleTextControl::AccessibleTextControl;

    // Text
    void selection(int selectionIndex, int *startOffset, int *endOffset) const override
    {
        *startOffset = *endOffset = 0;
        // There is at most one selection, index 0. Another index, or no selection, leaves both
        // offsets at 0.
        if (selectionIndex == 0 && control()->hasSelectedText()) {
            *startOffset = control()->selectionStart();
            *endOffset = control()->selectionEnd();
        }
    }
    int selectionCount() const override { return control()->hasSelectedText() ? 1 : 0; }
    void removeSelection(int selectionIndex) override
    {
        if (selectionIndex == 0)
            control()->deselect();
    }
    void setSelection(int selectionIndex, int startOffset, int endOffset) override
    {
        // QLineEdit wants a start and a length: 2 to 5 becomes start 2, length 3. Reversed offsets
        // give a negative length, which selects backwards from the start. `addSelection` also
        // lands here, so it replaces the selection there was.
        if (selectionIndex == 0)
            control()->setSelection(startOffset, endOffset - startOffset);
    }
    int cursorPosition() const override { return control()->cursorPosition(); }
    void setCursorPosition(int position) override { control()->setCursorPosition(position); }
    int characterCount() const override { return int(control()->text().size()); }
    // The caret's place and the text laid out as the edit lays it out give where a character
    // stands in the scrolled line.
    QRect characterRect(int offset) const override
    {
        const QString text = control()->text();
        // The position behind the last character is a place for the caret but holds no character,
        // so it has no rectangle.
        if (offset < 0 || offset >= text.size())
            return {};
        // A throwaway one-line layout in the edit's font gives the distances between characters;
        // it knows nothing of how far the edit has scrolled.
        QTextLayout layout(text, control()->font());
        layout.beginLayout();
        const QTextLine line = layout.createLine();
        layout.endLayout();
        // The edit widens the caret's rectangle evenly on both sides of the caret.
        const QRect caret = control()->inputMethodQuery(Qt::ImCursorRectangle).toRect();
        // The caret is known in both systems, so it gives the offset between them. With a caret at
        // x 50, 2 wide, its middle is 51; if the layout puts it at 120, the shift is -69, and a
        // character from 100 to 108 in the layout stands at 31 to 39 in the edit.
        const qreal shift = caret.x() + caret.width() / 2 - line.cursorToX(control()->cursorPosition());
        const qreal left = line.cursorToX(offset) + shift;
        const qreal right = line.cursorToX(offset + 1) + shift;
        // A character without an advance of its own, such as a combining mark, still gets a width
        // of one pixel.
        const QRect local(qRound(left), caret.y(), qMax(1, qRound(right - left)), caret.height());
        return QRect(control()->mapToGlobal(local.topLeft()), local.size());
    }
    int offsetAtPoint(const QPoint &point) const override
    {
        const QPoint local = control()->mapFromGlobal(point);
        // A point outside the edit is answered with -1 rather than with the nearest position.
        return control()->rect().contains(local) ? control()->cursorPositionAt(local) : -1;
    }
    void scrollToSubstring(int startIndex, int endIndex) override
    {
        // This moves the real caret and drops a selection. The start comes last, so the caret
        // rests there and that end is the one kept in view.
        control()->setCursorPosition(endIndex);
        control()->setCursorPosition(startIndex);
    }

protected:
    QString wholeText() const override { return control()->text(); }
    // The edit's own limits apply, as to typing.
    void replaceRange(int startOffset, int endOffset, const QString &text) override
    {
        // The selection must come first, because `insert` replaces what is selected. On "abcdefg",
        // 2 to 5 with "x" gives "abxfg". Equal offsets just place the caret, and an empty text
        // just removes the range.
        control()->setSelection(startOffset, endOffset - startOffset);
        control()->insert(text);
    }
};

// The text area: the document's positions, each line break one character.
class AccessibleMemo : public AccessibleTextControl<TMemo>
{
public:
    using AccessibleTextControl::AccessibleTextControl;

    QAccessible::State state() const override
    {
        QAccessible::State state = AccessibleTextControl::state();
        state.multiLine = true;
        return state;
    }

    // Text
    void selection(int selectionIndex, int *startOffset, int *endOffset) const override
    {
        *startOffset = *endOffset = 0;
        // `textCursor` returns a copy: reading from it is enough here, but the methods that change
        // it must hand it back with `setTextCursor`.
        const QTextCursor cursor = control()->textCursor();
        if (selectionIndex == 0 && cursor.hasSelection()) {
            *startOffset = cursor.selectionStart();
            *endOffset = cursor.selectionEnd();
        }
    }
    int selectionCount() const override { return control()->textCursor().hasSelection() ? 1 : 0; }
    void removeSelection(int selectionIndex) override
    {
        if (selectionIndex != 0)
            return;
        QTextCursor cursor = control()->textCursor();
        cursor.clearSelection();
        control()->setTextCursor(cursor);
    }
    void setSelection(int selectionIndex, int startOffset, int endOffset) override
    {
        if (selectionIndex != 0)
            return;
        QTextCursor cursor = control()->textCursor();
        // The first call sets the anchor and the second moves the caret away from it, so reversed
        // offsets leave the caret at the lower end. Both are clamped because QTextCursor refuses a
        // position outside the document.
        cursor.setPosition(clamped(startOffset));
        cursor.setPosition(clamped(endOffset), QTextCursor::KeepAnchor);
        control()->setTextCursor(cursor);
    }
    int cursorPosition() const override { return control()->textCursor().position(); }
    void setCursorPosition(int position) override
    {
        QTextCursor cursor = control()->textCursor();
        cursor.setPosition(clamped(position));
        control()->setTextCursor(cursor);
    }
    // QTextDocument also counts the separator that closes the last block. "ab" and "cd" on two
    // lines count 6 there and 5 here, and an empty document gives 0.
    int characterCount() const override { return control()->document()->characterCount() - 1; }
    QRect characterRect(int offset) const override
    {
        if (offset < 0 || offset >= characterCount())
            return {};
        // A cursor of its own on the document, so that measuring does not move the user's caret.
        QTextCursor cursor(control()->document());
        cursor.setPosition(offset);
        const QRect caret = control()->cursorRect(cursor);
        const QChar character = control()->document()->characterAt(offset);
        // The cursor's rectangle gives place and height but only the caret's width, so the width
        // comes from the font.
        const QRect local(caret.topLeft(),
                          QSize(control()->fontMetrics().horizontalAdvance(character), caret.height()));
        return QRect(control()->viewport()->mapToGlobal(local.topLeft()), local.size());
    }
    int offsetAtPoint(const QPoint &point) const override
    {
        // Positions in the text area are relative to the viewport, not to the outer widget with
        // its frame and scroll bars.
        const QPoint local = control()->viewport()->mapFromGlobal(point);
        if (!control()->viewport()->rect().contains(local))
            return -1;
        return control()->cursorForPosition(local).position();
    }
    void scrollToSubstring(int startIndex, int endIndex) override
    {
        // The offsets are swapped on purpose: for 10 to 20 the anchor goes to 20 and the caret to
        // 10, so the start is what gets scrolled into view. The substring stays selected.
        setSelection(0, endIndex, startIndex);
        control()->ensureCursorVisible();
    }
    // Lines are the rows the area shows, as a screen reader reads them line by line.
    QString textAtOffset(int offset, QAccessible::TextBoundaryType type, int *startOffset,
                         int *endOffset) const override
    {
        if (type != QAccessible::LineBoundary)
            return QAccessibleTextInterface::textAtOffset(offset, type, startOffset, endOffset);
        return rowText(rowAt(offset), startOffset, endOffset);
    }
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType type, int *startOffset,
                             int *endOffset) const override
    {
        if (type != QAccessible::LineBoundary)
            return QAccessibleTextInterface::textBeforeOffset(offset, type, startOffset, endOffset);
        const Row row = rowAt(offset);
        // The position just before a row's start belongs to the row above, be it a line break, a
        // blank or a letter of a split word. The first row has none above it and yields an empty
        // range at 0.
        return rowText(row.start > 0 ? rowAt(row.start - 1) : Row{0, 0, 0}, startOffset, endOffset);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType type, int *startOffset,
                            int *endOffset) const override
    {
        if (type != QAccessible::LineBoundary)
            return QAccessibleTextInterface::textAfterOffset(offset, type, startOffset, endOffset);
        const int next = rowAt(offset).next;
        const int count = characterCount();
        // After the last row `next` is one past the count, which gives an empty range at the end.
        // `next` equal to the count is still a row: in "ab" plus a line break the count is 3, and
        // the empty second line starts at 3.
        return rowText(next <= count ? rowAt(next) : Row{count, count, count}, startOffset, endOffset);
    }

protected:
    QString wholeText() const override { return control()->toPlainText(); }
    void replaceRange(int startOffset, int endOffset, const QString &text) override
    {
        QTextCursor cursor = control()->textCursor();
        // `replaceText` leaves the upper end unchecked, so the range is cut to the document here.
        cursor.setPosition(clamped(startOffset));
        cursor.setPosition(clamped(endOffset), QTextCursor::KeepAnchor);
        TMemo::insertLines(cursor, text);
        // The edit was made through a copy, and handing it back moves the visible caret to where
        // that cursor ended up.
        control()->setTextCursor(cursor);
    }

private:
    // The count itself is allowed, as the place behind the last character: with 5 characters, 9
    // becomes 5 and -1 becomes 0.
    int clamped(int offset) const { return std::clamp(offset, 0, characterCount()); }

    // A laid-out row: its text from `start` to `end`, and where the row after it starts.
    struct Row
    {
        int start;
        int end;
        // Equal to `end` where a word is split between rows, and one more where a blank or a line
        // break was left out.
        int next;
    };
    // The row that holds `offset`, as a stock QPlainTextEdit reports it (QTextCursor's StartOfLine and
    // EndOfLine): without the line break, and without the blank a wrapped row ends in. The blank and
    // the line break belong to the row they end.
    Row rowAt(int offset) const
    {
        const QTextDocument *document = control()->document();
        const QTextBlock block = document->findBlock(clamped(offset));
        const int blockStart = block.position();
        // A block's length includes its line break, so this is the position of the break, or the
        // end of the text in the last block.
        const int blockEnd = blockStart + block.length() - 1;
        const QTextLayout *layout = block.layout();
        // A row out of view may not be laid out yet; the document's layout, the long-block one
        // included, lays it out on this question.
        if (layout->lineCount() == 0)
            document->documentLayout()->blockBoundingRect(block);
        // If there is still no layout, the whole block counts as one row.
        if (layout->lineCount() == 0)
            return {blockStart, blockEnd, blockEnd + 1};
        // The layout counts from the start of its block, hence the subtraction here and the
        // addition of `blockStart` below.
        QTextLine line = layout->lineForTextPosition(clamped(offset) - blockStart);
        if (!line.isValid())
            line = layout->lineAt(layout->lineCount() - 1);
        const int start = blockStart + line.textStart();
        int end = start + line.textLength();
        // The last row of a block ends at the line break and keeps its trailing blanks; the next
        // row starts behind the break.
        if (line.lineNumber() == layout->lineCount() - 1)
            return {start, blockEnd, blockEnd + 1};
        // Kept before the trim, so the blank is not lost between rows. Take a block at 10 with
        // "one two six", wrapped before "six": the row covers 10 to 18, index 7 of the block is a
        // blank, so `end` becomes 17 and `next` stays 18.
        const int next = end;
        if (end > start && block.text().at(end - 1 - blockStart).isSpace())
            --end;
        return {start, end, next};
    }
    // The reported offsets are those of the trimmed row, so they match the returned text exactly.
    QString rowText(const Row &row, int *startOffset, int *endOffset) const
    {
        *startOffset = row.start;
        *endOffset = row.end;
        return text(row.start, row.end);
    }
};

// The label's end of the link that `addBuddyLabels` reports from the control's side; both test for
// NamesControl, so the two directions agree.
class AccessibleLabel : public QAccessibleWidget
{
public:
    explicit AccessibleLabel(TCustomLabel *label) : QAccessibleWidget(label, QAccessible::StaticText) {}

    QString text(QAccessible::Text t) const override
    {
        // The caption stands in just while no accessible name has been set.
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
            return label()->shownCaption();
        return QAccessibleWidget::text(t);
    }

    QList<QPair<QAccessibleInterface *, QAccessible::Relation>>
    relations(QAccessible::Relation match = QAccessible::AllRelations) const override
    {
        QList<QPair<QAccessibleInterface *, QAccessible::Relation>> found =
            QAccessibleWidget::relations(match);
        QWidget *control = label()->buddy();
        if ((match & QAccessible::Labelled) && control && label()->buddyUse() == TCustomLabel::NamesControl) {
            // The query may yield null, and a null interface must not get into the list.
            if (QAccessibleInterface *labelled = QAccessible::queryAccessibleInterface(control))
                found.append({labelled, QAccessible::Labelled});
        }
        return found;
    }

private:
    TCustomLabel *label() const { return static_cast<TCustomLabel *>(widget()); }
};

bool isClass(const QString &className, const QMetaObject &meta)
{
    // The factory is given a class by name alone, so the comparison is by name too.
    return className == QLatin1StringView(meta.className());
}

// Asked once for each class from the object's own up to QObject, so a subclass of one of these
// gets the description of the nearest.
QAccessibleInterface *accessibleInterface(const QString &className, QObject *object)
{
    // A match proves that the object is of this class or derived from it, which the static casts
    // below rely on.
    if (isClass(className, TCustomLabel::staticMetaObject))
        return new AccessibleLabel(static_cast<TCustomLabel *>(object));
    if (isClass(className, TImage::staticMetaObject))
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Graphic);
    if (isClass(className, TForm::staticMetaObject))
        return new AccessibleForm(static_cast<TForm *>(object));
    if (isClass(className, TEdit::staticMetaObject))
        return new AccessibleEdit(static_cast<TEdit *>(object));
    if (isClass(className, TMemo::staticMetaObject))
        return new AccessibleMemo(static_cast<TMemo *>(object));
    if (isClass(className, TInformationBox::staticMetaObject))
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::AlertMessage);
    // Null means "not known here", and Qt goes on asking, up to the superclass.
    return nullptr;
}

} // namespace

namespace toolkit {
void installAccessibleInterfaces()
{
    // Qt asks the factory installed last first, so these answers come before its own for the same
    // class.
    QAccessible::installFactory(accessibleInterface);
}

void setAccessibleDialog(QWidget *window)
{
    // `window` must not be null. The mark can be set on any widget, but only AccessibleForm reads
    // it here.
    window->setProperty(DialogProperty, true);
}
} // namespace toolkit
