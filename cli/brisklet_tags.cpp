// brisklet-tags: the tag composer on the command line, for scripts and site builds.

#include "brisklet_version.h"
#include "cli/messages.h"
#include "cli/page_run.h"
#include "cli/site_commands.h"
#include "core/input_limits.h"
#include "core/tag_composer.h"
#include "core/utf8.h"

#include <getopt.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <new>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace {

using brisklet::ProgramName;
using brisklet::quoted;
using brisklet::shown;
using brisklet::writeMessage;
using brisklet::writeOutput;

constexpr std::string_view VersionNumber = BRISKLET_VERSION;

constexpr std::string_view HelpText = R"(Usage: brisklet-tags [OPTION]...
  or:  brisklet-tags [OPTION]... --update PAGE...
  or:  brisklet-tags [OPTION]... --update --files0-from=FILE
  or:  brisklet-tags [OPTION]... --update --from=TABLE
  or:  brisklet-tags --check [OPTION]... PAGE...
  or:  brisklet-tags --export [OPTION]... PAGE... > TABLE
Print the HTML head elements for a web page, one per line: a TITLE element and
META elements named DESCRIPTION, KEYWORDS, REVISIT-AFTER and COPYRIGHT, in that
order, each only when its field is given and not empty. With --update, write
them into existing pages instead; --check and --export read whole sites.

Fields:
  -t, --title TEXT            the page's title
  -d, --description TEXT      a short description of the page's content
  -k, --keywords TEXT         the page's keywords, separated by commas
  -r, --revisit-after TEXT    how soon search engines should come back,
                              e.g. "30 days"
  -c, --copyright TEXT        the copyright notice
      --title-file PATH       read the title from a file; "-" reads standard
                              input
      --description-file PATH
                              read the description from a file, or "-"
      --keywords-file PATH    read the keywords from a file, or "-"
      --revisit-after-file PATH
                              read the revisit time from a file, or "-"
      --copyright-file PATH   read the copyright notice from a file, or "-"

Output:
      --input-limits          first cut each field to what the input window's
                              edit holds: 50 characters for the revisit time,
                              219 for the others (a line break counts as one
                              blank), so the output is what the window gives
      --ascii                 write each character outside ASCII as a numeric
                              character reference, for pages in any encoding
      --crlf                  end each line with CR LF instead of LF

Pages:
      --update                write the given fields' elements into each PAGE,
                              an HTML file, and change nothing else in it: an
                              element of the kind in its head is replaced, a
                              missing one is added at the end of the head, and
                              a field given as empty removes its element
      --dry-run               with --update: print a unified diff of what would
                              change in each page, and write nothing
      --files0-from=FILE      take the pages from FILE instead, each name ended
                              by a NUL as find -print0 writes them; "-" reads
                              standard input
  -j, --jobs=N                work on N pages at once; the default is one per
                              processor, 1 does them one after another
      --quiet                 print errors alone, no warnings, notes or closing
                              count

