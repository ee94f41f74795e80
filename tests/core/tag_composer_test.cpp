/*
 * Checks the composed tag lines against exact strings, so a change in escaping, order, folding or
 * length shows as a text difference. The prefix and suffix strings and the one-field builders feed
 * a table of named rows, and a parameterised test runs each row through ComposeTags with default
 * options. Separate tests measure the 255-character bound, sweep the cut across the shared
 * grapheme table and try the ASCII option. A second table drives ComposeTag, the single-field
 * call, through the tag styles, and the last test compares the two ways of counting references.
 */
#include "core/tag_composer.h"
#include "tests/support/grapheme_cases.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

using brisklet::ComposeTags;
using brisklet::TagFields;

namespace {

// These 34 characters and the 2 of End leave 219 of the 255 for the content. The row lengths built
// on 219 and 220 depend on that sum, so rewording this prefix moves them.
const std::string Desc = R"(<META NAME="DESCRIPTION" CONTENT=")";
const std::string Keys = R"(<META NAME="KEYWORDS" CONTENT=")";
const std::string Revisit = R"(<META NAME="REVISIT-AFTER" CONTENT=")";
const std::string Copy = R"(<META NAME="COPYRIGHT" CONTENT=")";
// Closes the four meta elements alike. The quote in it is the last of the element's own four,
// which the long-text test counts.
const std::string End = R"(">)";

// A count of zero gives an empty string. Unlike the std::string constructor that repeats one char,
// this repeats a whole piece, which multi-byte characters need.
std::string repeat(const std::string &piece, int times)
{
    std::string out;
    for (int i = 0; i < times; ++i)
        out += piece;
    return out;
}

const std::string Eacute = "\xC3\xA9";          // é, two bytes
const std::string Grin = "\xF0\x9F\x98\x80";    // 😀, four bytes
const std::string Replacement = "\xEF\xBF\xBD"; // U+FFFD
const std::string Nel = "\xC2\x85";             // U+0085 NEXT LINE
const std::string LineSep = "\xE2\x80\xA8";     // U+2028
const std::string ParaSep = "\xE2\x80\xA9";     // U+2029

TagFields title(std::string t)
{
    return {std::move(t), "", "", "", ""};
}
TagFields description(std::string d)
{
    return {"", std::move(d), "", "", ""};
}

// One row of the main table: the input fields and the whole list of lines they must give. An empty
// list means that no line may come out.
struct Case
{
    // Becomes part of the GoogleTest name, so it must be unique in the table and hold only
    // letters, digits and underscores.
    std::string name;
    TagFields fields;
    std::vector<std::string> lines;
};

