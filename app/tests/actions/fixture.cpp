/*
 * Drives the list's actions by hand on the test's own thread. A task's report lands in the
 * channel, next_command() takes it out while running the held posts, and dispatch() feeds it back
 * into the actions or keeps it for the test. A server lives twice here, in the store and in the
 * state's rows, and saved() fills both.
 */
#include "app/tests/actions/fixture.hpp"

namespace tarnik::app::test {

void DropCommand::operator()(ListCommand* command) const {
    delete command;
}

ActionsTest::ActionsTest() = default;
ActionsTest::~ActionsTest() = default;

// Initialises the member state, so it may use only members declared above that one: the database,
// folder, queue, window, choosers and channel must already exist.
ListState ActionsTest::make_state() {
    ListStateInit init;
    init.window = ListPosts(queue, window, nullptr);
    init.list_sender = channel.first;
    init.task_executor = a2s::testing::test_runtime().make_strand();
    auto s = make_list_state(std::move(init));
    s.services = std::make_shared<const SharedServices>(test::list_services(db, dir.path()));
    s.started = true;
    s.actions.file_dialogs = dialogs;
    return s;
}

LaunchSide& ActionsTest::run_launch_service() {
    launch_side =
        std::make_unique<LaunchSide>(channel.first, a2s::testing::test_runtime().make_strand());
    state.launch_link = launch_side->link();
    if (state.services)
        launch_side->hand_over(*state.services);
    return *launch_side;
}

void ActionsTest::TearDown() {
    queue->close();
    db::test::run(db::stop_database_service(db));
}

void ActionsTest::flush() {
    queue->run_pending();
}

bool ActionsTest::dispatch(ListCommand command) {
    bool publish = false;
    // A dialog command without a request still ends here, with false, and isn't kept in others.
    if (auto* d = command_as<cmd::Dialog>(command))
        publish = d->request && dialog_dispatch(state, *d->request);
    else if (auto* o = command_as<cmd::OpenLoadOrder>(command))
        open_load_order(state, o->row);
    else
        others.push_back(std::move(command));
    flush();
    return publish;
}

bool ActionsTest::dispatch(cmd::Dialog dialog) {
    return dispatch(ListCommand(std::move(dialog)));
}

CommandPtr ActionsTest::next_command(std::chrono::milliseconds limit) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < until) {
        flush();
        if (launch_side)
            launch_side->pump();
        // The command is handed out undispatched; with nothing sent, the loop uses up the whole
        // limit before giving null.
        if (auto c = channel.second.try_receive())
            return CommandPtr(new ListCommand(std::move(*c)));
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return nullptr;
}

bool ActionsTest::pump() {
    auto c = next_command();
    EXPECT_TRUE(c != nullptr) << "no command came back";
    if (!c)
        return false;
    dispatch(std::move(*c));
    return true;
}

db::SavedServer ActionsTest::saved(std::string address, std::uint16_t game_port,
                                   std::optional<std::uint16_t> query_port, std::string name) {
    db::NewServer n;
    n.address = std::move(address);
    n.game_port = game_port;
    // Without a query port the next number is taken: game port 2302 gives 2303.
    n.query_port = query_port.value_or(game_port + 1);
    n.name = std::move(name);
    auto id = db::test::run(db::add_server(db, n));
    EXPECT_TRUE(id.ok());
    // Read back rather than copied from n, so the row has the stored id and values.
    auto server = stored(*id);
    EXPECT_TRUE(server.has_value());
    add_row(state, *server);
    return *server;
}

std::vector<db::SavedServer> ActionsTest::all_stored() {
    auto r = db::test::run(db::load_saved_servers(db));
    EXPECT_TRUE(r.ok());
    return r.ok() ? *r : std::vector<db::SavedServer>{};
}

std::optional<db::SavedServer> ActionsTest::stored(std::int64_t id) {
    for (auto& s : all_stored())
        if (s.id == id)
            return s;
    return std::nullopt;
}

// visible holds indexes into the rows, so this must run again after rows are added or removed.
void ActionsTest::show_all() {
    state.visible.clear();
    for (std::size_t i = 0; i < state.rows.size(); ++i)
        state.visible.push_back(i);
}

} // namespace tarnik::app::test
