#pragma once
// The settings service's state, owned by its one task. Everything slow
// runs in tasks that hold copies of what they need and answer with a
// SettingsCommand through `own_sender`, or post to the window themselves.

#include "app/src/list_inbox/command.hpp"
#include "app/src/services/app_window.hpp"
#include "app/src/services/list_news.hpp"
#include "app/src/services/settings_in_force.hpp"
#include "app/src/services/shared_services.hpp"
#include "app/src/services/watch_writers.hpp"
#include "app/src/settings/command.hpp"
#include "app/src/settings/hooks.hpp"
#include "app/src/settings/region.hpp"
#include "app/src/settings/window.hpp"
#include "db/src/accounts.hpp"
#include "db/src/settings.hpp"
#include "db/src/settings_save.hpp"
#include "rt/src/channel.hpp"
#include "rt/src/clock.hpp"
#include "rt/src/news.hpp"

#include <boost/asio/any_io_executor.hpp>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace tarnik::app {

// A change of the active account's own row: its display name or its DayZ
// profile folder. A failed one answers AccountNotSaved with `serial`.
struct AccountUpdate {
    std::int64_t account_id = 0;
    std::optional<std::string> display_name;
    std::optional<std::string> profile_path;
    std::uint64_t serial = 0;
};

// The settings read again for `account` (a switch of the account, a
// setup's import). It waits in the save queue behind the changes made
// before it, so that it finds them stored, and answers in its turn.
struct SettingsRead {
    std::optional<db::SteamAccount> account;
    // Its number among the jobs queued (SettingsState::queued).
    std::uint64_t number = 0;
};

// One change on its way to the store, or a read of the settings. The save
// queue takes them one at a time in the order they were made, so the last
// of two quick changes of one setting is the one kept.
struct SaveJob {
    db::DatabaseService db;
    std::optional<std::int64_t> account; // the scope: none is the global rows
    std::variant<db::SettingChange, AccountUpdate, SettingsRead> change;
    SettingsPosts window;
    std::function<std::int64_t()> wall_clock;
    rt::Sender<SettingsCommand> own;
};

struct SettingsState {
    db::Settings settings;
    std::optional<db::SteamAccount> account;
    // The account last asked for: the one in force, or the one whose
    // settings a switch has gone to read. A switch is judged against it,
    // not against `account`, which changes only when the read answers; and
    // only the answer of a read for it is taken, so that a switch and back
    // before the first read answered leaves the settings with the account
    // switched back to.
    std::optional<db::SteamAccount> asked_account;
    // The shared services; absent until a `Loaded` brings them.
    SharedServicesValue shared;
    // A `Loaded` came: the settings in force are the service's from then on.
    bool loaded = false;
    // How many times the settings were read (SettingsInForce::reads), and
    // what the settings watch last showed; an account that became the
    // active one before the first `Loaded`.
    std::uint64_t reads = 0;
    SettingsValue published;
    std::optional<db::SteamAccount> switched_early;
    // The program's data folder.
    std::filesystem::path data_folder;
    std::string search_text;
    // Row number → (the row's searchable text in lower case, section).
    std::map<std::int32_t, std::pair<std::string, std::int32_t>> search_index;
    std::optional<std::uint64_t> backup_space;
    std::optional<std::int64_t> backup_space_at;

    SettingsPosts window;
    // The window-wide posts (the clipboard).
    AppPosts app_window;
    rt::Sender<SettingsCommand> own_sender;
    rt::Sender<ListCommand> list_sender;
    // The overlay, whose editor the Overlay setting opens.
    std::optional<rt::NewsSender<OverlayNews>> overlay_news;
    // Where the settings in force are published after every change; none
    // in a test that doesn't follow them.
    SharedWatchWriter<SettingsValue> settings_watch;
    // Where the service's tasks run.
    boost::asio::any_io_executor task_executor;
    SettingsHooks hooks;
    // The save queue; empty when the service runs without one.
    rt::Sender<SaveJob> saves;
    // Changes made before any store was known, in order, with their scope:
    // stored as soon as one is.
    std::vector<std::pair<std::optional<std::int64_t>, db::SettingChange>> unsaved;
    // The jobs sent to the save queue, numbered in order, and the reads
    // among them not yet answered. A read's answer holds the changes queued
    // before it; those queued after the first unanswered read are kept here,
    // with their number, to be applied again over the answers.
    std::uint64_t queued = 0;
    std::uint64_t reads_unanswered = 0;
    struct QueuedChange {
        std::uint64_t number = 0;
        std::optional<std::int64_t> scope;
        db::SettingChange change;
    };
    std::vector<QueuedChange> changes_after_read;

    // Unix milliseconds now (db::now_unix_ms when empty).
    std::function<std::int64_t()> wall_clock;
    // How long a clamp notice shows, on `clock`; each notice has its
    // number, and only the last one's time clears it.
    std::chrono::milliseconds clamp_notice_time{5000};
    std::shared_ptr<rt::Clock> clock = rt::system_clock();
    std::uint64_t clamp_serial = 0;
    // The number of the last change of the account's own row.
    std::uint64_t account_serial = 0;
    // Where the system's locale is read from.
    EnvReader env;
};

// What main gives the settings service.
struct SettingsStateInit {
    SettingsPosts window;
    AppPosts app_window;
    rt::Sender<SettingsCommand> own_sender;
    rt::Sender<ListCommand> list_sender;
    std::optional<rt::NewsSender<OverlayNews>> overlay_news;
    SharedWatchWriter<SettingsValue> settings_watch;
    boost::asio::any_io_executor task_executor;
    SettingsHooks hooks;
};

// The state at start: empty settings, no account, no shared services. The
// save queue is started on `init.task_executor`.
SettingsState make_settings_state(SettingsStateInit init);

// The current scope: the active account's row id, none for the global one.
std::optional<std::int64_t> settings_scope(const SettingsState& state);

// The mod backups folder in force: the stored one, else "backups" in the
// data folder.
std::filesystem::path backups_folder(const SettingsState& state);

// The DayZ profile folder of the current scope as the installed Steam sees
// it; none when the stored choice names no usable folder.
std::optional<std::filesystem::path> scope_profile_folder(const SettingsState& state);

} // namespace tarnik::app
