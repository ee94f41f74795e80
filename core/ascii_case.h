#pragma once

#include <algorithm>
#include <string_view>

namespace brisklet {

/// `c` in lower case if it is an ASCII capital. HTML's names compare in ASCII case, never in the
/// locale's.
constexpr char asciiLower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

/// Whether `a` and `b` are the same text in ASCII case.
constexpr bool equalsIgnoringCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) { return asciiLower(x) == asciiLower(y); });
}

/// Whether `text` starts with `start` in ASCII case.
constexpr bool startsWithIgnoringCase(std::string_view text, std::string_view start)
{
    return text.size() >= start.size() && equalsIgnoringCase(text.substr(0, start.size()), start);
}

} // namespace brisklet
