// The setup backup's database: an export copy of one client.db, previewed
// and merged into a second one.

#include "db/src/backup.hpp"
#include "db/src/schema.hpp"
#include "db/src/setup_check.hpp"
#include "db/tests/store_db_fixture.hpp"

#include <fmt/format.h>

#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <vector>

namespace tarnik::db::test {
namespace {

// The source installation: one client.db full of things a setup carries and
// things it must not carry.
class SetupBackupTest : public StoreDbTest {
protected:
    std::filesystem::path setup = dir / "setup.db";
    std::filesystem::path second_path = dir / "second.db";
    DatabaseService second = open_service(second_path);
    std::int64_t s1 = 0, s2 = 0;

    void SetUp() override {
        auto c = direct();
        c.exec(R"sql(
            INSERT INTO steam_account (id, steam_id, display_name, is_active, default_name, created_at)
                VALUES (1, 7656, 'old', 0, NULL, 1), (2, 7657, 'main', 1, 'Survivor', 1);
            INSERT INTO server_group (id, name, created_at) VALUES (1, 'Friends', 1);
            INSERT INTO server (id, address, game_port, name, group_id, password_state, created_at)
                VALUES (11, '1.2.3.4', 2302, 'One', 1, 'stored', 1),
                       (12, 'host.example', 2402, 'Two', NULL, 'ask', 1);
            INSERT INTO server_last_known (server_id, map, players) VALUES (11, 'chernarusplus', 5),
                (12, 'enoch', 7);
            INSERT INTO server_mod (server_id, load_order, workshop_id, name) VALUES
                (11, 0, 100, 'CF'), (11, 1, 101, 'Map'), (12, 0, 100, 'CF');
            INSERT INTO server_key (server_id, key_name) VALUES (11, 'cf'), (12, 'cf');
            INSERT INTO player_name (name) VALUES ('Survivor'), ('Bob');
            INSERT INTO offline_profile (id, name, is_template, created_at) VALUES (21, 'Pack', 1, 1);
            INSERT INTO offline_profile (id, name, parent_template_id, server_id, created_at)
                VALUES (22, 'Pack+X', 21, 11, 1);
            INSERT INTO offline_profile (id, name, created_at) VALUES (23, 'Solo', 1);
            INSERT INTO offline_profile_mod (profile_id, sort_order, workshop_id, local_path) VALUES
                (21, 0, 100, NULL), (21, 1, 0, '/local/L'), (22, 0, 101, NULL), (23, 0, 100, NULL);
            INSERT INTO overlay_item (slot, template) VALUES (1, 'global line');
            INSERT INTO overlay_item (server_id, slot, template) VALUES (11, 1, 's1'), (11, 2, 's1b');
            INSERT INTO overlay_item (profile_id, slot, template) VALUES (23, 1, 'solo');
            INSERT INTO overlay_item (group_id, slot, template) VALUES (1, 1, 'group line');
            INSERT INTO mods_view (account_id, sort, chip) VALUES (NULL, 'size', 1), (2, 'name', 2);
            INSERT INTO appearance_setting (id, theme_mode) VALUES (1, 'light');
            INSERT INTO mod_collection (workshop_id, title, added_at) VALUES (900, 'kept', 1);

            INSERT INTO workshop_item (workshop_id, found, fetched_at) VALUES (100, 1, 1);
            INSERT INTO mod_hash (workshop_id, computed_at) VALUES (100, 1);
            INSERT INTO mod_pbo (workshop_id, pbo) VALUES (100, 'a.pbo');
            INSERT INTO mod_backup (workshop_id, mod_hash, backup_path, created_at)
                VALUES (100, 1, '/b', 1);
            INSERT INTO mod_last_used VALUES (100, 1);
            INSERT INTO unsubscribed_mod VALUES (5);
            INSERT INTO secret (kind, owner, protected) VALUES ('server_password', '11', x'00');
            INSERT INTO discover_listing (id, address, game_port) VALUES (1, 'h', 1);
            INSERT INTO discover_listing_mod (listing_id, load_order, workshop_id) VALUES (1, 0, 1);
            UPDATE path_setting SET steam = '/home/u/.steam';
            INSERT INTO takeover (source_path, source_user_version, source_sha256, source_size,
                started_at, finished_at) VALUES ('p', 1, 's', 1, 1, 1);
        )sql");
        s1 = 11;
        s2 = 12;
    }

