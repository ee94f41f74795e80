// Feeds arbitrary bytes to ComposeTags and checks every result against the rules its header promises,
// with a model of those rules written apart from the composer. Any breach aborts, so libFuzzer keeps
// the input that caused it.
//
// The input is split into the five fields in order: a backslash followed by any other byte ends a
// field, two backslashes stand for one, and whatever is left over after the fifth field is unused.

#include "core/tag_composer.h"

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

bool isLineTerminator(std::string_view ch)
{
    return ch == "\r" || ch == "\n" || ch == "\xC2\x85" || ch == "\xE2\x80\xA8" || ch == "\xE2\x80\xA9";
}

// What the field's text should turn into before any cut, as pieces that a cut keeps or drops whole:
// one character, or one entity. Each ill-formed start becomes U+FFFD and each line terminator a
// blank, CR LF being one. The pieces view `text` or string literals.
std::vector<std::string_view> expectedPieces(std::string_view text, const Element &element)
{
    std::vector<std::string_view> pieces;
    pieces.reserve(text.size());
    while (!text.empty()) {
        const Match m = matchSequence(text);
        std::string_view ch = m.complete ? text.substr(0, m.length) : "\xEF\xBF\xBD";
        text.remove_prefix(m.length);
        if (isLineTerminator(ch)) {
            if (ch == "\r" && !text.empty() && text.front() == '\n')
                text.remove_prefix(1);
            ch = " ";
        }
        pieces.push_back(ch.size() == 1 && ch[0] == element.escaped ? element.entity : ch);
    }
    return pieces;
}

void checkLine(std::size_t field, std::string_view text, std::string_view line)
{
    const Element &element = Elements[field];
    if (!isValidUtf8(line))
        breach("the line is not valid UTF-8", field, line);
    std::size_t length = 0;
    for (std::string_view rest = line; !rest.empty(); ++length) {
        const std::string_view ch = rest.substr(0, matchSequence(rest).length);
        if (isLineTerminator(ch))
            breach("a line terminator inside the line", field, line);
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

    // The body must be the longest run of whole pieces, from the start, that fits the bound.
    const std::size_t room = MaxTagLineLength - element.prefix.size() - element.suffix.size();
    std::size_t used = 0;
    for (std::string_view piece : expectedPieces(text, element)) {
        const std::size_t cost = piece == element.entity ? piece.size() : 1;
        if (body.empty()) {
            if (used + cost <= room)
                breach("the text was cut shorter than the bound needs", field, line);
            return;
        }
        if (!body.starts_with(piece))
            breach("the text differs from the field, or an entity or character was split", field, line);
        body.remove_prefix(piece.size());
        used += cost;
    }
    if (!body.empty())
        breach("the line holds more than the field's text", field, line);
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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    std::string_view input(reinterpret_cast<const char *>(data), size);
    std::array<std::string, 5> texts;
    for (std::string &text : texts)
        text = takeField(input);

    const brisklet::TagFields fields{texts[0], texts[1], texts[2], texts[3], texts[4]};
    const std::vector<std::string> lines = brisklet::ComposeTags(fields);

    std::size_t next = 0;
    for (std::size_t field = 0; field < texts.size(); ++field) {
        if (texts[field].empty())
            continue;
        if (next == lines.size())
            breach("a filled field gave no line, or the lines are out of order", field, "");
        checkLine(field, texts[field], lines[next]);
        ++next;
    }
    if (next != lines.size())
        breach("more lines than filled fields", lines.size(), lines.back());
    return 0;
}
