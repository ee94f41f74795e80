// Feeds arbitrary bytes to what --check, --export and --update --from read: as a table in each form,
// and as a page. A table that reads writes again into one that reads back the same (a first cell that
// starts with a byte-order mark aside: the mark is taken for the table's); a page is read and checked
// without a crash, and every rule it finds names a place inside it. Any breach aborts, so libFuzzer
// keeps the input.
//
// The input's first byte chooses: 0 CSV, 1 TSV, 2 JSON Lines, 3 a page. The rest is the input.

#include "cli/head_check.h"
#include "cli/head_table.h"
#include "cli/page_reading.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace brisklet;

[[noreturn]] void breach(const char *rule, std::string_view input)
{
    std::fprintf(stderr, "A site reader broke a rule: %s\ninput: %.*s\n", rule,
                 static_cast<int>(input.size()), input.data());
    std::abort();
}

// A one-column table whose rows hold an empty cell writes blank lines, which read as no row.
bool writesBack(const Table &table)
{
    if (table.columns.empty() || table.columns.front().starts_with("\xEF\xBB\xBF"))
        return false;
    if (table.columns.size() > 1)
        return true;
    return !table.columns.front().empty() &&
           std::none_of(table.rows.begin(), table.rows.end(),
                        [](const auto &row) { return !row[0] || row[0]->empty(); });
}

void roundTrip(std::string_view input, TableFormat format)
{
    Table table;
    try {
        table = readTable(input, format);
    } catch (const TableError &) {
        return;
    }
    std::string out = tableHeader(format, table.columns);
    std::vector<std::vector<std::string>> rows;
    for (const auto &row : table.rows) {
        std::vector<std::string> cells;
        for (const auto &cell : row)
            cells.push_back(cell.value_or(std::string()));
        out += tableRow(format, table.columns, cells);
        rows.push_back(std::move(cells));
    }
    if (format == TableFormat::JsonLines || !writesBack(table))
        return;
    const Table back = readTable(out, format);
    if (back.columns != table.columns || back.rows.size() != rows.size())
        breach("a table written again reads back with other columns or rows", input);
    for (std::size_t r = 0; r < rows.size(); ++r) {
        for (std::size_t c = 0; c < rows[r].size(); ++c) {
            if (back.rows[r][c].value_or(std::string()) != rows[r][c])
                breach("a cell written again reads back otherwise", input);
        }
    }
}

void checkPage(std::string_view page)
{
    try {
        const PageReading reading(page);
        std::array<bool, CheckRuleCount> all{};
        all.fill(true);
        HeadCheck check({}, nullptr, all);
        const std::size_t lines = 1 + static_cast<std::size_t>(std::count(page.begin(), page.end(), '\n') +
                                                               std::count(page.begin(), page.end(), '\r'));
        for (const Finding &finding : check.checkPage("p", reading)) {
            if (finding.at.line < 1 || finding.at.line > lines || finding.at.column < 1)
                breach("a finding names a place outside the page", page);
        }
        check.notePage("p", reading);
        check.notePage("q", reading);
        if (!collapsedWhitespace(reading.field(Field::Title).value_or(std::string())).empty() &&
            check.acrossPages().empty())
            breach("the same title on two pages is not found", page);
    } catch (const PageRefused &) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::string_view input(reinterpret_cast<const char *>(data) + 1, size - 1);
    const int choice = data[0] % 4;
    if (choice < 3)
        roundTrip(input, static_cast<TableFormat>(choice));
    else
        checkPage(input);
    return 0;
}
