#pragma once

#include "core/fields.h"
#include "core/input_limits.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace brisklet {

/// The longest tag line, in characters (Unicode code points).
inline constexpr std::size_t MaxTagLineLength = 255;

/// How the elements are spelt: the design's upper case, the lower case of a page written so, or
/// XHTML, which a page that is XML needs (lower case, ` />` closing each META, and XML's escapes).
enum class TagStyle
{
    Upper,
    Lower,
    Xhtml
};

/// How ComposeTags writes its lines.
struct ComposeOptions
{
    /// Write every character outside ASCII as a decimal numeric character reference (`&#232;`), so
    /// that the lines mean the same in a page of any ASCII-based encoding. A reference counts its
    /// full length against the bound and is never split.
    bool asciiOnly = false;
    /// With asciiOnly: count each reference it makes as the one character it stands for, so that
    /// references made for a page's encoding never shorten what its reader sees.
    bool referencesCountAsOne = false;
    TagStyle style = TagStyle::Upper;
    /// Name the META elements by HTTP-EQUIV instead of NAME, the old form some pages use.
    bool httpEquiv = false;
};

/// What ComposeTags noticed beyond the lines it gives.
struct ComposeReport
{
    /// The fields whose element was left out because their first character as a reader sees it (a
    /// letter with all its combining marks, say) is alone longer than the room the line leaves it.
    std::vector<Field> firstCharacterTooLong;
};

/// One field's element, and how much of the field's text the bound kept.
struct ComposedTag
{
    std::string line;
    std::size_t keptCharacters = 0; // of the text's characters, after line breaks are folded
    std::size_t characters = 0;
    bool cut() const { return keptCharacters < characters; }
};

/// The element of one field (its place in Fields: 0 the title, 4 the copyright) as ComposeTags writes
/// it; none when its text comes out empty (see ComposeTags).
std::optional<ComposedTag> ComposeTag(std::size_t field, std::string_view text,
                                      const ComposeOptions &options = {});

/// Turns the fields into tag lines: one TITLE element and up to four META elements, in fixed order,
/// leaving out each field whose text comes out empty: an empty field, one made only of characters
/// the page drops, and one whose first character is too long for the line, which `report` (when
/// given) names. Each line is valid UTF-8 of at most
/// MaxTagLineLength characters, with no line terminator, and always ends in its element's complete
/// closing text: a field too long for the bound has its text cut, never the element.
///
/// Each field reads back in a browser as it was typed:
/// - Every line break (CR, LF, CR LF taken together, VT, FF, NEL, U+2028, U+2029) becomes one blank;
///   the characters HTML forbids (isForbiddenCharacter in text_rules.h) are dropped; an ill-formed UTF-8
///   sequence becomes one U+FFFD.
/// - Inside the title `<` is written `&lt;`, inside a CONTENT attribute `"` is written `&quot;`.
/// - A complete character reference stays as typed: `&name;` with one of HTML's named references,
///   or `&#N;` / `&#xH;` naming a character that HTML reads without a parse error (not 0, a
///   surrogate, past U+10FFFF, a noncharacter, CR or another control other than tab, LF and FF).
///   An `&` at the end of the text or before a blank, a tab, `<` or another `&` means itself to every
///   HTML parser and stays; any other `&` is written `&amp;`, since a reader would take it for the
///   start of a reference (or, for parsers that follow earlier HTML rules, complain about it).
/// - The bound counts characters as they stand in the line, so a reference counts its full length.
///   The cut falls at the end of an extended grapheme cluster (Unicode's text segmentation, with a
///   reference taken as the character it stands for) and leaves a reference that does not fit out
///   whole, with everything after it.
/// - In the XHTML style the text is escaped for XML as well: `&` always as `&amp;` unless it starts
///   a reference XML knows (`&amp;`, `&lt;`, `&gt;`, `&quot;`, `&apos;`, or a numeric one to a
///   character XML allows), any other named reference becomes its character (a numeric reference
///   with asciiOnly), a reference to a form feed, which XML cannot hold, becomes a blank, and `<`
///   and `>` are written `&lt;` and `&gt;` everywhere.
std::vector<std::string> ComposeTags(const TagFields &fields, const ComposeOptions &options = {},
                                     ComposeReport *report = nullptr);

} // namespace brisklet
