#include "toolkit/widgets/memo.h"

#include "core/text_rules.h"
#include "toolkit/widgets/long_block_layout.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>

namespace {
const QString CrLf = QStringLiteral("\r\n");

// The document keeps lines as blocks; a line separator (Shift+Enter, or pasted) counts as a break too.
QString withCrLf(QString text)
{
    text.replace(QChar::ParagraphSeparator, CrLf);
    text.replace(QChar::LineSeparator, CrLf);
    return text;
}

// Every kind of line break as the one the document splits blocks at.
QString withNewlines(QString text)
{
    text.replace(CrLf, QStringLiteral("\n"));
    for (QChar &c : text)
        if (brisklet::isLineBreak(c.unicode()))
            c = QLatin1Char('\n');
    return text;
}
} // namespace

TMemo::TMemo(QWidget *parent) : QPlainTextEdit(parent)
{
    auto *doc = new QTextDocument(this);
    // Qt's own layout takes minutes over a pasted megabyte without a blank.
    doc->setDocumentLayout(new LongBlockLayout(doc));
    setDocument(doc);
    doc->setDefaultFont(font());
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTabChangesFocus(true);
    applySelectionColors();
}

QString TMemo::text() const
{
    QString result;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        if (block != document()->begin())
            result += CrLf;
        result += block.text();
    }
    return withCrLf(result);
}

void TMemo::setText(const QString &text)
{
    setPlainText(withNewlines(text));
}

void TMemo::clearLines()
{
    clear();
}

void TMemo::appendLine(const QString &line)
{
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    const QString inserted = withNewlines(line);
    // An empty last block is an empty text or a text that ends with a line break.
    if (cursor.block().text().isEmpty())
        cursor.insertText(inserted + QLatin1Char('\n'));
    else
        cursor.insertText(QLatin1Char('\n') + inserted);
    setTextCursor(cursor);
}

void TMemo::insertLines(QTextCursor &cursor, const QString &text)
{
    cursor.insertText(withNewlines(text));
}

void TMemo::selectAllWithoutScrolling()
{
    const int vertical = verticalScrollBar()->value();
    const int horizontal = horizontalScrollBar()->value();
    // Qt's select-all leaves the view alone today; holding on to it keeps that promise either way.
    selectAll();
    verticalScrollBar()->setValue(vertical);
    horizontalScrollBar()->setValue(horizontal);
}

void TMemo::setHideSelection(bool hide)
{
    if (hide == m_hideSelection)
        return;
    m_hideSelection = hide;
    applySelectionColors();
}

// Qt hides nothing, it dims: the inactive highlight is what shows while another control has the
// focus. Equal to the active one, the selection stays as it is; equal to the plain text colors, it
// is hidden.
void TMemo::applySelectionColors()
{
    QPalette colors = palette();
    const QColor highlight = m_hideSelection ? colors.color(QPalette::Active, QPalette::Base)
                                             : colors.color(QPalette::Active, QPalette::Highlight);
    const QColor highlightedText = m_hideSelection
                                       ? colors.color(QPalette::Active, QPalette::Text)
                                       : colors.color(QPalette::Active, QPalette::HighlightedText);
    if (colors.color(QPalette::Inactive, QPalette::Highlight) == highlight &&
        colors.color(QPalette::Inactive, QPalette::HighlightedText) == highlightedText)
        return;
    colors.setColor(QPalette::Inactive, QPalette::Highlight, highlight);
    colors.setColor(QPalette::Inactive, QPalette::HighlightedText, highlightedText);
    m_applyingPalette = true;
    setPalette(colors);
    m_applyingPalette = false;
}

void TMemo::changeEvent(QEvent *event)
{
    QPlainTextEdit::changeEvent(event);
    // A new palette (the window's font colour, another theme) brings its own inactive colors.
    if (event->type() == QEvent::PaletteChange && !m_applyingPalette)
        applySelectionColors();
}

QMimeData *TMemo::createMimeDataFromSelection() const
{
    auto *mime = new QMimeData;
    mime->setText(withCrLf(textCursor().selectedText()));
    return mime;
}

bool TMemo::canInsertFromMimeData(const QMimeData *source) const
{
    return source->hasText();
}

void TMemo::insertFromMimeData(const QMimeData *source)
{
    if (isReadOnly() || !source->hasText())
        return;
    QTextCursor cursor = textCursor();
    insertLines(cursor, source->text());
    setTextCursor(cursor);
}

void TMemo::keyPressEvent(QKeyEvent *event)
{
    // Shift+Enter would insert a line separator inside the line; here every line break is a new line.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        (event->modifiers() & Qt::ShiftModifier)) {
        QKeyEvent plain(event->type(), event->key(), event->modifiers() & ~Qt::ShiftModifier, event->text(),
                        event->isAutoRepeat(), event->count());
        QPlainTextEdit::keyPressEvent(&plain);
        event->setAccepted(plain.isAccepted());
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}
