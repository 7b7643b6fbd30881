// One watcher tick (`observe`) over a fake process table of 2,000 processes,
// with Steam's logs of 1 MiB or 100 MiB. After the first tick only new log
// lines are read, so the size of the logs must not show in a tick's cost:
// the target is a tick with 100 MiB logs within 1.5x one with 1 MiB logs.

#include "steam-install/src/local_time.hpp"
#include "steam-install/src/observe.hpp"
#include "steam-install/testing/support.hpp"

#include <benchmark/benchmark.h>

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

    explicit World(std::size_t log_bytes) {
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
        write_file(root / "config/loginusers.vdf",
                   "\"users\"\n{\n\"76561197960278073\"\n{\n\"AccountName\" \"someone\"\n"
                   "\"MostRecent\" \"1\"\n}\n}\n");
        now = start + 60000;
        // The first tick reads the logs' ends; the benchmark measures the ones after.
        logs = observe(install, proc->path(), steam_logs_of(install), now).logs;
    }
};

// The mean tick and the state seen per log size in MiB, for the comparison.
std::map<std::int64_t, double> g_tick_ms;
std::map<std::int64_t, std::string> g_state;

void BM_ObserveTick(benchmark::State& state) {
    World w(static_cast<std::size_t>(state.range(0)) << 20);
    double total_ms = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        auto seen = observe(w.install, w.proc->path(), std::move(w.logs), w.now);
        total_ms += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
                        .count();
        // A tick that didn't find the running client in the process table
        // timed nothing worth timing.
        if (!seen.state.pid || seen.state.login.kind == SteamLogin::Kind::NotRunning) {
            state.SkipWithError(
                ("the tick didn't see the running client: " + seen.state.login.display()).c_str());
            return;
        }
        w.logs = std::move(seen.logs);
        g_state[state.range(0)] = seen.state.login.display();
    }
    g_tick_ms[state.range(0)] = total_ms / static_cast<double>(state.iterations());
}

} // namespace

BENCHMARK(BM_ObserveTick)->Arg(1)->Arg(100)->Unit(benchmark::kMillisecond);
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (!g_tick_ms.count(1) || !g_tick_ms.count(100))
        return 1;
    // Both sizes end with the same session: the ticks compared did the same work.
    if (g_state[1] != g_state[100]) {
        std::printf("the ticks saw different states: %s with 1 MiB logs, %s with 100 MiB\n",
                    g_state[1].c_str(), g_state[100].c_str());
        return 1;
    }
    const double ratio = g_tick_ms[100] / g_tick_ms[1];
    std::printf("result: Steam watcher tick, 100 MiB logs against 1 MiB: %.2f ms against %.2f "
                "ms, ratio %.2f (target <= 1.5): %s\n",
                g_tick_ms[100], g_tick_ms[1], ratio, ratio <= 1.5 ? "met" : "missed");
    return 0;
}
