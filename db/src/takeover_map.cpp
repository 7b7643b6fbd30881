// The mapping's order and its first phases: Steam accounts, server groups,
// saved servers with their last known state, and the servers' mods; and the
// translation of Tarnik 3's Windows paths.

#include "db/src/takeover_map.hpp"

#include "db/src/passwords.hpp"
#include "db/src/service.hpp"
#include "db/src/takeover_phases.hpp"
#include "rt/src/log.hpp"
#include "rt/src/text.hpp"

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <glib.h>
#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <future>
#include <limits>
#include <memory>
#include <system_error>
#include <tuple>

namespace tarnik::db {

namespace fs = std::filesystem;

namespace {

// Tarnik 3's data folder as Windows named it, for one user.
std::string old_data_folder_form(std::string_view user) {
    // Spelled with backslashes because translate_windows_path() turns every slash of its text into
    // one before it compares; a form with forward slashes here would never match.
    return fmt::format("C:\\users\\{}\\AppData\\Local\\Qorvex\\Tarnik Client", user);
}

// The same folder as old_data_folder_form() names, as a native path under drive_c. With it as the
// target, the data folder's rule gives a path that still points into the prefix.
fs::path old_data_folder_in_prefix(const WineContext& wine) {
    return wine.prefix / "drive_c" / "users" / wine.user / "AppData" / "Local" / "Qorvex" /
           "Tarnik Client";
}

// The translation of a Windows path, with `target` in place of Tarnik 3's
// data folder.
std::optional<fs::path> translate_windows_path(const WineContext& wine, std::string_view text,
                                               const fs::path& target) {
    std::string w(trim_unicode_space(text));
    std::replace(w.begin(), w.end(), '/', '\\');
    // The data folder is tried before the plain drive: its paths start with "C:" too, and the
    // drive's rule would send them into the prefix instead of to `target`. For the user "ann", the
    // folder's own path followed by "\mods" becomes `target`/mods.
    if (auto rest = strip_windows_prefix(w, old_data_folder_form(wine.user)))
        return push_windows_components(target, *rest);
    // Wine's Z: drive is the root of the native file system, so "Z:\srv\mods" becomes /srv/mods
    // without the prefix in it.
    if (auto rest = strip_windows_prefix(w, "Z:"))
        return push_windows_components("/", *rest);
    if (auto rest = strip_windows_prefix(w, "C:"))
        return push_windows_components(wine.prefix / "drive_c", *rest);
    // Other drive letters, network shares and relative paths have no rule here; the caller decides
    // what a missing translation means.
    return std::nullopt;
}

// Compares whole steps between slashes, not a substring: "/a/../b" has a parent step, "/a/..b" has
// none. The last step counts without a slash after it, so "/a/.." is found as well.
bool has_parent_step(std::string_view path) {
    std::size_t start = 0;
    while (start <= path.size()) {
        auto end = path.find('/', start);
        if (end == std::string_view::npos)
            end = path.size();
        if (path.substr(start, end - start) == "..")
            return true;
        start = end + 1;
    }
    return false;
}

// The text may be the very one that failed the UTF-8 check, so it is made valid before it reaches
// the log.
void warn_no_equivalent(std::string_view text) {
    map_logger()->warn("a 3.x path has no native equivalent and is dropped path={}",
                       utf8_lossy(text));
}

// The full Unicode lower case of a name, for the order of the servers.
std::string unicode_lower(const std::string& text) {
    // GLib hands out a new string that must be released with g_free(), which takes null too; it is
    // copied before that. The result depends on the locale, which is what NameLowering tests for.
    gchar* lowered = g_utf8_strdown(text.data(), static_cast<gssize>(text.size()));
    std::string out = lowered ? lowered : text;
    g_free(lowered);
    return out;
}

// unicode_lower for many names. Most are ASCII, whose lower case is that
// of its letters alone unless the locale lowers "I" otherwise (Turkish
// makes it a dotless one): then every name goes the full way.
class NameLowering {
public:
    // The locale is asked once per object, not per name. Where "I" becomes "i", a name such as
    // "Alpha" takes the short way and one with an accented letter goes through GLib; elsewhere no
    // name takes the short way.
    NameLowering() : ascii_alone_(unicode_lower("I") == "i") {}
    std::string operator()(const std::string& text) const {
        if (ascii_alone_ && std::all_of(text.begin(), text.end(), [](char c) {
                return static_cast<unsigned char>(c) < 0x80;
            }))
            return to_lower_ascii(text);
        return unicode_lower(text);
    }

private:
    bool ascii_alone_;
};

} // namespace

// Made at the first call and shared by the later ones. The language has only one thread run the
// initialisation of a local static, and the reference stays good until the program ends.
const std::shared_ptr<spdlog::logger>& map_logger() {
    static const auto logger = log::get("tarnik_db::takeover::map");
    return logger;
}

// Ten rows read and seven taken record seven and three. Should more be taken than were read, the
// dropped count is 0, as the unsigned subtraction would otherwise wrap to a huge number; both
// counts are held to the signed range before they are cast.
void record_table_count(TakeoverContext& ctx, std::string_view table, std::uint64_t taken,
                        std::uint64_t read) {
    constexpr auto max = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    const auto dropped = read > taken ? read - taken : 0;
    ctx.counts.push_back({std::string(table), static_cast<std::int64_t>(std::min(taken, max)),
                          static_cast<std::int64_t>(std::min(dropped, max))});
}

// Valid text passes through unchanged and only the rest is rewritten. A server's address must go
// through here both when it is a grouping key and when it is saved, or the lookup after the insert
// would miss the row.
std::string utf8_text(std::string text) {
    if (is_valid_utf8(text))
        return text;
    return utf8_lossy(text);
}

// Keeps a missing text apart from an empty one: nothing stays nothing, which a statement then
// stores as NULL.
std::optional<std::string> utf8_text(std::optional<std::string> text) {
    if (!text)
        return std::nullopt;
    return utf8_text(std::move(*text));
}

// Gives 0 or 1 whatever the old column held: a missing value and 0 become 0, and another number,
// such as 2 or -1, becomes 1.
std::int64_t old_flag(const OldRow& row, std::string_view column) {
    const auto v = read_old_int(row, column);
    return v && *v != 0 ? 1 : 0;
}

// Only 0, 1 and 2 pass. A 3 or a -1 counts as no choice, which the callers store as NULL or
// replace with a default of their own.
std::optional<std::int64_t> old_choice_of_three(const OldRow& row, std::string_view column) {
    const auto v = read_old_int(row, column);
    if (v && *v >= 0 && *v <= 2)
        return v;
    return std::nullopt;
}

// Turns a reference to a 3.x row into the id of its 4.0 row. With a map of 5 to 2, a column
// holding 5 gives 2, while a 9 gives nothing: a reference to a row that wasn't taken is dropped
// and never stored under its old number.
std::optional<std::int64_t> mapped_id(const IdMap& map, const OldRow& row,
                                      std::string_view column) {
    const auto id = read_old_int(row, column);
    if (!id)
        return std::nullopt;
    const auto it = map.find(*id);
    if (it == map.end())
        return std::nullopt;
    return it->second;
}

// A missing or blank text was no path, so it ends without a warning; a text that is there but
// can't be carried over is logged before it is dropped. Paths inside Tarnik 3's data folder come
// out under `paths.data_folder`.
std::optional<std::string> translate_old_path(const PathInput& paths,
                                              const std::optional<std::string>& text) {
    if (!text || trim_unicode_space(*text).empty())
        return std::nullopt;
    if (!is_valid_utf8(*text)) {
        warn_no_equivalent(*text);
        return std::nullopt;
    }
    if (!paths.wine) {
        // Without a prefix nothing is translated: only a native absolute
        // path that can't climb out of where it names passes.
        if (is_absolute_path(*text) && !has_parent_step(*text))
            return *text;
        warn_no_equivalent(*text);
        return std::nullopt;
    }
    const auto native = translate_windows_path(*paths.wine, *text, paths.data_folder);
    // The text was valid, but the result also holds the prefix or the data folder, whose names on
    // disk can be any bytes. It is therefore checked again before it can be stored as text.
    if (!native || !is_valid_utf8(native->native())) {
        warn_no_equivalent(*text);
        return std::nullopt;
    }
    return native->native();
}

// Unlike translate_old_path(), this leaves the data folder where it lies in the prefix, logs
// nothing and doesn't check for UTF-8, so the caller has to deal with a missing result itself.
std::optional<fs::path> translate_old_path_into_prefix(const WineContext& wine,
                                                       std::string_view text) {
    return translate_windows_path(wine, text, old_data_folder_in_prefix(wine));
}

// Takes the table's separate indexes away while many rows go in, so that they needn't be updated
// row by row, and keeps their statements for build(). The drops belong to the surrounding
// transaction: if it is rolled back before build(), the indexes are there again.
IndexesBuiltAfter::IndexesBuiltAfter(Connection& db, std::string_view table) : db_(db) {
    // Only indexes of their own statement: those of a key or a UNIQUE
    // constraint have none, and stay.
    {
        auto q = db_.prepare("SELECT name, sql FROM sqlite_master WHERE type = 'index' AND "
                             "tbl_name = ?1 AND sql IS NOT NULL ORDER BY name");
        q.bind(1, table);
        while (q.step())
            dropped_.emplace_back(q.text(0), q.text(1));
    }
    // The names were gathered and the query closed before this loop, because SQLite refuses to
    // drop an index while a statement is still reading.
    for (const auto& [name, sql] : dropped_)
        db_.exec("DROP INDEX " + quote_identifier(name));
}

// Runs the stored statements as sqlite_master held them. A unique index reports two rows with the
// same key here, not at their insert. The list is emptied at the end, so a second call does
// nothing.
void IndexesBuiltAfter::build() {
    for (const auto& [name, sql] : dropped_)
        db_.exec(sql);
    dropped_.clear();
}

namespace {

// Bytes from 0x80 up count as part of a word, as they do in SQLite's names. Without them a name
// with an accented letter before "check" would be cut in two and its end taken for the keyword.
bool takeover_map_word_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           static_cast<unsigned char>(c) >= 0x80;
}

// Past a quoted literal or name, or a comment, that starts at `i`; `i`
// itself when none starts there, npos when one is left open.
std::size_t takeover_map_skip_quoted(std::string_view sql, std::size_t i) {
    const char c = sql[i];
    if (c == '\'' || c == '"' || c == '`' || c == '[') {
        // A bracketed name has another closing character than opening one; the three kinds of
        // quotes close with themselves.
        const char close = c == '[' ? ']' : c;
        for (std::size_t j = i + 1; j < sql.size(); ++j)
            if (sql[j] == close) {
                // A doubled quote is one quote inside.
                if (close != ']' && j + 1 < sql.size() && sql[j + 1] == close) {
                    // In 'it''s' the quote after "it" is followed by another, so both are stepped
                    // over and the literal ends at the last one. Stopping at the first would leave
                    // the rest to be read as SQL.
                    ++j;
                    continue;
                }
                return j + 1;
            }
        return std::string_view::npos;
    }
    // A line comment may end with the text itself, so one without a line break runs to the end and
    // isn't counted as left open.
    if (sql.substr(i, 2) == "--") {
        const auto end = sql.find('\n', i);
        return end == std::string_view::npos ? sql.size() : end + 1;
    }
    if (sql.substr(i, 2) == "/*") {
        const auto end = sql.find("*/", i + 2);
        return end == std::string_view::npos ? std::string_view::npos : end + 2;
    }
    return i;
}

} // namespace

