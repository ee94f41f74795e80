// Feeds arbitrary bytes to ComposeTags and checks every result against the rules its header promises,
// with a model of those rules written apart from the composer. Any breach aborts, so libFuzzer keeps
// the input that caused it. The model shares only data with the composer, HTML's table of named
// references; for the grapheme clusters it asks ICU, a second Unicode library, where the composer
// asks utf8proc. Every input is composed twice, as UTF-8 and with the ASCII-only option.
//
// The input is split into the five fields in order: a backslash followed by any other byte ends a
// field, two backslashes stand for one, and whatever is left over after the fifth field is unused.

#include "core/html_references.h"
#include "core/tag_composer.h"

#include <unicode/ubrk.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

using brisklet::MaxTagLineLength;

struct Element
{
    std::string_view prefix;
    std::string_view suffix;
    char escaped;
    std::string_view entity;
};

constexpr std::array<Element, 5> Elements{{
    {"<TITLE>", "</TITLE>", '<', "&lt;"},
    {R"(<META NAME="DESCRIPTION" CONTENT=")", "\">", '"', "&quot;"},
    {R"(<META NAME="KEYWORDS" CONTENT=")", "\">", '"', "&quot;"},
    {R"(<META NAME="REVISIT-AFTER" CONTENT=")", "\">", '"', "&quot;"},
    {R"(<META NAME="COPYRIGHT" CONTENT=")", "\">", '"', "&quot;"},
}};

[[noreturn]] void breach(const char *rule, std::size_t field, std::string_view line)
{
    std::fprintf(stderr, "ComposeTags broke a rule: %s (field %zu)\nline: %.*s\n", rule, field,
                 static_cast<int>(line.size()), line.data());
    std::abort();
}

// The well-formed UTF-8 byte sequences, as Unicode tabulates them: the range of the lead byte and of
// each byte after it.
struct SequenceForm
{
    unsigned char leadLow, leadHigh;
    std::size_t length;
    std::array<std::array<unsigned char, 2>, 3> trail;
};

constexpr std::array<SequenceForm, 9> SequenceForms{{
    {0x00, 0x7F, 1, {}},
    {0xC2, 0xDF, 2, {{{0x80, 0xBF}}}},
    {0xE0, 0xE0, 3, {{{0xA0, 0xBF}, {0x80, 0xBF}}}},
    {0xE1, 0xEC, 3, {{{0x80, 0xBF}, {0x80, 0xBF}}}},
    {0xED, 0xED, 3, {{{0x80, 0x9F}, {0x80, 0xBF}}}},
    {0xEE, 0xEF, 3, {{{0x80, 0xBF}, {0x80, 0xBF}}}},
    {0xF0, 0xF0, 4, {{{0x90, 0xBF}, {0x80, 0xBF}, {0x80, 0xBF}}}},
    {0xF1, 0xF3, 4, {{{0x80, 0xBF}, {0x80, 0xBF}, {0x80, 0xBF}}}},
    {0xF4, 0xF4, 4, {{{0x80, 0x8F}, {0x80, 0xBF}, {0x80, 0xBF}}}},
}};

// How many bytes at the front of `bytes` form the longest start of a well-formed sequence, and
// whether that start is a whole sequence.
struct Match
{
    std::size_t length;
    bool complete;
};

Match matchSequence(std::string_view bytes)
{
    const auto lead = static_cast<unsigned char>(bytes[0]);
    for (const SequenceForm &form : SequenceForms) {
        if (lead < form.leadLow || lead > form.leadHigh)
            continue;
        std::size_t n = 1;
        while (n < form.length && n < bytes.size()) {
            const auto b = static_cast<unsigned char>(bytes[n]);
            if (b < form.trail[n - 1][0] || b > form.trail[n - 1][1])
                break;
            ++n;
        }
        return {n, n == form.length};
    }
    return {1, false};
}

bool isValidUtf8(std::string_view bytes)
{
    while (!bytes.empty()) {
        const Match m = matchSequence(bytes);
        if (!m.complete)
            return false;
        bytes.remove_prefix(m.length);
    }
    return true;
}

// The value of one whole well-formed sequence.
char32_t valueOf(std::string_view ch)
{
    static constexpr std::array<unsigned char, 5> leadMask{0, 0x7F, 0x1F, 0x0F, 0x07};
    char32_t value = static_cast<unsigned char>(ch[0]) & leadMask[ch.size()];
    for (std::size_t i = 1; i < ch.size(); ++i)
        value = value << 6 | (static_cast<unsigned char>(ch[i]) & 0x3F);
    return value;
}

bool isLineTerminator(char32_t c)
{
    static constexpr std::array<char32_t, 7> breaks{'\n', '\v', '\f', '\r', 0x85, 0x2028, 0x2029};
    return std::find(breaks.begin(), breaks.end(), c) != breaks.end();
}

