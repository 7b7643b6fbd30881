#pragma once
// The offline profiles service's one message: what the Offline screen's
// callbacks, the server list service, the snapshot run and the service's
// own tasks send it.

#include "app/src/offline/profile_rules.hpp"
#include "app/src/services/shared_services.hpp"
#include "db/src/accounts.hpp"
#include "db/src/offline.hpp"
#include "db/src/service.hpp"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace tarnik::app {

namespace offline_cmd {

// The start-up's results: the active account, the store and the mods
// service.
struct Context {
    std::optional<db::SteamAccount> account;
    db::DatabaseService db;
    std::shared_ptr<ModsLink> mods;
};
struct AccountChanged {
    db::SteamAccount account;
};
// Every stored profile, as read; `select` is the profile to show.
struct ProfilesLoaded {
    std::optional<std::int64_t> select;
    std::vector<db::OfflineProfile> profiles;
};
struct PlayerNamesLoaded {
    std::vector<std::string> names;
};
struct InstalledModsChanged {
    offline::InstalledModMap installed;
};
// A profile file's profiles (its own first, then its variants), or why it
// couldn't be read.
struct ProfileFileRead {
    std::vector<db::OfflineProfile> profiles;
    std::optional<std::string> error;
};
// A profile file's text given to the server import, to read.
struct ProfileFileGiven {
    std::string text;
};
// A folder chooser's answer: none when it was cancelled.
struct FolderChosen {
    enum class For : std::uint8_t { LocalMod, ProfileFolder };
    For what = For::LocalMod;
    std::optional<std::filesystem::path> folder;
};

// The commands that carry at most two numbers share one alternative, told
// apart by what they ask (one alternative per command made every file that
// builds, moves or receives one generate code for each).
enum class Act : std::uint8_t {
    ReloadAll,
    OpenProfile,     // number: the profile's id
    ToggleFavourite, // number: the profile's id
    NewProfile,
    ImportProfile,
    ConfirmImport,
    DuplicateProfile,
    ShareProfile,
    ShareVariant, // number: a ShareMode
    DeleteProfile,
    SetKind,          // number: a ProfileKind
    SetParentModpack, // number: the place among the modpacks a variant can follow
    SetBranch,        // number: a GameBranch
    MoveMod,          // number: from row; second: to row
    RemoveMod,        // number: the row
    AutoOrderMods,
    OpenModPicker,
    TogglePickedMod, // number: the visible picker row
    AddPickedMods,
    AddLocalFolder,
    SetDiagnostics,      // number: 1 on, 0 off
    SetPlayerName,       // number: 0 the account's default, k the k-th name
    ChooseProfileFolder, // number: a ProfileFolderChoice
    OpenProfileFolder,
    SetFixMods,    // number: a FixModsChoice
    SetAutoLaunch, // number: an AutoLaunchChoice
    SetOverlay,    // number: 1 on, 0 off
    EditOverlay,
    SaveProfile,
    Saved, // number: the stored profile's id
    SaveFailed,
    LaunchProfile,
    CancelLaunch,
};
struct Plain {
    Act act = Act::ReloadAll;
    std::int64_t number = 0;
    std::int32_t second = 0;
};

// The commands that carry a text, likewise.
enum class TextAct : std::uint8_t {
    SearchProfiles,
    SetName,
    SetExtraArgs,
    SearchPicker,
    AddWorkshopMod,
    // A demo state of the snapshot run, by name.
    ShowDemo,
};
struct Text {
    TextAct act = TextAct::SearchProfiles;
    std::string text;
};

} // namespace offline_cmd

using OfflineCommand =
    std::variant<offline_cmd::Context, offline_cmd::AccountChanged, offline_cmd::ProfilesLoaded,
                 offline_cmd::PlayerNamesLoaded, offline_cmd::InstalledModsChanged,
                 offline_cmd::ProfileFileRead, offline_cmd::ProfileFileGiven,
                 offline_cmd::FolderChosen, offline_cmd::Plain, offline_cmd::Text>;

} // namespace tarnik::app
