#include "cli/html_head.h"

#include "cli/body_scan.h"
#include "core/ascii_case.h"
#include "core/text_rules.h"
#include "core/utf8.h"

#include <gumbo.h>

#include <algorithm>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <utility>

namespace brisklet {

namespace {

// Why a parse was stopped before its end.
enum class Stop
{
    None,
    Memory,      // the budget's memory is spent
    Time,        // the budget's time is spent
    NoMemory,    // malloc failed
    ParserCheck, // one of gumbo's own assertions failed
};

// Gumbo allocates many small pieces and frees them one by one, recursively at the end. A bump arena
// that is dropped whole is faster, and it keeps a deeply nested page from overflowing the stack. It
// also holds the parse to its budget: each allocation counts against the memory, and every so many
// the clock is read, as every step of gumbo's slow shapes allocates.
//
// A parse that must stop jumps (longjmp) from the allocator, or from gumbo's failed assertion, back
// to runGumbo() below. The jump skips only gumbo's C frames, and that is sound because nothing of
// gumbo outlives the parse: it keeps no global state, every byte of its half-built tree is in this
// arena, dropped whole with it, and no C++ object lives in the frames skipped. No exception ever
// goes through gumbo, so nothing relies on unwind tables in the C library.
class Arena
{
public:
    explicit Arena(ParseBudget &budget) : budget_(budget) {}
    Arena(const Arena &) = delete;
    Arena &operator=(const Arena &) = delete;
    ~Arena()
    {
        for (void *block : blocks_)
            std::free(block);
        budget_.used -= taken_;
    }

    static void *allocate(void *arena, std::size_t size)
    {
        return static_cast<Arena *>(arena)->allocate(size);
    }
    static void deallocate(void *, void *) {}

    // Ends the parse that runs on this arena, with `why`.
    [[noreturn]] void stop(Stop why)
    {
        stopped_ = why;
        std::longjmp(escape_, 1);
    }
    Stop stopped() const { return stopped_; }
    std::jmp_buf &escape() { return escape_; }

private:
    static constexpr std::size_t BlockSize = 1 << 20;
    static constexpr unsigned ClockEvery = 256;

    void *allocate(std::size_t size)
    {
        size = (size + 15) & ~std::size_t{15};
        if (calls_++ % ClockEvery == 0 && std::chrono::steady_clock::now() > budget_.deadline)
            stop(Stop::Time);
        if (size > left_) {
            const std::size_t blockSize = std::max(size, BlockSize);
            if (blockSize > budget_.memory - std::min(budget_.memory, budget_.used))
                stop(Stop::Memory);
            void *block = std::malloc(blockSize);
            if (!block)
                stop(Stop::NoMemory);
            blocks_.push_back(block);
            budget_.used += blockSize;
            budget_.peak = std::max(budget_.peak, budget_.used);
            taken_ += blockSize;
            next_ = static_cast<char *>(block);
            left_ = blockSize;
        }
        void *out = next_;
        next_ += size;
        left_ -= size;
        return out;
    }

    ParseBudget &budget_;
    std::vector<void *> blocks_;
    char *next_ = nullptr;
    std::size_t left_ = 0;
    std::size_t taken_ = 0;
    unsigned calls_ = 0;
    Stop stopped_ = Stop::None;
    std::jmp_buf escape_;
};

// The arena of the parse running on this thread, for gumbo's assertions to stop it.
thread_local Arena *runningParse = nullptr;

// Runs gumbo over `source` on `arena`; null when the parse was stopped. Nothing here may need a
// destructor between setjmp and gumbo's return: the stop jumps straight back.
const GumboOutput *runGumbo(const GumboOptions &options, std::string_view source, Arena &arena)
{
    runningParse = &arena;
    if (setjmp(arena.escape()) != 0) {
        runningParse = nullptr;
        return nullptr;
    }
    const GumboOutput *output = gumbo_parse_with_options(&options, source.data(), source.size());
    runningParse = nullptr;
    return output;
}

// Why a stopped parse refuses the page.
[[noreturn]] void refuseStopped(Stop why, const ParseBudget &budget)
{
    switch (why) {
    case Stop::Memory:
        throw PageRefused("the parser would need more than " + std::to_string(budget.memory >> 20) +
                          " MiB for it; it holds too many elements for its size");
    case Stop::Time:
        throw PageRefused("parsing it would take longer than its size allows (half a second and one per "
                          "MiB); it has thousands of elements left open, or of attributes on one element");
    case Stop::ParserCheck:
        throw PageRefused("the parser stopped on one of its own checks, so it cannot be read safely");
    case Stop::NoMemory:
    case Stop::None:
        break;
    }
    throw std::bad_alloc();
}

// How a tag is written: its name in lower or upper case, and for an empty element, whether it ends
// in "/>" as XML's do.
void writtenStyle(const GumboElement &e, HtmlHead::StyleVotes &votes)
{
    if (e.original_tag.length < 2)
        return;
    const std::string_view tag(e.original_tag.data, e.original_tag.length);
    const std::string_view name = tag.substr(1, tag.find_first_of(" \t\n\f\r/>", 1) - 1);
    if (std::any_of(name.begin(), name.end(), [](char c) { return c >= 'A' && c <= 'Z'; }))
        ++votes.upper;
    else if (!name.empty())
        ++votes.lower;
    if (e.tag == GUMBO_TAG_META || e.tag == GUMBO_TAG_LINK || e.tag == GUMBO_TAG_BASE)
        ++(tag.ends_with("/>") ? votes.closed : votes.open);
}

char asciiUpper(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

std::string lowered(std::string_view text)
{
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), asciiLower);
    return out;
}

std::string_view trimmed(std::string_view text)
{
    constexpr std::string_view Blanks = " \t\n\f\r";
    const std::size_t first = text.find_first_not_of(Blanks);
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(Blanks) - first + 1);
}

