/*
 * Runs the cache-clearing panel as an exchange of messages. Open starts fixbugs_prepare, which
 * answers with Found; Confirm starts fixbugs_run, which answers with Done. The on_fixbugs handlers
 * alone touch the list state, while the coroutines work on copies, push the slow work to
 * rt::spawn_blocking and answer through the list's channel. The fixbugs_clearing flag admits one
 * clearing at a time: Confirm sets it and Done takes it back, so a new way out of fixbugs_run has
 * to send Done too, or the panel stays locked.
 */
#include "app/src/list/fix_bugs.hpp"

#include "app/src/list/actions_posts.hpp"

#include "app/src/files/dayz_folders.hpp"
#include "app/src/list/dialogs.hpp"
#include "app/src/list/state.hpp"
#include "app/src/list/tasks.hpp"
#include "launch/src/fixbugs.hpp"
#include "launch/src/process.hpp"
#include "rt/src/log.hpp"
#include "rt/src/runtime.hpp"

#include <spdlog/spdlog.h>

#include <limits>
#include <string>
#include <system_error>

namespace tarnik::app {

namespace {

namespace asio = boost::asio;

const std::shared_ptr<spdlog::logger>& fix_bugs_log() {
    static const auto log = tarnik::log::get("tarnik::list::fix_bugs");
    return log;
}

// A hook that is set replaces the real process check. Both coroutines call this through
// rt::spawn_blocking.
bool running_now(const MaintenanceHooks& hooks) {
    return hooks.dayz_running ? hooks.dayz_running() : launch::dayz_is_running();
}

// Wraps a message as a dialog command, so that it reaches the handlers through the list's inbox
// like the others.
template <class M>
void send_fixbugs(const rt::Sender<ListCommand>& list, M message) {
    list.send(cmd::Dialog{make_dialog(std::move(message))});
}

} // namespace

// Proton's data folder is derived from the DayZ folder, so without the latter both stay empty and
// the clearing has only the profiles root to work from.
launch::CacheClearing fix_bugs_job(const std::filesystem::path& profiles,
                                   const std::optional<std::filesystem::path>& dayz) {
    std::optional<std::filesystem::path> proton;
    if (dayz)
        proton = launch::proton_dayz_appdata_dir(*dayz);
    return launch::fixbugs_clear_caches(proton, list_profile_dirs(profiles), dayz, profiles);
}

asio::awaitable<void> fixbugs_prepare(std::filesystem::path profiles, MaintenanceHooks hooks,
                                      rt::Sender<ListCommand> list) {
    auto count = [profiles] {
        return static_cast<std::uint64_t>(list_profile_dirs(profiles).size());
    };
    auto counted = co_await rt::spawn_blocking(std::move(count));
    auto running = [hooks] { return running_now(hooks); };
    auto is_running = co_await rt::spawn_blocking(std::move(running));
    // A job without a result counts as "not running" or as 0 folders. This answer only fills the
    // dialog; fixbugs_run checks for DayZ again before it clears.
    send_fixbugs(list, fixbugs::Found{is_running.value_or(false), counted.value_or(0)});
}

asio::awaitable<void> fixbugs_run(std::filesystem::path profiles,
                                  std::optional<std::filesystem::path> dayz, MaintenanceHooks hooks,
                                  rt::Sender<ListCommand> list) {
    // Checked afresh, because DayZ may have been started while the dialog waited for the user.
    auto running = [hooks] { return running_now(hooks); };
    auto is_running = co_await rt::spawn_blocking(std::move(running));
    if (is_running.value_or(false)) {
        fix_bugs_log()->info("Fix Bugs waits: DayZ is running");
        send_fixbugs(list, fixbugs::Done{.ran = false});
        co_return;
    }
    auto clear = [hooks, profiles, dayz] {
        return hooks.clear_caches ? hooks.clear_caches(profiles, dayz)
                                  : fix_bugs_job(profiles, dayz);
    };
    // A job without a result is reported as 0 cleared and 1 failed, which the Done handler shows
    // as CachesNotCleared. With 0 and 0 it would claim that there was nothing to clear.
    auto done = co_await rt::spawn_blocking(std::move(clear));
    // A job that threw cleared nothing it can vouch for.
    const auto result = done.value_or(launch::CacheClearing{0, 1});
    fix_bugs_log()->info("Maintenance's Fix Bugs is done cleared={} failed={}", result.cleared,
                         result.failed);
    send_fixbugs(list, fixbugs::Done{true, result.cleared, result.failed});
}

// Changes nothing in the window itself; the dialog is filled when Found arrives.
void on_fixbugs(ListState& state, fixbugs::Open&) {
    spawn_list_task(state, "fixbugs_prepare",
                    fixbugs_prepare(state.profiles_folders.folder, state.actions.maintenance,
                                    state.list_sender));
}

void on_fixbugs(ListState& state, fixbugs::Found& r) {
    // The count is unsigned 64-bit and the window takes a signed 32-bit number, so larger counts
    // stop at the maximum: 2147483648 is shown as 2147483647 instead of turning negative.
    const auto count = r.profile_count > 2147483647u ? std::numeric_limits<std::int32_t>::max()
                                                     : static_cast<std::int32_t>(r.profile_count);
    // Either sign is enough: the check just made or the flag kept in the list state.
    const bool running = r.dayz_running || state.fixbugs_running;
    post_to_actions(state.window,
                    [count, running](ActionsWindow& w) { w.fixbugs_dialog(count, running); });
}

void on_fixbugs(ListState& state, fixbugs::Confirm&) {
    if (state.fixbugs_clearing) {
        fix_bugs_log()->info("Fix Bugs is already clearing");
        return;
    }
    // Set before the task is spawned, so a second Confirm that arrives during the clearing is
    // turned away above.
    state.fixbugs_clearing = true;
    post_to_actions(state.window, [](ActionsWindow& w) { w.fixbugs_clearing(true); });
    // Stays empty without services or a Steam entry; the clearing is started all the same.
    std::optional<std::filesystem::path> dayz;
    if (state.services && state.services->steam)
        dayz = state.services->steam->dayz_dir;
    spawn_list_task(state, "fixbugs_run",
                    fixbugs_run(state.profiles_folders.folder, std::move(dayz),
                                state.actions.maintenance, state.list_sender));
}

void on_fixbugs(ListState& state, fixbugs::Done& d) {
    // Taken back before looking at the outcome, so a run that was refused because of DayZ also
    // unlocks the panel.
    state.fixbugs_clearing = false;
    post_to_actions(state.window, [](ActionsWindow& w) { w.fixbugs_clearing(false); });
    if (!d.ran) {
        // DayZ runs: the dialog stays and shows it.
        fixbugs::Open again;
        // Goes through Open again for a new count and a new check. The message needs a name
        // because the handler takes a non-const reference, which a temporary can't bind to.
        on_fixbugs(state, again);
        return;
    }
    // Reached only when the clearing ran, so the panel closes here even if some folders failed.
    post_open_panel(state, ServerPanel::None);
    // What happened, as the log has it: a clearing that found nothing to
    // delete says so rather than that the caches are cleared.
    const bool none = !d.failed && d.cleared == 0;
    // A failure outweighs what was cleared: 3 cleared with 1 failed gives CachesNotCleared, 3 with
    // 0 gives CachesCleared, and 0 with 0 gives NoCachesToClear. The toast below follows the same
    // order.
    show_list_notice(state,
                     d.failed ? OutcomeKind::CachesNotCleared
                     : none   ? OutcomeKind::NoCachesToClear
                              : OutcomeKind::CachesCleared,
                     std::string());
    // The Maintenance page's Fix Bugs… shows the window's notice, not the
    // Servers page's.
    show_toast(state.window,
               static_cast<std::int32_t>(d.failed ? ui::ToastKind::CachesNotCleared
                                         : none   ? ui::ToastKind::NoCachesToClear
                                                  : ui::ToastKind::CachesCleared),
               std::string());
}

} // namespace tarnik::app
