// brisklet-tags --update and --dry-run as a real process over a folder of pages: what it writes, what
// it reports, what a browser's parser then reads, and what survives faults and signals.

#include "tests/support/program_run.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Runs brisklet-tags in `dir`.
ProgramResult run(const fs::path &dir, const std::vector<std::string> &args)
{
    // The program starts with the scratch folder as its working directory, so tests can pass bare
    // page names and expect those same names in messages and diffs.
    return runProgram(dir, BRISKLET_TAGS_PATH, args);
}

// Pages as sites have them; each gets the same update in the tests below.
const std::vector<std::pair<std::string, std::string>> &samplePages()
{
    static const std::vector<std::pair<std::string, std::string>> pages{
        {"html5.html",
         "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n  <meta charset=\"utf-8\">\n  <title>Old</title>\n"
         "  <meta name=\"copyright\" content=\"old\">\n</head>\n<body>\n<p>Text</p>\n</body>\n</html>\n"},
        {"legacy.htm",
         "<HTML>\r\n<HEAD>\r\n<TITLE>Old</TITLE>\r\n<!--[if IE]><META NAME=COPYRIGHT CONTENT=ie>"
         "<![endif]-->\r\n</HEAD>\r\n<BODY BGCOLOR=white>\r\n</BODY>\r\n</HTML>\r\n"},
        {"nohead.html",
         "<!DOCTYPE html>\n<html>\n<body>\n<script>var t = '<title>no</title>';</script>\n</body>\n"
         "</html>\n"},
        {"xhtml.html",
         "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<html xmlns=\"http://www.w3.org/1999/"
         "xhtml\">\n<head>\n\t<meta name=\"Copyright\"\n\t      content=\"old\" />\n</head>\n<body/>\n"
         "</html>\n"},
        {"latin1.html",
         "<html><head>\n<meta charset=\"iso-8859-1\">\n<title>Caf\xE9</title>\n</head>\n<body>\xE9t\xE9"
         "</body></html>\n"},
    };
    return pages;
}

// Both values hold a character outside ASCII, so Latin-1 and UTF-8 pages must get different bytes:
// é becomes &#233; in the first and C3 A9 in the second. The bare ampersand is expected to stay as
// typed.
const std::vector<std::string> UpdateArgs{"--title", "Caf\xC3\xA9 & Bar", "--copyright", "\xC2\xA9 2026 Me"};

// Appends to its own copy of the arguments, so calls can be nested:
// withPages(withPages({"--update"}, UpdateArgs), pages) gives the option, then the fields, then
// the pages, and leaves UpdateArgs unchanged.
std::vector<std::string> withPages(std::vector<std::string> args, const std::vector<std::string> &pages)
{
    args.insert(args.end(), pages.begin(), pages.end());
    return args;
}

// Returns the names in table order and without the folder, ready to be used as arguments and to
// index results gathered in parallel.
std::vector<std::string> writeSamples(const fs::path &dir)
{
    std::vector<std::string> names;
    for (const auto &[name, bytes] : samplePages()) {
        writeFile(dir / name, bytes);
        names.push_back(name);
    }
    return names;
}

// Tells whether a page was replaced: a new file moved over the old name has another inode number,
// even when the bytes are equal.
ino_t inodeOf(const fs::path &path)
{
    // Zeroed first, so a failed stat gives 0 and not leftover stack contents.
    struct stat st
    {
    };
    ::stat(path.c_str(), &st);
    return st.st_ino;
}

TEST(UpdateCommand, HelpListsUpdateAndDryRun)
{
    Scratch scratch;
    const ProgramResult result = run(scratch.path(), {"--help"});
    // The line break, the indentation and the trailing space pin the match to the option's own
    // entry. A mention of the option inside another description would not be enough.
    EXPECT_NE(result.out.find("\n      --update "), std::string::npos);
    EXPECT_NE(result.out.find("\n      --dry-run "), std::string::npos);
}