// What HTML forbids in a page, as ranges; the breaks above are not among them.
bool isForbidden(char32_t c)
{
    struct Range
    {
        char32_t low, high;
    };
    static constexpr std::array<Range, 6> ranges{
        {{0x00, 0x08}, {0x0E, 0x1F}, {0x7F, 0x84}, {0x86, 0x9F}, {0xFDD0, 0xFDEF}, {0xFFFE, 0xFFFF}}};
    for (const Range &r : ranges)
        if (c >= r.low && c <= r.high)
            return true;
    return c > 0xFFFF && (c % 0x10000 == 0xFFFE || c % 0x10000 == 0xFFFF);
}

// Numeric references that read back as what they name with no parse error from an HTML parser.
bool namesAllowedCharacter(std::uint64_t n)
{
    if (n == 0 || n > 0x10FFFF || (n >= 0xD800 && n < 0xE000))
        return false;
    const auto c = static_cast<char32_t>(n);
    if (c < 0x20)
        return c == 9 || c == 10 || c == 12;
    if (c >= 0x7F && c < 0xA0)
        return false;
    return !isForbidden(c);
}

// One piece that a cut keeps or drops whole: what the line shows, its length there in characters, and
// what a reader takes it for.
struct Piece
{
    std::string shown;
    std::size_t cost;
    std::u32string meant;
};

