#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace brisklet {

/// The five fields of TagFields, in its order (and the order of the output lines).
enum class Field : std::size_t
{
    Title,
    Description,
    Keywords,
    RevisitAfter,
    CopyrightText
};

inline constexpr std::size_t FieldCount = 5;

/// How many characters (Unicode code points) each of the input window's edits holds, in Field order:
/// TitleEdit, ContEdit, KeyEdit, Revisit and Copy. With these limits every tag line is complete; the
/// description's reaches the line bound exactly (34 + 219 + 2 = 255).
inline constexpr std::array<std::size_t, FieldCount> InputLimits{219, 219, 219, 50, 219};

/// The input window's limit for one field.
constexpr std::size_t inputLimit(Field field)
{
    return InputLimits[static_cast<std::size_t>(field)];
}

/// What an edit that holds `limit` characters keeps of a paste of `utf8`: the text as a page keeps it
/// (pageText in text_rules.h: line breaks as blanks, forbidden characters dropped), then cut on whole
/// grapheme clusters at the limit (leftGraphemes).
std::string inputWindowText(std::string_view utf8, std::size_t limit);

} // namespace brisklet
