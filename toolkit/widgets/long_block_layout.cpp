#include "toolkit/widgets/long_block_layout.h"

#include <QFontMetrics>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextDocument>
#include <QTextLayout>
#include <QtMath>
#include <climits>
#include <optional>

namespace {
// Shorter blocks cost Qt's own wrap little even without a single break.
constexpr int LongBlockLength = 2000;
// Past this a line is some thirty pages of one paragraph, never read glyph by glyph; shaping
// it with harfbuzz was half the instructions of its layout.
constexpr int OverlongBlockLength = 50000;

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

bool isOverlong(const QTextBlock &block)
{
    return block.length() > OverlongBlockLength;
}

// Whether the text reads the same with every character drawn alone, at its glyph's own advance:
// letters of the Latin, Greek and Cyrillic scripts, ideographs, kana, Hangul syllables and common
// punctuation. Joining scripts, marks, joiners and emoji sequences are not, so a block holding any
// of them keeps its shaping.
bool readsUnshaped(const QString &text)
{
    for (const QChar c : text) {
        if (c.unicode() < 0x300 && c.unicode() != 0xAD)
            continue;
        if (c.isSurrogate())
            return false;
        switch (c.category()) {
        case QChar::Mark_NonSpacing:
        case QChar::Mark_SpacingCombining:
        case QChar::Mark_Enclosing:
        case QChar::Other_Format:
            return false;
        default:
            break;
        }
        switch (c.script()) {
        case QChar::Script_Common:
        case QChar::Script_Latin:
        case QChar::Script_Greek:
        case QChar::Script_Cyrillic:
        case QChar::Script_Han:
        case QChar::Script_Hiragana:
        case QChar::Script_Katakana:
            break;
        case QChar::Script_Hangul:
            // Conjoining jamo are composed into syllables by shaping.
            if (c.unicode() < 0xAC00 || c.unicode() > 0xD7A3)
                return false;
            break;
        default:
            return false;
        }
    }
    return true;
}

} // namespace

// Qt's own, but with the lines' bounding rectangle kept: QTextLayout::boundingRect visits every
// line, and a caret move asks for it some four times (7 ms in a 10 MiB block).
QRectF LongBlockLayout::blockBoundingRect(const QTextBlock &block) const
{
    if (!isLong(block))
        return QPlainTextDocumentLayout::blockBoundingRect(block);
    const QTextLayout *layout = block.layout();
    if (layout->lineCount() == 0)
        const_cast<LongBlockLayout *>(this)->layOut(block);
    if (!block.isVisible())
        return {};
    QRectF rect(QPointF(0, 0), linesBoundingRect(layout).bottomRight());
    if (layout->lineCount() == 1)
        rect.setWidth(qMax(rect.width(), layout->lineAt(0).naturalTextWidth()));
    const qreal margin = document()->documentMargin();
    rect.adjust(0, 0, margin, 0);
    if (!block.next().isValid())
        rect.adjust(0, 0, 0, margin);
    return rect;
}

QRectF LongBlockLayout::linesBoundingRect(const QTextLayout *layout) const
{
    const int count = layout->lineCount();
    const QTextLine last = layout->lineAt(count - 1);
    const LinesKey key{count, last.textStart() + last.textLength(), last.y()};
    const auto kept = m_linesBoundingRects.constFind(layout);
    if (kept != m_linesBoundingRects.cend() && kept->key == key)
        return kept->rect;
    const QRectF rect = layout->boundingRect();
    m_linesBoundingRects.insert(layout, {key, rect});
    return rect;
}

void LongBlockLayout::documentChanged(int from, int charsRemoved, int charsAdded)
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
    // Blocks may have gone, and a new one may reuse a layout's address.
    if (blockCount != m_blockCount)
        m_linesBoundingRects.clear();
    m_blockCount = blockCount;
    QPlainTextDocumentLayout::documentChanged(from, charsRemoved, charsAdded);
}

bool LongBlockLayout::isLong(const QTextBlock &block) const
{
    return block.isValid() && block.length() > LongBlockLength &&
           document()->defaultTextOption().wrapMode() == QTextOption::WrapAtWordBoundaryOrAnywhere;
}

// An overlong block of such text goes without kerning and ligatures: each character is its font's
// glyph at its own advance, which halves the cost of laying it out.
void LongBlockLayout::setShaping(const QTextBlock &block, bool shaped)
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
void LongBlockLayout::layOut(const QTextBlock &block)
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
    setShaping(block, !(isOverlong(block) && readsUnshaped(text)));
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
    // New lines, perhaps as many and as high as before but of another width.
    m_linesBoundingRects.remove(layout);

    const int oldLineCount = doc->lineCount();
    const_cast<QTextBlock &>(block).setLineCount(block.isVisible() ? layout->lineCount() : 0);
    if (doc->lineCount() != oldLineCount)
        Q_EMIT documentSizeChanged(documentSize());
}
