// Replacing a page whole: what the new file keeps of the old one, and faults on the way that must
// leave the old page exactly as it was.

#include "cli/atomic_file.h"
#include "tests/support/scratch_folder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using brisklet::AtomicFile;
using brisklet::FileError;

// Turns the outcome of an action into text, so that one comparison covers both success and
// failure: a FileError gives its what(), and a normal return gives "(no error)". Another type of
// exception is not caught here and goes on to the caller.
std::string messageOf(const std::function<void()> &action)
{
    try {
        action();
    } catch (const FileError &e) {
        return e.what();
    }
    return "(no error)";
}

TEST(AtomicFile, ReplacesTheFileAndKeepsItsPermissions)
{
    Scratch scratch;
    const fs::path page = scratch.path() / "page.html";
    writeFile(page, "old");
    ::chmod(page.c_str(), 0640);
    // The keyword `struct` is needed because stat is also the name of a function, and the empty
    // braces set every field to zero before the call fills them.
    struct stat before
    {
    };
    ::stat(page.c_str(), &before);

    AtomicFile file(page.string());
    EXPECT_EQ(file.read(), "old");
    file.replace("new text");

    EXPECT_EQ(readFile(page), "new text");
    struct stat after
    {
    };
    ::stat(page.c_str(), &after);
    // The mask 07777 takes away the file type bits and leaves the nine permission bits with
    // setuid, setgid and sticky, so the result can be compared with the bare 0640.
    EXPECT_EQ(after.st_mode & 07777, 0640u);
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_NE(after.st_ino, before.st_ino); // a new file was renamed into place
    // The names given are the ones allowed to be in the folder. An empty result shows that no
    // temporary copy was left beside the page.
    EXPECT_TRUE(scratch.strays({"page.html"}).empty());
}

TEST(AtomicFile, FollowsASymbolicLinkAndReplacesItsTarget)
{
    Scratch scratch;
    fs::create_directory(scratch.path() / "real");
    const fs::path target = scratch.path() / "real" / "page.html";
    const fs::path link = scratch.path() / "page.html";
    writeFile(target, "old");
    // A relative link target is resolved from the folder that holds the link, so this one leads to
    // scratch/real/page.html wherever the test runs.
    fs::create_symlink("real/page.html", link);

    AtomicFile file(link.string());
    file.read();
    file.replace("new");

    // Renaming a new file onto the name that was given would turn the link into a regular file and
    // leave the target with "old". Both checks together rule that out.
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(readFile(target), "new");
    EXPECT_TRUE(scratch.strays({"page.html", "real"}).empty());
}

TEST(AtomicFile, RefusesAHardLinkedFile)
{
    Scratch scratch;
    const fs::path page = scratch.path() / "page.html";
    writeFile(page, "old");
    // The page now has two names for one inode, hence the "2 hard links" in the message. Renaming
    // a new file onto page.html would leave copy.html with the old text and split the pair.
    fs::create_hard_link(page, scratch.path() / "copy.html");

    AtomicFile file(page.string());
    EXPECT_NE(messageOf([&] { file.read(); }).find("2 hard links"), std::string::npos);
    EXPECT_EQ(readFile(page), "old");
}

TEST(AtomicFile, RefusesAFileOverTheLimit)
{
    Scratch scratch;
    const fs::path page = scratch.path() / "page.html";
    // 2^20 + 1 = 1048577 bytes, the smallest size above the 1 MiB limit that is passed to the
    // constructor below.
    writeFile(page, std::string((std::size_t{1} << 20) + 1, 'x'));
    AtomicFile file(page.string(), std::size_t{1} << 20);
    EXPECT_NE(messageOf([&] { file.read(); }).find("larger than the limit of 1 MiB"), std::string::npos);
}

TEST(AtomicFile, RefusesWhatIsNotARegularFile)
{
    Scratch scratch;
    // The path names the scratch folder itself. The text expected is about the kind of file and
    // holds no system error.
    AtomicFile file(scratch.path().string());
    EXPECT_EQ(messageOf([&] { file.read(); }), "it is not a regular file");
}

