// brisklet-tags --update over folders that other users control, as root runs it from a cron job: a
// user swapping folders for links while it runs, links planted in shared folders, a file-size limit,
// and runs killed in the middle. Most of these need root, to play the other user.

#include "tests/support/program_run.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr uid_t Nobody = 65534;
constexpr gid_t NoGroup = 65534;

struct Snapshot
{
    ino_t ino = 0;
    timespec ctime{};
    uid_t uid = 0;
    std::string bytes;

    bool operator==(const Snapshot &o) const
    {
        return ino == o.ino && ctime.tv_sec == o.ctime.tv_sec && ctime.tv_nsec == o.ctime.tv_nsec &&
               uid == o.uid && bytes == o.bytes;
    }
};

// Every entry of a folder with what would show a change to it: a new name, a new file under an old
// name, a write, a change of owner or mode.
std::map<std::string, Snapshot> snapshot(const fs::path &folder)
{
    std::map<std::string, Snapshot> out;
    for (const auto &entry : fs::directory_iterator(folder)) {
        struct stat st
        {
        };
        ::lstat(entry.path().c_str(), &st);
        out[entry.path().filename().string()] =
            Snapshot{st.st_ino, st.st_ctim, st.st_uid, S_ISREG(st.st_mode) ? readFile(entry.path()) : ""};
    }
    return out;
}

std::set<std::string> namesIn(const fs::path &folder)
{
    std::set<std::string> names;
    for (const auto &entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

void giveTo(const fs::path &path, uid_t uid, gid_t gid)
{
    ASSERT_EQ(::lchown(path.c_str(), uid, gid), 0) << path;
}

// Waits, polling, until `done` holds or the time is up; true when it held.
template <typename Condition>
bool waitFor(Condition done, std::chrono::seconds limit = std::chrono::seconds(20))
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::yield();
    }
    return true;
}

std::string pageName(int i)
{
    std::string name = std::to_string(i);
    name.insert(0, 1, 'p'); // "p" + ... trips a false -Wrestrict of g++ 12
    return name + ".html";
}

const std::string OldPage = "<html><head>\n<title>Old</title>\n</head><body>text</body></html>\n";
const std::string NewPage = "<html><head>\n<title>New</title>\n</head><body>text</body></html>\n";

TEST(SharedFolder, ManPageSaysWhatAPageInASharedFolderGets)
{
    const std::string page = readFile(BRISKLET_TAGS_MAN_PAGE);
    for (const std::string promise : {"opened once", "fs.protected_symlinks", "flock", "ulimit \\-f",
                                      ".brisklet\\-new", "change hands", "for root too", "setuid"})
        EXPECT_NE(page.find(promise), std::string::npos) << promise;
}

