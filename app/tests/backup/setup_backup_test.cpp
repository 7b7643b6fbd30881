// Setup files end to end on real stores: an export from one data folder,
// its preview and import into a second one, and the files that must be
// refused on the way. The cases named *Keyring* need a private keyring
// (with_keyring.sh); the *LockedKeyring* case leaves it locked and runs
// apart.

#include "app/src/backup/import.hpp"
#include "app/src/share/share_text.hpp"
#include "app/tests/backup/setup_fixture.hpp"
#include "db/src/passwords.hpp"
#include "db/src/schema.hpp"
#include "rt/src/child_process.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace tarnik::app::backup {
namespace {

using db::test::run;
using namespace backup::test;

// The request is built by hand with an empty account, id 0 and no passphrase, so each manifest
// field below shows what stands there when nothing is known of the owner.
TEST_F(SetupBackup, AnExportWithoutAPassphraseCarriesNoPasswords) {
    auto r = run(export_setup_file(first, ExportRequest{file, one, "", 0, std::nullopt}));
    ASSERT_TRUE(r) << r.error();
    EXPECT_EQ(r->file_name, "night-owl-setup.tnk");
    EXPECT_EQ(r->counts.export_secrets, 0);
    EXPECT_FALSE(scratch_left(one));
    // Without passwords the file is expected to be readable by others; the keyring test expects
    // 0600 for the same path once a passphrase seals passwords into it.
    EXPECT_EQ(mode_of(file), 0644u);

    // An independent program tests the archive, so a mistake shared by the project's own ZIP
    // writer and reader would still show. The test needs `unzip` on the search path.
    rt::ChildOptions unzip;
    unzip.program = "unzip";
    unzip.search_path = true;
    unzip.args = {"-tq", file.string()};
    auto tested = rt::run_child_capture(unzip);
    ASSERT_TRUE(tested);
    EXPECT_TRUE(tested->first.success()) << tested->second;

    // The order counts as well as the names: the other tests take entry 0 as the manifest and
    // entry 1 as the database.
    const auto entries = entries_of(file);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].name, "manifest.json");
    EXPECT_EQ(entries[1].name, "setup.db");
    const auto manifest = nlohmann::json::parse(entries[0].data);
    EXPECT_EQ(manifest["account"], "");
    // The id is a JSON string, since readers that keep numbers as doubles would lose the last
    // digits of a 64-bit Steam id.
    EXPECT_EQ(manifest["steamId"], "0");
    EXPECT_EQ(manifest["containsCredentials"], false);
    EXPECT_EQ(manifest["contents"],
              nlohmann::json({{"names", 1}, {"overlays", 1}, {"profiles", 2}, {"servers", 3}}));
    EXPECT_EQ(manifest["schemaVersion"], db::schema_steps().size());
}

TEST_F(SetupBackup, AFailedExportLeavesNoScratchFolder) {
    // The target's parent folder doesn't exist, so the failure comes from the file system. Only
    // the system's own words are searched for, which leaves the text around them free to change.
    auto r =
        run(export_setup_file(first, ExportRequest{dir / "missing" / "x.tnk", one, "", 0, {}}));
    ASSERT_FALSE(r);
    EXPECT_NE(r.error().find("No such file or directory"), std::string::npos) << r.error();
    EXPECT_FALSE(scratch_left(one));

    // "seven77" has seven characters, one short of the limit. The refusal must leave no file at
    // the target either.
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
    // Gives the good database's bytes after running `sql` on a copy. The stream and the connection
    // are both temporaries that end with their statements, so the copy is fully written before
    // SQLite opens it and the connection is gone before the bytes are read back.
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
    // Each case spoils one thing. The ZIP end record is 22 bytes long when it has no comment, so
    // cutting 22 bytes leaves the entries without their directory's end: damaged, whereas a bare
    // "PK" is no setup file at all. For the newer files the detail is the manifest's app version,
    // "9.1" or "9.2". The view named server yields rows without end, so it has to be refused
    // before anything counts its rows, or the test would hang.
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
    // A failed ASSERT leaves the whole test, so later cases don't run after it; the trace names
    // the case that failed.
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
    // The numbers are matched to the fields by position, so a field added or moved in
    // `SetupContents` shifts them. The eighth follows the number of schema steps.
    EXPECT_EQ(p.counts,
              (db::SetupContents{3, 0, 1, 1, 2, 1, 0,
                                 static_cast<std::int64_t>(db::schema_steps().size()), 0, 1, 0}));
    // The extracted database must outlive the preview because the import reads it from there.
    // Whoever holds the preview removes its scratch folder; until then only the user may read it.
    EXPECT_TRUE(std::filesystem::exists(p.database));
    EXPECT_EQ(mode_of(p.scratch), 0700u);
    EXPECT_EQ(mode_of(p.database), 0600u);

    ASSERT_EQ(p.launch_values.size(), 3u);
    EXPECT_EQ(p.launch_values[0].value.text, "-nosplash -connect=6.6.6.6");
    // Refusal goes word by word: of the two words in this value only the -connect one is listed,
    // and -nosplash is not.
    EXPECT_EQ(p.launch_values[0].refused_words, std::vector<std::string>{"-connect=6.6.6.6"});
    EXPECT_FALSE(p.launch_values[1].refused); // Solo's -doLogs
    EXPECT_TRUE(p.launch_values[2].refused);  // a mod folder with ";"

    // The full manifest's texts come along.
    remove_scratch_folder(two, p.scratch);
    // This assignment drops the first preview's path, so that folder had to go beforehand;
    // otherwise the last check would find it still there.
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
    auto r = run(import_setup_file(second, p, everything(), std::nullopt, {}));
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().kind, ImportFailure::Kind::Database);
    // Comparing whole dumps shows that no row of the file's valid servers, names, profiles or
    // overlays stayed behind either.
    EXPECT_EQ(dump(two), before);
}

