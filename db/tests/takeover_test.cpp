// The takeover's database steps against a small Tarnik 3 database built here.

#include "db/src/takeover.hpp"
#include "db/tests/store_db_fixture.hpp"

#include <fmt/format.h>

#include <fstream>

namespace tarnik::db::test {
namespace {

class TakeoverTest : public StoreDbTest {
protected:
    std::filesystem::path staged = dir / "staged.db";

    // A previous-version database: its server list (with a column name in
    // other letter case), one server with a port out of range, and a user
    // version of 7.
    void make_source(std::string_view extra_sql = "") {
        auto opened = Connection::open(staged.string(), kOpenReadWrite | kOpenCreate);
        ASSERT_TRUE(opened);
        auto c = std::move(opened).value();
        c.exec("CREATE TABLE Servers (Id INTEGER PRIMARY KEY, ipaddress TEXT, GamePort INTEGER, "
               "Name TEXT, Notes BLOB);"
               "INSERT INTO Servers VALUES (1, '10.0.0.1', 2302, 'One', x'00ff'), "
               "(2, '10.0.0.2', 70000, 'Bad port', NULL), (3, 'host.example', 2402, 'Three', NULL);"
               "PRAGMA user_version = 7;");
        if (!extra_sql.empty())
            c.exec(extra_sql);
    }

    // Maps the old server list and gives each taken server an old-style
    // overlay text, which the takeover's own step carries into overlay_item.
    static DbResult<std::vector<TakeoverCount>> map_servers(Connection& source,
                                                            Connection& target) {
        std::vector<std::string> columns;
        auto info = source.prepare("SELECT name FROM pragma_table_info('Servers')");
        while (info.step())
            columns.push_back(info.text(0));
        std::vector<SourceColumn> list;
        for (const char* wanted : {"IpAddress", "GamePort", "Name", "Missing"})
            if (auto found = find_source_column(columns, wanted))
                list.push_back({wanted, *found});
        std::string select;
        for (const auto& c : list)
            select += (select.empty() ? "" : ", ") + c.column;
        auto rows = source.prepare("SELECT " + select + " FROM Servers ORDER BY Id");
        TakeoverCount count{"Servers", 0, 0};
        while (rows.step()) {
            auto row = read_old_row(list, rows);
            if (!row)
                return err(std::move(row).error());
            auto port = std::get<std::int64_t>(row->at("GamePort"));
            if (port < 1 || port > 65535) {
                ++count.dropped;
                continue;
            }
            target.execute("INSERT INTO server (address, game_port, name, password_state, "
                           "created_at) VALUES (?1, ?2, ?3, 'none', 1)",
                           std::get<std::string>(row->at("IpAddress")), port,
                           std::get<std::string>(row->at("Name")));
            target.execute("INSERT INTO overlay_setting (server_id, template, position, offset_x) "
                           "VALUES (?1, 'old text', 'top_right', 5)",
                           target.last_insert_rowid());
            ++count.taken;
        }
        return std::vector<TakeoverCount>{count};
    }

