#include "tag_composer.h"

#include "html_references.h"
#include "text_rules.h"
#include "utf8.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>
#include <utility>

namespace brisklet {
namespace {

// All templates are ASCII, so their byte counts are their character counts.
struct Template
{
    std::string_view prefix;
    std::string_view suffix;
    char32_t escaped;        // the one character this element cannot hold as typed
    std::string_view entity; // what stands for it instead
};

constexpr bool isAsciiDigit(char32_t c)
{
    return c >= '0' && c <= '9';
}

constexpr bool isAsciiAlphanumeric(char32_t c)
{
    return isAsciiDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

constexpr int hexDigitValue(char32_t c)
{
    if (isAsciiDigit(c))
        return int(c - '0');
    if (c >= 'a' && c <= 'f')
        return int(c - 'a' + 10);
    if (c >= 'A' && c <= 'F')
        return int(c - 'A' + 10);
    return -1;
}

// Whether an `&` before `next` reads as itself to every HTML parser, without a complaint. Before a
// letter, a digit or `#` a reader takes it for the start of a reference; before other characters
// today's rules read it as itself, but parsers built to earlier ones (html5lib among them) report
// an error, so only these few neighbours are left alone (and the element's escaped character, which
// is written as a reference and so starts with `&`).
constexpr bool meansItself(char32_t next)
{
    return next == ' ' || next == '\t' || next == '<' || next == '&';
}

// Whether a numeric reference to `cp` reads back as `cp` without a parse error. HTML replaces 0,
// surrogates and values past U+10FFFF, maps most C1 controls to windows-1252's characters, and flags
// CR, the other controls that are not ASCII whitespace, and the noncharacters.
constexpr bool isReferenceable(char32_t cp)
{
    if (cp == 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return false;
    if (cp == '\t' || cp == '\n' || cp == '\f')
        return true;
    if (cp < 0x20 || (cp >= 0x7F && cp <= 0x9F))
        return false;
    return !isForbiddenCharacter(cp);
}

// A complete character reference at the front of `text` (which starts with `&`): its length, all
// ASCII, and the one or two characters it stands for.
struct Reference
{
    std::size_t length;
    char32_t first;
    char32_t second;
};

std::optional<Reference> completeReference(std::u32string_view text)
{
    std::size_t i = 1;
    if (i < text.size() && text[i] == '#') {
        ++i;
        const bool hex = i < text.size() && (text[i] == 'x' || text[i] == 'X');
        if (hex)
            ++i;
        const std::size_t digits = i;
        char32_t value = 0;
        for (; i < text.size(); ++i) {
            const int digit = hex ? hexDigitValue(text[i]) : isAsciiDigit(text[i]) ? int(text[i] - '0') : -1;
            if (digit < 0)
                break;
            value = std::min<char32_t>(value * (hex ? 16 : 10) + char32_t(digit), 0x110000);
        }
        if (i == digits || i == text.size() || text[i] != ';' || !isReferenceable(value))
            return std::nullopt;
        return Reference{i + 1, value, 0};
    }

    while (i < text.size() && i <= LongestReferenceName && isAsciiAlphanumeric(text[i]))
        ++i;
    if (i == 1 || i == text.size() || text[i] != ';')
        return std::nullopt;
    std::array<char, LongestReferenceName> name;
    for (std::size_t k = 1; k < i; ++k)
        name[k - 1] = static_cast<char>(text[k]);
    const std::optional<NamedReference> named = findNamedReference(std::string_view(name.data(), i - 1));
    if (!named)
        return std::nullopt;
    return Reference{i + 1, named->first, named->second};
}

// Whether appendLine wrote the field's element, and if not, why.
enum class Appended
{
    Line,
    EmptyText,    // nothing of the field stands in a page
    FirstTooLong, // its first cluster alone is longer than the room
};

Appended appendLine(std::vector<std::string> &lines, const Template &tpl, std::string_view field,
                    bool asciiOnly)
{
    if (field.empty())
        return Appended::EmptyText;

    const std::u32string text = pageCharacters(field);
    std::string body;
    body.reserve(field.size() + 16);

    // The clusters are those of the text a reader sees, so a reference joins its neighbours as the
    // character it stands for does.
    std::int32_t state = 0;
    char32_t previous = 0;
    const auto startsCluster = [&](char32_t first, char32_t second, bool atStart) {
        // Between two ASCII characters a cluster always ends (the line breaks are gone by now), and
        // after one the segmenter needs no memory; this keeps plain text quick.
        if (first < 0x80 && previous < 0x80 && second == 0) {
            state = 0;
            previous = first;
            return true;
        }
        const bool starts = atStart || isGraphemeBreak(previous, first, state);
        previous = first;
        if (second != 0) {
            isGraphemeBreak(previous, second, state);
            previous = second;
        }
        return starts;
    };

    // Each character or reference is written whole; the first that takes the text past the bound
    // cuts it back to where its cluster starts.
    const std::size_t room = MaxTagLineLength - tpl.prefix.size() - tpl.suffix.size();
    std::size_t written = 0;      // characters, as they stand in the page
    std::size_t clusterStart = 0; // where the cluster being written starts in `body`
    std::size_t kept = std::string::npos;
    for (std::size_t i = 0; i < text.size();) {
        const char32_t cp = text[i];
        const std::size_t start = body.size();
        Reference meant{1, cp, 0};
        if (cp == '&') {
            if (const auto typed = completeReference(std::u32string_view(text).substr(i))) {
                meant = *typed;
                for (std::size_t k = 0; k < meant.length; ++k)
                    body += static_cast<char>(text[i + k]);
            } else if (i + 1 == text.size() || meansItself(text[i + 1]) || text[i + 1] == tpl.escaped) {
                body += '&';
            } else {
                body += "&amp;";
            }
        } else if (cp == tpl.escaped) {
            body += tpl.entity;
        } else if (asciiOnly && cp >= 0x80) {
            appendNumericReference(body, cp);
        } else if (cp < 0x80) {
            body += static_cast<char>(cp);
        } else {
            appendUtf8(body, cp);
        }
        if (startsCluster(meant.first, meant.second, i == 0))
            clusterStart = start;
        written += cp >= 0x80 && !asciiOnly ? 1 : body.size() - start;
        if (written > room) {
            kept = clusterStart;
            break;
        }
        i += meant.length;
    }

    // An element with nothing in it says nothing; the window gives none for such a field either.
    if (body.empty())
        return Appended::EmptyText;
    if (kept == 0)
        return Appended::FirstTooLong;
    std::string line;
    line.reserve(tpl.prefix.size() + std::min(kept, body.size()) + tpl.suffix.size());
    line += tpl.prefix;
    line.append(body, 0, kept);
    line += tpl.suffix;
    lines.push_back(std::move(line));
    return Appended::Line;
}

} // namespace

std::vector<std::string> ComposeTags(const TagFields &fields, const ComposeOptions &options,
                                     ComposeReport *report)
{
    static constexpr Template title{"<TITLE>", "</TITLE>", U'<', "&lt;"};
    static constexpr auto meta = [](std::string_view prefix) {
        return Template{prefix, "\">", U'"', "&quot;"};
    };
    static constexpr std::array<Template, 4> metas{
        meta(R"(<META NAME="DESCRIPTION" CONTENT=")"),
        meta(R"(<META NAME="KEYWORDS" CONTENT=")"),
        meta(R"(<META NAME="REVISIT-AFTER" CONTENT=")"),
        meta(R"(<META NAME="COPYRIGHT" CONTENT=")"),
    };

    std::vector<std::string> lines;
    lines.reserve(5);
    const std::array<std::pair<const Template *, const std::string *>, FieldCount> order{{
        {&title, &fields.Title},
        {&metas[0], &fields.Description},
        {&metas[1], &fields.Keywords},
        {&metas[2], &fields.RevisitAfter},
        {&metas[3], &fields.CopyrightText},
    }};
    for (std::size_t f = 0; f < FieldCount; ++f)
        if (appendLine(lines, *order[f].first, *order[f].second, options.asciiOnly) ==
                Appended::FirstTooLong &&
            report)
            report->firstCharacterTooLong.push_back(static_cast<Field>(f));
    return lines;
}

} // namespace brisklet
