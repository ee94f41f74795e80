// The page engine: which bytes change when tags are written into real-world heads, and which never do.

#include "cli/page_update.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

using brisklet::PageFields;
using brisklet::PageRefused;
using brisklet::PageUpdate;

struct Given
{
    std::optional<std::string> title{}, description{}, keywords{}, revisitAfter{}, copyright{};

    PageFields fields() const { return {title, description, keywords, revisitAfter, copyright}; }
};

struct Row
{
    const char *name;
    std::string page;
    Given given;
    std::string expected;
};

void PrintTo(const Row &row, std::ostream *out)
{
    *out << row.name;
}

const std::vector<Row> &headShapes()
{
    static const std::vector<Row> rows{
        {"html5_indented_head",
         "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n  <meta charset=\"utf-8\">\n  "
         "<title>Old</title>\n</head>\n"
         "<body>\n<p>Text</p>\n</body>\n</html>\n",
         {.title = "New", .description = "Bread"},
         "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n  <meta charset=\"utf-8\">\n  <TITLE>New</TITLE>\n"
         "  <META NAME=\"DESCRIPTION\" CONTENT=\"Bread\">\n</head>\n<body>\n<p>Text</p>\n</body>\n</html>\n"},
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
         "\t<META NAME=\"KEYWORDS\" CONTENT=\"bread, "
         "rye\">\n\t<title>T</title>\n</head>\n<body/>\n</html>\n"},
        {"unquoted_attributes",
         "<html><head>\n<meta name=description content=old>\n<meta name=revisit-after "
         "content=7>\n</head></html>",
         {.description = "new", .revisitAfter = "30 days"},
         "<html><head>\n<META NAME=\"DESCRIPTION\" CONTENT=\"new\">\n<META NAME=\"REVISIT-AFTER\" "
         "CONTENT=\"30 days\">\n"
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
         "<html>\n<head>\n<!--[if lt IE 9]><title>Old IE</title><![endif]-->\n<TITLE>New</TITLE>\n"
         "<!--[if IE]><meta name=\"copyright\" content=\"ie\"><![endif]-->\n<META NAME=\"COPYRIGHT\" "
         "CONTENT=\"Me\">\n"
         "</head>\n</html>\n"},
        {"head_with_only_a_title",
         "<html>\n<head>\n<title>Home</title>\n</head>\n<body></body>\n</html>\n",
         {.description = "About us", .keywords = "us"},
         "<html>\n<head>\n<title>Home</title>\n<META NAME=\"DESCRIPTION\" CONTENT=\"About us\">\n"
         "<META NAME=\"KEYWORDS\" CONTENT=\"us\">\n</head>\n<body></body>\n</html>\n"},
        {"empty_head",
         "<html><head></head><body></body></html>\n",
         {.title = "T"},
         "<html><head>\n<TITLE>T</TITLE>\n</head><body></body></html>\n"},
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
         "<!DOCTYPE html><html>\n<TITLE>New</TITLE>\n<META NAME=\"DESCRIPTION\" CONTENT=\"d\">\n<p>x"},
        {"no_markup_but_a_fragment", "<p>Hello</p>\n", {.title = "T"}, "<TITLE>T</TITLE>\n<p>Hello</p>\n"},
        {"comment_before_implied_head",
         "<!DOCTYPE html><html><!-- built --><body>x",
         {.title = "T"},
         "<!DOCTYPE html><html><!-- built -->\n<TITLE>T</TITLE>\n<body>x"},
        {"crlf_lines",
         "<html>\r\n<head>\r\n\t<title>Old</title>\r\n</head>\r\n<body>\r\n</body>\r\n</html>\r\n",
         {.title = "New", .copyright = "Me"},
         "<html>\r\n<head>\r\n\t<TITLE>New</TITLE>\r\n\t<META NAME=\"COPYRIGHT\" "
         "CONTENT=\"Me\">\r\n</head>\r\n<body>\r\n"
         "</body>\r\n</html>\r\n"},
        {"byte_order_mark",
         "\xEF\xBB\xBF<html><head>\n<title>Old</title>\n</head></html>\n",
         {.title = "Caf\xC3\xA9"},
         "\xEF\xBB\xBF<html><head>\n<TITLE>Caf\xC3\xA9</TITLE>\n</head></html>\n"},
        {"title_in_a_comment",
         "<html><head>\n<!-- <title>Not this</title> -->\n</head></html>\n",
         {.title = "T"},
         "<html><head>\n<!-- <title>Not this</title> -->\n<TITLE>T</TITLE>\n</head></html>\n"},
        {"title_in_a_script",
         "<html><head>\n<script>document.write('<title>Not this</title><meta "
         "name=\"description\">');</script>\n</head>"
         "</html>\n",
         {.title = "T", .description = "D"},
         "<html><head>\n<script>document.write('<title>Not this</title><meta "
         "name=\"description\">');</script>\n"
         "<TITLE>T</TITLE>\n<META NAME=\"DESCRIPTION\" CONTENT=\"D\">\n</head></html>\n"},
        {"title_in_a_template",
         "<html><head>\n<template><title>Not this</title></template>\n</head></html>\n",
         {.title = "T"},
         "<html><head>\n<template><title>Not this</title></template>\n<TITLE>T</TITLE>\n</head></html>\n"},
        {"title_in_svg_in_the_body",
         "<html><head>\n<title>Old</title>\n</head><body><svg><title>Icon</title><![CDATA[<title>x</"
         "title>]]></svg>"
         "</body></html>\n",
         {.title = "New"},
         "<html><head>\n<TITLE>New</TITLE>\n</head><body><svg><title>Icon</title><![CDATA[<title>x</"
         "title>]]></svg>"
         "</body></html>\n"},
        {"text_that_only_looks_like_a_tag",
         "<html><head>\n<title>&lt;title&gt;</title>\n<style>/* <meta name=keywords> "
         "*/</style>\n</head></html>\n",
         {.keywords = "k"},
         "<html><head>\n<title>&lt;title&gt;</title>\n<style>/* <meta name=keywords> */</style>\n"
         "<META NAME=\"KEYWORDS\" CONTENT=\"k\">\n</head></html>\n"},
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
         "<head>\n  <title>T</title>\n  <META NAME=\"COPYRIGHT\" CONTENT=\"Me\">\n</head>\n"},
        {"empty_field_without_an_element",
         "<head><title>T</title></head>\n",
         {.description = ""},
         "<head><title>T</title></head>\n"},
        {"fields_not_given_are_left_alone",
         "<head>\n<title>Old</title>\n<meta name=description content=\"Old words\">\n</head>\n",
         {.description = "New words"},
         "<head>\n<title>Old</title>\n<META NAME=\"DESCRIPTION\" CONTENT=\"New words\">\n</head>\n"},
        {"other_encoding_gets_references",
         "<html><head>\n<meta "
         "charset=\"windows-1252\">\n<title>Caf\xE9</title>\n</head><body>\xE9t\xE9</body></html>\n",
         {.title = "Caf\xC3\xA9 \xE2\x82\xAC"},
         "<html><head>\n<meta charset=\"windows-1252\">\n<TITLE>Caf&#233; "
         "&#8364;</TITLE>\n</head><body>\xE9t\xE9</body>"
         "</html>\n"},
        {"content_type_declares_latin1",
         "<html><head>\n<meta http-equiv=\"content-type\" content=\"text/html; "
         "charset=ISO-8859-1\">\n</head></html>\n",
         {.copyright = "\xC2\xA9 Me"},
         "<html><head>\n<meta http-equiv=\"content-type\" content=\"text/html; charset=ISO-8859-1\">\n"
         "<META NAME=\"COPYRIGHT\" CONTENT=\"&#169; Me\">\n</head></html>\n"},
        {"undeclared_ascii_page_gets_utf8",
         "<html><head>\n<title>x</title>\n</head></html>\n",
         {.title = "\xC3\xA9"},
         "<html><head>\n<TITLE>\xC3\xA9</TITLE>\n</head></html>\n"},
        {"meta_inside_noscript_is_text_to_browsers",
         "<head>\n<noscript><meta name=description content=old></noscript>\n</head>\n",
         {.description = "new"},
         "<head>\n<noscript><meta name=description content=old></noscript>\n"
         "<META NAME=\"DESCRIPTION\" CONTENT=\"new\">\n</head>\n"},
        {"empty_field_removes_every_element_of_its_kind_in_the_head",
         "<head>\n<title>T</title>\n<meta name=keywords content=a>\n<meta name=keywords "
         "content=b>\n</head>\n",
         {.keywords = ""},
         "<head>\n<title>T</title>\n</head>\n"},
        {"closed_comment_ending_the_head",
         "<head><title>T</title><!-- built --></head>",
         {.keywords = "k"},
         "<head><title>T</title><!-- built -->\n<META NAME=\"KEYWORDS\" CONTENT=\"k\">\n</head>"},
        {"removal_before_a_second_doctype_left_open",
         "<!DOCTYPE html>\n<title>T</title>\n<!DOCTYPE x",
         {.title = ""},
         "<!DOCTYPE html>\n<!DOCTYPE x"},
        {"no_line_end_at_the_end",
         "<head>\n<title>T</title>",
         {.keywords = "k"},
         "<head>\n<title>T</title>\n<META NAME=\"KEYWORDS\" CONTENT=\"k\">"},
    };
    return rows;
}