// Builds the table on the first call. Since the table is static, the reference stays valid for the
// rest of the run.
const std::vector<Case> &cases()
{
    // Around the bound, count what is written, not what is typed. A title has 255 - 15 = 240
    // characters for its text: 236 letters and `&lt;` make 240 and fit, while 237 letters and
    // `&lt;` make 241, so the reference goes whole. A combining reference takes its letter with
    // it: 238 letters, `e` and `&#769;` make 245, so the `e` is dropped too. Some literals are
    // split after a hex escape, because `\x85` directly followed by `b` would be read as one
    // longer escape.
    static const std::vector<Case> table{
        {"all_empty", {}, {}},
        {"input_window_defaults", {"", "", "", "30 days", ""}, {Revisit + "30 days" + End}},
        {"plain_title", title("abc"), {"<TITLE>abc</TITLE>"}},
        {"single_blank_counts_as_filled", title(" "), {"<TITLE> </TITLE>"}},
        {"blanks_at_either_end_stay", description("  abc "), {Desc + "  abc " + End}},
        {"title_and_copyright_in_fixed_order",
         {"T", "", "", "", "C"},
         {"<TITLE>T</TITLE>", Copy + "C" + End}},
        {"all_five_in_order",
         {"T", "D", "K", "R", "C"},
         {"<TITLE>T</TITLE>", Desc + "D" + End, Keys + "K" + End, Revisit + "R" + End, Copy + "C" + End}},
        {"keywords_not_reshaped", {"", "", "b , A,,a", "", ""}, {Keys + "b , A,,a" + End}},

        // Escaping: only what would end the element early.
        {"quote_in_description", description(R"(a"b)"), {Desc + "a&quot;b" + End}},
        {"quotes_in_every_meta",
         {"", "\"", "\"\"", "\"", "\""},
         {Desc + "&quot;" + End, Keys + "&quot;&quot;" + End, Revisit + "&quot;" + End,
          Copy + "&quot;" + End}},
        {"closing_tag_typed_in_title", title("a</TITLE>b"), {"<TITLE>a&lt;/TITLE>b</TITLE>"}},
        {"quote_in_title_as_typed", title(R"(a"b)"), {R"(<TITLE>a"b</TITLE>)"}},
        {"angle_brackets_in_content_as_typed", description("<b>x</b>"), {Desc + "<b>x</b>" + End}},
        {"typed_entities_and_apostrophes_as_typed",
         {"", "", "", "", "&copy; 1998 Bob's & co > x"},
         {Copy + "&copy; 1998 Bob's & co > x" + End}},

        // Line breaks, which only a paste or a direct caller can bring.
        {"each_line_break_one_blank", title("a\r\nb\nc\rd"), {"<TITLE>a b c d</TITLE>"}},
        {"lf_then_cr_is_two_breaks", title("a\n\rb"), {"<TITLE>a  b</TITLE>"}},
        {"line_break_alone_is_filled", description("\r\n"), {Desc + " " + End}},
        {"next_line_one_blank", title("a" + Nel + "b"), {"<TITLE>a b</TITLE>"}},
        {"line_separator_one_blank", title("one" + LineSep + "two"), {"<TITLE>one two</TITLE>"}},
        {"paragraph_separator_in_meta", description("one" + ParaSep + "two"), {Desc + "one two" + End}},
        {"every_terminator_in_a_row",
         {"", "", "", "", "a\r\n\n\r" + Nel + LineSep + ParaSep + "b"},
         {Copy + "a      b" + End}},
        {"only_cr_lf_pairs_up", title("a" + Nel + "\n\r" + LineSep + "\nb"), {"<TITLE>a     b</TITLE>"}},
        {"line_separator_alone_is_filled", description(LineSep), {Desc + " " + End}},
        {"neighbours_of_separators_kept",
         title("\xE2\x80\xA7\xE2\x80\xAA"),
         {"<TITLE>\xE2\x80\xA7\xE2\x80\xAA</TITLE>"}},
        {"lone_next_line_byte_is_invalid",
         title("a\x85"
               "b"),
         {"<TITLE>a" + Replacement + "b</TITLE>"}},
        {"cr_lf_counts_one_at_bound",
         title(std::string(239, 'a') + "\r\nb"),
         {"<TITLE>" + std::string(239, 'a') + " </TITLE>"}},
        {"paragraph_separator_counts_one_at_bound",
         description(std::string(218, 'd') + ParaSep + "xy"),
         {Desc + std::string(218, 'd') + " " + End}},

        // The 255-character bound cuts the text, never the element.
        {"description_at_input_limit",
         description(std::string(219, 'd')),
         {Desc + std::string(219, 'd') + End}},
        {"description_one_past_limit",
         description(std::string(220, 'd')),
         {Desc + std::string(219, 'd') + End}},
        {"title_of_255", title(std::string(255, 't')), {"<TITLE>" + std::string(240, 't') + "</TITLE>"}},
        {"entity_that_just_fits",
         title(std::string(236, 'a') + "<"),
         {"<TITLE>" + std::string(236, 'a') + "&lt;</TITLE>"}},
        {"entity_never_split",
         title(std::string(237, 'a') + "<"),
         {"<TITLE>" + std::string(237, 'a') + "</TITLE>"}},
        {"quote_entity_never_split",
         description(std::string(218, 'd') + "\"x"),
         {Desc + std::string(218, 'd') + End}},

        // Ampersands: a complete reference stays as typed, any other `&` that a reader would take
        // for the start of one is written `&amp;`.
        {"ampersand_before_letters", title("Terms&notices"), {"<TITLE>Terms&amp;notices</TITLE>"}},
        {"ampersand_in_a_name", title("AT&T"), {"<TITLE>AT&amp;T</TITLE>"}},
        {"reference_name_without_semicolon", {"", "", "", "", "&copy 1998"}, {Copy + "&amp;copy 1998" + End}},
        {"names_run_into_words", title("Cut&copy&paste"), {"<TITLE>Cut&amp;copy&amp;paste</TITLE>"}},
        {"query_string",
         description("page.php?id=1&lang=en&copy=2"),
         {Desc + "page.php?id=1&amp;lang=en&amp;copy=2" + End}},
        {"unknown_name", title("&foo;"), {"<TITLE>&amp;foo;</TITLE>"}},
        {"names_are_case_sensitive", title("&Copy;&COPY;"), {"<TITLE>&amp;Copy;&COPY;</TITLE>"}},
        {"name_longer_than_any",
         title("&" + std::string(40, 'a') + ";"),
         {"<TITLE>&amp;" + std::string(40, 'a') + ";</TITLE>"}},
        {"complete_references_as_typed",
         description("&amp; &eacute; &#169; &#x20AC; &#X20ac; &#0000169; &NotEqualTilde; &AMP;"),
         {Desc + "&amp; &eacute; &#169; &#x20AC; &#X20ac; &#0000169; &NotEqualTilde; &AMP;" + End}},
        {"reference_to_a_tab_or_newline_as_typed",
         title("a&#9;b&#10;c&#xC;d&NewLine;"),
         {"<TITLE>a&#9;b&#10;c&#xC;d&NewLine;</TITLE>"}},
        {"numeric_reference_to_nul", title("&#0;"), {"<TITLE>&amp;#0;</TITLE>"}},
        {"numeric_reference_to_a_surrogate", title("&#xD800;"), {"<TITLE>&amp;#xD800;</TITLE>"}},
        {"numeric_reference_past_unicode",
         title("&#x110000;&#1114112;&#99999999999999999999;"),
         {"<TITLE>&amp;#x110000;&amp;#1114112;&amp;#99999999999999999999;</TITLE>"}},
        {"largest_numeric_reference", title("&#x10FFFD;&#1114109;"), {"<TITLE>&#x10FFFD;&#1114109;</TITLE>"}},
        {"numeric_references_to_controls",
         description("&#1;&#13;&#x7F;&#128;&#150;&#x85;"),
         {Desc + "&amp;#1;&amp;#13;&amp;#x7F;&amp;#128;&amp;#150;&amp;#x85;" + End}},
        {"numeric_references_to_noncharacters",
         title("&#xFDD0;&#xFFFE;&#x10FFFF;"),
         {"<TITLE>&amp;#xFDD0;&amp;#xFFFE;&amp;#x10FFFF;</TITLE>"}},
        {"numeric_references_without_digits_or_end",
         title("&#; &#x; &#12 &#"),
         {"<TITLE>&amp;#; &amp;#x; &amp;#12 &amp;#</TITLE>"}},
        {"ampersand_before_blank_ampersand_or_end_as_typed",
         {"a & b&\tc &&", "", "", "", "x &"},
         {"<TITLE>a & b&\tc &&</TITLE>", Copy + "x &" + End}},
        {"ampersand_before_punctuation",
         title("&, &" + Eacute + " &> &\" &;"),
         {"<TITLE>&amp;, &amp;" + Eacute + " &amp;> &amp;\" &amp;;</TITLE>"}},
        {"ampersand_before_escaped_character", title("&<"), {"<TITLE>&&lt;</TITLE>"}},
        {"ampersand_before_quote", description("&\"x"), {Desc + "&&quot;x" + End}},
        {"reference_after_a_double_ampersand", title("&&copy;"), {"<TITLE>&&copy;</TITLE>"}},

        // The cut leaves a reference out whole, and never splits what a person sees as one character.
        {"numeric_reference_never_split",
         description(std::string(215, 'd') + "&#8364; euro"),
         {Desc + std::string(215, 'd') + End}},
        {"hex_reference_never_split",
         title(std::string(236, 'a') + "&#x20AC;"),
         {"<TITLE>" + std::string(236, 'a') + "</TITLE>"}},
        {"named_reference_never_split",
         title(std::string(236, 'a') + "&copy;"),
         {"<TITLE>" + std::string(236, 'a') + "</TITLE>"}},
        {"named_reference_that_just_fits",
         title(std::string(234, 'a') + "&copy;"),
         {"<TITLE>" + std::string(234, 'a') + "&copy;</TITLE>"}},
        {"escaped_ampersand_never_split",
         title(std::string(237, 'a') + "&x"),
         {"<TITLE>" + std::string(237, 'a') + "</TITLE>"}},
        {"reference_to_a_combining_mark_stays_with_its_letter",
         title(std::string(238, 'a') + "e&#769;"),
         {"<TITLE>" + std::string(238, 'a') + "</TITLE>"}},
        {"family_emoji_not_split_at_bound",
         title(std::string(236, 'a') + "\U0001F468\u200D\U0001F469\u200D\U0001F467"),
         {"<TITLE>" + std::string(236, 'a') + "</TITLE>"}},

        // Characters HTML forbids are dropped and take no room.
        {"nul_dropped", title(std::string("a\0b", 3)), {"<TITLE>ab</TITLE>"}},
        {"c0_controls_and_delete_dropped",
         title("a\x01\x08\x0E\x1F\x7F"
               "b\tc"),
         {"<TITLE>ab\tc</TITLE>"}},
        {"c1_neighbours_of_next_line_dropped",
         title("a\xC2\x80\xC2\x84\xC2\x86\xC2\x9F"
               "b"),
         {"<TITLE>ab</TITLE>"}},
        {"noncharacters_dropped",
         title("a\xEF\xB7\x90\xEF\xB7\xAF\xEF\xBF\xBE\xEF\xBF\xBF\xF0\x9F\xBF\xBE\xF4\x8F\xBF\xBF"
               "b"),
         {"<TITLE>ab</TITLE>"}},
        {"only_forbidden_still_yields_a_line", description("\x01"), {Desc + End}},
        {"forbidden_take_no_room_at_bound",
         title(std::string(239, 'a') + "\x01\x02"
                                       "b"),
         {"<TITLE>" + std::string(239, 'a') + "b</TITLE>"}},
        {"dropped_character_leaves_a_reference", title("&co\x01py;"), {"<TITLE>&copy;</TITLE>"}},

        // Vertical tab and form feed are line breaks too.
        {"vertical_tab_and_form_feed_fold", title("a\tb\fc\vd"), {"<TITLE>a\tb c d</TITLE>"}},
        {"vertical_tab_counts_one_at_bound",
         title(std::string(239, 'a') + "\v\fb"),
         {"<TITLE>" + std::string(239, 'a') + " </TITLE>"}},

        // UTF-8: the bound counts characters, and a cut never splits one.
        {"accented_title_at_bound",
         title(repeat(Eacute, 241)),
         {"<TITLE>" + repeat(Eacute, 240) + "</TITLE>"}},
        {"emoji_description_at_limit", description(repeat(Grin, 219)), {Desc + repeat(Grin, 219) + End}},
        {"emoji_description_past_limit", description(repeat(Grin, 220)), {Desc + repeat(Grin, 219) + End}},
        {"invalid_byte_becomes_replacement",
         title("a\xFF"
               "b"),
         {"<TITLE>a" + Replacement + "b</TITLE>"}},
        {"truncated_sequence_is_one_replacement",
         title("a\xE2\x82"),
         {"<TITLE>a" + Replacement + "</TITLE>"}},
        {"overlong_form_rejected", title("\xC0\xAF"), {"<TITLE>" + Replacement + Replacement + "</TITLE>"}},
        {"surrogate_rejected", title("\xED\xA0\x80"), {"<TITLE>" + repeat(Replacement, 3) + "</TITLE>"}},
        {"beyond_unicode_rejected",
         title("\xF4\x90\x80\x80"),
         {"<TITLE>" + repeat(Replacement, 4) + "</TITLE>"}},
        {"largest_code_point_kept", title("\xF4\x8F\xBF\xBD"), {"<TITLE>\xF4\x8F\xBF\xBD</TITLE>"}},
        {"invalid_bytes_count_one_each_at_bound",
         title(std::string(239, 'a') + "\xFF\xFF"),
         {"<TITLE>" + std::string(239, 'a') + Replacement + "</TITLE>"}},
        {"only_invalid_byte_is_filled", description("\x80"), {Desc + Replacement + End}},
    };
    return table;
}

// Lets test listings and failure messages show a row by its name rather than as a dump of its bytes.
void PrintTo(const Case &row, std::ostream *os)
{
    *os << row.name;
}

// Holds no state. TEST_P needs a class that carries the parameter type, and both the test and its
// instantiation name this one.
class ComposeTagsTest : public testing::TestWithParam<Case>
{
};

// Compares whole vectors, so a missing line, an extra one or a wrong order fails as well as wrong
// text. Options are left at their defaults here; the styles have their own table.
TEST_P(ComposeTagsTest, GivesExpectedLines)
{
    EXPECT_EQ(ComposeTags(GetParam().fields), GetParam().lines);
}

// The lambda names each test after its row instead of its index, so adding a row in the middle
// does not rename the ones after it.
INSTANTIATE_TEST_SUITE_P(Table, ComposeTagsTest, testing::ValuesIn(cases()),
                         [](const testing::TestParamInfo<Case> &row) { return row.param.name; });

// Counts the bytes that are not UTF-8 continuation bytes (binary 10xxxxxx), which gives one per
// character in well-formed text. For é, 0xC3 & 0xC0 is 0xC0 and counts, 0xA9 & 0xC0 is 0x80 and
// does not, so the result is 1. The bound is in characters, so size() would be too large for such
// text.
std::size_t codePoints(const std::string &utf8)
{
    std::size_t count = 0;
    for (unsigned char byte : utf8)
        count += (byte & 0xC0) != 0x80;
    return count;
}

// The inputs here can fill the line to the last character, so the length must be equal to the
// bound and not merely below it. Examples: 34 + 219 + 2 for a description, and 7 + 236 + 4 + 8 for
// a title that ends in `&lt;`.
TEST(ComposeTags, BoundaryLinesAreExactly255Characters)
{
    for (const auto &fields : {description(std::string(219, 'd')), description(std::string(220, 'd')),
                               title(std::string(255, 't')), title(repeat(Eacute, 300)),
                               description(repeat(Grin, 300)), title(std::string(236, 'a') + "<")}) {
        const auto lines = ComposeTags(fields);
        // Must stop the test on failure, since the next line reads the first element.
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(codePoints(lines[0]), 255u) << lines[0];
    }
}

TEST(ComposeTags, LongQuotedTextStaysWithinBoundAndClosed)
{
    // Every field long and full of quotes, angle brackets and multi-byte characters.
    const std::string noisy = repeat("\"<" + Eacute + Grin + "\r\n", 200);
    // In one call all five fields overflow, which shows that the bound holds for each line by
    // itself and not for the page as a whole.
    const auto lines = ComposeTags({noisy, noisy, noisy, noisy, noisy});
    ASSERT_EQ(lines.size(), 5u);
    for (const auto &line : lines) {
        EXPECT_LE(codePoints(line), 255u);
        EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos);
    }
    // The closing part must survive the cut; a line shortened as a whole would lose it.
    EXPECT_TRUE(lines[0].ends_with("</TITLE>"));
    for (std::size_t i = 1; i < lines.size(); ++i) {
        EXPECT_TRUE(lines[i].ends_with(End));
        // The only quotes left are the element's own four.
        EXPECT_EQ(std::count(lines[i].begin(), lines[i].end(), '"'), 4);
    }
}

