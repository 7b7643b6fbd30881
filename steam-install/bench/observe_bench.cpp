// One watcher tick (`observe`) over a fake process table of 2,000 processes,
// with Steam's logs of 1 MiB or 100 MiB, and a loginusers.vdf of one account
// or of 4 MiB. After the first tick only new log lines are read and the
// accounts' file is read again only when it changed, so neither size may
// show in a tick's cost: the targets are a tick with 100 MiB logs, and one
// with a 4 MiB accounts' file, each within 1.5x the small tick.

#include "steam-install/src/local_time.hpp"
#include "steam-install/src/observe.hpp"
#include "steam-install/testing/support.hpp"

#include "rt/bench/verdict.hpp"

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <string>

using namespace tarnik::steam_install;
using namespace tarnik::steam_install::testing;

namespace {

constexpr std::int64_t boot = 1714560000;

// `size` bytes of log lines ending with a signed-in session (the earlier
// lines are older). A large log is a hole with real lines in its last 8 MiB:
// only the end is ever read.
void write_log(const fs::path& p, std::size_t size, std::int64_t start) {
    const std::string session = log_stamp(start) + " Client version: 1\n" +
                                log_stamp(start + 1000) + " [0,0] LogOn() called\n" +
                                log_stamp(start + 2000) +
                                " [Logged On, 1,0] RecvMsgClientLogOnResponse() : processing "
                                "complete [U:1:12345]\n";
    const std::string filler =
        log_stamp(start - 1000) + " [0,0] CCMInterface::RecvMsgHeartbeat() : keeping the line\n";
    const std::size_t text_size = std::min<std::size_t>(size, 8u << 20);
    std::string text;
    while (text.size() + filler.size() + session.size() < text_size)
        text += filler;
    text += session;
    fs::create_directories(p.parent_path());
    { std::ofstream out(p, std::ios::binary | std::ios::trunc); }
    fs::resize_file(p, size - text.size());
    append_file(p, text);
}

struct World {
    TempDir dir;
    SteamInstall install;
    std::optional<FakeProc> proc;
    SteamLogs logs;
    std::int64_t now = 0;

    World(std::size_t log_bytes, std::size_t accounts_bytes) {
        const auto root = dir / "home/.local/share/Steam";
        install = {root, dir / "home", {}, SteamInstallKind::Native, {}, {}};
        proc.emplace(dir / "proc", boot);
        const std::string client = (root / "ubuntu12_32/steam").string();
        for (std::uint32_t pid = 1; pid <= 2000; ++pid) {
            if (pid == 1500)
                proc->add({pid, "steam", 1, 1000, {client}, {"HOME=/home/u"}});
            else if (pid == 1501)
                proc->add({pid, "steam", 1500, 1100, {client}, {"HOME=/home/u"}});
            else
                proc->add({pid, "worker", 1, pid, {"/usr/bin/worker", "--n"}, {"HOME=/home/u"}});
        }
        const std::int64_t start = local_ms_from_unix_ms(boot * 1000 + 11000);
        write_log(root / "logs/connection_log.txt", log_bytes, start);
        write_log(root / "logs/steamui_login.txt", log_bytes, start);
        std::string accounts = "\"users\"\n{\n\"76561197960278073\"\n{\n\"AccountName\" "
                               "\"someone\"\n\"MostRecent\" \"1\"\n}\n";
        for (std::uint64_t id = 76561197960278074ull; accounts.size() + 160 < accounts_bytes; ++id)
            accounts += "\"" + std::to_string(id) +
                        "\"\n{\n\"AccountName\" \"other\"\n\"PersonaName\" \"Other\"\n"
                        "\"RememberPassword\" \"1\"\n\"Timestamp\" \"1700000000\"\n}\n";
        write_file(root / "config/loginusers.vdf", accounts + "}\n");
        now = start + 60000;
        // The first tick reads the logs' ends; the benchmark measures the ones after.
        logs = observe(install, proc->path(), steam_logs_of(install), now).logs;
    }
};

// The mean tick and the state seen per (log MiB, accounts KiB), for the
// comparison.
using Sizes = std::pair<std::int64_t, std::int64_t>;
std::map<Sizes, double> g_tick_ms;
std::map<Sizes, std::string> g_state;

void BM_ObserveTick(benchmark::State& state) {
    const Sizes sizes{state.range(0), state.range(1)};
    World w(static_cast<std::size_t>(sizes.first) << 20, static_cast<std::size_t>(sizes.second)
                                                             << 10);
    double total_ms = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        auto seen = observe(w.install, w.proc->path(), std::move(w.logs), w.now);
        total_ms += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
                        .count();
        // A tick that didn't find the running client in the process table,
        // or the account, timed nothing worth timing.
        if (!seen.state.pid || seen.state.login.kind == SteamLogin::Kind::NotRunning) {
            state.SkipWithError(
                ("the tick didn't see the running client: " + seen.state.login.display()).c_str());
            return;
        }
        if (seen.accounts.empty() || seen.accounts[0].account_name != "someone") {
            state.SkipWithError("the tick didn't read the accounts");
            return;
        }
        w.logs = std::move(seen.logs);
        g_state[sizes] = seen.state.login.display();
    }
    g_tick_ms[sizes] = total_ms / static_cast<double>(state.iterations());
}

} // namespace

// A 4 MiB accounts' file is as large as one is read.
BENCHMARK(BM_ObserveTick)
    ->Args({1, 1})
    ->Args({100, 1})
    ->Args({1, 4095})
    ->Unit(benchmark::kMillisecond);
int main(int argc, char** argv) {
    namespace bench = tarnik::bench;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const Sizes small{1, 1}, large_logs{100, 1}, large_accounts{1, 4095};
    for (const auto& s : {small, large_logs, large_accounts})
        if (!g_tick_ms.count(s)) {
            bench::not_done("Steam watcher tick", "a size's ticks didn't run");
            return bench::finish();
        }
    // Every size ends with the same session: the ticks compared did the same work.
    if (g_state[small] != g_state[large_logs] || g_state[small] != g_state[large_accounts]) {
        bench::not_done("Steam watcher tick",
                        fmt::format("the ticks saw different states: {}, {} and {}", g_state[small],
                                    g_state[large_logs], g_state[large_accounts]));
        return bench::finish();
    }
    bench::report({.what = "Steam watcher tick, 100 MiB logs against 1 MiB",
                   .value = g_tick_ms[large_logs] / g_tick_ms[small],
                   .target = bench::at_most(1.5),
                   .unit = "x",
                   .detail = fmt::format("{:.2f} ms against {:.2f} ms", g_tick_ms[large_logs],
                                         g_tick_ms[small])});
    bench::report({.what = "Steam watcher tick, a 4 MiB loginusers.vdf against one account",
                   .value = g_tick_ms[large_accounts] / g_tick_ms[small],
                   .target = bench::at_most(1.5),
                   .unit = "x",
                   .detail = fmt::format("{:.2f} ms against {:.2f} ms", g_tick_ms[large_accounts],
                                         g_tick_ms[small])});
    return bench::finish();
}
