// The schema steps on real files: a new file and files left at every earlier
// step reach the last step with the same layout and keep their rows; the
// steps' data moves; the runner's refusals and its rollback.

#include "db/src/schema.hpp"
#include "db/tests/log_capture.hpp"
#include "db/tests/support.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <set>

namespace tarnik::db::test {
namespace {

constexpr std::int64_t kLast = 26;

Connection open_raw(const std::filesystem::path& path) {
    auto c = Connection::open(path.string(), kOpenReadWrite | kOpenCreate);
    EXPECT_TRUE(c.ok()) << (c.ok() ? "" : c.error().display());
    Connection conn = std::move(c).value();
    // The files are thrown away: no need to wait for the disk.
    conn.exec("PRAGMA foreign_keys = ON; PRAGMA synchronous = OFF");
    return conn;
}

std::vector<SchemaStep> first_steps(std::int64_t n) {
    const auto& all = schema_steps();
    return {all.begin(), all.begin() + n};
}

// A file at version `n`, made by applying only the first n steps.
Connection file_at_step(const std::filesystem::path& path, std::int64_t n) {
    Connection conn = open_raw(path);
    auto r = apply_schema_steps(conn, first_steps(n));
    EXPECT_TRUE(r.ok()) << (r.ok() ? "" : r.error().display());
    return conn;
}

void apply_up_to(Connection& conn, std::int64_t n) {
    auto r = apply_schema_steps(conn, first_steps(n));
    ASSERT_TRUE(r.ok()) << r.error().display();
}

std::int64_t count(Connection& conn, const std::string& sql) {
    return conn.query_one<std::int64_t>(sql);
}

std::int64_t user_version(Connection& conn) {
    return conn.query_one<std::int64_t>("PRAGMA user_version");
}

std::string columns_of(Connection& conn, const std::string& table) {
    std::string out;
    auto s = conn.prepare("SELECT name FROM pragma_table_info(?1) ORDER BY cid");
    s.bind(1, table);
    while (s.step())
        out += (out.empty() ? "" : " ") + s.text(0);
    return out;
}

// The dropped-settings rows as "account|key|value" lines ("-" for the global
// row), in insertion order.
std::vector<std::string> dropped_rows(Connection& conn) {
    std::vector<std::string> out;
    auto s = conn.prepare("SELECT account_id, key, value FROM setting_dropped ORDER BY rowid");
    while (s.step()) {
        const auto account = s.opt_i64(0);
        out.push_back(fmt::format("{}|{}|{}", account ? std::to_string(*account) : "-", s.text(1),
                                  s.text(2)));
    }
    return out;
}

std::string read_bytes(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

const std::set<std::string> kFinalTables = {
    "account_notice_setting",
    "app_setting",
    "appearance_setting",
    "discord_account_setting",
    "discover_address",
    "discover_list",
    "discover_list_item",
    "discover_listing",
    "discover_listing_mod",
    "discover_listing_owner",
    "discover_state",
    "discover_view",
    "group_profile_choice",
    "last_session",
    "launch_option_setting",
    "launch_setting",
    "mod_backup",
    "mod_backup_setting",
    "mod_check_found",
    "mod_check_unreadable",
    "mod_collection",
    "mod_collection_item",
    "mod_fix_setting",
    "mod_hash",
    "mod_last_used",
    "mod_pbo",
    "mod_pbo_key",
    "mods_view",
    "mouse_setting",
    "offline_profile",
    "offline_profile_mod",
    "overlay_item",
    "overlay_setting",
    "path_setting",
    "play_time",
    "player_name",
    "player_setting",
    "secret",
    "server",
    "server_group",
    "server_key",
    "server_last_known",
    "server_mod",
    "server_profile_choice",
    "servers_view",
    "setting_dropped",
    "steam_account",
    "store_identity",
    "takeover",
    "takeover_count",
    "translation",
    "translation_contributor",
    "unsubscribed_mod",
    "workshop_item",
};

const std::set<std::string> kFinalIndexes = {
    "ix_discover_listing_address",
    "ix_server_group",
    "ix_translation_culture_key",
    "ux_account_notice_setting",
    "ux_discord_account_setting",
    "ux_discover_view",
    "ux_launch_option_setting",
    "ux_mod_backup_setting",
    "ux_mod_fix_setting",
    "ux_mods_view",
    "ux_mouse_setting",
    "ux_offline_profile_mod_workshop",
    "ux_overlay_item",
    "ux_overlay_setting",
    "ux_player_setting",
    "ux_servers_view",
};

// The final column order of the tables that later steps change.
const std::pair<const char*, const char*> kFinalColumns[] = {
    {"server",
     "id address game_port query_port name name_source group_id branch wipe_at reboot_last_at "
     "reboot_interval_minutes reboot_base_time_local reboot_show_countdown fix_mods_override "
     "auto_launch_after_fix password_state notes custom_order last_played_at created_at mode "
     "extra_args auto_launch_override address_changes kept_address wipe_own reboot_own"},
    {"server_group", "id name fix_mods_override auto_launch_after_fix created_at "
                     "auto_launch_override"},
    {"offline_profile",
     "id name branch is_template parent_template_id server_id group_id fix_mods_override "
     "auto_launch_after_fix extra_args profile_path is_favourite last_launched_at is_diagnostics "
     "created_at player_name auto_launch_override overlay saved_at"},
    {"app_setting",
     "id refresh_interval_s mod_check_interval_min refresh_concurrency check_for_updates "
     "log_level log_level_user_set register_tnk_file register_tnk_protocol first_setup_done "
     "tour_done seen_query_port_field profiles_migrated export_directory overlay_session_server "
     "start_with_windows close_to_tray update_track tray_note_shown crash_dismissed_at "
     "funding_notice_shown mod_check_at mod_check_installed"},
    {"appearance_setting", "id language use_system_language locale use_system_locale clock_24h "
                           "theme_mode accent_name nav_labels"},
    {"launch_setting", "id trouble"},
    {"launch_option_setting", "account_id no_splash no_pause no_pause_mode no_benchmark "
                              "script_debug force_window resolution_width resolution_height "
                              "extra_args"},
    {"discover_state", "id version fetched_at install_id steam_id user_name is_admin"},
    {"discover_view", "account_id sort descending cards chip language group_name map max_ping "
                      "hide_full hide_passworded hide_down ai_only list_id mine_only"},
    {"discover_listing",
     "id address game_port query_port name country mode roleplay ai map dlc_flags passworded "
     "language group_name group_id wipe_at reboot_utc_min reboot_every_min website discord about "
     "listed_at answered_at offline_days added_by updated_at mine"},
    {"mod_hash", "workshop_id installed_version size hash computed_at keys_read"},
    {"mod_backup", "id workshop_id mod_hash backup_path original_path created_at is_active size "
                   "move_operation used_at"},
    {"takeover", "id source_path source_user_version source_sha256 source_size started_at "
                 "finished_at keyring_done_at"},
};

TEST(SchemaSteps, AreNumberedFromOneWithTheirNames) {
    const auto& steps = schema_steps();
    ASSERT_EQ(steps.size(), 26u);
    for (std::size_t i = 0; i < steps.size(); ++i)
        EXPECT_EQ(steps[i].number, static_cast<std::int64_t>(i + 1));
    EXPECT_EQ(steps.front().name, "the 4.0 schema");
    EXPECT_EQ(steps[3].name, "typed settings");
    EXPECT_EQ(steps[13].name, "3.x overlay text taken over after step 8");
    EXPECT_EQ(steps[19].name, "a linked listing's wipe and reboot");
    EXPECT_EQ(steps[20].name, "the store's own id");
    EXPECT_EQ(steps[21].name, "texts from outside within bounds");
    EXPECT_EQ(steps[22].name, "the takeover's keyring step");
    EXPECT_EQ(steps[23].name, "nothing deleted left in the file");
    EXPECT_EQ(steps[24].name, "Discover's mods and addresses in their keys");
    EXPECT_EQ(steps.back().name, "a server's mods in their key");
    for (const auto& step : steps)
        EXPECT_EQ(step.compacts, step.number == 24) << step.number;
    EXPECT_EQ(steps[13].sql, overlay_carry_statement());
}

TEST(SchemaSteps, ANewFileReachesTheLastStepWithOnlyItsFirstRows) {
    TempDir dir;
    const auto path = dir / "client.db";
    {
        LogCapture logs;
        auto svc = open_service(path);
        ASSERT_TRUE(svc);
        run(stop_database_service(svc));
        const auto lines = logs.messages("tarnik_db::schema", "info");
        ASSERT_EQ(lines.size(), 26u);
        EXPECT_EQ(lines.front(), "database schema step applied version=1 step=the 4.0 schema");
        EXPECT_EQ(lines.back(),
                  "database schema step applied version=26 step=a server's mods in their key");
    }

    Connection conn = open_raw(path);
    EXPECT_EQ(user_version(conn), kLast);
    EXPECT_EQ(conn.query_one<std::string>("PRAGMA journal_mode"), "wal");
    EXPECT_EQ(conn.query_one<std::string>("PRAGMA quick_check"), "ok");
    EXPECT_FALSE(conn.prepare("PRAGMA foreign_key_check").step());

    std::set<std::string> tables, non_strict;
    auto t = conn.prepare("SELECT name, strict FROM pragma_table_list "
                          "WHERE schema = 'main' AND name NOT LIKE 'sqlite_%'");
    while (t.step()) {
        tables.insert(t.text(0));
        if (t.i64(1) == 0)
            non_strict.insert(t.text(0));
    }
    EXPECT_EQ(tables, kFinalTables);
    EXPECT_EQ(non_strict, (std::set<std::string>{"mod_check_found", "mod_check_unreadable"}));

    std::set<std::string> indexes;
    auto ix =
        conn.prepare("SELECT name FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL");
    while (ix.step())
        indexes.insert(ix.text(0));
    EXPECT_EQ(indexes, kFinalIndexes);

    for (const auto& [table, columns] : kFinalColumns)
        EXPECT_EQ(columns_of(conn, table), columns) << table;

    // Exactly the first rows, with nothing set in them.
    const std::map<std::string, std::int64_t> rows = {
        {"app_setting", 1},           {"path_setting", 1},   {"launch_setting", 1},
        {"launch_option_setting", 1}, {"discover_state", 1}, {"store_identity", 1}};
    for (const auto& table : kFinalTables) {
        auto it = rows.find(table);
        EXPECT_EQ(count(conn, "SELECT count(*) FROM " + table), it == rows.end() ? 0 : it->second)
            << table;
    }
    for (const char* table : {"app_setting", "path_setting", "launch_setting"}) {
        std::string cols = columns_of(conn, table).substr(3); // past "id "
        std::replace(cols.begin(), cols.end(), ' ', ',');
        EXPECT_EQ(count(conn, fmt::format("SELECT count(*) FROM {} WHERE id = 1 AND "
                                          "coalesce({}) IS NULL",
                                          table, cols + ",NULL")),
                  1)
            << table;
    }
    EXPECT_EQ(count(conn, "SELECT count(*) FROM launch_option_setting WHERE account_id IS NULL "
                          "AND coalesce(no_splash, no_pause, no_pause_mode, no_benchmark, "
                          "script_debug, force_window, resolution_width, resolution_height, "
                          "extra_args) IS NULL"),
              1);
    EXPECT_EQ(count(conn, "SELECT count(*) FROM discover_state WHERE id = 1 AND is_admin = 0 AND "
                          "coalesce(version, fetched_at, install_id, steam_id, user_name) IS NULL"),
              1);
}

// Rows put into a file at an earlier step, and how to find them at the last.
struct Fixture {
    std::int64_t from, to; // the versions at which the insert is valid
    const char* insert;
    const char* check; // a count that is 1 after the upgrade
};

const Fixture kFixtures[] = {
    {1, kLast,
     "INSERT INTO steam_account (id, steam_id, display_name, created_at) "
     "VALUES (7, 76561198000000001, 'Ann', 1)",
     "SELECT count(*) FROM steam_account WHERE id = 7 AND display_name = 'Ann' "
     "AND use_enhanced_profiles = 1"},
    {1, kLast,
     "INSERT INTO server_group (id, name, fix_mods_override, created_at) VALUES (3, 'EU', 1, 1)",
     "SELECT count(*) FROM server_group WHERE id = 3 AND name = 'EU' AND fix_mods_override = 1"},
    {1, kLast,
     "INSERT INTO server (id, address, game_port, name, group_id, password_state, notes, "
     "created_at) VALUES (5, 'Play.Example', 2302, 'Alpha', 3, 'stored', 'n', 11)",
     "SELECT count(*) FROM server WHERE id = 5 AND address = 'play.example' AND game_port = 2302 "
     "AND name = 'Alpha' AND group_id = 3 AND password_state = 'stored' AND notes = 'n' "
     "AND created_at = 11 AND address_changes = 'ask' AND wipe_own = 0 AND reboot_own = 0 "
     "AND extra_args = ''"},
    {1, kLast,
     "INSERT INTO server_last_known (server_id, map, players) VALUES (5, 'chernarusplus', 9)",
     "SELECT count(*) FROM server_last_known WHERE server_id = 5 AND players = 9"},
    {1, kLast,
     "INSERT INTO server_mod (server_id, load_order, workshop_id, name) "
     "VALUES (5, 1, 1564026768, 'Map'), (5, 0, 1559212036, 'CF')",
     "SELECT group_concat(m, ',') = '0 1559212036 CF,1 1564026768 Map' FROM (SELECT "
     "load_order || ' ' || workshop_id || ' ' || name AS m FROM server_mod WHERE server_id = 5 "
     "ORDER BY load_order)"},
    {1, kLast, "INSERT INTO play_time (account_id, server_id, seconds) VALUES (7, 5, 3600)",
     "SELECT count(*) FROM play_time WHERE account_id = 7 AND server_id = 5 AND seconds = 3600"},
    {1, kLast, "INSERT INTO player_name (id, name) VALUES (2, 'Survivor')",
     "SELECT count(*) FROM player_name WHERE name = 'Survivor'"},
    {1, kLast,
     "INSERT INTO server_profile_choice (account_id, server_id, name_override, "
     "player_name_id) VALUES (7, 5, 'Bob', 2)",
     "SELECT count(*) FROM server_profile_choice WHERE name_override = 'Bob' "
     "AND player_name_id = 2"},
    {1, kLast,
     "INSERT INTO group_profile_choice (account_id, group_id, profile_path) "
     "VALUES (7, 3, '/p')",
     "SELECT count(*) FROM group_profile_choice WHERE group_id = 3 AND profile_path = '/p'"},
    {1, kLast, "INSERT INTO offline_profile (id, name, created_at) VALUES (4, 'Solo', 1)",
     "SELECT count(*) FROM offline_profile WHERE id = 4 AND name = 'Solo' AND player_name IS NULL"},
    {1, kLast,
     "INSERT INTO offline_profile_mod (profile_id, sort_order, workshop_id) "
     "VALUES (4, 0, 1559212036)",
     "SELECT count(*) FROM offline_profile_mod WHERE profile_id = 4"},
    {1, kLast, "INSERT INTO secret (kind, owner, protected) VALUES ('server_password', '5', x'00')",
     "SELECT count(*) FROM secret WHERE kind = 'server_password' AND owner = '5'"},
    {1, kLast,
     "INSERT INTO mod_backup (workshop_id, mod_hash, backup_path, created_at) "
     "VALUES (1559212036, 42, '/b', 1)",
     "SELECT count(*) FROM mod_backup WHERE mod_hash = 42 AND used_at IS NULL"},
    {1, kLast,
     "INSERT INTO translation (id, culture, key, value, created_at) "
     "VALUES (1, 'de', 'k', 'v', 1)",
     "SELECT count(*) FROM translation WHERE culture = 'de'"},
    {1, kLast,
     "INSERT INTO takeover (id, source_path, source_user_version, source_sha256, "
     "source_size, started_at, finished_at) VALUES (1, '/old.db', 3, 'ab', 9, 1, 2)",
     "SELECT count(*) FROM takeover WHERE source_path = '/old.db'"},
    {1, 14, "INSERT INTO track_token (token) VALUES ('t')",
     "SELECT count(*) = 0 FROM sqlite_master WHERE name = 'track_token'"},
    {1, 3,
     "INSERT INTO setting (account_id, key, value) VALUES (NULL, 'RefreshIntervalSeconds', "
     "'120')",
     "SELECT count(*) FROM app_setting WHERE refresh_interval_s = 120"},
    {4, kLast, "UPDATE app_setting SET refresh_interval_s = 120 WHERE id = 1",
     "SELECT count(*) FROM app_setting WHERE refresh_interval_s = 120"},
    {2, kLast,
     "INSERT INTO workshop_item (workshop_id, found, title, fetched_at) "
     "VALUES (1559212036, 1, 'CF', 1)",
     "SELECT count(*) FROM workshop_item WHERE title = 'CF'"},
    {2, kLast, "INSERT INTO mod_hash (workshop_id, hash, computed_at) VALUES (1559212036, 7, 1)",
     "SELECT count(*) FROM mod_hash WHERE hash = 7"},
    {2, kLast, "INSERT INTO mod_last_used (workshop_id, used_at) VALUES (1559212036, 5)",
     "SELECT count(*) FROM mod_last_used WHERE used_at = 5"},
    {4, kLast, "INSERT INTO servers_view (account_id, sort, group_id) VALUES (7, 'name', 3)",
     "SELECT count(*) FROM servers_view WHERE account_id = 7 AND sort = 'name' AND group_id = 3"},
    {4, kLast, "INSERT INTO mods_view (account_id, chip) VALUES (NULL, 2)",
     "SELECT count(*) FROM mods_view WHERE account_id IS NULL AND chip = 2"},
    {4, kLast, "INSERT INTO appearance_setting (id, language) VALUES (1, 'en')",
     "SELECT count(*) FROM appearance_setting WHERE language = 'en'"},
    {4, kLast, "INSERT INTO unsubscribed_mod (workshop_id) VALUES (99)",
     "SELECT count(*) FROM unsubscribed_mod WHERE workshop_id = 99"},
    {4, 5, "UPDATE launch_setting SET no_splash = 1, trouble = 'crashed' WHERE id = 1",
     "SELECT count(*) FROM launch_option_setting WHERE account_id IS NULL AND no_splash = 1"},
    {6, kLast, "UPDATE launch_option_setting SET no_splash = 1 WHERE account_id IS NULL",
     "SELECT count(*) FROM launch_option_setting WHERE account_id IS NULL AND no_splash = 1"},
    {5, kLast, "INSERT INTO mod_collection (workshop_id, title, added_at) VALUES (500, 'Pack', 1)",
     "SELECT count(*) FROM mod_collection WHERE title = 'Pack'"},
    {5, kLast,
     "INSERT INTO mod_collection_item (collection_id, workshop_id) VALUES (500, 1559212036)",
     "SELECT count(*) FROM mod_collection_item WHERE collection_id = 500"},
    {7, kLast,
     "INSERT INTO discover_listing (id, address, game_port, name) "
     "VALUES (900, 'd.example', 2402, 'Listed')",
     "SELECT count(*) FROM discover_listing WHERE id = 900 AND name = 'Listed'"},
    {7, kLast,
     "INSERT INTO discover_address (listing_id, address, game_port) "
     "VALUES (900, 'old.example', 2302)",
     "SELECT count(*) FROM discover_address WHERE listing_id = 900"},
    {7, kLast,
     "INSERT INTO discover_listing_mod (listing_id, load_order, workshop_id, name) "
     "VALUES (900, 0, 1559212036, 'CF'), (900, 1, 1564026768, 'Map')",
     "SELECT group_concat(workshop_id || ' ' || name, ',') = '1559212036 CF,1564026768 Map' "
     "FROM discover_listing_mod WHERE listing_id = 900"},
    {7, kLast, "UPDATE discover_state SET version = 'v1' WHERE id = 1",
     "SELECT count(*) FROM discover_state WHERE version = 'v1'"},
    {7, kLast, "INSERT INTO discover_view (account_id, sort) VALUES (NULL, 'players')",
     "SELECT count(*) FROM discover_view WHERE sort = 'players' AND list_id IS NULL"},
    {8, kLast,
     "INSERT INTO last_session (id, server_name, started_at, ended_at, outcome) "
     "VALUES (1, 'Alpha', 1, 2, 'crashed')",
     "SELECT count(*) FROM last_session WHERE outcome = 'crashed'"},
    {8, kLast, "INSERT INTO overlay_item (server_id, slot, template) VALUES (5, 2, 'Time {time}')",
     "SELECT count(*) FROM overlay_item WHERE server_id = 5 AND slot = 2"},
    {12, kLast, "INSERT INTO discover_list (id, name) VALUES ('L1', 'Mine')",
     "SELECT count(*) FROM discover_list WHERE id = 'L1'"},
    {16, kLast, "INSERT INTO server_key (server_id, key_name) VALUES (5, 'CF')",
     "SELECT count(*) FROM server_key WHERE key_name = 'cf'"},
    {16, kLast, "INSERT INTO mod_pbo (workshop_id, pbo) VALUES (1559212036, 'cf.pbo')",
     "SELECT count(*) FROM mod_pbo WHERE pbo = 'CF.PBO'"},
    {19, kLast, "INSERT INTO mod_check_found (workshop_id, name) VALUES (1, 'Found')",
     "SELECT count(*) FROM mod_check_found WHERE name = 'Found'"},
};

TEST(SchemaSteps, AFileAtEachEarlierStepReachesTheLastAndKeepsItsRows) {
    // One file is taken up a step at a time; each version is copied and
    // filled, then opened by the service.
    TempDir dir;
    Connection stepped = open_raw(dir / "stepped.db");
    for (std::int64_t n = 0; n < kLast; ++n) {
        SCOPED_TRACE("a file at version " + std::to_string(n));
        apply_up_to(stepped, n);
        const auto path = dir / fmt::format("at-{}.db", n);
        std::filesystem::copy_file(dir / "stepped.db", path);
        {
            Connection conn = open_raw(path);
            ASSERT_EQ(user_version(conn), n);
            for (const auto& f : kFixtures)
                if (f.from <= n && n <= f.to)
                    conn.exec(f.insert);
        }
        auto svc = open_service(path);
        ASSERT_TRUE(svc);
        run(stop_database_service(svc));

        Connection conn = open_raw(path);
        EXPECT_EQ(user_version(conn), kLast);
        EXPECT_EQ(conn.query_one<std::string>("PRAGMA quick_check"), "ok");
        EXPECT_FALSE(conn.prepare("PRAGMA foreign_key_check").step());
        EXPECT_EQ(count(conn, "SELECT count(*) FROM setting_dropped"), 0);
        for (const auto& [table, columns] : kFinalColumns)
            EXPECT_EQ(columns_of(conn, table), columns) << table;
        for (const auto& f : kFixtures) {
            if (f.from <= n && n <= f.to) {
                EXPECT_EQ(count(conn, f.check), 1) << f.insert;
            }
        }
    }
}

TEST(SchemaSteps, AFileNewerThanTheLastStepIsRefusedAndLeftAsItWas) {
    for (const bool wal : {false, true}) {
        SCOPED_TRACE(wal ? "in WAL mode" : "in rollback mode");
        TempDir dir;
        const auto path = dir / "client.db";
        {
            Connection conn = open_raw(path);
            if (wal)
                conn.query_one<std::string>("PRAGMA journal_mode = WAL");
            conn.exec("CREATE TABLE future (x INTEGER); INSERT INTO future VALUES (1); "
                      "PRAGMA user_version = 27");
        }
        const auto before = read_bytes(path);

        auto r = run(open_database_service(path, 3));
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error().kind, DbError::Kind::SchemaTooNew);
        EXPECT_EQ(r.error().display(), "the database is schema version 27, newer than this "
                                       "version of Tarnik supports (26); a newer Tarnik wrote it");
        EXPECT_EQ(read_bytes(path), before);
    }
}

TEST(SchemaRunner, AtTheLastStepRunsNothingAndLogsNothing) {
    TempDir dir;
    Connection conn = file_at_step(dir / "client.db", kLast);
    LogCapture logs;
    auto r = apply_schema_steps(conn, schema_steps());
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(*r, (std::pair<std::int64_t, std::int64_t>{kLast, kLast}));
    EXPECT_TRUE(logs.messages("tarnik_db::schema", "info").empty());
}

TEST(SchemaRunner, AFailingStepIsUndoneWholeAndTheStepsBeforeItStay) {
    TempDir dir;
    Connection conn = open_raw(dir / "client.db");
    const std::vector<SchemaStep> steps = {
        {1, "one", "CREATE TABLE a (x INTEGER) STRICT; INSERT INTO a VALUES (1);"},
        {2, "two", "INSERT INTO a VALUES (2); CREATE TABLE b (y INTEGER); CREATE TABLE a (z);"},
    };
    auto r = apply_schema_steps(conn, steps);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().kind, DbError::Kind::Sqlite);
    EXPECT_EQ(r.error().display(), "database error: table a already exists");
    EXPECT_EQ(user_version(conn), 1);
    EXPECT_EQ(count(conn, "SELECT count(*) FROM a"), 1);
    EXPECT_EQ(count(conn, "SELECT count(*) FROM sqlite_master WHERE name = 'b'"), 0);
    EXPECT_TRUE(conn.autocommit());
}

TEST(SchemaRunner, RefusesAStepThatDoesNotFollowTheVersion) {
    struct Case {
        std::int64_t version;
        std::vector<SchemaStep> steps;
        std::string text;
        std::int64_t version_after;
    };
    const std::vector<Case> cases = {
        {0,
         {{1, "one", "CREATE TABLE a (x)"}, {3, "three", "CREATE TABLE c (x)"}},
         "refused: schema step 3 (three) doesn't follow version 1",
         1},
        {-1, first_steps(1), "refused: schema step 1 (the 4.0 schema) doesn't follow version -1",
         -1},
    };
    for (const auto& c : cases) {
        TempDir dir;
        Connection conn = open_raw(dir / "client.db");
        conn.exec(fmt::format("PRAGMA user_version = {}", c.version));
        auto r = apply_schema_steps(conn, c.steps);
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error().kind, DbError::Kind::Refused);
        EXPECT_EQ(r.error().display(), c.text);
        EXPECT_EQ(user_version(conn), c.version_after);
    }
}