const char *attribute(const GumboElement &element, const char *name)
{
    const GumboAttribute *found = gumbo_get_attribute(&element.attributes, name);
    return found ? found->value : nullptr;
}

// The charset named in a Content-Type value such as "text/html; charset=windows-1252".
std::optional<std::string> charsetOfContentType(std::string_view content)
{
    const std::string lower = lowered(content);
    const std::size_t at = lower.find("charset");
    if (at == std::string::npos)
        return std::nullopt;
    std::string_view rest = trimmed(std::string_view(lower).substr(at + 7));
    if (!rest.starts_with('='))
        return std::nullopt;
    rest = trimmed(rest.substr(1));
    if (!rest.empty() && (rest.front() == '"' || rest.front() == '\''))
        rest.remove_prefix(1);
    const std::size_t stop = rest.find_first_of(" \t\n\f\r;\"'");
    rest = rest.substr(0, stop);
    if (rest.empty())
        return std::nullopt;
    return std::string(rest);
}

// The encoding in an XML declaration at the very start, as XHTML pages have. The parser ends the
// declaration at its first '>', and so does this: a quote left open must not run on into the page.
std::optional<std::string> xmlDeclarationEncoding(std::string_view page)
{
    if (!page.starts_with("<?xml"))
        return std::nullopt;
    const std::size_t close = page.find('>');
    if (close == std::string_view::npos)
        return std::nullopt;
    const std::string_view declaration = page.substr(0, page[close - 1] == '?' ? close - 1 : close);
    const std::size_t at = declaration.find("encoding");
    if (at == std::string_view::npos)
        return std::nullopt;
    std::string_view rest = trimmed(declaration.substr(at + 8));
    if (!rest.starts_with('='))
        return std::nullopt;
    rest = trimmed(rest.substr(1));
    if (rest.empty() || (rest.front() != '"' && rest.front() != '\''))
        return std::nullopt;
    const char quote = rest.front();
    rest.remove_prefix(1);
    const std::size_t end = rest.find(quote);
    if (end == std::string_view::npos || end == 0)
        return std::nullopt;
    return lowered(trimmed(rest.substr(0, end)));
}

// The kind of a META element, by its NAME, or else by HTTP-EQUIV, the old form of the same element;
// and whether it was the second.
std::optional<std::pair<Field, bool>> metaKind(const GumboElement &meta)
{
    for (const bool byHttpEquiv : {false, true}) {
        const char *name = attribute(meta, byHttpEquiv ? "http-equiv" : "name");
        if (!name)
            continue;
        for (const FieldFacts &f : Fields) {
            if (!f.metaName.empty() && equalsIgnoringCase(name, f.metaName))
                return std::pair{f.field, byHttpEquiv};
        }
    }
    return std::nullopt;
}

// "a TITLE", "an ... ": how a message names an element.
std::string upperName(GumboTag tag)
{
    std::string name = gumbo_normalized_tagname(tag);
    std::transform(name.begin(), name.end(), name.begin(), asciiUpper);
    return (std::string_view("AEIOU").find(name.empty() ? 'X' : name.front()) != std::string_view::npos
                ? "an "
                : "a ") +
           name;
}

// Whether `node` is a comment whose source text runs to the end of the page, for want of its closing.
bool isUnclosedComment(const GumboNode *node)
{
    if (node->type != GUMBO_NODE_COMMENT)
        return false;
    const std::string_view text(node->v.text.original_text.data, node->v.text.original_text.length);
    if (!text.starts_with("<!--"))
        return !text.ends_with('>'); // a bogus comment ends at the first '>'
    return !(text == "<!-->" || text == "<!--->" || (text.size() >= 7 && text.ends_with("-->")) ||
             (text.size() >= 8 && text.ends_with("--!>")));
}

// Elements that have no content and no end tag, of those the parser keeps in a head.
bool isVoid(GumboTag tag)
{
    return tag == GUMBO_TAG_META || tag == GUMBO_TAG_LINK || tag == GUMBO_TAG_BASE ||
           tag == GUMBO_TAG_BASEFONT || tag == GUMBO_TAG_BGSOUND;
}

// Where in `text` a start tag named `name` (lower case) may begin, judged by the text alone.
std::size_t findTagText(std::string_view text, std::string_view name, std::size_t from = 0)
{
    while (true) {
        from = text.find('<', from);
        if (from == std::string_view::npos)
            return from;
        const std::string_view rest = text.substr(from + 1);
        if (startsWithIgnoringCase(rest, name) &&
            (rest.size() == name.size() ||
             std::string_view(" \t\n\f\r/>").find(rest[name.size()]) != std::string_view::npos))
            return from;
        ++from;
    }
}

