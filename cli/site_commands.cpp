/*
 * Reads the heads of many pages for two commands, one reporting findings and one exporting fields
 * as a table, and turns such a table back into fields to write. Both commands read pages in the
 * work callback of inOrder and do everything that touches shared state (duplicate detection,
 * counters, output) in its second callback, which counts its own calls to know the page it was
 * handed. Output must be flushed before the exit status is worked out, as a failed write changes
 * it. On the way back, readUpdateTable checks a whole table first, and fieldsFromCells then
 * reduces one row to what differs from its page.
 */
#include "cli/site_commands.h"

#include "cli/atomic_file.h"
#include "cli/messages.h"
#include "cli/ordered_work.h"
#include "cli/text_width.h"
#include "core/input_limits.h"
#include "core/utf8.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <new>
#include <stdexcept>
#include <unordered_map>
#include <utility>

namespace brisklet {

namespace {

// Standard output in blocks rather than a write per page; a failed write is reported once and ends
// the output.
class Output
{
public:
    // Nothing flushes on destruction, so whoever adds text must call flush at the end or lose the
    // last block of under 64 KiB.
    void add(std::string_view text)
    {
        buffer_ += text;
        if (buffer_.size() >= 64 * 1024)
            flush();
    }
    bool flush()
    {
        // After a failure the text is still dropped below, so later calls neither write again nor
        // let the buffer grow.
        if (!failed_ && !buffer_.empty())
            failed_ = !writeOutput(buffer_);
        buffer_.clear();
        return !failed_;
    }
    bool failed() const { return failed_; }

private:
    std::string buffer_;
    bool failed_ = false;
};

// A page read for its head alone: a regular file within the size limit. Nothing is written, so no
// lock is taken and a page the user may only read is read. `st` is what the open file says of itself.
std::string readPageFile(const std::string &path, struct stat &st)
{
    // O_NONBLOCK keeps the open from hanging on a FIFO that has no writer, and O_NOCTTY keeps a
    // terminal from becoming the controlling one. The kind of file is checked afterwards on the
    // descriptor, so the check and the reads concern the same file.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        throw FileError(std::string("cannot read it: ") + std::strerror(errno));
    std::string bytes;
    // Every failure from here on, including a failed allocation in resize, must pass through the
    // handler that closes the descriptor.
    try {
        if (::fstat(fd, &st) != 0)
            throw FileError(std::string("cannot read it: ") + std::strerror(errno));
        if (!S_ISREG(st.st_mode))
            throw FileError("it is not a regular file");
        // Tested before the resize below, so the size of the file bounds the memory asked for.
        if (static_cast<std::size_t>(st.st_size) > AtomicFile::DefaultSizeLimit)
            throw FileError("it is larger than 64 MiB");
        bytes.resize(static_cast<std::size_t>(st.st_size));
        std::size_t done = 0;
        // One read may return less than was asked: a file of 5000 bytes may arrive as 4096 and
        // then 904. Bytes appended to the file after fstat are not read.
        while (done < bytes.size()) {
            const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                throw FileError(std::string("cannot read it: ") + std::strerror(errno));
            if (n == 0)
                break;
            done += static_cast<std::size_t>(n);
        }
        // A file that shrank after fstat ends the loop early, and the zero bytes that resize had
        // put in the unread tail must not reach the parser.
        bytes.resize(done);
    } catch (...) {
        ::close(fd);
        throw;
    }
    ::close(fd);
    return bytes;
}

// One page read, or why it could not be.
struct Read
{
    // Empty exactly when the page could not be read, and then `error` says why.
    std::optional<PageReading> reading;
    std::string error;
    std::optional<std::pair<dev_t, ino_t>> file; // the file opened, when it could be
};

// Turns each standard exception into text, so that one bad page does not end a run over many. The
// handler for std::exception has to stay last, because handlers are tried in order and it would
// take std::bad_alloc as well.
Read readPage(const std::string &path)
{
    Read read;
    try {
        struct stat st
        {
        };
        std::string bytes = readPageFile(path, st);
        // Set before the parse, so that a page that opens but is refused is still recognised when
        // it comes again under another name.
        read.file = std::pair{st.st_dev, st.st_ino};
        read.reading.emplace(bytes);
    } catch (const FileError &e) {
        read.error = e.what();
    } catch (const PageRefused &e) {
        read.error = std::string("not read: ") + e.what();
    } catch (const std::bad_alloc &) {
        read.error = "not enough memory to read it";
    } catch (const std::exception &e) {
        read.error = std::string("not read: ") + e.what();
    }
    return read;
}

std::string findingLine(const Finding &f, bool json)
{
    if (json)
        return "{\"page\":" + jsonQuoted(f.page) + ",\"line\":" + std::to_string(f.at.line) +
               ",\"column\":" + std::to_string(f.at.column) + ",\"rule\":\"" +
               std::string(checkRuleName(f.rule)) + "\",\"message\":" + jsonQuoted(f.message) +
               ",\"text\":" + jsonQuoted(f.text) + "}\n";
    const std::string where = f.rule == CheckRule::Refused ? std::string(": error: ")
                                                           : ":" + std::to_string(f.at.line) + ":" +
                                                                 std::to_string(f.at.column) + ": warning: ";
    return diffName(f.page) + where + f.message + " [" + std::string(checkRuleName(f.rule)) + "]\n";
}

// The widths a search result draws, when a rule that needs them is on.
std::unique_ptr<TextWidth> widthsFor(const CheckSettings &settings)
{
    // A pixel limit of zero switches the measuring off even when the rule itself is on.
    const bool titles =
        settings.rules[static_cast<std::size_t>(CheckRule::TitleTooLong)] && settings.limits.titlePixels > 0;
    const bool descriptions = settings.rules[static_cast<std::size_t>(CheckRule::DescriptionTooLong)] &&
                              settings.limits.descriptionPixels > 0;
    if (!titles && !descriptions)
        return nullptr;
    std::string whyNot;
    std::unique_ptr<TextWidth> width = TextWidth::load(whyNot);
    // Not fatal: the caller gets null and the other checks go on.
    if (!width)
        writeMessage("warning: widths in pixels are not checked: " + whyNot);
    return width;
}

// Each page once, in the order given: a page given again (the same name, another name of the same
// file, a link to it) would repeat its findings and its title, and its row would make the table one
// that --from refuses. Files are told apart by what the open file says of itself, so the pages are
// not looked up once more before they are read.
class EachOnce
{
public:
    EachOnce(const std::vector<std::string> &pages, bool quiet) : pages_(pages), quiet_(quiet)
    {
        names_.reserve(pages.size());
        files_.reserve(pages.size());
    }

