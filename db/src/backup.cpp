#include "db/src/backup.hpp"
#include "db/src/passwords.hpp"
#include "db/src/schema.hpp"
#include "db/src/servers.hpp"
#include "rt/src/runtime.hpp"
#include "rt/src/text.hpp"

#include <fmt/format.h>
#include <sqlite3.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

namespace tarnik::db {

namespace asio = boost::asio;

namespace {

// What a setup backup never carries: caches, machine-bound records, secrets
// and the paths of this installation. Emptied in this order.
constexpr std::array<const char*, 15> kNotCarried = {
    "mod_backup",    "mod_pbo_key",      "mod_pbo",        "mod_hash",     "mod_last_used",
    "workshop_item", "unsubscribed_mod", "takeover_count", "takeover",     "last_session",
    "secret",        "discover_listing", "discover_state", "path_setting", "store_identity"};

// The per-account settings tables whose global and account rows an import
// replaces, in this order.
constexpr std::array<const char*, 9> kAccountSettings = {
    "launch_option_setting",  "mod_fix_setting", "mouse_setting", "discord_account_setting",
    "account_notice_setting", "servers_view",    "mods_view",     "player_setting",
    "discover_view"};

std::string sql_name(std::string_view name) {
    std::string out = "\"";
    for (char ch : name) {
        if (ch == '"')
            out += '"';
        out += ch;
    }
    out += '"';
    return out;
}

// The path as UTF-8 text, with byte sequences that are not UTF-8 replaced by
// U+FFFD.
std::string path_text(const std::filesystem::path& p) {
    return utf8_lossy(p.native());
}

// ATTACH makes an empty database where no file is, and waits for ever on a
// FIFO: a setup file must be a regular file that is already there.
DbResult<Unit> check_setup_file(const std::filesystem::path& file) {
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0)
        return err(DbError::io("reading the setup file", file.string(), std::strerror(errno)));
    if (!S_ISREG(st.st_mode))
        return err(DbError::io("reading the setup file", file.string(), "it isn't a regular file"));
    return Unit{};
}

// The group here that a row of the file names by `s.group_id`: the one of
// the same name, which the import gave the file's group (a name taken here
// is the same group); none when there is no such group.
constexpr std::string_view kGroupHere =
    "(SELECT g.id FROM main.server_group g JOIN src.server_group sg ON sg.name = g.name "
    "WHERE sg.id = s.group_id)";

std::string sql_number_or_null(const std::optional<std::int64_t>& v) {
    return v ? std::to_string(*v) : std::string("NULL");
}

// The live database's pages, taken whole into memory under the reader's
// read: a consistent snapshot, which the copy is made from. The database
// is one in memory of its connection's own, whose file SQLite can hand
// over without copying it (see write_setup_copy).
DbResult<Connection> snapshot_in_memory(Connection& live) {
    // Read through a map of the file rather than a read call a page: the
    // copy reads every page, most of them not in the reader's cache. The
    // reader keeps the map for the next copy, which a new map would cost a
    // fault a page again; SQLite reads past its end while the file grows.
    (void)live.try_exec("PRAGMA mmap_size = 1073741824");
    sqlite3_int64 size = 0;
    auto* bytes = sqlite3_serialize(live.raw(), "main", &size, 0);
    if (!bytes || size < 100) {
        sqlite3_free(bytes);
        return err(DbError::message(
            fmt::format("the database couldn't be copied: {}", sqlite3_errmsg(live.raw()))));
    }
    // The file's read and write versions say "write-ahead log", which a
    // database in memory can't keep: the copy has a rollback journal.
    bytes[18] = 1;
    bytes[19] = 1;
    auto opened = Connection::open(":memory:", kOpenReadWrite | kOpenCreate | kOpenNoMutex);
    if (!opened) {
        sqlite3_free(bytes);
        return opened;
    }
    Connection mem = std::move(opened).value();
    // The connection owns the bytes from here, also when this fails.
    if (const int rc =
            sqlite3_deserialize(mem.raw(), "main", bytes, size, size,
                                SQLITE_DESERIALIZE_RESIZEABLE | SQLITE_DESERIALIZE_FREEONCLOSE);
        rc != SQLITE_OK)
        return err(DbError::message(
            fmt::format("the database couldn't be copied: {}", sqlite3_errstr(rc))));
    return mem;
}

// The counts of a setup copy on its own connection, for its manifest;
// there is nothing to compare it with.
SetupContents count_own_contents(Connection& c) {
    SetupContents n;
    n.servers = c.query_one<std::int64_t>("SELECT count(*) FROM main.server");
    n.player_names = c.query_one<std::int64_t>("SELECT count(*) FROM main.player_name");
    n.offline_profiles = c.query_one<std::int64_t>("SELECT count(*) FROM main.offline_profile");
    if (attached_table_exists(c, "main", "overlay_item"))
        n.overlay_items = c.query_one<std::int64_t>("SELECT count(*) FROM main.overlay_item");
    n.export_secrets = c.query_one<std::int64_t>("SELECT count(*) FROM main.export_secret");
    n.user_version = c.query_one<std::int64_t>("PRAGMA main.user_version");
    return n;
}

// Whether the copy is worth rebuilding smaller: when what it emptied (its
// free pages, zeros by then) is more than a quarter of it, as with a large
// cache of Discover listings or mod hashes, the file would mostly carry
// zeros.
bool mostly_emptied(Connection& c) {
    const auto pages = c.query_one<std::int64_t>("PRAGMA main.page_count");
    const auto free = c.query_one<std::int64_t>("PRAGMA main.freelist_count");
    return free * 4 > pages;
}

// Empties what must not travel and adds the passwords' tables, so that the
// database's bytes are the file. Nothing deleted reaches it: the copy
// deletes with secure_delete, so the rows it empties and the pages they
// leave become zeros, and the live database deletes the same way (its
// writer, and the schema step that rebuilt the files written before).
// Rebuilding the copy every time cost three times the rest of the export;
// it is rebuilt only when it is mostly what it emptied.
DbResult<SetupCopy> write_setup_copy(Connection c, const std::vector<ExportedPassword>& passwords,
                                     const std::optional<ExportSecretKey>& key) {
    try {
        // The copy in memory is read back once it is written: the file
        // needn't reach the disk first, nor a compaction's scratch copy.
        c.exec("PRAGMA synchronous = OFF");
        c.exec("PRAGMA temp_store = MEMORY");
        c.exec("PRAGMA foreign_keys = ON");
        c.exec("PRAGMA secure_delete = ON");
        // Nothing is kept of a copy that fails, so it keeps no journal to
        // roll back with, and its changes are one transaction: no page is
        // copied aside before each change.
        c.exec("PRAGMA journal_mode = OFF");
        c.exec("BEGIN");
        // Each statement is parsed: the tables are looked for in one, and
        // emptied and made in another.
        std::string tables;
        for (const char* table : kNotCarried)
            tables += fmt::format("{}'{}'", tables.empty() ? "" : ", ", table);
        std::string changes;
        auto there = c.prepare(fmt::format(
            "SELECT name FROM main.sqlite_master WHERE type = 'table' AND name IN ({})", tables));
        while (there.step())
            changes += fmt::format("DELETE FROM {};", sql_name(there.text(0)));
        there = Statement();
        c.exec(changes + "CREATE TABLE export_secret (kind TEXT NOT NULL, server_id INTEGER, "
                         "value TEXT NOT NULL) STRICT;"
                         "CREATE TABLE export_secret_key (kdf TEXT NOT NULL, salt TEXT NOT NULL, "
                         "n INTEGER NOT NULL, r INTEGER NOT NULL, p INTEGER NOT NULL, "
                         "cipher TEXT NOT NULL) STRICT;");
        auto ins = c.prepare("INSERT INTO export_secret (kind, server_id, value) "
                             "VALUES ('server_password', ?1, ?2)");
        for (const auto& p : passwords) {
            ins.reset();
            ins.bind_all(p.server_id, p.password);
            ins.run();
        }
        ins = Statement();
        if (key)
            c.execute("INSERT INTO export_secret_key (kdf, salt, n, r, p, cipher) "
                      "VALUES (?1, ?2, ?3, ?4, ?5, ?6)",
                      key->kdf, key->salt, key->n, key->r, key->p, key->cipher);
        c.exec("COMMIT");
        SetupCopy copy;
        // The file holds exactly what is left here, so it is counted here.
        copy.counts = count_own_contents(c);
        if (mostly_emptied(c))
            c.exec("VACUUM");
        // The archive is written from the database's own memory. A database
        // in memory shared by name can't be handed over like this, and
        // reading it out page by page cost as much as the rest of the write.
        sqlite3_int64 size = 0;
        auto* own = sqlite3_serialize(c.raw(), "main", &size, SQLITE_SERIALIZE_NOCOPY);
        if (!own || size <= 0)
            return err(DbError::message("the setup's copy couldn't be read back from memory"));
        copy.bytes =
            std::string_view(reinterpret_cast<const char*>(own), static_cast<std::size_t>(size));
        copy.memory = std::make_shared<const Connection>(std::move(c));
        return copy;
    } catch (DbException& e) {
        return err(std::move(e.error));
    }
}

void merge_servers(Connection& c, const std::vector<ExportedPassword>* carried,
                   SetupImportOutcome& out) {
    auto group_columns = common_columns(c, "server_group", {"id"});
    std::string list;
    for (const auto& col : group_columns)
        list += (list.empty() ? "" : ", ") + sql_name(col);
    c.exec(fmt::format("INSERT OR IGNORE INTO main.server_group ({0}) SELECT {0} FROM "
                       "src.server_group",
                       list));

    std::vector<std::int64_t> to_add;
    auto q =
        c.prepare("SELECT s.id FROM src.server s WHERE NOT EXISTS (SELECT 1 FROM main.server t "
                  "WHERE t.address = s.address COLLATE NOCASE AND t.game_port = s.game_port)");
    while (q.step())
        to_add.push_back(q.i64(0));
    q = Statement();

    const ColumnSubstitution group{"group_id", std::string(kGroupHere)};
    auto map = c.prepare("INSERT INTO map_server (src, dst) VALUES (?1, ?2)");
    for (auto id : to_add) {
        copy_rows(c, "server", {"id", "group_id"}, {group}, fmt::format("WHERE s.id = {}", id));
        auto dst = c.last_insert_rowid();
        map.reset();
        map.bind_all(id, dst);
        map.run();
        out.new_server_ids.push_back(dst);
        ++out.servers;
    }

    const ColumnSubstitution server{"server_id",
                                    "(SELECT dst FROM map_server WHERE src = s.server_id)"};
    for (const char* table : {"server_last_known", "server_mod", "server_key"})
        if (attached_table_exists(c, "src", table))
            copy_rows(c, table, {"server_id"}, {server},
                      "WHERE s.server_id IN (SELECT src FROM map_server)");

    // A copied server's password is not in this keyring.
    c.exec(
        "UPDATE main.server SET password_state = 'none' WHERE id IN (SELECT dst FROM map_server) "
        "AND password_state = 'stored'");

    if (carried) {
        auto added = c.prepare("SELECT dst FROM map_server WHERE src = ?1");
        for (const auto& p : *carried) {
            added.reset();
            added.bind_all(p.server_id);
            if (added.step())
                out.passwords.push_back({added.i64(0), p.password});
        }
    }
}

// The store bounds the texts a server or a web answer gave; a setup file
// could bring longer ones, which are cut as the store cut its own.
void cut_outside_texts(Connection& c) {
    for (const auto& step : schema_steps())
        if (step.number == 22)
            c.exec(step.sql);
}

void merge_profiles(Connection& c, SetupImportOutcome& out) {
    struct Added {
        std::int64_t src;
        std::optional<std::int64_t> src_parent;
    };
    std::vector<Added> to_add;
    auto q =
        c.prepare("SELECT p.id, p.parent_template_id FROM src.offline_profile p "
                  "WHERE NOT EXISTS (SELECT 1 FROM main.offline_profile m WHERE m.name = p.name) "
                  "ORDER BY p.parent_template_id IS NOT NULL, p.id");
    while (q.step())
        to_add.push_back({q.i64(0), q.opt_i64(1)});
    q = Statement();

    const ColumnSubstitution parent{
        "parent_template_id", "(SELECT dst FROM map_profile WHERE src = s.parent_template_id)"};
    auto map = c.prepare("INSERT INTO map_profile (src, dst) VALUES (?1, ?2)");
    for (const auto& p : to_add) {
        copy_rows(c, "offline_profile", {"id", "parent_template_id", "server_id", "group_id"},
                  {parent}, fmt::format("WHERE s.id = {}", p.src));
        map.reset();
        map.bind_all(p.src, c.last_insert_rowid());
        map.run();
        ++out.offline_profiles;
    }
    copy_rows(c, "offline_profile_mod", {"profile_id"},
              {ColumnSubstitution{"profile_id",
                                  "(SELECT dst FROM map_profile WHERE src = s.profile_id)"}},
              "WHERE s.profile_id IN (SELECT src FROM map_profile)");

    // A variant whose modpack was not added (its name is taken here) loses
    // its parent; it keeps the modpack's mods ahead of its own, as a variant
    // does whose modpack goes away, so that it still loads what it was built on.
    auto orphan_mods = c.prepare(
        "INSERT INTO main.offline_profile_mod (profile_id, sort_order, workshop_id, local_path, "
        "local_display_name) SELECT ?3, m.sort_order - 100000, m.workshop_id, m.local_path, "
        "m.local_display_name FROM src.offline_profile_mod m WHERE m.profile_id = ?1 AND "
        "(m.workshop_id = 0 OR NOT EXISTS (SELECT 1 FROM src.offline_profile_mod x "
        "WHERE x.profile_id = ?2 AND x.workshop_id = m.workshop_id))");
    for (const auto& p : to_add) {
        if (!p.src_parent)
            continue;
        if (c.query_optional<std::int64_t>("SELECT dst FROM map_profile WHERE src = ?1",
                                           *p.src_parent))
            continue;
        auto dst = c.query_one<std::int64_t>("SELECT dst FROM map_profile WHERE src = ?1", p.src);
        orphan_mods.reset();
        orphan_mods.bind_all(*p.src_parent, p.src, dst);
        orphan_mods.run();
    }
}

void merge_overlays(Connection& c, SetupImportOutcome& out) {
    if (c.query_one<std::int64_t>("SELECT count(*) = 0 FROM main.overlay_item WHERE server_id IS "
                                  "NULL AND group_id IS NULL AND profile_id IS NULL") != 0)
        out.overlay_items +=
            copy_rows(c, "overlay_item", {}, {},
                      "WHERE s.server_id IS NULL AND s.group_id IS NULL AND s.profile_id IS NULL");
    out.overlay_items += copy_rows(
        c, "overlay_item", {"server_id"},
        {ColumnSubstitution{"server_id", "(SELECT dst FROM map_server WHERE src = s.server_id)"}},
        "WHERE s.server_id IN (SELECT src FROM map_server)");
    out.overlay_items +=
        copy_rows(c, "overlay_item", {"profile_id"},
                  {ColumnSubstitution{"profile_id",
                                      "(SELECT dst FROM map_profile WHERE src = s.profile_id)"}},
                  "WHERE s.profile_id IN (SELECT src FROM map_profile)");
}

void merge_settings(Connection& c, std::optional<std::int64_t> target,
                    std::optional<std::int64_t> source) {
    const std::string to = sql_number_or_null(target);
    const std::string from = sql_number_or_null(source);
    for (const char* table : kAccountSettings) {
        if (!attached_table_exists(c, "src", table))
            continue;
        c.exec(fmt::format("DELETE FROM main.{} WHERE account_id IS NULL OR account_id = {}",
                           sql_name(table), to));
        std::string condition;
        if (target) {
            condition = fmt::format("WHERE s.account_id IS NULL OR s.account_id = {}", from);
        } else {
            // Without an account to receive them, the file's global row and
            // its account row would both become the global row; the global
            // row wins, and the account row stands in only when it is alone.
            condition = fmt::format("WHERE s.account_id IS NULL OR (s.account_id = {} AND NOT "
                                    "EXISTS (SELECT 1 FROM src.{} g WHERE g.account_id IS NULL))",
                                    from, sql_name(table));
        }
        std::vector<std::string> excluded = {"account_id"};
        std::vector<ColumnSubstitution> mapped = {
            {"account_id",
             fmt::format("CASE WHEN s.account_id IS NULL THEN NULL ELSE {} END", to)}};
        if (std::string_view(table) == "servers_view") {
            // The list's group and selected server are the file's ids: here
            // they are the rows the import gave them, or none, as the view's
            // own save stores a group or server that has gone.
            excluded.insert(excluded.end(), {"group_id", "selected_server"});
            mapped.push_back({"group_id", std::string(kGroupHere)});
            mapped.push_back(
                {"selected_server", "(SELECT dst FROM map_server WHERE src = s.selected_server)"});
        }
        copy_rows(c, table, excluded, mapped, condition);
    }
    if (attached_table_exists(c, "src", "appearance_setting")) {
        c.exec("DELETE FROM main.appearance_setting");
        copy_rows(c, "appearance_setting", {}, {}, "");
    }
    if (target && source)
        c.execute("UPDATE main.steam_account SET default_name = (SELECT default_name FROM "
                  "src.steam_account WHERE id = ?2) WHERE id = ?1 AND (SELECT default_name FROM "
                  "src.steam_account WHERE id = ?2) IS NOT NULL",
                  *target, *source);
}

SetupImportOutcome merge_attached(Connection& c, const SetupImportChoices& choices,
                                  std::optional<std::int64_t> account,
                                  const std::vector<ExportedPassword>& carried) {
    SetupImportOutcome out;
    auto source = c.query_optional<std::int64_t>(
        "SELECT id FROM src.steam_account ORDER BY is_active DESC, id LIMIT 1");
    c.exec("CREATE TEMP TABLE map_server (src INTEGER PRIMARY KEY, dst INTEGER); "
           "CREATE TEMP TABLE map_profile (src INTEGER PRIMARY KEY, dst INTEGER);");
    if (choices.servers)
        merge_servers(c, choices.passwords ? &carried : nullptr, out);
    if (choices.player_names)
        out.player_names = c.execute(
            "INSERT OR IGNORE INTO main.player_name (name) SELECT name FROM src.player_name");
    if (choices.offline_profiles)
        merge_profiles(c, out);
    if (choices.overlay_layouts && attached_table_exists(c, "src", "overlay_item"))
        merge_overlays(c, out);
    if (choices.settings)
        merge_settings(c, account, source);
    cut_outside_texts(c);
    c.exec("DROP TABLE map_server; DROP TABLE map_profile;");
    return out;
}

} // namespace

