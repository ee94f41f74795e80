#pragma once

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace brisklet {

/// The forms a table of pages' fields is written and read in, all UTF-8: CSV as RFC 4180 has it
/// (what spreadsheets open), TSV with backslash escapes for the tab, the line ends and the backslash
/// (what text editors and `cut` handle), and JSON Lines, one object per row (what tools read).
enum class TableFormat
{
    Csv,
    Tsv,
    JsonLines
};

/// A table read back: its column names, in order, and its rows. A cell is missing only in JSON
/// Lines, where an object may leave a key out (or give null); a row of CSV or TSV has every cell.
struct Table
{
    std::vector<std::string> columns;
    std::vector<std::vector<std::optional<std::string>>> rows;
    std::vector<std::size_t> rowLines; // the 1-based line where each row starts
};

/// A table that cannot be read; what() says why and where, one line.
class TableError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

/// The header line of a table with `columns` (empty for JSON Lines, whose rows carry their keys).
std::string tableHeader(TableFormat format, const std::vector<std::string> &columns);

/// One row, `cells` in the order of `columns`, with its line end. In CSV and TSV a cell a spreadsheet
/// would take for a formula (one that starts with =, +, -, @, a tab or a CR) is written after a `'`,
/// as spreadsheets themselves mark text, and readTable takes the mark off again; a cell that already
/// starts with `'` before such a character gets one more, so that every text comes back as it was.
std::string tableRow(TableFormat format, const std::vector<std::string> &columns,
                     const std::vector<std::string> &cells);

/// `text` as a JSON string, quotes included: UTF-8 as it is, control characters escaped.
std::string jsonQuoted(std::string_view text);

/// Reads a whole table. A UTF-8 byte-order mark at its start is dropped; every cell must be UTF-8.
/// Throws TableError.
Table readTable(std::string_view bytes, TableFormat format);

} // namespace brisklet
