// What the parser costs on real pages, against the budget that bounds it: each page named on the
// command line is read whole (the worst case, when stopping at the body is not safe) with no limit,
// and its time and parser memory are set against ParseBudget::forPage. Prints the worst pages and
// how many the budget would refuse; exits 1 when any would be. Usage: page_cost PAGE...

#include "cli/html_head.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

struct Cost
{
    std::string name;
    std::size_t size = 0;
    double seconds = 0;
    std::size_t memory = 0;
};

Cost measure(const char *path)
{
    std::ifstream file(path, std::ios::binary);
    const std::string page{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    brisklet::ParseBudget unlimited;
    unlimited.deadline = std::chrono::steady_clock::time_point::max();
    unlimited.memory = ~std::size_t{0};
    Cost cost{path, page.size()};
    const auto start = std::chrono::steady_clock::now();
    try {
        const brisklet::HtmlHead head = brisklet::HtmlHead::written(page, page.size(), unlimited);
    } catch (const brisklet::PageRefused &) {
    }
    cost.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    cost.memory = unlimited.peak;
    return cost;
}

} // namespace

int main(int argc, char **argv)
{
    constexpr double MiB = 1 << 20;
    std::vector<Cost> costs;
    for (int i = 1; i < argc; ++i)
        costs.push_back(measure(argv[i]));
    int overTime = 0, overMemory = 0;
    double total = 0;
    for (const Cost &c : costs) {
        const brisklet::ParseBudget budget = brisklet::ParseBudget::forPage(c.size);
        const double allowed =
            std::chrono::duration<double>(budget.deadline - std::chrono::steady_clock::now()).count();
        overTime += c.seconds > allowed;
        overMemory += c.memory > budget.memory;
        total += static_cast<double>(c.size);
    }
    const auto byTime = [](const Cost &a, const Cost &b) {
        return a.seconds / double(a.size + 1) > b.seconds / double(b.size + 1);
    };
    const auto byMemory = [](const Cost &a, const Cost &b) {
        return double(a.memory) / double(a.size + 1) > double(b.memory) / double(b.size + 1);
    };
    std::printf("%zu pages, %.1f MiB, each parsed whole without limits\n", costs.size(), total / MiB);
    std::sort(costs.begin(), costs.end(), byTime);
    for (std::size_t i = 0; i < std::min<std::size_t>(3, costs.size()); ++i)
        std::printf("  slowest per MiB: %8.3f s/MiB  %8.1f KiB  %s\n",
                    costs[i].seconds / (double(costs[i].size) / MiB), double(costs[i].size) / 1024,
                    costs[i].name.c_str());
    // Below a few blocks of the parser's arena the ratio says nothing.
    std::erase_if(costs, [](const Cost &c) { return c.size < 256 * 1024; });
    std::sort(costs.begin(), costs.end(), byMemory);
    for (std::size_t i = 0; i < std::min<std::size_t>(3, costs.size()); ++i)
        std::printf("  most memory:     %8.1f x size (%6.1f MiB) %8.1f KiB  %s\n",
                    double(costs[i].memory) / double(costs[i].size), double(costs[i].memory) / MiB,
                    double(costs[i].size) / 1024, costs[i].name.c_str());
    std::printf("over the time budget: %d, over the memory budget: %d\n", overTime, overMemory);
    return overTime + overMemory > 0;
}
