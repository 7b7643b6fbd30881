// The list service's publishing under load: 5,000 saved servers, a tenth of
// them answering with new figures before every 150 ms tick, ticked in real
// time. Reports the service's CPU time per second of wall time, both
// measured over the same run; the target is at most 100 ms a second (a
// tenth of one core).

#include "app/src/list/dispatch.hpp"
#include "app/src/list/publish.hpp"
#include "app/src/list/state.hpp"
#include "app/src/services/window_posts.hpp"
#include "rt/bench/verdict.hpp"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <thread>

using namespace tarnik;
using namespace tarnik::app;

namespace {

// Counts what is published and ignores the rest, so drawing adds no cost to the measurement. Both
// counts are checked after the run to show that the ticks did publish.
struct NullWindow final : ListWindow {
    std::size_t rows_seen = 0;
    std::size_t publishes = 0;
    void show_toast(std::int32_t, std::string) override {}
    void publish_list(ListPublish p) override {
        ++publishes;
        rows_seen += p.rows.size();
    }
    void show_startup_error(std::string) override {}
    void takeover_notice(std::string) override {}
    void launch_status(ui::TaskView, std::int64_t) override {}
    void selected_details(std::vector<std::string>, std::int32_t) override {}
    void reset_search_field() override {}
    void refresh_interval(std::int32_t) override {}
    void groups(std::vector<GroupEntry>) override {}
    void saved_server_count(std::int32_t) override {}
    void account_initial(std::string) override {}
    void go_to_page(ui::Page) override {}
    void bring_up_servers() override {}
    void next_refresh(std::int32_t) override {}
    void selected_listing_flags(bool, bool, bool) override {}
    bool copy_to_clipboard(std::string) override { return true; }
    void list_notice(ui::OutcomeKind, std::string) override {}
    void row_dialog(ui::ServerPanel, std::string, std::string, bool) override {}
};

constexpr int servers = 5000;
// A fixed base for the times in the run, so the data is the same whenever it is run.
constexpr std::int64_t base_ms = 1'750'000'000'000;

std::vector<ListRow> saved_rows() {
    std::vector<ListRow> rows;
    rows.reserve(servers);
    for (int i = 0; i < servers; ++i) {
        db::SavedServer s;
        s.id = i + 1;
        // Address and port together are distinct for each row: rows 0 to 253 take .1 to .254 on
        // port 2302, and row 254 starts again at .1 on port 2303.
        s.address = "198.51.100." + std::to_string(i % 254 + 1);
        s.game_port = static_cast<std::uint16_t>(2302 + i / 254);
        s.name = "Server " + std::to_string(i);
        s.custom_order = i;
        s.last_known.map = i % 2 ? "chernarusplus" : "enoch";
        s.last_known.players = i % 60;
        s.last_known.max_players = 60;
        s.last_known.last_reachable_at = base_ms;
        rows.emplace_back(std::move(s));
    }
    return rows;
}

void BM_PublishWithATenthChanging(benchmark::State& bench) {
    // Posts to the window wait in this queue until run_pending, called after each tick on this
    // same thread.
    auto queue = std::make_shared<HeldPostQueue>();
    auto window = std::make_shared<NullWindow>();
    ListStateInit init;
    init.window = ListPosts(queue, window, nullptr);
    init.time_base = base_ms;
    auto state = make_list_state(std::move(init));
    // The clock stands still a minute after the base. The answers are stamped base plus the pass
    // number, so they stay in its past.
    state.wall_clock = [] { return base_ms + 60'000; };
    set_rows(state, saved_rows());
    state.started = true;
    // Sorted by players, a figure the answers below change, so the ticks have a changing order to
    // deal with.
    state.list_view.sort = sort_players;

    // Everything the service does runs on this thread: its CPU clock is the
    // service's CPU time.
    const auto thread_cpu_s = [] {
        // Counts only time this thread spends running, so the sleep between ticks adds almost
        // nothing to it.
        timespec t{};
        ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
    };
    constexpr auto tick = std::chrono::milliseconds(150);
    constexpr int ticks_per_run = 20; // three seconds of wall time
    std::uint64_t pass = 0;
    double cpu_s = 0;
    double wall_s = 0;
    std::size_t ticks = 0;
    for (auto _ : bench) {
        const double cpu0 = thread_cpu_s();
        const auto wall0 = std::chrono::steady_clock::now();
        // Deadlines are counted from the start, not from the end of the last tick, so a slow tick
        // shortens the next sleep and the run stays near 20 times 150 ms.
        auto next = wall0;
        for (int t = 0; t < ticks_per_run; ++t) {
            ++pass;
            for (int i = 0; i < servers / 10; ++i) {
                QueryOutcome o;
                // Steps of 10 give 500 different servers per tick. Pass 1 answers for ids 998,
                // 1008 and so on, wrapping at 5,000; pass 2 starts at 1995. The last digit shifts
                // each time, so ten ticks in a row reach every server once.
                o.server_id = static_cast<std::int64_t>((pass * 997 + i * 10) % servers) + 1;
                o.queried_at = base_ms + static_cast<std::int64_t>(pass);
                o.status = RefreshStatus::Answered;
                o.query_ms = 20 + i % 100;
                LastAnswer a;
                a.name = "Server";
                a.map = "chernarusplus";
                // Runs from 0 to 60, so some servers are full.
                a.players = (pass + i) % 61;
                a.max_players = 60;
                o.answer = std::move(a);
                list_dispatch(state, cmd::QueryResults{ServerRefreshed{std::move(o)}});
            }
            // The answers go in before the tick and the posts run after it, so the window has seen
            // this tick's rows before the next one starts.
            list_tick(state, ListClock::now());
            queue->run_pending();
            ++ticks;
            next += tick;
            std::this_thread::sleep_until(next);
        }
        cpu_s += thread_cpu_s() - cpu0;
        wall_s += std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
    }
    // Timing a list that published nothing would say nothing.
    if (window->publishes < ticks || window->rows_seen == 0) {
        bench.SkipWithError("the ticks didn't publish the changed rows");
        return;
    }
    // CPU milliseconds per wall second: 0.15 s of CPU over 3 s gives 50.
    const double figure = cpu_s * 1000.0 / wall_s;
    bench.counters["cpu_ms_per_wall_s"] = figure;
    tarnik::bench::keep(
        {.what = "list publishing, 5,000 servers, a tenth changing per tick: CPU per second",
         .value = figure,
         .target = tarnik::bench::at_most(100),
         .unit = "ms",
         .decimals = 1});
}

// One iteration is enough, as it already spans 20 ticks. Real time is reported because the run is
// mostly sleep.
BENCHMARK(BM_PublishWithATenthChanging)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();

} // namespace

TARNIK_BENCHMARK_MAIN();
