#pragma once

#include "cli/html_head.h"
#include "cli/unified_diff.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace brisklet {

/// The fields to write, by kind. A field that is not given leaves its element as it is; one given as
/// empty removes it.
using PageFields = std::array<std::optional<std::string>, FieldCount>;

/// What decides how a page's elements are written, besides the page's own bytes.
struct PageOptions
{
    /// The elements never hold a character outside ASCII, whatever the page's encoding.
    bool numericReferences = false;
    /// The page is XHTML whatever its bytes say, as its name ends in .xhtml.
    bool xhtml = false;
};

/// The new text of one page: its head's TITLE and named META elements set to the given fields, and
/// every other byte as it was.
class PageUpdate
{
public:
    /// One change to the old page: `length` bytes at `offset` become `text`.
    using Edit = TextEdit;

    /// Something the user should see about a page that is still updated: about one element, or
    /// about `count` alike elements of one kind, whose lines the message gives.
    struct Warning
    {
        std::size_t line = 0; // 1-based line of the (first) element it is about
        std::string message;
        std::size_t count = 1;
    };

    /// Works out the update of `page`, and parses the new page to check that it reads as meant: the
    /// new elements in its head, and the rest of its tree as before. Throws PageRefused when the page
    /// cannot be updated safely, or when the parses would cost more than `budget`, which they spend
    /// (by default the page's own, ParseBudget::forPage). `page` must outlive this object. With
    /// `numericReferences` the tags never hold a character outside ASCII, whatever the page's encoding.
    PageUpdate(std::string_view page, const PageFields &fields, bool numericReferences = false,
               ParseBudget *budget = nullptr);
    /// The same, the elements written as the page needs them: as XHTML in a page that is XML (an
    /// XML declaration, the XHTML namespace, or options.xhtml) or whose head closes its empty
    /// elements with "/>", in lower case in a page whose head is written so, and with numeric
    /// references unless the page declares UTF-8 (by a byte-order mark, a META element or its XML
    /// declaration). A reference made for the page counts as the one
    /// character it stands for against a line's bound, and a field that is cut gets a warning.
    PageUpdate(std::string_view page, const PageFields &fields, const PageOptions &options,
               ParseBudget *budget = nullptr);

    bool changed() const { return !edits_.empty(); }
    const std::vector<Edit> &edits() const { return edits_; }
    const std::vector<Warning> &warnings() const { return warnings_; }
    /// The whole new page, as checked.
    const std::string &result() const { return result_; }
    /// Whether tags are written as UTF-8 (else with each character outside ASCII as a reference).
    bool writesUtf8() const { return utf8_; }
    /// Whether they are written as XHTML.
    bool writesXhtml() const { return xhtml_; }

    /// The change as a unified diff (three lines of context) between `oldName` and `newName`; empty
    /// when nothing changes.
    std::string unifiedDiff(std::string_view oldName, std::string_view newName) const;

private:
    std::string_view page_;
    std::vector<Edit> edits_;
    std::vector<Warning> warnings_;
    std::string result_;
    bool utf8_ = true;
    bool xhtml_ = false;
};

} // namespace brisklet
