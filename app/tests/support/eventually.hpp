#pragma once
// Waits, a few milliseconds at a time, until a condition holds; false when
// the limit passed first. The limit is a safety net: each wait ends on the
// event it waits for.

#include <chrono>
#include <thread>

namespace tarnik::app::test {

template <class F>
bool eventually_within(F f, std::chrono::milliseconds limit = std::chrono::seconds(20)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (f())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return f();
}

} // namespace tarnik::app::test
