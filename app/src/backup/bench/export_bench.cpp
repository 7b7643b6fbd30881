// Exporting a large setup: 5,000 saved servers (each with its last known
// state and a few mods) and 300 offline profiles, against a plain copy of
// client.db. The target is an export within 3 times the copy; the export
// reports its time as `times_plain_copy`. Deriving the passwords' key with
// scrypt is a fixed cost whatever the setup's size, so it is measured apart.

#include "app/src/backup/export.hpp"
#include "app/src/backup/setup_secrets.hpp"
#include "db/src/sqlite.hpp"
#include "db/tests/support.hpp"

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <chrono>
#include <cstdio>
#include <filesystem>

using namespace tarnik;

namespace {

constexpr int servers = 5000;
constexpr int profiles = 300;

struct Store {
    db::test::TempDir dir;
    db::DataPaths paths{dir / "data", dir / "state", dir / "cache", dir / "cache" / "takeover"};
    db::DatabaseService db;
    double copy_seconds = 0;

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
    double total = 0;
    for (auto _ : bench) {
        const auto start = std::chrono::steady_clock::now();
        std::filesystem::copy_file(s.paths.database(), target,
                                   std::filesystem::copy_options::overwrite_existing);
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    if (bench.iterations() > 0)
        s.copy_seconds = total / static_cast<double>(bench.iterations());
    bench.counters["bytes"] = static_cast<double>(std::filesystem::file_size(target));
}
BENCHMARK(BM_PlainCopyOfClientDb)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ExportWithoutPasswords(benchmark::State& bench) {
    auto& s = store();
    double total = 0;
    for (auto _ : bench) {
        const auto start = std::chrono::steady_clock::now();
        auto r = db::test::run(app::backup::export_setup_file(
            s.db, app::backup::ExportRequest{s.dir / "setup.tnk", s.paths, "", 0, std::nullopt}));
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (!r)
            bench.SkipWithError(r.error().c_str());
    }
    if (s.copy_seconds > 0 && bench.iterations() > 0) {
        const double each = total / static_cast<double>(bench.iterations());
        const double ratio = each / s.copy_seconds;
        bench.counters["times_plain_copy"] = ratio;
        std::printf("result: setup export, %d servers and %d profiles: %.0f ms, %.2f x a plain "
                    "copy of client.db (%.0f ms) (target <= 3): %s\n",
                    servers, profiles, each * 1000, ratio, s.copy_seconds * 1000,
                    ratio <= 3 ? "met" : "missed");
    }
}
BENCHMARK(BM_ExportWithoutPasswords)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PassphraseKey(benchmark::State& bench) {
    double total = 0;
    for (auto _ : bench) {
        const auto start = std::chrono::steady_clock::now();
        auto sealer = app::backup::SecretSealer::make("correct horse battery");
        benchmark::DoNotOptimize(sealer);
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    if (bench.iterations() > 0)
        std::printf("result: the passphrase's key (scrypt, N 2^16, r 8, p 1), apart from the "
                    "export: %.0f ms, whatever the setup's size\n",
                    total / static_cast<double>(bench.iterations()) * 1000);
}
BENCHMARK(BM_PassphraseKey)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
