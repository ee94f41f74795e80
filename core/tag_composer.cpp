#include "tag_composer.h"

#include "text_rules.h"
#include "utf8.h"

#include <array>
#include <string_view>

namespace brisklet {
namespace {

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

void appendLine(std::vector<std::string> &lines, const Template &tpl, std::string_view text, bool asciiOnly)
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
        } else if (asciiOnly && cp >= 0x80) {
            std::string reference;
            appendNumericReference(reference, cp);
            if (reference.size() > room)
                break;
            line += reference;
            room -= reference.size();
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

std::vector<std::string> ComposeTags(const TagFields &fields, const ComposeOptions &options)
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
    appendLine(lines, title, fields.Title, options.asciiOnly);
    appendLine(lines, metas[0], fields.Description, options.asciiOnly);
    appendLine(lines, metas[1], fields.Keywords, options.asciiOnly);
    appendLine(lines, metas[2], fields.RevisitAfter, options.asciiOnly);
    appendLine(lines, metas[3], fields.CopyrightText, options.asciiOnly);
    return lines;
}

} // namespace brisklet