TEST(AtomicFile, NamesTheCauseOfAMissingFile)
{
    Scratch scratch;
    AtomicFile file((scratch.path() / "gone.html").string());
    // The part after the colon is the system's text for ENOENT, so the cause of the failed open
    // has to reach the message unchanged.
    EXPECT_EQ(messageOf([&] { file.read(); }), "cannot read it: No such file or directory");
}

TEST(AtomicFile, DoesNotBringBackAFileRemovedDuringTheRun)
{
    Scratch scratch;
    const fs::path page = scratch.path() / "page.html";
    writeFile(page, "old");
    AtomicFile file(page.string());
    file.read();
    // The page goes away after read() has succeeded, so it is replace() that has to notice. A
    // plain rename of the new copy would succeed here and create the page again.
    fs::remove(page);

    EXPECT_EQ(messageOf([&] { file.replace("new"); }), "it was removed while it was being updated");
    EXPECT_FALSE(fs::exists(page));
    EXPECT_TRUE(scratch.strays({}).empty());
}

TEST(AtomicFile, KeepsWhatAnotherWriterPutThereMeanwhile)
{
    Scratch scratch;
    const fs::path page = scratch.path() / "page.html";
    writeFile(page, "old");
    AtomicFile file(page.string());
    file.read();
    // The new text differs from "old" in length, so the change can be seen in the size even if
    // both writes fall within one tick of the file's timestamps.
    writeFile(page, "someone else's longer text");

    EXPECT_NE(messageOf([&] { file.replace("new"); }).find("changed by something else"), std::string::npos);
    EXPECT_EQ(readFile(page), "someone else's longer text");
    EXPECT_TRUE(scratch.strays({"page.html"}).empty());
}

// Renaming a file into place needs write permission on the folder only, not on the file it
// replaces. With the folder at 0777 the kernel would allow the replacement, so the refusal has to
// come from the page's own mode, 0444.
TEST(AtomicFile, KeepsAReadOnlyPageEvenInAWritableFolder)
{
    Scratch scratch;
    const fs::path page = scratch.path() / "page.html";
    writeFile(page, "old");
    ::chmod(page.c_str(), 0444);
    ::chmod(scratch.path().c_str(), 0777);
    // Root may write anything, so the check runs as an ordinary user in a child process.
    const pid_t pid = fork();
    // Each path through the child ends in _exit, so it never returns into the test runner and
    // never runs destructors, such as that of its copy of `scratch`, while the parent still uses
    // the folder.
    if (pid == 0) {
        // The group is dropped before the user, because a process that has given up root may no
        // longer change its group. When the tests do not run as root, the first condition is false
        // and the child goes on as the user it already is.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            _exit(3);
        AtomicFile file(page.string());
        try {
            file.read();
            file.replace("new");
        } catch (const FileError &e) {
            // gtest failures recorded in the child would be lost with it, so the result travels in
            // the exit code: 0 for the right refusal, 1 for another message.
            _exit(std::string(e.what()) == "it is read-only for you" ? 0 : 1);
        }
        _exit(2);
    }
    int status = -1;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    // WEXITSTATUS means something only for a child that exited by itself, so a child ended by a
    // signal has to stop the test here.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: another message, 2: replaced, 3: cannot drop root";
    EXPECT_EQ(readFile(page), "old");
}

TEST(AtomicFile, ReplacesAPageWithTheLongestName)
{
    Scratch scratch;
    // 250 + 5 = 255 bytes, the longest file name that common Linux file systems take. A temporary
    // name made of this whole name with ".", and ".brisklet-new" around it would need 14 bytes
    // more and could not be created, so long names need a shorter one.
    const fs::path page = scratch.path() / (std::string(250, 'n') + ".html");
    writeFile(page, "old");
    AtomicFile file(page.string());
    file.read();
    file.replace("new");
    EXPECT_EQ(readFile(page), "new");
}