// The attack: `nobody` exchanges its folder of pages with a link to a folder only root may enter, as
// fast as the kernel lets it, while root updates the pages. The pages behind the link already read as
// updated, so a walk that the swap sends there has nothing to write; a file created or changed there
// can only be a write that went where its read did not.
TEST(SharedFolder, AFolderSwappedForALinkMidRunGetsNoWriteOutsideThePagesFolder)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root, to run the attack as another user";
    constexpr int Pages = 1000;
    Scratch scratch;
    ::chmod(scratch.path().c_str(), 0755);
    const fs::path victim = scratch.path() / "victim";
    const fs::path evil = scratch.path() / "evil";
    fs::create_directory(victim);
    ::chmod(victim.c_str(), 0700);
    fs::create_directories(evil / "site");
    giveTo(evil, Nobody, NoGroup);
    giveTo(evil / "site", Nobody, NoGroup);
    fs::create_symlink(victim, evil / "link");
    giveTo(evil / "link", Nobody, NoGroup);
    std::vector<std::string> args{"--title", "New", "--update"};
    for (int i = 0; i < Pages; ++i) {
        writeFile(victim / pageName(i), NewPage);
        writeFile(evil / "site" / pageName(i), OldPage);
        giveTo(evil / "site" / pageName(i), Nobody, NoGroup);
        args.push_back((evil / "site" / pageName(i)).string());
    }
    const auto victimBefore = snapshot(victim);

    Scratch helperDir;
    const pid_t swapper = startProgram(helperDir.path(), "/usr/bin/setpriv",
                                       {"--reuid=65534", "--regid=65534", "--clear-groups", "--",
                                        FOLDER_SWAPPER_PATH, evil.string(), "site", "link"});
    ASSERT_TRUE(waitFor([&] { return readFile(helperDir.path() / ".stdout") == "swapping\n"; }))
        << readFile(helperDir.path() / ".stderr");
    Scratch runDir;
    const ProgramResult run = runProgram(runDir.path(), BRISKLET_TAGS_PATH, args);
    ::kill(swapper, SIGTERM);
    const ProgramResult swaps = finishProgram(helperDir.path(), swapper);
    ASSERT_EQ(swaps.code, 0) << swaps.err;
    ASSERT_TRUE(fs::is_directory(fs::symlink_status(evil / "site")));

    const auto victimAfter = snapshot(victim);
    int planted = 0;
    int replaced = 0;
    for (const auto &[name, now] : victimAfter) {
        const auto was = victimBefore.find(name);
        planted += was == victimBefore.end();
        replaced += was != victimBefore.end() && !(was->second == now);
    }
    int updated = 0;
    for (int i = 0; i < Pages; ++i) {
        const std::string now = readFile(evil / "site" / pageName(i));
        ASSERT_TRUE(now == OldPage || now == NewPage) << pageName(i) << " is broken: " << now;
        updated += now == NewPage;
    }
    const std::string exchanges = swaps.out.substr(swaps.out.find('\n') + 1);
    std::cout << "attack: " << Pages << " pages, " << exchanges.substr(0, exchanges.size() - 1)
              << " exchanges, " << updated << " updated, " << std::count(run.err.begin(), run.err.end(), '\n')
              << " refused, " << planted << " files planted and " << replaced
              << " replaced in the other folder\n";
    EXPECT_EQ(planted, 0);
    EXPECT_EQ(replaced, 0);
    EXPECT_EQ(namesIn(scratch.path()), (std::set<std::string>{"evil", "victim"}));
    EXPECT_EQ(namesIn(evil), (std::set<std::string>{"link", "site"}));
    EXPECT_EQ(namesIn(evil / "site").size(), std::size_t{Pages}) << "a temporary file was left behind";
    EXPECT_TRUE(run.code == 0 || run.code == 2) << run.err;
}

// Where a link sits and who owns it: a shared folder's link is followed as the kernel's
// protected_symlinks rule would, whatever the machine's setting of it.
struct LinkCase
{
    const char *name;
    mode_t folderMode; // of the folder that holds the link
    uid_t folderOwner;
    uid_t linkOwner;
    bool linkToFolder; // the link names the secret folder, and the page is reached through it
    bool followed;
};

void PrintTo(const LinkCase &c, std::ostream *out)
{
    *out << c.name;
}

class LinkInFolder : public testing::TestWithParam<LinkCase>
{
};

