// brisklet-tags --update over many pages as a real process: what the user sees on a big run (one
// warning per page and kind, the closing count, --quiet, progress on a terminal only), pages given
// twice, --files0-from, and -j workers that keep the order and every page's result.

#include "tests/support/program_run.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <pty.h>
#include <sys/file.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Runs the brisklet-tags program in a scratch directory of its own and judges it by exit code,
// standard output, standard error and the files it leaves. The tests write small pages, start the
// program through run() with names relative to that directory, and compare messages word for word,
// so a change in wording has to be made here too. Most build their argument lists with with(). One
// test starts the program on a pseudo-terminal by itself, because progress is shown only there,
// and another copies the machine's own documentation pages and works on the copies.
ProgramResult run(const fs::path &dir, const std::vector<std::string> &args,
                  const ProgramStreams &streams = {})
{
    return runProgram(dir, BRISKLET_TAGS_PATH, args, streams);
}

// Takes the first list by value, so the caller's list stays as it was and can serve for several
// runs. Calls can be nested to put options before the page names.
std::vector<std::string> with(std::vector<std::string> args, const std::vector<std::string> &more)
{
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

// A javadoc-like page: one KEYWORDS META element per member, all in the head.
std::string pageWithMembers(int members)
{
    std::string page = "<html><head>\n<title>Class</title>\n";
    for (int i = 0; i < members; ++i)
        page += "<meta name=\"keywords\" content=\"member" + std::to_string(i) + "\">\n";
    return page + "</head><body></body></html>\n";
}

TEST(PageRun, AlikeElementsGiveOneWarningPerPageAndKindAndTheRunEndsWithItsCount)
{
    Scratch scratch;
    writeFile(scratch.path() / "a.html", pageWithMembers(9));
    writeFile(scratch.path() / "b.html", "<head><title>B</title></head>\n");
    writeFile(scratch.path() / "c.html", "<head><title>C</title></head>\n");
    // The STYLE element is never closed, so this page is refused. It comes last among the four and
    // must not keep the other three from being updated.
    writeFile(scratch.path() / "bad.html", "<html><head><title>T</title><style>");
    const ProgramResult first = run(scratch.path(), {"--keywords", "k", "--title", "C", "--update", "a.html",
                                                     "b.html", "c.html", "bad.html"});
    // One refused page is enough for exit code 2, even though the rest of the run succeeded.
    EXPECT_EQ(first.code, 2);
    EXPECT_EQ(first.err,
              "brisklet-tags: \"a.html\": warning: 8 other KEYWORDS META elements, lines 4-11, left "
              "as they are; the one on line 3 is the one updated\n"
              "brisklet-tags: \"bad.html\": not updated: its head has a STYLE element on line 1 with no end "
              "tag, and new elements there would be unsafe\n"
              "brisklet-tags: 4 pages: 3 updated, 0 unchanged, 1 refused, 1 warning\n");
    writeFile(scratch.path() / "d.html", "<head><title>D</title></head>\n");
    // The first run already gave b.html the title C, so it counts as unchanged here and only
    // d.html is updated. Neither is an error, hence code 0.
    const ProgramResult second = run(scratch.path(), {"--title", "C", "--update", "b.html", "d.html"});
    EXPECT_EQ(second.code, 0);
    EXPECT_EQ(second.err, "brisklet-tags: 2 pages: 1 updated, 1 unchanged, 0 refused, 0 warnings\n");
}

TEST(PageRun, QuietKeepsTheErrorsAlone)
{
    Scratch scratch;
    writeFile(scratch.path() / "a.html", pageWithMembers(3));
    // Without --quiet this would also print a warning for the two further KEYWORDS elements, a
    // note on the page given twice and the closing count. Only the error about the missing page
    // may remain.
    const ProgramResult result =
        run(scratch.path(), {"--quiet", "--keywords", "k", "--update", "a.html", "a.html", "missing.html"});
    EXPECT_EQ(result.code, 2);
    EXPECT_EQ(result.err, "brisklet-tags: \"missing.html\": cannot read it: No such file or directory\n");
    // Silence must not mean that nothing was done: the page is still updated.
    EXPECT_NE(readFile(scratch.path() / "a.html").find("<meta name=\"keywords\" content=\"k\">"),
              std::string::npos);
    // Without an action that works on pages the option is refused, and that error is printed
    // although --quiet was given.
    EXPECT_EQ(run(scratch.path(), {"--quiet", "--title", "x"}).err,
              "brisklet-tags: --quiet: goes with --update, --check or --export (see --help)\n");
}

// A link and its target, or one name spelled two ways, are one page: it is updated once, and the diff
// names the file itself, which patch writes (patch does not write through a link).
TEST(PageRun, APageGivenTwiceIsTakenOnceAndItsDiffNamesTheTarget)
{
    Scratch scratch;
    fs::create_directory(scratch.path() / "sub");
    const std::string page = "<head>\n<title>Old</title>\n</head>\n";
    writeFile(scratch.path() / "sub" / "page.html", page);
    fs::create_symlink("sub/page.html", scratch.path() / "link.html");
    // The first name is the link, so the notes on the other two refer to "link.html", while the
    // diff carries the path of the file behind it.
    const std::vector<std::string> names{"link.html", "sub/page.html", "./sub/page.html"};

    const ProgramResult dry = run(scratch.path(), with({"--title", "New", "--update", "--dry-run"}, names));
    EXPECT_EQ(dry.code, 0) << dry.err;
    EXPECT_EQ(dry.out, "--- sub/page.html\n+++ sub/page.html\n@@ -1,3 +1,3 @@\n <head>\n-<title>Old</title>\n"
                       "+<title>New</title>\n </head>\n");
    EXPECT_EQ(dry.err,
              "brisklet-tags: \"sub/page.html\": note: the same page as \"link.html\", taken once\n"
              "brisklet-tags: \"./sub/page.html\": note: the same page as \"link.html\", taken once\n"
              "brisklet-tags: 1 page: 1 to update, 0 unchanged, 0 refused, 0 warnings\n");
    // Feeding the dry run's own output to patch shows that the diff is one patch accepts. It also
    // shows that the dry run left the page alone, since the old title must still be there to be
    // replaced.
    writeFile(scratch.path() / "changes.diff", dry.out);
    const ProgramResult patched =
        runProgram(scratch.path(), "/usr/bin/patch", {"-s", "-p0", "-i", "changes.diff"});
    ASSERT_EQ(patched.code, 0) << patched.out << patched.err;
    EXPECT_EQ(readFile(scratch.path() / "sub" / "page.html"), "<head>\n<title>New</title>\n</head>\n");
    EXPECT_TRUE(fs::is_symlink(scratch.path() / "link.html"));

    // patch has just changed the title, so the old page is put back; otherwise the real run would
    // find nothing to update.
    writeFile(scratch.path() / "sub" / "page.html", page);
    const ProgramResult real = run(scratch.path(), with({"--title", "New", "--update"}, names));
    EXPECT_EQ(real.code, 0) << real.err;
    EXPECT_EQ(readFile(scratch.path() / "sub" / "page.html"), "<head>\n<title>New</title>\n</head>\n");
    // The update has to write to the link's target. Putting a new file in the link's place would
    // leave the target old and turn the link into a plain file.
    EXPECT_TRUE(fs::is_symlink(scratch.path() / "link.html"));
}

TEST(PageRun, FilesFromTakesNamesEndedByNulFromAFileOrStandardInput)
{
    Scratch scratch;
    // A line break is allowed in a file name, so a list split at lines would tear the third name
    // in two. NUL cannot occur in a name and is the only end mark that works for all.
    const std::vector<std::string> names{"plain.html", "with blank.html", "new\nline.html", "last.html"};
    for (const std::string &name : names)
        writeFile(scratch.path() / name, "<head><title>Old</title></head>\n");
    std::string list;
    for (const std::string &name : names)
        list += name + '\0';
    list.pop_back(); // the last name may lack its NUL
    writeFile(scratch.path() / "list", list);

    const ProgramResult fromFile = run(scratch.path(), {"--title", "A", "--update", "--files0-from=list"});
    EXPECT_EQ(fromFile.code, 0) << fromFile.err;
    // This run uses the option with its value as a separate argument, and a different title, so
    // the check below can only pass if the list on standard input was really read.
    const ProgramResult fromInput = run(scratch.path(), {"--title", "B", "--update", "--files0-from", "-"},
                                        {.inPath = (scratch.path() / "list").string()});
    EXPECT_EQ(fromInput.code, 0) << fromInput.err;
    for (const std::string &name : names)
        EXPECT_EQ(readFile(scratch.path() / name), "<head><title>B</title></head>\n") << name;
}

TEST(PageRun, FilesFromRefusesAListItCannotTakeWholeAndWritesNothing)
{
    Scratch scratch;
    writeFile(scratch.path() / "p.html", "<head><title>Old</title></head>\n");
    // The length has to be given, because a string built from the bare literal would stop at its
    // first NUL. The 15 bytes are two names of 6 and three NULs; the two NULs in a row make the
    // second name empty.
    writeFile(scratch.path() / "holes", std::string("p.html\0\0p.html\0", 15));
    writeFile(scratch.path() / "empty", "");
    writeFile(scratch.path() / "list", std::string("p.html\0", 7));
    // Each case pairs the arguments added to the update with the one message expected. The last
    // two are clashes: pages named in two ways, and standard input wanted by two options.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases{
        {{"--files0-from=holes"}, "--files0-from: name 2 in \"holes\" is empty"},
        {{"--files0-from=empty"}, "--files0-from: the list names no page"},
        {{"--files0-from=missing"}, "--files0-from: cannot read \"missing\": No such file or directory"},
        {{"--files0-from=list", "p.html"},
         "--files0-from: pages cannot be named on the command line as well"},
        {{"--files0-from=-", "--keywords-file=-"},
         "--keywords-file: standard input is already read for --files0-from"},
    };
    for (const auto &[args, message] : cases) {
        const ProgramResult result = run(scratch.path(), with({"--title", "New", "--update"}, args));
        EXPECT_EQ(result.code, 2) << message;
        EXPECT_EQ(result.err, "brisklet-tags: " + message + "\n");
    }
    // The list "holes" begins with a valid name, so the page would have the new title if names
    // were worked on before the whole list was checked.
    EXPECT_EQ(readFile(scratch.path() / "p.html"), "<head><title>Old</title></head>\n");
}

