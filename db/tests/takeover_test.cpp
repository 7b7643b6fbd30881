// Taking over Tarnik 3's data: its database read forgivingly, its Windows
// paths translated, its tables mapped into a real client.db, and whole runs
// against a Tarnik 3 database made here. The keyring's part is in
// takeover_keyring_test.cpp.

#include "db/src/takeover.hpp"
#include "db/src/takeover_map.hpp"
#include "db/src/takeover_phases.hpp"
#include "db/src/takeover_source.hpp"
#include "db/tests/log_capture.hpp"
#include "db/tests/store_db_fixture.hpp"
#include "db/tests/takeover_fixture.hpp"
#include "rt/src/runtime.hpp"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/io_context.hpp>
#include <fmt/format.h>
#include <openssl/evp.h>
#include <sqlite3.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <set>

namespace tarnik::db::test {
namespace {

namespace fs = std::filesystem;
using testing::make_old_database;

// The largest std::int64_t. The reader's table expects it where a real such as 1e300 is too big
// for an integer: the value is clamped to this end of the range, and -1e300 to the other end.
constexpr auto kMax = std::numeric_limits<std::int64_t>::max();

// The program ends its blocking pool before it exits, and so does this test
// program: OpenSSL's state for the pool's threads (the staging hashes there)
// is freed only as those threads end, while OpenSSL is still there.
class EndTheBlockingPool : public ::testing::Environment {
public:
    // GoogleTest calls an environment's TearDown once the tests have run and before RUN_ALL_TESTS
    // returns, so the pool's threads end while main is still running, not during the destruction
    // of statics. The wait for them is given a limit of 30 seconds.
    void TearDown() override { rt::shutdown_blocking_pool(std::chrono::seconds(30)); }
};
// The initialiser runs before main, which is early enough for RUN_ALL_TESTS to find the
// environment. GoogleTest takes ownership of the object and deletes it, so this pointer must not
// be deleted here. The variable exists to give the call a place at namespace scope, hence
// maybe_unused.
[[maybe_unused]] const auto* const g_end_pool =
    ::testing::AddGlobalTestEnvironment(new EndTheBlockingPool);

// Makes the parent folders first, so a test can name a file deep in a folder tree that doesn't
// exist yet. Binary mode keeps the bytes as given, and an existing file is replaced. The stream is
// a temporary that closes at the end of its statement, so the text is on its way to the file
// system before the next line reads or opens it.
void write_file(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary | std::ios::trunc) << text;
}

// Gives the whole file as bytes. A file that can't be opened gives an empty string and no error,
// so a comparison of two reads proves something only where the file is known to exist; the test
// with the -wal asserts that before it reads.
std::string read_file(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The SHA-256 as 64 lower-case hex digits, worked out here straight from OpenSSL so that the
// digest the takeover records is compared with one it didn't compute itself. EVP_Digest sets n to
// the digest's length, 32 bytes here, and the loop writes two digits for each byte.
std::string sha256_of(const std::string& bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &n, EVP_sha256(), nullptr);
    std::string hex;
    for (unsigned i = 0; i < n; ++i)
        hex += fmt::format("{:02x}", digest[i]);
    return hex;
}

// Every row of a query, its columns as text joined by "|" (NULL as "NULL").
std::vector<std::string> all_rows(Connection& c, const std::string& sql) {
    auto s = c.prepare(sql);
    std::vector<std::string> rows;
    while (s.step()) {
        std::string out;
        for (int i = 0; i < s.column_count(); ++i) {
            if (i)
                out += "|";
            // The pointer belongs to the statement and is good until the next step, so its text is
            // copied into the row at once. An empty text leaves nothing between two bars, as in
            // "Modpack|0|1|NULL|NULL||0", while NULL is spelled out; a stored text "NULL" would
            // look the same. A text with a zero byte would end at it.
            const auto* text = sqlite3_column_text(s.raw(), i);
            out += text ? reinterpret_cast<const char*>(text) : "NULL";
        }
        rows.push_back(out);
    }
    return rows;
}

// The text "no row" keeps an empty result apart from a row that holds NULL or an empty text. The
// settings test relies on this: it refuses both "no row" and "NULL" as a sign that nothing was
// written.
std::string first_row(Connection& c, const std::string& sql) {
    auto rows = all_rows(c, sql);
    return rows.empty() ? "no row" : rows.front();
}

// A one-table 3.x database made from SQL, for the reader's own tests.
Connection scratch_old(const fs::path& file, std::string_view sql) {
    auto c = Connection::open(file.string(), kOpenReadWrite | kOpenCreate).value();
    c.exec(sql);
    return c;
}

// ---------------------------------------------------------------------------
// The reader.

OldRow row_of(OldValue v) {
    // A row with the single column "C". The readings ask it for "C" to see how a value is read,
    // and for another name to see how a column that the table lacks is read.
    return OldRow(std::vector<std::string>{"C"}, {std::move(v)});
}

// Integers are read from text with blanks around and one sign, so " 42 " is 42 and "+7" is 7, but
// text with a point is refused: "4.0" gives none, although the real 1.0 gives 1. Reals lose their
// fraction towards zero (3.9 is 3, -3.9 is -3) and are clamped at the ends of the range. The text
// 9223372036854775808, one past the range, is refused and not clamped.
TEST(OldReadings, ReadEachStorageClassForgivingly) {
    const auto nan = std::numeric_limits<double>::quiet_NaN();
    const auto blob = OldValue(std::vector<std::uint8_t>{1, 2});
    struct Case {
        OldValue v;
        std::optional<std::int64_t> as_int;
        // None means here that the text isn't compared in the loop, not that no text is expected.
        // The 1e300 case has a text of 301 characters, which is checked by its length after the
        // loop, and the blob's missing text is checked there as well.
        std::optional<std::string> as_text;
    } cases[] = {
        {std::string(" 42 "), 42, " 42 "},
        {std::string("+7"), 7, "+7"},
        {std::string("-0"), 0, "-0"},
        {std::string("4.0"), std::nullopt, "4.0"},
        {std::string("4 2"), std::nullopt, "4 2"},
        {std::string("-"), std::nullopt, "-"},
        {std::string("9223372036854775808"), std::nullopt, "9223372036854775808"},
        {std::int64_t{5}, 5, "5"},
        {3.9, 3, "3.9"},
        {-3.9, -3, "-3.9"},
        {1.0, 1, "1"},
        {1e-7, 0, "0.0000001"},
        {1e300, kMax, std::nullopt},
        {-1e300, std::numeric_limits<std::int64_t>::min(), std::nullopt},
        {nan, std::nullopt, std::nullopt},
        {blob, std::nullopt, std::nullopt},
        {std::monostate{}, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        const auto row = row_of(c.v);
        SCOPED_TRACE(read_old_text(row, "C").value_or("<none>"));
        EXPECT_EQ(read_old_int(row, "C"), c.as_int);
        if (c.as_text) {
            EXPECT_EQ(read_old_text(row, "C"), c.as_text);
        }
        EXPECT_EQ(read_old_int(row, "Other"), std::nullopt) << "a column the table lacks";
    }
    // 10 to the power of 300 is a one with 300 digits after it, so 301 characters. A text with an
    // exponent would be far shorter, which makes the length enough of a check without spelling out
    // the digits.
    EXPECT_EQ(read_old_text(row_of(1e300), "C")->size(), 301u) << "no exponent";
    EXPECT_FALSE(read_old_text(row_of(blob), "C"));

    // Blank is judged by Unicode, not ASCII: the second text holds a space, a tab and the
    // ideographic space U+3000 and counts as blank. A text that has something in it comes back
    // with its outer spaces untouched, which passwords and player names need.
    EXPECT_EQ(read_old_nonblank_text(row_of(std::string("  x ")), "C"), "  x ");
    EXPECT_FALSE(read_old_nonblank_text(row_of(std::string(" \t\u3000")), "C"));

    // Real numbers in text may have blanks around them, an exponent and a single leading plus: "
    // -2.5e1 " is -25 and "+.5" is 0.5. Two signs, a decimal comma, an empty text and hexadecimal
    // are refused.
    EXPECT_EQ(read_old_real(row_of(std::string(" -2.5e1 ")), "C"), -25.0);
    EXPECT_EQ(read_old_real(row_of(std::string("+.5")), "C"), 0.5);
    // Infinity and NaN are read as the values they name, so the reader alone doesn't keep them out
    // of client.db. The mapping has to do that: a 3.x TimeAcceleration of 'NaN' ends as NULL in
    // the mapping's test of drifted numbers.
    EXPECT_TRUE(std::isinf(*read_old_real(row_of(std::string("-Infinity")), "C")));
    EXPECT_TRUE(std::isnan(*read_old_real(row_of(std::string("NaN")), "C")));
    for (const char* bad : {"+-1", "1,5", "", "0x10"})
        EXPECT_FALSE(read_old_real(row_of(std::string(bad)), "C")) << bad;
    EXPECT_EQ(read_old_real(row_of(std::int64_t{3}), "C"), 3.0);
}

TEST(OldReadings, AWideRowFindsEachValueByItsName) {
    // Every name of the widest table read, each holding its own position,
    // one of them given twice.
    std::vector<std::string> names(old_server_columns().begin(), old_server_columns().end());
    // Adds a second "Name" at the end. Its value is its own position, the last one, so a search
    // that found this place instead of the first would give a number other than 1.
    names.push_back("Name");
    std::vector<OldValue> values;
    for (std::size_t i = 0; i < names.size(); ++i)
        values.emplace_back(static_cast<std::int64_t>(i));
    const OldRow row(names, values);
    // Stops one short of the end because the last name is the repeated "Name": looking it up gives
    // the first place's value, not its own position, and the check after the loop covers it.
    for (std::size_t i = 0; i + 1 < names.size(); ++i)
        EXPECT_EQ(read_old_int(row, names[i]), static_cast<std::int64_t>(i)) << names[i];
    EXPECT_EQ(read_old_int(row, "Name"), 1) << "a name given twice is found at its first place";
    // Near misses that a careless search could match: the empty name, a name in another case, and
    // names one character longer or shorter than "Id". The row itself compares case exactly; the
    // tolerance for case belongs to the reading of the table, where the names asked for are
    // matched to the names stored.
    for (const char* missing : {"", "name", "IsFavorite", "Idx", "I"})
        EXPECT_FALSE(row.find(missing)) << missing;
    EXPECT_FALSE(OldRow().find("Id"));
}

TEST(OldReadings, TimestampsAreTheOldMappersTexts) {
    const auto day = 86'400'000LL;
    // 53 years of 365 days, 13 leap days and the 120 days from January to April make 19478 days
    // since 1970-01-01. The expected values add the time of day in milliseconds: 12:34:56.789 is
    // 45296 seconds and 789 milliseconds, so 45'296'789.
    const auto may_first = 19478 * day; // 2023-05-01
    struct Case {
        const char* text;
        // None where the text must be refused as a whole. Fractions are cut to milliseconds, not
        // rounded (.7891234 gives 789), and a short one is filled up (.7 gives 700). A trailing Z
        // is accepted, but an offset such as +02:00 is not, and neither is hour 24, second 60 or
        // an hour without minutes.
        std::optional<std::int64_t> ms;
    } cases[] = {
        {"2023-05-01T12:34:56.7891234Z", may_first + 45'296'789},
        {"2023-05-01", may_first},
        {"2023-5-1 7:05", may_first + 25'500'000},
        {"2023-05-01T12:34", may_first + 45'240'000},
        {"2023-05-01 12:34:56.7", may_first + 45'296'700},
        {"2023-05-01 12:34:56 ", may_first + 45'296'000},
        {"2023-05-01 12:34:5", may_first + 45'245'000},
        {"2023-05-01 12:34:60", std::nullopt},
        {"2023-05-01 12:34:56.7x", std::nullopt},
        {"  2023-05-01 00:00:00.5ZZ ", may_first + 500},
        {"2023-02-31", 19419 * day}, // counts on into March: the 3rd
        {"1970-01-01T00:00:00", 0},
        {"1969-12-31 23:59:59", -1000},
        {"2023-05-01T12:34:56+02:00", std::nullopt},
        {"2023-13-01", std::nullopt},
        {"2023-05-01T24:00", std::nullopt},
        {"2023-05-01T12", std::nullopt},
        {"2023-05-01T12:00:00.", std::nullopt},
        {"+2023-05-01", std::nullopt},
        {"99999999999-01-01", std::nullopt},
        {"not a date", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parse_old_timestamp(c.text), c.ms) << c.text;

    // Only dates after 1970 count: the year 1 means "no date".
    EXPECT_FALSE(read_old_timestamp(row_of(std::string("0001-01-01T00:00:00")), "C"));
    // parse_old_timestamp reads this very text as 0 milliseconds, a valid time. read_old_timestamp
    // gives none for it, so the start of 1970 itself falls on the "no date" side of the line.
    EXPECT_FALSE(read_old_timestamp(row_of(std::string("1970-01-01")), "C"));
    EXPECT_EQ(read_old_timestamp(row_of(std::string("2023-05-01")), "C"), may_first);
}

// A value that can't come as it is never ends the read: zero bytes are
// taken out of a text, and a value over 1 MiB is left out of its row,
// wherever that row lies.
TEST(OldSource, AnOddValueIsCleanedOrLeftOutAndTheRowsAllCome) {
    TempDir dir;
    // A and B are declared without a type, so SQLite converts nothing and the values are stored as
    // they are bound. The integer key fixes the order in which the rows are read back.
    auto c = scratch_old(dir / "odd.db", "CREATE TABLE Things (Id INTEGER PRIMARY KEY, A, B)");
    // One byte more than 1 MiB, the smallest text that must be left out. Row 4 gets a text of 1
    // MiB to the byte, which must still come, so the two rows hold the limit from both sides.
    const std::string big((1 << 20) + 1, 'x');
    c.execute("INSERT INTO Things VALUES (1, ?1, 'one')", big);
    c.exec("INSERT INTO Things VALUES (2, 'a' || char(0) || 'b', 'two')");
    c.execute("INSERT INTO Things VALUES (3, 'three', ?1)", big);
    c.execute("INSERT INTO Things VALUES (4, ?1, 'four')", std::string(1 << 20, 'y'));
    // The limit belongs to the connection and holds for writing as well as for reading, so it is
    // set after the rows are in: SQLite would refuse the long inserts otherwise. From here on, a
    // step that has to load an over-long value fails with SQLITE_TOOBIG, which the reader must get
    // past without losing the row or those after it.
    sqlite3_limit(c.raw(), SQLITE_LIMIT_LENGTH, kMaxOldValueBytes);
    auto source = open_old_source(c).value();
    OldReadLog log;
    auto rows = read_old_rows(source, log, "Things", {"Id", "A", "B"}).value();
    ASSERT_EQ(rows.size(), 4u);
    std::vector<std::string> seen;
    // Five characters are enough to tell the texts apart and keep a failure's output readable when
    // one of them is 1 MiB long. A dash stands for a value that didn't come.
    for (const auto& r : rows)
        seen.push_back(fmt::format("{}:{}:{}", read_old_int(r, "Id").value_or(0),
                                   read_old_text(r, "A").value_or("-").substr(0, 5),
                                   read_old_text(r, "B").value_or("-").substr(0, 5)));
    EXPECT_EQ(seen, (std::vector<std::string>{"1:-:one", "2:ab:two", "3:three:-", "4:yyyyy:four"}));
    // The notes count values by table, column and kind of change, so two kinds in one column make
    // two lines. Row 2's change is the zero byte taken out of "a", zero, "b", which left "ab" in
    // the rows above.
    EXPECT_EQ(old_value_changes_text(log),
              (std::vector<std::string>{"Things.A: 1 value without its zero bytes",
                                        "Things.A: 1 value over 1 MiB left out",
                                        "Things.B: 1 value over 1 MiB left out"}));
}

TEST(OldSource, SpansOfRowIdsHoldEveryRowOnceAndReadAsOneRead) {
    struct Case {
        const char* what;
        // The ids put into the table, in rising order. They are also the expected result of the
        // read at the end, so a case must list them sorted.
        std::vector<std::int64_t> ids;
        int parts;
        // The smallest number of ids worth a span of its own. With 1000 asked for, three ids stay
        // in a single span although three parts were wanted.
        std::int64_t smallest;
        // Both ends belong to the span. Ten ids in three parts give spans of four, four and two: 1
        // to 4, 5 to 8 and 9 to 10. Two ids in three parts give two spans, since a span without
        // ids isn't made.
        std::vector<OldRowids> spans;
    };
    // From the smallest id to the largest there are 2 to the power of 64 places, more than
    // std::int64_t can count. The case over this range shows that the cut is worked out without
    // overflowing: it falls between -1 and 0.
    constexpr auto kMin = std::numeric_limits<std::int64_t>::min();
    constexpr auto kMax = std::numeric_limits<std::int64_t>::max();
    const std::vector<Case> cases = {
        {"an empty table", {}, 3, 1, {}},
        {"one row", {7}, 3, 1, {{7, 7}}},
        {"ids 1 to 10 in three", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 3, 1, {{1, 4}, {5, 8}, {9, 10}}},
        {"fewer ids than spans", {4, 5}, 3, 1, {{4, 4}, {5, 5}}},
        {"a span holds at least as many ids as asked", {1, 2, 3, 4, 5}, 3, 4, {{1, 3}, {4, 5}}},
        {"too few ids to cut", {1, 2, 3}, 3, 1000, {{1, 3}}},
        {"one span asked for", {1, 50, 99}, 1, 1, {{1, 99}}},
        {"the whole range of ids", {kMin, -1, 0, kMax}, 2, 1, {{kMin, -1}, {0, kMax}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        auto old = scratch_old(dir / "old.db", "CREATE TABLE Things (Id INTEGER PRIMARY KEY, A)");
        for (auto id : c.ids)
            old.execute("INSERT INTO Things VALUES (?1, ?2)", id, std::to_string(id));
        auto source = open_old_source(old).value();
        // Asks for "things" where the table is called "Things", so the spans must be found
        // whatever the case, as the rows are.
        EXPECT_EQ(old_rowid_parts(source, "things", c.parts, c.smallest).value(), c.spans);
        std::vector<std::int64_t> read;
        for (const auto& span : c.spans) {
            const auto rows = read_old_table(source, "Things", {"Id", "A"}, nullptr, span).value();
            // The column A holds the id written as text, so this checks the row's content as well
            // as its presence. The fallback -2 is an id that no case uses (-1 is one), so a
            // missing value can't pass for a real id.
            for (const auto& row : rows)
                read.push_back(read_old_int(row, "A").value_or(-2));
        }
        // The spans are read one after another and their rows joined in that order. Equality with
        // the ids shows at once that no row is missing, none comes twice at a border, and the
        // order is that of one read of the whole table.
        EXPECT_EQ(read, c.ids);
    }
    // A table that isn't there gives no spans and no error, the same answer as an empty table, so
    // a caller needs no case of its own for it.
    TempDir dir;
    auto none = scratch_old(dir / "none.db", "CREATE TABLE Other (Id INTEGER PRIMARY KEY)");
    EXPECT_TRUE(old_rowid_parts(open_old_source(none).value(), "Things", 3).value().empty());
}

TEST(OldSource, ASpanWithAnOverlongValueStopsAtItsEnd) {
    TempDir dir;
    auto c = scratch_old(dir / "odd.db", "CREATE TABLE Things (Id INTEGER PRIMARY KEY, A, B)");
    const std::string big((1 << 20) + 1, 'x');
    // Rows 3 and 4 get the over-long text, the others a short one made from the id, such as "a5".
    // These two rows are the whole of the first span below, so an over-long value lies at its
    // first row and at its last.
    for (int id = 1; id <= 6; ++id)
        c.execute("INSERT INTO Things VALUES (?1, ?2, 'b')", id,
                  id == 3 || id == 4 ? big : std::string("a") + char('0' + id));
    // A real NULL in the second span. It reads as "-" below, just like a value left out, but it
    // must not be counted in the log, which names column A alone.
    c.exec("UPDATE Things SET B = NULL WHERE Id = 6");
    sqlite3_limit(c.raw(), SQLITE_LIMIT_LENGTH, kMaxOldValueBytes);
    auto source = open_old_source(c).value();
    // Over-long values at the span's start and at its end: the read goes on
    // after each and ends where the span does.
    std::vector<OldReadLog> logs(2);
    std::vector<std::string> seen;
    // Rows 1 and 2 lie before both spans and must not turn up. A read that went on past the
    // over-long value in row 4 without minding the span's end would bring rows 5 and 6 twice.
    const std::vector<OldRowids> spans = {{3, 4}, {5, 6}};
    for (std::size_t i = 0; i < spans.size(); ++i) {
        const auto rows =
            read_old_rows(source, logs[i], "Things", {"Id", "A", "B"}, {}, spans[i]).value();
        for (const auto& r : rows)
            seen.push_back(fmt::format("{}:{}:{}", read_old_int(r, "Id").value_or(0),
                                       read_old_text(r, "A").value_or("-"),
                                       read_old_text(r, "B").value_or("-")));
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"3:-:b", "4:-:b", "5:a5:b", "6:a6:-"}));
    // Joins the second span's log to the first as the parts of one read. The counts add up, here 2
    // and 0, and the table is listed once in tables_read although two spans of it were read.
    join_old_read_part(logs[0], std::move(logs[1]));
    EXPECT_EQ(old_value_changes_text(logs[0]),
              std::vector<std::string>{"Things.A: 2 values over 1 MiB left out"});
    EXPECT_EQ(logs[0].tables_read.size(), 1u);
}

TEST(OldSource, FindsTablesAndColumnsWhateverTheirCase) {
    TempDir dir;
    // The names are stored in lower case or with a quote in them, to be found by other spellings
    // below. The rtree module also makes ordinary tables for its own use (Search_node,
    // Search_rowid and Search_parent), and the list must leave these out with the virtual table
    // itself. The SQLite used must be built with the R*Tree module, or this statement fails.
    auto old = scratch_old(dir / "old.db", R"sql(
        CREATE TABLE steamaccounts (id INTEGER, steamid INTEGER, Extra TEXT);
        INSERT INTO steamaccounts VALUES (1, '76561197960287930', 'x'), (2, NULL, NULL);
        CREATE TABLE "Odd""Name" (Other TEXT);
        INSERT INTO "Odd""Name" VALUES ('a'), ('b'), ('c');
        CREATE VIEW ServersView AS SELECT 1;
        CREATE VIRTUAL TABLE Search USING rtree(id, x0, x1);
    )sql");
    auto source = open_old_source(old);
    ASSERT_TRUE(source);
    // Ordinary tables only: a view or a virtual table's module isn't read.
    EXPECT_EQ(list_old_tables(*source), (std::vector<std::string>{"Odd\"Name", "steamaccounts"}));

    OldReadLog log;
    // Asks for a column the table lacks (Name) and not for one it has (Extra). The first simply
    // has no value in the rows; the second goes into the log as unknown, under the table name as
    // asked for, "SteamAccounts.Extra", not as stored.
    auto rows = read_old_rows(*source, log, "SteamAccounts", {"Id", "SteamId", "Name"});
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 2u);
    EXPECT_EQ(read_old_int((*rows)[0], "SteamId"), 76561197960287930);
    EXPECT_FALSE(read_old_text((*rows)[0], "Name")) << "the table has no such column";
    EXPECT_EQ(log.unknown_columns, std::vector<std::string>{"SteamAccounts.Extra"});

    // The quote in the name has to be doubled when the reader builds its SQL. No asked-for column
    // exists in this table, so the rows come without columns, but their number still comes right,
    // which the counts of taken and dropped rows depend on.
    auto none = read_old_rows(*source, log, "odd\"name", {"Id"});
    ASSERT_TRUE(none);
    EXPECT_EQ(none->size(), 3u) << "a row each, with nothing asked for in it";
    EXPECT_EQ((*none)[0].size(), 0u);

    auto missing = read_old_rows(*source, log, "Translations", {"Id"});
    ASSERT_TRUE(missing);
    EXPECT_TRUE(missing->empty());
    // The three are SteamAccounts, the table with the quote in its name and Translations, which
    // isn't there. Recording the missing one matters later: a table recorded as read isn't
    // reported as one that 4.0 doesn't know.
    EXPECT_EQ(log.tables_read.size(), 3u) << "a missing table is recorded as read";
    EXPECT_EQ(*count_old_rows(*source, "Nothing"), 0);
}

// ---------------------------------------------------------------------------
// Finding Tarnik 3 and translating its paths.

TEST(OldPaths, TranslateThroughThePrefix) {
    // Opened before the first translation, because the number of warnings is checked after the
    // loop and each dropped path has to be in it.
    LogCapture log;
    // Two settings for the same function. With a prefix, drive C: becomes /p/drive_c, Z: becomes
    // the root folder, and Tarnik 3's data folder of the user ann becomes /d. Without one, a
    // Windows path has no meaning and just an absolute native path is taken.
    const PathInput wine{"/d", WineContext{"/p", "ann"}};
    const PathInput bare{"/d", std::nullopt};
    struct Case {
        // A reference to one of the two inputs above, which outlive the table.
        const PathInput& in;
        std::optional<std::string> text;
        // None where the path is dropped. Folder names are compared whole and without regard to
        // case: "Users\ANN" still finds the data folder, but "Tarnik Client2" is another folder
        // and stays in the prefix. A ".." is refused wherever it stands instead of being worked
        // out, since it could lead out of the folder that the path seems to name. Single dots and
        // doubled separators inside an absolute path are dropped.
        std::optional<std::string> native;
    } cases[] = {
        {wine, R"(C:\Users\ANN\AppData\Local\Qorvex\Tarnik Client\backups\m1)", "/d/backups/m1"},
        {wine, "c:/users/ann/Documents/x", "/p/drive_c/users/ann/Documents/x"},
        {wine, R"(  Z:\home\ann\mods  )", "/home/ann/mods"},
        {wine, R"(C:\users\ann\AppData\Local\Qorvex\Tarnik Client2\x)",
         "/p/drive_c/users/ann/AppData/Local/Qorvex/Tarnik Client2/x"},
        {wine, R"(C:\mods\.\x\\y)", "/p/drive_c/mods/x/y"},
        {wine, R"(C:\users\ann\AppData\Local\Qorvex\Tarnik Client\..\..\x)", std::nullopt},
        {wine, R"(Z:\..\etc)", std::nullopt},
        {wine, R"(D:\mods)", std::nullopt},
        {wine, R"(\\server\share)", std::nullopt},
        {wine, R"(relative\x)", std::nullopt},
        {wine, R"(..\..\x)", std::nullopt},
        {wine, R"(.\x)", std::nullopt},
        {wine, std::string("C:\\caf\xe9"), std::nullopt},
        {wine, "   ", std::nullopt},
        {wine, std::nullopt, std::nullopt},
        {bare, R"(C:\mods)", std::nullopt},
        {bare, "/home/ann/DayZ", "/home/ann/DayZ"},
        {bare, "/a/../b", std::nullopt},
        {bare, "a/b", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(translate_old_path(c.in, c.text), c.native) << c.text.value_or("<none>");
    // One warning per path dropped; a blank or missing one says nothing.
    EXPECT_EQ(log.messages("tarnik_db::takeover::map", "warning").size(), 11u);
    EXPECT_TRUE(log.contains("a 3.x path has no native equivalent and is dropped path=D:\\mods"));

    // The same text that gave /d/backups/m1 above. This function skips the step that turns the old
    // data folder into the new one and so tells where the files lie before they are moved.
    EXPECT_EQ(translate_old_path_into_prefix(
                  *wine.wine, R"(C:\users\ann\AppData\Local\Qorvex\Tarnik Client\backups\m1)"),
              fs::path("/p/drive_c/users/ann/AppData/Local/Qorvex/Tarnik Client/backups/m1"));
}

TEST(OldPaths, TheLauncherScriptNamesThePrefix) {
    struct Case {
        std::string script;
        // The first line that begins with "export WINEPREFIX=" decides, after any indent: a
        // relative value there gives none, even when a later line has an absolute one. The value
        // isn't read as a shell would read it: it ends at the first space even inside quotes, so
        // '~/My Games/wine' gives /home/ann/My, and a leading ~ is replaced as plain text, so
        // ~wine gives /home/annwine.
        std::optional<fs::path> prefix;
    } cases[] = {
        {"#!/bin/sh\n  export WINEPREFIX=\"$HOME/games/wine\"\nexec wine x\n",
         "/home/ann/games/wine"},
        {"export WINEPREFIX='${HOME}/w' # the rest\r\n", "/home/ann/w"},
        {"export WINEPREFIX=relative/wine\nexport WINEPREFIX=/abs\n", std::nullopt},
        {"export WINEPREFIX='~/My Games/wine'\n", "/home/ann/My"},
        {"export WINEPREFIX=~wine\n", "/home/annwine"},
        {"\texport WINEPREFIX=/opt/t3 \n", "/opt/t3"},
        {"export  WINEPREFIX=/x\nWINEPREFIX=/y\n", std::nullopt},
        {"export WINEPREFIX=\n", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(wine_prefix_from_script(c.script, "/home/ann"), c.prefix) << c.script;
}

TEST(OldPaths, FindingTakesTheNewestDatabaseOfAUtf8User) {
    TempDir home;
    auto ann = testing::make_old_install(home.path(), "ann", "$HOME/games/wine");
    EXPECT_EQ(ann.prefix, home / "games/wine");
    auto bob = testing::make_old_install(home.path(), "bob", "$HOME/games/wine");
    // The length is given because the name is built from raw bytes; 0xff can't occur in UTF-8. The
    // folder exists like the other two, so it is the user's name alone that rules this database
    // out.
    auto odd = testing::make_old_install(home.path(), std::string("b\xffs", 3), "$HOME/games/wine");
    const auto now = fs::file_time_type::clock::now();
    // The times are set by hand because the three files were made within moments of one another.
    // With bob an hour newer than ann, and the unusable one newest, neither the first nor the
    // newest file is the right answer.
    fs::last_write_time(ann.database, now - std::chrono::hours(2));
    fs::last_write_time(bob.database, now - std::chrono::hours(1));
    fs::last_write_time(odd.database, now); // newest, but not a name Windows could have given

    auto found = find_previous_database(home.path());
    ASSERT_TRUE(found);
    EXPECT_EQ(found->path, bob.database);
    EXPECT_EQ(found->wine, (WineContext{home / "games/wine", "bob"}));

    // The script's prefix is the only one searched: the default one isn't.
    TempDir other;
    testing::make_old_install(other.path(), "ann");
    // Replaces the launcher script with one that names a prefix that doesn't exist, while a good
    // installation lies in the default prefix. Nothing may be found until the script is gone.
    write_file(other / ".local/share/tarnik/tarnik", "export WINEPREFIX=/nonexistent/wine\n");
    EXPECT_FALSE(find_previous_database(other.path()));
    fs::remove(other / ".local/share/tarnik/tarnik");
    EXPECT_TRUE(find_previous_database(other.path())) << "without a script, the default";
}

// ---------------------------------------------------------------------------
// The mapping, on a real client.db inside a transaction of its own.

class Mapping : public StoreDbTest {
protected:
    // The members are initialised in this order, after the base class that provides the folder and
    // client.db. The two databases are held apart: `old` is the 3.x side that the mapping reads,
    // `c` a connection to client.db that it writes through.
    fs::path old_path = dir / "old.db";
    std::optional<Connection> old;
    Connection c = direct();
    // data4 isn't made beforehand; a test that needs files there writes them. The user must stay
    // "ann", because the Windows paths in the tests' data name that user's folders and would
    // otherwise not lead to the data folder.
    PathInput paths{dir / "data4", WineContext{dir / "prefix", "ann"}};

    void SetUp() override { old.emplace(make_old_database(old_path)); }

    // A fresh 3.x database holding `sql`.
    void old_data(std::string_view sql) {
        // Closes the old connection before its file is removed, so that the new database isn't
        // opened beside a handle to the deleted one. The new file has the full 3.x layout, and
        // `sql` adds rows to it or changes its tables.
        old.reset();
        fs::remove(old_path);
        old.emplace(make_old_database(old_path));
        old->exec(sql);
    }

    // Maps inside a transaction that the test ends (see end()).
    DbResult<MappedTables> map() {
        // The mapping expects an open transaction and neither commits nor rolls back itself. BEGIN
        // IMMEDIATE takes the write lock at once. SQLite refuses a BEGIN inside a transaction, so
        // a test that maps more than once has to call end() in between.
        c.exec("BEGIN IMMEDIATE");
        return map_old_core_tables(*old, c, paths);
    }
    MappedTables mapped() {
        auto r = map();
        EXPECT_TRUE(r) << r.error().display();
        // A failed mapping is recorded as a failure of the test and then gives empty tables, so
        // that the test goes on and end() still gets its turn.
        return r ? std::move(r).value() : MappedTables{};
    }
    void end() {
        // SQLite may have rolled the transaction back itself after some errors, and a test may
        // have committed it. A ROLLBACK without a transaction is an error, so the connection is
        // asked first.
        if (!c.autocommit())
            c.exec("ROLLBACK");
    }
    std::string row(const std::string& sql) { return first_row(c, sql); }
    std::vector<std::string> rows(const std::string& sql) { return all_rows(c, sql); }
    std::string dropped_reason(const MappedTables& m, std::string_view key) {
        for (const auto& r : m.settings_dropped)
            if (r.starts_with(std::string(key) + ": "))
                return r.substr(key.size() + 2);
        return "taken";
    }
};

TEST_F(Mapping, TheDemoSetupArrivesWhole) {
    testing::fill_demo_data(*old, "ann");
    // The mod backup lies where Tarnik 3 left it, in its data folder.
    write_file(paths.wine->prefix /
                   "drive_c/users/ann/AppData/Local/Qorvex/Tarnik Client/backups/1559212036_999/x",
               "x");
    LogCapture log;
    auto m = mapped();

    // The order of the counts is part of what is checked. Other tests pick a count by its place: 3
    // is Servers, 5 PlayerNames, 8 LocalLaunchProfiles, 9 their mods, 10 Settings and 11
    // ModBackups. The first fourteen are the tables that are mapped, then come those that are left
    // behind, and a table 4.0 doesn't know stands last. A new table among the first fourteen moves
    // these places.
    EXPECT_EQ(m.counts, (std::vector<TakeoverCount>{
                            {"SteamAccounts", 2, 1},
                            {"SteamAccountProfiles", 1, 0},
                            {"ServerGroups", 2, 0},
                            {"Servers", 2, 2},
                            {"ServerMods", 3, 2},
                            {"PlayerNames", 2, 1},
                            {"ServerProfileOverrides", 1, 2},
                            {"ServerGroupProfileOverrides", 1, 0},
                            {"LocalLaunchProfiles", 2, 1},
                            {"LocalLaunchProfileMods", 2, 2},
                            {"Settings", 9, 3},
                            {"ModBackups", 1, 1},
                            {"Translations", 1, 0},
                            {"TranslationContributors", 1, 0},
                            {"ServerRules", 0, 0},
                            {"InstalledMods", 0, 2},
                            {"SteamAccountSubscriptions", 0, 0},
                            {"DiscoveredServers", 0, 1},
                            {"DiscoveredServerMods", 0, 0},
                            {"ServerModHashExceptions", 0, 0},
                            {"ServerModRequirement", 0, 0},
                            {"__EFMigrationsHistory", 0, 2},
                            {"__EFMigrationsLock", 0, 0},
                            {"FavoriteColours", 0, 2},
                        }));
    // Of the two servers dropped in the counts, one was merged into its duplicate and the other,
    // with id 4, had no usable port. The merged one is counted in both places.
    EXPECT_EQ(m.merged_servers, 1u);
    EXPECT_EQ(m.unknown_columns, std::vector<std::string>{});

    // Accounts: the profile row's choices; a year-1 date is no date.
    EXPECT_EQ(rows("SELECT steam_id, display_name, is_active, default_name, profile_path, "
                   "use_enhanced_profiles FROM steam_account ORDER BY id"),
              (std::vector<std::string>{
                  "76561197960287930|Ada|1|AdaInGame|" + (paths.wine->prefix).string() +
                      "/drive_c/users/ann/Documents/DayZ Other Profiles/Ada|0",
                  "76561197960287931|Bob|0|NULL|NULL|1"}));
    EXPECT_EQ(row("SELECT count(*) FROM steam_account WHERE created_at > 1700000000000"), "1");

    EXPECT_EQ(rows("SELECT name, fix_mods_override, auto_launch_after_fix, auto_launch_override "
                   "FROM server_group ORDER BY id"),
              (std::vector<std::string>{"Friends|1|1|1", "PvE|NULL|0|NULL"}));

    // The duplicate played later wins; the password is queued, not written.
    EXPECT_EQ(rows("SELECT s.address, s.game_port, s.query_port, s.name, s.name_source, g.name, "
                   "s.branch, s.address_changes, s.password_state, s.custom_order, "
                   "s.reboot_interval_minutes, s.fix_mods_override, s.auto_launch_override, "
                   "k.map, k.players, k.max_players, k.time_acceleration "
                   "FROM server s LEFT JOIN server_group g ON g.id = s.group_id "
                   "JOIN server_last_known k ON k.server_id = s.id ORDER BY s.custom_order"),
              (std::vector<std::string>{
                  "127.0.0.1|2302|27016|Alpha Base|server|Friends|0|ask|none|0|240|NULL|NULL|"
                  "chernarusplus|40|60|4.5",
                  "127.0.0.2|2402|NULL|Namalsk Hardcore|server|PvE|1|follow|needed|1|NULL|2|1|"
                  "namalsk|NULL|50|NULL"}));
    EXPECT_EQ(row("SELECT count(*) FROM server WHERE wipe_at IS NOT NULL"), "1");
    ASSERT_EQ(m.secrets.size(), 2u);
    // client.db gives its rows new ids, so the expected owner is put together from what was
    // written: the store's id, a slash and the server's new id. A 3.x id here would tie the
    // password to another row.
    const auto namalsk = row("SELECT id FROM server WHERE name = 'Namalsk Hardcore'");
    const auto store_id = row("SELECT store_id FROM store_identity");
    EXPECT_EQ(m.secrets[0].server, std::stoll(namalsk));
    EXPECT_EQ(m.secrets[0].owner, store_id + "/" + namalsk);
    EXPECT_EQ(m.secrets[0].label, "Tarnik: Namalsk Hardcore (127.0.0.2:2402)");
    // The outer spaces belong to the password and must come through. The token's owner is the name
    // that follows the colon in its settings key; a password's owner names its server.
    EXPECT_EQ(m.secrets[0].secret, " s3cret pass ");
    EXPECT_EQ(m.secrets[1].kind, SecretKind::DiscoverToken);
    EXPECT_EQ(m.secrets[1].owner, "ada");
    EXPECT_EQ(m.secrets[1].secret, "token-of-ada");
    EXPECT_TRUE(log.contains("two 3.x servers with the same address and game port became one "
                             "dropped=2 kept=1 address=127.0.0.1 game_port=2302"));
    EXPECT_TRUE(log.contains("a 3.x server without an address or a valid game port is dropped "
                             "id=4"));

    // Only the kept server's mods, in their load order from 0.
    EXPECT_EQ(rows("SELECT s.name, m.load_order, m.workshop_id, m.name, m.hash FROM server_mod m "
                   "JOIN server s ON s.id = m.server_id ORDER BY s.custom_order, m.load_order"),
              (std::vector<std::string>{"Alpha Base|0|2545327648|@Dabs Framework|NULL",
                                        "Alpha Base|1|1559212036|@CF|123",
                                        "Namalsk Hardcore|0|2288339650|@Namalsk Island|77"}));

    // Player names keep their outer spaces, unlike the names of groups, which are trimmed. To a
    // player the two spellings may be different names.
    EXPECT_EQ(rows("SELECT name FROM player_name ORDER BY id"),
              (std::vector<std::string>{"Survivor", "  Spaced  "}));
    EXPECT_EQ(rows("SELECT c.name_override, c.profile_path, p.name, c.target "
                   "FROM server_profile_choice c LEFT JOIN player_name p ON p.id = "
                   "c.player_name_id"),
              (std::vector<std::string>{"AdaOnAlpha|" + paths.wine->prefix.string() +
                                        "/drive_c/users/ann/Documents/DayZ Alpha|Survivor|1"}));
    EXPECT_EQ(rows("SELECT name_override, profile_path, target FROM group_profile_choice"),
              (std::vector<std::string>{"NULL|/home/someone/dayz-pve|0"}));

    // Offline profiles: the template link made once both exist.
    EXPECT_EQ(rows("SELECT p.name, p.branch, p.is_template, t.name, s.name, p.extra_args, "
                   "p.is_favourite FROM offline_profile p "
                   "LEFT JOIN offline_profile t ON t.id = p.parent_template_id "
                   "LEFT JOIN server s ON s.id = p.server_id ORDER BY p.id"),
              (std::vector<std::string>{"Variant|0|0|Modpack|Alpha Base|-dologs|1",
                                        "Modpack|0|1|NULL|NULL||0"}));
    EXPECT_EQ(rows("SELECT sort_order, workshop_id, local_path, local_display_name "
                   "FROM offline_profile_mod ORDER BY sort_order"),
              (std::vector<std::string>{"0|0|" + paths.wine->prefix.string() +
                                            "/drive_c/mods/@Local|Local one",
                                        "1|1559212036|NULL|NULL"}));

    // Settings, with the reasons of those left behind.
    EXPECT_EQ(row("SELECT theme_mode FROM appearance_setting"), "light");
    EXPECT_EQ(row("SELECT refresh_interval_s FROM app_setting"), "120");
    EXPECT_EQ(row("SELECT no_splash FROM launch_option_setting WHERE account_id IS NOT NULL"), "1");
    EXPECT_EQ(row("SELECT double_click FROM mouse_setting"), "update_mods");
    EXPECT_EQ(row("SELECT dayz FROM path_setting"), "/home/someone/DayZ");
    EXPECT_EQ(rows("SELECT workshop_id FROM unsubscribed_mod ORDER BY 1"),
              (std::vector<std::string>{"123", "456"}));
    EXPECT_EQ(row("SELECT s.name, o.template, o.position FROM overlay_setting o "
                  "JOIN server s ON s.id = o.server_id"),
              "Alpha Base|Hello {server}|bottom_right");
    // Each reason begins with the settings key as 3.x wrote it, then a colon. The order is fixed
    // too, because the whole list is compared. These three are the rows counted as dropped for
    // Settings above.
    EXPECT_EQ(m.settings_dropped,
              (std::vector<std::string>{
                  "WindowPlacement.Main: the 3.x window's layout, which 4.0 doesn't use",
                  "Mystery.Key: 4.0 doesn't know it",
                  "CheckForUpdates: \"maybe\" doesn't read as its type"}));

    // The backup found in the prefix keeps the place the clean-up moves it to.
    EXPECT_EQ(rows("SELECT workshop_id, mod_hash, backup_path, original_path, is_active, size, "
                   "move_operation FROM mod_backup"),
              (std::vector<std::string>{"1559212036|999|" + paths.data_folder.string() +
                                        "/backups/1559212036_999|" + paths.wine->prefix.string() +
                                        "/drive_c/steam/!Workshop/@CF|1|4096|1"}));
    EXPECT_TRUE(log.contains("a 3.x mod backup no longer exists and is not taken path=" +
                             paths.data_folder.string() + "/backups/gone"));
    EXPECT_EQ(rows("SELECT t.culture, t.key, t.value, c.name, c.contribution FROM translation t "
                   "JOIN translation_contributor c ON c.translation_id = t.id"),
              (std::vector<std::string>{"de|Servers|Server|Ann|German"}));
    EXPECT_TRUE(log.contains("a 3.x table 4.0 doesn't know is not taken table=FavoriteColours "
                             "rows=2"));
    end();
}

// Each case is a fresh 3.x database mapped into a client.db without servers of its own. The
// rollback at the end of the loop takes the case's rows away again, so the cases don't depend on
// their order.
TEST_F(Mapping, ServersTakeWhat4AllowsAndMergeAsIt) {
    struct Case {
        const char* name;
        std::string sql; // rows of Servers
        std::string query;
        // Values out of range become NULL or the default: query ports 0 and 70000 give NULL,
        // version type 5 gives branch 0, a reboot interval of 0 gives NULL. A name's source is
        // "discover" if UseDiscoverName is 1, "user" if AllowNameOverride is 0, otherwise
        // "server". PlayerCount '12.5' gives 12: the column's affinity has made it a real, which
        // loses its fraction, while as text it would be refused.
        std::vector<std::string> expected;
    } cases[] = {
        {"values brought into range",
         "INSERT INTO Servers (Id, Name, IpAddress, GamePort, QueryPort, DayZVersionType, "
         "FixModsBehaviorOverride, RebootIntervalMinutes, RebootBaseTimeLocal) VALUES "
         "(1, 'a', '1.1.1.1', 2302, 0, 5, 3, 0, '  '), (2, 'b', '1.1.1.2', 2302, 70000, 2, 2, "
         "'30', '04:00')",
         "SELECT query_port, branch, fix_mods_override, reboot_interval_minutes, "
         "reboot_base_time_local FROM server ORDER BY id",
         {"NULL|0|NULL|NULL|NULL", "NULL|2|2|30|04:00"}},
        {"name sources",
         "INSERT INTO Servers (Id, Name, IpAddress, GamePort, UseDiscoverName, AllowNameOverride) "
         "VALUES (1, 'a', '1.1.1.1', 1, 1, 0), (2, 'b', '1.1.1.1', 2, NULL, 0), "
         "(3, 'c', '1.1.1.1', 3, 0, 1), (4, 'd', '1.1.1.1', 4, NULL, NULL)",
         "SELECT name_source FROM server ORDER BY game_port",
         {"discover", "user", "server", "server"}},
        {"the order of names, Unicode lower case",
         "INSERT INTO Servers (Id, Name, IpAddress, GamePort) VALUES (1, 'beta', 'h', 1), "
         "(2, 'Alpha', 'h', 2), (3, 'alpha 2', 'h', 3), (4, NULL, 'h', 4), (5, 'Ärger', 'h', 5)",
         "SELECT custom_order, name FROM server ORDER BY custom_order",
         {"0|", "1|Alpha", "2|alpha 2", "3|beta", "4|Ärger"}},
        {"passwords: blank is none, spaces around are kept",
         "INSERT INTO Servers (Id, Name, IpAddress, GamePort, Password) VALUES "
         "(1, 'a', 'h', 1, '   '), (2, 'b', 'h', 2, ' pw ')",
         "SELECT password_state FROM server ORDER BY id",
         {"none", "needed"}},
        {"no played date: created first, then the smaller id",
         "INSERT INTO Servers (Id, Name, IpAddress, GamePort, CreatedAt) VALUES "
         "(5, 'later', 'h', 1, '2022-02-01'), (6, 'first', 'h', 1, '2022-01-01'), "
         "(3, 'same a', 'k', 1, NULL), (2, 'same b', 'k', 1, '0001-01-01')",
         "SELECT name FROM server ORDER BY name",
         {"first", "same b"}},
        {"addresses differing in ASCII case are one server (as 4.0 compares them)",
         "INSERT INTO Servers (Id, Name, IpAddress, GamePort, LastPlayed) VALUES "
         "(1, 'lower', 'host.example', 2302, NULL), (2, 'upper', 'HOST.Example', 2302, "
         "'2023-01-01')",
         "SELECT address, name FROM server",
         {"HOST.Example|upper"}},
        {"addresses that are one once their bytes that aren't UTF-8 are replaced",
         "INSERT INTO Servers (Id, Name, IpAddress, GamePort) VALUES "
         "(1, 'a', CAST(x'68ff' AS TEXT), 2302), (2, 'b', CAST(x'68fe' AS TEXT), 2302)",
         "SELECT hex(address), name FROM server",
         {"68EFBFBD|a"}},
        {"a drifted table without a key, one id twice",
         "DROP TABLE Servers; CREATE TABLE Servers (Id, Name, IpAddress, GamePort);"
         "INSERT INTO Servers VALUES (1, 'one', 'h1', 1), (1, 'other', 'h2', 1)",
         "SELECT name FROM server ORDER BY name",
         {"one", "other"}},
        {"numbers as text (a real where the column's affinity made one), drift of every kind",
         "INSERT INTO Servers (Id, Name, IpAddress, GamePort, PlayerCount, TimeAcceleration, "
         "LastPlayed) VALUES ('7', x'414243', ' 10.0.0.1 ', ' 2302 ', '12.5', 'NaN', "
         "'99999999999-01-01')",
         "SELECT s.address, s.game_port, s.name, k.players, k.time_acceleration, s.last_played_at "
         "FROM server s JOIN server_last_known k ON k.server_id = s.id",
         {"10.0.0.1|2302||12|NULL|NULL"}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        old_data(k.sql);
        auto m = mapped();
        EXPECT_EQ(rows(k.query), k.expected);
        end();
    }
}

TEST_F(Mapping, ASavedServerKeepsItsOwnValuesAndMods) {
    // Committed before the mapping starts, so these are rows the user already has. Server 40 has
    // no mods and a stored password; server 41 has a mod of its own. The address of 40 differs
    // from its 3.x twin in case alone and must still match it.
    exec("INSERT INTO server (id, address, game_port, name, password_state, created_at) "
         "VALUES (40, 'Host.Example', 2302, 'Mine', 'stored', 1), "
         "(41, '10.0.0.9', 2402, 'Mine too', 'none', 1);"
         "INSERT INTO server_mod (server_id, load_order, workshop_id, name) "
         "VALUES (41, 0, 5, 'own mod')");
    old_data("INSERT INTO Servers (Id, Name, IpAddress, GamePort, Password) VALUES "
             "(1, 'Theirs', 'host.example', 2302, 'pw'), (2, 'Theirs too', '10.0.0.9', 2402, "
             "NULL);"
             "INSERT INTO ServerMods (Id, ServerId, Name, WorkshopId) VALUES "
             "(1, 1, 'taken', 10), (2, 2, 'not taken', 11)");
    LogCapture log;
    auto m = mapped();
    EXPECT_EQ(rows("SELECT id, name, password_state FROM server ORDER BY id"),
              (std::vector<std::string>{"40|Mine|stored", "41|Mine too|none"}));
    // The 3.x password of the first server isn't queued: the server already has one in the
    // keyring, and the older copy must not replace it.
    EXPECT_TRUE(m.secrets.empty());
    // Mods are decided server by server. Server 40 had none and gets those from 3.x, while 41
    // keeps its own, and the two lists aren't mixed.
    EXPECT_EQ(rows("SELECT server_id, name FROM server_mod ORDER BY server_id"),
              (std::vector<std::string>{"40|taken", "41|own mod"}));
    // A 3.x server that matched a saved one counts as taken, although the saved row's values were
    // kept. Dropped is kept for rows that found no place.
    EXPECT_EQ(m.counts[3], (TakeoverCount{"Servers", 2, 0}));
    EXPECT_TRUE(log.contains("a 3.x server is already saved in 4.0; the 4.0 row is kept "
                             "server=40"));
    end();
}

TEST_F(Mapping, AccountsGroupsAndNamesMatchWhatIsThere) {
    exec("INSERT INTO steam_account (steam_id, display_name, created_at) VALUES (100, 'Own', 1);"
         "INSERT INTO player_name (name) VALUES ('Known')");
    // Accounts 2 and 3 have the same Steam id, one as a number and one as text, and must become
    // one row. Account 2 also has two profile rows, and the third profile row names an account 9
    // that doesn't exist.
    old_data("INSERT INTO SteamAccounts (Id, SteamId, DisplayName) VALUES "
             "(1, 100, 'Theirs'), (2, 200, NULL), (3, '200', 'Twin');"
             "INSERT INTO SteamAccountProfiles (Id, SteamAccountId, DefaultUsername, "
             "UseEnhancedProfiles) VALUES (1, 2, 'first', 0), (2, 2, 'second', NULL), "
             "(3, 9, 'nobody', 0);"
             "INSERT INTO ServerGroups (Id, GroupName) VALUES (1, 'G'), (2, ' G '), (3, '');"
             "INSERT INTO PlayerNames (Id, Name) VALUES (1, 'Known'), (2, 'known'), "
             "(3, 'Known');");
    auto m = mapped();
    // The saved account keeps its name "Own". In the merged account the first row's missing name
    // stays empty and isn't filled from "Twin". Of its two profile rows the later one counts: the
    // name is "second", and its NULL for UseEnhancedProfiles gives 1, the value an account without
    // a profile row has as well.
    EXPECT_EQ(rows("SELECT steam_id, display_name, default_name, use_enhanced_profiles "
                   "FROM steam_account ORDER BY id"),
              (std::vector<std::string>{"100|Own|NULL|1", "200||second|1"}));
    // " G " is the group G once trimmed, so it counts as taken without making a second row. The
    // empty name can't make a group and is the one that is dropped.
    EXPECT_EQ(rows("SELECT name FROM server_group"), std::vector<std::string>{"G"});
    EXPECT_EQ(rows("SELECT name FROM player_name ORDER BY id"),
              (std::vector<std::string>{"Known", "known"}));
    EXPECT_EQ(std::vector<TakeoverCount>(m.counts.begin(), m.counts.begin() + 3),
              (std::vector<TakeoverCount>{{"SteamAccounts", 3, 0},
                                          {"SteamAccountProfiles", 2, 1},
                                          {"ServerGroups", 2, 1}}));
    EXPECT_EQ(m.counts[5], (TakeoverCount{"PlayerNames", 3, 0}));
    end();
}

TEST_F(Mapping, SettingsGoWhereTheirKeySaysOrSayWhyNot) {
    // Settings name their servers, groups and profiles by 3.x id at the end of the key, for
    // example Overlay.FontSize.Server.7. The ids here don't start at 1, so a lookup that took a
    // 3.x id for client.db's own would miss them.
    old_data("INSERT INTO SteamAccounts (Id, SteamId) VALUES (1, 100);"
             "INSERT INTO Servers (Id, Name, IpAddress, GamePort) VALUES (7, 's7', 'h', 1), "
             "(12, 's12', 'h', 2);"
             "INSERT INTO ServerGroups (Id, GroupName) VALUES (2, 'g2');"
             "INSERT INTO LocalLaunchProfiles (Id, Name) VALUES (3, 'p3');");
    struct Case {
        // The 3.x id of the account that the row belongs to; none means the row holds for all
        // accounts. Account 9 doesn't exist, and some settings are refused if they have an
        // account, because 3.x read them globally.
        std::optional<std::int64_t> account;
        const char* key;
        const char* value;
        std::string query;  // what was written, or
        std::string reason; // why it wasn't ("taken" when it was)
    } cases[] = {
        {1, "Launcher.NoSplash", "TRUE",
         "SELECT no_splash FROM launch_option_setting WHERE account_id IS NOT NULL", "taken"},
        {{},
         "Launcher.NoSplash",
         "0",
         "SELECT no_splash FROM launch_option_setting WHERE account_id IS NULL",
         "taken"},
        {9, "Launcher.NoSplash", "1", "", "its Steam account wasn't taken"},
        {{}, "Theme:Name", " Light Blue ", "SELECT theme_mode FROM appearance_setting", "taken"},
        {{}, "Theme:Name", "Midnight", "SELECT theme_mode FROM appearance_setting", "taken"},
        {{}, "Theme:Name", "  ", "", "\"  \" doesn't read as its type"},
        {{},
         "ServerList.SingleMiddleClickAction",
         "None",
         "SELECT middle_click FROM mouse_setting",
         "taken"},
        {{}, "ServerList.DoubleLeftClickAction", "Twice", "", "\"Twice\" doesn't read as its type"},
        {{}, "Overlay.Position", "bottomright", "", "\"bottomright\" doesn't read as its type"},
        {{},
         "Overlay.Position",
         "BottomCenter",
         "SELECT position FROM overlay_setting WHERE server_id IS NULL AND group_id IS NULL "
         "AND profile_id IS NULL",
         "taken"},
        {{},
         "Overlay.FontSize.Server.7",
         "14.5",
         "SELECT o.font_size FROM overlay_setting o JOIN server s ON s.id = o.server_id "
         "WHERE s.name = 's7'",
         "taken"},
        {{}, "Overlay.FontSize.Server.8", "14", "", "its server 8 wasn't taken"},
        {{},
         "Overlay.Offline.Template.3",
         "T",
         "SELECT o.template FROM overlay_setting o JOIN offline_profile p ON p.id = o.profile_id",
         "taken"},
        {{}, "Overlay.Offline.Template.4", "T", "", "its offline profile 4 wasn't taken"},
        {1, "Overlay.Enabled", "true",
         "SELECT overlay FROM account_notice_setting WHERE account_id IS NOT NULL", "taken"},
        {{},
         "Overlay.Enabled.Group.2",
         "false",
         "SELECT o.enabled FROM overlay_setting o JOIN server_group g ON g.id = o.group_id",
         "taken"},
        {1, "CheckForUpdates", "true", "", "3.x reads it globally, and this row is one account's"},
        {{},
         "RefreshIntervalSeconds",
         "5",
         "",
         "RefreshIntervalSeconds = 5: outside what 4.0 allows"},
        {{}, "Overlay.TextOpacity", "nan", "", "\"nan\" doesn't read as its type"},
        {{},
         "Video.ResolutionWidth",
         "+1920",
         "SELECT resolution_width FROM launch_option_setting WHERE account_id IS NULL",
         "taken"},
        {{}, "DayZPath", " ", "", "its path has no equivalent on this machine"},
        {{}, "SteamPath", "D:\\Steam", "", "its path has no equivalent on this machine"},
        {{}, "Mods.Sortx", "1", "", "4.0 doesn't know it"},
        {{}, "Mods.Sort", "1", "", "the 3.x window's layout, which 4.0 doesn't use"},
        {{}, " Launcher.NoSplash", "1", "", "4.0 doesn't know it"},
        {{},
         "Theme:Accent",
         "Red",
         "",
         "custom themes are cut (the Settings design's AM-1); 4.0 has four accents"},
        {{},
         "WorkshopDirectoryBehavior",
         "x",
         "",
         "!Workshop links every mod, fixed (the Settings design's AM-3)"},
        {{},
         "Overlay.ActiveSessionServerId",
         " 12 ",
         "SELECT s.name FROM app_setting a JOIN server s ON s.id = a.overlay_session_server",
         "taken"},
        {{},
         "Discover.SuppressAddressChange.12",
         "True",
         "SELECT address_changes FROM server WHERE name = 's12'",
         "taken"},
        {{}, "Discover.SuppressAddressChange.12", "yes", "", "its value isn't true or false"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.key);
        // One setting at a time: with a second row left over, the counts and the list of reasons
        // would no longer speak for the case alone. The accounts, servers, group and profile stay,
        // and each mapping takes them over first, since the setting may point to them.
        old->exec("DELETE FROM Settings");
        old->execute("INSERT INTO Settings (SteamAccountId, Key, Value) VALUES (?1, ?2, ?3)",
                     k.account, k.key, k.value);
        auto m = mapped();
        const auto settings = std::find_if(m.counts.begin(), m.counts.end(),
                                           [](auto& c) { return c.source_table == "Settings"; });
        ASSERT_NE(settings, m.counts.end());
        if (k.reason == "taken") {
            EXPECT_EQ(m.settings_dropped, std::vector<std::string>{});
            EXPECT_EQ(settings->taken, 1);
            // Shows that the row and column were written, without comparing the value. The exact
            // values are checked, key by key, in EverySettingKeyReachesItsColumn.
            const auto written = row(k.query);
            EXPECT_NE(written, "no row");
            EXPECT_NE(written, "NULL");
        } else {
            // A reason usually follows the key and a colon, which are put in front here. The one
            // about a value outside the allowed range carries the key and the value itself
            // ("RefreshIntervalSeconds = 5: ..."), and the " = " in it tells the two forms apart.
            EXPECT_EQ(m.settings_dropped,
                      std::vector<std::string>{k.reason.find(" = ") != std::string::npos
                                                   ? k.reason
                                                   : std::string(k.key) + ": " + k.reason});
            EXPECT_EQ(settings->taken, 0);
        }
        end();
    }
}

// Every key that 4.0 has a place for, each alone in a 3.x database: it
// lands in its table's row and column as the value it stands for. A rule
// naming a column that isn't there would fail the whole takeover.
TEST_F(Mapping, EverySettingKeyReachesItsColumn) {
    old_data("INSERT INTO SteamAccounts (Id, SteamId) VALUES (1, 100);"
             "INSERT INTO Servers (Id, Name, IpAddress, GamePort) VALUES (7, 's7', 'h', 1);"
             "INSERT INTO LocalLaunchProfiles (Id, Name) VALUES (3, 'p3');");
    // These helpers build the query that finds the one row a setting must land in. Global settings
    // live in a single row with id 1. Settings that an account may override have a row without an
    // account for everyone, and overlay settings have a row without server, group and profile.
    const auto global = [](std::string table, std::string column) {
        return "SELECT " + column + " FROM " + table + " WHERE id = 1";
    };
    const auto no_account = [](std::string table, std::string column) {
        return "SELECT " + column + " FROM " + table + " WHERE account_id IS NULL";
    };
    // The account is looked up by its Steam id, as its row id in client.db needn't be the 3.x one.
    // The server and the offline profile are looked up by name for the same reason.
    const auto of_account = [](std::string table, std::string column) {
        return "SELECT " + column + " FROM " + table +
               " WHERE account_id = (SELECT id FROM steam_account WHERE steam_id = 100)";
    };
    const auto overlay = [](std::string column) {
        return "SELECT " + column +
               " FROM overlay_setting WHERE server_id IS NULL AND "
               "group_id IS NULL AND profile_id IS NULL";
    };
    const auto of_server = [](std::string column) {
        return "SELECT " + column +
               " FROM overlay_setting WHERE server_id = (SELECT id FROM "
               "server WHERE name = 's7')";
    };
    const auto of_profile = [](std::string column) {
        return "SELECT " + column +
               " FROM overlay_setting WHERE profile_id = (SELECT id FROM "
               "offline_profile WHERE name = 'p3')";
    };
    const std::string prefix = paths.wine->prefix.string();
    struct Case {
        std::optional<std::int64_t> account;
        const char* key;
        const char* value;
        std::string query;
        // The column's content as text. It shows the conversion as well as the place: "FALSE"
        // becomes 0, "TopRight" top_right, "Dark Blue" dark, and a path on drive Z: a native one.
        std::string written;
    };
    const Case cases[] = {
        {{}, "Launcher.NoSplash", "true", no_account("launch_option_setting", "no_splash"), "1"},
        {1, "Launcher.NoPause", "1", of_account("launch_option_setting", "no_pause"), "1"},
        {{},
         "Launcher.NoPauseEnabled",
         "FALSE",
         no_account("launch_option_setting", "no_pause"),
         "0"},
        {{},
         "Launcher.NoPauseMode",
         "1",
         no_account("launch_option_setting", "no_pause_mode"),
         "1"},
        {{},
         "Launcher.NoBenchmark",
         "True",
         no_account("launch_option_setting", "no_benchmark"),
         "1"},
        {{}, "Launcher.ScriptDebug", "0", no_account("launch_option_setting", "script_debug"), "0"},
        {{},
         "Launcher.ForceWindowMode",
         "1",
         no_account("launch_option_setting", "force_window"),
         "1"},
        {{},
         "Video.ResolutionWidth",
         "1920",
         no_account("launch_option_setting", "resolution_width"),
         "1920"},
        {1, "Video.ResolutionHeight", " 1080 ",
         of_account("launch_option_setting", "resolution_height"), "1080"},
        {{}, "Theme:Name", "Dark Blue", global("appearance_setting", "theme_mode"), "dark"},
        {{}, "Localization.LanguageCode", "de", global("appearance_setting", "language"), "de"},
        {{},
         "Localization.UseSystemLanguage",
         "false",
         global("appearance_setting", "use_system_language"),
         "0"},
        {{}, "Locale.LocaleCode", "en-gb", global("appearance_setting", "locale"), "en-gb"},
        {{}, "Locale.UseSystemLocale", "1", global("appearance_setting", "use_system_locale"), "1"},
        {{}, "Locale.Use24HourClock", "1", global("appearance_setting", "clock_24h"), "1"},
        {{}, "RefreshIntervalSeconds", "60", global("app_setting", "refresh_interval_s"), "60"},
        {{},
         "UpdateTimers.ServerRefreshIntervalSeconds",
         "90",
         global("app_setting", "refresh_interval_s"),
         "90"},
        {{},
         "UpdateTimers.ModUpdateCheckIntervalMinutes",
         "15",
         global("app_setting", "mod_check_interval_min"),
         "15"},
        {{},
         "ServerRefresh.ConcurrentLimit",
         "8",
         global("app_setting", "refresh_concurrency"),
         "8"},
        {{}, "CheckForUpdates", "1", global("app_setting", "check_for_updates"), "1"},
        {{}, "Logging.LogLevel", "Warning", global("app_setting", "log_level"), "Warning"},
        {{}, "LogLevel.UserSet", "1", global("app_setting", "log_level_user_set"), "1"},
        {{},
         "WindowsIntegration.RegisterTnkFile",
         "1",
         global("app_setting", "register_tnk_file"),
         "1"},
        {{},
         "WindowsIntegration.RegisterTnkProtocol",
         "0",
         global("app_setting", "register_tnk_protocol"),
         "0"},
        {{}, "FirstTimeSetupCompleted", "1", global("app_setting", "first_setup_done"), "1"},
        {{}, "TarnikSetup", "true", global("app_setting", "first_setup_done"), "1"},
        {{}, "Help.TourCompleted", "1", global("app_setting", "tour_done"), "1"},
        {{}, "Seen.QueryPortField", "1", global("app_setting", "seen_query_port_field"), "1"},
        {{},
         "Profiles.Migration.AppDataCompleted",
         "1",
         global("app_setting", "profiles_migrated"),
         "1"},
        {{},
         "Export.LastDirectory",
         R"(Z:\home\ann\exports)",
         global("app_setting", "export_directory"),
         "/home/ann/exports"},
        {{}, "EnableDiscordPresence", "1", no_account("discord_account_setting", "enabled"), "1"},
        {1, "ShowServer", "0", of_account("discord_account_setting", "show_server"), "0"},
        {{}, "ShowPlaying", "1", no_account("discord_account_setting", "show_playing"), "1"},
        {{}, "SteamPath", R"(Z:\opt\steam)", global("path_setting", "steam"), "/opt/steam"},
        {{},
         "DayZPath",
         R"(C:\Games\DayZ)",
         global("path_setting", "dayz"),
         prefix + "/drive_c/Games/DayZ"},
        {{},
         "DefaultProfilePath",
         R"(C:\users\ann\Documents\DayZ)",
         global("path_setting", "profiles"),
         prefix + "/drive_c/users/ann/Documents/DayZ"},
        {{},
         "EnhancedProfilePath",
         "Z:/home/ann/dayz",
         global("path_setting", "enhanced_profiles"),
         "/home/ann/dayz"},
        {{}, "ModFix.DefaultBehavior", "2", no_account("mod_fix_setting", "behaviour"), "2"},
        {{}, "ModFix.AutoLaunchDefault", "1", no_account("mod_fix_setting", "auto_launch"), "1"},
        {{},
         "ServerList.DoubleLeftClickAction",
         "Launch",
         no_account("mouse_setting", "double_click"),
         "launch"},
        {1, "ServerList.SingleMiddleClickAction", "refresh",
         of_account("mouse_setting", "middle_click"), "refresh"},
        {{}, "ModBackup.Enabled", "1", no_account("mod_backup_setting", "enabled"), "1"},
        {{},
         "ModBackup.Directory",
         R"(Z:\backups)",
         no_account("mod_backup_setting", "directory"),
         "/backups"},
        {{},
         "ModBackup.AutoCleanEnabled",
         "1",
         no_account("mod_backup_setting", "auto_clean"),
         "1"},
        {{}, "ModBackup.AutoCleanDays", "7", no_account("mod_backup_setting", "clean_days"), "7"},
        {{},
         "ModBackup.AutoCleanHours",
         "12",
         no_account("mod_backup_setting", "clean_hours"),
         "12"},
        {1, "PlayerName", " Survivor ", of_account("player_setting", "player_name"), "Survivor"},
        {{}, "Overlay.Enabled.Server.7", "1", of_server("enabled"), "1"},
        {{}, "Overlay.Template", "Hi {server}", overlay("template"), "Hi {server}"},
        {{}, "Overlay.FontSize", "14.5", overlay("font_size"), "14.5"},
        {{}, "Overlay.TextColour", "#FFFFFF", overlay("text_colour"), "#FFFFFF"},
        {{}, "Overlay.TextOpacity", "0.75", overlay("text_opacity"), "0.75"},
        {{}, "Overlay.BgColour", "#000000", overlay("bg_colour"), "#000000"},
        {{}, "Overlay.BgOpacity", "0.5", overlay("bg_opacity"), "0.5"},
        {{}, "Overlay.Position", "TopRight", overlay("position"), "top_right"},
        {{}, "Overlay.OffsetX", "-20", overlay("offset_x"), "-20"},
        {{}, "Overlay.OffsetY", "30", overlay("offset_y"), "30"},
        {{}, "Overlay.RebootWarn.ColourHex", "#FF0000", overlay("warn_colour_hex"), "#FF0000"},
        {{}, "Overlay.RebootWarn.Colour", "1", overlay("warn_colour"), "1"},
        {{}, "Overlay.RebootWarn.Sound", "0", overlay("warn_sound"), "0"},
        {{}, "Overlay.RebootWarn.Minutes", "10", overlay("warn_minutes"), "10"},
        {{}, "Overlay.Offline.Enabled", "1", overlay("enabled"), "1"},
        {{}, "Overlay.Offline.Template.3", "Offline", of_profile("template"), "Offline"},
    };
    // Ties the table to the number of mapping rules. A rule added or removed needs its case here
    // and the number changed in both places, also in the check of the distinct keys at the end.
    // The count alone would let a key stand twice and another be missing, which is why the keys
    // are collected too.
    static_assert(std::size(cases) == 63, "one case per rule");
    std::set<std::string> keys;
    for (const auto& k : cases) {
        SCOPED_TRACE(k.key);
        keys.insert(k.key);
        old->exec("DELETE FROM Settings");
        old->execute("INSERT INTO Settings (SteamAccountId, Key, Value) VALUES (?1, ?2, ?3)",
                     k.account, k.key, k.value);
        auto m = mapped();
        EXPECT_EQ(m.settings_dropped, std::vector<std::string>{});
        // Place 10 is the Settings table. One taken and none dropped shows that the row was
        // counted, besides being written.
        EXPECT_EQ(m.counts[10], (TakeoverCount{"Settings", 1, 0}));
        EXPECT_EQ(row(k.query), k.written);
        end();
    }
    EXPECT_EQ(keys.size(), 63u) << "no key twice";
}

TEST_F(Mapping, SettingsWrittenTwiceKeepTheLaterAndTokensStayOutOfTheStore) {
    // Two pairs of rows fight for one column: NoPause and NoPauseEnabled share no_pause, and the
    // theme is given twice. The list of mod ids mixes separators and has parts that aren't ids: 0
    // and "word" fall out, a number too large for 64 bits does too, and "-7" gives 7, since the
    // minus isn't part of a number there.
    old_data("INSERT INTO Settings (Key, Value) VALUES "
             "('Launcher.NoPause', '1'), ('Launcher.NoPauseEnabled', '0'), "
             "('Theme:Name', 'dark'), ('Theme:Name', 'light'), "
             "('UnsubscribedWorkshopIds', '123;0;456,word,-7 99999999999999999999'), "
             "('DiscoverClientAuthToken:', 'secret-token-value'), "
             "('DiscoverClientAuthToken:empty', ''), "
             "('Discover.SuppressAddressChange.1', 'false')");
    auto m = mapped();
    EXPECT_EQ(row("SELECT no_pause FROM launch_option_setting"), "0");
    EXPECT_EQ(row("SELECT theme_mode FROM appearance_setting"), "light");
    EXPECT_EQ(rows("SELECT workshop_id FROM unsubscribed_mod ORDER BY 1"),
              (std::vector<std::string>{"7", "123", "456"}));
    ASSERT_EQ(m.secrets.size(), 1u);
    EXPECT_EQ(m.secrets[0].owner, "");
    EXPECT_EQ(m.secrets[0].label, "Tarnik: Discover sign-in ()");
    // Taken: four settings rows, the ids, the token; the empty token and a
    // suppression of a server that wasn't taken are dropped.
    EXPECT_EQ(m.counts[std::size_t(10)], (TakeoverCount{"Settings", 6, 2}));
    // Commits instead of calling end(), because the next check looks for the token in the files.
    // After a rollback its absence would prove little. The file names are matched by their
    // beginning, so client.db-wal, where fresh rows go first, is searched as well.
    c.exec("COMMIT");
    for (const auto& e : fs::directory_iterator(dir.path()))
        if (e.path().filename().string().starts_with("client.db")) {
            EXPECT_EQ(read_file(e.path()).find("secret-token-value"), std::string::npos);
        }
}

TEST_F(Mapping, OfflineProfilesKeepTheirModsInOrder) {
    // The profile names itself as its template, which only works if the link is made after the row
    // exists. Version type -1 and override 7 are out of range and become branch 0 and NULL.
    old_data("INSERT INTO LocalLaunchProfiles (Id, Name, ParentTemplateId, DayZVersionType, "
             "FixModsBehaviorOverride) VALUES (1, 'Self', 1, -1, 7);"
             "INSERT INTO LocalLaunchProfileMods (Id, LocalLaunchProfileId, WorkshopId, SortOrder) "
             "VALUES (3, 1, 30, 10), (2, 1, 20, 20), (1, 1, 10, 20), (4, 1, 20, 25), "
             "(5, 1, -4, 26), (6, 1, NULL, 27)");
    auto m = mapped();
    EXPECT_EQ(row("SELECT parent_template_id = id, branch, fix_mods_override FROM "
                  "offline_profile"),
              "1|0|NULL");
    // Sorted by SortOrder, then by id, and numbered anew from 0. Rows 1 and 2 share SortOrder 20,
    // so mod 10 comes before mod 20. Row 4 names mod 20 again and is dropped. The ids -4 and NULL
    // both become 0, which isn't treated as a repeat, so both rows stay.
    EXPECT_EQ(rows("SELECT sort_order, workshop_id FROM offline_profile_mod ORDER BY sort_order"),
              (std::vector<std::string>{"0|30", "1|10", "2|20", "3|0", "4|0"}));
    EXPECT_EQ(m.counts[9], (TakeoverCount{"LocalLaunchProfileMods", 5, 1}));
    end();
}

TEST_F(Mapping, ALargeDatabaseReadInSpansMapsAsOneReadDoes) {
    // 2500 servers with three mods each. The size has to be enough for both tables to be cut into
    // the full number of spans, which is asserted next. If the constants grow, this number must
    // grow too, or the test would compare two plain reads with each other.
    testing::fill_generated(*old, 2500, 3, 20, 20);
    {
        auto source = open_old_source(*old).value();
        for (const char* table : {"Servers", "ServerMods"})
            ASSERT_EQ(old_rowid_parts(source, table, kOldReadSpans, kOldRowsPerSpan)->size(),
                      static_cast<std::size_t>(kOldReadSpans))
                << table << " is large enough to be read in spans";
    }
    // The same database in memory has no file for more connections, so
    // there each table is read whole on the one connection.
    auto whole = Connection::open(":memory:", kOpenReadWrite | kOpenCreate).value();
    sqlite3_backup* copy = sqlite3_backup_init(whole.raw(), "main", old->raw(), "main");
    ASSERT_NE(copy, nullptr);
    // -1 copies all remaining pages in one step. Its result isn't looked at because
    // sqlite3_backup_finish returns the error of a failed step, so the one check after it covers
    // both calls.
    sqlite3_backup_step(copy, -1);
    ASSERT_EQ(sqlite3_backup_finish(copy), SQLITE_OK);
    TempDir other;
    // A second client.db with its own service, so that both mappings start from an empty store and
    // their rows can be compared id by id. Its transaction is rolled back before the service is
    // stopped.
    auto other_db = open_service(other / "client.db");
    auto one = Connection::open((other / "client.db").string(), kOpenReadWrite).value();
    one.exec("BEGIN IMMEDIATE");
    auto read_whole = map_old_core_tables(whole, one, paths);
    ASSERT_TRUE(read_whole) << read_whole.error().display();

    auto in_spans = mapped();
    EXPECT_EQ(in_spans.counts, read_whole->counts);
    EXPECT_EQ(in_spans.secrets.size(), read_whole->secrets.size());
    for (const char* sql :
         {"SELECT id, address, game_port, query_port, name, group_id, created_at, "
          "last_played_at, password_state FROM server ORDER BY id",
          "SELECT * FROM server_last_known ORDER BY server_id",
          "SELECT * FROM server_mod ORDER BY server_id, load_order"}) {
        // The rows are compared in full and in order, with their ids, so spans that were read at
        // the same time but joined in the wrong order would show. The minimum of 2500 rows keeps
        // two empty results from passing as equal.
        const auto taken = rows(sql);
        EXPECT_EQ(taken, all_rows(one, sql)) << sql;
        EXPECT_GE(taken.size(), 2500u) << sql;
    }
    one.exec("ROLLBACK");
    run(stop_database_service(other_db));
    end();
}

TEST_F(Mapping, ModBackupsAreTakenWhereTheyStillAre) {
    // The 3.x data folder inside the prefix. The files written next place one backup where 4.0
    // keeps them already, one still in the old backups folder, one in another subfolder and one
    // elsewhere on drive C:.
    const auto in_prefix =
        paths.wine->prefix / "drive_c/users/ann/AppData/Local/Qorvex/Tarnik Client";
    write_file(paths.data_folder / "backups/a/x", "moved already");
    write_file(in_prefix / "backups/b/x", "still in the prefix, moved by the clean-up");
    write_file(in_prefix / "other/c/x", "in the prefix, not moved");
    write_file(paths.wine->prefix / "drive_c/elsewhere/d/x", "on drive C:");
    old_data(R"sql(INSERT INTO ModBackups (WorkshopId, ModHash, BackupPath, MoveOperation) VALUES
        (1, 1, 'C:\users\ann\AppData\Local\Qorvex\Tarnik Client\backups\a', NULL),
        (2, 1, 'C:\users\ann\AppData\Local\Qorvex\Tarnik Client\backups\b', 0),
        (3, 1, 'C:\users\ann\AppData\Local\Qorvex\Tarnik Client\other\c', 1),
        (4, 1, 'C:\elsewhere\d', NULL),
        (5, 1, 'C:\users\ann\AppData\Local\Qorvex\Tarnik Client\..\x', NULL),
        (6, '1', 'C:\users\ann\AppData\Local\Qorvex\Tarnik Client\backups\a', NULL),
        (7, NULL, 'C:\elsewhere\d', NULL))sql");
    auto m = mapped();
    const auto data = paths.data_folder.string();
    // Backup 2 is found in the prefix but recorded under the new data folder, its place after the
    // move. Backups 3 and 4 aren't moved and keep their path in the prefix. A missing
    // MoveOperation counts as 1, while a stored 0 stays 0. Row 5 is dropped for the ".." in its
    // path and row 7 for its missing hash; the text '1' is a hash like any other.
    EXPECT_EQ(
        rows("SELECT workshop_id, backup_path, move_operation FROM mod_backup ORDER BY 1"),
        (std::vector<std::string>{"1|" + data + "/backups/a|1", "2|" + data + "/backups/b|0",
                                  "3|" + in_prefix.string() + "/other/c|1",
                                  "4|" + paths.wine->prefix.string() + "/drive_c/elsewhere/d|1",
                                  "6|" + data + "/backups/a|1"}));
    EXPECT_EQ(m.counts[11], (TakeoverCount{"ModBackups", 5, 2}));
    end();
}

TEST_F(Mapping, MissingTablesReadAsEmpty) {
    // Three of these tables are ones the mapping reads, the fourth, ServerRules, is one that 4.0
    // leaves behind.
    old->exec("DROP TABLE LocalLaunchProfiles; DROP TABLE ModBackups; DROP TABLE Translations;"
              "DROP TABLE ServerRules");
    LogCapture log;
    auto m = mapped();
    for (const auto& c : m.counts)
        EXPECT_EQ(c.taken + c.dropped, 0) << c.source_table;
    // A mapped table that is missing still has its count, with zeros, so the first fourteen places
    // hold whatever the 3.x database lacks. A missing table among those left behind has no count,
    // which is why there are eight and not nine.
    EXPECT_EQ(m.counts.size(), 14u + 8u) << "every table read, and the eight left behind";
    EXPECT_EQ(m.counts[8], (TakeoverCount{"LocalLaunchProfiles", 0, 0}));
    EXPECT_FALSE(log.contains("doesn't know"));
    end();
}

// Table names that are one once made valid UTF-8 are counted as one: the
// count's table name is a key of client.db's takeover_count.
TEST_F(Mapping, UnknownTablesNamedAlikeInUtf8AreCountedOnce) {
    // To SQLite the bytes 0xff and 0xfe make two names and so two tables. Made valid UTF-8, both
    // end in U+FFFD. Their rows are added up in one count, 2 and 1 to 3; two counts with the same
    // name would break the key.
    old->execute("CREATE TABLE \"" + std::string("Extra\xff") + "\" (x)");
    old->execute("CREATE TABLE \"" + std::string("Extra\xfe") + "\" (x)");
    old->exec(std::string("INSERT INTO \"Extra\xff\" VALUES (1), (2); ") +
              "INSERT INTO \"Extra\xfe\" VALUES (3)");
    auto m = mapped();
    EXPECT_EQ(m.counts.back(), (TakeoverCount{"Extra\uFFFD", 0, 3}));
    end();
}

// The server table's checks are read from its own CREATE statement: what
// reads like a CHECK inside a literal, a quoted name or a comment is none.
TEST(TableChecks, AreReadFromTheCreateStatementAsWritten) {
    using Found = std::optional<std::vector<std::string>>;
    const struct {
        const char* sql;
        // An empty list means the statement has no checks; none means it couldn't be read with
        // certainty, as with a missing parenthesis or a literal that doesn't end. The two must
        // stay apart, because a caller that took the second for the first would go on with nothing
        // to prove. The text inside the parentheses is given as written, so 'x)' and the doubled
        // quote in 'y''s' must not end it early.
        Found want;
    } cases[] = {
        {"CREATE TABLE t (a INTEGER CHECK (a IN (0, 1)), b TEXT check(b <> ''))",
         std::vector<std::string>{"a IN (0, 1)", "b <> ''"}},
        {"CREATE TABLE t (a TEXT DEFAULT 'check (' CHECK (a IN ('x)', 'y''s')))",
         std::vector<std::string>{"a IN ('x)', 'y''s')"}},
        {"CREATE TABLE t (check_me INTEGER, \"CHECK\" INTEGER, [check] INTEGER)",
         std::vector<std::string>{}},
        {"CREATE TABLE t (a INTEGER -- check (a\n CHECK (a > 0) /* CHECK (b */)",
         std::vector<std::string>{"a > 0"}},
        {"CREATE TABLE t (a INTEGER, CONSTRAINT positive CHECK\n(a > 0))",
         std::vector<std::string>{"a > 0"}},
        {"CREATE TABLE t (a INTEGER CHECK a > 0)", std::nullopt},
        {"CREATE TABLE t (a INTEGER CHECK (a > (0)", std::nullopt},
        {"CREATE TABLE t (a TEXT CHECK (a <> ')))", std::nullopt},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.sql);
        EXPECT_EQ(check_expressions(k.sql), k.want);
    }
}

// The takeover puts its servers in with the table's checks left aside and
// proves them after: a row that breaks any of them fails the proof, the
// transaction goes back whole, and the checks are on again for everything
// after, in client.db as the schema made it.
TEST_F(Mapping, ARowThatBreaksACheckFailsTheProofAndTheChecksComeBack) {
    // A committed row that meets the checks. It shows two things later on: that the rollback
    // leaves the table as it was, and, since the broken update is tried on it as well, that the
    // checks hold for old rows too.
    c.exec("INSERT INTO server (address, game_port, created_at) VALUES ('kept.example', 2302, 1)");
    const char* broken[] = {"branch = 7",
                            "name_source = 'nobody'",
                            "game_port = 0",
                            "password_state = 'plain'",
                            "wipe_own = 2",
                            "mode = 9",
                            "auto_launch_override = 3",
                            "reboot_interval_minutes = 0"};
    for (const char* what : broken) {
        SCOPED_TRACE(what);
        c.exec("BEGIN IMMEDIATE");
        {
            // The object's lifetime is the time without checks, so it has its own braces inside
            // the transaction. The checks must be back before the ROLLBACK and before the update
            // that is tried after it.
            ChecksProvedAfter checks(c, "server");
            c.exec("INSERT INTO server (address, game_port, created_at) VALUES "
                   "('new.example', 2402, 1)");
            // Goes through although it breaks a check; with the checks in force this statement
            // itself would throw and prove() would not be reached.
            c.exec(std::string("UPDATE server SET ") + what + " WHERE address = 'new.example'");
            try {
                checks.prove();
                ADD_FAILURE() << "the proof passed";
            } catch (DbException& e) {
                EXPECT_NE(e.error.display().find("server row breaks a rule"), std::string::npos)
                    << e.error.display();
            }
        }
        c.exec("ROLLBACK");
        EXPECT_EQ(rows("SELECT address FROM server"), std::vector<std::string>{"kept.example"});
        // try_exec gives false when the statement is refused. The transaction is over here, so an
        // update that went through would be kept and would spoil the cases that follow.
        EXPECT_FALSE(c.try_exec(std::string("UPDATE server SET ") + what))
            << "the checks are on again";
    }

    // Rows that meet the checks pass, and a scope left without its proof
    // (a failure on the way) turns the checks back on as well.
    c.exec("BEGIN IMMEDIATE");
    {
        ChecksProvedAfter checks(c, "server");
        c.exec("INSERT INTO server (address, game_port, branch, created_at) VALUES "
               "('new.example', 2402, 2, 1)");
        EXPECT_NO_THROW(checks.prove());
    }
    { ChecksProvedAfter left(c, "server"); }
    // The refused statement is undone by itself and leaves the transaction open, so the good row
    // can still be committed after it.
    EXPECT_FALSE(c.try_exec("UPDATE server SET branch = 7"));
    c.exec("COMMIT");
    EXPECT_EQ(count("SELECT count(*) FROM server"), 2);
    // quick_check reads through the whole database and also reports rows that break a CHECK or NOT
    // NULL rule, so it confirms the schema as well as the rows after the checks were put aside and
    // brought back.
    EXPECT_EQ(row("PRAGMA quick_check"), "ok");
}

// ---------------------------------------------------------------------------
// Whole runs, the keyring left out (the keyring's program covers it).

class Run : public StoreDbTest {
protected:
    // The order of these members matters: the installation is made inside `home`, so the folder
    // has to exist first and is removed last. The staging folder lies inside the cache folder and
    // isn't made here, as a run has to make it and remove it itself.
    TempDir home;
    testing::OldInstall install = testing::make_old_install(home.path(), "ann");
    DataPaths paths{dir / "data", dir / "state", dir / "cache", dir / "cache/takeover"};

    void SetUp() override {
        fs::create_directories(paths.data);
        // The connection ends with this function, so the demo rows are in the database file and
        // nothing holds it open when a test starts its run or swaps the file.
        auto old = Connection::open(install.database.string(), kOpenReadWrite).value();
        testing::fill_demo_data(old, install.user);
    }
    // Names the database directly instead of searching for it, so these tests don't depend on the
    // launcher script or on file times.
    PreviousDatabase previous() const {
        return {install.database, WineContext{install.prefix, install.user}};
    }
    DbResult<TakeoverOutcome> take_over() {
        // HandBack gives the passwords to the caller in the outcome and leaves the keyring alone,
        // so these tests run the same with a desktop keyring and without one.
        return run(take_over_previous_data(previous(), db, paths, TakeoverSecrets::HandBack));
    }
    // The names in Tarnik 3's data folder. A directory is listed in no fixed order, so they are
    // sorted to make two lists comparable. A new -wal, -shm or journal file beside the original
    // would show up here.
    std::vector<std::string> beside_original() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(install.data_folder))
            names.push_back(e.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(Run, TakesOverOnceFromACopyAndLeavesTheOriginalAlone) {
    // A staging folder left behind, with a link out of it.
    write_file(paths.takeover / "left/over.db", "old");
    // Emptying the staging folder must remove this link itself. A removal that followed it would
    // delete the home folder with the whole installation in it, which the check of the launcher
    // script after the run would notice.
    fs::create_directory_symlink(home.path(), paths.takeover / "link");
    // Writes still in the -wal, without a -shm: they are taken too.
    {
        auto old = Connection::open(install.database.string(), kOpenReadWrite).value();
        testing::keep_writes_in_wal(old);
        old.exec("INSERT INTO Servers (Id, Name, IpAddress, GamePort) "
                 "VALUES (9, 'From The Log', '127.0.0.9', 2302)");
    }
    // The -shm file is an index to the -wal that SQLite can build again. Without it, opening the
    // original would have to write a new one beside it, so the later comparison of the folder's
    // names shows that the original isn't opened in place.
    fs::remove(fs::path(install.database.string() + "-shm"));
    ASSERT_TRUE(fs::exists(install.database.string() + "-wal"));
    const auto original = read_file(install.database);
    const auto wal = read_file(install.database.string() + "-wal");
    const auto before = beside_original();

    LogCapture log;
    auto out = ok(take_over());
    ASSERT_EQ(out.kind, TakeoverOutcome::Kind::TakenOver);
    // The two servers of the demo data and the one that was just in the -wal. If the copy had left
    // out the log, this would be 2.
    EXPECT_EQ(out.report.servers, 3);
    EXPECT_EQ(out.report.groups, 2);
    EXPECT_EQ(out.report.offline_profiles, 2);
    EXPECT_EQ(out.report.duplicates_merged, 1u);
    EXPECT_EQ(out.report.settings_dropped.size(), 3u);
    EXPECT_EQ(out.secrets.size(), 2u) << "handed back, not stored";
    EXPECT_EQ(count("SELECT count(*) FROM server WHERE name = 'From The Log'"), 1);

    // The original: the same bytes, nothing new beside it.
    EXPECT_EQ(read_file(install.database), original);
    EXPECT_EQ(read_file(install.database.string() + "-wal"), wal);
    EXPECT_EQ(beside_original(), before);
    EXPECT_FALSE(fs::exists(paths.takeover));
    EXPECT_TRUE(fs::exists(install.base / "tarnik")) << "the link's target stays";

    auto c = direct();
    // The recorded hash and size are those of the main database file alone, without its -wal,
    // though rows from the log were taken. The comparison of the two times gives 1, so a finish
    // before the start would show.
    EXPECT_EQ(first_row(c, "SELECT source_path, source_user_version, source_sha256, "
                           "source_size, finished_at >= started_at FROM takeover"),
              install.database.string() + "|31|" + sha256_of(original) + "|" +
                  std::to_string(original.size()) + "|1");
    EXPECT_EQ(all_rows(c, "SELECT source_table, taken, dropped FROM takeover_count "
                          "ORDER BY rowid LIMIT 4"),
              (std::vector<std::string>{"SteamAccounts|2|1", "SteamAccountProfiles|1|0",
                                        "ServerGroups|2|0", "Servers|3|2"}));
    // The overlay text went on into the layout, right and bottom offsets
    // counted the other way.
    EXPECT_EQ(first_row(c, "SELECT slot, template, anchor, offset_x, offset_y FROM overlay_item"),
              "1|Hello {server}|8|12|12");
    EXPECT_TRUE(log.contains("taking over the 3.x data source=" + install.database.string()));
    EXPECT_TRUE(log.contains("the 3.x takeover completed servers=3 groups=2 offline_profiles=2 "
                             "duplicates_merged=1 passwords_needed=0"));
    // The writer is as it was for every later write, and the indexes the
    // mapping built after its rows are all there again.
    auto settings = [](Connection& w) -> DbResult<std::string> {
        // These settings belong to a connection, so they are read on the service's own writer
        // through db.write; a direct connection would report its own. The mapping changes them for
        // speed, and the values expected here are the usual ones: synchronous NORMAL, no automatic
        // checkpoint and a cache of 2000 KiB.
        return fmt::format("{} {} {}", w.query_one<std::int64_t>("PRAGMA synchronous"),
                           w.query_one<std::int64_t>("PRAGMA wal_autocheckpoint"),
                           w.query_one<std::int64_t>("PRAGMA cache_size"));
    };
    // SQLite's automatic checkpoint stays off: the service checkpoints the
    // writer's log on a thread of its own.
    EXPECT_EQ(ok(run(db.write(settings))), "1 0 -2000");
    // Indexes that SQLite makes for a PRIMARY KEY or UNIQUE rule have no SQL text and are left out
    // by the last condition. What remains are the indexes made by a statement of their own, which
    // can be dropped and built again.
    EXPECT_EQ(all_rows(c, "SELECT name FROM sqlite_master WHERE type = 'index' AND tbl_name IN "
                          "('server', 'server_mod') AND sql IS NOT NULL ORDER BY name"),
              (std::vector<std::string>{"ix_server_group"}));

    // Taken over once: the next run does nothing at all.
    LogCapture again_log;
    auto again = ok(take_over());
    EXPECT_EQ(again.kind, TakeoverOutcome::Kind::AlreadyTakenOver);
    EXPECT_EQ(count("SELECT count(*) FROM takeover"), 1);
    EXPECT_EQ(count("SELECT count(*) FROM server"), 3);
    EXPECT_TRUE(again_log.messages("tarnik_db::takeover", "info").empty());
}

TEST_F(Run, NothingFoundIsNothingToDo) {
    auto out = ok(run(take_over_previous_data(std::nullopt, db, paths)));
    EXPECT_EQ(out.kind, TakeoverOutcome::Kind::NoPreviousData);
    EXPECT_FALSE(fs::exists(paths.takeover));
}

TEST_F(Run, AnUnusableOriginalFailsTheRunAndLeavesNoTrace) {
    const auto db_file = install.database;
    // Kept in memory so that each case can start from an undamaged file, however the one before
    // left it.
    const auto bytes = read_file(db_file);
    struct Case {
        const char* name;
        std::function<void()> make;
        // Just the beginning of the message is compared. What follows, where something does, is
        // the wording of the system or of SQLite, which can differ from one machine to the next.
        std::string error_start;
    } cases[] = {
        {"a FIFO",
         [&] {
             fs::remove(db_file);
             // Opening a FIFO for reading waits until somebody opens it for writing, and nobody
             // does here. The copy has to look at the kind of file, or the run would hang.
             ASSERT_EQ(::mkfifo(db_file.c_str(), 0600), 0);
         },
         "copying the 3.x database (" + db_file.string() + "): it isn't a regular file"},
        {"a link to a device",
         [&] {
             fs::remove(db_file);
             // /dev/zero has no end, so a copy that followed the link would go on until its size
             // limit or the disk's.
             fs::create_symlink("/dev/zero", db_file);
         },
         "copying the 3.x database (" + db_file.string() + "): "},
        {"a link as its -wal", [&] { fs::create_symlink("/dev/zero", db_file.string() + "-wal"); },
         "copying a 3.x side file (" + db_file.string() + "-wal): "},
        {"a truncated file", [&] { write_file(db_file, bytes.substr(0, bytes.size() / 2)); },
         "Tarnik 3's database is damaged: "},
        {"not a database", [&] { write_file(db_file, std::string(8192, 'x')); },
         "Tarnik 3's database is damaged: "},
        {"a damaged page of a table the mapping never reads",
         [&] {
             std::int64_t root = 0;
             {
                 auto c = Connection::open(db_file.string(), kOpenReadWrite).value();
                 c.exec("CREATE TABLE Junk (x); INSERT INTO Junk VALUES (1)");
                 root = c.query_one<std::int64_t>(
                     "SELECT rootpage FROM sqlite_master WHERE name = 'Junk'");
             }
             // The page's type byte: no b-tree page has it.
             std::fstream f(db_file, std::ios::in | std::ios::out | std::ios::binary);
             // SQLite numbers its pages from 1, so page n begins at (n - 1) times the page size: a
             // root page 5 would begin at byte 16384. The 4096 is the database's page size and
             // must match it, or the byte would land inside another page. The page type is the
             // first byte of every page except the first, which has the file header before it.
             f.seekp((root - 1) * 4096);
             f.put(static_cast<char>(0x7f));
         },
         "Tarnik 3's database is damaged: "},
        {"no game port",
         [&] {
             auto c = Connection::open(db_file.string(), kOpenReadWrite).value();
             // The file stays a sound database and passes the check for damage; it is the
             // mapping's need for this column that stops the run, with a message of its own.
             c.exec("ALTER TABLE Servers DROP COLUMN GamePort");
         },
         "Tarnik 3's database is missing its server list"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        std::error_code ec;
        // Removed before it is written again because the previous case may have left a FIFO or a
        // link here: writing to it would block or go to the link's target. The error codes are
        // ignored since the -wal is there in one case alone.
        fs::remove(db_file, ec);
        fs::remove(db_file.string() + "-wal", ec);
        write_file(db_file, bytes);
        k.make();
        LogCapture log;
        auto r = take_over();
        ASSERT_FALSE(r);
        // rfind with position 0 can match at the very start and nowhere else, so this asks whether
        // the message begins with the expected text.
        EXPECT_EQ(r.error().display().rfind(k.error_start, 0), 0u) << r.error().display();
        EXPECT_TRUE(log.contains("the 3.x takeover failed; nothing was taken, and it is tried "
                                 "again at the next start error="));
        EXPECT_EQ(count("SELECT count(*) FROM takeover"), 0);
        EXPECT_EQ(count("SELECT count(*) FROM server"), 0);
        EXPECT_FALSE(fs::exists(paths.takeover));
    }
}

// One odd value in Tarnik 3's data costs that value (or, when its row
// can't do without it, that row), never the takeover: a text with zero
// bytes loses them, a value over 1 MiB is left out, and both are named.
TEST_F(Run, OneOddValueCostsThatValueNotTheTakeover) {
    // One byte over the limit of 1 MiB. It is used for a name, an address, a setting and a column
    // that isn't read, to show what the loss costs in each place.
    const std::string big((1 << 20) + 1, 'n');
    {
        auto c = Connection::open(install.database.string(), kOpenReadWrite).value();
        c.exec("UPDATE Servers SET Name = 'Namalsk' || char(0) || ' Hardcore' WHERE Id = 3");
        c.exec("UPDATE ServerGroups SET GroupName = 'Fri' || char(0) || 'ends' WHERE Id = 1");
        c.execute("UPDATE Servers SET Name = ?1 WHERE Id = 1", big);
        // Not in the list of changed values below: a column that the takeover doesn't ask for
        // isn't loaded, so its size neither stops the read nor is worth a note.
        c.execute("UPDATE Servers SET AboutText = ?1 WHERE Id = 2", big); // never read
        c.execute("INSERT INTO Servers (Id, Name, IpAddress, GamePort) VALUES (9, 'Too Far', ?1, "
                  "2302)",
                  big);
        c.execute("UPDATE Settings SET Value = ?1 WHERE Key = 'RefreshIntervalSeconds'", big);
    }
    LogCapture log;
    auto out = ok(take_over());
    ASSERT_EQ(out.kind, TakeoverOutcome::Kind::TakenOver);
    EXPECT_EQ(out.report.servers, 2) << "the server without a usable address is left out";
    // Sorted by table and column, with the zero bytes before the over-long values. The address
    // stands here although its server was dropped, as the list speaks of values, not of rows.
    EXPECT_EQ(out.report.values_changed,
              (std::vector<std::string>{"ServerGroups.GroupName: 1 value without its zero bytes",
                                        "Servers.IpAddress: 1 value over 1 MiB left out",
                                        "Servers.Name: 1 value without its zero bytes",
                                        "Servers.Name: 1 value over 1 MiB left out",
                                        "Settings.Value: 1 value over 1 MiB left out"}));
    EXPECT_EQ(count("SELECT count(*) FROM server WHERE name = 'Namalsk Hardcore'"), 1);
    EXPECT_EQ(count("SELECT count(*) FROM server_group WHERE name = 'Friends'"), 1);
    // The name went; the server came with the rest of its values and mods.
    EXPECT_EQ(count("SELECT count(*) FROM server s JOIN server_mod m ON m.server_id = s.id "
                    "WHERE s.address = '127.0.0.1' AND s.name = ''"),
              2);
    EXPECT_TRUE(log.contains("3.x values were changed so that their rows could be taken over"));
    EXPECT_TRUE(log.contains("values_changed=[\"ServerGroups.GroupName: 1 value without"));
}

// The takeover's rows are checked for broken references before its
// commit; one client.db had broken before is not the takeover's to refuse.
TEST_F(Run, AReferenceBrokenBeforeTheTakeoverDoesntStopIt) {
    // With foreign keys on, SQLite would refuse a mod of a server 999 that doesn't exist. The
    // setting belongs to this one connection, which is gone at the end of the statement, so the
    // takeover itself runs under the usual rule.
    direct().exec("PRAGMA foreign_keys = OFF;"
                  "INSERT INTO server_mod (server_id, load_order, workshop_id) VALUES (999, 0, 1)");
    auto out = ok(take_over());
    EXPECT_EQ(out.kind, TakeoverOutcome::Kind::TakenOver);
    EXPECT_EQ(out.report.servers, 2);
}

// A start killed after the staging, or inside the transaction with the
// mapping's pages already in client.db's -wal: no takeover row, nothing
// taken, and the next start takes everything over once.
TEST_F(Run, AStartKilledBeforeItsCommitLeavesNoRow) {
    const auto input = PathInput{paths.data, previous().wine};
    auto after_staging = [&] { stage_previous_database(install.database, paths.takeover).value(); };
    // Follows the takeover's steps by hand inside the child process: stage the copy, begin, map,
    // add the takeover row, but no commit. The takeover row is written too because it is the mark
    // that would make the next start believe that everything had been taken.
    auto inside_the_transaction = [&] {
        auto staged = stage_previous_database(install.database, paths.takeover).value();
        auto c = Connection::open(path.string(), kOpenReadWrite).value();
        // A cache of a few pages spills the uncommitted pages into the -wal.
        c.exec("PRAGMA foreign_keys = ON; PRAGMA cache_size = 2; BEGIN IMMEDIATE");
        auto old = Connection::open(staged.staged.string(), kOpenReadWrite).value();
        map_old_core_tables(old, c, input).value();
        c.exec("INSERT INTO takeover (source_path, source_user_version, source_sha256, "
               "source_size, started_at, finished_at) VALUES ('x', 0, 'x', 0, 1, 1)");
        int spilled = 0, highest = 0;
        // Counts the changed pages that SQLite wrote out in the middle of the transaction because
        // its cache was full. With none, the kill would leave an empty log and the case would pass
        // without proving anything. The exception makes run_then_killed return false, which fails
        // the assertion in the loop.
        sqlite3_db_status(c.raw(), SQLITE_DBSTATUS_CACHE_SPILL, &spilled, &highest, 0);
        if (spilled == 0)
            throw std::runtime_error("nothing of the transaction reached the -wal");
    };
    struct Case {
        const char* name;
        std::function<void()> work;
    } cases[] = {{"after the staging", after_staging},
                 {"inside the transaction", inside_the_transaction}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        ASSERT_TRUE(testing::run_then_killed(k.work));
        EXPECT_TRUE(fs::exists(paths.takeover / "tarnik.db")) << "its copy is left behind";
        // Read in the parent after the child's death. The pages in the -wal have no commit record,
        // so SQLite has to ignore them. Player names are counted as well because they come from
        // another table of the same transaction.
        EXPECT_EQ(count("SELECT count(*) FROM takeover"), 0);
        EXPECT_EQ(count("SELECT count(*) FROM server"), 0);
        EXPECT_EQ(count("SELECT count(*) FROM player_name"), 0);
    }

    // Runs after both kills, on a client.db whose log may still hold the dead transaction's pages
    // and with the last staged copy still in its folder. Neither may get in the way or lead to
    // rows taken twice.
    auto out = ok(take_over());
    EXPECT_EQ(out.kind, TakeoverOutcome::Kind::TakenOver);
    EXPECT_EQ(count("SELECT count(*) FROM takeover"), 1);
    EXPECT_EQ(count("SELECT count(*) FROM server"), 2);
    EXPECT_FALSE(fs::exists(paths.takeover));
}

// The staged copy holds Tarnik 3's passwords in the clear: one left behind
// goes at the next start, whatever that start finds to do.
TEST_F(Run, ACopyLeftBehindGoesAtEveryStart) {
    // Puts a copy in the staging folder, with a link out of it, as a start that ended early could
    // leave them. It is used before a start that finds no Tarnik 3 and before one that finds the
    // takeover done, the two ways a start can end without staging anything itself.
    auto leave_a_copy = [&] {
        write_file(paths.takeover / "tarnik.db", "Password = s3cret");
        fs::create_directory_symlink(home.path(), paths.takeover / "link");
    };
    leave_a_copy();
    auto none = ok(run(take_over_previous_data(std::nullopt, db, paths)));
    EXPECT_EQ(none.kind, TakeoverOutcome::Kind::NoPreviousData);
    EXPECT_FALSE(fs::exists(paths.takeover));
    EXPECT_TRUE(fs::exists(install.base / "tarnik")) << "a link is removed, not followed";

    ok(take_over());
    leave_a_copy();
    auto again = ok(take_over());
    EXPECT_EQ(again.kind, TakeoverOutcome::Kind::AlreadyTakenOver);
    EXPECT_FALSE(fs::exists(paths.takeover));
}

TEST_F(Run, StagingIsPrivateAndBounded) {
    auto staged = stage_previous_database(install.database, paths.takeover);
    ASSERT_TRUE(staged) << staged.error().display();
    struct stat st {};
    ASSERT_EQ(::stat(paths.takeover.c_str(), &st), 0);
    // The folder is open to its owner alone. For the file the next check asks for no more than
    // that group and others have no rights, whatever the owner's are, since the copy holds
    // passwords in the clear.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    ASSERT_EQ(::stat(staged->staged.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0077, 0u);
    EXPECT_EQ(staged->source_sha256, sha256_of(read_file(install.database)));

    // A file past 256 MiB isn't copied (a sparse one costs no disk).
    fs::resize_file(install.database, (std::uintmax_t{256} << 20) + 1);
    auto too_big = stage_previous_database(install.database, paths.takeover);
    ASSERT_FALSE(too_big);
    EXPECT_EQ(too_big.error().display(), "copying the 3.x database (" + install.database.string() +
                                             "): it is larger than 256 MiB");
}

TEST_F(Run, TwoRunsAtOnceRecordOneTakeover) {
    boost::asio::io_context io;
    std::vector<DbResult<TakeoverOutcome>> outcomes;
    // Lives until both runs have ended: their frames refer to it.
    auto once = [this, &outcomes]() -> boost::asio::awaitable<void> {
        auto taking = take_over_previous_data(previous(), db, paths, TakeoverSecrets::HandBack);
        auto r = co_await std::move(taking);
        outcomes.push_back(std::move(r));
    };
    for (int i = 0; i < 2; ++i)
        boost::asio::co_spawn(io, once(), [](std::exception_ptr e) {
            // An exception that leaves a coroutine would otherwise be lost in this handler. Thrown
            // again, it comes out of io.run() and fails the test.
            if (e)
                std::rethrow_exception(e);
        });
    // Both runs share this one thread and take turns where they wait. Each can therefore find no
    // takeover at its start, so the decision has to be made again inside the writing transaction
    // for just one of them to record it.
    io.run();
    ASSERT_EQ(outcomes.size(), 2u);
    // Which of the two wins isn't fixed, so the outcomes are compared without regard to order. A
    // multiset also keeps two equal outcomes apart, so two takeovers would not pass for one.
    std::multiset<TakeoverOutcome::Kind> kinds;
    for (auto& o : outcomes)
        kinds.insert(ok(std::move(o)).kind);
    EXPECT_EQ(kinds, (std::multiset<TakeoverOutcome::Kind>{TakeoverOutcome::Kind::AlreadyTakenOver,
                                                           TakeoverOutcome::Kind::TakenOver}));
    EXPECT_EQ(count("SELECT count(*) FROM takeover"), 1);
    EXPECT_EQ(count("SELECT count(*) FROM server"), 2);
}

// What keeps Tarnik 3's prefix from the clean-up: a path in use that lies
// there, whatever column holds it, as long as something is there.
TEST_F(Run, WhatLiesInThePrefixIsFoundForTheCleanUp) {
    auto old = Connection::open(install.database.string(), kOpenReadWrite).value();
    // Takes out the demo rows that could hold paths in the prefix; without this the first case,
    // with nothing there, would already find something. Settings, backups and profiles are cleared
    // again before each case.
    old.exec("DELETE FROM ServerProfileOverrides; DELETE FROM LocalLaunchProfileMods; "
             "DELETE FROM ServerGroupProfileOverrides");
    write_file(install.data_folder / "elsewhere/m/x", "x");
    write_file(install.prefix / "drive_c/Games/DayZ/DayZ.exe", "x");
    struct Case {
        const char* name;
        const char* sql; // of the 3.x database
        // Whether a taken path must keep the prefix. The last case has a path in the prefix that
        // is written to client.db, but no such folder exists, so it keeps nothing.
        bool keeps;
    } cases[] = {
        {"nothing in it", "", false},
        {"a backup found there",
         R"sql(INSERT INTO ModBackups (WorkshopId, ModHash, BackupPath) VALUES
             (8, 8, 'C:\users\ann\AppData\Local\Qorvex\Tarnik Client\elsewhere\m'))sql",
         true},
        {"a setting's folder there", R"sql(INSERT INTO Settings (Key, Value) VALUES
             ('DayZPath', 'C:\Games\DayZ'))sql",
         true},
        {"a profile folder there that doesn't exist",
         R"sql(INSERT INTO SteamAccountProfiles (SteamAccountId, DefaultProfilePath) VALUES
             (1, 'C:\users\ann\Documents\None'))sql",
         false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        // Deleting the takeover row makes the next run start over instead of reporting that all is
        // done. The other tables are those that could hold an earlier case's rows or paths.
        exec("DELETE FROM takeover; DELETE FROM server; DELETE FROM steam_account; "
             "DELETE FROM mod_backup; DELETE FROM path_setting");
        old.exec("DELETE FROM ModBackups; DELETE FROM Settings; DELETE FROM SteamAccountProfiles");
        old.exec(k.sql);
        ok(take_over());
        EXPECT_EQ(ok(run(taken_paths_inside(db, install.prefix))), k.keeps);
        // The same question for two other folders: one inside the prefix that none of the paths
        // lies in, and one beside it whose name merely begins with the prefix's. A path somewhere
        // else in the prefix must not count for either.
        EXPECT_FALSE(ok(run(taken_paths_inside(db, install.prefix / "drive_c/x"))));
        EXPECT_FALSE(ok(run(taken_paths_inside(db, fs::path(install.prefix.string() + "2")))));
    }
}

} // namespace
} // namespace tarnik::db::test