// Takes the conditions out of a CREATE TABLE statement, without their outer parentheses. "a
// INTEGER CHECK (a > 0), b TEXT CHECK (b IN ('x', ')'))" gives "a > 0" and "b IN ('x', ')')". An
// empty list means that the table has no checks; no list means that the statement couldn't be
// followed, and the caller must then not rely on it.
std::optional<std::vector<std::string>> check_expressions(std::string_view sql) {
    std::vector<std::string> out;
    std::size_t i = 0;
    while (i < sql.size()) {
        // Quotes and comments are stepped over before words are looked for, so a column named
        // "check" in quotes or the word in a comment isn't taken for a constraint.
        const auto past = takeover_map_skip_quoted(sql, i);
        if (past == std::string_view::npos)
            return std::nullopt;
        if (past != i) {
            i = past;
            continue;
        }
        const bool word =
            takeover_map_word_char(sql[i]) && (i == 0 || !takeover_map_word_char(sql[i - 1]));
        if (!word) {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < sql.size() && takeover_map_word_char(sql[end]))
            ++end;
        // The whole word is compared, in either case, so "checked" and "check_at" are passed over
        // in one step.
        if (!iequals_ascii(sql.substr(i, end - i), "check")) {
            i = end;
            continue;
        }
        std::size_t open = end;
        while (open < sql.size() && std::isspace(static_cast<unsigned char>(sql[open])))
            ++open;
        // CHECK without its parenthesis right after it, spaces aside, isn't a form this scan
        // follows. It gives up on the whole statement, since a list with one condition missing
        // would prove too little.
        if (open >= sql.size() || sql[open] != '(')
            return std::nullopt;
        // The loop starts on the opening parenthesis, so the depth is 1 after its first step and
        // comes back to 0 at the one that matches. In "(b IN ('x', ')'))" the quoted parenthesis
        // is skipped and doesn't count; `j` stops on the closing one.
        int depth = 0;
        std::size_t j = open;
        while (j < sql.size()) {
            const auto skipped = takeover_map_skip_quoted(sql, j);
            if (skipped == std::string_view::npos)
                return std::nullopt;
            if (skipped != j) {
                j = skipped;
                continue;
            }
            if (sql[j] == '(')
                ++depth;
            else if (sql[j] == ')' && --depth == 0)
                break;
            ++j;
        }
        if (j >= sql.size())
            return std::nullopt;
        out.emplace_back(sql.substr(open + 1, j - open - 1));
        // Goes on behind the closing parenthesis, so nothing inside a condition is scanned for
        // further constraints.
        i = j + 1;
    }
    return out;
}

