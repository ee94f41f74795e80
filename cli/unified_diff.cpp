/*
 * Turns edits given as byte ranges into a line-based unified diff, without searching the whole
 * text for differences. unifiedDiff checks the edits first, since the later steps use their
 * offsets unchecked. Lines maps offsets to line numbers, nextBlock turns a run of edits that share
 * old lines into one Block, and appendHunk prints neighbouring blocks together. Blocks count old
 * lines from 0; a running delta turns those numbers into the new text's.
 */
#include "cli/unified_diff.h"

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <utility>

namespace brisklet {

namespace {

constexpr std::size_t Context = 3;

// The old text's lines; each ends after its '\n', as diff has them, and the last may have none.
class Lines
{
public:
    // Keeps only a view, so `text` must outlive the object. A final '\n' starts no further line:
    // "a\nb" and "a\nb\n" both give the starts 0 and 2, and an empty text has no lines.
    explicit Lines(std::string_view text) : text_(text)
    {
        if (!text.empty())
            starts_.push_back(0);
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '\n' && i + 1 < text.size())
                starts_.push_back(i + 1);
        }
    }

    std::size_t count() const { return starts_.size(); }
    std::size_t start(std::size_t index) const { return starts_[index]; }
    // The line that holds `offset`.
    std::size_t indexOf(std::size_t offset) const
    {
        // The first start past `offset` belongs to the line after the wanted one: with starts 0, 2
        // and 4, offset 3 finds index 2 and gives 1. With no lines the subtraction would wrap, so
        // callers handle an empty text themselves.
        return static_cast<std::size_t>(std::upper_bound(starts_.begin(), starts_.end(), offset) -
                                        starts_.begin()) -
               1;
    }
    std::string_view at(std::size_t index) const
    {
        const std::size_t end = index + 1 < count() ? starts_[index + 1] : text_.size();
        return text_.substr(starts_[index], end - starts_[index]);
    }

private:
    std::string_view text_;
    std::vector<std::size_t> starts_;
};

std::vector<std::string> splitLines(std::string_view text)
{
    std::vector<std::string> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::size_t length = end == std::string_view::npos ? text.size() : end + 1;
        lines.emplace_back(text.substr(0, length));
        text.remove_prefix(length);
    }
    return lines;
}

// Old lines [oldFirst, oldFirst + oldCount) that become `newLines`.
struct Block
{
    // `oldCount` 0 is a pure insertion before line `oldFirst`; empty `newLines` is a pure
    // deletion.
    std::size_t oldFirst = 0, oldCount = 0;
    std::vector<std::string> newLines;
};

void requireOrderedAndApart(std::string_view old, const std::vector<TextEdit> &edits)
{
    for (std::size_t i = 0; i < edits.size(); ++i) {
        if (edits[i].offset > old.size() || edits[i].length > old.size() - edits[i].offset)
            throw std::logic_error("unified diff: an edit lies outside the text");
        if (i > 0 && edits[i].offset < edits[i - 1].offset + edits[i - 1].length)
            throw std::logic_error("unified diff: the edits overlap or are out of order");
    }
}

// The run of edits from `i` on that share old lines, widened to whole old lines, as one block with
// its unchanged lines at both ends trimmed; `i` moves past the run.
std::optional<Block> nextBlock(std::string_view old, const Lines &lines, const std::vector<TextEdit> &edits,
                               std::size_t &i)
{
    // An insertion at the very end has no line of its own, so it is counted with the last line,
    // which may lack a '\n' and then grows.
    const std::size_t from =
        old.empty() ? 0 : lines.start(lines.indexOf(std::min(edits[i].offset, old.size() - 1)));
    // `end > from` makes an insertion at a line's start take that line in, as the inserted text
    // may have no '\n' and so change it. It also keeps old[end - 1] from reaching before the text.
    const auto wholeLineEnd = [&](std::size_t end) {
        if (end > from && (end == old.size() || old[end - 1] == '\n'))
            return end;
        const std::size_t newline = old.find('\n', end);
        return newline == std::string_view::npos ? old.size() : newline + 1;
    };
    std::size_t to = wholeLineEnd(edits[i].offset + edits[i].length);
    std::string text;
    std::size_t at = from;
    const std::size_t first = i;
    // An edit exactly at `to` belongs to the next old line and starts a run of its own, except at
    // the end of the text, where no line follows. In "a\nb\nc\n", edits of bytes [0, 1) and [1, 3)
    // make `to` 2 and then 4, so lines a and b go into one block.
    while (i < edits.size() && edits[i].offset <= to &&
           (edits[i].offset < to || i == first || to == old.size())) {
        text.append(old.substr(at, edits[i].offset - at));
        text += edits[i].text;
        at = edits[i].offset + edits[i].length;
        to = std::max(to, wholeLineEnd(at));
        ++i;
    }
    text.append(old.substr(at, to - at));

    std::size_t oldFirst = old.empty() ? 0 : lines.indexOf(from);
    std::size_t oldEnd = to == old.size() ? lines.count() : lines.indexOf(to);
    const std::vector<std::string> newLines = splitLines(text);
    std::size_t newFirst = 0, newEnd = newLines.size();
    // Inserting "x\n" before "b\n" gives old line b against new lines x and b: nothing matches in
    // front, b is trimmed at the back, and a pure insertion of x is left.
    while (oldFirst < oldEnd && newFirst < newEnd && lines.at(oldFirst) == newLines[newFirst])
        ++oldFirst, ++newFirst;
    while (oldFirst < oldEnd && newFirst < newEnd && lines.at(oldEnd - 1) == newLines[newEnd - 1])
        --oldEnd, --newEnd;
    if (oldFirst == oldEnd && newFirst == newEnd)
        return std::nullopt;
    return Block{oldFirst,
                 oldEnd - oldFirst,
                 {newLines.begin() + static_cast<std::ptrdiff_t>(newFirst),
                  newLines.begin() + static_cast<std::ptrdiff_t>(newEnd)}};
}

