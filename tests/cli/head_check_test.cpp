// The rules of --check over pages as a reader takes them, the reading itself (encodings, references,
// whitespace, positions), and text widths as a search result draws them.

#include "cli/head_check.h"
#include "cli/page_reading.h"
#include "cli/text_width.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

using brisklet::CheckRule;
using brisklet::Field;
using brisklet::HeadCheck;
using brisklet::PageReading;

std::array<bool, brisklet::CheckRuleCount> allRules()
{
    std::array<bool, brisklet::CheckRuleCount> all{};
    all.fill(true);
    return all;
}

// Each finding as "LINE:COLUMN rule | text".
std::vector<std::string> described(const std::vector<brisklet::Finding> &findings)
{
    std::vector<std::string> out;
    for (const auto &f : findings)
        out.push_back(std::to_string(f.at.line) + ":" + std::to_string(f.at.column) + " " +
                      std::string(brisklet::checkRuleName(f.rule)) + " | " + f.text);
    return out;
}

const brisklet::TextWidth *width()
{
    static std::string whyNot;
    static const std::unique_ptr<brisklet::TextWidth> loaded = brisklet::TextWidth::load(whyNot);
    return loaded.get();
}

std::vector<std::string> findingsOf(const std::string &page)
{
    const HeadCheck check({}, width(), allRules());
    return described(check.checkPage("p.html", PageReading(page)));
}

struct Row
{
    const char *name;
    std::string page;
    std::vector<std::string> findings;
};

void PrintTo(const Row &row, std::ostream *out)
{
    *out << row.name;
}

class Rules : public testing::TestWithParam<Row>
{
};

TEST_P(Rules, findWhatThePageHas)
{
    EXPECT_EQ(findingsOf(GetParam().page), GetParam().findings);
}

const std::string Head = "<!DOCTYPE html>\n<html><head>\n<meta charset=\"utf-8\">\n";
const std::string Described = "<meta name=\"description\" content=\"A page\">\n";

INSTANTIATE_TEST_SUITE_P(
    Pages, Rules,
    testing::Values(
        Row{"good page", Head + "<title>Home</title>\n" + Described + "</head><body></body></html>\n", {}},
        Row{"nothing in the head",
            Head + "</head><body></body></html>\n",
            {"3:23 missing-title | ", "3:23 missing-description | "}},
        Row{"blank title and description",
            Head + "<title> \n\t</title>\n<meta name=description content=\"  \">\n</head><body></body>",
            {"4:1 empty-title | ", "6:1 empty-description |   "}},
        Row{"description without content",
            Head + "<title>T</title><meta name=description></head>",
            {"4:17 empty-description | "}},
        Row{"two titles",
            Head + "<title>One</title>\n" + Described + "  <TITLE>Two</TITLE>\n</head>",
            {"6:3 duplicate-element | Two"}},
        Row{"title in the body",
            Head + "<title>T</title>" + Described +
                "</head><body>\n<p><title>Late</title>\n<meta name=keywords "
                "content=k></body>",
            {"6:4 outside-head | Late", "7:1 outside-head | k"}},
        Row{"whitespace collapsed in the title",
            Head + "<title>  A\n  page  </title>" + Described + "</head>",
            {}},
        Row{"title of 61 characters",
            Head + "<title>" + std::string(61, 'i') + "</title>" + Described + "</head>",
            {"4:1 title-too-long | " + std::string(61, 'i')}},
        Row{"title of 60 characters",
            Head + "<title>" + std::string(60, 'i') + "</title>" + Described + "</head>",
            {}},
        Row{"title of wide letters",
            Head + "<title>" + std::string(40, 'W') + "</title>" + Described + "</head>",
            {"4:1 title-too-long | " + std::string(40, 'W')}},
        Row{"description of 161 characters",
            Head + "<title>T</title><meta name=description content=\"" + std::string(161, 'i') + "\"></head>",
            {"4:17 description-too-long | " + std::string(161, 'i')}},
        Row{"bare ampersand read as a reference",
            Head + "<title>Terms&notices</title>" + Described + "</head>",
            {"4:13 typed-differently | Terms\xC2\xAC"
             "ices"}},
        Row{"bare ampersand in an attribute stays",
            Head + "<title>T</title><meta name=description "
                   "content=\"Terms&notices\"></head>",
            {}},
        Row{"legacy name at an attribute's end",
            Head + "<title>T</title><meta name=description content=\"Fish &amp chips &copy\"></head>",
            {"4:54 typed-differently | Fish & chips \xC2\xA9"}},
        Row{"complete references",
            Head + "<title>Caf&eacute; &amp; &#169; &#x1F35E;</title>" + Described + "</head>",
            {}},
        Row{"reference to a forbidden character",
            Head + "<title>Bell &#7; &#x80;</title>" + Described + "</head>",
            {"4:13 typed-differently | Bell \x07 \xE2\x82\xAC"}},
        Row{"numeric reference without semicolon",
            Head + "<title>&#169 2026</title>" + Described + "</head>",
            {"4:8 typed-differently | \xC2\xA9 2026"}},
        Row{"control character",
            Head +
                "<title>T</title><meta name=keywords content=\"a\x01"
                "b\">" +
                Described + "</head>",
            // gumbo reads a control character as U+FFFD.
            {"4:47 typed-differently | a\xEF\xBF\xBD"
             "b"}},
        Row{"no encoding and not ASCII",
            "<html><head><title>Caf\xC3\xA9</title>" + Described + "</head></html>",
            {"1:23 encoding | "}},
        Row{"windows-1252 declared",
            "<html><head><meta charset=windows-1252><title>Caf\xE9 \x80</title>" + Described +
                "</head></html>",
            {}},
        Row{"windows-1252 undeclared",
            "<html><head><title>Caf\xE9</title>" + Described + "</head></html>",
            {"1:23 encoding | "}}),
    [](const auto &row) {
        std::string name = row.param.name;
        for (char &c : name)
            c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name;
    });

