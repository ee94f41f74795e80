#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace brisklet {

/// The five texts that go into the head elements, in output order. All are UTF-8.
struct TagFields
{
    std::string Title;
    std::string Description;
    std::string Keywords;
    std::string RevisitAfter;
    std::string CopyrightText;
};

/// The longest tag line, in characters (Unicode code points).
inline constexpr std::size_t MaxTagLineLength = 255;

/// Turns the fields into tag lines: one TITLE element and up to four META elements, in fixed order,
/// leaving out each empty field. Each line is valid UTF-8 of at most MaxTagLineLength characters,
/// with no line terminator, and always ends in its element's complete closing text: a field too long
/// for the bound has its text cut, never the element. Inside the title `<` is written `&lt;`, inside
/// a CONTENT attribute `"` is written `&quot;`; a line break in a field becomes one blank, and an
/// invalid UTF-8 byte becomes U+FFFD.
std::vector<std::string> ComposeTags(const TagFields &fields);

} // namespace brisklet