Whole sites:
      --check                 read each PAGE, write nothing, and print a line
                              per finding: PAGE:LINE:COLUMN: warning: MESSAGE
                              [RULE]; the rules are below
      --export                print a table of each PAGE's fields as a reader
                              sees them: page, title, description, keywords,
                              revisit-after, copyright
      --from=TABLE            with --update: give each page in TABLE ("-" for
                              standard input) the fields of its row; a cell
                              that reads as the page does changes nothing, an
                              empty one removes the element, a column left out
                              leaves the field alone, and a field given as an
                              option goes over its column
      --format=FORM           --check: text (the default) or json, a JSON
                              object per finding; --export and --from: csv
                              (the default, or by the name's .tsv or .jsonl),
                              tsv or json, a JSON object per page
      --rules=RULES           --check only these rules, a list with commas
      --skip=RULES            --check all rules but these
      --title-chars=N         a longer title is too long (60); 0 for no limit
      --title-pixels=N        so is one wider at 20 pixels in Arial (600)
      --description-chars=N   a longer description is too long (160)
      --description-pixels=N  so is one wider at 14 pixels in Arial (920)

Rules: missing-title, empty-title, missing-description, empty-description,
duplicate-element (a second element of a kind in the head), outside-head (one
in the body), title-too-long, description-too-long, duplicate-title and
duplicate-description (the same text on more than one page checked),
typed-differently (text that reads otherwise than typed, such as "&not" in
"Terms&notices"), encoding (no encoding declared, bytes outside ASCII). A page
that cannot be read is reported as refused.

Other:
  -h, --help                  print this help and exit
  -V, --version               print the version and exit

A value can follow its option as the next argument or as --OPTION=VALUE
(-tVALUE for a short one), and a long option can be shortened while it stays
unambiguous (--desc). When a field is given more than once, the last one
counts.

All text is UTF-8, and so are the elements: the page needs
<meta charset="utf-8"> unless --ascii is given. A file holds the field's text;
a byte-order mark at its start and one line break (LF or CR LF) at its very end
are dropped. Standard input can feed one field only. Of each field only the
first 64 KiB are read; the rest is ignored.

In the elements, each line break becomes a blank and the control characters and
noncharacters that HTML forbids are dropped. "<" in the title is written &lt;,
a double quote in the others &quot;, and an "&" that does not start a complete
character reference such as &copy; or &#169; is written &amp; unless a blank, a
tab, "<", another "&" or the end follows it. A line longer than 255 characters
has its text cut, never its closing part, a reference, or a character as a
reader sees it (an accented letter, a flag, a joined emoji).

A page keeps its line ends and its encoding: one that declares UTF-8 (a
byte-order mark, a META charset, its XML declaration) gets UTF-8 elements, any
other gets numeric references, each counted as the one character it stands for.
A page that is XML (an XML declaration, the XHTML namespace, a .xhtml name, a
head whose empty elements end in "/>") gets them as XHTML, one whose head is
written in lower case in lower case. Each page
is written to a new file beside it that is renamed over it, so it is always
either old or new. A page that is hard-linked, larger than 64 MiB, a fragment
of a page, whose head comes from an include, or that has no head the parser can
place the elements in is refused; the other pages are still updated.

Exit status: 0 when the elements are printed, every page is updated or
exported, or --check finds nothing; 1 when --check finds something; 2 when an
option, a value or a file is wrong, the output cannot be written, or a page
cannot be read or updated. Each error is one line on standard error, and
nothing is printed on standard output but the elements, the diffs, the findings
or the table.
)";

constexpr std::size_t FieldCount = brisklet::FieldCount;

// A line holds at most 255 characters, but characters that the elements leave out, and line breaks
// of two bytes, make a field's bytes and its characters differ without bound. A fixed cap keeps the
// read short and still gives every ordinary text exactly: 64 KiB is 64 times the bytes of the
// longest line that counts.
constexpr std::size_t FieldByteCap = 64 * 1024;

// Where one field's text comes from: the last option that named the field.
struct Source
{
    std::string option; // the option's full name, e.g. "--title-file", or "-t"
    std::string value;  // the text itself, or a path
    bool isFile = false;
};

enum class Mode
{
    Compose,
    Help,
    Version
};

struct Settings
{
    Mode mode = Mode::Compose;
    std::array<std::optional<Source>, FieldCount> sources;
    bool inputLimits = false;
    bool ascii = false;
    bool crlf = false;
    bool update = false;
    bool dryRun = false;
    bool quiet = false;
    std::optional<unsigned> jobs;
    std::optional<std::string> filesFrom; // --files0-from's list
    std::vector<std::string> operands;    // arguments that are not options, in order
    // Whole sites: --check, --export and --update --from, and the options only they take, as given.
    bool check = false;
    bool exportTable = false;
    std::optional<std::string> from;
    std::optional<std::string> format;
    std::optional<std::string> rules;
    std::optional<std::string> skip;
    std::array<std::optional<std::string>, 4> limits; // --title-chars, -pixels, --description-...
};

constexpr std::array<std::string_view, 4> LimitOptions{"--title-chars", "--title-pixels",
                                                       "--description-chars", "--description-pixels"};

// The command line's own mistakes, its options and the field files they name, end the command: they
// are thrown as std::invalid_argument, a page that cannot be updated as PageRefused, and a page that
// cannot be read or written as FileError.
std::invalid_argument failure(std::string_view option, std::string_view problem)
{
    return std::invalid_argument(std::string(option) + ": " + std::string(problem));
}

