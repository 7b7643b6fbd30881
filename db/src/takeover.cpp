#include "db/src/takeover.hpp"

#include "db/src/passwords.hpp"
#include "db/src/schema.hpp"
#include "db/src/takeover_phases.hpp"
#include "rt/src/folder_deletion.hpp"
#include "rt/src/log.hpp"
#include "rt/src/runtime.hpp"
#include "rt/src/semaphore.hpp"
#include "rt/src/text.hpp"
#include "rt/src/unique_fd.hpp"

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <openssl/evp.h>
#include <sqlite3.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <system_error>

namespace tarnik::db {

namespace asio = boost::asio;
namespace fs = std::filesystem;

namespace {

// A copied file may be at most this long: the database of years of use is
// a few megabytes.
constexpr std::int64_t kMaxCopiedBytes = std::int64_t{256} << 20;
// The longest value the staged copy hands over.
constexpr int kMaxValueBytes = 1 << 20;

const std::shared_ptr<spdlog::logger>& logger() {
    static const auto log = tarnik::log::get("tarnik_db::takeover");
    return log;
}

std::string os_error(int code) {
    return std::error_code(code, std::generic_category()).message();
}

struct Sha256 {
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx{EVP_MD_CTX_new(), &EVP_MD_CTX_free};
    Sha256() { EVP_DigestInit_ex(ctx.get(), EVP_sha256(), nullptr); }
    void add(const char* data, std::size_t n) { EVP_DigestUpdate(ctx.get(), data, n); }
    std::string hex() {
        unsigned char digest[EVP_MAX_MD_SIZE];
        unsigned int n = 0;
        EVP_DigestFinal_ex(ctx.get(), digest, &n);
        std::string out;
        for (unsigned int i = 0; i < n; ++i)
            out += fmt::format("{:02x}", digest[i]);
        return out;
    }
};

// Copies one file without following a link at its end and without opening
// anything but a regular file (a FIFO would hang, a device never end);
// the copy is new and private. Gives the bytes copied, or the OS's words.
tarnik::Result<std::int64_t, std::string> copy_regular_file(const fs::path& from,
                                                            const fs::path& to, Sha256* hash) {
    rt::UniqueFd in(::open(from.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!in)
        return err(os_error(errno));
    struct stat st {};
    if (::fstat(in.get(), &st) != 0)
        return err(os_error(errno));
    if (!S_ISREG(st.st_mode))
        return err(std::string("it isn't a regular file"));
    if (st.st_size > kMaxCopiedBytes)
        return err(std::string("it is larger than 256 MiB"));
    rt::UniqueFd out(::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                            S_IRUSR | S_IWUSR));
    if (!out)
        return err(os_error(errno));

    std::vector<char> buffer(std::size_t{1} << 20);
    std::int64_t total = 0;
    while (true) {
        const auto n = ::read(in.get(), buffer.data(), buffer.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return err(os_error(errno));
        }
        if (n == 0)
            break;
        total += n;
        // A file that grows while it is read is held to the same bound.
        if (total > kMaxCopiedBytes)
            return err(std::string("it is larger than 256 MiB"));
        if (hash)
            hash->add(buffer.data(), static_cast<std::size_t>(n));
        for (ssize_t done = 0; done < n;) {
            const auto w =
                ::write(out.get(), buffer.data() + done, static_cast<std::size_t>(n - done));
            if (w < 0) {
                if (errno == EINTR)
                    continue;
                return err(os_error(errno));
            }
            done += w;
        }
    }
    return total;
}

DbError cannot_open(const DbError& e) {
    return DbError::message(fmt::format("Tarnik 3's database can't be opened: {}", e.display()));
}

DbError damaged(std::string_view why) {
    return DbError::message(fmt::format("Tarnik 3's database is damaged: {}", why));
}

// The staged copy, opened read-write only so that SQLite can fold in its
// -wal; after that it only answers queries. Its schema is not trusted to
// run functions, and no value it hands over is longer than 1 MiB.
DbResult<Connection> open_staged_copy(const fs::path& path) {
    auto opened = Connection::open(path.string(), kOpenReadWrite | kOpenNoMutex);
    if (!opened)
        return err(cannot_open(opened.error()));
    Connection c = std::move(opened).value();
    sqlite3_limit(c.raw(), SQLITE_LIMIT_LENGTH, kMaxValueBytes);
    for (const char* pragma : {"PRAGMA trusted_schema = OFF", "PRAGMA query_only = ON"})
        if (auto r = c.try_exec(pragma); !r)
            return err(cannot_open(r.error()));
    return c;
}

// "ok", or the first row of what PRAGMA quick_check found instead.
DbResult<Unit> check_source(Connection& source) {
    std::string answer;
    try {
        auto s = source.prepare("PRAGMA quick_check");
        if (s.step())
            answer = utf8_lossy(s.opt_text(0).value_or(""));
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
    auto reader = open_old_source(source);
    if (!reader)
        return err(std::move(reader).error());
    auto columns = old_table_columns(*reader, "Servers");
    if (!columns)
        return err(std::move(columns).error());
    if (!find_source_column(*columns, "IpAddress") || !find_source_column(*columns, "GamePort"))
        return err(missing_server_list_error());
    return Unit{};
}

// What the keyring is still owed after a commit: the servers whose
// passwords were queued, and whether a Discover token was.
struct KeyringMarker {
    std::set<std::int64_t> servers;
    bool token = false;
};

KeyringMarker marker_of(const std::vector<PendingSecret>& secrets) {
    KeyringMarker m;
    for (const auto& s : secrets) {
        if (s.server)
            m.servers.insert(*s.server);
        else
            m.token = true;
    }
    return m;
}

// Written beside its final name and moved into place.
DbResult<Unit> write_marker(const fs::path& file, const KeyringMarker& m) {
    std::string text;
    for (auto id : m.servers)
        text += fmt::format("server {}\n", id);
    if (m.token)
        text += "discover_token\n";
    fs::path partial = file;
    partial += ".partial";
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out << text;
        out.close();
        if (!out)
            return err(DbError::io("noting the passwords still to store", partial.string(),
                                   "the file couldn't be written"));
    }
    std::error_code ec;
    fs::rename(partial, file, ec);
    if (ec)
        return err(DbError::io("noting the passwords still to store", file.string(), ec.message()));
    return Unit{};
}

std::optional<KeyringMarker> read_marker(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return std::nullopt;
    KeyringMarker m;
    std::string line;
    while (std::getline(in, line)) {
        if (line == "discover_token") {
            m.token = true;
        } else if (line.starts_with("server ")) {
            if (auto id = parse_digits_i64(std::string_view(line).substr(7)))
                m.servers.insert(*id);
        }
    }
    return m;
}

void remove_marker(const fs::path& file) {
    std::error_code ec;
    fs::remove(file, ec);
    if (ec)
        logger()->warn("the note of the passwords still to store couldn't be removed path={} "
                       "error={}",
                       utf8_lossy(file.native()), ec.message());
}

// Inside the writer's open transaction: everything but COMMIT.
DbResult<TransactionAnswer> takeover_body(Connection& writer, Connection& source,
                                          const StagedCopy& staged, const PathInput& paths,
                                          std::int64_t source_version, std::int64_t started_at) {
    TransactionAnswer answer;
    auto recorded = query_takeover_record(writer);
    if (!recorded)
        return err(std::move(recorded).error());
    if (*recorded) {
        answer.already_done = true;
        return answer;
    }
    auto mapped = map_old_core_tables(source, writer, paths);
    if (!mapped)
        return err(std::move(mapped).error());
    answer.mapped = std::move(mapped).value();

    // The settings mapping wrote overlay_setting after the schema's own
    // carry of old overlay texts; the same statement takes the new ones.
    writer.exec(overlay_carry_statement());

    writer.execute("INSERT INTO takeover (source_path, source_user_version, source_sha256, "
                   "source_size, started_at, finished_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6)",
                   staged.source_path, source_version, staged.source_sha256, staged.source_size,
                   started_at, now_unix_ms());
    const auto id = writer.last_insert_rowid();
    auto ins = writer.prepare("INSERT INTO takeover_count (takeover_id, source_table, taken, "
                              "dropped) VALUES (?1, ?2, ?3, ?4)");
    for (const auto& c : answer.mapped.counts) {
        ins.reset();
        ins.bind_all(id, c.source_table, c.taken, c.dropped);
        ins.run();
    }
    answer.servers = count_table_rows(writer, "server");
    answer.groups = count_table_rows(writer, "server_group");
    answer.offline_profiles = count_table_rows(writer, "offline_profile");
    return answer;
}

std::string counts_text(const std::vector<TakeoverCount>& counts) {
    std::vector<std::string> parts;
    for (const auto& c : counts)
        parts.push_back(
            fmt::format("{}: {} taken, {} dropped", c.source_table, c.taken, c.dropped));
    return fmt::format("{}", parts);
}

// Puts each secret into the keyring and records the outcome on its server:
// "stored", or "ask" (its name then joins `needed`). A keyring or database
// failure costs that one secret; the others still go. False when a
// server's state couldn't be recorded.
asio::awaitable<bool> store_secrets(const DatabaseService& db, std::vector<PendingSecret> secrets,
                                    std::vector<std::string>& needed) {
    bool all_recorded = true;
    for (auto& s : secrets) {
        const auto kind = s.kind;
        const auto server = s.server;
        auto owner = utf8_text(std::move(s.owner));
        auto label = utf8_text(std::move(s.label));
        auto secret = std::move(s.secret);
        auto stored =
            store_secret_or_warn(kind, std::move(owner), std::move(label), std::move(secret));
        const bool refused = co_await std::move(stored);
        if (!server)
            continue;
        const auto state = refused ? PasswordState::Ask : PasswordState::Stored;
        const std::int64_t id = *server;
        auto recorded = co_await set_taken_password_state(db, id, state);
        if (!recorded) {
            all_recorded = false;
            logger()->warn("a taken password's state couldn't be recorded server={} error={}", id,
                           recorded.error().display());
            continue;
        }
        if (refused)
            needed.push_back(std::move(recorded).value());
    }
    co_return all_recorded;
}

// The passwords that an interrupted run queued and never stored, read
// again from a fresh copy of Tarnik 3's database: those of the servers
// the note names that are still "needed", and the Discover token.
DbResult<std::vector<PendingSecret>> secrets_still_owed(Connection& c, const StagedCopy& staged,
                                                        const KeyringMarker& marker) {
    auto opened = open_staged_copy(staged.staged);
    if (!opened)
        return err(std::move(opened).error());
    Connection copy = std::move(opened).value();
    if (auto ok = check_source(copy); !ok)
        return err(std::move(ok).error());
    auto source = open_old_source(copy);
    if (!source)
        return err(std::move(source).error());

    std::vector<PendingSecret> owed;
    if (!marker.servers.empty()) {
        auto rows = read_old_table(
            *source, "Servers",
            {"Id", "Name", "IpAddress", "GamePort", "Password", "LastPlayed", "CreatedAt"});
        if (!rows)
            return err(std::move(rows).error());
        const auto store_id = read_store_id(c);
        for (const auto& g : group_old_servers(*rows)) {
            const OldRow& w = (*rows)[g.winner];
            auto password = read_old_nonblank_text(w, "Password");
            if (!password)
                continue;
            const auto address =
                utf8_text(std::string(trim_unicode_space(*read_old_text(w, "IpAddress"))));
            const auto port = *read_old_int(w, "GamePort");
            auto s = c.query("SELECT id, password_state FROM server WHERE address = ?1 AND "
                             "game_port = ?2",
                             address, port);
            if (!s.step() || !marker.servers.contains(s.i64(0)) || s.text(1) != "needed")
                continue;
            owed.push_back(server_password_secret(store_id, s.i64(0),
                                                  utf8_text(read_old_text(w, "Name").value_or("")),
                                                  address, port, std::move(*password)));
        }
    }
    if (marker.token) {
        auto accounts = read_old_table(*source, "SteamAccounts", {"Id", "SteamId"});
        if (!accounts)
            return err(std::move(accounts).error());
        std::set<std::int64_t> taken_accounts;
        for (const auto& a : *accounts) {
            const auto id = read_old_int(a, "Id");
            const auto steam_id = read_old_int(a, "SteamId");
            if (id && steam_id &&
                c.query_optional<std::int64_t>("SELECT id FROM steam_account WHERE steam_id = ?1",
                                               *steam_id))
                taken_accounts.insert(*id);
        }
        auto settings = read_old_table(*source, "Settings", {"SteamAccountId", "Key", "Value"});
        if (!settings)
            return err(std::move(settings).error());
        constexpr std::string_view prefix = "DiscoverClientAuthToken:";
        for (const auto& row : *settings) {
            const auto key = read_old_nonblank_text(row, "Key");
            auto value = read_old_text(row, "Value");
            const auto account = read_old_int(row, "SteamAccountId");
            if (!key || !key->starts_with(prefix) || !value || value->empty() ||
                (account && !taken_accounts.contains(*account)))
                continue;
            const auto owner = utf8_text(key->substr(prefix.size()));
            owed.push_back({std::nullopt, owner,
                            fmt::format("Tarnik: Discover sign-in ({})", owner), std::move(*value),
                            SecretKind::DiscoverToken});
        }
    }
    return owed;
}

// Blocking: stages the copy, then removes a note left by a run that never
// committed (the transaction writes a fresh one).
DbResult<StagedCopy> stage(const fs::path& source, const fs::path& staging,
                           const std::optional<fs::path>& stale_marker) {
    if (stale_marker) {
        std::error_code ec;
        fs::remove(*stale_marker, ec);
    }
    return stage_previous_database(source, staging);
}

asio::awaitable<DbResult<StagedCopy>> stage_on_pool(fs::path source, fs::path staging,
                                                    std::optional<fs::path> stale_marker) {
    auto work = [source = std::move(source), staging = std::move(staging),
                 marker = std::move(stale_marker)] { return stage(source, staging, marker); };
    auto staged = co_await rt::spawn_blocking(std::move(work));
    if (!staged)
        co_return err(DbError::request_failed());
    co_return std::move(*staged);
}

asio::awaitable<void> delete_staging_on_pool(fs::path staging) {
    auto work = [staging = std::move(staging)] { return delete_takeover_staging_folder(staging); };
    auto deleted = co_await rt::spawn_blocking(std::move(work));
    const DbResult<Unit> r = deleted ? std::move(*deleted) : err(DbError::request_failed());
    if (!r)
        logger()->warn("the takeover's staging copy is left behind; the next takeover clears it "
                       "error={}",
                       r.error().display());
}

asio::awaitable<std::optional<KeyringMarker>> read_marker_on_pool(fs::path file) {
    auto work = [file = std::move(file)] { return read_marker(file); };
    auto m = co_await rt::spawn_blocking(std::move(work));
    co_return m ? std::move(*m) : std::nullopt;
}

asio::awaitable<void> remove_marker_on_pool(fs::path file) {
    auto work = [file = std::move(file)] { remove_marker(file); };
    co_await rt::spawn_blocking(std::move(work));
}

// A start after one that ended between the commit and the keyring: the
// passwords still owed are stored now. False while some stay owed.
asio::awaitable<bool>
finish_interrupted_keyring_step(const std::optional<PreviousDatabase>& previous,
                                const DatabaseService& db, const DataPaths& paths,
                                KeyringMarker marker) {
    const fs::path marker_file = takeover_keyring_marker(paths.data);
    if (!previous) {
        logger()->warn("an interrupted takeover's passwords can't be stored: Tarnik 3's data is "
                       "no longer there");
        co_await remove_marker_on_pool(marker_file);
        co_return true;
    }
    fs::path source = previous->path;
    fs::path staging = paths.takeover;
    std::optional<fs::path> no_marker;
    auto staged = co_await stage_on_pool(std::move(source), staging, std::move(no_marker));
    DbResult<std::vector<PendingSecret>> owed = err(DbError::request_failed());
    if (staged) {
        auto read = [copy = *staged, marker](Connection& c) {
            return secrets_still_owed(c, copy, marker);
        };
        owed = co_await db.read(std::move(read));
    } else {
        owed = err(std::move(staged).error());
    }
    co_await delete_staging_on_pool(std::move(staging));
    if (!owed) {
        logger()->warn("an interrupted takeover's passwords couldn't be stored; the next start "
                       "tries again error={}",
                       owed.error().display());
        co_return false;
    }
    std::vector<std::string> needed;
    const auto count = owed->size();
    const bool recorded = co_await store_secrets(db, std::move(owed).value(), needed);
    logger()->info("an interrupted takeover's passwords were stored secrets={} "
                   "passwords_needed={}",
                   count, needed.size());
    if (recorded)
        co_await remove_marker_on_pool(marker_file);
    co_return recorded;
}

} // namespace

fs::path takeover_keyring_marker(const fs::path& data_folder) {
    return data_folder / "takeover-keyring.pending";
}

asio::awaitable<DbResult<TakeoverOutcome>>
take_over_previous_data(std::optional<PreviousDatabase> previous, const DatabaseService& db,
                        DataPaths paths, TakeoverSecrets secrets) {
    // Runs in one process take turns: they share the staging folder.
    static const rt::Semaphore one_at_a_time(1);
    auto permit = co_await one_at_a_time.acquire();

    TakeoverOutcome outcome;
    auto recorded = co_await has_takeover_record(db);
    if (!recorded)
        co_return err(std::move(recorded).error());
    const fs::path marker_file = takeover_keyring_marker(paths.data);
    if (*recorded) {
        outcome.kind = TakeoverOutcome::Kind::AlreadyTakenOver;
        if (secrets == TakeoverSecrets::Store) {
            auto marker = co_await read_marker_on_pool(marker_file);
            if (marker) {
                const bool done = co_await finish_interrupted_keyring_step(previous, db, paths,
                                                                           std::move(*marker));
                outcome.secrets_pending = !done;
            }
        }
        co_return outcome;
    }
    if (!previous)
        co_return outcome;

    const auto start = std::chrono::steady_clock::now();
    const std::int64_t started_at = now_unix_ms();
    const std::string source_text = utf8_lossy(previous->path.native());
    logger()->info("taking over the 3.x data source={}", source_text);

    const bool store = secrets == TakeoverSecrets::Store;
    std::optional<fs::path> marker;
    if (store)
        marker = marker_file;
    fs::path source = previous->path;
    fs::path staging = paths.takeover;
    auto staged = co_await stage_on_pool(std::move(source), staging, marker);
    DbResult<TransactionAnswer> answer = err(DbError::request_failed());
    if (staged) {
        staged->source_path = source_text;
        PathInput input{paths.data, previous->wine};
        auto transaction = [copy = *staged, input = std::move(input), started_at,
                            marker](Connection& c) {
            return run_takeover_transaction(c, copy, input, started_at, marker);
        };
        answer = co_await db.write_unframed(std::move(transaction));
    } else {
        answer = err(std::move(staged).error());
    }
    co_await delete_staging_on_pool(std::move(staging));

    if (!answer) {
        logger()->error("the 3.x takeover failed; nothing was taken, and it is tried again at the "
                        "next start error={}",
                        answer.error().display());
        co_return err(std::move(answer).error());
    }
    if (answer->already_done) {
        outcome.kind = TakeoverOutcome::Kind::AlreadyTakenOver;
        co_return outcome;
    }

    auto& mapped = answer->mapped;
    outcome.kind = TakeoverOutcome::Kind::TakenOver;
    TakeoverReport& report = outcome.report;
    report.settings_dropped = std::move(mapped.settings_dropped);
    report.unknown_columns = std::move(mapped.unknown_columns);
    report.counts = std::move(mapped.counts);
    report.servers = answer->servers;
    report.groups = answer->groups;
    report.offline_profiles = answer->offline_profiles;
    report.duplicates_merged = mapped.merged_servers;

    if (store) {
        const bool had_secrets = !mapped.secrets.empty();
        const bool recorded_all =
            co_await store_secrets(db, std::move(mapped.secrets), report.passwords_needed);
        // A state that couldn't be recorded stays "needed": the next start
        // stores what is still owed.
        if (had_secrets && recorded_all)
            co_await remove_marker_on_pool(marker_file);
        outcome.secrets_pending = !recorded_all;
    } else {
        outcome.secrets = std::move(mapped.secrets);
    }

    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - start);
    logger()->info("the 3.x takeover completed servers={} groups={} offline_profiles={} "
                   "duplicates_merged={} passwords_needed={} settings_dropped={} "
                   "unknown_columns={} counts={} elapsed_ms={}",
                   report.servers, report.groups, report.offline_profiles, report.duplicates_merged,
                   report.passwords_needed.size(), report.settings_dropped, report.unknown_columns,
                   counts_text(report.counts), elapsed.count());
    co_return outcome;
}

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