// Switches SQLite's checks off while a table is filled and prepares one query that finds a row
// breaking them. Checks of "a > 0" and "b < 9" make the condition NOT (a > 0) OR NOT (b < 9). A
// check that comes out as NULL is met in SQLite, and its NOT is NULL as well, so such a row isn't
// found either.
ChecksProvedAfter::ChecksProvedAfter(Connection& db, std::string_view table)
    : db_(db), table_(table) {
    const auto sql = db_.query_optional<std::string>(
        "SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?1", table_);
    const auto checks = sql ? check_expressions(*sql) : std::nullopt;
    // With no table, no checks or a statement that couldn't be followed, the checks are left on
    // and `proof_` stays empty, so prove() has nothing to run.
    if (!checks || checks->empty())
        return;
    std::string proof = "SELECT rowid FROM " + quote_identifier(table_) + " WHERE ";
    for (std::size_t i = 0; i < checks->size(); ++i)
        proof += fmt::format("{}NOT ({})", i ? " OR " : "", (*checks)[i]);
    proof += " LIMIT 1";
    // A proof SQLite doesn't take as a query of the table leaves the
    // checks on.
    sqlite3_stmt* s = nullptr;
    const int prepared = sqlite3_prepare_v2(db_.raw(), proof.c_str(), -1, &s, nullptr);
    sqlite3_finalize(s);
    if (prepared != SQLITE_OK) {
        map_logger()->warn("a table's checks stay on while the takeover fills it table={}", table_);
        return;
    }
    db_.exec("PRAGMA ignore_check_constraints = 1");
    proof_ = std::move(proof);
    ignoring_ = true;
}

// Covers the ways out that never reach prove(), such as an exception during the inserts. It
// switches the checks back on but proves nothing, so rows that are to be kept need prove() before
// the commit.
ChecksProvedAfter::~ChecksProvedAfter() {
    checks_on();
}

void ChecksProvedAfter::checks_on() {
    if (ignoring_)
        (void)db_.try_exec("PRAGMA ignore_check_constraints = 0");
    ignoring_ = false;
}

// The checks go back on before the query, so they are on even if it fails. The query looks at the
// whole table, rows from before the takeover included, and one row found is enough to refuse. The
// exception ends the mapping as an error in map_old_core_tables().
void ChecksProvedAfter::prove() {
    checks_on();
    if (proof_.empty())
        return;
    auto q = db_.prepare(proof_);
    if (q.step())
        throw DbException(DbError::message(
            fmt::format("a taken {} row breaks a rule of client.db's table, so nothing was "
                        "brought over",
                        table_)));
    // The proof is used once; without it a later call returns early.
    proof_.clear();
}

// Collects values row after row in one flat list and writes as many rows per statement as fit. At
// 640 values to a statement, 20 columns make 32 rows, 13 make 49 and 5 make 128. A width above the
// limit still gets one row at a time. The caller ends with flush(), which writes the rows short of
// a full batch.
BatchInsert::BatchInsert(Connection& db, std::string head, int width)
    : db_(db), head_(std::move(head)), width_(width), rows_(std::max(1, kValues / width)) {
    values_.reserve(static_cast<std::size_t>(width_) * rows_);
}

// Each push adds one column's value in the order of the insert's column list. An empty one is kept
// as a monostate, so that it holds its place and is bound as NULL.
void BatchInsert::push(const std::optional<std::int64_t>& v) {
    if (v)
        values_.emplace_back(*v);
    else
        values_.emplace_back(std::monostate{});
}

void BatchInsert::push(const std::optional<double>& v) {
    if (v)
        values_.emplace_back(*v);
    else
        values_.emplace_back(std::monostate{});
}

void BatchInsert::push(const std::optional<std::string>& v) {
    if (v)
        values_.emplace_back(*v);
    else
        values_.emplace_back(std::monostate{});
}

// Takes the text over instead of copying it, for callers that are done with theirs, such as the
// mod names in map_old_server_mods().
void BatchInsert::push(std::optional<std::string>&& v) {
    if (v)
        values_.emplace_back(std::move(*v));
    else
        values_.emplace_back(std::monostate{});
}

// Comparing for equality is enough because values come `width_` at a time. A row with one value
// too many or too few would step past the mark and shift every later value into another column.
void BatchInsert::row_done() {
    if (values_.size() == static_cast<std::size_t>(width_) * rows_)
        flush();
}

// Two rows of three columns give " VALUES (?, ?, ?), (?, ?, ?)" after the head, so the value at
// position n of the flat list belongs to the nth mark.
Statement BatchInsert::prepare(int rows) const {
    // Plain "?"s, bound in order: a numbered one costs SQLite a search of
    // the names before it as it compiles, and a statement holds 640.
    std::string sql = head_ + " VALUES ";
    for (int r = 0; r < rows; ++r) {
        sql += r ? ", (" : "(";
        for (int c = 0; c < width_; ++c)
            sql += c ? ", ?" : "?";
        sql += ")";
    }
    return db_.prepare(sql);
}

// Full batches share one statement that is compiled once and kept, and a shorter rest gets its
// own. Seventy servers of 20 values go in as 32, 32 and 6: the first two runs through `full_`, the
// last through `partial`. An empty list returns at once, so an additional call costs nothing.
void BatchInsert::flush() {
    if (values_.empty())
        return;
    const int rows = static_cast<int>(values_.size()) / width_;
    // Declared outside the branches because `s` refers to it until the function ends.
    std::optional<Statement> partial;
    if (rows == rows_ && !full_)
        full_.emplace(prepare(rows_));
    else if (rows != rows_)
        partial.emplace(prepare(rows));
    // A statement made here or reset after its last run; every value is
    // bound again, so the bindings needn't be cleared first.
    Statement& s = rows == rows_ ? *full_ : *partial;
    // SQLite counts parameters from 1, so the index is raised before each bind.
    int index = 0;
    for (const auto& v : values_) {
        ++index;
        std::visit(
            [&](const auto& x) {
                using X = std::decay_t<decltype(x)>;
                if constexpr (std::is_same_v<X, std::monostate>) {
                    s.bind(index, nullptr);
                } else if constexpr (std::is_same_v<X, std::string>) {
                    // The text stays in values_ until the statement has run
                    // and let go of it (the reset below): SQLite needn't copy
                    // it. One with a zero byte goes the usual way, and fails.
                    if (x.find('\0') != std::string::npos ||
                        sqlite3_bind_text64(s.raw(), index, x.data(), x.size(), SQLITE_STATIC,
                                            SQLITE_UTF8) != SQLITE_OK)
                        s.bind(index, x);
                } else {
                    s.bind(index, x);
                }
            },
            v);
    }
    s.run();
    s.rewind();
    // Has to be read before another statement writes on this connection, as SQLite keeps only the
    // count of the last one. The sum is what map_old_server_mods() reports as taken.
    inserted_ += static_cast<std::uint64_t>(db_.changes());
    // Emptied only after the reset above. The kept statement may still hold pointers to these
    // texts, but each of its parameters is bound anew before it runs again.
    values_.clear();
}

// count_old_tables_not_taken() reports the rows of these tables as dropped, so the user's counts
// mention data that was left behind on purpose.
const std::vector<std::string_view>& old_tables_not_taken() {
    static const std::vector<std::string_view> tables{
        "ServerRules",          "InstalledMods",         "SteamAccountSubscriptions",
        "DiscoveredServers",    "DiscoveredServerMods",  "ServerModHashExceptions",
        "ServerModRequirement", "__EFMigrationsHistory", "__EFMigrationsLock"};
    return tables;
}

