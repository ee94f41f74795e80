#pragma once

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace brisklet {

/// Works out `work(i)` for each i below `count` on up to `jobs` threads, and hands each result to
/// `take` on the calling thread in the order of i, as soon as it and those before it are done. At
/// most two results per thread wait to be taken, so the memory is that of a few items. `work` must
/// not throw; `take` may, and then the threads finish the items they hold and the exception goes on.
template <class Result, class Work, class Take>
void inOrder(std::size_t count, unsigned jobs, Work work, Take take)
{
    const std::size_t workers = std::max<std::size_t>(1, std::min<std::size_t>(jobs, count));
    if (workers == 1) {
        for (std::size_t i = 0; i < count; ++i) {
            Result result = work(i);
            take(result);
        }
        return;
    }
    const std::size_t window = 2 * workers;
    std::vector<std::optional<Result>> slots(window);
    std::mutex mutex;
    std::condition_variable changed;
    std::size_t started = 0;
    std::size_t taken = 0;
    bool stopping = false;
    const auto worker = [&] {
        while (true) {
            std::size_t index = 0;
            {
                std::unique_lock lock(mutex);
                changed.wait(lock, [&] { return stopping || started == count || started < taken + window; });
                if (stopping || started == count)
                    return;
                index = started++;
            }
            Result result = work(index);
            {
                const std::lock_guard lock(mutex);
                slots[index % window] = std::move(result);
            }
            changed.notify_all();
        }
    };
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < workers; ++i)
        threads.emplace_back(worker);
    const auto finish = [&] {
        {
            const std::lock_guard lock(mutex);
            stopping = true;
        }
        changed.notify_all();
        for (std::thread &thread : threads)
            thread.join();
    };
    try {
        for (; taken < count;) {
            std::optional<Result> result;
            {
                std::unique_lock lock(mutex);
                changed.wait(lock, [&] { return slots[taken % window].has_value(); });
                result = std::move(slots[taken % window]);
                slots[taken % window].reset();
            }
            take(*result);
            {
                const std::lock_guard lock(mutex);
                ++taken;
            }
            changed.notify_all();
        }
    } catch (...) {
        finish();
        throw;
    }
    finish();
}

} // namespace brisklet
