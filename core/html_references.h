#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace brisklet {

/// One of HTML's named character references and the one or two characters it stands for.
struct NamedReference
{
    std::string_view name; // without the `&` and the `;`
    char32_t first;
    char32_t second; // 0 when the name stands for one character
};

/// The named reference `&name;`, or nothing when HTML has none by that name (names are case-sensitive).
std::optional<NamedReference> findNamedReference(std::string_view name);

/// The length of the longest name, without `&` and `;` (checked against the table when it is built).
inline constexpr std::size_t LongestReferenceName = 31;

} // namespace brisklet
