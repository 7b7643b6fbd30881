// Launch pressed to the Steam client starting, with every check passing:
// the server answers INFO after 1 s and Steam tells the DLC after 0.6 s,
// so the checks' wait is the slowest of them. The launch runs the real
// pipeline on a real store and starts the stand-in Steam client from a
// temporary folder first on PATH. The figure to watch is `vs_slowest_check`
// (the launch's time over the slowest check's, aimed at 1.25 or less).

#include "db/src/service.hpp"
#include "launch/src/command_line.hpp"
#include "launch/src/pipeline.hpp"
#include "rt/bench/verdict.hpp"
#include "steam-install/src/install.hpp"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace {

namespace asio = boost::asio;
namespace fs = std::filesystem;
namespace rt = tarnik::rt;
using namespace tarnik::launch;

constexpr auto info_after = std::chrono::milliseconds(1'000);
constexpr auto dlc_after = std::chrono::milliseconds(600);

// Drives one coroutine to its end on an io_context of its own and hands back its result. io.run()
// returns only when no work is left on that context, so the completion handler has filled `out` by
// the time it is read.
template <class T>
T run(asio::awaitable<T> a) {
    asio::io_context io;
    std::optional<T> out;
    // An exception rethrown here leaves through io.run() and reaches the caller, so the empty
    // `out` is never dereferenced after a failure.
    asio::co_spawn(io, std::move(a), [&](std::exception_ptr e, T v) {
        if (e)
            std::rethrow_exception(e);
        out.emplace(std::move(v));
    });
    io.run();
    return std::move(*out);
}

// A separate overload because std::optional<void> can't exist; errors travel the same way.
void run(asio::awaitable<void> a) {
    asio::io_context io;
    asio::co_spawn(io, std::move(a), [](std::exception_ptr e) {
        if (e)
            std::rethrow_exception(e);
    });
    io.run();
}

// Suspends the coroutine without blocking its thread, so other checks on the same io_context go on
// meanwhile and their delays can overlap. The timer lives in the coroutine's frame and so outlasts
// the wait.
asio::awaitable<void> after(std::chrono::milliseconds d) {
    asio::steady_timer t(co_await asio::this_coro::executor, d);
    co_await t.async_wait(asio::use_awaitable);
}

// Everything outside the launch answers as a healthy setup would, the
// server and Steam after their delays.
class SlowChecksEnv final : public LaunchEnv {
public:
    std::optional<tarnik::steam_install::SteamInstall> install;
    tarnik::db::DatabaseService store;
    rt::Semaphore lock{1};

    const std::optional<tarnik::steam_install::SteamInstall>& steam() const override {
        return install;
    }
    const tarnik::db::DatabaseService& db() const override { return store; }
    // Returns at once with no LaunchEnd and never calls the phase callback, so this step adds no
    // delay to the measured time.
    asio::awaitable<std::optional<LaunchEnd>>
    wait_for_steam(std::function<void(LaunchPhase, std::uint32_t)>, rt::CancelToken) override {
        co_return std::nullopt;
    }
    asio::awaitable<std::optional<InfoAnswer>> query_info(QueryTarget) override {
        co_await after(info_after);
        co_return InfoAnswer{false, "1.28.160049", 10, 60, std::nullopt};
    }
    // Answers without a delay, so the DLC question needn't wait for INFO: asked at once, it is
    // answered at 0.6 s, before INFO's 1 s.
    asio::awaitable<std::optional<RulesAnswer>> query_rules(QueryTarget) override {
        RulesAnswer r;
        r.dlc_mask = 1u << 2; // the server needs a DLC: Steam is asked
        co_return r;
    }
    // Echoes each app asked about with both flags set; an empty request still takes the full delay
    // and gives an empty list.
    asio::awaitable<std::optional<std::vector<DlcAnswer>>>
    query_dlc(std::vector<std::uint32_t> apps) override {
        co_await after(dlc_after);
        std::vector<DlcAnswer> owned;
        for (auto app : apps)
            owned.push_back(DlcAnswer{app, true, true});
        co_return owned;
    }
    asio::awaitable<void> reload_installed_mods() override { co_return; }
    asio::awaitable<std::optional<std::vector<tarnik::mods::ModState>>>
    mod_states(std::int64_t, RulesMods) override {
        co_return std::vector<tarnik::mods::ModState>{};
    }
    asio::awaitable<std::optional<std::vector<tarnik::mods::ModState>>>
    profile_mod_states(std::vector<OfflineWorkshopMod>) override {
        co_return std::vector<tarnik::mods::ModState>{};
    }
    // Reads the game folder through two optionals, so `install` and its `dayz_dir` must both be
    // set before a launch begins.
    asio::awaitable<tarnik::mods::LinkResult<tarnik::mods::LaunchLinks>>
    link_mods(std::optional<std::vector<tarnik::mods::ModState>>) override {
        tarnik::mods::LaunchLinks none;
        none.game_folder = *install->dayz_dir;
        co_return none;
    }
    asio::awaitable<ModFixOutcome> run_mod_fix(FixStep) override { co_return ModFixOutcome::GoOn; }
    asio::awaitable<std::optional<ProfileChoice>>
    profile_choice(std::int64_t, std::int64_t, std::optional<std::int64_t>) override {
        co_return std::nullopt;
    }
    rt::Semaphore steam_operations_lock() override { return lock; }
};

// Nanoseconds since the epoch of a file's last change.
std::int64_t changed_ns(const fs::path& p) {
    // Gives -1 if the file can't be read, which the benchmark takes as Steam not having started.
    // The cast comes before the multiplication to keep it in 64 bits: 2 s and 5 ns give
    // 2'000'000'005.
    struct stat st {};
    if (::stat(p.c_str(), &st) != 0)
        return -1;
    return std::int64_t(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
}

// Uses the system clock, not a steady one, because the result is subtracted from a file's change
// time, which also counts from the epoch.
std::int64_t now_ns() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Builds the folders, store and environment once, then times several launches against them. Each
// time runs from just before launch_task to the change time of the record file `steam.json`.
void BM_LaunchToSteamWithSlowChecks(benchmark::State& state) {
    // mkdtemp writes the chosen name over the X's, so this must be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/tarnik-launch-bench-XXXXXX";
    const fs::path root = ::mkdtemp(pattern);
    const auto bin = root / "bin";
    const auto records = root / "records";
    const auto steam_root = root / "steam";
    const auto dayz = steam_root / "steamapps/common/DayZ";
    for (const auto& d : {bin, records, dayz, root / "profiles"})
        fs::create_directories(d);
    fs::create_symlink(TARNIK_FAKE_STEAM, bin / "steam");
    // Copied into a string because setenv may invalidate what getenv returned; the copy is put
    // back at the end.
    const std::string old_path = std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin";
    ::setenv("PATH", (bin.string() + ":" + old_path).c_str(), 1);
    ::setenv("TARNIK_FAKE_RECORD", records.c_str(), 1);
    ::setenv("TARNIK_FAKE_BIN", bin.c_str(), 1);
    ::unsetenv("TARNIK_FAKE_PROC"); // the stand-in Steam starts no game

    auto env = std::make_shared<SlowChecksEnv>();
    auto opened = run(tarnik::db::open_database_service(root / "client.db", 3));
    if (!opened)
        throw std::runtime_error("the store didn't open: " + opened.error().display());
    env->store = std::move(opened).value();
    tarnik::steam_install::SteamInstall s;
    s.root = steam_root;
    s.home = root;
    s.libraries = {steam_root};
    s.dayz_dir = dayz;
    env->install = s;
    // An empty folder, so looking here for processes finds none.
    env->proc = root / "proc";
    fs::create_directories(env->proc);
    // No DayZ comes: the watch gives up at once once Steam was started.
    env->timings.poll_interval = std::chrono::milliseconds(1);
    env->timings.start_timeout = std::chrono::milliseconds(1);
    env->timings.end_grace = std::chrono::milliseconds(0);
    env->timings.quit_early_limit = std::chrono::milliseconds(0);
    env->timings.steam_hold = std::chrono::milliseconds(1);

    LaunchInput input;
    input.server.id = 1;
    input.server.name = "Bench";
    input.server.address = "127.0.0.1";
    input.server.game_port = 2302;
    input.server.query_port = 27016;
    input.password = "";
    input.profiles.profiles = root / "profiles";

    double total = 0;
    for (auto _ : state) {
        // Without this, a launch that never started Steam would find the previous launch's record
        // and not be noticed. On the first pass there is nothing to remove, which isn't an error.
        fs::remove(records / "steam.json");
        auto [status_tx, status_rx] = rt::channel<LaunchStatus>();
        auto [summary_tx, summary_rx] = rt::channel<SummaryRequest>();
        LaunchChannels channels{std::move(status_tx), std::move(summary_tx)};
        {
            // Nobody reads: a question would go unanswered and end the
            // launch before Steam, which the check below reports.
            auto unread_status = std::move(status_rx);
            auto unread_summary = std::move(summary_rx);
        }
        const auto began = now_ns();
        auto ended = run(launch_task(input, env, std::move(channels)));
        // Read only after the whole launch has ended, but the file keeps the moment it was
        // written, so what the pipeline does after that isn't counted.
        const auto started = changed_ns(records / "steam.json");
        if (started < 0) {
            state.SkipWithError("the stand-in Steam client didn't start");
            break;
        }
        (void)ended;
        // SetIterationTime takes seconds: 1'050'000'000 ns becomes 1.05.
        const double seconds = double(started - began) / 1e9;
        state.SetIterationTime(seconds);
        total += seconds;
    }
    const double slowest = std::chrono::duration<double>(info_after).count();
    // kAvgIterations divides by the number of launches: five taking 5.5 s in total give 5.5 / 1.0
    // / 5 = 1.1.
    state.counters["vs_slowest_check"] =
        benchmark::Counter(total / slowest, benchmark::Counter::kAvgIterations);
    if (state.iterations() > 0) {
        const double ratio = total / double(state.iterations()) / slowest;
        tarnik::bench::keep(
            {.what = fmt::format("launch to the Steam client, the slowest check answering after "
                                 "{:.1f} s: against that check's time",
                                 slowest),
             .value = ratio,
             .target = tarnik::bench::at_most(1.25),
             .unit = "x",
             .detail = fmt::format("mean of {} launches", state.iterations())});
    }
    // The store is stopped before its folder is removed, since `client.db` lies inside it.
    run(tarnik::db::stop_database_service(env->store));
    ::setenv("PATH", old_path.c_str(), 1);
    fs::remove_all(root);
}
// Manual time makes the library report the values given to SetIterationTime instead of the loop's
// own duration. The count is fixed because every launch waits about a second.
BENCHMARK(BM_LaunchToSteamWithSlowChecks)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

} // namespace

TARNIK_BENCHMARK_MAIN();
