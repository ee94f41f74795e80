#include "cli/page_run.h"

#include "cli/atomic_file.h"
#include "cli/messages.h"

#include <sched.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <map>
#include <mutex>
#include <new>
#include <optional>
#include <thread>
#include <utility>

namespace brisklet {

namespace {

using Clock = std::chrono::steady_clock;

// The signal that asked the run to end, or 0. A handler only notes it: the run stops between pages
// and then ends by it, so that no page is left between its old and its new copy.
// It is read by every thread, so an atomic rather than a volatile sig_atomic_t; a lock-free one may
// be set in a handler.
std::atomic<int> endingSignal{0};
static_assert(std::atomic<int>::is_always_lock_free);

extern "C" void noteEndingSignal(int signal)
{
    endingSignal = signal;
}

constexpr int EndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// Catches the ending signals for the life of the run, and puts back what was there before.
class EndingSignalsCaught
{
public:
    EndingSignalsCaught()
    {
        endingSignal = 0;
        struct sigaction note
        {
        };
        note.sa_handler = noteEndingSignal;
        note.sa_flags = SA_RESTART;
        sigemptyset(&note.sa_mask);
        for (std::size_t i = 0; i < std::size(EndingSignals); ++i)
            ::sigaction(EndingSignals[i], &note, &old_[i]);
        // AtomicFile's lock wait sets a no-op SIGALRM handler per call and puts the old one back;
        // with threads those calls interleave, and the default action would end the run. A no-op
        // one from the start makes every old one a no-op.
        struct sigaction quiet
        {
        };
        quiet.sa_handler = [](int) {};
        sigemptyset(&quiet.sa_mask);
        ::sigaction(SIGALRM, &quiet, &oldAlarm_);
    }
    ~EndingSignalsCaught()
    {
        for (std::size_t i = 0; i < std::size(EndingSignals); ++i)
            ::sigaction(EndingSignals[i], &old_[i], nullptr);
        ::sigaction(SIGALRM, &oldAlarm_, nullptr);
    }
    EndingSignalsCaught(const EndingSignalsCaught &) = delete;
    EndingSignalsCaught &operator=(const EndingSignalsCaught &) = delete;

private:
    struct sigaction old_[std::size(EndingSignals)];
    struct sigaction oldAlarm_;
};

void endBySignal(int signal)
{
    struct sigaction plain
    {
    };
    plain.sa_handler = SIG_DFL;
    sigemptyset(&plain.sa_mask);
    ::sigaction(signal, &plain, nullptr);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, signal);
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
    std::raise(signal);
}

enum class Outcome
{
    Updated,
    Unchanged,
    Refused,
    TakenBefore,
    Nothing // no page: the wait ran out, and the progress line may move on
};

// What one page gives the run: its lines for standard error, its diff, and how it went.
struct PageReport
{
    struct Line
    {
        std::string text;
        bool isError = false;
    };
    Outcome outcome = Outcome::Unchanged;
    std::vector<Line> lines;
    std::size_t warnings = 0;
    std::string diff;