    TakeoverInput input(TakeoverMapper mapper = map_servers) const {
        return {staged, "/wine/drive_c/tarnik3/client.db", "abc123", 4096, std::move(mapper)};
    }
};

TEST_F(TakeoverTest, RunsOnceAndRecordsItself) {
    make_source();
    EXPECT_FALSE(ok(run(has_takeover_record(db))));

    auto out = ok(run(run_takeover(db, input(), 1000)));
    ASSERT_FALSE(out.already_done);
    EXPECT_EQ(out.summary.source_user_version, 7);
    EXPECT_EQ(out.summary.counts, (std::vector<TakeoverCount>{{"Servers", 2, 1}}));
    EXPECT_TRUE(ok(run(has_takeover_record(db))));

    auto c = direct();
    auto row = c.query("SELECT id, source_path, source_user_version, source_sha256, source_size, "
                       "started_at, finished_at >= started_at FROM takeover");
    ASSERT_TRUE(row.step());
    EXPECT_EQ(row.i64(0), out.summary.takeover_id);
    EXPECT_EQ(row.text(1), "/wine/drive_c/tarnik3/client.db");
    EXPECT_EQ(row.i64(2), 7);
    EXPECT_EQ(row.text(3), "abc123");
    EXPECT_EQ(row.i64(4), 4096);
    EXPECT_EQ(row.i64(5), 1000);
    EXPECT_EQ(row.i64(6), 1);
    EXPECT_EQ(count("SELECT count(*) FROM takeover_count WHERE source_table = 'Servers' "
                    "AND taken = 2 AND dropped = 1"),
              1);
    EXPECT_EQ(count("SELECT count(*) FROM server"), 2);
    // The overlay text written by the mapping went on into overlay_item,
    // right-hand offsets counted the new way.
    EXPECT_EQ(count("SELECT count(*) FROM overlay_item WHERE template = 'old text' "
                    "AND anchor = 2 AND offset_x = -5 AND offset_y = 12"),
              2);

    // A second run finds the record inside its transaction and adds nothing.
    auto again = ok(run(run_takeover(db, input(), 2000)));
    EXPECT_TRUE(again.already_done);
    EXPECT_EQ(count("SELECT count(*) FROM server"), 2);
    EXPECT_EQ(count("SELECT count(*) FROM takeover"), 1);
}

TEST_F(TakeoverTest, UnusableSourcesAreRefusedAndChangeNothing) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
        std::string text_start;
    } cases[] = {
        {"missing file", [] {}, "Tarnik 3's database can't be opened: database error: "},
        {"not a database",
         [&] { std::ofstream(staged) << "this is not a database, just some text to read"; },
         "Tarnik 3's database is damaged: database error: file is not a database"},
        {"no server list",
         [&] {
             auto c = Connection::open(staged.string(), kOpenReadWrite | kOpenCreate).value();
             c.exec("CREATE TABLE Servers (IpAddress TEXT, Port INTEGER)");
         },
         "Tarnik 3's database is missing its server list"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(staged);
        c.arrange();
        auto r = run(run_takeover(db, input(), 1));
        ASSERT_FALSE(r);
        EXPECT_EQ(r.error().kind, DbError::Kind::Message);
        EXPECT_EQ(r.error().display().rfind(c.text_start, 0), 0u) << r.error().display();
        EXPECT_FALSE(ok(run(has_takeover_record(db))));
    }
}

TEST_F(TakeoverTest, FailingMappingRollsEverythingBack) {
    make_source();
    auto failing = [](Connection& source,
                      Connection& target) -> DbResult<std::vector<TakeoverCount>> {
        auto r = map_servers(source, target);
        if (!r)
            return r;
        return err(DbError::message("mapping failed"));
    };
    auto r = run(run_takeover(db, input(failing), 1));
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().display(), "mapping failed");
    EXPECT_EQ(count("SELECT count(*) FROM server"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM overlay_setting"), 0);
    EXPECT_FALSE(ok(run(has_takeover_record(db))));
    // The writer is usable afterwards, outside any transaction.
    EXPECT_TRUE(ok(run(run_takeover(db, input(), 1))).summary.takeover_id > 0);
}

TEST_F(TakeoverTest, AnyNumberOfRecordsMeansDone) {
    exec("INSERT INTO takeover (source_path, source_user_version, source_sha256, source_size, "
         "started_at, finished_at) VALUES ('a', 1, 'x', 1, 1, 1), ('b', 1, 'y', 1, 1, 1)");
    EXPECT_TRUE(ok(run(has_takeover_record(db))));
}

TEST_F(TakeoverTest, TakenPasswordStateIsSetAndNamesTheServer) {
    exec("INSERT INTO server (id, address, game_port, name, password_state, created_at) "
         "VALUES (4, '1.1.1.1', 2302, 'Four', 'none', 1)");
    EXPECT_EQ(ok(run(set_taken_password_state(db, 4, PasswordState::Ask))), "Four");
    EXPECT_EQ(count("SELECT count(*) FROM server WHERE id = 4 AND password_state = 'ask'"), 1);

    auto r = run(set_taken_password_state(db, 5, PasswordState::Stored));
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().kind, DbError::Kind::Sqlite);
    EXPECT_EQ(count("SELECT count(*) FROM server WHERE password_state = 'stored'"), 0);
}

TEST_F(TakeoverTest, StagingFolderIsRemovedWithoutFollowingLinks) {
    EXPECT_TRUE(delete_takeover_staging_folder(dir / "never-made"));

    auto staging = dir / "takeover";
    auto outside = dir / "outside";
    std::filesystem::create_directories(staging / "a" / "b");
    std::filesystem::create_directories(outside);
    std::ofstream(staging / "a" / "b" / "client.db") << "x";
    std::ofstream(outside / "keep.txt") << "keep";
    std::filesystem::create_directory_symlink(outside, staging / "link");

    EXPECT_TRUE(delete_takeover_staging_folder(staging));
    EXPECT_FALSE(std::filesystem::exists(staging));
    EXPECT_TRUE(std::filesystem::exists(outside / "keep.txt"));
}

TEST_F(TakeoverTest, OldRowsCarryEveryValueKindUnderTheWantedNames) {
    EXPECT_EQ(find_source_column({"Id", "ipaddress"}, "IpAddress"), "ipaddress");
    EXPECT_EQ(find_source_column({"Id", "ipaddress"}, "GamePort"), std::nullopt);

    auto c = direct();
    auto s = c.prepare("SELECT NULL, 42, 1.5, 'text', x'0102'");
    ASSERT_TRUE(s.step());
    std::vector<SourceColumn> list{{"N", "n"}, {"I", "i"}, {"R", "r"}, {"T", "t"}, {"B", "b"}};
    auto row = read_old_row(list, s);
    ASSERT_TRUE(row);
    EXPECT_TRUE(std::holds_alternative<std::monostate>(row->at("N")));
    EXPECT_EQ(std::get<std::int64_t>(row->at("I")), 42);
    EXPECT_EQ(std::get<double>(row->at("R")), 1.5);
    EXPECT_EQ(std::get<std::string>(row->at("T")), "text");
    EXPECT_EQ(std::get<std::vector<std::uint8_t>>(row->at("B")), (std::vector<std::uint8_t>{1, 2}));
}

} // namespace
} // namespace tarnik::db::test
