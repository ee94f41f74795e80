// The head as the parser sees it: reading only up to the body must give what reading the whole page
// gives, for pages where stopping early is tempting and wrong.

#include "cli/html_head.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using brisklet::Field;
using brisklet::HtmlHead;

// Holds HtmlHead to four things: that reading up to the body finds what reading the whole page
// finds, how far it reads, which encoding it reports, and whether two pages' trees differ. Each
// has a parameterized suite, where a row struct carries a page with what is expected of it and the
// row's name becomes the test's name. For the first, a reading is turned into one string, findings
// or refusal alike, so that two readings compare at once. Plain tests add what rows do not suit: a
// sweep over byte offsets, skipped spans, and a failed assertion.
struct Row
{
    const char *name;
    std::string page;
};

// GoogleTest finds this function by the type of its argument, so it has to stand in the same
// namespace as Row. Without it a failing test would print the struct's raw bytes instead of a
// name.
void PrintTo(const Row &row, std::ostream *out)
{
    *out << row.name;
}

// Comes to 7890 bytes, as a line is 38, 39 or 40 bytes long for a number of one, two or three
// digits. It holds no title, meta or body tag, so whatever matters to the head in a row's page is
// what the row itself spells out.
std::string filler()
{
    std::string out;
    for (int i = 0; i < 200; ++i)
        out += "<p>Some text of the body, line " + std::to_string(i) + ".</p>\n";
    return out;
}

// Everything goes into one string in a fixed order, so a single comparison covers it all and a
// failure shows the line that differs. In "<html><head><title>A</title>" the title spans bytes 12
// to 28 and would be written as " [12,28 head end]".
std::string described(const HtmlHead &head)
{
    std::string out;
    // Walking the kinds by number covers a new Field as soon as FieldCount grows. A kind without
    // elements still gets its line, so a missing element shows up as a changed line and not as a
    // shift of those below.
    for (std::size_t k = 0; k < brisklet::FieldCount; ++k) {
        out += "kind " + std::to_string(k) + ":";
        for (const HtmlHead::Element &e : head.elements(static_cast<Field>(k)))
            out += " [" + std::to_string(e.begin) + "," + std::to_string(e.end) + (e.inHead ? " head" : "") +
                   (e.hasEndTag ? " end" : "") + "]";
        out += "\n";
    }
    // The quotes round the indentation make blanks and tabs visible in a failure message. A page
    // that declares no encoding is written as "none".
    out += "insert at " + std::to_string(head.insertionPoint()) +
           (head.insertsAfterContent() ? " after" : "") + " indent '" + head.indentation() + "' encoding " +
           head.declaredEncoding().value_or("none") + "\n";
    const HtmlHead::StyleVotes &v = head.otherStyle();
    out += std::string(head.isXml() ? "xml" : "html") + " votes " + std::to_string(v.lower) + "/" +
           std::to_string(v.upper) + "/" + std::to_string(v.closed) + "/" + std::to_string(v.open) + "\n";
    return out;
}

class StoppingAtTheBody : public testing::TestWithParam<Row>
{
};

// The head's findings, or the reason the page is refused.
std::string describedReading(const std::string &page, bool wholePage)
{
    // The reason for a refusal becomes part of the compared text, so both readings must refuse in
    // the same words, not merely both refuse. Other exception types are not caught here and fail
    // the test.
    try {
        return described(HtmlHead(page, wholePage));
    } catch (const std::runtime_error &e) {
        return std::string("refused: ") + e.what();
    }
}

TEST_P(StoppingAtTheBody, GivesWhatTheWholePageGives)
{
    const std::string &page = GetParam().page;
    // With false the parser may stop at the body, with true it has to read to the end, which makes
    // the second reading the reference for the first.
    EXPECT_EQ(describedReading(page, false), describedReading(page, true));
}

