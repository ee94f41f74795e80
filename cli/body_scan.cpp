#include "cli/body_scan.h"

#include "core/ascii_case.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace brisklet {

namespace {

bool isAsciiLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r';
}

bool isAnyOf(std::string_view name, std::initializer_list<std::string_view> names)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Start tags that end SVG or MathML content and go back to HTML's rules.
bool breaksOutOfForeignContent(std::string_view name)
{
    return isAnyOf(name, {"b",       "big",   "blockquote", "body",   "br",     "center", "code",     "dd",
                          "div",     "dl",    "dt",         "em",     "embed",  "h1",     "h2",       "h3",
                          "h4",      "h5",    "h6",         "head",   "hr",     "i",      "img",      "li",
                          "listing", "menu",  "meta",       "nobr",   "ol",     "p",      "pre",      "ruby",
                          "s",       "small", "span",       "strong", "strike", "sub",    "sup",      "table",
                          "tt",      "u",     "ul",         "var",    "font",   "title",  "plaintext"});
}

// Elements of SVG and MathML whose content is read by HTML's rules.
bool isIntegrationPoint(std::string_view name)
{
    return isAnyOf(name,
                   {"foreignobject", "desc", "title", "mi", "mo", "mn", "ms", "mtext", "annotation-xml"});
}

// HTML elements whose content is text up to their end tag.
bool holdsRawText(std::string_view name)
{
    return isAnyOf(name, {"script", "style", "xmp", "iframe", "noembed", "noframes", "textarea"});
}

// A tag as the tokenizer reads it: its name in lower case, its attributes' names, and where it ends.
struct Tag
{
    std::string name;
    std::vector<std::string> attributes;
    bool selfClosing = false;
    std::size_t end = std::string_view::npos; // just after its '>', npos when the text ends inside it

    // A std::string against a literal compares the bytes before the lengths; a body has many tags.
    bool is(std::string_view other) const { return std::string_view(name) == other; }
};

// Reads the tag whose name starts at `at`, as HTML's tokenizer does: names end at a blank, '/' or
// '>', values are quoted or end at a blank or '>'.
Tag readTag(std::string_view text, std::size_t at)
{
    Tag tag;
    while (at < text.size() && !isSpace(text[at]) && text[at] != '/' && text[at] != '>')
        tag.name += asciiLower(text[at++]);
    // Only a META's attributes matter; a body holds thousands of other tags.
    const bool keepsAttributes = tag.is("meta");
    while (at < text.size()) {
        const char c = text[at];
        if (isSpace(c)) {
            ++at;
        } else if (c == '>') {
            tag.end = at + 1;
            return tag;
        } else if (c == '/') {
            tag.selfClosing = at + 1 < text.size() && text[at + 1] == '>';
            ++at;
        } else {
            const std::size_t nameStart = at++;
            while (at < text.size() && !isSpace(text[at]) && text[at] != '/' && text[at] != '>' &&
                   text[at] != '=')
                ++at;
            if (keepsAttributes) {
                std::string attribute(text.substr(nameStart, at - nameStart));
                std::transform(attribute.begin(), attribute.end(), attribute.begin(), asciiLower);
                tag.attributes.push_back(std::move(attribute));
            }
            while (at < text.size() && isSpace(text[at]))
                ++at;
            if (at >= text.size() || text[at] != '=')
                continue;
            ++at;
            while (at < text.size() && isSpace(text[at]))
                ++at;
            if (at < text.size() && (text[at] == '"' || text[at] == '\'')) {
                const std::size_t close = text.find(text[at], at + 1);
                if (close == std::string_view::npos)
                    return tag;
                at = close + 1;
            } else {
                while (at < text.size() && !isSpace(text[at]) && text[at] != '>')
                    ++at;
            }
        }
    }
    return tag;
}

// Where the end tag `</name` that closes raw text or an integration point begins, from `from` on.
std::size_t findEndTag(std::string_view text, std::string_view name, std::size_t from)
{
    while ((from = text.find("</", from)) != std::string_view::npos) {
        const std::size_t after = from + 2 + name.size();
        if (startsWithIgnoringCase(text.substr(from + 2), name) &&
            (after == text.size() || isSpace(text[after]) || text[after] == '/' || text[after] == '>'))
            return from;
        ++from;
    }
    return from;
}

// Where a comment that opens at `at` ends, or npos when it runs to the end of the text.
std::size_t commentEnd(std::string_view text, std::size_t at)
{
    const std::string_view rest = text.substr(at);
    if (rest.starts_with("<!-->"))
        return at + 5;
    if (rest.starts_with("<!--->"))
        return at + 6;
    const std::size_t plain = text.find("-->", at + 4);
    const std::size_t bang = text.find("--!>", at + 4);
    if (plain == std::string_view::npos && bang == std::string_view::npos)
        return std::string_view::npos;
    return plain < bang ? plain + 3 : bang + 4;
}

