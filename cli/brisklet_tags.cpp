// brisklet-tags: the tag composer on the command line, for scripts and site builds.

#include "brisklet_version.h"
#include "core/tag_composer.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr std::string_view ProgramName = "brisklet-tags";

constexpr std::string_view HelpText = R"(Usage: brisklet-tags [OPTION]...
Print the HTML head elements for a web page, one per line: a TITLE element and
META elements named DESCRIPTION, KEYWORDS, REVISIT-AFTER and COPYRIGHT, in that
order, each only when its field is given and not empty.

Fields:
  --title TEXT                the page's title
  --description TEXT          a short description of the page's content
  --keywords TEXT             the page's keywords, separated by commas
  --revisit-after TEXT        how soon search engines should come back,
                              e.g. "30 days"
  --copyright TEXT            the copyright notice
  --title-file PATH           read the title from a file; "-" reads standard
                              input
  --description-file PATH     read the description from a file, or "-"
  --keywords-file PATH        read the keywords from a file, or "-"
  --revisit-after-file PATH   read the revisit time from a file, or "-"
  --copyright-file PATH       read the copyright notice from a file, or "-"

Output:
  --input-limits              first cut each field to what the input window's
                              edit holds: 50 characters for the revisit time,
                              219 for the others (a line break counts as one
                              blank), so the output is what the window gives
  --crlf                      end each line with CR LF instead of LF
  --help                      print this help and exit
  --version                   print the version and exit

Each value can also be given as --OPTION=VALUE. All text is UTF-8. A file holds
the field's text; one line break (LF or CR LF) at its very end is dropped.
Standard input can feed one field only. When a field is given more than once,
the last one counts.

In the elements, each line break becomes a blank and the control characters and
noncharacters that HTML forbids are dropped. "<" in the title is written &lt;,
a double quote in the others &quot;, and an "&" that does not start a complete
character reference such as &copy; or &#169; is written &amp; unless a blank, a
tab, "<", another "&" or the end follows it. A line longer than 255 characters
has its text cut, never its closing part, a reference, or a character as a
reader sees it (an accented letter, a flag, a joined emoji).

Exit status: 0 when the elements are printed; 2 when an option, a value or a
file is wrong, or the output cannot be written. Each error is one line on
standard error, and nothing is printed on standard output.
)";

constexpr std::string_view VersionText = "Version " BRISKLET_VERSION " - May 1998\n";

constexpr std::size_t FieldCount = 5;

struct FieldOption
{
    std::string_view name;  // without the leading dashes
    std::size_t inputLimit; // the input window's edit limit, in characters
};

constexpr std::array<FieldOption, FieldCount> FieldOptions{{
    {"title", 219},
    {"description", 219},
    {"keywords", 219},
    {"revisit-after", 50},
    {"copyright", 219},
}};

// Where one field's text comes from: the last option that named the field.
struct Source
{
    std::string option; // as written, e.g. "--title-file"
    std::string value;  // the text itself, or a path
    bool isFile = false;
};

struct Settings
{
    std::array<std::optional<Source>, FieldCount> sources;
    bool inputLimits = false;
    bool crlf = false;
};

struct Failure
{
    std::string message;
};

// The length of the well-formed UTF-8 sequence at the front of `text`, or 0 when it starts with an
// ill-formed one. Strict: no overlong forms, no surrogates, nothing past U+10FFFF.
std::size_t sequenceLength(std::string_view text)
{
    const auto at = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = at(0);
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF; // allowed range of the second byte
    if (lead < 0x80) {
        return 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    for (std::size_t k = 1; k < length; ++k) {
        const unsigned char lo = k == 1 ? low : 0x80;
        const unsigned char hi = k == 1 ? high : 0xBF;
        if (k >= text.size() || at(k) < lo || at(k) > hi)
            return 0;
    }
    return length;
}

// The offset of the first byte that is not part of well-formed UTF-8, if there is one.
std::optional<std::size_t> firstInvalidByte(std::string_view text)
{
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = sequenceLength(text.substr(i));
        if (length == 0)
            return i;
        i += length;
    }
    return std::nullopt;
}

// Makes a text from the command line or a file name safe to show inside one line of an error:
// control characters, backslashes, quotes and bytes that are not UTF-8 are written as escapes.
std::string shown(std::string_view text)
{
    static constexpr char Hex[] = "0123456789abcdef";
    std::string out;
    while (!text.empty()) {
        const auto byte = static_cast<unsigned char>(text.front());
        const std::size_t length = sequenceLength(text);
        if (byte == '"' || byte == '\\') {
            out += '\\';
            out += static_cast<char>(byte);
        } else if (byte == '\n') {
            out += "\\n";
        } else if (byte == '\t') {
            out += "\\t";
        } else if (length == 0 || byte < 0x20 || byte == 0x7F) {
            out += "\\x";
            out += Hex[byte >> 4];
            out += Hex[byte & 0xF];
        } else {
            out += text.substr(0, length);
            text.remove_prefix(length - 1);
        }
        text.remove_prefix(1);
    }
    return out;
}

std::string quoted(std::string_view text)
{
    std::string out = "\"";
    out += shown(text);
    out += '"';
    return out;
}

Failure failure(std::string_view option, std::string_view problem)
{
    return {std::string(option) + ": " + std::string(problem)};
}

struct Parsed
{
    Settings settings;
    std::optional<std::string_view> immediateOutput; // --help or --version
};

