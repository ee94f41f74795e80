#include "text_area.h"

#include "core/text_rules.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QMimeData>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextCursor>
#include <QTextLayout>
#include <QtMath>
#include <climits>
#include <optional>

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
// Whether a line break opportunity lies within a stretch of the text. Runs of letters and digits
// of the Latin script, which never break between them, and words between single blanks are told
// apart at a glance; anything else asks the Unicode line-break rules, computed once per block.
class BreakSearch
{
public:
    explicit BreakSearch(const QString &text) : m_text(text) {}

    // True if the text may break after `start` and at most `length` characters on, or ends there.
    bool within(qsizetype start, qsizetype length)
    {
        const qsizetype end = start + length;
        if (end >= m_text.size())
            return true;
        switch (glance(start, end)) {
        case Glance::Break:
            return true;
        case Glance::NoBreak:
            return false;
        case Glance::Unknown:
            break;
        }
        if (m_nextBreak <= start) {
            if (!m_finder)
                m_finder.emplace(QTextBoundaryFinder::Line, m_text);
            m_finder->setPosition(start);
            m_nextBreak = m_finder->toNextBoundary();
            if (m_nextBreak < 0)
                m_nextBreak = m_text.size();
        }
        return m_nextBreak <= end;
    }

private:
    enum class Glance
    {
        Break,
        NoBreak,
        Unknown
    };

    // Letters and digits that the line-break rules class as alphabetic or numeric.
    static bool isPlainAlphanumeric(QChar c)
    {
        const char16_t u = c.unicode();
        return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') ||
               (u >= 0xC0 && u <= 0x24F && u != 0xD7 && u != 0xF7);
    }

    // A break is certain after blanks between two such characters, and impossible in a run of them.
    Glance glance(qsizetype start, qsizetype end) const
    {
        bool plainRun = true;
        for (qsizetype i = start; i <= end; ++i) {
            const QChar c = m_text.at(i);
            if (isPlainAlphanumeric(c))
                continue;
            plainRun = false;
            if (c == u' ' && i > start && isPlainAlphanumeric(m_text.at(i - 1))) {
                qsizetype j = i;
                while (j < end && m_text.at(j) == u' ')
                    ++j;
                if (isPlainAlphanumeric(m_text.at(j)))
                    return Glance::Break;
            }
        }
        return plainRun ? Glance::NoBreak : Glance::Unknown;
    }

    const QString &m_text;
    std::optional<QTextBoundaryFinder> m_finder;
    qsizetype m_nextBreak = 0;
};

// Qt's word-or-anywhere wrap tries each line at word boundaries first, scanning to the next break
// opportunity before it falls back to breaking anywhere: over a long run without a break that is one
// scan of the rest of the run per screen line, quadratic in the run's length (a megabyte took over a
// minute). Long blocks are laid out here instead, line by line: where the line's first break
// opportunity lies beyond what fits, the word attempt would fail and fall back anyway, so the line is
// broken anywhere at once; every other line goes through Qt's own word wrap. The lines are the same
// as Qt's, found in linear time.
class LongBlockLayout : public QPlainTextDocumentLayout
{
public:
    using QPlainTextDocumentLayout::QPlainTextDocumentLayout;

    QRectF blockBoundingRect(const QTextBlock &block) const override
    {
        if (isLong(block) && block.layout()->lineCount() == 0)
            const_cast<LongBlockLayout *>(this)->layOut(block);
        return QPlainTextDocumentLayout::blockBoundingRect(block);
    }

protected:
    void documentChanged(int from, int charsRemoved, int charsAdded) override
    {
        if (m_settingFormats)
            return;
        QTextDocument *doc = document();
        const QTextBlock first = doc->findBlock(from);
        const QTextBlock last = doc->findBlock(qMax(0, from + charsRemoved + charsAdded - 1));
        const int blockCount = doc->blockCount();
        // A block cut down from an overlong one (it keeps its layout, at the start of the change) goes
        // back to Qt's shaping before anything lays it out.
        for (const QTextBlock &block : {first, last}) {
            if (block.isValid() && !(isLong(block) && isOverlong(block)))
                setShaping(block, true);
        }
        // The one case where Qt lays the block out at once: an edit inside one block.
        if (first == last && blockCount == m_blockCount && isLong(first)) {
            const qreal oldHeight = blockBoundingRect(first).height();
            first.layout()->clearLayout();
            layOut(first);
            if (blockBoundingRect(first).height() == oldHeight)
                Q_EMIT updateBlock(first);
            else
                Q_EMIT update(QRectF(0., -doc->documentMargin(), 1000000000., 1000000000.));
            return;
        }
        m_blockCount = blockCount;
        QPlainTextDocumentLayout::documentChanged(from, charsRemoved, charsAdded);
    }

private:
    // Shorter blocks cost Qt's own wrap little even without a single break.
    static constexpr int LongBlockLength = 2000;
    // Past this a line is some thirty pages of one paragraph, never read glyph by glyph; shaping
    // it with harfbuzz was two fifths of its layout.
    static constexpr int OverlongBlockLength = 50000;

