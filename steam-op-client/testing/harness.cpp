#include "steam-op-client/testing/harness.hpp"

#include "rt/src/log.hpp"
#include "steam-op-client/src/client_log.hpp"

#include <boost/asio/use_future.hpp>
#include <spdlog/sinks/base_sink.h>

#include <cstdlib>
#include <fstream>
#include <mutex>
#include <thread>

namespace tarnik::steam_op::testing {

namespace fs = std::filesystem;
namespace asio = boost::asio;

namespace {

// Keeps every record's message for the tests to look at.
class MemorySink : public spdlog::sinks::base_sink<std::mutex> {
public:
    // Gives a copy made under the lock, since the runtime's threads may add records while a test
    // looks at them.
    std::vector<std::string> lines() {
        std::lock_guard lk(mutex_);
        return lines_;
    }
    void clear() {
        std::lock_guard lk(mutex_);
        lines_.clear();
    }

protected:
    void sink_it_(const spdlog::details::log_msg& msg) override {
        // base_sink already holds mutex_ here, so it must not be locked again. The payload is the
        // bare message without time or level, which lets tests compare whole records, and it has
        // to be copied because it is a view into the caller's buffer.
        lines_.emplace_back(msg.payload.data(), msg.payload.size());
    }
    void flush_() override {}

private:
    std::vector<std::string> lines_;
};

std::shared_ptr<MemorySink> memory_sink() {
    // The initializer runs once, so the logger gets a single sink however many fixtures there are.
    // spdlog doesn't guard its sink list against logging at the same time, so the first call has
    // to come before the client logs; the fixture's constructor sees to that.
    static auto sink = [] {
        auto s = std::make_shared<MemorySink>();
        auto logger = sc::client_log();
        logger->sinks().push_back(s);
        logger->set_level(spdlog::level::trace);
        return s;
    }();
    return sink;
}

asio::awaitable<Outcome> drive(std::shared_ptr<sc::SteamOpClient> client, const Request r,
                               const React react, std::optional<std::string> raw,
                               bool close_input) {
    Outcome out;
    // Not a conditional expression around two co_awaits: g++ 12 destroys
    // such a result twice.
    // Arguments are named first as well: g++ 12 mishandles temporaries that
    // live across a co_await.
    Result<sc::SteamOp, sc::SteamOpError> started = err(sc::SteamOpError{});
    if (raw) {
        std::string bytes = *raw, word = "raw";
        started = co_await sc::start_steam_op_raw(client, std::move(bytes), std::move(word));
    } else {
        Request request = r;
        started = co_await sc::start_steam_op(client, std::move(request));
    }
    if (!started) {
        out.start_error = started.error();
        co_return out;
    }
    sc::SteamOp op = std::move(*started);
    // The helper then meets the end of its input right after the request line.
    if (close_input)
        sc::close_stdin(op);
    while (auto e = co_await sc::next_event(op)) {
        // Copied, because react still gets the event below.
        out.events.push_back(*e);
        if (!react)
            continue;
        if (auto act = react(*e)) {
            // The line goes out before the input is closed, so one reaction can do both.
            if (act->send)
                co_await sc::send_cancel_line(op, *act->send);
            if (act->close_stdin)
                sc::close_stdin(op);
        }
    }
    // The loop has taken the events to their end, so finished.events is empty; this call is for
    // the exit status and for handing op.last to op_end.
    auto finished = co_await sc::finish(std::move(op));
    out.exit = finished.exit;
    out.end = sc::op_end(finished);
    co_return out;
}

} // namespace

std::vector<std::string> Outcome::words() const {
    std::vector<std::string> out;
    for (const auto& e : events)
        out.emplace_back(event_word(e));
    return out;
}

HelperFixture::HelperFixture() {
    std::string tmpl = (fs::temp_directory_path() / "tarnik-steam-op-XXXXXX").string();
    // mkdtemp replaces the X's in place, so tmpl must be writable and holds the real folder name
    // afterwards.
    if (!::mkdtemp(tmpl.data()))
        throw std::runtime_error("mkdtemp failed");
    root = tmpl;
    fs::create_directories(root / "helper");
    helper = root / "helper" / "tarnik-steam-op";
    // Copies let a test delete the helper or the library without touching the built files.
    fs::copy_file(TARNIK_HELPER_BINARY, helper);
    fs::copy_file(TARNIK_STANDIN_LIBRARY, root / "helper" / "libsteam_api.so");
    ::setenv("TARNIK_STANDIN_SCENARIO", (root / "scenario.json").c_str(), 1);
    ::setenv("TARNIK_STANDIN_CALLS", (root / "calls.txt").c_str(), 1);
    // Leaves a scenario file in place for tests that don't write their own.
    scenario(nlohmann::json::object());
    client = std::make_shared<sc::SteamOpClient>(helper);
    memory_sink()->clear();
}

HelperFixture::~HelperFixture() {
    // Helpers and the tasks serving them may still be using the folder, so the runtime stops
    // before the folder is removed.
    rt_.shutdown(std::chrono::seconds(5));
    std::error_code ec;
    fs::remove_all(root, ec);
}

void HelperFixture::scenario(const nlohmann::json& j) {
    // The temporary stream closes at the end of the statement, so the file is complete before a
    // helper starts.
    std::ofstream(root / "scenario.json") << j.dump(2);
}

std::vector<std::string> HelperFixture::calls() const {
    std::vector<std::string> out;
    // If there is no file, getline fails at once and the result is empty.
    std::ifstream in(root / "calls.txt");
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

std::vector<std::string> HelperFixture::calls_of(std::string_view prefix) const {
    std::vector<std::string> out;
    for (auto& c : calls())
        if (std::string_view(c).substr(0, prefix.size()) == prefix)
            out.push_back(c);
    return out;
}

void HelperFixture::remove_library() {
    fs::remove(root / "helper" / "libsteam_api.so");
}

Outcome HelperFixture::run(const Request& r, React react) {
    return await(drive(client, r, std::move(react), std::nullopt, false));
}

Outcome HelperFixture::run_raw(std::string bytes, bool close_input) {
    // The empty Request is a filler: drive doesn't look at it when raw bytes are given.
    return await(drive(client, Request{}, {}, std::move(bytes), close_input));
}

std::vector<std::string> HelperFixture::log_lines() const {
    return memory_sink()->lines();
}

bool HelperFixture::wait_for_log(std::string_view needle) const {
    // Looks 500 times, 10 ms apart, so it gives up after about five seconds. Waiting is needed
    // because the helper's stderr is logged by a task of its own, which may lag behind the
    // operation's end.
    for (int i = 0; i < 500; ++i) {
        for (const auto& l : log_lines())
            if (l.find(needle) != std::string::npos)
                return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

} // namespace tarnik::steam_op::testing
