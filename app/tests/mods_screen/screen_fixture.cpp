/*
 * Gives the tests a Mods screen state whose effects can be read back. Window calls wait in a held
 * queue and are recorded as short strings when it is run, while list commands and opened targets
 * land in channels. SetUp wires these together and load_rows fills the state; a test then acts on
 * it and drains the results through posted(), launch_commands() or next_result(). Nothing serves
 * the screen's own channel here, so a test hands results back itself, unless it runs the whole
 * service with serve_until_stopped.
 */
#include "app/tests/mods_screen/screen_fixture.hpp"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/experimental/awaitable_operators.hpp>
#include <boost/asio/use_future.hpp>

namespace tarnik::app::test {

void SeenWindow::add(std::string s) {
    // The mutex isn't recursive, so a caller must not hold it when calling add(). The overrides
    // therefore lock again for their own vectors only after add() has returned.
    std::lock_guard lk(m);
    calls.push_back(std::move(s));
}

void SeenWindow::view(ModsView v, bool fixtures) {
    add(fixtures ? "view fixtures" : "view");
    std::lock_guard lk(m);
    views.push_back(std::move(v));
}

void SeenWindow::notice(ui::ModsNotice kind, std::int32_t count, std::string text) {
    add("notice " + std::to_string(static_cast<int>(kind)) + " " + std::to_string(count) +
        (text.empty() ? "" : " " + text));
}

void SeenWindow::clear_notice() {
    add("clear notice");
}
void SeenWindow::scan(ui::TaskView task) {
    {
        std::lock_guard lock(m);
        scans.push_back(task);
    }
    // Ended is tested first, or a scan that ended with nothing counted would be recorded as "scan
    // started".
    if (task.phase == ui::TaskPhase::Ended)
        add("scan ended");
    else if (task.done == 0 && task.total == 0)
        add("scan started");
    else
        add("scan " + std::to_string(task.done) + "/" + std::to_string(task.total));
}
void SeenWindow::clear_search() {
    add("clear search");
}
void SeenWindow::close_panel() {
    add("close panel");
}
void SeenWindow::open_add_collection() {
    add("add collection");
}

void SeenWindow::panel(ModsPanelRecord r) {
    add("panel " + std::to_string(static_cast<int>(r.kind)));
    std::lock_guard lk(m);
    panels.push_back(std::move(r));
}

void SeenWindow::check_found(std::int32_t count) {
    add("found " + std::to_string(count));
}

void SeenWindow::fixture(ModsFixtureRecord r) {
    add("fixture");
    std::lock_guard lk(m);
    fixtures.push_back(std::move(r));
}

ModsScreen::ModsScreen()
    : queue(std::make_shared<HeldPostQueue>()), window(std::make_shared<SeenWindow>()) {}

ModsScreen::~ModsScreen() = default;

void ModsScreen::SetUp() {
    make_service({steam.root()});
    auto [tx, rx] = rt::channel<ModsCommand>();
    own = std::move(rx);
    auto [ltx, lrx] = rt::channel<LaunchCommand>();
    launch = std::move(lrx);
    auto [otx, orx] = rt::channel<std::string>();
    opened = std::move(orx);
    opener = std::move(otx);
    ModsScreenInit init;
    init.window = ModsPosts(queue, window, nullptr);
    init.sender = tx;
    init.launch_sender = ltx;
    init.executor = runtime.make_strand();
    init.hooks.clock = clock;
    // Records the target and starts nothing. The hook owns a copy of the sender, so it doesn't
    // depend on the fixture's member.
    init.hooks.open = [tx = *opener](std::string target) -> std::optional<std::string> {
        tx.send(std::move(target));
        return std::nullopt;
    };
    s = make_mods_screen_state(std::move(init));
}

void ModsScreen::load_rows(std::optional<std::int64_t> owner) {
    steam.install(100, 1'700'000'000);
    steam.install(300, 1'700'000'000);
    add_server(1, "Alpha", {{100, "@A", std::nullopt}, {200, "@B", std::nullopt}});
    run(mods::load_mods_state(*svc));
    run(mods::reload_installed_mods(*svc));
    s.context = ModsContext{db, svc, std::nullopt};
    s.owner = owner;
    // The loads above must be finished before this, since the rows are built from the snapshot
    // they published.
    s.snapshot = mods::clone_mods_snapshot(*svc->snapshot());
    rebuild_rows(s);
    publish_view(s);
    // Drops the view just posted, so a test sees only what it causes itself.
    posted();
}

std::vector<std::uint64_t> ModsScreen::shown() const {
    return visible_mod_ids(s);
}

std::vector<std::string> ModsScreen::posted() {
    queue->run_pending();
    // Locked only after the queue has run, because the posted calls take the same mutex.
    std::lock_guard lk(window->m);
    auto calls = std::exchange(window->calls, {});
    std::erase(calls, "clear notice");
    return calls;
}

std::vector<LaunchCommand> ModsScreen::launch_commands() {
    std::vector<LaunchCommand> out;
    while (auto c = launch.try_receive())
        out.push_back(std::move(*c));
    return out;
}

std::uint64_t ModsScreen::started(const std::string& task) const {
    auto it = s.started_tasks.find(task);
    return it == s.started_tasks.end() ? 0 : it->second;
}

mods::ModsTaskResult ModsScreen::next_result() {
    // Blocks until a task reports and discards the other commands on the way, such as progress. A
    // closed channel throws, as waiting on it would never end.
    for (;;) {
        auto c = own.receive_blocking();
        if (!c)
            throw std::runtime_error("the service's channel closed");
        if (auto* r = std::get_if<mods_cmd::TaskResult>(&*c))
            return *r->result;
    }
}

const std::vector<launch::ModFixEntry>* downloads_in(const LaunchCommand& c) {
    if (auto* d = std::get_if<to_launch::FixDownload>(&c))
        return &d->entries;
    return nullptr;
}

bool is_download_cancel(const LaunchCommand& c) {
    if (auto* a = std::get_if<to_launch::Answer>(&c))
        return a->answer == ui::FixBarAction::Cancel;
    return false;
}

namespace {

// The parameters are taken by value so that the coroutine's frame owns them while it is suspended.
boost::asio::awaitable<void> serve(ModsScreenState state, rt::Receiver<ModsCommand> rx,
                                   rt::CancelToken stop) {
    using namespace boost::asio::experimental::awaitable_operators;
    auto service = mods_screen_service(std::move(state), std::move(rx));
    auto stopped = stop.cancelled();
    // The operator ends when either side finishes and cancels the other, which is how the token
    // stops the service.
    co_await (std::move(service) || std::move(stopped));
}

} // namespace

std::future<void> serve_until_stopped(rt::Executor ex, ModsScreenState state,
                                      rt::Receiver<ModsCommand> commands, rt::CancelToken stop) {
    auto task = serve(std::move(state), std::move(commands), std::move(stop));
    return boost::asio::co_spawn(std::move(ex), std::move(task), boost::asio::use_future);
}

boost::asio::awaitable<void> publish_changed_snapshot(std::shared_ptr<mods::ModsService> svc) {
    // The permit is held to the end of the coroutine, so marking and publishing happen under one
    // hold of the service's lock.
    auto permit = co_await svc->lock.acquire();
    svc->touch_all();
    svc->publish();
}

} // namespace tarnik::app::test
