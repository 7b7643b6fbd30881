/*
 * Keeps the mods service's picture of installed, needed and downloading mods in memory, and
 * derives from it a row per mod, running counts and the snapshots readers get. A change to the
 * state is made while holding `svc.lock`: alter the source data, mark the ids with touch or
 * touch_all, then publish, which rebuilds the marked rows and sends a new snapshot. Loading turns
 * database rows into that source data. The status queries for servers and profiles read the same
 * state under the same lock, and the Workshop check reaches it through a small adapter.
 */
#include "mods/src/service.hpp"

#include "mods/src/download_list.hpp"
#include "rt/src/log.hpp"
#include "rt/src/runtime.hpp"
#include "rt/src/text.hpp"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>
#include <atomic>
#include <limits>

namespace tarnik::mods {

namespace fs = std::filesystem;
namespace asio = boost::asio;

namespace {

const std::shared_ptr<spdlog::logger>& service_log() {
    static const auto log = tarnik::log::get("tarnik_mods::service");
    return log;
}

constexpr auto u32_max = std::numeric_limits<std::uint32_t>::max();

// A value outside 32 bits counts as no hash. A plain cast would cut 4294967296 down to 0 and could
// make other values look like a real hash.
std::optional<std::uint32_t> hash_from_store(const std::optional<std::int64_t>& h) {
    if (!h || *h < 0 || *h > static_cast<std::int64_t>(u32_max))
        return std::nullopt;
    return static_cast<std::uint32_t>(*h);
}

// The record was computed for the installed copy as it is now.
bool record_fits(const db::ModHash& r, const InstalledMod& m) {
    // Two unknown times are equal here, so the size below then decides alone.
    if (r.installed_version != m.time_updated)
        return false;
    // A record with a size needs a copy of that very size; one without fits only a copy whose size
    // is unknown too. A size beyond the signed range turns negative in the cast and is refused.
    if (r.size) {
        return m.size && static_cast<std::int64_t>(*m.size) >= 0 &&
               static_cast<std::int64_t>(*m.size) == *r.size;
    }
    return !m.size;
}

// Each row goes into one status counter, and an installed one also into `installed` and
// `total_bytes`, so an installed mod that waits for its update counts as queued and installed.
// Taking a row out must use the same row that was added, or the unsigned counters would drift or
// wrap below zero.
void count_row(ModsCounts& c, const ModRow& row, bool add) {
    auto bump = [add](std::uint64_t& n, std::uint64_t by = 1) {
        if (add)
            n += by;
        else
            n -= by;
    };
    switch (row.status) {
    case ui::ModStatus::Downloading:
        bump(c.downloading);
        break;
    case ui::ModStatus::Queued:
        bump(c.queued);
        break;
    case ui::ModStatus::Missing:
        bump(c.missing);
        break;
    case ui::ModStatus::OutOfDate:
        bump(c.out_of_date);
        break;
    case ui::ModStatus::Mismatch:
        bump(c.mismatch);
        break;
    case ui::ModStatus::NotChecked:
        bump(c.not_checked);
        break;
    case ui::ModStatus::Unused:
        bump(c.unused);
        break;
    case ui::ModStatus::UpToDate:
        bump(c.up_to_date);
        break;
    }
    if (row.installed) {
        bump(c.installed);
        if (row.installed_size)
            bump(c.total_bytes, *row.installed_size);
    }
}

// These are the same four sources from which the full rebuild gathers its ids. Keep the two alike,
// or a row would come and go depending on which kind of rebuild ran last.
bool wants_row(const ModsState& s, std::uint64_t id) {
    return s.needed_by_servers.count(id) || s.needed_by_profiles.count(id) ||
           s.index.installed.count(id) || s.index.downloads.count(id);
}

// Erasing first means a record that no longer fits leaves no old hash behind. An id enters `keys`
// only after its hash was accepted, so being in `keys` also says that the stored PBO keys belong
// to the copy installed now.
void derive_hash(ModsState& s, std::uint64_t id) {
    s.index.hashes.erase(id);
    s.index.keys.erase(id);
    const auto r = s.hash_records.find(id);
    const auto m = s.index.installed.find(id);
    if (r == s.hash_records.end() || m == s.index.installed.end())
        return;
    if (!record_fits(r->second, m->second) || !r->second.hash)
        return;
    s.index.hashes[id] = *r->second.hash;
    if (r->second.keys_read && s.pbo_records.count(id))
        s.index.keys.insert(id);
}

// `needed_by_servers` holds positions in `server_mods`, not server ids. They go stale as soon as
// that list is replaced, so a replacement must be followed by touch_all before a row or name is
// built from them.
void derive_needs(ModsState& s) {
    s.needed_by_servers.clear();
    s.needed_by_profiles.clear();
    s.collection_of.clear();
    for (std::size_t i = 0; i < s.index.server_mods.size(); ++i)
        for (const auto& m : s.index.server_mods[i].mods) {
            // The servers are visited in order, so looking at the last entry is enough to drop
            // repeats: server 2 listing a mod twice adds 2 once.
            auto& v = s.needed_by_servers[m.workshop_id];
            if (v.empty() || v.back() != i)
                v.push_back(i);
        }
    for (const auto& p : s.index.profile_mods)
        for (auto id : p.workshop_ids) {
            auto& v = s.needed_by_profiles[id];
            if (v.empty() || v.back() != p.profile_id)
                v.push_back(p.profile_id);
        }
    // emplace keeps what is already there, so a mod in two collections gets the title of the one
    // visited first.
    for (const auto& [cid, c] : s.index.collections)
        for (auto id : c.members)
            s.collection_of.emplace(id, c.title);
}

// The hash a server lists for the mod: its first entry of the mod.
std::optional<std::uint32_t> listed_hash(const ServerMods& server, std::uint64_t id) {
    for (const auto& m : server.mods)
        if (m.workshop_id == id)
            return m.hash;
    return std::nullopt;
}

} // namespace

KeptVersion kept_version_from_row(const db::ModBackup& row) {
    KeptVersion k;
    k.mod_hash = row.mod_hash;
    k.backup_path = row.backup_path;
    k.created_at = row.created_at;
    // A negative size becomes 0; cast as it is, -1 would read as 18446744073709551615 bytes.
    k.size = row.size < 0 ? 0 : static_cast<std::uint64_t>(row.size);
    k.used_at = row.used_at;
    return k;
}

// A plain copy would share its rows with the original through their pointers. Here each row gets
// its own allocation; the pointers must not be null.
ModsSnapshot clone_mods_snapshot(const ModsSnapshot& s) {
    ModsSnapshot c = s;
    for (auto& r : c.rows)
        r = std::make_shared<const ModRow>(*r);
    return c;
}

// `own_libraries` is capped by the member `libraries`, because the setup's list has been moved
// from by then. This needs `libraries` to be declared before `own_libraries` in the class, as
// members are initialised in that order. The cap keeps removal_guard's loop inside the list.
ModsService::ModsService(ModsServiceSetup setup)
    : db(std::move(setup.db)), libraries(std::move(setup.libraries)),
      own_libraries(std::min(setup.own_libraries, libraries.size())),
      data_folder(std::move(setup.data_folder)),
      clock(setup.clock ? std::move(setup.clock) : rt::system_clock()),
      workshop(std::move(setup.workshop)),
      check_interval(setup.check_interval ? std::move(setup.check_interval)
                                          : std::make_shared<CheckInterval>()),
      helper(std::move(setup.helper)) {
    // The channel starts with an empty snapshot, so snapshot() has one to give before the first
    // publish.
    auto [tx, rx] = rt::watch<SnapshotPtr>(std::make_shared<const ModsSnapshot>());
    snapshots_ = std::move(tx);
    first_reader_ = std::move(rx);
    auto [itx, irx] = rt::watch<std::uint64_t>(0);
    interval_tx_ = std::move(itx);
    interval_rx_ = std::move(irx);
}

SnapshotPtr ModsService::snapshot() const {
    return snapshots_.borrow();
}

rt::WatchReceiver<SnapshotPtr> ModsService::subscribe() const {
    return snapshots_.subscribe();
}

// Gives a copy, taken under a mutex of its own, so a caller needn't wait for the service's lock.
// Settings that are switched off or name no folder read the same as no settings.
std::optional<BackupSettings> ModsService::backup_settings() const {
    std::lock_guard lk(backup_mutex_);
    if (!backup_ || !backup_->enabled || backup_->folder.empty())
        return std::nullopt;
    return backup_;
}

void ModsService::set_backup_settings(std::optional<BackupSettings> s) {
    std::lock_guard lk(backup_mutex_);
    backup_ = std::move(s);
}

// The interval is stored before the signal goes out, so whoever wakes up reads the new one. What
// is sent is a growing number, not the interval, so setting the same interval twice still sends a
// different value.
void ModsService::set_check_interval(std::chrono::seconds interval) {
    check_interval->set(interval);
    std::uint64_t v;
    {
        std::lock_guard lk(interval_mutex_);
        v = ++interval_version_;
    }
    interval_tx_.send(v);
}

rt::WatchReceiver<std::uint64_t> ModsService::interval_changes() const {
    return interval_tx_.subscribe();
}

// Only the first `own_libraries` entries allow removals. With three libraries and `own_libraries`
// 2, a mod folder in the third is still read as installed, but the guard refuses to delete it
// unless it resolves into one of the first two.
RemovalGuard ModsService::removal_guard() const {
    RemovalGuard g;
    if (!data_folder.empty())
        g.protect.push_back(data_folder);
    for (std::size_t i = 0; i < own_libraries; ++i)
        g.content_folders.push_back(workshop_paths(libraries[i]).content);
    return g;
}

// Only marks the id; the row stays as it was until rebuild_touched or publish runs. Call it with
// the lock held, like the other methods that change `state`.
void ModsService::touch(std::uint64_t id) {
    state.touched.insert(id);
}

void ModsService::touch_all() {
    state.touched_all = true;
}

// `unsent` covers rows that rebuild_touched has already renewed: their marks are cleared by then,
// yet no snapshot has shown them.
void ModsService::publish_if_touched() {
    if (state.touched_all || !state.touched.empty() || state.unsent)
        publish();
}

// Brings the derived data up to date without sending it. After touch the hash and row of the
// marked ids are renewed, but not the needs or collections: a change to `server_mods`,
// `profile_mods` or `collections` therefore calls for touch_all.
void ModsService::rebuild_touched() {
    auto& s = state;
    if (!s.touched_all && s.touched.empty())
        return;
    if (s.touched_all) {
        // The order matters: build_row reads the needs, the hashes and the keys, so these are
        // derived before the first row is built.
        derive_needs(s);
        s.index.hashes.clear();
        s.index.keys.clear();
        for (const auto& [id, _] : s.hash_records)
            derive_hash(s, id);
        s.rows.clear();
        s.counts = {};
        // One sorted set joins the four sources, so a mod found in several gets one row, and each
        // insertion can be hinted at the end of the rows.
        std::set<std::uint64_t> ids;
        for (const auto& [id, _] : s.needed_by_servers)
            ids.insert(id);
        for (const auto& [id, _] : s.needed_by_profiles)
            ids.insert(id);
        for (const auto& [id, _] : s.index.installed)
            ids.insert(id);
        for (const auto& [id, _] : s.index.downloads)
            ids.insert(id);
        for (auto id : ids) {
            auto row = std::make_shared<const ModRow>(build_row(s, id));
            count_row(s.counts, *row, true);
            s.rows.emplace_hint(s.rows.end(), id, std::move(row));
        }
    } else {
        for (auto id : s.touched) {
            derive_hash(s, id);
            if (auto it = s.rows.find(id); it != s.rows.end()) {
                // The old row leaves the counts before it is dropped, with the values it was
                // counted by; the new one is added below. A mod that nothing wants any more ends
                // here without a row.
                count_row(s.counts, *it->second, false);
                s.rows.erase(it);
            }
            if (!wants_row(s, id))
                continue;
            auto row = std::make_shared<const ModRow>(build_row(s, id));
            count_row(s.counts, *row, true);
            s.rows.emplace(id, std::move(row));
        }
    }
    s.touched.clear();
    s.touched_all = false;
    s.unsent = true;
}

// Rebuilds what is marked, then sends a snapshot in any case, even when nothing was. The caller
// holds the lock.
void ModsService::publish() {
    rebuild_touched();
    auto& s = state;
    s.unsent = false;
    auto snap = std::make_shared<ModsSnapshot>();
    snap->publish = ++s.publishes;
    snap->installed_read_at = s.installed_read_at;
    snap->workshop_checked_at = s.workshop_checked_at;
    // The snapshot shares its rows with the state instead of copying them. That works because a
    // rebuild puts a new row in place and never alters one, so a snapshot a reader still holds
    // stays as it was.
    snap->rows.reserve(s.rows.size());
    for (const auto& [_, row] : s.rows)
        snap->rows.push_back(row);
    snap->read_error = s.read_error;
    snap->workshop_report = s.workshop_report;
    snap->counts = s.counts;
    snap->installed_read = s.installed_read;
    snapshots_.send(std::move(snap));
}

bool is_outdated(const ModsState& s, std::uint64_t id) {
    const auto m = s.index.installed.find(id);
    const auto w = s.index.workshop.find(id);
    if (m == s.index.installed.end() || w == s.index.workshop.end())
        return false;
    // Anything unknown on either side gives false, so callers must tell \"not checked\" apart
    // themselves. An installed time of 100 against the Workshop's 200 is outdated; equal times, or
    // a newer installed copy, are not.
    return m->second.time_updated && w->second.found && w->second.time_updated &&
           *m->second.time_updated < *w->second.time_updated;
}

// Tries the Workshop's title, then the first name that isn't empty among the servers listing the
// mod, then the id as text, so the result is never empty. Server positions come from derive_needs
// and must match the current `server_mods`.
std::string mod_display_name(const ModsState& s, std::uint64_t id) {
    if (const auto w = s.index.workshop.find(id);
        w != s.index.workshop.end() && w->second.found && !w->second.title.empty())
        return w->second.title;
    if (const auto n = s.needed_by_servers.find(id); n != s.needed_by_servers.end())
        for (auto i : n->second)
            for (const auto& m : s.index.server_mods[i].mods)
                if (m.workshop_id == id && !m.name.empty())
                    return m.name;
    return std::to_string(id);
}

bool keys_accepted_by_server(const ModsState& s, std::uint64_t id,
                             const std::vector<std::string>& server_keys) {
    // `pbo_records` may still hold the keys of a replaced copy; only `keys` tells that they fit
    // the installed one.
    if (!s.index.keys.count(id))
        return false;
    const auto p = s.pbo_records.find(id);
    return p != s.pbo_records.end() && keys_sign_mod(p->second, server_keys);
}

// The first check that applies decides: download, missing, out of date, mismatch, not checked,
// ready. Moving one changes what the user sees; a mod that is both outdated and different from the
// server's copy, for instance, reads as OutOfDate because an update may settle both.
ModState server_mod_state(const ModsState& s, const ServerNeed& need,
                          const std::vector<std::string>& server_keys) {
    ModState st;
    st.name = need.name;
    st.workshop_id = need.workshop_id;
    st.hash = need.hash.value_or(0);
    const auto id = need.workshop_id;
    // A download wins even over an installed copy, so a mod being updated reads as Queued or
    // Downloading.
    if (const auto d = s.index.downloads.find(id); d != s.index.downloads.end()) {
        st.kind = d->second.started ? ModStateKind::Downloading : ModStateKind::Queued;
        if (d->second.started) {
            st.bytes = d->second.bytes;
            st.total = d->second.total;
        }
        return st;
    }
    const auto m = s.index.installed.find(id);
    if (m == s.index.installed.end()) {
        st.kind = ModStateKind::Missing;
        return st;
    }
    if (is_outdated(s, id)) {
        st.kind = ModStateKind::OutOfDate;
        return st;
    }
    const auto local = s.index.hashes.find(id);
    const bool has_local = local != s.index.hashes.end();
    // A hash of 0 means the server gave none, so there is nothing to contradict. If the server
    // lists 0xA1 and the local hash is 0xB2, it is still no mismatch when the kept version has
    // 0xA1 or the server's keys accept the installed copy.
    if (st.hash != 0 && has_local && local->second != st.hash) {
        const auto b = s.index.backups.find(id);
        const bool kept = b != s.index.backups.end() && b->second.mod_hash == st.hash;
        if (!kept && !keys_accepted_by_server(s, id, server_keys)) {
            st.kind = ModStateKind::Mismatch;
            return st;
        }
    }
    // Here a missing local hash is enough for NotChecked, while build_row asks only for the
    // installed time and the Workshop's answer.
    if (!m->second.time_updated || !s.index.workshop.count(id) || !has_local) {
        st.kind = ModStateKind::NotChecked;
        return st;
    }
    st.kind = ModStateKind::Ready;
    return st;
}

// Fills in the facts first and settles the status last, because each status returns at once: a
// fact set further down would be lacking in rows that return early. It reads the needs and hashes,
// so these must be derived beforehand.
ModRow build_row(const ModsState& s, std::uint64_t id) {
    ModRow row;
    row.workshop_id = id;
    row.name = mod_display_name(s, id);
    const auto m = s.index.installed.find(id);
    const bool installed = m != s.index.installed.end();
    if (installed) {
        row.installed = true;
        row.installed_time = m->second.time_updated;
        row.installed_size = m->second.size;
        row.folder = m->second.folder;
        row.subscribed_by = m->second.subscribed_by;
    }
    if (const auto w = s.index.workshop.find(id); w != s.index.workshop.end()) {
        row.workshop_time = w->second.time_updated;
        row.workshop_size = w->second.file_size;
    }
    // Points into the state and stays null when no server lists the mod; it holds only while the
    // state isn't changed.
    const std::vector<std::size_t>* servers = nullptr;
    if (const auto n = s.needed_by_servers.find(id); n != s.needed_by_servers.end()) {
        servers = &n->second;
        for (auto i : n->second)
            row.servers.push_back(s.index.server_mods[i].server_id);
    }
    if (const auto p = s.needed_by_profiles.find(id); p != s.needed_by_profiles.end())
        row.profiles = p->second;
    const auto local = s.index.hashes.find(id);
    if (local != s.index.hashes.end())
        row.hash = local->second;
    if (const auto b = s.index.backups.find(id); b != s.index.backups.end()) {
        RowBackup rb;
        rb.created_at = b->second.created_at;
        rb.size = b->second.size;
        // Names the servers whose listed hash is that of the kept version, so they could be served
        // by it rather than by the installed copy.
        if (servers)
            for (auto i : *servers)
                if (listed_hash(s.index.server_mods[i], id) == b->second.mod_hash)
                    rb.servers.push_back(s.index.server_mods[i].server_id);
        row.backup = std::move(rb);
    }
    if (const auto c = s.collection_of.find(id); c != s.collection_of.end())
        row.collection = c->second;

    if (const auto d = s.index.downloads.find(id); d != s.index.downloads.end()) {
        if (d->second.started) {
            row.status = ui::ModStatus::Downloading;
            row.bytes = d->second.bytes;
            row.total = d->second.total;
        } else {
            row.status = ui::ModStatus::Queued;
        }
        return row;
    }
    if (!installed) {
        row.status = ui::ModStatus::Missing;
        return row;
    }
    if (is_outdated(s, id)) {
        row.status = ui::ModStatus::OutOfDate;
        return row;
    }
    if (local != s.index.hashes.end() && servers) {
        // The installed time is in seconds and `fetched_at` in milliseconds. A copy from second
        // 1000 is compared only with lists fetched at 1000000 or later; one fetched at 999000, or
        // at an unknown time, is passed over. With no installed time, the lists are compared
        // whatever their age.
        const auto& time = m->second.time_updated;
        for (auto i : *servers) {
            const auto& server = s.index.server_mods[i];
            // A server's list read before this copy was installed may name
            // the version it replaced.
            if (time && (!server.fetched_at || *server.fetched_at < *time * 1000))
                continue;
            const auto h = listed_hash(server, id);
            if (!h || *h == 0 || *h == local->second)
                continue;
            if (keys_accepted_by_server(s, id, server.key_names))
                continue;
            // The loop goes on after a mismatch, so the row names each server that contradicts the
            // copy, not just the first.
            row.mismatch_servers.push_back(server.server_id);
        }
        if (!row.mismatch_servers.empty()) {
            row.status = ui::ModStatus::Mismatch;
            return row;
        }
    }
    // Comes after the mismatch check, so a contradiction with a server shows even before the
    // Workshop has answered.
    if (!m->second.time_updated || !s.index.workshop.count(id)) {
        row.status = ui::ModStatus::NotChecked;
        return row;
    }
    row.status = row.servers.empty() && row.profiles.empty() ? ui::ModStatus::Unused
                                                             : ui::ModStatus::UpToDate;
    return row;
}

std::vector<ServerNeed> server_needs_from_store(const std::vector<db::ServerMod>& mods) {
    std::vector<ServerNeed> out;
    out.reserve(mods.size());
    for (const auto& m : mods) {
        // Negative ids can't be turned into the state's unsigned ones and are left out; 0 is kept
        // here, unlike in a profile's list.
        if (m.workshop_id < 0)
            continue;
        out.push_back(
            ServerNeed{static_cast<std::uint64_t>(m.workshop_id), m.name, hash_from_store(m.hash)});
    }
    return out;
}

std::vector<ServerMods> server_mods_from_store(const std::vector<db::ServerModList>& lists) {
    std::vector<ServerMods> out;
    out.reserve(lists.size());
    for (const auto& l : lists)
        out.push_back(ServerMods{l.server_id, l.server_name, server_needs_from_store(l.mods),
                                 l.mods_fetched_at, l.key_names});
    return out;
}

std::vector<ProfileMods> profile_mods_from_store(const std::vector<db::ProfileWorkshopIds>& rows) {
    std::vector<ProfileMods> out;
    out.reserve(rows.size());
    for (const auto& r : rows) {
        ProfileMods p{r.profile_id, r.name, {}};
        for (auto id : r.workshop_ids)
            if (id > 0)
                p.workshop_ids.push_back(static_cast<std::uint64_t>(id));
        out.push_back(std::move(p));
    }
    return out;
}

// Fills a fresh state from the database. The six reads run without the lock, and each may fail
// alone: that is logged, its part of the state stays as it was, and the others still go in.
asio::awaitable<void> load_mods_state(ModsService& svc) {
    auto marks = co_await db::load_unsubscribed_mods(svc.db);
    auto items = co_await db::load_workshop_items(svc.db);
    auto hashes = co_await db::load_mod_hashes(svc.db);
    auto pbos = co_await db::load_mod_pbo_keys(svc.db);
    auto backups = co_await db::load_mod_backups(svc.db);
    auto collections = co_await db::load_mod_collections(svc.db);
    auto warn = [](const char* what, const db::DbError& e) {
        service_log()->warn("couldn't read {}: {}", what, e.display());
    };
    {
        auto held = co_await svc.lock.acquire();
        auto& s = svc.state;
        // Ids and sizes are signed in the store and unsigned in the state, so each block filters
        // out the ids that don't convert before casting them.
        if (marks) {
            for (auto id : *marks)
                if (id > 0)
                    s.uninstalled_marks.insert(static_cast<std::uint64_t>(id));
        } else {
            warn("the uninstalled mods", marks.error());
        }
        if (items) {
            for (const auto& row : *items)
                if (row.workshop_id >= 0)
                    s.index.workshop[static_cast<std::uint64_t>(row.workshop_id)] =
                        workshop_item_to_info(row);
        } else {
            warn("the Workshop's answers", items.error());
        }
        if (hashes) {
            for (const auto& h : *hashes)
                if (h.workshop_id >= 0)
                    s.hash_records[static_cast<std::uint64_t>(h.workshop_id)] = h;
        } else {
            warn("the mods' hashes", hashes.error());
        }
        if (pbos) {
            for (auto& p : *pbos)
                if (p.workshop_id >= 0)
                    s.pbo_records[static_cast<std::uint64_t>(p.workshop_id)] = std::move(p.pbos);
        } else {
            warn("the mods' keys", pbos.error());
        }
        if (backups) {
            for (const auto& b : *backups)
                if (b.workshop_id >= 0)
                    s.index.backups[static_cast<std::uint64_t>(b.workshop_id)] =
                        kept_version_from_row(b);
        } else {
            warn("the kept versions", backups.error());
        }
        if (collections) {
            for (const auto& c : *collections) {
                if (c.workshop_id <= 0)
                    continue;
                KeptCollection k{c.title, {}};
                for (auto id : c.items)
                    if (id > 0)
                        k.members.push_back(static_cast<std::uint64_t>(id));
                s.index.collections[static_cast<std::uint64_t>(c.workshop_id)] = std::move(k);
            }
        } else {
            warn("the kept collections", collections.error());
        }
        // This first snapshot goes out before the servers' and profiles' lists are read, so the
        // rest needn't wait for them.
        svc.touch_all();
        svc.publish();
    }
    // Runs after the block above has let go of the lock, because reload_mod_lists takes it itself.
    // It publishes again once the needs are known.
    if (auto r = co_await reload_mod_lists(svc); !r)
        service_log()->warn("couldn't read the servers' mods: {}", r.error().display());
}

// Replaces both lists or neither. If either read fails, the earlier lists stay in use,
// `lists_loaded` turns false and the error goes to the caller; the profiles aren't even read when
// the servers' lists failed.
asio::awaitable<Result<void, db::DbError>> reload_mod_lists(ModsService& svc) {
    auto lists = co_await db::load_server_mod_lists(svc.db);
    std::optional<db::DbError> failure;
    Result<std::vector<db::ProfileWorkshopIds>, db::DbError> profiles =
        std::vector<db::ProfileWorkshopIds>{};
    if (lists)
        profiles = co_await db::load_offline_profile_workshop_ids(svc.db);
    if (!lists)
        failure = lists.error();
    else if (!profiles)
        failure = profiles.error();
    if (failure) {
        auto held = co_await svc.lock.acquire();
        svc.state.lists_loaded = false;
        co_return err(std::move(*failure));
    }
    // The conversion is done before taking the lock, which is then held only for the exchange and
    // the publish.
    auto servers = server_mods_from_store(*lists);
    auto profile_mods = profile_mods_from_store(*profiles);
    auto held = co_await svc.lock.acquire();
    svc.state.index.server_mods = std::move(servers);
    svc.state.index.profile_mods = std::move(profile_mods);
    svc.state.lists_loaded = true;
    // Needed in the same hold of the lock as the exchange: until the needs are derived again,
    // `needed_by_servers` has positions of the old list.
    svc.touch_all();
    svc.publish();
    co_return Result<void, db::DbError>{};
}

asio::awaitable<std::optional<std::vector<ModState>>>
mods_status_of(ModsService& svc, std::optional<std::vector<ServerNeed>> server_mods,
               std::vector<std::string> key_names) {
    // No list gives no answer, which differs from an empty list: that gives an empty vector of
    // states.
    if (!server_mods)
        co_return std::nullopt;
    // One hold for the whole list, so the states of all its mods describe the same moment.
    auto held = co_await svc.lock.acquire();
    std::vector<ModState> out;
    out.reserve(server_mods->size());
    for (const auto& need : *server_mods)
        out.push_back(server_mod_state(svc.state, need, key_names));
    co_return out;
}

// A profile has no server to disagree with, so Mismatch and NotChecked don't occur: an installed
// mod that isn't known to be outdated is Ready, even with no Workshop answer or local hash.
asio::awaitable<std::vector<ModState>> profile_mods_status(ModsService& svc,
                                                           std::vector<ProfileModNeed> mods) {
    auto held = co_await svc.lock.acquire();
    const auto& s = svc.state;
    std::vector<ModState> out;
    out.reserve(mods.size());
    for (const auto& need : mods) {
        ModState st;
        st.name = need.name;
        st.workshop_id = need.workshop_id;
        if (const auto h = s.index.hashes.find(need.workshop_id); h != s.index.hashes.end())
            st.hash = h->second;
        if (const auto d = s.index.downloads.find(need.workshop_id); d != s.index.downloads.end()) {
            st.kind = d->second.started ? ModStateKind::Downloading : ModStateKind::Queued;
            if (d->second.started) {
                st.bytes = d->second.bytes;
                st.total = d->second.total;
            }
        } else if (!s.index.installed.count(need.workshop_id)) {
            st.kind = ModStateKind::Missing;
        } else if (is_outdated(s, need.workshop_id)) {
            st.kind = ModStateKind::OutOfDate;
        } else {
            st.kind = ModStateKind::Ready;
        }
        out.push_back(std::move(st));
    }
    co_return out;
}

namespace {

// What one library's disk shows for a mod that counts as missing. `game_files` can be true only
// when `usable` is.
struct Finding {
    fs::path library;
    fs::path folder;
    bool usable = false;
    bool game_files = false;
};

} // namespace

// Only explains, in the log, why needed mods count as missing; it changes nothing in the state.
// What it needs of the state is copied under the lock, and the disk is then looked at on the
// blocking pool without it.
asio::awaitable<void> check_needed_mods(ModsService& svc, LibraryList libraries,
                                        std::optional<std::vector<ModState>> states) {
    if (!states)
        co_return;
    std::vector<std::uint64_t> missing;
    for (const auto& s : *states)
        if (s.kind == ModStateKind::Missing)
            missing.push_back(s.workshop_id);
    if (missing.empty())
        co_return;
    std::set<fs::path> read;
    std::set<std::uint64_t> marked;
    {
        auto held = co_await svc.lock.acquire();
        // A library is in here once it has been read successfully, even if its latest reading
        // failed.
        for (const auto& [lib, _] : svc.state.library_readings)
            read.insert(lib);
        for (auto id : missing)
            if (svc.state.uninstalled_marks.count(id))
                marked.insert(id);
    }
    auto look = [missing, libraries] {
        std::map<std::uint64_t, std::vector<Finding>> found;
        for (auto id : missing)
            for (const auto& lib : libraries) {
                const auto content = workshop_paths(lib).content;
                const auto folder = content / std::to_string(id);
                if (!path_present(folder))
                    continue;
                Finding f{lib, folder, usable_mod_dir(folder, content), false};
                // An unusable folder isn't looked into, so a link that leads nowhere or back into
                // itself isn't followed.
                f.game_files = f.usable && looks_like_mod(folder);
                found[id].push_back(std::move(f));
            }
        return found;
    };
    auto findings = co_await rt::spawn_blocking(std::move(look));

    std::vector<std::string> library_texts;
    for (const auto& lib : libraries)
        library_texts.push_back(utf8_lossy(lib.native()));
    for (auto id : missing) {
        std::string reason;
        // The mark is asked first, since it hides a mod whether or not its folder is on disk.
        if (marked.count(id)) {
            reason = "hidden: marked uninstalled earlier, and Steam's manifest doesn't list it "
                     "subscribed (MODS-072)";
        } else if (findings && findings->count(id)) {
            // A mod may lie in several libraries; each gets its own reason, joined by semicolons.
            for (const auto& f : findings->at(id)) {
                if (!reason.empty())
                    reason += "; ";
                reason += utf8_lossy(f.folder.native()) + ": ";
                if (!read.count(f.library))
                    reason += "its library couldn't be read";
                else if (!f.usable)
                    reason += "a link that isn't followed (it leads back into itself, or nowhere)";
                else if (f.game_files)
                    reason += "on disk with game files, yet not in the list read";
                else
                    reason += "no game files in dta, addons or bin, and no manifest entry "
                              "(MODS-008)";
            }
        } else {
            reason =
                fmt::format("no folder for it in any library read ({} of them)", libraries.size());
        }
        service_log()->warn("a mod this server needs counts as missing: {} id={} libraries={}",
                            reason, id, fmt::join(library_texts, ", "));
    }
}

namespace {

// Lets the Workshop check read and update the service's state without knowing the service. Each
// method takes the lock for its own duration, so the check holds none between calls, and must not
// be run by someone who holds it.
class ServiceFacts final : public WorkshopFacts {
public:
    explicit ServiceFacts(std::shared_ptr<ModsService> svc) : svc_(std::move(svc)) {}

