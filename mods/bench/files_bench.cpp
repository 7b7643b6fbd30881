// What reading files and answers from outside costs: Steam's library list
// and a Workshop answer, each at the size a hostile one can reach within
// its bound. The heap is counted by this program's own operator new, so
// each figure is the memory the reader took above the text it was given
// (its peak while reading, and what it kept), and its time. The target of
// each: a peak within 1.5x the text's size (a reader may hold one token as
// long as the text) and nothing kept beyond what the reader returns. Each
// read's result is checked after it is measured: a reader that didn't do
// its work fails the run rather than meeting a target.

#include "mods/src/steam_files.hpp"
#include "mods/src/workshop_replies.hpp"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <new>
#include <string>

namespace {

std::atomic<std::int64_t> g_heap{0};
std::atomic<std::int64_t> g_peak{0};

void note_allocation(void* p) {
    const auto now = g_heap.fetch_add(static_cast<std::int64_t>(malloc_usable_size(p))) +
                     static_cast<std::int64_t>(malloc_usable_size(p));
    auto peak = g_peak.load();
    while (now > peak && !g_peak.compare_exchange_weak(peak, now)) {
    }
}

} // namespace

void* operator new(std::size_t n) {
    void* p = std::malloc(n == 0 ? 1 : n);
    if (!p)
        throw std::bad_alloc();
    note_allocation(p);
    return p;
}
void operator delete(void* p) noexcept {
    if (p) {
        g_heap.fetch_sub(static_cast<std::int64_t>(malloc_usable_size(p)));
        std::free(p);
    }
}
void operator delete(void* p, std::size_t) noexcept {
    operator delete(p);
}

using namespace tarnik::mods;

namespace {

struct Figure {
    double ms = 0;
    double peak_mib = 0; // above the heap before the read
    double kept_mib = 0; // still held by what the reader returned
    double input_mib = 0;
    bool done = false; // the result is what the input holds
};
std::map<std::string, Figure> g_figures;

template <class Read, class Check>
void measure(benchmark::State& state, const std::string& name, const std::string& input, Read read,
             Check check) {
    Figure f;
    f.input_mib = static_cast<double>(input.size()) / (1 << 20);
    for (auto _ : state) {
        const auto before = g_heap.load();
        g_peak = before;
        const auto t0 = std::chrono::steady_clock::now();
        auto result = read(input);
        f.ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
                   .count();
        f.peak_mib = static_cast<double>(g_peak.load() - before) / (1 << 20);
        f.kept_mib = static_cast<double>(g_heap.load() - before) / (1 << 20);
        benchmark::DoNotOptimize(result);
        f.done = check(result);
    }
    g_figures[name] = f;
}

std::string nested_answer() {
    return std::string(7u << 20, '[');
}

std::string long_title_answer() {
    return R"({"response":{"publishedfiledetails":[{"publishedfileid":"5","result":1,"title":")" +
           std::string(7'000'000, 'x') + R"("}]}})";
}

// Ten libraries, each listing as many apps as fill 4 MiB.
std::string library_list() {
    std::string text = "\"libraryfolders\"\n{\n";
    for (int lib = 0; lib < 10; ++lib) {
        const auto n = std::to_string(lib);
        text.append("\"").append(n).append("\"\n{\n\"path\" \"/mnt/games/library");
        text.append(n).append("\"\n\"apps\"\n{\n");
        for (int app = 0; text.size() < static_cast<std::size_t>(lib + 1) * (400 << 10); ++app)
            text.append("\"").append(std::to_string(100000 + app)).append("\" \"123456789\"\n");
        text += "}\n}\n";
    }
    return text + "}\n";
}

void BM_NestedWorkshopAnswer(benchmark::State& state) {
    measure(
        state, "a Workshop answer of 7 MiB of nested arrays", nested_answer(),
        [](const std::string& body) { return parse_details_reply(body); },
        [](const DetailsResult& r) {
            return !r && r.error().display().find("nests deeper") != std::string::npos;
        });
}

void BM_LongWorkshopTitle(benchmark::State& state) {
    measure(
        state, "a Workshop answer with a 7 MB title", long_title_answer(),
        [](const std::string& body) { return parse_details_reply(body); },
        [](const DetailsResult& r) {
            return r && r->size() == 1 && (*r)[0].publishedfileid == 5 && (*r)[0].found &&
                   (*r)[0].title == std::string(1024, 'x');
        });
}

void BM_LibraryList(benchmark::State& state) {
    measure(
        state, "a 4 MiB libraryfolders.vdf", library_list(),
        [](const std::string& text) {
            return read_library_folders("/steam/steamapps/libraryfolders.vdf", text, "/steam");
        },
        // Steam's own folder and the ten.
        [](const tarnik::Result<LibraryList, SteamFileError>& r) { return r && r->size() == 11; });
}

} // namespace

BENCHMARK(BM_NestedWorkshopAnswer)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LongWorkshopTitle)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibraryList)->Iterations(3)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (g_figures.size() != 3)
        return 1;
    for (const auto& [name, f] : g_figures) {
        if (!f.done) {
            std::printf("%s wasn't read as expected: failed\n", name.c_str());
            return 1;
        }
        const double ratio = f.input_mib > 0 ? f.peak_mib / f.input_mib : 0;
        const bool met = ratio <= 1.5 && f.kept_mib <= 0.1;
        std::printf("result: %s: %.1f ms, peak %.2fx its %.1f MiB (%.2f MiB), %.3f MiB kept "
                    "(target: peak <= 1.5x, kept <= 0.1 MiB): %s\n",
                    name.c_str(), f.ms, ratio, f.input_mib, f.peak_mib, f.kept_mib,
                    met ? "met" : "missed");
    }
    return 0;
}
