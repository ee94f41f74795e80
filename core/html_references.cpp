#include "html_references.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace brisklet {
namespace {

// A reference as an offset into one string of all names, so that the table holds no pointers: a
// table of pointers must be relocated when the program loads, which cost every brisklet-tags call a
// tenth of a millisecond, the references used or not.
struct Entry
{
    std::uint16_t offset; // into Names
    std::uint8_t length;
    char32_t first;
    char32_t second;
};

// Names and Entries, made by html_references.py.
#include "html_reference_table.inc"

constexpr std::string_view nameOf(const Entry &e)
{
    return {Names + e.offset, e.length};
}

constexpr bool sortedByName()
{
    for (std::size_t i = 1; i < Entries.size(); ++i)
        if (!(nameOf(Entries[i - 1]) < nameOf(Entries[i])))
            return false;
    return true;
}
static_assert(sortedByName(), "the look-up halves the table, so its names must be sorted");

constexpr std::size_t longestName()
{
    std::size_t longest = 0;
    for (const Entry &e : Entries)
        longest = std::max<std::size_t>(longest, e.length);
    return longest;
}
static_assert(longestName() == LongestReferenceName,
              "LongestReferenceName, which the composer sizes a buffer by, must be the table's longest name");

} // namespace

// The reference is made from its entry at each look-up: a table of them built at the first look-up
// cost a one-call brisklet-tags a quarter of its instructions, for the one reference a field holds.
std::optional<NamedReference> findNamedReference(std::string_view name)
{
    const auto it = std::lower_bound(Entries.begin(), Entries.end(), name,
                                     [](const Entry &e, std::string_view n) { return nameOf(e) < n; });
    if (it == Entries.end() || nameOf(*it) != name)
        return std::nullopt;
    return NamedReference{nameOf(*it), it->first, it->second};
}

} // namespace brisklet
