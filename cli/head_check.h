#pragma once

#include "cli/page_reading.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace brisklet {

class TextWidth;

/// What --check looks for. `Refused` is a page that cannot be read or that the head reader refuses;
/// it is always reported.
enum class CheckRule : std::size_t
{
    MissingTitle,
    EmptyTitle,
    MissingDescription,
    EmptyDescription,
    DuplicateElement,
    OutsideHead,
    TitleTooLong,
    DescriptionTooLong,
    DuplicateTitle,
    DuplicateDescription,
    TypedDifferently,
    Encoding,
    Refused
};
inline constexpr std::size_t CheckRuleCount = 13;

/// The rule's name as findings and --rules give it, e.g. "missing-title".
std::string_view checkRuleName(CheckRule rule);
/// The rule of that name.
std::optional<CheckRule> checkRuleNamed(std::string_view name);

/// One thing found in one page.
struct Finding
{
    std::string page;
    PagePosition at;
    CheckRule rule = CheckRule::Refused;
    std::string message;
    std::string text; // the text concerned, UTF-8; empty when there is none
};

/// How long a title or a description may be before a search result cuts it: in characters, and in
/// pixels as drawn at the given size. A limit of 0 is no limit.
struct CheckLimits
{
    std::size_t titleChars = 60;
    double titlePixels = 600;
    double titleSize = 20;
    std::size_t descriptionChars = 160;
    double descriptionPixels = 920;
    double descriptionSize = 14;
};

/// The rules over pages' readings. Each page is checked on its own; what repeats across pages is
/// found once all are noted.
class HeadCheck
{
public:
    /// `enabled` has one entry per rule, in CheckRule order; without `width`, no pixel limit applies.
    HeadCheck(const CheckLimits &limits, const TextWidth *width,
              const std::array<bool, CheckRuleCount> &enabled);

    /// The findings of one page on its own, in the order of their places in it. Safe to call from
    /// several threads at once.
    std::vector<Finding> checkPage(const std::string &page, const PageReading &reading) const;

    /// Notes a page's title and description for the rules across pages; pages noted in the order they
    /// were given.
    void notePage(const std::string &page, const PageReading &reading);
    /// The findings of the texts that more than one noted page has, page by page in the order noted.
    std::vector<Finding> acrossPages() const;

    bool enabled(CheckRule rule) const { return enabled_[static_cast<std::size_t>(rule)]; }

private:
    struct Noted
    {
        std::size_t page;
        PagePosition at;
        std::string text;
    };

    void checkPresence(const std::string &page, const PageReading &reading, std::vector<Finding> &out) const;
    void checkPlacement(const std::string &page, const PageReading &reading, std::vector<Finding> &out) const;
    void checkLength(const std::string &page, const PageReading &reading, std::vector<Finding> &out) const;
    void checkTyping(const std::string &page, const PageReading &reading, std::vector<Finding> &out) const;
    void add(std::vector<Finding> &out, CheckRule rule, const std::string &page, PagePosition at,
             std::string message, std::string text) const;
    void repeats(CheckRule rule, const std::vector<Noted> &noted,
                 std::vector<std::pair<std::size_t, Finding>> &out) const;

    CheckLimits limits_;
    const TextWidth *width_;
    std::array<bool, CheckRuleCount> enabled_;
    std::vector<std::string> pages_;
    std::vector<Noted> titles_;
    std::vector<Noted> descriptions_;
};

} // namespace brisklet