class HeadShapes : public testing::TestWithParam<Row>
{
};

TEST_P(HeadShapes, GivesTheExpectedPage)
{
    const Row &row = GetParam();
    const PageUpdate update(row.page, row.given.fields());
    EXPECT_EQ(update.result(), row.expected);
}

TEST_P(HeadShapes, SecondRunChangesNothing)
{
    const Row &row = GetParam();
    const std::string once = PageUpdate(row.page, row.given.fields()).result();
    const PageUpdate twice(once, row.given.fields());
    EXPECT_FALSE(twice.changed());
    EXPECT_EQ(twice.result(), once);
}

INSTANTIATE_TEST_SUITE_P(PageUpdate, HeadShapes, testing::ValuesIn(headShapes()),
                         [](const testing::TestParamInfo<Row> &row) { return std::string(row.param.name); });

struct RefusedRow
{
    const char *name;
    std::string page;
    std::string reason; // a word the message must hold
};

void PrintTo(const RefusedRow &row, std::ostream *out)
{
    *out << row.name;
}

class RefusedPages : public testing::TestWithParam<RefusedRow>
{
};

TEST_P(RefusedPages, AreRefusedWithTheReason)
{
    const RefusedRow &row = GetParam();
    try {
        const PageUpdate update(row.page, Given{.title = "T"}.fields());
        FAIL() << "updated: " << update.result();
    } catch (const PageRefused &e) {
        EXPECT_NE(std::string(e.what()).find(row.reason), std::string::npos) << e.what();
        EXPECT_EQ(std::string(e.what()).find('\n'), std::string::npos);
    }
}

