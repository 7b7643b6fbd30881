/*
 * Turns one reading of Steam's traces into a SteamState, and such a state into the SteamStatus
 * that callers see. derive_state picks the process to judge by, boils the connection log down to
 * one connection state and the login log down to its last login word, then weighs the two. Its
 * checks run in a fixed order and the first that matches returns, so moving one changes the
 * outcome. Nothing is remembered between calls, and text that ends up in the result is copied out
 * of the log views.
 */
#include "steam-install/src/steam_state.hpp"

#include "rt/src/text.hpp"
#include "steam-install/src/local_time.hpp"
#include "steam-install/src/log_tail.hpp"

#include <fmt/format.h>

#include <charconv>
#include <unordered_map>

namespace tarnik::steam_install {

std::string SteamLogin::display() const {
    switch (kind) {
    case Kind::NotRunning:
        return "not running";
    case Kind::Starting:
        return "starting";
    case Kind::NeedsSignIn:
        return reason ? fmt::format("needs sign-in ({})", *reason) : "needs sign-in";
    case Kind::SigningIn:
        return "signing in";
    case Kind::SignedIn:
        return fmt::format("signed in as {}", steam_id);
    }
    // Reached only if kind holds a value outside the enum. The switch has no default, so compilers
    // can warn when a new kind is left out.
    return "not running";
}

// Without a state the default status goes out with known false, and since and accounts are
// dropped.
SteamStatus status_of(const std::optional<SteamState>& state, std::int64_t since,
                      const std::vector<LoginUser>& accounts) {
    SteamStatus s;
    if (!state)
        return s;
    s.known = true;
    s.since = since;
    s.login = state->login;
    s.signed_in = s.login.kind == SteamLogin::Kind::SignedIn;
    s.steam_id = s.login.steam_id;
    s.accounts = accounts;
    s.running = s.login.kind != SteamLogin::Kind::NotRunning;
    // The kind is tested as well, so the flag can't stand beside any login but Starting.
    s.not_answering = state->unanswered && s.login.kind == SteamLogin::Kind::Starting;
    return s;
}

// The text must match exactly, case included. A missing reason compares unequal.
bool is_logged_in_elsewhere(const SteamStatus& status) {
    return status.login.kind == SteamLogin::Kind::NeedsSignIn &&
           status.login.reason == logged_in_elsewhere;
}

namespace {

// Added to the account number of a log-on line to give the SteamID64: account 1000 becomes
// 76561197960266728.
constexpr std::uint64_t steam_id64_base = 76561197960265728ull;

// Points into Observation::processes, so it is valid only while that vector is unchanged. A null
// process means no Steam process was found.
struct ChosenProcess {
    const ProcessInfo* process = nullptr;
    bool launcher = false; // Steam's launcher rather than its client
};

// Newest first; on equal start times the later one in the table.
const ProcessInfo* newest(const std::vector<const ProcessInfo*>& list) {
    const ProcessInfo* best = nullptr;
    for (const auto* p : list)
        if (!best || p->start >= best->start)
            best = p;
    return best;
}

// Prefers the process named by the pid file, then the newest Steam process that has another Steam
// process among its ancestors, then the newest Steam process as a launcher. With Steam 100 started
// from a shell and Steam 120 below it, 120 is the client; 100 alone is taken for the launcher.
ChosenProcess choose_process(const Observation& o) {
    std::vector<const ProcessInfo*> steam;
    for (const auto& p : o.processes)
        if (p.steam)
            steam.push_back(&p);
    if (steam.empty())
        return {};
    // The pid counts only if a Steam process in the table has it. A stale file falls through to
    // the search by ancestry.
    if (o.pid_file)
        for (const auto* p : steam)
            if (p->pid == *o.pid_file)
                return {p, false};

    // Holds the whole table, not just Steam, so the walk up can pass through a shell or wrapper
    // between launcher and client.
    std::unordered_map<std::uint32_t, const ProcessInfo*> by_pid;
    for (const auto& p : o.processes)
        by_pid.emplace(p.pid, &p);
    std::vector<const ProcessInfo*> children;
    for (const auto* p : steam) {
        std::uint32_t parent = p->ppid;
        // Reused pids can make the parent links circular. A loop back to p stops at the check
        // below; the limit of 64 ends a loop among its ancestors.
        for (int generation = 0; generation < 64; ++generation) {
            auto it = by_pid.find(parent);
            if (it == by_pid.end() || it->second == p)
                break;
            if (it->second->steam) {
                children.push_back(p);
                break;
            }
            parent = it->second->ppid;
        }
    }
    if (!children.empty())
        return {newest(children), false};
    return {newest(steam), true};
}

// LoggedOff is a sign-out message received with a reason, LogOff the client's own ending, and
// LogonCalled an attempt with no outcome yet.
enum class Connection { None, LoggedOff, LogOff, LoggedOn, LogonCalled };

struct ConnectionState {
    Connection state = Connection::None;
    std::int64_t time = 0;
    std::string reason;         // LoggedOff
    std::uint64_t steam_id = 0; // LoggedOn
};

bool contains(std::string_view s, std::string_view part) {
    return s.find(part) != std::string_view::npos;
}

// The SteamID64 of the "[U:1:<account>]" in a log-on line.
std::optional<std::uint64_t> logged_on_id(std::string_view line) {
    auto at = line.find("[U:1:");
    if (at == std::string_view::npos)
        return std::nullopt;
    auto rest = line.substr(at + 5);
    auto close = rest.find(']');
    // An unclosed bracket or an empty number gives no id.
    if (close == std::string_view::npos || close == 0)
        return std::nullopt;
    auto digits = rest.substr(0, close);
    std::uint64_t account = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), account);
    // The whole text must be a number: "12x" fails because parsing stops at the x. The last test
    // keeps the addition below from wrapping round.
    if (ec != std::errc() || end != digits.data() + digits.size() || account == 0 ||
        account > UINT64_MAX - steam_id64_base)
        return std::nullopt;
    return account + steam_id64_base;
}