TEST_P(LinkInFolder, IsFollowedOnlyWhereTheKernelWouldFollowIt)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root, to make links of another user";
    const LinkCase &c = GetParam();
    Scratch scratch;
    const fs::path secret = scratch.path() / "secret";
    const fs::path shared = scratch.path() / "shared";
    fs::create_directory(secret);
    ::chmod(secret.c_str(), 0700);
    const std::string page = "<head><title>Secret</title></head>\n";
    writeFile(secret / "page.html", page);
    ::chmod((secret / "page.html").c_str(), 0600);
    fs::create_directory(shared);
    ::chmod(shared.c_str(), c.folderMode);
    giveTo(shared, c.folderOwner, 0);
    fs::create_symlink(c.linkToFolder ? secret : secret / "page.html", shared / "link");
    giveTo(shared / "link", c.linkOwner, 0);
    const std::string given = c.linkToFolder ? "shared/link/page.html" : "shared/link";

    const ProgramResult dry =
        runProgram(scratch.path(), BRISKLET_TAGS_PATH, {"--title", "Mine", "--update", "--dry-run", given});
    const ProgramResult real =
        runProgram(scratch.path(), BRISKLET_TAGS_PATH, {"--title", "Mine", "--update", given});
    if (c.followed) {
        EXPECT_EQ(dry.code, 0) << dry.err;
        EXPECT_NE(dry.out.find("<title>Mine</title>"), std::string::npos) << dry.out;
        EXPECT_EQ(real.code, 0) << real.err;
        EXPECT_EQ(readFile(secret / "page.html"), "<head><title>Mine</title></head>\n");
        return;
    }
    const std::string message = "brisklet-tags: \"" + given +
                                "\": the symbolic link \"shared/link\" is not followed: it is in a folder "
                                "that anyone may write to and that has the sticky bit, and it belongs "
                                "neither to you nor to the folder's owner\n";
    EXPECT_EQ(dry.code, 2);
    EXPECT_EQ(dry.out, "") << "lines of the file behind the link were printed";
    EXPECT_EQ(dry.err, message);
    EXPECT_EQ(real.code, 2);
    EXPECT_EQ(real.err, message);
    EXPECT_EQ(readFile(secret / "page.html"), page);
}

INSTANTIATE_TEST_SUITE_P(
    SharedFolder, LinkInFolder,
    testing::Values(LinkCase{"another_users_link_in_a_sticky_world_writable_folder", 01777, 0, Nobody, false,
                             false},
                    LinkCase{"another_users_link_to_a_folder_in_a_sticky_world_writable_folder", 01777, 0,
                             Nobody, true, false},
                    LinkCase{"link_of_the_folders_owner_in_a_sticky_world_writable_folder", 01777, Nobody,
                             Nobody, false, true},
                    LinkCase{"own_link_in_a_sticky_world_writable_folder", 01777, Nobody, 0, false, true},
                    LinkCase{"another_users_link_in_an_ordinary_folder", 0755, 0, Nobody, false, true},
                    LinkCase{"another_users_link_in_a_world_writable_folder_without_sticky_bit", 0777, 0,
                             Nobody, true, true},
                    LinkCase{"another_users_link_in_a_sticky_folder_only_its_owner_writes", 01755, 0, Nobody,
                             false, true}),
    [](const testing::TestParamInfo<LinkCase> &row) { return std::string(row.param.name); });

// systemd's LimitFSIZE or a shell's ulimit -f: the kernel answers a write past it with SIGXFSZ, which
// must not end the run.
TEST(SharedFolder, APageOverTheFileSizeLimitIsRefusedAndTheRunGoesOn)
{
    Scratch scratch;
    const std::string big = "<head><title>Old</title></head>\n" + std::string(40 * 1024, 'x');
    writeFile(scratch.path() / "small.html", "<head><title>Old</title></head>\n");
    writeFile(scratch.path() / "big.html", big);
    writeFile(scratch.path() / "last.html", "<head><title>Old</title></head>\n");
    // 32 blocks of 512 bytes: 16 KiB.
    const ProgramResult result =
        runProgram(scratch.path(), "/bin/sh",
                   {"-c", "ulimit -f 32 && exec \"$0\" \"$@\"", BRISKLET_TAGS_PATH, "--title", "New",
                    "--update", "small.html", "big.html", "last.html"});
    EXPECT_EQ(result.code, 2);
    EXPECT_EQ(result.err, "brisklet-tags: \"big.html\": cannot write the new copy: File too large\n"
                          "brisklet-tags: 3 pages: 2 updated, 0 unchanged, 1 refused, 0 warnings\n");
    EXPECT_EQ(readFile(scratch.path() / "small.html"), "<head><title>New</title></head>\n");
    EXPECT_EQ(readFile(scratch.path() / "big.html"), big);
    EXPECT_EQ(readFile(scratch.path() / "last.html"), "<head><title>New</title></head>\n");
    EXPECT_TRUE(scratch.strays({"small.html", "big.html", "last.html"}).empty());
}