// getopt_long's table. A field's option and its "-file" form share one value, so that glibc takes an
// abbreviation of both (--desc) as the plain option, listed first; the long index tells them apart.
enum OptionValue : int
{
    InputLimitsOption = 0x100,
    AsciiOption,
    CrlfOption,
    UpdateOption,
    DryRunOption,
    QuietOption,
    FilesFromOption,
    CheckOption,
    ExportOption,
    FromOption,
    FormatOption,
    RulesOption,
    SkipOption
};

// The options that are not a field's; the fields' own come first, from the fields' table. The limits
// of --check share their field's value, so that --desc stays the description.
constexpr std::array<option, 21> OtherOptions{{
    {"input-limits", no_argument, nullptr, InputLimitsOption},
    {"ascii", no_argument, nullptr, AsciiOption},
    {"crlf", no_argument, nullptr, CrlfOption},
    {"update", no_argument, nullptr, UpdateOption},
    {"dry-run", no_argument, nullptr, DryRunOption},
    {"quiet", no_argument, nullptr, QuietOption},
    {"jobs", required_argument, nullptr, 'j'},
    {"files0-from", required_argument, nullptr, FilesFromOption},
    {"check", no_argument, nullptr, CheckOption},
    {"export", no_argument, nullptr, ExportOption},
    {"from", required_argument, nullptr, FromOption},
    {"format", required_argument, nullptr, FormatOption},
    {"rules", required_argument, nullptr, RulesOption},
    {"skip", required_argument, nullptr, SkipOption},
    {"title-chars", required_argument, nullptr, 't'},
    {"title-pixels", required_argument, nullptr, 't'},
    {"description-chars", required_argument, nullptr, 'd'},
    {"description-pixels", required_argument, nullptr, 'd'},
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, 'V'},
    {nullptr, 0, nullptr, 0},
}};

constexpr std::array<option, 2 * FieldCount + OtherOptions.size()> LongOptions = [] {
    std::array<option, 2 * FieldCount + OtherOptions.size()> all{};
    for (std::size_t f = 0; f < FieldCount; ++f) {
        const brisklet::FieldFacts &field = brisklet::Fields[f];
        all[2 * f] = {field.option, required_argument, nullptr, field.shortOption};
        all[2 * f + 1] = {field.fileOption, required_argument, nullptr, field.shortOption};
    }
    for (std::size_t i = 0; i < OtherOptions.size(); ++i)
        all[2 * FieldCount + i] = OtherOptions[i];
    return all;
}();

// Leading '-' gives the other arguments back in order, as value 1, instead of moving them to the end;
// ':' reports a missing value apart from an unknown option. Then each field's letter and -j, which
// take a value, and -h and -V.
constexpr auto ShortOptions = [] {
    std::array<char, 2 + 2 * FieldCount + 4 + 1> all{}; // the last stays NUL
    std::size_t at = 0;
    all[at++] = '-';
    all[at++] = ':';
    for (const brisklet::FieldFacts &field : brisklet::Fields) {
        all[at++] = field.shortOption;
        all[at++] = ':';
    }
    for (const char c : {'j', ':', 'h', 'V'})
        all[at++] = c;
    return all;
}();

// The options that a long option as typed (without dashes and value) can name: the one of that exact
// name, else every one whose name it begins. glibc takes the first of them when all share one value.
std::vector<const option *> matchingOptions(std::string_view typed)
{
    std::vector<const option *> matches;
    if (typed.empty())
        return matches;
    for (const option &o : LongOptions) {
        if (o.name && typed == o.name)
            return {&o};
    }
    for (const option &o : LongOptions) {
        if (o.name && std::string_view(o.name).starts_with(typed))
            matches.push_back(&o);
    }
    return matches;
}

// Explains why getopt_long refused `arg`, the argument it was reading: `code` is what it returned
// and `optopt` the option's value, or the character of a short one.
std::invalid_argument optionFailure(std::string_view arg, int code, int optopt)
{
    if (arg.starts_with("--")) {
        const std::string_view typed = arg.substr(2, arg.find('=') - 2);
        const std::vector<const option *> matches = matchingOptions(typed);
        if (matches.empty())
            return failure("--" + shown(typed), "unknown option (see --help)");
        const std::string name = "--" + std::string(matches.front()->name);
        bool ambiguous = false;
        for (const option *m : matches)
            ambiguous = ambiguous || m->val != matches.front()->val;
        if (ambiguous) {
            std::string list;
            for (const option *m : matches)
                list += (list.empty() ? "" : ", ") + std::string("--") + m->name;
            return failure("--" + shown(typed), "ambiguous option; it could be " + list + " (see --help)");
        }
        if (code == ':')
            return failure(name, name.ends_with("-file") ? "missing file name" : "missing value");
        return failure(name, "takes no value");
    }
    const std::string name = {'-', static_cast<char>(optopt)};
    if (code == ':')
        return failure(name, "missing value");
    return failure(shown(name), "unknown option (see --help)");
}

