#pragma once
// A thin RAII layer over SQLite's C API. Failures throw DbException inside
// a request body; the database service's frames turn it into the request's
// DbError, so store code reads straight through.

#include "db/src/error.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace tarnik::db {

struct DbException : std::exception {
    DbError error;
    explicit DbException(DbError e) : error(std::move(e)) {}
    const char* what() const noexcept override { return "database error"; }
};

// Open flags (SQLite's values), so callers need not include sqlite3.h.
inline constexpr int kOpenReadOnly = 0x00000001;
inline constexpr int kOpenReadWrite = 0x00000002;
inline constexpr int kOpenCreate = 0x00000004;
inline constexpr int kOpenNoMutex = 0x00008000;

class Statement {
public:
    Statement() = default;
    Statement(Statement&& o) noexcept : db_(o.db_), stmt_(o.stmt_) { o.stmt_ = nullptr; }
    Statement& operator=(Statement&& o) noexcept;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    ~Statement();

    // Parameters are numbered from 1, as in the SQL text (?1, ?2, ...).
    Statement& bind(int index, std::int64_t v);
    Statement& bind(int index, int v) { return bind(index, static_cast<std::int64_t>(v)); }
    Statement& bind(int index, unsigned v) { return bind(index, static_cast<std::int64_t>(v)); }
    Statement& bind(int index, std::uint16_t v) {
        return bind(index, static_cast<std::int64_t>(v));
    }
    Statement& bind(int index, bool v) { return bind(index, static_cast<std::int64_t>(v ? 1 : 0)); }
    Statement& bind(int index, double v);
    Statement& bind(int index, std::string_view v);
    Statement& bind(int index, const std::string& v) { return bind(index, std::string_view(v)); }
    Statement& bind(int index, const char* v) { return bind(index, std::string_view(v)); }
    Statement& bind(int index, std::nullptr_t);
    Statement& bind(int index, std::nullopt_t) { return bind(index, nullptr); }
    Statement& bind_blob(int index, const std::vector<std::uint8_t>& v);
    template <class T>
    Statement& bind(int index, const std::optional<T>& v) {
        return v ? bind(index, *v) : bind(index, nullptr);
    }
    template <class... A>
    Statement& bind_all(const A&... args) {
        int i = 0;
        (bind(++i, args), ...);
        return *this;
    }

    // Steps once: true when a row is there, false when done. Throws on error.
    bool step();
    // Steps to the end.
    void run();
    void reset();
    // Resets it for another run and keeps what is bound, for a caller that
    // binds every parameter again before that run.
    void rewind();

    int column_count() const;
    bool is_null(int col) const;
    // Strict readers: a value of another type (NULL included) is an error.
    std::int64_t i64(int col) const;
    double f64(int col) const; // INTEGER values are widened
    std::string text(int col) const;
    std::vector<std::uint8_t> blob(int col) const;
    // The same, with NULL as nullopt.
    std::optional<std::int64_t> opt_i64(int col) const;
    std::optional<double> opt_f64(int col) const;
    std::optional<std::string> opt_text(int col) const;

    template <class T>
    T get(int col) const;

    sqlite3_stmt* raw() const { return stmt_; }

private:
    friend class Connection;
    Statement(sqlite3* db, sqlite3_stmt* s) : db_(db), stmt_(s) {}
    [[noreturn]] void type_error(int col, const char* expected) const;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* stmt_ = nullptr;
};

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

template <class T>
T Statement::get(int col) const {
    if constexpr (IsOptional<T>::value) {
        if (is_null(col))
            return std::nullopt;
        return get<typename T::value_type>(col);
    } else if constexpr (std::is_same_v<T, std::string>) {
        return text(col);
    } else if constexpr (std::is_same_v<T, bool>) {
        return i64(col) != 0;
    } else if constexpr (std::is_floating_point_v<T>) {
        return static_cast<T>(f64(col));
    } else if constexpr (std::is_integral_v<T>) {
        return static_cast<T>(i64(col));
    } else if constexpr (std::is_same_v<T, std::vector<std::uint8_t>>) {
        return blob(col);
    } else {
        static_assert(sizeof(T) == 0, "no column reader for this type");
    }
}

class Connection {
public:
    Connection() = default;
    Connection(Connection&& o) noexcept : db_(o.db_), path_(std::move(o.path_)) { o.db_ = nullptr; }
    Connection& operator=(Connection&& o) noexcept;
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection();

    // Opens with the given flags, extended result codes on and a busy
    // timeout of 5000 ms. No URI file names.
    static DbResult<Connection> open(const std::string& path, int flags);

    void set_busy_timeout(int ms);

    // A batch of statements. Throws on error.
    void exec(std::string_view sql);
    // The same without throwing.
    DbResult<Unit> try_exec(std::string_view sql);

    Statement prepare(std::string_view sql);
    template <class... A>
    Statement query(std::string_view sql, const A&... args) {
        auto s = prepare(sql);
        s.bind_all(args...);
        return s;
    }
    // Runs a statement with parameters to its end; the number of rows changed.
    template <class... A>
    int execute(std::string_view sql, const A&... args) {
        auto s = query(sql, args...);
        s.run();
        return changes();
    }
    // Column 0 of the only (or first) row; no row is an error.
    template <class T, class... A>
    T query_one(std::string_view sql, const A&... args) {
        auto s = query(sql, args...);
        if (!s.step())
            throw DbException(DbError::binding("query returned no rows"));
        return s.template get<T>(0);
    }
    // Column 0 of the first row, or nullopt when there is no row.
    template <class T, class... A>
    std::optional<T> query_optional(std::string_view sql, const A&... args) {
        auto s = query(sql, args...);
        if (!s.step())
            return std::nullopt;
        return s.template get<T>(0);
    }

    std::int64_t last_insert_rowid() const;
    int changes() const;
    // True outside a transaction.
    bool autocommit() const;
    const std::string& path() const { return path_; }
    sqlite3* raw() const { return db_; }

    // The current error of this connection as a DbError.
    DbError last_error() const;

private:
    sqlite3* db_ = nullptr;
    std::string path_;
};

} // namespace tarnik::db
