#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace brisklet {

/// The head elements that brisklet-tags writes, in the order it writes them.
enum class HeadTag : std::size_t
{
    Title,
    Description,
    Keywords,
    RevisitAfter,
    Copyright
};
inline constexpr std::size_t HeadTagCount = 5;

/// A page that cannot be updated safely; what() is the reason, one line, without the page's name.
class PageRefused : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

/// Where the page's head and its tag elements are, as an HTML5 parser (gumbo) reads the page. All
/// positions are byte offsets into the page as given, byte-order mark included.
class HtmlHead
{
public:
    /// One element in the source: [begin, end) covers its start tag through its end tag.
    struct Element
    {
        std::size_t begin = 0;
        std::size_t end = 0;
        bool inHead = false;
        bool hasEndTag = false; // for a TITLE: whether its end tag is in the source
        // What a reader takes from it: a TITLE's text, a META element's CONTENT, with references
        // decoded; and where that stands in the source, [textBegin, textEnd), quotes left out.
        std::string text;
        std::size_t textBegin = 0;
        std::size_t textEnd = 0;
    };

    /// Reads `page` (which must outlive this object only during the call). Throws PageRefused with a
    /// one-line reason when the page holds no HTML markup or no safe place for new elements. The parse stops
    /// where the body begins when that gives the same result; `wholePage` parses every byte regardless.
    explicit HtmlHead(std::string_view page, bool wholePage = false);

    /// The elements of one kind in document order, wherever the parser put them; those in a
    /// template's contents, in SVG or MathML, and in comments or scripts never count.
    const std::vector<Element> &elements(HeadTag kind) const
    {
        return elements_[static_cast<std::size_t>(kind)];
    }

    /// Where a new element goes: after the head's last element or comment, else where the head opens.
    std::size_t insertionPoint() const { return insertionPoint_; }
    /// Whether insertionPoint() is after something in the head (so new lines start with a line end)
    /// rather than at the place the head opens.
    bool insertsAfterContent() const { return insertsAfterContent_; }
    /// The leading blanks of the head's other elements' lines.
    const std::string &indentation() const { return indentation_; }

    /// The encoding the page declares in a META element or an XML declaration, lower case, if any.
    const std::optional<std::string> &declaredEncoding() const { return declaredEncoding_; }

    /// How many bytes of the page the parser was given for these answers: up to the end of the body
    /// start tag when stopping there gives the same head, else the whole page.
    std::size_t parsedLength() const { return parsedLength_; }

private:
    class Parse;

    HtmlHead();
    // Parses `source`, the page from `base` on or a start of it (`prefix`); false when a prefix turns
    // out not to reach into the body.
    bool read(std::string_view page, std::size_t base, std::string_view source, bool prefix);

    std::array<std::vector<Element>, HeadTagCount> elements_;
    std::size_t insertionPoint_ = 0;
    bool insertsAfterContent_ = false;
    std::string indentation_;
    std::optional<std::string> declaredEncoding_;
    std::size_t parsedLength_ = 0;
};

} // namespace brisklet