    void say(std::string text, bool isError) { lines.push_back({std::move(text), isError}); }
};

// A page to do: its name, and the earlier name of the same file when it was given before.
struct Entry
{
    std::string name;
    std::optional<std::size_t> sameAs;
};

// Two names of one file are found by the file they lead to; a name that leads nowhere is left to
// the update to report.
std::vector<Entry> entriesOf(const std::vector<std::string> &pages)
{
    std::vector<Entry> entries;
    entries.reserve(pages.size());
    std::map<std::pair<dev_t, ino_t>, std::size_t> seen;
    for (const std::string &page : pages) {
        Entry entry{page, std::nullopt};
        struct stat st
        {
        };
        if (::stat(page.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
            const auto [at, isNew] = seen.emplace(std::pair{st.st_dev, st.st_ino}, entries.size());
            if (!isNew)
                entry.sameAs = at->second;
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

// The folders of replaced pages, shared by the workers.
class SharedFolders
{
public:
    void add(const AtomicFile &file)
    {
        const std::lock_guard lock(mutex_);
        folders_.add(file);
    }
    void flush()
    {
        const std::lock_guard lock(mutex_);
        folders_.flush();
    }

private:
    std::mutex mutex_;
    AtomicFile::Folders folders_;
};

std::string warningLine(const std::string &page, const PageUpdate::Warning &warning)
{
    const std::string where =
        warning.count == 1 && warning.line > 0 ? " line " + std::to_string(warning.line) : "";
    return quoted(page) + where + ": warning: " + warning.message;
}

// A server sends a page named so as application/xhtml+xml, whatever its bytes say.
bool namedAsXhtml(std::string_view name)
{
    constexpr std::string_view Suffix = ".xhtml";
    if (name.size() < Suffix.size())
        return false;
    const std::string_view end = name.substr(name.size() - Suffix.size());
    return std::equal(end.begin(), end.end(), Suffix.begin(),
                      [](char a, char b) { return (a >= 'A' && a <= 'Z' ? a - 'A' + 'a' : a) == b; });
}

// One page, updated or diffed: everything that can go wrong with it ends up in its report.
PageReport updatePage(std::size_t index, const std::string &page, const PageRunSettings &settings,
                      SharedFolders &folders)
{
    PageReport report;
    try {
        AtomicFile file(page);
        const std::string bytes = file.read();
        const PageFields fields = settings.fieldsOf ? settings.fieldsOf(index, bytes) : settings.fields;
        // A row that changes nothing leaves the page alone, even one an update would refuse.
        if (std::none_of(fields.begin(), fields.end(), [](const auto &field) { return field.has_value(); }))
            return report;
        const PageUpdate update(bytes, fields,
                                PageOptions{.numericReferences = settings.numericReferences,
                                            .xhtml = namedAsXhtml(file.target())});
        for (const PageUpdate::Warning &warning : update.warnings())
            report.say(warningLine(page, warning), false);
        report.warnings = update.warnings().size();
        report.outcome = update.changed() ? Outcome::Updated : Outcome::Unchanged;
        if (settings.dryRun) {
            // The name patch can apply: a link's target, which patch would not write through the link.
            const std::string name = diffName(file.target());
            report.diff = update.unifiedDiff(name, name);
        } else if (update.changed()) {
            file.replace(update.result());
            folders.add(file);
        }
    } catch (const FileError &e) {
        report.say(quoted(page) + ": " + e.what(), true);
        report.outcome = Outcome::Refused;
    } catch (const PageRefused &e) {
        report.say(quoted(page) + ": not updated: " + e.what(), true);
        report.outcome = Outcome::Refused;
    } catch (const std::bad_alloc &) {
        report.say(quoted(page) + ": not enough memory to update it", true);
        report.outcome = Outcome::Refused;
    } catch (const std::exception &e) {
        report.say(quoted(page) + ": not updated: " + e.what(), true);
        report.outcome = Outcome::Refused;
    }
    if (report.outcome == Outcome::Refused)
        report.diff.clear();
    return report;
}

// Counts of the whole run, for its closing line.
struct Tally
{
    std::size_t updated = 0, unchanged = 0, refused = 0, warnings = 0, pages = 0;

    void add(const PageReport &report)
    {
        if (report.outcome == Outcome::TakenBefore || report.outcome == Outcome::Nothing)
            return;
        ++pages;
        updated += report.outcome == Outcome::Updated;
        unchanged += report.outcome == Outcome::Unchanged;
        refused += report.outcome == Outcome::Refused;
        warnings += report.warnings;
    }
};

std::string counted(std::size_t n, std::string_view one, std::string_view many)
{
    return std::to_string(n) + " " + std::string(n == 1 ? one : many);
}

std::string summaryOf(const Tally &tally, bool dryRun)
{
    return counted(tally.pages, "page", "pages") + ": " + std::to_string(tally.updated) +
           (dryRun ? " to update, " : " updated, ") + std::to_string(tally.unchanged) + " unchanged, " +
           std::to_string(tally.refused) + " refused, " + counted(tally.warnings, "warning", "warnings");
}

// Standard error's side of the run: message lines, and on a terminal the progress line that they
// push aside.
class ErrorStream
{
public:
    explicit ErrorStream(bool progress) : progress_(progress), start_(Clock::now()) {}

    void line(std::string_view text)
    {
        clearProgress();
        writeMessage(text);
    }

    // Shows `done` of `total` once the run has lasted a second, at most five times a second.
    void progress(std::size_t done, std::size_t total)
    {
        const Clock::time_point now = Clock::now();
        if (!progress_ || now - start_ < std::chrono::seconds(1) ||
            now - shownAt_ < std::chrono::milliseconds(200))
            return;
        const double seconds = std::chrono::duration<double>(now - start_).count();
        std::fprintf(stderr, "\r\033[K%.*s: %zu of %zu pages, %.0f per second",
                     static_cast<int>(ProgramName.size()), ProgramName.data(), done, total,
                     static_cast<double>(done) / seconds);
        std::fflush(stderr);
        shownAt_ = now;
        shown_ = true;
    }

    void clearProgress()
    {
        if (!shown_)
            return;
        std::fputs("\r\033[K", stderr);
        std::fflush(stderr);
        shown_ = false;
    }

private:
    bool progress_;
    bool shown_ = false;
    Clock::time_point start_;
    Clock::time_point shownAt_{};
};

// The workers take pages in order; the main thread prints their reports in the same order. A
// worker waits while the reports not yet printed would fill the window, which bounds the memory.
class Run
{
public:
    Run(std::vector<Entry> entries, const PageRunSettings &settings)
        : entries_(std::move(entries)), settings_(settings),
          workers_(std::max<std::size_t>(1, std::min<std::size_t>(settings.jobs, entries_.size()))),
          window_(2 * workers_), slots_(window_)
    {
    }

    int go();

private:
    void work();
    PageReport reportOf(std::size_t index);
    std::optional<PageReport> nextReport();
    void stop();

    std::vector<Entry> entries_;
    const PageRunSettings &settings_;
    std::size_t workers_;
    std::size_t window_;
    SharedFolders folders_;

    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::optional<PageReport>> slots_; // report of page i at i % window_
    std::size_t started_ = 0;
    std::size_t printed_ = 0;
    bool stopping_ = false;
};

PageReport Run::reportOf(std::size_t index)
{
    const Entry &entry = entries_[index];
    if (!entry.sameAs)
        return updatePage(index, entry.name, settings_, folders_);
    PageReport report;
    report.outcome = Outcome::TakenBefore;
    report.say(quoted(entry.name) + ": note: the same page as " + quoted(entries_[*entry.sameAs].name) +
                   ", taken once",
               false);
    return report;
}

void Run::work()
{
    while (true) {
        std::size_t index = 0;
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [&] {
                return stopping_ || started_ == entries_.size() || started_ < printed_ + window_;
            });
            if (stopping_ || endingSignal != 0 || started_ == entries_.size())
                return;
            index = started_++;
        }
        PageReport report;
        try {
            report = reportOf(index);
        } catch (...) {
            // Only memory can run out here, in building the report itself.
            report = PageReport{};
            report.outcome = Outcome::Refused;
            report.lines = {{quoted(entries_[index].name) + ": not enough memory to update it", true}};
        }
        {
            const std::lock_guard lock(mutex_);
            slots_[index % window_] = std::move(report);
        }
        changed_.notify_all();
    }
}

void Run::stop()
{
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
}

// The next report in order, waiting for it; none once every page is printed, or once the run is
// stopping and the next page was never started.
std::optional<PageReport> Run::nextReport()
{
    std::unique_lock lock(mutex_);
    while (printed_ < entries_.size()) {
        std::optional<PageReport> &slot = slots_[printed_ % window_];
        if (slot) {
            std::optional<PageReport> report = std::move(slot);
            slot.reset();
            ++printed_;
            lock.unlock();
            changed_.notify_all();
            return report;
        }
        if (endingSignal != 0)
            stopping_ = true;
        if (stopping_ && printed_ >= started_)
            return std::nullopt;
        changed_.wait_for(lock, std::chrono::milliseconds(50));
        if (!slot)
            return PageReport{Outcome::Nothing, {}, 0, {}};
    }
    return std::nullopt;
}

int Run::go()
{
    ErrorStream errors(!settings_.quiet && ::isatty(STDERR_FILENO) == 1);
    Tally tally;
    bool outputFailed = false;
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < workers_; ++i)
        threads.emplace_back(&Run::work, this);
    while (std::optional<PageReport> report = nextReport()) {
        tally.add(*report);
        for (const PageReport::Line &line : report->lines) {
            if (line.isError || !settings_.quiet)
                errors.line(line.text);
        }
        if (!report->diff.empty() && !outputFailed &&
            !writeOutput(report->diff, [&](std::string_view text) { errors.line(text); })) {
            outputFailed = true;
            stop();
        }
        errors.progress(printed_, entries_.size());
    }
    stop();
    for (std::thread &thread : threads)
        thread.join();
    errors.clearProgress();
    folders_.flush();
    if (endingSignal != 0)
        endBySignal(endingSignal);
    if (!settings_.quiet && entries_.size() > 1 && !outputFailed)
        errors.line(summaryOf(tally, settings_.dryRun));
    return tally.refused == 0 && !outputFailed ? 0 : 2;
}

} // namespace

unsigned availableProcessors()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0)
        return static_cast<unsigned>(CPU_COUNT(&set));
    return std::max(1u, std::thread::hardware_concurrency());
}

int runPages(const std::vector<std::string> &pages, const PageRunSettings &settings)
{
    const EndingSignalsCaught caught;
    Run run(entriesOf(pages), settings);
    return run.go();
}

} // namespace brisklet
