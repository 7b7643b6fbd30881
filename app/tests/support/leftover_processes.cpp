#include "app/tests/support/leftover_processes.hpp"

#include "app/tests/test_support.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <map>
#include <poll.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tarnik::app::test {

namespace {

// A command line or an environment is read up to this much: what names a
// folder names it near the start.
constexpr std::size_t leftover_read_limit = 256 * 1024;

std::string leftover_read(const std::string& path) {
    std::string text;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return text;
    char buf[8192];
    while (text.size() < leftover_read_limit) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n <= 0)
            break;
        text.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return text;
}

std::string leftover_link(const std::string& path) {
    char buf[PATH_MAX];
    const ssize_t n = ::readlink(path.c_str(), buf, sizeof buf);
    return n > 0 ? std::string(buf, static_cast<std::size_t>(n)) : std::string();
}

std::string leftover_proc_dir(pid_t pid) {
    return "/proc/" + std::to_string(pid);
}

// Whether `text` names `folder` or a path under it: the name followed by
// the end, a slash or anything a folder's own name doesn't go on with
// (".../tarnik-app-test-12" is not in ".../tarnik-app-test-123").
bool leftover_names_folder(const std::string& text, const std::string& folder) {
    for (auto at = text.find(folder); at != std::string::npos; at = text.find(folder, at + 1)) {
        const auto next = at + folder.size();
        if (next == text.size())
            return true;
        const char c = text[next];
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '_' && c != '-')
            return true;
    }
    return false;
}

// False for a task that has ended (a zombie, or gone).
bool leftover_task_running(const std::string& stat_path) {
    const std::string stat = leftover_read(stat_path);
    const auto close = stat.rfind(')');
    if (close == std::string::npos || close + 2 >= stat.size())
        return false;
    const char state = stat[close + 2];
    return state != 'Z' && state != 'X';
}

// False for a process that has ended. Its main thread can end before the
// others (a program on its way out, most of all), and shows as a zombie
// while they run on and still hold its children: the process runs while
// any of its threads does.
bool leftover_running(pid_t pid) {
    const std::string tasks = leftover_proc_dir(pid) + "/task";
    DIR* d = ::opendir(tasks.c_str());
    if (!d)
        return false;
    bool running = false;
    while (const dirent* e = ::readdir(d)) {
        if (e->d_name[0] == '.')
            continue;
        if (leftover_task_running(tasks + "/" + e->d_name + "/stat")) {
            running = true;
            break;
        }
    }
    ::closedir(d);
    return running;
}

std::vector<pid_t> leftover_children(pid_t pid) {
    std::vector<pid_t> out;
    const std::string tasks = leftover_proc_dir(pid) + "/task";
    DIR* d = ::opendir(tasks.c_str());
    if (!d)
        return out;
    while (const dirent* e = ::readdir(d)) {
        if (e->d_name[0] == '.')
            continue;
        const std::string text = leftover_read(tasks + "/" + e->d_name + "/children");
        const char* p = text.c_str();
        char* end = nullptr;
        for (long v = std::strtol(p, &end, 10); end != p; v = std::strtol(p, &end, 10)) {
            out.push_back(static_cast<pid_t>(v));
            p = end;
        }
    }
    ::closedir(d);
    return out;
}

// The command line as a shell would show it, cut short.
std::string leftover_command(pid_t pid) {
    std::string text = leftover_read(leftover_proc_dir(pid) + "/cmdline");
    while (!text.empty() && text.back() == '\0')
        text.pop_back();
    std::replace(text.begin(), text.end(), '\0', ' ');
    if (text.empty())
        text = "[" + leftover_read(leftover_proc_dir(pid) + "/comm") + "]";
    text.erase(std::remove(text.begin(), text.end(), '\n'), text.end());
    if (text.size() > 300)
        text = text.substr(0, 300) + "...";
    return text;
}

// Why the process counts as the test's, or "" when nothing of it names
// one of `folders`. The cheap looks come first.
std::string leftover_why(pid_t pid, const std::vector<std::string>& folders) {
    const std::string dir = leftover_proc_dir(pid);
    const std::string cmdline = leftover_read(dir + "/cmdline");
    for (const auto& f : folders)
        if (leftover_names_folder(cmdline, f))
            return "its command line names " + f;
    const std::string cwd = leftover_link(dir + "/cwd");
    const std::string exe = leftover_link(dir + "/exe");
    for (const auto& f : folders) {
        if (leftover_names_folder(cwd, f))
            return "it works in " + f;
        if (leftover_names_folder(exe, f))
            return "its program is in " + f;
    }
    const std::string env_text = leftover_read(dir + "/environ");
    for (const auto& f : folders)
        if (leftover_names_folder(env_text, f))
            return "its environment names " + f;
    return {};
}

int leftover_pidfd(pid_t pid) {
    return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
}

// The check itself: the children a test starts with are not its own; the
// folders it made are, as is everything that names them.
class LeftoverProcessCheck : public ::testing::EmptyTestEventListener {
public:
    void OnTestStart(const ::testing::TestInfo&) override {
        (void)take_made_folders();
        children_before_ = running_children();
    }

