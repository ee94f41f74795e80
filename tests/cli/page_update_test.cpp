// The page engine: which bytes change when tags are written into real-world heads, and which never do.

#include "cli/page_update.h"

#include "tests/support/program_run.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

using brisklet::PageFields;
using brisklet::PageRefused;
using brisklet::PageUpdate;

// Tests name just the fields they set, as in `Given{.title = "T"}`, and designated initialisers
// must follow the order of declaration: title before description before keywords, and so on. A
// field that is left out stays empty as an optional, which is not the same as a field set to "":
// the first leaves the page's element alone, the second removes it.
struct Given
{
    // The `{}` initialisers give a row that skips a member a std::nullopt there.
    std::optional<std::string> title{}, description{}, keywords{}, revisitAfter{}, copyright{};

    // The list is positional and its five values share one type, so swapping two of them would
    // still compile and would write, say, the description into the KEYWORDS element. Keep this
    // order in step with the members of PageFields.
    PageFields fields() const { return {title, description, keywords, revisitAfter, copyright}; }
};

// One page before and after an update. Both tests of HeadShapes and the XHTML test near the end
// run over the same rows, so a new row has to hold for a first run, for a second run, and, if its
// result is written as XHTML, for an XML parser too.
struct Row
{
    // Becomes the last part of the test's name and, for XHTML rows, a file name. GoogleTest
    // accepts letters, digits and underscores there and needs each name to be unique. The XHTML
    // test also reads a file's name up to the first space, so a space here would break it.
    const char *name;
    // Raw bytes, not text in one known encoding: rows hold UTF-8, single windows-1252 bytes such
    // as \xE9, ISO-2022-JP escape sequences and CRLF line ends.
    std::string page;
    // The fields to write. A given field replaces its element where the head has one and adds it
    // where there is none; "" takes it out.
    Given given;
    // The whole page after the update, compared byte for byte, so a row also proves that nothing
    // outside the edited elements moved: not a line end, a quote or the case of a neighbouring
    // tag.
    std::string expected;
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter. Without it a
// failing test would show the raw bytes of the struct in place of the row's name.
void PrintTo(const Row &row, std::ostream *out)
{
    *out << row.name;
}

// The table is a static inside a function, built at the first call and kept until the program
// ends. That way it is ready whenever the suite's instantiation asks for it, whatever the order in
// which globals are set up, and the XHTML test can loop over the same rows.
const std::vector<Row> &headShapes()
{
    // In html5_indented_head the old title is replaced where it stands, while the description,
    // which the head lacks, gets its own line before `</head>` with the title line's two spaces of
    // indent. Rows with a title in a comment, script or template expect a new title, as browsers
    // do not take those for the page's own. A hex escape in a literal swallows every hex digit
    // after it, so `\xA9` followed by the letter e has to be split into two literals, as the row
    // with the keywords "brûlée" does; joining them would not compile.
    static const std::vector<Row> rows{
        {"html5_indented_head",
         "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n  <meta charset=\"utf-8\">\n  "
         "<title>Old</title>\n</head>\n"
         "<body>\n<p>Text</p>\n</body>\n</html>\n",
         {.title = "New", .description = "Bread"},
         "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n  <meta charset=\"utf-8\">\n  <title>New</title>\n"
         "  <meta name=\"description\" content=\"Bread\">\n</head>\n<body>\n<p>Text</p>\n</body>\n</html>\n"},
        {"uppercase_head_on_one_line",
         "<HTML><HEAD><TITLE>Old</TITLE></HEAD><BODY>Text</BODY></HTML>\n",
         {.copyright = "&copy; 1998 Me"},
         "<HTML><HEAD><TITLE>Old</TITLE>\n<META NAME=\"COPYRIGHT\" CONTENT=\"&copy; 1998 "
         "Me\">\n</HEAD><BODY>Text</BODY>"
         "</HTML>\n"},
        {"xhtml_self_closing_metas",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 "
         "Strict//EN\" "
         "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd\">\n<html "
         "xmlns=\"http://www.w3.org/1999/xhtml\">\n"
         "<head>\n\t<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\" />\n"
         "\t<meta name=\"keywords\" content=\"old\" />\n\t<title>T</title>\n</head>\n<body/>\n</html>\n",
         {.keywords = "bread, rye"},
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 "
         "Strict//EN\" "
         "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd\">\n<html "
         "xmlns=\"http://www.w3.org/1999/xhtml\">\n"
         "<head>\n\t<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\" />\n"
         "\t<meta name=\"keywords\" content=\"bread, rye\" "
         "/>\n\t<title>T</title>\n</head>\n<body/>\n</html>\n"},
        {"unquoted_attributes",
         "<html><head>\n<meta name=description content=old>\n<meta name=revisit-after "
         "content=7>\n</head></html>",
         {.description = "new", .revisitAfter = "30 days"},
         "<html><head>\n<meta name=\"description\" content=\"new\">\n<meta name=\"revisit-after\" "
         "content=\"30 days\">\n"
         "</head></html>"},
        {"attributes_over_lines_in_any_order_and_case",
         "<head>\n    <Meta\n      CONTENT='old words'\n      NaMe=\"Description\"\n    >\n    "
         "<TiTlE>x</tItLe>\n</head>\n",
         {.title = "y", .description = "new words"},
         "<head>\n    <META NAME=\"DESCRIPTION\" CONTENT=\"new words\">\n    <TITLE>y</TITLE>\n</head>\n"},
        {"conditional_comment_in_head",
         "<html>\n<head>\n<!--[if lt IE 9]><title>Old IE</title><![endif]-->\n<title>Real</title>\n"
         "<!--[if IE]><meta name=\"copyright\" content=\"ie\"><![endif]-->\n</head>\n</html>\n",
         {.title = "New", .copyright = "Me"},
         "<html>\n<head>\n<!--[if lt IE 9]><title>Old IE</title><![endif]-->\n<title>New</title>\n"
         "<!--[if IE]><meta name=\"copyright\" content=\"ie\"><![endif]-->\n<meta name=\"copyright\" "
         "content=\"Me\">\n"
         "</head>\n</html>\n"},
        {"head_with_only_a_title",
         "<html>\n<head>\n<title>Home</title>\n</head>\n<body></body>\n</html>\n",
         {.description = "About us", .keywords = "us"},
         "<html>\n<head>\n<title>Home</title>\n<meta name=\"description\" content=\"About us\">\n"
         "<meta name=\"keywords\" content=\"us\">\n</head>\n<body></body>\n</html>\n"},
        {"empty_head",
         "<html><head></head><body></body></html>\n",
         {.title = "T"},
         "<html><head>\n<title>T</title>\n</head><body></body></html>\n"},
        {"no_head_start_tag",
         "<!DOCTYPE html>\n<html>\n<body>\n<p>x</p>\n</body>\n</html>\n",
         {.title = "T"},
         "<!DOCTYPE html>\n<html>\n<TITLE>T</TITLE>\n<body>\n<p>x</p>\n</body>\n</html>\n"},
        {"no_head_and_indented_body",
         "<html>\n  <body>x</body>\n</html>\n",
         {.title = "T", .keywords = "k"},
         "<html>\n  <TITLE>T</TITLE>\n  <META NAME=\"KEYWORDS\" CONTENT=\"k\">\n  <body>x</body>\n</html>\n"},
        {"no_head_with_a_title",
         "<!DOCTYPE html><html>\n<title>Old</title>\n<p>x",
         {.title = "New", .description = "d"},
         "<!DOCTYPE html><html>\n<title>New</title>\n<meta name=\"description\" content=\"d\">\n<p>x"},
        {"comment_before_implied_head",
         "<!DOCTYPE html><html><!-- built --><body>x",
         {.title = "T"},
         "<!DOCTYPE html><html><!-- built -->\n<TITLE>T</TITLE>\n<body>x"},
        {"crlf_lines",
         "<html>\r\n<head>\r\n\t<title>Old</title>\r\n</head>\r\n<body>\r\n</body>\r\n</html>\r\n",
         {.title = "New", .copyright = "Me"},
         "<html>\r\n<head>\r\n\t<title>New</title>\r\n\t<meta name=\"copyright\" "
         "content=\"Me\">\r\n</head>\r\n<body>\r\n"
         "</body>\r\n</html>\r\n"},
        {"byte_order_mark",
         "\xEF\xBB\xBF<html><head>\n<title>Old</title>\n</head></html>\n",
         {.title = "Caf\xC3\xA9"},
         "\xEF\xBB\xBF<html><head>\n<title>Caf\xC3\xA9</title>\n</head></html>\n"},
        {"title_in_a_comment",
         "<html><head>\n<!-- <title>Not this</title> -->\n</head></html>\n",
         {.title = "T"},
         "<html><head>\n<!-- <title>Not this</title> -->\n<title>T</title>\n</head></html>\n"},
        {"title_in_a_script",
         "<html><head>\n<script>document.write('<title>Not this</title><meta "
         "name=\"description\">');</script>\n</head>"
         "</html>\n",
         {.title = "T", .description = "D"},
         "<html><head>\n<script>document.write('<title>Not this</title><meta "
         "name=\"description\">');</script>\n"
         "<title>T</title>\n<meta name=\"description\" content=\"D\">\n</head></html>\n"},
        {"title_in_a_template",
         "<html><head>\n<template><title>Not this</title></template>\n</head></html>\n",
         {.title = "T"},
         "<html><head>\n<template><title>Not this</title></template>\n<title>T</title>\n</head></html>\n"},
        {"title_in_svg_in_the_body",
         "<html><head>\n<title>Old</title>\n</head><body><svg><title>Icon</title><![CDATA[<title>x</"
         "title>]]></svg>"
         "</body></html>\n",
         {.title = "New"},
         "<html><head>\n<title>New</title>\n</head><body><svg><title>Icon</title><![CDATA[<title>x</"
         "title>]]></svg>"
         "</body></html>\n"},
        {"text_that_only_looks_like_a_tag",
         "<html><head>\n<title>&lt;title&gt;</title>\n<style>/* <meta name=keywords> "
         "*/</style>\n</head></html>\n",
         {.keywords = "k"},
         "<html><head>\n<title>&lt;title&gt;</title>\n<style>/* <meta name=keywords> */</style>\n"
         "<meta name=\"keywords\" content=\"k\">\n</head></html>\n"},
        {"empty_field_removes_its_line",
         "<head>\n  <title>T</title>\n  <meta name=\"keywords\" content=\"old\">\n  <meta "
         "charset=utf-8>\n</head>\n",
         {.keywords = ""},
         "<head>\n  <title>T</title>\n  <meta charset=utf-8>\n</head>\n"},
        {"empty_field_removes_an_element_inside_a_line",
         "<head><title>T</title><meta name=keywords content=old></head>\n",
         {.keywords = ""},
         "<head><title>T</title></head>\n"},
        {"empty_field_for_the_last_element_and_an_insertion",
         "<head>\n  <title>T</title>\n  <meta name=\"keywords\" content=\"old\">\n</head>\n",
         {.keywords = "", .copyright = "Me"},
         "<head>\n  <title>T</title>\n  <meta name=\"copyright\" content=\"Me\">\n</head>\n"},
        {"empty_field_without_an_element",
         "<head><title>T</title></head>\n",
         {.description = ""},
         "<head><title>T</title></head>\n"},
        {"fields_not_given_are_left_alone",
         "<head>\n<title>Old</title>\n<meta name=description content=\"Old words\">\n</head>\n",
         {.description = "New words"},
         "<head>\n<title>Old</title>\n<meta name=\"description\" content=\"New words\">\n</head>\n"},
        {"other_encoding_gets_references",
         "<html><head>\n<meta "
         "charset=\"windows-1252\">\n<title>Caf\xE9</title>\n</head><body>\xE9t\xE9</body></html>\n",
         {.title = "Caf\xC3\xA9 \xE2\x82\xAC"},
         "<html><head>\n<meta charset=\"windows-1252\">\n<title>Caf&#233; "
         "&#8364;</title>\n</head><body>\xE9t\xE9</body>"
         "</html>\n"},
        {"content_type_declares_latin1",
         "<html><head>\n<meta http-equiv=\"content-type\" content=\"text/html; "
         "charset=ISO-8859-1\">\n</head></html>\n",
         {.copyright = "\xC2\xA9 Me"},
         "<html><head>\n<meta http-equiv=\"content-type\" content=\"text/html; charset=ISO-8859-1\">\n"
         "<meta name=\"copyright\" content=\"&#169; Me\">\n</head></html>\n"},
        {"undeclared_ascii_page_gets_references",
         "<html><head>\n<title>x</title>\n</head></html>\n",
         {.title = "\xC3\xA9"},
         "<html><head>\n<title>&#233;</title>\n</head></html>\n"},
        {"undeclared_latin1_page_gets_references",
         "<HTML><HEAD><TITLE>Caf\xE9</TITLE></HEAD><BODY>\xE9t\xE9</BODY></HTML>",
         {.title = "Caf\xC3\xA9 cr\xC3\xA8me"},
         "<HTML><HEAD><TITLE>Caf&#233; cr&#232;me</TITLE></HEAD><BODY>\xE9t\xE9</BODY></HTML>"},
        {"undeclared_iso_2022_jp_page_gets_references_at_a_tag_boundary",
         "<html><head>\n<title>\x1B$BF|K\\\x1B(B</title>\n</head><body>\x1B$B$3$s\x1B(B</body></html>\n",
         {.title = "\xE6\x97\xA5\xE6\x9C\xAC"},
         "<html><head>\n<title>&#26085;&#26412;</title>\n</head><body>\x1B$B$3$s\x1B(B</body></html>\n"},
        {"utf8_declared_by_the_xml_declaration",
         "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<html xmlns=\"http://www.w3.org/1999/xhtml\"><head>\n"
         "<title>x</title>\n</head><body/></html>\n",
         {.title = "\xC3\xA9"},
         "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<html xmlns=\"http://www.w3.org/1999/xhtml\"><head>\n"
         "<title>\xC3\xA9</title>\n</head><body/></html>\n"},
        {"xhtml_text_escaped_for_xml",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<html xmlns=\"http://www.w3.org/1999/xhtml\">\n<head>\n"
         "  <title>Old</title>\n</head>\n<body><p>x</p></body>\n</html>\n",
         {.title = "Fish & Chips <b> &copy; &amp; &#169; &LT;",
          .description = "say \"hi\" & <go>",
          .copyright = "&copy; 1999 A&B"},
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<html xmlns=\"http://www.w3.org/1999/xhtml\">\n<head>\n"
         "  <title>Fish &amp; Chips &lt;b&gt; \xC2\xA9 &amp; &#169; &lt;</title>\n"
         "  <meta name=\"description\" content=\"say &quot;hi&quot; &amp; &lt;go&gt;\" />\n"
         "  <meta name=\"copyright\" content=\"\xC2\xA9 1999 A&amp;B\" "
         "/>\n</head>\n<body><p>x</p></body>\n</html>\n"},
        {"xhtml_by_its_namespace_without_an_encoding",
         "<!DOCTYPE html>\n<html "
         "xmlns=\"http://www.w3.org/1999/xhtml\"><head><title>T</title></head><body/></html>\n",
         {.keywords = "cr\xC3\xA8me, br\xC3\xBBl\xC3\xA9"
                      "e & more",
          .revisitAfter = "7 days"},
         "<!DOCTYPE html>\n<html xmlns=\"http://www.w3.org/1999/xhtml\"><head><title>T</title>\n"
         "<meta name=\"keywords\" content=\"cr&#232;me, br&#251;l&#233;e &amp; more\" />\n"
         "<meta name=\"revisit-after\" content=\"7 days\" />\n</head><body/></html>\n"},
        {"html5_page_closing_its_empty_elements_gets_xhtml",
         "<!DOCTYPE html>\n<html lang=\"en\">\n  <head>\n    <meta charset=\"utf-8\" />\n    "
         "<title>Old</title>\n"
         "    <link rel=\"index\" href=\"genindex.html\" />\n  </head><body><p>x</p></body>\n</html>\n",
         {.title = "A & B", .keywords = "k"},
         "<!DOCTYPE html>\n<html lang=\"en\">\n  <head>\n    <meta charset=\"utf-8\" />\n    <title>A &amp; "
         "B</title>\n"
         "    <link rel=\"index\" href=\"genindex.html\" />\n    <meta name=\"keywords\" content=\"k\" />\n"
         "  </head><body><p>x</p></body>\n</html>\n"},
        {"mostly_lower_case_head_gets_lower_case",
         "<html><head>\n<META charset=utf-8>\n<link rel=icon href=i.png>\n<script "
         "src=a.js></script>\n</head>",
         {.title = "T"},
         "<html><head>\n<META charset=utf-8>\n<link rel=icon href=i.png>\n<script src=a.js></script>\n"
         "<title>T</title>\n</head>"},
        {"http_equiv_form_replaced_as_its_kind",
         "<head>\n<meta http-equiv=\"Keywords\" content=\"old\">\n<META HTTP-EQUIV=\"Copyright\" content=x>\n"
         "<title>T</title>\n</head>\n",
         {.keywords = "new", .copyright = "Me"},
         "<head>\n<meta http-equiv=\"keywords\" content=\"new\">\n<meta http-equiv=\"copyright\" "
         "content=\"Me\">\n"
         "<title>T</title>\n</head>\n"},
        {"removing_the_only_title_leaves_text_that_is_not_refused",
         "<title>T</title>\n<p>Text</p>\n",
         {.title = ""},
         "<p>Text</p>\n"},
        {"include_before_the_implicit_head_and_a_title_replaced_in_place",
         "<!--#include virtual=\"/top.html\" -->\n<title>Old</title>\n<p>x</p>\n",
         {.title = "New"},
         "<!--#include virtual=\"/top.html\" -->\n<title>New</title>\n<p>x</p>\n"},
        {"include_inside_an_explicit_head",
         "<html><head><!--#include virtual=\"/meta.html\" --><title>Old</title></head><body>",
         {.title = "New"},
         "<html><head><!--#include virtual=\"/meta.html\" --><title>New</title></head><body>"},
        {"meta_inside_noscript_is_text_to_browsers",
         "<head>\n<noscript><meta name=description content=old></noscript>\n</head>\n",
         {.description = "new"},
         "<head>\n<noscript><meta name=description content=old></noscript>\n"
         "<meta name=\"description\" content=\"new\">\n</head>\n"},
        {"empty_field_removes_every_element_of_its_kind_in_the_head",
         "<head>\n<title>T</title>\n<meta name=keywords content=a>\n<meta name=keywords "
         "content=b>\n</head>\n",
         {.keywords = ""},
         "<head>\n<title>T</title>\n</head>\n"},
        {"closed_comment_ending_the_head",
         "<head><title>T</title><!-- built --></head>",
         {.keywords = "k"},
         "<head><title>T</title><!-- built -->\n<meta name=\"keywords\" content=\"k\">\n</head>"},
        {"removal_before_a_second_doctype_left_open",
         "<!DOCTYPE html>\n<title>T</title>\n<!DOCTYPE x",
         {.title = ""},
         "<!DOCTYPE html>\n<!DOCTYPE x"},
        {"no_line_end_at_the_end",
         "<head>\n<title>T</title>",
         {.keywords = "k"},
         "<head>\n<title>T</title>\n<meta name=\"keywords\" content=\"k\">"},
    };
    return rows;
}

// Holds no state. The fixture exists so that both tests below run over one set of rows.
class HeadShapes : public testing::TestWithParam<Row>
{
};

// Updates each page once and compares the full result, so a failure prints both pages and the
// stream of bytes where they part.
TEST_P(HeadShapes, GivesTheExpectedPage)
{
    const Row &row = GetParam();
    const PageUpdate update(row.page, row.given.fields());
    EXPECT_EQ(update.result(), row.expected);
}

// An update has to recognise its own output. In content_type_declares_latin1 the first run writes
// `&#169; Me`; the second is given the character itself again and must see that the element
// already says so. In title_in_a_template it must find the title it added and not add another.
TEST_P(HeadShapes, SecondRunChangesNothing)
{
    const Row &row = GetParam();
    // The first result is kept as a string of its own, as it is both the input of the second run
    // and the value that run is compared with.
    const std::string once = PageUpdate(row.page, row.given.fields()).result();
    const PageUpdate twice(once, row.given.fields());
    // Both are checked because they are separate answers: changed() has to be false, and the bytes
    // have to be the same as well.
    EXPECT_FALSE(twice.changed());
    EXPECT_EQ(twice.result(), once);
}

// The lambda names each test after its row; without it the tests would be numbered, and inserting
// a row would rename those after it.
INSTANTIATE_TEST_SUITE_P(PageUpdate, HeadShapes, testing::ValuesIn(headShapes()),
                         [](const testing::TestParamInfo<Row> &row) { return std::string(row.param.name); });

// A page that must be turned down whatever is written to it. There are no fields here, as the test
// gives each page the same title.
struct RefusedRow
{
    const char *name;
    std::string page;
    // May be a whole phrase, line number included, where the row is about the wording.
    std::string reason; // a word the message must hold
};

void PrintTo(const RefusedRow &row, std::ostream *out)
{
    *out << row.name;
}

class RefusedPages : public testing::TestWithParam<RefusedRow>
{
};

// The refusal comes out of the constructor, so a page that is refused never has a result to read.
// An exception of another type is not caught here and GoogleTest reports it as a failure.
TEST_P(RefusedPages, AreRefusedWithTheReason)
{
    const RefusedRow &row = GetParam();
    try {
        const PageUpdate update(row.page, Given{.title = "T"}.fields());
        // Reached if nothing was thrown; the page that came out is printed to show what the update
        // made of it.
        FAIL() << "updated: " << update.result();
    } catch (const PageRefused &e) {
        EXPECT_NE(std::string(e.what()).find(row.reason), std::string::npos) << e.what();
        // Messages stay on one line, even for pages whose markup spans several.
        EXPECT_EQ(std::string(e.what()).find('\n'), std::string::npos);
    }
}

INSTANTIATE_TEST_SUITE_P(
    PageUpdate, RefusedPages,
    testing::Values(
        RefusedRow{"utf16_byte_order_mark", "\xFF\xFE<\0h\0", "UTF-16"},
        RefusedRow{"nul_bytes", std::string("<html>\0</html>", 14), "NUL"},
        RefusedRow{"plain_text", "Just some notes.\n", "no HTML markup"},
        RefusedRow{"empty_file", "", "no HTML markup"},
        RefusedRow{"head_ends_in_an_unclosed_noscript", "<html><head><noscript><link rel=x></head><body>",
                   "no end tag"},
        RefusedRow{"head_ends_in_an_unclosed_template", "<html><head><template><p>x", "no end tag"},
        RefusedRow{"head_ends_in_an_unclosed_style", "<html><head><title>T</title><style>", "no end tag"},
        RefusedRow{"head_ends_in_an_unclosed_comment", "<html><head><title>T</title><!-- <b>", "not closed"},
        RefusedRow{"unclosed_comment_where_the_head_opens", "<!DOCTYPE html><!-- <p>x</p>", "not closed"},
        RefusedRow{"open_element_named_by_its_line",
                   "<html>\n<head>\n<title>T</title>\n<noscript><link rel=x>",
                   "its head has a NOSCRIPT element on line 4 with no end tag"},
        RefusedRow{"open_comment_named_by_its_line", "<html><head>\n<title>T</title>\n\n<!-- <b>",
                   "inside a comment on line 4 that is not closed"},
        RefusedRow{"text_fragment", "<p>Hello</p>\n", "looks like a fragment of a page, not a page"},
        RefusedRow{"text_fragment_with_a_table", "Prices:\n<table><tr><td>1</td></tr></table>\n", "fragment"},
        RefusedRow{"server_side_include_before_the_implicit_head",
                   "<!--#include virtual=\"/header.html\" -->\n<h1>News</h1>\n",
                   "its head comes from an include (\"<!--#include\" on line 1)"},
        RefusedRow{"php_include_before_the_implicit_head", "<html>\n<?php include 'head.php'; ?>\n<body>x",
                   "its head comes from an include (\"<?php\" on line 2)"},
        RefusedRow{"asp_include_before_the_implicit_head",
                   "<!DOCTYPE html>\n<% Response.Write(head) %>\n<p>x", "comes from an include"},
        RefusedRow{"title_without_end_tag", "<html><head><title>Old\n<body>Everything else", "no end tag"},
        RefusedRow{"page_ending_inside_its_doctype", "<!DOCTYPE html", "doctype"},
        RefusedRow{"doctype_open_after_a_comment", "<!-- built -->\n<!DOCTYPE html", "doctype"},
        RefusedRow{"lowercase_doctype_open_after_a_byte_order_mark", "\xEF\xBB\xBF<!doctype html PUBLIC",
                   "doctype"}),
    [](const testing::TestParamInfo<RefusedRow> &row) { return std::string(row.param.name); });

// A page in windows-1252 may go on, right after a title that opens it, with bytes that are a
// byte-order mark when they come first: browsers would then read the page in another encoding.
TEST(PageUpdate, RefusesARemovalThatBringsAByteOrderMarkToTheFront)
{
    // The byte-order marks of UTF-16 in little-endian and big-endian order, and of UTF-8.
    for (const std::string bytes : {"\xFF\xFE", "\xFE\xFF", "\xEF\xBB\xBF"}) {
        // The title starts at offset 0 and the mark follows it directly, so taking the title out
        // would make the mark the page's first bytes.
        const std::string page = "<title>Old</title>" + bytes + "<p>Caf\xE9</p>\n";
        try {
            const PageUpdate update(page, Given{.title = ""}.fields());
            // ADD_FAILURE lets the loop go on to the remaining marks, where FAIL would return from
            // the test at the first one.
            ADD_FAILURE() << "updated: " << update.result();
        } catch (const PageRefused &e) {
            EXPECT_NE(std::string(e.what()).find("byte-order mark"), std::string::npos) << e.what();
        }
    }
}

// Three titles and two descriptions, spread over head and body, against one given field of each
// kind. Keywords are given too but have no element yet, so they are added without a warning.
TEST(PageUpdate, WarnsAboutEachSecondElementWithItsLine)
{
    const std::string page = "<html><head>\n<title>One</title>\n<meta name=description content=a>\n"
                             "<title>Two</title>\n<meta name=DESCRIPTION content=b>\n</head>\n<body>\n"
                             "<title>Three</title>\n</body></html>\n";
    const PageUpdate update(page, Given{.title = "New", .description = "d", .keywords = "k"}.fields());
    // Pairs of line and count let one comparison check the number of warnings, their order and
    // both values, and print them all if it fails.
    std::vector<std::pair<std::size_t, std::size_t>> linesAndCounts;
    for (const PageUpdate::Warning &w : update.warnings())
        linesAndCounts.emplace_back(w.line, w.count);
    // {4, 2} is the title's warning: its line is that of the first element left over, not of the
    // one updated, and its count covers the one in the body. {5, 1} is the description's.
    EXPECT_EQ(linesAndCounts, (std::vector<std::pair<std::size_t, std::size_t>>{{4, 2}, {5, 1}}));
    // With more than one element left over the message gives a range of lines; with a single one,
    // as below, it says "another" and the warning's line field tells where it is.
    EXPECT_EQ(update.warnings().front().message,
              "2 other TITLE elements, lines 4-8, left as they are; the one on line 2 is the one updated");
    EXPECT_EQ(update.warnings().back().message,
              "another DESCRIPTION META element, left as it is; the one on line 3 is the one updated");
    // Only the first of each kind changes.
    EXPECT_EQ(update.result(), "<html><head>\n<title>New</title>\n<meta name=\"description\" content=\"d\">\n"
                               "<title>Two</title>\n<meta name=DESCRIPTION content=b>\n"
                               "<meta name=\"keywords\" content=\"k\">\n</head>\n<body>\n"
                               "<title>Three</title>\n</body></html>\n");
}

// A generated page with one element per member: one warning for each way the others are dealt with.
TEST(PageUpdate, AlikeElementsOfAKindShareOneWarning)
{
    std::string page = "<html><head>\n<title>T</title>\n";
    for (int i = 0; i < 8; ++i)
        page += "<meta name=keywords content=m" + std::to_string(i) + ">\n";
    page +=
        "</head><body>\n<meta name=copyright content=a>\n<meta name=copyright content=b>\n</body></html>\n";
    const PageUpdate kept(page, Given{.keywords = "k", .copyright = "c"}.fields());
    // ASSERT and not EXPECT, as the lines below index into the vector and would read past its end
    // if it were shorter.
    ASSERT_EQ(kept.warnings().size(), 2u);
    EXPECT_EQ(
        kept.warnings()[0].message,
        "7 other KEYWORDS META elements, lines 4-10, left as they are; the one on line 3 is the one updated");
    EXPECT_EQ(kept.warnings()[0].count, 7u);
    EXPECT_EQ(kept.warnings()[1].message,
              "2 COPYRIGHT META elements outside the head, lines 12-13, left as they are");
    // An empty field removes each element of its kind in the head, not just the first. The count
    // in the message is still seven, since the first is the one the field was meant for and the
    // others go "as well".
    const PageUpdate removed(page, Given{.keywords = ""}.fields());
    ASSERT_EQ(removed.warnings().size(), 1u);
    EXPECT_EQ(removed.warnings()[0].message, "7 other KEYWORDS META elements, lines 4-10, removed as well");
    // The name is gone from the whole page, which shows that all eight elements went and not just
    // the seven counted.
    EXPECT_EQ(removed.result().find("keywords"), std::string::npos);
}

// Two titles would earn a warning if a title were given. With just keywords given the titles are
// none of this update's business, and a warning would be noise.
TEST(PageUpdate, NoWarningForKindsNotGiven)
{
    const PageUpdate update("<head><title>1</title><title>2</title></head>", Given{.keywords = "k"}.fields());
    EXPECT_TRUE(update.warnings().empty());
}

TEST(PageUpdate, DiffShowsChangedLinesWithContext)
{
    std::string page = "<html>\n<head>\n<title>Old</title>\n</head>\n";
    // Enough lines after the edit that a diff showing the whole page would differ from the
    // expected one.
    for (int i = 1; i <= 20; ++i)
        page += "<p>" + std::to_string(i) + "</p>\n";
    // The page ends without a line end. That line is outside the hunk, so the marker for it must
    // not show up in the diff.
    page += "</html>";
    const PageUpdate update(page, Given{.title = "New"}.fields());
    EXPECT_EQ(update.unifiedDiff("a/p.html", "b/p.html"),
              "--- a/p.html\n+++ b/p.html\n"
              "@@ -1,6 +1,6 @@\n"
              " <html>\n <head>\n-<title>Old</title>\n+<title>New</title>\n"
              " </head>\n <p>1</p>\n <p>2</p>\n");
}

// The single line is both removed and added, and neither version ends in a line end, so the marker
// follows each of them. The header writes the count even when it is 1.
TEST(PageUpdate, DiffMarksALastLineWithoutLineEnd)
{
    const PageUpdate update("<head><title>Old</title></head>", Given{.title = "New"}.fields());
    EXPECT_EQ(update.unifiedDiff("p", "p"),
              "--- p\n+++ p\n@@ -1,1 +1,1 @@\n"
              "-<head><title>Old</title></head>\n\\ No newline at end of file\n"
              "+<head><title>New</title></head>\n\\ No newline at end of file\n");
}

// The text is given again as it stands, and the upper-case tags around it are no reason to rewrite
// the element. The diff is then an empty string, without even the two lines that name the files.
TEST(PageUpdate, NothingToChangeGivesNoDiff)
{
    const PageUpdate update("<head><TITLE>Same</TITLE></head>\n", Given{.title = "Same"}.fields());
    EXPECT_FALSE(update.changed());
    EXPECT_EQ(update.unifiedDiff("p", "p"), "");
}

// The diff is built only from edits in order and apart; anything else is a fault of its caller, and
// must not print as an empty or a wrong diff.
TEST(UnifiedDiff, FailsLoudlyOnEditsThatOverlapOrLieOutside)
{
    // 32 bytes: `<head>` and its line end take offsets 0 to 6, the title element starts at 7 and
    // is 16 bytes long, and the last line starts at 24. An edit is an offset, a length and the new
    // text.
    const std::string old = "<head>\n<title>A</title>\n</head>\n";
    // The second edit, bytes 10 and 11, lies inside the first, which covers 7 to 22.
    EXPECT_THROW(brisklet::unifiedDiff(old, {{7, 16, "x"}, {10, 2, "y"}}, "p", "p"), std::logic_error);
    // These two do not touch, but they come in the wrong order: the second starts before the
    // first.
    EXPECT_THROW(brisklet::unifiedDiff(old, {{10, 2, "y"}, {7, 1, "x"}}, "p", "p"), std::logic_error);
    // The edit starts at the end of the page and wants to replace one byte there, so it reaches
    // one past the last.
    EXPECT_THROW(brisklet::unifiedDiff(old, {{old.size(), 1, "x"}}, "p", "p"), std::logic_error);
    // An edit that covers exactly the title element is fine, which shows that the throws above
    // come from the edits and not from the page.
    EXPECT_EQ(brisklet::unifiedDiff(old, {{7, 16, "<TITLE>B</TITLE>"}}, "p", "p"),
              "--- p\n+++ p\n@@ -1,3 +1,3 @@\n <head>\n-<title>A</title>\n+<TITLE>B</TITLE>\n </head>\n");
}

// Here the refusal depends on the fields as well as the page, so each row brings its own, unlike
// RefusedRow.
struct RefusedUpdateRow
{
    const char *name;
    std::string page;
    Given given;
    std::string reason; // a word the message must hold
};

void PrintTo(const RefusedUpdateRow &row, std::ostream *out)
{
    *out << row.name;
}

// Kept apart from RefusedPages because the parameter type differs.
class RefusedUpdates : public testing::TestWithParam<RefusedUpdateRow>
{
};

// Updates that the head reader's rules let through, but whose new page would not read as meant: the
// check of the new page's tree refuses them.
TEST_P(RefusedUpdates, AreRefusedWithTheReason)
{
    const RefusedUpdateRow &row = GetParam();
    try {
        const PageUpdate update(row.page, row.given.fields());
        FAIL() << "updated: " << update.result();
    } catch (const PageRefused &e) {
        EXPECT_NE(std::string(e.what()).find(row.reason), std::string::npos) << e.what();
    }
}

// Taking the only title out of `<title>T</title>` leaves an empty page, which is refused for the
// same reason as the empty_file row above; in the second row a line end is all that could remain.
// HeadShapes has the counterpart where `<p>Text</p>` remains and the removal goes through. In the
// last row the META for keywords also carries the charset. Its replacement is written with a name
// and a content, so the declaration would go with the old element, and the byte \xE9 in the title
// would no longer be read as windows-1252.
INSTANTIATE_TEST_SUITE_P(
    PageUpdate, RefusedUpdates,
    testing::Values(
        RefusedUpdateRow{"removing_the_only_element", "<title>T</title>", {.title = ""}, "no HTML markup"},
        RefusedUpdateRow{"removing_the_only_elements",
                         "<title>T</title>\n<meta name=keywords content=k>\n",
                         {.title = "", .keywords = ""},
                         "no HTML markup"},
        RefusedUpdateRow{"replacing_the_meta_that_declares_the_encoding",
                         "<html><head><meta name=keywords content=old charset=windows-1252>"
                         "<title>Caf\xE9</title></head></html>",
                         {.keywords = "new"},
                         "encoding"}),
    [](const testing::TestParamInfo<RefusedUpdateRow> &row) { return std::string(row.param.name); });

// Each `<br>` costs four bytes of page but a whole node in the parse tree, and since it is a void
// element the nodes lie side by side and do not nest. The tree therefore grows far faster than the
// page.
std::string manyBreaks(std::size_t count)
{
    std::string page = "<title>T</title>";
    for (std::size_t i = 0; i < count; ++i)
        page += "<br>";
    return page;
}

// The parser's arena stops a parse that would go past its budget, by a jump back over gumbo's
// frames; the page is refused, and the next parse starts clean.
TEST(PageUpdate, AParseOverItsMemoryIsRefusedAndTheNextOneIsRead)
{
    // The budget for a page of size 0 is just a starting point; the limit under test is set by
    // hand on the next line.
    brisklet::ParseBudget budget = brisklet::ParseBudget::forPage(0);
    // 4 MiB for 200000 elements leaves about 20 bytes for each, less than a node of the tree takes
    // up, so the parse has to run out.
    budget.memory = 4 << 20;
    try {
        const PageUpdate update(manyBreaks(200000), Given{.title = "New"}.fields(), false, &budget);
        FAIL() << "updated";
    } catch (const PageRefused &e) {
        EXPECT_NE(std::string(e.what()).find("too many elements"), std::string::npos) << e.what();
    }
    // Run with no budget passed in, right after the parse that was cut short. Anything left behind
    // by the jump would show up here as a second refusal or a wrong page.
    EXPECT_EQ(PageUpdate(manyBreaks(3), Given{.title = "New"}.fields()).result(),
              "<title>New</title><br><br><br>");
}

TEST(PageUpdate, AParsePastItsTimeIsRefused)
{
    brisklet::ParseBudget budget = brisklet::ParseBudget::forPage(0);
    // The deadline has already passed when the parse starts, so the test neither waits nor depends
    // on the speed of the machine. The page is tiny, which rules out the memory limit as the cause
    // of the refusal.
    budget.deadline = std::chrono::steady_clock::now() - std::chrono::seconds(1);
    try {
        const PageUpdate update(manyBreaks(3), Given{.title = "New"}.fields(), false, &budget);
        FAIL() << "updated";
    } catch (const PageRefused &e) {
        EXPECT_NE(std::string(e.what()).find("longer than its size allows"), std::string::npos) << e.what();
    }
}

// The old tree is let go before the new page is parsed: the two parses never hold memory together.
TEST(PageUpdate, TheCheckParseHoldsNoMoreThanTheFirst)
{
    // 100000 breaks make the tree large enough for a second one held at the same time to stand out
    // clearly from the slack allowed below.
    const std::string page = "<html><head><title>Old</title></head>\n" + manyBreaks(100000) + "\n";
    brisklet::ParseBudget alone = brisklet::ParseBudget::forPage(page.size());
    // This parse is here for the peak it records in its budget, the measure of one tree on its
    // own.
    const brisklet::HtmlHead head(page, alone);
    // A budget of its own, so that its peak comes from the update alone and not from the parse
    // above.
    brisklet::ParseBudget both = brisklet::ParseBudget::forPage(page.size());
    const PageUpdate update(page, Given{.title = "New"}.fields(), false, &both);
    // Shows that there is a new page to check; an update without a change would make the
    // comparison below say nothing. "Old" and "New" are equally long, so both parses read pages of
    // one size.
    EXPECT_TRUE(update.changed());
    // The slack of 1 MiB is about 10 bytes for each break, much less than a node needs. Two trees
    // alive together would bring the peak close to twice that of one and fail this.
    EXPECT_LE(both.peak, alone.peak + (1 << 20));
}

} // namespace