std::vector<Block> changedBlocks(std::string_view old, const Lines &lines, const std::vector<TextEdit> &edits)
{
    std::vector<Block> blocks;
    for (std::size_t i = 0; i < edits.size();) {
        std::optional<Block> block = nextBlock(old, lines, edits, i);
        if (!block)
            continue;
        // Runs are split where no line joins them, so their blocks cannot share a line.
        if (!blocks.empty() && blocks.back().oldFirst + blocks.back().oldCount > block->oldFirst)
            throw std::logic_error("unified diff: two changed blocks share a line");
        blocks.push_back(std::move(*block));
    }
    return blocks;
}

void appendLine(std::string &out, char mark, std::string_view line)
{
    out += mark;
    out += line;
    if (!line.ends_with('\n'))
        out += "\n\\ No newline at end of file\n";
}

// Blocks [b, e) as one hunk: its header, the blocks and the context lines around and between them.
// `delta` is the new line numbers minus the old ones before the hunk, and grows by its change.
void appendHunk(std::string &out, const Lines &lines, const std::vector<Block> &blocks, std::size_t b,
                std::size_t e, long &delta)
{
    const std::size_t hunkFirst = blocks[b].oldFirst > Context ? blocks[b].oldFirst - Context : 0;
    const std::size_t hunkEnd =
        std::min(lines.count(), blocks[e - 1].oldFirst + blocks[e - 1].oldCount + Context);
    long change = 0;
    for (std::size_t k = b; k < e; ++k)
        change += static_cast<long>(blocks[k].newLines.size()) - static_cast<long>(blocks[k].oldCount);
    const std::size_t oldCount = hunkEnd - hunkFirst;
    const auto newCount = static_cast<std::size_t>(static_cast<long>(oldCount) + change);
    const auto newFirst = static_cast<std::size_t>(static_cast<long>(hunkFirst) + delta);
    // Line numbers are printed from 1, but an empty range names the line before it, so its start
    // counted from 0 is printed unchanged: two lines added to an empty text give "@@ -0,0 +1,2
    // @@".
    out += "@@ -" + std::to_string(oldCount ? hunkFirst + 1 : hunkFirst) + "," + std::to_string(oldCount) +
           " +" + std::to_string(newCount ? newFirst + 1 : newFirst) + "," + std::to_string(newCount) +
           " @@\n";
    std::size_t line = hunkFirst;
    for (std::size_t k = b; k < e; ++k) {
        for (; line < blocks[k].oldFirst; ++line)
            appendLine(out, ' ', lines.at(line));
        for (std::size_t n = 0; n < blocks[k].oldCount; ++n, ++line)
            appendLine(out, '-', lines.at(line));
        for (const std::string &added : blocks[k].newLines)
            appendLine(out, '+', added);
    }
    for (; line < hunkEnd; ++line)
        appendLine(out, ' ', lines.at(line));
    // Added only after the header is written, which needs the shift made by the earlier hunks
    // alone.
    delta += change;
}

} // namespace

std::string unifiedDiff(std::string_view old, const std::vector<TextEdit> &edits, std::string_view oldName,
                        std::string_view newName)
{
    requireOrderedAndApart(old, edits);
    const Lines lines(old);
    const std::vector<Block> blocks = changedBlocks(old, lines, edits);
    if (blocks.empty())
        return {};

    std::string out = "--- " + std::string(oldName) + "\n+++ " + std::string(newName) + "\n";
    long delta = 0;
    for (std::size_t b = 0; b < blocks.size();) {
        // Blocks closer than twice the context share one hunk.
        std::size_t e = b + 1;
        while (e < blocks.size() &&
               blocks[e].oldFirst - (blocks[e - 1].oldFirst + blocks[e - 1].oldCount) <= 2 * Context)
            ++e;
        appendHunk(out, lines, blocks, b, e, delta);
        b = e;
    }
    return out;
}

} // namespace brisklet