// Some rows put a body tag where it is no element (a comment, a script, the title), some put a
// title or meta far behind the real body tag, and some show a title that is only text, as in a
// script, a textarea or an attribute. The function at the end supplies the test names, which
// GoogleTest wants unique and made of letters, digits and underscores only.
INSTANTIATE_TEST_SUITE_P(
    HtmlHead, StoppingAtTheBody,
    testing::Values(
        Row{"plain_page",
            "<!DOCTYPE html>\n<html>\n<head>\n  <meta charset=\"utf-8\">\n  <title>T</title>\n</head>\n"
            "<body class=\"home\">\n" +
                filler() + "</body>\n</html>\n"},
        Row{"title_in_the_body",
            "<html><head><title>A</title></head><body>" + filler() + "<title>B</title></body>"},
        Row{"meta_in_the_body",
            "<html><head></head><body>" + filler() + "<META name=keywords content=k></body>"},
        Row{"body_tag_in_a_comment", "<html><head><!-- <body> --><title>A</title></head><body>" + filler()},
        Row{"body_tag_in_a_script",
            "<html><head><script>x = '<body>';</script><title>A</title></head><body>" + filler()},
        Row{"body_tag_with_a_quoted_bracket",
            "<html><head><title>A</title></head><body onload=\"a > b\">" + filler()},
        Row{"body_tag_in_the_title",
            "<html><head><title><body></title><meta name=copyright content=c></head><body>" + filler()},
        Row{"body_tag_in_a_template",
            "<html><head><template><body></template><title>A</title></head><body>" + filler()},
        Row{"body_implied_before_its_tag", "<html><head><title>A</title></head>text<body>" + filler()},
        Row{"meta_after_the_head_end_tag",
            "<html><head><title>A</title></head>\n<meta name=description content=d>\n"
            "<body>" +
                filler()},
        Row{"unclosed_title_before_a_body_tag", "<html><head><title>A<body>" + filler()},
        Row{"no_body_tag", "<html><head><title>A</title></head>" + filler()},
        Row{"frameset",
            "<html><head><title>A</title></head><frameset><frame src=a></frameset><body>" + filler()},
        Row{"uppercase_body", "<HTML><HEAD><TITLE>A</TITLE></HEAD><BODY BGCOLOR=white>" + filler()},
        Row{"charset_in_the_body",
            "<html><head><title>A</title></head><body>" + filler() + "<meta charset=latin1>"},
        Row{"svg_title_then_a_body_title",
            "<html><head></head><body><svg><title>I</title></svg>" + filler() + "<title>B</title>"},
        Row{"svg_title_holding_a_meta",
            "<html><head></head><body><svg><title><meta name=keywords content=k></title></svg>" + filler()},
        Row{"html_element_inside_svg_then_a_title",
            "<html><head></head><body><svg><p>x<title>B</title></svg>" + filler()},
        Row{"html_end_tag_inside_svg_then_a_title",
            "<html><head></head><body><div><svg><g></div><title>B</title>" + filler()},
        Row{"math_closed_by_the_svg_end_tag",
            "<html><head></head><body><svg><math></svg><title>B</title>" + filler()},
        Row{"cdata_in_svg", "<html><head></head><body><svg><![CDATA[<title>x</title>]]></svg>" + filler()},
        Row{"title_in_a_body_script",
            "<html><head></head><body><script>document.write('<title>x</title>')</script>" + filler()},
        Row{"title_after_a_body_script",
            "<html><head></head><body><script>x</script ><title>B</title>" + filler()},
        Row{"title_in_a_textarea", "<html><head></head><body><textarea><title>x</textarea>" + filler()},
        Row{"title_in_an_attribute", "<html><head></head><body><p data-x='<title>'>" + filler()},
        Row{"title_in_a_short_comment", "<html><head></head><body><!--><title>B</title>" + filler()},
        Row{"iframe_inside_a_select_is_no_raw_text",
            "<html><head></head><body><select><iframe></select><title>B</title>" + filler()},
        Row{"select_closed_by_another_select_then_a_title",
            "<html><head></head><body><select><iframe> --><select><foreignObject><title>B</title>" +
                filler()},
        Row{"xhtml_namespace_from_an_html_tag_in_the_body",
            "<html><head><title>A</title><meta charset=utf-8 /></head><body>" + filler() +
                "<html xmlns=\"http://www.w3.org/1999/xhtml\">"},
        Row{"microdata_meta_in_the_body",
            "<html><head><title>A</title></head><body><meta itemprop=name content=x>" + filler()},
        Row{"uppercase_svg_title_then_a_body_meta",
            "<HTML><HEAD></HEAD><BODY><SVG><TITLE>I</TITLE></SVG><META NAME=COPYRIGHT CONTENT=c>" +
                filler()}),
    [](const testing::TestParamInfo<Row> &row) { return std::string(row.param.name); });