TEST(AtomicFile, LeavesThePageAsItWasWhenTheDiskIsFull)
{
    Scratch scratch;
    std::string why;
    // Mounting needs rights that the test run may not have. The test is then skipped with the
    // reason that mountTmpfs put in `why`.
    if (!scratch.mountTmpfs("64k", why))
        GTEST_SKIP() << why;
    const fs::path page = scratch.path() / "page.html";
    // The page's 24 KiB and the filler's 32 KiB take 56 of the 64 KiB, which leaves at most 8 KiB
    // for the new copy.
    const std::string old(24 * 1024, 'o');
    writeFile(page, old);
    writeFile(scratch.path() / "filler", std::string(32 * 1024, 'f'));

    AtomicFile file(page.string());
    file.read();
    // The 30 KiB copy cannot fit in the 8 KiB that are left, so writing fails partway. It would
    // fit if the old page were emptied first (64 - 32 = 32 KiB), so this failure also shows that
    // the old bytes are still in place while the copy is written.
    EXPECT_EQ(messageOf([&] { file.replace(std::string(30 * 1024, 'n')); }),
              "cannot write the new copy: No space left on device");
    EXPECT_EQ(readFile(page), old);
    // The half-written copy has to be removed on the failure path as well. Only the two files made
    // above may remain.
    EXPECT_TRUE(scratch.strays({"page.html", "filler"}).empty());
}

TEST(AtomicFile, LeavesThePageAsItWasInAReadOnlyFolder)
{
    Scratch scratch;
    std::string why;
    if (!scratch.mountTmpfs("64k", why))
        GTEST_SKIP() << why;
    const fs::path page = scratch.path() / "page.html";
    // The page has to be written while the mount still accepts writes.
    writeFile(page, "old");
    // Root passes every permission check, so a read-only mount is what stops it here.
    ASSERT_TRUE(scratch.makeReadOnly()) << std::strerror(errno);

    AtomicFile file(page.string());
    // Reading must still work on a read-only mount. Only replace(), which needs a new file in the
    // folder, is refused.
    EXPECT_EQ(file.read(), "old");
    EXPECT_EQ(messageOf([&] { file.replace("new"); }),
              "cannot write a new copy in its folder: Read-only file system");
    EXPECT_EQ(readFile(page), "old");
}

// Uses lstat, so a symbolic link is described itself instead of the file it leads to. The result
// of the call is not passed on: for a missing path the caller gets a struct of zeros.
struct stat statOf(const fs::path &path)
{
    struct stat st
    {
    };
    ::lstat(path.c_str(), &st);
    return st;
}

// What another user's program may do between read() and replace(), and what must come of it.
struct Meanwhile
{
    // Also used as the last part of the test's name, so it may hold only letters, digits and
    // underscores and must differ between rows.
    const char *name;
    std::function<void(const fs::path &scratch)> act; // the page is scratch/site/page.html
    std::string message;                              // empty: replaced, in the folder read from
    // Relative to the scratch folder. The rows that move the page set it, because the file must be
    // looked for under its new name; the others rely on the default.
    std::string keptAt = "site/page.html";            // where the file read is then
};

// GoogleTest finds this overload through the argument's namespace and calls it to show a
// parameter. Without it, failures would show the raw bytes of the struct.
void PrintTo(const Meanwhile &m, std::ostream *out)
{
    *out << m.name;
}

class BetweenReadAndReplace : public testing::TestWithParam<Meanwhile>
{
};

TEST_P(BetweenReadAndReplace, NothingIsWrittenButThePageRead)
{
    const Meanwhile &m = GetParam();
    Scratch scratch;
    const fs::path site = scratch.path() / "site";
    const fs::path other = scratch.path() / "other";
    fs::create_directory(site);
    fs::create_directory(other);
    writeFile(site / "page.html", "old");
    // A page with the same name in another folder. It is the file that would be hit by an update
    // that looked up the path again after the swap.
    writeFile(other / "page.html", "someone else's");
    fs::create_symlink(other, scratch.path() / "link");
    // Taken before the update, so that a replacement of the other page is noticed by its inode
    // even if its text came out the same.
    const struct stat otherBefore = statOf(other / "page.html");

    AtomicFile file((site / "page.html").string());
    ASSERT_EQ(file.read(), "old");
    // Runs in exactly the window between the two calls, when the file has been read and nothing
    // has been written.
    m.act(scratch.path());
    EXPECT_EQ(messageOf([&] { file.replace("new"); }), m.message.empty() ? "(no error)" : m.message);

    EXPECT_EQ(readFile(other / "page.html"), "someone else's");
    EXPECT_EQ(statOf(other / "page.html").st_ino, otherBefore.st_ino);
    EXPECT_EQ(scratch.strays({"site", "other", "link"}), std::vector<std::string>{});
    // For the swapped folder this is link/page.html: the folder that was read is now called "link"
    // and must hold "new", although site/page.html now leads to the other page. In the refused
    // rows the file read still holds "old".
    EXPECT_EQ(readFile(scratch.path() / m.keptAt), m.message.empty() ? "new" : "old");
    // strays() was given the names in the scratch folder itself, so the folders inside it are
    // searched here. Temporary names contain "brisklet". After the exchange "site" is the link and
    // "link" the folder; directory_iterator follows a link given as its starting path, so all
    // three names can be listed either way.
    for (const fs::path &folder : {site, other, scratch.path() / "link"}) {
        for (const auto &entry : fs::directory_iterator(folder))
            EXPECT_EQ(entry.path().filename().string().find("brisklet"), std::string::npos) << entry.path();
    }
}

