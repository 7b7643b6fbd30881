/*
 * Links an operation to its surroundings: a locked queue hands controls from the reader thread to
 * it, a clock measures and paces its waiting, and events leave as lines on standard output. When
 * the operation ends, its outcome becomes a last event and an exit status. A failed write is
 * reported as true throughout, and it overrides whatever status the outcome would have given.
 */
#include "steam-op/src/operation_io.hpp"

#include "steam-op/src/event_codec.hpp"

#include <cerrno>
#include <unistd.h>

namespace tarnik::steam_op {

bool ControlChannel::send(Control c) {
    std::lock_guard lk(mutex_);
    // Checked under the mutex that close_receiver takes, so no control can enter the queue after
    // it was cleared.
    if (receiver_gone_)
        return false;
    queue_.push_back(c);
    return true;
}

std::optional<Control> ControlChannel::try_receive() {
    std::lock_guard lk(mutex_);
    if (queue_.empty())
        return std::nullopt;
    Control c = queue_.front();
    queue_.pop_front();
    return c;
}

void ControlChannel::close_receiver() {
    std::lock_guard lk(mutex_);
    receiver_gone_ = true;
    queue_.clear();
}

OperationClock::OperationClock(TimeSource time, std::shared_ptr<LastProgress> last_progress,
                               std::uint64_t t0_ms)
    : time_(time), last_progress_(std::move(last_progress)), t0_ms_(t0_ms),
      start_ms_(time.now_ms()) {}

std::uint64_t OperationClock::clock_now() const {
    std::uint64_t now = time_.now_ms();
    // A reading at or before the start gives 0; the unsigned subtraction would otherwise wrap to a
    // huge time.
    return now > start_ms_ ? now - start_ms_ : 0;
}

void OperationClock::mark_progress() {
    std::uint64_t now = time_.now_ms();
    // Counted from t0_ms_, the watchdog's zero, and not from start_ms_ as clock_now does.
    last_progress_->store(now > t0_ms_ ? now - t0_ms_ : 0, std::memory_order_relaxed);
}

void OperationClock::clock_sleep(std::uint64_t ms) {
    // Marked on both sides of the sleep, so the time since the last mark covers either the sleep
    // or the work between two sleeps, not their sum.
    mark_progress();
    time_.sleep_ms(ms);
    mark_progress();
}

bool write_event(EventLock& lock, const Event& e) {
    // The line is encoded before the lock is taken, so the other thread waits only for the write
    // itself.
    std::string line = encode_event(e);
    line += '\n';
    std::lock_guard lk(lock);
    std::size_t off = 0;
    while (off < line.size()) {
        ssize_t n = ::write(STDOUT_FILENO, line.data() + off, line.size() - off);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return true;
        off += static_cast<std::size_t>(n);
    }
    return false;
}

std::string debug_outcome(const OpOutcome& o) {
    if (std::holds_alternative<outcome::Done>(o))
        return "Ok(Done)";
    if (std::holds_alternative<outcome::Cancelled>(o))
        return "Ok(Cancelled)";
    if (std::holds_alternative<outcome::StdoutClosed>(o))
        return "Err(StdoutClosed)";
    const auto& f = std::get<outcome::Failed>(o);
    std::string out = "Ok(Failed(" + std::string(error_code_name(f.code)) + ", \"";
    for (char c : f.message) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    out += "\"))";
    return out;
}

// Exit status: 0 for done, 1 for failed, 5 for cancelled, and 3 whenever an event could not be
// written, including this last one.
int finish_operation(EventSink& sink, const OpOutcome& o) {
    if (std::holds_alternative<outcome::StdoutClosed>(o))
        return 3;
    if (std::holds_alternative<outcome::Done>(o))
        return sink.write_event(ev::Done{}) ? 3 : 0;
    if (std::holds_alternative<outcome::Cancelled>(o))
        return sink.write_event(ev::Cancelled{}) ? 3 : 5;
    const auto& f = std::get<outcome::Failed>(o);
    return sink.write_event(ev::Error{f.code, f.message}) ? 3 : 1;
}

} // namespace tarnik::steam_op