// The body is first searched for a title or meta start tag many bytes at a time: one at each place
// of such a step, the last bytes of the body among them, in any case, must still be seen.
TEST(HtmlHead, SeesABodyTitleOrMetaWhereverItStands)
{
    // The last element has no end tag, so that page ends with the start tag itself and a search
    // that leaves out its final bytes would miss it.
    for (const std::string element : {"<TiTlE>B</TiTlE>", "<mEtA name=keywords content=k>", "<title>"}) {
        // The text before the body's content is 25 bytes long, so the element starts at bytes 25
        // to 164. With 140 offsets in a row, every position within a step of up to 140 bytes is
        // met at least once.
        for (std::size_t offset = 0; offset < 140; ++offset) {
            const std::string page = "<html><head></head><body>" + std::string(offset, 'x') + element;
            // An ASSERT ends the test at the first mismatch, so one broken step does not print up
            // to 420 pairs of readings.
            ASSERT_EQ(describedReading(page, false), describedReading(page, true))
                << element << " after " << offset << " bytes of the body";
        }
    }
}

// The expected stop is written as text and not as a number, so a row can be read and changed
// without counting bytes. Where parsedUpTo equals the page, no early stop is expected.
struct StopRow
{
    const char *name;
    std::string page;
    std::string parsedUpTo; // the page's start that the parser is given
};

void PrintTo(const StopRow &row, std::ostream *out)
{
    *out << row.name;
}

class ParsedLength : public testing::TestWithParam<StopRow>
{
};

// Stopping early is where the time goes on a large page: it must happen wherever it is safe, not
// only give the same answers when it does.
TEST_P(ParsedLength, StopsRightAfterTheBodyStartTagWhereItMay)
{
    const StopRow &row = GetParam();
    // Only the lengths are compared below, so a slip in a row's parsedUpTo could pass for a real
    // stop. This makes sure first that it is a prefix of the page.
    ASSERT_EQ(row.page.substr(0, row.parsedUpTo.size()), row.parsedUpTo);
    // For plain_page this is 41: 6 for html, 6 for head, 16 for the title element, 7 for the head
    // end tag and 6 for the body tag.
    EXPECT_EQ(HtmlHead(row.page).parsedLength(), row.parsedUpTo.size());
    EXPECT_EQ(HtmlHead(row.page, true).parsedLength(), row.page.size());
}