    // The ids may repeat: a mod that is installed and listed by two servers appears three times.
    asio::awaitable<std::vector<std::uint64_t>> known_workshop_ids() override {
        auto held = co_await svc_->lock.acquire();
        const auto& s = svc_->state;
        std::vector<std::uint64_t> ids;
        for (const auto& [id, _] : s.index.installed)
            ids.push_back(id);
        for (const auto& server : s.index.server_mods)
            for (const auto& m : server.mods)
                ids.push_back(m.workshop_id);
        for (const auto& p : s.index.profile_mods)
            ids.insert(ids.end(), p.workshop_ids.begin(), p.workshop_ids.end());
        co_return ids;
    }

    asio::awaitable<void> workshop_checked(std::vector<db::WorkshopItem> rows,
                                           WorkshopReport report) override {
        auto held = co_await svc_->lock.acquire();
        auto& s = svc_->state;
        for (const auto& row : rows)
            if (row.workshop_id >= 0)
                s.index.workshop[static_cast<std::uint64_t>(row.workshop_id)] =
                    workshop_item_to_info(row);
        // With no rows the time of the last check stays, but the report below is replaced all the
        // same.
        if (!rows.empty())
            s.workshop_checked_at = report.checked_at;
        // Counted after the new rows are in, as is_outdated reads them. It covers the whole
        // installed list, not just the mods in `rows`, and replaces the count the report came
        // with.
        std::size_t outdated = 0;
        for (const auto& [id, _] : s.index.installed)
            if (is_outdated(s, id))
                ++outdated;
        report.outdated = outdated;
        s.workshop_report = std::move(report);
        svc_->touch_all();
        svc_->publish();
    }

