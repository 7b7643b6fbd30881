// Setup files end to end on real stores: an export from one data folder,
// its preview and import into a second one, and the files that must be
// refused on the way. The cases named *Keyring* need a private keyring
// (with_keyring.sh); the *LockedKeyring* case leaves it locked and runs
// apart.

#include "app/src/archive/zip_reader.hpp"
#include "app/src/archive/zip_writer.hpp"
#include "app/src/backup/export.hpp"
#include "app/src/backup/import.hpp"
#include "app/src/backup/preview.hpp"
#include "app/src/share/share_text.hpp"
#include "db/src/passwords.hpp"
#include "db/src/schema.hpp"
#include "db/src/sqlite.hpp"
#include "db/tests/keyring_support.hpp"
#include "db/tests/support.hpp"
#include "rt/src/child_process.hpp"
#include "rt/src/runtime.hpp"
#include "rt/src/unique_fd.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>

// libsecret keeps a few bytes of a prompt's D-Bus proxy when a locked
// keyring's prompt ends dismissed; they are libsecret's to free.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:_secret_prompt_instance\n";
}

namespace tarnik::app::backup {
namespace {

using db::test::run;

// The blocking pool's threads end before the leak check, as they do in the
// program, so what OpenSSL keeps per thread goes with them.
class BlockingPoolEnd : public ::testing::Environment {
    void TearDown() override { rt::shutdown_blocking_pool(std::chrono::seconds(10)); }
};
[[maybe_unused]] const auto* const pool_end =
    ::testing::AddGlobalTestEnvironment(new BlockingPoolEnd);

const std::string passphrase = "correct horse battery";

std::string slurp(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

unsigned mode_of(const std::filesystem::path& p) {
    struct stat st {};
    ::stat(p.c_str(), &st);
    return st.st_mode & 0777;
}

class SetupBackup : public ::testing::Test {
protected:
    db::test::TempDir dir;
    db::DataPaths one = paths_in("one");
    db::DataPaths two = paths_in("two");
    db::DatabaseService first = db::test::open_service(one.database());
    db::DatabaseService second = db::test::open_service(two.database());
    std::filesystem::path file = dir / "night-owl-setup.tnk";

    void SetUp() override {
        if (db::test::keyring_session())
            db::test::clear_items({{"application", "tarnik"}});
        direct(one).exec(R"sql(
            INSERT INTO steam_account (id, steam_id, display_name, is_active, created_at)
                VALUES (1, 76561198000000001, 'Night Owl', 1, 1);
            INSERT INTO server (id, address, game_port, name, extra_args, created_at) VALUES
                (11, '203.0.113.5', 2302, 'Alpha', '-nosplash -connect=6.6.6.6', 1),
                (12, 'dayz.example.org', 2402, 'Beta', '', 1),
                (13, '198.51.100.7', 2302, 'Gamma', '', 1);
            INSERT INTO player_name (name) VALUES ('Survivor');
            INSERT INTO offline_profile (id, name, is_template, created_at) VALUES (21, 'Pack', 1, 1);
            INSERT INTO offline_profile (id, name, extra_args, created_at)
                VALUES (22, 'Solo', '-doLogs', 1);
            INSERT INTO offline_profile_mod (profile_id, sort_order, workshop_id, local_path)
                VALUES (21, 0, 100, NULL), (22, 0, 0, '/mods/@A;@B');
            INSERT INTO overlay_item (slot, template) VALUES (1, 'global line');
            INSERT INTO workshop_item (workshop_id, found, fetched_at) VALUES (100, 1, 1);
            UPDATE path_setting SET steam = '/home/u/.steam';
        )sql");
    }
    void TearDown() override {
        for (auto* s : {&first, &second})
            if (*s)
                run(db::stop_database_service(*s));
        if (db::test::keyring_session())
            db::test::clear_items({{"application", "tarnik"}});
    }

    db::DataPaths paths_in(const std::string& name) {
        db::DataPaths p{dir / name, dir / name / "state", dir / name / "cache",
                        dir / name / "cache" / "takeover"};
        for (const auto& folder : {p.data, p.state, p.cache})
            std::filesystem::create_directories(folder);
        return p;
    }

    static db::Connection direct(const db::DataPaths& p) {
        auto c = db::Connection::open(p.database().string(), db::kOpenReadWrite).value();
        c.exec("PRAGMA foreign_keys = ON");
        return c;
    }

    // Every row of every table, for telling whether anything changed.
    static std::string dump(const db::DataPaths& p) {
        auto c = direct(p);
        std::string out;
        std::vector<std::string> tables;
        auto t = c.prepare("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name");
        while (t.step())
            tables.push_back(t.text(0));
        for (const auto& table : tables) {
            std::string columns;
            for (const auto& column : db::table_columns(c, "main", table))
                columns += (columns.empty() ? "" : " || ',' || ") + ("quote(\"" + column + "\")");
            auto rows = c.prepare("SELECT " + columns + " FROM \"" + table + "\" ORDER BY rowid");
            out += table + "\n";
            while (rows.step())
                out += rows.text(0) + "\n";
        }
        return out;
    }

    static bool scratch_left(const db::DataPaths& p) {
        const auto root = scratch_root(p);
        return std::filesystem::exists(root) && !std::filesystem::is_empty(root);
    }

    ExportRequest request(std::optional<std::string> with = std::nullopt) {
        return ExportRequest{file, one, "Night Owl", 76561198000000001ull, std::move(with)};
    }

    // The exported file's entries.
    std::vector<archive::ZipEntry> entries_of(const std::filesystem::path& f) {
        auto read = archive::read_zip_archive(slurp(f));
        EXPECT_TRUE(read) << read.error().display();
        return read ? *read : std::vector<archive::ZipEntry>{};
    }

    std::string zip_of(const std::vector<std::pair<std::string, std::string>>& entries) {
        std::vector<archive::ZipWriteEntry> refs;
        for (const auto& [name, data] : entries)
            refs.push_back({name, data});
        const auto out = dir / "made.zip";
        rt::UniqueFd fd(::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
        EXPECT_TRUE(archive::write_stored_zip(fd.get(), refs));
        fd.reset();
        return slurp(out);
    }

    PreviewAnswer preview(std::string bytes, const std::string& name = "chosen.tnk") {
        return run(preview_setup_file(name, std::move(bytes), two, second));
    }

    SetupPreview previewed(std::string bytes) {
        auto answer = preview(std::move(bytes));
        if (auto* refusal = std::get_if<SetupRefusal>(&answer)) {
            ADD_FAILURE() << "refused: kind " << static_cast<int>(refusal->kind);
            return {};
        }
        return std::get<SetupPreview>(std::move(answer));
    }

    static db::SetupImportChoices everything() { return {true, true, true, true, false, true}; }
};

TEST_F(SetupBackup, AnExportWithoutAPassphraseCarriesNoPasswords) {
    auto r = run(export_setup_file(first, ExportRequest{file, one, "", 0, std::nullopt}));
    ASSERT_TRUE(r) << r.error();
    EXPECT_EQ(r->file_name, "night-owl-setup.tnk");
    EXPECT_EQ(r->counts.export_secrets, 0);
    EXPECT_FALSE(scratch_left(one));
    EXPECT_EQ(mode_of(file), 0644u);

    rt::ChildOptions unzip;
    unzip.program = "unzip";
    unzip.search_path = true;
    unzip.args = {"-tq", file.string()};
    auto tested = rt::run_child_capture(unzip);
    ASSERT_TRUE(tested);
    EXPECT_TRUE(tested->first.success()) << tested->second;

    const auto entries = entries_of(file);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].name, "manifest.json");
    EXPECT_EQ(entries[1].name, "setup.db");
    const auto manifest = nlohmann::json::parse(entries[0].data);
    EXPECT_EQ(manifest["account"], "");
    EXPECT_EQ(manifest["steamId"], "0");
    EXPECT_EQ(manifest["containsCredentials"], false);
    EXPECT_EQ(manifest["contents"],
              nlohmann::json({{"names", 1}, {"overlays", 1}, {"profiles", 2}, {"servers", 3}}));
    EXPECT_EQ(manifest["schemaVersion"], db::schema_steps().size());
}

TEST_F(SetupBackup, AFailedExportLeavesNoScratchFolder) {
    auto r =
        run(export_setup_file(first, ExportRequest{dir / "missing" / "x.tnk", one, "", 0, {}}));
    ASSERT_FALSE(r);
    EXPECT_NE(r.error().find("No such file or directory"), std::string::npos) << r.error();
    EXPECT_FALSE(scratch_left(one));

    r = run(export_setup_file(first, request("seven77")));
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error(), "the passphrase is shorter than 8 characters");
    EXPECT_FALSE(std::filesystem::exists(file));
}

TEST_F(SetupBackup, RefusedFilesLeaveNoScratchFolder) {
    ASSERT_TRUE(run(export_setup_file(first, request())));
    const auto good = entries_of(file);
    const std::string manifest = good[0].data;
    const std::string database = good[1].data;
    auto changed = [&](const char* sql) {
        const auto copy = dir / "changed.db";
        std::ofstream(copy, std::ios::binary) << database;
        db::Connection::open(copy.string(), db::kOpenReadWrite).value().exec(sql);
        auto bytes = slurp(copy);
        std::filesystem::remove(copy);
        return bytes;
    };
    const auto zip = zip_of({{"manifest.json", manifest}, {"setup.db", database}});

    struct Case {
        const char* what;
        std::string bytes;
        RefusalKind kind;
        std::string detail;
    };
    const Case cases[] = {
        {"two bytes", "PK", RefusalKind::NotSetupFile, ""},
        {"no end record", zip.substr(0, zip.size() - 22), RefusalKind::Damaged, ""},
        {"no database", zip_of({{"manifest.json", manifest}}), RefusalKind::NotSetupFile, ""},
        {"format version 2",
         zip_of({{"manifest.json", R"({"appVersion":"9.1","formatVersion":2})"},
                 {"setup.db", database}}),
         RefusalKind::Newer, "9.1"},
        {"a newer user version",
         zip_of({{"manifest.json", R"({"appVersion":"9.2","formatVersion":1})"},
                 {"setup.db", changed(("PRAGMA user_version = " +
                                       std::to_string(db::schema_steps().back().number + 1))
                                          .c_str())}}),
         RefusalKind::Newer, "9.2"},
        {"a view named server",
         zip_of({{"setup.db",
                  changed("PRAGMA foreign_keys = OFF; DROP TABLE server; CREATE VIEW server AS "
                          "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) "
                          "SELECT i AS id, 'h' AS address, 1 AS game_port FROM n")}}),
         RefusalKind::Damaged, ""},
        {"not a database", zip_of({{"setup.db", std::string(4096, 'x')}}), RefusalKind::Damaged,
         ""},
        {"a Tarnik 3 file", zip_of({{"tarnik.db", database}}), RefusalKind::Damaged, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto answer = preview(c.bytes, "chosen.zip");
        ASSERT_TRUE(std::holds_alternative<SetupRefusal>(answer));
        EXPECT_EQ(std::get<SetupRefusal>(answer), (SetupRefusal{"chosen.zip", c.detail, c.kind}));
        EXPECT_FALSE(scratch_left(two));
    }
}

TEST_F(SetupBackup, APreviewShowsWhatTheFileBringsAndKeepsItForTheImport) {
    ASSERT_TRUE(run(export_setup_file(first, request())));
    const auto good = entries_of(file);
    // No manifest, the database's name in capitals and a Tarnik 3 database
    // beside it: a current setup file with nothing known of its maker.
    auto p = previewed(zip_of({{"tarnik.db", "old"}, {"SETUP.DB", good[1].data}}));
    EXPECT_EQ(p.app_version, "");
    EXPECT_EQ(p.created, "");
    EXPECT_EQ(p.account, "");
    EXPECT_EQ(p.counts, (db::SetupContents{3, 0, 1, 1, 2, 1, 0,
                                           static_cast<std::int64_t>(db::schema_steps().size())}));
    EXPECT_TRUE(std::filesystem::exists(p.database));
    EXPECT_EQ(mode_of(p.scratch), 0700u);
    EXPECT_EQ(mode_of(p.database), 0600u);

    ASSERT_EQ(p.launch_values.size(), 3u);
    EXPECT_EQ(p.launch_values[0].value.text, "-nosplash -connect=6.6.6.6");
    EXPECT_EQ(p.launch_values[0].refused_words, std::vector<std::string>{"-connect=6.6.6.6"});
    EXPECT_FALSE(p.launch_values[1].refused); // Solo's -doLogs
    EXPECT_TRUE(p.launch_values[2].refused);  // a mod folder with ";"

    // The full manifest's texts come along.
    remove_scratch_folder(two, p.scratch);
    p = previewed(slurp(file));
    EXPECT_EQ(p.account, "Night Owl");
    EXPECT_EQ(p.app_version, "4.0.4");
    remove_scratch_folder(two, p.scratch);
    EXPECT_FALSE(scratch_left(two));
}

TEST_F(SetupBackup, ARowTheStoreRefusesMidMergeLeavesClientDbAsItWas) {
    ASSERT_TRUE(run(export_setup_file(first, request())));
    auto p = previewed(slurp(file));
    // A file made elsewhere whose third server breaks a rule of the store.
    {
        auto c = db::Connection::open(p.database.string(), db::kOpenReadWrite).value();
        c.exec("PRAGMA ignore_check_constraints = ON; UPDATE server SET game_port = 70000 "
               "WHERE id = 13");
    }
    const auto before = dump(two);
    auto r = run(import_setup_file(second, p, everything(), std::nullopt, std::nullopt));
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().kind, ImportFailure::Kind::Database);
    EXPECT_EQ(dump(two), before);
}

class SetupBackupKeyring : public SetupBackup {
protected:
    void SetUp() override {
        TARNIK_REQUIRE_KEYRING();
        SetupBackup::SetUp();
        for (auto [id, password] :
             {std::pair<std::int64_t, const char*>{11, "hunter2"}, {13, "swordfish"}}) {
            auto kept = run(db::remember_server_password(first, id, password));
            ASSERT_TRUE(kept && !*kept);
        }
    }
};

TEST_F(SetupBackupKeyring, PasswordsTravelSealedAndOpenOnlyWithThePassphrase) {
    auto exported = run(export_setup_file(first, request(passphrase)));
    ASSERT_TRUE(exported) << exported.error();
    EXPECT_EQ(exported->counts.export_secrets, 2);
    EXPECT_EQ(mode_of(file), 0600u);
    const auto bytes = slurp(file);
    for (const char* secret : {"hunter2", "swordfish"}) {
        EXPECT_EQ(bytes.find(secret), std::string::npos) << secret;
        EXPECT_EQ(bytes.find(share::base64_encode(secret)), std::string::npos) << secret;
    }
    EXPECT_EQ(nlohmann::json::parse(entries_of(file)[0].data)["containsCredentials"], true);

    const auto p = previewed(bytes);
    EXPECT_EQ(p.counts.export_secrets, 2);
    const auto before = dump(two);
    auto r = run(import_setup_file(second, p, everything(), std::nullopt, "correct horse batterY"));
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().kind, ImportFailure::Kind::Passphrase);
    r = run(import_setup_file(second, p, everything(), std::nullopt, std::nullopt));
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().kind, ImportFailure::Kind::NeedsPassphrase);
    EXPECT_EQ(dump(two), before) << "nothing is merged";

    r = run(import_setup_file(second, p, everything(), std::nullopt, passphrase));
    ASSERT_TRUE(r) << r.error().display();
    EXPECT_EQ(r->summary, "3 servers, 1 name, 2 offline profiles, 1 overlay layout");
    EXPECT_TRUE(r->unprotected_passwords.empty());
    ASSERT_EQ(r->added_servers.size(), 3u);
    std::vector<std::string> found;
    for (auto id : r->added_servers) {
        auto lookup = run(db::load_server_password(second, id));
        ASSERT_TRUE(lookup);
        found.push_back(lookup->kind == db::PasswordLookup::Kind::Text ? lookup->password : "-");
    }
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, (std::vector<std::string>{"-", "hunter2", "swordfish"}));
    remove_scratch_folder(two, p.scratch);
}

TEST_F(SetupBackupKeyring, WithoutThePasswordsChoiceNoPassphraseIsNeeded) {
    ASSERT_TRUE(run(export_setup_file(first, request(passphrase))));
    const auto p = previewed(slurp(file));
    auto choices = everything();
    choices.passwords = false;
    auto r = run(import_setup_file(second, p, choices, std::nullopt, std::nullopt));
    ASSERT_TRUE(r) << r.error().display();
    EXPECT_EQ(r->servers, 3);
    for (auto id : r->added_servers)
        EXPECT_EQ(run(db::load_server_password(second, id))->kind, db::PasswordLookup::Kind::State);
}

TEST_F(SetupBackupKeyring, LockedKeyringWarnsPerServerAndKeepsTheServers) {
    ASSERT_TRUE(run(export_setup_file(first, request(passphrase))));
    const auto p = previewed(slurp(file));
    db::test::lock_collection(db::test::kLoginCollection);
    auto r = run(import_setup_file(second, p, everything(), std::nullopt, passphrase));
    ASSERT_TRUE(r) << r.error().display();
    EXPECT_EQ(r->servers, 3);
    EXPECT_EQ(r->unprotected_passwords.size(), 2u);
}

} // namespace
} // namespace tarnik::app::backup
