#pragma once

#include "core/fields.h"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace brisklet {

/// The input window's limits in Field order (TitleEdit, ContEdit, KeyEdit, Revisit and Copy), as
/// Fields gives them; the window description keeps the same numbers for Designer.
inline constexpr std::array<std::size_t, FieldCount> InputLimits = [] {
    std::array<std::size_t, FieldCount> limits{};
    for (std::size_t f = 0; f < FieldCount; ++f)
        limits[f] = Fields[f].inputLimit;
    return limits;
}();

/// The input window's limit for one field.
constexpr std::size_t inputLimit(Field field)
{
    return facts(field).inputLimit;
}

/// What an edit that holds `limit` characters keeps of a paste of `utf8`: the text as a page keeps it
/// (pageText in text_rules.h: line breaks as blanks, forbidden characters dropped), then cut on whole
/// grapheme clusters at the limit (leftGraphemes).
std::string inputWindowText(std::string_view utf8, std::size_t limit);

} // namespace brisklet
