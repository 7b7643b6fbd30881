// One round of the overlay's session, as it runs twice a second while DayZ
// plays, on a machine of 500 processes (a folder standing in for /proc):
// the focused-window lookup on an X server of its own (Xvfb), whose window
// belongs to DayZ's process, four texts rendered with a server's live
// values, and one frame line written to a pipe. The figure is the p99 of
// the round's thread CPU time (waits for the X server are no work), whose
// target is 5 ms (1 % of the 500 ms period); every round's place and line
// are checked, and a round that didn't find DayZ's window or wrote another
// line fails the run. Not a test.

#include "app/src/overlay/focus.hpp"
#include "app/src/overlay/frame.hpp"
#include "app/src/overlay/templates.hpp"
#include "app/tests/support/xvfb_display.hpp"

#include <benchmark/benchmark.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdio>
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

constexpr double target_ms = 5;

// The figure of the reported run; none when the run failed.
std::optional<double> g_p99_ms;
std::size_t g_rounds = 0;

void OverlayRound(benchmark::State& state) {
    Fixture f;
    if (!f.x.up()) {
        state.SkipWithError("Xvfb didn't start");
        return;
    }
    const std::vector<std::string> templates = {
        app::overlay::default_overlay_template()[0].template_text, "{server} · {map}",
        "{localtime}", "{Reboot in {reboot}}"};
    const auto is_dayz = app::overlay::dayz_process_check(f.proc);
    const app::overlay::Rect dayz_window{0, 0, 1280, 720};
    std::vector<double> rounds;
    std::string written;
    char drain[65536];
    for (auto _ : state) {
        const double start = thread_cpu_ms();
        const auto place = app::overlay::find_focused_dayz_window(is_dayz).place;
        const auto now = std::int64_t{1'750'000'000'000};
        const auto values =
            app::overlay::server_overlay_values(f.server, {40, 12, false}, "day", "night", now);
        app::overlay::Frame frame;
        frame.place = place;
        for (const auto& t : templates)
            frame.items.push_back({app::overlay::render_overlay_text(t, values), 8, 10, 40});
        const bool wrote = app::overlay::write_frame_line(f.write_end, frame);
        rounds.push_back(thread_cpu_ms() - start);

        // The round's work, checked outside its measure.
        written.clear();
        for (ssize_t n; (n = ::read(f.read_end, drain, sizeof drain)) > 0;)
            written.append(drain, static_cast<std::size_t>(n));
        if (!place || *place != dayz_window) {
            state.SkipWithError("DayZ's focused window wasn't found where it is");
            return;
        }
        if (!wrote || written != app::overlay::frame_line(frame) ||
            written.find("A server with a long name") == std::string::npos) {
            state.SkipWithError("the round didn't write its frame line");
            return;
        }
    }
    std::sort(rounds.begin(), rounds.end());
    if (rounds.empty())
        return;
    const double p99 = rounds[std::min(rounds.size() - 1, rounds.size() * 99 / 100)];
    state.counters["p99_thread_cpu_ms"] = p99;
    g_p99_ms = p99;
    g_rounds = rounds.size();
}
BENCHMARK(OverlayRound)->Iterations(400)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (!g_p99_ms) {
        std::printf("one overlay round: no figure, the run failed: failed\n");
        return 1;
    }
    std::printf("result: one overlay round (a table of 500 processes, X11 focus, four texts, one "
                "frame line): p99 thread CPU %.2f ms over %zu rounds (target <= %.0f ms): %s\n",
                *g_p99_ms, g_rounds, target_ms, *g_p99_ms <= target_ms ? "met" : "missed");
    return 0;
}