// At most this many pages at once: far more threads than processors only cost memory.
constexpr unsigned MaxJobs = 1024;

unsigned jobCount(std::string_view option, std::string_view value)
{
    unsigned n = 0;
    const bool digits = !value.empty() && value.size() <= 4 &&
                        std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (digits)
        n = static_cast<unsigned>(std::stoul(std::string(value)));
    if (n < 1 || n > MaxJobs)
        throw failure(option, quoted(value) + " is not a number of pages at once from 1 to " +
                                  std::to_string(MaxJobs));
    return n;
}

std::size_t fieldOfShortName(int c)
{
    for (std::size_t f = 0; f < FieldCount; ++f) {
        if (brisklet::Fields[f].shortOption == c)
            return f;
    }
    return FieldCount;
}

// Reads the command line into settings. Help and version end the reading at once, as they end the
// program, so that nothing after them can fail.
// Takes an option that sets a switch or a value of its own; false for a field's option or a limit.
bool takeOwnOption(Settings &settings, int c, int index)
{
    switch (c) {
    case InputLimitsOption:
        settings.inputLimits = true;
        return true;
    case AsciiOption:
        settings.ascii = true;
        return true;
    case CrlfOption:
        settings.crlf = true;
        return true;
    case UpdateOption:
        settings.update = true;
        return true;
    case DryRunOption:
        settings.dryRun = true;
        return true;
    case QuietOption:
        settings.quiet = true;
        return true;
    case 'j':
        settings.jobs = jobCount(index >= 0 ? "--jobs" : "-j", optarg);
        return true;
    case FilesFromOption:
        settings.filesFrom = optarg;
        return true;
    case CheckOption:
        settings.check = true;
        return true;
    case ExportOption:
        settings.exportTable = true;
        return true;
    case FromOption:
        settings.from = optarg;
        return true;
    case FormatOption:
        settings.format = optarg;
        return true;
    case RulesOption:
        settings.rules = optarg;
        return true;
    case SkipOption:
        settings.skip = optarg;
        return true;
    default:
        return false;
    }
}

// Takes a field's option (its text, or the file it is in) or one of --check's limits, which share
// their field's value.
void takeFieldOption(Settings &settings, int c, int index)
{
    const option *table = LongOptions.data();
    if (index >= 0) {
        const auto limit =
            std::find(LimitOptions.begin(), LimitOptions.end(), "--" + std::string(table[index].name));
        if (limit != LimitOptions.end()) {
            settings.limits[static_cast<std::size_t>(limit - LimitOptions.begin())] = optarg;
            return;
        }
    }
    const std::size_t field = fieldOfShortName(c);
    if (field == FieldCount)
        throw std::logic_error("unexpected answer from getopt_long");
    const bool isFile = index >= 0 && std::string_view(table[index].name).ends_with("-file");
    const std::string option = index >= 0 ? "--" + std::string(table[index].name) : std::string{'-', char(c)};
    settings.sources[field] = Source{option, optarg, isFile};
}

Settings parseArguments(int argc, char **argv)
{
    Settings settings;
    opterr = 0;
    optind = 1;
    while (true) {
        const std::string_view arg = optind < argc ? argv[optind] : "";
        int index = -1;
        const int c = getopt_long(argc, argv, ShortOptions.data(), LongOptions.data(), &index);
        if (c == -1)
            break;
        switch (c) {
        case 1:
            settings.operands.emplace_back(optarg);
            continue;
        case '?':
        case ':':
            throw optionFailure(arg, c, optopt);
        case 'h':
            settings.mode = Mode::Help;
            return settings;
        case 'V':
            settings.mode = Mode::Version;
            return settings;
        default:
            if (!takeOwnOption(settings, c, index))
                takeFieldOption(settings, c, index);
        }
    }
    for (int i = optind; i < argc; ++i)
        settings.operands.emplace_back(argv[i]);
    return settings;
}

