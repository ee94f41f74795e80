// Runs brisklet-tags as a real process: arguments, files and standard input in; standard output,
// standard error and the exit code out.

#include "brisklet_version.h"
#include "core/fields.h"
#include "tests/support/program_run.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Runs the program in `dir` (so that file names in its messages stay short) with `input` on standard
// input. Standard output goes to a file that the result holds unless `streams` sends it elsewhere.
ProgramResult run(const fs::path &dir, const std::vector<std::string> &args, const std::string &input,
                  ProgramStreams streams = {})
{
    // The input goes through a file in the working folder, even when it is empty, so the program
    // never reads the terminal or the test runner's own standard input.
    const fs::path in = dir / ".stdin";
    writeFile(in, input);
    // `streams` was passed by value, so setting the path here does not change the caller's object.
    streams.inPath = in.string();
    ProgramResult result = runProgram(dir, BRISKLET_TAGS_PATH, args, streams);
    // The program has ended by now. Removing the file leaves the folder with only what the test
    // and the program put there.
    fs::remove(in);
    return result;
}

// A count of zero or less gives an empty string.
std::string repeat(const std::string &piece, int times)
{
    std::string out;
    for (int i = 0; i < times; ++i)
        out += piece;
    return out;
}

// The text goes in as given, without escaping. A row that tests escaping has to spell out the
// escaped form itself, such as "a&lt;/TITLE>b".
std::string titleLine(const std::string &text)
{
    return "<TITLE>" + text + "</TITLE>\n";
}
// `end` exists for the rows with --crlf, which pass "\r\n". As with the title line, quotes in
// `text` must already be written as &quot; by the caller.
std::string metaLine(const std::string &name, const std::string &text, const char *end = "\n")
{
    return "<META NAME=\"" + name + "\" CONTENT=\"" + text + "\">" + end;
}

// Joined by the compiler from neighbouring literals, so both macros must expand to string
// literals.
const std::string VersionText = "brisklet-tags (Brisklet) " BRISKLET_VERSION "\n" BRISKLET_VERSION_NOTICE;

// Its code point is U+1F600, decimal 128512, which is the reference that the row with --ascii
// expects. With four bytes to one character, it also shows whether a limit counts bytes or
// characters.
const std::string Grin = "\xF0\x9F\x98\x80"; // one character, four bytes

// One run of the program: what it is given and everything it must give back. Rows are filled by
// position, so the order of the members matters to the whole table.
struct Case
{
    // Becomes part of the test's name, so it must be unique and made of letters, digits and
    // underscores.
    std::string name;
    // The last option for a field counts, whatever its form: -t short, --title=long, --title-file
    // t.txt, -t last gives "last", and a file that was overridden is not even opened. The order of
    // different fields here has no effect on the output, which keeps its own fixed order with the
    // title first.
    std::vector<std::string> args;
    // Of a file's text, one final line break is dropped and the inner ones become blanks: "x\n\n"
    // loses its last \n, and the other one turns into a blank, giving "x ". A byte order mark is
    // dropped only at the very start of a file or of standard input, not in an argument.
    std::vector<std::pair<std::string, std::string>> files; // name, contents
    // Used only where a file option names "-". It can serve a single field, so a second "-" is an
    // error that names the option which took it first.
    std::string input;                                      // standard input
    // Without --input-limits the length of the element decides where text is cut: <TITLE> and
    // </TITLE> take 15 characters, and 15 + 240 = 255. For DESCRIPTION the markup takes 36, and 36
    // + 219 = 255. A renamed element would therefore change the expected lengths.
    std::string out;
    std::string err;
    // The rows know two codes: 0, also when nothing is printed or only a warning is given, and 2
    // for an error, in which case standard output stays empty even if earlier options were right.
    int code = 0;
};

void PrintTo(const Case &row, std::ostream *os)
{
    *os << row.name;
}

// Adds the program's name and the line end that frame each message. The row with a warning writes
// its text out, since it is not an error.
std::string error(const std::string &message)
{
    return "brisklet-tags: " + message + "\n";
}