Parsed parseArguments(int argc, char **argv)
{
    Parsed parsed;
    Settings &settings = parsed.settings;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (optionsEnded || !arg.starts_with('-') || arg == "-")
            throw Failure{quoted(arg) + ": unexpected argument; fields are given with options (see --help)"};
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }

        const std::size_t equals = arg.find('=');
        const std::string_view option = arg.substr(0, equals);
        const bool hasValue = equals != std::string_view::npos;
        const auto takesNoValue = [&] {
            if (hasValue)
                throw failure(shown(option), "takes no value");
        };

        if (option == "--help" || option == "--version") {
            takesNoValue();
            parsed.immediateOutput = option == "--help" ? HelpText : VersionText;
            return parsed;
        }
        if (option == "--input-limits") {
            takesNoValue();
            settings.inputLimits = true;
            continue;
        }
        if (option == "--crlf") {
            takesNoValue();
            settings.crlf = true;
            continue;
        }

        std::optional<std::size_t> field;
        bool isFile = false;
        if (option.starts_with("--")) {
            std::string_view name = option.substr(2);
            if (name.ends_with("-file")) {
                name.remove_suffix(5);
                isFile = true;
            }
            for (std::size_t f = 0; f < FieldCount; ++f) {
                if (FieldOptions[f].name == name)
                    field = f;
            }
        }
        if (!field)
            throw failure(shown(option), "unknown option (see --help)");

        std::string_view value;
        if (hasValue) {
            value = arg.substr(equals + 1);
        } else if (i + 1 < argc) {
            value = argv[++i];
        } else {
            throw failure(option, isFile ? "missing file name" : "missing value");
        }
        settings.sources[*field] = Source{std::string(option), std::string(value), isFile};
    }
    return parsed;
}

std::string readStream(std::FILE *stream, const std::string &option, const std::string &what)
{
    std::string bytes;
    std::array<char, 65536> buffer;
    while (true) {
        const std::size_t n = std::fread(buffer.data(), 1, buffer.size(), stream);
        bytes.append(buffer.data(), n);
        if (n < buffer.size())
            break;
    }
    if (std::ferror(stream))
        throw failure(option, "cannot read " + what + ": " + std::strerror(errno));
    return bytes;
}

// The text of one field, checked to be UTF-8; a file loses one line break at its very end.
std::string fieldText(const Source &source, bool &standardInputUsed, std::string &standardInputReader)
{
    if (!source.isFile) {
        if (firstInvalidByte(source.value))
            throw failure(source.option, "the text is not valid UTF-8");
        return source.value;
    }

    std::string text;
    std::string what;
    if (source.value == "-") {
        if (standardInputUsed)
            throw failure(source.option, "standard input is already read for " + standardInputReader);
        standardInputUsed = true;
        standardInputReader = source.option;
        what = "standard input";
        text = readStream(stdin, source.option, what);
    } else {
        what = quoted(source.value);
        errno = 0;
        std::FILE *file = std::fopen(source.value.c_str(), "rb");
        if (!file)
            throw failure(source.option, "cannot read " + what + ": " + std::strerror(errno));
        try {
            text = readStream(file, source.option, what);
        } catch (...) {
            std::fclose(file);
            throw;
        }
        std::fclose(file);
    }

    if (const auto bad = firstInvalidByte(text))
        throw failure(source.option, what + " is not valid UTF-8 (byte " + std::to_string(*bad + 1) + ")");
    if (text.ends_with("\r\n"))
        text.resize(text.size() - 2);
    else if (text.ends_with('\n'))
        text.pop_back();
    return text;
}

// What the input window's edit would hold after a paste of `text` (valid UTF-8): each line break as
// one blank, then no more than `limit` characters.
std::string asInputWindowHolds(std::string_view text, std::size_t limit)
{
    std::string out;
    std::size_t count = 0;
    while (!text.empty() && count < limit) {
        const auto lead = static_cast<unsigned char>(text.front());
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        const std::string_view ch = text.substr(0, length);
        text.remove_prefix(length);
        if (ch == "\r" || ch == "\n" || ch == "\xC2\x85" || ch == "\xE2\x80\xA8" || ch == "\xE2\x80\xA9") {
            if (ch == "\r" && text.starts_with('\n'))
                text.remove_prefix(1);
            out += ' ';
        } else {
            out += ch;
        }
        ++count;
    }
    return out;
}

std::string composeOutput(const Settings &settings)
{
    std::array<std::string, FieldCount> texts;
    bool standardInputUsed = false;
    std::string standardInputReader;
    for (std::size_t f = 0; f < FieldCount; ++f) {
        if (!settings.sources[f])
            continue;
        texts[f] = fieldText(*settings.sources[f], standardInputUsed, standardInputReader);
        if (settings.inputLimits)
            texts[f] = asInputWindowHolds(texts[f], FieldOptions[f].inputLimit);
    }

    const brisklet::TagFields fields{texts[0], texts[1], texts[2], texts[3], texts[4]};
    std::string out;
    for (const std::string &line : brisklet::ComposeTags(fields)) {
        out += line;
        out += settings.crlf ? "\r\n" : "\n";
    }
    return out;
}

void writeError(std::string_view message)
{
    std::fprintf(stderr, "%.*s: %.*s\n", static_cast<int>(ProgramName.size()), ProgramName.data(),
                 static_cast<int>(message.size()), message.data());
}

// Writes all of `text` to standard output; a short write or a failed flush (a full disk, a closed
// pipe) is an error, not a silent success.
bool writeOutput(std::string_view text)
{
    errno = 0;
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0) {
        writeError(std::string("cannot write the output: ") + std::strerror(errno));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    constexpr int BadInput = 2;
    try {
        const Parsed parsed = parseArguments(argc, argv);
        const std::string out =
            parsed.immediateOutput ? std::string(*parsed.immediateOutput) : composeOutput(parsed.settings);
        return writeOutput(out) ? 0 : BadInput;
    } catch (const Failure &f) {
        writeError(f.message);
        return BadInput;
    } catch (const std::exception &e) {
        writeError(e.what());
        return BadInput;
    }
}
