#include "db/src/takeover.hpp"
#include "db/src/schema.hpp"

#include <fmt/format.h>
#include <sqlite3.h>

#include <system_error>

namespace tarnik::db {

namespace asio = boost::asio;

namespace {

// The overlay text of the previous version reaches overlay_item through this
// step; the mapper writes overlay_setting, so the step runs again afterwards.
constexpr std::int64_t kOverlayCarryStep = 14;

bool equal_ignoring_ascii_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto x = static_cast<unsigned char>(a[i]);
        auto y = static_cast<unsigned char>(b[i]);
        if (x >= 'A' && x <= 'Z')
            x = static_cast<unsigned char>(x + 32);
        if (y >= 'A' && y <= 'Z')
            y = static_cast<unsigned char>(y + 32);
        if (x != y)
            return false;
    }
    return true;
}

DbError cannot_open(const DbError& e) {
    return DbError::message(fmt::format("Tarnik 3's database can't be opened: {}", e.display()));
}

DbError damaged(std::string_view why) {
    return DbError::message(fmt::format("Tarnik 3's database is damaged: {}", why));
}

// "ok", or what PRAGMA quick_check found instead.
DbResult<Unit> check_source(Connection& source) {
    std::string answer;
    try {
        auto s = source.prepare("PRAGMA quick_check");
        while (s.step()) {
            if (!answer.empty())
                answer += "; ";
            answer += s.opt_text(0).value_or("");
        }
    } catch (DbException& e) {
        return err(damaged(e.error.display()));
    }
    if (answer != "ok")
        return err(damaged(answer));
    return Unit{};
}

// The staged copy must hold the server list: a table "Servers" with the
// columns "IpAddress" and "GamePort", names without regard to case.
DbResult<Unit> check_server_list(Connection& source) {
    try {
        auto table = source.query_optional<std::string>(
            "SELECT name FROM sqlite_master WHERE type = 'table' AND name = 'Servers' "
            "COLLATE NOCASE");
        if (!table)
            return err(missing_server_list_error());
        std::vector<std::string> columns;
        auto s = source.query("SELECT name FROM pragma_table_info(?1)", *table);
        while (s.step())
            columns.push_back(s.text(0));
        if (!find_source_column(columns, "IpAddress") || !find_source_column(columns, "GamePort"))
            return err(missing_server_list_error());
        return Unit{};
    } catch (DbException& e) {
        return err(cannot_open(e.error));
    }
}

const SchemaStep* overlay_carry_step() {
    for (const auto& step : schema_steps())
        if (step.number == kOverlayCarryStep)
            return &step;
    return nullptr;
}

// Inside the writer's open transaction: everything but COMMIT.
DbResult<TakeoverOutcome> takeover_body(Connection& writer, Connection& source,
                                        const TakeoverInput& input, std::int64_t source_version,
                                        std::int64_t started_at) {
    auto recorded = query_takeover_record(writer);
    if (!recorded)
        return err(std::move(recorded).error());
    if (*recorded)
        return TakeoverOutcome{true, {}};

    std::vector<TakeoverCount> counts;
    if (input.map_tables) {
        auto mapped = input.map_tables(source, writer);
        if (!mapped)
            return err(std::move(mapped).error());
        counts = std::move(mapped).value();
    }
    const SchemaStep* step = overlay_carry_step();
    if (!step)
        return err(DbError::message("this build has no schema step 14 to carry overlay text"));
    writer.exec(step->sql);

    writer.execute("INSERT INTO takeover (source_path, source_user_version, source_sha256, "
                   "source_size, started_at, finished_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6)",
                   input.source_path, source_version, input.source_sha256, input.source_size,
                   started_at, now_unix_ms());
    auto id = writer.last_insert_rowid();
    auto ins = writer.prepare("INSERT INTO takeover_count (takeover_id, source_table, taken, "
                              "dropped) VALUES (?1, ?2, ?3, ?4)");
    for (const auto& c : counts) {
        ins.reset();
        ins.bind_all(id, c.source_table, c.taken, c.dropped);
        ins.run();
    }
    return TakeoverOutcome{false, {id, source_version, std::move(counts)}};
}

} // namespace

DbResult<bool> query_takeover_record(Connection& c) {
    try {
        auto s = c.prepare("SELECT id FROM takeover LIMIT 1");
        return s.step();
    } catch (DbException& e) {
        return err(std::move(e.error));
    }
}

asio::awaitable<DbResult<bool>> has_takeover_record(const DatabaseService& db) {
    auto body = [](Connection& c) -> DbResult<bool> { return query_takeover_record(c); };
    co_return co_await db.read(std::move(body));
}

