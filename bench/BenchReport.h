#pragma once

// Shared by the benchmarks: timing a piece of work, and the one line each figure prints.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>

// The best time in seconds of a number of runs of the work.
inline double bestSeconds(const std::function<void()> &work, int runs = 1)
{
    double best = 1e30;
    for (int i = 0; i < runs; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        work();
        const auto t1 = std::chrono::steady_clock::now();
        best = std::min(best, std::chrono::duration<double>(t1 - t0).count());
    }
    return best;
}

// "name: ratio (target <= X)", marked when the figure misses its target.
inline void report(const char *name, double ratio, double target)
{
    std::printf("%s: %.2f (target <= %g)%s\n", name, ratio, target,
                ratio <= target ? "" : "  FAILED");
}
