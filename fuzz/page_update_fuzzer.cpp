// Feeds arbitrary pages to the page update and checks what it promises: it never crashes; when it
// updates a page, its edits lie inside the page, in order and apart, the new page's head holds each
// element given and none of a kind removed, and a second run over the new page changes nothing and
// refuses nothing. Under every update lies the update's own check of the new tree; this checks it
// from outside, by reading the new page again. The head reader, which stops at the body when a scan
// of the rest finds no element it must see, finds what a parse of every byte finds. Any breach
// aborts, so libFuzzer keeps the input.
//
// The input's first byte chooses the fields: bit k gives field k (title, description, keywords,
// revisit time, copyright), bit 5 gives them all as empty instead (removing their elements), bit 6
// asks for numeric references. The rest is the page.

#include "cli/page_update.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

using brisklet::Field;
using brisklet::FieldCount;
using brisklet::HtmlHead;
using brisklet::PageFields;
using brisklet::PageRefused;
using brisklet::PageUpdate;

[[noreturn]] void breach(const char *rule, std::string_view page)
{
    std::fprintf(stderr, "The page update broke a rule: %s\npage: %.*s\n", rule,
                 static_cast<int>(page.size()), page.data());
    std::abort();
}

// Texts that exercise the composer's escapes and a character outside ASCII.
constexpr std::string_view Texts[FieldCount] = {"Caf\xC3\xA9 <b> & bar", "A \"quoted\" description",
                                                "bread, rye", "30 days", "\xC2\xA9 2026 Me"};

PageFields fieldsOf(std::uint8_t choice)
{
    PageFields fields;
    for (std::size_t k = 0; k < FieldCount; ++k) {
        if (choice & (1u << k))
            fields[k] = (choice & 0x20) ? std::string() : std::string(Texts[k]);
    }
    return fields;
}

void checkEdits(const PageUpdate &update, std::string_view page)
{
    std::size_t end = 0;
    for (const PageUpdate::Edit &e : update.edits()) {
        if (e.offset > page.size() || e.length > page.size() - e.offset)
            breach("an edit lies outside the page", page);
        if (e.offset < end)
            breach("edits overlap or are out of order", page);
        end = e.offset + e.length;
    }
}

void checkNewHead(const std::string &updated, const PageFields &fields, std::string_view page)
{
    const HtmlHead head(updated);
    for (std::size_t k = 0; k < FieldCount; ++k) {
        if (!fields[k])
            continue;
        bool inHead = false;
        for (const HtmlHead::Element &e : head.elements(static_cast<Field>(k)))
            inHead = inHead || e.inHead;
        if (inHead == fields[k]->empty())
            breach(fields[k]->empty() ? "a removed element is still in the head"
                                      : "a given element is not in the head",
                   page);
    }
}

// The head read up to the body must give the elements and the insertion point that a parse of the
// whole page gives. A page refused either way is left to the checks below.
void checkStopAtBody(std::string_view page)
{
    try {
        const HtmlHead stopping(page);
        const HtmlHead whole(page, true);
        if (stopping.insertionPoint() != whole.insertionPoint())
            breach("stopping at the body moves the insertion point", page);
        for (std::size_t k = 0; k < FieldCount; ++k) {
            const auto &some = stopping.elements(static_cast<Field>(k));
            const auto &all = whole.elements(static_cast<Field>(k));
            if (!std::equal(some.begin(), some.end(), all.begin(), all.end(),
                            [](const auto &a, const auto &b) {
                                return a.begin == b.begin && a.end == b.end && a.inHead == b.inHead;
                            }))
                breach("stopping at the body finds other elements than the whole page holds", page);
        }
    } catch (const PageRefused &) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    const PageFields fields = fieldsOf(data[0]);
    const bool references = data[0] & 0x40;
    const std::string page(reinterpret_cast<const char *>(data) + 1, size - 1);
    checkStopAtBody(page);
    std::string updated;
    try {
        const PageUpdate update(page, fields, references);
        checkEdits(update, page);
        (void)update.unifiedDiff("a", "b");
        if (!update.changed())
            return 0;
        updated = update.result();
    } catch (const PageRefused &) {
        return 0;
    }
    try {
        checkNewHead(updated, fields, page);
        const PageUpdate again(updated, fields, references);
        if (again.changed())
            breach("a second run changes the page again", page);
    } catch (const PageRefused &e) {
        std::fprintf(stderr, "second run: %s\n", e.what());
        breach("a second run refuses the page the first one wrote", page);
    }
    return 0;
}
