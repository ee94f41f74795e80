// The table that pages' fields travel in: every text comes back as it went out, in each form, and a
// table a person or a spreadsheet got wrong is an error that says where.

#include "cli/head_table.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

using brisklet::readTable;
using brisklet::TableError;
using brisklet::TableFormat;
using brisklet::tableHeader;
using brisklet::tableRow;

const std::vector<std::string> Columns{"page", "title"};

struct Cell
{
    const char *name;
    std::string text;
};

void PrintTo(const Cell &cell, std::ostream *out)
{
    *out << cell.name;
}

class RoundTrip : public testing::TestWithParam<std::tuple<TableFormat, Cell>>
{
};

TEST_P(RoundTrip, givesTheTextBack)
{
    const auto &[format, cell] = GetParam();
    const std::string table = tableHeader(format, Columns) +
                              tableRow(format, Columns, {"a.html", cell.text}) +
                              tableRow(format, Columns, {cell.text, "after"});
    const brisklet::Table read = readTable(table, format);
    ASSERT_EQ(read.columns, Columns);
    ASSERT_EQ(read.rows.size(), 2u);
    EXPECT_EQ(read.rows[0][1], cell.text);
    EXPECT_EQ(read.rows[1][0], cell.text);
    EXPECT_EQ(read.rows[1][1], "after");
}

INSTANTIATE_TEST_SUITE_P(
    Texts, RoundTrip,
    testing::Combine(
        testing::Values(TableFormat::Csv, TableFormat::Tsv, TableFormat::JsonLines),
        testing::Values(Cell{"plain", "My Homepage"}, Cell{"empty", ""}, Cell{"comma", "Bread, cakes"},
                        Cell{"quotes", "\"Slow\" bread \"\""}, Cell{"line ends", "one\ntwo\r\nthree\rfour"},
                        Cell{"tab", "a\tb"}, Cell{"backslashes", "C:\\path\\n not a line end\\"},
                        Cell{"formula", "=HYPERLINK(\"http://x\")"}, Cell{"plus", "+1 555"},
                        Cell{"minus", "-50% sale"}, Cell{"at", "@home"},
                        Cell{"mark before a formula", "'=1+1"}, Cell{"marks before a formula", "''-x"},
                        Cell{"plain mark", "'Tis the season"},
                        Cell{"non-ASCII", "Cr\xC3\xA8me br\xC3\xBBl\xC3\xA9\xC3\xA9 \xF0\x9F\x8D\x9E"},
                        Cell{"control", std::string("a\x01"
                                                    "b\x1F")},
                        Cell{"blanks at the ends", "  spaced  "})),
    [](const auto &row) {
        std::string name = std::string(std::get<0>(row.param) == TableFormat::Csv   ? "csv_"
                                       : std::get<0>(row.param) == TableFormat::Tsv ? "tsv_"
                                                                                    : "jsonl_") +
                           std::get<1>(row.param).name;
        for (char &c : name)
            c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name;
    });

TEST(TableWriting, csvIsWhatRfc4180Has)
{
    EXPECT_EQ(tableHeader(TableFormat::Csv, Columns), "page,title\r\n");
    EXPECT_EQ(tableRow(TableFormat::Csv, Columns, {"a.html", "Say \"hi\", then\nleave"}),
              "a.html,\"Say \"\"hi\"\", then\nleave\"\r\n");
    EXPECT_EQ(tableRow(TableFormat::Csv, Columns, {"a.html", "=1+1"}), "a.html,'=1+1\r\n");
}

TEST(TableWriting, tsvEscapesWhatWouldSplitItsLines)
{
    EXPECT_EQ(tableRow(TableFormat::Tsv, Columns, {"a.html", "a\tb\nc\\d"}), "a.html\ta\\tb\\nc\\\\d\n");
}

TEST(TableWriting, jsonLinesEscapesControlsAndKeepsUtf8)
{
    EXPECT_EQ(tableRow(TableFormat::JsonLines, Columns, {"a.html", "\"\x01\xC3\xA9\n"}),
              "{\"page\":\"a.html\",\"title\":\"\\\"\\u0001\xC3\xA9\\n\"}\n");
    EXPECT_EQ(tableHeader(TableFormat::JsonLines, Columns), "");
}

