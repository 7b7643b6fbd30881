// How long a switch of Steam account keeps the user waiting once Steam has
// closed after "-shutdown": from the Steam watch's word that Steam has gone
// to the stand-in Steam's start again, registry.vdf's backup and write
// included. The watcher itself looks every second; this part must stay
// well inside the 100 ms beside it: the slowest of the switches within
// 50 ms. Not a test: scripts/bench runs it.

#include "app/src/accounts/switch.hpp"
#include "steam-install/src/clock.hpp"
#include "steam-install/testing/support.hpp"

#include "rt/bench/verdict.hpp"

#include <benchmark/benchmark.h>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

namespace {

namespace fs = std::filesystem;
using namespace tarnik;

std::size_t lines_in(const fs::path& file) {
    const auto text = steam_install::testing::read_file(file);
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

void wait_for_lines(const fs::path& file, std::size_t lines) {
    while (lines_in(file) < lines)
        std::this_thread::sleep_for(std::chrono::microseconds(200));
}

void SwitchAfterSteamClosed(benchmark::State& state) {
    steam_install::testing::TempDir dir;
    const auto calls = dir / "steam-calls";
    steam_install::testing::write_file(dir / "bin/steam",
                                       "#!/bin/sh\necho \"[$*]\" >> '" + calls.string() + "'\n");
    ::chmod((dir / "bin/steam").c_str(), 0755);
    const std::string path = (dir / "bin").string() + ":" + std::getenv("PATH");
    ::setenv("PATH", path.c_str(), 1);
    // A registry.vdf of a PC with a few years of Steam on it.
    std::string registry = "\"Registry\"\n{\n\t\"HKCU\"\n\t{\n\t\t\"Software\"\n\t\t{\n";
    for (int i = 0; i < 400; ++i)
        registry +=
            "\t\t\t\"Key" + std::to_string(i) + "\"\t\t\"value " + std::to_string(i) + "\"\n";
    registry += "\t\t\t\"AutoLoginUser\"\t\t\"ada\"\n\t\t}\n\t}\n}\n";
    steam_install::testing::write_file(dir / "home/.steam/registry.vdf", registry);
    app::SteamInstall install;
    install.root = dir / "steam";
    install.home = dir / "home";

    double slowest = 0;
    for (auto _ : state) {
        fs::remove(calls);
        steam_install::SteamStatusSender watch = steam_install::steam_status_channel();
        steam_install::SteamStatus running;
        running.known = true;
        running.running = true;
        watch.send(running);
        auto reader = watch.subscribe();
        (void)reader.borrow_and_mark_seen();
        app::RestartInput in;
        in.login_name = "bo";
        in.install = install;
        in.was_running = true;
        in.backup_folder = dir / "data/steam-backups";
        boost::asio::io_context tasks;
        // Named, so that its captures outlive the coroutine (it ends before
        // the runner is joined).
        auto body = [&]() -> boost::asio::awaitable<void> {
            auto clock = steam_install::system_steam_clock();
            auto done = co_await app::restart_steam(std::move(in), std::move(reader), clock);
            if (!done)
                state.SkipWithError(done.error().error.c_str());
        };
        boost::asio::co_spawn(tasks, body(), boost::asio::detached);
        std::thread runner([&] { tasks.run(); });
        wait_for_lines(calls, 1); // "-shutdown"
        const auto closed = std::chrono::steady_clock::now();
        steam_install::SteamStatus gone;
        gone.known = true;
        watch.send(gone);
        wait_for_lines(calls, 2); // started again
        const auto started = std::chrono::steady_clock::now();
        runner.join();
        const double seconds = std::chrono::duration<double>(started - closed).count();
        state.SetIterationTime(seconds);
        slowest = std::max(slowest, seconds);
    }
    tarnik::bench::keep({.what = "Steam account switch, Steam gone to Steam started again: the "
                                 "slowest of " +
                                 std::to_string(state.iterations()),
                         .value = slowest * 1000,
                         .target = tarnik::bench::at_most(50)});
}
BENCHMARK(SwitchAfterSteamClosed)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

TARNIK_BENCHMARK_MAIN();
