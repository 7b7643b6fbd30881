#pragma once
// Where the helper's monotonic time comes from. Normally the system's clock.
// A stand-in Steam library used by the tests may export a test clock
// (`tarnik_test_clock_now_ms`, `tarnik_test_clock_sleep_ms`); Valve's library
// never does, so only a test set-up switches the helper to it.

#include <chrono>
#include <cstdint>

namespace tarnik::steam_op {

struct TimeSource {
    std::uint64_t (*now_ms)() = nullptr;       // monotonic milliseconds
    void (*sleep_ms)(std::uint64_t) = nullptr; // the operations' waits
    std::chrono::milliseconds watchdog_tick{1000};
    bool is_test_clock = false;
};

TimeSource find_time_source();

} // namespace tarnik::steam_op