    bool isLong(const QTextBlock &block) const
    {
        return block.isValid() && block.length() > LongBlockLength &&
               document()->defaultTextOption().wrapMode() == QTextOption::WrapAtWordBoundaryOrAnywhere;
    }

    static bool isOverlong(const QTextBlock &block) { return block.length() > OverlongBlockLength; }

    // An overlong block goes without kerning, ligatures and mark placement: each character is its
    // font's glyph at its own advance. Scripts that cannot be written so are still shaped by Qt.
    void setShaping(const QTextBlock &block, bool shaped)
    {
        QTextLayout *layout = block.layout();
        QList<QTextLayout::FormatRange> formats;
        if (!shaped) {
            QTextLayout::FormatRange whole;
            whole.start = 0;
            whole.length = block.length() - 1;
            whole.format.setFontStyleStrategy(
                QFont::StyleStrategy(block.charFormat().font().styleStrategy() | QFont::PreferNoShaping));
            formats.append(whole);
        }
        if (layout->formats() == formats)
            return;
        // Qt reports new formats as a change of the block, to be laid out at the next edit; this
        // layout follows at once, so the report is taken now and dropped.
        layout->setFormats(formats);
        m_settingFormats = true;
        document()->markContentsDirty(block.position(), block.length());
        m_settingFormats = false;
    }

    // What Qt's plain-text layout does for a block, with the line breaking above.
    void layOut(const QTextBlock &block)
    {
        QTextDocument *doc = document();
        QTextLayout *layout = block.layout();
        const QString text = block.text();
        QTextOption wordWrap = doc->defaultTextOption();
        QTextOption anywhere = wordWrap;
        anywhere.setWrapMode(QTextOption::WrapAnywhere);

        const qreal margin = doc->documentMargin();
        qreal extraMargin = 0;
        if (wordWrap.flags() & QTextOption::AddSpaceForLineAndParagraphSeparators)
            extraMargin = QFontMetrics(block.charFormat().font()).horizontalAdvance(QChar(0x21B5));
        // The wrap width the edit gave the layout (the frame is as wide, the height unbounded).
        qreal width = frameBoundingRect(nullptr).width();
        if (width <= 0)
            width = qreal(INT_MAX);
        width -= 2 * margin + extraMargin;

        // Without its shaping kept, every paint and caret move would shape and classify the whole
        // block again.
        layout->setCacheEnabled(true);
        setShaping(block, !isOverlong(block));
        BreakSearch breaks(text);
        int previousLength = 0;
        qreal height = 0;
        layout->beginLayout();
        for (;;) {
            QTextLine line = layout->createLine();
            if (!line.isValid())
                break;
            line.setLeadingIncluded(true);
            const int start = line.textStart();
            // Where the last line held words, this one most likely does too: Qt's word wrap at once.
            if (previousLength > 0 && breaks.within(start, 2 * previousLength + 16)) {
                layout->setTextOption(wordWrap);
                line.setLineWidth(width);
            } else {
                layout->setTextOption(anywhere);
                line.setLineWidth(width);
                // A break within twice what fits: the word attempt may succeed, and its scan is short.
                if (breaks.within(start, 2 * qsizetype(line.textLength()) + 16)) {
                    layout->setTextOption(wordWrap);
                    line.setLineWidth(width);
                }
            }
            previousLength = line.textLength();
            line.setPosition(QPointF(margin, height));
            height += line.height();
            if (line.leading() < 0)
                height += qCeil(line.leading());
        }
        layout->endLayout();
        layout->setTextOption(wordWrap);

        const int oldLineCount = doc->lineCount();
        const_cast<QTextBlock &>(block).setLineCount(block.isVisible() ? layout->lineCount() : 0);
        if (doc->lineCount() != oldLineCount)
            Q_EMIT documentSizeChanged(documentSize());
    }

    int m_blockCount = 1;
    bool m_settingFormats = false;
};
} // namespace

TMemo::TMemo(QWidget *parent) : QPlainTextEdit(parent)
{
    auto *doc = new QTextDocument(this);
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
    cursor.insertText(withNewlines(source->text()));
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
