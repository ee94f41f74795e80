#pragma once

#include <QList>
#include <QRect>
#include <QSize>
#include <QString>

class QFontMetrics;
class QPainter;

/// Format flags of `drawText`, numbered as the classic desktop's DrawText numbers them. Combine one
/// alignment with any of the others.
enum TextFormat : unsigned
{
    TextLeft = 0x0000,
    TextCenter = 0x0001,
    TextRight = 0x0002,
    /// Break lines at word boundaries where a word would pass the right edge. A word longer than a
    /// line is never split; it stands on a line of its own and is clipped.
    TextWordBreak = 0x0010,
    /// Expand tab characters to stops every eight average character widths, whatever the alignment.
    TextExpandTabs = 0x0040,
    /// Draw "&" as typed instead of underlining the character after it.
    TextNoPrefix = 0x0800,
};

/// The longest text the drawing takes: the labels copy their caption into a buffer of 255 characters.
inline constexpr int MaxDrawnTextLength = 255;

namespace toolkit {
/// `text` cut to `MaxDrawnTextLength` characters, never between the halves of a surrogate pair.
QString cutToTextBuffer(const QString &text);

/// `text` with its "&" prefixes resolved as `drawText` shows it under `flags`: "&&" gives "&", a single "&"
/// is dropped, a lone "&" at the end is not shown. With `TextNoPrefix` the text as it is.
QString shownText(const QString &text, unsigned flags);

/// The distance between tab stops: eight average character widths. The average character width is
/// the font's own figure (`QFontMetrics::averageCharWidth()`, taken from the font file's average
/// advance), the counterpart of the average width the classic desktop fonts report; never below 1.
int tabStopWidth(const QFontMetrics &metrics);
} // namespace toolkit

/// One piece of a line between tab stops, `x` pixels from the line's start.
struct TextRun
{
    int x = 0;
    QString text;
};

/// An accelerator underline, `x` pixels from the line's start, `width` pixels wide.
struct TextUnderline
{
    int x = 0;
    int width = 0;
};

/// One laid-out line: its text as shown (tabs still as tab characters, "&" prefixes resolved), its
/// pieces, its underlines and its width in pixels.
struct TextLine
{
    QString text;
    QList<TextRun> runs;
    QList<TextUnderline> underlines;
    int width = 0;
};

namespace toolkit {
/// `text` broken into lines for a rectangle `width` pixels wide under `flags`. Line breaks in the
/// text (CR LF, LF or CR) always start a new line; with `TextWordBreak` lines are also broken at
/// blanks, and the blanks at such a break are dropped. The text is not cut here.
QList<TextLine> layoutText(const QFontMetrics &metrics, const QString &text, int width, unsigned flags);

/// Draws `text` into `rect` with the painter's font and pen colour, one line per font height from
/// the top, each line placed by the alignment in `flags`, only the glyphs painted (no background),
/// clipped to `rect`.
void drawText(QPainter &painter, const QRect &rect, const QString &text, unsigned flags);

/// The size `drawText` needs for `text` measured with `metrics`: the widest line by the number of lines times
/// the font height. With `TextWordBreak` the lines are broken for `width`; a word wider than that makes the
/// result wider. An empty text is one empty line.
QSize measureText(const QFontMetrics &metrics, const QString &text, int width, unsigned flags);
} // namespace toolkit
