/*
 * Runs a Steam operation as a child process and hands back a SteamOp for talking to it.
 * start_steam_op turns a Request into one line of JSON and passes it to start_steam_op_raw, which
 * takes the client's lock, spawns the helper and starts three detached tasks: one reads its
 * output, one its error output, one waits for its exit. Events and the exit reach the SteamOp
 * through channels. The lock's permit moves to the waiting task, so the next operation can start
 * only after this one's helper has gone.
 */
#include "steam-op-client/src/client.hpp"
#include "rt/src/overloaded.hpp"

#include "rt/src/runtime.hpp"
#include "steam-op-client/src/client_log.hpp"
#include "steam-op-client/src/helper_tasks.hpp"
#include "steam-op-client/src/pipe_writer.hpp"
#include "steam-op-client/src/process.hpp"

#include <boost/asio/strand.hpp>
#include <nlohmann/json.hpp>

#include <csignal>

extern char** environ;

namespace tarnik::steam_op_client {

namespace asio = boost::asio;
using json = nlohmann::json;

SteamOpClient::SteamOpClient(Result<std::filesystem::path, std::string> helper_program) {
    // One of the two fields is filled. Were the error text empty, both would be, and
    // start_steam_op_raw would still refuse at its check for an absolute path.
    if (helper_program)
        helper = std::move(helper_program).value();
    else
        no_helper = std::move(helper_program).error();
    std::signal(SIGPIPE, SIG_IGN);
}

std::string SteamOpError::display() const {
    switch (kind) {
    case Kind::Start:
        return "couldn't start the Steam operation: " + text;
    case Kind::Send:
        return "couldn't send the Steam operation its request: " + text;
    case Kind::Encode:
        return "couldn't write the request: " + text;
    }
    return text;
}

namespace {

// nlohmann's json keeps object keys sorted, which is the order we write.
json serialize_request(const Request& r) {
    json j = json::object();
    j["op"] = std::string(steam_op::op_word(r));
    // There is no catch-all, so a new kind of Request doesn't compile until it gets its own case
    // here.
    std::visit(rt::Overloaded{
                   [&](const steam_op::req::Download& d) {
                       json items = json::array();
                       for (const auto& item : d.items) {
                           json o = {{"id", item.id}};
                           // An item with no expected value leaves the key out instead of writing
                           // null.
                           if (item.expect)
                               o["expect"] = *item.expect;
                           items.push_back(std::move(o));
                       }
                       j["items"] = std::move(items);
                   },
                   [&](const steam_op::req::Unsubscribe& u) { j["items"] = u.items; },
                   [&](const steam_op::req::State& s) { j["items"] = s.items; },
                   [&](const steam_op::req::Dlc& d) { j["apps"] = d.apps; },
                   [&](const steam_op::req::Appdir& a) { j["app"] = a.app; },
                   [&](const steam_op::req::Authticket& a) { j["identity"] = a.identity; },
               },
               r);
    return j;
}

} // namespace

Result<std::string, std::string> request_line(const Request& r) {
    try {
        json j = serialize_request(r);
        // Added after the operation's own fields, yet sorted with them: a Dlc request for 10 and
        // 20 starts with "apps":[10,20], then has "op" and last "v".
        j["v"] = steam_op::protocol_version;
        // dump() throws on a string that isn't valid UTF-8; the catch turns that into an error
        // before any helper is started.
        return j.dump();
    } catch (const json::exception& e) {
        return err(std::string(e.what()));
    }
}

asio::awaitable<Result<SteamOp, SteamOpError>> start_steam_op(std::shared_ptr<SteamOpClient> client,
                                                              Request request) {
    auto line = request_line(request);
    if (!line)
        co_return err(SteamOpError{SteamOpError::Kind::Encode, line.error()});
    std::string word(steam_op::op_word(request));
    // Named before the co_await: g++ 12 destroys a temporary made inside a
    // co_await expression twice.
    std::string bytes = std::move(*line) + "\n";
    co_return co_await start_steam_op_raw(std::move(client), std::move(bytes), std::move(word));
}

asio::awaitable<Result<SteamOp, SteamOpError>>
start_steam_op_raw(std::shared_ptr<SteamOpClient> client, std::string bytes, std::string word) {
    // Taken before any check, so a client with no helper also waits its turn. Each early return
    // before the waiter starts drops the permit with this coroutine's frame.
    rt::Permit permit = co_await client->lock.acquire();

    if (!client->no_helper.empty())
        co_return err(SteamOpError{SteamOpError::Kind::Start, client->no_helper});
    // Only ever the program in the helper folder, never one found through
    // the search path or the working folder.
    if (!client->helper.is_absolute())
        co_return err(SteamOpError{SteamOpError::Kind::Start,
                                   "the helper's path isn't absolute: " + client->helper.string()});
    auto env = child_environment(environ, client->home);
    // The spawn may already put some or all of the bytes into the child's input; child.preloaded
    // says how many.
    auto spawned = spawn_child(client->helper, env, bytes);
    if (!spawned)
        co_return err(SteamOpError{SteamOpError::Kind::Start, spawned.error().message()});
    SpawnedChild child = std::move(*spawned);
    if (!child.stdin_pipe || !child.stdout_pipe || !child.stderr_pipe)
        co_return err(SteamOpError{SteamOpError::Kind::Start, "the child's pipes weren't created"});

    auto ex = co_await asio::this_coro::executor;
    auto [event_tx, event_rx] = rt::channel<Event>();
    auto [exit_tx, exit_rx] = rt::oneshot<std::optional<HelperExit>>();
    // Both outputs have their readers before the rest of the request is written below. Otherwise a
    // helper blocked on a full output pipe could stop reading its input while we wait to write it.
    rt::spawn_detached(
        asio::make_strand(ex), "steam operation stdout",
        route_helper_events(std::move(child.stdout_pipe), std::move(event_tx), word));
    rt::spawn_detached(asio::make_strand(ex), "steam operation stderr",
                       log_helper_stderr(std::move(child.stderr_pipe), word));
    // From here the lock belongs to the waiter.
    rt::spawn_detached(asio::make_strand(ex), "steam operation waiter",
                       wait_helper_exit(child.pid, std::move(permit), word, std::move(exit_tx)));

    SteamOp op;
    op.word = word;
    op.stdin_pipe = std::make_unique<PipeWriter>(ex, std::move(child.stdin_pipe));
    op.events = std::move(event_rx);
    op.exit = std::move(exit_rx);
    // Sends only what the spawn didn't: with 70000 bytes and 65536 preloaded, the last 4464 go out
    // here. A request that was preloaded whole skips the write.
    if (child.preloaded < bytes.size()) {
        std::string rest = bytes.substr(child.preloaded);
        auto sent = co_await op.stdin_pipe->write_all(std::move(rest));
        if (!sent) {
            // The helper sees its input end without a whole request, refuses
            // it and ends; its tasks see it out and free the lock.
            co_return err(SteamOpError{SteamOpError::Kind::Send, sent.error()});
        }
    }
    log_op(word, "steam operation started");
    co_return std::move(op);
}

} // namespace tarnik::steam_op_client