// Every cut through a text of the shared table keeps the longest run of whole clusters that fits.
TEST(ComposeTags, CutKeepsEveryGraphemeClusterWhole)
{
    for (const GraphemeCase &row : graphemeCases()) {
        // Size of the whole row in code points, the unit of the bound. It ends the loop below at
        // the room where the complete text fits.
        std::size_t total = 0;
        for (std::string_view cluster : row.clusters)
            total += codePoints(std::string(cluster));
        for (std::size_t room = 0; room <= total; ++room) {
            std::string kept;
            std::size_t used = 0;
            for (std::string_view cluster : row.clusters) {
                // The cluster is added before the check, so the loop stops at the first one that
                // does not fit, even if a later one would. With clusters of 1, 5 and 1 characters
                // and room for 2, just the first is kept: the result is always a prefix of the
                // text.
                used += codePoints(std::string(cluster));
                if (used > room)
                    break;
                kept += cluster;
            }
            // The 15 is `<TITLE>` (7) plus `</TITLE>` (8). The filler leaves exactly `room`
            // characters for the row's text: with room 3 it is 237 long. The subtraction is
            // unsigned, so a row of more than 240 code points would wrap it round to a huge
            // length.
            const std::string filler(brisklet::MaxTagLineLength - 15 - room, 'x');
            EXPECT_EQ(ComposeTags(title(filler + std::string(row.text))),
                      std::vector<std::string>{"<TITLE>" + filler + kept + "</TITLE>"})
                << row.name << ", room for " << room;
        }
    }
}

