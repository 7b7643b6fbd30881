/*
 * Checks, cleans and reads a setup database through connections opened just for that work.
 * Inspection and cleaning set a deadline that a progress handler tests while SQLite runs, so a
 * slow statement is cut off and surfaces as a DbException. The helpers throw, and the three public
 * functions turn a DbException into a DbResult. Cleaning is the one path that writes, and it does
 * so in a single transaction. The handler holds the address of a local deadline, so it has to be
 * taken off before the function returns.
 */
#include "db/src/setup_check.hpp"

#include "db/src/servers_text.hpp"
#include "db/src/sqlite.hpp"
#include "rt/src/text.hpp"

#include <fmt/format.h>
#include <sqlite3.h>

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace tarnik::db {

namespace {

using Clock = std::chrono::steady_clock;

DbResult<Connection> open_read_only(const std::filesystem::path& file) {
    // Only a regular file: a FIFO would hold the open for ever.
    struct stat st {};
    // stat follows symbolic links, so a link to a regular file passes.
    if (::stat(file.c_str(), &st) != 0)
        return err(DbError::io("reading the setup file", file.string(), std::strerror(errno)));
    if (!S_ISREG(st.st_mode))
        return err(DbError::io("reading the setup file", file.string(), "it isn't a regular file"));
    auto opened = Connection::open(file.string(), kOpenReadOnly);
    if (!opened)
        return opened;
    // Nothing of the file's own schema (a view, a default, a trigger) may
    // call a function that has effects.
    if (auto t = opened->try_exec("PRAGMA trusted_schema = OFF"); !t)
        return err(std::move(t).error());
    return opened;
}

// A result other than 0 makes SQLite interrupt the running statement, whose step then throws. The
// steady clock keeps a change of the system time from moving the deadline.
int past_deadline(void* deadline) {
    return Clock::now() > *static_cast<Clock::time_point*>(deadline) ? 1 : 0;
}

// "name" with inner quotes doubled.
std::string sql_identifier(std::string_view name) {
    std::string out = "\"";
    for (char ch : name) {
        // For example, a"b comes out as "a""b", which SQL reads as one name.
        if (ch == '"')
            out += '"';
        out += ch;
    }
    return out + "\"";
}

// The first `n` values of a result row, copied so that they outlive it.
class KeptValues {
public:
    // SQLite's own value objects are copied, not their text, so a key keeps its type and its exact
    // bytes. An SQL NULL still yields an object; a null pointer here means that memory ran out.
    KeptValues(sqlite3_stmt* row, int n) {
        for (int i = 0; i < n; ++i)
            values_.emplace_back(sqlite3_value_dup(sqlite3_column_value(row, i)));
        for (const auto& v : values_)
            if (!v)
                throw DbException(DbError::sqlite(SQLITE_NOMEM, SQLITE_NOMEM, "out of memory"));
    }
    // Binds them from parameter `first` on.
    void bind(sqlite3_stmt* s, int first) const {
        for (std::size_t i = 0; i < values_.size(); ++i)
            if (const int rc = sqlite3_bind_value(s, first + static_cast<int>(i), values_[i].get());
                rc != SQLITE_OK)
                throw DbException(DbError::sqlite(rc, rc, sqlite3_errstr(rc)));
    }

private:
    struct Free {
        void operator()(sqlite3_value* v) const { sqlite3_value_free(v); }
    };
    std::vector<std::unique_ptr<sqlite3_value, Free>> values_;
};

// What finds a row of `table` again: its row id, or for a table without one
// its primary key's columns in key order, as SQL identifiers.
std::vector<std::string> row_key_columns(Connection& c, std::string_view table) {
    auto without_rowid =
        c.prepare("SELECT wr FROM pragma_table_list WHERE schema = 'main' AND name = ?1");
    without_rowid.bind(1, table);
    // wr is 1 for a WITHOUT ROWID table. Such a table has no row id to select, so its key columns
    // are gathered below.
    if (!without_rowid.step() || without_rowid.i64(0) == 0)
        return {"rowid"};
    std::vector<std::pair<std::int64_t, std::string>> keyed;
    auto info = c.prepare("SELECT pk, name FROM pragma_table_info(?1) WHERE pk > 0");
    info.bind(1, table);
    while (info.step())
        keyed.emplace_back(info.i64(0), sql_identifier(info.text(1)));
    // pk is the column's place in the key, counted from 1: PRIMARY KEY (b, a) gives b, then a,
    // even if the table declares a first.
    std::sort(keyed.begin(), keyed.end());
    std::vector<std::string> out;
    for (auto& [order, column] : keyed)
        out.push_back(std::move(column));
    return out;
}

bool has_table(Connection& c, std::string_view table) {
    return attached_table_exists(c, "main", table);
}

// Asked before a query names the column, since preparing a SELECT on a missing column throws and
// would fail the whole inspection.
bool has_column(Connection& c, std::string_view table, std::string_view column) {
    auto columns = table_columns(c, "main", table);
    return std::find(columns.begin(), columns.end(), column) != columns.end();
}

// Names are compared without regard to case because SQLite resolves them that way, so a view
// called SERVER is caught too. A name the file doesn't have gives no rows and passes.
void check_tables(Connection& c) {
    auto q = c.prepare("SELECT type, name FROM sqlite_master WHERE lower(name) = lower(?1)");
    for (auto name : setup_tables_read()) {
        // SQLite refuses to bind a statement that has been stepped and not reset, so the reset
        // comes first.
        q.reset();
        q.bind_all(name);
        while (q.step())
            if (q.text(0) != "table")
                throw DbException(DbError::message(
                    fmt::format("the setup file's {} is a {}, not a table", name, q.text(0))));
    }
}

void check_pages(Connection& c) {
    auto q = c.prepare("PRAGMA quick_check");
    // Stays as it is when the check gives no row or a NULL, so that silence counts as damage. A
    // sound file gives the single row "ok"; otherwise the first problem reported goes into the
    // message.
    std::string answer = "no answer";
    if (q.step() && !q.is_null(0))
        answer = q.text(0);
    if (answer != "ok")
        throw DbException(DbError::message(
            fmt::format("the setup file's database is damaged: {}", utf8_prefix(answer, 200))));
}

void add(SetupFileFacts& facts, SetupLaunchValue::Kind kind, std::optional<std::string> owner,
         std::string text) {
    // Counted before the limit is tested, so the total tells how much the list leaves out: 250
    // values give a list of 200 and a total of 250.
    ++facts.launch_values_total;
    if (facts.launch_values.size() >= max_listed_launch_values)
        return;
    facts.launch_values.push_back(SetupLaunchValue{kind, bounded_outside_text(owner.value_or("")),
                                                   bounded_outside_text(text)});
}

// Runs one query for each kind of value, in the order the list is shown, and skips a kind whose
// table or column the file lacks. Each query gives the owner in column 0 and the value in column
// 1. The WHERE clauses drop NULL values, which the strict `text(1)` would throw on, and arguments
// made up of spaces alone.
void list_launch_values(Connection& c, SetupFileFacts& facts) {
    using Kind = SetupLaunchValue::Kind;
    // A column of another type than text (the file's tables need not be
    // STRICT) is shown as SQLite writes it as text.
    auto read = [&](Kind kind, std::string_view sql) {
        auto q = c.prepare(sql);
        while (q.step())
            add(facts, kind, q.is_null(0) ? std::nullopt : std::optional(q.text(0)), q.text(1));
    };
    if (has_table(c, "server") && has_column(c, "server", "extra_args"))
        read(Kind::ServerArguments,
             "SELECT CAST(name AS TEXT), CAST(extra_args AS TEXT) FROM server "
             "WHERE trim(ifnull(extra_args, '')) <> '' ORDER BY id");
    if (has_table(c, "offline_profile") && has_column(c, "offline_profile", "extra_args"))
        read(Kind::ProfileArguments,
             "SELECT CAST(name AS TEXT), CAST(extra_args AS TEXT) FROM offline_profile "
             "WHERE trim(ifnull(extra_args, '')) <> '' ORDER BY id");
    // Both tables are needed because the query joins them. The LEFT JOIN keeps a folder whose
    // profile is gone; its owner is NULL and is listed as empty.
    if (has_table(c, "offline_profile") && has_table(c, "offline_profile_mod") &&
        has_column(c, "offline_profile_mod", "local_path"))
        read(Kind::LocalModFolder,
             "SELECT CAST(p.name AS TEXT), CAST(m.local_path AS TEXT) FROM offline_profile_mod m "
             "LEFT JOIN offline_profile p ON p.id = m.profile_id "
             "WHERE m.local_path IS NOT NULL ORDER BY m.profile_id, m.sort_order");
    if (has_table(c, "launch_option_setting") &&
        has_column(c, "launch_option_setting", "extra_args"))
        read(Kind::AccountArguments,
             "SELECT NULL, CAST(extra_args AS TEXT) FROM launch_option_setting "
             "WHERE trim(ifnull(extra_args, '')) <> ''");
}

} // namespace

DbResult<SetupFileFacts> inspect_setup_database(const std::filesystem::path& file,
                                                std::chrono::milliseconds time_limit) {
    auto opened = open_read_only(file);
    if (!opened)
        return err(std::move(opened).error());
    Connection c = std::move(opened).value();
    auto deadline = Clock::now() + time_limit;
    // The handler is called about once every 1000 virtual machine instructions, so the limit is
    // noticed shortly after it passes, not exactly on it.
    sqlite3_progress_handler(c.raw(), 1000, past_deadline, &deadline);
    try {
        // Comes before the listing, so that no query there reads from a view under one of these
        // names.
        check_tables(c);
        check_pages(c);
        SetupFileFacts facts;
        list_launch_values(c, facts);
        sqlite3_progress_handler(c.raw(), 0, nullptr, nullptr);
        return facts;
    } catch (DbException& e) {
        sqlite3_progress_handler(c.raw(), 0, nullptr, nullptr);
        // An interrupted statement reports only that it was interrupted, so the clock decides the
        // message. Another error that arrives after the deadline is also reported as the time
        // limit.
        if (Clock::now() > deadline)
            return err(DbError::message(fmt::format(
                "the setup file's database took longer than {} ms to check", time_limit.count())));
        return err(std::move(e.error));
    }
}

DbResult<std::uint64_t> clean_setup_texts(const std::filesystem::path& file,
                                          std::chrono::milliseconds time_limit) {
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0)
        return err(DbError::io("reading the setup file", file.string(), std::strerror(errno)));
    if (!S_ISREG(st.st_mode))
        return err(DbError::io("reading the setup file", file.string(), "it isn't a regular file"));
    // Without the create flag, a file that vanished since the stat is an error and isn't replaced
    // by an empty database.
    auto opened = Connection::open(file.string(), kOpenReadWrite);
    if (!opened)
        return err(std::move(opened).error());
    Connection c = std::move(opened).value();
    auto deadline = Clock::now() + time_limit;
    sqlite3_progress_handler(c.raw(), 1000, past_deadline, &deadline);
    try {
        c.exec("PRAGMA trusted_schema = OFF");
        // Takes the write lock at once and puts the dropped triggers and the changed rows in one
        // transaction, so a failure or a passed deadline can undo them together.
        c.exec("BEGIN IMMEDIATE");
        // The names are collected and the query is closed before the first drop, so the schema
        // table isn't being read while it changes.
        std::vector<std::string> triggers;
        {
            auto q = c.prepare("SELECT name FROM sqlite_master WHERE type = 'trigger'");
            while (q.step())
                triggers.push_back(q.text(0));
        }
        for (const auto& t : triggers)
            c.exec("DROP TRIGGER IF EXISTS " + sql_identifier(t));
        std::uint64_t cleaned = 0;
        for (auto table : setup_tables_read()) {
            if (!has_table(c, table))
                continue;
            const auto name = sql_identifier(table);
            // A row is found again by its row id, or in a table without
            // one by its primary key's values, kept as they were read.
            const auto key = row_key_columns(c, table);
            std::string key_list;
            std::string key_match;
            // For a key of "a" and "b", key_list is `"a", "b"` and key_match is `"a" = ?2 AND "b"
            // = ?3`. Numbering starts at 2 because ?1 is the new text in the UPDATE; the DELETE
            // shares the match and leaves ?1 out.
            for (std::size_t i = 0; i < key.size(); ++i) {
                key_list += (i ? ", " : "") + key[i];
                key_match += fmt::format("{}{} = ?{}", i ? " AND " : "", key[i], i + 2);
            }
            for (const auto& column : table_columns(c, "main", table)) {
                const auto col = sql_identifier(column);
                // The values to change, taken before any changes.
                std::vector<std::pair<KeptValues, std::string>> dirty;
                // Selected afresh for each column, because cleaning a key column changes the keys
                // by which later columns find their rows. Numbers and blobs are left alone.
                auto q = c.prepare(fmt::format("SELECT {0}, {1} FROM {2} WHERE typeof({1}) = "
                                               "'text'",
                                               key_list, col, name));
                // The key fills columns 0 to at - 1, so the text is in column `at`: column 1 for a
                // row id, column 2 for a key of two columns.
                const int at = static_cast<int>(key.size());
                while (q.step()) {
                    auto text = q.text(at);
                    const bool zero = text.find('\0') != std::string::npos;
                    if (!zero && is_valid_utf8(text))
                        continue;
                    // Zero bytes are valid UTF-8, so they have to be removed separately, and
                    // `Statement::bind` would refuse the text with them in it. "a", zero, "b"
                    // becomes "ab".
                    if (zero)
                        std::erase(text, '\0');
                    dirty.emplace_back(KeptValues(q.raw(), at), utf8_lossy(text));
                }
                // Finalizes the SELECT, so that no read of the table is open while its rows are
                // changed.
                q = Statement();
                auto update = c.prepare(
                    fmt::format("UPDATE OR IGNORE {} SET {} = ?1 WHERE {}", name, col, key_match));
                auto remove = c.prepare(fmt::format("DELETE FROM {} WHERE {}", name, key_match));
                for (auto& [row, text] : dirty) {
                    update.reset();
                    update.bind(1, std::string_view(text));
                    // Binds the key as it was read, since the row still holds its old value. It
                    // goes past `Statement::bind`, which would throw on a key with a zero byte.
                    row.bind(update.raw(), 2);
                    update.run();
                    // OR IGNORE skips a row that breaks a uniqueness rule instead of failing,
                    // which shows as no row changed. If "ab" exists, a key of "a", zero, "b" can't
                    // become "ab", so its row is deleted and still counted as cleaned.
                    if (c.changes() == 0) {
                        remove.reset();
                        row.bind(remove.raw(), 2);
                        remove.run();
                    }
                    ++cleaned;
                }
            }
        }
        c.exec("COMMIT");
        sqlite3_progress_handler(c.raw(), 0, nullptr, nullptr);
        return cleaned;
    } catch (DbException& e) {
        // The handler goes first: with the deadline passed, it could interrupt the ROLLBACK as
        // well. The ROLLBACK's own result is ignored, because there may be no transaction if the
        // failure came before BEGIN took effect.
        sqlite3_progress_handler(c.raw(), 0, nullptr, nullptr);
        (void)c.try_exec("ROLLBACK");
        if (Clock::now() > deadline)
            return err(DbError::message(fmt::format(
                "the setup file's database took longer than {} ms to check", time_limit.count())));
        return err(std::move(e.error));
    }
}

// Returns the values as stored and unseals nothing. The two tables are read independently, so
// sealed passwords can come back without a key.
DbResult<SealedSecrets> read_sealed_secrets(const std::filesystem::path& file) {
    auto opened = open_read_only(file);
    if (!opened)
        return err(std::move(opened).error());
    Connection c = std::move(opened).value();
    try {
        SealedSecrets out;
        if (has_table(c, "export_secret_key")) {
            auto q = c.prepare("SELECT kdf, salt, n, r, p, cipher FROM export_secret_key LIMIT 1");
            // With no row the key stays empty. The readers are strict, so a NULL or a value of
            // another type in any of the six columns fails the whole read.
            if (q.step())
                out.key =
                    ExportSecretKey{q.text(0), q.text(1), q.i64(2), q.i64(3), q.i64(4), q.text(5)};
        }
        if (has_table(c, "export_secret")) {
            auto q = c.prepare("SELECT server_id, value FROM export_secret "
                               "WHERE kind = 'server_password' AND server_id IS NOT NULL");
            while (q.step())
                out.sealed.push_back({q.i64(0), q.text(1)});
        }
        return out;
    } catch (DbException& e) {
        return err(std::move(e.error));
    }
}

} // namespace tarnik::db