// The page is read as roff source, where a literal hyphen is written with a backslash. The C++
// literal doubles that backslash, so the text searched for is \-\-update.
TEST(UpdateCommand, ManPageDescribesUpdateAndDryRun)
{
    const std::string page = readFile(BRISKLET_TAGS_MAN_PAGE);
    for (const std::string option : {"\\-\\-update", "\\-\\-dry\\-run", "64 MiB", "hard link"})
        EXPECT_NE(page.find(option), std::string::npos) << option;
}

TEST(UpdateCommand, UpdatesEveryPageAndASecondRunChangesNoByte)
{
    Scratch scratch;
    const std::vector<std::string> pages = writeSamples(scratch.path());
    const ProgramResult first = run(scratch.path(), withPages(withPages({"--update"}, UpdateArgs), pages));
    EXPECT_EQ(first.code, 0) << first.err;
    EXPECT_EQ(first.err, "brisklet-tags: 5 pages: 5 updated, 0 unchanged, 0 refused, 0 warnings\n");
    EXPECT_EQ(first.out, "");
    EXPECT_EQ(
        readFile(scratch.path() / "latin1.html"),
        "<html><head>\n<meta charset=\"iso-8859-1\">\n<title>Caf&#233; & Bar</title>\n"
        "<meta name=\"copyright\" content=\"&#169; 2026 Me\">\n</head>\n<body>\xE9t\xE9</body></html>\n");
    EXPECT_EQ(
        readFile(scratch.path() / "legacy.htm"),
        "<HTML>\r\n<HEAD>\r\n<TITLE>Caf&#233; & Bar</TITLE>\r\n<!--[if IE]><META NAME=COPYRIGHT CONTENT=ie>"
        "<![endif]-->\r\n<META NAME=\"COPYRIGHT\" CONTENT=\"&#169; 2026 Me\">\r\n</HEAD>\r\n"
        "<BODY BGCOLOR=white>\r\n</BODY>\r\n</HTML>\r\n");

    std::vector<std::string> once;
    std::vector<ino_t> inodes;
    for (const std::string &page : pages) {
        once.push_back(readFile(scratch.path() / page));
        inodes.push_back(inodeOf(scratch.path() / page));
    }
    const ProgramResult second = run(scratch.path(), withPages(withPages({"--update"}, UpdateArgs), pages));
    EXPECT_EQ(second.code, 0) << second.err;
    for (std::size_t i = 0; i < pages.size(); ++i) {
        EXPECT_EQ(readFile(scratch.path() / pages[i]), once[i]) << pages[i];
        struct stat st
        {
        };
        ::stat((scratch.path() / pages[i]).c_str(), &st);
        EXPECT_EQ(st.st_ino, inodes[i]) << pages[i] << " was written again though nothing changed";
    }
}

// html5lib implements the HTML5 parsing rules as browsers do; it must find the new elements in
// each page's head, and the old copyright nowhere in it.
TEST(UpdateCommand, ABrowsersParserFindsTheNewElementsInTheHead)
{
    const char *python = "/usr/bin/python3";
    Scratch scratch;
    // Tries the import first, so a machine without the interpreter or the library skips the test
    // rather than failing it.
    if (runProgram(scratch.path(), python, {"-c", "import html5lib"}).code != 0)
        GTEST_SKIP() << "html5lib for " << python << " is not installed (Debian: python3-html5lib)";
    const std::vector<std::string> pages = writeSamples(scratch.path());
    ASSERT_EQ(run(scratch.path(), withPages(withPages({"--update"}, UpdateArgs), pages)).code, 0);

    const std::string script = R"(
import sys, html5lib
ns = '{http://www.w3.org/1999/xhtml}'
for name in sys.argv[1:]:
    with open(name, 'rb') as f:
        doc = html5lib.parse(f.read(), override_encoding='utf-8' if 'latin1' not in name else 'iso-8859-1')
    head = doc.find(ns + 'head')
    titles = [''.join(t.itertext()) for t in head.iter(ns + 'title')]
    rights = [m.get('content') for m in head.iter(ns + 'meta') if (m.get('name') or '').lower() == 'copyright']
    print(name, titles, rights)
)";
    // After -c and the script, the remaining arguments become sys.argv[1:], which is the list of
    // pages.
    const ProgramResult parsed = runProgram(scratch.path(), python, withPages({"-c", script}, pages));
    ASSERT_EQ(parsed.code, 0) << parsed.err;
    // The same line is expected for all pages, because the parser turns &#233; and &#169; back
    // into the characters that UTF-8 pages hold directly.
    for (const std::string &page : pages)
        EXPECT_NE(parsed.out.find(page + " ['Café & Bar'] ['© 2026 Me']\n"), std::string::npos) << parsed.out;
}

