#include "app/src/overlay/child.hpp"

#include "rt/src/child_process.hpp"
#include "rt/src/log.hpp"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace tarnik::app::overlay {

namespace {

const std::shared_ptr<spdlog::logger>& child_log() {
    static const auto log = tarnik::log::get("tarnik::overlay::linux");
    return log;
}

// The window draws over DayZ, an X11 window, so it must be an X11 window
// too. Qt picks Wayland first where the display is named or where the
// session says it is a Wayland one, and without a named display it then
// connects to the session's default Wayland socket: both go.
std::vector<std::string> environment_without_wayland() {
    auto env = rt::current_environment();
    std::erase_if(env, [](const std::string& e) {
        return e.starts_with("WAYLAND_DISPLAY=") || e.starts_with("XDG_SESSION_TYPE=");
    });
    return env;
}

} // namespace

std::optional<OverlayChild> start_overlay_child(const ChildPrograms& programs) {
    std::filesystem::path program = programs.program;
    if (program.empty()) {
        std::error_code ec;
        program = std::filesystem::read_symlink("/proc/self/exe", ec);
        if (ec) {
            child_log()->warn("the overlay can't find its program: {}", ec.message());
            return std::nullopt;
        }
    }
    int ends[2] = {-1, -1};
    if (::pipe2(ends, O_CLOEXEC) != 0) {
        child_log()->warn("the overlay's window couldn't be started: {}",
                          std::error_code(errno, std::generic_category()).message());
        return std::nullopt;
    }
    rt::UniqueFd read_end(ends[0]);
    rt::UniqueFd write_end(ends[1]);
    // A window process that stops reading must not stall the session.
    ::fcntl(write_end.get(), F_SETFL, ::fcntl(write_end.get(), F_GETFL) | O_NONBLOCK);

    rt::ChildOptions o;
    o.program = program.string();
    o.args = programs.args;
    o.environment = environment_without_wayland();
    o.std_in = rt::ChildStream::from(read_end.get());
    o.std_out = rt::ChildStream::null();
    o.std_err = rt::ChildStream::null();
    o.close_other_fds = true;
    o.default_signals = true;
    auto started = rt::start_child(o);
    if (!started) {
        child_log()->warn("the overlay's window couldn't be started: {}",
                          started.error().message());
        return std::nullopt;
    }
    child_log()->info("the overlay's window process started pid={}", *started);
    return OverlayChild{*started, std::move(write_end)};
}

void stop_overlay_child(OverlayChild child, std::chrono::milliseconds stop_grace) {
    child.input.reset();
    if (child.pid <= 0)
        return;
    std::thread([pid = child.pid, stop_grace] {
        const auto deadline = std::chrono::steady_clock::now() + stop_grace;
        for (;;) {
            int status = 0;
            const pid_t r = ::waitpid(pid, &status, WNOHANG);
            if (r == pid || (r < 0 && errno != EINTR))
                return;
            if (std::chrono::steady_clock::now() >= deadline)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        ::kill(pid, SIGTERM);
        rt::wait_child(pid);
    }).detach();
}

void play_warning_sound(const ChildPrograms& programs) {
    rt::ChildOptions o;
    o.program = programs.sound_program;
    o.args = {"-i", "dialog-warning"};
    o.search_path = true;
    o.std_in = rt::ChildStream::null();
    o.std_out = rt::ChildStream::null();
    o.std_err = rt::ChildStream::null();
    o.close_other_fds = true;
    o.default_signals = true;
    // Detached: nothing waits for the sound, and it leaves no zombie.
    auto started = rt::start_detached(o);
    if (!started)
        child_log()->debug("the overlay's warning sound couldn't play: {}",
                           started.error().message());
}

} // namespace tarnik::app::overlay