// Abbreviations follow one rule throughout: --desc fits both --description and --description-file
// and means the first, while --c fits options of different kinds and is refused with the full
// list. --keywords-f reaches past the field's own name and so picks the file option.
const std::vector<Case> &cases()
{
    // A \x escape takes every hex digit that follows, so a literal is split where the next letter
    // is one, as in "\xFF" "c". The rows around 64 KiB test the edge of what is read: a bad byte
    // after 65536 good ones is never seen, after 65535 it is byte 65536 and an error, and a
    // two-byte character that begins there is cut in half without being an error.
    static const std::vector<Case> table{
        {"no_arguments", {}, {}, "", "", "", 0},
        {"title_as_next_argument", {"--title", "abc"}, {}, "", titleLine("abc"), "", 0},
        {"all_five_with_equals",
         {"--copyright=C", "--revisit-after=30 days", "--keywords=K", "--description=D", "--title=T"},
         {},
         "",
         titleLine("T") + metaLine("DESCRIPTION", "D") + metaLine("KEYWORDS", "K") +
             metaLine("REVISIT-AFTER", "30 days") + metaLine("COPYRIGHT", "C"),
         "",
         0},
        {"short_options_for_all_five",
         {"-c", "C", "-r", "30 days", "-k", "K", "-d", "D", "-t", "T"},
         {},
         "",
         titleLine("T") + metaLine("DESCRIPTION", "D") + metaLine("KEYWORDS", "K") +
             metaLine("REVISIT-AFTER", "30 days") + metaLine("COPYRIGHT", "C"),
         "",
         0},
        {"short_option_with_value_attached",
         {"-tT", "-d-x"},
         {},
         "",
         titleLine("T") + metaLine("DESCRIPTION", "-x"),
         "",
         0},
        {"abbreviations_of_field_options",
         {"--desc", "D", "--ti=T", "--rev", "30 days"},
         {},
         "",
         titleLine("T") + metaLine("DESCRIPTION", "D") + metaLine("REVISIT-AFTER", "30 days"),
         "",
         0},
        {"abbreviation_of_a_file_option",
         {"--keywords-f", "k.txt", "--copyright-f=c.txt"},
         {{"k.txt", "k"}, {"c.txt", "c"}},
         "",
         metaLine("KEYWORDS", "k") + metaLine("COPYRIGHT", "c"),
         "",
         0},
        {"abbreviations_of_flags",
         {"--inp", "--cr", "-r", std::string(60, 'r')},
         {},
         "",
         metaLine("REVISIT-AFTER", std::string(50, 'r'), "\r\n"),
         "",
         0},
        {"short_and_long_forms_of_a_field_the_last_counts",
         {"-t", "short", "--title=long", "--title-file", "t.txt", "-t", "last"},
         {{"t.txt", "file"}},
         "",
         titleLine("last"),
         "",
         0},
        {"value_may_hold_equals_and_dashes",
         {"--title=a=b", "--keywords", "--crlf"},
         {},
         "",
         titleLine("a=b") + metaLine("KEYWORDS", "--crlf"),
         "",
         0},
        {"empty_values_give_no_line", {"--title=", "--copyright", ""}, {}, "", "", "", 0},
        {"crlf_line_ends",
         {"--title", "T", "--crlf", "--revisit-after", "30 days"},
         {},
         "",
         "<TITLE>T</TITLE>\r\n" + metaLine("REVISIT-AFTER", "30 days", "\r\n"),
         "",
         0},
        {"escaping",
         {"--title", "a</TITLE>b", "--description", "say \"hi\""},
         {},
         "",
         titleLine("a&lt;/TITLE>b") + metaLine("DESCRIPTION", "say &quot;hi&quot;"),
         "",
         0},
        {"last_of_a_field_counts_and_an_overridden_file_is_not_read",
         {"--title", "first", "--title-file", "missing.txt", "--title", "last"},
         {},
         "",
         titleLine("last"),
         "",
         0},

        // Files and standard input.
        {"file_loses_its_final_lf",
         {"--title-file", "t.txt"},
         {{"t.txt", "From a file\n"}},
         "",
         titleLine("From a file"),
         "",
         0},
        {"file_loses_its_final_cr_lf",
         {"--keywords-file=k.txt"},
         {{"k.txt", "a, b\r\n"}},
         "",
         metaLine("KEYWORDS", "a, b"),
         "",
         0},
        {"file_without_final_line_break",
         {"--title-file", "t.txt"},
         {{"t.txt", "plain"}},
         "",
         titleLine("plain"),
         "",
         0},
        {"only_one_final_line_break_is_dropped",
         {"--title-file", "t.txt"},
         {{"t.txt", "x\n\n"}},
         "",
         titleLine("x "),
         "",
         0},
        {"inner_line_breaks_become_blanks",
         {"--copyright-file", "c.txt"},
         {{"c.txt", "one\r\ntwo\xE2\x80\xA8three\rfour\n"}},
         "",
         metaLine("COPYRIGHT", "one two three four"),
         "",
         0},
        {"byte_order_mark_of_a_file_is_dropped",
         {"--title-file", "t.txt"},
         {{"t.txt", "\xEF\xBB\xBF"
                    "Cr\xC3\xA8me\n"}},
         "",
         titleLine("Cr\xC3\xA8me"),
         "",
         0},
        {"byte_order_mark_of_standard_input_is_dropped",
         {"--keywords-file", "-"},
         {},
         "\xEF\xBB\xBF"
         "a, b\r\n",
         metaLine("KEYWORDS", "a, b"),
         "",
         0},
        {"only_a_leading_byte_order_mark_is_dropped",
         {"--title-file", "t.txt", "--description",
          "\xEF\xBB\xBF"
          "d"},
         {{"t.txt", "a\xEF\xBB\xBF"
                    "b"}},
         "",
         titleLine("a\xEF\xBB\xBF"
                   "b") +
             metaLine("DESCRIPTION", "\xEF\xBB\xBF"
                                     "d"),
         "",
         0},
        {"file_of_a_byte_order_mark_gives_no_line",
         {"--title-file", "t.txt"},
         {{"t.txt", "\xEF\xBB\xBF\n"}},
         "",
         "",
         "",
         0},

        // Only the first 64 KiB of a field are read.
        {"rest_of_a_long_file_is_not_read",
         {"--title-file", "t.txt"},
         {{"t.txt", std::string(65536, 'a') + "\xFF"}},
         "",
         titleLine(std::string(240, 'a')),
         "",
         0},
        {"invalid_byte_within_the_read_part",
         {"--title-file", "t.txt"},
         {{"t.txt", std::string(65535, 'a') + "\xFF"}},
         "",
         "",
         error("--title-file: \"t.txt\" is not valid UTF-8 (byte 65536)"),
         2},
        {"character_split_by_the_cap_is_not_an_error",
         {"--description-file", "-"},
         {},
         std::string(65535, 'a') + "\xC3\xA8",
         metaLine("DESCRIPTION", std::string(219, 'a')),
         "",
         0},
        {"rest_of_a_long_value_is_not_read",
         {"--title", std::string(65536, 'a') + "\xFF"},
         {},
         "",
         titleLine(std::string(240, 'a')),
         "",
         0},

        {"empty_file_gives_no_line", {"--title-file", "t.txt"}, {{"t.txt", ""}}, "", "", "", 0},
        {"file_of_one_line_break_gives_no_line", {"--title-file", "t.txt"}, {{"t.txt", "\n"}}, "", "", "", 0},
        {"standard_input",
         {"--description-file", "-"},
         {},
         "piped in\n",
         metaLine("DESCRIPTION", "piped in"),
         "",
         0},
        {"standard_input_with_file_and_text",
         {"--title", "T", "--revisit-after-file=-", "--keywords-file", "k.txt"},
         {{"k.txt", "k"}},
         "30 days",
         titleLine("T") + metaLine("KEYWORDS", "k") + metaLine("REVISIT-AFTER", "30 days"),
         "",
         0},
        {"standard_input_for_two_fields",
         {"--title-file", "-", "--keywords-file", "-"},
         {},
         "text\n",
         "",
         error("--keywords-file: standard input is already read for --title-file"),
         2},

        // Pages in other encodings.
        {"ascii_writes_references",
         {"--ascii", "--title",
          "Cr\xC3\xA8me br\xC3\xBBl\xC3\xA9"
          "e",
          "--keywords", Grin + ", \xE2\x82\xAC"},
         {},
         "",
         titleLine("Cr&#232;me br&#251;l&#233;e") + metaLine("KEYWORDS", "&#128512;, &#8364;"),
         "",
         0},
        {"ascii_leaves_ascii_alone",
         {"--ascii", "--description", "say \"hi\" <go>"},
         {},
         "",
         metaLine("DESCRIPTION", "say &quot;hi&quot; <go>"),
         "",
         0},

        // The input window's limits.
        {"input_limits_cut_title_and_revisit",
         {"--title", std::string(300, 't'), "--input-limits", "--revisit-after", std::string(60, 'r')},
         {},
         "",
         titleLine(std::string(219, 't')) + metaLine("REVISIT-AFTER", std::string(50, 'r')),
         "",
         0},
        {"without_input_limits_the_line_bound_cuts",
         {"--title", std::string(300, 't'), "--revisit-after", std::string(60, 'r')},
         {},
         "",
         titleLine(std::string(240, 't')) + metaLine("REVISIT-AFTER", std::string(60, 'r')),
         "",
         0},
        {"input_limits_count_characters",
         {"--input-limits", "--copyright", repeat(Grin, 220)},
         {},
         "",
         metaLine("COPYRIGHT", repeat(Grin, 219)),
         "",
         0},
        {"input_limits_fold_every_line_break_and_drop_forbidden_characters",
         {"--input-limits", "--revisit-after-file", "r.txt"},
         {{"r.txt", "30\vdays\f\x01" + std::string(47, 'x') + "yz"}},
         "",
         metaLine("REVISIT-AFTER", "30 days " + std::string(42, 'x')),
         "",
         0},
        {"input_limits_keep_a_character_whole",
         {"--input-limits", "--revisit-after", std::string(49, 'r') + "e\xCC\x81"},
         {},
         "",
         metaLine("REVISIT-AFTER", std::string(49, 'r')),
         "",
         0},
        {"input_limits_count_a_line_break_as_one_blank",
         {"--input-limits", "--description-file", "d.txt"},
         {{"d.txt", "a\r\n" + std::string(218, 'b') + "\n"}},
         "",
         metaLine("DESCRIPTION", "a " + std::string(217, 'b')),
         "",
         0},

        // Text that is not UTF-8.
        {"invalid_utf8_file",
         {"--title-file", "bad.txt"},
         {{"bad.txt", "ab\xFF"
                      "c\n"}},
         "",
         "",
         error("--title-file: \"bad.txt\" is not valid UTF-8 (byte 3)"),
         2},
        {"surrogate_in_file",
         {"--keywords-file", "bad.txt"},
         {{"bad.txt", "\xED\xA0\x80"}},
         "",
         "",
         error("--keywords-file: \"bad.txt\" is not valid UTF-8 (byte 1)"),
         2},
        {"invalid_utf8_standard_input",
         {"--title", "T", "--copyright-file", "-"},
         {},
         "\xC0\xAF",
         "",
         error("--copyright-file: standard input is not valid UTF-8 (byte 1)"),
         2},
        {"invalid_utf8_short_option_value",
         {"-k", "ok\xFF"},
         {},
         "",
         "",
         error("-k: the text is not valid UTF-8 (byte 3)"),
         2},
        {"invalid_utf8_abbreviated_option_value",
         {"--copy=\xC0\xAF"},
         {},
         "",
         "",
         error("--copyright: the text is not valid UTF-8 (byte 1)"),
         2},
        {"invalid_utf8_argument",
         {"--title", "T", "--description", "a\xE2\x82"},
         {},
         "",
         "",
         error("--description: the text is not valid UTF-8 (byte 2)"),
         2},

        // Files that cannot be read.
        {"missing_file",
         {"--title-file", "x.txt"},
         {},
         "",
         "",
         error("--title-file: cannot read \"x.txt\": No such file or directory"),
         2},
        {"folder_for_a_file",
         {"--revisit-after-file=."},
         {},
         "",
         "",
         error("--revisit-after-file: cannot read \".\": Is a directory"),
         2},
        {"odd_file_name_shown_on_one_line",
         {"--title-file", "a\nb\"\xFF"},
         {},
         "",
         "",
         error("--title-file: cannot read \"a\\nb\\\"\\xff\": No such file or directory"),
         2},

        // A field whose text comes out empty prints nothing; one whose first character is too
        // long for its element is said on standard error.
        {"field_of_characters_the_page_drops",
         {"-t", "\x01", "-d", "x"},
         {},
         "",
         metaLine("DESCRIPTION", "x"),
         "",
         0},
        {"first_character_too_long_for_its_element",
         {"--ascii", "-t", "Home", "-d", "a" + repeat("\xCC\x81", 60)},
         {},
         "",
         "<TITLE>Home</TITLE>\n",
         "brisklet-tags: --description: warning: its first character, with the marks joined to it, is too "
         "long "
         "for the element, which is left out\n",
         0},

        // Wrong options.
        {"unknown_option",
         {"--title", "ok", "--tilte", "x"},
         {},
         "",
         "",
         error("--tilte: unknown option (see --help)"),
         2},
        {"unknown_option_with_value",
         {"--bogus=1"},
         {},
         "",
         "",
         error("--bogus: unknown option (see --help)"),
         2},
        {"unknown_short_option", {"-t", "x", "-x"}, {}, "", "", error("-x: unknown option (see --help)"), 2},
        {"unknown_short_option_in_a_group", {"-Ux"}, {}, "", "", error("-U: unknown option (see --help)"), 2},
        {"ambiguous_abbreviation",
         {"--c", "x"},
         {},
         "",
         "",
         error("--c: ambiguous option; it could be --copyright, --copyright-file, --crlf, --check (see "
               "--help)"),
         2},
        {"unknown_abbreviation",
         {"--titles", "x"},
         {},
         "",
         "",
         error("--titles: unknown option (see --help)"),
         2},
        {"abbreviated_flag_with_value", {"--cr=yes"}, {}, "", "", error("--crlf: takes no value"), 2},
        {"abbreviated_option_missing_value",
         {"--desc"},
         {},
         "",
         "",
         error("--description: missing value"),
         2},
        {"short_option_missing_value", {"-k"}, {}, "", "", error("-k: missing value"), 2},
        {"stray_argument_before_options",
         {"extra", "--title", "T"},
         {},
         "",
         "",
         error("\"extra\": unexpected argument; fields are given with options (see --help)"),
         2},
        {"dash_alone",
         {"-"},
         {},
         "",
         "",
         error("\"-\": unexpected argument; fields are given with options (see --help)"),
         2},
        {"options_end_at_double_dash",
         {"--title", "T", "--", "--crlf"},
         {},
         "",
         "",
         error("\"--crlf\": unexpected argument; fields are given with options (see --help)"),
         2},
        {"double_dash_alone_ends_nothing", {"--title", "T", "--"}, {}, "", titleLine("T"), "", 0},
        {"stray_argument",
         {"--title", "T", "extra"},
         {},
         "",
         "",
         error("\"extra\": unexpected argument; fields are given with options (see --help)"),
         2},
        {"missing_value", {"--title"}, {}, "", "", error("--title: missing value"), 2},
        {"missing_file_name",
         {"--description", "d", "--copyright-file"},
         {},
         "",
         "",
         error("--copyright-file: missing file name"),
         2},
        {"flag_with_value", {"--crlf=yes"}, {}, "", "", error("--crlf: takes no value"), 2},
        {"error_before_help",
         {"--bogus", "--help"},
         {},
         "",
         "",
         error("--bogus: unknown option (see --help)"),
         2},

        {"version", {"--version"}, {}, "", VersionText, "", 0},
        {"version_short", {"-V"}, {}, "", VersionText, "", 0},
        {"version_abbreviated", {"--vers"}, {}, "", VersionText, "", 0},
        {"version_after_fields", {"--title", "T", "--version"}, {}, "", VersionText, "", 0},
        {"version_ends_the_options", {"-V", "--bogus"}, {}, "", VersionText, "", 0},
    };
    // The table is static, so the reference stays valid after the return.
    return table;
}

