// Reading and hashing the installed mods through the mods service: a Steam
// library of 250 or 1,000 generated mods of 20 PBOs each, a real store, and
// every mod hashed again (force) after each reload, so that the whole scan
// runs as a player's does: the finished mods stored together in batches,
// and the rows published at the first mod, at most every 100 ms after it
// and at the end. Warm runs read from the page cache; cold runs drop each
// file from it first (posix_fadvise DONTNEED).
//
// Each size runs five passes over one library, and a figure takes the
// median pass: one pass that the disk or the rest of the machine held up
// moves it no more than it moves the cost of a scan.
//
// Targets, each printed with its verdict (the `per_mod` counter is seconds
// per mod):
// - per-mod cost at 1,000 mods within 1.3x that at 250, warm and cold (no
//   store or publish may grow with the library and make the whole scan
//   quadratic);
// - 1,000 mods cold within 15 s, the period of the manifest watch.

#include "db/src/service.hpp"
#include "mods/src/scan.hpp"
#include "mods/src/service.hpp"
#include "mods/tests/support/steam_tree.hpp"
#include "rt/bench/verdict.hpp"
#include "rt/src/runtime.hpp"

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/use_future.hpp>

#include <fcntl.h>
#include <openssl/crypto.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

using namespace tarnik;
using namespace tarnik::mods;
using namespace tarnik::mods::testing;
namespace fs = std::filesystem;

namespace {

// OpenSSL reads its configuration on first use and leaves state on the
// thread that did: read here, on the main thread, not on a pool thread.
const bool openssl_before_the_pool = OPENSSL_init_crypto(OPENSSL_INIT_LOAD_CONFIG, nullptr) == 1;

rt::Runtime& runtime() {
    static rt::Runtime r(2);
    return r;
}

template <class T>
T run(boost::asio::awaitable<T> a) {
    auto f = boost::asio::co_spawn(runtime().make_strand(), std::move(a), boost::asio::use_future);
    return f.get();
}

constexpr int pbos_per_mod = 20;

// One library of `n` mods, a store and the service over them.
struct Setup {
    TempDir t;
    SteamLibrary steam{t / "steam"};
    db::DatabaseService db;
    std::shared_ptr<ModsService> svc;
    std::vector<fs::path> files;

    explicit Setup(int n) {
        for (int i = 0; i < n; ++i)
            steam.install(static_cast<std::uint64_t>(1'000'000 + i), 100 + i, pbos_per_mod);
        fs::create_directories(t / "data");
        auto opened = run(db::open_database_service(t / "data/client.db", 2));
        if (!opened)
            throw std::runtime_error(opened.error().display());
        db = std::move(opened).value();
        ModsServiceSetup s;
        s.db = db;
        s.libraries = {steam.root()};
        s.data_folder = t / "data";
        svc = std::make_shared<ModsService>(std::move(s));
        for (const auto& e : fs::recursive_directory_iterator(steam.root()))
            if (e.is_regular_file())
                files.push_back(e.path());
    }
    ~Setup() {
        svc.reset();
        run(db::stop_database_service(db));
    }

    void drop_cache() const {
        for (const auto& f : files) {
            const int fd = ::open(f.c_str(), O_RDONLY | O_CLOEXEC);
            if (fd < 0)
                continue;
            ::fdatasync(fd);
            ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
            ::close(fd);
        }
    }
};

boost::asio::awaitable<void> reload_and_hash(std::shared_ptr<ModsService> svc) {
    co_await reload_installed_mods(*svc);
    co_await hash_installed_mods(*svc, std::nullopt, rt::CancelToken(), true);
}

// Seconds a reload and hash took per mod, by (mods, cold): each size's
// median pass.
std::map<std::pair<int, bool>, double> g_per_mod;

constexpr int kPasses = 5;

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t m = v.size() / 2;
    return v.size() % 2 ? v[m] : (v[m - 1] + v[m]) / 2;
}

void BM_ReloadAndForceHash(benchmark::State& state) {
    namespace bench = tarnik::bench;
    const int n = static_cast<int>(state.range(0));
    const bool cold = state.range(1) != 0;
    Setup s(n);
    run(reload_and_hash(s.svc)); // the store's rows exist from here on
    std::vector<double> passes;
    for (auto _ : state) {
        if (cold) {
            state.PauseTiming();
            s.drop_cache();
            state.ResumeTiming();
        }
        const auto t0 = std::chrono::steady_clock::now();
        run(reload_and_hash(s.svc));
        passes.push_back(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    if (passes.empty())
        return;
    const double each = median(passes);
    g_per_mod[{n, cold}] = each / n;
    const char* how = cold ? "cold" : "warm";
    if (n == 1000 && g_per_mod.count({250, cold}))
        bench::keep(
            {.what = std::string("reload and hash, ") + how +
                     ": per-mod cost at 1,000 mods against 250",
             .value = g_per_mod[{1000, cold}] / g_per_mod[{250, cold}],
             .target = bench::at_most(1.3),
             .unit = "x",
             .detail = fmt::format("{:.2f} ms against {:.2f} ms a mod",
                                   g_per_mod[{1000, cold}] * 1000, g_per_mod[{250, cold}] * 1000)});
    if (n == 1000 && cold)
        bench::keep({.what = "reload and hash, cold: 1,000 mods",
                     .value = each,
                     .target = bench::at_most(15),
                     .unit = "s",
                     .detail = "the manifest watch's period"});
    state.counters["per_mod"] = benchmark::Counter(
        n, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.SetLabel(cold ? "cold" : "warm");
}

} // namespace

BENCHMARK(BM_ReloadAndForceHash)
    ->ArgsProduct({{250, 1000}, {0, 1}})
    ->Iterations(kPasses)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

TARNIK_BENCHMARK_MAIN();