// The columns that read_old_servers() asks for. A column that map_old_servers() or the comparison
// of two servers is to use has to be named here as well, spelled as in the old table.
const std::vector<std::string_view>& old_server_columns() {
    static const std::vector<std::string_view> columns{"Id",
                                                       "Name",
                                                       "IpAddress",
                                                       "GamePort",
                                                       "QueryPort",
                                                       "MapName",
                                                       "PlayerCount",
                                                       "MaxPlayers",
                                                       "LastRebootAt",
                                                       "RebootIntervalMinutes",
                                                       "RebootBaseTimeLocal",
                                                       "ShowRebootAsCountdown",
                                                       "ServerVersion",
                                                       "CreatedAt",
                                                       "LastQueriedAt",
                                                       "DayZVersionType",
                                                       "FixModsBehaviorOverride",
                                                       "AutoLaunchAfterFix",
                                                       "Keywords",
                                                       "WipeDate",
                                                       "LastReachableAt",
                                                       "Password",
                                                       "ServerTime",
                                                       "TimeAcceleration",
                                                       "NightTimeAcceleration",
                                                       "AllowNameOverride",
                                                       "UseDiscoverName",
                                                       "LastModsUpdate",
                                                       "RequiredDlcFlags",
                                                       "LastPlayed",
                                                       "GroupId",
                                                       "TrackDiscoveryAddress"};
    return columns;
}

namespace {

// The columns of `Servers` that are known and not taken.
const std::vector<std::string_view>& old_server_columns_not_taken() {
    static const std::vector<std::string_view> columns{
        "IsFavorite",    "FavoriteOrder",  "QueueCount",
        "PingMs",        "QueryLatencyMs", "WebsiteUrl",
        "DiscordInvite", "AboutText",      "Description",
        "IsOnline",      "UpdatedAt",      "Environment",
        "Visibility",    "ServerType",     "IsRoleplay",
        "SteamId",       "GameId",         "VacSecured",
        "Shard",         "ThirdPerson",    "External",
        "PrivateHive",   "Modded",         "Whitelist",
        "FlePatching",   "NeedDlc",        "Map",
        "Game",          "Players",        "Ping",
        "IsPassworded",  "HasBattleEye",   "DiscoveredServerId"};
    return columns;
}

// Grouping, inserting and the lookup afterwards all take the address from here, so they agree on
// its trimmed form. A missing address gives an empty text, which is_usable_old_server() has kept
// out by then.
std::string old_address(const OldRow& row) {
    const auto text = read_old_text(row, "IpAddress");
    return text ? std::string(trim_unicode_space(*text)) : std::string();
}

} // namespace

// The owner, made from the store's id and the server's, is the key; name, address and port only go
// into the label, as in "Tarnik: North (host:2302)". The password is moved in, so the caller's
// copy is used up.
PendingSecret server_password_secret(std::string_view store_id, std::int64_t server_id,
                                     std::string_view name, std::string_view address,
                                     std::int64_t game_port, std::string password) {
    // Keyed as every password of this store is, so that the servers of two
    // data folders never share an item.
    return {server_id, server_password_owner(store_id, server_id),
            fmt::format("Tarnik: {} ({}:{})", name, address, game_port), std::move(password),
            SecretKind::ServerPassword};
}

// Later steps read the Id and the game port of grouped rows without asking whether they are there.
// They can because group_old_servers() lets only rows through that pass this test; a looser test
// would have them read empty values.
bool is_usable_old_server(const OldRow& row) {
    const auto port = read_old_int(row, "GamePort");
    return read_old_int(row, "Id") && read_old_nonblank_text(row, "IpAddress") && port &&
           *port >= 1 && *port <= 65535;
}

// Tells whether `challenger` should replace `best` among rows of one server. The later LastPlayed
// wins, and a played server beats one never played; then the earlier CreatedAt, then the smaller
// Id. If neither was played, one created at 90 with Id 9 beats one created at 100 with Id 4. A
// full tie answers false, so the row met first stays.
bool old_server_wins(const OldRow& best, const OldRow& challenger) {
    const auto b_played = read_old_timestamp(best, "LastPlayed");
    const auto r_played = read_old_timestamp(challenger, "LastPlayed");
    // Two missing dates are equal and go on to the next rule. Past this line at most one of the
    // two is missing.
    if (b_played != r_played) {
        if (!b_played)
            return true;
        if (!r_played)
            return false;
        return *r_played > *b_played;
    }
    // A missing date counts as the latest possible time.
    constexpr auto latest = std::numeric_limits<std::int64_t>::max();
    const auto b_created = read_old_timestamp(best, "CreatedAt").value_or(latest);
    const auto r_created = read_old_timestamp(challenger, "CreatedAt").value_or(latest);
    if (b_created != r_created)
        return r_created < b_created;
    // A missing Id counts as smaller than any.
    const auto b_id = read_old_int(best, "Id");
    const auto r_id = read_old_int(challenger, "Id");
    if (b_id != r_id)
        return !r_id || (b_id && *r_id < *b_id);
    return false;
}

std::vector<OldServerGroup> group_old_servers(const std::vector<OldRow>& rows) {
    // Keyed by the address as 4.0 stores it (valid UTF-8) and compares it
    // (without regard to ASCII case): two 3.x servers that differ only in
    // either are one 4.0 server.
    std::map<std::pair<std::string, std::int64_t>, OldServerGroup> by_key;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (!is_usable_old_server(rows[i]))
            continue;
        // The first row of a key creates its group. "Host" and "host " with port 2302 both give
        // the key ("host", 2302) and land in one.
        auto& group = by_key[{to_lower_ascii(utf8_text(old_address(rows[i]))),
                              *read_old_int(rows[i], "GamePort")}];
        // `winner` means nothing while the group is empty, so its first row wins without a
        // comparison. The row is added only after this test, which would otherwise never see an
        // empty group.
        if (group.rows.empty() || old_server_wins(rows[group.winner], rows[i]))
            group.winner = i;
        group.rows.push_back(i);
    }
    // The groups come out by address and port, the order of the map. They hold positions in
    // `rows`, so that list must stay as it is for as long as they are used.
    std::vector<OldServerGroup> groups;
    groups.reserve(by_key.size());
    for (auto& [key, group] : by_key)
        groups.push_back(std::move(group));
    return groups;
}

