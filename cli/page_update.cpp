/*
 * Works out which bytes of an HTML page must change so that its head carries the wanted tags, and
 * presents that change as a new page or as a diff. The constructor does all the deciding: it
 * refuses pages it cannot handle, settles the encoding, then turns each set field into a
 * replacement, a removal or an insertion. These land in `edits_` as offsets into the original
 * page, sorted and checked to lie apart. `result()` and `unifiedDiff()` only read that list, and
 * both depend on its order. Bytes outside the edits are carried over untouched.
 */
#include "cli/page_update.h"

#include "core/tag_composer.h"
#include "core/utf8.h"

#include <algorithm>
#include <utility>

namespace brisklet {

namespace {

// Indexed by the numeric value of HeadTag, so the order must follow that enum.
constexpr std::array<std::string_view, HeadTagCount> KindNames{
    "TITLE element",          "DESCRIPTION META element",
    "KEYWORDS META element",  "REVISIT-AFTER META element",
    "COPYRIGHT META element",
};

// Labels that name UTF-8 to a browser; a page that claims UTF-16 in its own bytes is read as UTF-8.
bool namesUtf8(std::string_view label)
{
    // The match is exact, so `label` must already be lower case, as HtmlHead::declaredEncoding()
    // gives it.
    static constexpr std::string_view Labels[] = {"utf-8",         "utf8",          "unicode-1-1-utf-8",
                                                  "unicode11utf8", "unicode20utf8", "x-unicode20utf8",
                                                  "utf-16",        "utf-16le",      "utf-16be"};
    return std::find(std::begin(Labels), std::end(Labels), label) != std::end(Labels);
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

bool isLineEnd(char c)
{
    return c == '\n' || c == '\r';
}

// The first line end decides for the whole page: "a\r\nb\n" gives "\r\n", and a page with no line
// end gives "\n".
std::string lineEndingOf(std::string_view page)
{
    const std::size_t at = page.find_first_of("\r\n");
    if (at == std::string_view::npos || page[at] == '\n')
        return "\n";
    return page.substr(at).starts_with("\r\n") ? "\r\n" : "\r";
}

std::size_t lineStartOf(std::string_view page, std::size_t at)
{
    while (at > 0 && !isLineEnd(page[at - 1]))
        --at;
    return at;
}

// Needs `from` <= `to`; an empty range counts as blank. A byte-order mark is not a blank, so an
// element right behind one does not count as alone on its line.
bool onlyBlanksBetween(std::string_view page, std::size_t from, std::size_t to)
{
    return std::all_of(page.begin() + static_cast<std::ptrdiff_t>(from),
                       page.begin() + static_cast<std::ptrdiff_t>(to), isBlank);
}

// The end of the blanks after `at`, when only blanks follow on its line.
std::optional<std::size_t> blankRestOfLine(std::string_view page, std::size_t at)
{
    // The end of the page counts as a line end. The offset returned is that of the line end
    // itself, not the one past it.
    while (at < page.size() && isBlank(page[at]))
        ++at;
    if (at == page.size() || isLineEnd(page[at]))
        return at;
    return std::nullopt;
}

// Line numbers of offsets in a page. Each answer counts on from the last one, so that the elements of
// a kind, asked for in order, cost one pass over the page however many there are.
class LineNumbers
{
public:
    explicit LineNumbers(std::string_view page) : page_(page) {}

    std::size_t of(std::size_t at)
    {
        const auto newlines = [&](std::size_t from, std::size_t to) {
            return static_cast<std::size_t>(std::count(page_.begin() + static_cast<std::ptrdiff_t>(from),
                                                       page_.begin() + static_cast<std::ptrdiff_t>(to),
                                                       '\n'));
        };
        if (at >= at_)
            line_ += newlines(at_, at);
        else
            line_ -= newlines(at, at_);
        at_ = at;
        return line_;
    }

private:
    std::string_view page_;
    std::size_t at_ = 0;
    std::size_t line_ = 1;
};

// The bytes that go when `element` is removed: an element alone on its line takes its line with it.
std::pair<std::size_t, std::size_t> removalOf(std::string_view page, const HtmlHead::Element &element)
{
    const std::size_t lineStart = lineStartOf(page, element.begin);
    const auto rest = blankRestOfLine(page, element.end);
    if (!onlyBlanksBetween(page, lineStart, element.begin) || !rest)
        return {element.begin, element.end};
    // In "a\n  <x>\nb" the element is [4, 7) and the removal [2, 8), which leaves "a\nb". In
    // "a\n<x>" it is [1, 5), which leaves "a".
    std::size_t end = *rest;
    if (page.substr(end).starts_with("\r\n"))
        end += 2;
    else if (end < page.size())
        end += 1;
    // The last line of a page that does not end in a line end: the line end before it goes.
    if (end == page.size() && end == *rest && lineStart > 0)
        return {lineStart - (page.substr(0, lineStart).ends_with("\r\n") ? 2 : 1), end};
    return {lineStart, end};
}

// Fills just the one field of `kind`, so the first composed line is the one for it. `targets` must
// follow the order of HeadTag. An empty result is what the constructor takes as a request to
// remove.
std::string composedLine(HeadTag kind, const std::string &text, bool asciiOnly)
{
    TagFields fields;
    std::string *targets[] = {&fields.Title, &fields.Description, &fields.Keywords, &fields.RevisitAfter,
                              &fields.CopyrightText};
    *targets[static_cast<std::size_t>(kind)] = text;
    const std::vector<std::string> lines = ComposeTags(fields, ComposeOptions{.asciiOnly = asciiOnly});
    return lines.empty() ? std::string() : lines.front();
}

} // namespace

PageUpdate::PageUpdate(std::string_view page, const PageFields &fields, bool numericReferences) : page_(page)
{
    // Checked before the NUL bytes, since ASCII characters in UTF-16 contain them and the page
    // would be refused for the wrong reason.
    if (page.starts_with("\xFF\xFE") || page.starts_with("\xFE\xFF"))
        throw PageRefused("it is in UTF-16, which is not supported");
    if (page.find('\0') != std::string_view::npos)
        throw PageRefused("it holds NUL bytes, so it is not an HTML page");

    // Optional because the object must be built inside the try block and used after it.
    std::optional<HtmlHead> head;
    try {
        head.emplace(page);
    } catch (const std::runtime_error &e) {
        // Only runtime errors become a refusal; running out of memory passes through as it is.
        throw PageRefused(e.what());
    }

    const bool bom = page.starts_with("\xEF\xBB\xBF");
    const std::optional<std::string> &declared = head->declaredEncoding();
    // A byte-order mark outweighs any declaration: a page that declares windows-1252 counts as
    // UTF-8 with the mark and not without it. With neither mark nor declaration, the bytes
    // themselves must be well-formed UTF-8.
    if (bom || (declared && namesUtf8(*declared)))
        utf8_ = true;
    else if (declared)
        utf8_ = false;
    else if (firstIllFormedByte(page))
        throw PageRefused("it declares no encoding and is not valid UTF-8");
    // Comes last so that it overrides the detected encoding; the composer is then asked for ASCII
    // only, even on a UTF-8 page.
    if (numericReferences)
        utf8_ = false;

    const std::string eol = lineEndingOf(page);
    LineNumbers lines(page);
    std::vector<std::string> inserted;
    std::vector<std::pair<std::size_t, std::size_t>> removed;
    for (std::size_t k = 0; k < HeadTagCount; ++k) {
        // An unset field leaves its kind alone, whereas a field that composes to nothing removes
        // the kind from the head.
        if (!fields[k])
            continue;
        const auto kind = static_cast<HeadTag>(k);
        std::string line = composedLine(kind, *fields[k], !utf8_);

        const std::vector<HtmlHead::Element> &found = head->elements(kind);
        // Only elements in the head are ever edited; those elsewhere just give a warning.
        const auto first = std::find_if(found.begin(), found.end(), [](const auto &e) { return e.inHead; });
        // An empty field takes every element of its kind out of the head, so that a second run finds
        // none; otherwise the first is the one updated.
        std::vector<HtmlHead::Element> toRemove;
        // The 0 never reaches a message, as `firstLine` is used only where `first` exists.
        const std::size_t firstLine = first != found.end() ? lines.of(first->begin) : 0;
        for (auto e = found.begin(); e != found.end(); ++e) {
            if (e == first)
                continue;
            std::string message;
            if (line.empty() && e->inHead) {
                message = "another " + std::string(KindNames[k]) + ", removed as well";
                toRemove.push_back(*e);
            } else if (first != found.end()) {
                message = "another " + std::string(KindNames[k]) + ", left as it is; the one on line " +
                          std::to_string(firstLine) + " is the one updated";
            } else {
                message = "a " + std::string(KindNames[k]) + " outside the head, left as it is";
            }
            warnings_.push_back({lines.of(e->begin), std::move(message)});
        }

        // `toRemove` is empty here, since any element in the head would have made `first` exist,
        // so nothing is lost by moving on.
        if (first == found.end()) {
            if (!line.empty())
                inserted.push_back(std::move(line));
            continue;
        }
        // Without an end tag, `first->end` is merely the end of the start tag, so an edit would
        // leave the old title's text behind in the page.
        if (kind == HeadTag::Title && !first->hasEndTag)
            throw PageRefused("its TITLE element on line " + std::to_string(firstLine) +
                              " has no end tag, so the rest of the page reads as its text");
        if (line.empty()) {
            toRemove.insert(toRemove.begin(), *first);
            for (const HtmlHead::Element &e : toRemove)
                removed.push_back(removalOf(page, e));
        } else if (page.substr(first->begin, first->end - first->begin) != line) {
            // Reached only when the bytes differ, so a tag that already reads as composed yields
            // no edit.
            edits_.push_back({first->begin, first->end - first->begin, std::move(line)});
        }
    }
    for (const auto &[from, to] : removed)
        edits_.push_back({from, to - from, {}});

    if (!inserted.empty()) {
        std::size_t at = head->insertionPoint();
        const std::string &indent = head->indentation();
        std::string text;
        // A removed line that held the insertion point: the new lines take its place.
        const auto holder = std::find_if(removed.begin(), removed.end(),
                                         [&](const auto &r) { return r.first < at && at < r.second; });
        const bool afterRemovedLine = holder != removed.end();
        // The insertion point sits right after the last element, before its line end, and so
        // inside the removal of that line. Left there, the insertion would overlap the removal and
        // the page would be refused.
        if (afterRemovedLine)
            at = holder->second;
        const bool atLineStart = onlyBlanksBetween(page, lineStartOf(page, at), at);
        // After a whole removed line `at` is the start of the next one, so each new line brings
        // its own line end. If the removed line was the page's last and had no line end, the next
        // branch applies instead.
        if (afterRemovedLine && (at == 0 || isLineEnd(page[at - 1]))) {
            for (const std::string &line : inserted)
                text += indent + line + eol;
        } else if (head->insertsAfterContent() || !atLineStart) {
            for (const std::string &line : inserted)
                text += eol + indent + line;
            // Splits off whatever follows on the same line: "<head></head>" becomes "<head>", the
            // new lines, then "</head>" on a line of its own.
            if (!blankRestOfLine(page, at))
                text += eol;
        } else {
            // Where the head opens implicitly at the start of a line: the new lines go before what
            // stands there, each followed by that line's blanks.
            for (const std::string &line : inserted)
                text += line + eol + indent;
        }
        edits_.push_back({at, 0, std::move(text)});
    }

    // Edits never overlap; an insertion goes before an edit that starts at the same place.
    std::stable_sort(edits_.begin(), edits_.end(), [](const Edit &a, const Edit &b) {
        return a.offset != b.offset ? a.offset < b.offset : a.length < b.length;
    });
    // Edits may touch but not overlap: after one covering [10, 20), the next may start at 20 but
    // not at 19. `result()` relies on this, as its unsigned gap between two edits would wrap
    // around otherwise.
    for (std::size_t i = 1; i < edits_.size(); ++i) {
        if (edits_[i].offset < edits_[i - 1].offset + edits_[i - 1].length)
            throw PageRefused("its head's elements overlap in a way that cannot be updated safely");
    }
}

std::string PageUpdate::result() const
{
    std::string out;
    // Exact final size: a 100-byte page with 10 bytes replaced by 14 reserves 104.
    std::size_t size = page_.size();
    for (const Edit &e : edits_)
        size = size - e.length + e.text.size();
    out.reserve(size);
    std::size_t at = 0;
    for (const Edit &e : edits_) {
        out.append(page_.substr(at, e.offset - at));
        out += e.text;
        at = e.offset + e.length;
    }
    out.append(page_.substr(at));
    return out;
}

// Widens the edits to whole lines, trims what did not change, then groups the remaining blocks
// into hunks with context. Returns an empty string when no line differs.
std::string PageUpdate::unifiedDiff(std::string_view oldName, std::string_view newName) const
{
    if (edits_.empty())
        return {};
    constexpr std::size_t Context = 3;
    const std::string_view old = page_;

    std::vector<std::size_t> starts; // where each old line begins; lines end after '\n', as diff has them
    if (!old.empty())
        starts.push_back(0);
    for (std::size_t i = 0; i < old.size(); ++i) {
        // A '\n' as the last byte opens no further line: "a\nb\n" has the starts 0 and 2.
        if (old[i] == '\n' && i + 1 < old.size())
            starts.push_back(i + 1);
    }
    const std::size_t lineCount = starts.size();
    // Needs a non-empty page. With starts 0 and 2, offsets 0 and 1 give index 0, and 2 or more
    // gives 1.
    const auto lineIndex = [&](std::size_t offset) {
        return static_cast<std::size_t>(std::upper_bound(starts.begin(), starts.end(), offset) -
                                        starts.begin()) -
               1;
    };
    const auto lineAt = [&](std::size_t index) {
        const std::size_t end = index + 1 < lineCount ? starts[index + 1] : old.size();
        return old.substr(starts[index], end - starts[index]);
    };
    const auto splitLines = [](std::string_view text) {
        std::vector<std::string> lines;
        while (!text.empty()) {
            const std::size_t end = text.find('\n');
            const std::size_t length = end == std::string_view::npos ? text.size() : end + 1;
            lines.emplace_back(text.substr(0, length));
            text.remove_prefix(length);
        }
        return lines;
    };

    // Each run of edits, widened to whole old lines; runs that share a line are one block.
    struct Block
    {
        // Old lines are counted from 0, and `oldCount` is 0 for a pure insertion before line
        // `oldFirst`.
        std::size_t oldFirst = 0, oldCount = 0;
        std::vector<std::string> newLines;
    };
    std::vector<Block> blocks;
    for (std::size_t i = 0; i < edits_.size();) {
        // An insertion at the very end of the page has no line of its own, so it is clamped to the
        // last one.
        const std::size_t from =
            old.empty() ? 0 : starts[lineIndex(std::min(edits_[i].offset, old.size() - 1))];
        const auto wholeLineEnd = [&](std::size_t end) {
            // An end just past a newline is already whole, unless the range is still empty: an
            // insertion at a line's start takes in that line.
            if (end > from && (end == old.size() || old[end - 1] == '\n'))
                return end;
            const std::size_t newline = old.find('\n', end);
            return newline == std::string_view::npos ? old.size() : newline + 1;
        };
        std::size_t to = wholeLineEnd(edits_[i].offset + edits_[i].length);
        std::string text;
        std::size_t at = from;
        std::size_t j = i;
        // An edit starting exactly at `to` belongs to the next line and so to another block,
        // except at the end of the page, where no next line exists. The `j == i` case guarantees
        // that each round uses up at least one edit.
        while (j < edits_.size() && edits_[j].offset <= to &&
               (edits_[j].offset < to || j == i || to == old.size())) {
            text.append(old.substr(at, edits_[j].offset - at));
            text += edits_[j].text;
            at = edits_[j].offset + edits_[j].length;
            to = std::max(to, wholeLineEnd(at));
            ++j;
        }
        text.append(old.substr(at, to - at));
        i = j;

        Block block;
        block.oldFirst = old.empty() ? 0 : lineIndex(from);
        // `lineIndex` of the page's end would give the last line rather than one past it.
        const std::size_t oldEnd = to == old.size() ? lineCount : lineIndex(to);
        std::vector<std::string> newLines = splitLines(text);
        std::size_t first = block.oldFirst, last = oldEnd, newFirst = 0, newLast = newLines.size();
        // Widening pulled in unchanged lines. For a line inserted after "<x>\n", old "<x>" and new
        // "<x>" cancel out, which leaves no old lines and one new line.
        while (first < last && newFirst < newLast && lineAt(first) == newLines[newFirst])
            ++first, ++newFirst;
        while (first < last && newFirst < newLast && lineAt(last - 1) == newLines[newLast - 1])
            --last, --newLast;
        if (first == last && newFirst == newLast)
            continue;
        block.oldFirst = first;
        block.oldCount = last - first;
        block.newLines.assign(newLines.begin() + static_cast<std::ptrdiff_t>(newFirst),
                              newLines.begin() + static_cast<std::ptrdiff_t>(newLast));
        if (!blocks.empty() && blocks.back().oldFirst + blocks.back().oldCount > block.oldFirst)
            return {}; // cannot happen: edits are ordered and apart
        blocks.push_back(std::move(block));
    }
    if (blocks.empty())
        return {};

    std::string out = "--- " + std::string(oldName) + "\n+++ " + std::string(newName) + "\n";
    const auto emitLine = [&](char mark, std::string_view line) {
        out += mark;
        out += line;
        if (!line.ends_with('\n'))
            out += "\n\\ No newline at end of file\n";
    };
    long delta = 0; // new line numbers minus old ones, before the hunk
    for (std::size_t b = 0; b < blocks.size();) {
        std::size_t e = b + 1;
        // Up to 6 unchanged lines between two blocks keep them in one hunk, because the 3 lines of
        // context on either side would meet or overlap; with 7 they split.
        while (e < blocks.size() &&
               blocks[e].oldFirst - (blocks[e - 1].oldFirst + blocks[e - 1].oldCount) <= 2 * Context)
            ++e;
        const std::size_t hunkFirst = blocks[b].oldFirst > Context ? blocks[b].oldFirst - Context : 0;
        const std::size_t hunkEnd =
            std::min(lineCount, blocks[e - 1].oldFirst + blocks[e - 1].oldCount + Context);
        long change = 0;
        for (std::size_t k = b; k < e; ++k)
            change += static_cast<long>(blocks[k].newLines.size()) - static_cast<long>(blocks[k].oldCount);
        const std::size_t oldCount = hunkEnd - hunkFirst;
        const auto newCount = static_cast<std::size_t>(static_cast<long>(oldCount) + change);
        const auto newFirst = static_cast<std::size_t>(static_cast<long>(hunkFirst) + delta);
        // Line numbers count from 1, but a side with no lines names the line before it: one line
        // added to an empty page gives "@@ -0,0 +1,1 @@".
        out += "@@ -" + std::to_string(oldCount ? hunkFirst + 1 : hunkFirst) + "," +
               std::to_string(oldCount) + " +" + std::to_string(newCount ? newFirst + 1 : newFirst) + "," +
               std::to_string(newCount) + " @@\n";
        std::size_t line = hunkFirst;
        for (std::size_t k = b; k < e; ++k) {
            for (; line < blocks[k].oldFirst; ++line)
                emitLine(' ', lineAt(line));
            for (std::size_t n = 0; n < blocks[k].oldCount; ++n, ++line)
                emitLine('-', lineAt(line));
            for (const std::string &added : blocks[k].newLines)
                emitLine('+', added);
        }
        for (; line < hunkEnd; ++line)
            emitLine(' ', lineAt(line));
        // Later hunks start this many lines further down, or up, in the new page.
        delta += change;
        b = e;
    }
    return out;
}

} // namespace brisklet