// The rows divide by what changed. A path that leads elsewhere is harmless as long as the folder
// that was read is still used, so the first row succeeds; a page that was swapped or altered is
// refused. RENAME_EXCHANGE swaps the two names in one step, so neither is missing at any moment.
INSTANTIATE_TEST_SUITE_P(
    AtomicFile, BetweenReadAndReplace,
    testing::Values(Meanwhile{"folder_swapped_for_a_link",
                              [](const fs::path &dir) {
                                  ::renameat2(AT_FDCWD, (dir / "site").c_str(), AT_FDCWD,
                                              (dir / "link").c_str(), RENAME_EXCHANGE);
                              },
                              "", "link/page.html"},
                    Meanwhile{"page_swapped_for_a_link",
                              [](const fs::path &dir) {
                                  // The page is moved aside, a link to the other page takes its
                                  // name, and the page then returns to its folder as kept.html.
                                  // The file read therefore still exists and can be checked, while
                                  // its old name leads to someone else's file.
                                  fs::rename(dir / "site" / "page.html", dir / "kept.html");
                                  fs::create_symlink(dir / "other" / "page.html", dir / "site" / "page.html");
                                  fs::rename(dir / "kept.html", dir / "site" / "kept.html");
                              },
                              "it was replaced while it was being updated", "site/kept.html"},
                    Meanwhile{
                        "page_made_read_only",
                        [](const fs::path &dir) { ::chmod((dir / "site" / "page.html").c_str(), 0444); },
                        "it was changed by something else while it was being updated"},
                    Meanwhile{"page_given_to_another_owner",
                              [](const fs::path &dir) {
                                  // ASSERT_EQ returns from this lambda only, so after a failure
                                  // the test body still goes on, with the failure recorded.
                                  ASSERT_EQ(::chown((dir / "site" / "page.html").c_str(), 65534, 65534), 0);
                              },
                              "it was changed by something else while it was being updated"}),
    [](const testing::TestParamInfo<Meanwhile> &row) { return std::string(row.param.name); });

// Other locks on the page, from /proc/locks: how many wait for it.
int waitersOn(const fs::path &page)
{
    // A line of /proc/locks names the file as major:minor:inode followed by a blank. Inode 123 is
    // therefore searched as ":123 ", which matches neither 1234 nor 5123.
    std::string inode = std::to_string(statOf(page).st_ino);
    inode.insert(0, 1, ':');
    inode += ' ';
    const std::string locks = readFile("/proc/locks");
    int waiting = 0;
    // The arrow marks a request that is waiting; the line of the lock's holder has none. Each
    // match is cut at its line end before the inode is looked for, so an inode on a later line is
    // not counted, and the comparison adds 0 or 1.
    for (std::size_t at = locks.find("-> FLOCK"); at != std::string::npos;
         at = locks.find("-> FLOCK", at + 1))
        waiting += locks.substr(at, locks.find('\n', at) - at).find(inode) != std::string::npos;
    return waiting;
}

