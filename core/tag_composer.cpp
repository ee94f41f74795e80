#include "tag_composer.h"

#include "ascii_case.h"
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
    std::string prefix;
    std::string suffix;
    bool isTitle = false;
};

// The element of a field in a style: the five elements' one table.
Template templateOf(std::size_t field, const ComposeOptions &options)
{
    const auto cased = [&](std::string_view text) {
        std::string out(text);
        if (options.style != TagStyle::Upper)
            std::transform(out.begin(), out.end(), out.begin(), asciiLower);
        return out;
    };
    const std::string_view metaName = Fields[field].metaName;
    if (metaName.empty())
        return {cased("<TITLE>"), cased("</TITLE>"), true};
    return {cased(options.httpEquiv ? "<META HTTP-EQUIV=\"" : "<META NAME=\"") + cased(metaName) +
                cased("\" CONTENT=\""),
            options.style == TagStyle::Xhtml ? "\" />" : "\">", false};
}

// What stands in an element for a character that cannot stand there as itself; empty for the rest.
// HTML needs `<` escaped in the title and `"` in an attribute; XML needs `<` and `>` everywhere.
std::string_view escapeOf(char32_t cp, const Template &tpl, bool xml)
{
    if (cp == '<' && (tpl.isTitle || xml))
        return "&lt;";
    if (cp == '"' && !tpl.isTitle)
        return "&quot;";
    if (cp == '>' && xml)
        return "&gt;";
    return {};
}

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

// Whether XML reads a reference as typed: a numeric one to a character XML allows (HTML's form
// feed is not one), or one of its five names.
bool xmlKnows(std::u32string_view typed, const Reference &reference)
{
    if (typed[1] == '#')
        return reference.first != U'\f';
    for (const std::u32string_view name : {U"&amp;", U"&lt;", U"&gt;", U"&quot;", U"&apos;"}) {
        if (typed == name)
            return true;
    }
    return false;
}

// Writes one character of a field; the answer is what it counts against the bound.
std::size_t appendCharacter(std::string &body, char32_t cp, const Template &tpl,
                            const ComposeOptions &options)
{
    const bool xml = options.style == TagStyle::Xhtml;
    const std::size_t start = body.size();
    if (const std::string_view escape = escapeOf(cp, tpl, xml); !escape.empty()) {
        body += escape;
    } else if (cp == '&') {
        body += "&amp;";
    } else if (options.asciiOnly && cp >= 0x80) {
        appendNumericReference(body, cp);
        return options.referencesCountAsOne ? 1 : body.size() - start;
    } else if (cp < 0x80) {
        body += static_cast<char>(cp);
    } else {
        appendUtf8(body, cp);
        return 1;
    }
    return body.size() - start;
}

// Writes the character or typed reference that `rest` starts with, as the element needs it; gives
// what the reader reads there and what it counts against the bound.
std::pair<Reference, std::size_t> writeNext(std::u32string_view rest, std::string &body, const Template &tpl,
                                            const ComposeOptions &options)
{
    const bool xml = options.style == TagStyle::Xhtml;
    const char32_t cp = rest[0];
    const auto typed = cp == '&' ? completeReference(rest) : std::nullopt;
    if (typed && (!xml || xmlKnows(rest.substr(0, typed->length), *typed))) {
        for (std::size_t k = 0; k < typed->length; ++k)
            body += static_cast<char>(rest[k]);
        return {*typed, typed->length};
    }
    if (typed && rest[1] == '#') {
        // A form feed, which XML has no way to hold: the blank that a line break becomes.
        body += ' ';
        return {*typed, 1};
    }
    if (typed) {
        // A name XML does not know: the character it stands for instead.
        std::size_t counted = appendCharacter(body, typed->first, tpl, options);
        if (typed->second != 0)
            counted += appendCharacter(body, typed->second, tpl, options);
        return {*typed, counted};
    }
    if (cp == '&' && !xml &&
        (rest.size() == 1 || meansItself(rest[1]) || !escapeOf(rest[1], tpl, xml).empty())) {
        body += '&';
        return {Reference{1, cp, 0}, 1};
    }
    return {Reference{1, cp, 0}, appendCharacter(body, cp, tpl, options)};
}

// The field's element; none when its text comes out empty, or when its first cluster alone is longer
// than the room the line leaves it, which `firstTooLong` (when given) tells apart.
std::optional<ComposedTag> composeLine(const Template &tpl, std::string_view field,
                                       const ComposeOptions &options, bool *firstTooLong = nullptr)
{
    if (field.empty())
        return std::nullopt;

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
    std::size_t written = 0;      // characters, as they count against the bound
    std::size_t clusterStart = 0; // where the cluster being written starts in `body`
    std::size_t clusterIndex = 0; // and in `text`
    std::size_t kept = std::string::npos;
    ComposedTag tag;
    tag.characters = text.size();
    tag.keptCharacters = text.size();
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t start = body.size();
        const auto [meant, counted] = writeNext(std::u32string_view(text).substr(i), body, tpl, options);
        if (startsCluster(meant.first, meant.second, i == 0)) {
            clusterStart = start;
            clusterIndex = i;
        }
        written += counted;
        if (written > room) {
            kept = clusterStart;
            tag.keptCharacters = clusterIndex;
            break;
        }
        i += meant.length;
    }

    // An element with nothing in it says nothing; the window gives none for such a field either.
    if (body.empty())
        return std::nullopt;
    if (kept == 0) {
        if (firstTooLong)
            *firstTooLong = true;
        return std::nullopt;
    }
    tag.line.reserve(tpl.prefix.size() + std::min(kept, body.size()) + tpl.suffix.size());
    tag.line += tpl.prefix;
    tag.line.append(body, 0, kept);
    tag.line += tpl.suffix;
    return tag;
}

} // namespace

std::optional<ComposedTag> ComposeTag(std::size_t field, std::string_view text, const ComposeOptions &options)
{
    return composeLine(templateOf(field, options), text, options);
}

std::vector<std::string> ComposeTags(const TagFields &fields, const ComposeOptions &options,
                                     ComposeReport *report)
{
    std::vector<std::string> lines;
    lines.reserve(FieldCount);
    for (std::size_t f = 0; f < FieldCount; ++f) {
        bool firstTooLong = false;
        if (auto tag = composeLine(templateOf(f, options), fields.*Fields[f].text, options, &firstTooLong))
            lines.push_back(std::move(tag->line));
        else if (firstTooLong && report)
            report->firstCharacterTooLong.push_back(static_cast<Field>(f));
    }
    return lines;
}

} // namespace brisklet
