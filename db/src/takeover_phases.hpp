#pragma once
// What the takeover's mapping phases share: the context they fill, the id
// maps from 3.x ids to 4.0 ids, the grouping of Tarnik 3's servers by
// address and game port, and the phases themselves. Only the mapping's own
// files include this.

#include "db/src/takeover_map.hpp"

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace spdlog {
class logger;
}

namespace tarnik::db {

// 3.x id to 4.0 row id.
using IdMap = std::map<std::int64_t, std::int64_t>;

struct TakeoverContext {
    Connection& db; // client.db, inside the takeover's transaction
    OldSource source;
    PathInput paths;
    std::string store_id; // keys the server passwords in the keyring
    OldReadLog reads;
    std::vector<TakeoverCount> counts;
    std::vector<PendingSecret> secrets;
    std::vector<std::string> settings_dropped;
    std::uint64_t merged_servers = 0;
};

const std::shared_ptr<spdlog::logger>& map_logger();

// A table's own indexes (not those of its keys), dropped while rows go in
// and built again, whole, by build(). Inside the takeover's transaction: a
// failure on the way rolls both back.
class IndexesBuiltAfter {
public:
    IndexesBuiltAfter(Connection& db, std::string_view table);
    IndexesBuiltAfter(const IndexesBuiltAfter&) = delete;
    IndexesBuiltAfter& operator=(const IndexesBuiltAfter&) = delete;
    // Creates them again; SQLite errors throw DbException.
    void build();

private:
    Connection& db_;
    std::vector<std::pair<std::string, std::string>> dropped_; // name, CREATE statement
};

// The expressions of the CHECK constraints in a CREATE TABLE statement, in
// order, each as written; nullopt when the statement can't be read plainly
// (a CHECK without its parenthesis, one left open).
std::optional<std::vector<std::string>> check_expressions(std::string_view create_table);

// A table's CHECK constraints left aside while the takeover puts in rows it
// has made to meet them, and proved by prove(), one query over the whole
// table. On insert SQLite builds each `IN (...)` list's lookup table again
// for every row it checks; a query builds it once. Only statements
// prepared inside its scope skip the checks, so the scope holds nothing but
// the rows' own inserts. A table whose checks can't be read keeps them on.
// Inside the takeover's transaction: a row that fails the proof fails the
// run, and everything it wrote is rolled back.
class ChecksProvedAfter {
public:
    ChecksProvedAfter(Connection& db, std::string_view table);
    ChecksProvedAfter(const ChecksProvedAfter&) = delete;
    ChecksProvedAfter& operator=(const ChecksProvedAfter&) = delete;
    ~ChecksProvedAfter();
    // Turns the checks back on and looks for a row that breaks one; such a
    // row throws DbException.
    void prove();

private:
    void checks_on();

    Connection& db_;
    std::string table_;
    std::string proof_; // the query that finds a breaking row; empty: checks stayed on
    bool ignoring_ = false;
};

// Rows inserted several to a statement, so that a statement's own round
// is paid once for many rows. `head` is "INSERT [OR IGNORE] INTO t (columns)";
// each row is `width` values, added in column order.
class BatchInsert {
public:
    BatchInsert(Connection& db, std::string head, int width);

    template <class... V>
    void add(V&&... values) {
        (push(std::forward<V>(values)), ...);
        row_done();
    }
    // Inserts the rows still waiting; SQLite errors throw DbException.
    void flush();
    // The rows inserted so far (INSERT OR IGNORE leaves some out).
    std::uint64_t inserted() const { return inserted_; }

private:
    // About this many values to a statement: a narrow table's rows go in
    // many at a time, a wide one's fewer.
    static constexpr int kValues = 640;
    using Value = std::variant<std::monostate, std::int64_t, double, std::string>;

    void push(std::int64_t v) { values_.emplace_back(v); }
    void push(int v) { values_.emplace_back(std::int64_t{v}); }
    void push(double v) { values_.emplace_back(v); }
    void push(const std::string& v) { values_.emplace_back(v); }
    void push(std::string&& v) { values_.emplace_back(std::move(v)); }
    void push(const char* v) { values_.emplace_back(std::string(v)); }
    void push(std::nullopt_t) { values_.emplace_back(std::monostate{}); }
    void push(const std::optional<std::int64_t>& v);
    void push(const std::optional<double>& v);
    void push(const std::optional<std::string>& v);
    void push(std::optional<std::string>&& v);
    void row_done();
    Statement prepare(int rows) const;

