/*
 * Follows one operation from the client's side: events are taken one at a time, cancel lines go
 * out through the input pipe, and finish collects the end. Each event taken has to pass through
 * took_event, because the op.last it sets is what op_end judges by once finish has moved it into
 * FinishedOp.
 */
#include "steam-op-client/src/steam_op.hpp"

#include "steam-op-client/src/pipe_writer.hpp"
#include "steam-op/src/control_line.hpp"

namespace tarnik::steam_op_client {

// Defaulted here because the header only declares PipeWriter, and unique_ptr needs the complete
// type to destroy it.
SteamOp::SteamOp() = default;
SteamOp::SteamOp(SteamOp&&) noexcept = default;
SteamOp& SteamOp::operator=(SteamOp&&) noexcept = default;
SteamOp::~SteamOp() = default;

std::optional<Event> took_event(SteamOp& op, std::optional<Event> e) {
    // A copy is kept, since the event itself goes on to the caller; a later last event replaces an
    // earlier one.
    if (e && steam_op::is_last_event(*e))
        op.last = *e;
    return e;
}

boost::asio::awaitable<std::optional<Event>> next_event(SteamOp& op) {
    std::optional<Event> e = co_await op.events.receive();
    co_return took_event(op, std::move(e));
}

boost::asio::awaitable<Result<void, std::string>> send_cancel_line(SteamOp& op, Control c) {
    if (!op.stdin_pipe)
        co_return err(std::string("stdin is closed"));
    std::string line = steam_op::control_line(c) + "\n";
    co_return co_await op.stdin_pipe->write_all(std::move(line));
}

void close_stdin(SteamOp& op) {
    op.stdin_pipe.reset();
}

boost::asio::awaitable<FinishedOp> finish(SteamOp op) {
    FinishedOp f;
    while (auto e = co_await next_event(op))
        f.events.push_back(std::move(*e));
    // The outer optional tells whether an exit was delivered at all, the inner one whether it had
    // a status.
    if (auto exit = co_await op.exit.receive())
        f.exit = *exit;
    // Kept open until now: closing it earlier would read as a cancel.
    close_stdin(op);
    f.last = std::move(op.last);
    co_return f;
}

OpEnd op_end(const FinishedOp& f) {
    if (f.last) {
        if (std::holds_alternative<steam_op::ev::Done>(*f.last))
            return end::Done{};
        if (std::holds_alternative<steam_op::ev::Cancelled>(*f.last))
            return end::Cancelled{};
        if (auto* e = std::get_if<steam_op::ev::Error>(&*f.last))
            return end::Failed{e->message, e->code};
    }
    // No other status becomes a result of its own: exit 5 without a last event gives Ended, not
    // Cancelled.
    if (f.exit && f.exit->kind == HelperExit::Kind::LibraryMissing)
        return end::Failed{"the Steam library couldn't be loaded", ErrorCode::LibraryMissing};
    return end::Ended{f.exit};
}

} // namespace tarnik::steam_op_client
