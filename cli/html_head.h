#pragma once

#include "core/fields.h"

#include <array>
#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace brisklet {

/// A page that cannot be updated safely; what() is the reason, one line, without the page's name.
class PageRefused : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

/// What the parses of one page may cost together. A parse that would need more is stopped and the
/// page refused: a few hostile shapes (thousands of elements left open, of attributes on one
/// element, of elements in few bytes) cost gumbo far more than any real page does.
struct ParseBudget
{
    /// The budget of a page of `pageSize` bytes: half a second plus one second per MiB for all its
    /// parses, and 16 MiB plus 16 times its size of parser memory at any one time.
    static ParseBudget forPage(std::size_t pageSize);

    std::chrono::steady_clock::time_point deadline;
    std::size_t memory = 0; // bytes the parser may hold at once
    std::size_t used = 0;   // bytes it holds now
    std::size_t peak = 0;   // the most it held
};

/// A stretch of a page, [begin, end) in bytes.
struct Span
{
    std::size_t begin = 0;
    std::size_t end = 0;
    friend bool operator==(const Span &, const Span &) = default;
};

/// Whether a label names UTF-8 to a browser (a page that claims UTF-16 in its own bytes is UTF-8).
bool namesUtf8Encoding(std::string_view label);

/// The byte-order mark `page` starts with (UTF-8's or one of UTF-16's), empty when none: a reader
/// takes the encoding from it before anything the page declares.
std::string_view byteOrderMark(std::string_view page);

/// Refuses (PageRefused) a page that no HTML reader takes as text: one in UTF-16, or one holding NUL
/// bytes.
void refuseUnreadable(std::string_view page);

/// Where the page's head and its tag elements are, as an HTML5 parser (gumbo) reads the page. All
/// positions are byte offsets into the page as given, byte-order mark included.
class HtmlHead
{
public:
    /// How tags are written, counted: names in lower or upper case, empty elements closed with "/>"
    /// or open.
    struct StyleVotes
    {
        int lower = 0, upper = 0, closed = 0, open = 0;
    };

    /// One element in the source: [begin, end) covers its start tag through its end tag.
    struct Element
    {
        std::size_t begin = 0;
        std::size_t end = 0;
        bool inHead = false;
        bool hasEndTag = false; // for a TITLE: whether its end tag is in the source
        bool httpEquiv = false; // for a META: named by HTTP-EQUIV, not NAME
        StyleVotes style;       // how its start tag is written, as one vote
        // What a reader takes from it: a TITLE's text, a META element's CONTENT, with references
        // decoded; and where that stands in the source, [textBegin, textEnd), quotes left out.
        std::string text;
        std::size_t textBegin = 0;
        std::size_t textEnd = 0;
    };

    /// Reads `page`, which must outlive this object while tree() or treeDifference() may be asked.
    /// Throws PageRefused with a one-line reason when the page holds no HTML markup, has no safe place
    /// for new elements, or would cost the parser more than ParseBudget::forPage allows. The parse
    /// stops where the body begins when that gives the same result; `wholePage` parses every byte
    /// regardless.
    explicit HtmlHead(std::string_view page, bool wholePage = false);
    /// The same within `budget`, which it spends.
    HtmlHead(std::string_view page, ParseBudget &budget);
    /// Reads a page as an update wrote it, to check it: the first `parseLength` bytes exactly, with
    /// no refusal and no insertion point, only the elements and the tree.
    static HtmlHead written(std::string_view page, std::size_t parseLength, ParseBudget &budget);

    HtmlHead(HtmlHead &&) noexcept;
    HtmlHead &operator=(HtmlHead &&) noexcept;
    ~HtmlHead();

    /// The elements of one kind in document order, wherever the parser put them; those in a
    /// template's contents, in SVG or MathML, and in comments or scripts never count.
    const std::vector<Element> &elements(Field kind) const
    {
        return elements_[static_cast<std::size_t>(kind)];
    }

