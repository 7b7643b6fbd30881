// The Mods screen's rebuild under load: 2,000 mods turned into the screen's
// rows and ordered view under each sort key (what a snapshot costs), and a
// choices-only change that re-sorts the rows it has (what a click costs).
// A rebuild should stay under a tenth of the 150 ms tick, and a choices
// change under half a rebuild.

#include "app/src/mods_screen/view.hpp"

#include <benchmark/benchmark.h>

using namespace tarnik;
using namespace tarnik::app;

namespace {

constexpr int mod_count = 2000;

mods::ModsSnapshot snapshot() {
    mods::ModsSnapshot s;
    for (int i = 0; i < mod_count; ++i) {
        auto r = std::make_shared<mods::ModRow>();
        r->workshop_id = 1'000'000'000ull + static_cast<std::uint64_t>(i) * 7919;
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

struct Screen {
    mods::ModsSnapshot snap = snapshot();
    std::map<std::uint64_t, std::int64_t> last_used;
    std::map<std::int64_t, ScreenServer> servers = {{1, {"One", 1}}, {2, {"Two", 2}}};
    std::vector<ModListRow> rows;
    std::vector<std::size_t> order;
    std::vector<std::uint64_t> selection;
    ModsChoices choices;

    Screen() {
        for (std::size_t i = 0; i < snap.rows.size(); i += 3)
            last_used[snap.rows[i]->workshop_id] = 1'700'000'000'000 + static_cast<std::int64_t>(i);
        selection = {snap.rows[10]->workshop_id};
    }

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

void rebuild(benchmark::State& state) {
    Screen s;
    s.choices.sort = static_cast<ui::ModsSort>(state.range(0));
    for (auto _ : state) {
        s.rows.clear();
        for (const auto& r : s.snap.rows)
            s.rows.push_back(mod_list_row(*r, s.last_used));
        benchmark::DoNotOptimize(s.view());
    }
}
BENCHMARK(rebuild)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);

void choices_only(benchmark::State& state) {
    Screen s;
    for (const auto& r : s.snap.rows)
        s.rows.push_back(mod_list_row(*r, s.last_used));
    s.choices.sort = static_cast<ui::ModsSort>(state.range(0));
    bool flip = false;
    for (auto _ : state) {
        s.choices.descending = flip = !flip;
        benchmark::DoNotOptimize(s.view());
    }
}
BENCHMARK(choices_only)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