// Pages of every outcome, mixed: with workers the messages and diffs come out as with one, in the
// order given, and each page is the one a run alone would write.
TEST(PageRun, WorkersKeepTheOrderAndEachPagesResult)
{
    Scratch scratch;
    std::vector<std::string> names;
    for (int i = 0; i < 300; ++i) {
        std::string name = std::to_string(i);
        name.insert(0, 1, 'p'); // "p" + ... trips a false -Wrestrict of g++ 12
        name += ".html";
        std::string page;
        // Each case covers 60 of the 300 pages. Case 0 has two to eight KEYWORDS elements, so it
        // is updated with a warning; case 1 is updated and grows to 28712 bytes of text; case 2 is
        // refused for its open comment; case 3 already has what is asked for; the last has no head
        // tag and is updated.
        switch (i % 5) {
        case 0:
            page = pageWithMembers(i % 7 + 2);
            break;
        case 1:
            page = "<head><title>Old " + std::to_string(i) + "</title></head>\n" + std::string(i * 97, 'x');
            break;
        case 2:
            page = "<html><head><title>T</title><!-- open";
            break;
        case 3:
            page = "<head><TITLE>Same</TITLE>\n<META NAME=\"KEYWORDS\" CONTENT=\"k\">\n</head>\n";
            break;
        default:
            page = "<!DOCTYPE html><html>\n<body>\n<p>" + std::to_string(i) + "\n";
            break;
        }
        writeFile(scratch.path() / name, page);
        names.push_back(name);
    }
    // A page that does not exist and one given a second time are added at the end, so that errors
    // and notes also have to keep their place among the workers' results.
    names.push_back("missing.html");
    names.push_back("p7.html");
    const std::vector<std::string> update{"--title", "Same", "--keywords", "k", "--update"};
    // Both runs are dry, so the second starts from the same files as the first and their output
    // can be compared directly.
    const ProgramResult one = run(scratch.path(), with(with(update, {"--dry-run", "-j", "1"}), names));
    const ProgramResult many = run(scratch.path(), with(with(update, {"--dry-run", "--jobs=8"}), names));
    EXPECT_EQ(one.code, 2);
    EXPECT_EQ(many.code, 2);
    // Comparing inside EXPECT_TRUE keeps a failure short; EXPECT_EQ would print both diffs of some
    // hundred pages in full.
    EXPECT_TRUE(many.out == one.out) << "the diffs differ";
    EXPECT_TRUE(many.err == one.err) << "the messages differ:\n" << many.err;
    EXPECT_NE(one.err.find("\"p7.html\": note: the same page as \"p7.html\", taken once\n"),
              std::string::npos);

    // Holds what each page becomes when updated in a run of its own, at the same index as its
    // name. The missing page gets an empty entry to keep the two lists in step.
    std::vector<std::string> alone;
    for (const std::string &name : names) {
        if (!fs::exists(scratch.path() / name)) {
            alone.emplace_back();
            continue;
        }
        const std::string before = readFile(scratch.path() / name);
        run(scratch.path(), with(update, {"-j1", name}));
        alone.push_back(readFile(scratch.path() / name));
        // The old content is put back, so the run over all pages below starts from the same files
        // as the run for one page.
        writeFile(scratch.path() / name, before);
    }
    // 300 pages and the missing one make 301, as the second p7.html is not counted. Three groups
    // of 60 are to be updated, 60 are unchanged, and the 60 refused become 61 with the missing
    // page.
    const std::string counts = "301 pages: 180 to update, 60 unchanged, 61 refused, 60 warnings\n";
    // The next comparison cuts this line off the end of the messages by its length, which makes
    // sense only if it is really there.
    ASSERT_TRUE(one.err.ends_with(counts)) << one.err;
    const ProgramResult real = run(scratch.path(), with(with(update, {"-j", "8"}), names));
    // The messages of the real run must be those of the dry run, with only "to update" turned into
    // "updated" in the closing count.
    EXPECT_TRUE(real.err == one.err.substr(0, one.err.size() - counts.size()) +
                                "301 pages: 180 updated, 60 unchanged, 61 refused, 60 warnings\n")
        << real.err;
    for (std::size_t i = 0; i < names.size(); ++i)
        EXPECT_EQ(readFile(scratch.path() / names[i]), alone[i]) << names[i];
    // Nothing but the named pages may remain in the directory once the workers are done.
    EXPECT_TRUE(scratch.strays(names).empty());
}

