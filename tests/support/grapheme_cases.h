#pragma once

#include <string_view>
#include <vector>

// Texts whose user-perceived characters (extended grapheme clusters) a cut must keep whole, shared by
// the composer's and the edits' tests so that both places follow the same rule. `clusters` is the
// text as it should stand after each line break has become one blank, split into its clusters. Every
// text starts a cluster of its own whatever stands before it, and holds nothing HTML escapes.

struct GraphemeCase
{
    std::string_view name;
    std::string_view text; // UTF-8
    std::vector<std::string_view> clusters;
};

inline const std::vector<GraphemeCase> &graphemeCases()
{
    static const std::vector<GraphemeCase> cases{
        {"family emoji with joiners",
         "\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466x",
         {"\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466", "x"}},
        {"flags pair their regional letters",
         "\U0001F1E9\U0001F1EA\U0001F1EB\U0001F1F7\U0001F1EF",
         {"\U0001F1E9\U0001F1EA", "\U0001F1EB\U0001F1F7", "\U0001F1EF"}},
        {"e with combining acute", "e\u0301e\u0301", {"e\u0301", "e\u0301"}},
        {"hangul jamo and syllable with final",
         "\u1100\u1161\u11A8\uAC00\u11A8",
         {"\u1100\u1161\u11A8", "\uAC00\u11A8"}},
        {"skin tone modifier", "\U0001F44D\U0001F3FD\U0001F44D", {"\U0001F44D\U0001F3FD", "\U0001F44D"}},
        {"keycap", "1\uFE0F\u20E32", {"1\uFE0F\u20E3", "2"}},
        {"rainbow flag", "\U0001F3F3\uFE0F\u200D\U0001F308!", {"\U0001F3F3\uFE0F\u200D\U0001F308", "!"}},
        {"joiner before a reserved pictograph",
         "\U0001F2F3\uFE0F\u200D\U0001F308\U0001F2F3\u200D\U0001F2F4x",
         {"\U0001F2F3\uFE0F\u200D\U0001F308", "\U0001F2F3\u200D\U0001F2F4", "x"}},
        {"reserved default-ignorable stands alone",
         "\U000E0080\u0301\uFFF0\u0301",
         {"\U000E0080", "\u0301", "\uFFF0", "\u0301"}},
        {"tag sequence flag",
         "\U0001F3F4\U000E0067\U000E0062\U000E0065\U000E006E\U000E0067\U000E007Fz",
         {"\U0001F3F4\U000E0067\U000E0062\U000E0065\U000E006E\U000E0067\U000E007F", "z"}},
        {"spacing vowel sign", "\u0915\u093F\u0915", {"\u0915\u093F", "\u0915"}},
        {"cr lf folds to one blank", "a\r\nb", {"a", " ", "b"}},
        {"lone combining mark after a blank", "a \u0301b", {"a", " \u0301", "b"}},
    };
    return cases;
}