// The length of a start of the page that, parsed alone, gives the same head as the whole page: up to
// the end of what looks like its body start tag, when a scan of the rest finds no TITLE or META
// element that counts (an inline SVG's title does not). Whether the parser really opened the body
// there is checked after the parse.
std::optional<std::size_t> headPrefixLength(std::string_view source)
{
    const std::size_t body = findTagText(source, "body");
    if (body == std::string_view::npos)
        return std::nullopt;
    const std::size_t close = source.find('>', body);
    if (close == std::string_view::npos)
        return std::nullopt;
    if (bodyMayHoldHeadElements(source.substr(close + 1)))
        return std::nullopt;
    return close + 1;
}

// Whether a doctype or an XML declaration opens in [from, to) and is not closed there: the parser
// would read everything after it, new elements too, as part of it.
bool hasUnclosedDeclaration(std::string_view page, std::size_t from, std::size_t to)
{
    const std::string_view text = page.substr(from, to - from);
    if (text.starts_with("<?xml") && text.find('>') == std::string_view::npos)
        return true;
    // A doctype before the last '>' found is closed by it; each byte is looked at about once.
    std::size_t closedBefore = 0;
    for (std::size_t at = text.find("<!"); at != std::string_view::npos; at = text.find("<!", at + 2)) {
        if (at < closedBefore || !startsWithIgnoringCase(text.substr(at + 2), "doctype"))
            continue;
        const std::size_t close = text.find('>', at);
        if (close == std::string_view::npos)
            return true;
        closedBefore = close;
    }
    return false;
}

} // namespace

// One parse of the page and the questions asked of it, each in a function of its own.
class HtmlHead::Parse
{
public:
    Parse(std::string_view page, std::size_t base, std::string_view source, ParseBudget &budget)
        : page_(page), base_(base), source_(source), arena_(budget)
    {
        GumboOptions options = kGumboDefaultOptions;
        options.allocator = &Arena::allocate;
        options.deallocator = &Arena::deallocate;
        options.userdata = &arena_;
        options.max_errors = 0; // the page's mistakes are not ours to report
        output_ = runGumbo(options, source, arena_);
        if (!output_)
            refuseStopped(arena_.stopped(), budget);
    }

    void collectElements(HtmlHead &into);
    bool reachedBody() const;
    bool holdsMarkup() const { return anyMarkup_; }
    void refuseUnsafeHead() const;
    void placeInsertion(HtmlHead &into) const;
    void noteStyle(HtmlHead &into) const;
    void noteIncludedHead(HtmlHead &into) const;
    std::size_t parsedEnd() const { return base_ + source_.size(); }
    bool hasPageTags() const { return pageTags_; }
    Tree tree(const std::vector<Span> &skipped) const;
    std::optional<std::size_t> differenceFrom(const Tree &old, const std::vector<Span> &skipped) const;

private:
    class Walk;

    // The head's children that stand before its end tag and have source text, in order.
    std::vector<const GumboNode *> headContent() const;
    void placeAtImplicitHead(HtmlHead &into) const;
    // "line 3": where an offset of the page is, as refusals name it.
    std::string lineOf(std::size_t offset) const
    {
        const auto end = page_.begin() + static_cast<std::ptrdiff_t>(std::min(offset, page_.size()));
        return "line " + std::to_string(1 + std::count(page_.begin(), end, '\n'));
    }
    std::size_t offsetOf(const char *p) const { return base_ + static_cast<std::size_t>(p - source_.data()); }
    std::optional<std::pair<std::size_t, std::size_t>> ownSpan(const GumboNode *node) const;
    std::size_t subtreeEnd(const GumboNode *root) const;
    std::optional<std::size_t> indentStart(std::size_t at) const;
    std::string blanksBefore(std::size_t at) const;
    void noteEncoding(const GumboElement &meta, HtmlHead &into) const;
    void readText(const GumboElement &e, Element &found) const;

    std::string_view page_;
    std::size_t base_;
    std::string_view source_;
    Arena arena_;
    const GumboOutput *output_ = nullptr;
    const GumboNode *head_ = nullptr;
    bool anyMarkup_ = false;
    bool pageTags_ = false; // a doctype, or an HTML, HEAD, BODY or TITLE tag: a page, not a fragment
};

// The begin and end of a node's own text in the source, when it has some.
std::optional<std::pair<std::size_t, std::size_t>> HtmlHead::Parse::ownSpan(const GumboNode *node) const
{
    if (node->type == GUMBO_NODE_ELEMENT || node->type == GUMBO_NODE_TEMPLATE) {
        const GumboElement &e = node->v.element;
        if (e.original_tag.length == 0)
            return std::nullopt;
        const std::size_t begin = offsetOf(e.original_tag.data);
        std::size_t end = begin + e.original_tag.length;
        if (e.original_end_tag.length > 0)
            end = std::max(end, offsetOf(e.original_end_tag.data) + e.original_end_tag.length);
        return std::pair{begin, end};
    }
    if (node->type == GUMBO_NODE_DOCUMENT || node->v.text.original_text.length == 0)
        return std::nullopt;
    const std::size_t begin = offsetOf(node->v.text.original_text.data);
    return std::pair{begin, begin + node->v.text.original_text.length};
}

