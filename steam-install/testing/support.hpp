#pragma once
// What the Steam tests and the benchmark share: temporary folders, a fake
// process table, Steam's log lines and a clock that the test drives.

#include "steam-install/src/clock.hpp"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/asio/use_future.hpp>
#include <fmt/format.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <mutex>
#include <random>
#include <string>
#include <vector>

namespace tarnik::steam_install::testing {

// Runs a task on an executor of its own until it ends, and gives its result.
template <class T>
T run_to_end(boost::asio::awaitable<T> task) {
    boost::asio::io_context io;
    auto fut = boost::asio::co_spawn(io, std::move(task), boost::asio::use_future);
    io.run();
    return fut.get();
}

namespace fs = std::filesystem;

class TempDir {
public:
    TempDir() {
        std::random_device rd;
        const auto base = fs::temp_directory_path();
        for (;;) {
            path_ = base / ("tarnik-steam-test-" + std::to_string(rd()));
            if (fs::create_directory(path_))
                break;
        }
        // The search compares canonical paths; /tmp may itself be a link.
        path_ = fs::canonical(path_);
    }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const fs::path& path() const { return path_; }
    fs::path operator/(const fs::path& p) const { return path_ / p; }

private:
    fs::path path_;
};

inline void write_file(const fs::path& p, const std::string& bytes) {
    fs::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

inline void append_file(const fs::path& p, const std::string& bytes) {
    fs::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary | std::ios::app);
    out << bytes;
}

inline std::string read_file(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// "[YYYY-MM-DD HH:MM:SS]" for a local wall-clock time.
inline std::string log_stamp(std::int64_t local_ms) {
    using namespace std::chrono;
    const sys_days day{
        days{local_ms >= 0 ? local_ms / 86400000 : (local_ms - 86399999) / 86400000}};
    const year_month_day ymd{day};
    const std::int64_t in_day = local_ms - day.time_since_epoch().count() * 86400000;
    const std::int64_t s = in_day / 1000;
    return fmt::format("[{:04}-{:02}-{:02} {:02}:{:02}:{:02}]", int(ymd.year()),
                       unsigned(ymd.month()), unsigned(ymd.day()), s / 3600, s / 60 % 60, s % 60);
}

// A process table in a folder, laid out as /proc lays it out.
class FakeProc {
public:
    explicit FakeProc(fs::path root, std::int64_t boot_unix_s = 1'700'000'000)
        : root_(std::move(root)) {
        fs::create_directories(root_);
        write_file(root_ / "stat",
                   fmt::format("cpu  1 2 3 4\nintr 5\nbtime {}\nprocesses 9\n", boot_unix_s));
    }
    const fs::path& path() const { return root_; }

    struct Process {
        std::uint32_t pid = 0;
        std::string comm;
        std::uint32_t ppid = 1;
        std::uint64_t start_ticks = 0; // hundredths of a second after boot
        std::vector<std::string> cmdline;
        std::vector<std::string> environ;
    };

    void add(const Process& p) {
        const auto dir = root_ / std::to_string(p.pid);
        // The fields after the command name: state, then the parent, ..., the
        // start time as the 20th.
        std::string stat = fmt::format("{} ({}) S {}", p.pid, p.comm, p.ppid);
        for (int field = 3; field < 20; ++field)
            stat += " 0";
        stat += fmt::format(" {} 1000 200\n", p.start_ticks);
        write_file(dir / "stat", stat);
        write_file(dir / "comm", p.comm + "\n");
        write_file(dir / "cmdline", joined(p.cmdline));
        write_file(dir / "environ", joined(p.environ));
    }

    void remove(std::uint32_t pid) { fs::remove_all(root_ / std::to_string(pid)); }

private:
    static std::string joined(const std::vector<std::string>& parts) {
        std::string out;
        for (const auto& p : parts) {
            out += p;
            out.push_back('\0');
        }
        return out;
    }
    fs::path root_;
};

// A clock the test drives: sleeping jumps straight to the deadline, or to
// the next scripted event before it, which runs first. Nothing waits on
// real time.
class ScriptedClock final : public SteamClock {
public:
    explicit ScriptedClock(std::int64_t local_start_ms) : local_start_(local_start_ms) {}

    // Runs `fn` when the clock reaches `at` after its start.
    void at(std::chrono::milliseconds when, std::function<void()> fn) {
        std::lock_guard lk(mutex_);
        events_.emplace(start_ + when, std::move(fn));
    }

    // Time since the start.
    std::chrono::milliseconds elapsed() {
        std::lock_guard lk(mutex_);
        return std::chrono::duration_cast<std::chrono::milliseconds>(now_ - start_);
    }

    TimePoint now() override {
        std::lock_guard lk(mutex_);
        return now_;
    }
    std::int64_t local_now_ms() override {
        std::lock_guard lk(mutex_);
        return local_start_ +
               std::chrono::duration_cast<std::chrono::milliseconds>(now_ - start_).count();
    }
    boost::asio::awaitable<void> sleep_until(TimePoint deadline) override {
        std::vector<std::function<void()>> due;
        {
            std::lock_guard lk(mutex_);
            auto next = events_.begin();
            if (next != events_.end() && next->first <= deadline) {
                now_ = std::max(now_, next->first);
                while (!events_.empty() && events_.begin()->first <= now_) {
                    due.push_back(std::move(events_.begin()->second));
                    events_.erase(events_.begin());
                }
            } else {
                now_ = std::max(now_, deadline);
            }
        }
        for (auto& fn : due)
            fn();
        // Let whatever the events woke run before the sleeper looks again.
        auto ex = co_await boost::asio::this_coro::executor;
        co_await boost::asio::post(ex, boost::asio::use_awaitable);
    }

private:
    std::mutex mutex_;
    const TimePoint start_ = TimePoint{} + std::chrono::hours(1);
    TimePoint now_ = start_;
    const std::int64_t local_start_;
    std::multimap<TimePoint, std::function<void()>> events_;
};

} // namespace tarnik::steam_install::testing