    // Whether the page at `index`, read as `read`, is the first of its name and of its file.
    bool take(std::size_t index, const Read &read)
    {
        const std::string &page = pages_[index];
        // emplace leaves an existing entry alone, so the stored index stays that of the first page
        // with this name.
        const auto name = names_.emplace(page, index);
        std::optional<std::size_t> first;
        if (!name.second) {
            first = name.first->second;
        } else if (read.file) {
            // Reached only by a new name whose file was opened. Pages that could not be opened are
            // told apart by name alone.
            const auto file = files_.emplace(*read.file, index);
            if (!file.second)
                first = file.first->second;
        }
        if (!first) {
            ++taken_;
            return true;
        }
        if (!quiet_)
            writeMessage(quoted(page) + ": note: the same page as " + quoted(pages_[*first]) +
                         ", taken once");
        return false;
    }
    // Distinct pages, including those that could not be read.
    std::size_t taken() const { return taken_; }

private:
    struct FileHash
    {
        // The standard library has no hash for pairs. Two files with equal hashes are still told
        // apart by the pair's own comparison.
        std::size_t operator()(const std::pair<dev_t, ino_t> &file) const
        {
            return std::hash<ino_t>()(file.second) * 31 + std::hash<dev_t>()(file.first);
        }
    };

    const std::vector<std::string> &pages_;
    bool quiet_;
    // The keys are views into the strings of `pages_`, so that vector must outlive this object and
    // stay unchanged.
    std::unordered_map<std::string_view, std::size_t> names_;
    std::unordered_map<std::pair<dev_t, ino_t>, std::size_t, FileHash> files_;
    std::size_t taken_ = 0;
};

// Rules without findings are left out of the list. One page with nothing found gives "1 page read,
// 0 findings".
std::string checkSummary(std::size_t pages, const std::array<std::size_t, CheckRuleCount> &byRule)
{
    std::size_t total = 0;
    std::string list;
    for (std::size_t r = 0; r < CheckRuleCount; ++r) {
        total += byRule[r];
        if (byRule[r] > 0)
            list += (list.empty() ? ": " : ", ") + std::string(checkRuleName(static_cast<CheckRule>(r))) +
                    " " + std::to_string(byRule[r]);
    }
    return std::to_string(pages) + (pages == 1 ? " page" : " pages") + " read, " + std::to_string(total) +
           (total == 1 ? " finding" : " findings") + list;
}

} // namespace

// Returns 2 when a page was refused or the output failed, else 1 when there are findings, else 0.
int checkPages(const std::vector<std::string> &pages, const CheckSettings &settings)
{
    EachOnce once(pages, settings.quiet);
    const std::unique_ptr<TextWidth> width = widthsFor(settings);
    // Holds a plain pointer to the widths, which are declared before it and so destroyed after it.
    HeadCheck check(settings.limits, width.get(), settings.rules);
    std::array<std::size_t, CheckRuleCount> byRule{};
    Output output;
    const auto print = [&](const std::vector<Finding> &findings) {
        for (const Finding &f : findings) {
            output.add(findingLine(f, settings.json));
            ++byRule[static_cast<std::size_t>(f.rule)];
        }
    };
    std::size_t next = 0;
    struct Checked
    {
        Read read;
        std::vector<Finding> findings;
    };
    inOrder<Checked>(
        pages.size(), settings.jobs,
        [&](std::size_t i) {
            // Repeated pages are read and checked here too, since only the ordered step below can
            // tell that they are repeats. It then drops their findings.
            Checked checked{readPage(pages[i]), {}};
            if (checked.read.reading)
                checked.findings = check.checkPage(pages[i], *checked.read.reading);
            return checked;
        },
        [&](Checked &checked) {
            // Counted before the early return for a repeat. Otherwise each later result would be
            // paired with the name of the page before it.
            const std::size_t index = next++;
            if (!once.take(index, checked.read))
                return;
            const std::string &page = pages[index];
            if (checked.read.reading)
                check.notePage(page, *checked.read.reading);
            else
                checked.findings.push_back({page, {0, 0}, CheckRule::Refused, checked.read.error, {}});
            // Made into a finding so that an unreadable page is printed, counted and reflected in
            // the exit status like the others.
            print(checked.findings);
        });
    // Has to follow the whole loop, as it draws on the pages that notePage was given.
    print(check.acrossPages());
    const bool outputFailed = !output.flush();
    if (!settings.quiet)
        writeMessage(checkSummary(once.taken(), byRule));
    if (outputFailed || byRule[static_cast<std::size_t>(CheckRule::Refused)] > 0)
        return 2;
    return std::any_of(byRule.begin(), byRule.end(), [](std::size_t n) { return n > 0; }) ? 1 : 0;
}

// The order matters beyond the header: fieldsOfColumns takes a column's position less one as its
// field's number, so Fields must be in the order of Field.
const std::vector<std::string> &tableColumns()
{
    // The page, then each field under its option's name.
    static const std::vector<std::string> columns = [] {
        std::vector<std::string> names{"page"};
        for (const FieldFacts &field : Fields)
            names.emplace_back(field.option);
        return names;
    }();
    return columns;
}

// The header is written even if no page can be exported. Returns 2 when a page failed or the
// output did, else 0.
int exportPages(const std::vector<std::string> &pages, const ExportSettings &settings)
{
    EachOnce once(pages, settings.quiet);
    bool failed = false;
    Output output;
    output.add(tableHeader(settings.format, tableColumns()));
    std::size_t next = 0;
    std::size_t exported = 0;
    inOrder<Read>(
        pages.size(), settings.jobs, [&](std::size_t i) { return readPage(pages[i]); },
        [&](Read &read) {
            const std::size_t index = next++;
            if (!once.take(index, read))
                return;
            const std::string &page = pages[index];
            if (read.reading && firstIllFormedByte(page)) {
                // Without a reading the page takes the same error path as one that could not be
                // read.
                read.reading.reset();
                read.error = "not exported: its name is not UTF-8, which the table cannot hold";
            }
            if (!read.reading) {
                writeMessage(quoted(page) + ": " + read.error);
                failed = true;
                return;
            }
            std::vector<std::string> cells{page};
            // A missing element and an empty one both become an empty cell. fieldsFromCells treats
            // them alike too, so an unedited table does not ask for a change there.
            for (std::size_t k = 0; k < FieldCount; ++k)
                cells.push_back(read.reading->field(static_cast<Field>(k)).value_or(std::string()));
            ++exported;
            output.add(tableRow(settings.format, tableColumns(), cells));
        });
    const bool outputFailed = !output.flush();
    // With a single distinct page the summary would add nothing.
    if (!settings.quiet && once.taken() > 1)
        writeMessage(std::to_string(once.taken()) + " pages read, " + std::to_string(exported) + " exported");
    return failed || outputFailed ? 2 : 0;
}

// Goes by the text after the last dot, in lower case only: "pages.tsv" is Tsv, while "pages.TSV",
// a name with no dot and "-" are Csv.
TableFormat tableFormatOf(std::string_view path)
{
    const std::size_t dot = path.rfind('.');
    const std::string extension = dot == std::string_view::npos ? "" : std::string(path.substr(dot + 1));
    if (extension == "tsv" || extension == "tab")
        return TableFormat::Tsv;
    if (extension == "jsonl" || extension == "ndjson" || extension == "json")
        return TableFormat::JsonLines;
    return TableFormat::Csv;
}

namespace {

std::string readTableFile(const std::string &path)
{
    const std::string what = path == "-" ? "standard input" : quoted(path);
    std::FILE *file = path == "-" ? stdin : std::fopen(path.c_str(), "rb");
    if (!file)
        throw std::invalid_argument("--from: cannot read " + what + ": " + std::strerror(errno));
    std::string bytes;
    char buffer[65536];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        bytes.append(buffer, n);
        // Standard input has no size to ask for beforehand, so reading stops once the limit is
        // passed, at most one buffer beyond it.
        if (bytes.size() > AtomicFile::DefaultSizeLimit)
            break;
    }
    const bool failed = std::ferror(file);
    // Saved at once, because fclose may change errno before the message is built.
    const int error = errno;
    if (file != stdin)
        std::fclose(file);
    if (failed)
        throw std::invalid_argument("--from: cannot read " + what + ": " + std::strerror(error));
    if (bytes.size() > AtomicFile::DefaultSizeLimit)
        throw std::invalid_argument("--from: " + what + " is larger than 64 MiB");
    return bytes;
}

// Each column's field, or FieldCount for the page's column. Every column must be one of these,
// so that a misspelt one is not silently left out.
std::vector<std::size_t> fieldsOfColumns(const Table &table)
{
    std::vector<std::size_t> fields;
    for (const std::string &column : table.columns) {
        const auto found = std::find(tableColumns().begin(), tableColumns().end(), column);
        if (found == tableColumns().end())
            throw std::invalid_argument("--from: the column " + quoted(column) +
                                        " is not one of page, title, description, keywords, revisit-after, "
                                        "copyright");
        // Position 0 is the page. A column found at position 2 is field 1, whatever its place in
        // the user's table.
        const std::size_t field = static_cast<std::size_t>(found - tableColumns().begin());
        const std::size_t kind = field == 0 ? FieldCount : field - 1;
        // With two columns for one field, the later cell would silently replace the earlier one.
        if (std::find(fields.begin(), fields.end(), kind) != fields.end())
            throw std::invalid_argument("--from: the column " + quoted(column) + " is there twice");
        fields.push_back(kind);
    }
    if (std::find(fields.begin(), fields.end(), FieldCount) == fields.end())
        throw std::invalid_argument("--from: the table has no page column");
    return fields;
}

} // namespace