// The furthest byte any part of a subtree reaches; iterative, as the subtree may be deep.
std::size_t HtmlHead::Parse::subtreeEnd(const GumboNode *root) const
{
    std::size_t end = 0;
    std::vector<const GumboNode *> stack{root};
    while (!stack.empty()) {
        const GumboNode *node = stack.back();
        stack.pop_back();
        if (const auto span = ownSpan(node))
            end = std::max(end, span->second);
        if (node->type == GUMBO_NODE_ELEMENT || node->type == GUMBO_NODE_TEMPLATE) {
            for (unsigned i = 0; i < node->v.element.children.length; ++i)
                stack.push_back(static_cast<const GumboNode *>(node->v.element.children.data[i]));
        }
    }
    return end;
}

// Where the blanks before `at` begin, when nothing else stands between the line's start and `at`.
std::optional<std::size_t> HtmlHead::Parse::indentStart(std::size_t at) const
{
    std::size_t start = at;
    while (start > base_ && isBlank(page_[start - 1]))
        --start;
    if (start == base_ || page_[start - 1] == '\n' || page_[start - 1] == '\r')
        return start;
    return std::nullopt;
}

std::string HtmlHead::Parse::blanksBefore(std::size_t at) const
{
    const auto start = indentStart(at);
    return start ? std::string(page_.substr(*start, at - *start)) : std::string();
}

// The first encoding a META element declares, by its charset or its Content-Type.
void HtmlHead::Parse::noteEncoding(const GumboElement &meta, HtmlHead &into) const
{
    if (into.declaredEncoding_)
        return;
    if (const char *charset = attribute(meta, "charset")) {
        if (!trimmed(charset).empty())
            into.declaredEncoding_ = lowered(trimmed(charset));
    } else if (const char *equiv = attribute(meta, "http-equiv");
               equiv && equalsIgnoringCase(trimmed(equiv), "content-type")) {
        if (const char *content = attribute(meta, "content"))
            into.declaredEncoding_ = charsetOfContentType(content);
    }
}

// A TITLE's text is its text children's, a META element's its CONTENT attribute's.
void HtmlHead::Parse::readText(const GumboElement &e, Element &found) const
{
    found.textBegin = found.textEnd = found.begin;
    if (e.tag == GUMBO_TAG_META) {
        const GumboAttribute *content = gumbo_get_attribute(&e.attributes, "content");
        if (!content)
            return;
        found.text = content->value;
        std::string_view raw(content->original_value.data, content->original_value.length);
        if (!raw.empty() && (raw.front() == '"' || raw.front() == '\'') && raw.size() >= 2 &&
            raw.back() == raw.front())
            raw = raw.substr(1, raw.size() - 2);
        found.textBegin = raw.empty() ? found.begin : offsetOf(raw.data());
        found.textEnd = found.textBegin + raw.size();
        return;
    }
    found.textBegin = found.textEnd = found.begin + e.original_tag.length;
    for (unsigned i = 0; i < e.children.length; ++i) {
        const auto *child = static_cast<const GumboNode *>(e.children.data[i]);
        if (child->type != GUMBO_NODE_TEXT && child->type != GUMBO_NODE_WHITESPACE)
            continue;
        found.text += child->v.text.text;
        if (child->v.text.original_text.length > 0)
            found.textEnd = offsetOf(child->v.text.original_text.data) + child->v.text.original_text.length;
    }
}