// The longest start of `bytes` within `cap` that does not end inside a UTF-8 sequence.
std::string_view cutAtCap(std::string_view bytes, std::size_t cap)
{
    if (bytes.size() <= cap)
        return bytes;
    return bytes.substr(0, brisklet::sequenceStart(bytes, cap));
}

// What a capped read found: the bytes, and whether the input went on past the cap.
struct CappedRead
{
    std::string bytes;
    bool cut = false;
};

// Reads at most the cap from `stream`, and one byte more to tell whether the input goes on; the rest
// stays unread, so an endless pipe or a device costs no more than a short file.
CappedRead readCapped(std::FILE *stream, const std::string &option, const std::string &what)
{
    CappedRead read{std::string(FieldByteCap + 1, '\0')};
    const std::size_t n = std::fread(read.bytes.data(), 1, read.bytes.size(), stream);
    if (std::ferror(stream))
        throw failure(option, "cannot read " + what + ": " + std::strerror(errno));
    read.bytes.resize(n);
    read.cut = n > FieldByteCap;
    if (read.cut)
        read.bytes.resize(cutAtCap(read.bytes, FieldByteCap).size());
    return read;
}

using brisklet::ByteOrderMark;

// How a message names where a field's text comes from.
std::string sourceName(const Source &source)
{
    return !source.isFile ? "the text" : source.value == "-" ? "standard input" : quoted(source.value);
}

CappedRead readFieldFile(const Source &source)
{
    const std::string what = sourceName(source);
    errno = 0;
    if (source.value == "-")
        return readCapped(stdin, source.option, what);
    std::FILE *file = std::fopen(source.value.c_str(), "rb");
    if (!file)
        throw failure(source.option, "cannot read " + what + ": " + std::strerror(errno));
    try {
        CappedRead read = readCapped(file, source.option, what);
        std::fclose(file);
        return read;
    } catch (...) {
        std::fclose(file);
        throw;
    }
}

// The text of one field, checked to be UTF-8. A file loses a byte-order mark at its start, as editors
// write one, and one line break at its very end.
std::string fieldText(const Source &source)
{
    if (!source.isFile) {
        const std::string_view text = cutAtCap(source.value, FieldByteCap);
        if (const auto bad = brisklet::firstIllFormedByte(text))
            throw failure(source.option,
                          "the text is not valid UTF-8 (byte " + std::to_string(*bad + 1) + ")");
        return std::string(text);
    }

    auto [text, cut] = readFieldFile(source);
    if (const auto bad = brisklet::firstIllFormedByte(text))
        throw failure(source.option,
                      sourceName(source) + " is not valid UTF-8 (byte " + std::to_string(*bad + 1) + ")");
    if (text.starts_with(ByteOrderMark))
        text.erase(0, ByteOrderMark.size());
    if (cut)
        return text; // its end is not the file's end
    if (text.ends_with("\r\n"))
        text.resize(text.size() - 2);
    else if (text.ends_with('\n'))
        text.pop_back();
    return text;
}

// The text of each field given, read and checked; a field not given stays empty.
std::array<std::optional<std::string>, FieldCount> givenFields(const Settings &settings)
{
    std::array<std::optional<std::string>, FieldCount> texts;
    std::optional<std::string> standardInputReader; // the option that read standard input
    for (std::size_t f = 0; f < FieldCount; ++f) {
        if (!settings.sources[f])
            continue;
        const Source &source = *settings.sources[f];
        if (source.isFile && source.value == "-") {
            if (standardInputReader)
                throw failure(source.option, "standard input is already read for " + *standardInputReader);
            standardInputReader = source.option;
        }
        try {
            texts[f] = fieldText(source);
            if (settings.inputLimits)
                texts[f] = brisklet::inputWindowText(*texts[f], brisklet::InputLimits[f]);
        } catch (const std::bad_alloc &) {
            throw failure(source.option, "not enough memory to read " + sourceName(source));
        }
    }
    return texts;
}

