#include "cli/page_reading.h"

#include "core/utf8.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

namespace brisklet {

namespace {

// The labels browsers read as windows-1252, which for them includes ISO-8859-1 and ASCII.
bool namesWindows1252(std::string_view label)
{
    static constexpr std::string_view Labels[] = {
        "windows-1252", "cp1252",     "x-cp1252",    "iso-8859-1",      "iso8859-1",      "iso88591",
        "iso_8859-1",   "latin1",     "l1",          "ascii",           "us-ascii",       "cp819",
        "ibm819",       "iso-ir-100", "csisolatin1", "iso_8859-1:1987", "ansi_x3.4-1968", "iso-8859-1"};
    return std::find(std::begin(Labels), std::end(Labels), label) != std::end(Labels);
}

// Bytes 0x80 to 0x9F of windows-1252; the five it leaves undefined read as the C1 control of the
// same number, as browsers have it.
constexpr char32_t Windows1252High[32] = {0x20AC, 0x81,   0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                          0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x8D,   0x017D, 0x8F,
                                          0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                          0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D,   0x017E, 0x0178};

std::string fromWindows1252(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 8);
    for (char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80)
            out += c;
        else
            appendUtf8(out, byte < 0xA0 ? Windows1252High[byte - 0x80] : char32_t{byte});
    }
    return out;
}

std::string throughIconv(std::string_view bytes, const std::string &encoding)
{
    iconv_t cd = iconv_open("UTF-8", encoding.c_str());
    if (cd == reinterpret_cast<iconv_t>(-1))
        throw PageRefused("it declares the encoding \"" + encoding + "\", which this program cannot read");
    std::string out;
    std::string chunk(4096, '\0');
    char *in = const_cast<char *>(bytes.data());
    std::size_t inLeft = bytes.size();
    while (inLeft > 0) {
        char *to = chunk.data();
        std::size_t toLeft = chunk.size();
        const std::size_t done = iconv(cd, &in, &inLeft, &to, &toLeft);
        out.append(chunk.data(), chunk.size() - toLeft);
        if (done == static_cast<std::size_t>(-1) && errno != E2BIG) {
            // An undefined or cut sequence reads as one replacement character, as browsers have it.
            appendUtf8(out, ReplacementCharacter);
            ++in;
            --inLeft;
        }
    }
    iconv_close(cd);
    return out;
}

bool isAsciiWhitespace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r';
}

// Positions of offsets in a page; a line ends at LF, CR LF or a CR alone. The line starts are found
// only as far as the offsets asked for, which are mostly in the head, not over the whole page.
class Positions
{
public:
    explicit Positions(std::string_view page) : page_(page)
    {
        starts_.push_back(page.starts_with(ByteOrderMark) ? ByteOrderMark.size() : 0);
    }

    PagePosition of(std::size_t at)
    {
        scanTo(at);
        const auto next = std::upper_bound(starts_.begin(), starts_.end(), at);
        const std::size_t line = static_cast<std::size_t>(next - starts_.begin());
        const std::size_t start = std::min(starts_[line - 1], at);
        std::size_t column = 1;
        for (std::size_t i = start; i < at; ++i)
            column += (static_cast<unsigned char>(page_[i]) & 0xC0) != 0x80;
        return {line, column};
    }

private:
    void scanTo(std::size_t at)
    {
        for (; scanned_ < page_.size() && scanned_ <= at; ++scanned_) {
            const char c = page_[scanned_];
            if (c == '\n' || (c == '\r' && (scanned_ + 1 == page_.size() || page_[scanned_ + 1] != '\n')))
                starts_.push_back(scanned_ + 1);
        }
    }

    std::string_view page_;
    std::vector<std::size_t> starts_;
    std::size_t scanned_ = 0;
};

// The offset of the first byte outside ASCII, or the page's size.
std::size_t firstNonAscii(std::string_view page)
{
    std::size_t at = 0;
    for (; at + 8 <= page.size(); at += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, page.data() + at, 8);
        if (word & 0x8080808080808080ull)
            break;
    }
    while (at < page.size() && (static_cast<unsigned char>(page[at]) & 0x80) == 0)
        ++at;
    return at;
}

} // namespace

std::string toUtf8(std::string_view bytes, const std::string &encoding)
{
    if (namesWindows1252(encoding))
        return fromWindows1252(bytes);
    return throughIconv(bytes, encoding);
}

std::string collapsedWhitespace(std::string_view text)
{
    std::string out;
    bool blank = false;
    for (char c : text) {
        if (isAsciiWhitespace(c)) {
            blank = !out.empty();
            continue;
        }
        if (blank)
            out += ' ';
        blank = false;
        out += c;
    }
    return out;
}

PageReading::PageReading(std::string_view bytes)
{
    refuseUnreadable(bytes);
    const HtmlHead head(bytes);
    const std::optional<std::string> &declared = head.declaredEncoding();
    declaresEncoding_ = bytes.starts_with(ByteOrderMark) || declared.has_value();
    // Only a page that declares nothing is read for what it holds.
    const std::size_t nonAscii = declaresEncoding_ ? bytes.size() : firstNonAscii(bytes);
    holdsNonAscii_ = nonAscii < bytes.size();
    if (declaresEncoding_ ? bytes.starts_with(ByteOrderMark) || namesUtf8Encoding(*declared)
                          : !firstIllFormedByte(bytes.substr(nonAscii))) {
        readAs_ = "utf-8";
        take(bytes, head);
    } else {
        // Parsed again as the characters it holds: the markup is in the same places, the texts
        // are now right.
        readAs_ = declared ? *declared : "windows-1252";
        const std::string converted = toUtf8(bytes, readAs_);
        take(converted, HtmlHead(converted));
    }
    // Everything before the first byte outside ASCII reads as the same ASCII in both.
    if (holdsNonAscii_)
        nonAsciiAt_ = Positions(bytes).of(nonAscii);
}

void PageReading::take(std::string_view page, const HtmlHead &head)
{
    Positions positions(page);
    for (std::size_t k = 0; k < FieldCount; ++k) {
        for (const HtmlHead::Element &e : head.elements(static_cast<Field>(k))) {
            ReadElement read;
            read.at = positions.of(e.begin);
            read.inHead = e.inHead;
            read.hasEndTag = e.hasEndTag;
            read.text = e.text;
            read.source = std::string(page.substr(e.textBegin, e.textEnd - e.textBegin));
            read.sourceAt = positions.of(e.textBegin);
            elements_[k].push_back(std::move(read));
        }
    }
    headAt_ = positions.of(head.insertionPoint());
}

std::optional<std::string> PageReading::field(Field kind) const
{
    const std::vector<ReadElement> &found = elements(kind);
    const auto first =
        std::find_if(found.begin(), found.end(), [](const ReadElement &e) { return e.inHead; });
    if (first == found.end())
        return std::nullopt;
    return kind == Field::Title ? collapsedWhitespace(first->text) : first->text;
}

} // namespace brisklet
