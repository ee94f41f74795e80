#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The rules for what a typed text may hold once it stands in a page, written once for the composer,
// the edits and the command line. Texts are UTF-8; the predicates work on code points so that Qt code
// can apply them to a QString's characters.

namespace brisklet {

/// Unicode's mandatory line breaks: CR, LF, VT, FF, NEL (U+0085), LINE SEPARATOR (U+2028) and
/// PARAGRAPH SEPARATOR (U+2029). A CR directly followed by an LF is one break, not two.
constexpr bool isLineBreak(char32_t cp)
{
    return (cp >= 0x0A && cp <= 0x0D) || cp == 0x85 || cp == 0x2028 || cp == 0x2029;
}

/// A blank between words, as a page's indentation and a caption's word breaks see one: a space or a
/// tab.
constexpr bool isBlank(char32_t cp)
{
    return cp == ' ' || cp == '\t';
}

/// The characters HTML forbids in a page's text: NUL, the C0 controls other than tab and the line
/// breaks, DEL, the C1 controls other than NEL, and the noncharacters (U+FDD0 to U+FDEF and the last
/// two code points of every plane, U+xFFFE and U+xFFFF). No line break is forbidden: those fold.
constexpr bool isForbiddenCharacter(char32_t cp)
{
    if (cp < 0x20)
        return cp != '\t' && !isLineBreak(cp);
    if (cp >= 0x7F && cp <= 0x9F)
        return cp != 0x85;
    return (cp >= 0xFDD0 && cp <= 0xFDEF) || (cp & 0xFFFE) == 0xFFFE;
}

/// What a page keeps of a typed text: each line break (CR LF taken together) as one blank, the
/// forbidden characters dropped, and each ill-formed UTF-8 sequence as one U+FFFD.
std::string pageText(std::string_view utf8);

/// pageText's rule as one walk over a text in any encoding. `cursor` reads it: `empty()`, `take()`
/// (removes and returns the next code point) and `takeLineFeed()` (removes an LF that comes next, and
/// says whether it did); `keep` takes each character a page keeps, a blank for each line break.
template <class Cursor, class Keep> void walkPageText(Cursor &cursor, Keep &&keep)
{
    while (!cursor.empty()) {
        const char32_t cp = cursor.take();
        if (isLineBreak(cp)) {
            if (cp == '\r')
                cursor.takeLineFeed();
            keep(U' ');
        } else if (!isForbiddenCharacter(cp)) {
            keep(cp);
        }
    }
}

/// pageText's result as code points, for callers that go on to read it character by character.
std::u32string pageCharacters(std::string_view utf8);

/// Whether an extended grapheme cluster boundary lies between `previous` and `next`, by Unicode's text
/// segmentation rules. `state` carries what the rules remember along one text: start it at 0.
bool isGraphemeBreak(char32_t previous, char32_t next, std::int32_t &state);

/// The longest start of `utf8` that holds at most `count` characters (code points) and ends where an
/// extended grapheme cluster ends, by Unicode's text segmentation: how the input window's edits cut a
/// paste at their limit, so that no part of a flag, an accented letter or a joined emoji is left. An
/// ill-formed sequence counts as the one U+FFFD it reads as.
std::string_view leftGraphemes(std::string_view utf8, std::size_t count);

/// Appends `&#N;`, the decimal numeric character reference for `cp`.
void appendNumericReference(std::string &out, char32_t cp);

/// `utf8` with every character outside ASCII written as a decimal numeric character reference
/// (`Crème` gives `Cr&#232;me`), so that the text means the same in a page of any ASCII-based
/// encoding; ill-formed sequences count as U+FFFD. The composer does this itself when asked (see
/// ComposeOptions) rather than over its finished lines, because its bound counts characters as they
/// stand in the page: a reference counts its full length and is never split by a cut, whereas
/// rewriting a composed line afterwards would take it past the bound.
std::string asciiReferences(std::string_view utf8);

} // namespace brisklet
