/*
 * Pins down the low-level text functions one at a time: decoding and encoding UTF-8, finding
 * ill-formed bytes, folding line breaks, dropping forbidden characters, cutting by grapheme
 * cluster and writing numeric references. Most expectations are literal byte strings; the cutting
 * test works its own out from the shared grapheme table. The tests share no state and can run in
 * any order.
 */
#include "core/text_rules.h"
#include "core/utf8.h"
#include "tests/support/grapheme_cases.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

using namespace brisklet;

namespace {

TEST(Utf8, DecodesWellFormedAndReplacesEachIllFormedStart)
{
    EXPECT_EQ(decodeUtf8("a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"), U"a\u00E9\u20AC\U0001F600");
    EXPECT_EQ(decodeUtf8("a\xE2\x82"), U"a\uFFFD");               // truncated: one replacement
    // 0xC0 can never start a sequence and 0xAF cannot stand alone, so each byte gets its own
    // replacement, unlike the truncated but valid start above.
    EXPECT_EQ(decodeUtf8("\xC0\xAF"), U"\uFFFD\uFFFD");           // overlong
    EXPECT_EQ(decodeUtf8("\xED\xA0\x80"), U"\uFFFD\uFFFD\uFFFD"); // surrogate
    EXPECT_EQ(decodeUtf8("\xF4\x90\x80\x80"), std::u32string(4, U'\uFFFD'));
    // U+10FFFF is a noncharacter, yet the decoder keeps it. Dropping such characters is left to
    // the page text functions.
    EXPECT_EQ(decodeUtf8("\xF4\x8F\xBF\xBF"), U"\U0010FFFF");
}

TEST(Utf8, FindsTheFirstIllFormedByte)
{
    EXPECT_EQ(firstIllFormedByte("plain ASCII past eight bytes"), std::nullopt);
    EXPECT_EQ(firstIllFormedByte("a\xEF\xBF\xBD"), std::nullopt);     // U+FFFD itself is well-formed
    // The offset is where the broken sequence starts, not where its missing byte would be: ten
    // digits plus the two bytes of é give 12.
    EXPECT_EQ(firstIllFormedByte("0123456789\xC3\xA9\xE2\x82"), 12u); // truncated after an ASCII run
    EXPECT_EQ(firstIllFormedByte("\xC0\xAF"), 0u);                    // overlong
    EXPECT_EQ(firstIllFormedByte("ab\xED\xA0\x80"), 2u);              // surrogate
    // Measures the one sequence at the front, so the `x` after the emoji is not counted; 0 means
    // that no well-formed sequence starts there.
    EXPECT_EQ(wellFormedLength("\xF0\x9F\x98\x80x"), 4u);
    EXPECT_EQ(wellFormedLength("\xF4\x90\x80\x80"), 0u);
}

// Each row: the bytes, where a cut is asked for, and where it falls so that no character is split.
struct SequenceStartCase
{
    const char *name;
    std::string_view bytes;
    std::size_t at;
    std::size_t start;
};

// A cut falls before the byte at the offset. If that is a continuation byte, the cut moves back to
// its lead: in a, C3, A9 an offset of 2 becomes 1. With no lead within three bytes the offset
// stays as it is, as in the rows made of stray continuation bytes. An offset equal to the size is
// allowed.
TEST(Utf8, SequenceStartStepsBackToTheLeadOfASplitCharacter)
{
    const SequenceStartCase cases[] = {
        {"ASCII", "abcd", 2, 2},
        {"at a lead byte", "a\xC3\xA9", 1, 1},
        {"inside two bytes", "a\xC3\xA9", 2, 1},
        {"inside three bytes", "a\xE2\x82\xAC", 3, 1},
        {"last byte of four", "a\xF0\x9F\x98\x80", 4, 1},
        {"after a whole character",
         "a\xC3\xA9"
         "b",
         3, 3},
        {"at the end", "ab", 2, 2},
        {"four continuation bytes", "a\x80\x80\x80\x80", 4, 4},
        {"continuation at the start", "\x80\x80", 1, 1},
    };
    for (const SequenceStartCase &c : cases)
        EXPECT_EQ(sequenceStart(c.bytes, c.at), c.start) << c.name;
}

TEST(Utf8, EncodesEveryLength)
{
    std::string out;
    // One code point for each encoded length from 1 to 4 bytes, plus the largest one. The calls
    // append, so a single string collects them all.
    for (char32_t cp : {U'a', U'\u00E9', U'\u20AC', U'\U0001F600', U'\U0010FFFF'})
        appendUtf8(out, cp);
    EXPECT_EQ(out, "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\xF4\x8F\xBF\xBF");
}

// Tests single code points, seven of them. A CR LF pair cannot be seen at this level; pageText
// joins it into one break.
TEST(TextRules, TheEightLineBreaksAndNothingElse)
{
    for (char32_t cp : {U'\r', U'\n', U'\v', U'\f', U'\u0085', U'\u2028', U'\u2029'})
        EXPECT_TRUE(isLineBreak(cp)) << std::hex << unsigned(cp);
    // Mostly the direct neighbours of the breaks, such as U+0084 and U+0086 around U+0085, to
    // catch a range that is off by one.
    for (char32_t cp : {U'\t', U' ', U'\x09', U'\x0E', U'\u0084', U'\u0086', U'\u2027', U'\u202A', U'\u200B'})
        EXPECT_FALSE(isLineBreak(cp)) << std::hex << unsigned(cp);
}

TEST(TextRules, ForbiddenCharacters)
{
    // Takes both ends of the U+FDD0 to U+FDEF block and the last two code points of a plane; the
    // next loop tests the values just outside.
    for (char32_t cp :
         {U'\0', U'\x01', U'\x08', U'\x0E', U'\x1F', U'\x7F', U'\u0080', U'\u0084', U'\u0086', U'\u009F',
          U'\uFDD0', U'\uFDEF', char32_t(0xFFFE), char32_t(0xFFFF), char32_t(0x1FFFE), char32_t(0x10FFFF)})
        EXPECT_TRUE(isForbiddenCharacter(cp)) << std::hex << unsigned(cp);
    for (char32_t cp : {U'\t', U' ', U'~', U'\u00A0', U'\uFDCF', U'\uFDF0', U'\uFFFD', U'\uFFFC',
                        char32_t(0x1FFFD), char32_t(0x10000)})
        EXPECT_FALSE(isForbiddenCharacter(cp)) << std::hex << unsigned(cp);
    // The two predicates must not overlap: a break that was dropped instead of folded would run
    // two words together.
    for (char32_t cp : {U'\r', U'\n', U'\v', U'\f', U'\u0085', U'\u2028', U'\u2029'})
        EXPECT_FALSE(isForbiddenCharacter(cp)) << "a line break folds, it is not dropped";
}

TEST(TextRules, FoldsEachLineBreakIntoOneBlank)
{
    EXPECT_EQ(pageText("a\r\nb\n\rc\vd\fe"), "a b  c d e");
    EXPECT_EQ(pageText("1\xC2\x85"
                       "2\xE2\x80\xA8"
                       "3\xE2\x80\xA9"
                       "4"),
              "1 2 3 4");
    // Read from the left this is CR, CR LF, LF: three breaks, so three blanks.
    EXPECT_EQ(pageText("\r\r\n\n"), "   ");
}

TEST(TextRules, PageTextFoldsAndDrops)
{
    EXPECT_EQ(pageText(std::string("a\0b", 3)), "ab");
    EXPECT_EQ(pageText("a\x7F\xC2\x80\xC2\x9F\tb\r\nc"), "a\tb c");
    EXPECT_EQ(pageText("x\xEF\xB7\x90\xEF\xBF\xBE\xF0\x9F\xBF\xBFy"), "xy"); // U+FDD0 U+FFFE U+1FFFF
    EXPECT_EQ(pageText("\xC2\x85"), " ");                                    // NEL is a break
    EXPECT_EQ(pageText("\xFF"), "\xEF\xBF\xBD");
    EXPECT_EQ(pageCharacters("a\r\n\x01\xC3\xA9\xFF"), U"a \u00E9\uFFFD");
}

// The edits' rule for a paste at the limit, over the table that the composer and the edits pass too.
TEST(TextRules, LeftGraphemesKeepsWholeClusters)
{
    for (const GraphemeCase &row : graphemeCases()) {
        // The cut is made on text that is already folded, so the row's clusters must match the
        // page text and not the raw bytes.
        const std::string text = pageText(row.text);
        std::size_t total = 0;
        for (std::string_view cluster : row.clusters)
            total += decodeUtf8(cluster).size();
        // Goes one past the total to show that spare room changes nothing.
        for (std::size_t room = 0; room <= total + 1; ++room) {
            std::string kept;
            std::size_t used = 0;
            for (std::string_view cluster : row.clusters) {
                used += decodeUtf8(cluster).size();
                if (used > room)
                    break;
                kept += cluster;
            }
            EXPECT_EQ(leftGraphemes(text, room), kept) << row.name << ", room for " << room;
        }
    }
    // An ill-formed byte counts as one character and stays as it was, without being replaced by
    // U+FFFD.
    EXPECT_EQ(leftGraphemes("ab\xFF\xFF", 3), "ab\xFF");
    EXPECT_EQ(leftGraphemes("", 0), "");
}

TEST(TextRules, AsciiReferences)
{
    EXPECT_EQ(asciiReferences("Cr\xC3\xA8me"), "Cr&#232;me");
    // Ampersands already in the text are left alone, so `&amp;` does not turn into `&amp;amp;`.
    EXPECT_EQ(asciiReferences("\xF0\x9F\x98\x80 &amp; \xE2\x82\xAC"), "&#128512; &amp; &#8364;");
    // The stray byte first decodes to U+FFFD, which is 65533 in decimal.
    EXPECT_EQ(asciiReferences("\x80"), "&#65533;");
    EXPECT_EQ(asciiReferences("plain"), "plain");
    std::string one;
    appendNumericReference(one, 0x10FFFF);
    EXPECT_EQ(one, "&#1114111;");
}

} // namespace
