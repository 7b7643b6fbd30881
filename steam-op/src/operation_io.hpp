#pragma once
// The three objects through which an operation reaches the clock, standard
// output and the controls, and the end of an operation.

#include "steam-op/src/protocol.hpp"
#include "steam-op/src/time_source.hpp"

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <variant>

namespace tarnik::steam_op {

// Milliseconds since the watchdog's start at the last poll sleep.
using LastProgress = std::atomic<std::uint64_t>;

// Held while an event line is written, so that the main thread and the
// watchdog never write parts of lines between each other.
using EventLock = std::mutex;

// Controls from the control reader thread to the operation, in order.
class ControlChannel {
public:
    // False when the operation has ended and nobody will read it.
    bool send(Control c);
    std::optional<Control> try_receive();
    // The operation has ended: later sends fail.
    void close_receiver();

private:
    std::mutex mutex_;
    std::deque<Control> queue_;
    bool receiver_gone_ = false;
};

class OperationClock {
public:
    OperationClock(TimeSource time, std::shared_ptr<LastProgress> last_progress,
                   std::uint64_t t0_ms);
    // Milliseconds since the operation began.
    std::uint64_t clock_now() const;
    // The one way an operation waits; tells the watchdog the helper is alive.
    void clock_sleep(std::uint64_t ms);

private:
    void mark_progress();
    TimeSource time_;
    std::shared_ptr<LastProgress> last_progress_;
    std::uint64_t t0_ms_;
    std::uint64_t start_ms_;
};

// Encodes the event and writes it as one line on standard output under the
// event lock. True when writing failed.
bool write_event(EventLock& lock, const Event& e);

class EventSink {
public:
    explicit EventSink(std::shared_ptr<EventLock> lock) : lock_(std::move(lock)) {}
    // True when writing failed.
    bool write_event(const Event& e) { return steam_op::write_event(*lock_, e); }

private:
    std::shared_ptr<EventLock> lock_;
};

class ControlSource {
public:
    explicit ControlSource(std::shared_ptr<ControlChannel> channel)
        : channel_(std::move(channel)) {}
    // The next control without waiting, or nothing.
    std::optional<Control> poll_control() { return channel_->try_receive(); }

private:
    std::shared_ptr<ControlChannel> channel_;
};

namespace outcome {
struct Done {};
struct Cancelled {};
struct Failed {
    ErrorCode code;
    std::string message;
};
struct StdoutClosed {};
} // namespace outcome

// How an operation ended; StdoutClosed when an event could not be written.
using OpOutcome =
    std::variant<outcome::Done, outcome::Cancelled, outcome::Failed, outcome::StdoutClosed>;

// "Ok(Done)", "Ok(Cancelled)", "Err(StdoutClosed)" or
// "Ok(Failed(Code, \"message\"))", for the log.
std::string debug_outcome(const OpOutcome& o);

// Writes the last event and gives the exit status.
int finish_operation(EventSink& sink, const OpOutcome& o);

} // namespace tarnik::steam_op
