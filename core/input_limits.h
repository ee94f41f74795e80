#pragma once

#include <array>
#include <cstddef>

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

} // namespace brisklet