// A second update that starts while the first holds the page waits for it and then reads the first
// one's result, so that the page ends with both changes.
TEST(AtomicFile, TwoUpdatesOfOnePageWaitForEachOtherAndKeepBothChanges)
{
    Scratch scratch;
    const fs::path page = scratch.path() / "page.html";
    writeFile(page, "old");
    AtomicFile first(page.string());
    // The lock is taken by read() and kept after it returns, until the update is over. This is
    // what the second update has to wait for.
    ASSERT_EQ(first.read(), "old");

    // Atomic because this thread polls it while the other one sets it. secondMessage is a plain
    // string and may be looked at only after the join.
    std::atomic<bool> secondDone{false};
    std::string secondMessage;
    std::thread second([&] {
        secondMessage = messageOf([&] {
            AtomicFile file(page.string());
            const std::string bytes = file.read();
            // Appends to what was read, so the final text tells the order: "old+A+B" if it read
            // after the first update, and "old+B" if it read before it.
            file.replace(bytes + "+B");
        });
        secondDone = true;
    });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // Ends as soon as the second update is seen waiting for the lock or has finished without
    // waiting. The deadline keeps the test from hanging if neither happens.
    while (!secondDone && waitersOn(page) == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    // Must be taken before first.replace(), because the second update may finish at any time after
    // that.
    const bool waited = !secondDone;
    // This puts a new file at the page's name while the second update waits on the lock of the old
    // one. For "+A" to survive, the second has to read the new file and not the one it waited for.
    const std::string firstMessage = messageOf([&] { first.replace("old+A"); });
    second.join();

    EXPECT_TRUE(waited) << "the second update did not wait for the first";
    EXPECT_EQ(firstMessage, "(no error)");
    EXPECT_EQ(secondMessage, "(no error)");
    EXPECT_EQ(readFile(page), "old+A+B");
    EXPECT_TRUE(scratch.strays({"page.html"}).empty());
}

TEST(AtomicFile, GivesUpOnALockHeldTooLong)
{
    Scratch scratch;
    const fs::path page = scratch.path() / "page.html";
    writeFile(page, "old");
    // Has to outlive the thread below, since the lock that its read() took goes with it.
    AtomicFile holder(page.string());
    holder.read();
    std::string message;
    const auto start = std::chrono::steady_clock::now();
    // A thread of its own: the lock is the file's, so this one would otherwise wait for itself.
    constexpr std::chrono::milliseconds Wait{300};
    // Joined at once, so `message` and `start` are never used by two threads at the same time.
    std::thread([&] {
        message = messageOf([&] { AtomicFile(page.string(), AtomicFile::DefaultSizeLimit, Wait).read(); });
    }).join();
    EXPECT_EQ(message, "another program has held a lock on it for 0.3 seconds");
    // A lower bound only, which shows that the wait was not cut short. On a busy machine it may
    // take longer.
    EXPECT_GE(std::chrono::steady_clock::now() - start, Wait);
}

// What may stand at the name the new copy takes for a moment: the copy that a killed run left is
// removed, anything else is left and the page is not updated.
struct InTheWay
{
    const char *name;
    // Gets the full path of the temporary name and creates something there before the update
    // starts.
    std::function<void(const fs::path &at)> make;
    // True: the obstacle is cleared and the page is updated. False: the update is refused, and the
    // page and the obstacle both stay.
    bool removed;
};

void PrintTo(const InTheWay &w, std::ostream *out)
{
    *out << w.name;
}

class AtTheCopysName : public testing::TestWithParam<InTheWay>
{
};

TEST_P(AtTheCopysName, OnlyALeftoverOfAnEarlierRunIsRemoved)
{
    const InTheWay &w = GetParam();
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root, to make files of another user";
    Scratch scratch;
    const fs::path page = scratch.path() / "page.html";
    // A dot, the page's name and ".brisklet-new". This must be the very name AtomicFile picks, or
    // the obstacle would stand beside the copy's path and the refusals would not occur.
    const fs::path copy = scratch.path() / ".page.html.brisklet-new";
    writeFile(page, "old");
    w.make(copy);
    AtomicFile file(page.string());
    file.read();
    const std::string message = messageOf([&] { file.replace("new"); });
    if (w.removed) {
        EXPECT_EQ(message, "(no error)");
        EXPECT_EQ(readFile(page), "new");
        EXPECT_EQ(scratch.strays({"page.html"}), std::vector<std::string>{});
        return;
    }
    EXPECT_EQ(message, "a file that is not its new copy is in the way of it: \".page.html.brisklet-new\"");
    EXPECT_EQ(readFile(page), "old");
    // symlink_status looks at the entry itself and not at what a link leads to, so this checks
    // that the link is still there.
    EXPECT_TRUE(fs::exists(fs::symlink_status(copy)));
}

INSTANTIATE_TEST_SUITE_P(
    AtomicFile, AtTheCopysName,
    testing::Values(
        InTheWay{"copy_left_by_a_killed_run", [](const fs::path &at) { writeFile(at, "half"); }, true},
        InTheWay{"file_of_another_user",
                 [](const fs::path &at) {
                     // Holds ordinary text like the leftover in the first row. Only the owner
                     // tells the two apart.
                     writeFile(at, "theirs");
                     ASSERT_EQ(::chown(at.c_str(), 65534, 65534), 0);
                 },
                 false},
        InTheWay{"symbolic_link", [](const fs::path &at) { fs::create_symlink("/etc/passwd", at); }, false},
        InTheWay{"folder", [](const fs::path &at) { fs::create_directory(at); }, false},
        InTheWay{"hard_link_of_another_file",
                 [](const fs::path &at) {
                     // This one is a regular file of the same user, as a leftover would be. What
                     // gives it away is its link count of 2: its contents also belong to the file
                     // "keep".
                     writeFile(at.parent_path() / "keep", "keep");
                     fs::create_hard_link(at.parent_path() / "keep", at);
                 },
                 false}),
    [](const testing::TestParamInfo<InTheWay> &row) { return std::string(row.param.name); });

// Root updating other users' pages: each keeps its owner, group and every mode bit.
class AnotherUsersPage : public testing::TestWithParam<mode_t>
{
};

TEST_P(AnotherUsersPage, KeepsItsOwnerAndEveryModeBit)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root, to give pages away";
    Scratch scratch;
    const fs::path page = scratch.path() / "page.html";
    writeFile(page, "old");
    // The owner is set before the mode, because chown on Linux clears the setuid and setgid bits
    // of an executable file, even for root. The other way round, 04755 would arrive as 0755. The
    // update faces the same effect when it prepares its copy.
    ASSERT_EQ(::chown(page.c_str(), 65534, 65534), 0);
    ASSERT_EQ(::chmod(page.c_str(), GetParam()), 0);
    AtomicFile file(page.string());
    file.read();
    file.replace("new");
    const struct stat st = statOf(page);
    EXPECT_EQ(readFile(page), "new");
    EXPECT_EQ(st.st_mode & 07777, GetParam());
    EXPECT_EQ(st.st_uid, 65534u);
    EXPECT_EQ(st.st_gid, 65534u);
}

