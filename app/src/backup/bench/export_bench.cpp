// Exporting a large setup: 5,000 saved servers (each with its last known
// state and a few mods) and 300 offline profiles, against a plain copy of
// client.db. The export makes its file durable before it answers, so the
// copy it is measured against is synced too. The target is an export
// within 3 times the copy. Deriving the passwords' key with scrypt is a
// fixed cost whatever the setup's size, so it is measured apart: a
// fraction of a second (target 1 s). The export's file is opened after the
// runs and must hold every server and profile; the verdicts are printed
// once, from the runs Google Benchmark reports (not its trial runs).

#include "app/src/archive/zip_reader.hpp"
#include "app/src/backup/export.hpp"
#include "app/src/backup/setup_file.hpp"
#include "app/src/backup/setup_secrets.hpp"
#include "db/src/sqlite.hpp"
#include "db/tests/support.hpp"
#include "rt/bench/reported_runs.hpp"
#include "rt/bench/verdict.hpp"

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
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

// What the export can't do without: the database's bytes written to a new
// file and made durable, as the export makes its own file.
void BM_PlainCopyOfClientDb(benchmark::State& bench) {
    auto& s = store();
    const auto target = s.dir / "copy.db";
    const auto size = std::filesystem::file_size(s.paths.database());
    for (auto _ : bench) {
        std::filesystem::copy_file(s.paths.database(), target,
                                   std::filesystem::copy_options::overwrite_existing);
        const int fd = ::open(target.c_str(), O_RDONLY | O_CLOEXEC);
        const bool synced = fd >= 0 && ::fsync(fd) == 0;
        if (fd >= 0)
            ::close(fd);
        if (!synced || std::filesystem::file_size(target) != size) {
            bench.SkipWithError("the copy isn't the whole of client.db, synced");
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
        if (r->counts.servers != servers || r->counts.offline_profiles != profiles) {
            bench.SkipWithError("the export didn't count the setup");
            break;
        }
    }
}
BENCHMARK(BM_ExportWithoutPasswords)->Unit(benchmark::kMillisecond)->UseRealTime();

// The servers and profiles in the setup.db of the file the export wrote
// last; an empty string when it holds them all, else what is wrong.
std::string what_the_file_lacks() {
    auto& s = store();
    std::ifstream in(s.dir / "setup.tnk", std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    auto entries = app::archive::read_zip_archive(bytes, app::backup::setup_file_read_rules());
    if (!entries)
        return "the setup file isn't an archive";
    const auto* database = app::backup::find_entry(*entries, app::backup::database_entry);
    if (!database)
        return "the setup file has no setup.db";
    const auto copy = s.dir / "setup-check.db";
    std::ofstream(copy, std::ios::binary | std::ios::trunc) << database->data;
    auto c = db::Connection::open(copy.string(), db::kOpenReadWrite);
    if (!c)
        return "the setup file's database doesn't open";
    const auto found_servers = c->query_one<std::int64_t>("SELECT count(*) FROM server");
    const auto found_profiles = c->query_one<std::int64_t>("SELECT count(*) FROM offline_profile");
    if (found_servers != servers || found_profiles != profiles)
        return fmt::format("the setup file holds {} servers and {} profiles", found_servers,
                           found_profiles);
    return {};
}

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

using tarnik::bench::ReportedRuns;

} // namespace

int main(int argc, char** argv) {
    namespace bench = tarnik::bench;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    ReportedRuns runs;
    benchmark::RunSpecifiedBenchmarks(&runs);
    const std::string exporting = fmt::format(
        "setup export, {} servers and {} profiles, against a synced plain copy of client.db",
        servers, profiles);
    const auto copy = runs.seconds("BM_PlainCopyOfClientDb");
    const auto exported = runs.seconds("BM_ExportWithoutPasswords");
    if (runs.ran("BM_ExportWithoutPasswords")) {
        if (const auto lacks = what_the_file_lacks(); !lacks.empty())
            bench::not_done(exporting, lacks);
        else if (!exported)
            bench::not_done(exporting, "the export failed");
        else if (copy && *copy > 0)
            bench::report({.what = exporting,
                           .value = *exported / *copy,
                           .target = bench::at_most(3),
                           .unit = "x",
                           .detail = fmt::format("{:.1f} ms against {:.1f} ms", *exported * 1000,
                                                 *copy * 1000)});
    }
    if (runs.ran("BM_PlainCopyOfClientDb") && !copy)
        bench::not_done(exporting, "the plain copy failed");
    if (const auto key = runs.seconds("BM_PassphraseKey"))
        bench::report({.what = "the passphrase's key (scrypt, N 2^16, r 8, p 1), apart from the "
                               "export whatever the setup's size",
                       .value = *key * 1000,
                       .target = bench::at_most(1000),
                       .decimals = 0});
    else if (runs.ran("BM_PassphraseKey"))
        bench::not_done("the passphrase's key", "no key was made");
    benchmark::Shutdown();
    // A benchmark whose work wasn't done ends the run as failed.
    return bench::finish();
}
