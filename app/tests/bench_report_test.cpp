// The scroll benchmark's statistics and script, without a window: the
// figures its report is made of, and the script driven tick by tick through
// a recorded window on a clock the test moves.

#include "app/src/bench/bench_report.hpp"
#include "app/src/bench/scroll_bench.hpp"
#include "app/tests/test_support.hpp"
#include "log_capture.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace tarnik::app {
namespace {

TEST(BenchReport, PhaseStatisticsTakeTheirPercentilesByRoundedIndex) {
    // Frames ending 16, 16, 17, 40 and 100 ms apart.
    std::vector<FrameSample> frames;
    double at = 1000;
    frames.push_back({at, 4});
    for (double interval : {16.0, 16.0, 17.0, 40.0, 100.0})
        frames.push_back({at += interval, interval / 4});
    frames.push_back({5000, 9}); // after the phase
    const auto s = scroll_phase_stats(frames, "wheel", 1000, 1189);
    EXPECT_EQ(s.phase, "wheel");
    EXPECT_EQ(s.frames, 6);
    EXPECT_DOUBLE_EQ(s.fps, 6 / 0.189);
    EXPECT_EQ(s.interval_p50_ms, 17);  // index round(2.0)
    EXPECT_EQ(s.interval_p95_ms, 100); // index round(3.8)
    EXPECT_EQ(s.interval_p99_ms, 100);
    EXPECT_EQ(s.interval_max_ms, 100);
    EXPECT_EQ(s.late_frames, 2) << "40 and 100 are over 1.5 x 17";
    EXPECT_EQ(s.render_max_ms, 25);
    EXPECT_EQ(s.steps, 0);

    // A phase taken in steps: each step to the end of the first frame after
    // it, the last one's after the phase (frames end at 1000, 1016, 1032,
    // 1049, 1089, 1189 and 5000).
    const auto stepped = scroll_phase_stats(frames, "jump", 1000, 1189, {1001, 1020, 1150, 1189});
    EXPECT_EQ(stepped.steps, 4);
    EXPECT_EQ(stepped.step_to_frame_max_ms, 3811);
    EXPECT_EQ(stepped.step_to_frame_p95_ms, 3811); // of 15, 12, 39 and 3811
    EXPECT_EQ(stepped.interval_p95_ms, s.interval_p95_ms);

    // One frame: no interval; a phase of no time has no rate.
    const auto one = scroll_phase_stats({{10, 3}}, "jump", 10, 10);
    EXPECT_EQ(one.frames, 1);
    EXPECT_EQ(one.fps, 0);
    EXPECT_EQ(one.interval_p50_ms, 0);
    EXPECT_EQ(one.interval_max_ms, 0);
    EXPECT_EQ(one.late_frames, 0);
    EXPECT_EQ(one.render_p50_ms, 3);

    // Of two values the median takes index round(0.5) = 1, the larger.
    EXPECT_EQ(percentile({8, 2}, 0.5), 8);
    EXPECT_EQ(percentile({}, 0.95), 0);
}

TEST(BenchReport, GapsBetweenTicksAreTheWindowThreadsBusyTime) {
    const auto g = gap_stats({-5, 0, 4, 8, 70, 200}, 0, 70);
    EXPECT_EQ(g["ticks"], 3);
    EXPECT_EQ(g["gap_max_ms"], 62);
    EXPECT_EQ(g["gap_p50_ms"], 4);
    EXPECT_EQ(g["gaps_over_50ms"], 1);
    EXPECT_EQ(g["gaps_over_100ms"], 0);
    const auto none = gap_stats({3}, 0, 70);
    EXPECT_EQ(none["ticks"], 0);
    EXPECT_EQ(none["gap_max_ms"], 0);
    // A map: its keys in byte order.
    EXPECT_EQ(g.dump(), R"({"gap_max_ms":62.0,"gap_p50_ms":4.0,"gap_p95_ms":62.0,)"
                        R"("gap_p99_ms":62.0,"gaps_over_100ms":0,"gaps_over_50ms":1,"ticks":3})");
}

TEST(BenchReport, ResidentSizeComesFromTheVmRssLine) {
    EXPECT_EQ(parse_resident_kb("Name:\tx\nVmPeak:\t 9 kB\nVmRSS:\t   123456 kB\n"), 123456u);
    EXPECT_EQ(parse_resident_kb("VmRSS: +42 kB"), 42u);
    EXPECT_EQ(parse_resident_kb("VmRSS:\t12 MB\n"), std::nullopt);
    EXPECT_EQ(parse_resident_kb("VmRSS:\n"), std::nullopt);
    EXPECT_EQ(parse_resident_kb("VmSize:\t10 kB\n"), std::nullopt);
    EXPECT_EQ(read_resident_kb("/nonexistent/status"), std::nullopt);
    EXPECT_GT(read_resident_kb().value_or(0), 0u) << "this process's own";
}

TEST(BenchReport, FirstRowsAreTheFirstPublishWithRowsAndTheFrameAfterIt) {
    const std::vector<PublishSample> publishes{
        {100, 1, 0, 2, 0}, {300, 1, 0, 4, 5000}, {900, 1, 0, 30, 5000}};
    const auto r = first_rows(publishes, {{150, 1}, {300, 1}, {345, 20}});
    ASSERT_TRUE(r);
    EXPECT_EQ(r->rows_at_ms, 300);
    EXPECT_EQ(r->first_swap_ms, 4);
    EXPECT_EQ(r->longest_swap_ms, 30);
    EXPECT_EQ(r->rows_to_first_frame_ms, 45) << "a frame stamped with the publish came before it";
    EXPECT_FALSE(first_rows({{100, 1, 0, 2, 0}}, {{150, 1}}));
}

// A window the script drives, recording what it was asked.
struct RecordedWindow final : BenchWindow {
    bool loading = false;
    std::int32_t rows = 200;
    std::vector<double> offsets;
    std::vector<std::uint32_t> sorts;
    std::vector<std::string> searches;
    std::vector<bool> lights;
    std::vector<std::chrono::milliseconds> pauses;
    int quits = 0;
    int frames_asked = 0;

