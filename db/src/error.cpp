/*
 * Builds the database errors and turns them into text. Each factory sets the kind and the fields
 * that kind uses and leaves the rest at their defaults, which matters because equality compares
 * every field. The display text is picked by kind and reads those same fields, so a new kind needs
 * both a factory and a case there.
 */
#include "db/src/error.hpp"

#include <fmt/format.h>

namespace tarnik::db {

DbError DbError::sqlite(int code, int extended, std::string message) {
    DbError e;
    e.kind = Kind::Sqlite;
    e.code = code;
    e.extended_code = extended;
    e.text = std::move(message);
    return e;
}

// Shares the Sqlite kind, so it displays as "database error: ..." too; the zero code tells it from
// a failure that SQLite reported.
DbError DbError::binding(std::string message) {
    return sqlite(0, 0, std::move(message));
}

DbError DbError::io(std::string action, std::string path, std::string os_error) {
    DbError e;
    e.kind = Kind::Io;
    e.text = std::move(action);
    e.path = std::move(path);
    e.os_error = std::move(os_error);
    return e;
}

DbError DbError::schema_too_new(std::int64_t found, std::int64_t supported) {
    DbError e;
    e.kind = Kind::SchemaTooNew;
    e.found_version = found;
    e.supported_version = supported;
    return e;
}

DbError DbError::service_stopped() {
    DbError e;
    e.kind = Kind::ServiceStopped;
    return e;
}

DbError DbError::request_failed() {
    DbError e;
    e.kind = Kind::RequestFailed;
    return e;
}

DbError DbError::already_saved(std::int64_t id) {
    DbError e;
    e.kind = Kind::AlreadySaved;
    e.id = id;
    return e;
}

// `what` lands in the middle of a sentence: "server" with 7 displays as "no server with ID 7".
DbError DbError::not_found(std::string what, std::int64_t id) {
    DbError e;
    e.kind = Kind::NotFound;
    e.text = std::move(what);
    e.id = id;
    return e;
}

DbError DbError::refused(std::string reason) {
    DbError e;
    e.kind = Kind::Refused;
    e.text = std::move(reason);
    return e;
}

DbError DbError::message(std::string text) {
    DbError e;
    e.kind = Kind::Message;
    e.text = std::move(text);
    return e;
}

DbError DbError::secret(std::string reason) {
    DbError e;
    e.kind = Kind::Secret;
    e.text = std::move(reason);
    return e;
}

// An Io error reads as action, path in brackets, then the system's reason: "cannot open", "/a/b"
// and "denied" give "cannot open (/a/b): denied".
std::string DbError::display() const {
    switch (kind) {
    case Kind::Sqlite:
        return fmt::format("database error: {}", text);
    case Kind::Io:
        return fmt::format("{} ({}): {}", text, path, os_error);
    case Kind::SchemaTooNew:
        return fmt::format("the database is schema version {}, newer than this version of Tarnik "
                           "supports ({}); a newer Tarnik wrote it",
                           found_version, supported_version);
    case Kind::ServiceStopped:
        return "the database service has stopped";
    case Kind::RequestFailed:
        return "a database request failed unexpectedly";
    case Kind::AlreadySaved:
        return fmt::format("that server is already saved (ID {})", id);
    case Kind::NotFound:
        return fmt::format("no {} with ID {}", text, id);
    case Kind::Refused:
        return fmt::format("refused: {}", text);
    case Kind::Message:
        return text;
    case Kind::Secret:
        return fmt::format("the secret store failed: {}", text);
    }
    // Reached only when `kind` holds a value outside the enumerators; the switch has no default,
    // so compilers can warn about an unhandled kind.
    return "a database request failed unexpectedly";
}

} // namespace tarnik::db
