#include "tag_composer.h"

#include <array>
#include <string_view>

namespace brisklet {
namespace {

constexpr char32_t ReplacementCharacter = 0xFFFD;

// Reads one code point from the front of `in` and drops the bytes it used. An ill-formed sequence
// gives U+FFFD and drops its maximal well-formed start (at least one byte), as Unicode recommends, so
// every invalid byte run costs the reader exactly one character.
char32_t takeCodePoint(std::string_view &in)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(in[i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80) {
        in.remove_prefix(1);
        return lead;
    }

    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF; // allowed range of the second byte
    char32_t value = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0F;
        if (lead == 0xE0)
            low = 0xA0; // no overlong forms
        if (lead == 0xED)
            high = 0x9F; // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        value = lead & 0x07;
        if (lead == 0xF0)
            low = 0x90;
        if (lead == 0xF4)
            high = 0x8F; // nothing past U+10FFFF
    } else {
        in.remove_prefix(1);
        return ReplacementCharacter;
    }

    for (std::size_t i = 1; i < length; ++i) {
        const unsigned char lo = i == 1 ? low : 0x80;
        const unsigned char hi = i == 1 ? high : 0xBF;
        if (i >= in.size() || byte(i) < lo || byte(i) > hi) {
            in.remove_prefix(i);
            return ReplacementCharacter;
        }
        value = (value << 6) | (byte(i) & 0x3F);
    }
    in.remove_prefix(length);
    return value;
}

void appendUtf8(std::string &out, char32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// The characters that end a line somewhere text can travel: a text area or a browser's source view
// shows each of them as a line break, so none may stay inside a tag line.
constexpr bool isLineTerminator(char32_t cp)
{
    return cp == '\r' || cp == '\n' || cp == 0x85 || cp == 0x2028 || cp == 0x2029;
}

// All templates are ASCII, so their byte counts are their character counts.
struct Template
{
    std::string_view prefix;
    std::string_view suffix;
    char32_t escaped;        // the one character this element cannot hold as typed
    std::string_view entity; // what stands for it instead
};

void appendLine(std::vector<std::string> &lines, const Template &tpl, std::string_view text)
{
    if (text.empty())
        return;

    std::size_t room = MaxTagLineLength - tpl.prefix.size() - tpl.suffix.size();
    std::string line;
    line.reserve(tpl.prefix.size() + 4 * room + tpl.suffix.size());
    line += tpl.prefix;

    while (!text.empty()) {
        char32_t cp = takeCodePoint(text);
        if (isLineTerminator(cp)) {
            if (cp == '\r' && !text.empty() && text.front() == '\n')
                text.remove_prefix(1);
            cp = ' ';
        }
        if (cp == tpl.escaped) {
            if (tpl.entity.size() > room)
                break;
            line += tpl.entity;
            room -= tpl.entity.size();
        } else {
            if (room == 0)
                break;
            appendUtf8(line, cp);
            --room;
        }
    }

    line += tpl.suffix;
    lines.push_back(std::move(line));
}

} // namespace

std::vector<std::string> ComposeTags(const TagFields &fields)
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
    appendLine(lines, title, fields.Title);
    appendLine(lines, metas[0], fields.Description);
    appendLine(lines, metas[1], fields.Keywords);
    appendLine(lines, metas[2], fields.RevisitAfter);
    appendLine(lines, metas[3], fields.CopyrightText);
    return lines;
}

} // namespace brisklet