// Step 4: one old key/value row and where it ends up.
struct SettingCase {
    std::optional<std::int64_t> account;
    const char* key;
    const char* value;
    const char* check;   // a count that is 1 after step 4
    const char* dropped; // the recorded value, or nullptr when nothing is recorded
};

const SettingCase kSettingCases[] = {
    {{},
     "Launcher.NoSplash",
     "  TRUE ",
     "SELECT count(*) FROM launch_setting WHERE no_splash = 1",
     nullptr},
    {7, "Launcher.NoSplash", "  TRUE ",
     "SELECT count(*) FROM launch_setting WHERE no_splash IS NULL", "TRUE"},
    {{},
     "Launcher.NoSplash",
     "yes",
     "SELECT count(*) FROM launch_setting WHERE no_splash IS NULL",
     "yes"},
    {{},
     "Launcher.NoPauseMode",
     "1",
     "SELECT count(*) FROM launch_setting WHERE no_pause_mode = 1",
     nullptr},
    {{},
     "Launch.Trouble",
     "didnotstart",
     "SELECT count(*) FROM launch_setting WHERE trouble = 'did_not_start'",
     nullptr},
    {{},
     "Launch.Trouble",
     "Crashed",
     "SELECT count(*) FROM launch_setting WHERE trouble IS NULL",
     "Crashed"},
    {{},
     "RefreshIntervalSeconds",
     "20",
     "SELECT count(*) FROM app_setting WHERE refresh_interval_s IS NULL",
     "20"},
    {{},
     "RefreshIntervalSeconds",
     "120",
     "SELECT count(*) FROM app_setting WHERE refresh_interval_s = 120",
     nullptr},
    {{},
     "RefreshIntervalSeconds",
     "45s",
     "SELECT count(*) FROM app_setting WHERE refresh_interval_s = 45",
     nullptr},
    {7, "RefreshIntervalSeconds", "120",
     "SELECT count(*) FROM app_setting WHERE refresh_interval_s IS NULL", "120"},
    {{},
     "SteamPath",
     "/home/a/.steam ",
     "SELECT count(*) FROM path_setting WHERE steam = '/home/a/.steam'",
     nullptr},
    {{}, "DayZPath", "", "SELECT count(*) FROM path_setting WHERE dayz IS NULL", ""},
    {7, "ModFix.DefaultBehavior", "2",
     "SELECT count(*) FROM mod_fix_setting WHERE account_id = 7 AND behaviour = 2 "
     "AND auto_launch IS NULL",
     nullptr},
    {{},
     "ModFix.DefaultBehavior",
     "3",
     "SELECT count(*) FROM mod_fix_setting WHERE account_id IS NULL AND behaviour IS NULL",
     "3"},
    {{},
     "ServerList.DoubleLeftClickAction",
     "UpdateMods",
     "SELECT count(*) FROM mouse_setting WHERE double_click = 'update_mods'",
     nullptr},
    {7, "ServerList.SingleMiddleClickAction", "None",
     "SELECT count(*) FROM mouse_setting WHERE account_id = 7 AND middle_click = 'nothing'",
     nullptr},
    {{},
     "ServerList.SingleMiddleClickAction",
     "fly",
     "SELECT count(*) FROM mouse_setting WHERE middle_click IS NULL",
     "fly"},
    {{}, "Servers.View", "grid", "SELECT count(*) FROM servers_view WHERE cards = 0", "grid"},
    {{}, "Servers.View", "cards", "SELECT count(*) FROM servers_view WHERE cards = 1", nullptr},
    {{},
     "Servers.Sort",
     "last-played",
     "SELECT count(*) FROM servers_view WHERE sort = 'last-played'",
     nullptr},
    {{},
     "Servers.Filter.Group",
     "99",
     "SELECT count(*) FROM servers_view WHERE account_id IS NULL AND group_id IS NULL",
     "99"},
    {{},
     "Servers.Filter.Group",
     "",
     "SELECT count(*) FROM servers_view WHERE account_id IS NULL AND group_id IS NULL",
     nullptr},
    {{},
     "Servers.Filter.Group",
     "3",
     "SELECT count(*) FROM servers_view WHERE group_id = 3",
     nullptr},
    {{},
     "Servers.Selected",
     "5",
     "SELECT count(*) FROM servers_view WHERE selected_server = 5",
     nullptr},
    {{},
     "Servers.Filter.MaxPing",
     "0",
     "SELECT count(*) FROM servers_view WHERE max_ping IS NULL",
     "0"},
    {{},
     "Servers.Filter.MaxPing",
     "150",
     "SELECT count(*) FROM servers_view WHERE max_ping = 150",
     nullptr},
    {{}, "Servers.Filter.Map", "", "SELECT count(*) FROM servers_view WHERE map IS NULL", nullptr},
    {{},
     "Servers.Filter.Perspective",
     "third",
     "SELECT count(*) FROM servers_view WHERE perspective = 'third'",
     nullptr},
    {{},
     "Servers.Chip.Wipe",
     "false",
     "SELECT count(*) FROM servers_view WHERE chip_wipe = 0",
     nullptr},
    {7, "servers.sort", "name",
     "SELECT count(*) FROM servers_view WHERE account_id = 7 AND sort IS NULL", "name"},
    {{}, "Mods.Chip", "6", "SELECT count(*) FROM mods_view WHERE chip = 6", nullptr},
    {{}, "Mods.Chip", "7", "SELECT count(*) FROM mods_view WHERE chip IS NULL", "7"},
    {{},
     "Mods.Sort",
     "lastused",
     "SELECT count(*) FROM mods_view WHERE sort = 'lastused'",
     nullptr},
    {{}, "Theme", "Dark", "SELECT count(*) = 0 FROM appearance_setting", "Dark"},
};