namespace {

// What an XML parser (libxml2's xmllint, and Python's expat through xml.dom) and an HTML5 parser
// (html5lib) read of the five elements in each file: the title's text and each META's content by
// name, one line per parser; xmllint must find the file well-formed. Every XHTML row is in UTF-8 or
// ASCII.
const char *const ReadBothWays = R"(
import sys, html5lib, xml.dom.minidom
ns = '{http://www.w3.org/1999/xhtml}'
for name in sys.argv[1:]:
    data = open(name, 'rb').read()
    dom = xml.dom.minidom.parseString(data)
    head = dom.getElementsByTagName('head')[0]
    found = [''.join(t.data for t in e.childNodes if t.nodeType == t.TEXT_NODE) for e in head.getElementsByTagName('title')]
    found += [(m.getAttribute('name') or m.getAttribute('http-equiv')) + '=' + m.getAttribute('content')
              for m in head.getElementsByTagName('meta') if m.hasAttribute('content')]
    print(name, 'xml', found)
    # As served with its XML type, or with the charset its XML declaration names.
    tree = html5lib.parse(data, override_encoding='utf-8')
    head = tree.find(ns + 'head')
    found = [''.join(t.itertext()) for t in head.iter(ns + 'title')]
    found += [(m.get('name') or m.get('http-equiv')) + '=' + m.get('content')
              for m in head.iter(ns + 'meta') if m.get('content') is not None]
    print(name, 'html', found)
)";