TEST(UpdateCommand, APageThatFailsIsNamedAndLeftAsItWasAndTheOthersAreDone)
{
    Scratch scratch;
    writeFile(scratch.path() / "a.html", "<head><title>A</title></head>\n");
    writeFile(scratch.path() / "bad.html", "<head><title>Caf\xE9</title>\n<noscript><link rel=x></head>\n");
    writeFile(scratch.path() / "b.html", "<head><title>B</title></head>\n");
    const ProgramResult result =
        run(scratch.path(), {"--title", "New", "--update", "a.html", "missing.html", "bad.html", "b.html"});
    EXPECT_EQ(result.code, 2);
    EXPECT_EQ(result.err,
              "brisklet-tags: \"missing.html\": cannot read it: No such file or directory\n"
              "brisklet-tags: \"bad.html\": not updated: its head has a NOSCRIPT element on line 2 "
              "with no end tag, and new elements there would be unsafe\n"
              "brisklet-tags: 4 pages: 2 updated, 0 unchanged, 2 refused, 0 warnings\n");
    EXPECT_EQ(readFile(scratch.path() / "a.html"), "<head><title>New</title></head>\n");
    EXPECT_EQ(readFile(scratch.path() / "bad.html"),
              "<head><title>Caf\xE9</title>\n<noscript><link rel=x></head>\n");
    EXPECT_EQ(readFile(scratch.path() / "b.html"), "<head><title>New</title></head>\n");
}

TEST(UpdateCommand, WarnsAboutASecondElementWithPageAndLine)
{
    Scratch scratch;
    writeFile(scratch.path() / "p.html", "<head>\n<title>A</title>\n<title>B</title>\n</head>\n");
    const ProgramResult result = run(scratch.path(), {"--title", "New", "--update", "p.html"});
    EXPECT_EQ(result.code, 0);
    EXPECT_EQ(result.err,
              "brisklet-tags: \"p.html\" line 3: warning: another TITLE element, left as it is; the "
              "one on line 2 is the one updated\n");
    EXPECT_EQ(readFile(scratch.path() / "p.html"), "<head>\n<title>New</title>\n<title>B</title>\n</head>\n");
}