TEST(SchemaStep4, CarriesEachSettingOrRecordsItAsDropped) {
    for (const auto& c : kSettingCases) {
        SCOPED_TRACE(fmt::format("{} '{}' on {}", c.key, c.value,
                                 c.account ? std::to_string(*c.account) : "the global row"));
        TempDir dir;
        Connection conn = file_at_step(dir / "client.db", 3);
        conn.exec("INSERT INTO steam_account (id, steam_id, created_at) VALUES (7, 1, 1);"
                  "INSERT INTO server_group (id, name, created_at) VALUES (3, 'EU', 1);"
                  "INSERT INTO server (id, address, game_port, created_at) VALUES (5, 'a', 1, 1);");
        conn.query("INSERT INTO setting (account_id, key, value) VALUES (?1, ?2, ?3)", c.account,
                   c.key, c.value)
            .run();
        apply_up_to(conn, 4);

        EXPECT_EQ(count(conn, c.check), 1);
        std::vector<std::string> expected;
        if (c.dropped)
            expected.push_back(fmt::format("{}|{}|{}", c.account ? std::to_string(*c.account) : "-",
                                           c.key, c.dropped));
        EXPECT_EQ(dropped_rows(conn), expected);
        // The single-row tables always get their row; the table is gone.
        EXPECT_EQ(count(conn, "SELECT (SELECT count(*) FROM launch_setting) + "
                              "(SELECT count(*) FROM path_setting) + "
                              "(SELECT count(*) FROM app_setting)"),
                  3);
        EXPECT_EQ(count(conn, "SELECT count(*) FROM sqlite_master WHERE name = 'setting'"), 0);
    }
}