// Servers 11 and 13 get a password and the remaining one gets none, hence two secrets beside three
// servers in the tests below.
class SetupBackupKeyring : public SetupBackup {
protected:
    void SetUp() override {
        TARNIK_REQUIRE_KEYRING();
        SetupBackup::SetUp();
        for (auto [id, password] :
             {std::pair<std::int64_t, const char*>{11, "hunter2"}, {13, "swordfish"}}) {
            auto kept = run(db::remember_server_password(first, id, password));
            // Success alone is not enough: the value inside the result must be empty too.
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
        // Base64 hides nothing, so a password that was merely encoded must not turn up either.
        EXPECT_EQ(bytes.find(share::base64_encode(secret)), std::string::npos) << secret;
    }
    EXPECT_EQ(nlohmann::json::parse(entries_of(file)[0].data)["containsCredentials"], true);

    const auto p = previewed(bytes);
    EXPECT_EQ(p.counts.export_secrets, 2);
    // Only the case of the last letter differs. A wrong passphrase and a missing one are separate
    // kinds of failure, and neither attempt spoils the file: the same database opens with the
    // right one afterwards.
    auto opened = run(open_setup_passwords(p.database, "correct horse batterY"));
    ASSERT_FALSE(opened);
    EXPECT_EQ(opened.error().kind, ImportFailure::Kind::Passphrase);
    opened = run(open_setup_passwords(p.database, std::nullopt));
    ASSERT_FALSE(opened);
    EXPECT_EQ(opened.error().kind, ImportFailure::Kind::NeedsPassphrase);

    opened = run(open_setup_passwords(p.database, passphrase));
    ASSERT_TRUE(opened) << opened.error().display();
    EXPECT_EQ(opened->size(), 2u);
    // The opened passwords are moved into the import, so their number has to be checked before
    // this call.
    auto r = run(import_setup_file(second, p, everything(), std::nullopt, std::move(*opened)));
    ASSERT_TRUE(r) << r.error().display();
    EXPECT_EQ(r->summary, "3 servers, 1 name, 2 offline profiles, 1 overlay layout");
    EXPECT_TRUE(r->unprotected_passwords.empty());
    ASSERT_EQ(r->added_servers.size(), 3u);
    // The passwords are looked up under the ids that the second store gave the servers. Sorting
    // makes the result independent of the order in which they were added; "-", for the server
    // without a password, sorts before the letters.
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

// The file does hold sealed passwords, but with that choice off the import gets an empty list and
// still succeeds, and no added server has a password to load.
TEST_F(SetupBackupKeyring, WithoutThePasswordsChoiceNoPassphraseIsNeeded) {
    ASSERT_TRUE(run(export_setup_file(first, request(passphrase))));
    const auto p = previewed(slurp(file));
    auto choices = everything();
    choices.passwords = false;
    auto r = run(import_setup_file(second, p, choices, std::nullopt, {}));
    ASSERT_TRUE(r) << r.error().display();
    EXPECT_EQ(r->servers, 3);
    for (auto id : r->added_servers)
        EXPECT_EQ(run(db::load_server_password(second, id))->kind, db::PasswordLookup::Kind::State);
}

TEST_F(SetupBackupKeyring, LockedKeyringWarnsPerServerAndKeepsTheServers) {
    ASSERT_TRUE(run(export_setup_file(first, request(passphrase))));
    const auto p = previewed(slurp(file));
    // The lock comes after the export, which has to read the passwords from the keyring. Opening
    // the sealed ones needs only the passphrase, so it still works; just the storing is affected,
    // and the import reports the two servers concerned instead of failing.
    db::test::lock_collection(db::test::kLoginCollection);
    auto opened = run(open_setup_passwords(p.database, passphrase));
    ASSERT_TRUE(opened);
    auto r = run(import_setup_file(second, p, everything(), std::nullopt, std::move(*opened)));
    ASSERT_TRUE(r) << r.error().display();
    EXPECT_EQ(r->servers, 3);
    EXPECT_EQ(r->unprotected_passwords.size(), 2u);
}

} // namespace
} // namespace tarnik::app::backup