// Names a row by its mode in four octal digits: 0644 gives "mode_0644" and 04755 gives
// "mode_4755". The buffer of 8 has room for these and the final NUL.
std::string modeName(const testing::TestParamInfo<mode_t> &row)
{
    char octal[8];
    std::snprintf(octal, sizeof octal, "%04o", row.param);
    return std::string("mode_") + octal;
}

// One plain mode, then setuid, setgid, both together, and sticky.
INSTANTIATE_TEST_SUITE_P(AtomicFile, AnotherUsersPage, testing::Values(0644, 04755, 02755, 06775, 01644),
                         modeName);

// Root may write anything, but a page whose mode has no write bit is meant to stay as it is.
class ReadOnlyForRoot : public testing::TestWithParam<mode_t>
{
};

TEST_P(ReadOnlyForRoot, IsLeftAsItIs)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "the rule for root";
    Scratch scratch;
    const fs::path page = scratch.path() / "page.html";
    writeFile(page, "old");
    ::chmod(page.c_str(), GetParam());
    AtomicFile file(page.string());
    file.read();
    EXPECT_EQ(messageOf([&] { file.replace("new"); }), "it is read-only for you");
    EXPECT_EQ(readFile(page), "old");
    // The mode must be untouched too: making the page writable for a moment is not a way round the
    // rule.
    EXPECT_EQ(statOf(page).st_mode & 07777, GetParam());
}

INSTANTIATE_TEST_SUITE_P(AtomicFile, ReadOnlyForRoot, testing::Values(0444, 0400, 0440, 0555, 04555),
                         modeName);

