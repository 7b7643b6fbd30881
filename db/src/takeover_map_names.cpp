// The takeover's phases for player names and for the name and profile
// folder that each Steam account chose per server and per server group.

#include "db/src/takeover_phases.hpp"

#include <algorithm>

namespace tarnik::db {

namespace {

// 0 or 1; anything else is 0.
std::int64_t old_target(const OldRow& row) {
    const auto v = read_old_int(row, "ProfileTarget");
    return v && *v == 1 ? 1 : 0;
}

} // namespace

DbResult<IdMap> map_old_player_names(TakeoverContext& ctx) {
    auto rows = read_old_rows(ctx.source, ctx.reads, "PlayerNames",
                              {"Id", "Name", "CreatedAt", "UpdatedAt"});
    if (!rows)
        return err(std::move(rows).error());
    IdMap map;
    auto insert = ctx.db.prepare("INSERT OR IGNORE INTO player_name (name) VALUES (?1)");
    auto find = ctx.db.prepare("SELECT id FROM player_name WHERE name = ?1");
    for (const auto& row : *rows) {
        const auto id = read_old_int(row, "Id");
        const auto name = utf8_text(read_old_nonblank_text(row, "Name"));
        if (!id || !name)
            continue;
        // Taken as typed: not trimmed, whatever its length.
        insert.reset();
        insert.bind_all(*name);
        insert.run();
        find.reset();
        find.bind_all(*name);
        if (!find.step())
            return err(DbError::binding("a player name wasn't there after it was saved"));
        map[*id] = find.i64(0);
    }
    record_table_count(ctx, "PlayerNames", map.size(), rows->size());
    return map;
}

DbResult<void> map_old_profile_overrides(TakeoverContext& ctx, const IdMap& accounts,
                                         const ServerMaps& servers, const IdMap& names) {
    auto rows = read_old_rows(ctx.source, ctx.reads, "ServerProfileOverrides",
                              {"Id", "SteamAccountId", "ServerId", "UsernameOverride",
                               "ProfilePathOverride", "PlayerNameId", "ProfileTarget", "CreatedAt",
                               "UpdatedAt"});
    if (!rows)
        return err(std::move(rows).error());
    // The choices for the 3.x server whose values were kept come first, so
    // that they win over those of a merged duplicate for the same account.
    std::vector<const OldRow*> ordered;
    for (const auto& row : *rows)
        ordered.push_back(&row);
    std::stable_partition(ordered.begin(), ordered.end(), [&](const OldRow* row) {
        const auto server = read_old_int(*row, "ServerId");
        return server && servers.winner_ids.contains(*server);
    });

    std::uint64_t taken = 0;
    auto insert = ctx.db.prepare(
        "INSERT OR IGNORE INTO server_profile_choice (account_id, server_id, name_override, "
        "profile_path, player_name_id, target) VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
    for (const OldRow* row : ordered) {
        const auto account = mapped_id(accounts, *row, "SteamAccountId");
        const auto server = mapped_id(servers.servers, *row, "ServerId");
        if (!account || !server)
            continue;
        insert.reset();
        insert.bind_all(*account, *server,
                        utf8_text(read_old_nonblank_text(*row, "UsernameOverride")),
                        translate_old_path(ctx.paths, read_old_text(*row, "ProfilePathOverride")),
                        mapped_id(names, *row, "PlayerNameId"), old_target(*row));
        insert.run();
        taken += static_cast<std::uint64_t>(ctx.db.changes());
    }
    record_table_count(ctx, "ServerProfileOverrides", taken, rows->size());
    return {};
}

DbResult<void> map_old_group_profile_overrides(TakeoverContext& ctx, const IdMap& accounts,
                                               const IdMap& groups) {
    auto rows = read_old_rows(ctx.source, ctx.reads, "ServerGroupProfileOverrides",
                              {"Id", "SteamAccountId", "ServerGroupId", "UsernameOverride",
                               "ProfilePathOverride", "ProfileTarget", "CreatedAt", "UpdatedAt"});
    if (!rows)
        return err(std::move(rows).error());
    std::uint64_t taken = 0;
    auto insert = ctx.db.prepare(
        "INSERT OR IGNORE INTO group_profile_choice (account_id, group_id, name_override, "
        "profile_path, target) VALUES (?1, ?2, ?3, ?4, ?5)");
    for (const auto& row : *rows) {
        const auto account = mapped_id(accounts, row, "SteamAccountId");
        const auto group = mapped_id(groups, row, "ServerGroupId");
        if (!account || !group)
            continue;
        insert.reset();
        insert.bind_all(*account, *group,
                        utf8_text(read_old_nonblank_text(row, "UsernameOverride")),
                        translate_old_path(ctx.paths, read_old_text(row, "ProfilePathOverride")),
                        old_target(row));
        insert.run();
        taken += static_cast<std::uint64_t>(ctx.db.changes());
    }
    record_table_count(ctx, "ServerGroupProfileOverrides", taken, rows->size());
    return {};
}

} // namespace tarnik::db
