#include "steam-op/src/steam_op_main.hpp"

#include "steam-op/src/control_reader.hpp"
#include "steam-op/src/log_line.hpp"
#include "steam-op/src/operation_io.hpp"
#include "steam-op/src/ops/dispatch.hpp"
#include "steam-op/src/request_reader.hpp"
#include "steam-op/src/stdin_reader.hpp"
#include "steam-op/src/steam_calls.hpp"
#include "steam-op/src/time_source.hpp"
#include "steam-op/src/watchdog.hpp"

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <functional>
#include <thread>
#include <unistd.h>

namespace tarnik::steam_op {

namespace {

// A client that starts the helper but never writes its request (or stops
// half-way) would otherwise keep it, and the client's operation lock, for
// ever: the request line must arrive within the watchdog's 40 seconds.
constexpr std::uint64_t request_wait_limit_ms = 40'000;

std::function<bool()> request_wait(TimeSource time) {
    const std::uint64_t start = time.now_ms();
    return [time, start] {
        for (;;) {
            const std::uint64_t waited = time.now_ms() - start;
            if (waited >= request_wait_limit_ms)
                return false;
            // The test clock moves only when slept: it is looked at often in
            // real time and moved on by each empty look.
            const int timeout_ms = time.is_test_clock ? 5
                                                      : static_cast<int>(std::min<std::uint64_t>(
                                                            request_wait_limit_ms - waited, 1000));
            pollfd p{STDIN_FILENO, POLLIN, 0};
            const int r = ::poll(&p, 1, timeout_ms);
            if (r > 0 || (r < 0 && errno != EINTR))
                return true; // input, its end or an error: the read tells which
            if (time.is_test_clock)
                time.sleep_ms(100);
        }
    };
}

} // namespace

int steam_op_main() {
    mark_process_start();
    auto event_lock = std::make_shared<EventLock>();
    // A closed standard output shows as a failed write, not as a signal.
    std::signal(SIGPIPE, SIG_IGN);

    TimeSource time = find_time_source();
    StdinReader in(STDIN_FILENO);
    in.set_wait(request_wait(time));
    auto line = in.read_line(max_request_bytes + 1);
    in.set_wait({});
    Result<Request, std::string> judged = err(std::string("no request"));
    switch (line.status) {
    case StdinReader::Status::Error:
        judged = err(std::string("couldn't read stdin: ") + std::strerror(line.error));
        break;
    case StdinReader::Status::TimedOut:
        judged = err(std::string("no request line within 40 seconds"));
        break;
    case StdinReader::Status::End:
        break;
    case StdinReader::Status::Line:
        judged = judge_request_bytes(line.bytes);
        break;
    }
    if (!judged) {
        log_line("bad request: " + judged.error());
        bool failed = write_event(*event_lock, ev::Error{ErrorCode::BadRequest, judged.error()});
        return failed ? 3 : 2;
    }
    const Request& request = *judged;
    log_line("operation " + std::string(op_word(request)));

    auto controls = std::make_shared<ControlChannel>();
    std::thread(stdin_control_reader, std::move(in), controls).detach();

    if (time.is_test_clock)
        log_line("using the test clock of the Steam library");
    std::uint64_t t0 = time.now_ms();
    auto last_progress = std::make_shared<LastProgress>(0);
    std::thread(watchdog_thread, event_lock, last_progress, t0, time).detach();

    std::uint64_t attach_start = time.now_ms();
    auto attached = attach_to_steam();
    if (!attached) {
        const auto& e = attached.error();
        log_line("couldn't attach: " + std::string(error_code_name(e.code)) + ": " + e.message);
        bool failed = write_event(*event_lock, ev::Error{e.code, e.message});
        return failed ? 3 : 4;
    }
    std::unique_ptr<SteamCalls> steam = std::move(*attached);
    std::uint64_t attach_ms = time.now_ms() - attach_start;
    log_line("attached as " + std::to_string(dayz_app_id) + " in " + std::to_string(attach_ms) +
             " ms");
    if (write_event(*event_lock, ev::Attached{attach_ms}))
        return 3; // detaches as `steam` goes

    OperationClock clock(time, last_progress, t0);
    EventSink sink(event_lock);
    ControlSource source(controls);
    OpContext ctx{*steam, clock, sink, source};
    OpOutcome outcome = run_operation(ctx, request);
    log_line("ended: " + debug_outcome(outcome));
    int status = finish_operation(sink, outcome);
    steam.reset();
    controls->close_receiver();
    return status;
}

} // namespace tarnik::steam_op