// An ordinary user's update of a page in a folder it may write: only its own page, with its own
// group, changes; any other would change hands.
struct UserCase
{
    const char *name;
    // The test, running as root, gives the page this owner and group before the child starts. They
    // must be unchanged afterwards whether the page was updated or not.
    uid_t pageOwner;
    gid_t pageGroup;
    mode_t mode;
    std::string message; // empty: updated
};

void PrintTo(const UserCase &c, std::ostream *out)
{
    *out << c.name;
}

class OrdinaryUser : public testing::TestWithParam<UserCase>
{
};

// The kernel takes any number as a user or group id, so neither needs an account on the machine.
// They differ from 65534, which the rows use for the other user and group.
constexpr uid_t User = 12345;
constexpr gid_t UsersGroup = 23456;

// Runs `action` as User, a member of UsersGroup, in a child process; its FileError message, or
// "(no error)".
std::string messageAsUser(const std::function<void()> &action)
{
    // The child has its own copy of memory, so its message can reach the parent only through the
    // pipe.
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        return "(no pipe)";
    const pid_t pid = fork();
    if (pid == 0) {
        ::close(pipeFds[0]);
        // The order counts: once setuid has given up root, the groups can no longer be changed.
        // setgroups also drops the groups inherited from root, so that UsersGroup is really the
        // only one the user has.
        const gid_t groups[] = {UsersGroup};
        if (::setgroups(1, groups) != 0 || ::setgid(UsersGroup) != 0 || ::setuid(User) != 0)
            _exit(3);
        const std::string message = messageOf(action);
        const ssize_t written = ::write(pipeFds[1], message.data(), message.size());
        _exit(written == static_cast<ssize_t>(message.size()) ? 0 : 4);
    }
    ::close(pipeFds[1]);
    std::string message;
    char buffer[512];
    // read returns 0 only when no write end is open any more, which is why the parent closed its
    // own just before. Reading to the end before waitpid also means the child cannot be stuck on a
    // full pipe while the parent waits for it.
    for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;)
        message.append(buffer, static_cast<std::size_t>(n));
    ::close(pipeFds[0]);
    int status = -1;
    waitpid(pid, &status, 0);
    // Exit codes 3 and 4 or a signal all become "(child failed)", which no row expects, so a
    // broken setup cannot pass for a result.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? message : "(child failed)";
}

TEST_P(OrdinaryUser, UpdatesOnlyAPageThatKeepsItsOwnerAndGroup)
{
    const UserCase &c = GetParam();
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root, to play two users";
    Scratch scratch;
    ::chmod(scratch.path().c_str(), 0755);
    const fs::path folder = scratch.path() / "site";
    fs::create_directory(folder);
    // With the folder in the user's hands, creating and renaming files in it is allowed, so a
    // refusal must come from the page's owner, group or mode.
    ASSERT_EQ(::chown(folder.c_str(), User, UsersGroup), 0);
    const fs::path page = folder / "page.html";
    writeFile(page, "old");
    // Owner first, then mode, or the chown could clear the setgid bit of the row with 02775.
    ASSERT_EQ(::chown(page.c_str(), c.pageOwner, c.pageGroup), 0);
    ::chmod(page.c_str(), c.mode);

    const std::string message = messageAsUser([&] {
        AtomicFile file(page.string());
        file.read();
        file.replace("new");
    });
    const struct stat st = statOf(page);
    EXPECT_EQ(message, c.message.empty() ? "(no error)" : c.message);
    EXPECT_EQ(readFile(page), c.message.empty() ? "new" : "old");
    EXPECT_EQ(st.st_uid, c.pageOwner);
    EXPECT_EQ(st.st_gid, c.pageGroup);
    EXPECT_EQ(st.st_mode & 07777, c.mode);
}

const std::string ChangesHands = "it belongs to another user, and a new copy written by you would belong to "
                                 "you; it is left as it is rather than change hands";