    asio::awaitable<std::vector<MemberFacts>>
    member_facts(std::vector<std::uint64_t> ids) override {
        auto held = co_await svc_->lock.acquire();
        const auto& s = svc_->state;
        std::vector<MemberFacts> out;
        out.reserve(ids.size());
        for (auto id : ids)
            out.push_back(MemberFacts{mod_display_name(s, id), s.index.installed.count(id) > 0,
                                      is_outdated(s, id)});
        co_return out;
    }

private:
    std::shared_ptr<ModsService> svc_;
};

} // namespace

// The adapter shares ownership, so the service lives at least as long as the facts do.
std::shared_ptr<WorkshopFacts> workshop_facts(std::shared_ptr<ModsService> svc) {
    return std::make_shared<ServiceFacts>(std::move(svc));
}

// Holding the service by value keeps it alive while the check, which is given parts of it by
// dereferenced pointers, is suspended. Without a Workshop or an interval there is nothing to run,
// and it returns at once.
asio::awaitable<void> check_workshop_now(std::shared_ptr<ModsService> svc, rt::CancelToken cancel) {
    if (!svc || !svc->workshop || !svc->check_interval)
        co_return;
    auto facts = workshop_facts(svc);
    auto check =
        workshop_check(*svc->workshop, *facts, svc->db, *svc->check_interval, std::move(cancel));
    // `facts` is a local that the check uses, so the check has to be awaited here rather than
    // handed out to run on its own.
    co_await std::move(check);
}

} // namespace tarnik::mods
