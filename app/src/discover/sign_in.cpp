// Signing in to the directory through Steam's page in the browser: the
// page is opened, the directory is asked every 2 seconds for at most 5
// minutes whether the sign-in went through, and the token is kept in the
// keyring. A confirmation that names no usable Steam account is refused. Neither the token nor the
// page's address (which carries it) reaches a log line.

#include "app/src/discover/context.hpp"
#include "app/src/discover/state.hpp"
#include "app/src/discover/task_result.hpp"
#include "rt/src/log.hpp"
#include "rt/src/runtime.hpp"

#include <boost/asio/experimental/awaitable_operators.hpp>

namespace tarnik::app {

namespace asio = boost::asio;
using namespace asio::experimental::awaitable_operators;

namespace {

const std::shared_ptr<spdlog::logger>& sign_in_log() {
    static const auto log = tarnik::log::get("tarnik::discover::panels");
    return log;
}

struct SignInTask {
    std::shared_ptr<const discover::DiscoverClient> client;
    rt::Sender<DiscoverCommand> reply;
    std::shared_ptr<rt::Clock> clock;
    std::function<std::optional<std::string>(const std::string&)> open_page;
    std::chrono::milliseconds poll;
    std::chrono::milliseconds limit;
    std::uint64_t attempt = 0;
    rt::CancelToken abort;
};

asio::awaitable<void> sign_in_steps(SignInTask t) {
    using discover_result::SignInFinished;
    using discover_result::SignInNotStarted;
    auto start_call = discover::call_as(*t.client, discover::op::SignInStart{}, t.abort);
    auto started = co_await std::move(start_call);
    if (!started) {
        discover_send_task_result(t.reply, SignInNotStarted{t.attempt, std::move(started).error()});
        co_return;
    }
    const auto token = std::move(started->token);
    if (t.open_page) {
        auto open = [page = std::move(started->auth_url), opener = t.open_page] {
            return opener(page);
        };
        auto opened = co_await rt::spawn_blocking(std::move(open));
        if (opened && *opened)
            sign_in_log()->warn("Steam's sign-in page couldn't be opened: {}", **opened);
        else if (!opened)
            sign_in_log()->warn("Steam's sign-in page couldn't be opened: the opener failed");
    }
    const auto until = t.clock->now() + t.limit;
    for (;;) {
        if (t.clock->now() >= until) {
            discover_send_task_result(t.reply, SignInFinished{t.attempt, 0, std::nullopt});
            co_return;
        }
        auto sleep = t.clock->sleep_until(t.clock->now() + t.poll);
        co_await std::move(sleep);
        auto status_call = discover::call_as(*t.client, discover::op::AuthStatus{token}, t.abort);
        auto status = co_await std::move(status_call);
        if (status && status->authenticated) {
            discover_send_task_result(t.reply, SignInFinished{t.attempt, status->steam_id, token,
                                                              status->unreadable_steam_id});
            co_return;
        }
    }
}

// Every wait of the sign-in ends at once when it is aborted.
asio::awaitable<void> sign_in_task(SignInTask t) {
    const rt::CancelToken abort = t.abort;
    if (abort.is_cancelled())
        co_return;
    auto stop = abort.cancelled();
    auto steps = sign_in_steps(std::move(t));
    auto race = std::move(steps) || std::move(stop);
    co_await std::move(race);
}

// Makes the sign-in's keyring writes one after another until the service
// (the writes' one sender) has gone and every write it queued is made.
asio::awaitable<void> sign_in_writer_task(rt::Receiver<SignInWrite> writes) {
    for (;;) {
        auto next = co_await writes.receive();
        if (!next)
            co_return;
        // Warns by itself when the keyring can't hold or forget it.
        auto set = db::set_discover_sign_in(next->db, next->token, next->steam_id);
        co_await std::move(set);
        if (!next->token)
            continue;
        // Only who is signed in: a fetch's write of the same row stays.
        const std::optional<std::uint64_t> id = next->steam_id;
        auto save = db::save_discover_account(next->db, id, std::move(next->user_name));
        auto saved = co_await std::move(save);
        if (!saved)
            sign_in_log()->warn("Discover's state couldn't be saved: {}", saved.error().display());
    }
}

void end_sign_in_task(DiscoverServiceState& s) {
    if (s.sign_in_task)
        s.sign_in_task->cancel();
    s.sign_in_task.reset();
}

} // namespace

void start_sign_in(DiscoverServiceState& s) {
    if (!s.client || !s.own_sender || s.fixtures)
        return;
    end_sign_in_task(s);
    s.window.post([](DiscoverWindow& w) { w.sign_in(ui::DiscoverSignIn::Waiting); });
    SignInTask t;
    t.client = s.client;
    t.reply = *s.own_sender;
    t.clock = s.hooks.clock;
    t.open_page = s.hooks.open_page;
    t.poll = s.hooks.sign_in_poll;
    t.limit = s.hooks.sign_in_limit;
    t.attempt = ++s.sign_in_attempt;
    t.abort = rt::shutdown_token().child();
    s.sign_in_task = t.abort;
    start_discover_task(s, "discover_sign_in_task", sign_in_task(std::move(t)));
}

void write_sign_in(DiscoverServiceState& s, SignInWrite write) {
    if (!s.sign_in_writes) {
        auto [tx, rx] = rt::channel<SignInWrite>();
        s.sign_in_writes = std::move(tx);
        start_discover_task(s, "discover_sign_in_writer_task", sign_in_writer_task(std::move(rx)));
    }
    s.sign_in_writes->send(std::move(write));
}

void sign_out_discover(DiscoverServiceState& s) {
    sign_out(s);
    s.admin_allowed = false;
    s.admin_mode = false;
    send_discover_links(s);
}

bool sign_in_not_started(DiscoverServiceState& s, std::uint64_t attempt,
                         const discover::DiscoverApiError& error) {
    if (attempt != s.sign_in_attempt || !s.sign_in_task)
        return false;
    sign_in_log()->info("Discover sign-in couldn't start: {}", error.display());
    s.sign_in_task.reset();
    // The panel says which part failed: the directory, not Steam's page.
    const auto state = error.kind == discover::DiscoverApiError::Kind::Unreachable
                           ? ui::DiscoverSignIn::DirectoryDown
                           : ui::DiscoverSignIn::DirectoryRefused;
    s.window.post([state](DiscoverWindow& w) { w.sign_in(state); });
    return false;
}

bool sign_in_finished(DiscoverServiceState& s, std::uint64_t attempt, std::uint64_t steam_id,
                      std::optional<std::string> token, bool unreadable_steam_id) {
    if (attempt != s.sign_in_attempt || !s.sign_in_task)
        return false;
    s.sign_in_task.reset();
    if (!token) {
        s.window.post([](DiscoverWindow& w) { w.sign_in(ui::DiscoverSignIn::Failed); });
        return false;
    }
    const std::uint64_t signed_in =
        steam_id != 0 ? steam_id : (s.account ? s.account->steam_id : 0);
    // A sign-in for no account, or for one the directory names with junk,
    // would send every later request "as 0": it is refused, and nothing is
    // kept.
    if (unreadable_steam_id || signed_in == 0) {
        sign_in_log()->warn("Discover's sign-in was refused: {}",
                            unreadable_steam_id
                                ? "the directory named a Steam account with no Steam id"
                                : "the directory named no Steam account, and none is known here");
        s.window.post([](DiscoverWindow& w) { w.sign_in(ui::DiscoverSignIn::Failed); });
        return false;
    }
    s.state.steam_id = signed_in;
    if (s.account && !s.account->display_name.empty() && s.account->steam_id == signed_in)
        s.state.user_name = s.account->display_name;
    else
        s.state.user_name.reset();
    s.sign_in_token = token;
    if (s.context)
        write_sign_in(s,
                      SignInWrite{s.context->db, std::move(*token), signed_in, s.state.user_name});
    sign_in_log()->info("signed in to Discover steam_id={}", signed_in);
    s.window.post([](DiscoverWindow& w) { w.sign_in(ui::DiscoverSignIn::Finished); });
    discover_start_fetch(s, true);
    send_discover_links(s);
    if (auto pending = std::move(s.pending_panel)) {
        s.pending_panel.reset();
        open_panel(s, std::move(*pending));
    }
    return true;
}

} // namespace tarnik::app