TEST(SchemaStep4, GivesAnAccountOneRowPerTableAndRecordsDropsInOrder) {
    TempDir dir;
    Connection conn = file_at_step(dir / "client.db", 3);
    conn.exec("INSERT INTO steam_account (id, steam_id, created_at) VALUES (7, 1, 1);"
              "INSERT INTO setting (account_id, key, value) VALUES "
              "(7, 'Servers.Sort', 'ping'), (7, 'Servers.Chip.PvE', '1'), (NULL, 'Zed', 'z'), "
              "(7, 'Servers.View', 'tiles'), (NULL, 'Alpha', 'a');");
    apply_up_to(conn, 4);
    EXPECT_EQ(count(conn, "SELECT count(*) FROM servers_view"), 1);
    EXPECT_EQ(count(conn, "SELECT count(*) FROM servers_view WHERE account_id = 7 AND "
                          "sort = 'ping' AND chip_pve = 1 AND cards = 0 AND descending IS NULL"),
              1);
    EXPECT_EQ(dropped_rows(conn),
              (std::vector<std::string>{"-|Zed|z", "7|Servers.View|tiles", "-|Alpha|a"}));
}

TEST(SchemaStep6, MovesLaunchSwitchesDiscordNoticesAndTheTheme) {
    TempDir dir;
    Connection conn = file_at_step(dir / "client.db", 5);
    conn.exec(
        "UPDATE launch_setting SET no_splash = 1, force_window = 0, resolution_width = 1920, "
        "resolution_height = 1080, workshop_folder = 'per_server', trouble = 'crashed';"
        "INSERT INTO discord_setting (id, enabled, show_server, show_playing) VALUES (1, 1, 0, 1);"
        "INSERT INTO overlay_setting (enabled) VALUES (1);"
        "INSERT INTO appearance_setting (id, theme, theme_custom, theme_custom_name, accent, "
        "language) VALUES (1, 'Nord LIGHT', 1, 'Mine', '#123456', 'de');"
        "INSERT INTO server_group (id, name, fix_mods_override, auto_launch_after_fix, created_at) "
        "VALUES (1, 'own', 0, 1, 1), (2, 'none', NULL, 1, 1);");
    apply_up_to(conn, 6);

    EXPECT_EQ(count(conn, "SELECT count(*) FROM launch_option_setting WHERE account_id IS NULL "
                          "AND no_splash = 1 AND force_window = 0 AND no_pause IS NULL AND "
                          "resolution_width = 1920 AND resolution_height = 1080 AND "
                          "extra_args IS NULL"),
              1);
    EXPECT_EQ(columns_of(conn, "launch_setting"), "id trouble");
    EXPECT_EQ(count(conn, "SELECT count(*) FROM launch_setting WHERE trouble = 'crashed'"), 1);
    EXPECT_EQ(count(conn, "SELECT count(*) FROM discord_account_setting WHERE account_id IS NULL "
                          "AND enabled = 1 AND show_server = 0 AND show_playing = 1"),
              1);
    EXPECT_EQ(count(conn, "SELECT count(*) FROM sqlite_master WHERE name = 'discord_setting'"), 0);
    EXPECT_EQ(count(conn, "SELECT count(*) FROM account_notice_setting WHERE account_id IS NULL "
                          "AND overlay = 1 AND mod_updates IS NULL"),
              1);
    EXPECT_EQ(count(conn, "SELECT count(*) FROM appearance_setting WHERE theme_mode = 'light' "
                          "AND accent_name IS NULL AND language = 'de'"),
              1);
    EXPECT_EQ(
        dropped_rows(conn),
        (std::vector<std::string>{"-|WorkshopDirectoryBehavior|per_server", "-|Theme:IsCustom|1",
                                  "-|Theme:CustomName|Mine", "-|Theme:Accent|#123456"}));
    EXPECT_EQ(count(conn, "SELECT count(*) FROM server_group WHERE id = 1 AND "
                          "auto_launch_override = 1"),
              1);
    EXPECT_EQ(count(conn, "SELECT count(*) FROM server_group WHERE id = 2 AND "
                          "auto_launch_override IS NULL"),
              1);
}