TEST(PageRun, HelpAndManPageNameTheRunsOptions)
{
    Scratch scratch;
    const std::string help = run(scratch.path(), {"--help"}).out;
    for (const std::string option : {"\n      --files0-from=FILE ", "\n  -j, --jobs=N ", "\n      --quiet "})
        EXPECT_NE(help.find(option), std::string::npos) << option;
    // The manual page is read as roff source, where a hyphen that is to print as a minus is
    // written with a backslash. The options are therefore searched for in that spelling.
    const std::string page = readFile(BRISKLET_TAGS_MAN_PAGE);
    for (const std::string text : {"\\-\\-files0\\-from", "\\-\\-jobs", "\\-\\-quiet", "Many pages", "123"})
        EXPECT_NE(page.find(text), std::string::npos) << text;
}

// A server sends a .xhtml file as XML, so its elements must be XML even when its bytes do not say
// so; the same bytes under an .html name stay HTML. A link takes the name of the file it leads to.
TEST(PageRun, APageNamedXhtmlGetsXhtmlElements)
{
    Scratch scratch;
    const std::string page = "<html><head><title>Old</title></head><body>x</body></html>\n";
    writeFile(scratch.path() / "page.xhtml", page);
    writeFile(scratch.path() / "page.html", page);
    writeFile(scratch.path() / "other.XHTML", page);
    // The link ends in .html but leads to a file ending in .XHTML. It tests two things at once:
    // that the target's name decides, and that the case of the extension does not matter.
    fs::create_symlink("other.XHTML", scratch.path() / "link.html");
    const ProgramResult result = run(scratch.path(), {"--title", "A & B", "--keywords", "k", "--update",
                                                      "page.xhtml", "page.html", "link.html"});
    EXPECT_EQ(result.code, 0) << result.err;
    // XML needs the ampersand written as &amp; and the empty meta element closed with "/>". The
    // .html page, which started with the same bytes, keeps the plain ampersand and the open meta.
    const std::string xhtml =
        "<html><head><title>A &amp; B</title>\n<meta name=\"keywords\" content=\"k\" />\n"
        "</head><body>x</body></html>\n";
    EXPECT_EQ(readFile(scratch.path() / "page.xhtml"), xhtml);
    EXPECT_EQ(readFile(scratch.path() / "other.XHTML"), xhtml);
    EXPECT_EQ(readFile(scratch.path() / "page.html"), "<html><head><title>A & B</title>\n"
                                                      "<meta name=\"keywords\" content=\"k\">\n"
                                                      "</head><body>x</body></html>\n");
}