DbResult<StagedCopy> stage_previous_database(const fs::path& source, const fs::path& staging) {
    if (auto cleared = delete_takeover_staging_folder(staging); !cleared)
        return err(DbError::io("clearing the takeover's staging folder", staging.string(),
                               cleared.error().os_error));
    std::error_code ec;
    if (staging.has_parent_path())
        fs::create_directories(staging.parent_path(), ec);
    // Private: the copy holds Tarnik 3's passwords in the clear.
    if (ec || ::mkdir(staging.c_str(), S_IRWXU) != 0)
        return err(DbError::io("creating the takeover's staging folder", staging.string(),
                               ec ? ec.message() : os_error(errno)));

    StagedCopy copy;
    copy.staged = staging / "tarnik.db";
    copy.source_path = utf8_lossy(source.native());
    Sha256 hash;
    auto main = copy_regular_file(source, copy.staged, &hash);
    if (!main)
        return err(DbError::io("copying the 3.x database", source.string(), main.error()));
    copy.source_size = *main;
    copy.source_sha256 = hash.hex();

    for (const char* suffix : {"-wal", "-shm"}) {
        fs::path side = source;
        side += suffix;
        struct stat st {};
        if (::lstat(side.c_str(), &st) != 0 && errno == ENOENT)
            continue;
        fs::path to = copy.staged;
        to += suffix;
        if (auto copied = copy_regular_file(side, to, nullptr); !copied)
            return err(DbError::io("copying a 3.x side file", side.string(), copied.error()));
    }
    return copy;
}

