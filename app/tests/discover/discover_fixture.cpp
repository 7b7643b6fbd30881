/*
 * Sets up what a Discover service test runs on: a local web server answering by path ending, a
 * database in a temporary directory, command channels and a window that records its calls. The
 * service's own loop is not started by the fixture; the test thread takes its place. Background
 * tasks send commands to one channel, where they wait until a test takes them out and applies them
 * to the state. Window posts are held in a queue in the same way and reach the window when it is
 * run. A separate helper runs the real loop as a coroutine.
 */
#include "app/tests/discover/discover_fixture.hpp"

#include "app/src/discover/client_settings.hpp"
#include "app/src/discover/context.hpp"
#include "db/src/servers.hpp"
#include "db/src/servers_edit.hpp"
#include "db/src/sqlite.hpp"
#include "rt/tests/support/harness.hpp"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/use_future.hpp>

#include <thread>

namespace tarnik::app::test {

using rt::testing::run;
using rt::testing::test_runtime;

Directory::Directory()
    : web([this](const net::testing::WebRequest& r) {
          // Held while a reply function runs, so such a function must not call answer or
          // answer_with: the mutex is not recursive.
          std::lock_guard lk(m_);
          // A matching function beats a fixed reply, even one with a longer ending. Among
          // functions the first match in key order wins, not the longest.
          for (const auto& [ending, fn] : answerers_)
              if (r.path.ends_with(ending))
                  return fn(r);
          const net::testing::WebReply* best = nullptr;
          std::size_t length = 0;
          // For /export/check, an ending "check" (5) loses to "/export/check" (13). Because length
          // starts at 0 and the test is >=, an empty ending also matches, as a fallback for paths
          // nothing else fits.
          for (const auto& [ending, reply] : replies_)
              if (r.path.ends_with(ending) && ending.size() >= length) {
                  best = &reply;
                  length = ending.size();
              }
          // Copies the reply while the lock is still held, since best points into the map.
          return best ? *best : net::testing::WebReply::status_only(404);
      }) {}

void Directory::answer(const std::string& ending, net::testing::WebReply reply) {
    std::lock_guard lk(m_);
    replies_.insert_or_assign(ending, std::move(reply));
}

void Directory::answer_with(
    const std::string& ending,
    std::function<net::testing::WebReply(const net::testing::WebRequest&)> fn) {
    std::lock_guard lk(m_);
    answerers_.insert_or_assign(ending, std::move(fn));
}

std::size_t Directory::asked(const std::string& ending) const {
    std::size_t n = 0;
    // Counts by path alone, whichever answer was used: asked("/check") includes requests for
    // /export/check.
    for (const auto& r : web.requests())
        n += r.path.ends_with(ending);
    return n;
}

std::shared_ptr<const discover::DiscoverClient> Directory::client() const {
    WebSettings settings;
    settings.discover_api = web.base();
    settings.ca_file = web.ca_file();
    auto config = discover_client_config(settings, std::string("install"));
    config.timeout = std::chrono::seconds(10);
    auto made = discover::new_discover_client(std::move(config));
    EXPECT_TRUE(made);
    return made ? *made : nullptr;
}

DiscoverService::DiscoverService() {
    auto opened = run(test_runtime(), db::open_database_service(dir / "client.db", 2));
    // The message is evaluated only on failure, so error() is not reached after a success. EXPECT
    // lets construction go on, so db is assigned only if opening worked.
    EXPECT_TRUE(opened) << opened.error().display();
    if (opened)
        db = *opened;
    auto [tx, rx] = rt::channel<DiscoverCommand>();
    own_tx = std::move(tx);
    own = std::move(rx);
    // Well-formed but empty answers, so that a first fetch has something to read; a test replaces
    // one by calling answer with the same ending.
    directory.answer("/export/check", {200, R"({"hash": "h", "timestamp": 1})"});
    directory.answer("/export/full", {200, R"({"servers": []})"});
    directory.answer("/servers/client/all", {200, R"({"servers": [], "is_admin": false})"});
    directory.answer("/client/check-permissions", {200, R"({"is_admin": false})"});
    directory.answer("/lists/client/subscriptions", {200, R"({"lists": []})"});
    // Comes last because making the state dereferences own_tx and hands out the clock.
    s = make_state(hooks());
}

DiscoverService::~DiscoverService() {
    // The tasks that wait on the test clock end with their tokens.
    for (auto* token : {&s.sign_in_task, &s.fetch_task, &s.mods_feed})
        if (*token)
            (*token)->cancel();
    // Drops what the state holds before the database is stopped.
    s = DiscoverServiceState{};
    if (db)
        run(test_runtime(), db::stop_database_service(db));
}

DiscoverHooks DiscoverService::hooks() {
    DiscoverHooks h;
    h.clock = clock;
    // Captures the fixture, so a state made with these hooks must not call it after the fixture is
    // gone.
    h.make_client = [this](const std::optional<std::string>&) {
        return discover::ApiResult<std::shared_ptr<const discover::DiscoverClient>>(
            directory.client());
    };
    h.open_link = [](const std::string&) {};
    h.probes = false;
    return h;
}

DiscoverServiceState DiscoverService::make_state(DiscoverHooks h) {
    return make_state_over(std::move(h), window);
}

DiscoverServiceState DiscoverService::make_state_over(DiscoverHooks h,
                                                      std::shared_ptr<DiscoverWindow> to) {
    // Each state gets a new list channel, and the old receiver is replaced along with its unread
    // messages. The own channel is shared: its sender is copied, so tasks of every state report to
    // the same receiver.
    auto [list_tx, list_rx] = rt::channel<ListCommand>();
    list = std::move(list_rx);
    DiscoverServiceInit init;
    init.window = DiscoverPosts(queue, std::move(to), nullptr);
    init.sender = *own_tx;
    init.list_sender = std::move(list_tx);
    init.executor = test_runtime().executor();
    init.hooks = std::move(h);
    return make_discover_state(std::move(init));
}

std::shared_ptr<DiscoverContext> DiscoverService::context(bool querier) const {
    auto c = std::make_shared<DiscoverContext>();
    c->db = db;
    if (querier)
        c->querier = a2s::new_querier(a2s::QuerierConfig{std::chrono::milliseconds(300), 32, 0});
    return c;
}

bool DiscoverService::apply(DiscoverCommand c) {
    const bool publish = handle_discover_command(s, std::move(c));
    if (publish)
        publish_discover(s);
    // Runs after publishing, so that the publish itself also reaches the window before this
    // returns.
    queue->run_pending();
    return publish;
}

bool DiscoverService::apply_next(std::chrono::milliseconds limit) {
    const auto until = std::chrono::steady_clock::now() + limit;
    for (;;) {
        // Tried before the deadline is checked, so a command already waiting is applied even with
        // a limit of zero.
        if (auto c = own.try_receive()) {
            // Probe results go straight to apply_probe_results, without the publish and the queue
            // run that apply does. They still count as an applied command.
            if (const auto* r = std::get_if<discover_cmd::TaskResult>(&c->messages());
                r && r->result &&
                std::holds_alternative<discover_result::ProbeResults>(r->result->value)) {
                apply_probe_results(
                    s, std::get<discover_result::ProbeResults>(r->result->value).batch);
                return true;
            }
            apply(std::move(*c));
            return true;
        }
        if (std::chrono::steady_clock::now() > until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

bool DiscoverService::apply_until(const std::function<bool()>& done,
                                  std::chrono::milliseconds limit) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        // The limit covers the whole wait, not each command: with 20 s given and 15 s used, the
        // next command gets 5 s. Less than 1 ms left rounds down to zero and ends the wait.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            until - std::chrono::steady_clock::now());
        if (left.count() <= 0 || !apply_next(left))
            return done();
    }
    return true;
}

void DiscoverService::show(std::vector<db::DiscoverListing> listings) {
    set_listings(s, std::move(listings));
    publish_discover(s);
    queue->run_pending();
}

// On failure ASSERT_TRUE leaves only this function; the calling test's body continues.
void DiscoverService::start(std::optional<db::SteamAccount> account) {
    apply(discover_cmd::Start{std::move(account), context()});
    // The cache, and the first fetch's end.
    ASSERT_TRUE(apply_until([&] { return s.ready && !s.fetch_task; }));
}

// Empties the channel, so each message is returned once. Commands of other kinds are taken out and
// dropped.
std::vector<DiscoverToList> DiscoverService::to_list() {
    std::vector<DiscoverToList> out;
    while (auto c = list.try_receive())
        if (auto* from = command_as<cmd::FromDiscover>(*c))
            out.push_back(std::move(from->message));
    return out;
}

std::vector<std::string> DiscoverService::posted() {
    // Run before locking, as the posts call into the window, which may take the same mutex.
    queue->run_pending();
    std::lock_guard lk(window->m);
    return std::exchange(window->calls, {});
}

std::int64_t DiscoverService::add_server(const std::string& address, std::uint16_t game_port,
                                         db::AddressChanges policy) {
    db::NewServer n;
    n.address = address;
    n.game_port = game_port;
    // Query port is the next one up: 2302 gives 2303, while 65535 wraps to 0.
    n.query_port = static_cast<std::uint16_t>(game_port + 1);
    auto added = run(test_runtime(), db::add_server(db, std::move(n)));
    EXPECT_TRUE(added);
    const auto id = added ? *added : 0;
    const char* text = policy == db::AddressChanges::Follow ? "follow"
                       : policy == db::AddressChanges::Off  ? "off"
                                                            : "ask";
    // Sets the policy on the row just inserted. The text is one of three fixed words and the id a
    // number, so no quoting is needed.
    sql("UPDATE server SET address_changes = '" + std::string(text) +
        "' WHERE id = " + std::to_string(id));
    return id;
}

std::vector<DiscoverSavedServer> DiscoverService::saved_servers() {
    auto servers = run(test_runtime(), db::load_saved_servers(db));
    std::vector<DiscoverSavedServer> out;
    // A failed load gives an empty list, the same as having no servers.
    if (servers)
        for (const auto& sv : *servers)
            out.push_back({sv.address, sv.name.empty() ? sv.address : sv.name, std::nullopt, sv.id,
                           sv.query_port, sv.game_port, sv.address_changes});
    return out;
}

void DiscoverService::sql(std::string text) {
    auto body = [text = std::move(text)](db::Connection& c) -> db::DbResult<void> {
        c.exec(text);
        return {};
    };
    ASSERT_TRUE(run(test_runtime(), db.write(std::move(body))));
}

std::future<void> serve_until_stopped(rt::Executor ex, DiscoverServiceState state,
                                      rt::Receiver<DiscoverCommand> commands,
                                      rt::CancelToken stop) {
    auto task = discover_service(std::move(state), std::move(commands), std::move(stop));
    // The future becomes ready when the coroutine ends, and its get() rethrows an exception that
    // escaped it.
    return boost::asio::co_spawn(std::move(ex), std::move(task), boost::asio::use_future);
}

db::DiscoverListing listing(std::int64_t id, std::string address, std::uint16_t port) {
    db::DiscoverListing l;
    l.id = id;
    l.address = std::move(address);
    l.game_port = port;
    l.name = "Listing " + std::to_string(id);
    l.language = "English";
    return l;
}

bool holds(const std::vector<std::string>& calls, const std::string& call) {
    return std::find(calls.begin(), calls.end(), call) != calls.end();
}

// Applies no commands, so it suits conditions that other threads bring about; for those that need
// the service's commands, use apply_until.
bool eventually(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

std::string export_entry(std::int64_t id, const std::string& address, std::uint16_t port,
                         const std::string& more) {
    // Takes more as ready-made JSON members without a leading comma, and escapes nothing. With id
    // 7, address "a", port 2302 and no more, the result is {"id": 7, "server_ip": "a",
    // "server_port": 2302}.
    return "{\"id\": " + std::to_string(id) + ", \"server_ip\": \"" + address +
           "\", \"server_port\": " + std::to_string(port) + (more.empty() ? "" : ", " + more) + "}";
}

} // namespace tarnik::app::test
