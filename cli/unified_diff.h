#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace brisklet {

/// One change to a text: `length` bytes at `offset` become `text`.
struct TextEdit
{
    std::size_t offset = 0;
    std::size_t length = 0;
    std::string text;
};

/// The change that `edits` make to `old`, as a unified diff (three lines of context) between
/// `oldName` and `newName`, in the form GNU diff and patch use; empty when nothing changes. The edits
/// must lie inside `old`, in order and apart, or std::logic_error is thrown.
std::string unifiedDiff(std::string_view old, const std::vector<TextEdit> &edits, std::string_view oldName,
                        std::string_view newName);

} // namespace brisklet
