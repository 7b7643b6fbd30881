// Measuring the program's storage over a 20 GB-like tree (20,000 sparse
// files in 200 Workshop folders Steam doesn't list, logs and staging files),
// warm cache, against a bare fstatat walk of the same tree summing st_size.
// The target is a measurement within 1.5 times the bare walk; the
// measurement reports its time as `times_bare_walk`.

#include "app/src/maintenance/storage.hpp"
#include "db/tests/support.hpp"
#include "rt/bench/verdict.hpp"

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

using namespace tarnik;
namespace fs = std::filesystem;

namespace {

constexpr int folders = 200;
constexpr int files_per_folder = 100;
constexpr int small_files = 100; // logs and staging files, each

// ftruncate on the emptied file sets its length without writing data, so st_size reads 1 MiB while
// the tree takes almost no disk.
void sparse(const fs::path& p, off_t size) {
    const int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd >= 0) {
        (void)::ftruncate(fd, size);
        ::close(fd);
    }
}

// Members are built in the order declared, so `dir` must stay first: the paths below start from
// it. `db` comes last and is therefore destroyed before the folder its file lies in.
struct Tree {
    db::test::TempDir dir;
    fs::path library = dir / "library";
    fs::path content = library / "steamapps/workshop/content/221100";
    fs::path logs = dir / "state/logs";
    fs::path takeover = dir / "cache/takeover";
    db::DatabaseService db;

    Tree() {
        fs::create_directories(content);
        // The installed list is empty on purpose: with no item named here, the 200 content folders
        // made below count as leftovers. The stream is a temporary, so the file is closed at the
        // end of the statement.
        std::ofstream(library / "steamapps/workshop/appworkshop_221100.acf")
            << "\"AppWorkshop\"\n{\n\t\"appid\"\t\"221100\"\n\t\"WorkshopItemsInstalled\"\n"
               "\t{\n\t}\n}\n";
        for (int f = 0; f < folders; ++f) {
            // Ids run from 2900000000 to 2900000199, beyond a signed 32-bit int, hence the ull
            // literal.
            const auto folder = content / std::to_string(2'900'000'000ull + f) / "addons";
            fs::create_directories(folder);
            for (int i = 0; i < files_per_folder; ++i)
                sparse(folder / fmt::format("part_{}.pbo", i), 1 << 20);
        }
        fs::create_directories(logs);
        fs::create_directories(takeover / "old");
        for (int i = 0; i < small_files; ++i) {
            std::ofstream(logs / fmt::format("tarnik-{}.log", i)) << std::string(4096, 'l');
            std::ofstream(takeover / "old" / fmt::format("piece-{}", i)) << "s";
        }
        fs::create_directories(dir / "data");
        db = db::test::open_service(dir / "data/client.db");
    }
};

// Built on the first call and shared by both benchmarks. They call it before their timing loops,
// so making the tree isn't timed.
Tree& tree() {
    static Tree t;
    return t;
}

// Takes ownership of `dirfd`: closedir closes it through the stream, and the failure path closes
// it directly. A root that couldn't be opened arrives as -1, fails in fdopendir and counts 0.
std::uint64_t walk(int dirfd) {
    std::uint64_t total = 0;
    DIR* d = ::fdopendir(dirfd);
    if (!d) {
        ::close(dirfd);
        return 0;
    }
    while (const dirent* e = ::readdir(d)) {
        // Skips exactly "." and "..", without which the recursion would never leave the folder;
        // names such as ".a" or "..x" are still counted.
        if (e->d_name[0] == '.' && (!e->d_name[1] || (e->d_name[1] == '.' && !e->d_name[2])))
            continue;
        struct stat st {};
        // A link counts by its own size and is not seen as a folder, so the walk can't leave the
        // tree or loop through one.
        if (::fstatat(::dirfd(d), e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        // Added before the folder test, so the folders' own st_size is in the sum too.
        total += static_cast<std::uint64_t>(st.st_size);
        if (S_ISDIR(st.st_mode)) {
            const int sub = ::openat(::dirfd(d), e->d_name, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            if (sub >= 0)
                total += walk(sub);
        }
    }
    ::closedir(d);
    return total;
}

std::uint64_t bare_walk(const Tree& t) {
    std::uint64_t total = 0;
    for (const auto& root : {t.content, t.logs, t.takeover})
        total += walk(::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return total;
}

void BM_BareFstatatWalk(benchmark::State& bench) {
    auto& t = tree();
    (void)bare_walk(t); // warm cache
    std::uint64_t bytes = 0;
    for (auto _ : bench)
        bytes = bare_walk(t);
    bench.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_BareFstatatWalk)->Unit(benchmark::kMillisecond)->UseRealTime();

// The measurement and the bare walk take turns, and each keeps its median
// pass: timed apart, a second in which the machine ran faster for one of them
// alone decided the ratio (a floor of 36 ms once stood against 51 ms in every
// other run).
void BM_MeasureStorage(benchmark::State& bench) {
    auto& t = tree();
    std::vector<double> ours;
    std::vector<double> bare;
    std::size_t found = 0;
    // Returns seconds; the steady clock can't jump when the system time is set.
    auto timed = [](auto&& work) {
        const auto start = std::chrono::steady_clock::now();
        work();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    for (auto _ : bench) {
        for (int pass = 0; pass < 5; ++pass) {
            // Built outside the timed part, and afresh for each pass because the call below moves
            // it away.
            app::MeasureInput in{t.db, {t.library}, t.logs, t.takeover, {}};
            ours.push_back(timed([&] {
                const auto f =
                    db::test::run(app::measure_storage(std::move(in), [](std::int32_t) {}));
                found = f.leftover_folders.size();
            }));
            bare.push_back(timed([&] { benchmark::DoNotOptimize(bare_walk(t)); }));
        }
    }
    // A measurement that missed folders would have done less work and shown a flattering ratio, so
    // no figure is kept for it. `found` is the last pass's count.
    if (found != static_cast<std::size_t>(folders)) {
        bench.SkipWithError("the measurement didn't find every leftover folder");
        return;
    }
    // Needs a non-empty vector. Five passes give index 2, the third smallest; ten give index 5,
    // the upper of the two middle ones. The vector is reordered but keeps its size, which the
    // detail text reads later.
    auto median = [](std::vector<double>& v) {
        std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
        return v[v.size() / 2];
    };
    if (!ours.empty()) {
        const double each = median(ours);
        const double floor = median(bare);
        // For example 45 ms against 36 ms is 1.25, within the target of 1.5.
        const double ratio = each / floor;
        bench.counters["times_bare_walk"] = ratio;
        tarnik::bench::keep(
            {.what = fmt::format("measuring storage, {} files in {} leftover Workshop folders, "
                                 "against a bare fstatat walk",
                                 folders * files_per_folder, folders),
             .value = ratio,
             .target = tarnik::bench::at_most(1.5),
             .unit = "x",
             .detail = fmt::format("{:.1f} ms against {:.1f} ms, the median of {} passes each",
                                   each * 1000, floor * 1000, ours.size())});
    }
}
// The time the library prints covers five passes of both walks together; the figure to read is the
// `times_bare_walk` counter.
BENCHMARK(BM_MeasureStorage)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

TARNIK_BENCHMARK_MAIN();
