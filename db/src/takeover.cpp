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
#include <future>
#include <memory>
#include <set>
#include <system_error>

namespace tarnik::db {

namespace asio = boost::asio;
namespace fs = std::filesystem;

namespace {

// A copied file may be at most this long: the database of years of use is
// a few megabytes.
constexpr std::int64_t kMaxCopiedBytes = std::int64_t{256} << 20;

const std::shared_ptr<spdlog::logger>& takeover_log() {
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

// The staged copy (open_old_copy), its failure said as the takeover says it.
DbResult<Connection> open_staged_copy(const fs::path& path) {
    auto opened = open_old_copy(path.string());
    if (!opened)
        return err(cannot_open(opened.error()));
    return opened;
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

// The writer's settings for the takeover's one transaction, put back as
// they were when it has ended.
//  - The mapping looks its own rows up again and again; a large database's
//    would spill out of the default page cache.
//  - Its rows refer to rows it has just written: a reference is checked
//    once for all of them before the commit (the body's last step), not
//    for each row as it goes in, where a row added to a table that others
//    refer to has SQLite look through each of those tables in turn.
//  - Its commit reaches the disk before the run goes on: Tarnik 3's files
//    may be deleted once it has answered, so the write-ahead log is
//    synced at the commit (the usual setting leaves that to a checkpoint),
//    and the commit copies nothing back into client.db itself: a later
//    checkpoint does that, as for any other write.
class TransactionSettings {
public:
    explicit TransactionSettings(Connection& c) : c_(c) {
        for (auto& s : settings_) {
            try {
                s.was = c_.query_one<std::int64_t>(fmt::format("PRAGMA {}", s.name));
            } catch (DbException&) {
                continue;
            }
            (void)c_.try_exec(fmt::format("PRAGMA {} = {}", s.name, s.during));
        }
    }
    TransactionSettings(const TransactionSettings&) = delete;
    TransactionSettings& operator=(const TransactionSettings&) = delete;
    ~TransactionSettings() {
        for (const auto& s : settings_)
            if (s.was)
                (void)c_.try_exec(fmt::format("PRAGMA {} = {}", s.name, *s.was));
    }

private:
    struct Setting {
        const char* name;
        std::int64_t during;
        std::optional<std::int64_t> was;
    };
    Connection& c_;
    Setting settings_[4] = {{"cache_size", -65536, std::nullopt},
                            {"foreign_keys", 0, std::nullopt},
                            {"synchronous", 2, std::nullopt}, // FULL
                            {"wal_autocheckpoint", 0, std::nullopt}};
};

// One row of PRAGMA foreign_key_check: a reference to a row that isn't there.
struct BrokenReference {
    std::string table;
    std::int64_t rowid = 0;
    std::string parent;
    std::int64_t key = 0;
    auto operator<=>(const BrokenReference&) const = default;
};

std::set<BrokenReference> broken_references(Connection& c) {
    std::set<BrokenReference> out;
    auto q = c.prepare("PRAGMA foreign_key_check");
    while (q.step())
        out.insert({q.text(0), q.is_null(1) ? 0 : q.i64(1), q.text(2), q.i64(3)});
    return out;
}

// Inside the writer's open transaction: everything but COMMIT.
DbResult<TransactionAnswer> takeover_body(Connection& writer, Connection& source,
                                          const StagedCopy& staged, const PathInput& paths,
                                          std::int64_t source_version, std::int64_t started_at,
                                          bool keyring_step_follows) {
    TransactionAnswer answer;
    auto recorded = query_takeover_record(writer);
    if (!recorded)
        return err(std::move(recorded).error());
    if (*recorded) {
        answer.already_done = true;
        return answer;
    }
    // What client.db got wrong before the takeover is not the takeover's
    // to answer for.
    const auto broken_before = broken_references(writer);
    auto mapped = map_old_core_tables(source, writer, paths);
    if (!mapped)
        return err(std::move(mapped).error());
    answer.mapped = std::move(mapped).value();

    // The settings mapping wrote overlay_setting after the schema's own
    // carry of old overlay texts; the same statement takes the new ones.
    writer.exec(overlay_carry_statement());

    // With passwords still to go into the keyring, the keyring step's end
    // stays open until they are there.
    const std::int64_t finished_at = now_unix_ms();
    const bool keyring_owed = keyring_step_follows && !answer.mapped.secrets.empty();
    writer.execute("INSERT INTO takeover (source_path, source_user_version, source_sha256, "
                   "source_size, started_at, finished_at, keyring_done_at) "
                   "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)",
                   staged.source_path, source_version, staged.source_sha256, staged.source_size,
                   started_at, finished_at,
                   keyring_owed ? std::nullopt : std::optional<std::int64_t>(finished_at));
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
    // The references were not checked row by row (see TransactionSettings):
    // they are all checked here, before anything is committed.
    for (const auto& broken : broken_references(writer))
        if (!broken_before.contains(broken))
            throw DbException(DbError::message(
                fmt::format("a taken {} row refers to a {} row that isn't there, so nothing was "
                            "brought over",
                            broken.table, broken.parent)));
    return answer;
}

std::string counts_text(const std::vector<TakeoverCount>& counts) {
    std::vector<std::string> parts;
    for (const auto& c : counts)
        parts.push_back(
            fmt::format("{}: {} taken, {} dropped", c.source_table, c.taken, c.dropped));
    return fmt::format("{}", parts);
}

// What became of the secrets handed to the keyring.
struct SecretsKept {
    std::size_t kept = 0;
    std::size_t refused = 0;      // no keyring could hold them
    std::size_t not_recorded = 0; // a server's state couldn't be written
    bool all_kept() const { return refused == 0 && not_recorded == 0; }
};

// Puts each secret into the keyring and records the outcome on its server:
// "stored", or "ask" (its name then joins `needed`). A keyring or database
// failure costs that one secret; the others still go. A secret the keyring
// refused is not kept: Tarnik 3's copy is then its only one.
asio::awaitable<SecretsKept> store_secrets(const DatabaseService& db,
                                           std::vector<PendingSecret> secrets,
                                           std::vector<std::string>& needed) {
    SecretsKept outcome;
    for (auto& s : secrets) {
        const auto kind = s.kind;
        const auto server = s.server;
        auto owner = utf8_text(std::move(s.owner));
        auto label = utf8_text(std::move(s.label));
        auto secret = std::move(s.secret);
        auto stored =
            store_secret_or_warn(kind, std::move(owner), std::move(label), std::move(secret));
        const bool refused = co_await std::move(stored);
        if (refused)
            ++outcome.refused;
        if (!server) {
            if (!refused)
                ++outcome.kept;
            continue;
        }
        const auto state = refused ? PasswordState::Ask : PasswordState::Stored;
        const std::int64_t id = *server;
        auto recorded = co_await set_taken_password_state(db, id, state);
        if (!recorded) {
            ++outcome.not_recorded;
            takeover_log()->warn("a taken password's state couldn't be recorded server={} error={}",
                                 id, recorded.error().display());
            continue;
        }
        if (refused)
            needed.push_back(std::move(recorded).value());
        else
            ++outcome.kept;
    }
    co_return outcome;
}

void warn_secrets_wait(std::size_t waiting) {
    takeover_log()->warn("{} of Tarnik 3's passwords wait for a desktop keyring; Tarnik 3's files "
                         "stay, the only copy of them, and the next start tries again",
                         waiting);
}

// The passwords that an interrupted run queued and never stored, read
// again from a fresh copy of Tarnik 3's database: those of the servers it
// saved whose password is still "needed", and the Discover tokens.
DbResult<std::vector<PendingSecret>> secrets_still_owed(Connection& c, const StagedCopy& staged) {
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
    auto rows = read_old_table(
        *source, "Servers",
        {"Id", "Name", "IpAddress", "GamePort", "Password", "LastPlayed", "CreatedAt"});
    if (!rows)
        return err(std::move(rows).error());
    const auto store_id = read_store_id(c);
    // "needed": the start ended before the keyring was asked; "ask": no
    // keyring could hold it then. Any other state is the user's own since.
    auto find = c.prepare("SELECT id, password_state FROM server WHERE address = ?1 AND "
                          "game_port = ?2");
    for (const auto& g : group_old_servers(*rows)) {
        const OldRow& w = (*rows)[g.winner];
        auto password = read_old_nonblank_text(w, "Password");
        if (!password)
            continue;
        const auto address =
            utf8_text(std::string(trim_unicode_space(*read_old_text(w, "IpAddress"))));
        const auto port = *read_old_int(w, "GamePort");
        find.reset();
        find.bind_all(address, port);
        if (!find.step() || (find.text(1) != "needed" && find.text(1) != "ask"))
            continue;
        owed.push_back(server_password_secret(store_id, find.i64(0),
                                              utf8_text(read_old_text(w, "Name").value_or("")),
                                              address, port, std::move(*password)));
    }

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
    for (const auto& row : *settings) {
        const auto key = read_old_nonblank_text(row, "Key");
        auto value = read_old_text(row, "Value");
        const auto account = read_old_int(row, "SteamAccountId");
        if (!key || !value || (account && !taken_accounts.contains(*account)))
            continue;
        // Put in again when it was there already: its owner is Tarnik 3's,
        // which no sign-in of this store uses.
        if (auto token = discover_token_secret(*key, std::move(*value)))
            owed.push_back(std::move(*token));
    }
    return owed;
}

asio::awaitable<DbResult<StagedCopy>> stage_on_pool(fs::path source, fs::path staging) {
    auto work = [source = std::move(source), staging = std::move(staging)] {
        return stage_previous_database(source, staging);
    };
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
        takeover_log()->warn(
            "the takeover's staging copy is left behind; the next takeover clears it "
            "error={}",
            r.error().display());
}

// True when a takeover was recorded whose passwords never all reached the
// keyring.
asio::awaitable<DbResult<bool>> keyring_step_owed(const DatabaseService& db) {
    auto body = [](Connection& c) -> DbResult<bool> {
        return c
            .query_optional<std::int64_t>(
                "SELECT id FROM takeover WHERE keyring_done_at IS NULL LIMIT 1")
            .has_value();
    };
    co_return co_await db.read(std::move(body));
}

// Records the keyring step's end; false (after a warning) when it couldn't.
asio::awaitable<bool> record_keyring_step_done(const DatabaseService& db) {
    auto body = [](Connection& c) -> DbResult<Unit> {
        c.execute("UPDATE takeover SET keyring_done_at = ?1 WHERE keyring_done_at IS NULL",
                  now_unix_ms());
        return Unit{};
    };
    auto done = co_await db.write(std::move(body));
    if (!done)
        takeover_log()->warn(
            "the end of the takeover's keyring step couldn't be recorded; the next "
            "start tries again error={}",
            done.error().display());
    co_return done.ok();
}

// A start after one that ended between the commit and the keyring: the
// passwords still owed are stored now. False while some stay owed.
asio::awaitable<bool>
finish_interrupted_keyring_step(const std::optional<PreviousDatabase>& previous,
                                const DatabaseService& db, const DataPaths& paths) {
    if (!previous) {
        takeover_log()->warn(
            "an interrupted takeover's passwords can't be stored: Tarnik 3's data is "
            "no longer there");
        co_return co_await record_keyring_step_done(db);
    }
    fs::path source = previous->path;
    fs::path staging = paths.takeover;
    auto staged = co_await stage_on_pool(std::move(source), staging);
    DbResult<std::vector<PendingSecret>> owed = err(DbError::request_failed());
    if (staged) {
        auto read = [copy = *staged](Connection& c) { return secrets_still_owed(c, copy); };
        owed = co_await db.read(std::move(read));
    } else {
        owed = err(std::move(staged).error());
    }
    co_await delete_staging_on_pool(std::move(staging));
    if (!owed) {
        takeover_log()->warn(
            "an interrupted takeover's passwords couldn't be stored; the next start "
            "tries again error={}",
            owed.error().display());
        co_return false;
    }
    std::vector<std::string> needed;
    const auto count = owed->size();
    const auto kept = co_await store_secrets(db, std::move(owed).value(), needed);
    if (!kept.all_kept()) {
        warn_secrets_wait(kept.refused + kept.not_recorded);
        co_return false;
    }
    takeover_log()->info("an interrupted takeover's passwords were stored secrets={} "
                         "passwords_needed={}",
                         count, needed.size());
    co_return co_await record_keyring_step_done(db);
}

} // namespace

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
    const bool store = secrets == TakeoverSecrets::Store;
    if (*recorded || !previous) {
        if (*recorded)
            outcome.kind = TakeoverOutcome::Kind::AlreadyTakenOver;
        if (*recorded && store) {
            auto asking = keyring_step_owed(db);
            auto owed = co_await std::move(asking);
            if (owed && *owed) {
                auto finishing = finish_interrupted_keyring_step(previous, db, paths);
                const bool done = co_await std::move(finishing);
                outcome.secrets_pending = !done;
            } else {
                // An answer that couldn't be had keeps Tarnik 3's files for now.
                outcome.secrets_pending = !owed;
            }
        }
        // A copy that an interrupted run left behind holds passwords in the
        // clear: it goes at every start.
        auto clearing = delete_staging_on_pool(paths.takeover);
        co_await std::move(clearing);
        co_return outcome;
    }

    const auto start = std::chrono::steady_clock::now();
    const std::int64_t started_at = now_unix_ms();
    const std::string source_text = utf8_lossy(previous->path.native());
    takeover_log()->info("taking over the 3.x data source={}", source_text);

    fs::path source = previous->path;
    fs::path staging = paths.takeover;
    auto staged = co_await stage_on_pool(std::move(source), staging);
    DbResult<TransactionAnswer> answer = err(DbError::request_failed());
    if (staged) {
        staged->source_path = source_text;
        PathInput input{paths.data, previous->wine};
        auto transaction = [copy = *staged, input = std::move(input), started_at,
                            store](Connection& c) {
            return run_takeover_transaction(c, copy, input, started_at, store);
        };
        answer = co_await db.write_unframed(std::move(transaction));
    } else {
        answer = err(std::move(staged).error());
    }
    co_await delete_staging_on_pool(std::move(staging));

    if (!answer) {
        takeover_log()->error(
            "the 3.x takeover failed; nothing was taken, and it is tried again at the "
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
    report.values_changed = std::move(mapped.values_changed);
    report.counts = std::move(mapped.counts);
    report.servers = answer->servers;
    report.groups = answer->groups;
    report.offline_profiles = answer->offline_profiles;
    report.duplicates_merged = mapped.merged_servers;

    if (store && !mapped.secrets.empty()) {
        auto storing = store_secrets(db, std::move(mapped.secrets), report.passwords_needed);
        const auto kept = co_await std::move(storing);
        // A secret no keyring took, or a state that couldn't be recorded,
        // keeps the keyring step open: the next start stores what is still
        // owed, and Tarnik 3's files stay until then.
        bool done = kept.all_kept();
        if (done) {
            auto recording = record_keyring_step_done(db);
            done = co_await std::move(recording);
        } else {
            warn_secrets_wait(kept.refused + kept.not_recorded);
        }
        outcome.secrets_pending = !done;
    } else if (!store) {
        outcome.secrets = std::move(mapped.secrets);
    }

    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - start);
    takeover_log()->info("the 3.x takeover completed servers={} groups={} offline_profiles={} "
                         "duplicates_merged={} passwords_needed={} settings_dropped={} "
                         "unknown_columns={} values_changed={} counts={} elapsed_ms={}",
                         report.servers, report.groups, report.offline_profiles,
                         report.duplicates_merged, report.passwords_needed.size(),
                         report.settings_dropped, report.unknown_columns, report.values_changed,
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
                                                     bool keyring_step_follows) {
    auto opened = open_staged_copy(staged.staged);
    if (!opened)
        return err(std::move(opened).error());
    Connection source = std::move(opened).value();

    // Every page of the copy is checked on a connection of its own while
    // the mapping reads and writes: nothing is committed before the check
    // has passed, and a check that failed is what the run reports, as if
    // it had run first.
    auto checking = std::async(std::launch::async, [file = staged.staged]() -> DbResult<Unit> {
        auto c = open_staged_copy(file);
        if (!c)
            return err(std::move(c).error());
        return check_source(*c);
    });
    auto checked = [&checking, done = std::optional<DbResult<Unit>>()]() mutable {
        if (!done)
            done.emplace(checking.get());
        return *done;
    };
    auto fails = [&](DbError e) -> DbResult<TransactionAnswer> {
        auto ok = checked();
        return err(ok ? std::move(e) : std::move(ok).error());
    };
    if (auto ok = check_server_list(source); !ok)
        return fails(std::move(ok).error());
    auto version = read_source_user_version(source);
    if (!version)
        return fails(std::move(version).error());

    const TransactionSettings settings(writer);
    if (auto b = writer.try_exec("BEGIN IMMEDIATE"); !b)
        return fails(std::move(b).error());
    DbResult<TransactionAnswer> r = [&]() -> DbResult<TransactionAnswer> {
        try {
            return takeover_body(writer, source, staged, paths, *version, started_at,
                                 keyring_step_follows);
        } catch (DbException& e) {
            return err(std::move(e.error));
        }
    }();
    if (auto ok = checked(); !ok) {
        r = err(std::move(ok).error());
    } else if (r && !r->already_done) {
        if (auto cm = writer.try_exec("COMMIT"); !cm)
            r = err(std::move(cm).error());
    }
    if (!writer.autocommit())
        (void)writer.try_exec("ROLLBACK");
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

asio::awaitable<DbResult<bool>> taken_paths_inside(const DatabaseService& db, fs::path folder) {
    auto body = [folder = std::move(folder)](Connection& c) -> DbResult<bool> {
        // Every path column the takeover fills: a Tarnik 3 path on its C:
        // drive lies in the prefix.
        static constexpr std::string_view kPaths =
            "SELECT p FROM (SELECT backup_path AS p FROM mod_backup "
            "UNION ALL SELECT profile_path FROM steam_account "
            "UNION ALL SELECT profile_path FROM server_profile_choice "
            "UNION ALL SELECT profile_path FROM group_profile_choice "
            "UNION ALL SELECT profile_path FROM offline_profile "
            "UNION ALL SELECT local_path FROM offline_profile_mod "
            "UNION ALL SELECT steam FROM path_setting UNION ALL SELECT dayz FROM path_setting "
            "UNION ALL SELECT profiles FROM path_setting "
            "UNION ALL SELECT enhanced_profiles FROM path_setting "
            "UNION ALL SELECT directory FROM mod_backup_setting "
            "UNION ALL SELECT export_directory FROM app_setting) WHERE p IS NOT NULL";
        const std::string base = folder.lexically_normal().native();
        try {
            auto s = c.prepare(kPaths);
            while (s.step()) {
                const fs::path path = fs::path(s.text(0)).lexically_normal();
                const std::string& text = path.native();
                std::error_code ec;
                // Only what is there can be lost.
                if (text.starts_with(base) &&
                    (text.size() == base.size() || base.ends_with('/') ||
                     text[base.size()] == '/') &&
                    fs::exists(path, ec))
                    return true;
            }
        } catch (DbException& e) {
            return err(std::move(e.error));
        }
        return false;
    };
    co_return co_await db.read(std::move(body));
}

DbError missing_server_list_error() {
    return DbError::message("Tarnik 3's database is missing its server list");
}

} // namespace tarnik::db