// Walks the whole tree in document order: the TITLE and named META elements, the declared encoding,
// the head, and whether the page holds any markup at all.
void HtmlHead::Parse::collectElements(HtmlHead &into)
{
    anyMarkup_ = output_->document->v.document.has_doctype;
    pageTags_ = anyMarkup_;
    struct Entry
    {
        const GumboNode *node;
        bool inHead;
    };
    std::vector<Entry> stack{{output_->root, false}};
    while (!stack.empty()) {
        const auto [node, inHead] = stack.back();
        stack.pop_back();
        const bool isElement = node->type == GUMBO_NODE_ELEMENT || node->type == GUMBO_NODE_TEMPLATE;
        anyMarkup_ = anyMarkup_ || (isElement && node->v.element.original_tag.length > 0);
        if (node->type != GUMBO_NODE_ELEMENT)
            continue; // a template's contents are not the page's elements
        const GumboElement &e = node->v.element;
        if (e.tag_namespace != GUMBO_NAMESPACE_HTML)
            continue;
        pageTags_ =
            pageTags_ || (e.original_tag.length > 0 && (e.tag == GUMBO_TAG_HTML || e.tag == GUMBO_TAG_HEAD ||
                                                        e.tag == GUMBO_TAG_BODY || e.tag == GUMBO_TAG_TITLE));
        const bool isHead = e.tag == GUMBO_TAG_HEAD && node->parent == output_->root && !head_;
        if (isHead)
            head_ = node;
        if (e.original_tag.length > 0 && (e.tag == GUMBO_TAG_TITLE || e.tag == GUMBO_TAG_META)) {
            Element found;
            found.begin = offsetOf(e.original_tag.data);
            found.end = found.begin + e.original_tag.length;
            found.hasEndTag = e.original_end_tag.length > 0;
            if (found.hasEndTag)
                found.end = offsetOf(e.original_end_tag.data) + e.original_end_tag.length;
            found.inHead = inHead;
            readText(e, found);
            const auto kind =
                e.tag == GUMBO_TAG_TITLE ? std::optional(std::pair{Field::Title, false}) : metaKind(e);
            found.httpEquiv = kind && kind->second;
            writtenStyle(e, found.style);
            if (kind)
                into.elements_[static_cast<std::size_t>(kind->first)].push_back(found);
            if (e.tag == GUMBO_TAG_META)
                noteEncoding(e, into);
        }
        // Browsers run scripts, and then read a NOSCRIPT element's content as text. Children go on
        // the stack last first, so they come off in document order.
        const bool skipsChildren = e.tag == GUMBO_TAG_NOSCRIPT;
        for (unsigned i = skipsChildren ? 0 : e.children.length; i-- > 0;)
            stack.push_back({static_cast<const GumboNode *>(e.children.data[i]), inHead || isHead});
    }
    if (!into.declaredEncoding_)
        into.declaredEncoding_ = xmlDeclarationEncoding(source_);
}

// Whether a parse of a prefix saw the body begin with the start tag that ends the prefix; else the
// prefix ended inside something (a comment, a script, an attribute) and the whole page is needed.
bool HtmlHead::Parse::reachedBody() const
{
    const GumboVector &top = output_->root->v.element.children;
    const GumboElement *body = nullptr;
    for (unsigned i = 0; i < top.length; ++i) {
        const auto *node = static_cast<const GumboNode *>(top.data[i]);
        if (node->type == GUMBO_NODE_ELEMENT && node->v.element.tag == GUMBO_TAG_BODY)
            body = &node->v.element;
    }
    return body && body->original_tag.length > 0 &&
           offsetOf(body->original_tag.data) + body->original_tag.length == base_ + source_.size();
}

std::vector<const GumboNode *> HtmlHead::Parse::headContent() const
{
    // Elements the parser moves into the head from after its end tag stay where they are.
    const GumboElement &h = head_->v.element;
    const std::size_t headEndTag =
        h.original_end_tag.length > 0 ? offsetOf(h.original_end_tag.data) : page_.size();
    std::vector<const GumboNode *> content;
    for (unsigned i = 0; i < h.children.length; ++i) {
        const auto *child = static_cast<const GumboNode *>(h.children.data[i]);
        if (child->type == GUMBO_NODE_WHITESPACE || child->type == GUMBO_NODE_TEXT)
            continue;
        const auto span = ownSpan(child);
        if (span && span->first < headEndTag)
            content.push_back(child);
    }
    return content;
}

void HtmlHead::Parse::refuseUnsafeHead() const
{
    if (!anyMarkup_)
        throw PageRefused("it holds no HTML markup");
    if (!head_)
        throw PageRefused("the parser found no place for a head");
    const std::vector<const GumboNode *> content = headContent();
    for (const GumboNode *child : content) {
        // An element left open (a parse error the parser mends) is what a browser that runs scripts
        // may read differently, as with a NOSCRIPT; new elements near it are not safe.
        if ((child->type == GUMBO_NODE_ELEMENT || child->type == GUMBO_NODE_TEMPLATE) &&
            child->v.element.original_end_tag.length == 0 && !isVoid(child->v.element.tag))
            throw PageRefused("its head has " + upperName(child->v.element.tag) + " element on " +
                              lineOf(ownSpan(child)->first) +
                              " with no end tag, and new elements there would be unsafe");
    }
    const GumboNode *last = nullptr;
    std::size_t lastEnd = 0;
    for (const GumboNode *child : content) {
        const std::size_t end = subtreeEnd(child);
        if (!last || end >= lastEnd)
            last = child, lastEnd = end;
    }
    if (last && isUnclosedComment(last))
        throw PageRefused("its head ends inside a comment on " + lineOf(ownSpan(last)->first) +
                          " that is not closed");
}

// The end of the head: after its last element or comment that comes before its end tag, else where
// the head opens; and the indentation of its lines.
void HtmlHead::Parse::placeInsertion(HtmlHead &into) const
{
    const GumboElement &h = head_->v.element;
    std::optional<std::size_t> lastEnd;
    std::optional<std::size_t> lastLineStartingElement;
    for (const GumboNode *child : headContent()) {
        lastEnd = std::max(lastEnd.value_or(0), subtreeEnd(child));
        const std::size_t begin = ownSpan(child)->first;
        if ((child->type == GUMBO_NODE_ELEMENT || child->type == GUMBO_NODE_TEMPLATE) && indentStart(begin))
            lastLineStartingElement = begin;
    }
    if (lastEnd) {
        into.insertionPoint_ = *lastEnd;
        into.insertsAfterContent_ = true;
    } else if (h.original_tag.length > 0) {
        into.insertionPoint_ = offsetOf(h.original_tag.data) + h.original_tag.length;
        into.insertsAfterContent_ = true;
    } else {
        placeAtImplicitHead(into);
    }
    into.indentation_ =
        lastLineStartingElement
            ? blanksBefore(*lastLineStartingElement)
            : (into.insertsAfterContent_ ? std::string() : blanksBefore(into.insertionPoint_));
    into.insertionInDeclaration_ = hasUnclosedDeclaration(page_, base_, into.insertionPoint_);
}