class BriskletTagsTest : public testing::TestWithParam<Case>
{
};

// Options are taken from left to right, and help or version ends the reading: "-V --bogus" prints
// the version, while "--bogus --help" is an error because the wrong option comes first.
TEST_P(BriskletTagsTest, GivesExpectedOutputErrorAndExitCode)
{
    const Case &row = GetParam();
    // A new folder for each row, so a file from one row cannot hide that it is missing in another.
    Scratch scratch;
    for (const auto &[name, contents] : row.files)
        writeFile(scratch.path() / name, contents);
    // The program runs inside the folder, so messages show "t.txt" as the row wrote it and not a
    // path that changes with each run.
    const ProgramResult result = run(scratch.path(), row.args, row.input);
    // Worked example with --input-limits, where revisit-after holds 50 characters:
    // "30\vdays\f\x01" becomes "30 days ", which is 8 characters, and 42 of the 47 x's fill the
    // rest. After 49 r's, an "e" with its combining accent would need two more places, so both are
    // left out and 49 remain.
    EXPECT_EQ(result.out, row.out);
    // Compared whole, so an unexpected warning in a successful row fails the test as well.
    EXPECT_EQ(result.err, row.err);
    EXPECT_EQ(result.code, row.code);
}

// Each row becomes a test of its own, named after it, so a single one can be run with a filter.
INSTANTIATE_TEST_SUITE_P(Table, BriskletTagsTest, testing::ValuesIn(cases()),
                         [](const testing::TestParamInfo<Case> &row) { return row.param.name; });

