// The play session's overlay against real processes: a stand-in window
// process (a shell that keeps the lines it reads), a folder standing in for
// /proc, a stand-in focus lookup and a clock the test moves; and the focus
// lookup itself against a window on Xvfb.

#include "app/src/overlay/child.hpp"
#include "app/src/overlay/focus.hpp"
#include "app/src/overlay/session.hpp"
#include "app/tests/log_capture.hpp"
#include "app/tests/overlay/overlay_fixture.hpp"
#include "app/tests/support/store_sql.hpp"
#include "app/tests/support/xvfb_display.hpp"
#include "app/tests/test_support.hpp"
#include "db/src/overlay.hpp"
#include "db/tests/support.hpp"
#include "rt/src/child_process.hpp"
#include "rt/src/runtime.hpp"
#include "rt/tests/support/manual_clock.hpp"

#include "app/tests/support/eventually.hpp"

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <atomic>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <mutex>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>

namespace tarnik::app::overlay {
namespace {

using namespace std::chrono_literals;

std::string read_file(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::size_t count_of(const std::string& text, const std::string& piece) {
    std::size_t n = 0;
    for (auto at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1))
        ++n;
    return n;
}

template <class F>
bool eventually(F f, std::chrono::milliseconds limit = 20s) {
    return test::eventually_within(std::move(f), limit);
}

void write_script(const std::filesystem::path& p, const std::string& body) {
    std::ofstream(p) << "#!/bin/sh\n" << body << "\n";
    ::chmod(p.c_str(), 0755);
}

// The X11 lookup's stand-in: its focused window belongs to `focused_pid`,
// which the session's check must find among DayZ's processes.
struct FocusStandIn {
    std::mutex mutex;
    std::optional<Rect> place;
    pid_t focused_pid = 4242;
    std::vector<pid_t> asked; // the processes the check took for DayZ's
    FocusLookup operator()(const DayzProcessCheck& is_dayz) {
        std::lock_guard lock(mutex);
        asked.clear();
        for (const pid_t pid : {pid_t{17}, pid_t{4242}, pid_t{99}})
            if (is_dayz(pid))
                asked.push_back(pid);
        const bool dayz = is_dayz(focused_pid);
        return {dayz ? place : std::nullopt, false};
    }
    void set(std::optional<Rect> p) {
        std::lock_guard lock(mutex);
        place = p;
    }
};

class OverlaySession : public ::testing::Test {
protected:
    OverlaySession() {
        std::filesystem::create_directories(proc / "4242");
        std::ofstream(proc / "4242" / "comm") << "DayZ_x64.exe\n";
        std::filesystem::create_directories(proc / "17");
        std::ofstream(proc / "17" / "comm") << "bash\n";
        write_script(dir.path() / "window", "echo $$ >> '" + (dir.path() / "pids").string() +
                                                "'\nexec cat >> '" + out.string() + "'");
        write_script(dir.path() / "sound", "echo \"$@\" >> '" + sounds.string() + "'");
        exec("INSERT INTO account_notice_setting (account_id, overlay) VALUES (NULL, 1);"
             "INSERT INTO server (id, address, game_port, name, created_at) "
             "VALUES (1, 'a.example', 2302, 'One', 0);");
        db::OverlayStyle style;
        style.warn_sound = true;
        EXPECT_TRUE(
            test::save_global_layout(db, style, {db::OverlayItem{1, "{server}", 8, 10, 40}}));
        hooks.clock = clock;
        hooks.proc = proc;
        hooks.focus = [f = focus](const DayzProcessCheck& is_dayz) { return (*f)(is_dayz); };
        hooks.programs.program = dir.path() / "window";
        hooks.programs.args = {};
        hooks.programs.sound_program = (dir.path() / "sound").string();
        hooks.programs.stop_grace = 200ms;
    }
    ~OverlaySession() override {
        stop.cancel();
        runtime.shutdown(5s);
    }
    void exec(std::string sql) { EXPECT_EQ(app::test::exec_sql(db, sql), ""); }
    SessionStart server_session(std::int64_t reboot_in_ms) {
        SessionStart s;
        db::SavedServer server;
        server.id = 1;
        server.name = "One";
        server.reboot_interval_minutes = 240;
        server.reboot_last_at = clock->unix_ms() + reboot_in_ms - 240 * 60'000;
        s.server = server;
        s.db = db;
        s.window = OverlayPosts(queue, window, nullptr);
        s.live_times = std::make_shared<LiveTimesTable>();
        s.stop = stop;
        s.reload = std::move(reload.second);
        return s;
    }
    void tick() { clock->advance(500ms); }
    std::size_t lines() { return count_of(read_file(out), "\n"); }
    // Ticks until `f` holds.
    template <class F>
    bool ticks_until(F f) {
        return eventually([&] {
            if (f())
                return true;
            tick();
            std::this_thread::sleep_for(20ms);
            return f();
        });
    }
    std::vector<pid_t> children() {
        std::vector<pid_t> out;
        std::istringstream in(read_file(dir.path() / "pids"));
        for (pid_t p; in >> p;)
            out.push_back(p);
        return out;
    }

