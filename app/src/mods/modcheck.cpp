/*
 * Takes commands from a channel one by one until the channel ends or shutdown is asked for, and
 * answers each by posting to the window. Start comes first in use: its values are kept, and the
 * later commands work from them. Checks and the reading of the stored result are spawned beside
 * the loop, while the search for Steam is awaited inside it. A program-wide flag lets one check
 * run at a time, and a fresh or stored result reaches the window in the same outcome form.
 */
#include "app/src/mods/modcheck.hpp"

#include "app/src/desktop/desktop_tools.hpp"
#include "app/src/process/relaunch.hpp"
#include "app/src/services/modcheck_status.hpp"
#include "db/src/mod_store.hpp"
#include "mods/src/check.hpp"
#include "rt/src/log.hpp"
#include "rt/src/runtime.hpp"
#include "rt/src/text.hpp"
#include "steam-install/src/discovery.hpp"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/experimental/awaitable_operators.hpp>
#include <boost/asio/this_coro.hpp>

#include <atomic>
#include <limits>
#include <optional>
#include <utility>

namespace tarnik::app {

namespace asio = boost::asio;
namespace fs = std::filesystem;
using namespace asio::experimental::awaitable_operators;

namespace {

const std::shared_ptr<spdlog::logger>& modcheck_log() {
    static const auto log = tarnik::log::get("tarnik::modcheck");
    return log;
}

// At most one check runs in the whole program.
std::atomic<bool> check_running{false};

// Holds the flag for one check, and lets it go however the check ends: a
// check that threw or was dropped mid-way must not refuse every later one.
class RunningCheck {
public:
    // None when a check runs already.
    static std::optional<RunningCheck> take() {
        // The exchange reads and sets in one step, so of two callers at once only one sees false.
        // A refused caller leaves the flag true, as the running check still owns it.
        if (check_running.exchange(true))
            return std::nullopt;
        return RunningCheck();
    }
    // The moved-from holder gives up its claim. Without this, the temporary that take() moves into
    // its optional would clear the flag on destruction, while the check had only begun.
    RunningCheck(RunningCheck&& o) noexcept : held_(std::exchange(o.held_, false)) {}
    RunningCheck& operator=(RunningCheck&&) = delete;
    ~RunningCheck() {
        if (held_)
            check_running.store(false);
    }

private:
    // Private because held_ starts true: a holder made without take() would clear a flag it had
    // never set.
    RunningCheck() = default;
    bool held_ = true;
};

// Keeps only the names of the found mods. A negative installed count becomes 0, since -1 cast to
// 64 unsigned bits would show as 18446744073709551615.
ModCheckOutcome outcome_of(const mods::ModCheckRun& run) {
    ModCheckOutcome o;
    for (const auto& f : run.found)
        o.found.push_back(f.name);
    o.unreadable = run.unreadable;
    o.checked_at_ms = run.checked_at;
    o.checked = run.installed < 0 ? 0 : static_cast<std::uint64_t>(run.installed);
    return o;
}

// The parameters are taken by value because the coroutine is spawned detached and outlives the
// command that started it.
asio::awaitable<void> run_installed_mods_check(std::shared_ptr<mods::ModsService> svc,
                                               AppPosts posts, ModsPosts mods_posts, bool announce,
                                               std::optional<rt::OneshotSender<Unit>> done) {
    auto running = RunningCheck::take();
    if (!running) {
        // A refused check still fires done, so its waiter isn't left hanging. It fires at once,
        // though the other check may still be running.
        if (done)
            done->send(Unit{});
        co_return;
    }
    // Posted only once the flag is held, so a refused request doesn't show the window a second
    // start.
    post_mod_check_started(posts, svc->libraries.size());
    auto checking = mods::check_installed_mods(svc);
    const mods::ModCheckRun run = co_await std::move(checking);
    post_mod_check_status(posts, outcome_of(run));
    // The outcome is posted either way; announce only decides whether the Mods screen is told as
    // well, and then only when something was found.
    if (announce && !run.found.empty()) {
        modcheck_log()->info("the installed-mods check found mods the program wasn't showing n={}",
                             run.found.size());
        // Capped at 2147483647, as a larger size would not fit the window's 32-bit count.
        const auto n = static_cast<std::int32_t>(
            std::min<std::size_t>(run.found.size(), std::numeric_limits<std::int32_t>::max()));
        mods_posts.post([n](ModsWindow& w) { w.check_found(n); });
    }
    // Free before the end is told, so that a check asked for on hearing it
    // isn't refused.
    running.reset();
    if (done)
        done->send(Unit{});
}

// Posts what the last check stored, without taking the flag, as it checks nothing itself. A failed
// read is logged and a store with no result yet is passed over; in both cases the window gets no
// post.
asio::awaitable<void> show_stored_result(std::shared_ptr<mods::ModsService> svc, AppPosts posts) {
    auto stored = co_await db::load_mod_check_result(svc->db);
    if (!stored) {
        modcheck_log()->warn("the installed-mods check's last result couldn't be read: {}",
                             stored.error().display());
        co_return;
    }
    if (!*stored)
        co_return;
    const db::ModCheckResult& r = **stored;
    ModCheckOutcome o;
    o.found = r.found_names;
    o.unreadable = r.unreadable;
    o.checked_at_ms = r.checked_at;
    o.checked = r.installed < 0 ? 0 : static_cast<std::uint64_t>(r.installed);
    post_mod_check_status(posts, o);
}

// What the latest Start brought. Until one arrives mods is null, which makes CheckAgain do
// nothing.
struct Kept {
    db::PathSettings paths;
    AppPosts posts;
    std::shared_ptr<mods::ModsService> mods;
    ModsPosts mods_posts;
};

} // namespace

ModcheckHooks default_modcheck_hooks() {
    ModcheckHooks h;
    // The lambda captures nothing, so its coroutine doesn't depend on the closure staying alive;
    // the paths live in the coroutine's own frame.
    h.find_steam = [](db::PathSettings paths) -> asio::awaitable<Result<fs::path, std::string>> {
        auto looking = steam_install::find_steam_install(std::move(paths));
        auto found = co_await std::move(looking);
        if (!found)
            co_return err(std::move(found).error());
        co_return found->root;
    };
    h.relaunch = [] { return relaunch_self(); };
    h.open_url = [](std::string url) {
        open_web_link(url, {"tarnik::modcheck", "Steam's site couldn't be opened"});
    };
    return h;
}

asio::awaitable<void> modcheck_service(rt::Receiver<ModcheckCommand> commands,
                                       rt::CancelToken shutdown, ModcheckHooks hooks) {
    const auto ex = co_await asio::this_coro::executor;
    Kept kept;
    for (;;) {
        auto next = commands.receive();
        auto stop = shutdown.cancelled();
        // Whichever finishes first wins and the other wait is cancelled. Index 0 holds a command,
        // index 1 means shutdown.
        auto got = co_await (std::move(next) || std::move(stop));
        if (got.index() == 1)
            break;
        auto command = std::get<0>(std::move(got));
        if (!command)
            break;
        if (auto* start = std::get_if<modcheck::Start>(&*command)) {
            // Replaces all kept values together. The done sender is not among them: it is used
            // once, by this command alone.
            kept = Kept{start->paths, start->posts, start->mods, start->mods_posts};
            if (!kept.mods) {
                post_steam_not_found(kept.posts);
                // With no Steam there is no check to wait for, so done fires right away, whatever
                // run_now says.
                if (start->done)
                    start->done->send(Unit{});
            } else if (start->run_now) {
                // Detached, so that the loop can take further commands during a long check. The
                // check gets its own copy of the service pointer and is unaffected if kept is
                // replaced.
                rt::spawn_detached(ex, "run_installed_mods_check",
                                   run_installed_mods_check(kept.mods, kept.posts, kept.mods_posts,
                                                            true, std::move(start->done)));
            } else {
                rt::spawn_detached(ex, "show_stored_mod_check",
                                   show_stored_result(kept.mods, kept.posts));
            }
        } else if (std::holds_alternative<modcheck::CheckAgain>(*command)) {
            // Asked for by hand, so it runs without the Mods screen announcement and with nobody
            // waiting on done.
            if (kept.mods)
                rt::spawn_detached(ex, "run_installed_mods_check",
                                   run_installed_mods_check(kept.mods, kept.posts, kept.mods_posts,
                                                            false, std::nullopt));
        } else if (std::holds_alternative<modcheck::FindSteam>(*command)) {
            if (!hooks.find_steam)
                continue;
            auto paths = kept.paths;
            auto looking = hooks.find_steam(std::move(paths));
            // Awaited in the loop, so commands sent meanwhile stay queued until the search ends,
            // and two searches can't overlap.
            auto found = co_await std::move(looking);
            if (!found) {
                modcheck_log()->info("Steam still isn't found: {}", found.error());
                continue;
            }
            modcheck_log()->info("Steam is found now; restarting to read it root={}",
                                 utf8_lossy(found->native()));
            // A missing hook counts as a failed restart and takes the same logging path.
            auto restarted =
                hooks.relaunch
                    ? hooks.relaunch()
                    : Result<void, std::string>(err(std::string("there is no way to restart")));
            // Quits only after the new start succeeded; on failure this program keeps running and
            // can be asked again.
            if (restarted)
                post_quit_event_loop(kept.posts);
            else
                modcheck_log()->error("Tarnik couldn't restart to read Steam: {}",
                                      restarted.error());
        } else if (std::holds_alternative<modcheck::OpenSteamSite>(*command)) {
            if (hooks.open_url)
                hooks.open_url(std::string(steam_download_page));
        }
    }
}

} // namespace tarnik::app