// Fills steam_account and answers which 4.0 account each old Id became, for the later phases to
// translate their references with. Both old tables are read before the first insert, since an
// account and its profile settings end in one row.
DbResult<IdMap> map_old_accounts(TakeoverContext& ctx) {
    auto accounts =
        read_old_rows(ctx.source, ctx.reads, "SteamAccounts",
                      {"Id", "SteamId", "DisplayName", "IsActive", "CreatedAt", "UpdatedAt"});
    if (!accounts)
        return err(std::move(accounts).error());
    auto profiles = read_old_rows(ctx.source, ctx.reads, "SteamAccountProfiles",
                                  {"Id", "SteamAccountId", "DefaultUsername", "DefaultProfilePath",
                                   "UseEnhancedProfiles", "CreatedAt", "UpdatedAt"});
    if (!profiles)
        return err(std::move(profiles).error());

    // The last profile row of an account is the one used.
    std::map<std::int64_t, const OldRow*> profile_of;
    // Later rows overwrite earlier ones. The pointers lead into `profiles`, which therefore must
    // not change until the accounts are in.
    for (const auto& p : *profiles)
        if (auto account = read_old_int(p, "SteamAccountId"))
            profile_of[*account] = &p;

    IdMap map;
    for (const auto& row : *accounts) {
        const auto id = read_old_int(row, "Id");
        const auto steam_id = read_old_int(row, "SteamId");
        if (!id || !steam_id)
            continue;
        // An account that client.db has keeps its row as it is, but its old Id is still mapped, so
        // that what refers to it finds it. Two old rows with one SteamId also meet here: the
        // second finds the row that the first has just made.
        if (auto existing = ctx.db.query_optional<std::int64_t>(
                "SELECT id FROM steam_account WHERE steam_id = ?1", *steam_id)) {
            map[*id] = *existing;
            continue;
        }
        const auto it = profile_of.find(*id);
        const OldRow* p = it == profile_of.end() ? nullptr : it->second;
        std::optional<std::string> default_name;
        std::optional<std::string> profile_path;
        // On unless the old profile row says 0 outright. No profile row, or one without a value,
        // leaves it at 1, which is why old_flag(), whose answer to a missing value is 0, isn't
        // used.
        std::int64_t enhanced = 1;
        if (p) {
            default_name = utf8_text(read_old_nonblank_text(*p, "DefaultUsername"));
            profile_path = translate_old_path(ctx.paths, read_old_text(*p, "DefaultProfilePath"));
            const auto use = read_old_int(*p, "UseEnhancedProfiles");
            enhanced = use && *use == 0 ? 0 : 1;
        }
        ctx.db.execute("INSERT INTO steam_account (steam_id, display_name, is_active, "
                       "default_name, profile_path, use_enhanced_profiles, created_at) "
                       "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)",
                       *steam_id, utf8_text(read_old_text(row, "DisplayName").value_or("")),
                       old_flag(row, "IsActive"), default_name, profile_path, enhanced,
                       read_old_timestamp(row, "CreatedAt").value_or(now_unix_ms()));
        // Read straight after the insert: another insert on this connection would change the
        // answer.
        map[*id] = ctx.db.last_insert_rowid();
    }

    std::uint64_t profiles_taken = 0;
    for (const auto& p : *profiles)
        if (auto account = read_old_int(p, "SteamAccountId"); account && map.contains(*account))
            ++profiles_taken;
    // The map holds an entry per old Id, so an account that was found in client.db counts as
    // taken; one without an Id or a SteamId counts as dropped.
    record_table_count(ctx, "SteamAccounts", map.size(), accounts->size());
    record_table_count(ctx, "SteamAccountProfiles", profiles_taken, profiles->size());
    return map;
}

// Groups are matched by their trimmed name. "PvP" and "PvP " become one 4.0 group to which both
// old Ids lead, and a group that client.db already has keeps its own settings.
DbResult<IdMap> map_old_groups(TakeoverContext& ctx) {
    auto rows = read_old_rows(ctx.source, ctx.reads, "ServerGroups",
                              {"Id", "GroupName", "CreatedAt", "UpdatedAt",
                               "FixModsBehaviorOverride", "AutoLaunchAfterFix"});
    if (!rows)
        return err(std::move(rows).error());
    IdMap map;
    for (const auto& row : *rows) {
        const auto id = read_old_int(row, "Id");
        const auto name_text = read_old_nonblank_text(row, "GroupName");
        if (!id || !name_text)
            continue;
        const auto name = utf8_text(std::string(trim_unicode_space(*name_text)));
        if (auto existing = ctx.db.query_optional<std::int64_t>(
                "SELECT id FROM server_group WHERE name = ?1", name)) {
            map[*id] = *existing;
            continue;
        }
        // With an override of 2 and the flag at 0, the row gets 2, 0 and an auto-launch override
        // of 0. Without a valid override, both override columns are NULL and only
        // auto_launch_after_fix holds the flag.
        const auto fix = old_choice_of_three(row, "FixModsBehaviorOverride");
        const auto auto_launch = old_flag(row, "AutoLaunchAfterFix");
        // Today's groups keep the auto-launch choice beside an override.
        ctx.db.execute("INSERT INTO server_group (name, fix_mods_override, auto_launch_after_fix, "
                       "created_at, auto_launch_override) VALUES (?1, ?2, ?3, ?4, ?5)",
                       name, fix, auto_launch,
                       read_old_timestamp(row, "CreatedAt").value_or(now_unix_ms()),
                       fix ? std::optional<std::int64_t>(auto_launch) : std::nullopt);
        map[*id] = ctx.db.last_insert_rowid();
    }
    record_table_count(ctx, "ServerGroups", map.size(), rows->size());
    return map;
}

namespace {

// What a read on a connection of its own noted joins the mapping's notes
// where it would have been read.
void join_read_log(TakeoverContext& ctx, OldReadLog& log) {
    // Runs on the writer's side when the phase takes its read. The reading threads write only to
    // logs of their own, so `ctx.reads` needs no lock.
    for (auto& [table, columns] : log.tables_read)
        ctx.reads.tables_read[table] = std::move(columns);
    for (auto& column : log.unknown_columns)
        ctx.reads.unknown_columns.push_back(std::move(column));
    // Added up, not replaced, because the mapping may already have noted changes under the same
    // column.
    for (const auto& [column, c] : log.changed) {
        auto& into = ctx.reads.changed[column];
        into.zero_bytes += c.zero_bytes;
        into.too_long += c.too_long;
    }
}

} // namespace

// Uses nothing of the mapping's context, so it can run on another thread. An error is left in
// `rows` for map_old_servers() to find. Without `within` the whole table is read, otherwise only
// that span of row ids.
OldServersRead read_old_servers(const OldSource& source, const std::optional<OldRowids>& within) {
    OldServersRead read;
    read.rows = read_old_rows(source, read.log, "Servers", old_server_columns(),
                              old_server_columns_not_taken(), within);
    return read;
}

// Has to be called in the order of the spans, as the rows are appended. The first error stays and
// later rows are then let go, while the notes of each part are joined in either case.
void join_old_servers_read(OldServersRead& into, OldServersRead&& part) {
    join_old_read_part(into.log, std::move(part.log));
    if (!into.rows)
        return;
    if (!part.rows) {
        into.rows = err(std::move(part.rows).error());
        return;
    }
    into.rows->insert(into.rows->end(), std::make_move_iterator(part.rows->begin()),
                      std::make_move_iterator(part.rows->end()));
}

