#include "app/src/startup/stop_signals.hpp"

#include "app/src/updates/first_start_marker.hpp"
#include "rt/src/log.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <pthread.h>
#include <thread>
#include <unistd.h>

namespace tarnik::app {

namespace {

using namespace std::chrono_literals;

// How long a first stop before the event loop waits for the start to act
// on it before it ends the start at once.
constexpr auto act_within = 3s;
// How long the end at once waits for the marker's lock, which a stuck part
// of the start may hold.
constexpr auto marker_within = 1s;

constexpr char first_byte = 'F';
constexpr char second_byte = 'S';

int g_loop_pipe[2] = {-1, -1};  // the event loop's
int g_watch_pipe[2] = {-1, -1}; // the watch thread's
std::atomic<bool> g_watching{false};

volatile std::sig_atomic_t g_first = 0;
volatile std::sig_atomic_t g_second = 0;
// Stops passed on by the parent, and the rest: a copy of each kind comes of
// one stop sent to the whole group under the AppImage's runtime.
std::atomic<int> g_from_parent{0};
std::atomic<int> g_from_others{0};
std::atomic<bool> g_ending{false};
std::atomic<bool> g_in_loop{false};
// A thread ends the process at once: the watch thread, or an orderly end
// that a second stop overtook.
std::atomic<bool> g_ending_at_once{false};

// Never destroyed: the watch thread may read them while the static data of
// an ending process goes.
struct Shared {
    std::mutex m;
    std::optional<std::filesystem::path> first_start;
    std::function<void()> before_end;
};
Shared& shared() {
    static auto* s = new Shared;
    return *s;
}

void write_byte(int fd, char byte) {
    if (fd >= 0)
        while (::write(fd, &byte, 1) < 0 && errno == EINTR) {
        }
}

// The default action of `sig`, now, for the whole process.
[[noreturn]] void die_of(int sig) {
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    ::sigaction(sig, &dfl, nullptr);
    sigset_t just;
    sigemptyset(&just);
    sigaddset(&just, sig);
    ::pthread_sigmask(SIG_UNBLOCK, &just, nullptr);
    ::raise(sig);
    ::_exit(128 + sig);
}

void on_signal(int sig, siginfo_t* info, void*) {
    const int saved = errno;
    const bool from_parent = info && info->si_code == SI_USER && info->si_pid == ::getppid();
    (from_parent ? g_from_parent : g_from_others).fetch_add(1);
    if (g_first == 0) {
        g_first = sig;
        write_byte(g_loop_pipe[1], static_cast<char>(sig));
        write_byte(g_watch_pipe[1], first_byte);
    } else if (std::max(g_from_parent.load(), g_from_others.load()) >= 2 && g_second == 0) {
        g_second = sig;
        if (g_watching.load())
            write_byte(g_watch_pipe[1], second_byte);
        else
            die_of(sig);
    }
    errno = saved;
}

[[noreturn]] void end_at_once(int sig, const char* why) {
    // One thread does it; another that comes meanwhile waits for the end.
    if (g_ending_at_once.exchange(true))
        for (;;)
            ::pause();
    // Said on standard error too: the log may not be set up yet.
    const auto said = fmt::format("the program ends at once on {}: {}", stop_signal_name(sig), why);
    tarnik::log::get("tarnik")->warn("{}", said);
    std::fprintf(stderr, "%s\n", said.c_str());
    std::optional<std::filesystem::path> image;
    {
        std::lock_guard lk(shared().m);
        image = shared().first_start;
    }
    if (image) {
        StartLockWait wait;
        wait.say_after = std::chrono::duration_cast<std::chrono::milliseconds>(marker_within);
        wait.limit = wait.say_after;
        if (const auto problem = first_start_left_undecided(*image, UndecidedEnd::Stopped,
                                                            stop_signal_name(sig), wait);
            !problem.empty())
            tarnik::log::get("tarnik::updates")->error("{}", problem);
    }
    {
        // Run in the lock, so that the start can't take away what it uses
        // (the log) while it runs: the process ends right after it.
        std::lock_guard lk(shared().m);
        if (shared().before_end)
            shared().before_end();
    }
    std::fflush(nullptr);
    die_of(sig);
}

// Whether a byte came within `limit`; the byte, or 0 on the limit.
char next_byte(std::optional<std::chrono::milliseconds> limit) {
    for (;;) {
        pollfd p{g_watch_pipe[0], POLLIN, 0};
        const int n = ::poll(&p, 1, limit ? static_cast<int>(limit->count()) : -1);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return 0;
        char byte = 0;
        if (::read(g_watch_pipe[0], &byte, 1) == 1)
            return byte;
    }
}

void watch_stops() {
    for (;;) {
        const char byte = next_byte(std::nullopt);
        if (byte == second_byte)
            end_at_once(g_second, "a second stop came");
        // The event loop acts on a stop that comes while it runs.
        if (byte != first_byte || g_ending.load() || g_in_loop.load())
            continue;
        const auto until = std::chrono::steady_clock::now() + act_within;
        for (;;) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                until - std::chrono::steady_clock::now());
            const char next = left.count() > 0 ? next_byte(left) : 0;
            if (next == second_byte)
                end_at_once(g_second, "a second stop came");
            if (next != 0)
                continue;
            if (!g_ending.load())
                end_at_once(g_first, "the start didn't act on it within 3 s");
            break;
        }
    }
}

} // namespace

void catch_stop_signals() {
    if (::pipe2(g_loop_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return; // left at their defaults: a stop then ends the process at once
    if (::pipe2(g_watch_pipe, O_CLOEXEC | O_NONBLOCK) == 0) {
        // The thread takes no stop signal itself: each reaches a thread of
        // the start's, whose handler wakes it.
        sigset_t stops, before;
        sigemptyset(&stops);
        for (const int sig : {SIGTERM, SIGINT, SIGHUP})
            sigaddset(&stops, sig);
        ::pthread_sigmask(SIG_BLOCK, &stops, &before);
        try {
            std::thread(watch_stops).detach();
            g_watching.store(true);
        } catch (const std::system_error&) {
            // Without it a second stop still ends the process at once.
        }
        ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
    }
    struct sigaction sa {};
    sa.sa_sigaction = on_signal;
    sigemptyset(&sa.sa_mask);
    for (const int sig : {SIGTERM, SIGINT, SIGHUP})
        sigaddset(&sa.sa_mask, sig);
    sa.sa_flags = SA_RESTART | SA_SIGINFO;
    for (const int sig : {SIGTERM, SIGINT, SIGHUP}) {
        struct sigaction before {};
        if (::sigaction(sig, nullptr, &before) == 0 && !(before.sa_flags & SA_SIGINFO) &&
            before.sa_handler == SIG_IGN)
            continue;
        ::sigaction(sig, &sa, nullptr);
    }
}

bool stop_asked() {
    return g_first != 0;
}

int stop_signal() {
    return g_first;
}

int stop_signal_pipe() {
    return g_loop_pipe[0];
}

void ending_in_order() {
    g_ending.store(true);
}

void end_at_once_after_a_second_stop() {
    if (g_second != 0)
        end_at_once(g_second, "a second stop came");
}

void event_loop_runs(bool runs) {
    g_in_loop.store(runs);
}

void set_first_start_image(std::optional<std::filesystem::path> image) {
    std::lock_guard lk(shared().m);
    shared().first_start = std::move(image);
}

void set_before_end_at_once(std::function<void()> last) {
    std::lock_guard lk(shared().m);
    shared().before_end = std::move(last);
}

} // namespace tarnik::app
