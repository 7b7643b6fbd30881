// The takeover's cost on a large Tarnik 3 database (5,000 servers with 10
// mods each, 2,000 settings, 500 offline profiles), against what it can't
// do without: copying the files and reading every table of the copy once.
// The run should stay within 3 times that; staging, which hashes as it
// copies, within 1.2 times sha256sum of the file. Each benchmark checks
// that its work was done, and the verdicts are printed once, after the
// runs Google Benchmark reports (not its trial runs). Not a test: a missed
// target is reported, not failed.

#include "db/src/service.hpp"
#include "db/src/takeover.hpp"
#include "db/tests/takeover_fixture.hpp"
#include "rt/src/child_process.hpp"

#include <benchmark/benchmark.h>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/io_context.hpp>
#include <sqlite3.h>

#include <unistd.h>

#include <cstdio>
#include <exception>
#include <map>
#include <optional>
#include <random>

namespace {

namespace fs = std::filesystem;
namespace db = tarnik::db;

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
            state.SkipWithError("the takeover didn't take what the database holds");
        run(db::stop_database_service(std::move(*opened)));
        std::error_code ec;
        fs::remove_all(dir, ec);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_TakeoverRun)->Unit(benchmark::kMillisecond);

// The floor: the files copied, and every value of every table read once.
void BM_CopyAndReadEveryTable(benchmark::State& state) {
    const auto& g = generated();
    for (auto _ : state) {
        state.PauseTiming();
        const fs::path dir = fresh_folder("copy");
        state.ResumeTiming();
        fs::copy_file(g.file, dir / "tarnik.db");
        sqlite3* c = nullptr;
        sqlite3_open_v2((dir / "tarnik.db").c_str(), &c, SQLITE_OPEN_READONLY, nullptr);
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
                for (int i = 0; i < sqlite3_column_count(s); ++i) {
                    if (sqlite3_column_type(s, i) == SQLITE_TEXT)
                        bytes +=
                            std::string(reinterpret_cast<const char*>(sqlite3_column_text(s, i)),
                                        static_cast<std::size_t>(sqlite3_column_bytes(s, i)))
                                .size();
                    else
                        bytes += static_cast<std::size_t>(sqlite3_column_int64(s, i) != 0);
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
BENCHMARK(BM_CopyAndReadEveryTable)->Unit(benchmark::kMillisecond);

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

// The runs Google Benchmark reports, by benchmark: their time per
// iteration, and whether one found that its work wasn't done.
class ReportedRuns : public benchmark::ConsoleReporter {
public:
    ReportedRuns() : ConsoleReporter(::isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const auto& r : runs) {
            if (r.run_type != Run::RT_Iteration)
                continue;
            auto& f = figures_[r.run_name.function_name];
            f.failed |= r.error_occurred;
            f.seconds += r.real_accumulated_time;
            f.iterations += static_cast<double>(r.iterations);
        }
    }
    // Seconds per iteration; none when it didn't run or didn't do its work.
    std::optional<double> seconds(const std::string& name) const {
        const auto it = figures_.find(name);
        if (it == figures_.end() || it->second.failed || it->second.iterations <= 0)
            return std::nullopt;
        return it->second.seconds / it->second.iterations;
    }
    bool any_failed() const {
        for (const auto& [name, f] : figures_)
            if (f.failed)
                return true;
        return false;
    }

private:
    struct Figure {
        double seconds = 0;
        double iterations = 0;
        bool failed = false;
    };
    std::map<std::string, Figure> figures_;
};

// One line per figure whose benchmarks both ran: its time, its ratio to
// the floor, the target and the verdict.
void print_ratio(const ReportedRuns& runs, const char* what, const char* measured,
                 const char* floor_what, const char* floor, double target) {
    const auto m = runs.seconds(measured);
    const auto f = runs.seconds(floor);
    if (!m || !f || *f <= 0)
        return;
    const double ratio = *m / *f;
    std::printf("result: %s: %.0f ms, %.2f x %s (%.1f ms) (target <= %g): %s\n", what, *m * 1000,
                ratio, floor_what, *f * 1000, target, ratio <= target ? "met" : "missed");
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    ReportedRuns runs;
    benchmark::RunSpecifiedBenchmarks(&runs);
    print_ratio(runs,
                "takeover of 5,000 servers (10 mods each, 2,000 settings, 500 offline profiles)",
                "BM_TakeoverRun", "copying the files and reading every table",
                "BM_CopyAndReadEveryTable", 3.0);
    print_ratio(runs, "staging the copy, hashed as it is copied", "BM_Staging",
                "sha256sum of the file", "BM_Sha256sum", 1.2);
    benchmark::Shutdown();
    // A benchmark whose work wasn't done ends the run as failed.
    return runs.any_failed() ? 1 : 0;
}