// Makes one 4.0 server of each group of old rows. New servers are inserted in one pass; a second
// pass finds their ids and adds what hangs on them: the last known state, the password and the
// translation of the old Ids. The result also names the old rows whose mods and profile choices
// count.
DbResult<ServerMaps> map_old_servers(TakeoverContext& ctx, const IdMap& groups,
                                     OldServersRead read) {
    join_read_log(ctx, read.log);
    if (!read.rows)
        return err(std::move(read.rows).error());
    const auto& rows = *read.rows;
    // Only the log entry is made here. The rows themselves are left out by group_old_servers(),
    // which applies the same test.
    for (const auto& row : rows)
        if (!is_usable_old_server(row)) {
            const auto id = read_old_int(row, "Id");
            map_logger()->warn("a 3.x server without an address or a valid game port is dropped "
                               "id={}",
                               id ? std::to_string(*id) : std::string());
        }

    auto server_groups = group_old_servers(rows);
    struct Ordered {
        std::string name_key;
        std::optional<std::int64_t> id;
        const OldServerGroup* group;
    };
    // Each entry points into `server_groups`, so that vector must not grow or be reordered from
    // here on.
    std::vector<Ordered> order;
    order.reserve(server_groups.size());
    const NameLowering lower;
    for (const auto& g : server_groups) {
        const auto& w = rows[g.winner];
        order.push_back(
            {lower(utf8_text(read_old_text(w, "Name").value_or(""))), read_old_int(w, "Id"), &g});
    }
    // The place in this order becomes custom_order. Servers that 4.0 already has take up a place
    // too: with the second of three saved before, the new ones get 0 and 2.
    std::stable_sort(order.begin(), order.end(), [](const Ordered& a, const Ordered& b) {
        if (a.name_key != b.name_key)
            return a.name_key < b.name_key;
        return a.id < b.id; // a missing Id first
    });

    ServerMaps maps;
    std::set<std::int64_t> distinct; // the 4.0 servers the groups became
    // client.db's servers by their key, read whole rather than asked about
    // one by one; the address compared as the column does (ASCII case aside).
    std::map<std::pair<std::string, std::int64_t>, std::int64_t> saved;
    auto read_saved = [&] {
        // Called once before the inserts and once after, hence the clearing. The first reading
        // tells which servers are there already, the second gives the new ones their ids.
        saved.clear();
        auto q = ctx.db.prepare("SELECT id, address, game_port FROM server");
        while (q.step())
            saved.emplace(std::pair(to_lower_ascii(q.text(1)), q.i64(2)), q.i64(0));
    };
    auto saved_id = [&](const std::string& address, std::int64_t port) {
        const auto it = saved.find({to_lower_ascii(address), port});
        return it == saved.end() ? std::nullopt : std::optional<std::int64_t>(it->second);
    };
    read_saved();

    // The servers that 4.0 doesn't have yet go in together, several to a
    // statement, their checks proved once for all of them. Their keys are
    // apart from each other (grouped as 4.0 compares them) and from every
    // saved server, so each is found by its key afterwards.
    std::vector<std::optional<std::int64_t>> already(order.size());
    IndexesBuiltAfter later(ctx.db, "server");
    // Every value below is made to meet the table's checks; the query after
    // proves it.
    ChecksProvedAfter checked(ctx.db, "server");
    // The 20 is the number of columns named in the head, and the values given to add() below must
    // follow their order one by one.
    BatchInsert insert_server(
        ctx.db,
        "INSERT INTO server (address, game_port, query_port, name, name_source, group_id, "
        "branch, wipe_at, address_changes, reboot_last_at, reboot_interval_minutes, "
        "reboot_base_time_local, reboot_show_countdown, fix_mods_override, auto_launch_after_fix, "
        "password_state, custom_order, last_played_at, created_at, auto_launch_override)",
        20);
    for (std::size_t position = 0; position < order.size(); ++position) {
        const OldRow& w = rows[order[position].group->winner];
        const std::string address = utf8_text(old_address(w));
        const std::int64_t port = *read_old_int(w, "GamePort");
        already[position] = saved_id(address, port);
        if (already[position]) {
            map_logger()->info("a 3.x server is already saved in 4.0; the 4.0 row is kept "
                               "server={}",
                               *already[position]);
            continue;
        }
        // UseDiscoverName decides first. After that only a stored 0 in AllowNameOverride means
        // "user": a missing value isn't equal to 0, so it ends as "server", like any other number.
        const char* name_source = old_flag(w, "UseDiscoverName")              ? "discover"
                                  : read_old_int(w, "AllowNameOverride") == 0 ? "user"
                                                                              : "server";
        // A query port outside 1 to 65535 is stored as NULL and the server is still taken, unlike
        // one with a bad game port. An interval of 0 or less becomes NULL in the same way below.
        const auto query_port = read_old_int(w, "QueryPort");
        const auto interval = read_old_int(w, "RebootIntervalMinutes");
        const auto fix = old_choice_of_three(w, "FixModsBehaviorOverride");
        const auto auto_launch = old_flag(w, "AutoLaunchAfterFix");
        // The password's text isn't among these values. The row only says "needed" or "none"; the
        // text is queued in the second pass, once the server has an id. A group that wasn't taken
        // leaves the server without one, and a missing branch becomes 0.
        insert_server.add(
            address, port,
            query_port && *query_port >= 1 && *query_port <= 65535 ? query_port : std::nullopt,
            utf8_text(read_old_text(w, "Name").value_or("")), name_source,
            mapped_id(groups, w, "GroupId"), old_choice_of_three(w, "DayZVersionType").value_or(0),
            read_old_timestamp(w, "WipeDate"),
            old_flag(w, "TrackDiscoveryAddress") ? "follow" : "ask",
            read_old_timestamp(w, "LastRebootAt"),
            interval && *interval > 0 ? interval : std::nullopt,
            utf8_text(read_old_nonblank_text(w, "RebootBaseTimeLocal")),
            old_flag(w, "ShowRebootAsCountdown"), fix, auto_launch,
            read_old_nonblank_text(w, "Password") ? "needed" : "none",
            static_cast<std::int64_t>(position), read_old_timestamp(w, "LastPlayed"),
            read_old_timestamp(w, "CreatedAt").value_or(now_unix_ms()),
            fix ? std::optional<std::int64_t>(auto_launch) : std::nullopt);
    }
    // These four steps depend on their order. The flush writes the last, shorter batch, the proof
    // must see every new row, the indexes are then built once over the full table, and the reading
    // at the end picks up the new ids.
    insert_server.flush();
    checked.prove();
    later.build();
    read_saved();

    BatchInsert insert_known(
        ctx.db,
        "INSERT INTO server_last_known (server_id, map, players, max_players, version, keywords, "
        "server_time, time_acceleration, night_time_acceleration, required_dlc_flags, "
        "last_reachable_at, queried_at, mods_fetched_at)",
        13);
    for (std::size_t position = 0; position < order.size(); ++position) {
        const OldServerGroup& g = *order[position].group;
        const OldRow& w = rows[g.winner];
        const std::string address = utf8_text(old_address(w));
        const std::int64_t port = *read_old_int(w, "GamePort");
        std::int64_t server_id = 0;
        // A server that 4.0 had before keeps its last known state and its password as well: only
        // its id is taken, for the translation of the old Ids below.
        if (already[position]) {
            server_id = *already[position];
        } else if (auto inserted = saved_id(address, port)) {
            server_id = *inserted;
            auto text_or_null = [&](const char* column) {
                return utf8_text(read_old_nonblank_text(w, column));
            };
            insert_known.add(
                server_id, text_or_null("MapName"), read_old_int(w, "PlayerCount"),
                read_old_int(w, "MaxPlayers"), text_or_null("ServerVersion"),
                text_or_null("Keywords"), text_or_null("ServerTime"),
                read_old_real(w, "TimeAcceleration"), read_old_real(w, "NightTimeAcceleration"),
                read_old_int(w, "RequiredDlcFlags"), read_old_timestamp(w, "LastReachableAt"),
                read_old_timestamp(w, "LastQueriedAt"), read_old_timestamp(w, "LastModsUpdate"));
            // Queued only now because the keyring's key contains the server's new id. The secrets
            // leave with the mapping's result.
            if (auto password = read_old_nonblank_text(w, "Password"))
                ctx.secrets.push_back(server_password_secret(
                    ctx.store_id, server_id, utf8_text(read_old_text(w, "Name").value_or("")),
                    address, port, std::move(*password)));
        } else {
            continue; // not saved after all: the count check below fails the takeover
        }

        distinct.insert(server_id);
        const auto kept = read_old_int(w, "Id");
        // The losing rows of a group are mapped too, so that what refers to any of them elsewhere
        // in the old database follows to the merged server. Only the losers are counted and logged
        // as merged.
        for (std::size_t i : g.rows) {
            maps.servers[*read_old_int(rows[i], "Id")] = server_id;
            if (i == g.winner)
                continue;
            ++ctx.merged_servers;
            map_logger()->info("two 3.x servers with the same address and game port became one "
                               "dropped={} kept={} address={} game_port={}",
                               *read_old_int(rows[i], "Id"), *kept,
                               utf8_text(read_old_text(w, "IpAddress").value_or("")), port);
        }
    }
    insert_known.flush();

    // Every group must have become a server of its own.
    const auto saved_count = ctx.db.query_one<std::int64_t>("SELECT count(*) FROM server");
    // Twelve groups that lead to eleven different ids fail the takeover, even if the table has
    // enough rows in total. The row count is held at 0 or more before the cast, where a negative
    // number would turn into a huge one and pass.
    const auto g = server_groups.size();
    if (distinct.size() != g ||
        static_cast<std::uint64_t>(std::max<std::int64_t>(saved_count, 0)) < g)
        return err(DbError::message(
            fmt::format("Tarnik 3 had {} servers but only {} were saved, so nothing was brought "
                        "over",
                        g, distinct.size())));

    // The rows whose values each 4.0 server holds: their mods and profile
    // choices are the ones taken.
    std::map<std::int64_t, std::size_t> winner_of;
    // Chosen over the rows by their 4.0 server, with the same rule as the groups. The first row of
    // a server is entered as it comes and later ones have to beat it.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const auto id = read_old_int(rows[i], "Id");
        if (!id)
            continue;
        const auto it = maps.servers.find(*id);
        if (it == maps.servers.end())
            continue;
        auto [w, fresh] = winner_of.try_emplace(it->second, i);
        if (!fresh && old_server_wins(rows[w->second], rows[i]))
            w->second = i;
    }
    // One old Id per 4.0 server, each also a key of `maps.servers`; map_old_server_mods() looks
    // them up there without a test of its own.
    for (const auto& [id, i] : winner_of)
        maps.winner_ids.insert(*read_old_int(rows[i], "Id"));

    // Merged and unusable rows both count as dropped. Ten rows, of which one has no valid port and
    // two share an address and port, make eight groups and two dropped.
    record_table_count(ctx, "Servers", g, rows.size());
    return maps;
}