// Pages nobody here wrote: the HTML documentation trees of the machine's Debian packages (Sphinx,
// DocBook, Doxygen, hand-written). Each is updated or refused and left as it was; a page that was
// well-formed XML stays so; a second run rewrites no file.
TEST(PageRun, RealDocumentationPagesAreUpdatedOnceAndStayWellFormed)
{
    std::vector<fs::path> found;
    std::error_code error;
    // The forms that take an error code do not throw, so a directory that cannot be read ends the
    // search instead of failing the test. The pages found up to then are used.
    for (fs::recursive_directory_iterator it("/usr/share/doc", error), end; !error && it != end;
         it.increment(error)) {
        const fs::path &path = it->path();
        const std::string ext = path.extension().string();
        // Links are left out, as are pages of 1 MiB and more, and at most 400 pages are taken,
        // which bounds the time the test needs.
        if ((ext == ".html" || ext == ".htm" || ext == ".xhtml") && it->is_regular_file(error) &&
            !it->is_symlink(error) && it->file_size(error) < (1 << 20) && found.size() < 400)
            found.push_back(path);
    }
    if (found.size() < 20)
        GTEST_SKIP() << "fewer than 20 HTML pages under /usr/share/doc";
    const char *xmllint = "/usr/bin/xmllint";
    Scratch scratch;
    std::vector<std::string> names;
    std::vector<std::string> before;
    std::string list;
    for (std::size_t i = 0; i < found.size(); ++i) {
        // Numbering the copies keeps pages of the same name from different packages apart. The
        // extension is kept because it takes part in deciding whether a page is treated as XHTML.
        names.push_back(std::to_string(i) + found[i].extension().string());
        before.push_back(readFile(found[i]));
        writeFile(scratch.path() / names.back(), before.back());
        list += names.back() + '\0';
    }
    writeFile(scratch.path() / "list", list);
    // Gives false for every page when xmllint is not installed. No page then counts as XML and
    // that check falls away, while the others still run. With --nonet nothing is fetched from the
    // network.
    const auto wellFormed = [&](const std::string &name) {
        return fs::exists(xmllint) &&
               runProgram(scratch.path(), xmllint, {"--noout", "--nonet", name}).code == 0;
    };
    // Pages that are XML (an XML declaration, the XHTML namespace) or are written to read as XML
    // too (their head's empty elements closed with "/>"), and read so now.
    std::vector<bool> wasXml;
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string &page = before[i];
        // If the page has neither mark, both searches give npos and the whole page is taken as its
        // head.
        const std::string head = page.substr(0, std::min(page.find("</head>"), page.find("<body")));
        wasXml.push_back((page.starts_with("<?xml") ||
                          page.find("=\"http://www.w3.org/1999/xhtml\"") != page.npos ||
                          head.find("/>") != head.npos) &&
                         wellFormed(names[i]));
    }

    // The values hold a non-ASCII letter, an ampersand, angle brackets, double quotes and a
    // ready-made entity: characters that could break a page's markup if they were written
    // unescaped.
    const std::vector<std::string> update{"--title",  "Caf\xC3\xA9 & <Bar>", "--keywords",
                                          "a, \"b\"", "--copyright",         "&copy; 2026 Me",
                                          "--update", "--files0-from=list"};
    const ProgramResult first = run(scratch.path(), update);
    // Some of these pages may rightly be refused, so code 2 is accepted as well; other codes are a
    // failure.
    EXPECT_TRUE(first.code == 0 || first.code == 2) << first.err;
    std::size_t changed = 0;
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string now = readFile(scratch.path() / names[i]);
        changed += now != before[i];
        if (now != before[i] && wasXml[i]) {
            EXPECT_TRUE(wellFormed(names[i])) << found[i] << " is no longer well-formed XML";
        }
    }
    // Checking the changed pages alone would also pass if nearly all were refused. At least half
    // must have changed, for example 200 of 400.
    EXPECT_GE(changed * 2, names.size()) << first.err;

    const ProgramResult second = run(scratch.path(), update);
    // The pages now hold the asked-for values, so a second run must leave them all alone. Its exit
    // code is not checked, since pages refused before are refused again.
    EXPECT_NE(second.err.find(": 0 updated, "), std::string::npos) << second.err;
    EXPECT_TRUE(scratch.strays(with(names, {"list"})).empty());
}

