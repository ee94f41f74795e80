#include "text_rules.h"

#include "utf8.h"

namespace brisklet {
namespace {

// The one walk behind foldLineBreaks and pageText.
std::string rewrite(std::string_view utf8, bool dropForbidden)
{
    std::string out;
    out.reserve(utf8.size());
    while (!utf8.empty()) {
        const char32_t cp = takeCodePoint(utf8);
        if (isLineBreak(cp)) {
            if (cp == '\r' && !utf8.empty() && utf8.front() == '\n')
                utf8.remove_prefix(1);
            out += ' ';
        } else if (!dropForbidden || !isForbiddenCharacter(cp)) {
            appendUtf8(out, cp);
        }
    }
    return out;
}

} // namespace

std::string foldLineBreaks(std::string_view utf8)
{
    return rewrite(utf8, false);
}

std::string pageText(std::string_view utf8)
{
    return rewrite(utf8, true);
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