// Long names in full, shared by the tests of the help and of the manual page. An option added here
// has to be described in both.
const std::vector<std::string> Options{
    "--title",
    "--description",
    "--keywords",
    "--revisit-after",
    "--copyright",
    "--title-file",
    "--description-file",
    "--keywords-file",
    "--revisit-after-file",
    "--copyright-file",
    "--input-limits",
    "--ascii",
    "--crlf",
    "--help",
    "--version",
};

TEST(BriskletTags, HelpListsEveryOption)
{
    Scratch scratch;
    const ProgramResult result = run(scratch.path(), {"--help"}, "");
    EXPECT_EQ(result.code, 0);
    EXPECT_EQ(result.err, "");
    EXPECT_TRUE(result.out.starts_with("Usage: brisklet-tags [OPTION]...\n")) << result.out;
    // Each at the start of its entry, alone or after its short form.
    for (const std::string &option : Options) {
        // An entry starts with six blanks, or follows its short form after a comma. The blank
        // after the name keeps --title from being found in --title-file.
        const bool listed = result.out.find("\n      " + option + " ") != std::string::npos ||
                            result.out.find(", " + option + " ") != std::string::npos;
        EXPECT_TRUE(listed) << option;
    }
}

TEST(BriskletTags, ShortHelpIsTheHelp)
{
    Scratch scratch;
    const ProgramResult help = run(scratch.path(), {"--help"}, "");
    // The wrong option after -h must not matter, since help ends the reading of the options.
    const ProgramResult shortHelp = run(scratch.path(), {"-h", "--bogus"}, "");
    EXPECT_EQ(shortHelp.code, 0);
    EXPECT_EQ(shortHelp.err, "");
    EXPECT_EQ(shortHelp.out, help.out);
}