TEST(PageRun, JobsMustBeACountOfPages)
{
    Scratch scratch;
    writeFile(scratch.path() / "p.html", "<head></head>");
    // The values cover both sides of the range, a sign, plain text, a number with text behind it,
    // and a number too large for 32 bits. "2x" must not be read as 2.
    for (const std::string value : {"0", "-1", "x", "2x", "1025", "99999999999"}) {
        const ProgramResult result =
            run(scratch.path(), {"--title", "T", "--update", "--jobs", value, "p.html"});
        EXPECT_EQ(result.code, 2) << value;
        EXPECT_EQ(result.err, "brisklet-tags: --jobs: \"" + value +
                                  "\" is not a number of pages at once from 1 to 1024\n");
    }
    // The message names the option as it was typed, here the short form with its value attached.
    EXPECT_EQ(run(scratch.path(), {"--title", "T", "--update", "-j0", "p.html"}).err,
              "brisklet-tags: -j: \"0\" is not a number of pages at once from 1 to 1024\n");
    EXPECT_EQ(readFile(scratch.path() / "p.html"), "<head></head>");
}

// On a terminal a run that lasts over a second shows its progress, and clears it at the end. A page
// locked by someone else holds the run up for as long as the test keeps the lock.
TEST(PageRun, ProgressShowsOnATerminalWhileTheRunLastsAndIsClearedAtTheEnd)
{
    Scratch scratch;
    for (const char *name : {"a.html", "b.html", "c.html"})
        writeFile(scratch.path() / name, "<head><title>Old</title></head>\n");
    // Reading access is enough for flock. O_CLOEXEC matters: the lock belongs to the open file,
    // which the forked child shares, so if the program kept its copy across exec, closing ours
    // below would not release the lock.
    const int locked = ::open((scratch.path() / "b.html").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(::flock(locked, LOCK_EX), 0);

    int terminal = -1;
    // The child gets the new terminal as its standard input, output and error, and the test reads
    // from the other end what the program writes.
    const pid_t pid = ::forkpty(&terminal, nullptr, nullptr, nullptr);
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // If the start fails, the child must leave through _exit; returning would make it run the
        // remaining tests as a second copy of the test program. Code 127 then fails the exit
        // status check below.
        if (::chdir(scratch.path().c_str()) != 0)
            _exit(127);
        ::execl(BRISKLET_TAGS_PATH, BRISKLET_TAGS_PATH, "--title", "New", "-j", "1", "--update", "a.html",
                "b.html", "c.html", static_cast<char *>(nullptr));
        _exit(127);
    }
    std::string seen;
    // Adds what the terminal has to offer to `seen`. It returns false when nothing comes within
    // the wait, and also at the end or on an error, which on Linux is how reading reports that the
    // program has closed its side.
    const auto readSome = [&](int waitMs) {
        pollfd p{terminal, POLLIN, 0};
        char buffer[4096];
        if (::poll(&p, 1, waitMs) <= 0)
            return false;
        const ssize_t n = ::read(terminal, buffer, sizeof buffer);
        if (n <= 0)
            return false;
        seen.append(buffer, static_cast<std::size_t>(n));
        return true;
    };
    // With one job a.html is finished and b.html waits for the lock, so the count stands at 1 of
    // 3. The deadline keeps the test from hanging if no progress ever appears.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(8);
    while (seen.find("1 of 3 pages") == std::string::npos && std::chrono::steady_clock::now() < deadline)
        readSome(100);
    // An EXPECT is used so that a failure still goes on to release the lock and wait for the
    // child. The sequence in front returns to the start of the line and clears it.
    EXPECT_NE(seen.find("\r\033[Kbrisklet-tags: 1 of 3 pages, "), std::string::npos) << seen;
    ::close(locked);
    // Reads until the program ends, so that its last lines are in `seen` before the checks. The
    // wait is longer here because the locked page and c.html are still to be done.
    while (readSome(5000)) {
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ::close(terminal);
    // The program must have ended by itself with code 0, not by a signal. The "\r\n" expected
    // below is the terminal's doing, which puts a carriage return before each line feed.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // The last progress line is wiped before the closing count.
    EXPECT_TRUE(
        seen.ends_with("\r\033[Kbrisklet-tags: 3 pages: 3 updated, 0 unchanged, 0 refused, 0 warnings\r\n"))
        << seen;
    // The page that was held up must have been updated once the lock was gone, not skipped.
    EXPECT_EQ(readFile(scratch.path() / "b.html"), "<head><title>New</title></head>\n");
}

} // namespace
