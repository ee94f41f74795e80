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
using PageFields = std::array<std::optional<std::string>, HeadTagCount>;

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

    bool changed() const { return !edits_.empty(); }
    const std::vector<Edit> &edits() const { return edits_; }
    const std::vector<Warning> &warnings() const { return warnings_; }
    /// The whole new page, as checked.
    const std::string &result() const { return result_; }
    /// Whether tags are written as UTF-8 (else with each character outside ASCII as a reference).
    bool writesUtf8() const { return utf8_; }

    /// The change as a unified diff (three lines of context) between `oldName` and `newName`; empty
    /// when nothing changes.
    std::string unifiedDiff(std::string_view oldName, std::string_view newName) const;

private:
    std::string_view page_;
    std::vector<Edit> edits_;
    std::vector<Warning> warnings_;
    std::string result_;
    bool utf8_ = true;
};

} // namespace brisklet
