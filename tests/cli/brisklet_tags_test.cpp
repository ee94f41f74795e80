// Runs brisklet-tags as a real process: arguments, files and standard input in; standard output,
// standard error and the exit code out.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Result
{
    std::string out;
    std::string err;
    int code = -1;
};

std::string readFile(const fs::path &path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void writeFile(const fs::path &path, const std::string &bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// A scratch folder that the program runs in, so that file names in its messages stay short.
class Scratch
{
public:
    Scratch()
    {
        std::string pattern = (fs::temp_directory_path() / "brisklet-tags-test-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            throw std::runtime_error("cannot make a scratch folder");
        path_ = pattern;
    }
    ~Scratch() { fs::remove_all(path_); }
    Scratch(const Scratch &) = delete;
    Scratch &operator=(const Scratch &) = delete;

    const fs::path &path() const { return path_; }

private:
    fs::path path_;
};

// Runs the program in `dir` with `input` on standard input. Standard output goes to `outPath` when
// one is given, else to a file that the result holds.
Result run(const fs::path &dir, const std::vector<std::string> &args, const std::string &input,
           const std::string &outPath = {})
{
    const fs::path in = dir / ".stdin", out = dir / ".stdout", err = dir / ".stderr";
    writeFile(in, input);
    const std::string target = outPath.empty() ? out.string() : outPath;

    std::vector<char *> argv;
    std::string program = BRISKLET_TAGS_PATH;
    argv.push_back(program.data());
    std::vector<std::string> copies = args;
    for (std::string &arg : copies)
        argv.push_back(arg.data());
    argv.push_back(nullptr);

    const pid_t pid = fork();
    if (pid == 0) {
        const int inFd = open(in.c_str(), O_RDONLY);
        const int outFd = open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int errFd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (inFd < 0 || outFd < 0 || errFd < 0 || dup2(inFd, 0) < 0 || dup2(outFd, 1) < 0 ||
            dup2(errFd, 2) < 0 || chdir(dir.c_str()) != 0)
            _exit(127);
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid)
        throw std::runtime_error("cannot run brisklet-tags");

    Result result;
    result.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    if (outPath.empty())
        result.out = readFile(out);
    result.err = readFile(err);
    return result;
}

std::string repeat(const std::string &piece, int times)
{
    std::string out;
    for (int i = 0; i < times; ++i)
        out += piece;
    return out;
}

std::string titleLine(const std::string &text)
{
    return "<TITLE>" + text + "</TITLE>\n";
}
std::string metaLine(const std::string &name, const std::string &text, const char *end = "\n")
{
    return "<META NAME=\"" + name + "\" CONTENT=\"" + text + "\">" + end;
}

const std::string Grin = "\xF0\x9F\x98\x80"; // one character, four bytes

struct Case
{
    std::string name;
    std::vector<std::string> args;
    std::vector<std::pair<std::string, std::string>> files; // name, contents
    std::string input;                                      // standard input
    std::string out;
    std::string err;
    int code = 0;
};

void PrintTo(const Case &row, std::ostream *os)
{
    *os << row.name;
}

std::string error(const std::string &message)
{
    return "brisklet-tags: " + message + "\n";
}

const std::vector<Case> &cases()
{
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
        {"invalid_utf8_argument",
         {"--title", "T", "--description", "a\xE2\x82"},
         {},
         "",
         "",
         error("--description: the text is not valid UTF-8"),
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
        {"short_option", {"-t", "x"}, {}, "", "", error("-t: unknown option (see --help)"), 2},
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

        {"version", {"--version"}, {}, "", "Version 1.4 - May 1998\n", "", 0},
        {"version_after_fields", {"--title", "T", "--version"}, {}, "", "Version 1.4 - May 1998\n", "", 0},
    };
    return table;
}

class BriskletTagsTest : public testing::TestWithParam<Case>
{
};

TEST_P(BriskletTagsTest, GivesExpectedOutputErrorAndExitCode)
{
    const Case &row = GetParam();
    Scratch scratch;
    for (const auto &[name, contents] : row.files)
        writeFile(scratch.path() / name, contents);
    const Result result = run(scratch.path(), row.args, row.input);
    EXPECT_EQ(result.out, row.out);
    EXPECT_EQ(result.err, row.err);
    EXPECT_EQ(result.code, row.code);
}

INSTANTIATE_TEST_SUITE_P(Table, BriskletTagsTest, testing::ValuesIn(cases()),
                         [](const testing::TestParamInfo<Case> &row) { return row.param.name; });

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
    "--crlf",
    "--help",
    "--version",
};

TEST(BriskletTags, HelpListsEveryOption)
{
    Scratch scratch;
    const Result result = run(scratch.path(), {"--help"}, "");
    EXPECT_EQ(result.code, 0);
    EXPECT_EQ(result.err, "");
    EXPECT_TRUE(result.out.starts_with("Usage: brisklet-tags [OPTION]...\n")) << result.out;
    for (const std::string &option : Options)
        EXPECT_NE(result.out.find("  " + option + " "), std::string::npos) << option;
}

TEST(BriskletTags, ManPageDescribesEveryOption)
{
    const std::string page = readFile(BRISKLET_TAGS_MAN_PAGE);
    ASSERT_FALSE(page.empty());
    for (std::string option : Options) {
        // roff writes each hyphen of an option as \-.
        std::string roff;
        for (char c : option)
            roff += c == '-' ? std::string("\\-") : std::string(1, c);
        EXPECT_NE(page.find(roff), std::string::npos) << option;
    }
}

TEST(BriskletTags, OutputThatCannotBeWrittenIsAnError)
{
    Scratch scratch;
    const Result result = run(scratch.path(), {"--title", "T"}, "", "/dev/full");
    EXPECT_EQ(result.code, 2);
    EXPECT_EQ(result.err, error("cannot write the output: No space left on device"));
}

} // namespace