    void OnTestEnd(const ::testing::TestInfo& info) override {
        const auto left = processes_left(take_made_folders(), children_before_);
        if (left.empty())
            return;
        end_processes(left);
        std::string names;
        for (const auto& p : left)
            names += "\n  pid " + std::to_string(p.pid) + ": " + p.command + " (" + p.why + ")";
        ADD_FAILURE_AT(info.file(), info.line())
            << "the test left processes running past its end (ended now):" << names;
    }

private:
    std::set<pid_t> children_before_;
};

[[maybe_unused]] const bool leftover_check_installed = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new LeftoverProcessCheck);
    return true;
}();

} // namespace

std::set<pid_t> running_children() {
    // A child that ends hands its own children to this process (a
    // subreaper) before it shows as ended, but a list read just before that
    // misses them: the lists are read again until one shows no child not
    // seen before, so that a child seen ended was read after what it left.
    std::set<pid_t> seen, out;
    for (bool grew = true; grew;) {
        grew = false;
        for (pid_t c : leftover_children(::getpid())) {
            if (!seen.insert(c).second)
                continue;
            grew = true;
            if (leftover_running(c))
                out.insert(c);
        }
    }
    return out;
}

std::vector<LeftProcess> processes_left(const std::vector<std::string>& folders,
                                        const std::set<pid_t>& children_before) {
    std::map<pid_t, LeftProcess> found;
    for (pid_t c : running_children())
        if (!children_before.count(c))
            found[c] = {c, leftover_command(c), "a child of the test program"};
    const pid_t self = ::getpid();
    if (!folders.empty()) {
        if (DIR* d = ::opendir("/proc")) {
            while (const dirent* e = ::readdir(d)) {
                char* end = nullptr;
                const long v = std::strtol(e->d_name, &end, 10);
                if (end == e->d_name || *end != '\0' || v == self)
                    continue;
                const auto pid = static_cast<pid_t>(v);
                if (found.count(pid))
                    continue;
                if (auto why = leftover_why(pid, folders); !why.empty() && leftover_running(pid))
                    found[pid] = {pid, leftover_command(pid), std::move(why)};
            }
            ::closedir(d);
        }
    }
    // What they started goes with them.
    std::deque<pid_t> parents;
    for (const auto& [pid, p] : found)
        parents.push_back(pid);
    while (!parents.empty()) {
        const pid_t parent = parents.front();
        parents.pop_front();
        for (pid_t c : leftover_children(parent)) {
            if (c == self || found.count(c) || !leftover_running(c))
                continue;
            found[c] = {c, leftover_command(c), "started by " + std::to_string(parent)};
            parents.push_back(c);
        }
    }
    std::vector<LeftProcess> out;
    for (auto& [pid, p] : found)
        out.push_back(std::move(p));
    return out;
}

void end_processes(const std::vector<LeftProcess>& left) {
    std::vector<pid_t> pids;
    for (const auto& p : left) {
        const int fd = leftover_pidfd(p.pid);
        if (fd >= 0) {
            // Through the descriptor: a pid that ended and was taken again
            // since the look is never hit.
            (void)::syscall(SYS_pidfd_send_signal, fd, SIGKILL, nullptr, 0);
            ::close(fd);
        } else if (errno != ESRCH) {
            ::kill(p.pid, SIGKILL);
        }
        pids.push_back(p.pid);
    }
    (void)ended_within(pids, std::chrono::seconds(10));
    for (pid_t pid : pids)
        (void)::waitpid(pid, nullptr, WNOHANG);
}

std::vector<pid_t> running_as(const std::filesystem::path& program) {
    std::vector<pid_t> out;
    const std::string want = program.string();
    DIR* d = ::opendir("/proc");
    if (!d)
        return out;
    while (const dirent* e = ::readdir(d)) {
        char* end = nullptr;
        const long v = std::strtol(e->d_name, &end, 10);
        if (end == e->d_name || *end != '\0')
            continue;
        const auto pid = static_cast<pid_t>(v);
        const std::string cmdline = leftover_read(leftover_proc_dir(pid) + "/cmdline");
        if (cmdline.compare(0, cmdline.find('\0'), want) == 0 && leftover_running(pid))
            out.push_back(pid);
    }
    ::closedir(d);
    return out;
}

bool ended_within(const std::vector<pid_t>& pids, std::chrono::milliseconds limit) {
    const auto until = std::chrono::steady_clock::now() + limit;
    bool all = true;
    for (pid_t pid : pids) {
        // A process's descriptor is readable once it has ended, whoever
        // its parent is; one that can't be opened has gone already.
        const int fd = leftover_pidfd(pid);
        if (fd < 0)
            continue;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            until - std::chrono::steady_clock::now());
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(std::max<std::int64_t>(0, left.count()))) != 1)
            all = false;
        ::close(fd);
    }
    return all;
}

} // namespace tarnik::app::test