// A server-side include before the place where the head opens by itself, or at it (PHP's and ASP's
// tags read as text there, which opens the body), most likely writes the page's head: once the
// server expands it, elements placed here would sit in the body.
void HtmlHead::Parse::noteIncludedHead(HtmlHead &into) const
{
    if (head_->v.element.original_tag.length > 0)
        return;
    const std::size_t implicitHead = std::min(page_.size(), base_ + head_->v.element.start_pos.offset);
    for (const std::string_view include : {"<!--#include", "<?php", "<%"}) {
        const std::size_t at = page_.substr(0, parsedEnd()).find(include, base_);
        if (at != std::string_view::npos && at <= implicitHead) {
            into.includedHead_ = "its head comes from an include (\"" + std::string(include) + "\" on " +
                                 lineOf(at) + "), so elements written here would land in its body";
            return;
        }
    }
}

// Whether the page is XML, and the letter case its head is written in.
void HtmlHead::Parse::noteStyle(HtmlHead &into) const
{
    // The namespace counts on the HTML start tag itself: a later <html> tag in the body adds its
    // attributes too, and a parse that stops at the body never sees it.
    const GumboElement &html = output_->root->v.element;
    const GumboAttribute *space = gumbo_get_attribute(&html.attributes, "xmlns");
    const bool onItsTag = space && html.original_tag.length > 0 &&
                          space->original_value.data >= html.original_tag.data &&
                          space->original_value.data < html.original_tag.data + html.original_tag.length;
    into.isXml_ =
        source_.starts_with("<?xml") || (onItsTag && trimmed(space->value) == "http://www.w3.org/1999/xhtml");
    // The five elements are left out: an update rewrites them, and must not change its own vote.
    StyleVotes &votes = into.otherStyle_;
    writtenStyle(head_->v.element, into.headTagStyle_);
    for (const GumboNode *child : headContent()) {
        if (child->type != GUMBO_NODE_ELEMENT && child->type != GUMBO_NODE_TEMPLATE)
            continue;
        const GumboElement &e = child->v.element;
        if (e.tag != GUMBO_TAG_TITLE && !(e.tag == GUMBO_TAG_META && metaKind(e)))
            writtenStyle(e, votes);
    }
}

// The head opens implicitly at the first thing that cannot come before it; the parser puts its
// position there. It must lie after the HTML start tag and everything before that.
void HtmlHead::Parse::placeAtImplicitHead(HtmlHead &into) const
{
    into.insertionPoint_ = base_ + head_->v.element.start_pos.offset;
    std::size_t earliest = base_;
    const GumboElement &html = output_->root->v.element;
    if (html.original_tag.length > 0)
        earliest = offsetOf(html.original_tag.data) + html.original_tag.length;
    // Moves `earliest` past each of `nodes` that comes before `stop`; an unclosed comment among them
    // leaves no safe place at all.
    const auto coverNodesBefore = [&](const GumboVector &nodes, const GumboNode *stop) {
        for (unsigned i = 0; i < nodes.length; ++i) {
            const auto *node = static_cast<const GumboNode *>(nodes.data[i]);
            if (node == stop)
                break;
            if (const auto span = ownSpan(node))
                earliest = std::max(earliest, span->second);
            if (isUnclosedComment(node))
                throw PageRefused("a comment on " + lineOf(ownSpan(node)->first) +
                                  " before its head is not closed");
        }
    };
    coverNodesBefore(output_->document->v.document.children, output_->root);
    coverNodesBefore(html.children, head_);
    if (into.insertionPoint_ < earliest || into.insertionPoint_ > page_.size())
        throw PageRefused("the parser gives no safe place for the head's elements");
}

// The nodes of a tree in document order, as two parses are compared: an element's start and end,
// texts without their blanks at both ends (texts of blanks alone left out), comments; the elements
// at the skipped spans left out whole.
class HtmlHead::Parse::Walk
{
public:
    struct Item
    {
        const GumboNode *node = nullptr;
        bool closes = false;
        std::string_view text; // a text's or comment's, trimmed
    };

    Walk(const Parse &parse, const std::vector<Span> &skipped) : parse_(parse), skipped_(skipped)
    {
        // Sorted, so that a page with thousands of removed elements costs a search per element.
        std::sort(skipped_.begin(), skipped_.end(), [](const Span &a, const Span &b) {
            return a.begin != b.begin ? a.begin < b.begin : a.end < b.end;
        });
        const GumboNode *document = parse.output_->document;
        for (unsigned i = document->v.document.children.length; i-- > 0;)
            stack_.push_back({static_cast<const GumboNode *>(document->v.document.children.data[i]), false});
    }

