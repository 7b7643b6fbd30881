// The takeover's cost on a large Tarnik 3 database (5,000 servers with 10
// mods each, 2,000 settings, 500 offline profiles), against what it can't
// do without: copying the files onto the disk and reading every table of
// the copy once.
// The run should stay within 3 times that; staging, which hashes as it
// copies, within 1.2 times sha256sum of the file. Each benchmark checks
// that its work was done, and the verdicts are printed once, after the
// runs Google Benchmark reports (not its trial runs). Not a test: a missed
// target is reported, not failed. The verdicts go through the shared
// helper, and a run whose work wasn't done ends the program as failed.
//
// The takeover and its floor run in repetitions of a few iterations each,
// shuffled among each other, and each is judged on its repetitions' median:
// the machine's load then weighs on both alike, and a repetition that a
// slow disk sync or a busy neighbour held up moves neither.

#include "db/src/service.hpp"
#include "db/src/takeover.hpp"
#include "db/tests/takeover_fixture.hpp"
#include "rt/bench/reported_runs.hpp"
#include "rt/bench/verdict.hpp"
#include "rt/src/child_process.hpp"
#include "rt/src/unique_fd.hpp"

#include <benchmark/benchmark.h>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/io_context.hpp>
#include <fmt/format.h>
#include <sqlite3.h>

#include <fcntl.h>
#include <unistd.h>

#include <exception>
#include <map>
#include <optional>
#include <random>

