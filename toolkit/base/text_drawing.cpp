#include "toolkit/base/text_drawing.h"

#include "core/text_rules.h"
#include "toolkit/base/characters.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>

namespace toolkit {
namespace {

// The text as it is shown: "&" prefixes resolved, with the positions of the underlined characters.
struct ShownText
{
    QString text;
    QList<int> underlined;
};

// DrawText ends a line at a CR and at an LF, and at no other of Unicode's line breaks
// (brisklet::isLineBreak).
bool endsDrawnLine(QChar c)
{
    return c == u'\r' || c == u'\n';
}

ShownText resolvePrefixes(const QString &text, bool prefixes)
{
    if (!prefixes)
        return {text, {}};
    ShownText shown;
    shown.text.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != u'&') {
            shown.text += c;
            continue;
        }
        // A lone "&" at the very end has nothing to mark and is not shown.
        if (++i == text.size())
            break;
        const QChar next = text.at(i);
        if (next != u'&' && next != u'\t' && !endsDrawnLine(next))
            shown.underlined.append(int(shown.text.size()));
        shown.text += next;
    }
    return shown;
}

class LineBuilder
{
public:
    LineBuilder(const QFontMetrics &metrics, const ShownText &shown, unsigned flags)
        : m_metrics(metrics), m_shown(shown), m_expandTabs(flags & TextExpandTabs),
          m_tabWidth(tabStopWidth(metrics))
    {
    }

    // The line made of the shown characters [begin, end).
    TextLine line(int begin, int end) const
    {
        TextLine line;
        line.text = m_shown.text.mid(begin, end - begin);
        QList<int> runStarts; // where each run starts in line.text
        int x = 0;
        auto addRun = [&](int runStart, int runEnd) {
            const TextRun run{x, line.text.mid(runStart, runEnd - runStart)};
            x += m_metrics.horizontalAdvance(run.text);
            line.runs.append(run);
            runStarts.append(runStart);
        };
        int runStart = 0;
        for (int i = 0; i < line.text.size(); ++i) {
            if (!m_expandTabs || line.text.at(i) != u'\t')
                continue;
            addRun(runStart, i);
            x = (x / m_tabWidth + 1) * m_tabWidth;
            runStart = i + 1;
        }
        addRun(runStart, int(line.text.size()));
        line.width = x;

        for (int at : m_shown.underlined) {
            if (at < begin || at >= end)
                continue;
            const int offset = at - begin;
            qsizetype r = runStarts.size() - 1;
            while (runStarts.at(r) > offset)
                --r;
            const TextRun &run = line.runs.at(r);
            const int inRun = offset - runStarts.at(r);
            line.underlines.append(
                {run.x + m_metrics.horizontalAdvance(run.text.left(inRun)),
                 m_metrics.horizontalAdvance(run.text.mid(inRun, characterLength(run.text, inRun)))});
        }
        return line;
    }

    int width(int begin, int end) const { return line(begin, end).width; }

private:
    const QFontMetrics &m_metrics;
    const ShownText &m_shown;
    bool m_expandTabs;
    int m_tabWidth;
};

// Appends the lines of one paragraph [begin, end), broken at blanks to fit `width`.
void breakParagraph(const LineBuilder &builder, const QString &text, int begin, int end, int width,
                    QList<TextLine> &lines)
{
    int lineStart = begin;
    for (;;) {
        int lineEnd = lineStart;
        int next = end; // where the following line starts, past the blanks of the break
        bool hasWord = false;
        int i = lineStart;
        while (i < end) {
            int wordStart = i;
            while (wordStart < end && brisklet::isBlank(text.at(wordStart).unicode()))
                ++wordStart;
            if (wordStart == end) { // blanks ending the paragraph stay, as typed
                lineEnd = end;
                break;
            }
            int wordEnd = wordStart;
            while (wordEnd < end && !brisklet::isBlank(text.at(wordEnd).unicode()))
                ++wordEnd;
            // A word that does not fit goes to the next line, unless it is the first: words are
            // never split.
            if (hasWord && builder.width(lineStart, wordEnd) > width) {
                next = wordStart;
                break;
            }
            hasWord = true;
            lineEnd = wordEnd;
            i = wordEnd;
        }
        lines.append(builder.line(lineStart, lineEnd));
        if (next >= end)
            return;
        lineStart = next;
    }
}

int lineLeft(const QRect &rect, int lineWidth, unsigned flags)
{
    if (flags & TextRight)
        return rect.left() + rect.width() - lineWidth;
    if (flags & TextCenter) {
        // Rounded down on both sides of zero, so that a rectangle moved by n pixels moves its lines by
        // exactly n pixels even when the text is wider than the rectangle.
        const int spare = rect.width() - lineWidth;
        return rect.left() + (spare >= 0 ? spare / 2 : -((1 - spare) / 2));
    }
    return rect.left();
}

} // namespace

QString cutToTextBuffer(const QString &text)
{
    return leftUnits(text, MaxDrawnTextLength);
}

QString shownText(const QString &text, unsigned flags)
{
    return resolvePrefixes(text, !(flags & TextNoPrefix)).text;
}

int tabStopWidth(const QFontMetrics &metrics)
{
    return std::max(1, 8 * metrics.averageCharWidth());
}

QList<TextLine> layoutText(const QFontMetrics &metrics, const QString &text, int width, unsigned flags)
{
    const ShownText shown = resolvePrefixes(text, !(flags & TextNoPrefix));
    const LineBuilder builder(metrics, shown, flags);
    const QString &s = shown.text;

    QList<TextLine> lines;
    int begin = 0;
    for (;;) {
        int end = begin;
        while (end < s.size() && !endsDrawnLine(s.at(end)))
            ++end;
        if (flags & TextWordBreak)
            breakParagraph(builder, s, begin, end, width, lines);
        else
            lines.append(builder.line(begin, end));
        if (end == s.size())
            break;
        // CR LF is one line break; a lone CR or LF is one too.
        begin = end + (s.at(end) == u'\r' && end + 1 < s.size() && s.at(end + 1) == u'\n' ? 2 : 1);
    }
    return lines;
}

void drawText(QPainter &painter, const QRect &rect, const QString &text, unsigned flags)
{
    const QFontMetrics metrics(painter.font(), painter.device());
    const QList<TextLine> lines = layoutText(metrics, text, rect.width(), flags);
    const QColor color = painter.pen().color();
    const int underlineOffset = std::max(1, metrics.underlinePos());
    const int underlineThickness = std::max(1, metrics.lineWidth());

    painter.save();
    painter.setClipRect(rect, Qt::IntersectClip);
    int top = rect.top();
    for (const TextLine &line : lines) {
        if (top > rect.bottom())
            break;
        const int left = lineLeft(rect, line.width, flags);
        const int baseline = top + metrics.ascent();
        for (const TextRun &run : line.runs)
            painter.drawText(QPoint(left + run.x, baseline), run.text);
        for (const TextUnderline &underline : line.underlines)
            painter.fillRect(
                QRect(left + underline.x, baseline + underlineOffset, underline.width, underlineThickness),
                color);
        top += metrics.height();
    }
    painter.restore();
}

QSize measureText(const QFontMetrics &metrics, const QString &text, int width, unsigned flags)
{
    const QList<TextLine> lines = layoutText(metrics, text, width, flags);
    int widest = 0;
    for (const TextLine &line : lines)
        widest = std::max(widest, line.width);
    return {widest, int(lines.size()) * metrics.height()};
}
} // namespace toolkit
