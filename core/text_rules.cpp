#include "text_rules.h"

#include "utf8.h"

#include <utf8proc.h>

namespace brisklet {
namespace {

// utf8proc gives every unassigned code point the break class of a letter, but Unicode classes some
// reserved ones by where they lie: those in the pictographic blocks as Extended_Pictographic, so that
// a joiner before a future emoji keeps the sequence whole, and the reserved default-ignorables as
// controls. Each is segmented as an assigned character of its class would be.
char32_t segmentedAs(char32_t cp)
{
    if (cp < 0x2065 || utf8proc_category(utf8proc_int32_t(cp)) != UTF8PROC_CATEGORY_CN)
        return cp;
    constexpr char32_t Pictograph = 0x1F000;
    constexpr char32_t Control = 0x0001;
    if ((cp >= 0x1F000 && cp <= 0x1FAFF) || (cp >= 0x1FC00 && cp <= 0x1FFFD))
        return Pictograph;
    if (cp == 0x2065 || (cp >= 0xFFF0 && cp <= 0xFFF8) || (cp >= 0xE0000 && cp <= 0xE0FFF))
        return Control;
    return cp;
}

// walkPageText's reader of UTF-8, for pageText and pageCharacters.
struct Utf8Cursor
{
    std::string_view rest;

    bool empty() const { return rest.empty(); }
    char32_t take() { return takeCodePoint(rest); }
    bool takeLineFeed()
    {
        if (rest.empty() || rest.front() != '\n')
            return false;
        rest.remove_prefix(1);
        return true;
    }
};

} // namespace

std::string pageText(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size());
    Utf8Cursor cursor{utf8};
    walkPageText(cursor, [&](char32_t cp) {
        if (cp < 0x80)
            out += static_cast<char>(cp);
        else
            appendUtf8(out, cp);
    });
    return out;
}

std::u32string pageCharacters(std::string_view utf8)
{
    std::u32string out;
    out.reserve(utf8.size());
    Utf8Cursor cursor{utf8};
    walkPageText(cursor, [&](char32_t cp) { out += cp; });
    return out;
}

bool isGraphemeBreak(char32_t previous, char32_t next, std::int32_t &state)
{
    return utf8proc_grapheme_break_stateful(utf8proc_int32_t(segmentedAs(previous)),
                                            utf8proc_int32_t(segmentedAs(next)), &state);
}

std::string_view leftGraphemes(std::string_view utf8, std::size_t count)
{
    std::string_view rest = utf8;
    std::size_t clusterEnd = 0; // bytes up to the last boundary seen
    std::int32_t state = 0;
    char32_t previous = 0;
    for (std::size_t taken = 0; !rest.empty(); ++taken) {
        const std::size_t at = utf8.size() - rest.size();
        const char32_t cp = takeCodePoint(rest);
        if (taken == 0 || isGraphemeBreak(previous, cp, state))
            clusterEnd = at;
        if (taken == count)
            return utf8.substr(0, clusterEnd);
        previous = cp;
    }
    return utf8;
}

void appendNumericReference(std::string &out, char32_t cp)
{
    char digits[8];
    std::size_t n = 0;
    do {
        digits[n++] = static_cast<char>('0' + cp % 10);
        cp /= 10;
    } while (cp != 0);
    out += "&#";
    while (n > 0)
        out += digits[--n];
    out += ';';
}

std::string asciiReferences(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size());
    while (!utf8.empty()) {
        const char32_t cp = takeCodePoint(utf8);
        if (cp < 0x80)
            out += static_cast<char>(cp);
        else
            appendNumericReference(out, cp);
    }
    return out;
}

} // namespace brisklet