// The diff is what the update would do: patch applies it to a copy and gets the updated page.
TEST(UpdateCommand, DryRunWritesNothingAndItsDiffIsTheUpdate)
{
    Scratch scratch;
    const std::vector<std::string> pages = writeSamples(scratch.path());
    const ProgramResult dry =
        run(scratch.path(), withPages(withPages({"--dry-run", "--update"}, UpdateArgs), pages));
    EXPECT_EQ(dry.code, 0) << dry.err;
    for (const auto &[name, bytes] : samplePages())
        EXPECT_EQ(readFile(scratch.path() / name), bytes) << name;
    EXPECT_NE(dry.out.find("--- html5.html\n+++ html5.html\n@@ -2,8 +2,8 @@\n"), std::string::npos)
        << dry.out;
    writeFile(scratch.path() / "changes.diff", dry.out);

    // The diff's headers carry the bare names without a leading folder, so -p0 makes patch use
    // them unchanged.
    const ProgramResult patched =
        runProgram(scratch.path(), "/usr/bin/patch", {"-s", "-p0", "-i", "changes.diff"});
    ASSERT_EQ(patched.code, 0) << patched.out << patched.err;
    std::vector<std::string> viaPatch;
    for (const std::string &page : pages)
        viaPatch.push_back(readFile(scratch.path() / page));
    // Patch has rewritten the pages, so the originals must be put back before the real update.
    // Otherwise it would find nothing to do and the comparison would prove nothing.
    for (const auto &[name, bytes] : samplePages())
        writeFile(scratch.path() / name, bytes);
    ASSERT_EQ(run(scratch.path(), withPages(withPages({"--update"}, UpdateArgs), pages)).code, 0);
    // Whole pages are compared, so a wrong line ending or a lost final line break in the diff
    // would show here.
    for (std::size_t i = 0; i < pages.size(); ++i)
        EXPECT_EQ(viaPatch[i], readFile(scratch.path() / pages[i])) << pages[i];
}

// Each incomplete combination has its own message, and the page must not be touched when no field
// is given.
TEST(UpdateCommand, UpdateOptionsAloneAreErrors)
{
    Scratch scratch;
    writeFile(scratch.path() / "p.html", "<head></head>");
    EXPECT_EQ(run(scratch.path(), {"--title", "x", "--dry-run"}).err,
              "brisklet-tags: --dry-run: goes with --update (see --help)\n");
    EXPECT_EQ(run(scratch.path(), {"--title", "x", "--update"}).err,
              "brisklet-tags: --update: no page given\n");
    const ProgramResult noField = run(scratch.path(), {"--update", "p.html"});
    EXPECT_EQ(noField.code, 2);
    EXPECT_EQ(noField.err,
              "brisklet-tags: --update: no field given, so there is nothing to write (see --help)\n");
    EXPECT_EQ(readFile(scratch.path() / "p.html"), "<head></head>");
}

TEST(UpdateCommand, AFullDiskLeavesThePageAsItWas)
{
    Scratch scratch;
    std::string why;
    // Mounting may not be possible where the tests run; the reason is then passed on as the skip
    // message.
    if (!scratch.mountTmpfs("64k", why))
        GTEST_SKIP() << why;
    const std::string page = "<head><title>Old</title></head>\n" + std::string(20 * 1024, 'x');
    writeFile(scratch.path() / "p.html", page);
    // The page takes 20512 bytes and this file 36864, which leaves at most 8160 of 65536. That is
    // too little for a second copy of the page, so writing the new copy must fail before the old
    // page is replaced.
    writeFile(scratch.path() / "filler", std::string(36 * 1024, 'f'));
    const ProgramResult result = run(scratch.path(), {"--title", "New", "--update", "p.html"});
    EXPECT_EQ(result.code, 2);
    EXPECT_EQ(result.err, "brisklet-tags: \"p.html\": cannot write the new copy: No space left on device\n");
    // The failure has to happen on the copy; a page truncated and then rewritten in place would be
    // lost here.
    EXPECT_EQ(readFile(scratch.path() / "p.html"), page);
}