    struct EndWindow final : OverlayWindow {
        std::atomic<int> ended{0};
        void started() override {}
        void editor(EditorView) override {}
        void preview(EditorPreview) override {}
        void layout_counts(LayoutCounts) override {}
        void flash(bool) override {}
        void session_ended() override { ++ended; }
    };

    test::LogCapture log;
    db::test::TempDir dir;
    std::filesystem::path proc = dir.path() / "proc";
    std::filesystem::path out = dir.path() / "lines";
    std::filesystem::path sounds = dir.path() / "sounds";
    db::DatabaseService db = db::test::open_service(dir.path() / "client.db");
    std::shared_ptr<rt::testing::ManualClock> clock = std::make_shared<rt::testing::ManualClock>();
    std::shared_ptr<FocusStandIn> focus = std::make_shared<FocusStandIn>();
    std::shared_ptr<HeldPostQueue> queue = std::make_shared<HeldPostQueue>();
    std::shared_ptr<EndWindow> window = std::make_shared<EndWindow>();
    rt::CancelToken stop = rt::shutdown_token().child();
    std::pair<rt::Sender<DesignReload>, rt::Receiver<DesignReload>> reload =
        rt::channel<DesignReload>();
    SessionHooks hooks;
    rt::Runtime runtime{2};
};

TEST_F(OverlaySession, FollowsDayZsFocusAndOutlivesItsWindowProcess) {
    rt::spawn_service(runtime, "overlay_session",
                      overlay_session(server_session(5 * 60'000), hooks));
    ASSERT_TRUE(eventually([&] { return log.has("the overlay is on for this session"); }));

    // DayZ in the background: ticks go by, no window process starts.
    for (int i = 0; i < 4; ++i) {
        tick();
        std::this_thread::sleep_for(20ms);
    }
    ASSERT_TRUE(eventually([&] { return focus->asked == std::vector<pid_t>{4242}; }));
    EXPECT_TRUE(children().empty());

    // Focused: one process, fed lines with DayZ's place.
    focus->set(Rect{10, 20, 1280, 720});
    ASSERT_TRUE(ticks_until([&] { return lines() >= 2; }));
    EXPECT_EQ(children().size(), 1u);
    auto text = read_file(out);
    EXPECT_NE(text.find(R"({"place":{"x":10,"y":20,"w":1280,"h":720},"items":[["One",8,10,40]])"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find(R"("warning":true)"), std::string::npos);

    // Away from DayZ: the process keeps hearing, with no place.
    focus->set(std::nullopt);
    ASSERT_TRUE(
        ticks_until([&] { return read_file(out).find(R"("place":null)") != std::string::npos; }));
    // The warning's sound played once, however many rounds showed it.
    EXPECT_EQ(read_file(sounds), "-i dialog-warning\n");

    // A killed window process: one warning, and a new one once DayZ has
    // the focus again.
    focus->set(Rect{0, 0, 800, 600});
    ::kill(children().front(), SIGKILL);
    ASSERT_TRUE(ticks_until([&] { return children().size() == 2; }));
    EXPECT_EQ(log.count("the overlay's window process ended; starting it again"), 1u);

    // A saved design is drawn within the round.
    ASSERT_TRUE(test::save_global_layout(db, db::OverlayStyle{},
                                         {db::OverlayItem{1, "saved {server}", 0, 1, 2}}));
    reload.first.send(DesignReload{});
    ASSERT_TRUE(eventually([&] { return read_file(out).find("saved One") != std::string::npos; }));
    EXPECT_TRUE(log.has("the overlay's design was saved; it is redrawn"));

    // The end: the process sees its input close and ends; the window hears.
    const pid_t last = children().back();
    stop.cancel();
    ASSERT_TRUE(eventually([&] {
        return ::kill(last, 0) != 0 ||
               read_file("/proc/" + std::to_string(last) + "/stat").find(") Z") !=
                   std::string::npos;
    }));
    // The session posts its end after it stopped the process, so the post
    // may come a moment after the process has gone.
    EXPECT_TRUE(eventually([&] {
        queue->run_pending();
        return window->ended.load() == 1;
    }));
    EXPECT_EQ(window->ended.load(), 1);
    EXPECT_EQ(read_file(sounds), "-i dialog-warning\n");
}

TEST_F(OverlaySession, AProcessThatKeepsEndingWaitsLongerEachTime) {
    write_script(dir.path() / "window", "echo $$ >> '" + (dir.path() / "pids").string() + "'");
    hooks.first_backoff = 1000ms;
    hooks.max_backoff = 4000ms;
    focus->set(Rect{0, 0, 100, 100});
    rt::spawn_service(runtime, "overlay_session",
                      overlay_session(server_session(3'600'000), hooks));
    ASSERT_TRUE(eventually([&] { return log.has("the overlay is on for this session"); }));
    // Each round: the process starts, ends at once, and the next write fails.
    int rounds = 0;
    while (children().size() < 4 && rounds < 200) {
        tick();
        ++rounds;
        std::this_thread::sleep_for(30ms);
    }
    ASSERT_EQ(children().size(), 4u);
    // Restarts at 1, 2 and 4 s (plus the rounds the failures take): never
    // twice a second as a plain retry would.
    EXPECT_GE(rounds, 2 + 4 + 8);
}

TEST_F(OverlaySession, AProfileWithItsOverlayOffStartsNothingAndSaysNothing) {
    auto s = server_session(0);
    s.server.reset();
    s.profile = overlay_news::SessionProfile{"Offline", 1, false};
    focus->set(Rect{0, 0, 100, 100});
    test::run_session(std::move(s), hooks);
    EXPECT_TRUE(children().empty());
    EXPECT_FALSE(log.has("tarnik::overlay"));
}

TEST(OverlayChildPipe, NoLaterChildHoldsTheOverlaysInput) {
    ChildPrograms programs;
    programs.program = "/bin/sh";
    programs.args = {"-c", "exec cat > /dev/null"};
    auto child = start_overlay_child(programs);
    ASSERT_TRUE(child);
    struct stat ours {};
    ASSERT_EQ(::fstat(child->input.get(), &ours), 0);
    // A program started afterwards (as the launch starts Steam) inherits
    // nothing of the pipe, so the window process sees its end with ours.
    rt::ChildOptions later;
    later.program = "/bin/sleep";
    later.args = {"5"};
    auto pid = rt::start_child(later);
    ASSERT_TRUE(pid);
    bool holds = false;
    for (const auto& fd :
         std::filesystem::directory_iterator("/proc/" + std::to_string(*pid) + "/fd")) {
        struct stat st {};
        if (::stat(fd.path().c_str(), &st) == 0 && st.st_ino == ours.st_ino)
            holds = true;
    }
    EXPECT_FALSE(holds);
    ::kill(*pid, SIGKILL);
    rt::wait_child(*pid);
    const pid_t window = child->pid;
    stop_overlay_child(std::move(*child), std::chrono::milliseconds(5000));
    EXPECT_TRUE(eventually([&] { return ::kill(window, 0) != 0; }, 5s));
}

// In a Wayland session the window process must still come up on X11, over
// DayZ: Qt would pick Wayland from the named display or from the session's
// type alone.
TEST(OverlayChildPipe, TheWindowProcessIsToldOfNoWaylandSession) {
    db::test::TempDir dir;
    const auto seen = dir / "env";
    app::test::ScopedEnv display("WAYLAND_DISPLAY", std::string("wayland-0"));
    app::test::ScopedEnv session("XDG_SESSION_TYPE", std::string("wayland"));
    app::test::ScopedEnv x11("DISPLAY", std::string(":7"));
    ChildPrograms programs;
    programs.program = "/bin/sh";
    programs.args = {"-c", "env > '" + seen.string() + "'"};
    auto child = start_overlay_child(programs);
    ASSERT_TRUE(child);
    ASSERT_TRUE(rt::wait_child(child->pid).success());
    std::ifstream in(seen);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str().find("WAYLAND_DISPLAY="), std::string::npos) << text.str();
    EXPECT_EQ(text.str().find("XDG_SESSION_TYPE="), std::string::npos) << text.str();
    EXPECT_NE(text.str().find("DISPLAY=:7"), std::string::npos) << text.str();
}

// The client killed while its window process runs: the process sees its
// input end, since nothing but the client held the pipe's write end.
TEST(OverlayChildPipe, AKilledClientsWindowProcessEnds) {
    int ends[2];
    ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
    rt::UniqueFd read_end(ends[0]);
    rt::UniqueFd write_end(ends[1]);
    rt::ChildOptions o;
    o.program = std::filesystem::read_symlink("/proc/self/exe").string();
    o.args = {"--overlay-parent"};
    o.std_out = rt::ChildStream::from(write_end.get());
    auto client = rt::start_child(o);
    ASSERT_TRUE(client);
    write_end.reset();
    std::string line;
    for (char c = 0; ::read(read_end.get(), &c, 1) == 1 && c != '\n';)
        line.push_back(c);
    ASSERT_FALSE(line.empty()) << "the stand-in client started no window process";
    const pid_t window = std::stoi(line);
    // Alive while the client is.
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(read_file("/proc/" + line + "/stat").find(") Z"), std::string::npos);
    ASSERT_EQ(::kill(window, 0), 0);

    ::kill(*client, SIGKILL);
    rt::wait_child(*client);
    // Ended (gone, or a zombie of whoever adopted it).
    EXPECT_TRUE(eventually(
        [&] {
            const auto stat = read_file("/proc/" + line + "/stat");
            return stat.empty() || stat.find(") Z") != std::string::npos;
        },
        5s));
}

xcb_atom_t intern(xcb_connection_t* c, const char* name) {
    auto* r = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, std::strlen(name), name), nullptr);
    const auto atom = r->atom;
    std::free(r);
    return atom;
}

TEST(FocusLookup, FindsTheFocusedDayZWindowOnX11) {
    test::XvfbDisplay x;
    ASSERT_TRUE(x.up()) << "Xvfb didn't start (scripts/install-deps installs it)";
    auto* c = xcb_connect(x.name().c_str(), nullptr);
    ASSERT_FALSE(xcb_connection_has_error(c));
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const xcb_window_t w = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, w, screen->root, 30, 40, 640, 480, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
    xcb_map_window(c, w);
    const std::uint32_t dayz = 4242;
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, intern(c, "_NET_WM_PID"), XCB_ATOM_CARDINAL,
                        32, 1, &dayz);
    const auto set_active = [&](xcb_window_t active) {
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, screen->root, intern(c, "_NET_ACTIVE_WINDOW"),
                            XCB_ATOM_WINDOW, 32, 1, &active);
        xcb_flush(c);
        std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    };
    ::setenv("DISPLAY", x.name().c_str(), 1);

