#include "cli/page_update.h"

#include "core/tag_composer.h"
#include "core/text_rules.h"
#include "core/utf8.h"

#include <algorithm>
#include <utility>

namespace brisklet {

namespace {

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

// "TITLE elements" for "TITLE element".
std::string pluralOf(std::string_view name)
{
    return std::string(name) + "s";
}

// Whether the tags go in as UTF-8: only where the page says it is UTF-8, by its byte-order mark or
// its declaration. Served without a charset, a page that says nothing is read as windows-1252, and
// one in a 7-bit encoding (ISO-2022-JP) looks like ASCII; numeric references read right in UTF-8, in
// every ASCII-based encoding and in ISO-2022-JP at a tag boundary, where they go.
bool tagsInUtf8(std::string_view page, const HtmlHead &head, bool numericReferences)
{
    const std::optional<std::string> &declared = head.declaredEncoding();
    return !numericReferences &&
           (page.starts_with(ByteOrderMark) || (declared && namesUtf8Encoding(*declared)));
}

// The edits of one page, worked out kind by kind: each kind's element is replaced or removed in
// place, and the new ones wait to be inserted together at the end of the head.
class EditPlan
{
public:
    EditPlan(std::string_view page, const HtmlHead &head) : page_(page), head_(head), lines_(page) {}

    void editKind(Field kind, std::string line);
    std::vector<PageUpdate::Edit> finish();
    bool inserts() const { return !inserted_.empty(); }
    std::vector<PageUpdate::Warning> takeWarnings() { return std::move(warnings_); }

    // An element as an update writes it: its kind, and its place in the new page.
    struct Written
    {
        Field kind;
        Span span;
    };
    // Where each new element stands in the page that `edits`, this plan's, make.
    std::vector<Written> written(const std::vector<PageUpdate::Edit> &edits) const;
    // The old page's elements that are replaced or removed.
    const std::vector<Span> &changed() const { return changed_; }
    // The kinds whose elements all go from the head.
    const std::vector<Field> &removedKinds() const { return removedKinds_; }

private:
    void warnAboutOthers(Field kind, bool removesAll, std::vector<HtmlHead::Element> &toRemove);
    PageUpdate::Edit insertion() const;