// A signal mid-run ends the program, but every page is whole: the old text or the new one.
TEST(UpdateCommand, ASignalInTheMiddleLeavesEachPageOldOrNew)
{
    Scratch scratch;
    const std::string old =
        "<html><head>\n<title>Old</title>\n</head><body>" + std::string(40000, 'x') + "</body>\n";
    const std::string updated =
        "<html><head>\n<title>New</title>\n</head><body>" + std::string(40000, 'x') + "</body>\n";
    std::vector<std::string> args{"--title", "New", "--update"};
    constexpr int Pages = 2000;
    for (int i = 0; i < Pages; ++i) {
        std::string name = std::to_string(i);
        name.insert(0, 1, 'p');
        name += ".html";
        writeFile(scratch.path() / name, old);
        args.push_back(name);
    }
    const pid_t pid = startProgram(scratch.path(), BRISKLET_TAGS_PATH, args);
    // Wait for the first page to turn, then stop the run.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (readFile(scratch.path() / "p0.html") == old && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    ::kill(pid, SIGTERM);
    const ProgramResult result = finishProgram(scratch.path(), pid);

    int turned = 0;
    for (const auto &entry : fs::directory_iterator(scratch.path())) {
        const std::string name = entry.path().filename().string();
        ASSERT_TRUE(name.starts_with('p') && name.ends_with(".html")) << "left behind: " << name;
        const std::string now = readFile(entry.path());
        ASSERT_TRUE(now == old || now == updated) << name << " is half-written";
        turned += now == updated;
    }
    EXPECT_GE(turned, 1);
    if (result.code == 0)
        EXPECT_EQ(turned, Pages); // it finished before the signal came
    else
        EXPECT_EQ(result.code, 128 + SIGTERM);
}

std::string repeated(std::string_view piece, std::size_t count)
{
    std::string out;
    out.reserve(piece.size() * count);
    for (std::size_t i = 0; i < count; ++i)
        out += piece;
    return out;
}

// Shapes that cost the parser far more than their size: each is refused with the bound it reached,
// and the page after them is still updated.
TEST(UpdateCommand, PagesThatWouldCostTooMuchAreRefusedAndTheOthersAreDone)
{
    Scratch scratch;
    std::string attributes = "<html><head><meta";
    for (int i = 0; i < 100000; ++i)
        attributes += " a" + std::to_string(i) + "=1";
    attributes += "></head><body>x</body></html>";
    const std::vector<std::pair<std::string, std::string>> pages{
        {"open_divs.html", "<title>T</title>" + repeated("<div>", 100000)},
        {"attributes.html", attributes},
        {"breaks.html", "<title>T</title>" + repeated("<br>", 1 << 20)},
    };
    std::vector<std::string> args{"--title", "New", "--update"};
    for (const auto &[name, bytes] : pages) {
        writeFile(scratch.path() / name, bytes);
        args.push_back(name);
    }
    writeFile(scratch.path() / "fine.html", "<head><title>Old</title></head>\n");
    args.push_back("fine.html");

    const ProgramResult result = run(scratch.path(), args);
    EXPECT_EQ(result.code, 2);
    EXPECT_NE(
        result.err.find("\"open_divs.html\": not updated: parsing it would take longer than its size allows"),
        std::string::npos)
        << result.err;
    EXPECT_NE(result.err.find("\"attributes.html\": not updated: parsing it would take longer"),
              std::string::npos)
        << result.err;
    EXPECT_NE(result.err.find("\"breaks.html\": not updated: the parser would need more than"),
              std::string::npos)
        << result.err;
    for (const auto &[name, bytes] : pages)
        EXPECT_EQ(readFile(scratch.path() / name), bytes) << name;
    EXPECT_EQ(readFile(scratch.path() / "fine.html"), "<head><title>New</title></head>\n");
}

// A page that ends inside its doctype would have the new elements read as part of it.
TEST(UpdateCommand, APageEndingInsideItsDoctypeIsLeftAsItWas)
{
    Scratch scratch;
    writeFile(scratch.path() / "p.html", "<!DOCTYPE html");
    const ProgramResult result = run(scratch.path(), {"--title", "T", "--update", "p.html"});
    EXPECT_EQ(result.code, 2);
    EXPECT_NE(result.err.find("not updated: its doctype or XML declaration is not closed"), std::string::npos)
        << result.err;
    EXPECT_EQ(readFile(scratch.path() / "p.html"), "<!DOCTYPE html");
}

} // namespace