    bool list_loading() override { return loading; }
    std::optional<std::int32_t> row_count() override { return rows; }
    double row_height() override { return 40; }
    double list_visible_height() override { return 600; }
    void set_list_scroll_offset(double offset) override { offsets.push_back(offset); }
    void set_light(bool light) override { lights.push_back(light); }
    void sort_by(std::uint32_t key) override { sorts.push_back(key); }
    void search(std::string text) override { searches.push_back(std::move(text)); }
    std::int32_t width_px() override { return 1366; }
    std::int32_t height_px() override { return 768; }
    std::optional<float> scale_factor() override { return 1.25f; }
    void request_frame() override { ++frames_asked; }
    void pause_ticks(std::chrono::milliseconds idle) override { pauses.push_back(idle); }
    void quit() override { ++quits; }
};

using namespace std::chrono_literals;
using Clock = BenchState::Clock;

// Ticks every 4 ms of the test's clock until the script has quit or `limit`.
void run_script(BenchState& b, RecordedWindow& w, Clock::time_point& now, Clock::duration limit) {
    const auto end = now + limit;
    while (w.quits == 0 && now < end) {
        bench_tick(b, &w, now);
        now += 4ms;
    }
}

std::string read_text(const std::filesystem::path& p) {
    std::ifstream in(p);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(ScrollBench, TheScriptScrollsSortsSearchesSwitchesThemesAndWritesItsReport) {
    const test::TempDir tmp;
    const auto& dir = tmp.path();
    MetricsLog log(std::chrono::steady_clock::now());
    auto now = Clock::now();
    BenchState b(log, dir / "bench.json", now);
    b.quiet = 0ms; // the recorded list published once and is quiet
    log.record_frame_timing(200, 1, 0, 1);
    RecordedWindow w;
    run_script(b, w, now, 120s);
    ASSERT_EQ(w.quits, 1);

    // Waiting for 3 s, then 10 s, 6 s and 5 s of scrolling, the list put
    // back at the top.
    ASSERT_EQ(b.phases.size(), 3u);
    EXPECT_EQ(b.phases[0].name, "wheel_1500px_s");
    EXPECT_EQ(b.phases[1].name, "fling_15000px_s");
    EXPECT_EQ(b.phases[2].name, "jump_every_50ms");
    EXPECT_NEAR(b.phases[0].end_ms - b.phases[0].start_ms, 10004, 5);
    EXPECT_NEAR(b.phases[1].end_ms - b.phases[1].start_ms, 6004, 5);
    // The jumps, one every 50 ms, are kept for how soon each showed.
    EXPECT_TRUE(b.phases[0].steps_at_ms.empty());
    EXPECT_EQ(b.phases[2].steps_at_ms.size(), 100u);
    ASSERT_FALSE(w.offsets.empty());
    EXPECT_EQ(w.offsets.back(), 0);
    const double range = 200 * 40 - 600;
    for (double offset : w.offsets)
        EXPECT_TRUE(offset <= 0 && offset > -range) << offset;

    // Every key, key 2 again, then back to the names; the searches, ending
    // unfiltered; light and dark three times, ending dark.
    EXPECT_EQ(w.sorts, (std::vector<std::uint32_t>{0, 1, 2, 3, 4, 5, 6, 7, 2, 1}));
    EXPECT_EQ(w.searches,
              (std::vector<std::string>{"r", "ra", "rai", "raid", "", "chernarus", "zzzz", ""}));
    EXPECT_EQ(w.lights, (std::vector<bool>{true, false, true, false, true, false, false}));
    ASSERT_EQ(b.theme_switches.size(), 6u);
    EXPECT_EQ(b.theme_switches[0].label, "light");
    EXPECT_EQ(b.theme_switches[1].label, "dark");
    // The program idles with the ticks stopped before the report.
    EXPECT_EQ(w.pauses, (std::vector<std::chrono::milliseconds>{10000ms}));
    ASSERT_TRUE(b.idle);
    EXPECT_TRUE(b.idle->settled);

    const auto report = nlohmann::ordered_json::parse(read_text(dir / "bench.json"));
    std::vector<std::string> keys;
    for (const auto& [key, value] : report.items())
        keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"rows", "window", "scale_factor", "scroll",
                                              "ui_thread_gaps", "sort_latency_ms",
                                              "search_latency_ms", "theme_switch_ms", "startup",
                                              "resident_kb", "first_rows", "idle"}));
    EXPECT_EQ(report["rows"], 200);
    EXPECT_EQ(report["window"], nlohmann::ordered_json::array({1366, 768}));
    EXPECT_EQ(report["scale_factor"].dump(), "1.25");
    EXPECT_EQ(report["scroll"].size(), 3u);
    EXPECT_EQ(report["scroll"][0]["phase"], "wheel_1500px_s");
    EXPECT_FALSE(report["scroll"][0].contains("steps"));
    EXPECT_EQ(report["scroll"][2]["steps"], 100);
    EXPECT_EQ(report["ui_thread_gaps"][2][0], "jump_every_50ms");
    EXPECT_EQ(report["sort_latency_ms"].size(), 9u);
    EXPECT_EQ(report["sort_latency_ms"][8][0], "players_again");
    EXPECT_TRUE(report["sort_latency_ms"][8][1].is_null()) << "no publish followed the sort";
    EXPECT_EQ(report["search_latency_ms"][4][0], "(cleared)");
    EXPECT_EQ(report["theme_switch_ms"].size(), 6u);
    EXPECT_TRUE(report["resident_kb"].is_number_unsigned());
    EXPECT_EQ(read_text(dir / "bench.json").back(), '}') << "no newline after the brace";

    // After the report, a tick only records itself.
    const auto ticks = log.ticks().size();
    bench_tick(b, &w, now);
    EXPECT_EQ(w.quits, 1);
    EXPECT_EQ(log.ticks().size(), ticks + 1);
}

