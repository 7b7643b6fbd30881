/*
 * Builds a settings service state that tests can drive by hand, and records what it does to the
 * outside. Commands go in through dispatch on the test's own thread; tasks run on the runtime and
 * answer over the `own` channel, from which pump feeds one command at a time back into the state.
 * Posts to the window pass through the queue and reach the recording window when a helper such as
 * last_view or wait_saved runs it. Hooks write to a shared record under its mutex. A test either
 * drives the state itself or gives it away with serve, after which the fixture's copy is moved
 * from.
 */
#include "app/tests/settings/fixture.hpp"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/use_future.hpp>

namespace tarnik::app::test {

void RecordingSettingsWindow::settings_view(SettingsView v) {
    views.push_back(std::move(v));
}

void RecordingSettingsWindow::search_result(std::vector<bool> rows, std::vector<bool> sections,
                                            bool none) {
    searches.push_back({std::move(rows), std::move(sections), none});
}

void RecordingSettingsWindow::group_rows(std::vector<SettingsGroupRow> rows) {
    groups.push_back(std::move(rows));
}

void RecordingSettingsWindow::clamped_row(ui::ClampedRow row) {
    clamped.push_back(static_cast<int>(row));
}

// Clamps and expiries share one list so that their order can be checked. Row 3 is recorded as 3
// when clamped and as -103 when it expires; for row numbers from 0 up, the two ranges can't meet.
void RecordingSettingsWindow::clamped_row_expired(ui::ClampedRow row) {
    clamped.push_back(-static_cast<int>(row) - 100);
}

void RecordingSettingsWindow::last_saved_time(std::string time) {
    saved_times.push_back(std::move(time));
}

void RecordingSettingsWindow::reset_window_layout() {
    ++layout_resets;
}

std::optional<std::filesystem::path>
ScriptedFolderChooser::open_file(const std::string&, const std::vector<std::string>&) {
    return std::nullopt;
}

std::optional<std::filesystem::path>
ScriptedFolderChooser::save_file(const std::string&, const std::string&, const std::string&) {
    return std::nullopt;
}

// Records the starting folder even when there is none, then gives the same answer on every call
// until the test sets another.
std::optional<std::filesystem::path>
ScriptedFolderChooser::pick_folder(const std::string&,
                                   const std::optional<std::filesystem::path>& start) {
    starts.push_back(start);
    return answer;
}

// make_state reads the queue, windows, channels and hooks, so `state` has to stay declared after
// them in the class: members are initialised in the order of declaration.
SettingsTest::SettingsTest() : state(make_state()) {}

SettingsTest::~SettingsTest() = default;

SettingsHooks SettingsTest::recording_hooks() {
    SettingsHooks h;
    // Each hook captures its own copy of the shared pointer, so the record stays alive for as long
    // as any hook does, even past the fixture.
    auto r = hooks;
    h.register_tnk_handlers = [r](bool links, bool files) {
        std::lock_guard l(r->m);
        r->registrations.emplace_back(links, files);
    };
    h.set_start_at_login = [r](bool on) {
        std::lock_guard l(r->m);
        r->start_at_login.push_back(on);
    };
    h.set_close_to_tray = [r](bool on) {
        std::lock_guard l(r->m);
        r->close_to_tray.push_back(on);
    };
    h.set_log_level = [r](std::string_view name) {
        std::lock_guard l(r->m);
        r->log_levels.emplace_back(name);
    };
    h.set_month_first = [r](bool on) {
        std::lock_guard l(r->m);
        r->month_first.push_back(on);
    };
    h.effective_log_level = [](const db::AppSettings& a) {
        return a.log_level.value_or("Warning");
    };
    h.set_mod_check_interval = [r](const std::shared_ptr<mods::ModsService>&,
                                   std::chrono::seconds s) {
        std::lock_guard l(r->m);
        r->mod_check.push_back(s);
    };
    h.refresh_mod_backups = [r](const std::shared_ptr<mods::ModsService>&, const db::Settings&,
                                std::optional<std::int64_t>, const std::filesystem::path&) {
        std::lock_guard l(r->m);
        ++r->backup_refreshes;
    };
    h.disk_size = [](const std::filesystem::path& p) -> std::optional<std::uint64_t> {
        std::error_code ec;
        std::uint64_t total = 0;
        // A folder that can't be opened, a missing one included, sets `ec` at once and the loop
        // never runs. An error on the way ends it early, and the sum so far is dropped in favour
        // of no value. An existing but empty folder gives 0.
        for (auto it = std::filesystem::recursive_directory_iterator(p, ec);
             !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
            if (it->is_regular_file())
                total += it->file_size();
        if (ec)
            return std::nullopt;
        return total;
    };
    h.open_folder = [r](const std::filesystem::path& p) -> Result<void, std::string> {
        std::lock_guard l(r->m);
        r->opened.push_back(p);
        // Wakes HookRecord::wait, which checks its condition again under the same mutex.
        r->changed.notify_all();
        return {};
    };
    h.dialogs = chooser;
    return h;
}

SettingsState SettingsTest::make_state(std::optional<boost::asio::any_io_executor> tasks) {
    SettingsStateInit init;
    init.window = SettingsPosts(queue, window, nullptr);
    init.app_window = AppPosts(queue, app, nullptr);
    init.own_sender = own.first;
    init.list_sender = list.first;
    init.overlay_news = overlay_news;
    init.settings_watch = settings_watch;
    init.task_executor = tasks ? std::move(*tasks) : runtime.executor();
    init.hooks = recording_hooks();
    auto s = make_settings_state(std::move(init));
    // The clock reads wall_ms at each call, so a test can move the time after the state was made.
    // The captured `this` ties the state to the fixture's lifetime.
    s.wall_clock = [this] { return wall_ms; };
    s.env = [this](const char* name) -> const char* {
        // Answers like getenv, with null for a name that isn't set. The pointer leads into the
        // map's own string, so it holds only until that entry is changed or removed.
        auto it = env.find(name);
        return it == env.end() ? nullptr : it->second.c_str();
    };
    return s;
}

void SettingsTest::TearDown() {
    // The service's state holds the save queue's sender: the queue's task
    // ends once it goes, as it does when the service ends in the program.
    // Kept, the task would hold the runtime's shutdown to its limit.
    state = {};
    // The runtime goes before the database, so that a task still finishing finds the store open.
    runtime.shutdown(std::chrono::seconds(5));
    if (db)
        db::test::run(db::stop_database_service(db));
}

void SettingsTest::dispatch(SettingsCommand c) {
    settings_dispatch(state, std::move(c));
}

// Reads the store itself, not the service's state. A failed read marks the test as failed and
// returns default settings, so the caller runs on.
db::Settings SettingsTest::stored_settings() {
    auto r = db::test::run(db::load_settings(db));
    EXPECT_TRUE(r.ok());
    return r.ok() ? std::move(r).value() : db::Settings{};
}

std::optional<db::SteamAccount> SettingsTest::add_account(std::uint64_t steam_id,
                                                          const std::string& name) {
    auto r = db::test::run(db::activate_steam_account(db, steam_id, name));
    EXPECT_TRUE(r.ok());
    if (!r.ok())
        return std::nullopt;
    return std::move(r).value();
}

// Accounts and settings have to be stored before this call, since the command carries the settings
// as they are at this moment.
void SettingsTest::load(std::optional<db::SteamAccount> account) {
    auto services = std::make_shared<SharedServices>();
    services->db = db;
    dispatch(settings_cmd::Loaded{std::move(services), std::move(account), stored_settings(),
                                  dir.path(), nullptr});
}

// Blocks until a command arrives, so call it only when a task is sure to answer. A failed ASSERT
// leaves this helper only; the test itself goes on.
void SettingsTest::pump() {
    auto next = own.second.receive_blocking();
    ASSERT_TRUE(next.has_value());
    dispatch(std::move(*next));
}

// Counts from the start of the test: after one save already seen, wait_saved(2) waits for one
// more.
void SettingsTest::wait_saved(std::size_t saves) {
    ASSERT_TRUE(queue->run_until([&] { return window->saved_times.size() >= saves; }));
}

std::vector<ListCommand> SettingsTest::list_commands() {
    std::vector<ListCommand> out;
    while (auto c = list.second.try_receive())
        out.push_back(std::move(*c));
    return out;
}

// Looking marks the value as seen, so a second call with no new publication in between returns
// null.
SettingsValue SettingsTest::newly_published() {
    if (!settings_seen.has_changed())
        return nullptr;
    return settings_seen.borrow_and_mark_seen();
}

// Runs the waiting posts first, so the view is up to date. The reference points into `views` and
// may dangle once another view is recorded.
const SettingsView& SettingsTest::last_view() {
    queue->run_pending();
    EXPECT_FALSE(window->views.empty());
    static const SettingsView none;
    return window->views.empty() ? none : window->views.back();
}

// Moves the state into the loop, so dispatch and pump must not be used afterwards. An exception
// that ends the loop reaches the test through the future's get().
std::future<void> SettingsTest::serve(rt::Receiver<SettingsCommand> commands,
                                      rt::CancelToken stop) {
    auto loop = settings_service(std::move(state), std::move(commands), std::move(stop));
    return boost::asio::co_spawn(runtime.make_strand(), std::move(loop), boost::asio::use_future);
}

} // namespace tarnik::app::test
