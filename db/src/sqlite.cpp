/*
 * Implements the owning wrappers around SQLite's connection and statement handles.
 * `Connection::open` gives a connection, `prepare` gives a statement, and values are bound,
 * stepped and read from there. Return codes are turned into a DbError while the connection still
 * holds the message, and are then thrown; `open` and `try_exec` return the error instead. Moving
 * hands a handle over and leaves the source empty, so each handle is released once.
 */
#include "db/src/sqlite.hpp"

#include <fmt/format.h>
#include <sqlite3.h>

#include <mutex>

namespace tarnik::db {

namespace {
// The low byte of a result code is its primary code: 2067, a broken UNIQUE rule, gives 19, a
// constraint failure. Call it straight after the failure, as a later call on the connection can
// replace the message. With no connection, the general text for the code is used.
DbError error_of(sqlite3* db, int rc) {
    if (!db)
        return DbError::sqlite(rc & 0xff, rc, sqlite3_errstr(rc));
    return DbError::sqlite(rc & 0xff, sqlite3_extended_errcode(db), sqlite3_errmsg(db));
}

const char* type_name(int t) {
    switch (t) {
    case SQLITE_INTEGER:
        return "an integer";
    case SQLITE_FLOAT:
        return "a real";
    case SQLITE_TEXT:
        return "text";
    case SQLITE_BLOB:
        return "a blob";
    default:
        return "NULL";
    }
}
} // namespace

Statement& Statement::operator=(Statement&& o) noexcept {
    // Without this test, assigning a statement to itself would finalize the handle it is about to
    // keep.
    if (this != &o) {
        if (stmt_)
            sqlite3_finalize(stmt_);
        db_ = o.db_;
        stmt_ = o.stmt_;
        o.stmt_ = nullptr;
    }
    return *this;
}

Statement::~Statement() {
    if (stmt_)
        sqlite3_finalize(stmt_);
}

// Catches an index the SQL doesn't have, so one argument too many throws. One too few isn't
// noticed, and SQLite reads the unbound parameter as NULL.
static void check_bind(sqlite3* db, int rc) {
    if (rc == SQLITE_RANGE)
        throw DbException(DbError::binding("wrong number of parameters"));
    if (rc != SQLITE_OK)
        throw DbException(error_of(db, rc));
}

Statement& Statement::bind(int index, std::int64_t v) {
    check_bind(db_, sqlite3_bind_int64(stmt_, index, v));
    return *this;
}
Statement& Statement::bind(int index, double v) {
    check_bind(db_, sqlite3_bind_double(stmt_, index, v));
    return *this;
}
Statement& Statement::bind(int index, std::string_view v) {
    if (v.find('\0') != std::string_view::npos)
        throw DbException(DbError::binding("text holds a zero byte"));
    // SQLITE_TRANSIENT makes SQLite copy the bytes before returning, so the caller's text may go
    // away before the statement is stepped.
    check_bind(
        db_, sqlite3_bind_text64(stmt_, index, v.data(), v.size(), SQLITE_TRANSIENT, SQLITE_UTF8));
    return *this;
}
Statement& Statement::bind(int index, std::nullptr_t) {
    check_bind(db_, sqlite3_bind_null(stmt_, index));
    return *this;
}
Statement& Statement::bind_blob(int index, const std::vector<std::uint8_t>& v) {
    check_bind(db_, sqlite3_bind_blob64(stmt_, index, v.data(), v.size(), SQLITE_TRANSIENT));
    return *this;
}

bool Statement::step() {
    int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    throw DbException(error_of(db_, rc));
}

void Statement::run() {
    while (step()) {
    }
}

void Statement::reset() {
    // The result is ignored because sqlite3_reset repeats the error of the last step, which `step`
    // has already thrown. With the bindings cleared, a parameter not bound again is NULL in the
    // next run, not a leftover value.
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
}

void Statement::rewind() {
    sqlite3_reset(stmt_);
}

int Statement::column_count() const {
    return sqlite3_column_count(stmt_);
}

bool Statement::is_null(int col) const {
    return sqlite3_column_type(stmt_, col) == SQLITE_NULL;
}

void Statement::type_error(int col, const char* expected) const {
    // The name is null if SQLite runs out of memory, hence the "?". A message reads, for example,
    // "column 0 (pk) holds text, not an integer".
    const char* name = sqlite3_column_name(stmt_, col);
    throw DbException(
        DbError::binding(fmt::format("column {} ({}) holds {}, not {}", col, name ? name : "?",
                                     type_name(sqlite3_column_type(stmt_, col)), expected)));
}

std::int64_t Statement::i64(int col) const {
    if (col < 0 || col >= column_count())
        throw DbException(DbError::binding(fmt::format("no column {}", col)));
    // Tested before reading, because SQLite would convert silently: the text 'abc' would come back
    // as 0.
    if (sqlite3_column_type(stmt_, col) != SQLITE_INTEGER)
        type_error(col, "an integer");
    return sqlite3_column_int64(stmt_, col);
}

double Statement::f64(int col) const {
    if (col < 0 || col >= column_count())
        throw DbException(DbError::binding(fmt::format("no column {}", col)));
    int t = sqlite3_column_type(stmt_, col);
    if (t != SQLITE_FLOAT && t != SQLITE_INTEGER)
        type_error(col, "a real");
    return sqlite3_column_double(stmt_, col);
}

std::string Statement::text(int col) const {
    if (col < 0 || col >= column_count())
        throw DbException(DbError::binding(fmt::format("no column {}", col)));
    if (sqlite3_column_type(stmt_, col) != SQLITE_TEXT)
        type_error(col, "text");
    // The text is fetched before its length, so that the byte count is that of the UTF-8 form.
    // Building the string from that length keeps zero bytes inside it, which `clean_setup_texts`
    // relies on to find them.
    auto p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, col));
    return std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, col)));
}

