#pragma once
// The mods service: the one shared owner of what the program knows of
// Workshop mods (what each saved server and offline profile needs, what is
// on disk, what the Workshop says, hashes and keys, kept versions, downloads
// under way), the state of each needed mod worked out from it, and a
// snapshot of the Mods screen's rows published after every change.
//
// The state sits behind one asynchronous lock, taken only to read facts and
// to store results: disk, network and database work happen outside it. The
// operations on the state live beside this file (scan, validate, update,
// links, backups, uninstall, collections), each a free function taking the
// service.

#include "db/src/mod_store.hpp"
#include "db/src/mods.hpp"
#include "db/src/offline.hpp"
#include "db/src/servers_mods.hpp"
#include "db/src/service.hpp"
#include "mods/src/installed_mods.hpp"
#include "mods/src/mod_hash.hpp"
#include "mods/src/mod_state.hpp"
#include "mods/src/remove.hpp"
#include "mods/src/steam_files.hpp"
#include "mods/src/workshop_check.hpp"
#include "rt/src/clock.hpp"
#include "rt/src/result.hpp"
#include "rt/src/semaphore.hpp"
#include "rt/src/watch.hpp"
#include "seam/src/mod_status_enums.hpp"

#include <boost/asio/awaitable.hpp>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace tarnik::steam_op_client {
struct SteamOpClient;
}

namespace tarnik::mods {

// One mod of a saved server, as the states read it.
struct ServerNeed {
    std::uint64_t workshop_id = 0;
    std::string name;
    std::optional<std::uint32_t> hash;
    bool operator==(const ServerNeed&) const = default;
};

// One saved server's mods in load order.
struct ServerMods {
    std::int64_t server_id = 0;
    std::string name;
    std::vector<ServerNeed> mods;
    std::optional<std::int64_t> fetched_at;
    std::vector<std::string> key_names;
    bool operator==(const ServerMods&) const = default;
};

// One offline profile's Workshop mods in load order.
struct ProfileMods {
    std::int64_t profile_id = 0;
    std::string name;
    std::vector<std::uint64_t> workshop_ids;
    bool operator==(const ProfileMods&) const = default;
};

struct ModDownload {
    bool started = false;
    std::uint64_t bytes = 0;
    std::uint64_t total = 0;
    bool operator==(const ModDownload&) const = default;
};

// A kept previous version of a mod.
struct KeptVersion {
    std::uint32_t mod_hash = 0;
    std::string backup_path;
    std::int64_t created_at = 0;
    std::uint64_t size = 0;
    std::optional<std::int64_t> used_at;
    bool operator==(const KeptVersion&) const = default;
};

KeptVersion kept_version_from_row(const db::ModBackup& row);

struct KeptCollection {
    std::string title;
    std::vector<std::uint64_t> members;
    bool operator==(const KeptCollection&) const = default;
};

struct RowBackup {
    std::int64_t created_at = 0;
    std::uint64_t size = 0;
    // The saved servers whose listed hash of the mod is the kept version's.
    std::vector<std::int64_t> servers;
    bool operator==(const RowBackup&) const = default;
};

// One row of the Mods screen: every mod a server or profile needs, that is
// installed, or that is being downloaded.
struct ModRow {
    std::uint64_t workshop_id = 0;
    ui::ModStatus status = ui::ModStatus::Missing;
    std::uint64_t bytes = 0; // Downloading
    std::uint64_t total = 0;
    std::vector<std::int64_t> mismatch_servers; // Mismatch, in the servers' order
    std::string name;
    bool installed = false;
    std::optional<std::int64_t> installed_time;
    std::optional<std::uint64_t> installed_size;
    std::filesystem::path folder;
    std::optional<std::uint32_t> subscribed_by;
    std::optional<std::int64_t> workshop_time;
    std::optional<std::int64_t> workshop_size;
    std::vector<std::int64_t> servers;
    std::vector<std::int64_t> profiles;
    std::optional<std::uint32_t> hash;
    std::optional<RowBackup> backup;
    std::optional<std::string> collection;
    bool operator==(const ModRow&) const = default;
};

struct ModsCounts {
    std::uint64_t installed = 0;
    std::uint64_t up_to_date = 0;
    std::uint64_t out_of_date = 0;
    std::uint64_t missing = 0;
    std::uint64_t mismatch = 0;
    std::uint64_t not_checked = 0;
    std::uint64_t unused = 0;
    std::uint64_t downloading = 0;
    std::uint64_t queued = 0;
    std::uint64_t total_bytes = 0;
    bool operator==(const ModsCounts&) const = default;
};

// What the service publishes after every change. Rows are shared between
// snapshots: a publish replaces only the rows that changed.
struct ModsSnapshot {
    std::uint64_t publish = 0; // one more at each publish
    std::optional<std::int64_t> installed_read_at;
    std::optional<std::int64_t> workshop_checked_at;
    std::vector<std::shared_ptr<const ModRow>> rows; // by Workshop id
    std::optional<std::string> read_error;
    std::optional<WorkshopReport> workshop_report;
    ModsCounts counts;
    // The installed mods have been read at least once.
    bool installed_read = false;
};

using SnapshotPtr = std::shared_ptr<const ModsSnapshot>;

// A whole copy, rows included.
ModsSnapshot clone_mods_snapshot(const ModsSnapshot& s);

// The facts the states are worked out from.
struct ModsIndex {
    std::vector<ServerMods> server_mods; // in the store's order
    std::vector<ProfileMods> profile_mods;
    InstalledMods installed;
    std::map<std::uint64_t, WorkshopInfo> workshop;
    std::map<std::uint64_t, std::uint32_t> hashes; // valid for the installed copy
    std::set<std::uint64_t> keys;                  // ids whose PBO keys count
    std::map<std::uint64_t, ModDownload> downloads;
    std::map<std::uint64_t, KeptVersion> backups;
    std::map<std::uint64_t, KeptCollection> collections;
};

struct ModsState {
    std::optional<std::int64_t> installed_read_at;
    std::optional<std::int64_t> workshop_checked_at;
    std::optional<std::string> read_error;
    std::optional<WorkshopReport> workshop_report;
    ModsIndex index;
    std::map<std::uint64_t, db::ModHash> hash_records;
    std::map<std::uint64_t, std::vector<db::ModPbo>> pbo_records;
    std::set<std::uint64_t> uninstalled_marks;
    std::map<std::filesystem::path, InstalledMods> library_readings;
    bool lists_loaded = false;
    bool installed_read = false;

