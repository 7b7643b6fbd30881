#pragma once
// The error of every store operation.

#include "rt/src/result.hpp"

#include <cstdint>
#include <string>

namespace tarnik::db {

struct DbError {
    enum class Kind {
        Sqlite,
        Io,
        SchemaTooNew,
        ServiceStopped,
        RequestFailed,
        AlreadySaved,
        NotFound,
        Refused,
        Message,
        Secret,
    };

    Kind kind = Kind::RequestFailed;
    // Sqlite: SQLite's (or the binding's) message. Io: the action.
    // Refused: the reason. Message: the whole text. Secret: the keyring's reason.
    // NotFound: what was not found.
    std::string text;
    std::string path;     // Io
    std::string os_error; // Io
    int code = 0;         // Sqlite: primary result code (0 for the binding's own conditions)
    int extended_code = 0;
    std::int64_t id = 0;                // AlreadySaved / NotFound
    std::int64_t found_version = 0;     // SchemaTooNew: the file's schema version
    std::int64_t supported_version = 0; // SchemaTooNew: the newest this program reads

    static DbError sqlite(int code, int extended, std::string message);
    // The binding's own conditions: no row, wrong type, wrong parameter count, ...
    static DbError binding(std::string message);
    static DbError io(std::string action, std::string path, std::string os_error);
    static DbError schema_too_new(std::int64_t found, std::int64_t supported);
    static DbError service_stopped();
    static DbError request_failed();
    static DbError already_saved(std::int64_t id);
    static DbError not_found(std::string what, std::int64_t id);
    static DbError refused(std::string reason);
    static DbError message(std::string text);
    static DbError secret(std::string reason);

    // The exact lower-case text shown to users and written to logs.
    std::string display() const;

    bool is(Kind k) const { return kind == k; }
    bool operator==(const DbError&) const = default;
};

template <class T>
using DbResult = tarnik::Result<T, DbError>;

} // namespace tarnik::db
