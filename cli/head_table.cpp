/*
 * Turns rows of text cells into CSV, TSV or JSON Lines and reads such tables back. Writing goes a
 * line at a time through tableRow, which picks the format's cell encoder; tableHeader reuses it
 * for the column names. Reading starts in readTable, which checks the encoding and hands over to
 * readDelimited or readJsonLines; both fill a Table whose rows and rowLines run in parallel.
 * Malformed input ends the whole read with a TableError, so no partial table comes back. CSV and
 * TSV put a guarding quote before formula-like cells and take it off again; JSON Lines does not.
 */
#include "cli/head_table.h"

#include "core/utf8.h"

#include <algorithm>

namespace brisklet {

namespace {

TableError errorAt(std::size_t line, const std::string &problem)
{
    return TableError("line " + std::to_string(line) + ": " + problem);
}

// Where a spreadsheet would read a formula (or, for a tab and a CR, a cell it shifts): after any
// number of marks, one of these.
bool startsLikeFormula(std::string_view cell)
{
    // Leading quotes are skipped so that a cell which already looks guarded counts too. Without
    // that, the text '=1 would be written as it stands and lose its own quote when read back.
    const std::size_t first = cell.find_first_not_of('\'');
    return first != std::string_view::npos &&
           std::string_view("=+-@\t\r").find(cell[first]) != std::string_view::npos;
}

// Adds one quote to a formula-like cell, whatever quotes it has: =1 becomes '=1, and '=1 becomes
// ''=1. unguarded() takes exactly one off, so both come back as they were.
std::string guarded(std::string_view cell)
{
    std::string out;
    if (startsLikeFormula(cell))
        out += '\'';
    out += cell;
    return out;
}

std::string unguarded(std::string cell)
{
    // Both tests are needed: 'tis begins with a quote but no formula sign follows, so guarded()
    // never touched it and its quote is text.
    if (cell.starts_with('\'') && startsLikeFormula(cell))
        cell.erase(0, 1);
    return cell;
}

std::string csvCell(std::string_view text)
{
    // Guarding comes before quoting, so the added quote lands inside the CSV quotes, where a
    // reader sees it as part of the cell.
    const std::string cell = guarded(text);
    if (cell.find_first_of(",\"\r\n") == std::string::npos)
        return cell;
    std::string out = "\"";
    for (char c : cell) {
        // A quote within a quoted cell is doubled: a"b is written as "a""b".
        if (c == '"')
            out += '"';
        out += c;
    }
    return out + '"';
}

std::string tsvCell(std::string_view text)
{
    std::string out;
    // Escaping leaves no raw tab or line end in the cell, so readDelimited can split on those
    // bytes before it undoes any escape. The backslash is escaped too, to tell a real tab from a
    // backslash followed by t.
    for (char c : guarded(text)) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::string jsonString(std::string_view text)
{
    static constexpr char Hex[] = "0123456789abcdef";
    std::string out = "\"";
    for (char c : text) {
        // Plain char may be signed, and a byte of a multi-byte UTF-8 character would then be
        // negative and pass for a control character below 0x20.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (byte < 0x20) {
            out += "\\u00";
            out += Hex[byte >> 4];
            out += Hex[byte & 0xF];
        } else {
            out += c;
        }
    }
    return out + '"';
}

// Reads CSV as RFC 4180 has it, taking LF alone as a line end too, as spreadsheets write it on Unix.
class CsvReader
{
public:
    explicit CsvReader(std::string_view bytes) : in_(bytes) {}

    // The next record, or nothing at the end; a blank line is no record.
    std::optional<std::vector<std::string>> record()
    {
        // Lines are counted at LF alone, so a CR LF pair counts once.
        while (at_ < in_.size() && (in_[at_] == '\n' || in_[at_] == '\r')) {
            if (in_[at_] == '\n')
                ++line_;
            ++at_;
        }
        if (at_ >= in_.size())
            return std::nullopt;
        // Kept apart from line_, which moves on when a quoted cell spans lines; an error about the
        // record then names the line where it begins.
        start_ = line_;
        std::vector<std::string> cells;
        while (true) {
            // A cell is read before looking for the comma, so a trailing comma yields a last empty
            // cell: "a," has two.
            cells.push_back(cell());
            if (at_ >= in_.size() || in_[at_] != ',')
                break;
            ++at_;
        }
        if (at_ < in_.size() && in_[at_] == '\r')
            ++at_;
        if (at_ < in_.size() && in_[at_] == '\n')
            ++at_, ++line_;
        return cells;
    }
    // Line on which the latest record() began; the next call overwrites it, so it has to be read
    // in between.
    std::size_t recordLine() const { return start_; }

private:
    std::string cell()
    {
        std::string out;
        if (at_ < in_.size() && in_[at_] == '"')
            return quotedCell();
        while (at_ < in_.size() && in_[at_] != ',' && in_[at_] != '\r' && in_[at_] != '\n') {
            if (in_[at_] == '"')
                throw errorAt(line_, "a quote inside a cell that does not begin with one");
            out += in_[at_++];
        }
        return out;
    }

