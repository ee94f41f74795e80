/*
 * Checks the head elements of HTML pages and turns what is wrong with them into findings, each
 * tied to a rule, a page and a place. Two paths lead through the class. checkPage looks at one
 * page by itself, keeps nothing, and returns its findings in page order. notePage stores a page's
 * title and description in the object, and acrossPages later compares the stored texts, so every
 * page has to be noted before acrossPages is called. The helpers at the top judge how an `&` in
 * the source is read and count characters and positions in UTF-8 text.
 */
#include "cli/head_check.h"

#include "cli/messages.h"
#include "cli/text_width.h"
#include "core/html_references.h"
#include "core/text_rules.h"
#include "core/utf8.h"

#include <algorithm>
#include <cstdio>
#include <unordered_map>

namespace brisklet {

namespace {

// Indexed by the numeric value of CheckRule in both directions, so the order here must follow the
// enumerators. A new rule needs its name at the matching place; a name left out would leave an
// empty string at the end and, if skipped in the middle, shift the later ones.
constexpr std::array<std::string_view, CheckRuleCount> RuleNames{"missing-title",
                                                                 "empty-title",
                                                                 "missing-description",
                                                                 "empty-description",
                                                                 "duplicate-element",
                                                                 "outside-head",
                                                                 "title-too-long",
                                                                 "description-too-long",
                                                                 "duplicate-title",
                                                                 "duplicate-description",
                                                                 "typed-differently",
                                                                 "encoding",
                                                                 "refused"};

// The references HTML reads without their `;`, for pages older than the rule that asks for it.
constexpr std::string_view LegacyNames[] = {
    "AElig",  "AMP",    "Aacute", "Acirc",  "Agrave", "Aring",  "Atilde", "Auml",  "COPY",   "Ccedil",
    "ETH",    "Eacute", "Ecirc",  "Egrave", "Euml",   "GT",     "Iacute", "Icirc", "Igrave", "Iuml",
    "LT",     "Ntilde", "Oacute", "Ocirc",  "Ograve", "Oslash", "Otilde", "Ouml",  "QUOT",   "REG",
    "THORN",  "Uacute", "Ucirc",  "Ugrave", "Uuml",   "Yacute", "aacute", "acirc", "acute",  "aelig",
    "agrave", "amp",    "aring",  "atilde", "auml",   "brvbar", "ccedil", "cedil", "cent",   "copy",
    "curren", "deg",    "divide", "eacute", "ecirc",  "egrave", "eth",    "euml",  "frac12", "frac14",
    "frac34", "gt",     "iacute", "icirc",  "iexcl",  "igrave", "iquest", "iuml",  "laquo",  "lt",
    "macr",   "micro",  "middot", "nbsp",   "not",    "ntilde", "oacute", "ocirc", "ograve", "ordf",
    "ordm",   "oslash", "otilde", "ouml",   "para",   "plusmn", "pound",  "quot",  "raquo",  "reg",
    "sect",   "shy",    "sup1",   "sup2",   "sup3",   "szlig",  "thorn",  "times", "uacute", "ucirc",
    "ugrave", "uml",    "uuml",   "yacute", "yen",    "yuml"};

// Covers ASCII only and ignores the locale; bytes of multi-byte UTF-8 characters are never letters
// here, so they end a reference name.
bool isAsciiAlnum(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Counts code points by skipping UTF-8 continuation bytes (10xxxxxx). "é" is C3 A9: C3 counts, A9
// does not, giving 1. A letter followed by a combining accent counts as 2.
std::size_t characters(std::string_view utf8)
{
    return static_cast<std::size_t>(std::count_if(
        utf8.begin(), utf8.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// Gives -1 for a character that is no digit in `base`, which is how the caller finds the end of
// the number.
int digitValue(char c, int base)
{
    // 99 is above both bases in use, so a non-digit fails the same test as a digit too large for
    // the base: "b" is 11, valid in base 16 and -1 in base 10.
    const int value = c >= '0' && c <= '9'   ? c - '0'
                      : c >= 'a' && c <= 'f' ? c - 'a' + 10
                      : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                             : 99;
    return value < base ? value : -1;
}

// The place `offset` bytes into a text that begins at `at`.
PagePosition advanced(PagePosition at, std::string_view text, std::size_t offset)
{
    for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
        // A lone CR ends a line, but the CR of a CRLF pair does not, so that the pair counts as
        // one line break when its LF is reached. Columns count code points, not bytes.
        if (text[i] == '\n' || (text[i] == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n')))
            at = {at.line + 1, 1};
        else if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80)
            ++at.column;
    }
    return at;
}

// Pads to at least four hex digits: 1 becomes U+0001, while 0x1FFFE stays U+1FFFE. Even eight
// digits fit the buffer.
std::string codePointName(char32_t cp)
{
    char name[16];
    std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(cp));
    return name;
}

// Whether the composer keeps a numeric reference to `cp` as it stands: what HTML reads without a
// parse error, the same test the composer makes.
bool isKeptReference(unsigned long cp)
{
    // The upper bound also rejects 0x110000, the value at which the caller caps numbers that are
    // too large.
    if (cp == 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF) || cp == '\r')
        return false;
    // The C1 range is refused because HTML counts such references as errors and maps many of them
    // to windows-1252 characters: `&#128;` is read as the euro sign, not as U+0080.
    return !isForbiddenCharacter(static_cast<char32_t>(cp)) && !(cp >= 0x80 && cp <= 0x9F);
}

// What an `&` at `at` in `source` is, when a reader takes it differently from how the composer reads
// the same text typed: a complete reference both take alike, anything else is text to the composer.
std::optional<std::string> misreadReference(std::string_view source, std::size_t at, bool inAttribute)
{
    // `at` must be the index of an `&`; the character after it decides between a numeric and a
    // named reference.
    std::size_t end = at + 1;
    if (end < source.size() && source[end] == '#') {
        const bool hex = end + 1 < source.size() && (source[end + 1] == 'x' || source[end + 1] == 'X');
        // Index of the first digit. In "&#x41;" with `at` 0, `end` is 1 and `digits` is 3; in
        // "&#65;" it is 2.
        const std::size_t digits = end + 1 + (hex ? 1 : 0);
        unsigned long value = 0;
        std::size_t i = digits;
        for (; i < source.size(); ++i) {
            const int digit = digitValue(source[i], hex ? 16 : 10);
            if (digit < 0)
                break;
            // Capping at 0x110000 keeps a long run of digits from overflowing. Once reached, the
            // cap holds, since multiplying by 10 or 16 only goes further above it, so the value
            // remains out of range.
            value = std::min<unsigned long>(value * (hex ? 16 : 10) + static_cast<unsigned long>(digit),
                                            0x110000);
        }
        if (i == digits)
            return std::nullopt; // no digits: text to every reader
        // The quoted text takes in the `;` when there is one. A missing `;` is reported first,
        // before the value is looked at, so one reference yields at most one message.
        const std::string written(source.substr(at, i - at + (i < source.size() && source[i] == ';')));
        if (i >= source.size() || source[i] != ';')
            return "\"" + written +
                   "\" is read as a reference without its \";\"; write \"&amp;\" for a plain \"&\"";
        if (!isKeptReference(value))
            return "\"" + written + "\" is a reference to a character HTML forbids";
        return std::nullopt;
    }
    // Takes the whole run of letters and digits, since a complete name with its `;` must be ruled
    // out before a shorter legacy name is looked for at its start: "&notin;" is complete, whereas
    // "&notin " is read as "not" followed by "in".
    while (end < source.size() && isAsciiAlnum(source[end]))
        ++end;
    const std::string_view name = source.substr(at + 1, end - at - 1);
    if (name.empty() || (end < source.size() && source[end] == ';' && findNamedReference(name)))
        return std::nullopt;
    std::string_view legacy;
    for (std::string_view candidate : LegacyNames) {
        if (name.starts_with(candidate) && candidate.size() > legacy.size())
            legacy = candidate;
    }
    if (legacy.empty())
        return std::nullopt;
    // Index just past the legacy name. In an attribute holding "?a=1&copy=2" it points at the `=`,
    // so the `&` remains text and nothing is reported; in a title the same text is reported.
    const std::size_t after = at + 1 + legacy.size();
    // In an attribute, a name followed by a letter, a digit or `=` stays text, for old URLs' sake.
    if (inAttribute && after < source.size() && (isAsciiAlnum(source[after]) || source[after] == '='))
        return std::nullopt;
    const std::optional<NamedReference> reference = findNamedReference(legacy);
    std::string reads;
    if (reference)
        appendUtf8(reads, reference->first);
    return "\"&" + std::string(legacy) + "\" is read as \"" + reads + "\"; write \"&amp;\" for a plain \"&\"";
}

} // namespace

// Does no range check: `rule` must be a real rule, not the count.
std::string_view checkRuleName(CheckRule rule)
{
    return RuleNames[static_cast<std::size_t>(rule)];
}

// Matches the exact spelling, case included, and gives nothing for an unknown name. The position
// found becomes the rule, the reverse of checkRuleName.
std::optional<CheckRule> checkRuleNamed(std::string_view name)
{
    const auto found = std::find(RuleNames.begin(), RuleNames.end(), name);
    if (found == RuleNames.end())
        return std::nullopt;
    return static_cast<CheckRule>(found - RuleNames.begin());
}

// `width` may be null; the pixel limits are then not checked, while the character limits still
// are.
HeadCheck::HeadCheck(const CheckLimits &limits, const TextWidth *width,
                     const std::array<bool, CheckRuleCount> &enabled)
    : limits_(limits), width_(width), enabled_(enabled)
{
}

// The one place where findings of a single page are filtered by rule, so callers may report
// without asking whether the rule is on. Tests of enabled() elsewhere save work or guard findings
// that bypass this method.
void HeadCheck::add(std::vector<Finding> &out, CheckRule rule, const std::string &page, PagePosition at,
                    std::string message, std::string text) const
{
    if (enabled(rule))
        out.push_back({page, at, rule, std::move(message), std::move(text)});
}

std::vector<Finding> HeadCheck::checkPage(const std::string &page, const PageReading &reading) const
{
    std::vector<Finding> out;
    // The place of the first such byte is asked for only once the page is known to hold one.
    if (enabled(CheckRule::Encoding) && !reading.declaresEncoding() && reading.holdsNonAscii())
        add(out, CheckRule::Encoding, page, reading.nonAsciiAt(),
            "the page declares no encoding but holds bytes outside ASCII, which browsers may read as "
            "windows-1252; add <meta charset=\"utf-8\"> (or its own encoding) to its head",
            {});
    checkPresence(page, reading, out);
    checkPlacement(page, reading, out);
    checkLength(page, reading, out);
    checkTyping(page, reading, out);
    // The checks run one after another, so their findings arrive grouped by check, not by place.
    // The stable sort puts them in page order and leaves findings at the same place in the order
    // the checks ran.
    std::stable_sort(out.begin(), out.end(), [](const Finding &a, const Finding &b) {
        return a.at.line != b.at.line ? a.at.line < b.at.line : a.at.column < b.at.column;
    });
    return out;
}

// A field is reported either as missing or as empty, never both. A missing one has no element to
// point at, so the place of the head is used.
void HeadCheck::checkPresence(const std::string &page, const PageReading &reading,
                              std::vector<Finding> &out) const
{
    struct Kind
    {
        Field tag;
        CheckRule missing;
        CheckRule empty;
    };
    for (const Kind &kind :
         {Kind{Field::Title, CheckRule::MissingTitle, CheckRule::EmptyTitle},
          Kind{Field::Description, CheckRule::MissingDescription, CheckRule::EmptyDescription}}) {
        const std::string name = elementName(kind.tag);
        const std::optional<std::string> field = reading.field(kind.tag);
        if (!field) {
            add(out, kind.missing, page, reading.headAt(), "the head has no " + name, {});
        } else if (collapsedWhitespace(*field).empty()) {
            // Relies on field() giving a value only when some element of that kind is in the head,
            // since `first` is used without comparing it to end().
            const auto &elements = reading.elements(kind.tag);
            const auto first =
                std::find_if(elements.begin(), elements.end(), [](const auto &e) { return e.inHead; });
            add(out, kind.empty, page, first->at, "the " + name + " has no text", *field);
        }
    }
}

void HeadCheck::checkPlacement(const std::string &page, const PageReading &reading,
                               std::vector<Finding> &out) const
{
    for (std::size_t k = 0; k < FieldCount; ++k) {
        const std::string name = elementName(static_cast<Field>(k));
        const std::vector<ReadElement> &elements = reading.elements(static_cast<Field>(k));
        const ReadElement *first = nullptr;
        for (const ReadElement &e : elements) {
            if (!e.inHead) {
                add(out, CheckRule::OutsideHead, page, e.at,
                    "a " + name +
                        " outside the head, which browsers and search engines do not take as the page's",
                    k == 0 ? collapsedWhitespace(e.text) : e.text);
            } else if (!first) {
                first = &e;
            } else {
                add(out, CheckRule::DuplicateElement, page, e.at,
                    "another " + name + " in the head; the one on line " + std::to_string(first->at.line) +
                        " is the page's",
                    k == 0 ? collapsedWhitespace(e.text) : e.text);
            }
        }
    }
}

void HeadCheck::checkLength(const std::string &page, const PageReading &reading,
                            std::vector<Finding> &out) const
{
    // A limit of zero switches that measure off, so a field can be held to characters, to pixels,
    // to both or to neither.
    struct Kind
    {
        Field tag;
        CheckRule rule;
        std::string_view word;
        std::size_t chars;
        double pixels;
        double size;
    };
    for (const Kind &kind :
         {Kind{Field::Title, CheckRule::TitleTooLong, "title", limits_.titleChars, limits_.titlePixels,
               limits_.titleSize},
          Kind{Field::Description, CheckRule::DescriptionTooLong, "description", limits_.descriptionChars,
               limits_.descriptionPixels, limits_.descriptionSize}}) {
        const std::optional<std::string> field = reading.field(kind.tag);
        if (!field || !enabled(kind.rule))
            continue;
        // Measured after whitespace is collapsed, so line breaks and indentation in the source do
        // not count as length.
        const std::string text = collapsedWhitespace(*field);
        const std::size_t count = characters(text);
        const double width = width_ && kind.pixels > 0 ? width_->pixels(text, kind.size) : 0;
        std::string over;
        // The limit itself is allowed: with 60, a text of 60 characters passes and one of 61 is
        // reported.
        if (kind.chars > 0 && count > kind.chars)
            over = std::to_string(count) + " characters long (more than " + std::to_string(kind.chars) + ")";
        // Both measures share one finding. A title of 75 characters and 612.7 pixels against
        // limits of 60 and 580 reads "75 characters long (more than 60) and 613 pixels wide (more
        // than 580)".
        if (kind.pixels > 0 && width > kind.pixels)
            over += (over.empty() ? "" : " and ") + std::to_string(static_cast<long>(width + 0.5)) +
                    " pixels wide (more than " + std::to_string(static_cast<long>(kind.pixels)) + ")";
        if (over.empty())
            continue;
        const auto &elements = reading.elements(kind.tag);
        const auto first =
            std::find_if(elements.begin(), elements.end(), [](const auto &e) { return e.inHead; });
        add(out, kind.rule, page, first->at,
            "the " + std::string(kind.word) + " is " + over + ", so a search result cuts it", text);
    }
}

// Works on the source as written, before references are decoded, because the question is whether
// typing the same text into the composer would mean something else.
void HeadCheck::checkTyping(const std::string &page, const PageReading &reading,
                            std::vector<Finding> &out) const
{
    if (!enabled(CheckRule::TypedDifferently))
        return;
    // Looks only at the first element in the head for each field, and skips a field that has none.
    for (std::size_t k = 0; k < FieldCount; ++k) {
        const auto &elements = reading.elements(static_cast<Field>(k));
        const auto first =
            std::find_if(elements.begin(), elements.end(), [](const auto &e) { return e.inHead; });
        if (first == elements.end())
            continue;
        const std::string shown = k == 0 ? collapsedWhitespace(first->text) : first->text;
        const std::string_view source = first->source;
        // The third argument is false only for the title, field 0, whose text is element content;
        // the other fields are judged by the attribute rule. Only the first misread `&` of an
        // element is reported.
        for (std::size_t at = source.find('&'); at != std::string_view::npos; at = source.find('&', at + 1)) {
            if (auto message = misreadReference(source, at, k != 0)) {
                add(out, CheckRule::TypedDifferently, page, advanced(first->sourceAt, source, at),
                    std::move(*message), shown);
                break;
            }
        }
        std::string_view rest = source;
        while (!rest.empty()) {
            // Taken before takeCodePoint shortens `rest`: what has been consumed so far is the
            // offset at which the next character begins.
            const std::size_t offset = source.size() - rest.size();
            const char32_t cp = takeCodePoint(rest);
            if (isForbiddenCharacter(cp)) {
                add(out, CheckRule::TypedDifferently, page, advanced(first->sourceAt, source, offset),
                    "a control character or noncharacter (" + codePointName(cp) + ") in the text", shown);
                // One such character is enough, so an element gives at most two findings under
                // this rule, one for an `&` and one for a character.
                break;
            }
        }
    }
}

void HeadCheck::notePage(const std::string &page, const PageReading &reading)
{
    // The page's index in pages_, which stored texts carry instead of the name. It also records
    // the order of noting, which acrossPages uses for its output.
    const std::size_t index = pages_.size();
    pages_.push_back(page);
    for (auto [kind, into] :
         {std::pair{Field::Title, &titles_}, std::pair{Field::Description, &descriptions_}}) {
        const std::optional<std::string> field = reading.field(kind);
        if (!field)
            continue;
        std::string text = collapsedWhitespace(*field);
        // Empty texts are not stored, so pages with empty titles are not reported as sharing one.
        if (text.empty())
            continue;
        const auto &elements = reading.elements(kind);
        const auto first =
            std::find_if(elements.begin(), elements.end(), [](const auto &e) { return e.inHead; });
        into->push_back({index, first->at, std::move(text)});
    }
}

// Adds findings straight to `out` rather than through add(), hence its own test of the rule. Each
// finding is paired with its page index so that the caller can sort.
void HeadCheck::repeats(CheckRule rule, const std::vector<Noted> &noted,
                        std::vector<std::pair<std::size_t, Finding>> &out) const
{
    if (!enabled(rule))
        return;
    // Keys are views and values are pointers into `noted`, so `noted` must not change while the
    // map is in use. Texts match only when identical after whitespace is collapsed; case matters.
    std::unordered_map<std::string_view, std::vector<const Noted *>> byText;
    byText.reserve(noted.size());
    for (const Noted &n : noted)
        byText[n.text].push_back(&n);
    const std::string word = rule == CheckRule::DuplicateTitle ? "title" : "description";
    for (const Noted &n : noted) {
        const std::vector<const Noted *> &same = byText[n.text];
        if (same.size() < 2)
            continue;
        // Names the earliest page with the text, or the second one when this page is itself the
        // earliest. With pages A, B and C sharing a title, A is told of B, and B and C are told of
        // A, each with "2 other pages".
        const Noted *other = same.front() != &n ? same.front() : same[1];
        const std::size_t others = same.size() - 1;
        const std::string count =
            others == 1 ? "1 other page, " : std::to_string(others) + " other pages, the first ";
        out.emplace_back(n.page,
                         Finding{pages_[n.page], n.at, rule,
                                 "the same " + word + " as " + count + quoted(pages_[other->page]), n.text});
    }
}

// Leaves the stored pages as they are, so more can be noted and the comparison run again.
std::vector<Finding> HeadCheck::acrossPages() const
{
    std::vector<std::pair<std::size_t, Finding>> found;
    repeats(CheckRule::DuplicateTitle, titles_, found);
    repeats(CheckRule::DuplicateDescription, descriptions_, found);
    // Sorting by page index brings a page's findings together in the order pages were noted. Being
    // stable, it keeps the title finding ahead of the description finding for the same page.
    std::stable_sort(found.begin(), found.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    std::vector<Finding> out;
    for (auto &[page, finding] : found)
        out.push_back(std::move(finding));
    return out;
}

} // namespace brisklet