// With asciiOnly a character outside ASCII becomes a decimal reference, and by default each
// character of that reference uses up room.
TEST(ComposeTags, AsciiOnlyWritesReferencesCountedAsTheyStand)
{
    const brisklet::ComposeOptions ascii{.asciiOnly = true};
    EXPECT_EQ(ComposeTags(title("Cr\xC3\xA8me br\xC3\xBBl" + Eacute + "e"), ascii),
              std::vector<std::string>{"<TITLE>Cr&#232;me br&#251;l&#233;e</TITLE>"});
    // Both kinds of escaping meet in one text: the quote still becomes `&quot;`, and the emoji
    // U+1F600 becomes its decimal number 128512.
    EXPECT_EQ(ComposeTags(description("a\"" + Grin), ascii),
              std::vector<std::string>{Desc + "a&quot;&#128512;" + End});
    // 234 + 6 fills the 240 of a title; one more character and the reference no longer fits whole.
    EXPECT_EQ(ComposeTags(title(std::string(234, 'a') + Eacute), ascii),
              std::vector<std::string>{"<TITLE>" + std::string(234, 'a') + "&#233;</TITLE>"});
    EXPECT_EQ(ComposeTags(title(std::string(235, 'a') + Eacute), ascii),
              std::vector<std::string>{"<TITLE>" + std::string(235, 'a') + "</TITLE>"});
    // Text that is ASCII already must come out the same with the option as without it.
    EXPECT_EQ(ComposeTags(title("plain"), ascii), ComposeTags(title("plain")));
}

