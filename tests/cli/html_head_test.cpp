// The head as the parser sees it: reading only up to the body must give what reading the whole page
// gives, for pages where stopping early is tempting and wrong.

#include "cli/html_head.h"

#include <gtest/gtest.h>

#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using brisklet::HeadTag;
using brisklet::HtmlHead;

struct Row
{
    const char *name;
    std::string page;
};

void PrintTo(const Row &row, std::ostream *out)
{
    *out << row.name;
}

std::string filler()
{
    std::string out;
    for (int i = 0; i < 200; ++i)
        out += "<p>Some text of the body, line " + std::to_string(i) + ".</p>\n";
    return out;
}

std::string described(const HtmlHead &head)
{
    std::string out;
    for (std::size_t k = 0; k < brisklet::HeadTagCount; ++k) {
        out += "kind " + std::to_string(k) + ":";
        for (const HtmlHead::Element &e : head.elements(static_cast<HeadTag>(k)))
            out += " [" + std::to_string(e.begin) + "," + std::to_string(e.end) + (e.inHead ? " head" : "") +
                   (e.hasEndTag ? " end" : "") + "]";
        out += "\n";
    }
    out += "insert at " + std::to_string(head.insertionPoint()) +
           (head.insertsAfterContent() ? " after" : "") + " indent '" + head.indentation() + "' encoding " +
           head.declaredEncoding().value_or("none") + "\n";
    return out;
}

class StoppingAtTheBody : public testing::TestWithParam<Row>
{
};

// The head's findings, or the reason the page is refused.
std::string describedReading(const std::string &page, bool wholePage)
{
    try {
        return described(HtmlHead(page, wholePage));
    } catch (const std::runtime_error &e) {
        return std::string("refused: ") + e.what();
    }
}

TEST_P(StoppingAtTheBody, GivesWhatTheWholePageGives)
{
    const std::string &page = GetParam().page;
    EXPECT_EQ(describedReading(page, false), describedReading(page, true));
}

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
        Row{"microdata_meta_in_the_body",
            "<html><head><title>A</title></head><body><meta itemprop=name content=x>" + filler()},
        Row{"uppercase_svg_title_then_a_body_meta",
            "<HTML><HEAD></HEAD><BODY><SVG><TITLE>I</TITLE></SVG><META NAME=COPYRIGHT CONTENT=c>" +
                filler()}),
    [](const testing::TestParamInfo<Row> &row) { return std::string(row.param.name); });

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
    ASSERT_EQ(row.page.substr(0, row.parsedUpTo.size()), row.parsedUpTo);
    EXPECT_EQ(HtmlHead(row.page).parsedLength(), row.parsedUpTo.size());
    EXPECT_EQ(HtmlHead(row.page, true).parsedLength(), row.page.size());
}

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

} // namespace
