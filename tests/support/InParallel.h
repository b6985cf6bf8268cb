// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <exception>
#include <optional>
#include <thread>
#include <type_traits>
#include <vector>

// The results of `f(0)` … `f(count - 1)`, worked out on the machine's threads side by side and
// given back in order, for the large sets of pictures: the readings are pure, so the test's
// figures and printouts stay those of one pass in order. An exception from any `f(i)` is thrown
// again here, the first by index.
template <class F> auto inParallel(std::size_t count, F f) {
    using Result = std::invoke_result_t<F&, std::size_t>;
    std::vector<std::optional<Result>> results(count);
    std::vector<std::exception_ptr> failures(count);
    std::atomic<std::size_t> next = 0;
    const auto work = [&] {
        for (std::size_t i = next++; i < count; i = next++) {
            try {
                results[i].emplace(f(i));
            } catch (...) {
                failures[i] = std::current_exception();
            }
        }
    };
    const std::size_t threads = std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1,
                                                        std::max<std::size_t>(count, 1));
    std::vector<std::thread> pool;
    for (std::size_t t = 1; t < threads; ++t)
        pool.emplace_back(work);
    work();
    for (std::thread& t : pool)
        t.join();
    std::vector<Result> ordered;
    ordered.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        if (failures[i])
            std::rethrow_exception(failures[i]);
        ordered.push_back(std::move(*results[i]));
    }
    return ordered;
}
