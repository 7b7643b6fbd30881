#pragma once
// What the Discover benchmarks measure with: a step's wall time, and the
// median of a few rounds.

#include <algorithm>
#include <chrono>
#include <vector>

namespace tarnik::app::bench {

inline double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

template <class F>
double timed_ms(F&& f) {
    const auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

} // namespace tarnik::app::bench