// One row for ComposeTag, which takes a single field and its options instead of a whole TagFields.
struct StyleRow
{
    const char *name;
    std::size_t field;
    std::string text;
    // Rows name just the members they change; the others keep their defaults.
    brisklet::ComposeOptions options;
    std::string expected;
};

void PrintTo(const StyleRow &row, std::ostream *out)
{
    *out << row.name;
}

class ComposeTagStyles : public testing::TestWithParam<StyleRow>
{
};

TEST_P(ComposeTagStyles, WritesTheElementAsThePageNeedsIt)
{
    const StyleRow &row = GetParam();
    const auto tag = brisklet::ComposeTag(row.field, row.text, row.options);
    // An empty text gives no tag, so the result has to be tested before it is dereferenced below.
    ASSERT_TRUE(tag);
    EXPECT_EQ(tag->line, row.expected);
}

using brisklet::TagStyle;

// The XHTML rows follow what XML accepts. A bare `&` is always escaped, although the lower-case
// style leaves `a & b` alone. Names that XML does not define turn into their characters, which are
// then escaped if needed: `&LT;` stands for `<` and comes out as `&lt;`, and `&fjlig;` gives the
// two letters `fj`. A form feed cannot appear in XML even as a reference, so `&#12;` becomes a
// blank.
INSTANTIATE_TEST_SUITE_P(
    Table, ComposeTagStyles,
    testing::Values(
        StyleRow{
            "lower_case_title", 0, "a < b & c", {.style = TagStyle::Lower}, "<title>a &lt; b & c</title>"},
        StyleRow{"lower_case_meta",
                 3,
                 "30 days",
                 {.style = TagStyle::Lower},
                 "<meta name=\"revisit-after\" content=\"30 days\">"},
        StyleRow{
            "http_equiv_meta", 2, "k", {.httpEquiv = true}, "<META HTTP-EQUIV=\"KEYWORDS\" CONTENT=\"k\">"},
        StyleRow{"xhtml_meta_closes_itself",
                 1,
                 "d",
                 {.style = TagStyle::Xhtml},
                 "<meta name=\"description\" content=\"d\" />"},
        StyleRow{"xhtml_escapes_every_ampersand_and_angle",
                 0,
                 "a & b <c> d&e",
                 {.style = TagStyle::Xhtml},
                 "<title>a &amp; b &lt;c&gt; d&amp;e</title>"},
        StyleRow{"xhtml_escapes_in_attributes",
                 4,
                 "\"x\" <y> & z",
                 {.style = TagStyle::Xhtml},
                 "<meta name=\"copyright\" content=\"&quot;x&quot; &lt;y&gt; &amp; z\" />"},
        StyleRow{"xhtml_keeps_the_references_xml_knows",
                 0,
                 "&amp;&lt;&gt;&quot;&apos;&#169;&#xA9;",
                 {.style = TagStyle::Xhtml},
                 "<title>&amp;&lt;&gt;&quot;&apos;&#169;&#xA9;</title>"},
        StyleRow{"xhtml_writes_other_named_references_as_their_character",
                 0,
                 "&copy;&nbsp;&LT;&fjlig;",
                 {.style = TagStyle::Xhtml},
                 "<title>\xC2\xA9\xC2\xA0&lt;fj</title>"},
        StyleRow{"xhtml_and_ascii_write_them_as_numbers",
                 0,
                 "&copy; \xC3\xA9",
                 {.asciiOnly = true, .style = TagStyle::Xhtml},
                 "<title>&#169; &#233;</title>"},
        StyleRow{"xhtml_form_feed_reference_is_no_xml_character",
                 0,
                 "a&#12;b&#x0C;c",
                 {.style = TagStyle::Xhtml},
                 "<title>a b c</title>"}),
    [](const testing::TestParamInfo<StyleRow> &row) { return std::string(row.param.name); });