// Two site builds over the same pages at once, one setting the title, the other the description:
// each waits for the other page by page, and every page ends with both.
TEST(SharedFolder, TwoRunsOverTheSamePagesKeepEachOthersChanges)
{
    constexpr int Pages = 300;
    Scratch scratch;
    std::vector<std::string> pages;
    for (int i = 0; i < Pages; ++i) {
        pages.push_back((scratch.path() / pageName(i)).string());
        writeFile(pages.back(), "<head><title>Old</title>" + std::string(20000, ' ') + "</head>\n");
    }
    const auto argsFor = [&](std::vector<std::string> args) {
        args.insert(args.end(), pages.begin(), pages.end());
        return args;
    };
    Scratch firstDir;
    Scratch secondDir;
    const pid_t first =
        startProgram(firstDir.path(), BRISKLET_TAGS_PATH, argsFor({"--title", "New", "--update"}));
    const pid_t second =
        startProgram(secondDir.path(), BRISKLET_TAGS_PATH, argsFor({"--description", "Both", "--update"}));
    const ProgramResult one = finishProgram(firstDir.path(), first);
    const ProgramResult two = finishProgram(secondDir.path(), second);
    EXPECT_EQ(one.code, 0) << one.err;
    EXPECT_EQ(two.code, 0) << two.err;
    int both = 0;
    for (const std::string &page : pages) {
        const std::string now = readFile(page);
        both += now.find("<title>New</title>") != std::string::npos &&
                now.find("<meta name=\"description\" content=\"Both\">") != std::string::npos;
    }
    EXPECT_EQ(both, Pages);
    EXPECT_EQ(scratch.strays([&] {
        std::vector<std::string> names;
        for (int i = 0; i < Pages; ++i)
            names.push_back(pageName(i));
        return names;
    }()),
              std::vector<std::string>{});
}

// SIGKILL cannot be held back. Killed again and again at different pages, the runs may leave nothing
// that a copy of the folder (rsync, cp -r) would publish, or only what the next run clears.
TEST(SharedFolder, RunsKilledMidwayLeaveNoCopiesOnceTheNextRunIsDone)
{
    constexpr int Pages = 300;
    constexpr int Kills = 20;
    Scratch scratch;
    const std::string body = std::string(40000, 'x') + "</body>\n";
    const auto version = [&](const std::string &title) {
        return "<html><head>\n<TITLE>" + title + "</TITLE>\n</head><body>" + body;
    };
    std::vector<std::string> names;
    for (int i = 0; i < Pages; ++i) {
        names.push_back(pageName(i));
        writeFile(scratch.path() / names.back(), version("T0"));
    }
    std::set<std::string> whole{version("T0")};
    for (int round = 1; round <= Kills; ++round) {
        const std::string title = std::string(1, 'T') + std::to_string(round);
        whole.insert(version(title));
        std::vector<std::string> args{"--title", title, "--update"};
        args.insert(args.end(), names.begin(), names.end());
        const pid_t pid = startProgram(scratch.path(), BRISKLET_TAGS_PATH, args);
        const fs::path mark = scratch.path() / pageName(round * Pages / (Kills + 1));
        ASSERT_TRUE(waitFor([&] { return readFile(mark) == version(title); }));
        ::kill(pid, SIGKILL);
        EXPECT_EQ(finishProgram(scratch.path(), pid).code, 128 + SIGKILL);
        for (const std::string &name : names)
            ASSERT_TRUE(whole.count(readFile(scratch.path() / name))) << name << " is half-written";
    }
    const std::size_t leftByKills = scratch.strays(names).size();
    std::vector<std::string> args{"--title", "Final", "--update"};
    args.insert(args.end(), names.begin(), names.end());
    const ProgramResult last = runProgram(scratch.path(), BRISKLET_TAGS_PATH, args);
    std::cout << "killed " << Kills << " runs; " << leftByKills << " files left beside the pages\n";
    EXPECT_EQ(last.code, 0) << last.err;
    EXPECT_EQ(scratch.strays(names), std::vector<std::string>{});
    for (const std::string &name : names)
        EXPECT_EQ(readFile(scratch.path() / name), version("Final")) << name;
}

} // namespace