DbResult<TakeoverOutcome> run_takeover_transaction(Connection& writer, const TakeoverInput& input,
                                                   std::int64_t started_at) {
    auto opened = Connection::open(input.staged_path.string(), kOpenReadWrite);
    if (!opened)
        return err(cannot_open(opened.error()));
    Connection source = std::move(opened).value();
    if (auto fk = source.try_exec("PRAGMA foreign_keys = ON"); !fk)
        return err(cannot_open(fk.error()));
    if (auto ok = check_source(source); !ok)
        return err(std::move(ok).error());
    if (auto ok = check_server_list(source); !ok)
        return err(std::move(ok).error());
    auto version = read_source_user_version(source);
    if (!version)
        return err(std::move(version).error());

    if (auto b = writer.try_exec("BEGIN IMMEDIATE"); !b)
        return err(std::move(b).error());
    DbResult<TakeoverOutcome> r = [&]() -> DbResult<TakeoverOutcome> {
        try {
            return takeover_body(writer, source, input, *version, started_at);
        } catch (DbException& e) {
            return err(std::move(e.error));
        }
    }();
    if (r && !r->already_done) {
        if (auto cm = writer.try_exec("COMMIT"); !cm)
            r = err(std::move(cm).error());
    }
    if (!writer.autocommit())
        (void)writer.try_exec("ROLLBACK");
    return r;
}

asio::awaitable<DbResult<TakeoverOutcome>>
run_takeover(const DatabaseService& db, TakeoverInput input, std::int64_t started_at) {
    // The transaction is the takeover's own, so the request has no frame.
    auto body = [input = std::move(input), started_at](Connection& c) -> DbResult<TakeoverOutcome> {
        return run_takeover_transaction(c, input, started_at);
    };
    co_return co_await db.write_unframed(std::move(body));
}

asio::awaitable<DbResult<std::string>>
set_taken_password_state(const DatabaseService& db, std::int64_t server_id, PasswordState state) {
    auto body = [server_id, state](Connection& c) -> DbResult<std::string> {
        c.execute("UPDATE server SET password_state = ?2 WHERE id = ?1", server_id, to_text(state));
        // A missing server fails here, which undoes the update too.
        return c.query_one<std::string>("SELECT name FROM server WHERE id = ?1", server_id);
    };
    co_return co_await db.write(std::move(body));
}

DbResult<Unit> delete_takeover_staging_folder(const std::filesystem::path& folder) {
    std::error_code ec;
    (void)std::filesystem::symlink_status(folder, ec);
    if (ec)
        return Unit{};
    // remove_all removes symbolic links themselves and never follows them.
    std::filesystem::remove_all(folder, ec);
    if (ec)
        return err(
            DbError::io("deleting the takeover's staging folder", folder.string(), ec.message()));
    return Unit{};
}

DbResult<std::int64_t> read_source_user_version(Connection& source) {
    try {
        return source.query_one<std::int64_t>("PRAGMA user_version");
    } catch (DbException& e) {
        return err(std::move(e.error));
    }
}

std::optional<std::string> find_source_column(const std::vector<std::string>& columns,
                                              std::string_view wanted) {
    for (const auto& c : columns)
        if (equal_ignoring_ascii_case(c, wanted))
            return c;
    return std::nullopt;
}

DbResult<OldRow> read_old_row(const std::vector<SourceColumn>& list, const Statement& row) {
    OldRow out;
    sqlite3_stmt* s = row.raw();
    if (!s || static_cast<std::size_t>(row.column_count()) < list.size())
        return err(DbError::binding("the row has fewer columns than the select list"));
    for (std::size_t i = 0; i < list.size(); ++i) {
        int col = static_cast<int>(i);
        OldValue v;
        switch (sqlite3_column_type(s, col)) {
        case SQLITE_INTEGER:
            v = static_cast<std::int64_t>(sqlite3_column_int64(s, col));
            break;
        case SQLITE_FLOAT:
            v = sqlite3_column_double(s, col);
            break;
        case SQLITE_TEXT:
        case SQLITE_BLOB: {
            // Reading a value can fail only for want of memory, which SQLite
            // reports as a NULL pointer with the error set.
            bool text = sqlite3_column_type(s, col) == SQLITE_TEXT;
            const void* p = text ? static_cast<const void*>(sqlite3_column_text(s, col))
                                 : sqlite3_column_blob(s, col);
            auto n = static_cast<std::size_t>(sqlite3_column_bytes(s, col));
            sqlite3* db = sqlite3_db_handle(s);
            if (!p && n == 0 && sqlite3_errcode(db) == SQLITE_NOMEM)
                return err(DbError::sqlite(SQLITE_NOMEM, SQLITE_NOMEM, sqlite3_errmsg(db)));
            auto bytes = static_cast<const std::uint8_t*>(p);
            if (text)
                v = std::string(reinterpret_cast<const char*>(bytes), n);
            else
                v = std::vector<std::uint8_t>(bytes, bytes + n);
            break;
        }
        default:
            break;
        }
        out[list[i].wanted] = std::move(v);
    }
    return out;
}

DbError missing_server_list_error() {
    return DbError::message("Tarnik 3's database is missing its server list");
}

} // namespace tarnik::db
