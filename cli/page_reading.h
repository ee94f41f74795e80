#pragma once

#include "cli/html_head.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace brisklet {

/// A place in a page as an editor shows it: 1-based line and column, the column counted in characters.
struct PagePosition
{
    std::size_t line = 1;
    std::size_t column = 1;
};

/// One TITLE or named META element as a reader takes it.
struct ReadElement
{
    PagePosition at;
    bool inHead = false;
    bool hasEndTag = false;
    std::string text;      // its text or CONTENT, references decoded (UTF-8)
    std::string source;    // that text as the page writes it, in UTF-8
    PagePosition sourceAt; // where `source` begins
};

/// A page's heads elements as browsers and search engines read them, worked out once and kept
/// without the parse, so that a whole site's readings fit in memory.
class PageReading
{
public:
    /// Reads `bytes`, a page in the encoding it declares (UTF-8 or windows-1252, as browsers assume,
    /// when it declares none). Throws PageRefused as the head reader does, and when the page is in
    /// UTF-16 or an encoding this program cannot read.
    explicit PageReading(std::string_view bytes);

    /// The elements of one kind in document order, in the head or not.
    const std::vector<ReadElement> &elements(Field kind) const
    {
        return elements_[static_cast<std::size_t>(kind)];
    }

    /// The field as a reader sees it: the text of the first element of the kind in the head (a
    /// title's whitespace collapsed, as browsers give it), or nothing when the head has none.
    std::optional<std::string> field(Field kind) const;

    /// Where a new element would go in the head.
    PagePosition headAt() const { return headAt_; }
    /// Whether the page declares its encoding (by a byte-order mark, a META element or an XML
    /// declaration), and whether a page that declares none holds bytes outside ASCII (a page that
    /// declares one is not read for them).
    bool declaresEncoding() const { return declaresEncoding_; }
    bool holdsNonAscii() const { return holdsNonAscii_; }
    /// Where its first byte outside ASCII is, when holdsNonAscii().
    PagePosition nonAsciiAt() const { return nonAsciiAt_; }
    /// The encoding the page was read in, e.g. "utf-8", "windows-1252".
    const std::string &readAs() const { return readAs_; }

private:
    void take(std::string_view page, const HtmlHead &head);

    std::array<std::vector<ReadElement>, FieldCount> elements_;
    PagePosition headAt_;
    bool declaresEncoding_ = false;
    bool holdsNonAscii_ = false;
    PagePosition nonAsciiAt_;
    std::string readAs_;
};

/// `text` with its ASCII whitespace stripped at both ends and each run inside it as one space, as
/// browsers give a page's title.
std::string collapsedWhitespace(std::string_view text);

/// `bytes` in `encoding` (a label as pages give it, lower case) as UTF-8; each byte sequence the
/// encoding does not define becomes U+FFFD. Throws PageRefused for an encoding it cannot read.
std::string toUtf8(std::string_view bytes, const std::string &encoding);

} // namespace brisklet
