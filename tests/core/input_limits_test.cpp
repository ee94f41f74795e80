// The input window's .ui file and `--input-limits` read their limits from one table; the
// .ui file keeps its MaxLength values for Qt Designer, so they must say the same.

#include "core/input_limits.h"
#include "core/utf8.h"
#include "tests/support/grapheme_cases.h"
#include "tests/support/scratch_folder.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace {

// The MaxLength number of the widget named `name` in the .ui text, if it has one.
std::optional<std::size_t> maxLengthOf(const std::string &ui, const std::string &name)
{
    const std::size_t widget = ui.find("name=\"" + name + "\"");
    if (widget == std::string::npos)
        return std::nullopt;
    const std::size_t end = ui.find("</widget>", widget);
    const std::string_view property = "<property name=\"MaxLength\" stdset=\"0\">";
    const std::size_t at = ui.find(property, widget);
    if (at == std::string::npos || at > end)
        return std::nullopt;
    const std::size_t number = ui.find("<number>", at);
    if (number == std::string::npos || number > end)
        return std::nullopt;
    return std::stoul(ui.substr(number + 8));
}

TEST(InputLimits, WindowDescriptionAgreesWithTheTable)
{
    const std::string ui = readFile(INPUT_FRM_UI);
    ASSERT_FALSE(ui.empty());
    // The edits that fill the fields, in the table's order.
    const std::array<std::string, brisklet::FieldCount> edits{"TitleEdit", "ContEdit", "KeyEdit", "Revisit",
                                                              "Copy"};
    for (std::size_t f = 0; f < brisklet::FieldCount; ++f)
        EXPECT_EQ(maxLengthOf(ui, edits[f]), brisklet::InputLimits[f]) << edits[f];
}

// A paste cut at the limit keeps whole user-perceived characters: for each case and each room left
// after a run of plain letters, the edit keeps the clusters that fit and no piece of the next.
TEST(InputLimits, CutKeepsWholeClusters)
{
    for (const GraphemeCase &row : graphemeCases()) {
        std::size_t total = 0;
        for (std::string_view cluster : row.clusters)
            total += brisklet::decodeUtf8(cluster).size();
        for (std::size_t room = 0; room <= total; ++room) {
            const std::string letters(50 - room, 'a');
            std::string expected = letters;
            std::size_t used = 0;
            for (std::string_view cluster : row.clusters) {
                used += brisklet::decodeUtf8(cluster).size();
                if (used > room)
                    break;
                expected += cluster;
            }
            EXPECT_EQ(brisklet::inputWindowText(letters + std::string(row.text), 50), expected)
                << row.name << ", room for " << room;
        }
    }
}

// What stays counts against the limit: line breaks fold first and forbidden characters go.
TEST(InputLimits, CountIsWhatStays)
{
    const std::string text = "a\r\nb\vc\fd\xC2\x85"
                             "e" +
                             std::string(1, '\0') + "f\x7F\x01g\xEF\xB7\x90h";
    EXPECT_EQ(brisklet::inputWindowText(text, 9), "a b c d e");
    EXPECT_EQ(brisklet::inputWindowText(text, 12), "a b c d efgh");
    EXPECT_EQ(brisklet::inputWindowText(text, 100), "a b c d efgh");
}

} // namespace
