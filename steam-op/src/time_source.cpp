#include "steam-op/src/time_source.hpp"

#include <dlfcn.h>

#include <thread>

namespace tarnik::steam_op {

namespace {

std::uint64_t system_now_ms() {
    auto d = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(d).count());
}

void system_sleep_ms(std::uint64_t ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

} // namespace

TimeSource find_time_source() {
    using Now = std::uint64_t (*)();
    using Sleep = void (*)(std::uint64_t);
    auto now = reinterpret_cast<Now>(::dlsym(RTLD_DEFAULT, "tarnik_test_clock_now_ms"));
    auto sleep = reinterpret_cast<Sleep>(::dlsym(RTLD_DEFAULT, "tarnik_test_clock_sleep_ms"));
    if (now && sleep) {
        // The test clock only moves when the operation sleeps, so the
        // watchdog looks at it often in real time.
        return TimeSource{now, sleep, std::chrono::milliseconds(5), true};
    }
    return TimeSource{system_now_ms, system_sleep_ms, std::chrono::milliseconds(1000), false};
}

} // namespace tarnik::steam_op