TEST(BriskletTags, HelpListsEveryShortOption)
{
    Scratch scratch;
    const ProgramResult result = run(scratch.path(), {"--help"}, "");
    // Each text ends in a blank, so that a longer option name does not count as a match.
    for (const std::string pair :
         {"-t, --title ", "-d, --description ", "-k, --keywords ", "-r, --revisit-after ", "-c, --copyright ",
          "-h, --help ", "-V, --version "})
        EXPECT_NE(result.out.find("  " + pair), std::string::npos) << pair;
}

// The help's list of fields is written by hand: it names each field as the fields' table does, short
// option, long option and file option, in the table's order, which is the order of the output.
TEST(BriskletTags, HelpListsTheFieldsAsTheTableHasThem)
{
    Scratch scratch;
    const std::string help = run(scratch.path(), {"--help"}, "").out;
    // The usage line stands at position 0, so a field's entry is always found further on, and the
    // strict comparison below holds for the first field too.
    std::size_t previous = 0;
    for (const brisklet::FieldFacts &field : brisklet::Fields) {
        const std::string entry = std::string("  -") + field.shortOption + ", --" + field.option + " ";
        const std::size_t at = help.find(entry);
        // Stops the test, because a position of npos carried over into `previous` would make each
        // later comparison fail as well.
        ASSERT_NE(at, std::string::npos) << entry;
        EXPECT_GT(at, previous) << entry;
        previous = at;
        // File options have no short form, so their entries begin with six blanks where the others
        // have "  -t, ".
        EXPECT_NE(help.find(std::string("      --") + field.fileOption + " "), std::string::npos)
            << field.fileOption;
    }
}