std::string composeOutput(const Settings &settings)
{
    std::array<std::string, FieldCount> texts;
    const auto given = givenFields(settings);
    for (std::size_t f = 0; f < FieldCount; ++f)
        texts[f] = given[f].value_or(std::string());

    try {
        brisklet::TagFields fields;
        for (std::size_t f = 0; f < FieldCount; ++f)
            fields.*brisklet::Fields[f].text = std::move(texts[f]);
        std::string out;
        brisklet::ComposeReport report;
        for (const std::string &line :
             brisklet::ComposeTags(fields, {.asciiOnly = settings.ascii}, &report)) {
            out += line;
            out += settings.crlf ? "\r\n" : "\n";
        }
        for (const brisklet::Field field : report.firstCharacterTooLong)
            writeMessage(std::string("--") + LongOptions[2 * static_cast<std::size_t>(field)].name +
                         ": warning: its first character, with the marks joined to it, is too long for the "
                         "element, which is left out");
        return out;
    } catch (const std::bad_alloc &) {
        throw std::invalid_argument("not enough memory to compose the elements");
    }
}

std::string versionText()
{
    std::string text = std::string(ProgramName) + " (Brisklet) " + std::string(VersionNumber) + "\n";
    text += BRISKLET_VERSION_NOTICE;
    return text;
}

// The names in --files0-from's list, each ended by a NUL as `find -print0` writes them; the last may
// lack its NUL. An empty name is a broken list, and the run does not start.
std::vector<std::string> namesFromList(const std::string &list)
{
    const std::string option = "--files0-from";
    const std::string what = list == "-" ? "standard input" : quoted(list);
    std::FILE *file = list == "-" ? stdin : std::fopen(list.c_str(), "rb");
    if (!file)
        throw failure(option, "cannot read " + what + ": " + std::strerror(errno));
    std::string bytes;
    char buffer[65536];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        bytes.append(buffer, n);
    const bool failed = std::ferror(file);
    const int error = errno;
    if (file != stdin)
        std::fclose(file);
    if (failed)
        throw failure(option, "cannot read " + what + ": " + std::strerror(error));
    std::vector<std::string> names;
    for (std::size_t at = 0; at < bytes.size();) {
        const std::size_t end = std::min(bytes.find('\0', at), bytes.size());
        if (end == at)
            throw failure(option, "name " + std::to_string(names.size() + 1) + " in " + what + " is empty");
        names.emplace_back(bytes, at, end - at);
        at = end + 1;
    }
    return names;
}

// Checks the update's settings, then writes the fields into each page, or with a dry run prints
// what would change.
int updatePages(const Settings &settings)
{
    if (settings.filesFrom && !settings.operands.empty())
        throw std::invalid_argument("--files0-from: pages cannot be named on the command line as well");
    if (!settings.filesFrom && settings.operands.empty())
        throw std::invalid_argument("--update: no page given");
    if (settings.crlf)
        throw std::invalid_argument("--crlf: does not go with --update; each page keeps its own line ends");
    if (settings.filesFrom == "-") {
        for (const auto &source : settings.sources) {
            if (source && source->isFile && source->value == "-")
                throw failure(source->option, "standard input is already read for --files0-from");
        }
    }
    brisklet::PageRunSettings run;
    run.fields = givenFields(settings);
    if (std::none_of(run.fields.begin(), run.fields.end(),
                     [](const auto &field) { return field.has_value(); }))
        throw std::invalid_argument("--update: no field given, so there is nothing to write (see --help)");
    const std::vector<std::string> pages =
        settings.filesFrom ? namesFromList(*settings.filesFrom) : settings.operands;
    if (pages.empty())
        throw failure("--files0-from", "the list names no page");
    run.numericReferences = settings.ascii;
    run.dryRun = settings.dryRun;
    run.quiet = settings.quiet;
    run.jobs = settings.jobs.value_or(brisklet::availableProcessors());
    return brisklet::runPages(pages, run);
}

// The modes that work on pages, by their options; at most one may be given.
std::vector<std::string_view> pageModes(const Settings &settings)
{
    std::vector<std::string_view> modes;
    if (settings.update)
        modes.push_back("--update");
    if (settings.check)
        modes.push_back("--check");
    if (settings.exportTable)
        modes.push_back("--export");
    return modes;
}

