#include "steam-op/src/watchdog.hpp"

#include "steam-op/src/event_codec.hpp"
#include "steam-op/src/log_line.hpp"

#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <unistd.h>

namespace tarnik::steam_op {

void watchdog_thread(std::shared_ptr<EventLock> event_lock,
                     std::shared_ptr<LastProgress> last_progress, std::uint64_t t0_ms,
                     TimeSource time) {
    for (;;) {
        std::this_thread::sleep_for(time.watchdog_tick);
        std::uint64_t now = time.now_ms();
        std::uint64_t elapsed = now > t0_ms ? now - t0_ms : 0;
        std::uint64_t last = last_progress->load(std::memory_order_relaxed);
        std::uint64_t idle = elapsed > last ? elapsed - last : 0;
        if (idle >= watchdog_limit_ms)
            break;
    }
    log_line("watchdog: a Steam call blocked for 40 s; exiting");
    // Only tried: a main thread stuck in a write must not stop the exit.
    std::unique_lock lk(*event_lock, std::try_to_lock);
    if (!lk.owns_lock()) {
        log_line("stdout is busy; exiting without a last event");
    } else {
        std::string line =
            encode_event(ev::Error{ErrorCode::NoAnswer, "a Steam call blocked for 40 s"}) + "\n";
        std::size_t off = 0;
        bool failed = false;
        while (off < line.size()) {
            ssize_t n = ::write(STDOUT_FILENO, line.data() + off, line.size() - off);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                failed = true;
                break;
            }
            off += static_cast<std::size_t>(n);
        }
        if (failed)
            log_line("stdout closed before the watchdog's event");
    }
    // Whatever the other threads are doing.
    std::_Exit(1);
}

} // namespace tarnik::steam_op