    std::string quotedCell()
    {
        // An unclosed quote swallows the rest of the input, so the error names the line where the
        // cell opened, not the last one.
        const std::size_t opened = line_;
        std::string out;
        ++at_;
        while (true) {
            if (at_ >= in_.size())
                throw errorAt(opened, "a quoted cell is not closed");
            const char c = in_[at_++];
            if (c == '"') {
                // Two quotes in a row stand for one and the cell goes on; a single one closes it,
                // and then a comma, a line end or the end of input must follow.
                if (at_ < in_.size() && in_[at_] == '"') {
                    out += '"';
                    ++at_;
                    continue;
                }
                if (at_ < in_.size() && std::string_view(",\r\n").find(in_[at_]) == std::string_view::npos)
                    throw errorAt(line_, "text after the closing quote of a cell");
                return out;
            }
            // Line ends inside quotes belong to the cell but still count, which keeps later line
            // numbers right.
            if (c == '\n')
                ++line_;
            out += c;
        }
    }

    std::string_view in_;
    std::size_t at_ = 0;
    std::size_t line_ = 1;
    std::size_t start_ = 1;
};

std::string tsvUnescaped(std::string_view text, std::size_t line)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out += text[i];
            continue;
        }
        const char next = i + 1 < text.size() ? text[i + 1] : '\0';
        const std::string_view escapes = "\\tnr";
        const std::size_t which = escapes.find(next);
        if (next == '\0' || which == std::string_view::npos)
            throw errorAt(line, "a backslash that is not \\\\, \\t, \\n or \\r");
        // The two strings match index for index: n is at 2 in the first, and the line feed is at 2
        // here.
        out += "\\\t\n\r"[which];
        ++i;
    }
    return out;
}

// Calls `each(text, line)` for each line of `bytes`, its '\n' left out, with its number from 1.
template <typename Each> void forEachLine(std::string_view bytes, Each each)
{
    std::size_t line = 0;
    for (std::size_t at = 0; at < bytes.size();) {
        // With no further '\n', find() gives npos and min() turns it into the end of the input. A
        // final '\n' does not produce an extra empty line, while empty lines in between are passed
        // on and numbered.
        const std::size_t end = std::min(bytes.find('\n', at), bytes.size());
        each(bytes.substr(at, end - at), ++line);
        at = end + 1;
    }
}

// The rows of CSV or TSV: every record has the header's cells.
Table readDelimited(std::string_view bytes, TableFormat format)
{
    Table table;
    std::vector<std::vector<std::string>> records;
    // Runs parallel to `records`, header included, so lines[r] is where records[r] began.
    std::vector<std::size_t> lines;
    if (format == TableFormat::Csv) {
        CsvReader reader(bytes);
        while (auto record = reader.record()) {
            records.push_back(std::move(*record));
            lines.push_back(reader.recordLine());
        }
    } else {
        forEachLine(bytes, [&](std::string_view text, std::size_t line) {
            if (text.ends_with('\r'))
                text.remove_suffix(1);
            if (text.empty())
                return;
            std::vector<std::string> record;
            for (std::size_t from = 0;;) {
                const std::size_t tab = text.find('\t', from);
                // After the last tab, `tab - from` is a huge count that substr() cuts to what is
                // left. Unescaping each piece after the split keeps an escaped tab from dividing a
                // cell.
                record.push_back(tsvUnescaped(text.substr(from, tab - from), line));
                if (tab == std::string_view::npos)
                    break;
                from = tab + 1;
            }
            records.push_back(std::move(record));
            lines.push_back(line);
        });
    }
    if (records.empty())
        throw TableError("the table is empty; its first line must name the columns");
    // Column names are unguarded like cells, since tableHeader writes them through the same
    // encoders.
    for (std::string &name : records.front())
        table.columns.push_back(unguarded(std::move(name)));
    // Starts at 1 because record 0 is the header; a table with a header alone is valid and has no
    // rows.
    for (std::size_t r = 1; r < records.size(); ++r) {
        if (records[r].size() != table.columns.size())
            throw errorAt(lines[r], std::to_string(records[r].size()) + " cells where the first line names " +
                                        std::to_string(table.columns.size()) + " columns");
        std::vector<std::optional<std::string>> row;
        // Cells here always hold a value, an empty one being an empty string; absent values arise
        // in JSON Lines.
        for (std::string &cell : records[r])
            row.emplace_back(unguarded(std::move(cell)));
        table.rows.push_back(std::move(row));
        table.rowLines.push_back(lines[r]);
    }
    return table;
}