const std::vector<std::string_view>& setup_tables_read() {
    static const std::vector<std::string_view> tables = [] {
        std::vector<std::string_view> t = {
            "steam_account",     "server_group",       "server",
            "server_last_known", "server_mod",         "server_key",
            "player_name",       "offline_profile",    "offline_profile_mod",
            "overlay_item",      "appearance_setting", "export_secret",
            "export_secret_key"};
        t.insert(t.end(), kAccountSettings.begin(), kAccountSettings.end());
        return t;
    }();
    return tables;
}

bool attached_table_exists(Connection& c, std::string_view schema, std::string_view table) {
    auto s =
        c.query(fmt::format("SELECT 1 FROM {}.sqlite_master WHERE type = 'table' AND name = ?1",
                            sql_name(schema)),
                table);
    return s.step();
}

std::vector<std::string> table_columns(Connection& c, std::string_view schema,
                                       std::string_view table) {
    std::vector<std::string> out;
    auto s = c.prepare(fmt::format("PRAGMA {}.table_info({})", sql_name(schema), sql_name(table)));
    while (s.step())
        out.push_back(s.text(1));
    return out;
}

std::vector<std::string> common_columns(Connection& c, std::string_view table,
                                        const std::vector<std::string>& excluded) {
    auto theirs = table_columns(c, "src", table);
    std::vector<std::string> out;
    for (auto& col : table_columns(c, "main", table)) {
        if (std::find(theirs.begin(), theirs.end(), col) == theirs.end())
            continue;
        if (std::find(excluded.begin(), excluded.end(), col) != excluded.end())
            continue;
        out.push_back(std::move(col));
    }
    return out;
}

