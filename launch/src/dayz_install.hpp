#pragma once
// Two facts about the installed game that only files can tell: whether
// Steam is updating DayZ or has an update waiting (Steam's app manifest),
// and which version of DayZ is installed (the version resource of
// DayZ_x64.exe). Blocking file work: callers run it on the blocking pool.
// Every failure is quiet and reads as "nothing known".

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarnik::launch {

enum class DayzInstallState : std::uint8_t {
    Ready = 0,         // nothing in the way, or nothing known
    UpdatePending = 1, // an update waits, or files are missing or broken
    UpdateRunning = 2, // Steam is downloading, staging or committing one
};

// Steam's app state flags read as an install state.
DayzInstallState install_state_from_flags(std::uint64_t flags);

// The install state that the text of a manifest's AppState/StateFlags
// gives: a decimal number (an optional "+", digits only, white space
// around it); anything else, or no text, is Ready.
DayzInstallState install_state_from_flags_text(std::optional<std::string_view> state_flags);

// The text of the app's manifest ("steamapps/appmanifest_<id>.acf") in the
// first library folder where it can be read as UTF-8; later folders are not
// looked at. The install state is install_state_from_flags_text of its
// AppState/StateFlags as the VDF reader finds them (a manifest that doesn't
// parse is Ready).
std::optional<std::string> read_app_manifest(const std::vector<std::filesystem::path>& libraries,
                                             std::uint32_t app_id);

// The install state that the app's manifest gives (read_app_manifest, then
// its AppState/StateFlags); Ready when none can be read or parsed.
DayzInstallState read_dayz_install_state(const std::vector<std::filesystem::path>& libraries,
                                         std::uint32_t app_id);

// DayZ's version from the "ProductVersion" of DayZ_x64.exe in the folder,
// normalised; none when it can't be read.
std::optional<std::string> read_exe_product_version(const std::filesystem::path& dayz_folder);

// The first three dot-separated parts of the trimmed text.
std::string normalise_version(std::string_view text);

// Exactly three unsigned 64-bit numbers, or none.
std::optional<std::array<std::uint64_t, 3>> parse_version(std::string_view text);

struct VersionCheck {
    enum class Kind : std::uint8_t {
        Same = 0,
        DayzOlder = 1,
        ServerOlder = 2,
        Unknown = 3, // a version is missing or isn't three numbers
    };
    Kind kind = Kind::Unknown;
    std::string server;    // normalised; set for DayzOlder and ServerOlder
    std::string installed; // normalised; set for DayzOlder and ServerOlder

    bool operator==(const VersionCheck&) const = default;
};

VersionCheck compare_versions(const std::optional<std::string>& server,
                              const std::optional<std::string>& installed);

} // namespace tarnik::launch