    Connection& db_;
    std::string head_;
    int width_;
    int rows_; // to a full statement
    std::vector<Value> values_;
    std::optional<Statement> full_;
    std::uint64_t inserted_ = 0;
};

// Appends the table's count: taken (at most the largest 64-bit value) and
// read minus taken (never below 0).
void record_table_count(TakeoverContext& ctx, std::string_view table, std::uint64_t taken,
                        std::uint64_t read);

// Text as client.db and the keyring must hold it: valid UTF-8, each
// invalid sequence replaced by U+FFFD.
std::string utf8_text(std::string text);
std::optional<std::string> utf8_text(std::optional<std::string> text);

// A 0/1 flag: 1 when the column reads as an integer other than 0.
std::int64_t old_flag(const OldRow& row, std::string_view column);
// The column when it reads as 0, 1 or 2.
std::optional<std::int64_t> old_choice_of_three(const OldRow& row, std::string_view column);
// A 3.x id looked up in a map.
std::optional<std::int64_t> mapped_id(const IdMap& map, const OldRow& row, std::string_view column);

// Tarnik 3's saved servers that share an address (ASCII case aside, as
// 4.0 compares them) and a game port, with the row whose values are kept.
struct OldServerGroup {
    std::vector<std::size_t> rows; // indexes into the rows read, in rowid order
    std::size_t winner = 0;        // one of them
};

// Whether a row can be a saved server: an integer Id, a non-blank address
// and a game port from 1 to 65535.
bool is_usable_old_server(const OldRow& row);
// The usable rows grouped, in the order of their keys (address, then port).
std::vector<OldServerGroup> group_old_servers(const std::vector<OldRow>& rows);
// True when `challenger` (read later) wins over `best`: played later, else
// created earlier, else the smaller Id.
bool old_server_wins(const OldRow& best, const OldRow& challenger);

// A server's password queued for the keyring, keyed as this store keys it.
PendingSecret server_password_secret(std::string_view store_id, std::int64_t server_id,
                                     std::string_view name, std::string_view address,
                                     std::int64_t game_port, std::string password);

// The columns of `Servers` that the mapping knows.
const std::vector<std::string_view>& old_server_columns();

// The phases, in their order.
DbResult<IdMap> map_old_accounts(TakeoverContext& ctx);
DbResult<IdMap> map_old_groups(TakeoverContext& ctx);
struct ServerMaps {
    IdMap servers;                     // every taken 3.x id to its 4.0 id
    std::set<std::int64_t> winner_ids; // the 3.x ids whose values were kept
};
// The rows of Servers, read on a connection of their own while the phases
// before theirs run, with what the read noted.
struct OldServersRead {
    OldReadLog log;
    DbResult<std::vector<OldRow>> rows = std::vector<OldRow>{};
};
// With `within`, only the rows whose ids lie in it.
OldServersRead read_old_servers(const OldSource& source,
                                const std::optional<OldRowids>& within = {});
// Appends a later span's rows (or its error, when `into` has none).
void join_old_servers_read(OldServersRead& into, OldServersRead&& part);
DbResult<ServerMaps> map_old_servers(TakeoverContext& ctx, const IdMap& groups,
                                     OldServersRead read);
// One row of ServerMods with a server and a Workshop id, as its mapping
// takes it: the 3.x server, the order key (LoadOrder, Id; 0 for either
// when missing) and the values kept.
struct OldServerMod {
    std::int64_t server = 0;
    std::pair<std::int64_t, std::int64_t> key;
    std::int64_t workshop_id = 0;
    std::string name; // valid UTF-8
    std::optional<std::int64_t> hash;
};
// The mods of ServerMods, read on a connection of their own while the
// phases before theirs run, with what the read noted and how many rows
// it read. Each row is taken as it is read: the table is the largest, and
// its rows whole would be most of what the takeover holds in memory.
struct OldModsRead {
    OldReadLog log;
    std::size_t rows_read = 0;
    DbResult<std::vector<OldServerMod>> mods = std::vector<OldServerMod>{};
};
OldModsRead read_old_server_mods(const OldSource& source,
                                 const std::optional<OldRowids>& within = {});
void join_old_mods_read(OldModsRead& into, OldModsRead&& part);

// The largest tables are read in at most this many spans of their row ids
// at once, each of at least kOldRowsPerSpan ids.
inline constexpr int kOldReadSpans = 3;
inline constexpr std::int64_t kOldRowsPerSpan = 1000;
DbResult<void> map_old_server_mods(TakeoverContext& ctx, const ServerMaps& servers,
                                   OldModsRead read);
DbResult<IdMap> map_old_player_names(TakeoverContext& ctx);
DbResult<void> map_old_profile_overrides(TakeoverContext& ctx, const IdMap& accounts,
                                         const ServerMaps& servers, const IdMap& names);
DbResult<void> map_old_group_profile_overrides(TakeoverContext& ctx, const IdMap& accounts,
                                               const IdMap& groups);
DbResult<IdMap> map_old_offline_profiles(TakeoverContext& ctx, const IdMap& servers,
                                         const IdMap& groups);
struct SettingMaps {
    const IdMap& accounts;
    const IdMap& servers;
    const IdMap& groups;
    const IdMap& profiles;
};
DbResult<void> map_old_settings(TakeoverContext& ctx, const SettingMaps& maps);
DbResult<void> map_old_mod_backups(TakeoverContext& ctx);
DbResult<void> map_old_translations(TakeoverContext& ctx);
DbResult<void> count_old_tables_not_taken(TakeoverContext& ctx);
DbResult<void> note_unknown_old_tables(TakeoverContext& ctx);

// A settings row's Discover sign-in token ("DiscoverClientAuthToken:" and
// the owner), queued for the keyring; nothing for another key or an empty
// value.
std::optional<PendingSecret> discover_token_secret(std::string_view key, std::string value);

// The settings rows' reading of a truth value: "1", "0", "true", "false"
// (any ASCII case), trimmed.
std::optional<bool> parse_old_bool(std::string_view text);

} // namespace tarnik::db