    /// Where a new element goes: after the head's last element or comment, else where the head opens.
    std::size_t insertionPoint() const { return insertionPoint_; }
    /// Whether insertionPoint() is after something in the head (so new lines start with a line end)
    /// rather than at the place the head opens.
    bool insertsAfterContent() const { return insertsAfterContent_; }
    /// Whether a doctype or an XML declaration opens before insertionPoint() and is not closed there,
    /// so that new elements would be read as part of it.
    bool insertionInDeclaration() const { return insertionInDeclaration_; }
    /// The leading blanks of the head's other elements' lines.
    const std::string &indentation() const { return indentation_; }

    /// The encoding the page declares in a META element or an XML declaration, lower case, if any.
    const std::optional<std::string> &declaredEncoding() const { return declaredEncoding_; }

    /// Whether the page is XML: it opens with an XML declaration, or its HTML element is in the
    /// XHTML namespace.
    bool isXml() const { return isXml_; }
    /// How the head's elements are written, but the TITLE and the four named META elements, which
    /// an update rewrites; and how its start tag is.
    const StyleVotes &otherStyle() const { return otherStyle_; }
    const StyleVotes &headTagStyle() const { return headTagStyle_; }
    /// Whether the page has no doctype and no HTML, HEAD, BODY or TITLE tag: text with a few tags,
    /// which new head elements would make a page of its own.
    bool looksLikeFragment() const { return fragment_; }
    /// Why new elements would not land in the head once a server has expanded the page: a
    /// server-side include (<!--#include, <?php, <%) before or at the place where the head opens by
    /// itself, which most likely writes the head. None for a page with a head start tag.
    const std::optional<std::string> &includedHead() const { return includedHead_; }

    /// How many bytes of the page the parser was given for these answers: up to the end of the body
    /// start tag when stopping there gives the same head, else the whole page.
    std::size_t parsedLength() const { return parsedLength_; }
    /// Whether the parser found any markup: an element, a doctype.
    bool holdsMarkup() const { return holdsMarkup_; }
    /// Whether a parse of a start of the page saw the body open with the start tag that ends it.
    bool reachedBody() const { return reachedBody_; }

    /// The parse's tree in a compact form that outlives it: its elements with their attributes,
    /// texts without the blanks at their ends (blank texts left out) and comments, in document order,
    /// the elements at `skipped` left out whole.
    struct Tree
    {
        std::string items;              // one after the other
        std::vector<std::size_t> ends;  // where each item ends in `items`
        std::vector<std::size_t> where; // where each item is in the page
    };
    Tree tree(const std::vector<Span> &skipped) const;
    /// Frees the parse; tree() and treeDifference() need it.
    void dropParse();
    /// Where this page's tree, without the elements at `skipped`, first differs from `old`; none
    /// when they agree.
    std::optional<std::string> treeDifference(const Tree &old, const std::vector<Span> &skipped) const;

private:
    class Parse;

    HtmlHead();
    // Parses `source`, the page from `base` on or a start of it (`prefix`); false when a prefix turns
    // out not to reach into the body.
    bool read(std::string_view page, std::size_t base, std::string_view source, bool prefix,
              ParseBudget &budget);
    void readWithin(std::string_view page, bool wholePage, ParseBudget &budget);

    std::array<std::vector<Element>, FieldCount> elements_;
    std::size_t insertionPoint_ = 0;
    bool insertsAfterContent_ = false;
    bool insertionInDeclaration_ = false;
    std::string indentation_;
    std::optional<std::string> declaredEncoding_;
    bool isXml_ = false;
    StyleVotes otherStyle_;
    StyleVotes headTagStyle_;
    bool fragment_ = false;
    std::optional<std::string> includedHead_;
    std::size_t parsedLength_ = 0;
    bool holdsMarkup_ = false;
    bool reachedBody_ = false;
    std::unique_ptr<Parse> parse_;
};

} // namespace brisklet