TEST(SchemaStep6, TurnsAThemeIntoLightOrDark) {
    const std::pair<std::optional<std::string>, std::optional<std::string>> cases[] = {
        {"Nord Light", "light"}, {"lightweight", "light"}, {"Midnight", "dark"}, {{}, {}}};
    for (const auto& [theme, mode] : cases) {
        TempDir dir;
        Connection conn = file_at_step(dir / "client.db", 5);
        conn.query("INSERT INTO appearance_setting (id, theme) VALUES (1, ?1)", theme).run();
        apply_up_to(conn, 6);
        EXPECT_EQ(
            conn.query_one<std::optional<std::string>>("SELECT theme_mode FROM appearance_setting"),
            mode)
            << theme.value_or("NULL");
    }
}

TEST(SchemaStep7, SetsEachServersAddressPolicyAndKeepsTheSyncTime) {
    TempDir dir;
    Connection conn = file_at_step(dir / "client.db", 6);
    conn.exec("UPDATE app_setting SET discovery_data_version = 3, discovery_last_sync_at = 12345;"
              "INSERT INTO server (id, address, game_port, created_at, track_discovery_address, "
              "suppress_address_change) VALUES "
              "(1, 'a', 1, 1, 1, 1), (2, 'b', 1, 1, 1, 0), (3, 'c', 1, 1, 0, 1), "
              "(4, 'd', 1, 1, 0, 0);");
    apply_up_to(conn, 7);

    std::vector<std::string> policies;
    auto s = conn.prepare("SELECT address_changes FROM server ORDER BY id");
    while (s.step())
        policies.push_back(s.text(0));
    EXPECT_EQ(policies, (std::vector<std::string>{"follow", "follow", "off", "ask"}));
    EXPECT_EQ(count(conn, "SELECT count(*) FROM server WHERE kept_address IS NULL"), 4);
    EXPECT_EQ(count(conn, "SELECT count(*) FROM discover_state WHERE id = 1 AND "
                          "fetched_at = 12345 AND is_admin = 0"),
              1);
    const auto app_columns = columns_of(conn, "app_setting");
    EXPECT_EQ(app_columns.find("discovery"), std::string::npos) << app_columns;
}

