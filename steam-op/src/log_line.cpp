/*
 * Builds each log record as one complete string and writes it to standard error under a mutex. The
 * stamp counts milliseconds from mark_process_start; until that has been called it stays 0.
 */
#include "steam-op/src/log_line.hpp"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <mutex>
#include <string>
#include <unistd.h>

namespace tarnik::steam_op {

namespace {
using Clock = std::chrono::steady_clock;
std::atomic<bool> started{false};
Clock::time_point start_time;
std::mutex stderr_mutex;
} // namespace

void mark_process_start() {
    start_time = Clock::now();
    // The release store comes after start_time is set, so a thread whose acquire load sees true
    // also sees the finished time.
    started.store(true, std::memory_order_release);
}

void log_line(std::string_view message) {
    long long ms = 0;
    if (started.load(std::memory_order_acquire))
        ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start_time)
                 .count();
    std::string line = "[steam-op +" + std::to_string(ms) + "ms] ";
    // One record is one line, whatever the message holds.
    for (char c : message)
        line += (c == '\n' || c == '\r') ? ' ' : c;
    line += '\n';
    std::lock_guard lk(stderr_mutex);
    std::size_t off = 0;
    // A write may take only part of the line, so the loop goes on from the first unwritten byte.
    while (off < line.size()) {
        ssize_t n = ::write(STDERR_FILENO, line.data() + off, line.size() - off);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        off += static_cast<std::size_t>(n);
    }
}

} // namespace tarnik::steam_op
