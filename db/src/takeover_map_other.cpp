// The takeover's phases for offline profiles with their mods, the mod
// backups that still exist, translations with their contributors, and the
// tables that 4.0 leaves behind (counted whole).

#include "db/src/takeover_phases.hpp"

#include "db/src/service.hpp"
#include "rt/src/text.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>

namespace tarnik::db {

namespace fs = std::filesystem;

namespace {

// The folders of Tarnik 3's data folder that the clean-up after the
// takeover moves into the data folder (names as they lie on disk).
constexpr std::string_view kMovedFolders[] = {"Profiles", "backups", "themes"};

// Whether a 3.x path lies in a folder that the clean-up moves into the
// data folder, where translate_old_path puts it.
bool moved_by_cleanup(const WineContext& wine, std::string_view text) {
    // Both separators can occur in a stored path, so slashes become backslashes before the prefix
    // is compared and the first folder is cut out.
    std::string w(trim_unicode_space(text));
    std::replace(w.begin(), w.end(), '/', '\\');
    const auto form =
        fmt::format("C:\\users\\{}\\AppData\\Local\\Qorvex\\Tarnik Client", wine.user);
    // No result means the path lies outside the 3.x data folder, so no folder under it can be one
    // that moves.
    const auto rest = strip_windows_prefix(w, form);
    if (!rest)
        return false;
    std::string_view r = *rest;
    // The rest may still begin with separators; left in place, they would make the first folder
    // read as empty.
    while (r.starts_with('\\'))
        r.remove_prefix(1);
    // With a rest of "Profiles\Main" this gives "Profiles"; without a backslash, find returns npos
    // and the whole rest is taken. The comparison below needs an exact match, upper and lower case
    // included.
    const auto first = r.substr(0, r.find('\\'));
    return std::find(std::begin(kMovedFolders), std::end(kMovedFolders), first) !=
           std::end(kMovedFolders);
}

// The error_code form keeps a path that can't be examined from throwing: it reads as not there,
// and the takeover goes on.
bool is_there(const fs::path& p) {
    std::error_code ec;
    return fs::exists(p, ec);
}

} // namespace

// Works in two passes over the same rows, because a profile may name a template that comes later
// in the table. The returned map, from 3.x id to 4.0 id, holds only profiles that were inserted,
// so whatever looks up a skipped profile finds nothing. The server and group maps must be filled
// before this runs.
DbResult<IdMap> map_old_offline_profiles(TakeoverContext& ctx, const IdMap& servers,
                                         const IdMap& groups) {
    auto rows =
        read_old_rows(ctx.source, ctx.reads, "LocalLaunchProfiles",
                      {"Id", "Name", "DayZVersionType", "IsTemplate", "ParentTemplateId",
                       "ServerId", "ServerGroupId", "FixModsBehaviorOverride", "AutoLaunchAfterFix",
                       "ExtraArgs", "ProfilePathOverride", "IsFavourite", "LastLaunchedAt",
                       "IsDiagnostics", "CreatedAt", "UpdatedAt"});
    if (!rows)
        return err(std::move(rows).error());
    IdMap profiles;
    // The template link isn't among these columns; it stays unset until the second pass below.
    auto insert = ctx.db.prepare(
        "INSERT INTO offline_profile (name, branch, is_template, server_id, group_id, "
        "fix_mods_override, auto_launch_after_fix, extra_args, profile_path, is_favourite, "
        "last_launched_at, is_diagnostics, created_at, auto_launch_override) "
        "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14)");
    for (const auto& row : *rows) {
        const auto id = read_old_int(row, "Id");
        // Without an id nothing could refer to the profile, and a blank name counts as none; such
        // a row is left out here and shows only in the difference between the two counts.
        const auto name = read_old_nonblank_text(row, "Name");
        if (!id || !name)
            continue;
        // Empty when the row holds no choice of its own, which also decides below whether
        // auto_launch_override is set.
        const auto fix = old_choice_of_three(row, "FixModsBehaviorOverride");
        const auto auto_launch = old_flag(row, "AutoLaunchAfterFix");
        insert.reset();
        // The old launch flag is written twice: as it stands to auto_launch_after_fix, and to
        // auto_launch_override only when the row has a fix override. With no override and the flag
        // on, the first is 1 and the second stays null.
        insert.bind_all(utf8_text(*name), old_choice_of_three(row, "DayZVersionType").value_or(0),
                        old_flag(row, "IsTemplate"), mapped_id(servers, row, "ServerId"),
                        mapped_id(groups, row, "ServerGroupId"), fix, auto_launch,
                        utf8_text(read_old_text(row, "ExtraArgs").value_or("")),
                        translate_old_path(ctx.paths, read_old_text(row, "ProfilePathOverride")),
                        old_flag(row, "IsFavourite"), read_old_timestamp(row, "LastLaunchedAt"),
                        old_flag(row, "IsDiagnostics"),
                        read_old_timestamp(row, "CreatedAt").value_or(now_unix_ms()),
                        fix ? std::optional<std::int64_t>(auto_launch) : std::nullopt);
        insert.run();
        // Must be read straight after the insert, before another insert on this connection changes
        // the last row id.
        profiles[*id] = ctx.db.last_insert_rowid();
    }
    // Template links, once every profile has its 4.0 id.
    for (const auto& row : *rows) {
        const auto id = read_old_int(row, "Id");
        // No result when the row names no template or names one that wasn't taken; the profile is
        // then kept without a link.
        const auto parent = mapped_id(profiles, row, "ParentTemplateId");
        if (!id || !parent || !profiles.contains(*id))
            continue;
        ctx.db.execute("UPDATE offline_profile SET parent_template_id = ?2 WHERE id = ?1",
                       profiles.at(*id), *parent);
    }
    record_table_count(ctx, "LocalLaunchProfiles", profiles.size(), rows->size());

    auto mods = read_old_rows(ctx.source, ctx.reads, "LocalLaunchProfileMods",
                              {"Id", "LocalLaunchProfileId", "WorkshopId", "SortOrder", "IsBase",
                               "LocalModPath", "LocalModDisplayName"});
    if (!mods)
        return err(std::move(mods).error());
    // The lists hold pointers into the rows read above, so those rows must neither move nor go
    // away before the loops below are done.
    std::map<std::int64_t, std::vector<const OldRow*>> lists; // by 4.0 profile id
    // A mod whose profile wasn't taken goes into no list, and so counts as dropped.
    for (const auto& row : *mods)
        if (auto profile = mapped_id(profiles, row, "LocalLaunchProfileId"))
            lists[*profile].push_back(&row);
    // A Workshop mod a profile lists twice is taken once, at its first
    // place, and takes no place of its own the second time; the rows then go
    // in many to a statement.
    BatchInsert insert_mod(ctx.db,
                           "INSERT OR IGNORE INTO offline_profile_mod (profile_id, sort_order, "
                           "workshop_id, is_base, local_path, local_display_name)",
                           6);
    for (auto& [profile, list] : lists) {
        // Orders by SortOrder and then by Id, with a missing number read as 0; rows equal in both
        // keep the order they were read in. This must come before the duplicates are removed,
        // since it decides which place is the first.
        std::stable_sort(list.begin(), list.end(), [](const OldRow* a, const OldRow* b) {
            return std::pair(read_old_int(*a, "SortOrder").value_or(0),
                             read_old_int(*a, "Id").value_or(0)) <
                   std::pair(read_old_int(*b, "SortOrder").value_or(0),
                             read_old_int(*b, "Id").value_or(0));
        });
        // Begun afresh for each profile: the same Workshop mod may stand in several profiles, just
        // not twice in one.
        std::set<std::int64_t> listed;
        std::int64_t sort_order = 0;
        for (const OldRow* mod : list) {
            const auto read = read_old_int(*mod, "WorkshopId");
            // A missing, zero or negative id becomes 0, which means no Workshop id. The check for
            // duplicates leaves 0 out, so a profile can hold several such mods.
            const std::int64_t workshop = read && *read > 0 ? *read : 0;
            if (workshop > 0 && !listed.insert(workshop).second)
                continue;
            // Places are numbered anew from 0 without gaps. Sorted Workshop ids 111, 222, 111, 0
            // give 111 place 0, 222 place 1 and the last mod place 2; the second 111 is passed
            // over before the counter moves.
            insert_mod.add(profile, sort_order++, workshop, old_flag(*mod, "IsBase"),
                           translate_old_path(ctx.paths, read_old_text(*mod, "LocalModPath")),
                           utf8_text(read_old_nonblank_text(*mod, "LocalModDisplayName")));
        }
    }
    // The flush has to come before the count is read, or rows still waiting in the batch would be
    // missing from it.
    insert_mod.flush();
    const std::uint64_t taken = insert_mod.inserted();
    record_table_count(ctx, "LocalLaunchProfileMods", taken, mods->size());
    return profiles;
}

// Takes a backup only if its files can be found on disk now, and writes the path that will hold
// once the clean-up has run. A missing backup is no error: it is logged and counted as dropped.
DbResult<void> map_old_mod_backups(TakeoverContext& ctx) {
    auto rows = read_old_rows(ctx.source, ctx.reads, "ModBackups",
                              {"Id", "WorkshopId", "ModHash", "BackupPath", "OriginalPath",
                               "CreatedAt", "IsActive", "BackupSize", "MoveOperation"});
    if (!rows)
        return err(std::move(rows).error());
    std::uint64_t taken = 0;
    auto insert = ctx.db.prepare(
        "INSERT OR IGNORE INTO mod_backup (workshop_id, mod_hash, backup_path, original_path, "
        "created_at, is_active, size, move_operation) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)");
    for (const auto& row : *rows) {
        const auto workshop = read_old_int(row, "WorkshopId");
        const auto hash = read_old_int(row, "ModHash");
        if (!workshop || !hash)
            continue;
        const std::string text = read_old_text(row, "BackupPath").value_or("");
        // The place the backup has in 4.0's terms. It is tried first, and is also the path named
        // in the log when nothing is found.
        const auto translated = translate_old_path(ctx.paths, text);
        if (!translated)
            continue;

        // Where the backup is: at its 4.0 place, or still in the prefix. A
        // backup in a folder the clean-up moves keeps its 4.0 place, which it
        // is moved to; any other keeps the place it was found at, and the
        // clean-up keeps the prefix while a backup lies in it.
        std::optional<std::string> written;
        if (is_there(*translated)) {
            written = translated;
        } else if (ctx.paths.wine) {
            // Only asked when there is a Wine context and the 4.0 place is empty. The path found
            // is stored as text, so one that isn't valid UTF-8 is treated as not found.
            const auto in_prefix = translate_old_path_into_prefix(*ctx.paths.wine, text);
            if (in_prefix && is_there(*in_prefix) && is_valid_utf8(in_prefix->native()))
                written =
                    moved_by_cleanup(*ctx.paths.wine, text) ? *translated : in_prefix->native();
        }
        if (!written) {
            map_logger()->info("a 3.x mod backup no longer exists and is not taken path={}",
                               *translated);
            continue;
        }
        // Only a stored 0 stays 0; every other number, and a missing one, is written as 1.
        const auto move = read_old_int(row, "MoveOperation");
        insert.reset();
        insert.bind_all(
            *workshop, *hash, *written,
            translate_old_path(ctx.paths, read_old_text(row, "OriginalPath")).value_or(""),
            read_old_timestamp(row, "CreatedAt").value_or(now_unix_ms()), old_flag(row, "IsActive"),
            read_old_int(row, "BackupSize").value_or(0), std::int64_t{move && *move == 0 ? 0 : 1});
        insert.run();
        // INSERT OR IGNORE may pass over a row that clashes with one already there; changes() is
        // then 0, so the row isn't counted as taken.
        taken += static_cast<std::uint64_t>(ctx.db.changes());
    }
    record_table_count(ctx, "ModBackups", taken, rows->size());
    return {};
}

// Translations go first because each contributor row needs the new id of its translation. An error
// in reading either table is returned to the caller.
DbResult<void> map_old_translations(TakeoverContext& ctx) {
    auto rows = read_old_rows(
        ctx.source, ctx.reads, "Translations",
        {"Id", "Culture", "Key", "Value", "Context", "CreatedAt", "UpdatedAt", "Notes"});
    if (!rows)
        return err(std::move(rows).error());
    IdMap translations;
    auto insert = ctx.db.prepare("INSERT INTO translation (culture, key, value, context, notes, "
                                 "created_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
    for (const auto& row : *rows) {
        const auto id = read_old_int(row, "Id");
        const auto culture = read_old_nonblank_text(row, "Culture");
        const auto key = read_old_nonblank_text(row, "Key");
        // Culture and key must both hold text, while a missing value or context is written as an
        // empty text further down.
        if (!id || !culture || !key)
            continue;
        insert.reset();
        insert.bind_all(utf8_text(*culture), utf8_text(*key),
                        utf8_text(read_old_text(row, "Value").value_or("")),
                        utf8_text(read_old_text(row, "Context").value_or("")),
                        utf8_text(read_old_nonblank_text(row, "Notes")),
                        read_old_timestamp(row, "CreatedAt").value_or(now_unix_ms()));
        insert.run();
        // Only inserted translations get an entry, so the map's size is also the number taken.
        translations[*id] = ctx.db.last_insert_rowid();
    }
    record_table_count(ctx, "Translations", translations.size(), rows->size());

    auto contributors =
        read_old_rows(ctx.source, ctx.reads, "TranslationContributors",
                      {"Id", "TranslationId", "Name", "Email", "Contribution", "ContributedAt"});
    if (!contributors)
        return err(std::move(contributors).error());
    std::uint64_t taken = 0;
    auto insert_contributor = ctx.db.prepare(
        "INSERT INTO translation_contributor (translation_id, name, email, contribution, "
        "contributed_at) VALUES (?1, ?2, ?3, ?4, ?5)");
    for (const auto& row : *contributors) {
        const auto translation = mapped_id(translations, row, "TranslationId");
        const auto name = read_old_nonblank_text(row, "Name");
        // A contributor goes with the translation: if that was skipped, or the name is blank, this
        // row is skipped too.
        if (!translation || !name)
            continue;
        insert_contributor.reset();
        insert_contributor.bind_all(
            *translation, utf8_text(*name), utf8_text(read_old_nonblank_text(row, "Email")),
            utf8_text(read_old_nonblank_text(row, "Contribution")),
            read_old_timestamp(row, "ContributedAt").value_or(now_unix_ms()));
        insert_contributor.run();
        taken += static_cast<std::uint64_t>(ctx.db.changes());
    }
    record_table_count(ctx, "TranslationContributors", taken, contributors->size());
    return {};
}

DbResult<void> note_unknown_old_tables(TakeoverContext& ctx) {
    for (const auto& table : list_old_tables(ctx.source)) {
        // SQLite ignores ASCII case in table names, so a table spelled "settings" in the old file
        // is still the known "Settings".
        const auto named = [&](std::string_view name) {
            return equal_ignoring_ascii_case(name, table);
        };
        if (std::any_of(ctx.reads.tables_read.begin(), ctx.reads.tables_read.end(),
                        [&](const auto& read) { return named(read.first); }))
            continue;
        // These tables are known and left out on purpose, so they aren't reported as unknown.
        const auto& not_taken = old_tables_not_taken();
        if (std::any_of(not_taken.begin(), not_taken.end(), named))
            continue;
        // SQLite keeps this prefix for its own tables, such as sqlite_sequence; they hold no user
        // data of 3.x.
        if (table.starts_with("sqlite_"))
            continue;
        // Counting uses the name exactly as the old file has it; the cleaned form below is only
        // for the log and the counts.
        auto n = count_old_rows(ctx.source, table);
        if (!n)
            return err(std::move(n).error());
        const std::string name = utf8_text(table);
        map_logger()->info("a 3.x table 4.0 doesn't know is not taken table={} rows={}", name, *n);
        // Two names that differ only in bytes that aren't UTF-8 are one
        // name in client.db, and counted once.
        const auto same =
            std::find_if(ctx.counts.begin(), ctx.counts.end(),
                         [&](const TakeoverCount& c) { return c.source_table == name; });
        // Adds to the entry already there: two such tables of 3 and 4 rows become one entry with 7
        // dropped.
        if (same != ctx.counts.end())
            same->dropped += *n;
        else
            ctx.counts.push_back({name, 0, *n});
    }
    return {};
}

} // namespace tarnik::db