TEST(SchemaStep14, CarriesOldOverlayTextOfOwnersWithoutALayout) {
    TempDir dir;
    Connection conn = file_at_step(dir / "client.db", 13);
    conn.exec(
        "INSERT INTO server (id, address, game_port, created_at) VALUES (5, 'a', 1, 1);"
        "INSERT INTO server_group (id, name, created_at) VALUES (3, 'EU', 1);"
        "INSERT INTO offline_profile (id, name, created_at) VALUES (4, 'Solo', 1);"
        "INSERT INTO overlay_setting (server_id, template, position, offset_x, offset_y) VALUES "
        "(5, 'S', 'bottom_right', -20, NULL);"
        "INSERT INTO overlay_setting (group_id, template, position, offset_x, offset_y) VALUES "
        "(3, 'G', 'top_right', 5, 7);"
        "INSERT INTO overlay_setting (profile_id, template, position) VALUES (4, '', 'top_left');"
        "INSERT INTO overlay_setting (template, position, offset_x, offset_y) VALUES "
        "('Global', 'bottom_left', 4, 9);"
        "INSERT INTO overlay_item (group_id, slot, template) VALUES (3, 2, 'kept');");
    apply_up_to(conn, 14);

    std::vector<std::string> items;
    auto s =
        conn.prepare("SELECT ifnull(server_id, 0), ifnull(group_id, 0), ifnull(profile_id, 0), "
                     "slot, template, anchor, offset_x, offset_y FROM overlay_item "
                     "ORDER BY rowid");
    while (s.step())
        items.push_back(fmt::format("{} {} {} {} {} {} {} {}", s.i64(0), s.i64(1), s.i64(2),
                                    s.i64(3), s.text(4), s.i64(5), s.i64(6), s.i64(7)));
    EXPECT_EQ(items, (std::vector<std::string>{"0 3 0 2 kept 0 12 12", "5 0 0 1 S 8 20 12",
                                               "0 0 0 1 Global 6 4 -9"}));
}