// A search whose publish changes nothing on screen still ends at a frame:
// once the step's publish has come the script asks for one, once.
TEST(ScrollBench, AStepsPublishIsFollowedByAFrame) {
    MetricsLog log(std::chrono::steady_clock::now());
    auto now = Clock::now();
    BenchState b(log, std::filesystem::path(testing::TempDir()) / "step_frame.json", now);
    RecordedWindow w;
    b.phase = BenchPhase::Search;
    b.phase_started = now;
    now += 404ms;
    bench_tick(b, &w, now);
    ASSERT_EQ(w.searches, (std::vector<std::string>{"r"}));
    now += 4ms;
    bench_tick(b, &w, now);
    EXPECT_EQ(w.frames_asked, 0) << "no publish yet";
    log.record_frame_timing(120, 1, 0, 1);
    for (int i = 0; i < 3; ++i) {
        now += 4ms;
        bench_tick(b, &w, now);
    }
    EXPECT_EQ(w.frames_asked, 1);
    EXPECT_EQ(w.searches.size(), 1u);
}

TEST(ScrollBench, JumpsFollowTheSeededGenerator) {
    // The first positions from seed 7, the same in every run.
    std::uint64_t rng = 7;
    std::vector<float> positions;
    for (int i = 0; i < 3; ++i)
        positions.push_back(jump_position(rng = next_jump(rng)));
    EXPECT_EQ(positions, (std::vector<float>{6962605, 3338016, 905327}));
    EXPECT_EQ(rng, 995417631842978762ull);
    // Positions wrap around the scroll range; a list shorter than its view
    // stays at the top.
    EXPECT_DOUBLE_EQ(scroll_offset_for(8500, 200, 40, 600), -(8500 - 7400));
    EXPECT_DOUBLE_EQ(scroll_offset_for(0.5f, 3, 40, 600), -0.5);
}

