// The takeover's cost on a large Tarnik 3 database (5,000 servers with 10
// mods each, 2,000 settings, 500 offline profiles), against what it can't
// do without: copying the files and reading every table of the copy once.
// The run should stay within 3 times that; staging, which hashes as it
// copies, within 1.2 times sha256sum of the file. Not a test: the numbers
// are read from the report.

#include "db/src/service.hpp"
#include "db/src/takeover.hpp"
#include "db/tests/takeover_fixture.hpp"
#include "rt/src/child_process.hpp"

#include <benchmark/benchmark.h>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/io_context.hpp>
#include <sqlite3.h>

#include <exception>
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

// The generated database, made once for every benchmark.
struct Generated {
    fs::path dir = fresh_folder("takeover");
    fs::path file = dir / "tarnik.db";
    Generated() {
        auto old = db::testing::make_old_database(file);
        db::testing::fill_generated(old, 5000, 10, 2000, 500);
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
        if (!outcome || outcome->report.servers != 5000)
            state.SkipWithError("the takeover didn't take the servers");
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
        for (const auto& t : tables) {
            sqlite3_prepare_v2(c, ("SELECT * FROM \"" + t + "\"").c_str(), -1, &s, nullptr);
            while (sqlite3_step(s) == SQLITE_ROW)
                for (int i = 0; i < sqlite3_column_count(s); ++i) {
                    if (sqlite3_column_type(s, i) == SQLITE_TEXT)
                        bytes +=
                            std::string(reinterpret_cast<const char*>(sqlite3_column_text(s, i)),
                                        static_cast<std::size_t>(sqlite3_column_bytes(s, i)))
                                .size();
                    else
                        bytes += static_cast<std::size_t>(sqlite3_column_int64(s, i) != 0);
                }
            sqlite3_finalize(s);
        }
        sqlite3_close(c);
        benchmark::DoNotOptimize(bytes);
        state.PauseTiming();
        std::error_code ec;
        fs::remove_all(dir, ec);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CopyAndReadEveryTable)->Unit(benchmark::kMillisecond);

void BM_Staging(benchmark::State& state) {
    const auto& g = generated();
    const fs::path dir = fresh_folder("stage");
    for (auto _ : state) {
        auto staged = db::stage_previous_database(g.file, dir / "takeover");
        if (!staged)
            state.SkipWithError(staged.error().display().c_str());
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

} // namespace

BENCHMARK_MAIN();
