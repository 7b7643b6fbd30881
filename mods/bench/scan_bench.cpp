// Hashing installed mods: 200 generated mods of 20 sparse PBOs each (about
// 2 TB apparent, nothing on disk). The hash reads 20 bytes per PBO, so its
// cost is per file, whatever the files' sizes. Two figures, each beside its
// target:
// - PBOs hashed per second by hash_mod, against a loop making only the same
//   calls (list, stat, open, seek, read 20 bytes): at least 0.8 of it;
// - hashing mods of 1 MiB PBOs against mods of 4 GiB PBOs: within 1.1x.

#include "mods/src/mod_hash.hpp"
#include "rt/bench/verdict.hpp"

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace tarnik::mods;
namespace fs = std::filesystem;

namespace {

constexpr int mods_count = 200;
constexpr int pbos_per_mod = 20;

struct Tree {
    fs::path root;
    std::vector<fs::path> mods;

    Tree(const std::string& name, const std::function<std::uintmax_t(int)>& size_of) {
        std::random_device rd;
        root = fs::temp_directory_path() / fmt::format("tarnik-scan-bench-{}-{}", name, rd());
        std::mt19937 rng(7);
        for (int m = 0; m < mods_count; ++m) {
            const auto mod = root / std::to_string(1'000'000 + m);
            fs::create_directories(mod / "addons");
            for (int p = 0; p < pbos_per_mod; ++p) {
                const auto file = mod / "addons" / fmt::format("part_{:02}.pbo", p);
                { std::ofstream out(file, std::ios::binary); }
                fs::resize_file(file, size_of(m * pbos_per_mod + p) - 20);
                std::ofstream out(file, std::ios::binary | std::ios::app);
                for (int i = 0; i < 20; ++i)
                    out.put(static_cast<char>(rng()));
            }
            mods.push_back(mod);
        }
    }
    ~Tree() {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
};

// The same system calls as the hash, and nothing else.
std::size_t same_calls(const std::vector<fs::path>& mods) {
    std::size_t read = 0;
    for (const auto& mod : mods) {
        for (const auto& sub : fs::directory_iterator(mod)) {
            for (const auto& entry : fs::directory_iterator(sub.path())) {
                struct stat st {};
                if (::stat(entry.path().c_str(), &st) != 0)
                    continue;
                const int fd = ::open(entry.path().c_str(), O_RDONLY | O_CLOEXEC);
                if (fd < 0)
                    continue;
                char buf[20];
                if (::lseek(fd, -20, SEEK_END) >= 0 && ::read(fd, buf, sizeof buf) == 20)
                    ++read;
                ::close(fd);
            }
        }
    }
    return read;
}

// hash_mod over every mod; the PBOs whose mod got a hash.
std::size_t hash_all(const std::vector<fs::path>& mods) {
    std::size_t hashed = 0;
    for (const auto& mod : mods) {
        auto r = hash_mod(mod);
        if (r && r->hash)
            hashed += r->pbos.size();
    }
    return hashed;
}

// The fastest of `runs` passes of each of two kinds of work, taken in turn
// so that both meet the same moments of a busy machine.
template <class A, class B>
std::pair<double, double> best_seconds(int runs, A&& a, B&& b, std::size_t expected,
                                       benchmark::State& state) {
    const auto timed = [&](auto& pass) {
        const auto t0 = std::chrono::steady_clock::now();
        const auto done = pass();
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - t0;
        if (done != expected)
            state.SkipWithError("not every PBO was read");
        return took.count();
    };
    double best_a = 1e9, best_b = 1e9;
    for (int i = 0; i < runs; ++i) {
        best_a = std::min(best_a, timed(a));
        best_b = std::min(best_b, timed(b));
    }
    return {best_a, best_b};
}

void BM_HashAgainstTheSameCalls(benchmark::State& state) {
    std::mt19937_64 rng(11);
    Tree tree("mixed", [&](int) {
        // 1 MiB to 4 GiB apparent.
        return (std::uintmax_t(1) << 20) + rng() % (std::uintmax_t(4) << 30);
    });
    const std::size_t pbos = mods_count * pbos_per_mod;
    for (auto _ : state) {
        const auto [hash_s, calls_s] = best_seconds(
            9, [&] { return hash_all(tree.mods); }, [&] { return same_calls(tree.mods); }, pbos,
            state);
        const double hash_rate = static_cast<double>(pbos) / hash_s;
        const double calls_rate = static_cast<double>(pbos) / calls_s;
        const double ratio = hash_rate / calls_rate;
        state.counters["pbos_per_s"] = hash_rate;
        state.counters["same_calls_per_s"] = calls_rate;
        state.counters["ratio"] = ratio;
        tarnik::bench::keep(
            {.what = "hashing PBOs against the same calls alone",
             .value = ratio,
             .target = tarnik::bench::at_least(0.8),
             .unit = "x",
             .detail = fmt::format("{:.0f} PBOs/s against {:.0f}/s", hash_rate, calls_rate)});
    }
}
BENCHMARK(BM_HashAgainstTheSameCalls)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_SmallAndHugePbos(benchmark::State& state) {
    Tree small("small", [](int) { return std::uintmax_t(1) << 20; });
    Tree huge("huge", [](int) { return std::uintmax_t(4) << 30; });
    const std::size_t pbos = mods_count * pbos_per_mod;
    for (auto _ : state) {
        const auto [small_s, huge_s] = best_seconds(
            15, [&] { return hash_all(small.mods); }, [&] { return hash_all(huge.mods); }, pbos,
            state);
        const double ratio = std::max(small_s, huge_s) / std::min(small_s, huge_s);
        state.counters["small_ms"] = small_s * 1000;
        state.counters["huge_ms"] = huge_s * 1000;
        state.counters["ratio"] = ratio;
        tarnik::bench::keep({.what = "hashing 4 GiB PBOs against 1 MiB ones",
                             .value = ratio,
                             .target = tarnik::bench::at_most(1.1),
                             .unit = "x",
                             .decimals = 3,
                             .detail = fmt::format("{:.1f} ms against {:.1f} ms for {} PBOs each",
                                                   huge_s * 1000, small_s * 1000, pbos)});
    }
}
BENCHMARK(BM_SmallAndHugePbos)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

TARNIK_BENCHMARK_MAIN();