// Options that belong to one mode alone, given with another or with none, are mistakes.
void refuseMisplacedOptions(const Settings &settings)
{
    const std::vector<std::string_view> modes = pageModes(settings);
    if (modes.size() > 1)
        throw failure(modes[1], "does not go with " + std::string(modes[0]) + " (see --help)");
    const std::string mode = modes.empty() ? "" : std::string(modes[0]);
    const auto refuse = [&](bool given, std::string_view option, std::string_view goesWith) {
        if (given)
            throw failure(option, "goes with " + std::string(goesWith) + " (see --help)");
    };
    refuse(settings.dryRun && mode != "--update", "--dry-run", "--update");
    refuse(settings.from && mode != "--update", "--from", "--update");
    refuse(settings.rules && mode != "--check", "--rules", "--check");
    refuse(settings.skip && mode != "--check", "--skip", "--check");
    for (std::size_t i = 0; i < LimitOptions.size(); ++i)
        refuse(settings.limits[i] && mode != "--check", LimitOptions[i], "--check");
    refuse(settings.format && mode != "--check" && mode != "--export" && !settings.from, "--format",
           "--check, --export or --from");
    const bool runsOverPages = !mode.empty();
    refuse(settings.quiet && !runsOverPages, "--quiet", "--update, --check or --export");
    refuse(settings.jobs.has_value() && !runsOverPages, "--jobs", "--update, --check or --export");
    refuse(settings.filesFrom && !runsOverPages, "--files0-from", "--update, --check or --export");
    if (mode == "--check" || mode == "--export") {
        for (const auto &source : settings.sources) {
            if (source)
                throw failure(source->option, "does not go with " + mode + ", which writes nothing");
        }
        for (const auto &[given, name] :
             {std::pair{settings.ascii, "--ascii"}, std::pair{settings.crlf, "--crlf"},
              std::pair{settings.inputLimits, "--input-limits"}})
            if (given)
                throw failure(name, "does not go with " + mode + ", which writes nothing");
    }
}

// The pages of --check and --export: named on the command line or in --files0-from's list.
std::vector<std::string> pagesToRead(const Settings &settings, std::string_view mode)
{
    if (settings.filesFrom && !settings.operands.empty())
        throw std::invalid_argument("--files0-from: pages cannot be named on the command line as well");
    if (!settings.filesFrom && settings.operands.empty())
        throw failure(mode, "no page given");
    std::vector<std::string> pages =
        settings.filesFrom ? namesFromList(*settings.filesFrom) : settings.operands;
    if (pages.empty())
        throw failure("--files0-from", "the list names no page");
    return pages;
}

brisklet::TableFormat tableFormat(std::string_view value)
{
    if (value == "csv")
        return brisklet::TableFormat::Csv;
    if (value == "tsv")
        return brisklet::TableFormat::Tsv;
    if (value == "json" || value == "jsonl")
        return brisklet::TableFormat::JsonLines;
    throw failure("--format", quoted(value) + " is not csv, tsv or json");
}

// A limit of --check: a whole number from 0 (no limit) to 100000.
std::size_t limitValue(std::string_view option, std::string_view value)
{
    const bool digits = !value.empty() && value.size() <= 6 &&
                        std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; });
    const std::size_t n = digits ? std::stoul(std::string(value)) : 0;
    if (!digits || n > 100000)
        throw failure(option, quoted(value) + " is not a whole number from 0 (no limit) to 100000");
    return n;
}

std::array<bool, brisklet::CheckRuleCount> chosenRules(const Settings &settings)
{
    std::array<bool, brisklet::CheckRuleCount> rules{};
    rules.fill(!settings.rules);
    const auto each = [](const std::string &list, std::string_view option, auto apply) {
        for (std::size_t at = 0; at <= list.size();) {
            const std::size_t end = std::min(list.find(',', at), list.size());
            const std::string name = list.substr(at, end - at);
            const auto rule = brisklet::checkRuleNamed(name);
            if (!rule || *rule == brisklet::CheckRule::Refused)
                throw failure(option, quoted(name) + " is not a rule (see --help)");
            apply(static_cast<std::size_t>(*rule));
            at = end + 1;
        }
    };
    if (settings.rules)
        each(*settings.rules, "--rules", [&](std::size_t r) { rules[r] = true; });
    if (settings.skip)
        each(*settings.skip, "--skip", [&](std::size_t r) { rules[r] = false; });
    rules[static_cast<std::size_t>(brisklet::CheckRule::Refused)] = true;
    return rules;
}