    std::optional<Item> next()
    {
        while (!stack_.empty()) {
            const auto [node, closes] = stack_.back();
            stack_.pop_back();
            if (closes)
                return Item{node, true, {}};
            if (node->type == GUMBO_NODE_ELEMENT || node->type == GUMBO_NODE_TEMPLATE) {
                const auto span = parse_.ownSpan(node);
                if (span && isSkipped({span->first, span->second}))
                    continue;
                stack_.push_back({node, true});
                const GumboVector &children = node->v.element.children;
                for (unsigned i = children.length; i-- > 0;)
                    stack_.push_back({static_cast<const GumboNode *>(children.data[i]), false});
                return Item{node, false, {}};
            }
            const std::string_view text = node->v.text.text ? trimmed(node->v.text.text) : std::string_view();
            if (node->type == GUMBO_NODE_COMMENT || !text.empty())
                return Item{node, false, text};
        }
        return std::nullopt;
    }

private:
    bool isSkipped(const Span &span) const
    {
        return std::binary_search(skipped_.begin(), skipped_.end(), span, [](const Span &a, const Span &b) {
            return a.begin != b.begin ? a.begin < b.begin : a.end < b.end;
        });
    }

    const Parse &parse_;
    std::vector<Span> skipped_;
    std::vector<std::pair<const GumboNode *, bool>> stack_;
};

namespace {

// An element's name as the page spells it, for elements gumbo does not know.
std::string elementName(const GumboElement &e)
{
    if (e.tag != GUMBO_TAG_UNKNOWN)
        return gumbo_normalized_tagname(e.tag);
    GumboStringPiece name = e.original_tag;
    gumbo_tag_from_original_text(&name);
    return lowered(std::string_view(name.data, name.length));
}

void appendText(std::string &out, std::string_view text)
{
    out += text;
    out += '\0';
}

// One item of a walk, in the form HtmlHead::Tree keeps: its kind, then what makes it what it is.
void appendItem(std::string &out, const GumboNode *node, bool closes, std::string_view text)
{
    if (closes) {
        out += 'c';
    } else if (node->type == GUMBO_NODE_ELEMENT || node->type == GUMBO_NODE_TEMPLATE) {
        const GumboElement &e = node->v.element;
        out += node->type == GUMBO_NODE_TEMPLATE ? 't' : 'e';
        out += std::to_string(e.tag_namespace);
        appendText(out, elementName(e));
        for (unsigned i = 0; i < e.attributes.length; ++i) {
            const auto *a = static_cast<const GumboAttribute *>(e.attributes.data[i]);
            out += std::to_string(a->attr_namespace);
            appendText(out, a->name);
            appendText(out, a->value);
        }
    } else {
        out += node->type == GUMBO_NODE_COMMENT ? '!' : 'x';
        out += text;
    }
}

void appendDoctype(std::string &out, const GumboDocument &d)
{
    out += d.has_doctype ? 'D' : 'N';
    appendText(out, d.name);
    appendText(out, d.public_identifier);
    appendText(out, d.system_identifier);
}

} // namespace

HtmlHead::Tree HtmlHead::Parse::tree(const std::vector<Span> &skipped) const
{
    Tree out;
    appendDoctype(out.items, output_->document->v.document);
    out.ends.push_back(out.items.size());
    out.where.push_back(base_);
    Walk walk(*this, skipped);
    while (const auto item = walk.next()) {
        appendItem(out.items, item->node, item->closes, item->text);
        out.ends.push_back(out.items.size());
        const auto span = ownSpan(item->node);
        out.where.push_back(span ? (item->closes ? span->second : span->first) : out.where.back());
    }
    return out;
}

// Where, in the old page, `old` first differs from this tree; none when they agree.
std::optional<std::size_t> HtmlHead::Parse::differenceFrom(const Tree &old,
                                                           const std::vector<Span> &skipped) const
{
    std::string item;
    appendDoctype(item, output_->document->v.document);
    std::size_t index = 0;
    Walk walk(*this, skipped);
    while (true) {
        const std::size_t begin = index == 0 ? 0 : old.ends[index - 1];
        if (index == old.ends.size() ||
            std::string_view(old.items).substr(begin, old.ends[index] - begin) != item)
            return old.where[std::min(index, old.where.size() - 1)];
        ++index;
        const auto next = walk.next();
        if (!next)
            break;
        item.clear();
        appendItem(item, next->node, next->closes, next->text);
    }
    return index == old.ends.size() ? std::nullopt : std::optional(old.where[index]);
}

ParseBudget ParseBudget::forPage(std::size_t pageSize)
{
    constexpr std::size_t MiB = std::size_t{1} << 20;
    ParseBudget budget;
    budget.deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(500) +
                      std::chrono::microseconds(pageSize * 1'000'000 / MiB);
    budget.memory = 16 * MiB + 16 * pageSize;
    return budget;
}

HtmlHead::HtmlHead(std::string_view page, bool wholePage)
{
    ParseBudget budget = ParseBudget::forPage(page.size());
    readWithin(page, wholePage, budget);
}