// Writes each XHTML result to a file, has xmllint check it, then lets one Python run read all the
// files with both parsers and compares what they found.
TEST(PageUpdate, EveryUpdatedXhtmlRowIsWellFormedXmlAndReadsAlikeToBothParsers)
{
    const char *python = "/usr/bin/python3";
    const char *xmllint = "/usr/bin/xmllint";
    // The programs run in this folder, so files are written under its full path but passed on by
    // their bare names.
    Scratch scratch;
    // Importing the module is the real test for html5lib, since Python may be installed without
    // it. The test is skipped, not failed, on a machine that lacks either tool.
    if (runProgram(scratch.path(), python, {"-c", "import html5lib"}).code != 0 || !fs::exists(xmllint))
        GTEST_SKIP() << "needs python3-html5lib and libxml2-utils";
    std::vector<std::string> files;
    for (const Row &row : headShapes()) {
        const PageUpdate update(row.page, row.given.fields());
        // Rows written as HTML are left out: their unquoted attributes and unclosed METAs are
        // valid there but would stop an XML parser.
        if (!update.writesXhtml())
            continue;
        files.push_back(std::string(row.name) + ".xhtml");
        writeFile(scratch.path() / files.back(), update.result());
        // `--noout` keeps the document itself out of the output, and `--nonet` keeps xmllint from
        // going to the network for the DTD named in a doctype.
        const ProgramResult lint = runProgram(scratch.path(), xmllint, {"--noout", "--nonet", files.back()});
        EXPECT_EQ(lint.code, 0) << row.name << ": " << lint.err;
    }
    // Guards against passing on nothing: if writesXhtml() wrongly said no for these rows, the loop
    // above would check no file at all and still succeed.
    ASSERT_GE(files.size(), 4u);
    // With `-c` the script is itself argv[0], so its `sys.argv[1:]` is exactly the list of files
    // added below.
    std::vector<std::string> args{"-c", ReadBothWays};
    args.insert(args.end(), files.begin(), files.end());
    const ProgramResult read = runProgram(scratch.path(), python, args);
    // Without a clean exit the output may stop half-way, and the pairs read from it below would
    // mean little.
    ASSERT_EQ(read.code, 0) << read.err;
    std::istringstream lines(read.out);
    std::string xmlLine, htmlLine;
    // The script prints two lines per file, first the XML reading and then the HTML one, so they
    // are taken in pairs.
    while (std::getline(lines, xmlLine) && std::getline(lines, htmlLine)) {
        const std::string name = xmlLine.substr(0, xmlLine.find(' '));
        // The offsets skip the labels, 5 characters for " xml " and 6 for " html ", and leave the
        // Python lists, which have to be equal as text.
        EXPECT_EQ(xmlLine.substr(xmlLine.find(" xml ") + 5), htmlLine.substr(htmlLine.find(" html ") + 6))
            << name;
    }
    // Agreement alone would also hold if both parsers read the same wrong text, so one row is
    // pinned to its real values. The `&copy;` given for the title arrives as the character, since
    // plain XML does not define that name, and `&LT;` arrives as `<`.
    EXPECT_NE(read.out.find("xhtml_text_escaped_for_xml.xhtml xml ['Fish & Chips <b> \xC2\xA9 & \xC2\xA9 <', "
                            "'description=say \"hi\" & <go>', 'copyright=\xC2\xA9 1999 A&B']"),
              std::string::npos)
        << read.out;
}

