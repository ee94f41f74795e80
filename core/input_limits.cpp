#include "input_limits.h"

#include "text_rules.h"
#include "utf8.h"

#include <utf8proc.h>

namespace brisklet {

std::string inputWindowText(std::string_view utf8, std::size_t limit)
{
    const std::string kept = pageText(utf8);
    std::string_view rest = kept;
    std::size_t count = 0;
    std::size_t end = 0; // bytes of `kept` up to the last cluster boundary within the limit
    utf8proc_int32_t state = 0;
    char32_t previous = 0;
    while (!rest.empty()) {
        const std::size_t at = kept.size() - rest.size();
        const char32_t cp = takeCodePoint(rest);
        const bool startsCluster =
            count == 0 ||
            utf8proc_grapheme_break_stateful(utf8proc_int32_t(previous), utf8proc_int32_t(cp), &state);
        previous = cp;
        if (startsCluster)
            end = at;
        if (++count > limit)
            return kept.substr(0, end);
    }
    return kept;
}

} // namespace brisklet