class BodyScan
{
public:
    explicit BodyScan(std::string_view text) : text_(text) {}

    bool mayHoldHeadElements();

private:
    enum class Step
    {
        Next,
        Found, // a head element, or a shape the scan does not settle
        End    // nothing after this is markup
    };
    Step markupDeclaration();
    Step endTag();
    Step startTag();
    Step htmlStartTag(const Tag &tag);
    Step foreignStartTag(const Tag &tag);
    Step selectStartTag(const Tag &tag);
    bool skipsPlainTag(std::string_view rest);

    std::string_view text_;
    std::size_t at_ = 0;               // at a '<'
    std::vector<std::string> foreign_; // open SVG and MathML elements, innermost last
    bool inSelect_ = false;            // where the parser ignores most start tags
};

bool BodyScan::mayHoldHeadElements()
{
    while ((at_ = text_.find('<', at_)) != std::string_view::npos) {
        const std::string_view rest = text_.substr(at_ + 1);
        if (skipsPlainTag(rest))
            continue;
        Step step = Step::Next;
        if (rest.starts_with('!') || rest.starts_with('?'))
            step = markupDeclaration();
        else if (rest.size() >= 2 && rest[0] == '/' && isAsciiLetter(rest[1]))
            step = endTag();
        else if (rest.starts_with('/'))
            step = markupDeclaration(); // a bogus comment, up to the next '>'
        else if (!rest.empty() && isAsciiLetter(rest[0]))
            step = startTag();
        else
            ++at_;
        if (step == Step::Found)
            return true;
        if (step == Step::End)
            return false;
    }
    return false;
}

// Whether a tag of this name, read in HTML content, can change what the scan finds after it: a head
// element, the start of raw text or foreign content, or a SELECT and what ends one.
bool mattersInHtmlContent(std::string_view name, bool endTag)
{
    if (endTag)
        return name == "select";
    if (name.size() < 3)
        return false; // p, a, li, td, br, h1...
    return holdsRawText(name) || isAnyOf(name, {"title", "meta", "select", "plaintext", "svg", "math",
                                                "input", "keygen", "template"});
}

// Most of a body is tags that cannot matter in HTML content: <p>, </p>, <a href=x>. Such a tag
// with no quote before its '>' ends there, and is passed over without reading it.
bool BodyScan::skipsPlainTag(std::string_view rest)
{
    if (!foreign_.empty())
        return false;
    const bool endTag = rest.starts_with('/');
    std::size_t at = endTag ? 1 : 0;
    if (at >= rest.size() || !isAsciiLetter(rest[at]))
        return false;
    // No name that matters is longer than "plaintext"; the name is read up to one letter more.
    char name[10];
    std::size_t length = 0;
    for (; at < rest.size() && !isSpace(rest[at]) && rest[at] != '/' && rest[at] != '>'; ++at) {
        if (length < sizeof name)
            name[length++] = asciiLower(rest[at]);
    }
    if (length < sizeof name && mattersInHtmlContent(std::string_view(name, length), endTag))
        return false;
    for (; at < rest.size(); ++at) {
        if (rest[at] == '"' || rest[at] == '\'')
            return false;
        if (rest[at] == '>') {
            at_ += at + 2; // past the '<' and the '>'
            return true;
        }
    }
    return false;
}

// A comment, a doctype, a CDATA section in foreign content, or a bogus comment.
BodyScan::Step BodyScan::markupDeclaration()
{
    std::size_t end = std::string_view::npos;
    if (text_.substr(at_).starts_with("<!--")) {
        end = commentEnd(text_, at_);
    } else if (!foreign_.empty() && text_.substr(at_).starts_with("<![CDATA[")) {
        end = text_.find("]]>", at_ + 9);
        end = end == std::string_view::npos ? end : end + 3;
    } else {
        end = text_.find('>', at_);
        end = end == std::string_view::npos ? end : end + 1;
    }
    if (end == std::string_view::npos)
        return Step::End;
    at_ = end;
    return Step::Next;
}

BodyScan::Step BodyScan::endTag()
{
    const Tag tag = readTag(text_, at_ + 2);
    if (tag.end == std::string_view::npos)
        return Step::End;
    at_ = tag.end;
    if (foreign_.empty()) {
        inSelect_ = inSelect_ && !tag.is("select");
        return Step::Next;
    }
    // In foreign content an end tag closes the innermost open element of its name; one that names
    // none of them may close HTML elements around the SVG, so the scan gives up.
    const auto open = std::find(foreign_.rbegin(), foreign_.rend(), tag.name);
    if (open == foreign_.rend())
        return Step::Found;
    foreign_.erase(std::prev(open.base()), foreign_.end());
    return Step::Next;
}