std::int64_t copy_rows(Connection& c, std::string_view table,
                       const std::vector<std::string>& excluded,
                       const std::vector<ColumnSubstitution>& substitutions,
                       std::string_view condition) {
    std::string columns, values;
    for (const auto& col : common_columns(c, table, excluded)) {
        if (!columns.empty()) {
            columns += ", ";
            values += ", ";
        }
        columns += sql_name(col);
        values += "s." + sql_name(col);
    }
    for (const auto& substitution : substitutions) {
        if (!columns.empty()) {
            columns += ", ";
            values += ", ";
        }
        columns += sql_name(substitution.column);
        values += substitution.expression;
    }
    c.exec(fmt::format("INSERT INTO main.{0} ({1}) SELECT {2} FROM src.{0} s {3}", sql_name(table),
                       columns, values, condition));
    return c.changes();
}

SetupContents count_setup_contents(Connection& c) {
    SetupContents n;
    n.servers = c.query_one<std::int64_t>("SELECT count(*) FROM src.server");
    // Each as the merge decides it (merge_servers, merge_profiles,
    // merge_overlays): what it leaves out is what is here already.
    static constexpr std::string_view kServerHere =
        "EXISTS (SELECT 1 FROM main.server t WHERE t.address = s.address COLLATE NOCASE AND "
        "t.game_port = s.game_port)";
    static constexpr std::string_view kProfileHere =
        "EXISTS (SELECT 1 FROM main.offline_profile m WHERE m.name = p.name)";
    n.servers_already_saved = c.query_one<std::int64_t>(
        fmt::format("SELECT count(*) FROM src.server s WHERE {}", kServerHere));
    n.player_names = c.query_one<std::int64_t>("SELECT count(*) FROM src.player_name");
    n.new_player_names = c.query_one<std::int64_t>(
        "SELECT count(*) FROM src.player_name n WHERE NOT EXISTS (SELECT 1 FROM main.player_name m "
        "WHERE m.name = n.name)");
    n.offline_profiles = c.query_one<std::int64_t>("SELECT count(*) FROM src.offline_profile");
    n.offline_profiles_already_here = c.query_one<std::int64_t>(
        fmt::format("SELECT count(*) FROM src.offline_profile p WHERE {}", kProfileHere));
    if (attached_table_exists(c, "src", "overlay_item")) {
        n.overlay_items = c.query_one<std::int64_t>("SELECT count(*) FROM src.overlay_item");
        static constexpr std::string_view kGlobal =
            "o.server_id IS NULL AND o.group_id IS NULL AND o.profile_id IS NULL";
        n.overlay_items_brought = c.query_one<std::int64_t>(fmt::format(
            "SELECT count(*) FROM src.overlay_item o WHERE ({}) OR o.server_id IN (SELECT id "
            "FROM src.server) OR o.profile_id IN (SELECT id FROM src.offline_profile)",
            kGlobal));
        n.overlay_items_already_here = c.query_one<std::int64_t>(fmt::format(
            "SELECT count(*) FROM src.overlay_item o WHERE ({0} AND EXISTS (SELECT 1 FROM "
            "main.overlay_item g WHERE g.server_id IS NULL AND g.group_id IS NULL AND "
            "g.profile_id IS NULL)) OR o.server_id IN (SELECT s.id FROM src.server s WHERE {1}) "
            "OR o.profile_id IN (SELECT p.id FROM src.offline_profile p WHERE {2})",
            kGlobal, kServerHere, kProfileHere));
    }
    if (attached_table_exists(c, "src", "export_secret"))
        n.export_secrets = c.query_one<std::int64_t>("SELECT count(*) FROM src.export_secret");
    n.user_version = c.query_one<std::int64_t>("PRAGMA src.user_version");
    return n;
}

