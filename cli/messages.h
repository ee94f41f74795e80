#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace brisklet {

/// The name the command gives itself at the start of each message.
inline constexpr std::string_view ProgramName = "brisklet-tags";

/// Writes `message` as one line on standard error, after the program's name.
void writeMessage(std::string_view message);

/// Writes all of `text` to standard output and flushes it. A short write or a failed flush (a full
/// disk, a closed pipe) is an error, not a silent success: `report` is given "cannot write the
/// output: " and the reason, and the answer is false.
bool writeOutput(std::string_view text, const std::function<void(std::string_view)> &report = writeMessage);

/// Makes a text from the command line or a file name safe to show inside one line of a message:
/// control characters, backslashes, quotes and bytes that are not UTF-8 are written as escapes.
std::string shown(std::string_view text);

/// shown(text) between double quotes, as messages name a file or a value.
std::string quoted(std::string_view text);

/// A file's name as a diff header gives it: as it is, or C-quoted as GNU diff and patch have it when
/// it holds a quote, a backslash or a control character.
std::string diffName(std::string_view path);

} // namespace brisklet