// Goes through the lines in order, and a matching line replaces the whole state, so an old reason
// or account never lingers beside a newer state. The last match decides, except for LogOn() while
// logged on.
ConnectionState read_connection(const std::vector<TimedLine>& lines) {
    ConnectionState c;
    for (const auto& [time, line] : lines) {
        if (auto at = line.find("RecvMsgClientLoggedOff('"); at != std::string_view::npos) {
            // 24 is the length of the text searched for, so rest starts just after the opening
            // quote. If the closing quote is missing, the remainder of the line becomes the
            // reason.
            auto rest = line.substr(at + 24);
            c = {Connection::LoggedOff, time, std::string(rest.substr(0, rest.find('\''))), 0};
        } else if (contains(line, "] LogOff()") ||
                   (line.size() > 16 && line.ends_with("Log session ended"))) {
            c = {Connection::LogOff, time, {}, 0};
        } else if (contains(line, "[Logged On,") &&
                   contains(line, "RecvMsgClientLogOnResponse() : processing complete")) {
            // Without a usable account number the line changes nothing.
            if (auto id = logged_on_id(line))
                c = {Connection::LoggedOn, time, {}, *id};
        } else if (contains(line, "LogOn() called")) {
            // A LogOn() call doesn't undo a completed log-on; only a LoggedOff or LogOff line
            // does.
            if (c.state != Connection::LoggedOn)
                c = {Connection::LogonCalled, time, {}, 0};
        }
    }
    return c;
}

// word and detail are views, valid only as long as the text they were cut from.
struct LoginState {
    std::string_view word;
    std::string_view detail;
    std::int64_t time = 0;
};

// Searches from the end, so the newest login state wins. "SetLoginState: WaitingForCredentials -
// OK" gives that word with detail "OK"; without " - " the detail stays empty.
std::optional<LoginState> read_login(const std::vector<TimedLine>& lines) {
    constexpr std::string_view key = "SetLoginState: ";
    for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
        auto at = it->line.find(key);
        if (at == std::string_view::npos)
            continue;
        auto rest = it->line.substr(at + key.size());
        auto dash = rest.find(" - ");
        LoginState s;
        s.time = it->time;
        if (dash == std::string_view::npos) {
            s.word = trim_unicode_space(rest);
        } else {
            s.word = trim_unicode_space(rest.substr(0, dash));
            s.detail = trim_unicode_space(rest.substr(dash + 3));
        }
        return s;
    }
    return std::nullopt;
}

// Lets the check for the log's ending work when a line break follows the last line.
std::string_view trim_end(std::string_view s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\n' ||
                          s.back() == '\r' || s.back() == '\v' || s.back() == '\f'))
        s.remove_suffix(1);
    return s;
}

} // namespace

