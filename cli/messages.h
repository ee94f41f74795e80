#pragma once

#include <string>
#include <string_view>

namespace brisklet {

/// The name the command gives itself at the start of each message.
inline constexpr std::string_view ProgramName = "brisklet-tags";

/// Makes a text from the command line or a file name safe to show inside one line of a message:
/// control characters, backslashes, quotes and bytes that are not UTF-8 are written as escapes.
std::string shown(std::string_view text);

/// shown(text) between double quotes, as messages name a file or a value.
std::string quoted(std::string_view text);

/// A file's name as a diff header gives it: as it is, or C-quoted as GNU diff and patch have it when
/// it holds a quote, a backslash or a control character.
std::string diffName(std::string_view path);

} // namespace brisklet
