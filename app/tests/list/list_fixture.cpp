/*
 * Gives a list test its ListState on a real store, with a window that records what it is told, and
 * moves the test along by hand. A command goes in through dispatch(), tick() lets the list
 * publish, and the posts wait in the queue until run_posts() carries them to the window's vectors,
 * where the test reads them. What background tasks send stays in the channel until next_command()
 * takes it out, and it changes the state only once it is dispatched. Servers have to be saved
 * before start(), which reads the store once for the start-up results.
 */
#include "app/tests/list/list_fixture.hpp"

#include "app/src/services/settings_in_force.hpp"
#include "db/src/servers_edit.hpp"
#include "db/src/servers_groups.hpp"
#include "db/src/settings.hpp"

#include <thread>

namespace tarnik::app::test {

RecordingWindow::RecordingWindow() = default;
RecordingWindow::~RecordingWindow() = default;

// Toasts leave no record, nor do the launch status and the refresh interval below, so a test can't
// check them through this window.
void RecordingWindow::show_toast(std::int32_t, std::string) {}
void RecordingWindow::publish_list(ListPublish p) {
    publishes.push_back(std::move(p));
}
void RecordingWindow::show_startup_error(std::string text) {
    startup_errors.push_back(std::move(text));
}
void RecordingWindow::takeover_notice(std::string text) {
    takeover_notices.push_back(std::move(text));
}
void RecordingWindow::launch_status(ui::TaskView, std::int64_t) {}
void RecordingWindow::selected_details(std::vector<std::string> names, std::int32_t n) {
    details.emplace_back(std::move(names), n);
}
void RecordingWindow::reset_search_field() {
    ++search_resets;
}
void RecordingWindow::refresh_interval(std::int32_t) {}
void RecordingWindow::groups(std::vector<GroupEntry> g) {
    group_models.push_back(std::move(g));
}
void RecordingWindow::saved_server_count(std::int32_t n) {
    counts.push_back(n);
}
void RecordingWindow::account_initial(std::string c) {
    initials.push_back(std::move(c));
}
void RecordingWindow::go_to_page(ui::Page page) {
    pages.push_back(page);
}
void RecordingWindow::bring_up_servers() {
    ++bring_ups;
}
void RecordingWindow::next_refresh(std::int32_t s) {
    next_refreshes.push_back(s);
}
void RecordingWindow::selected_listing_flags(bool a, bool b, bool c) {
    listing_flags.emplace_back(a, b, c);
}
bool RecordingWindow::copy_to_clipboard(std::string text) {
    clipboard.push_back(std::move(text));
    // The copy succeeds every time, so the list's handling of a failed one isn't reached from
    // here.
    return true;
}
void RecordingWindow::list_notice(ui::OutcomeKind kind, std::string text) {
    notices.emplace_back(kind, std::move(text));
}
void RecordingWindow::row_dialog(ui::ServerPanel panel, std::string, std::string, bool) {
    dialogs.push_back(panel);
}

// Members are built in the order the class declares them. state has to stay declared after the
// runtime, channel, queue, window and wall_ms, since make_state() reads them all.
ListTest::ListTest()
    : db(db::test::open_service(dir / "client.db")), channel(rt::channel<ListCommand>()),
      queue(std::make_shared<HeldPostQueue>()), window(std::make_shared<RecordingWindow>()),
      state(make_state()) {}

ListTest::~ListTest() = default;

ListState ListTest::make_state() {
    ListStateInit init;
    init.window = ListPosts(queue, window, nullptr);
    init.list_sender = channel.first;
    init.task_executor = runtime.executor();
    init.time_base = wall_ms;
    auto s = make_list_state(std::move(init));
    // Reads wall_ms at each call, so a test moves the list's wall clock by assigning to it. The
    // captured this ties the state to its fixture.
    s.wall_clock = [this] { return wall_ms; };
    return s;
}

void ListTest::TearDown() {
    // The runtime goes first, with a bound of five seconds, so that background tasks don't call a
    // store that has already stopped.
    runtime.shutdown(std::chrono::seconds(5));
    if (db)
        db::test::run(db::stop_database_service(db));
}

std::int64_t ListTest::save_server(const std::string& name, const std::string& address,
                                   std::uint16_t port, std::optional<std::int64_t> group) {
    db::NewServer s;
    s.address = address;
    s.game_port = port;
    // Port 2302 gives query port 2303.
    s.query_port = static_cast<std::uint16_t>(port + 1);
    s.name = name;
    s.name_source = db::NameSource::User;
    s.group_id = group;
    auto r = db::test::run(db::add_server(db, s));
    EXPECT_TRUE(r.ok()) << r.error().display();
    return r.value();
}

std::vector<db::SavedServer> ListTest::stored_servers() {
    auto r = db::test::run(db::load_saved_servers(db));
    EXPECT_TRUE(r.ok());
    return std::move(r).value();
}

// Fields not filled here, active_account among them, keep their defaults, and start() passes that
// account on.
StartupResults ListTest::results_from_store() {
    StartupResults results;
    auto settings = db::test::run(db::load_settings(db));
    EXPECT_TRUE(settings.ok());
    results.settings = std::move(settings).value();
    for (auto& s : stored_servers())
        results.rows.emplace_back(std::move(s));
    auto groups = db::test::run(db::load_server_groups(db));
    EXPECT_TRUE(groups.ok());
    results.groups = std::move(groups).value();
    results.services = std::make_shared<const SharedServices>(test::list_services(db, dir.path()));
    return results;
}

// Call it before start(), which hands over the settings and services only when launch_side is
// already set.
LaunchSide& ListTest::run_launch_service() {
    launch_side = std::make_unique<LaunchSide>(channel.first, runtime.executor());
    state.launch_link = launch_side->link();
    return *launch_side;
}

bool ListTest::dispatch(ListCommand c) {
    return list_dispatch(state, std::move(c));
}

void ListTest::start() {
    auto results = std::make_shared<StartupResults>(results_from_store());
    // Filled before the dispatch below moves results away.
    auto in_force = std::make_shared<SettingsInForce>();
    in_force->settings = results->settings;
    in_force->account = results->active_account;
    in_force->reads = 1;
    if (dispatch(cmd::StartupReady{std::move(results)}))
        tick();
    // What start-up publishes for the launch service beside the list.
    if (launch_side && state.services)
        launch_side->hand_over(*state.services, std::move(in_force));
}

void ListTest::tick() {
    // This is ListClock's own time: a change of wall_ms doesn't move it.
    list_tick(state, ListClock::now());
}

std::size_t ListTest::run_posts() {
    return queue->run_pending();
}

// Needs at least one publish. The reference points into window->publishes, so a later publish can
// leave it dangling: call last() again after each tick.
const ListPublish& ListTest::last() {
    run_posts();
    EXPECT_FALSE(window->publishes.empty());
    return window->publishes.back();
}

std::vector<std::string> ListTest::shown_names() {
    std::vector<std::string> names;
    for (const auto& r : last().rows)
        names.push_back(r.name);
    return names;
}

std::optional<ListCommand> ListTest::next_command(std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        // Pumped on each turn, since the awaited command may depend on what the launch service
        // does first.
        if (launch_side)
            launch_side->pump();
        if (auto c = channel.second.try_receive())
            return c;
        // try_receive() doesn't wait, so this short sleep keeps the loop from spinning. With a
        // limit of zero the loop isn't entered and the channel isn't looked at.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return std::nullopt;
}

} // namespace tarnik::app::test
