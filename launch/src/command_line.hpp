#pragma once
// DayZ's command line: what a launch decided, turned into the one process
// that asks the Steam client (native or Flatpak) to start DayZ, measured
// against DayZ's limit and written for the log with the password hidden.
// Pure computation: nothing here touches a file, a process or a setting.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tarnik::launch {

inline constexpr std::uint32_t dayz_app_id = 221100;
inline constexpr std::uint32_t dayz_experimental_app_id = 1024020;

// DayZ reads at most 8192 UTF-16 units of command line; the mod argument
// gets what the rest leaves of 8191 (its separating space is the last one).
inline constexpr std::uint64_t command_line_limit = 8191;

// The account's launch switches.
struct LaunchOptions {
    bool no_splash = false;
    bool no_benchmark = false;
    bool script_debug = false;
    bool window = false;
    std::optional<bool> no_pause; // absent: no switch

    bool operator==(const LaunchOptions&) const = default;
};

struct ServerTarget {
    std::string host; // the saved server's address as stored
    std::uint16_t game_port = 0;
    std::optional<std::string> password; // an empty one is still passed

    bool operator==(const ServerTarget&) const = default;
};

// Offline play: DayZ starts without joining.
struct OfflineTarget {
    bool operator==(const OfflineTarget&) const = default;
};

using LaunchTarget = std::variant<ServerTarget, OfflineTarget>;

// Everything the command needs, built by a launch for one start.
struct LaunchRequest {
    std::string player_name; // empty: no name switch
    std::string account_extra_arguments;
    std::string server_extra_arguments; // the server's, or the offline profile's
    LaunchTarget target = OfflineTarget{};
    std::optional<std::string> profile_folder; // a local path; absent: no profiles switch
    std::uint32_t app_id = dayz_app_id;
    bool flatpak_steam = false;
    LaunchOptions options;
};

// The process that starts DayZ through Steam, owned by the launch until the
// hand-off starts it. Arguments go to the program one by one, never
// through a shell.
struct LaunchCommand {
    std::string program; // "steam" or "flatpak", found through the search path
    std::vector<std::string> arguments;
    // Variables taken out of the environment the process inherits.
    std::vector<std::string> environment_removals;
    // Position among `arguments` of the "-password=" argument.
    std::optional<std::size_t> password_argument;

    bool operator==(const LaunchCommand&) const = default;
};

// The variables through which Steam tells a process which game it is; a
// Steam started with them would take itself for DayZ.
inline constexpr std::string_view steam_game_variables[] = {
    "SteamAppId", "SteamGameId", "SteamOverlayGameId", "SteamClientLaunch"};

LaunchCommand build_launch_command(const LaunchRequest& request,
                                   const std::optional<std::string>& mod_argument);

// UTF-16 units of DayZ's command line left for the mod argument.
std::uint64_t mod_argument_room(const LaunchRequest& request);

// The command's length as one command line, in UTF-16 units, the password
// counted as it is.
std::uint64_t command_line_length(const LaunchCommand& command);

// The command as one line for the log: every "-password=" word hidden.
std::string command_line_text(const LaunchCommand& command);

// The words of an extra-arguments text: white space separates them, double
// quotes group them and are dropped, nothing escapes.
std::vector<std::string> split_extra_arguments(std::string_view text);

// UTF-16 units of one word, plus 2 for the quotes a space makes it need.
std::uint64_t argument_length(std::string_view word);

// A word with a space between double quotes; any other word as it is.
std::string quote_argument(std::string_view word);

// A local path as DayZ sees it under Proton: "Z:" and the path with "\".
std::string steam_profile_path(std::string_view local_path);

// The command's debug form, every password hidden.
std::string debug_form(const LaunchCommand& command);

// Why a launch can't pass a value to DayZ. Proton joins the arguments into
// one Windows command line, and DayZ splits that line again by its own
// rules: a value with quotes or control characters there would become other
// arguments than the ones built here.
struct LaunchRefusal {
    enum class Kind {
        Start,   // the address, password, player name or an extra word
        Profile, // the profile folder
        Links,   // a mod folder
    };
    Kind kind = Kind::Start;
    std::string text;

    bool operator==(const LaunchRefusal&) const = default;
};

// The first value of the request that can't go on DayZ's command line as
// built, or none. Extra words that set what the launch sets itself
// (-connect, -ip, -port, -password, -profiles, in any case) are refused by
// name, so that neither an import nor a typo sends DayZ elsewhere.
std::optional<LaunchRefusal> refuse_launch_request(const LaunchRequest& request);

// True for an extra word that sets what the launch sets itself (its name,
// before any "=", is -connect, -ip, -port, -password or -profiles in any case).
bool is_launch_owned_word(std::string_view word);

// Why a mod folder can't stand in the "-mod=" argument: DayZ ends a mod at
// each ";".
std::optional<LaunchRefusal> refuse_mod_folder(std::string_view folder);

} // namespace tarnik::launch
