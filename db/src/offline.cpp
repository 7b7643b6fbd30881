/*
 * Stores offline profiles with their ordered mod lists and keeps the link from variants to their
 * modpack. A save or an import passes through write_offline_profile to write_profile, which checks
 * and tidies the record, writes its row and then replaces its mod list. When a profile is deleted
 * or saved as something other than a modpack, its mods are first copied into the profiles that
 * build on it; this must happen while its own mod rows still exist. Loading reads the rows first
 * and then fills in each list by position.
 */
#include "db/src/offline.hpp"
#include "db/src/servers_text.hpp"

#include <algorithm>
#include <unordered_set>

namespace tarnik::db {

namespace asio = boost::asio;

namespace {

// Makes blank text and absent text the same, so the columns hold NULL or something visible: "  "
// gives nothing and " a b " gives "a b".
std::optional<std::string> trimmed_or_null(const std::optional<std::string>& v) {
    if (!v)
        return std::nullopt;
    auto t = trim_white_space(*v);
    if (t.empty())
        return std::nullopt;
    return std::string(t);
}

// Copies the modpack's mod rows into one profile that named it: every local
// mod, and every Workshop mod it lacks, 100000 positions ahead of its own rows
// so that the copies load first and its own positions stay.
constexpr const char* kCopyModsIntoVariant =
    "INSERT INTO offline_profile_mod (profile_id, sort_order, workshop_id, local_path, "
    "local_display_name) SELECT ?2, m.sort_order - 100000, m.workshop_id, m.local_path, "
    "m.local_display_name FROM offline_profile_mod m WHERE m.profile_id = ?1 AND "
    "(m.workshop_id = 0 OR NOT EXISTS (SELECT 1 FROM offline_profile_mod x "
    "WHERE x.profile_id = ?2 AND x.workshop_id = m.workshop_id))";

// The numbers are positions in the SELECT of load_offline_profiles, so a column added there in the
// middle shifts the ones here. The mod list is left empty for the caller to fill.
OfflineProfile read_profile_row(const Statement& s) {
    OfflineProfile p;
    p.id = s.i64(0);
    p.name = s.text(1);
    bool is_template = s.i64(2) != 0;
    p.parent_template_id = s.opt_i64(3);
    // The kind is derived from two columns, and the template flag wins: a row with the flag and a
    // parent reads as a modpack. Only a row with neither is plain.
    p.kind = is_template            ? ProfileKind::Modpack
             : p.parent_template_id ? ProfileKind::Variant
                                    : ProfileKind::Plain;
    p.branch = s.i64(4);
    p.is_diagnostics = s.i64(5) != 0;
    p.extra_args = s.text(6);
    p.player_name = s.opt_text(7);
    p.profile_path = s.opt_text(8);
    p.fix_mods_override = s.opt_i64(9);
    p.auto_launch_override = s.get<std::optional<bool>>(10);
    p.overlay = s.get<std::optional<bool>>(11);
    p.is_favourite = s.i64(12) != 0;
    p.last_launched_at = s.opt_i64(13);
    p.saved_at = s.opt_i64(14);
    return p;
}

// The refusals need no database, so they are known before anything is sent.
DbResult<Unit> check_profile(const OfflineProfile& profile) {
    if (trim_white_space(profile.name).empty())
        return err(DbError::refused("a profile needs a name"));
    // This tests only that a parent is given, not that the id names an existing modpack.
    if (profile.kind == ProfileKind::Variant && !profile.parent_template_id)
        return err(DbError::refused("a variant needs its modpack"));
    return Unit{};
}

// Writes on the caller's connection and returns the row's id, new or given. Database errors leave
// as DbException, which write_offline_profile turns into a result.
DbResult<std::int64_t> write_profile(Connection& c, const OfflineProfile& profile,
                                     std::int64_t now) {
    // The check is repeated here because write_offline_profile can be called directly, without the
    // early check of save_offline_profile.
    if (auto ok = check_profile(profile); !ok)
        return err(std::move(ok).error());
    auto name = trim_white_space(profile.name);

    // The parent is stored for a variant only; an id left over in a plain profile or a modpack is
    // written as NULL, so that the kind reads back as it was saved.
    std::optional<std::int64_t> parent;
    if (profile.kind == ProfileKind::Variant)
        parent = profile.parent_template_id;
    bool is_template = profile.kind == ProfileKind::Modpack;
    // A branch outside 0 to 2 is moved to the nearest end: -1 is stored as 0 and 5 as 2.
    auto branch = std::clamp<std::int64_t>(profile.branch, 0, 2);
    std::string extra_args(trim_white_space(profile.extra_args));
    auto profile_path = trimmed_or_null(profile.profile_path);
    auto player_name = trimmed_or_null(profile.player_name);

    std::int64_t id = profile.id;
    // Both statements below number these thirteen values alike, from ?1 for the name to ?13 for
    // the time. A new column has to be added here and in both SQL texts at the same position.
    auto bind_columns = [&](Statement& s) {
        s.bind_all(name, branch, is_template, parent, profile.fix_mods_override, extra_args,
                   profile_path, profile.is_favourite, profile.is_diagnostics, player_name,
                   profile.auto_launch_override, profile.overlay, now);
    };
    // An id below 1 means a new profile. The insert uses ?13 for both saved_at and created_at,
    // while the update leaves created_at and last_launched_at alone.
    if (id < 1) {
        auto s =
            c.prepare("INSERT INTO offline_profile (name, branch, is_template, parent_template_id, "
                      "fix_mods_override, extra_args, profile_path, is_favourite, is_diagnostics, "
                      "player_name, auto_launch_override, overlay, saved_at, created_at) "
                      "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?13)");
        bind_columns(s);
        s.run();
        // The id must be read before the mod rows go in, because each of those inserts changes the
        // last row id.
        id = c.last_insert_rowid();
    } else {
        auto s = c.prepare(
            "UPDATE offline_profile SET name = ?1, branch = ?2, is_template = ?3, "
            "parent_template_id = ?4, fix_mods_override = ?5, extra_args = ?6, profile_path = ?7, "
            "is_favourite = ?8, is_diagnostics = ?9, player_name = ?10, "
            "auto_launch_override = ?11, overlay = ?12, saved_at = ?13 WHERE id = ?14");
        bind_columns(s);
        s.bind(14, id);
        s.run();
    }

    if (!is_template) {
        // Profiles that still build on this one keep the mods they were built
        // on: the copies go in before this profile's own list is replaced.
        std::vector<std::int64_t> detached;
        // The ids are collected before anything is changed, because the loop below clears the very
        // column that this query filters on.
        auto q = c.query("SELECT id FROM offline_profile WHERE parent_template_id = ?1", id);
        while (q.step())
            detached.push_back(q.i64(0));
        for (auto v : detached) {
            // Mods at positions 0 and 1 arrive at -100000 and -99999, ahead of the profile's own
            // list, which starts at 0.
            c.execute(kCopyModsIntoVariant, id, v);
            c.execute("UPDATE offline_profile SET parent_template_id = NULL WHERE id = ?1", v);
        }
    }

    // The list is replaced whole and numbered again from 0, which also brings rows copied in
    // earlier at negative positions back to plain numbering once the profile is saved.
    c.execute("DELETE FROM offline_profile_mod WHERE profile_id = ?1", id);
    auto ins = c.prepare("INSERT INTO offline_profile_mod (profile_id, sort_order, workshop_id, "
                         "local_path, local_display_name) VALUES (?1, ?2, ?3, ?4, ?5)");
    std::unordered_set<std::int64_t> seen;
    std::int64_t position = 0;
    for (const auto& m : profile.mods) {
        // Ids below 1 all become 0, the mark of a local mod, and those are never taken for
        // repeats. The ids 5, 0, 5, 9, 0 are stored as 5, 0, 9, 0 at positions 0 to 3: the first 5
        // keeps its place, and the skipped one leaves no gap.
        std::int64_t workshop_id = m.workshop_id < 1 ? 0 : m.workshop_id;
        if (workshop_id > 0 && !seen.insert(workshop_id).second)
            continue;
        ins.reset();
        ins.bind_all(id, position, workshop_id, m.local_path, m.local_display_name);
        ins.run();
        ++position;
    }
    return id;
}

} // namespace

// Lets code that already holds a connection write a profile as part of its own work. Statements
// that ran before a failure are not undone here, so the caller must pass the error on and not
// carry on as if nothing had been written.
DbResult<std::int64_t> write_offline_profile(Connection& c, const OfflineProfile& profile,
                                             std::int64_t now) {
    try {
        return write_profile(c, profile, now);
    } catch (DbException& e) {
        return err(std::move(e.error));
    }
}

asio::awaitable<DbResult<std::vector<OfflineProfile>>>
load_offline_profiles(const DatabaseService& db) {
    auto body = [](Connection& c) -> DbResult<std::vector<OfflineProfile>> {
        std::vector<OfflineProfile> out;
        auto s = c.prepare(
            "SELECT id, name, is_template, parent_template_id, branch, is_diagnostics, extra_args, "
            "player_name, profile_path, fix_mods_override, auto_launch_override, overlay, "
            "is_favourite, last_launched_at, saved_at FROM offline_profile "
            "ORDER BY name COLLATE NOCASE");
        while (s.step())
            out.push_back(read_profile_row(s));
        // Sorting by position puts the negative positions of copied mods before the profile's own.
        auto mods = c.prepare("SELECT workshop_id, local_path, local_display_name "
                              "FROM offline_profile_mod WHERE profile_id = ?1 ORDER BY sort_order");
        for (auto& p : out) {
            mods.reset();
            mods.bind(1, p.id);
            while (mods.step())
                p.mods.push_back({mods.i64(0), mods.opt_text(1), mods.opt_text(2)});
        }
        return out;
    };
    co_return co_await db.read(std::move(body));
}

asio::awaitable<DbResult<std::vector<ProfileWorkshopIds>>>
load_offline_profile_workshop_ids(const DatabaseService& db) {
    auto body = [](Connection& c) -> DbResult<std::vector<ProfileWorkshopIds>> {
        std::vector<ProfileWorkshopIds> out;
        // The inner join leaves out profiles without a Workshop mod. Sorting by profile id keeps
        // the rows of one profile together, so comparing with the last entry is enough to group
        // them.
        auto s = c.prepare("SELECT p.id, p.name, m.workshop_id FROM offline_profile p "
                           "JOIN offline_profile_mod m ON m.profile_id = p.id "
                           "WHERE m.workshop_id > 0 ORDER BY p.id, m.sort_order");
        while (s.step()) {
            auto id = s.i64(0);
            if (out.empty() || out.back().profile_id != id)
                out.push_back({id, s.text(1), {}});
            out.back().workshop_ids.push_back(s.i64(2));
        }
        return out;
    };
    co_return co_await db.read(std::move(body));
}

asio::awaitable<DbResult<std::int64_t>> save_offline_profile(const DatabaseService& db,
                                                             OfflineProfile profile) {
    // This has to come before the profile is moved into the lambda below.
    if (auto ok = check_profile(profile); !ok)
        co_return err(std::move(ok).error());
    auto body = [profile = std::move(profile)](Connection& c) -> DbResult<std::int64_t> {
        // The time is taken when the body runs, not when the save was asked for.
        return write_offline_profile(c, profile, now_unix_ms());
    };
    co_return co_await db.write(std::move(body));
}

asio::awaitable<DbResult<std::vector<std::int64_t>>>
import_offline_profiles(const DatabaseService& db, std::vector<OfflineProfile> profiles) {
    // Every variant of a batch gets a parent or becomes plain, so a missing
    // name is the one refusal that can be known before sending.
    for (const auto& p : profiles)
        if (trim_white_space(p.name).empty())
            co_return err(DbError::refused("a profile needs a name"));
    auto body = [profiles =
                     std::move(profiles)](Connection& c) -> DbResult<std::vector<std::int64_t>> {
        // One time serves the whole batch, so its profiles share the same saved_at and created_at.
        auto now = now_unix_ms();
        // A variant joins the nearest modpack before it in the list, so the order of the batch
        // carries meaning. For modpack A, variant b, plain c, variant d, both b and d get A's new
        // id; a variant ahead of the first modpack becomes plain.
        std::optional<std::int64_t> last_modpack;
        std::vector<std::int64_t> ids;
        // The captured list is const inside the lambda, so each profile is copied before its id,
        // kind and parent are changed.
        for (auto p : profiles) {
            // An id that came with the profile could match an existing row and overwrite it; 0
            // forces an insert.
            p.id = 0;
            if (p.kind == ProfileKind::Variant) {
                if (last_modpack)
                    p.parent_template_id = last_modpack;
                else
                    p.kind = ProfileKind::Plain;
            }
            auto r = write_offline_profile(c, p, now);
            if (!r)
                return err(std::move(r).error());
            if (p.kind == ProfileKind::Modpack)
                last_modpack = *r;
            ids.push_back(*r);
        }
        return ids;
    };
    co_return co_await db.write(std::move(body));
}

asio::awaitable<DbResult<Unit>> delete_offline_profile(const DatabaseService& db, std::int64_t id) {
    auto body = [id](Connection& c) -> DbResult<Unit> {
        // Applies the rule of kCopyModsIntoVariant to all variants in one statement, so a change
        // to one belongs in the other too. It must run before the delete, which takes the source
        // rows away. If the modpack has mods 5 and 7 at positions 0 and 1 and a variant already
        // has 7, the variant gains only 5, at -100000.
        c.execute("INSERT INTO offline_profile_mod (profile_id, sort_order, workshop_id, "
                  "local_path, local_display_name) SELECT v.id, m.sort_order - 100000, "
                  "m.workshop_id, m.local_path, m.local_display_name FROM offline_profile v "
                  "JOIN offline_profile_mod m ON m.profile_id = ?1 "
                  "WHERE v.parent_template_id = ?1 AND (m.workshop_id = 0 OR NOT EXISTS "
                  "(SELECT 1 FROM offline_profile_mod x WHERE x.profile_id = v.id "
                  "AND x.workshop_id = m.workshop_id))",
                  id);
        // The foreign keys do the rest: the mods and overlay rows go with the
        // profile, and its variants lose their parent.
        c.execute("DELETE FROM offline_profile WHERE id = ?1", id);
        return Unit{};
    };
    co_return co_await db.write(std::move(body));
}

asio::awaitable<DbResult<Unit>> set_offline_profile_favourite(const DatabaseService& db,
                                                              std::int64_t id, bool favourite) {
    auto body = [id, favourite](Connection& c) -> DbResult<Unit> {
        // Only the flag changes; saved_at stays, so marking a favourite does not count as a save.
        c.execute("UPDATE offline_profile SET is_favourite = ?2 WHERE id = ?1", id, favourite);
        return Unit{};
    };
    co_return co_await db.write(std::move(body));
}

asio::awaitable<DbResult<Unit>> mark_offline_profile_launched(const DatabaseService& db,
                                                              std::int64_t id, std::int64_t at) {
    auto body = [id, at](Connection& c) -> DbResult<Unit> {
        c.execute("UPDATE offline_profile SET last_launched_at = ?2 WHERE id = ?1", id, at);
        return Unit{};
    };
    co_return co_await db.write(std::move(body));
}

} // namespace tarnik::db