    // Kept up to date by publish: the rows, their counts, and which servers
    // and profiles need each mod (positions into the lists).
    std::map<std::uint64_t, std::shared_ptr<const ModRow>> rows;
    ModsCounts counts;
    std::map<std::uint64_t, std::vector<std::size_t>> needed_by_servers;
    std::map<std::uint64_t, std::vector<std::int64_t>> needed_by_profiles;
    std::map<std::uint64_t, std::string> collection_of;
    // Ids changed since the last publish, and whether everything did.
    std::set<std::uint64_t> touched;
    bool touched_all = true;
    // Rows rebuilt since the last snapshot went out.
    bool unsent = false;
    std::uint64_t publishes = 0;
};

// The mod-backup settings in force.
struct BackupSettings {
    std::filesystem::path folder;
    std::uint32_t clean_days = 7;
    bool enabled = false;
    bool auto_clean = false;
    bool operator==(const BackupSettings&) const = default;
};

struct ModsServiceSetup {
    db::DatabaseService db;
    LibraryList libraries; // the Steam in use; its root first
    // How many of `libraries`, from the first, are the Steam in use's own;
    // the rest are other Steams' libraries it reads mods from but never
    // removes anything in. All of them when not said.
    std::size_t own_libraries = static_cast<std::size_t>(-1);
    std::filesystem::path data_folder;
    std::shared_ptr<rt::Clock> clock;
    // May be absent: no Workshop check or look-up is made then.
    std::shared_ptr<WorkshopAccess> workshop;
    std::shared_ptr<CheckInterval> check_interval;
    // May be absent: downloads and uninstalls fail at their start then.
    std::shared_ptr<steam_op_client::SteamOpClient> helper;
};

class ModsService {
public:
    explicit ModsService(ModsServiceSetup setup);
    ModsService(const ModsService&) = delete;
    ModsService& operator=(const ModsService&) = delete;

    const db::DatabaseService db;
    const LibraryList libraries;
    const std::size_t own_libraries;
    const std::filesystem::path data_folder;
    const std::shared_ptr<rt::Clock> clock;
    const std::shared_ptr<WorkshopAccess> workshop;
    const std::shared_ptr<CheckInterval> check_interval;
    const std::shared_ptr<steam_op_client::SteamOpClient> helper;
    // Shared by every hashing job of every scan.
    const rt::Semaphore hashing{hashing_permits};
    // The state's lock: first come, first served.
    const rt::Semaphore lock{1};
    // How long an uninstall waits for Steam to remove a mod's files.
    std::chrono::milliseconds uninstall_wait{std::chrono::seconds(20)};
    std::chrono::milliseconds uninstall_poll{std::chrono::milliseconds(250)};

