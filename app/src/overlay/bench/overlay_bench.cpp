// One round of the overlay's session, as it runs twice a second while DayZ
// plays: the scan of a process table of 500 processes (a folder standing in
// for /proc), the focused-window lookup on an X server of its own (Xvfb),
// four texts rendered with a server's live values, and one frame line
// written to a pipe. Reports the p99 of the round's thread CPU time, whose
// target is 5 ms (1 % of the 500 ms period). Not a test.

#include "app/src/overlay/focus.hpp"
#include "app/src/overlay/frame.hpp"
#include "app/src/overlay/templates.hpp"
#include "app/tests/support/xvfb_display.hpp"
#include "launch/src/process.hpp"

#include <benchmark/benchmark.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <fstream>
#include <thread>
#include <unistd.h>

namespace {

using namespace tarnik;

double thread_cpu_ms() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1e6;
}

struct Fixture {
    Fixture() {
        char name[] = "/tmp/tarnik-overlay-bench-XXXXXX";
        proc = ::mkdtemp(name);
        for (int pid = 1000; pid < 1500; ++pid) {
            std::filesystem::create_directories(proc / std::to_string(pid));
            std::ofstream(proc / std::to_string(pid) / "comm")
                << (pid == 1499 ? "DayZ_x64.exe\n" : "bash\n");
            std::ofstream(proc / std::to_string(pid) / "cmdline") << "/usr/bin/bash";
        }
        ::setenv("DISPLAY", x.name().c_str(), 1);
        c = xcb_connect(x.name().c_str(), nullptr);
        auto* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
        const auto w = xcb_generate_id(c);
        xcb_create_window(c, XCB_COPY_FROM_PARENT, w, screen->root, 0, 0, 1280, 720, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
        const std::uint32_t pid = 1499;
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, atom("_NET_WM_PID"), XCB_ATOM_CARDINAL, 32,
                            1, &pid);
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, screen->root, atom("_NET_ACTIVE_WINDOW"),
                            XCB_ATOM_WINDOW, 32, 1, &w);
        xcb_flush(c);
        std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
        int fds[2];
        [[maybe_unused]] int made = ::pipe2(fds, O_CLOEXEC);
        read_end = fds[0];
        write_end = fds[1];
        ::fcntl(read_end, F_SETFL, O_NONBLOCK);
        server.name = "A server with a long name";
        server.last_known.players = 34;
        server.last_known.max_players = 60;
        server.last_known.server_time = "12:00";
        server.last_known.time_acceleration = 4;
        server.last_known.last_reachable_at = 0;
        server.reboot_interval_minutes = 240;
        server.reboot_last_at = 0;
    }
    ~Fixture() {
        xcb_disconnect(c);
        std::filesystem::remove_all(proc);
        ::close(read_end);
        ::close(write_end);
    }
    xcb_atom_t atom(const char* name) {
        auto* r = xcb_intern_atom_reply(
            c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
        const auto a = r->atom;
        std::free(r);
        return a;
    }

    app::test::XvfbDisplay x;
    std::filesystem::path proc;
    xcb_connection_t* c = nullptr;
    int read_end = -1;
    int write_end = -1;
    db::SavedServer server;
};

void OverlayRound(benchmark::State& state) {
    Fixture f;
    if (!f.x.up()) {
        state.SkipWithError("Xvfb didn't start");
        return;
    }
    const std::vector<std::string> templates = {
        app::overlay::default_overlay_template()[0].template_text, "{server} · {map}",
        "{localtime}", "{Reboot in {reboot}}"};
    std::vector<double> rounds;
    char drain[65536];
    for (auto _ : state) {
        const double start = thread_cpu_ms();
        auto found = launch::scan_game_processes(f.proc);
        std::vector<pid_t> pids;
        for (const auto& p : *found)
            pids.push_back(static_cast<pid_t>(p.pid));
        const auto place = app::overlay::find_focused_dayz_window(pids).place;
        const auto now = std::int64_t{1'750'000'000'000};
        const auto values =
            app::overlay::server_overlay_values(f.server, {40, 12, false}, "day", "night", now);
        app::overlay::Frame frame;
        frame.place = place;
        for (const auto& t : templates)
            frame.items.push_back({app::overlay::render_overlay_text(t, values), 8, 10, 40});
        benchmark::DoNotOptimize(app::overlay::write_frame_line(f.write_end, frame));
        rounds.push_back(thread_cpu_ms() - start);
        while (::read(f.read_end, drain, sizeof drain) > 0) {
        }
        if (!place)
            state.SkipWithError("the focused window wasn't found");
    }
    std::sort(rounds.begin(), rounds.end());
    if (!rounds.empty())
        state.counters["p99_thread_cpu_ms"] =
            rounds[std::min(rounds.size() - 1, rounds.size() * 99 / 100)];
}
BENCHMARK(OverlayRound)->Iterations(400)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
