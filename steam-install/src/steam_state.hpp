#pragma once
// Whether Steam runs and who is signed in, derived from one reading of
// Steam's traces on disk (the process table, steam.pid and two log files),
// and the status the watcher publishes from it.

#include "steam-install/src/login_users.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarnik::steam_install {

// The sign-in state. Only NeedsSignIn carries a reason and only SignedIn
// an account, so two equal states compare equal field by field.
struct SteamLogin {
    enum class Kind { NotRunning, Starting, NeedsSignIn, SigningIn, SignedIn };
    Kind kind = Kind::NotRunning;
    std::optional<std::string> reason; // NeedsSignIn
    std::uint64_t steam_id = 0;        // SignedIn: the SteamID64

    static SteamLogin not_running() { return {}; }
    static SteamLogin starting() { return {Kind::Starting, std::nullopt, 0}; }
    static SteamLogin needs_sign_in(std::optional<std::string> reason) {
        return {Kind::NeedsSignIn, std::move(reason), 0};
    }
    static SteamLogin signing_in() { return {Kind::SigningIn, std::nullopt, 0}; }
    static SteamLogin signed_in(std::uint64_t id) { return {Kind::SignedIn, std::nullopt, id}; }

    // "not running", "starting", "needs sign-in (reason)", "signing in",
    // "signed in as 7656...".
    std::string display() const;
    bool operator==(const SteamLogin&) const = default;
};

// The reason Steam gives when the account was signed in on another PC.
inline constexpr std::string_view logged_in_elsewhere = "Logged In Elsewhere";

// One derived observation.
struct SteamState {
    std::optional<std::uint32_t> pid; // the Steam client process looked at
    std::int64_t started_at = 0;      // local wall-clock ms; meaningful with pid
    std::string why;                  // a one-line reason for `login`
    SteamLogin login;
    // Starting only because the Steam helper couldn't reach a Steam whose
    // logs say signed in.
    bool unanswered = false;
    bool operator==(const SteamState&) const = default;
};

// What the watcher publishes.
struct SteamStatus {
    bool known = false;     // a state has been derived at least once
    std::int64_t since = 0; // local wall-clock ms when `login` last changed
    bool signed_in = false;
    std::uint64_t steam_id = 0; // of SignedIn; otherwise meaningless
    std::vector<LoginUser> accounts;
    SteamLogin login;
    bool running = false; // login isn't NotRunning
    // Steam runs and its logs say signed in, but the Steam helper couldn't
    // reach it a moment ago (login is Starting meanwhile).
    bool not_answering = false;
    bool operator==(const SteamStatus&) const = default;
};

// The status of a derived state; an unknown status without one.
SteamStatus status_of(const std::optional<SteamState>& state, std::int64_t since,
                      const std::vector<LoginUser>& accounts);

// Steam signed this PC out because the account plays on another PC.
bool is_logged_in_elsewhere(const SteamStatus& status);

// One process of the process table.
struct ProcessInfo {
    std::int64_t start = 0; // local wall-clock ms
    std::uint32_t pid = 0;
    std::uint32_t ppid = 0;
    bool steam = false; // this installation's Steam client program
};

// One reading of the disk.
struct Observation {
    std::int64_t now = 0; // local wall-clock ms
    std::vector<ProcessInfo> processes;
    std::optional<std::uint32_t> pid_file;
    std::string_view connection_log;           // since Steam's last start; empty when missing
    std::optional<std::string_view> login_log; // none when the file is missing
};

// The state the observation shows.
SteamState derive_state(const Observation& o);

} // namespace tarnik::steam_install
