// Exporting a large setup: 5,000 saved servers (each with its last known
// state and a few mods) and 300 offline profiles, against a plain copy of
// client.db. The target is an export within 3 times the copy. Deriving the
// passwords' key with scrypt is a fixed cost whatever the setup's size, so
// it is measured apart: a fraction of a second (target 1 s). Each
// benchmark checks that its work was done, and the verdicts are printed
// once, after the runs Google Benchmark reports (not its trial runs).

#include "app/src/backup/export.hpp"
#include "app/src/backup/setup_secrets.hpp"
#include "db/src/sqlite.hpp"
#include "db/tests/support.hpp"

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>

using namespace tarnik;

namespace {

constexpr int servers = 5000;
constexpr int profiles = 300;

struct Store {
    db::test::TempDir dir;
    db::DataPaths paths{dir / "data", dir / "state", dir / "cache", dir / "cache" / "takeover"};
    db::DatabaseService db;

    Store() {
        for (const auto& folder : {paths.data, paths.state, paths.cache})
            std::filesystem::create_directories(folder);
        db = db::test::open_service(paths.database());
        auto c = db::Connection::open(paths.database().string(), db::kOpenReadWrite).value();
        c.exec("BEGIN");
        auto server = c.prepare("INSERT INTO server (id, address, game_port, name, notes, "
                                "created_at) VALUES (?1, ?2, ?3, ?4, ?5, 1)");
        auto known =
            c.prepare("INSERT INTO server_last_known (server_id, map, players, "
                      "max_players, version) VALUES (?1, 'chernarusplus', 40, 60, '1.26')");
        auto mod = c.prepare("INSERT INTO server_mod (server_id, load_order, workshop_id, name) "
                             "VALUES (?1, ?2, ?3, ?4)");
        for (int i = 1; i <= servers; ++i) {
            server.reset();
            server.bind_all(std::int64_t{i}, fmt::format("198.51.{}.{}", i / 250, i % 250 + 1),
                            2302 + i % 50, fmt::format("Server {} | PvE | 1PP | Trader", i),
                            std::string("notes about this server"));
            server.run();
            known.reset();
            known.bind_all(std::int64_t{i});
            known.run();
            for (int m = 0; m < 5; ++m) {
                mod.reset();
                mod.bind_all(std::int64_t{i}, m, std::int64_t{1559212036 + m + i % 40},
                             fmt::format("Mod {}", m));
                mod.run();
            }
        }
        auto profile = c.prepare("INSERT INTO offline_profile (id, name, extra_args, created_at) "
                                 "VALUES (?1, ?2, '-doLogs', 1)");
        auto profile_mod = c.prepare("INSERT INTO offline_profile_mod (profile_id, sort_order, "
                                     "workshop_id) VALUES (?1, ?2, ?3)");
        for (int p = 1; p <= profiles; ++p) {
            profile.reset();
            profile.bind_all(std::int64_t{p}, fmt::format("Profile {}", p));
            profile.run();
            for (int m = 0; m < 10; ++m) {
                profile_mod.reset();
                profile_mod.bind_all(std::int64_t{p}, m, std::int64_t{1559212036 + m});
                profile_mod.run();
            }
        }
        c.exec("INSERT INTO player_name (name) VALUES ('Survivor'), ('Bob')");
        c.exec("COMMIT");
        // The copy below is of the whole database, not of a file whose
        // newest pages are still in the write-ahead log.
        c.exec("PRAGMA wal_checkpoint(TRUNCATE)");
    }
};

Store& store() {
    static Store s;
    return s;
}

void BM_PlainCopyOfClientDb(benchmark::State& bench) {
    auto& s = store();
    const auto target = s.dir / "copy.db";
    const auto size = std::filesystem::file_size(s.paths.database());
    for (auto _ : bench) {
        std::filesystem::copy_file(s.paths.database(), target,
                                   std::filesystem::copy_options::overwrite_existing);
        if (std::filesystem::file_size(target) != size) {
            bench.SkipWithError("the copy isn't the whole of client.db");
            break;
        }
    }
    bench.counters["bytes"] = static_cast<double>(size);
}
BENCHMARK(BM_PlainCopyOfClientDb)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ExportWithoutPasswords(benchmark::State& bench) {
    auto& s = store();
    for (auto _ : bench) {
        auto r = db::test::run(app::backup::export_setup_file(
            s.db, app::backup::ExportRequest{s.dir / "setup.tnk", s.paths, "", 0, std::nullopt}));
        if (!r) {
            bench.SkipWithError(r.error().c_str());
            break;
        }
        if (r->counts.servers != servers || r->counts.offline_profiles != profiles ||
            std::filesystem::file_size(s.dir / "setup.tnk") <
                std::filesystem::file_size(s.paths.database()) / 2) {
            bench.SkipWithError("the setup file doesn't hold the setup");
            break;
        }
    }
}
BENCHMARK(BM_ExportWithoutPasswords)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PassphraseKey(benchmark::State& bench) {
    for (auto _ : bench) {
        auto sealer = app::backup::SecretSealer::make("correct horse battery");
        if (!sealer || !sealer->seal(1, "hunter2")) {
            bench.SkipWithError("no key was made from the passphrase");
            break;
        }
        benchmark::DoNotOptimize(sealer);
    }
}
BENCHMARK(BM_PassphraseKey)->Unit(benchmark::kMillisecond)->UseRealTime();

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

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    ReportedRuns runs;
    benchmark::RunSpecifiedBenchmarks(&runs);
    const auto copy = runs.seconds("BM_PlainCopyOfClientDb");
    if (const auto exported = runs.seconds("BM_ExportWithoutPasswords"); exported && copy) {
        const double ratio = *exported / *copy;
        std::printf("result: setup export, %d servers and %d profiles: %.0f ms, %.2f x a plain "
                    "copy of client.db (%.1f ms) (target <= 3): %s\n",
                    servers, profiles, *exported * 1000, ratio, *copy * 1000,
                    ratio <= 3 ? "met" : "missed");
    }
    if (const auto key = runs.seconds("BM_PassphraseKey"))
        std::printf("result: the passphrase's key (scrypt, N 2^16, r 8, p 1), apart from the "
                    "export whatever the setup's size: %.0f ms (target <= 1000): %s\n",
                    *key * 1000, *key <= 1.0 ? "met" : "missed");
    benchmark::Shutdown();
    // A benchmark whose work wasn't done ends the run as failed.
    return runs.any_failed() ? 1 : 0;
}
