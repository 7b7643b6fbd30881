/*
 * Three independent coroutines serve one helper process: one turns its standard output lines into
 * events, one copies its standard error lines into the log, and one waits for it to exit. The two
 * readers pull lines from an AsyncLineReader until it reports the end or an error. Nothing is
 * shared between the three, so the exit can be delivered while events are still queued or being
 * read, and a consumer has to follow both channels to get the whole result.
 */
#include "steam-op-client/src/helper_tasks.hpp"
#include "rt/src/overloaded.hpp"

#include "rt/src/child_process.hpp"
#include "rt/src/runtime.hpp"
#include "rt/src/text.hpp"
#include "steam-op-client/src/client_log.hpp"
#include "steam-op-client/src/line_reader.hpp"
#include "steam-op/src/event_codec.hpp"

namespace tarnik::steam_op_client {

boost::asio::awaitable<void> route_helper_events(rt::UniqueFd stdout_pipe,
                                                 rt::Sender<steam_op::Event> events,
                                                 std::string word) {
    AsyncLineReader reader(std::move(stdout_pipe), max_event_line_bytes);
    for (;;) {
        LineRead r = co_await reader.next();
        if (r.status == LineRead::Status::End)
            break;
        if (r.status == LineRead::Status::Error) {
            log_op(word, "steam operation stdout failed: {}", r.error.message());
            break;
        }
        // The reader has already moved past the long line, so the loop can go straight on with the
        // next one.
        if (r.status == LineRead::Status::TooLong) {
            log_op(word, "steam operation sent a line of more than {} bytes; skipped",
                   max_event_line_bytes);
            continue;
        }
        std::string text = utf8_lossy(r.bytes);
        // Called just by the branches that log, so an accepted event costs no redaction. A ticket
        // line that was cut off, and so failed to parse, is logged as <hidden>.
        auto shown = [&] { return steam_op::redact_event_line(trim_unicode_space_end(text)); };
        auto parsed = steam_op::parse_event_line(text);
        std::visit(
            rt::Overloaded{
                [&](steam_op::PlainText) { log_op(word, "steam: {}", shown()); },
                [&](const steam_op::UnknownEvent& u) {
                    // An object whose event isn't a string, such as {"event":5}, comes here with
                    // an empty word.
                    log_op(word, "steam operation sent an unknown event {}: {}", u.word, shown());
                },
                [&](steam_op::Event& e) {
                    // A failed send doesn't end the loop: the output must still be read, or the
                    // helper could block on a full pipe and never exit.
                    if (!events.send(std::move(e)))
                        log_op(word, "steam operation event after the operation was dropped");
                },
            },
            parsed);
    }
    // Dropping the sender ends the operation's events after those queued.
    events.reset();
}

boost::asio::awaitable<void> log_helper_stderr(rt::UniqueFd stderr_pipe, std::string word) {
    AsyncLineReader reader(std::move(stderr_pipe), max_stderr_line_bytes);
    bool failed = false;
    for (;;) {
        LineRead r = co_await reader.next();
        if (r.status == LineRead::Status::End)
            break;
        if (r.status == LineRead::Status::Error) {
            log_op(word, "steam operation stderr failed: {}", r.error.message());
            break;
        }
        // After a failure the rest is still drained, so that the helper
        // never blocks on a full pipe, but not logged.
        if (failed)
            continue;
        if (r.status == LineRead::Status::TooLong) {
            log_op(word, "steam operation stderr failed: a line of more than {} bytes",
                   max_stderr_line_bytes);
            failed = true;
            continue;
        }
        std::string_view line = r.bytes;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        // One bad line ends the copying, unlike on standard output, where the bytes go through
        // utf8_lossy and reading goes on.
        if (!is_valid_utf8(line)) {
            log_op(word, "steam operation stderr failed: a line isn't valid UTF-8");
            failed = true;
            continue;
        }
        log_op(word, "{}", line);
    }
}

boost::asio::awaitable<void> wait_helper_exit(pid_t pid, rt::Permit lock, std::string word,
                                              rt::OneshotSender<std::optional<HelperExit>> exit) {
    auto wait = [pid] { return rt::wait_child(pid); };
    // The wait lasts as long as the helper runs, so it is handed to spawn_blocking instead of
    // holding up this coroutine's executor.
    std::optional<rt::ChildExit> waited = co_await rt::spawn_blocking(std::move(wait));
    // Stays empty after a failed wait and after an end that isn't an exit, such as kill -9; the
    // listener then gets nullopt and the log shows None.
    std::optional<HelperExit> result;
    if (!waited || waited->kind == rt::ChildExit::Kind::WaitFailed) {
        std::string why = waited ? waited->error.message() : "the wait itself failed";
        log_op(word, "couldn't wait for the steam operation: {}", why);
    } else if (waited->kind == rt::ChildExit::Kind::Exited) {
        result = helper_exit_from_status(waited->code);
    }
    // The next helper may start now, whether or not anyone still listens.
    lock = rt::Permit{};
    log_op(word, "steam operation exited: {}", debug_helper_exit(result));
    // Sent after the release above, so whoever receives the exit knows that this helper no longer
    // holds the lock.
    if (!exit.send(result))
        log_op(word, "steam operation exited after it was dropped");
}

} // namespace tarnik::steam_op_client