// Nothing in this page suggests XML: upper-case tags, no declaration, no namespace. The option
// decides alone, and the last line shows the same page without it being written as HTML.
TEST(PageUpdate, APageNamedXhtmlIsWrittenAsXmlWhateverItsBytesSay)
{
    const std::string page = "<HTML><HEAD><TITLE>Old</TITLE></HEAD><BODY>x</BODY></HTML>";
    const PageUpdate update(page, Given{.title = "A & B", .keywords = "k"}.fields(),
                            brisklet::PageOptions{.xhtml = true});
    EXPECT_TRUE(update.writesXhtml());
    // New and replaced elements take XML's form, with `&amp;`, a closing slash and lower-case
    // names, although the tags around them are upper case. Those are left as they were, as an
    // update touches nothing but its own elements.
    EXPECT_EQ(update.result(),
              "<HTML><HEAD><title>A &amp; B</title>\n<meta name=\"keywords\" content=\"k\" />\n"
              "</HEAD><BODY>x</BODY></HTML>");
    EXPECT_FALSE(PageUpdate(page, Given{.title = "T"}.fields()).writesXhtml());
}

// 120 characters of Japanese: on a page in EUC-JP each is a reference of eight characters, but a
// reader sees one, so the page's encoding keeps all of them, as UTF-8 would.
TEST(PageUpdate, ReferencesMadeForThePagesEncodingCountAsTheirCharacter)
{
    // Grows to 120 characters, which is 360 bytes in UTF-8, while the references come to 960. Both
    // are more than the 240 characters a title may keep, so the test fails if either bytes or the
    // characters of the references are counted.
    std::string title;
    std::string references;
    for (int i = 0; i < 120; ++i) {
        title += "\xE3\x81\x82"; // U+3042
        references += "&#12354;";
    }
    const std::string page = "<html><head>\n<meta charset=\"euc-jp\">\n<title>x</title>\n</head></html>\n";
    const PageUpdate update(page, Given{.title = title}.fields());
    EXPECT_EQ(update.result(),
              "<html><head>\n<meta charset=\"euc-jp\">\n<title>" + references + "</title>\n</head></html>\n");
    // A cut field would bring a warning, so an empty list says the title was kept whole.
    EXPECT_TRUE(update.warnings().empty());
    // The same title on a page in UTF-8 is written as it is, with no references, and is not cut
    // either.
    const PageUpdate utf8("<html><head>\n<meta charset=\"utf-8\">\n<title>x</title>\n</head></html>\n",
                          Given{.title = title}.fields());
    EXPECT_NE(utf8.result().find("<title>" + title + "</title>"), std::string::npos);
}

