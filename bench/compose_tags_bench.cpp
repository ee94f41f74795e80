/*
 * Times brisklet::ComposeTags on short everyday values, on ASCII fields at full length and on long
 * fields of two-byte characters. The fields are built before each timing loop, so their
 * construction isn't counted.
 */
#include "core/tag_composer.h"

#include <benchmark/benchmark.h>

namespace {

// What a user can type at most: four fields at their 219-character limit and the revisit field at 50.
brisklet::TagFields fullFields()
{
    return {std::string(219, 't'), std::string(219, 'd'), std::string(219, 'k'), std::string(50, 'r'),
            std::string(219, 'c')};
}

void BM_ComposeTypicalFields(benchmark::State &state)
{
    const brisklet::TagFields fields{"My Homepage", "Recipes for \"slow\" bread", "bread, recipes, baking",
                                     "30 days", "&copy; 1998 Somebody"};
    // DoNotOptimize counts the result as used; without it the compiler could drop work whose
    // outcome nobody reads.
    for (auto _ : state)
        benchmark::DoNotOptimize(brisklet::ComposeTags(fields));
}
BENCHMARK(BM_ComposeTypicalFields);

void BM_ComposeFullFields(benchmark::State &state)
{
    const brisklet::TagFields fields = fullFields();
    for (auto _ : state)
        benchmark::DoNotOptimize(brisklet::ComposeTags(fields));
}
BENCHMARK(BM_ComposeFullFields);

void BM_ComposeAccentedFullFields(benchmark::State &state)
{
    // The limit counts characters, but std::string counts bytes: 219 times two UTF-8 bytes gives
    // 438 per field, twice the ASCII case.
    std::string accented;
    for (int i = 0; i < 219; ++i)
        accented += "\xC3\xA9"; // é
    const brisklet::TagFields fields{accented, accented, accented, "30 days", accented};
    for (auto _ : state)
        benchmark::DoNotOptimize(brisklet::ComposeTags(fields));
}
BENCHMARK(BM_ComposeAccentedFullFields);

} // namespace