TEST(Rules, chosenRulesAloneAreApplied)
{
    auto only = std::array<bool, brisklet::CheckRuleCount>{};
    only[static_cast<std::size_t>(CheckRule::MissingDescription)] = true;
    const HeadCheck check({}, width(), only);
    EXPECT_EQ(described(check.checkPage("p.html", PageReading("<html><head></head></html>"))),
              std::vector<std::string>{"1:13 missing-description | "});
}

TEST(Rules, limitsAreOptionsAndZeroIsNone)
{
    brisklet::CheckLimits limits;
    limits.titleChars = 3;
    limits.titlePixels = 0;
    const HeadCheck check(limits, width(), allRules());
    const PageReading page("<html><head><title>Four</title><meta name=description content=d></head></html>");
    EXPECT_EQ(described(check.checkPage("p.html", page)),
              std::vector<std::string>{"1:13 title-too-long | Four"});
}

TEST(AcrossPages, repeatsAreReportedOnEachPageWithTheFirstOther)
{
    HeadCheck check({}, width(), allRules());
    const std::vector<std::pair<std::string, std::string>> pages{
        {"a.html", "<title>Home</title><meta name=description content=\"Same  text\">"},
        {"b.html", "<title>Other</title><meta name=description content=\"Same text\">"},
        {"c.html", "<title> Home </title>"},
        {"d.html", "<title>Home</title>"},
        {"e.html", "<title></title><meta name=description content=\"\">"},
        {"f.html", "<title></title><meta name=description content=\"\">"},
    };
    for (const auto &[name, page] : pages)
        check.notePage(name, PageReading(page));
    std::vector<std::string> out;
    for (const auto &f : check.acrossPages())
        out.push_back(f.page + " " + std::string(brisklet::checkRuleName(f.rule)) + ": " + f.message);
    EXPECT_EQ(out, (std::vector<std::string>{
                       "a.html duplicate-title: the same title as 2 other pages, the first \"c.html\"",
                       "a.html duplicate-description: the same description as 1 other page, \"b.html\"",
                       "b.html duplicate-description: the same description as 1 other page, \"a.html\"",
                       "c.html duplicate-title: the same title as 2 other pages, the first \"a.html\"",
                       "d.html duplicate-title: the same title as 2 other pages, the first \"a.html\"",
                   }));
}

struct FieldRow
{
    const char *name;
    std::string page;
    Field kind;
    std::optional<std::string> field;
};

void PrintTo(const FieldRow &row, std::ostream *out)
{
    *out << row.name;
}

class Reading : public testing::TestWithParam<FieldRow>
{
};

TEST_P(Reading, givesTheFieldAsAReaderSeesIt)
{
    EXPECT_EQ(PageReading(GetParam().page).field(GetParam().kind), GetParam().field);
}

INSTANTIATE_TEST_SUITE_P(
    Fields, Reading,
    testing::Values(
        FieldRow{"title collapsed", "<title>\n  Two\t words  </title>", Field::Title, "Two words"},
        FieldRow{"references decoded", "<title>Fish &amp; chips &lt;3</title>", Field::Title,
                 "Fish & chips <3"},
        FieldRow{"content kept as written", "<meta name=Description content=\" a  b \">", Field::Description,
                 " a  b "},
        FieldRow{"first in the head counts", "<title>One</title><title>Two</title>", Field::Title, "One"},
        FieldRow{"none in the head", "<html><head></head><body><title>B</title>", Field::Title, std::nullopt},
        FieldRow{"latin-1 declared", "<meta charset=iso-8859-1><title>Caf\xE9</title>", Field::Title,
                 "Caf\xC3\xA9"},
        FieldRow{"ISO-8859-2 through iconv", "<meta charset=iso-8859-2><title>\xB1</title>", Field::Title,
                 "\xC4\x85"},
        FieldRow{"UTF-8 by its mark", "\xEF\xBB\xBF<title>Caf\xC3\xA9</title>", Field::Title, "Caf\xC3\xA9"},
        FieldRow{"undeclared and not UTF-8", "<title>\x93Hi\x94</title>", Field::Title,
                 "\xE2\x80\x9CHi\xE2\x80\x9D"},
        FieldRow{"missing copyright", "<title>T</title>", Field::CopyrightText, std::nullopt}),
    [](const auto &row) {
        std::string name = row.param.name;
        for (char &c : name)
            c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name;
    });

TEST(Reading, refusesWhatItCannotRead)
{
    EXPECT_THROW(PageReading("\xFF\xFE<\0h"), brisklet::PageRefused);
    EXPECT_THROW(PageReading("<meta charset=x-no-such><title>T</title>"), brisklet::PageRefused);
}

// Liberation Sans has Arial's advance widths: W is 1933 of 2048 units, i 455.
TEST(TextWidth, measuresWithArialsMetrics)
{
    ASSERT_NE(width(), nullptr) << "HarfBuzz or Liberation Sans is missing";
    EXPECT_NEAR(width()->pixels("W", 20), 1933.0 * 20 / 2048, 1e-9);
    EXPECT_NEAR(width()->pixels("iiii", 14), 4 * 455.0 * 14 / 2048, 1e-9);
    EXPECT_EQ(width()->pixels("", 20), 0);
    // Shaping, not a sum of letters: kerning pulls A and V together.
    EXPECT_LT(width()->pixels("AV", 20), width()->pixels("A", 20) + width()->pixels("V", 20));
}

} // namespace