namespace {

namespace fs = std::filesystem;
namespace db = tarnik::db;
namespace rt = tarnik::rt;

template <class T>
T run(boost::asio::awaitable<T> a) {
    boost::asio::io_context io;
    std::optional<T> out;
    std::exception_ptr failure;
    auto body = [&out, a = std::move(a)]() mutable -> boost::asio::awaitable<void> {
        auto value = co_await std::move(a);
        out.emplace(std::move(value));
    };
    boost::asio::co_spawn(io, body(), [&](std::exception_ptr e) { failure = e; });
    io.run();
    if (failure)
        std::rethrow_exception(failure);
    return std::move(*out);
}

void run(boost::asio::awaitable<void> a) {
    boost::asio::io_context io;
    std::exception_ptr failure;
    boost::asio::co_spawn(io, std::move(a), [&](std::exception_ptr e) { failure = e; });
    io.run();
    if (failure)
        std::rethrow_exception(failure);
}

fs::path fresh_folder(const std::string& name) {
    std::random_device rd;
    auto p = fs::temp_directory_path() / ("tarnik-bench-" + name + "-" + std::to_string(rd()));
    fs::create_directories(p);
    return p;
}

constexpr std::int64_t kServers = 5000;
constexpr std::int64_t kModsPerServer = 10;
constexpr std::int64_t kSettings = 2000;
constexpr std::int64_t kOfflineProfiles = 500;

std::int64_t taken(const db::TakeoverReport& report, std::string_view table) {
    for (const auto& c : report.counts)
        if (c.source_table == table)
            return c.taken;
    return -1;
}

// The rows of the generated database's servers, mods and offline profiles
// in client.db after the takeover, read from the file on a connection of
// its own; empty when every one is there, else what is missing.
std::string rows_held(const fs::path& file) {
    sqlite3* c = nullptr;
    if (sqlite3_open_v2(file.c_str(), &c, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(c);
        return "client.db doesn't open after the takeover";
    }
    std::string missing;
    const std::pair<const char*, std::int64_t> expected[] = {
        {"server", kServers},
        {"server_last_known", kServers},
        {"server_mod", kServers * kModsPerServer},
        {"offline_profile", kOfflineProfiles}};
    for (const auto& [table, want] : expected) {
        sqlite3_stmt* s = nullptr;
        std::int64_t n = -1;
        const std::string sql = std::string("SELECT count(*) FROM ") + table;
        if (sqlite3_prepare_v2(c, sql.c_str(), -1, &s, nullptr) == SQLITE_OK &&
            sqlite3_step(s) == SQLITE_ROW)
            n = sqlite3_column_int64(s, 0);
        sqlite3_finalize(s);
        if (n != want)
            missing += (missing.empty() ? "client.db holds " : ", ") + std::to_string(n) + " " +
                       table + " rows of " + std::to_string(want);
    }
    sqlite3_close(c);
    return missing;
}

// The generated database, made once for every benchmark.
struct Generated {
    fs::path dir = fresh_folder("takeover");
    fs::path file = dir / "tarnik.db";
    Generated() {
        auto old = db::testing::make_old_database(file);
        db::testing::fill_generated(old, kServers, kModsPerServer, kSettings, kOfflineProfiles);
    }
    ~Generated() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

const Generated& generated() {
    static const Generated g;
    return g;
}

void BM_TakeoverRun(benchmark::State& state) {
    const auto& g = generated();
    for (auto _ : state) {
        state.PauseTiming();
        const fs::path dir = fresh_folder("run");
        auto opened = run(db::open_database_service(dir / "client.db", 1));
        if (!opened) {
            state.SkipWithError(opened.error().display().c_str());
            break;
        }
        db::DataPaths paths{dir, dir, dir, dir / "takeover"};
        state.ResumeTiming();
        auto outcome =
            run(db::take_over_previous_data(db::PreviousDatabase{g.file, std::nullopt}, *opened,
                                            paths, db::TakeoverSecrets::HandBack));
        state.PauseTiming();
        if (!outcome || outcome->kind != db::TakeoverOutcome::Kind::TakenOver ||
            outcome->report.servers != kServers ||
            outcome->report.offline_profiles != kOfflineProfiles ||
            taken(outcome->report, "ServerMods") != kServers * kModsPerServer ||
            taken(outcome->report, "Settings") <= 0)
            state.SkipWithError("the takeover didn't report what the database holds");
        run(db::stop_database_service(std::move(*opened)));
        // What the report says is in client.db must be there, committed.
        if (const auto held = rows_held(dir / "client.db"); !held.empty())
            state.SkipWithError(held.c_str());
        std::error_code ec;
        fs::remove_all(dir, ec);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_TakeoverRun)->Unit(benchmark::kMillisecond)->Iterations(2)->Repetitions(5);

// The floor: the files copied and on the disk, and every value of every
// table read once. The takeover can't answer before what it took is on
// the disk (Tarnik 3's files may go once it has), so its run always holds
// one sync of about the database's size, whose time is the disk's and
// swings with what else the machine writes; a copy left in the page cache
// would leave that wait out of the floor alone, and the ratio would
// measure the disk's load rather than the takeover.
void BM_CopyAndReadEveryTable(benchmark::State& state) {
    const auto& g = generated();
    for (auto _ : state) {
        state.PauseTiming();
        const fs::path dir = fresh_folder("copy");
        state.ResumeTiming();
        fs::copy_file(g.file, dir / "tarnik.db");
        if (rt::UniqueFd copy(::open((dir / "tarnik.db").c_str(), O_RDONLY | O_CLOEXEC));
            !copy || ::fdatasync(copy.get()) != 0)
            state.SkipWithError("the copy couldn't be synced to the disk");
        sqlite3* c = nullptr;
        // Opened as the takeover opens its source: one thread per
        // connection, so neither side pays SQLite's own locking.
        sqlite3_open_v2((dir / "tarnik.db").c_str(), &c,
                        SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
        std::vector<std::string> tables;
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(c, "SELECT name FROM sqlite_master WHERE type = 'table'", -1, &s,
                           nullptr);
        while (sqlite3_step(s) == SQLITE_ROW)
            tables.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
        sqlite3_finalize(s);
        std::size_t bytes = 0;
        std::int64_t rows = 0;
        for (const auto& t : tables) {
            sqlite3_prepare_v2(c, ("SELECT * FROM \"" + t + "\"").c_str(), -1, &s, nullptr);
            while (sqlite3_step(s) == SQLITE_ROW) {
                ++rows;
                // Each value taken as the takeover takes it: a text or a
                // blob copied out, a number read as its type.
                for (int i = 0; i < sqlite3_column_count(s); ++i) {
                    switch (sqlite3_column_type(s, i)) {
                    case SQLITE_TEXT:
                        bytes +=
                            std::string(reinterpret_cast<const char*>(sqlite3_column_text(s, i)),
                                        static_cast<std::size_t>(sqlite3_column_bytes(s, i)))
                                .size();
                        break;
                    case SQLITE_BLOB: {
                        const auto* blob = static_cast<const char*>(sqlite3_column_blob(s, i));
                        bytes += std::string(blob, blob + sqlite3_column_bytes(s, i)).size();
                        break;
                    }
                    case SQLITE_FLOAT:
                        bytes += static_cast<std::size_t>(sqlite3_column_double(s, i) != 0);
                        break;
                    default:
                        bytes += static_cast<std::size_t>(sqlite3_column_int64(s, i) != 0);
                    }
                }
            }
            sqlite3_finalize(s);
        }
        sqlite3_close(c);
        benchmark::DoNotOptimize(bytes);
        state.PauseTiming();
        if (rows < kServers * (1 + kModsPerServer) + kSettings + kOfflineProfiles)
            state.SkipWithError("not every row of the copy was read");
        std::error_code ec;
        fs::remove_all(dir, ec);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CopyAndReadEveryTable)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(5);

void BM_Staging(benchmark::State& state) {
    const auto& g = generated();
    const fs::path dir = fresh_folder("stage");
    const auto size = static_cast<std::int64_t>(fs::file_size(g.file));
    for (auto _ : state) {
        auto staged = db::stage_previous_database(g.file, dir / "takeover");
        if (!staged) {
            state.SkipWithError(staged.error().display().c_str());
            break;
        }
        if (staged->source_size != size || staged->source_sha256.size() != 64 ||
            fs::file_size(staged->staged) != static_cast<std::uintmax_t>(size)) {
            state.SkipWithError("the staged copy isn't the whole database");
            break;
        }
        benchmark::DoNotOptimize(staged);
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
}
BENCHMARK(BM_Staging)->Unit(benchmark::kMillisecond);

void BM_Sha256sum(benchmark::State& state) {
    const auto& g = generated();
    tarnik::rt::ChildOptions options;
    options.program = "sha256sum";
    options.search_path = true;
    options.args = {g.file.string()};
    options.std_out = tarnik::rt::ChildStream::null();
    for (auto _ : state) {
        auto exit = tarnik::rt::run_child(options);
        if (!exit || !exit->success())
            state.SkipWithError("sha256sum didn't run");
    }
}
BENCHMARK(BM_Sha256sum)->Unit(benchmark::kMillisecond);

using tarnik::bench::ReportedRuns;

// One verdict for a figure whose benchmarks both ran: its ratio to the
// floor, with both times; a benchmark that ran and didn't do its work is
// said to be not done instead.
void judge_ratio(const ReportedRuns& runs, const std::string& what, const char* measured,
                 const char* floor, double target) {
    namespace bench = tarnik::bench;
    for (const char* name : {measured, floor})
        if (runs.ran(name) && !runs.seconds(name)) {
            bench::not_done(what, std::string(name) + " didn't do its work");
            return;
        }
    const auto m = runs.median_seconds(measured);
    const auto f = runs.median_seconds(floor);
    if (!m || !f || *f <= 0)
        return;
    bench::report({.what = what,
                   .value = *m / *f,
                   .target = bench::at_most(target),
                   .unit = "x",
                   .detail = fmt::format("{:.1f} ms against {:.1f} ms", *m * 1000, *f * 1000)});
}

} // namespace

int main(int argc, char** argv) {
    // Repetitions shuffled (see the top); a flag given on the command line
    // comes after this one and wins.
    std::vector<char*> args(argv, argv + argc);
    std::string interleaving = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, interleaving.data());
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data()))
        return 1;
    ReportedRuns runs;
    benchmark::RunSpecifiedBenchmarks(&runs);
    judge_ratio(runs,
                "takeover of 5,000 servers (10 mods each, 2,000 settings, 500 offline profiles), "
                "against copying the files and reading every table",
                "BM_TakeoverRun", "BM_CopyAndReadEveryTable", 3.0);
    judge_ratio(runs, "staging the copy, hashed as it is copied, against sha256sum of the file",
                "BM_Staging", "BM_Sha256sum", 1.2);
    benchmark::Shutdown();
    // A benchmark whose work wasn't done ends the run as failed.
    return tarnik::bench::finish();
}
