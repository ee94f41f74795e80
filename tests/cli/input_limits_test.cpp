// The input window's description and `--input-limits` read their limits from one table; the
// description keeps its MaxLength values for Qt Designer, so they must say the same.

#include "core/input_limits.h"

#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <iterator>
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
    std::ifstream file(INPUT_FRM_UI);
    const std::string ui{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    ASSERT_FALSE(ui.empty());
    // The edits that fill the fields, in the table's order.
    const std::array<std::string, brisklet::FieldCount> edits{"TitleEdit", "ContEdit", "KeyEdit", "Revisit",
                                                              "Copy"};
    for (std::size_t f = 0; f < brisklet::FieldCount; ++f)
        EXPECT_EQ(maxLengthOf(ui, edits[f]), brisklet::InputLimits[f]) << edits[f];
}

} // namespace