// Throws std::invalid_argument at the first bad row, so the caller gets either the whole table or
// nothing.
TableUpdate readUpdateTable(const std::string &path, TableFormat format)
{
    Table table;
    try {
        table = readTable(readTableFile(path), format);
    } catch (const TableError &e) {
        throw std::invalid_argument("--from: " + quoted(path) + " " + e.what());
    }
    const std::vector<std::size_t> fields = fieldsOfColumns(table);
    TableUpdate update;
    // Both maps lead to the table line that first named the page, for the message about a repeat.
    std::map<std::string, std::size_t> byName;
    std::map<std::pair<dev_t, ino_t>, std::size_t> byFile;
    for (std::size_t r = 0; r < table.rows.size(); ++r) {
        const std::string where =
            "--from: " + quoted(path) + " line " + std::to_string(table.rowLines[r]) + ": ";
        std::array<std::optional<std::string>, FieldCount> cells;
        std::optional<std::string> page;
        // A field without a column stays nullopt and is left alone later, whereas an empty cell is
        // a value and can remove the element. Each row must have a cell for every column.
        for (std::size_t c = 0; c < fields.size(); ++c)
            (fields[c] == FieldCount ? page : cells[fields[c]]) = table.rows[r][c];
        if (!page || page->empty())
            throw std::invalid_argument(where + "the row names no page");
        struct stat st
        {
        };
        // stat follows links, so a link and its target in two rows count as one page. A page that
        // does not exist is compared by name only.
        const bool exists = ::stat(page->c_str(), &st) == 0;
        const auto name = byName.emplace(*page, table.rowLines[r]);
        const auto file = exists ? byFile.emplace(std::pair{st.st_dev, st.st_ino}, table.rowLines[r])
                                 : std::pair{byFile.end(), true};
        if (!name.second || !file.second)
            throw std::invalid_argument(
                where + quoted(*page) + " is the page of line " +
                std::to_string(!name.second ? name.first->second : file.first->second) +
                " as well; nothing is written");
        // The two vectors run in parallel: the cells at an index belong to the page at that index.
        update.pages.push_back(std::move(*page));
        update.cells.push_back(std::move(cells));
    }
    return update;
}

// A field in `given` wins over its cell, even when it is empty. Exceptions from reading the page
// go to the caller.
PageFields fieldsFromCells(std::string_view bytes,
                           const std::array<std::optional<std::string>, FieldCount> &cells,
                           const PageFields &given, bool inputLimits)
{
    const PageReading reading(bytes);
    PageFields fields;
    for (std::size_t k = 0; k < FieldCount; ++k) {
        if (given[k]) {
            fields[k] = given[k];
            continue;
        }
        if (!cells[k])
            continue;
        // The comparison below uses the text after any limit is applied, so a cell is judged by
        // what would be written.
        const std::string text = inputLimits ? inputWindowText(*cells[k], InputLimits[k]) : *cells[k];
        // A title reads with its whitespace collapsed, so blanks in the cell can change nothing.
        const auto kind = static_cast<Field>(k);
        // A missing element compares as empty, so an empty cell asks for nothing there.
        const std::string now = reading.field(kind).value_or(std::string());
        // For a page titled "A B", the cell "A  B" with two blanks yields no change. In the other
        // fields the same difference counts, and the cell is written as it stands.
        if ((kind == Field::Title ? collapsedWhitespace(text) : text) != now)
            fields[k] = text;
    }
    return fields;
}

} // namespace brisklet