// Rows that only a build running without foreign keys could leave: settings
// of removed accounts, overlay settings of removed owners. The steps carry
// what they can, record the rest as dropped, and never fail on them.
TEST(SchemaSteps, RowsOfRemovedAccountsAndOwnersNeverStopAnUpgrade) {
    TempDir dir;
    // Settings of account 9, which is gone, in a file at step 3.
    Connection settings = file_at_step(dir / "settings.db", 3);
    settings.exec("PRAGMA foreign_keys = OFF;"
                  "INSERT INTO steam_account (id, steam_id, created_at) VALUES (7, 1, 1);"
                  "INSERT INTO setting (account_id, key, value) VALUES "
                  "(9, 'ModFix.DefaultBehavior', '2'), (9, 'Servers.Sort', 'ping'), "
                  "(7, 'Servers.Sort', 'name'), (9, 'Mods.Chip', '3');"
                  "PRAGMA foreign_keys = ON;");
    // Overlay settings of a server and a group that are gone, at step 7.
    Connection overlays = file_at_step(dir / "overlays.db", 7);
    overlays.exec("INSERT INTO server (id, address, game_port, created_at) VALUES (5, 'a', 1, 1);"
                  "PRAGMA foreign_keys = OFF;"
                  "INSERT INTO overlay_setting (server_id, template, position, offset_x) VALUES "
                  "(99, 'gone', 'top_left', 1), (5, 'kept', 'top_left', 2);"
                  "INSERT INTO overlay_setting (group_id, template, position) VALUES "
                  "(98, 'gone too', 'top_right');"
                  "PRAGMA foreign_keys = ON;");
    // As the service runs them: with foreign keys enforced.
    apply_up_to(settings, kLast);
    apply_up_to(overlays, kLast);

    EXPECT_EQ(count(settings, "SELECT count(*) FROM servers_view WHERE account_id = 7 AND "
                              "sort = 'name'"),
              1);
    EXPECT_EQ(count(settings, "SELECT count(*) FROM servers_view"), 1);
    EXPECT_EQ(count(settings, "SELECT count(*) FROM mod_fix_setting"), 0);
    EXPECT_EQ(dropped_rows(settings),
              (std::vector<std::string>{"9|ModFix.DefaultBehavior|2", "9|Servers.Sort|ping",
                                        "9|Mods.Chip|3"}));

    std::vector<std::string> items;
    auto rows = overlays.prepare("SELECT template FROM overlay_item ORDER BY rowid");
    while (rows.step())
        items.push_back(rows.text(0));
    EXPECT_EQ(items, std::vector<std::string>{"kept"});
}