// A quoted bracket in the body tag, an earlier body tag in a comment and a real meta in the body
// each call for the full page. A title inside an svg, a meta with itemprop and a title in a
// comment do not. The byte order mark counts towards the length with its three bytes.
INSTANTIATE_TEST_SUITE_P(
    HtmlHead, ParsedLength,
    testing::Values(
        StopRow{"plain_page", "<html><head><title>A</title></head><body>" + filler(),
                "<html><head><title>A</title></head><body>"},
        StopRow{"body_tag_with_attributes",
                "<HTML><HEAD><TITLE>A</TITLE></HEAD><BODY BGCOLOR=white class=\"a b\">" + filler(),
                "<HTML><HEAD><TITLE>A</TITLE></HEAD><BODY BGCOLOR=white class=\"a b\">"},
        StopRow{"quoted_bracket_in_the_body_tag", "<html><head></head><body onload=\"a > b\">" + filler(),
                "<html><head></head><body onload=\"a > b\">" + filler()},
        StopRow{"byte_order_mark", "\xEF\xBB\xBF<head><title>A</title></head><body>" + filler(),
                "\xEF\xBB\xBF<head><title>A</title></head><body>"},
        StopRow{"body_tag_in_a_comment_first", "<head><!-- <body> --></head><body class=x>" + filler(),
                "<head><!-- <body> --></head><body class=x>" + filler()},
        StopRow{"meta_in_the_body", "<head></head><body>" + filler() + "<meta name=keywords content=k>",
                "<head></head><body>" + filler() + "<meta name=keywords content=k>"},
        StopRow{"inline_svg_title",
                "<head><title>A</title></head><body><svg viewBox=\"0 0 8 8\"><title>Icon</title>"
                "<path d=\"M0 0h8\"/></svg>" +
                    filler(),
                "<head><title>A</title></head><body>"},
        StopRow{"microdata_meta_and_a_title_in_a_comment",
                "<head></head><body><meta itemprop=name content=x><!-- <title>x</title> -->" + filler(),
                "<head></head><body>"}),
    [](const testing::TestParamInfo<StopRow> &row) { return std::string(row.param.name); });

struct EncodingRow
{
    const char *name;
    std::string page;
    std::string encoding; // "none" for none
};

void PrintTo(const EncodingRow &row, std::ostream *out)
{
    *out << row.name;
}

class DeclaredEncoding : public testing::TestWithParam<EncodingRow>
{
};

TEST_P(DeclaredEncoding, IsReadOnlyWhereItIsDeclared)
{
    // An absent encoding is turned into "none", so rows with and without a declaration go through
    // the same comparison.
    EXPECT_EQ(HtmlHead(GetParam().page).declaredEncoding().value_or("none"), GetParam().encoding);
}

// Names are expected in lower case with the blanks round them gone: " Windows-1252 " gives
// "windows-1252". An XML declaration counts when it ends in a bare bracket, but not when its end
// is only found further down in the page's body.
INSTANTIATE_TEST_SUITE_P(
    HtmlHead, DeclaredEncoding,
    testing::Values(
        EncodingRow{"xml_declaration",
                    "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<html><head></head></html>",
                    "iso-8859-1"},
        EncodingRow{"xml_declaration_closed_by_a_bare_bracket",
                    "<?xml version='1.0' encoding='utf-8'>\n<html><head></head></html>", "utf-8"},
        EncodingRow{"xml_declaration_quote_left_open",
                    "<?xml version=\"1.0\" encoding=\"iso-8859-1><html><head><title>T</title></head>"
                    "<body><?php echo \"x\" ?></body></html>",
                    "none"},
        EncodingRow{"xml_declaration_open_to_a_later_close",
                    "<?xml version=\"1.0\" <html><head></head><body><p>encoding='koi8-r'?></p></body></html>",
                    "none"},
        EncodingRow{"meta_charset_with_blanks", "<head><meta charset=\" Windows-1252 \"></head>",
                    "windows-1252"},
        EncodingRow{"meta_charset", "<head><meta charset=utf-8></head>", "utf-8"}),
    [](const testing::TestParamInfo<EncodingRow> &row) { return std::string(row.param.name); });

struct TreeRow
{
    const char *name;
    std::string before;
    std::string after;
    bool differs;
};

void PrintTo(const TreeRow &row, std::ostream *out)
{
    *out << row.name;
}

class TreeDifference : public testing::TestWithParam<TreeRow>
{
};

// The net under the page update: two pages' trees compared, as the update compares the old page
// with the new one.
TEST_P(TreeDifference, FindsWhatABrowserWouldReadDifferently)
{
    const TreeRow &row = GetParam();
    // Both parses draw on this one budget, so it is sized by the two pages together.
    brisklet::ParseBudget budget = brisklet::ParseBudget::forPage(row.before.size() + row.after.size());
    const HtmlHead before = HtmlHead::written(row.before, row.before.size(), budget);
    const HtmlHead after = HtmlHead::written(row.after, row.after.size(), budget);
    // The difference comes back as optional text, and only its presence is compared with the row.
    // The text is printed on failure, to show what was found where nothing was expected.
    EXPECT_EQ(after.treeDifference(before.tree({}), {}).has_value(), row.differs)
        << after.treeDifference(before.tree({}), {}).value_or("");
}