BodyScan::Step BodyScan::startTag()
{
    const Tag tag = readTag(text_, at_ + 1);
    if (tag.end == std::string_view::npos)
        return Step::End; // the text ends inside the tag, which is then no tag at all
    at_ = tag.end;
    return foreign_.empty() ? htmlStartTag(tag) : foreignStartTag(tag);
}

BodyScan::Step BodyScan::htmlStartTag(const Tag &tag)
{
    // Most tags of a body (p, a, div, span, li, td, img, br...) are none of those below, which all
    // begin with one of these letters.
    if (tag.name.empty() || std::string_view("timspxnk").find(tag.name.front()) == std::string_view::npos)
        return Step::Next;
    if (tag.is("title"))
        return Step::Found;
    if (tag.is("meta")) {
        const auto has = [&](std::string_view name) {
            return std::find(tag.attributes.begin(), tag.attributes.end(), name) != tag.attributes.end();
        };
        return has("name") || has("charset") || has("http-equiv") ? Step::Found : Step::Next;
    }
    if (inSelect_)
        return selectStartTag(tag);
    if (tag.is("select"))
        inSelect_ = true;
    if (tag.is("plaintext"))
        return Step::End;
    if ((tag.is("svg") || tag.is("math")) && !tag.selfClosing)
        foreign_.push_back(tag.name);
    if (holdsRawText(tag.name)) {
        const std::size_t end = findEndTag(text_, tag.name, at_);
        if (end == std::string_view::npos)
            return Step::End;
        at_ = end;
    }
    return Step::Next;
}

// Inside a SELECT the parser drops most start tags, SVG's and raw text's among them: only a script
// holds raw text there. The tags that close it leave what follows to be scanned as markup.
BodyScan::Step BodyScan::selectStartTag(const Tag &tag)
{
    if (isAnyOf(tag.name, {"select", "input", "keygen", "textarea"})) {
        inSelect_ = false;
        return Step::Next;
    }
    if (tag.is("template"))
        return Step::Found;
    if (tag.is("script")) {
        const std::size_t end = findEndTag(text_, tag.name, at_);
        if (end == std::string_view::npos)
            return Step::End;
        at_ = end;
    }
    return Step::Next;
}

BodyScan::Step BodyScan::foreignStartTag(const Tag &tag)
{
    // An SVG <title> is text to the page; its content is read as HTML, so it must hold no tag.
    if (isIntegrationPoint(tag.name) && !tag.selfClosing) {
        const std::size_t end = findEndTag(text_, tag.name, at_);
        if (text_.substr(at_, end == std::string_view::npos ? end : end - at_).find('<') !=
            std::string_view::npos)
            return Step::Found;
        if (end == std::string_view::npos)
            return Step::End;
        at_ = end;
        foreign_.push_back(tag.name);
        return Step::Next;
    }
    if (breaksOutOfForeignContent(tag.name))
        return Step::Found;
    if (!tag.selfClosing)
        foreign_.push_back(tag.name);
    return Step::Next;
}

// Whether "<title" or "<meta" stands anywhere in `text`, in any case. Without one there is no such
// element, whatever the comments, scripts and SVG around: most bodies are settled by this pass alone,
// 64 bytes a step, and only the others are scanned tag by tag.
bool namesHeadElement(std::string_view text)
{
    using Bytes = std::uint8_t __attribute__((vector_size(16)));
    constexpr std::size_t Step = 4 * sizeof(Bytes);
    const auto namesOneAt = [text](std::size_t at) {
        return text[at] == '<' && (startsWithIgnoringCase(text.substr(at + 1), "title") ||
                                   startsWithIgnoringCase(text.substr(at + 1), "meta"));
    };
    // Where a '<' is followed by a T or an M, in sixteen bytes and the one after them.
    const auto candidates = [text](std::size_t at) {
        Bytes here;
        Bytes next;
        std::memcpy(&here, text.data() + at, sizeof here);
        std::memcpy(&next, text.data() + at + 1, sizeof next);
        next |= 0x20;
        return (here == '<') & ((next == 't') | (next == 'm'));
    };
    std::size_t at = 0;
    for (; at + Step + 1 <= text.size(); at += Step) {
        const auto any = candidates(at) | candidates(at + 16) | candidates(at + 32) | candidates(at + 48);
        std::uint64_t halves[2];
        std::memcpy(halves, &any, sizeof halves);
        if ((halves[0] | halves[1]) == 0)
            continue;
        for (std::size_t i = at; i < at + Step; ++i) {
            if (namesOneAt(i))
                return true;
        }
    }
    for (; at < text.size(); ++at) {
        if (namesOneAt(at))
            return true;
    }
    return false;
}

} // namespace

bool bodyMayHoldHeadElements(std::string_view body)
{
    return namesHeadElement(body) && BodyScan(body).mayHoldHeadElements();
}

} // namespace brisklet