// One JSON Lines row: an object whose values are strings or null, nothing else.
class JsonObjectReader
{
public:
    JsonObjectReader(std::string_view text, std::size_t line) : in_(text), line_(line) {}

    std::vector<std::pair<std::string, std::optional<std::string>>> object()
    {
        std::vector<std::pair<std::string, std::optional<std::string>>> members;
        expect('{');
        if (peek() == '}') {
            ++at_;
        } else {
            while (true) {
                std::string key = string();
                expect(':');
                std::optional<std::string> value;
                // A null leaves `value` unset, which in the finished row looks the same as a key
                // that the object lacks.
                if (peek() == 'n' && in_.substr(at_).starts_with("null"))
                    at_ += 4;
                else if (peek() == '"')
                    value = string();
                else
                    throw errorAt(line_, "the value of \"" + key + "\" is not a string");
                for (const auto &member : members) {
                    if (member.first == key)
                        throw errorAt(line_, "\"" + key + "\" is given twice");
                }
                members.emplace_back(std::move(key), std::move(value));
                // After a comma the loop expects another key, so a trailing comma as in {"a":"b",}
                // is an error.
                if (peek() == ',') {
                    ++at_;
                    continue;
                }
                expect('}');
                break;
            }
        }
        if (peek() != '\0')
            throw errorAt(line_, "text after the object");
        return members;
    }

private:
    // Skips blanks and shows the next character without consuming it; '\0' stands for the end.
    // Because at_ then rests on that character, callers may go on from at_ directly.
    char peek()
    {
        while (at_ < in_.size() && std::string_view(" \t\r").find(in_[at_]) != std::string_view::npos)
            ++at_;
        return at_ < in_.size() ? in_[at_] : '\0';
    }

    void expect(char c)
    {
        if (peek() != c)
            throw errorAt(line_, std::string("expected '") + c + "'");
        ++at_;
    }

    unsigned hex4()
    {
        // Checked once up front, so the loop below can index four bytes without testing for the
        // end.
        if (at_ + 4 > in_.size())
            throw errorAt(line_, "a \\u escape without four hexadecimal digits");
        unsigned value = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = in_[at_++];
            const int digit = c >= '0' && c <= '9'   ? c - '0'
                              : c >= 'a' && c <= 'f' ? c - 'a' + 10
                              : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                     : -1;
            if (digit < 0)
                throw errorAt(line_, "a \\u escape without four hexadecimal digits");
            value = value * 16 + static_cast<unsigned>(digit);
        }
        return value;
    }

    char32_t escapedCodePoint()
    {
        const unsigned first = hex4();
        if (first >= 0xDC00 && first <= 0xDFFF)
            throw errorAt(line_, "a \\u escape of half a surrogate pair");
        if (first < 0xD800 || first > 0xDBFF)
            return first;
        if (!in_.substr(at_).starts_with("\\u"))
            throw errorAt(line_, "a \\u escape of half a surrogate pair");
        at_ += 2;
        const unsigned second = hex4();
        if (second < 0xDC00 || second > 0xDFFF)
            throw errorAt(line_, "a \\u escape of half a surrogate pair");
        return 0x10000 + ((first - 0xD800) << 10) + (second - 0xDC00);
    }

    std::string string()
    {
        expect('"');
        std::string out;
        while (true) {
            if (at_ >= in_.size())
                throw errorAt(line_, "a string is not closed");
            // Reads in_ directly instead of through peek(), which would drop the blanks inside the
            // string.
            const char c = in_[at_++];
            if (c == '"')
                return out;
            if (static_cast<unsigned char>(c) < 0x20)
                throw errorAt(line_, "a control character inside a string");
            if (c != '\\') {
                out += c;
                continue;
            }
            const char e = at_ < in_.size() ? in_[at_++] : '\0';
            // `from` and `to` match index for index: b is at 3 in one, and the backspace is at 3
            // in the other.
            const std::string_view from = "\"\\/bfnrt";
            const std::string_view to = "\"\\/\b\f\n\r\t";
            if (e == 'u')
                appendUtf8(out, escapedCodePoint());
            else if (from.find(e) != std::string_view::npos && e != '\0')
                out += to[from.find(e)];
            else
                throw errorAt(line_, "an unknown escape in a string");
        }
    }

    std::string_view in_;
    std::size_t line_;
    std::size_t at_ = 0;
};

