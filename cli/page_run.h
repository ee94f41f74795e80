#pragma once

#include "cli/page_update.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace brisklet {

/// How a run of --update goes over its pages.
struct PageRunSettings
{
    PageFields fields;
    bool numericReferences = false;
    bool dryRun = false;
    bool quiet = false; // standard error gets the errors alone
    unsigned jobs = 1;  // pages worked on at once
    /// When set, the fields of page i (in the order given), from its bytes as read, in place of
    /// `fields`; it may throw PageRefused. Called on the worker threads.
    std::function<PageFields(std::size_t, std::string_view)> fieldsOf;
};

/// Updates each of `pages` (names as given) on `settings.jobs` threads, or with a dry run prints
/// each page's diff, and returns the exit status: 0 when every page is updated or needs no change,
/// 2 when one fails or the diffs cannot be written.
///
/// Messages and diffs come out in the order the pages are given, whatever order they are done in,
/// and at most two pages per thread wait to be printed, so the memory stays that of a few pages.
/// Each page keeps every guarantee of one updated alone: PageUpdate decides its bytes and
/// AtomicFile writes them. A page given again (another name of the same file, a link and its
/// target) is taken once, with a note. A run of more than one page ends with a line that counts
/// them; on a terminal, a run that lasts over a second shows its progress on one line, cleared at
/// the end.
///
/// An ending signal (SIGINT, SIGTERM, SIGHUP, SIGQUIT) stops the run after the pages in hand are
/// whole, old or new; then the folders are flushed and the program ends by that signal.
int runPages(const std::vector<std::string> &pages, const PageRunSettings &settings);

/// The number of processors this process may run on, at least one.
unsigned availableProcessors();

} // namespace brisklet
