// The Mods screen's rebuild under load: 2,000 mods turned into the screen's
// rows and ordered view under each sort key (what a snapshot costs), and a
// choices-only change that re-sorts the rows it has (what a click costs).
// A rebuild should stay under a tenth of the 150 ms tick, and a choices
// change under half a rebuild: the slowest key's rebuild within 15 ms, and
// no key's choices change over half its rebuild.

#include "app/src/mods_screen/view.hpp"

#include "rt/bench/verdict.hpp"

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <map>

using namespace tarnik;
using namespace tarnik::app;

namespace {

// Has to stay above 10, since Screen selects the row at index 10.
constexpr int mod_count = 2000;

// Builds the same mods on every run, so timings can be compared. Remainders by different divisors
// spread the optional fields over the rows: 1,600 of the 2,000 mods are installed, and every
// fourth has a collection.
mods::ModsSnapshot snapshot() {
    mods::ModsSnapshot s;
    for (int i = 0; i < mod_count; ++i) {
        auto r = std::make_shared<mods::ModRow>();
        r->workshop_id = 1'000'000'000ull + static_cast<std::uint64_t>(i) * 7919;
        // 37 and 2,000 share no factor, so each number from 0 to 1999 comes up once and the names
        // arrive out of order: 0, 37, 74, and at index 55 it is 35. A sort by name thus has real
        // work to do.
        r->name = "Mod " + std::to_string((i * 37) % mod_count) + (i % 3 ? " Pack" : " core");
        r->status = static_cast<ui::ModStatus>(2 + i % 6);
        r->installed = i % 5 != 0;
        if (r->installed) {
            r->installed_size = 1000ull * static_cast<std::uint64_t>(i);
            r->installed_time = 1'700'000'000 + i;
        }
        if (i % 7)
            r->workshop_size = 1200 * i;
        r->servers = {1, 2, static_cast<std::int64_t>(i % 9)};
        if (i % 4 == 0)
            r->collection = "Collection " + std::to_string(i % 3);
        s.rows.push_back(std::move(r));
    }
    return s;
}

// Holds everything a view is built from. snap is declared first and filled by its initializer, so
// the constructor can read its rows; rows stays empty until a benchmark fills it.
struct Screen {
    mods::ModsSnapshot snap = snapshot();
    std::map<std::uint64_t, std::int64_t> last_used;
    std::map<std::int64_t, ScreenServer> servers = {{1, {"One", 1}}, {2, {"Two", 2}}};
    std::vector<ModListRow> rows;
    std::vector<std::size_t> order;
    std::vector<std::uint64_t> selection;
    ModsChoices choices;

    Screen() {
        // Every third mod has a last use, 667 in all, so rows with and without one are both
        // measured.
        for (std::size_t i = 0; i < snap.rows.size(); i += 3)
            last_used[snap.rows[i]->workshop_id] = 1'700'000'000'000 + static_cast<std::int64_t>(i);
        selection = {snap.rows[10]->workshop_id};
    }

    // Sorts and filters anew on each call, then passes pointers to the members. Rows have to be
    // filled beforehand, and both benchmarks include this call in their timing.
    ModsView view() {
        order = visible_order(rows, choices);
        ModsViewInput in;
        in.rows = &rows;
        in.order = &order;
        in.choices = &choices;
        in.selection = &selection;
        in.servers = &servers;
        in.snapshot = &snap;
        in.now = 1'800'000'000'000;
        return build_mods_view(in);
    }
};

// Milliseconds a rebuild and a choices change took under each sort key, from
// each key's last (the reported) run.
std::map<std::int64_t, double> g_rebuild_ms;
std::map<std::int64_t, double> g_choices_ms;

// Dividing by at least 1 avoids a division by zero when no iteration ran.
double mean_ms(std::chrono::steady_clock::duration total, const benchmark::State& state) {
    return std::chrono::duration<double, std::milli>(total).count() /
           static_cast<double>(std::max<std::int64_t>(1, state.iterations()));
}

void rebuild(benchmark::State& state) {
    Screen s;
    s.choices.sort = static_cast<ui::ModsSort>(state.range(0));
    std::chrono::steady_clock::duration total{};
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        // Clearing a vector keeps its memory, so only the first iteration pays for growing it.
        // Building the snapshot itself is outside the timed part.
        s.rows.clear();
        for (const auto& r : s.snap.rows)
            s.rows.push_back(mod_list_row(*r, s.last_used));
        benchmark::DoNotOptimize(s.view());
        total += std::chrono::steady_clock::now() - t0;
    }
    g_rebuild_ms[state.range(0)] = mean_ms(total, state);
    // Looks at the keys timed so far: the run for key 0 sees one entry, and only after key 5 does
    // the result cover all six.
    const auto slowest = std::max_element(g_rebuild_ms.begin(), g_rebuild_ms.end(),
                                          [](auto& a, auto& b) { return a.second < b.second; });
    tarnik::bench::keep(
        {.what = "Mods screen rebuild, 2,000 mods: the slowest sort key",
         .value = slowest->second,
         .target = tarnik::bench::at_most(15),
         .detail = fmt::format("sort key {}, of {} keys", slowest->first, g_rebuild_ms.size())});
}
// DenseRange includes both ends, so this runs the keys 0 to 5. It is registered ahead of
// choices_only, which needs these times to compare with.
BENCHMARK(rebuild)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);

void choices_only(benchmark::State& state) {
    Screen s;
    // The rows are made once, before the clock starts; this is the work that a choices change
    // saves against a rebuild.
    for (const auto& r : s.snap.rows)
        s.rows.push_back(mod_list_row(*r, s.last_used));
    s.choices.sort = static_cast<ui::ModsSort>(state.range(0));
    bool flip = false;
    std::chrono::steady_clock::duration total{};
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        // Turning the direction round each time makes every iteration ask for a different order
        // than the one before.
        s.choices.descending = flip = !flip;
        benchmark::DoNotOptimize(s.view());
        total += std::chrono::steady_clock::now() - t0;
    }
    g_choices_ms[state.range(0)] = mean_ms(total, state);
    double worst = 0;
    std::int64_t worst_key = 0;
    for (const auto& [key, ms] : g_choices_ms)
        if (g_rebuild_ms.count(key) && g_rebuild_ms[key] > 0 && ms / g_rebuild_ms[key] >= worst) {
            worst = ms / g_rebuild_ms[key];
            worst_key = key;
        }
    tarnik::bench::keep(
        {.what = "Mods screen choices change, 2,000 mods: against a rebuild, the largest of the "
                 "sort keys",
         .value = worst,
         .target = tarnik::bench::at_most(0.5),
         .unit = "x",
         .detail = fmt::format("sort key {}: {:.2f} ms against {:.2f} ms", worst_key,
                               g_choices_ms[worst_key], g_rebuild_ms[worst_key])});
}
BENCHMARK(choices_only)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);

} // namespace

TARNIK_BENCHMARK_MAIN();