// The pages at 0664 and 0666 could be written in place by this user, but a renamed copy would be
// theirs, so both are refused. The last row breaks two rules, as the page is neither writable nor
// the user's own; the missing write permission is the one reported.
INSTANTIATE_TEST_SUITE_P(
    AtomicFile, OrdinaryUser,
    testing::Values(
        UserCase{"own_page", User, UsersGroup, 0644, ""},
        UserCase{"own_setgid_page", User, UsersGroup, 02775, ""},
        UserCase{"group_writable_page_of_another_user", 65534, UsersGroup, 0664, ChangesHands},
        UserCase{"world_writable_page_of_another_user", 65534, 65534, 0666, ChangesHands},
        UserCase{"own_page_in_a_group_not_the_users", User, 65534, 0644,
                 "its group is not one of yours, so a new copy could not keep it; it is left as it "
                 "is rather than change hands"},
        UserCase{"own_read_only_page", User, UsersGroup, 0444, "it is read-only for you"},
        UserCase{"page_of_another_user_not_writable", 65534, 65534, 0644, "it is read-only for you"}),
    [](const testing::TestParamInfo<UserCase> &row) { return std::string(row.param.name); });

// The walk through a path, a name at a time, ends where the kernel's own would.
struct PathCase
{
    const char *name;
    std::string given; // relative to the scratch folder, which holds real/page.html
    // Adds links and folders to the scratch folder after real/page.html has been written.
    std::function<void(const fs::path &dir)> make;
    std::string message; // empty: real/page.html is updated
};

void PrintTo(const PathCase &c, std::ostream *out)
{
    *out << c.name;
}

class PathWalk : public testing::TestWithParam<PathCase>
{
};

TEST_P(PathWalk, EndsWhereTheKernelWould)
{
    const PathCase &c = GetParam();
    Scratch scratch;
    fs::create_directory(scratch.path() / "real");
    writeFile(scratch.path() / "real" / "page.html", "old");
    c.make(scratch.path());
    AtomicFile file((scratch.path() / c.given).string());
    // read() and replace() share one messageOf, so a row's message may come from either of them.
    const std::string message = messageOf([&] {
        file.read();
        file.replace("new");
    });
    EXPECT_EQ(message, c.message.empty() ? "(no error)" : c.message);
    EXPECT_EQ(readFile(scratch.path() / "real" / "page.html"), c.message.empty() ? "new" : "old");
    if (c.message.empty()) {
        // The scratch folder may itself be reached through a link, so its path is made canonical
        // before it is compared with the resolved target.
        EXPECT_EQ(file.target(), (fs::canonical(scratch.path()) / "real" / "page.html").string());
    }
}

// A slash after a name asks for a folder, and so does a further name after it, which is why the
// last two rows fail with "Not a directory" although the page exists.
INSTANTIATE_TEST_SUITE_P(
    AtomicFile, PathWalk,
    testing::Values(
        PathCase{"dot_and_dot_dot", "real/../real/./page.html", [](const fs::path &) {}, ""},
        PathCase{"link_to_a_link", "a",
                 [](const fs::path &d) {
                     // Two hops: a leads to b, and b to real/page.html.
                     fs::create_symlink("b", d / "a");
                     fs::create_symlink("real/page.html", d / "b");
                 },
                 ""},
        PathCase{"link_to_a_folder_then_dot_dot", "in/../real/page.html",
                 [](const fs::path &d) {
                     // "in" leads to deep/er, so "in/.." is deep, and deep/real does not exist.
                     // Shortening the text "in/../real" to "real" before the walk would find the
                     // page and update it, where the kernel finds nothing.
                     fs::create_directories(d / "deep" / "er");
                     fs::create_symlink(d / "deep" / "er", d / "in");
                 },
                 "cannot read it: No such file or directory"},
        PathCase{"absolute_link", "abs",
                 [](const fs::path &d) { fs::create_symlink(d / "real" / "page.html", d / "abs"); }, ""},
        PathCase{"link_loop", "loop", [](const fs::path &d) { fs::create_symlink("loop", d / "loop"); },
                 "cannot read it: Too many levels of symbolic links"},
        PathCase{"dangling_link", "gone",
                 [](const fs::path &d) { fs::create_symlink("nowhere", d / "gone"); },
                 "cannot read it: No such file or directory"},
        PathCase{"page_with_a_slash_after_it", "real/page.html/", [](const fs::path &) {},
                 "cannot read it: Not a directory"},
        PathCase{"file_in_the_middle", "real/page.html/x", [](const fs::path &) {},
                 "cannot read it: Not a directory"}),
    [](const testing::TestParamInfo<PathCase> &row) { return std::string(row.param.name); });

} // namespace