TEST(BriskletTags, ManPageDescribesEveryOption)
{
    const std::string page = readFile(BRISKLET_TAGS_MAN_PAGE);
    // Without this stop, an empty page would be reported once for each option.
    ASSERT_FALSE(page.empty());
    for (std::string option : Options) {
        // roff writes each hyphen of an option as \-.
        std::string roff;
        // "--title-file" becomes "\-\-title\-file". Other characters are copied as they are.
        for (char c : option)
            roff += c == '-' ? std::string("\\-") : std::string(1, c);
        EXPECT_NE(page.find(roff), std::string::npos) << option;
    }
}

TEST(BriskletTags, OutputThatCannotBeWrittenIsAnError)
{
    Scratch scratch;
    // On Linux each write to /dev/full fails with ENOSPC. A program that ignored the result of its
    // last write or flush would end with 0 here.
    const ProgramResult result = run(scratch.path(), {"--title", "T"}, "", {.outPath = "/dev/full"});
    EXPECT_EQ(result.code, 2);
    EXPECT_EQ(result.err, error("cannot write the output: No space left on device"));
}

// A reader that closes the pipe before the output is written.
TEST(BriskletTags, ClosedPipeIsAWriteError)
{
    Scratch scratch;
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    // With the only read end closed before the program starts, its first write fails for certain
    // and does not depend on timing.
    close(fds[0]);
    const ProgramResult result = run(scratch.path(), {"--title", "T"}, "", {.out = fds[1]});
    close(fds[1]);
    // By default SIGPIPE would end the program without a word. The code 2 and the message show
    // that it deals with the failed write itself.
    EXPECT_EQ(result.code, 2);
    EXPECT_EQ(result.err, error("cannot write the output: Broken pipe"));
}

