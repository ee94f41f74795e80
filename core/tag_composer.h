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

/// How ComposeTags writes its lines.
struct ComposeOptions
{
    /// Write every character outside ASCII as a decimal numeric character reference (`&#232;`), so
    /// that the lines mean the same in a page of any ASCII-based encoding. A reference counts its
    /// full length against the bound and is never split.
    bool asciiOnly = false;
};

/// Turns the fields into tag lines: one TITLE element and up to four META elements, in fixed order,
/// leaving out each empty field. Each line is valid UTF-8 of at most MaxTagLineLength characters,
/// with no line terminator, and always ends in its element's complete closing text: a field too long
/// for the bound has its text cut, never the element. Inside the title `<` is written `&lt;`, inside
/// a CONTENT attribute `"` is written `&quot;`. Each line terminator in a field (CR, LF, CR LF taken
/// together, NEL U+0085, LINE SEPARATOR U+2028, PARAGRAPH SEPARATOR U+2029) becomes one blank, and an
/// ill-formed UTF-8 sequence becomes one U+FFFD; both count as one character against the bound. An entity is
/// never cut: when it does not fit whole, the text ends before it.
std::vector<std::string> ComposeTags(const TagFields &fields, const ComposeOptions &options = {});

} // namespace brisklet