TEST(ScrollBench, AListThatKeepsLoadingNeverStartsTheScript) {
    MetricsLog log(std::chrono::steady_clock::now());
    auto now = Clock::now();
    const auto dir = std::filesystem::path(testing::TempDir()) / "scroll_bench_loading";
    BenchState b(log, dir / "bench.json", now);
    RecordedWindow w;
    w.loading = true;
    run_script(b, w, now, 20s);
    EXPECT_EQ(b.phase, BenchPhase::Waiting);
    EXPECT_TRUE(w.offsets.empty());
    EXPECT_EQ(w.quits, 0);
    EXPECT_GT(log.ticks().size(), 4000u);
    // Nothing without a window; rows that arrive let it start.
    bench_tick(b, nullptr, now);
    w.loading = false;
    w.rows = 0;
    run_script(b, w, now, 1s);
    EXPECT_EQ(b.phase, BenchPhase::Waiting);
    w.rows = 10;
    bench_tick(b, &w, now);
    EXPECT_EQ(b.phase, BenchPhase::Wheel);
}

// A store without servers: once the list has loaded and stayed empty, the
// report holds the start-up alone, the log says why, and the program ends.
TEST(ScrollBench, AListThatStaysEmptyWritesTheStartUpAloneAndEnds) {
    test::LogCapture logged;
    const test::TempDir tmp;
    const auto& dir = tmp.path();
    MetricsLog log(std::chrono::steady_clock::now());
    log.mark("window_created");
    const auto began = Clock::now();
    auto now = began;
    BenchState b(log, dir / "bench.json", now);
    RecordedWindow w;
    w.rows = 0;
    run_script(b, w, now, 120s);
    ASSERT_EQ(w.quits, 1);
    EXPECT_GE(now - began, b.no_rows_limit) << "rows may still come at first";
    EXPECT_LT(now - began, 10s);
    EXPECT_TRUE(w.offsets.empty());
    EXPECT_TRUE(w.sorts.empty());
    EXPECT_TRUE(w.lights.empty());
    EXPECT_TRUE(logged.has("error tarnik::bench: the bench has no servers to scroll: its report "
                           "holds the start-up alone"))
        << logged.text();
    const auto report = nlohmann::ordered_json::parse(read_text(dir / "bench.json"));
    EXPECT_EQ(report["rows"], 0);
    EXPECT_TRUE(report["scroll"].empty());
    EXPECT_TRUE(report["theme_switch_ms"].empty());
    EXPECT_EQ(report["startup"]["marks"][0][0], "window_created") << report["startup"].dump();
    EXPECT_FALSE(report.contains("idle"));
}

TEST(ScrollBench, AReportThatCantBeWrittenIsLoggedAndTheProgramStillEnds) {
    test::LogCapture logged;
    MetricsLog log(std::chrono::steady_clock::now());
    auto now = Clock::now();
    BenchState b(log, "/nonexistent-folder/bench.json", now);
    b.quiet = 0ms;
    b.settle_limit = 0ms;
    RecordedWindow w;
    run_script(b, w, now, 120s);
    EXPECT_EQ(w.quits, 1);
    EXPECT_FALSE(std::filesystem::exists("/nonexistent-folder/bench.json"));
    EXPECT_TRUE(logged.has("tarnik::bench: the bench report couldn't be written to "
                           "/nonexistent-folder/bench.json: "))
        << logged.text();
}

} // namespace
} // namespace tarnik::app