HtmlHead::HtmlHead(std::string_view page, ParseBudget &budget)
{
    readWithin(page, false, budget);
}

HtmlHead HtmlHead::written(std::string_view page, std::size_t parseLength, ParseBudget &budget)
{
    const std::size_t base = page.starts_with(ByteOrderMark) ? ByteOrderMark.size() : 0;
    HtmlHead head;
    const std::string_view source = page.substr(base, parseLength - std::min(parseLength, base));
    head.parse_ = std::make_unique<Parse>(page, base, source, budget);
    head.parse_->collectElements(head);
    head.holdsMarkup_ = head.parse_->holdsMarkup();
    head.reachedBody_ = head.parse_->reachedBody();
    head.parsedLength_ = base + source.size();
    return head;
}

HtmlHead::HtmlHead() = default;
HtmlHead::HtmlHead(HtmlHead &&) noexcept = default;
HtmlHead &HtmlHead::operator=(HtmlHead &&) noexcept = default;
HtmlHead::~HtmlHead() = default;

void HtmlHead::readWithin(std::string_view page, bool wholePage, ParseBudget &budget)
{
    // Gumbo takes a byte-order mark for text, which would push the head into the body.
    const std::size_t base = page.starts_with(ByteOrderMark) ? ByteOrderMark.size() : 0;
    const std::string_view source = page.substr(base);
    // Most of a page is its body, and the head is settled once the body has begun: parse up to there
    // when that is safe, which saves most of the parsing time.
    if (const auto prefix = wholePage ? std::nullopt : headPrefixLength(source)) {
        if (read(page, base, source.substr(0, *prefix), true, budget))
            return;
        *this = HtmlHead();
    }
    read(page, base, source, false, budget);
}

bool HtmlHead::read(std::string_view page, std::size_t base, std::string_view source, bool prefix,
                    ParseBudget &budget)
{
    auto parse = std::make_unique<Parse>(page, base, source, budget);
    parse->collectElements(*this);
    reachedBody_ = parse->reachedBody();
    if (prefix && !reachedBody_)
        return false;
    parse->refuseUnsafeHead();
    parse->placeInsertion(*this);
    parse->noteStyle(*this);
    parse->noteIncludedHead(*this);
    fragment_ = !parse->hasPageTags();
    parsedLength_ = base + source.size();
    holdsMarkup_ = true;
    parse_ = std::move(parse);
    return true;
}

HtmlHead::Tree HtmlHead::tree(const std::vector<Span> &skipped) const
{
    return parse_ ? parse_->tree(skipped) : Tree{};
}

void HtmlHead::dropParse()
{
    parse_.reset();
}

std::optional<std::string> HtmlHead::treeDifference(const Tree &old, const std::vector<Span> &skipped) const
{
    if (!parse_ || old.ends.empty())
        return "without a tree to compare";
    if (const auto at = parse_->differenceFrom(old, skipped))
        return "near byte " + std::to_string(*at + 1);
    return std::nullopt;
}

namespace {

constexpr std::string_view Utf16LittleEndianMark = "\xFF\xFE";
constexpr std::string_view Utf16BigEndianMark = "\xFE\xFF";

} // namespace

bool namesUtf8Encoding(std::string_view label)
{
    static constexpr std::string_view Labels[] = {"utf-8",         "utf8",          "unicode-1-1-utf-8",
                                                  "unicode11utf8", "unicode20utf8", "x-unicode20utf8",
                                                  "utf-16",        "utf-16le",      "utf-16be"};
    return std::find(std::begin(Labels), std::end(Labels), label) != std::end(Labels);
}

std::string_view byteOrderMark(std::string_view page)
{
    for (const std::string_view mark : {ByteOrderMark, Utf16LittleEndianMark, Utf16BigEndianMark}) {
        if (page.starts_with(mark))
            return mark;
    }
    return {};
}

void refuseUnreadable(std::string_view page)
{
    const std::string_view mark = byteOrderMark(page);
    if (mark == Utf16LittleEndianMark || mark == Utf16BigEndianMark)
        throw PageRefused("it is in UTF-16, which is not supported");
    if (page.find('\0') != std::string_view::npos)
        throw PageRefused("it holds NUL bytes, so it is not an HTML page");
}

} // namespace brisklet

// glibc's assertion handler (the interface of assert.h), in place of the C library's for this
// program: Debian's libgumbo.a keeps its assertions, and one that fails on a hostile page must stop
// that page's parse, not the whole run. Outside a parse it does what glibc's does
// (HtmlHeadDeathTest guards that); inside one it stops the parse as a spent budget does, which
// PageUpdate.AParseOverItsMemoryIsRefusedAndTheNextOneIsRead goes through.
extern "C" [[noreturn]] void __assert_fail(const char *assertion, const char *file, unsigned int line,
                                           const char *function) noexcept
{
    if (brisklet::Arena *arena = brisklet::runningParse)
        arena->stop(brisklet::Stop::ParserCheck);
    std::fprintf(stderr, "%s: %s:%u: %s%sAssertion `%s' failed.\n", program_invocation_short_name, file, line,
                 function ? function : "", function ? ": " : "", assertion);
    std::abort();
}