asio::awaitable<DbResult<Unit>> vacuum_database_into(const DatabaseService& db,
                                                     std::filesystem::path target) {
    auto body = [target = path_text(target)](Connection& c) -> DbResult<Unit> {
        c.execute("VACUUM INTO ?1", target);
        return Unit{};
    };
    co_return co_await db.write_unframed(std::move(body));
}

asio::awaitable<DbResult<SetupCopy>> copy_setup_database(const DatabaseService& db,
                                                         std::vector<ExportedPassword> passwords,
                                                         std::optional<ExportSecretKey> key) {
    auto body = [passwords = std::move(passwords),
                 key = std::move(key)](Connection& live) -> DbResult<SetupCopy> {
        auto mem = snapshot_in_memory(live);
        if (!mem)
            return err(std::move(mem).error());
        return write_setup_copy(std::move(*mem), passwords, key);
    };
    co_return co_await db.read(std::move(body));
}

asio::awaitable<DbResult<SetupContents>> preview_setup_file(const DatabaseService& db,
                                                            std::filesystem::path file) {
    auto body = [path = file, file = path_text(file)](Connection& c) -> DbResult<SetupContents> {
        if (auto there = check_setup_file(path); !there)
            return err(std::move(there).error());
        c.execute("ATTACH DATABASE ?1 AS src", file);
        DbResult<SetupContents> r = [&]() -> DbResult<SetupContents> {
            try {
                return count_setup_contents(c);
            } catch (DbException& e) {
                return err(std::move(e.error));
            }
        }();
        if (auto d = c.try_exec("DETACH DATABASE src"); !d)
            return err(std::move(d).error());
        return r;
    };
    co_return co_await db.write_unframed(std::move(body));
}