// Devices that never end are read no further than a file of the cap.
TEST(BriskletTags, EndlessDeviceOfNulsFinishes)
{
    Scratch scratch;
    // A NUL byte is valid UTF-8, so no error stops the reading early. Only the cap on what is read
    // lets the program finish.
    const ProgramResult result =
        run(scratch.path(), {"--title-file", "/dev/zero"}, "", {.boundMemory = true});
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.code, 0);
}

TEST(BriskletTags, EndlessDeviceOfRandomBytesFinishesWithItsFirstBadByte)
{
    Scratch scratch;
    const ProgramResult result =
        run(scratch.path(), {"--copyright-file", "/dev/urandom"}, "", {.boundMemory = true});
    // The place of the first bad byte is different in each run, so the message is compared only up
    // to the number.
    EXPECT_TRUE(
        result.err.starts_with("brisklet-tags: --copyright-file: \"/dev/urandom\" is not valid UTF-8 (byte "))
        << result.err;
    EXPECT_EQ(result.code, 2);
}

// A writer that never stops: the program reads what it needs and ends; the writer then ends on
// its closed pipe.
TEST(BriskletTags, EndlessPipeFinishes)
{
    Scratch scratch;
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t writer = fork();
    if (writer == 0) {
        // The writer must not keep a read end of its own. The pipe would then always have a
        // reader, and its writes would block for ever instead of failing.
        close(fds[0]);
        // An ignored signal stays ignored across fork. Set back to the default, SIGPIPE ends this
        // process at its first write after the last reader has gone.
        signal(SIGPIPE, SIG_DFL);
        // 21 bytes times 200 is 4200 bytes for each write.
        const std::string chunk = repeat("words and more words\n", 200);
        while (write(fds[1], chunk.data(), chunk.size()) > 0) {
        }
        _exit(0);
    }
    ASSERT_GT(writer, 0);
    // Leaves the writer process as the only holder of the write end.
    close(fds[1]);
    const ProgramResult result = run(scratch.path(), {"--description-file", "-", "--input-limits"}, "",
                                     {.in = fds[0], .boundMemory = true});
    // The program has ended, so this is the last read end. It must be closed before waitpid: with
    // it open the writer would block on a full pipe, and the wait would never return.
    close(fds[0]);
    int status = 0;
    waitpid(writer, &status, 0);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.code, 0);
    // Each line is 21 characters with its line break turned into a blank. Ten of them are 210, too
    // few for the limit of 219, so eleven (231) are made and cut.
    EXPECT_EQ(result.out, metaLine("DESCRIPTION", repeat("words and more words ", 11).substr(0, 219)));
}

} // namespace
