#pragma once

// Work on a long list spread over a few threads.

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <thread>
#include <vector>

namespace crv::ui::grid {

/// Threads a long piece of work takes at most.
constexpr size_t MaxThreads = 4;

/// Runs f(0) .. f(tasks - 1), in any order, on up to MaxThreads threads (the caller's one of
/// them); returns when every call returned.
template<typename F>
void inParallel(size_t tasks, F &&f)
{
    const size_t cores = std::max(1u, std::thread::hardware_concurrency());
    const size_t threads = std::min({tasks, MaxThreads, cores});
    std::atomic<size_t> next{0};
    auto work = [&] {
        for (size_t i = next++; i < tasks; i = next++)
            f(i);
    };
    std::vector<std::thread> helpers;
    for (size_t i = 1; i < threads; ++i)
        helpers.emplace_back(work);
    work();
    for (std::thread &helper : helpers)
        helper.join();
}

} // namespace crv::ui::grid
