#pragma once
// Test harness for the helper and its client: a temporary folder "helper"
// holding a copy of tarnik-steam-op with the stand-in libsteam_api.so
// beside it (as Valve's would be placed), a scenario for the stand-in, the
// record of the calls it received, and a runtime to drive the client on.

#include "rt/src/runtime.hpp"
#include "steam-op-client/src/client.hpp"
#include "steam-op-client/src/steam_op.hpp"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/use_future.hpp>
#include <nlohmann/json.hpp>

#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace tarnik::steam_op::testing {

namespace sc = tarnik::steam_op_client;

// What a test may do when an event arrives.
struct Reaction {
    std::optional<Control> send;
    bool close_stdin = false;
};
using React = std::function<std::optional<Reaction>(const Event&)>;

struct Outcome {
    std::optional<sc::SteamOpError> start_error;
    std::vector<Event> events;
    std::optional<sc::HelperExit> exit;
    sc::OpEnd end = sc::end::Ended{};

    template <class E>
    std::vector<E> all() const {
        std::vector<E> out;
        for (const auto& e : events)
            if (auto* x = std::get_if<E>(&e))
                out.push_back(*x);
        return out;
    }
    std::vector<std::string> words() const;
    int status() const { return exit ? exit->status : -1; }
};

class HelperFixture {
public:
    HelperFixture();
    ~HelperFixture();
    HelperFixture(const HelperFixture&) = delete;
    HelperFixture& operator=(const HelperFixture&) = delete;

    std::filesystem::path root;   // the temporary folder
    std::filesystem::path helper; // root/helper/tarnik-steam-op
    std::shared_ptr<sc::SteamOpClient> client;

    // Writes the stand-in's scenario.
    void scenario(const nlohmann::json& j);
    // The lines the stand-in recorded.
    std::vector<std::string> calls() const;
    // The recorded calls that start with `prefix`.
    std::vector<std::string> calls_of(std::string_view prefix) const;
    void remove_library();

    // Runs the request to its end, reacting to events as they come.
    Outcome run(const Request& r, React react = {});
    // Writes `bytes` as the request line and runs to the end; with
    // `close_input` the helper's input ends right after it.
    Outcome run_raw(std::string bytes, bool close_input = true);

    // The client's log records so far (the helper's stderr lines among them).
    std::vector<std::string> log_lines() const;
    // Waits (briefly) until a log record contains `needle`.
    bool wait_for_log(std::string_view needle) const;

    // Runs a coroutine on the fixture's runtime and waits for it.
    template <class T>
    T await(boost::asio::awaitable<T> a, std::chrono::seconds limit = std::chrono::seconds(60)) {
        auto f = boost::asio::co_spawn(rt_.make_strand(), std::move(a), boost::asio::use_future);
        if (f.wait_for(limit) != std::future_status::ready)
            throw std::runtime_error("the coroutine didn't end in time");
        return f.get();
    }

    rt::Runtime& runtime() { return rt_; }

private:
    rt::Runtime rt_{2};
};

} // namespace tarnik::steam_op::testing
