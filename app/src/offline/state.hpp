#pragma once
// The offline profiles service's state, owned by its one task, and what
// the start-up gives it.

#include "app/src/desktop/file_dialogs.hpp"
#include "app/src/launch/command.hpp"
#include "app/src/offline/command.hpp"
#include "app/src/offline/profile_rules.hpp"
#include "app/src/offline/window.hpp"
#include "app/src/services/app_window.hpp"
#include "app/src/services/list_news.hpp"
#include "rt/src/channel.hpp"
#include "rt/src/news.hpp"
#include "rt/src/result.hpp"

#include <boost/asio/any_io_executor.hpp>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tarnik::mods {
struct ModsSnapshot;
}

namespace tarnik::app {

// What the service does outside itself; tests replace them.
struct OfflineHooks {
    // The desktop's file and folder choosers; none reads as a cancel.
    std::shared_ptr<FileDialogs> dialogs;
    // Blocking: shows a folder in the desktop's file manager; the error text.
    std::function<Result<void, std::string>(const std::filesystem::path&)> open_folder;
    // The wall clock in Unix milliseconds (the list's "launched ago").
    std::function<std::int64_t()> now_ms;
    // The local time as "%H:%M" (a save's time).
    std::function<std::string()> local_time;
};

OfflineHooks default_offline_hooks();

struct OfflineState {
    // The working copy, the stored profiles, the installed mods and the
    // picker: what the mod-list rules work on.
    offline::ProfileEditing edit;
    bool edited = false;
    bool launch_after_save = false;
    std::string search;
    std::vector<std::string> player_names;
    std::filesystem::path profiles_folder;
    std::optional<db::SteamAccount> account;
    OfflinePosts window;
    AppPosts app;
    std::optional<rt::Sender<OfflineCommand>> commands;
    // The overlay, which opens its editor for a profile.
    std::optional<rt::NewsSender<OverlayNews>> overlay;
    // The launch service, which launches a profile and cancels its launch.
    std::optional<rt::Sender<LaunchCommand>> launch;
    std::optional<db::DatabaseService> database;
    std::shared_ptr<ModsLink> mods;
    // A profile file's profiles waiting for confirm_import, with the name
    // its notice gives.
    std::vector<db::OfflineProfile> pending_import;
    // The snapshot run's demo profiles are shown: the store's answers wait.
    bool fixtures = false;
    // A --seed start looks for no Steam: the picker offers the demo's
    // installed mods instead of the mods service's.
    bool seeded = false;

    // Where the tasks run (the runtime's pool); none runs without one.
    boost::asio::any_io_executor executor;
    OfflineHooks hooks;
    // How many tasks of each name were started.
    std::map<std::string, std::uint64_t> started_tasks;
};

struct OfflineInit {
    OfflinePosts window;
    AppPosts app;
    rt::Sender<OfflineCommand> commands;
    // The overlay, which opens its editor for a profile.
    std::optional<rt::NewsSender<OverlayNews>> overlay;
    // The launch service, which launches a profile and cancels its launch.
    std::optional<rt::Sender<LaunchCommand>> launch;
    // The data folder's "Profiles", where the profile folder chooser starts.
    std::filesystem::path profiles_folder;
    boost::asio::any_io_executor executor;
    OfflineHooks hooks = default_offline_hooks();
    bool seeded = false;
};

OfflineState make_offline_state(OfflineInit init);

// Handles one command to its end without waiting: slow work goes to a task
// that answers with a further command.
void offline_dispatch(OfflineState& s, OfflineCommand command);

// ---- Posts (posts.cpp) ----

void post_profile_list(OfflineState& s);
void post_profile_page(OfflineState& s);
// Sets `edited` and posts the page.
void mark_edited(OfflineState& s);
void post_pick_rows(OfflineState& s);
// Opens the import review of a profile file: what its profiles would pass
// to DayZ, for confirm_import.
void post_import_review(OfflineState& s, const std::vector<db::OfflineProfile>& profiles);

// ---- Tasks (tasks.cpp) ----

void start_offline_task(OfflineState& s, std::string name, boost::asio::awaitable<void> task);
// Reads the profiles (and then the player names) again, showing `select`.
void read_all_profiles(OfflineState& s, std::optional<std::int64_t> select);
void save_selected_copy(OfflineState& s, db::OfflineProfile profile);
void start_favourite_task(OfflineState& s, std::int64_t id, bool favourite);
void start_delete_task(OfflineState& s, std::int64_t id);
void start_import_task(OfflineState& s, std::vector<db::OfflineProfile> profiles);
void start_mod_lists_reload(OfflineState& s);
void start_installed_mods_feed(OfflineState& s);
void start_folder_chooser(OfflineState& s, offline_cmd::FolderChosen::For what);
void start_open_profile_file(OfflineState& s);
// Reads the profiles of a profile file's text (the server import's).
void start_read_profile_text(OfflineState& s, std::string text);
// `from_panel`: the share panel closes once a place is chosen, and is told
// when none was.
void start_save_profile_file(OfflineState& s, std::string proposed_name, std::string text,
                             bool from_panel);
void start_open_folder(OfflineState& s, std::filesystem::path folder);

// The installed mods as the rules read them, from the mods service's rows.
offline::InstalledModMap installed_mods_of(const mods::ModsSnapshot& snapshot);

// ---- The snapshot run's demo states (demo.cpp) ----

// The demo profile that "list" and "unsaved" open.
inline constexpr std::int64_t offline_demo_open_profile = 4;

// "list", "unsaved", "modpack", "variant", "picker", "share-choice",
// "import-review": the demo profiles with one of them open and a panel;
// "none": no profile at all.
void offline_demo_state(OfflineState& s, const std::string& name);

// The installed mods the demo states and a --seed start show.
offline::InstalledModMap demo_installed_mods();

} // namespace tarnik::app