Table readJsonLines(std::string_view bytes)
{
    Table table;
    std::vector<std::vector<std::pair<std::string, std::optional<std::string>>>> objects;
    // The first pass parses every object and gathers the columns in order of first appearance.
    // Rows have to wait for the second, since a later object may still add a column.
    forEachLine(bytes, [&](std::string_view text, std::size_t line) {
        if (text.find_first_not_of(" \t\r") == std::string_view::npos)
            return;
        objects.push_back(JsonObjectReader(text, line).object());
        table.rowLines.push_back(line);
        for (const auto &member : objects.back()) {
            if (std::find(table.columns.begin(), table.columns.end(), member.first) == table.columns.end())
                table.columns.push_back(member.first);
        }
    });
    for (auto &object : objects) {
        // All cells start unset, so a key missing from this object stays absent. The search below
        // always succeeds, as the first pass listed every key.
        std::vector<std::optional<std::string>> row(table.columns.size());
        for (auto &[key, value] : object) {
            const auto column = std::find(table.columns.begin(), table.columns.end(), key);
            row[static_cast<std::size_t>(column - table.columns.begin())] = std::move(value);
        }
        table.rows.push_back(std::move(row));
    }
    return table;
}

} // namespace

std::string jsonQuoted(std::string_view text)
{
    return jsonString(text);
}

std::string tableHeader(TableFormat format, const std::vector<std::string> &columns)
{
    // JSON Lines rows carry their column names as keys, so there is no header to write.
    if (format == TableFormat::JsonLines)
        return {};
    return tableRow(format, columns, columns);
}

// `columns` matters for JSON Lines alone, where cell i takes columns[i] as its key; more cells
// than columns makes at() throw. Columns a, b with cells 1, 2 give {"a":"1","b":"2"}.
std::string tableRow(TableFormat format, const std::vector<std::string> &columns,
                     const std::vector<std::string> &cells)
{
    std::string out;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        switch (format) {
        case TableFormat::Csv:
            if (i)
                out += ',';
            out += csvCell(cells[i]);
            break;
        case TableFormat::Tsv:
            if (i)
                out += '\t';
            out += tsvCell(cells[i]);
            break;
        case TableFormat::JsonLines:
            out += i ? ',' : '{';
            out += jsonString(columns.at(i));
            out += ':';
            out += jsonString(cells[i]);
            break;
        }
    }
    // The opening brace is written along with the first cell, so a row without cells needs both
    // braces here.
    if (format == TableFormat::JsonLines)
        out += cells.empty() ? std::string_view("{}") : std::string_view("}");
    // RFC 4180 ends records with CR LF; the others are for Unix tools.
    return out + (format == TableFormat::Csv ? "\r\n" : "\n");
}

Table readTable(std::string_view bytes, TableFormat format)
{
    // Left in place, the mark would become part of the first column name, or stand before the
    // first brace in JSON Lines.
    if (bytes.starts_with(ByteOrderMark))
        bytes.remove_prefix(ByteOrderMark.size());
    // Checked before parsing, so the readers can work byte by byte: in well-formed UTF-8, the
    // delimiters never occur inside a longer character.
    if (const auto bad = firstIllFormedByte(bytes)) {
        const auto line =
            1 + std::count(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(*bad), '\n');
        throw errorAt(static_cast<std::size_t>(line), "the table is not valid UTF-8");
    }
    return format == TableFormat::JsonLines ? readJsonLines(bytes) : readDelimited(bytes, format);
}

} // namespace brisklet
