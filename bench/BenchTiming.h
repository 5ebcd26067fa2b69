#pragma once
// Timing helpers the benchmarks share.
#include <algorithm>
#include <chrono>
#include <vector>

namespace bench
{
using Clock = std::chrono::steady_clock;

// Seconds since a moment.
inline double Seconds(Clock::time_point since)
{
    return std::chrono::duration<double>(Clock::now() - since).count();
}

// The median of the values (0 for none).
inline double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n == 0 ? 0.0 : (n % 2 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]));
}
}
