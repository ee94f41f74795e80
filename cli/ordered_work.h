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
/// most two runs of up to 16 results per thread wait to be taken, so the memory is that of a few
/// dozen items. `work` must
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
    // Items go to the workers in runs, so that the threads hand each other a run at a time rather
    // than an item: an item (a page) takes less time than waking a thread.
    const std::size_t run = std::clamp<std::size_t>(count / (8 * workers), 1, 16);
    const std::size_t window = 2 * workers * run;
    std::vector<std::optional<Result>> slots(window);
    std::mutex mutex;
    // Two conditions, so that a run done wakes the taker alone and a freed slot one worker alone.
    std::condition_variable ready;
    std::condition_variable space;
    std::size_t started = 0;
    std::size_t taken = 0;
    bool stopping = false;
    const auto worker = [&] {
        std::vector<Result> results;
        while (true) {
            std::size_t first = 0;
            {
                std::unique_lock lock(mutex);
                space.wait(lock,
                           [&] { return stopping || started == count || started + run <= taken + window; });
                if (stopping || started == count)
                    return;
                first = started;
                started = std::min(count, started + run);
            }
            const std::size_t end = std::min(count, first + run);
            results.clear();
            for (std::size_t i = first; i < end; ++i)
                results.push_back(work(i));
            const std::lock_guard lock(mutex);
            for (std::size_t i = first; i < end; ++i)
                slots[i % window] = std::move(results[i - first]);
            if (first <= taken && taken < end)
                ready.notify_one();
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
        space.notify_all();
        for (std::thread &thread : threads)
            thread.join();
    };
    try {
        // The results ready in order are taken together, under one lock, so that the lock is
        // taken about once a run, not once an item.
        std::vector<Result> batch;
        while (taken < count) {
            batch.clear();
            {
                std::unique_lock lock(mutex);
                ready.wait(lock, [&] { return slots[taken % window].has_value(); });
                for (std::size_t i = taken; i < count && slots[i % window]; ++i) {
                    batch.push_back(std::move(*slots[i % window]));
                    slots[i % window].reset();
                }
            }
            for (Result &result : batch)
                take(result);
            {
                const std::lock_guard lock(mutex);
                taken += batch.size();
            }
            space.notify_all();
        }
    } catch (...) {
        finish();
        throw;
    }
    finish();
}

} // namespace brisklet
