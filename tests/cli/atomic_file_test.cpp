// Replacing a page whole: what the new file keeps of the old one, and faults on the way that must
// leave the old page exactly as it was.

#include "cli/atomic_file.h"
#include "tests/support/scratch_folder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

namespace {

namespace fs = std::filesystem;
using brisklet::AtomicFile;
using brisklet::FileError;

// Runs `action` and gives the text of the FileError it throws. The fixed text for a quiet return
// matches no expected message, so a missing error fails the comparison; any other exception passes
// through to the test framework.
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
    // The mask drops the file type bits of st_mode and keeps the permissions with the set-id and
    // sticky bits.
    EXPECT_EQ(after.st_mode & 07777, 0640u);
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_NE(after.st_ino, before.st_ino); // a new file was renamed into place
    EXPECT_TRUE(scratch.strays({"page.html"}).empty());
}

TEST(AtomicFile, FollowsASymbolicLinkAndReplacesItsTarget)
{
    Scratch scratch;
    fs::create_directory(scratch.path() / "real");
    const fs::path target = scratch.path() / "real" / "page.html";
    const fs::path link = scratch.path() / "page.html";
    writeFile(target, "old");
    // A relative target is resolved from the link's own folder, not from the working directory of
    // the test run.
    fs::create_symlink("real/page.html", link);

    AtomicFile file(link.string());
    file.read();
    file.replace("new");

    // Renaming the new copy over the link's own name would have left a regular file here and the
    // old text in the target.
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(readFile(target), "new");
    EXPECT_TRUE(scratch.strays({"page.html", "real"}).empty());
}

TEST(AtomicFile, RefusesAHardLinkedFile)
{
    Scratch scratch;
    const fs::path page = scratch.path() / "page.html";
    writeFile(page, "old");
    // Both names now share one inode with a link count of 2. A rename over one of them would leave
    // the other with the old text.
    fs::create_hard_link(page, scratch.path() / "copy.html");

    AtomicFile file(page.string());
    EXPECT_NE(messageOf([&] { file.read(); }).find("2 hard links"), std::string::npos);
    EXPECT_EQ(readFile(page), "old");
}

TEST(AtomicFile, RefusesAFileOverTheLimit)
{
    Scratch scratch;
    const fs::path page = scratch.path() / "page.html";
    // One byte past the limit: 1048577 bytes against 1048576.
    writeFile(page, std::string((std::size_t{1} << 20) + 1, 'x'));
    AtomicFile file(page.string(), std::size_t{1} << 20);
    EXPECT_NE(messageOf([&] { file.read(); }).find("larger than the limit of 1 MiB"), std::string::npos);
}

TEST(AtomicFile, RefusesWhatIsNotARegularFile)
{
    Scratch scratch;
    // The scratch folder itself serves as the path that exists but holds no page.
    AtomicFile file(scratch.path().string());
    EXPECT_EQ(messageOf([&] { file.read(); }), "it is not a regular file");
}

TEST(AtomicFile, NamesTheCauseOfAMissingFile)
{
    Scratch scratch;
    AtomicFile file((scratch.path() / "gone.html").string());
    // The part after the colon is the system's own text for ENOENT.
    EXPECT_EQ(messageOf([&] { file.read(); }), "cannot read it: No such file or directory");
}

TEST(AtomicFile, DoesNotBringBackAFileRemovedDuringTheRun)
{
    Scratch scratch;
    const fs::path page = scratch.path() / "page.html";
    writeFile(page, "old");
    AtomicFile file(page.string());
    file.read();
    // The file goes away between read and replace, so the rename would otherwise create it anew
    // under a name that somebody had deleted.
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
    // The size changes too, from 3 to 26 bytes, so the two versions differ even if both writes
    // fall within one tick of the file system's clock.
    writeFile(page, "someone else's longer text");

    EXPECT_NE(messageOf([&] { file.replace("new"); }).find("changed by something else"), std::string::npos);
    EXPECT_EQ(readFile(page), "someone else's longer text");
    EXPECT_TRUE(scratch.strays({"page.html"}).empty());
}

TEST(AtomicFile, KeepsAReadOnlyPageEvenInAWritableFolder)
{
    Scratch scratch;
    const fs::path page = scratch.path() / "page.html";
    writeFile(page, "old");
    ::chmod(page.c_str(), 0444);
    ::chmod(scratch.path().c_str(), 0777);
    // Root may write anything, so the check runs as an ordinary user in a child process.
    const pid_t pid = fork();
    // The child leaves through _exit on each path, so it neither runs the destructor of its copy
    // of `scratch` nor goes on with the tests that follow.
    if (pid == 0) {
        // The group has to change first, since a process that has given up root may no longer set
        // it. An ordinary user skips both calls.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            _exit(3);
        AtomicFile file(page.string());
        try {
            file.read();
            file.replace("new");
        } catch (const FileError &e) {
            _exit(std::string(e.what()) == "it is read-only for you" ? 0 : 1);
        }
        _exit(2);
    }
    int status = -1;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    // The exit code has a meaning only if the child ended normally, so a child killed by a signal
    // stops the test here.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: another message, 2: replaced, 3: cannot drop root";
    EXPECT_EQ(readFile(page), "old");
}

TEST(AtomicFile, ReplacesAPageWithTheLongestName)
{
    Scratch scratch;
    // 250 + 5 gives 255 bytes, the usual limit for one file name on Linux. A temporary name made
    // by adding to the page's name would be too long.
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
    // Mounting can be refused, for instance for lack of privileges; the test is then skipped, not
    // failed.
    if (!scratch.mountTmpfs("64k", why))
        GTEST_SKIP() << why;
    const fs::path page = scratch.path() / "page.html";
    const std::string old(24 * 1024, 'o');
    writeFile(page, old);
    // Page and filler take 24 + 32 = 56 of the 64 KiB, so at most 8 KiB are left for a new copy of
    // 30 KiB. The old page keeps its space meanwhile, as it must survive the failure.
    writeFile(scratch.path() / "filler", std::string(32 * 1024, 'f'));

    AtomicFile file(page.string());
    file.read();
    EXPECT_EQ(messageOf([&] { file.replace(std::string(30 * 1024, 'n')); }),
              "cannot write the new copy: No space left on device");
    EXPECT_EQ(readFile(page), old);
    // The half-written copy has to be gone as well, or it would go on filling the disk.
    EXPECT_TRUE(scratch.strays({"page.html", "filler"}).empty());
}

TEST(AtomicFile, LeavesThePageAsItWasInAReadOnlyFolder)
{
    Scratch scratch;
    std::string why;
    if (!scratch.mountTmpfs("64k", why))
        GTEST_SKIP() << why;
    const fs::path page = scratch.path() / "page.html";
    writeFile(page, "old");
    // Root passes every permission check, so a read-only mount is what stops it here.
    ASSERT_TRUE(scratch.makeReadOnly()) << std::strerror(errno);

    AtomicFile file(page.string());
    // Reading still works on a read-only mount, so the failure belongs to replace alone.
    EXPECT_EQ(file.read(), "old");
    // Unlike on the full disk, the copy cannot even be created, which is why the message names the
    // folder.
    EXPECT_EQ(messageOf([&] { file.replace("new"); }),
              "cannot write a new copy in its folder: Read-only file system");
    EXPECT_EQ(readFile(page), "old");
}

} // namespace