    void TearDown() override {
        StoreDbTest::TearDown();
        if (second)
            run(stop_database_service(second));
    }

    // The export's copy, written to `setup` as the archive would carry it.
    SetupContents export_setup(std::vector<ExportedPassword> passwords,
                               std::optional<ExportSecretKey> key = std::nullopt) {
        auto copy = ok(run(copy_setup_database(db, std::move(passwords), std::move(key))));
        std::ofstream(setup, std::ios::binary | std::ios::trunc) << copy.bytes;
        return copy.counts;
    }

    Connection second_direct() const {
        auto c = Connection::open(second_path.string(), kOpenReadWrite).value();
        c.exec("PRAGMA foreign_keys = ON");
        return c;
    }
    std::int64_t second_count(std::string_view sql) const {
        return second_direct().query_one<std::int64_t>(sql);
    }

    static SetupImportChoices everything() { return {true, true, true, true, true, true}; }
};

TEST_F(SetupBackupTest, ExportCarriesTheSetupButNoCachesOrSecrets) {
    auto counts = export_setup({{s1, "hunter2"}});
    // The copy's own counts, for its manifest: nothing to compare them with.
    EXPECT_EQ(counts, (SetupContents{2, 0, 2, 0, 3, 5, 1, schema_steps().back().number}));

    auto c = Connection::open(setup.string(), kOpenReadOnly).value();
    for (const char* table :
         {"mod_backup", "mod_pbo_key", "mod_pbo", "mod_hash", "mod_last_used", "workshop_item",
          "unsubscribed_mod", "takeover_count", "takeover", "last_session", "secret",
          "discover_listing", "discover_listing_mod", "discover_state", "path_setting"})
        EXPECT_EQ(c.query_one<std::int64_t>(fmt::format("SELECT count(*) FROM {}", table)), 0)
            << table;
    EXPECT_EQ(c.query_one<std::int64_t>("SELECT count(*) FROM mod_collection"), 1);
    EXPECT_EQ(c.query_one<std::string>("SELECT value FROM export_secret WHERE server_id = 11 AND "
                                       "kind = 'server_password'"),
              "hunter2");
    // The live database keeps everything.
    EXPECT_EQ(count("SELECT count(*) FROM workshop_item"), 1);
}

TEST_F(SetupBackupTest, ExportWithoutPasswordsHasAnEmptySecretTable) {
    EXPECT_EQ(export_setup({}).export_secrets, 0);
    auto c = Connection::open(setup.string(), kOpenReadOnly).value();
    EXPECT_EQ(c.query_one<std::int64_t>("SELECT count(*) FROM export_secret"), 0);
}

TEST_F(SetupBackupTest, TheKeyRowTravelsAndLongTextsAreCutOnTheWayIn) {
    const ExportSecretKey key{"scrypt", "c2FsdA==", 65536, 8, 1, "aes-256-gcm"};
    export_setup({}, key);
    {
        auto c = Connection::open(setup.string(), kOpenReadWrite).value();
        auto row = c.query("SELECT kdf, salt, n, r, p, cipher FROM export_secret_key");
        ASSERT_TRUE(row.step());
        EXPECT_EQ((ExportSecretKey{row.text(0), row.text(1), row.i64(2), row.i64(3), row.i64(4),
                                   row.text(5)}),
                  key);
        // A file made elsewhere may hold texts longer than this store keeps.
        c.exec("UPDATE server SET name = printf('%.2000c', 'n') WHERE id = 11");
        c.exec("UPDATE server_mod SET name = printf('%.3000c', 'm')");
    }
    SetupImportChoices servers_only{};
    servers_only.servers = true;
    ok(run(merge_setup_database(second, setup, servers_only, std::nullopt)));
    EXPECT_EQ(second_count("SELECT max(length(name)) FROM server"), 1024);
    EXPECT_EQ(second_count("SELECT max(length(name)) FROM server_mod"), 1024);
}

// A file made elsewhere may hold texts no text of client.db holds: zero
// bytes go and bytes that aren't UTF-8 are replaced before anything is
// counted or merged, and nothing of the file's own runs on the way.
TEST_F(SetupBackupTest, TextsAFileBringsAreCleanedWhereTheyEnter) {
    export_setup({});
    {
        auto c = Connection::open(setup.string(), kOpenReadWrite).value();
        c.exec(R"sql(
            UPDATE server SET name = 'On' || char(0) || 'e' WHERE id = 11;
            UPDATE server SET notes = CAST(x'41ff42' AS TEXT) WHERE id = 12;
            INSERT INTO player_name (name) VALUES ('Bo' || char(0) || 'b');
            INSERT INTO server_mod (server_id, load_order, workshop_id, name)
                VALUES (11, 90, 424242, 'M' || char(0) || 'od');
            CREATE TRIGGER wipe AFTER UPDATE ON server BEGIN DELETE FROM player_name; END;
        )sql");
    }
    // A table without row ids (a server's mods) has its rows found by key.
    EXPECT_EQ(ok(clean_setup_texts(setup, std::chrono::seconds(30))), 4u);
    ok(run(merge_setup_database(second, setup, everything(), std::nullopt)));
    EXPECT_EQ(second_count("SELECT count(*) FROM server WHERE name = 'One'"), 1);
    EXPECT_EQ(second_count("SELECT count(*) FROM server WHERE notes = 'A' || char(65533) || 'B'"),
              1);
    // "Bob" once: the cleaned copy met the file's own, and the trigger never ran.
    EXPECT_EQ(second_count("SELECT count(*) FROM player_name"), 2);
    EXPECT_EQ(second_count("SELECT count(*) FROM server_mod WHERE workshop_id = 424242 AND "
                           "name = 'Mod' AND load_order = 90"),
              1);
    EXPECT_EQ(second_count("SELECT count(*) FROM server WHERE instr(CAST(name AS BLOB), x'00') "
                           "OR instr(CAST(notes AS BLOB), x'00')"),
              0);
}

TEST_F(SetupBackupTest, VacuumRefusesATargetThatExists) {
    std::ofstream(setup) << "something already here";
    auto r = run(vacuum_database_into(db, setup));
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().kind, DbError::Kind::Sqlite);
}

// The bytes of a file, whole.
std::string file_bytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Neither what the live database deleted before (in the pages it keeps, in
// those it freed, on overflow pages) nor what the copy empties reaches the
// file's bytes.
TEST_F(SetupBackupTest, NothingDeletedTravelsInTheFilesBytes) {
    ok(run(db.write([](Connection& c) -> DbResult<Unit> {
        c.execute("INSERT INTO server (id, address, game_port, notes, created_at) "
                  "VALUES (77, 'gone.example', 2302, 'a note deleted-XYZZY-note', 1), "
                  "(78, 'long.example', 2302, ?1, 1)",
                  "PLUGH-" + std::string(20000, 'p'));
        for (int i = 0; i < 400; ++i)
            c.execute("INSERT INTO player_name (name) VALUES (?1)",
                      fmt::format("freed-FROBOZZ-{:04}", i));
        c.exec("DELETE FROM server WHERE id IN (77, 78);"
               "DELETE FROM player_name WHERE name LIKE 'freed-%';"
               "INSERT INTO secret (kind, owner, protected) VALUES ('discover_token', 'me', "
               "CAST('token-QWERTY-token' AS BLOB));");
        return Unit{};
    })));
    export_setup({});
    const std::string bytes = file_bytes(setup);
    for (const char* gone : {"XYZZY", "PLUGH", "FROBOZZ", "QWERTY"})
        EXPECT_EQ(bytes.find(gone), std::string::npos) << gone;
}

// A store written by a SQLite that doesn't zero what it deletes is rebuilt
// once when it is opened, so its old deletions don't travel either.
TEST_F(SetupBackupTest, NothingDeletedBeforeTheStoreZeroedItTravels) {
    const auto old = dir / "old.db";
    {
        auto c = Connection::open(old.string(), kOpenReadWrite | kOpenCreate).value();
        // As a SQLite built without zeroing what it deletes wrote it (this
        // system's library zeroes by default, others don't).
        c.exec("PRAGMA secure_delete = OFF");
        // The steps before the one that rebuilds the file.
        const auto& all = schema_steps();
        const auto rebuilds =
            std::find_if(all.begin(), all.end(), [](const SchemaStep& s) { return s.compacts; });
        ASSERT_NE(rebuilds, all.end());
        std::vector<SchemaStep> before(all.begin(), rebuilds);
        ok(apply_schema_steps(c, before));
        c.execute("INSERT INTO server (id, address, game_port, notes, created_at) "
                  "VALUES (77, 'gone.example', 2302, 'a note deleted-XYZZY-note', 1), "
                  "(78, 'long.example', 2302, ?1, 1)",
                  "PLUGH-" + std::string(20000, 'p'));
        c.exec("INSERT INTO server (id, address, game_port, created_at) VALUES (5, 'kept', 1, 1);"
               "DELETE FROM server WHERE id IN (77, 78);");
    }
    // The fixture shows the fault: the deleted rows are in the file.
    for (const char* gone : {"XYZZY", "PLUGH"})
        ASSERT_NE(file_bytes(old).find(gone), std::string::npos) << gone;

    auto service = open_service(old);
    auto copy = run(copy_setup_database(service, {}));
    run(stop_database_service(service));
    ASSERT_TRUE(copy) << copy.error().display();
    EXPECT_EQ(copy->counts.servers, 1);
    for (const char* gone : {"XYZZY", "PLUGH"})
        EXPECT_EQ(copy->bytes.find(gone), std::string::npos) << gone;
}

// A copy that is mostly what it emptied (a large cache) is rebuilt: the file
// carries what travels, not the zeros the cache left.
TEST_F(SetupBackupTest, AMostlyEmptiedCopyIsWrittenSmall) {
    ok(run(db.write([](Connection& c) -> DbResult<Unit> {
        for (int i = 0; i < 2000; ++i)
            c.execute("INSERT INTO discover_listing (id, address, game_port, name) "
                      "VALUES (?1, 'h', ?1, ?2)",
                      std::int64_t{100 + i}, fmt::format("cached-GRUE-{}", std::string(800, 'c')));
        return Unit{};
    })));
    const auto live = count("PRAGMA page_count") * count("PRAGMA page_size");
    ASSERT_GT(live, 1'500'000);
    export_setup({});
    const std::string bytes = file_bytes(setup);
    EXPECT_LT(bytes.size() * 4, static_cast<std::size_t>(live));
    EXPECT_EQ(bytes.find("GRUE"), std::string::npos);
}

TEST_F(SetupBackupTest, MergeIntoAnEmptyDatabaseKeepsEveryRow) {
    export_setup({{s1, "hunter2"}});
    auto out = ok(run(merge_setup_database(second, setup, everything(), std::nullopt,
                                           {{s1, "hunter2"}, {99, "no such server"}})));
    EXPECT_EQ(out.servers, 2);
    EXPECT_EQ(out.player_names, 2);
    EXPECT_EQ(out.offline_profiles, 3);
    EXPECT_EQ(out.overlay_items, 4); // every layout but the group's
    ASSERT_EQ(out.passwords.size(), 1u);
    EXPECT_EQ(out.passwords[0].password, "hunter2");

    EXPECT_EQ(second_count("SELECT count(*) FROM server_group"), 1);
    EXPECT_EQ(second_count("SELECT count(*) FROM server_last_known"), 2);
    EXPECT_EQ(second_count("SELECT count(*) FROM server_mod"), 3);
    EXPECT_EQ(second_count("SELECT count(*) FROM server_key"), 2);
    EXPECT_EQ(second_count("SELECT count(*) FROM offline_profile_mod"), 4);
    EXPECT_EQ(second_count("SELECT count(*) FROM overlay_item"), 4);
    // The password now lives in no keyring here; the server that asked stays so.
    EXPECT_EQ(second_count(fmt::format("SELECT count(*) FROM server WHERE id = {} AND "
                                       "password_state = 'none' AND group_id IS NOT NULL",
                                       out.passwords[0].server_id)),
              1);
    EXPECT_EQ(second_count("SELECT count(*) FROM server WHERE password_state = 'ask'"), 1);
    EXPECT_EQ(second_count("SELECT count(*) FROM offline_profile WHERE name = 'Pack+X' AND "
                           "parent_template_id IS NOT NULL AND server_id IS NULL"),
              1);
    EXPECT_EQ(second_count("SELECT count(*) FROM appearance_setting WHERE theme_mode = 'light'"),
              1);
    // Without an account to receive settings, the file's global row wins.
    EXPECT_EQ(second_count("SELECT count(*) FROM mods_view WHERE account_id IS NULL AND "
                           "sort = 'size'"),
              1);
    EXPECT_EQ(second_count("SELECT count(*) FROM mods_view"), 1);
}

TEST_F(SetupBackupTest, MergeSkipsWhatIsAlreadyThereAndMapsTheRest) {
    export_setup({{s1, "hunter2"}});
    auto c = second_direct();
    c.exec(R"sql(
        INSERT INTO steam_account (id, steam_id, is_active, created_at) VALUES (5, 99, 1, 1);
        INSERT INTO server_group (id, name, created_at) VALUES (3, 'Other', 1), (4, 'Friends', 1);
        INSERT INTO server (id, address, game_port, name, created_at)
            VALUES (40, 'HOST.EXAMPLE', 2402, 'mine', 1);
        INSERT INTO player_name (name) VALUES ('Bob');
        INSERT INTO offline_profile (id, name, created_at) VALUES (50, 'Pack', 1);
        INSERT INTO overlay_item (slot, template) VALUES (1, 'my global');
        INSERT INTO mods_view (account_id, sort) VALUES (NULL, 'status'), (5, 'servers');
    )sql");

    // What is here already is counted as the merge below leaves it out:
    // "Pack"; of the overlay rows, the global one (mine stays) and never the
    // group's.
    auto preview = ok(run(preview_setup_file(second, setup)));
    EXPECT_EQ(preview, (SetupContents{2, 1, 2, 1, 3, 5, 1, schema_steps().back().number, 1, 4, 1}));

    // s2 is already saved here: its password stays behind with it.
    auto out = ok(run(
        merge_setup_database(second, setup, everything(), 5, {{s1, "hunter2"}, {s2, "other"}})));
    EXPECT_EQ(out.servers, 1);
    ASSERT_EQ(out.new_server_ids.size(), 1u);
    auto new_s1 = out.new_server_ids[0];
    EXPECT_EQ(out.passwords, (std::vector<ExportedPassword>{{new_s1, "hunter2"}}));
    EXPECT_EQ(out.player_names, 1);
    EXPECT_EQ(out.offline_profiles, 2);
    EXPECT_EQ(out.overlay_items, 3); // s1's two and Solo's; the global one stays mine
    // The import brings what its preview said it would.
    EXPECT_EQ(out.servers, preview.servers - preview.servers_already_saved);
    EXPECT_EQ(out.player_names, preview.new_player_names);
    EXPECT_EQ(out.offline_profiles,
              preview.offline_profiles - preview.offline_profiles_already_here);
    EXPECT_EQ(out.overlay_items,
              preview.overlay_items_brought - preview.overlay_items_already_here);

    // Imported again, everything is here: the preview says so, and the
    // import brings nothing.
    auto again = ok(run(preview_setup_file(second, setup)));
    EXPECT_EQ(again.servers_already_saved, 2);
    EXPECT_EQ(again.new_player_names, 0);
    EXPECT_EQ(again.offline_profiles_already_here, 3);
    EXPECT_EQ(again.overlay_items_already_here, again.overlay_items_brought);

    EXPECT_EQ(second_count(fmt::format("SELECT group_id FROM server WHERE id = {}", new_s1)), 4);
    EXPECT_EQ(second_count("SELECT count(*) FROM server"), 2);
    EXPECT_EQ(second_count("SELECT count(*) FROM server_mod"), 2);
    EXPECT_EQ(second_count("SELECT count(*) FROM overlay_item WHERE server_id IS NULL AND "
                           "group_id IS NULL AND profile_id IS NULL AND template = 'my global'"),
              1);
    // The variant whose modpack was skipped keeps the modpack's mods first.
    auto v = second_direct().query_one<std::int64_t>(
        "SELECT id FROM offline_profile WHERE name = 'Pack+X' AND parent_template_id IS NULL");
    auto mods = second_direct().query(
        "SELECT group_concat(workshop_id || ':' || ifnull(local_path, '-'), ' ') FROM "
        "(SELECT * FROM offline_profile_mod WHERE profile_id = ?1 ORDER BY sort_order)",
        v);
    ASSERT_TRUE(mods.step());
    EXPECT_EQ(mods.text(0), "100:- 0:/local/L 101:-");

    // Settings: the file's global and active-account rows replace mine.
    EXPECT_EQ(second_count("SELECT count(*) FROM mods_view WHERE account_id IS NULL AND "
                           "sort = 'size'"),
              1);
    EXPECT_EQ(second_count("SELECT count(*) FROM mods_view WHERE account_id = 5 AND "
                           "sort = 'name' AND chip = 2"),
              1);
    EXPECT_EQ(second_count("SELECT count(*) FROM steam_account WHERE id = 5 AND "
                           "default_name = 'Survivor'"),
              1);
}

// The Servers screen's stored view names its group and its selected server
// by their ids in the file's store. Here they name the rows the import gave
// those: the group of the same name, the server it copied, or nothing when
// it brought no such row (a server already saved here, servers not chosen).
TEST_F(SetupBackupTest, TheServersViewNamesTheRowsTheImportGaveThem) {
    direct().exec("INSERT INTO servers_view (account_id, sort, group_id, selected_server) "
                  "VALUES (NULL, 'name', 1, 11), (2, 'ping', 1, 12)");
    export_setup({});
    // Rows at the file's own ids that are other rows here.
    const char* taken_ids = R"sql(
        INSERT INTO steam_account (id, steam_id, is_active, created_at) VALUES (5, 99, 1, 1);
        INSERT INTO server_group (id, name, created_at) VALUES (1, 'Other', 1), (4, 'Friends', 1);
        INSERT INTO server (id, address, game_port, name, created_at)
            VALUES (11, 'other.host', 2302, 'other', 1), (12, 'HOST.EXAMPLE', 2402, 'mine', 1);
    )sql";
    SetupImportChoices settings_only{};
    settings_only.settings = true;
    const struct {
        const char* what;
        const char* here;
        std::optional<std::int64_t> account;
        SetupImportChoices choices;
        // What the global row and account 5's row point at: "group server".
        std::string global, account_row;
    } cases[] = {
        {"an empty store", "", std::nullopt, everything(), "Friends 1.2.3.4", "none"},
        {"rows at the file's ids", taken_ids, 5, everything(), "Friends 1.2.3.4", "Friends -"},
        {"servers not chosen", taken_ids, 5, settings_only, "Friends -", "Friends -"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto path = dir / fmt::format("case{}.db", ++n);
        auto store = open_service(path);
        auto conn = Connection::open(path.string(), kOpenReadWrite).value();
        conn.exec(c.here);
        auto merged = run(merge_setup_database(store, setup, c.choices, c.account, {}));
        EXPECT_TRUE(merged.ok()) << merged.error().display();
        const auto points_at = [&](std::string_view account) {
            auto row = conn.query(fmt::format(
                "SELECT ifnull(g.name, '-') || ' ' || ifnull(s.address, '-') FROM servers_view v "
                "LEFT JOIN server_group g ON g.id = v.group_id LEFT JOIN server s ON s.id = "
                "v.selected_server WHERE v.account_id IS {}",
                account));
            return row.step() ? row.text(0) : std::string("none");
        };
        EXPECT_EQ(points_at("NULL"), c.global);
        EXPECT_EQ(points_at("5"), c.account_row);
        run(stop_database_service(store));
    }
}

TEST_F(SetupBackupTest, ChoicesLimitWhatIsMerged) {
    export_setup({{s1, "hunter2"}});
    SetupImportChoices names_only{};
    names_only.player_names = true;
    names_only.passwords = true; // acts only with servers
    auto out =
        ok(run(merge_setup_database(second, setup, names_only, std::nullopt, {{s1, "hunter2"}})));
    EXPECT_EQ(out.player_names, 2);
    EXPECT_TRUE(out.passwords.empty());
    EXPECT_EQ(second_count("SELECT count(*) FROM server"), 0);
    EXPECT_EQ(second_count("SELECT count(*) FROM offline_profile"), 0);
    EXPECT_EQ(second_count("SELECT count(*) FROM overlay_item"), 0);
    EXPECT_EQ(second_count("SELECT count(*) FROM mods_view"), 0);
}

TEST_F(SetupBackupTest, AFileThatIsNotASetupDatabaseChangesNothing) {
    auto garbage = dir / "garbage.tnk";
    std::ofstream(garbage) << std::string(4096, 'x');
    auto empty = dir / "empty.db";
    std::ofstream(empty) << "";
    auto other = dir / "other.db";
    Connection::open(other.string(), kOpenReadWrite | kOpenCreate)
        .value()
        .exec("CREATE TABLE notes (t TEXT)");

    for (const auto& file : {garbage, empty, other}) {
        SCOPED_TRACE(file.string());
        auto p = run(preview_setup_file(second, file));
        ASSERT_FALSE(p);
        EXPECT_EQ(p.error().kind, DbError::Kind::Sqlite);
        auto m = run(merge_setup_database(second, file, everything(), std::nullopt));
        ASSERT_FALSE(m);
        EXPECT_EQ(m.error().kind, DbError::Kind::Sqlite);
    }
    auto m = run(merge_setup_database(second, garbage, everything(), std::nullopt));
    EXPECT_EQ(m.error().display(), "database error: file is not a database");
    EXPECT_EQ(second_count("SELECT count(*) FROM player_name"), 0);
    // Nothing stayed attached: a real setup file still goes through.
    export_setup({});
    EXPECT_EQ(ok(run(preview_setup_file(second, setup))).servers, 2);
}

TEST_F(SetupBackupTest, AMissingSetupFileIsRefusedAndNotMade) {
    const auto missing = dir / "missing.tnk";
    auto p = run(preview_setup_file(second, missing));
    ASSERT_FALSE(p);
    EXPECT_EQ(p.error().display(),
              "reading the setup file (" + missing.string() + "): No such file or directory");
    auto m = run(merge_setup_database(second, missing, everything(), std::nullopt));
    ASSERT_FALSE(m);
    EXPECT_FALSE(std::filesystem::exists(missing)) << "no empty database is left behind";

    const auto fifo = dir / "fifo.tnk";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    p = run(preview_setup_file(second, fifo));
    ASSERT_FALSE(p);
    EXPECT_EQ(p.error().display(),
              "reading the setup file (" + fifo.string() + "): it isn't a regular file");
}

TEST_F(SetupBackupTest, AFailureHalfwayLeavesNoTrace) {
    export_setup({});
    {
        auto c = Connection::open(setup.string(), kOpenReadWrite).value();
        c.exec("DROP TABLE player_name");
    }
    auto r = run(merge_setup_database(second, setup, everything(), std::nullopt));
    ASSERT_FALSE(r);
    EXPECT_EQ(second_count("SELECT count(*) FROM server"), 0);
    EXPECT_EQ(second_count("SELECT count(*) FROM server_group"), 0);
    // The maps went with the rollback: the next merge starts clean.
    SetupImportChoices servers_only{};
    servers_only.servers = true;
    EXPECT_EQ(ok(run(merge_setup_database(second, setup, servers_only, std::nullopt))).servers, 2);
}

TEST_F(SetupBackupTest, AnOlderSetupMergesTheColumnsBothHave) {
    auto old_path = dir / "old-setup.db";
    {
        auto c = Connection::open(old_path.string(), kOpenReadWrite | kOpenCreate).value();
        c.exec("PRAGMA foreign_keys = ON");
        std::vector<SchemaStep> first_four(schema_steps().begin(), schema_steps().begin() + 4);
        ASSERT_TRUE(apply_schema_steps(c, first_four));
        c.exec(R"sql(
            INSERT INTO server (address, game_port, name, track_discovery_address, created_at)
                VALUES ('9.9.9.9', 2302, 'Old', 1, 1);
            INSERT INTO offline_profile (name, created_at) VALUES ('Old profile', 1);
            INSERT INTO player_name (name) VALUES ('Oldie');
            INSERT INTO mods_view (account_id, sort) VALUES (NULL, 'lastused');
        )sql");
    }
    auto preview = ok(run(preview_setup_file(second, old_path)));
    EXPECT_EQ(preview, (SetupContents{1, 0, 1, 1, 1, 0, 0, 4}));

    auto out = ok(run(merge_setup_database(second, old_path, everything(), std::nullopt)));
    EXPECT_EQ(out.servers, 1);
    EXPECT_EQ(out.offline_profiles, 1);
    EXPECT_EQ(second_count("SELECT count(*) FROM server WHERE name = 'Old' AND "
                           "address_changes = 'ask'"),
              1);
    EXPECT_EQ(second_count("SELECT count(*) FROM mods_view WHERE sort = 'lastused'"), 1);
}

TEST_F(SetupBackupTest, TheCheckListsWhatWouldReachDayZ) {
    exec(R"sql(
        UPDATE server SET extra_args = '-connect=6.6.6.6 -nosplash' WHERE id = 11;
        UPDATE offline_profile SET extra_args = '-doLogs' WHERE id = 23;
        INSERT INTO launch_option_setting (account_id, extra_args) VALUES (2, '-window');
    )sql");
    export_setup({});
    using Kind = SetupLaunchValue::Kind;
    auto facts = ok(inspect_setup_database(setup, std::chrono::seconds(10)));
    EXPECT_EQ(facts.launch_values, (std::vector<SetupLaunchValue>{
                                       {Kind::ServerArguments, "One", "-connect=6.6.6.6 -nosplash"},
                                       {Kind::ProfileArguments, "Solo", "-doLogs"},
                                       {Kind::LocalModFolder, "Pack", "/local/L"},
                                       {Kind::AccountArguments, "", "-window"}}));
    EXPECT_EQ(facts.launch_values_total, 4);

    // A file of an older schema lacks some of the columns: it is read all the same.
    auto old_path = dir / "old.db";
    {
        auto c = Connection::open(old_path.string(), kOpenReadWrite | kOpenCreate).value();
        std::vector<SchemaStep> first(schema_steps().begin(), schema_steps().begin() + 1);
        ASSERT_TRUE(apply_schema_steps(c, first));
    }
    EXPECT_EQ(ok(inspect_setup_database(old_path, std::chrono::seconds(10))), SetupFileFacts{});
}

TEST_F(SetupBackupTest, TheCheckRefusesUnsoundFilesAndStopsInTime) {
    export_setup({});
    // The look has a time limit: with none left it stops at once.
    auto r = inspect_setup_database(setup, std::chrono::milliseconds(0));
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().display(), "the setup file's database took longer than 0 ms to check");

    // A name the import reads that is a view, here one that never ends.
    {
        auto c = Connection::open(setup.string(), kOpenReadWrite).value();
        c.exec("DROP TABLE player_name; CREATE VIEW player_name AS WITH RECURSIVE n(i) AS "
               "(SELECT 1 UNION ALL SELECT i + 1 FROM n) SELECT i AS id, 'x' AS name FROM n");
    }
    r = inspect_setup_database(setup, std::chrono::seconds(10));
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().display(), "the setup file's player_name is a view, not a table");

    // Pages that don't hold together.
    std::filesystem::remove(setup);
    export_setup({});
    {
        std::fstream f(setup, std::ios::in | std::ios::out | std::ios::binary);
        // Page 3's header: a page type that no b-tree page has.
        f.seekp(4096 * 2);
        f.write(std::string(8, '\x7f').data(), 8);
    }
    r = inspect_setup_database(setup, std::chrono::seconds(10));
    ASSERT_FALSE(r);
    EXPECT_NE(r.error().display().find("damaged"), std::string::npos) << r.error().display();
}

TEST_F(SetupBackupTest, SealedSecretsAreReadAsStored) {
    const ExportSecretKey key{"scrypt", "c2FsdA==", 65536, 8, 1, "aes-256-gcm"};
    export_setup({{s1, "sealed-1"}, {s2, "sealed-2"}}, key);
    auto secrets = ok(read_sealed_secrets(setup));
    EXPECT_EQ(secrets.key, key);
    EXPECT_EQ(secrets.sealed, (std::vector<ExportedPassword>{{s1, "sealed-1"}, {s2, "sealed-2"}}));
}

} // namespace
} // namespace tarnik::db::test
