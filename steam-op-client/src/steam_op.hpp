#pragma once
// One running Steam operation, owned by the caller that started it: its
// events, its cancel lines, and its end.

#include "rt/src/channel.hpp"
#include "rt/src/oneshot.hpp"
#include "rt/src/result.hpp"
#include "steam-op-client/src/helper_exit.hpp"
#include "steam-op/src/protocol.hpp"

#include <boost/asio/awaitable.hpp>

#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace tarnik::steam_op_client {

using steam_op::Control;
using steam_op::ErrorCode;
using steam_op::Event;

class PipeWriter;

// Dropping it closes the helper's standard input, which the helper takes
// as a cancel; the helper's tasks go on until it has ended.
struct SteamOp {
    SteamOp();
    SteamOp(SteamOp&&) noexcept;
    SteamOp& operator=(SteamOp&&) noexcept;
    ~SteamOp();

    // The last "done", "cancelled" or "error" seen so far.
    std::optional<Event> last;
    // The helper's standard input; empty once closed.
    std::unique_ptr<PipeWriter> stdin_pipe;
    rt::Receiver<Event> events;
    rt::OneshotReceiver<std::optional<HelperExit>> exit;
    // The request's op word, for the log.
    std::string word;
};

// The next event, or nothing once the helper's output has ended and every
// event has been taken.
boost::asio::awaitable<std::optional<Event>> next_event(SteamOp& op);

// What next_event does with an event it takes, for one taken from
// `op.events` another way (a select over it and another channel).
std::optional<Event> took_event(SteamOp& op, std::optional<Event> e);

// Writes the control's line. Fails with "stdin is closed" when it is, or
// with the write's error.
boost::asio::awaitable<Result<void, std::string>> send_cancel_line(SteamOp& op, Control c);

// Closes the helper's standard input now: a cancel, or, after a web
// ticket, the word that the client is done with it.
void close_stdin(SteamOp& op);

struct FinishedOp {
    std::optional<Event> last;
    // The events that `finish` itself read, in arrival order.
    std::vector<Event> events;
    std::optional<HelperExit> exit;
};

// Reads the remaining events, waits for the exit status, then closes the
// helper's standard input.
boost::asio::awaitable<FinishedOp> finish(SteamOp op);

namespace end {
struct Done {};
struct Cancelled {};
struct Failed {
    std::string message;
    ErrorCode code;
};
struct Ended {
    std::optional<HelperExit> exit;
};
} // namespace end

using OpEnd = std::variant<end::Done, end::Cancelled, end::Failed, end::Ended>;

// The operation's result: its last event; the exit status counts only
// without one.
OpEnd op_end(const FinishedOp& f);

} // namespace tarnik::steam_op_client