namespace {

// ServerMods' rows by their server, then their order key.
bool old_mod_order(const OldServerMod& a, const OldServerMod& b) {
    // The key is LoadOrder, then Id, so mods with the same place in the old list still have a
    // fixed order.
    return std::tie(a.server, a.key) < std::tie(b.server, b.key);
}

} // namespace

void join_old_mods_read(OldModsRead& into, OldModsRead&& part) {
    join_old_read_part(into.log, std::move(part.log));
    into.rows_read += part.rows_read;
    if (!into.mods)
        return;
    if (!part.mods) {
        into.mods = err(std::move(part.mods).error());
        return;
    }
    // Kept as a number because the insert may move the list to new memory and make an iterator to
    // the boundary useless.
    const auto before = static_cast<std::ptrdiff_t>(into.mods->size());
    into.mods->insert(into.mods->end(), std::make_move_iterator(part.mods->begin()),
                      std::make_move_iterator(part.mods->end()));
    // A later span's mods follow the earlier one's at an equal place.
    std::inplace_merge(into.mods->begin(), into.mods->begin() + before, into.mods->end(),
                       old_mod_order);
}

OldModsRead read_old_server_mods(const OldSource& source, const std::optional<OldRowids>& within) {
    OldModsRead read;
    std::vector<OldServerMod> mods;
    // Keeps only the few values that the mapping needs from each row as it is read, so the table's
    // full rows are never held together. A row without a server or a workshop id is passed over; a
    // missing LoadOrder counts as 0.
    auto take = [&mods](OldRow&& row) {
        const auto server = read_old_int(row, "ServerId");
        const auto workshop = read_old_int(row, "WorkshopId");
        if (!server || !workshop)
            return;
        mods.push_back(
            {*server,
             {read_old_int(row, "LoadOrder").value_or(0), read_old_int(row, "Id").value_or(0)},
             *workshop,
             utf8_text(read_old_text(row, "Name").value_or("")),
             read_old_int(row, "ModHash")});
    };
    auto rows = read_old_rows_each(source, read.log, "ServerMods",
                                   {"Id", "ServerId", "Name", "WorkshopId", "ModHash", "LoadOrder"},
                                   {"IsDependency", "CreatedAt", "UpdatedAt", "Hash", "Metadata"},
                                   take, within);
    if (!rows) {
        read.mods = err(std::move(rows).error());
        return read;
    }
    read.rows_read = *rows;
    // Sorted here, on the reading thread, so that the writer finds each
    // server's list in one run, in its order.
    std::stable_sort(mods.begin(), mods.end(), old_mod_order);
    read.mods = std::move(mods);
    return read;
}

DbResult<void> map_old_server_mods(TakeoverContext& ctx, const ServerMaps& servers,
                                   OldModsRead read) {
    join_read_log(ctx, read.log);
    auto& mods = read.mods;
    if (!mods)
        return err(std::move(mods).error());
    using Mod = OldServerMod;
    // Each server's mods in one run, by their order key and then as they
    // were read; the read sorts them so, and only a list made otherwise is
    // sorted here.
    if (!std::is_sorted(mods->begin(), mods->end(), old_mod_order))
        std::stable_sort(mods->begin(), mods->end(), old_mod_order);
    // Each kept server's run, in the order of the 4.0 servers: each list
    // lands beside the one before.
    std::map<std::int64_t, std::pair<Mod*, Mod*>> by_server;
    // The list is sorted by server, so the end of a run is where the server changes. The pointers
    // lead into `mods`, which must not grow while they are in use.
    for (Mod *at = mods->data(), *end = at + mods->size(); at != end;) {
        Mod* run_end = at;
        while (run_end != end && run_end->server == at->server)
            ++run_end;
        // Only the winning row's list is used. The mods of servers that were merged away are left
        // out, not mixed into it.
        if (servers.winner_ids.contains(at->server))
            by_server.emplace(servers.servers.at(at->server), std::pair(at, run_end));
        at = run_end;
    }

    BatchInsert insert(
        ctx.db, "INSERT INTO server_mod (server_id, load_order, workshop_id, name, hash)", 5);
    // The servers that had a list before the takeover, read once: each 4.0
    // server gets one list at most here (its winning 3.x row's), so no list
    // of this run can be in the way of another.
    std::set<std::int64_t> listed;
    {
        auto q = ctx.db.prepare("SELECT DISTINCT server_id FROM server_mod");
        while (q.step())
            listed.insert(q.i64(0));
    }
    for (auto& [server_id, run] : by_server) {
        // A server that has a mod list keeps its own.
        if (listed.contains(server_id))
            continue;
        // Places are numbered anew from 0 without gaps. Mods with LoadOrder 5, 5 and 9 and Ids 2,
        // 1 and 3 get 1, 0 and 2.
        std::int64_t load_order = 0;
        for (Mod* mod = run.first; mod != run.second; ++mod)
            insert.add(server_id, load_order++, mod->workshop_id, std::move(mod->name), mod->hash);
    }
    insert.flush();
    // Counted by what the inserts wrote, so lists of losing rows and of servers that kept their
    // own show up as dropped.
    record_table_count(ctx, "ServerMods", insert.inserted(), read.rows_read);
    return {};
}

