/*
 * Cuts pasted text to an edit's limit.
 */
#include "input_limits.h"

#include "text_rules.h"

namespace brisklet {

std::string inputWindowText(std::string_view utf8, std::size_t limit)
{
    // Cleaned first, so dropped characters use no room.
    return std::string(leftGraphemes(pageText(utf8), limit));
}

} // namespace brisklet