// Sets why on every path, and pid and started_at whenever a process was chosen, even if the login
// comes out as NotRunning.
SteamState derive_state(const Observation& o) {
    const auto chosen = choose_process(o);
    if (!chosen.process) {
        SteamState s;
        s.why = "no Steam process";
        // Changes only the explanation: the login stays NotRunning whether Steam closed normally
        // or was killed.
        if (o.pid_file && !trim_end(o.connection_log).ends_with("Log session ended"))
            s.why = fmt::format(
                "no Steam process; {} named as its client is gone and its log has no ending "
                "(killed)",
                *o.pid_file);
        return s;
    }

    SteamState s;
    const auto& p = *chosen.process;
    s.pid = p.pid;
    s.started_at = p.start;
    const auto connection = timestamped_lines(o.connection_log, p.start);
    // A missing login log reads like an empty one here. The LoggedOn check below tells them apart
    // by testing o.login_log itself.
    const auto login_lines = timestamped_lines(o.login_log.value_or(std::string_view()), p.start);

    // A launcher with lines in either log isn't cut short here; it goes through the same checks as
    // a client.
    if (chosen.launcher && connection.empty() && login_lines.empty()) {
        s.login = SteamLogin::starting();
        s.why = fmt::format("Steam's launcher {} is up; no client yet", p.pid);
        return s;
    }

    const auto c = read_connection(connection);
    const auto l = read_login(login_lines);
    const bool waiting_for_credentials = l && l->word == "WaitingForCredentials";

    // Comes before the login log is consulted, so a "Success" still standing there can't hide the
    // sign-out.
    if (c.state == Connection::LoggedOff) {
        s.login = SteamLogin::needs_sign_in(c.reason);
        s.why = fmt::format("connection log {}: RecvMsgClientLoggedOff('{}')", time_of_day(c.time),
                            c.reason);
        return s;
    }
    // Must precede the LoggedOn check, or a connection log that still says logged on would win
    // over this sign-out.
    if (waiting_for_credentials && l->detail == logged_in_elsewhere) {
        s.login = SteamLogin::needs_sign_in(std::string(logged_in_elsewhere));
        s.why = fmt::format("steamui_login.txt {}: Logged In Elsewhere", time_of_day(l->time));
        return s;
    }
    if (c.state == Connection::LoggedOn) {
        // With no login log the connection log is enough. An existing log must have Success as its
        // last state, so an empty one keeps the login at SigningIn.
        if (!o.login_log || (l && l->word == "Success")) {
            s.login = SteamLogin::signed_in(c.steam_id);
            s.why = fmt::format("connection log {}: processing complete; steamui_login.txt "
                                "Success; client {}",
                                time_of_day(c.time), p.pid);
        } else {
            s.login = SteamLogin::signing_in();
            s.why =
                fmt::format("connection log {}: signed in; steamui_login.txt not yet at Success",
                            time_of_day(c.time));
        }
        return s;
    }
    // A credentials prompt newer than the LogOff means Steam is still in use. With LogOff at 5000,
    // a prompt at 5001 passes on to the checks below, while one at 5000 counts as closing.
    if (c.state == Connection::LogOff && !(waiting_for_credentials && l->time > c.time)) {
        s.login = SteamLogin::not_running();
        s.why = fmt::format("connection log {}: signed out and closing (client {} still up)",
                            time_of_day(c.time), p.pid);
        return s;
    }
    // By here the connection is None, LogonCalled, or a LogOff older than the prompt.
    if (waiting_for_credentials) {
        if (c.state == Connection::LogonCalled) {
            s.login = SteamLogin::signing_in();
            s.why = fmt::format("connection log: LogOn() called after steamui_login.txt {}",
                                time_of_day(l->time));
        } else if (o.now - l->time < 3000) {
            // The prompt has to stand for 3000 ms before it counts: at 2999 ms the login is still
            // Starting, at 3000 it is NeedsSignIn.
            s.login = SteamLogin::starting();
            s.why = fmt::format("steamui_login.txt {}: WaitingForCredentials, for under 3 s",
                                time_of_day(l->time));
        } else {
            // An empty detail or "OK" explains nothing, so the reason stays unset and display()
            // leaves out the parentheses.
            std::optional<std::string> reason;
            if (!l->detail.empty() && l->detail != "OK")
                reason = std::string(l->detail);
            s.login = SteamLogin::needs_sign_in(std::move(reason));
            s.why =
                fmt::format("steamui_login.txt {}: WaitingForCredentials", time_of_day(l->time));
        }
        return s;
    }
    // WaitingForCredentials has returned already, so this is another "Waiting" word, or a Success
    // that the connection log doesn't confirm yet.
    if (l && (l->word.starts_with("Waiting") || l->word == "Success")) {
        s.login = SteamLogin::signing_in();
        s.why = fmt::format("steamui_login.txt {}: {}", time_of_day(l->time), l->word);
        return s;
    }
    if (c.state == Connection::LogonCalled) {
        s.login = SteamLogin::signing_in();
        s.why = "connection log: LogOn() called";
        return s;
    }
    // Also the result for a login word that none of the checks above knows.
    s.login = SteamLogin::starting();
    s.why =
        fmt::format("client {} up since {}; nothing yet this session", p.pid, time_of_day(p.start));
    return s;
}

} // namespace tarnik::steam_install