asio::awaitable<DbResult<SetupImportOutcome>>
merge_setup_database(const DatabaseService& db, std::filesystem::path file,
                     SetupImportChoices choices, std::optional<std::int64_t> account,
                     std::vector<ExportedPassword> carried) {
    auto body = [path = file, file = path_text(file), choices, account,
                 carried = std::move(carried)](Connection& c) -> DbResult<SetupImportOutcome> {
        if (auto there = check_setup_file(path); !there)
            return err(std::move(there).error());
        c.execute("ATTACH DATABASE ?1 AS src", file);
        DbResult<SetupImportOutcome> r = [&]() -> DbResult<SetupImportOutcome> {
            try {
                c.exec("BEGIN");
                auto out = merge_attached(c, choices, account, carried);
                c.exec("COMMIT");
                return out;
            } catch (DbException& e) {
                if (!c.autocommit())
                    (void)c.try_exec("ROLLBACK");
                return err(std::move(e.error));
            }
        }();
        if (auto d = c.try_exec("DETACH DATABASE src"); !d && r)
            return err(std::move(d).error());
        return r;
    };
    co_return co_await db.write_unframed(std::move(body));
}

boost::asio::awaitable<std::vector<ExportedPassword>> load_stored_passwords(DatabaseService db) {
    std::vector<ExportedPassword> out;
    auto servers = co_await load_saved_servers(db);
    if (!servers)
        co_return out;
    for (const auto& s : *servers) {
        if (s.password_state != PasswordState::Stored)
            continue;
        auto found = co_await load_server_password(db, s.id);
        if (found && found->kind == PasswordLookup::Kind::Text)
            out.push_back({s.id, std::move(found->password)});
    }
    co_return out;
}

} // namespace tarnik::db