    std::string_view page_;
    const HtmlHead &head_;
    LineNumbers lines_;
    std::vector<PageUpdate::Edit> edits_;
    std::vector<PageUpdate::Warning> warnings_;
    std::vector<std::string> inserted_;
    std::vector<Field> insertedKinds_;
    std::vector<std::pair<std::size_t, std::size_t>> removed_;
    std::vector<std::pair<std::size_t, Field>> replaced_; // by the offset of the element
    std::vector<Span> changed_;
    std::vector<Field> removedKinds_;
};

// The elements of `kind` but the first in the head get one warning for each way they are dealt
// with, and with `removesAll` those in the head go as well, so that a second run finds none. A page
// generated with one element per member gets a line, not one per element.
void EditPlan::warnAboutOthers(Field kind, bool removesAll, std::vector<HtmlHead::Element> &toRemove)
{
    const std::vector<HtmlHead::Element> &found = head_.elements(kind);
    const auto first = std::find_if(found.begin(), found.end(), [](const auto &e) { return e.inHead; });
    const std::size_t firstLine = first != found.end() ? lines_.of(first->begin) : 0;
    enum Fate
    {
        Removed,
        LeftBesideTheFirst,
        LeftOutsideTheHead
    };
    struct Group
    {
        std::size_t count = 0, firstLine = 0, lastLine = 0;
    };
    std::array<Group, 3> groups;
    for (auto e = found.begin(); e != found.end(); ++e) {
        if (e == first)
            continue;
        const Fate fate = removesAll && e->inHead ? Removed
                          : first != found.end()  ? LeftBesideTheFirst
                                                  : LeftOutsideTheHead;
        if (fate == Removed)
            toRemove.push_back(*e);
        Group &group = groups[fate];
        group.lastLine = lines_.of(e->begin);
        if (group.count++ == 0)
            group.firstLine = group.lastLine;
    }
    const std::string name = elementName(kind);
    const std::string theFirst = "the one on line " + std::to_string(firstLine) + " is the one updated";
    for (std::size_t fate = 0; fate < groups.size(); ++fate) {
        const Group &g = groups[fate];
        if (g.count == 0)
            continue;
        std::string message;
        if (g.count == 1) {
            message = fate == Removed              ? "another " + name + ", removed as well"
                      : fate == LeftBesideTheFirst ? "another " + name + ", left as it is; " + theFirst
                                                   : "a " + name + " outside the head, left as it is";
        } else {
            const std::string others = std::to_string(g.count) + " other " + pluralOf(name);
            const std::string lines =
                ", lines " + std::to_string(g.firstLine) + "-" + std::to_string(g.lastLine);
            message = fate == Removed              ? others + lines + ", removed as well"
                      : fate == LeftBesideTheFirst ? others + lines + ", left as they are; " + theFirst
                                                   : std::to_string(g.count) + " " + pluralOf(name) +
                                                         " outside the head" + lines + ", left as they are";
        }
        warnings_.push_back({g.firstLine, std::move(message), g.count});
    }
}

// `line` is the kind's new element, empty to remove it.
void EditPlan::editKind(Field kind, std::string line)
{
    std::vector<HtmlHead::Element> toRemove;
    warnAboutOthers(kind, line.empty(), toRemove);
    const std::vector<HtmlHead::Element> &found = head_.elements(kind);
    const auto first = std::find_if(found.begin(), found.end(), [](const auto &e) { return e.inHead; });
    if (first == found.end()) {
        if (!line.empty()) {
            inserted_.push_back(std::move(line));
            insertedKinds_.push_back(kind);
        }
        return;
    }
    if (kind == Field::Title && !first->hasEndTag)
        throw PageRefused("its TITLE element on line " + std::to_string(lines_.of(first->begin)) +
                          " has no end tag, so the rest of the page reads as its text");
    if (line.empty()) {
        toRemove.insert(toRemove.begin(), *first);
        for (const HtmlHead::Element &e : toRemove) {
            removed_.push_back(removalOf(page_, e));
            changed_.push_back({e.begin, e.end});
        }
        removedKinds_.push_back(kind);
    } else if (page_.substr(first->begin, first->end - first->begin) != line) {
        edits_.push_back({first->begin, first->end - first->begin, std::move(line)});
        replaced_.emplace_back(first->begin, kind);
        changed_.push_back({first->begin, first->end});
    }
}

std::vector<EditPlan::Written> EditPlan::written(const std::vector<PageUpdate::Edit> &edits) const
{
    std::vector<Written> out;
    std::size_t shift = 0; // new offsets minus old ones, before the edit; it wraps below zero exactly
    for (const PageUpdate::Edit &e : edits) {
        const std::size_t at = e.offset + shift;
        if (e.length > 0 && !e.text.empty()) {
            const auto r = std::find_if(replaced_.begin(), replaced_.end(),
                                        [&](const auto &entry) { return entry.first == e.offset; });
            if (r != replaced_.end())
                out.push_back({r->second, {at, at + e.text.size()}});
        } else if (e.length == 0) {
            std::size_t from = 0;
            for (std::size_t i = 0; i < inserted_.size(); ++i) {
                const std::size_t found = e.text.find(inserted_[i], from);
                out.push_back({insertedKinds_[i], {at + found, at + found + inserted_[i].size()}});
                from = found + inserted_[i].size();
            }
        }
        shift += e.text.size() - e.length;
    }
    return out;
}

// The new elements as one edit at the head's insertion point, on lines of their own.
PageUpdate::Edit EditPlan::insertion() const
{
    const std::string eol = lineEndingOf(page_);
    std::size_t at = head_.insertionPoint();
    const std::string &indent = head_.indentation();
    std::string text;
    // A removed line that held the insertion point: the new lines take its place.
    const auto holder = std::find_if(removed_.begin(), removed_.end(),
                                     [&](const auto &r) { return r.first < at && at < r.second; });
    const bool afterRemovedLine = holder != removed_.end();
    if (afterRemovedLine)
        at = holder->second;
    const bool atLineStart = onlyBlanksBetween(page_, lineStartOf(page_, at), at);
    if (afterRemovedLine && (at == 0 || isLineEnd(page_[at - 1]))) {
        for (const std::string &line : inserted_)
            text += indent + line + eol;
    } else if (head_.insertsAfterContent() || !atLineStart) {
        for (const std::string &line : inserted_)
            text += eol + indent + line;
        if (!blankRestOfLine(page_, at))
            text += eol;
    } else {
        // Where the head opens implicitly at the start of a line: the new lines go before what
        // stands there, each followed by that line's blanks.
        for (const std::string &line : inserted_)
            text += line + eol + indent;
    }
    return {at, 0, std::move(text)};
}

// All edits in order; they never overlap, and an insertion goes before an edit that starts at the
// same place.
std::vector<PageUpdate::Edit> EditPlan::finish()
{
    for (const auto &[from, to] : removed_)
        edits_.push_back({from, to - from, {}});
    if (!inserted_.empty()) {
        if (head_.insertionInDeclaration())
            throw PageRefused("its doctype or XML declaration is not closed before the place of the new "
                              "elements, which would become part of it");
        edits_.push_back(insertion());
    }
    std::stable_sort(edits_.begin(), edits_.end(), [](const auto &a, const auto &b) {
        return a.offset != b.offset ? a.offset < b.offset : a.length < b.length;
    });
    for (std::size_t i = 1; i < edits_.size(); ++i) {
        if (edits_[i].offset < edits_[i - 1].offset + edits_[i - 1].length)
            throw PageRefused("its head's elements overlap in a way that cannot be updated safely");
    }
    return std::move(edits_);
}

} // namespace

namespace {

std::string applied(std::string_view page, const std::vector<PageUpdate::Edit> &edits)
{
    std::string out;
    std::size_t size = page.size();
    for (const PageUpdate::Edit &e : edits)
        size = size - e.length + e.text.size();
    out.reserve(size);
    std::size_t at = 0;
    for (const PageUpdate::Edit &e : edits) {
        out.append(page.substr(at, e.offset - at));
        out += e.text;
        at = e.offset + e.length;
    }
    out.append(page.substr(at));
    return out;
}

// The net under every rule of the head reader: the new bytes, parsed as far as the old ones were,
// must hold in the head exactly the elements written, at their places, and the rest of the tree as
// it was.
void checkWritten(std::string_view page, const HtmlHead &before, const HtmlHead::Tree &old,
                  const std::string &bytes, const EditPlan &plan, const std::vector<PageUpdate::Edit> &edits,
                  ParseBudget &budget)
{
    std::size_t length = before.parsedLength();
    for (const PageUpdate::Edit &e : edits)
        length += e.text.size() - e.length;
    const HtmlHead after = HtmlHead::written(bytes, length, budget);
    if (!after.holdsMarkup())
        throw PageRefused("the update would leave it with no HTML markup at all");
    const auto refuse = [](const std::string &where) {
        throw PageRefused("the updated page would read differently from what was meant (" + where +
                          "), so it is left as it was");
    };
    if (before.reachedBody() && !after.reachedBody())
        refuse("its body would begin elsewhere");
    // Removing an element at the very start can leave bytes there that read as a byte-order mark.
    if (byteOrderMark(bytes) != byteOrderMark(page))
        refuse("it would begin with a byte-order mark");
    if (after.declaredEncoding() != before.declaredEncoding())
        refuse("it would declare another encoding, or none");
    std::vector<Span> writtenSpans;
    for (const EditPlan::Written &w : plan.written(edits)) {
        const std::vector<HtmlHead::Element> &found = after.elements(w.kind);
        if (std::none_of(found.begin(), found.end(), [&](const HtmlHead::Element &e) {
                return e.inHead && e.begin == w.span.begin && e.end == w.span.end &&
                       (w.kind != Field::Title || e.hasEndTag);
            }))
            refuse("a new " + elementName(w.kind) + " would not be one");
        writtenSpans.push_back(w.span);
    }
    for (const Field kind : plan.removedKinds()) {
        const std::vector<HtmlHead::Element> &found = after.elements(kind);
        if (std::any_of(found.begin(), found.end(), [](const HtmlHead::Element &e) { return e.inHead; }))
            refuse("a removed " + elementName(kind) + " would remain");
    }
    if (const auto difference = after.treeDifference(old, writtenSpans))
        refuse("the rest of its tree would change " + *difference);
}

} // namespace

PageUpdate::PageUpdate(std::string_view page, const PageFields &fields, bool numericReferences,
                       ParseBudget *budget)
    : PageUpdate(page, fields, PageOptions{.numericReferences = numericReferences}, budget)
{
}

namespace {

std::size_t lineAt(std::string_view page, std::size_t offset)
{
    return 1 + static_cast<std::size_t>(
                   std::count(page.begin(), page.begin() + static_cast<std::ptrdiff_t>(offset), '\n'));
}

// How the page writes its head: by its other elements, or where they say nothing (a head of a
// TITLE alone), by its start tag and the five elements that stay. Those written take the style
// chosen, so a second run chooses it again.
HtmlHead::StyleVotes styleVotes(const HtmlHead &head, const PageFields &fields)
{
    HtmlHead::StyleVotes votes = head.otherStyle();
    const bool caseSaid = votes.lower + votes.upper > 0;
    const bool closingSaid = votes.closed + votes.open > 0;
    if (!caseSaid)
        votes.lower += head.headTagStyle().lower, votes.upper += head.headTagStyle().upper;
    for (std::size_t k = 0; k < FieldCount; ++k) {
        if (fields[k] && fields[k]->empty())
            continue; // its elements go
        for (const HtmlHead::Element &e : head.elements(static_cast<Field>(k))) {
            if (!e.inHead)
                continue;
            if (!caseSaid)
                votes.lower += e.style.lower, votes.upper += e.style.upper;
            if (!closingSaid)
                votes.closed += e.style.closed, votes.open += e.style.open;
        }
    }
    return votes;
}

// The kind's new element in the page's own style, and a warning when its text had to be cut.
std::string composedLine(Field kind, const std::string &text, const HtmlHead &head,
                         const ComposeOptions &style, std::string_view page,
                         std::vector<PageUpdate::Warning> &warnings)
{
    const std::vector<HtmlHead::Element> &found = head.elements(kind);
    const auto first = std::find_if(found.begin(), found.end(), [](const auto &e) { return e.inHead; });
    ComposeOptions options = style;
    options.httpEquiv = first != found.end() && first->httpEquiv;
    const std::optional<ComposedTag> tag = ComposeTag(static_cast<std::size_t>(kind), text, options);
    if (!tag)
        return {};
    if (tag->cut())
        warnings.push_back({first != found.end() ? lineAt(page, first->begin) : 0,
                            "the " + elementName(kind) + "'s text is cut to " +
                                std::to_string(tag->keptCharacters) + " of its " +
                                std::to_string(tag->characters) + " characters, as a line holds " +
                                std::to_string(MaxTagLineLength)});
    return tag->line;
}

} // namespace

PageUpdate::PageUpdate(std::string_view page, const PageFields &fields, const PageOptions &options,
                       ParseBudget *budget)
    : page_(page)
{
    refuseUnreadable(page);
    ParseBudget own = budget ? ParseBudget{} : ParseBudget::forPage(page.size());
    ParseBudget &spent = budget ? *budget : own;
    HtmlHead head(page, spent);
    utf8_ = tagsInUtf8(page, head, options.numericReferences);
    const HtmlHead::StyleVotes votes = styleVotes(head, fields);
    // A page that closes its empty elements as XML does gets XHTML too, which HTML reads alike.
    xhtml_ = options.xhtml || head.isXml() || votes.closed > votes.open;
    const ComposeOptions style{.asciiOnly = !utf8_,
                               .referencesCountAsOne = true,
                               .style = xhtml_                      ? TagStyle::Xhtml
                                        : votes.lower > votes.upper ? TagStyle::Lower
                                                                    : TagStyle::Upper};
    EditPlan plan(page, head);
    std::vector<Warning> cuts;
    for (std::size_t k = 0; k < FieldCount; ++k) {
        if (fields[k]) {
            const auto kind = static_cast<Field>(k);
            plan.editKind(kind, composedLine(kind, *fields[k], head, style, page, cuts));
        }
    }
    // Replacing or removing an element keeps what the page's author placed; adding one would put it
    // after an include's head, or make a fragment a page.
    if (plan.inserts() && head.includedHead())
        throw PageRefused(*head.includedHead());
    if (plan.inserts() && head.looksLikeFragment())
        throw PageRefused(
            "it has no doctype and no HTML, HEAD, BODY or TITLE tag, so it looks like a fragment "
            "of a page, not a page");
    edits_ = plan.finish();
    warnings_ = std::move(cuts);
    for (Warning &w : plan.takeWarnings())
        warnings_.push_back(std::move(w));
    result_ = applied(page, edits_);
    if (!edits_.empty()) {
        // The old tree in its compact form, so that the two parses never hold memory together.
        const HtmlHead::Tree old = head.tree(plan.changed());
        head.dropParse();
        checkWritten(page, head, old, result_, plan, edits_, spent);
    }
}

std::string PageUpdate::unifiedDiff(std::string_view oldName, std::string_view newName) const
{
    return brisklet::unifiedDiff(page_, edits_, oldName, newName);
}

} // namespace brisklet