    // Only under `lock`.
    ModsState state;

    // The newest snapshot, without the lock.
    SnapshotPtr snapshot() const;
    // A reader woken at each publish.
    rt::WatchReceiver<SnapshotPtr> subscribe() const;

    std::optional<BackupSettings> backup_settings() const;
    void set_backup_settings(std::optional<BackupSettings> s);

    // The check interval; wakes the periodic task when it changes.
    void set_check_interval(std::chrono::seconds interval);
    rt::WatchReceiver<std::uint64_t> interval_changes() const;

    // What removals must respect: the home and data folders, and this
    // Steam's own Workshop content folders.
    RemovalGuard removal_guard() const;

    // Under `lock`: rebuilds what changed and sends the new snapshot.
    void publish();
    // Under `lock`: rebuilds what changed (rows, counts, the hashes and keys
    // in force) without sending it, so that the state reads current at once;
    // the next publish sends it. Every snapshot copies every row, so a run of
    // many small changes (a scan) rebuilds each and publishes now and then.
    void rebuild_touched();
    // Under `lock`: publishes when something changed since the last
    // snapshot went out, so that the rows are current and shown.
    void publish_if_touched();
    // Under `lock`: the ids whose rows must be rebuilt at the next publish.
    void touch(std::uint64_t id);
    void touch_all();

private:
    rt::WatchSender<SnapshotPtr> snapshots_;
    rt::WatchReceiver<SnapshotPtr> first_reader_;
    mutable std::mutex backup_mutex_;
    std::optional<BackupSettings> backup_;
    rt::WatchSender<std::uint64_t> interval_tx_;
    rt::WatchReceiver<std::uint64_t> interval_rx_;
    std::mutex interval_mutex_;
    std::uint64_t interval_version_ = 0;
};

// ---- The states (under the lock) ----

bool is_outdated(const ModsState& s, std::uint64_t id);
std::string mod_display_name(const ModsState& s, std::uint64_t id);
bool keys_accepted_by_server(const ModsState& s, std::uint64_t id,
                             const std::vector<std::string>& server_keys);
ModState server_mod_state(const ModsState& s, const ServerNeed& need,
                          const std::vector<std::string>& server_keys);
ModRow build_row(const ModsState& s, std::uint64_t id);

// ---- Operations ----

// The stored mods converted as the states read them: ids below 0 left out, a
// hash outside 32 bits counts as none.
std::vector<ServerMods> server_mods_from_store(const std::vector<db::ServerModList>& lists);
std::vector<ServerNeed> server_needs_from_store(const std::vector<db::ServerMod>& mods);
std::vector<ProfileMods> profile_mods_from_store(const std::vector<db::ProfileWorkshopIds>& rows);

// Fills the state from the store (marks, Workshop answers, hashes, PBO
// keys, kept versions, collections), then reloads the lists. A failed read
// leaves its part empty and is logged.
boost::asio::awaitable<void> load_mods_state(ModsService& svc);

boost::asio::awaitable<Result<void, db::DbError>> reload_mod_lists(ModsService& svc);

// None when the server's mods were never learnt.
boost::asio::awaitable<std::optional<std::vector<ModState>>>
mods_status_of(ModsService& svc, std::optional<std::vector<ServerNeed>> server_mods,
               std::vector<std::string> key_names);

struct ProfileModNeed {
    std::uint64_t workshop_id = 0;
    std::string name;
};
boost::asio::awaitable<std::vector<ModState>> profile_mods_status(ModsService& svc,
                                                                  std::vector<ProfileModNeed> mods);

// Logs why each missing mod counts as missing.
boost::asio::awaitable<void> check_needed_mods(ModsService& svc, LibraryList libraries,
                                               std::optional<std::vector<ModState>> states);

// The mods service as the Workshop check and the collection look-up see it.
std::shared_ptr<WorkshopFacts> workshop_facts(std::shared_ptr<ModsService> svc);

// A Workshop check asked for now (the Mods screen's check, the tray's
// "Check for mod updates now"): the periodic task's check, at once. Nothing
// is asked when the service has no Workshop.
boost::asio::awaitable<void> check_workshop_now(std::shared_ptr<ModsService> svc,
                                                rt::CancelToken cancel);

} // namespace tarnik::mods