TEST(SchemaStep14, TheSmallestOffsetCountedTheOtherWayBecomesTheLargest) {
    TempDir dir;
    Connection conn = file_at_step(dir / "client.db", 13);
    conn.exec("INSERT INTO server (id, address, game_port, created_at) VALUES (5, 'a', 1, 1);"
              "INSERT INTO server_group (id, name, created_at) VALUES (3, 'EU', 1);"
              "INSERT INTO overlay_setting (server_id, template, position, offset_x, offset_y) "
              "VALUES (5, 'S', 'bottom_right', -9223372036854775808, -9223372036854775808);"
              "INSERT INTO overlay_setting (group_id, template, position, offset_x, offset_y) "
              "VALUES (3, 'G', 'top_left', -9223372036854775808, 9223372036854775807);");
    apply_up_to(conn, 14);
    std::vector<std::string> items;
    auto s = conn.prepare("SELECT template, offset_x, offset_y FROM overlay_item ORDER BY rowid");
    while (s.step())
        items.push_back(fmt::format("{} {} {}", s.text(0), s.i64(1), s.i64(2)));
    EXPECT_EQ(items, (std::vector<std::string>{"S 9223372036854775807 9223372036854775807",
                                               "G -9223372036854775808 9223372036854775807"}));
}

TEST(SchemaStep21, GivesEachStoreItsOwnId) {
    TempDir dir;
    std::set<std::string> ids;
    for (const char* name : {"a.db", "b.db"}) {
        Connection conn = file_at_step(dir / name, kLast);
        const auto id = conn.query_one<std::string>("SELECT store_id FROM store_identity");
        EXPECT_EQ(id.size(), 32u);
        EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos) << id;
        ids.insert(id);
    }
    EXPECT_EQ(ids.size(), 2u);
}

// A store that an earlier build let a hostile server fill: the upgrade cuts
// every text from outside to 1024 bytes, keeping as many whole characters
// as fit, and leaves the texts within the bound as they were.
TEST(SchemaStep22, CutsTextsFromOutsideThatEarlierBuildsKeptWhole) {
    TempDir dir;
    const auto path = dir / "client.db";
    const std::string huge(15'299'800, 'n');
    const std::string euro = "\xE2\x82\xAC";
    std::string euros;
    for (int i = 0; i < 400; ++i)
        euros += euro; // 1200 bytes of 3-byte characters
    {
        Connection conn = file_at_step(path, 21);
        conn.query("INSERT INTO server (id, address, game_port, name, created_at) "
                   "VALUES (1, 'a', 1, ?1, 1), (2, 'b', 1, 'Fine', 1), (3, 'c', 1, ?2, 1)",
                   huge, euros)
            .run();
        conn.query("INSERT INTO server_last_known (server_id, map, version, keywords, "
                   "server_time) VALUES (1, ?1, ?1, ?1, ?1)",
                   huge)
            .run();
        conn.query("INSERT INTO server_mod (server_id, load_order, workshop_id, name) "
                   "VALUES (1, 0, 1, ?1)",
                   huge)
            .run();
        conn.query("INSERT INTO server_key (server_id, key_name) VALUES (1, ?1), (1, ?2), "
                   "(1, 'short')",
                   std::string(1024, 'k'), std::string(1024, 'k') + "x")
            .run();
        conn.query("INSERT INTO workshop_item (workshop_id, found, title, fetched_at) "
                   "VALUES (1, 1, ?1, 1)",
                   huge)
            .run();
    }
    auto svc = open_service(path);
    ASSERT_TRUE(svc);
    run(stop_database_service(svc));

    Connection conn = open_raw(path);
    EXPECT_EQ(user_version(conn), kLast);
    auto name = [&](int id) {
        return conn.query_one<std::string>(
            fmt::format("SELECT name FROM server WHERE id = {}", id));
    };
    EXPECT_EQ(name(1), std::string(1024, 'n'));
    EXPECT_EQ(name(2), "Fine");
    EXPECT_EQ(name(3), euros.substr(0, 341 * 3));
    EXPECT_EQ(count(conn, "SELECT count(*) FROM server_last_known WHERE server_id = 1 AND "
                          "length(map) = 1024 AND length(version) = 1024 AND "
                          "length(keywords) = 1024 AND length(server_time) = 1024"),
              1);
    EXPECT_EQ(count(conn, "SELECT length(name) FROM server_mod"), 1024);
    EXPECT_EQ(count(conn, "SELECT length(title) FROM workshop_item"), 1024);
    EXPECT_EQ(count(conn, "SELECT count(*) FROM server_key WHERE key_name = 'short' OR "
                          "length(key_name) = 1024"),
              2)
        << "the cut key that met its twin went";
    EXPECT_EQ(count(conn, "SELECT count(*) FROM server_key"), 2);
}

} // namespace
} // namespace tarnik::db::test