int checkSite(const Settings &settings)
{
    brisklet::CheckSettings check;
    if (settings.format && *settings.format != "text" && *settings.format != "json")
        throw failure("--format", quoted(*settings.format) + " is not text or json");
    check.json = settings.format == "json";
    check.rules = chosenRules(settings);
    std::size_t *chars[] = {&check.limits.titleChars, nullptr, &check.limits.descriptionChars, nullptr};
    double *pixels[] = {nullptr, &check.limits.titlePixels, nullptr, &check.limits.descriptionPixels};
    for (std::size_t i = 0; i < LimitOptions.size(); ++i) {
        if (!settings.limits[i])
            continue;
        const std::size_t value = limitValue(LimitOptions[i], *settings.limits[i]);
        if (chars[i])
            *chars[i] = value;
        else
            *pixels[i] = static_cast<double>(value);
    }
    check.jobs = settings.jobs.value_or(brisklet::availableProcessors());
    check.quiet = settings.quiet;
    return brisklet::checkPages(pagesToRead(settings, "--check"), check);
}

int exportSite(const Settings &settings)
{
    brisklet::ExportSettings out;
    out.format = settings.format ? tableFormat(*settings.format) : brisklet::TableFormat::Csv;
    out.jobs = settings.jobs.value_or(brisklet::availableProcessors());
    out.quiet = settings.quiet;
    return brisklet::exportPages(pagesToRead(settings, "--export"), out);
}

// Each page of the table gets its own row's fields; the options given beside it go over its columns.
int updateFromTable(const Settings &settings)
{
    if (settings.filesFrom || !settings.operands.empty())
        throw std::invalid_argument("--from: the table names the pages, so none can be given otherwise");
    if (settings.crlf)
        throw std::invalid_argument("--crlf: does not go with --update; each page keeps its own line ends");
    for (const auto &source : settings.sources) {
        if (*settings.from == "-" && source && source->isFile && source->value == "-")
            throw failure(source->option, "standard input is already read for --from");
    }
    const brisklet::PageFields given = givenFields(settings);
    const brisklet::TableFormat format =
        settings.format ? tableFormat(*settings.format) : brisklet::tableFormatOf(*settings.from);
    const auto table =
        std::make_shared<brisklet::TableUpdate>(brisklet::readUpdateTable(*settings.from, format));
    if (table->pages.empty())
        throw failure("--from", quoted(*settings.from) + " lists no page");
    brisklet::PageRunSettings run;
    run.fieldsOf = [table, given, limits = settings.inputLimits](std::size_t index, std::string_view bytes) {
        return brisklet::fieldsFromCells(bytes, table->cells[index], given, limits);
    };
    run.numericReferences = settings.ascii;
    run.dryRun = settings.dryRun;
    run.quiet = settings.quiet;
    run.jobs = settings.jobs.value_or(brisklet::availableProcessors());
    return brisklet::runPages(table->pages, run);
}

std::string run(const Settings &settings)
{
    switch (settings.mode) {
    case Mode::Help:
        return std::string(HelpText);
    case Mode::Version:
        return versionText();
    case Mode::Compose:
        if (!settings.operands.empty())
            throw std::invalid_argument(quoted(settings.operands.front()) +
                                        ": unexpected argument; fields are given with options (see --help)");
        return composeOutput(settings);
    }
    return {};
}

} // namespace

int main(int argc, char **argv)
{
    constexpr int BadInput = 2;
    // A reader that closes the pipe early makes the write fail with EPIPE, reported like any other
    // failed write, instead of ending the program silently.
    std::signal(SIGPIPE, SIG_IGN);
    try {
        const Settings settings = parseArguments(argc, argv);
        if (settings.mode == Mode::Compose) {
            refuseMisplacedOptions(settings);
            if (settings.check)
                return checkSite(settings);
            if (settings.exportTable)
                return exportSite(settings);
            if (settings.update)
                return settings.from ? updateFromTable(settings) : updatePages(settings);
        }
        return writeOutput(run(settings)) ? 0 : BadInput;
    } catch (const std::bad_alloc &) {
        writeMessage("not enough memory");
        return BadInput;
    } catch (const std::exception &e) {
        writeMessage(e.what());
        return BadInput;
    }
}