DbResult<TransactionAnswer> run_takeover_transaction(Connection& writer, const StagedCopy& staged,
                                                     const PathInput& paths,
                                                     std::int64_t started_at,
                                                     const std::optional<fs::path>& marker) {
    auto opened = open_staged_copy(staged.staged);
    if (!opened)
        return err(std::move(opened).error());
    Connection source = std::move(opened).value();
    if (auto ok = check_source(source); !ok)
        return err(std::move(ok).error());
    if (auto ok = check_server_list(source); !ok)
        return err(std::move(ok).error());
    auto version = read_source_user_version(source);
    if (!version)
        return err(std::move(version).error());

    // The mapping looks its own rows up again and again; a large database's would spill out of
    // the default page cache. The larger cache lasts for this transaction only.
    std::optional<std::int64_t> cache_size;
    try {
        cache_size = writer.query_one<std::int64_t>("PRAGMA cache_size");
    } catch (DbException&) {
    }
    if (cache_size)
        (void)writer.try_exec("PRAGMA cache_size = -65536");
    if (auto b = writer.try_exec("BEGIN IMMEDIATE"); !b) {
        if (cache_size)
            (void)writer.try_exec(fmt::format("PRAGMA cache_size = {}", *cache_size));
        return err(std::move(b).error());
    }
    bool marker_written = false;
    DbResult<TransactionAnswer> r = [&]() -> DbResult<TransactionAnswer> {
        try {
            auto answer = takeover_body(writer, source, staged, paths, *version, started_at);
            if (answer && !answer->already_done && marker && !answer->mapped.secrets.empty()) {
                if (auto written = write_marker(*marker, marker_of(answer->mapped.secrets));
                    !written)
                    return err(std::move(written).error());
                marker_written = true;
            }
            return answer;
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
    if (cache_size)
        (void)writer.try_exec(fmt::format("PRAGMA cache_size = {}", *cache_size));
    if (!r && marker_written)
        remove_marker(*marker);
    return r;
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

DbResult<Unit> delete_takeover_staging_folder(const fs::path& folder) {
    // The shared deletion: by descriptor, never through a link.
    auto removed = rt::remove_tree(folder, {});
    if (!removed)
        return err(DbError::io("deleting the takeover's staging folder", folder.string(),
                               removed.error().text));
    return Unit{};
}

DbResult<std::int64_t> read_source_user_version(Connection& source) {
    try {
        return source.query_one<std::int64_t>("PRAGMA user_version");
    } catch (DbException& e) {
        return err(std::move(e.error));
    }
}

std::int64_t count_table_rows(Connection& c, std::string_view table) {
    return c.query_one<std::int64_t>(fmt::format("SELECT count(*) FROM {}", table));
}

asio::awaitable<DbResult<bool>> mod_backups_inside(const DatabaseService& db, fs::path folder) {
    auto body = [folder = std::move(folder)](Connection& c) -> DbResult<bool> {
        const std::string base = folder.lexically_normal().native();
        auto s = c.prepare("SELECT backup_path FROM mod_backup");
        while (s.step()) {
            const std::string path = fs::path(s.text(0)).lexically_normal().native();
            if (path.size() > base.size() && path.starts_with(base) &&
                (base.ends_with('/') || path[base.size()] == '/'))
                return true;
        }
        return false;
    };
    co_return co_await db.read(std::move(body));
}

DbError missing_server_list_error() {
    return DbError::message("Tarnik 3's database is missing its server list");
}

} // namespace tarnik::db
