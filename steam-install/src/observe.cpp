/*
 * Takes one snapshot of Steam from the disk and derives a state from it. observe fills an
 * Observation with the process table, the PID file and the text of both logs, passes it to
 * derive_state, and then brings the accounts up to date. The SteamLogs come in by value and go
 * back out in the result; a caller must hand them to the next call so that only new log text and a
 * changed accounts file are read.
 */
#include "steam-install/src/observe.hpp"

#include "rt/src/numbers.hpp"
#include "rt/src/text.hpp"
#include "steam-install/src/bounded_read.hpp"
#include "steam-install/src/local_time.hpp"
#include "steam-install/src/proc.hpp"

#include <dirent.h>

#include <algorithm>
#include <memory>

namespace tarnik::steam_install {

namespace fs = std::filesystem;

// Only paths are set here; the offsets, buffers and stamp stay at their defaults until the first
// observe.
SteamLogs steam_logs_of(const SteamInstall& install) {
    SteamLogs logs;
    logs.connection.path = install.root / "logs" / "connection_log.txt";
    logs.login.path = install.root / "logs" / "steamui_login.txt";
    logs.accounts.path = install.root / "config" / "loginusers.vdf";
    return logs;
}

std::optional<std::uint32_t> read_steam_pid(const SteamInstall& install) {
    auto text = read_bounded_or_none(install.home / ".steam" / "steam.pid", proc_small_limit);
    if (!text)
        return std::nullopt;
    return rt::parse_unsigned<std::uint32_t>(trim_unicode_space(*text));
}

namespace {

struct ProcStat {
    // A view into the text given to parse_stat, which must therefore outlive this struct.
    std::string_view name;
    std::uint32_t ppid = 0;
    std::uint64_t start_ticks = 0;
};

// <pid>/stat: the command name between the first "(" and the last ")", then
// the parent PID (2nd field after it) and the start time in clock ticks (20th).
std::optional<ProcStat> parse_stat(std::string_view text) {
    auto open = text.find('(');
    // The command name may hold spaces and brackets itself: in "42 (a b) c) S 1" the name is "a b)
    // c", and the fields after it start at "S".
    auto close = text.rfind(')');
    if (open == std::string_view::npos || close == std::string_view::npos || close < open)
        return std::nullopt;
    ProcStat s;
    s.name = text.substr(open + 1, close - open - 1);
    auto rest = text.substr(close + 1);
    std::string_view fields[20];
    std::size_t n = 0;
    while (n < 20) {
        auto begin = rest.find_first_not_of(" \t\n\r\f\v");
        if (begin == std::string_view::npos)
            break;
        rest.remove_prefix(begin);
        auto end = rest.find_first_of(" \t\n\r\f\v");
        fields[n++] = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end);
    }
    if (n < 20)
        return std::nullopt;
    // Counting from 0 after the name, field 0 is the process state, 1 the parent and 19 the start
    // time.
    auto ppid = rt::parse_unsigned<std::uint32_t>(fields[1]);
    auto ticks = rt::parse_unsigned<std::uint64_t>(fields[19]);
    if (!ppid || !ticks)
        return std::nullopt;
    s.ppid = *ppid;
    s.start_ticks = *ticks;
    return s;
}

struct DirCloser {
    void operator()(DIR* d) const { ::closedir(d); }
};

} // namespace

std::vector<ProcessInfo> read_processes(const SteamInstall& install, const fs::path& proc) {
    // Start ticks count from boot, so the boot time, turned from seconds into milliseconds, is the
    // base of every start. If it can't be read, the base is 0.
    const std::int64_t boot_ms = read_boot_time(proc).value_or(0) * 1000;
    std::vector<ProcessInfo> out;
    // readdir rather than directory_iterator: a tick lists thousands of
    // entries and builds no path for the ones that aren't processes.
    std::unique_ptr<DIR, DirCloser> dir(::opendir(proc.c_str()));
    if (!dir)
        return out;
    std::string stat_path = proc.string() + "/";
    const auto base = stat_path.size();
    while (const dirent* e = ::readdir(dir.get())) {
        std::string_view name = e->d_name;
        // Entries whose names aren't numbers, such as "self" or "meminfo", are no processes and
        // are skipped.
        auto pid = rt::parse_unsigned<std::uint32_t>(name);
        if (!pid)
            continue;
        // One string serves all entries: it is cut back to the folder and its slash, then gets
        // "1234/stat" appended.
        stat_path.resize(base);
        stat_path.append(name).append("/stat");
        auto text = read_bounded_or_none(stat_path, proc_small_limit);
        // A process can end between the listing and this read, so a failure only skips that entry.
        if (!text)
            continue;
        auto stat = parse_stat(*text);
        if (!stat)
            continue;
        // With boot at 1000 s and 250 ticks, the start is 1000000 + 2500 = 1002500 ms before the
        // local offset is added.
        ProcessInfo p;
        p.pid = *pid;
        p.ppid = stat->ppid;
        // Ticks are 100 a second on Linux.
        p.start =
            local_ms_from_unix_ms(boot_ms + static_cast<std::int64_t>(stat->start_ticks) * 10);
        // The name is a cheap first test; the closer look at a process, which decides whether it
        // is this installation's, runs only for those that pass.
        if (stat->name == "steam") {
            auto process = read_steam_process(proc / name);
            p.steam = process && process_belongs(install, *process);
        }
        out.push_back(p);
    }
    // In PID order, as /proc lists them, whatever the folder's own order.
    std::sort(out.begin(), out.end(),
              [](const ProcessInfo& a, const ProcessInfo& b) { return a.pid < b.pid; });
    return out;
}

Observed observe(const SteamInstall& install, const fs::path& proc, SteamLogs logs,
                 std::int64_t now) {
    Observation o;
    o.now = now;
    o.processes = read_processes(install, proc);
    o.pid_file = read_steam_pid(install);
    auto connection = read_log_tail(logs.connection);
    // A connection log that can't be opened counts as empty, while the login log's missing result
    // is passed on as it is.
    o.connection_log = connection.value_or(std::string_view());
    o.login_log = read_log_tail(logs.login);

    Observed r;
    // The observation holds views into the buffers of `logs`, so the state must be derived before
    // `logs` is moved into the result.
    r.state = derive_state(o);
    r.accounts = refresh_login_users(logs.accounts);
    r.time = now;
    r.logs = std::move(logs);
    return r;
}

} // namespace tarnik::steam_install