std::vector<std::uint8_t> Statement::blob(int col) const {
    if (col < 0 || col >= column_count())
        throw DbException(DbError::binding(fmt::format("no column {}", col)));
    if (sqlite3_column_type(stmt_, col) != SQLITE_BLOB)
        type_error(col, "a blob");
    // For a blob of no bytes SQLite gives a null pointer and a length of 0, which makes an empty
    // vector.
    auto p = static_cast<const std::uint8_t*>(sqlite3_column_blob(stmt_, col));
    return std::vector<std::uint8_t>(p, p + sqlite3_column_bytes(stmt_, col));
}

std::optional<std::int64_t> Statement::opt_i64(int col) const {
    // NULL has to be ruled out first, since `i64` treats it as a type error. Other wrong types
    // still throw.
    if (is_null(col))
        return std::nullopt;
    return i64(col);
}
std::optional<double> Statement::opt_f64(int col) const {
    if (is_null(col))
        return std::nullopt;
    return f64(col);
}
std::optional<std::string> Statement::opt_text(int col) const {
    if (is_null(col))
        return std::nullopt;
    return text(col);
}

Connection& Connection::operator=(Connection&& o) noexcept {
    if (this != &o) {
        if (db_)
            sqlite3_close_v2(db_);
        db_ = o.db_;
        path_ = std::move(o.path_);
        o.db_ = nullptr;
    }
    return *this;
}

// close_v2 puts off the real closing while statements are still open, so a Statement that outlives
// its Connection can still be finalized.
Connection::~Connection() {
    if (db_)
        sqlite3_close_v2(db_);
}

namespace {

// SQLite counts every allocation of the process under one mutex unless it is
// told not to before its first use. Nothing here reads those counts, and the
// writer, the readers and the takeover's reading threads would each take that
// mutex on every allocation. Told once, before the first connection opens;
// a process that used SQLite before (only a test's own handle) keeps the
// counts.
void configure_sqlite_once() {
    static std::once_flag once;
    std::call_once(once, [] { (void)sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0); });
}

} // namespace

DbResult<Connection> Connection::open(const std::string& path, int flags) {
    // c_str() ends at the first zero byte, so SQLite would otherwise open a file under a shortened
    // name.
    if (path.find('\0') != std::string::npos)
        return err(DbError::binding("text holds a zero byte"));
    configure_sqlite_once();
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        // SQLite usually hands out a handle even when opening fails. The message is read from it
        // before it is closed, as closing would lose it.
        DbError e = error_of(db, rc);
        if (db)
            sqlite3_close_v2(db);
        return err(std::move(e));
    }
    Connection c;
    c.db_ = db;
    c.path_ = path;
    // From here on, result codes carry the detailed reason in their upper bits, which is why the
    // errors mask them with 0xff.
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, 5000);
    return c;
}

void Connection::set_busy_timeout(int ms) {
    sqlite3_busy_timeout(db_, ms);
}

void Connection::exec(std::string_view sql) {
    // sqlite3_exec needs text that ends in a zero byte, which a string_view doesn't promise. A
    // batch stops at its first failure, and outside a transaction the statements before it stay in
    // effect.
    std::string text(sql);
    char* msg = nullptr;
    int rc = sqlite3_exec(db_, text.c_str(), nullptr, nullptr, &msg);
    if (rc != SQLITE_OK) {
        // SQLite allocates the message, so it is copied before being freed.
        std::string m = msg ? msg : sqlite3_errstr(rc);
        sqlite3_free(msg);
        throw DbException(DbError::sqlite(rc & 0xff, sqlite3_extended_errcode(db_), m));
    }
}

DbResult<Unit> Connection::try_exec(std::string_view sql) {
    try {
        exec(sql);
        return Unit{};
    } catch (DbException& e) {
        return err(std::move(e.error));
    }
}

Statement Connection::prepare(std::string_view sql) {
    sqlite3_stmt* s = nullptr;
    // Compiles the first statement in the text and ignores what follows it; use `exec` for a
    // batch.
    int rc = sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &s, nullptr);
    if (rc != SQLITE_OK)
        throw DbException(error_of(db_, rc));
    // Text that is blank or holds just a comment compiles without an error but gives no statement.
    if (!s)
        throw DbException(DbError::binding("the statement is empty"));
    return Statement(db_, s);
}

std::int64_t Connection::last_insert_rowid() const {
    return sqlite3_last_insert_rowid(db_);
}
int Connection::changes() const {
    // Counts the rows of the latest INSERT, UPDATE or DELETE to finish. A SELECT doesn't reset it,
    // so read it right after the statement it is meant for.
    return sqlite3_changes(db_);
}
bool Connection::autocommit() const {
    return sqlite3_get_autocommit(db_) != 0;
}
DbError Connection::last_error() const {
    return error_of(db_, sqlite3_errcode(db_));
}

} // namespace tarnik::db