// A line holds 255 characters, tags included. `<title></title>` takes 15 of them, which leaves 240
// for the text; `<meta name="keywords" content="">` takes 33, which leaves 222.
TEST(PageUpdate, ACutFieldIsWarnedAboutWithHowMuchWasKept)
{
    const std::string page = "<html><head>\n<meta charset=utf-8>\n\n<title>Old</title>\n</head></html>\n";
    const PageUpdate update(
        page, Given{.title = std::string(300, 'a'), .keywords = std::string(260, 'k')}.fields());
    ASSERT_EQ(update.warnings().size(), 2u);
    EXPECT_EQ(update.warnings()[0].line, 4u);
    EXPECT_EQ(update.warnings()[0].message,
              "the TITLE element's text is cut to 240 of its 300 characters, as a line holds 255");
    EXPECT_EQ(update.warnings()[1].line, 0u); // a new element has no line yet
    EXPECT_EQ(update.warnings()[1].message,
              "the KEYWORDS META element's text is cut to 222 of its 260 characters, as a line holds 255");
    // The end tag straight after 240 letters shows that the text stops there and that the cut did
    // not damage the markup.
    EXPECT_NE(update.result().find("<title>" + std::string(240, 'a') + "</title>"), std::string::npos);
}

TEST(PageUpdate, HttpEquivAndNameFormsOfAKindAreOneKind)
{
    const std::string page =
        "<head>\n<meta http-equiv=\"Keywords\" content=\"a\">\n<meta name=keywords content=b>\n"
        "<title>T</title>\n</head>\n";
    const PageUpdate update(page, Given{.keywords = "new"}.fields());
    ASSERT_EQ(update.warnings().size(), 1u);
    EXPECT_EQ(update.warnings()[0].line, 3u);
    EXPECT_EQ(update.warnings()[0].message,
              "another KEYWORDS META element, left as it is; the one on line 2 is the one updated");
    EXPECT_EQ(update.result(), "<head>\n<meta http-equiv=\"keywords\" content=\"new\">\n<meta name=keywords "
                               "content=b>\n<title>T</title>\n</head>\n");
}

} // namespace