// The same 300 characters are composed under both counting rules, so the difference in what is
// kept comes from the option alone.
TEST(ComposeTag, ReferencesForAnEncodingCanCountAsTheirCharacter)
{
    std::string text;
    for (int i = 0; i < 300; ++i)
        text += "\xE3\x81\x82"; // U+3042
    const auto asTheyStand = brisklet::ComposeTag(0, text, {.asciiOnly = true});
    // Here the reference counts as the one character it stands for, so 240 of them fit although
    // the finished line is 240 * 8 + 15 = 1935 characters long.
    const auto asOne = brisklet::ComposeTag(0, text, {.asciiOnly = true, .referencesCountAsOne = true});
    ASSERT_TRUE(asTheyStand && asOne);
    EXPECT_EQ(asTheyStand->keptCharacters, 30u); // 240 / 8
    EXPECT_EQ(asOne->keptCharacters, 240u);
    // The full length of the text before the cut. It exceeds the 240 kept, and cut() reports that.
    EXPECT_EQ(asOne->characters, 300u);
    EXPECT_TRUE(asOne->cut());
    EXPECT_EQ(asOne->line, "<TITLE>" + repeat("&#12354;", 240) + "</TITLE>");
    EXPECT_FALSE(brisklet::ComposeTag(0, "short", {})->cut());
    // An empty field yields no tag at all, not an element with empty content.
    EXPECT_FALSE(brisklet::ComposeTag(0, "", {}));
}

} // namespace