bool isAlnum(char32_t c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// The length of the complete reference at the front of `s` (which starts with `&`), or 0, and what it
// stands for.
std::size_t referenceAt(std::u32string_view s, std::u32string &meant)
{
    std::size_t end = s.find(U';');
    if (end == std::u32string_view::npos || end < 2)
        return 0;
    const std::u32string_view inner = s.substr(1, end - 1);
    if (inner[0] == '#') {
        const bool hex = inner.size() > 1 && (inner[1] == 'x' || inner[1] == 'X');
        const std::u32string_view digits = inner.substr(hex ? 2 : 1);
        if (digits.empty())
            return 0;
        std::uint64_t n = 0;
        for (char32_t d : digits) {
            int v = -1;
            if (d >= '0' && d <= '9')
                v = int(d - '0');
            else if (hex && d >= 'a' && d <= 'f')
                v = int(d - 'a') + 10;
            else if (hex && d >= 'A' && d <= 'F')
                v = int(d - 'A') + 10;
            if (v < 0)
                return 0;
            n = std::min<std::uint64_t>(n * (hex ? 16 : 10) + unsigned(v), 0x110000);
        }
        if (!namesAllowedCharacter(n))
            return 0;
        meant = std::u32string(1, char32_t(n));
        return end + 1;
    }
    std::string name;
    for (char32_t c : inner) {
        if (!isAlnum(c))
            return 0;
        name += char(c);
    }
    const brisklet::NamedReference *named = brisklet::findNamedReference(name);
    if (!named)
        return 0;
    meant = std::u32string(1, named->first);
    if (named->second)
        meant += named->second;
    return end + 1;
}

void appendUtf8(std::string &out, char32_t c)
{
    if (c < 0x80) {
        out += char(c);
        return;
    }
    const int n = c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
    static constexpr std::array<unsigned char, 5> lead{0, 0, 0xC0, 0xE0, 0xF0};
    out += char(lead[n] | (c >> (6 * (n - 1))));
    for (int i = n - 2; i >= 0; --i)
        out += char(0x80 | ((c >> (6 * i)) & 0x3F));
}

// What the field's text should turn into before any cut: each ill-formed start a U+FFFD, each line
// terminator a blank (CR LF being one), each forbidden character gone; then the element's escape, the
// references as typed, every other `&` escaped unless the end, a blank, a tab, `<`, `&` or the
// element's escaped character follows, and in ASCII mode every other character as `&#N;`.
std::vector<Piece> expectedPieces(std::string_view text, const Element &element, bool ascii)
{
    std::u32string chars;
    while (!text.empty()) {
        const Match m = matchSequence(text);
        char32_t c = m.complete ? valueOf(text.substr(0, m.length)) : 0xFFFD;
        text.remove_prefix(m.length);
        if (isLineTerminator(c)) {
            if (c == '\r' && !text.empty() && text.front() == '\n')
                text.remove_prefix(1);
            c = ' ';
        }
        if (!isForbidden(c))
            chars += c;
    }

    std::vector<Piece> pieces;
    for (std::size_t i = 0; i < chars.size();) {
        const char32_t c = chars[i];
        Piece piece{{}, 1, std::u32string(1, c)};
        std::size_t used = 1;
        if (c == '&') {
            if (const std::size_t n = referenceAt(std::u32string_view(chars).substr(i), piece.meant);
                n != 0) {
                for (std::size_t k = 0; k < n; ++k)
                    piece.shown += char(chars[i + k]);
                used = n;
            } else if (i + 1 == chars.size() || chars[i + 1] == ' ' || chars[i + 1] == '\t' ||
                       chars[i + 1] == '<' || chars[i + 1] == '&' ||
                       chars[i + 1] == static_cast<unsigned char>(element.escaped)) {
                piece.shown += '&';
            } else {
                piece.shown += "&amp;";
            }
            piece.cost = piece.shown.size();
        } else if (c == static_cast<unsigned char>(element.escaped)) {
            piece.shown += element.entity;
            piece.cost = piece.shown.size();
        } else if (ascii && c >= 0x80) {
            piece.shown += "&#";
            piece.shown += std::to_string(unsigned(c));
            piece.shown += ';';
            piece.cost = piece.shown.size();
        } else {
            appendUtf8(piece.shown, c);
        }
        pieces.push_back(std::move(piece));
        i += used;
    }
    return pieces;
}

// For each piece, whether ICU starts a grapheme cluster with it, reading the text a reader sees.
std::vector<bool> clusterStarts(const std::vector<Piece> &pieces)
{
    std::u16string seen;
    std::vector<std::int32_t> offsets;
    for (const Piece &piece : pieces) {
        offsets.push_back(std::int32_t(seen.size()));
        for (char32_t c : piece.meant) {
            if (c > 0xFFFF) {
                seen += char16_t(U16_LEAD(c));
                seen += char16_t(U16_TRAIL(c));
            } else {
                seen += char16_t(c);
            }
        }
    }
    UErrorCode status = U_ZERO_ERROR;
    static UBreakIterator *const iterator = ubrk_open(UBRK_CHARACTER, "", nullptr, 0, &status);
    if (U_FAILURE(status) || !iterator) {
        std::fprintf(stderr, "ICU has no character break iterator\n");
        std::abort();
    }
    ubrk_setText(iterator, seen.data(), std::int32_t(seen.size()), &status);
    std::vector<bool> starts;
    for (std::int32_t offset : offsets)
        starts.push_back(ubrk_isBoundary(iterator, offset) != 0);
    return starts;
}

void checkLine(std::size_t field, std::string_view text, std::string_view line, bool ascii)
{
    const Element &element = Elements[field];
    if (!isValidUtf8(line))
        breach("the line is not valid UTF-8", field, line);
    std::size_t length = 0;
    for (std::string_view rest = line; !rest.empty(); ++length) {
        const std::string_view ch = rest.substr(0, matchSequence(rest).length);
        const char32_t c = valueOf(ch);
        if (isLineTerminator(c))
            breach("a line terminator inside the line", field, line);
        if (isForbidden(c))
            breach("a character HTML forbids inside the line", field, line);
        if (ascii && c >= 0x80)
            breach("a character outside ASCII in an ASCII-only line", field, line);
        rest.remove_prefix(ch.size());
    }
    if (length > MaxTagLineLength)
        breach("the line is longer than 255 characters", field, line);
    if (!line.starts_with(element.prefix))
        breach("the line does not start with its element's opening text", field, line);
    if (!line.ends_with(element.suffix) || line.size() < element.prefix.size() + element.suffix.size())
        breach("the line does not end with its element's closing text", field, line);

    std::string_view body = line.substr(element.prefix.size());
    body.remove_suffix(element.suffix.size());
    if (body.find(element.escaped) != std::string_view::npos)
        breach("an unescaped character that would end the element early", field, line);

    // The body must be the longest run of whole clusters, from the start, that fits the bound.
    const std::vector<Piece> pieces = expectedPieces(text, element, ascii);
    const std::vector<bool> starts = clusterStarts(pieces);
    const std::size_t room = MaxTagLineLength - element.prefix.size() - element.suffix.size();
    std::string expected;
    std::size_t used = 0;
    for (std::size_t k = 0; k < pieces.size();) {
        std::size_t next = k + 1;
        while (next < pieces.size() && !starts[next])
            ++next;
        std::size_t cost = 0;
        std::string cluster;
        for (std::size_t j = k; j < next; ++j) {
            cost += pieces[j].cost;
            cluster += pieces[j].shown;
        }
        if (used + cost > room)
            break;
        used += cost;
        expected += cluster;
        k = next;
    }
    if (body != expected) {
        if (expected.starts_with(body))
            breach("the text was cut shorter than the bound needs", field, line);
        breach("the text differs from the field, or a cluster or reference was split", field, line);
    }
}

// Takes one field off the front of `input`, by the escaping rule at the top of this file.
std::string takeField(std::string_view &input)
{
    std::string field;
    while (!input.empty()) {
        const char c = input.front();
        input.remove_prefix(1);
        if (c == '\\') {
            if (input.empty())
                break;
            const char next = input.front();
            input.remove_prefix(1);
            if (next != '\\')
                break;
        }
        field += c;
    }
    return field;
}

// The text between an XHTML element's fixed parts: XML must read it as text, so it holds no '<'
// or '>', no '"' in an attribute, no control character but tab and line feed, and each '&' starts
// one of XML's five named references or a numeric one to a character XML allows.
void checkXmlText(std::size_t field, std::string_view body, std::string_view line)
{
    if (!isValidUtf8(body))
        breach("an XHTML element is not valid UTF-8", field, line);
    for (std::size_t i = 0; i < body.size(); ++i) {
        const char c = body[i];
        if (c == '<' || c == '>' || (c == '"' && field != 0))
            breach("an XHTML element holds a character XML reads as markup", field, line);
        if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n')
            breach("an XHTML element holds a control character", field, line);
        if (c != '&')
            continue;
        const std::string_view rest = body.substr(i);
        bool known = false;
        for (const std::string_view name : {"&amp;", "&lt;", "&gt;", "&quot;", "&apos;"})
            known = known || rest.starts_with(name);
        if (!known && rest.starts_with("&#")) {
            const bool hex = rest.size() > 2 && (rest[2] == 'x' || rest[2] == 'X');
            const std::size_t semi = rest.find(';');
            std::uint64_t value = 0;
            bool digits = semi != std::string_view::npos && semi > (hex ? 3u : 2u);
            for (std::size_t k = hex ? 3 : 2; digits && k < semi; ++k) {
                const char d = rest[k];
                const int v = d >= '0' && d <= '9'          ? d - '0'
                              : hex && d >= 'a' && d <= 'f' ? d - 'a' + 10
                              : hex && d >= 'A' && d <= 'F' ? d - 'A' + 10
                                                            : -1;
                digits = v >= 0;
                value =
                    std::min<std::uint64_t>(value * (hex ? 16 : 10) + std::uint64_t(v < 0 ? 0 : v), 0x110000);
            }
            known =
                digits && (value == 0x9 || value == 0xA || (value >= 0x20 && value <= 0xD7FF) ||
                           (value >= 0xE000 && value <= 0xFFFD) || (value >= 0x10000 && value <= 0x10FFFF));
        }
        if (!known)
            breach("an '&' in an XHTML element starts no reference XML knows", field, line);
    }
}

// The other styles spell the same elements: the lower case one has the upper case one's text, and
// the XHTML one is text that XML reads.
void checkStyles(std::size_t field, std::string_view text, bool ascii)
{
    using brisklet::TagStyle;
    const auto upper = brisklet::ComposeTag(field, text, {.asciiOnly = ascii});
    const auto lower = brisklet::ComposeTag(field, text, {.asciiOnly = ascii, .style = TagStyle::Lower});
    const auto xhtml = brisklet::ComposeTag(field, text, {.asciiOnly = ascii, .style = TagStyle::Xhtml});
    if (!upper || !lower || !xhtml)
        breach("a style gave no element for a filled field", field, "");
    const std::size_t open = field == 0 ? 7 : upper->line.find("CONTENT=\"") + 9;
    const std::size_t close = field == 0 ? 8 : 2;
    std::string expected = upper->line;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        if ((i < open || i >= expected.size() - close) && expected[i] >= 'A' && expected[i] <= 'Z')
            expected[i] = static_cast<char>(expected[i] - 'A' + 'a');
    }
    if (lower->line != expected)
        breach("the lower case element differs from the upper case one in more than case", field,
               lower->line);
    const std::string_view line = xhtml->line;
    const std::size_t xmlClose = field == 0 ? 8 : 4;
    if (line.size() < open + xmlClose || line.substr(0, open) != std::string_view(expected).substr(0, open) ||
        line.substr(line.size() - xmlClose) != (field == 0 ? "</title>" : "\" />"))
        breach("an XHTML element has the wrong fixed parts", field, line);
    checkXmlText(field, line.substr(open, line.size() - open - xmlClose), line);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    std::string_view input(reinterpret_cast<const char *>(data), size);
    std::array<std::string, 5> texts;
    for (std::string &text : texts)
        text = takeField(input);

    const brisklet::TagFields fields{texts[0], texts[1], texts[2], texts[3], texts[4]};
    for (const bool ascii : {false, true}) {
        const std::vector<std::string> lines = brisklet::ComposeTags(fields, {.asciiOnly = ascii});
        std::size_t next = 0;
        for (std::size_t field = 0; field < texts.size(); ++field) {
            if (texts[field].empty())
                continue;
            if (next == lines.size())
                breach("a filled field gave no line, or the lines are out of order", field, "");
            checkLine(field, texts[field], lines[next], ascii);
            checkStyles(field, texts[field], ascii);
            ++next;
        }
        if (next != lines.size())
            breach("more lines than filled fields", lines.size(), lines.back());
    }
    return 0;
}