    // DayZ's processes as a table of processes has them.
    db::test::TempDir dir;
    for (const auto& [pid, comm] : {std::pair{"4242", "DayZ_x64.exe\n"}, {"17", "bash\n"}}) {
        std::filesystem::create_directories(dir / "proc" / pid);
        std::ofstream(dir / "proc" / pid / "comm") << comm;
    }
    const auto is_dayz = dayz_process_check(dir / "proc");
    EXPECT_TRUE(is_dayz(4242));
    EXPECT_FALSE(is_dayz(17));
    EXPECT_FALSE(is_dayz(99)) << "no such process";
    EXPECT_FALSE(is_dayz(0));

    set_active(0);
    EXPECT_FALSE(find_focused_dayz_window(is_dayz).place);
    set_active(w);
    const auto found = find_focused_dayz_window(is_dayz);
    ASSERT_TRUE(found.place);
    EXPECT_EQ(*found.place, (Rect{30, 40, 640, 480}));
    EXPECT_FALSE(found.exclusive_fullscreen);
    // Another program's window, or DayZ not running.
    EXPECT_FALSE(find_focused_dayz_window([](pid_t pid) { return pid == 99; }).place);
    EXPECT_FALSE(find_focused_dayz_window(dayz_process_check(dir / "empty")).place);
    xcb_disconnect(c);
    ::unsetenv("DISPLAY");
}

} // namespace
} // namespace tarnik::app::overlay