// Blanks at the edges of text and between elements do not count, so " x " equals "x". In
// doctype_swallows_the_page the doctype lacks its bracket and runs on to the one that ends the
// title tag, so the title is lost as an element.
INSTANTIATE_TEST_SUITE_P(
    HtmlHead, TreeDifference,
    testing::Values(TreeRow{"same_page", "<!DOCTYPE html><head><title>T</title></head><p>x",
                            "<!DOCTYPE html><head><title>T</title></head><p>x", false},
                    TreeRow{"blank_lines_around_elements",
                            "<head>\n  <title>T</title>\n\n</head>\n<p> x </p>",
                            "<head><title>T</title></head><p>x</p>", false},
                    TreeRow{"text_changed", "<p>one</p>", "<p>two</p>", true},
                    TreeRow{"attribute_changed", "<p class=a>x</p>", "<p class=b>x</p>", true},
                    TreeRow{"attribute_added", "<p>x</p>", "<p hidden>x</p>", true},
                    TreeRow{"comment_changed", "<!-- a --><p>x</p>", "<!-- b --><p>x</p>", true},
                    TreeRow{"doctype_swallows_the_page", "<!DOCTYPE html>\n<title>T</title>",
                            "<!DOCTYPE html\n<title>T</title>", true},
                    TreeRow{"element_moved_from_head_to_body", "<head><link rel=a></head><p>x",
                            "<head></head><p>x<link rel=a>", true},
                    TreeRow{"nesting_changed", "<div><p>x</p></div>", "<div></div><p>x</p>", true},
                    TreeRow{"unknown_element_renamed", "<x-a>t</x-a>", "<x-b>t</x-b>", true}),
    [](const testing::TestParamInfo<TreeRow> &row) { return std::string(row.param.name); });

TEST(HtmlHead, TreeDifferenceLeavesOutTheSkippedElementsOnEachSide)
{
    // The title stands before the link in one page and after it in the other, with other text and
    // letter case. The trees can only be equal if each side leaves out its own title.
    const std::string before = "<head><title>A</title><link rel=x></head>";
    const std::string after = "<head><link rel=x>\n<TITLE>Bee</TITLE></head>";
    brisklet::ParseBudget budget = brisklet::ParseBudget::forPage(1000);
    const HtmlHead old = HtmlHead::written(before, before.size(), budget);
    const HtmlHead now = HtmlHead::written(after, after.size(), budget);
    // Spans are byte offsets with the end excluded. The old title starts after the 6 bytes of the
    // head tag and is 16 long, giving 22; the new one starts after 6 + 12 + 1 bytes and is 18
    // long, giving 37. They must be changed along with the two strings above.
    const brisklet::Span oldTitle{6, 22}, newTitle{19, 37};
    EXPECT_EQ(now.treeDifference(old.tree({oldTitle}), {newTitle}), std::nullopt);
    // With nothing skipped on the old side its title has no counterpart, which proves that the
    // equality above comes from the spans and not from titles being ignored.
    EXPECT_NE(now.treeDifference(old.tree({}), {newTitle}), std::nullopt);
}

// Outside a parse, a failed assertion anywhere in the program ends it as glibc's own handler would.
extern "C" [[noreturn]] void __assert_fail(const char *, const char *, unsigned int, const char *) noexcept;

TEST(HtmlHeadDeathTest, AnAssertionOutsideAParseStillEndsTheProgram)
{
    // EXPECT_DEATH runs the call in a child process and matches its standard error against the
    // pattern, so the test program itself survives.
    EXPECT_DEATH(__assert_fail("x > 0", "file.c", 12, "f"), "file.c:12: f: Assertion `x > 0' failed");
}

} // namespace
