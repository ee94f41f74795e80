#pragma once

#include <QHash>
#include <QPlainTextDocumentLayout>

/// A plain-text document layout that lays out long blocks in linear time, line for line as Qt's own.
///
/// Why: with `WrapAtWordBoundaryOrAnywhere`, Qt 6.4's `QTextLine::layout_helper` tries each line at
/// word boundaries first and scans on to the next break opportunity before it falls back to breaking
/// anywhere. Over a run without a break that is a scan of the rest of the run per screen line,
/// quadratic in the run's length: a megabyte without a blank took over a minute.
///
/// What it mirrors, from Qt 6.4.2's `qplaintextedit.cpp`:
/// - `QPlainTextDocumentLayout::blockBoundingRect`, for long blocks only, with the lines' bounding
///   rectangle (`QTextLayout::boundingRect`, a visit of every line) kept until the lines change.
/// - `QPlainTextDocumentLayout::layoutBlock` (private, not virtual): margins, the width for
///   `AddSpaceForLineAndParagraphSeparators`, leading included, negative leading rounded up, the
///   block's line count and `documentSizeChanged`. Left out: the widest-line bookkeeping, which only
///   matters without wrapping (a long block is laid out here only while wrapping), and the private
///   `blockDocumentSizeChanged` flag, which the edit sets while it adjusts its scroll bars: a long
///   block laid out then reports its new size all the same.
/// - the part of `QPlainTextDocumentLayout::documentChanged` that lays a block out at once (an edit
///   inside one block with the block count unchanged), with its `updateBlock`/`update` signals. Left
///   out: the private `blockUpdate` flag, which the edit sets only while it trims its text to a
///   `maximumBlockCount`.
///
/// What it reads through side doors, since Qt keeps it private:
/// - the wrap width (`d->width`) as `frameBoundingRect().width()`, equal to it while wrapping;
/// - the block count as of the last change (`d->blockCount`), kept again here;
/// - `block.layout()` is laid out here before Qt's `blockBoundingRect` looks, so Qt finds its lines
///   and never calls `layoutBlock`. Qt 6.4 lays a block out from nowhere else in a wrapping edit;
///   a call of the public, non-virtual `ensureBlockLayout` would bypass this layout (nothing here
///   makes one).
///
/// Only blocks longer than 2,000 characters are laid out here, and only under
/// `WrapAtWordBoundaryOrAnywhere`; all others go to Qt untouched. Blocks over 50,000 characters of
/// letters that read the same unshaped (Latin, Greek, Cyrillic, ideographs, kana, Hangul syllables,
/// punctuation) are laid out without harfbuzz shaping: each character at its glyph's own advance, no
/// kerning and no ligatures, which halves their layout. Blocks holding anything that needs shaping
/// (a joining script, marks, joiners, emoji sequences) keep it.
///
/// Guard on every Qt upgrade: `tests/toolkit/widgets/long_block_layout_test.cpp` compares this layout with a
/// stock `QPlainTextEdit`, line for line and glyph for glyph.
class LongBlockLayout : public QPlainTextDocumentLayout
{
public:
    using QPlainTextDocumentLayout::QPlainTextDocumentLayout;

    QRectF blockBoundingRect(const QTextBlock &block) const override;

protected:
    void documentChanged(int from, int charsRemoved, int charsAdded) override;

private:
    bool isLong(const QTextBlock &block) const;
    void setShaping(const QTextBlock &block, bool shaped);
    void layOut(const QTextBlock &block);
    QRectF linesBoundingRect(const QTextLayout *layout) const;

    // The rectangle is dropped whenever this layout lays a block out; the key also tells a layout's
    // lines apart from those it had elsewhere (a layout left by Qt, or a block gone and its address
    // reused): their count, where the last one ends and where it stands.
    struct LinesKey
    {
        int count;
        int end;
        qreal lastY;
        bool operator==(const LinesKey &) const = default;
    };
    struct KeptRect
    {
        LinesKey key;
        QRectF rect;
    };
    mutable QHash<const QTextLayout *, KeptRect> m_linesBoundingRects;
    int m_blockCount = 1;
    bool m_settingFormats = false;
};
