/*
 * Gives each test a temporary directory with two separate stores, opened through the database
 * service and also reachable by plain SQL. SetUp seeds the first store behind its service's back;
 * the second keeps what opening it made. An export request reads from the first, and the bytes of
 * a file, exported or put together by zip_of, are previewed against the second. Texts from dump,
 * taken before and after a step, show whether a store changed. Keyring items lie outside the
 * directory, so they are cleared on both sides of a test.
 */
#pragma once
// Two data folders with real stores, for the setup backup's tests: the
// first full of what a setup carries (and what it must not), the second
// the one an import goes into; what they hold, dumped whole, and the
// setup files made between them.

#include "app/src/archive/zip_reader.hpp"
#include "app/src/archive/zip_writer.hpp"
#include "app/src/backup/export.hpp"
#include "app/src/backup/preview.hpp"
#include "db/src/backup.hpp"
#include "db/src/sqlite.hpp"
#include "db/tests/keyring_support.hpp"
#include "db/tests/support.hpp"
#include "rt/src/unique_fd.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace tarnik::app::backup::test {

inline const std::string passphrase = "correct horse battery";

// A file that can't be opened gives an empty string and no failure, so a test that expects
// emptiness can't tell the two apart.
inline std::string slurp(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

inline unsigned mode_of(const std::filesystem::path& p) {
    // Zeroed because the result of stat isn't checked: a missing path then gives mode 0.
    struct stat st {};
    ::stat(p.c_str(), &st);
    // The mask keeps the permission bits and drops the file type, so a regular file's 0100600
    // comes out as 0600.
    return st.st_mode & 0777;
}

class SetupBackup : public ::testing::Test {
protected:
    // Members are built in the order they are declared: paths_in needs dir, and each service needs
    // its paths. Destruction runs backwards, so the services go before dir. Keep this order when
    // adding members.
    db::test::TempDir dir;
    db::DataPaths one = paths_in("one");
    db::DataPaths two = paths_in("two");
    db::DatabaseService first = db::test::open_service(one.database());
    db::DatabaseService second = db::test::open_service(two.database());
    std::filesystem::path file = dir / "night-owl-setup.tnk";

    void SetUp() override {
        if (db::test::keyring_session())
            db::test::clear_items({{"application", "tarnik"}});
        // The tables exist already, because opening the service made them. The ids are given
        // outright so that the mod rows can name their profiles 21 and 22. Alpha's -connect and
        // the semicolon in Solo's mod path are values that note_launch_values marks as refused.
        // The closing UPDATE relies on path_setting already having its row, since an UPDATE adds
        // none.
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
        // An empty service is skipped, so a test may give one up before its end.
        for (auto* s : {&first, &second})
            if (*s)
                db::test::run(db::stop_database_service(*s));
        if (db::test::keyring_session())
            db::test::clear_items({{"application", "tarnik"}});
    }

    // Runs while the members are still being initialised, so it may use dir but nothing declared
    // after it.
    db::DataPaths paths_in(const std::string& name) {
        db::DataPaths p{dir / name, dir / name / "state", dir / name / "cache",
                        dir / name / "cache" / "takeover"};
        // The takeover folder is only named in the paths; it isn't created here.
        for (const auto& folder : {p.data, p.state, p.cache})
            std::filesystem::create_directories(folder);
        return p;
    }

    static db::Connection direct(const db::DataPaths& p) {
        auto c = db::Connection::open(p.database().string(), db::kOpenReadWrite).value();
        // SQLite keeps this setting per connection, so it has to be made again on each one opened
        // here.
        c.exec("PRAGMA foreign_keys = ON");
        return c;
    }

    // Every row of every table, for telling whether anything changed.
    static std::string dump(const db::DataPaths& p) {
        auto c = direct(p);
        std::string out;
        // A table without rowids (a listing's mods) is in its key's order,
        // which its rows' texts give as well.
        std::vector<std::pair<std::string, bool>> tables;
        // Sorting by name gives two dumps the same table order, whatever order the tables were
        // created in.
        auto t = c.prepare("SELECT name, sql LIKE '%WITHOUT ROWID%' FROM sqlite_master "
                           "WHERE type = 'table' ORDER BY name");
        while (t.step())
            tables.emplace_back(t.text(0), t.i64(1) != 0);
        for (const auto& [table, without_rowid] : tables) {
            std::string columns;
            // Columns id and name become quote("id") || ',' || quote("name"). Without quote, a
            // single NULL would turn the whole row's text into NULL; with it, NULL is spelled out
            // and text can't be mistaken for a number.
            for (const auto& column : db::table_columns(c, "main", table))
                columns += (columns.empty() ? "" : " || ',' || ") + ("quote(\"" + column + "\")");
            // ORDER BY 1 sorts by the first result column, here the joined text, because rowid
            // doesn't exist in such a table.
            auto rows = c.prepare("SELECT " + columns + " FROM \"" + table + "\" ORDER BY " +
                                  (without_rowid ? "1" : "rowid"));
            out += table + "\n";
            while (rows.step())
                out += rows.text(0) + "\n";
        }
        return out;
    }

    static bool scratch_left(const db::DataPaths& p) {
        const auto root = scratch_root(p);
        // The order of the two checks matters: is_empty throws for a path that doesn't exist, and
        // a root never made counts as nothing left.
        return std::filesystem::exists(root) && !std::filesystem::is_empty(root);
    }

    ExportRequest request(std::optional<std::string> with = std::nullopt) {
        // The name and Steam id are those of the account row that SetUp inserts. Each request
        // writes to the same file, so a second export meets the first one's result.
        return ExportRequest{file, one, "Night Owl", 76561198000000001ull, std::move(with)};
    }

    // The exported file's entries.
    std::vector<archive::ZipEntry> entries_of(const std::filesystem::path& f) {
        auto read = archive::read_zip_archive(slurp(f));
        // A check that doesn't stop the test, since ASSERT can't be used in a function that
        // returns a value. The error is only asked for when the read failed, and the caller then
        // gets an empty list.
        EXPECT_TRUE(read) << read.error().display();
        return read ? *read : std::vector<archive::ZipEntry>{};
    }

    std::string zip_of(const std::vector<std::pair<std::string, std::string>>& entries) {
        std::vector<archive::ZipWriteEntry> refs;
        for (const auto& [name, data] : entries)
            refs.push_back({name, data});
        const auto out = dir / "made.zip";
        // Each call truncates and reuses made.zip, which is why the bytes are returned and not the
        // path.
        rt::UniqueFd fd(::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
        EXPECT_TRUE(archive::write_stored_zip(fd.get(), refs));
        fd.reset();
        return slurp(out);
    }

    PreviewAnswer preview(std::string bytes, const std::string& name = "chosen.tnk") {
        return db::test::run(preview_setup_file(name, std::move(bytes), two, second));
    }

    SetupPreview previewed(std::string bytes) {
        auto answer = preview(std::move(bytes));
        // A refusal is recorded as a failure and answered with an empty preview; going on to
        // std::get would throw instead.
        if (auto* refusal = std::get_if<SetupRefusal>(&answer)) {
            ADD_FAILURE() << "refused: kind " << static_cast<int>(refusal->kind);
            return {};
        }
        return std::get<SetupPreview>(std::move(answer));
    }

    // The choices are filled by position, and the fifth is false. A field added or moved in
    // SetupImportChoices would silently change what is chosen here.
    static db::SetupImportChoices everything() { return {true, true, true, true, false, true}; }
};

} // namespace tarnik::app::backup::test