INSTANTIATE_TEST_SUITE_P(
    PageUpdate, RefusedPages,
    testing::Values(
        RefusedRow{"undeclared_latin1", "<html><head><title>Caf\xE9</title></head>", "not valid UTF-8"},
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
        RefusedRow{"invalid_byte_named_by_its_offset", "<html><head>\n<title>Caf\xE9</title>",
                   "(byte 24, line 2)"},
        RefusedRow{"title_without_end_tag", "<html><head><title>Old\n<body>Everything else", "no end tag"},
        RefusedRow{"page_ending_inside_its_doctype", "<!DOCTYPE html", "doctype"},
        RefusedRow{"doctype_open_after_a_comment", "<!-- built -->\n<!DOCTYPE html", "doctype"},
        RefusedRow{"lowercase_doctype_open_after_a_byte_order_mark", "\xEF\xBB\xBF<!doctype html PUBLIC",
                   "doctype"}),
    [](const testing::TestParamInfo<RefusedRow> &row) { return std::string(row.param.name); });

TEST(PageUpdate, WarnsAboutEachSecondElementWithItsLine)
{
    const std::string page = "<html><head>\n<title>One</title>\n<meta name=description content=a>\n"
                             "<title>Two</title>\n<meta name=DESCRIPTION content=b>\n</head>\n<body>\n"
                             "<title>Three</title>\n</body></html>\n";
    const PageUpdate update(page, Given{.title = "New", .description = "d", .keywords = "k"}.fields());
    std::vector<std::pair<std::size_t, std::size_t>> linesAndCounts;
    for (const PageUpdate::Warning &w : update.warnings())
        linesAndCounts.emplace_back(w.line, w.count);
    EXPECT_EQ(linesAndCounts, (std::vector<std::pair<std::size_t, std::size_t>>{{4, 2}, {5, 1}}));
    EXPECT_EQ(update.warnings().front().message,
              "2 other TITLE elements, lines 4-8, left as they are; the one on line 2 is the one updated");
    EXPECT_EQ(update.warnings().back().message,
              "another DESCRIPTION META element, left as it is; the one on line 3 is the one updated");
    // Only the first of each kind changes.
    EXPECT_EQ(update.result(), "<html><head>\n<TITLE>New</TITLE>\n<META NAME=\"DESCRIPTION\" CONTENT=\"d\">\n"
                               "<title>Two</title>\n<meta name=DESCRIPTION content=b>\n"
                               "<META NAME=\"KEYWORDS\" CONTENT=\"k\">\n</head>\n<body>\n"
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
    ASSERT_EQ(kept.warnings().size(), 2u);
    EXPECT_EQ(
        kept.warnings()[0].message,
        "7 other KEYWORDS META elements, lines 4-10, left as they are; the one on line 3 is the one updated");
    EXPECT_EQ(kept.warnings()[0].count, 7u);
    EXPECT_EQ(kept.warnings()[1].message,
              "2 COPYRIGHT META elements outside the head, lines 12-13, left as they are");
    const PageUpdate removed(page, Given{.keywords = ""}.fields());
    ASSERT_EQ(removed.warnings().size(), 1u);
    EXPECT_EQ(removed.warnings()[0].message, "7 other KEYWORDS META elements, lines 4-10, removed as well");
    EXPECT_EQ(removed.result().find("keywords"), std::string::npos);
}

TEST(PageUpdate, NoWarningForKindsNotGiven)
{
    const PageUpdate update("<head><title>1</title><title>2</title></head>", Given{.keywords = "k"}.fields());
    EXPECT_TRUE(update.warnings().empty());
}

TEST(PageUpdate, DiffShowsChangedLinesWithContext)
{
    std::string page = "<html>\n<head>\n<title>Old</title>\n</head>\n";
    for (int i = 1; i <= 20; ++i)
        page += "<p>" + std::to_string(i) + "</p>\n";
    page += "</html>";
    const PageUpdate update(page, Given{.title = "New"}.fields());
    EXPECT_EQ(update.unifiedDiff("a/p.html", "b/p.html"),
              "--- a/p.html\n+++ b/p.html\n"
              "@@ -1,6 +1,6 @@\n"
              " <html>\n <head>\n-<title>Old</title>\n+<TITLE>New</TITLE>\n"
              " </head>\n <p>1</p>\n <p>2</p>\n");
}

TEST(PageUpdate, DiffMarksALastLineWithoutLineEnd)
{
    const PageUpdate update("<head><title>Old</title></head>", Given{.title = "New"}.fields());
    EXPECT_EQ(update.unifiedDiff("p", "p"),
              "--- p\n+++ p\n@@ -1,1 +1,1 @@\n"
              "-<head><title>Old</title></head>\n\\ No newline at end of file\n"
              "+<head><TITLE>New</TITLE></head>\n\\ No newline at end of file\n");
}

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
    const std::string old = "<head>\n<title>A</title>\n</head>\n";
    EXPECT_THROW(brisklet::unifiedDiff(old, {{7, 16, "x"}, {10, 2, "y"}}, "p", "p"), std::logic_error);
    EXPECT_THROW(brisklet::unifiedDiff(old, {{10, 2, "y"}, {7, 1, "x"}}, "p", "p"), std::logic_error);
    EXPECT_THROW(brisklet::unifiedDiff(old, {{old.size(), 1, "x"}}, "p", "p"), std::logic_error);
    EXPECT_EQ(brisklet::unifiedDiff(old, {{7, 16, "<TITLE>B</TITLE>"}}, "p", "p"),
              "--- p\n+++ p\n@@ -1,3 +1,3 @@\n <head>\n-<title>A</title>\n+<TITLE>B</TITLE>\n </head>\n");
}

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
    brisklet::ParseBudget budget = brisklet::ParseBudget::forPage(0);
    budget.memory = 4 << 20;
    try {
        const PageUpdate update(manyBreaks(200000), Given{.title = "New"}.fields(), false, &budget);
        FAIL() << "updated";
    } catch (const PageRefused &e) {
        EXPECT_NE(std::string(e.what()).find("too many elements"), std::string::npos) << e.what();
    }
    EXPECT_EQ(PageUpdate(manyBreaks(3), Given{.title = "New"}.fields()).result(),
              "<TITLE>New</TITLE><br><br><br>");
}

TEST(PageUpdate, AParsePastItsTimeIsRefused)
{
    brisklet::ParseBudget budget = brisklet::ParseBudget::forPage(0);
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
    const std::string page = "<html><head><title>Old</title></head>\n" + manyBreaks(100000) + "\n";
    brisklet::ParseBudget alone = brisklet::ParseBudget::forPage(page.size());
    const brisklet::HtmlHead head(page, alone);
    brisklet::ParseBudget both = brisklet::ParseBudget::forPage(page.size());
    const PageUpdate update(page, Given{.title = "New"}.fields(), false, &both);
    EXPECT_TRUE(update.changed());
    EXPECT_LE(both.peak, alone.peak + (1 << 20));
}

} // namespace