// Adds an entry with nothing taken and all rows dropped. A table that the old database doesn't
// have gets no entry, while one that can't be counted fails the mapping.
DbResult<void> count_old_tables_not_taken(TakeoverContext& ctx) {
    for (auto name : old_tables_not_taken()) {
        if (!find_old_table(ctx.source, name))
            continue;
        auto n = count_old_rows(ctx.source, name);
        if (!n)
            return err(std::move(n).error());
        ctx.counts.push_back({std::string(name), 0, *n});
    }
    return {};
}

DbResult<MappedTables> map_old_core_tables(Connection& staged, Connection& db,
                                           const PathInput& paths) {
    // Statements report failure by throwing and the phases by returning an error; the catch at the
    // end makes one kind of answer of both. What a reading thread throws is kept in its future and
    // thrown again by get(), so a DbException from there arrives here too.
    try {
        auto source = open_old_source(staged);
        if (!source)
            return err(std::move(source).error());
        TakeoverContext ctx{db, std::move(*source), paths, read_store_id(db), {}, {}, {}, {}, 0};

        // The two largest tables are read beside the phases before their
        // own, each on connections of its own to the same copy: the servers
        // while the accounts and groups go in, their mods while the servers
        // do. A large one is read in a few spans of its row ids at once,
        // which the writer would otherwise wait for; the spans join in
        // order, so the rows come as one read gives them.
        const char* named = sqlite3_db_filename(staged.raw(), "main");
        const std::string file = named ? named : "";
        // Starts the read of one table and returns its future. `read` reads a span, `failed` wraps
        // an error into the same result type, and `join` appends a later span to the result. The
        // deferred form runs inside get(), on the writer's own thread, so the staged connection is
        // never used by two threads at once.
        auto read_apart = [&ctx, file](std::string_view table, auto read, auto failed, auto join) {
            using Read = decltype(read(ctx.source, std::optional<OldRowids>()));
            // A copy that is no file of its own (only ever a test's) is read
            // on the staged connection, when the phase comes.
            if (file.empty())
                return std::async(std::launch::deferred,
                                  [&ctx, read] { return read(ctx.source, std::nullopt); });
            return std::async(std::launch::async, [file, table, read, failed, join]() -> Read {
                // One span on a connection of its own; the first span's
                // connection also cuts the table into spans.
                auto opened = [&file, &failed](auto then) -> Read {
                    auto copy = open_old_copy(file);
                    if (!copy)
                        return failed(std::move(copy).error());
                    auto source = open_old_source(*copy);
                    if (!source)
                        return failed(std::move(source).error());
                    return then(*source);
                };
                return opened([&](const OldSource& source) -> Read {
                    auto spans = old_rowid_parts(source, table, kOldReadSpans, kOldRowsPerSpan);
                    if (!spans)
                        return failed(std::move(spans).error());
                    if (spans->size() < 2)
                        return read(source, std::nullopt);
                    // A future from std::async waits for its thread when it is destroyed. This
                    // list goes before the captures that its tasks refer to, so they remain valid
                    // on every way out.
                    std::vector<std::future<Read>> rest;
                    for (std::size_t i = 1; i < spans->size(); ++i) {
                        // The span is copied into the task, while the helpers are only referred
                        // to; they outlast the list of futures.
                        auto one = [&opened, &read, span = (*spans)[i]] {
                            return opened([&](const OldSource& s) { return read(s, span); });
                        };
                        try {
                            rest.push_back(std::async(std::launch::async, one));
                        } catch (const std::system_error&) {
                            // No thread to be had: this one reads it after its own.
                            rest.push_back(std::async(std::launch::deferred, one));
                        }
                    }
                    // The first span is read on this thread while the others run on theirs. get()
                    // is then called in the order of the spans, so the rows join in that order
                    // whichever thread is done first.
                    Read whole = read(source, spans->front());
                    for (auto& part : rest)
                        join(whole, part.get());
                    return whole;
                });
            });
        };
        // Both reads are declared after `ctx`, so on an early return they are waited for or
        // dropped before the context they refer to goes away.
        auto servers_read = read_apart(
            "Servers",
            [](const OldSource& s, const std::optional<OldRowids>& w) {
                return read_old_servers(s, w);
            },
            [](DbError e) {
                OldServersRead failed;
                failed.rows = err(std::move(e));
                return failed;
            },
            join_old_servers_read);
        auto mods = read_apart(
            "ServerMods",
            [](const OldSource& s, const std::optional<OldRowids>& w) {
                return read_old_server_mods(s, w);
            },
            [](DbError e) {
                OldModsRead failed;
                failed.mods = err(std::move(e));
                return failed;
            },
            join_old_mods_read);

        // The phases depend on the maps of those before them: servers need the groups, mods the
        // servers, profile overrides the accounts, servers and names, and settings all four maps
        // of ids. The first error ends the mapping, and undoing the rows written so far is left to
        // the caller's transaction.
        auto accounts = map_old_accounts(ctx);
        if (!accounts)
            return err(std::move(accounts).error());
        auto groups = map_old_groups(ctx);
        if (!groups)
            return err(std::move(groups).error());
        // Waits here if the servers are still being read. A future gives its result only once, so
        // the rows are moved into the phase.
        auto servers = map_old_servers(ctx, *groups, servers_read.get());
        if (!servers)
            return err(std::move(servers).error());
        if (auto r = map_old_server_mods(ctx, *servers, mods.get()); !r)
            return err(std::move(r).error());
        auto names = map_old_player_names(ctx);
        if (!names)
            return err(std::move(names).error());
        if (auto r = map_old_profile_overrides(ctx, *accounts, *servers, *names); !r)
            return err(std::move(r).error());
        if (auto r = map_old_group_profile_overrides(ctx, *accounts, *groups); !r)
            return err(std::move(r).error());
        auto profiles = map_old_offline_profiles(ctx, servers->servers, *groups);
        if (!profiles)
            return err(std::move(profiles).error());
        if (auto r = map_old_settings(ctx, {*accounts, servers->servers, *groups, *profiles}); !r)
            return err(std::move(r).error());
        if (auto r = map_old_mod_backups(ctx); !r)
            return err(std::move(r).error());
        if (auto r = map_old_translations(ctx); !r)
            return err(std::move(r).error());
        if (auto r = count_old_tables_not_taken(ctx); !r)
            return err(std::move(r).error());
        if (auto r = note_unknown_old_tables(ctx); !r)
            return err(std::move(r).error());

        // Made into text before the return statement takes the context apart, and used twice: for
        // the log and for the report.
        auto changed = old_value_changes_text(ctx.reads);
        if (!changed.empty())
            map_logger()->warn("3.x values were changed so that their rows could be taken "
                               "over changed={}",
                               changed);
        // The context isn't used again, so its lists are moved out. The secrets among them hold
        // the passwords in plain text, for the caller to pass on once the transaction has
        // committed.
        return MappedTables{std::move(ctx.counts),
                            std::move(ctx.secrets),
                            std::move(ctx.settings_dropped),
                            std::move(ctx.reads.unknown_columns),
                            std::move(changed),
                            ctx.merged_servers};
    } catch (DbException& e) {
        return err(std::move(e.error));
    }
}

} // namespace tarnik::db
