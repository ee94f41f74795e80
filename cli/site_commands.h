#pragma once

#include "cli/head_check.h"
#include "cli/head_table.h"
#include "cli/page_update.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace brisklet {

/// How --check and --export go over their pages.
struct SiteReadSettings
{
    unsigned jobs = 1;  // pages read at once
    bool quiet = false; // no closing count on standard error
};

struct CheckSettings : SiteReadSettings
{
    CheckLimits limits;
    std::array<bool, CheckRuleCount> rules{}; // which rules apply, in CheckRule order
    bool json = false;                        // JSON Lines instead of compiler-style lines
};

/// Checks each page, writing nothing to it, and prints a line per finding on standard output in the
/// order the pages are given (the rules across pages last), and a count of them on standard error.
/// Returns 0 when nothing is found, 1 when something is, 2 when a page cannot be read or is refused
/// or the output cannot be written. A page given again (by another name of the same file) is read
/// once, with a note.
int checkPages(const std::vector<std::string> &pages, const CheckSettings &settings);

struct ExportSettings : SiteReadSettings
{
    TableFormat format = TableFormat::Csv;
};

/// The columns of an exported table, in order: "page" and the five fields.
const std::vector<std::string> &tableColumns();

/// Prints a table with each page's fields as a reader sees them. Returns 0, or 2 when a page cannot
/// be read (it is left out, named on standard error) or the output cannot be written. A page given
/// again is listed once, with a note, so that the table can be read back by readUpdateTable.
int exportPages(const std::vector<std::string> &pages, const ExportSettings &settings);

/// What an update from a table writes: its pages, in order, and each one's cells by field (none
/// where the table has no column for it).
struct TableUpdate
{
    std::vector<std::string> pages;
    std::vector<std::array<std::optional<std::string>, FieldCount>> cells;
};

/// The form a table's name says it is in: .tsv and .tab are TSV, .jsonl, .ndjson and .json JSON
/// Lines, anything else CSV.
TableFormat tableFormatOf(std::string_view path);

/// Reads the table at `path` ("-" for standard input) for an update. Throws std::invalid_argument
/// naming the line when the table cannot be read, has a column that is not a field, or lists a page
/// twice (by name, or two names of one file).
TableUpdate readUpdateTable(const std::string &path, TableFormat format);

/// The fields to write into a page that reads as `bytes`: each of `given` (the options beside the
/// table), else each cell that reads differently from the page's element, with `inputLimits` first
/// cut as the input window's edit would cut it. Throws PageRefused when the page cannot be read.
PageFields fieldsFromCells(std::string_view bytes,
                           const std::array<std::optional<std::string>, FieldCount> &cells,
                           const PageFields &given, bool inputLimits);

} // namespace brisklet
