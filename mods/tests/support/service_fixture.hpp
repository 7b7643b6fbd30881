#pragma once
// A mods service over real parts: a temporary home folder with a Steam
// library, a real client.db, the task runtime, and a clock the test moves.

#include "db/src/service.hpp"
#include "mods/src/service.hpp"
#include "mods/tests/support/files.hpp"
#include "mods/tests/support/steam_tree.hpp"
#include "rt/src/runtime.hpp"
#include "rt/src/watch.hpp"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/use_future.hpp>
#include <gtest/gtest.h>
#include <spdlog/sinks/base_sink.h>

#include <chrono>
#include <cstdlib>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace tarnik::mods::testing {

// A clock that moves only when told to, or when something sleeps on it (a
// sleep jumps to its deadline). Its wall clock starts at the real time, so
// files written now are "now" to it. `on_sleep` runs at each sleep: the
// test plays Steam there.
class TestClock final : public rt::Clock {
public:
    TimePoint now() const override {
        std::lock_guard lk(mutex_);
        return now_;
    }
    std::int64_t unix_ms() const override {
        std::lock_guard lk(mutex_);
        return unix_ms_ +
               std::chrono::duration_cast<std::chrono::milliseconds>(now_ - start_).count();
    }
    boost::asio::awaitable<void> sleep_until(TimePoint deadline) override {
        std::function<void()> hook;
        {
            std::lock_guard lk(mutex_);
            if (deadline > now_)
                now_ = deadline;
            ++sleeps_;
            hook = on_sleep_;
        }
        if (hook)
            hook();
        co_return;
    }
    void advance(std::chrono::milliseconds d) {
        std::lock_guard lk(mutex_);
        now_ += d;
    }
    void on_sleep(std::function<void()> hook) {
        std::lock_guard lk(mutex_);
        on_sleep_ = std::move(hook);
    }
    std::size_t sleeps() const {
        std::lock_guard lk(mutex_);
        return sleeps_;
    }

private:
    mutable std::mutex mutex_;
    const TimePoint start_{std::chrono::hours(1000)};
    TimePoint now_{start_};
    const std::int64_t unix_ms_ = std::chrono::duration_cast<std::chrono::milliseconds>(
                                      std::chrono::system_clock::now().time_since_epoch())
                                      .count();
    std::size_t sleeps_ = 0;
    std::function<void()> on_sleep_;
};

// A clock whose sleeps wait until the test moves it past their deadline,
// for tasks that loop on the clock.
class GatedClock final : public rt::Clock {
public:
    GatedClock();
    TimePoint now() const override;
    std::int64_t unix_ms() const override;
    boost::asio::awaitable<void> sleep_until(TimePoint deadline) override;
    void advance(std::chrono::milliseconds d);
    // How many sleeps have begun so far.
    std::size_t sleeps() const;
    // Waits (on this thread) until `n` sleeps have begun; false after a
    // generous safety limit.
    bool wait_for_sleeps(std::size_t n) const;

private:
    mutable std::mutex mutex_;
    const TimePoint start_{std::chrono::hours(1000)};
    TimePoint now_{start_};
    std::int64_t unix_ms_ = 0;
    std::size_t sleeps_ = 0;
    rt::WatchSender<std::uint64_t> moved_;
    std::uint64_t moves_ = 0;
};

// The log lines written while it lives.
class LogLines {
public:
    LogLines();
    ~LogLines();
    std::vector<std::string> lines() const;
    bool contains(std::string_view needle) const;
    std::size_t count(std::string_view needle) const;

private:
    struct Sink;
    std::shared_ptr<Sink> sink_;
    std::vector<spdlog::sink_ptr> saved_;
};

rt::Runtime& shared_runtime();

// Awaits `a` and keeps its value in `out`.
template <class T>
boost::asio::awaitable<void> keep_value(boost::asio::awaitable<T> a,
                                        std::shared_ptr<std::optional<T>> out) {
    auto value = co_await std::move(a);
    out->emplace(std::move(value));
}

class ServiceTest : public ::testing::Test {
protected:
    ServiceTest();
    ~ServiceTest() override;

    TempDir t;
    std::filesystem::path home = t / "home";
    std::filesystem::path data = home / ".local/share/tarnik";
    SteamLibrary steam{home / ".steam/steam"};
    SteamLibrary second{t / "games/SteamLibrary"};
    std::shared_ptr<TestClock> clock = std::make_shared<TestClock>();
    // One runtime for every test: the database's threads wake coroutines
    // by posting to their executor and may still hold it a moment after a
    // test has ended, so the runtime must outlive any one test.
    rt::Runtime& runtime = shared_runtime();
    db::DatabaseService db;
    std::shared_ptr<ModsService> svc;

    // Makes the service over the libraries given (the Steam root first).
    void make_service(std::vector<std::filesystem::path> libraries,
                      std::shared_ptr<rt::Clock> with_clock = nullptr,
                      std::size_t own_libraries = static_cast<std::size_t>(-1));

    // Runs `a` on a strand of the runtime and waits for it (rethrowing what
    // it threw); throws when it hasn't ended within `limit`.
    void run(boost::asio::awaitable<void> a, std::chrono::seconds limit = std::chrono::seconds(60));

    // The same for a value. The value's coroutine runs inside a void one:
    // spawning each value type anew costs every test file hundreds of
    // Asio's functions. The value's slot is shared with the coroutine, which
    // may outlive a run that gave up waiting.
    template <class T>
    T run(boost::asio::awaitable<T> a, std::chrono::seconds limit = std::chrono::seconds(60)) {
        auto out = std::make_shared<std::optional<T>>();
        run(keep_value(std::move(a), out), limit);
        return std::move(**out);
    }

    void exec(const std::string& sql);
    std::int64_t count(const std::string& sql);
    // Adds a saved server with these mods (id, name, hash) and key names.
    void add_server(
        std::int64_t id, const std::string& name,
        const std::vector<std::tuple<std::int64_t, std::string, std::optional<std::int64_t>>>& mods,
        const std::vector<std::string>& keys = {}, std::optional<std::int64_t> fetched_at = 0);

    SnapshotPtr snap() const { return svc->snapshot(); }
    const ModRow* row(std::uint64_t id) const;

private:
    std::optional<std::string> old_home_;
    mutable std::vector<SnapshotPtr> keep_;
};

} // namespace tarnik::mods::testing