TEST(TableReading, takesWhatSpreadsheetsWrite)
{
    // A byte-order mark, LF line ends, no line end at the end, blank lines.
    const brisklet::Table read =
        readTable("\xEF\xBB\xBFpage,title\n\na.html,One\nb.html,\"Two\"", TableFormat::Csv);
    ASSERT_EQ(read.rows.size(), 2u);
    EXPECT_EQ(read.rows[1][1], "Two");
    EXPECT_EQ(read.rowLines, (std::vector<std::size_t>{3, 4}));
}

TEST(TableReading, jsonLinesMayLeaveKeysOut)
{
    const brisklet::Table read =
        readTable("{\"page\":\"a\",\"title\":\"T\"}\n{\"page\":\"b\",\"keywords\":null}\n"
                  "{\"page\":\"c\",\"keywords\":\"k\\ud83c\\udf5e\"}",
                  TableFormat::JsonLines);
    EXPECT_EQ(read.columns, (std::vector<std::string>{"page", "title", "keywords"}));
    ASSERT_EQ(read.rows.size(), 3u);
    EXPECT_EQ(read.rows[1][1], std::nullopt);
    EXPECT_EQ(read.rows[1][2], std::nullopt);
    EXPECT_EQ(read.rows[2][2], "k\xF0\x9F\x8D\x9E");
}

struct BadTable
{
    const char *name;
    TableFormat format;
    std::string text;
    std::string error;
};

void PrintTo(const BadTable &row, std::ostream *out)
{
    *out << row.name;
}

class BadTables : public testing::TestWithParam<BadTable>
{
};

TEST_P(BadTables, sayWhereAndWhy)
{
    try {
        readTable(GetParam().text, GetParam().format);
        FAIL() << "read without an error";
    } catch (const TableError &e) {
        EXPECT_EQ(std::string(e.what()), GetParam().error);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Tables, BadTables,
    testing::Values(BadTable{"empty", TableFormat::Csv, "",
                             "the table is empty; its first line must name the columns"},
                    BadTable{"short row", TableFormat::Csv, "page,title\na.html\n",
                             "line 2: 1 cells where the first line names 2 columns"},
                    BadTable{"unclosed quote", TableFormat::Csv, "page,title\na.html,\"Open\n\n",
                             "line 2: a quoted cell is not closed"},
                    BadTable{"quote in a plain cell", TableFormat::Csv, "page,title\na.html,say \"hi\"\n",
                             "line 2: a quote inside a cell that does not begin with one"},
                    BadTable{"text after a quote", TableFormat::Csv, "page,title\na.html,\"hi\" there\n",
                             "line 2: text after the closing quote of a cell"},
                    BadTable{"not UTF-8", TableFormat::Csv, "page,title\na.html,Caf\xE9\n",
                             "line 2: the table is not valid UTF-8"},
                    BadTable{"bad TSV escape", TableFormat::Tsv, "page\ttitle\na.html\tC:\\x\n",
                             "line 2: a backslash that is not \\\\, \\t, \\n or \\r"},
                    BadTable{"JSON number", TableFormat::JsonLines, "{\"page\":1}\n",
                             "line 1: the value of \"page\" is not a string"},
                    BadTable{"JSON key twice", TableFormat::JsonLines, "\n{\"page\":\"a\",\"page\":\"b\"}\n",
                             "line 2: \"page\" is given twice"},
                    BadTable{"JSON half surrogate", TableFormat::JsonLines, "{\"page\":\"\\ud83c\"}\n",
                             "line 1: a \\u escape of half a surrogate pair"},
                    BadTable{"JSON trailing text", TableFormat::JsonLines, "{\"page\":\"a\"} x\n",
                             "line 1: text after the object"}),
    [](const auto &row) {
        std::string name = row.param.name;
        for (char &c : name)
            c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name;
    });

} // namespace
