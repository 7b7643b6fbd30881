/*
 * Turns setup commands into saved settings, background tasks and posts to the window. Commands
 * reach setup_dispatch one at a time, and the handlers share one SetupState, which they change
 * without a lock; anything that has to wait is spawned as a task holding its own copies. Setting
 * changes pass through store into a queue that a single task drains, so they are written in the
 * order they were made. A typed player name is held in the state until both a database and an
 * account are known, and the steps after the flow are held until the funding notice closes.
 */
#include "app/src/setup/service.hpp"
#include "rt/src/serve.hpp"

#include "app/src/setup/opening.hpp"
#include "app/src/setup/pc_check.hpp"
#include "db/src/identity.hpp"
#include "db/src/settings.hpp"
#include "db/src/takeover.hpp"
#include "rt/src/log.hpp"
#include "rt/src/runtime.hpp"
#include "rt/src/text.hpp"

#include <boost/asio/experimental/awaitable_operators.hpp>

#include <algorithm>
#include <limits>

namespace tarnik::app {

namespace asio = boost::asio;
using namespace asio::experimental::awaitable_operators;

namespace {

// The logger is fetched on first use, not during static initialisation, and the language makes
// that first call thread-safe, so the tasks can log from other threads too.
const std::shared_ptr<spdlog::logger>& service_log() {
    static const auto log = tarnik::log::get("tarnik::setup");
    return log;
}

std::int64_t now_ms(const std::function<std::int64_t()>& clock) {
    return clock ? clock() : db::now_unix_ms();
}

// Without an executor the task is dropped before its body runs, because an asio awaitable starts
// suspended. The arguments that built it have been evaluated by then all the same.
void spawn_setup_task(const SetupState& state, std::string name, asio::awaitable<void> task) {
    if (!state.task_executor) {
        service_log()->debug("a setup task has nowhere to run: {}", name);
        return;
    }
    rt::spawn_detached(state.task_executor, std::move(name), std::move(task));
}

// Each save is awaited before the next is taken, which is what keeps two quick changes to one
// setting from overtaking each other. A failed save is logged and the loop goes on, so one error
// doesn't block later choices. The task ends when receive yields nothing.
asio::awaitable<void> save_queue_task(rt::Receiver<SetupSave> saves) {
    while (auto save = co_await saves.receive()) {
        auto change = std::move(save->change);
        auto r = co_await db::save_setting(save->db, std::nullopt, std::move(change));
        if (!r)
            service_log()->warn("a setup choice couldn't be saved: {}", r.error().display());
    }
}

// A change made before Init has brought the database is dropped with a warning, not kept for
// later; only the player name is held back that way.
void store(SetupState& state, db::SettingChange change) {
    if (!state.database) {
        service_log()->warn("a setup choice couldn't be saved: the database isn't open");
        return;
    }
    // The sender is empty when the state was made without an executor, and the change is then
    // dropped without a log line.
    if (state.saves)
        (void)state.saves.send(SetupSave{*state.database, std::move(change)});
}

// The parameters are taken by value because the coroutine runs after its caller has returned;
// references into the state could dangle or change across the co_await.
asio::awaitable<void> player_name_task(db::DatabaseService db, std::int64_t account_id,
                                       std::string name) {
    auto r = co_await db::set_default_player_name(db, account_id, std::move(name));
    if (!r)
        service_log()->warn("the player name couldn't be saved: {}", r.error().display());
}

// The name kept for an account is saved once the store and the account are
// both known.
void save_pending_name(SetupState& state) {
    if (!state.pending_player_name || !state.database || !state.account)
        return;
    auto name = std::move(*state.pending_player_name);
    // A moved-from optional still counts as holding a value, so without this reset the next
    // AccountChanged would save the emptied name over the good one.
    state.pending_player_name.reset();
    spawn_setup_task(state, "player_name_task",
                     player_name_task(*state.database, state.account->id, std::move(name)));
}

// The database and the account go in first: save_pending_name returns early without them, and the
// opening check dereferences the database.
void init(SetupState& state, setup_cmd::Init c) {
    state.database = std::move(c.db);
    // The account's watch is never older than the start-up's account.
    if (!state.account)
        state.account = std::move(c.account);
    save_pending_name(state);
    state.install = std::move(c.steam);
    state.steam_status = std::move(c.steam_status);
    state.workshop_mods = std::move(c.workshop_mods);
    spawn_setup_task(state, "opening_check_task",
                     opening_check_task(OpeningInput{state.account, *state.database,
                                                     state.own_sender, state.snapshot_mode,
                                                     state.window, state.wall_clock, state.env}));
}

// Choice 0 follows the system, 2 is en-US, and any other number acts as 1, which is en-GB. Choice
// 0 stores UseSystemLocale true together with the locale en-GB, but its sample is built from the
// detected tag. Choice 1 keeps the default RegionFormats for its sample.
void set_date_format(SetupState& state, std::int32_t choice) {
    store(state, db::setting::UseSystemLocale{choice == 0});
    store(state, db::setting::Locale{std::string(choice == 2 ? "en-US" : "en-GB")});
    const std::string tag = detect_locale_tag(state.env);
    RegionFormats formats;
    if (choice == 2)
        formats = formats_of_locale("en-US");
    else if (choice == 0)
        formats = formats_of_locale(tag);
    auto sample = region_sample(formats, now_ms(state.wall_clock));
    // The closure owns the sample since it runs later on the interface thread, and it is mutable
    // so that the string can be moved out of it.
    state.window.post([choice, sample = std::move(sample)](SetupWindow& w) mutable {
        w.date_format(choice, std::move(sample));
    });
}

// The placeholder rows are posted before the task is spawned, so the window has something to show
// while the check runs. The finished rows reach the window through the PcCheckDone command, not
// from the task directly.
void run_pc_check(SetupState& state) {
    state.window.post([](SetupWindow& w) { w.check_running(checking_rows()); });
    PcCheckInput in;
    in.install = state.install;
    // Both callbacks are optional and are called here, on the service's own task; when one is
    // unset, its field in the input keeps its default.
    if (state.steam_status)
        in.steam = state.steam_status();
    if (state.workshop_mods)
        in.workshop_mods = state.workshop_mods();
    in.database = state.database;
    spawn_setup_task(state, "pc_check_task", pc_check_task(std::move(in), state.own_sender));
}

// The add-server panel and the tour after the flow (and the notice).
void post_follow_up(SetupState& state, ui::FinishChoice choice, bool tour) {
    // The panel is posted before the tour, so AddServer with the tour chosen asks for both in that
    // order. Skip suppresses the tour even when its flag is set.
    if (choice == ui::FinishChoice::AddServer)
        state.window.post([](SetupWindow& w) { w.open_add_server(); });
    if (tour && choice != ui::FinishChoice::Skip)
        state.window.post([](SetupWindow& w) { w.start_tour(); });
}

// With a database and an account the name is saved at once, even if it is empty. Otherwise a blank
// name is discarded and any other is kept as typed, since the trimming serves only the test.
void finish(SetupState& state, setup_cmd::Finish c) {
    if (state.database && state.account) {
        spawn_setup_task(
            state, "player_name_task",
            player_name_task(*state.database, state.account->id, std::move(c.player_name)));
    } else if (!trim_unicode_space(c.player_name).empty()) {
        // A first start meets the flow before Steam is seen: the name waits
        // for the account rather than being lost.
        service_log()->info("the player name waits for {}",
                            state.database ? "a Steam account" : "the database");
        state.pending_player_name = std::move(c.player_name);
    }
    store(state, db::setting::FirstSetupDone{true});
    service_log()->info("first-run setup finished choice={} tour={}", static_cast<int>(c.choice),
                        c.show_tour);
    // The follow-up must not run under the notice, so the choice and the tour flag are parked here
    // and funding_notice_closed picks them up.
    if (state.funding_notice_up)
        state.pending_start = std::pair(c.choice, c.show_tour);

    state.window.post([](SetupWindow& w) { w.first_run_closed(); });
    // Discover and NeedsAttention lead to the Discover page, the remaining choices to Servers.
    const auto page =
        c.choice == ui::FinishChoice::Discover || c.choice == ui::FinishChoice::NeedsAttention
            ? ui::Page::Discover
            : ui::Page::Servers;
    state.app_window.post([page](AppWindow& w) { w.go_to_page(page); });
    if (state.funding_notice_up)
        state.window.post([](SetupWindow& w) { w.funding_notice(true); });
    else
        post_follow_up(state, c.choice, c.show_tour);
}

// The notice is marked as shown only when it is closed, not when it appears.
void funding_notice_closed(SetupState& state) {
    state.funding_notice_up = false;
    store(state, db::setting::FundingNoticeShown{true});
    service_log()->info("the funding notice was closed");
    auto pending = std::move(state.pending_start);
    // Moving from the optional leaves it engaged; without the reset a second close would open the
    // panel or start the tour again.
    state.pending_start.reset();
    state.window.post([](SetupWindow& w) { w.funding_notice(false); });
    if (pending)
        post_follow_up(state, pending->first, pending->second);
}

} // namespace

// The wall clock stays empty here, which makes now_ms fall back to the database's clock.
SetupState make_setup_state(SetupStateInit init) {
    SetupState s;
    s.window = std::move(init.window);
    s.app_window = std::move(init.app_window);
    s.own_sender = std::move(init.own_sender);
    s.task_executor = std::move(init.task_executor);
    s.snapshot_mode = init.snapshot_mode;
    s.env = process_env();
    // The save queue exists only when there is an executor to drain it; otherwise the sender stays
    // empty and store checks for that.
    if (s.task_executor) {
        auto [saves, queue] = rt::channel<SetupSave>();
        s.saves = std::move(saves);
        spawn_setup_task(s, "setup_save_queue_task", save_queue_task(std::move(queue)));
    }
    return s;
}

void setup_dispatch(SetupState& state, SetupCommand command) {
    // The chain has no final else, so a new command type without a branch here compiles and is
    // silently ignored.
    std::visit(
        [&](auto& c) {
            using C = std::decay_t<decltype(c)>;
            if constexpr (std::is_same_v<C, setup_cmd::Init>) {
                init(state, std::move(c));
            } else if constexpr (std::is_same_v<C, setup_cmd::SetDateFormat>) {
                set_date_format(state, c.choice);
            } else if constexpr (std::is_same_v<C, setup_cmd::RunPcCheck>) {
                run_pc_check(state);
            } else if constexpr (std::is_same_v<C, setup_cmd::PcCheckDone>) {
                state.window.post([done = std::move(c)](SetupWindow& w) mutable {
                    w.check_result(std::move(done.rows), done.needs_attention, done.steam_missing);
                });
            } else if constexpr (std::is_same_v<C, setup_cmd::Finish>) {
                finish(state, std::move(c));
            } else if constexpr (std::is_same_v<C, setup_cmd::TourEnded>) {
                store(state, db::setting::TourDone{true});
            } else if constexpr (std::is_same_v<C, setup_cmd::ShowFundingNotice>) {
                // After a first run only the flag is set, and finish raises the notice when the
                // flow ends.
                state.funding_notice_up = true;
                if (!c.after_first_run)
                    state.window.post([](SetupWindow& w) { w.funding_notice_due(); });
            } else if constexpr (std::is_same_v<C, setup_cmd::FundingNoticeClosed>) {
                funding_notice_closed(state);
            } else if constexpr (std::is_same_v<C, setup_cmd::AccountChanged>) {
                // A change that carries no account leaves the last known one in place, so a
                // pending name can still be saved for it.
                if (c.account) {
                    state.account = std::move(c.account);
                    state.window.post([](SetupWindow& w) { w.name_waits(false); });
                }
                save_pending_name(state);
            }
        },
        command);
}

namespace {

// The service's shape (rt/src/serve.hpp): its state and how one command is
// handled.
struct SetupService {
    SetupState state;
    void handle(SetupCommand command) { setup_dispatch(state, std::move(command)); }
};

} // namespace

asio::awaitable<void> setup_service(SetupState state, rt::Receiver<SetupCommand> commands,
                                    rt::CancelToken stop) {
    rt::ServeOptions options;
    options.stop = std::move(stop);
    return rt::serve(std::move(commands), SetupService{std::move(state)}, std::move(options));
}

void spawn_setup_service(rt::Runtime& runtime, SetupStateInit init,
                         rt::Receiver<SetupCommand> commands) {
    // The default has to be filled in before make_setup_state, which starts the save queue on this
    // executor; set later, the state would have no queue and no choice would be stored.
    if (!init.task_executor)
        init.task_executor = runtime.executor();
    auto state = make_setup_state(std::move(init));
    rt::spawn_serve(runtime, "setup_service", std::move(commands), SetupService{std::move(state)});
}

} // namespace tarnik::app
