/*
 * Exercises the startup metrics log at two levels. The free functions get handwritten samples, so
 * their gaps and latencies can be compared exactly. The log itself stamps entries from a running
 * clock, so its tests compare order, counts and JSON shape instead of exact times. Marks, frames
 * and publishes recorded through the log feed both the JSON form and the latency queries.
 */
#include "app/src/metrics/metrics_log.hpp"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

using namespace tarnik::app;

TEST(MetricsLog, MarksFramesAndPublishesInTheirJsonForm) {
    MetricsLog log(std::chrono::steady_clock::now());
    auto empty = log.write_startup_metrics();
    EXPECT_TRUE(empty["first_frame_epoch_ms"].is_null()) << "the window never drew";
    EXPECT_EQ(empty["marks"], nlohmann::json::array());
    EXPECT_EQ(empty["publishes"], nlohmann::json::array());
    EXPECT_FALSE(empty.contains("frames"));
    EXPECT_TRUE(empty["start_epoch_ms"].is_number_integer());

    log.mark("window_created");
    // Still counts as a frame, with a duration of 0 because there is no BeforeRendering to measure
    // from. Being the first frame, it also adds the first_frame mark.
    log.frame_timing_hook(RenderStage::AfterRendering); // no notice before it
    log.frame_timing_hook(RenderStage::BeforeRendering);
    // Adds no frame, and does not disturb the pair around it: two frames come out in all.
    log.frame_timing_hook(RenderStage::Other);
    log.frame_timing_hook(RenderStage::AfterRendering);
    MetricsLog shared = log; // copies reach the same log
    shared.mark("event_loop_running");
    // The NaN must come out as a JSON null in swap_ms, while 12 and 1.5 come out unchanged.
    shared.record_frame_timing(12, 1.5, 0.25, std::nan(""));

    auto frames = log.frames();
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].second, 0.0);
    EXPECT_GE(frames[1].second, 0.0);
    auto j = log.write_startup_metrics();
    ASSERT_TRUE(j["first_frame_epoch_ms"].is_number_integer());
    EXPECT_LE(j["start_epoch_ms"].get<std::int64_t>(),
              j["first_frame_epoch_ms"].get<std::int64_t>());
    // Two come from the mark calls, one through each copy, and one from the first frame; the
    // second frame adds none.
    ASSERT_EQ(j["marks"].size(), 3u);
    EXPECT_EQ(j["marks"][0][0], "window_created");
    EXPECT_EQ(j["marks"][1][0], "first_frame") << "recorded once, with the first frame";
    EXPECT_EQ(j["marks"][2][0], "event_loop_running");
    EXPECT_LE(j["marks"][0][1].get<double>(), j["marks"][2][1].get<double>());
    ASSERT_EQ(j["publishes"].size(), 1u);
    EXPECT_EQ(j["publishes"][0]["rows"], 12);
    EXPECT_EQ(j["publishes"][0]["compute_ms"], 1.5);
    EXPECT_TRUE(j["publishes"][0]["swap_ms"].is_null()) << "not finite";
}

TEST(MetricsLog, Intervals) {
    EXPECT_TRUE(sample_intervals({{5, 1}}).empty());
    // Each gap is taken between the first members of neighbours, 16.5 - 0 and 50 - 16.5 = 33.5, so
    // a lone sample gives none.
    EXPECT_EQ(sample_intervals({{0, 1}, {16.5, 2}, {50, 3}}), (std::vector<double>{16.5, 33.5}));
    EXPECT_TRUE(time_intervals({}).empty());
    EXPECT_EQ(time_intervals({1, 4, 10}), (std::vector<double>{3, 6}));
}

TEST(MetricsLog, LatenciesAreOfTheLatestMarkOfAName) {
    const std::vector<MarkSample> marks{{"sort:0", 10}, {"theme:0", 20}, {"sort:0", 100}};
    const std::vector<PublishSample> publishes{{50, 1, 0, 2, 5}, {130, 1, 0, 3, 5}};
    const std::vector<FrameSample> frames{{60, 1}, {120, 1}, {150, 1}};
    EXPECT_EQ(latest_mark(marks, "sort:0"), 100);
    // The mark at 100 counts, not the one at 10, and the next frame is at 120: 120 - 100 = 20. For
    // theme:0 it is 60 - 20 = 40.
    EXPECT_EQ(ms_to_frame(marks, frames, "sort:0"), 20);
    EXPECT_EQ(ms_to_frame(marks, frames, "theme:0"), 40);
    EXPECT_EQ(ms_to_publish(marks, publishes, "sort:0"), 30) << "stamped after its swap";
    // The frame at 120 follows the mark but precedes the publish at 130, so it cannot answer. The
    // frame at 150 does: 150 - 100 = 50.
    EXPECT_EQ(ms_to_published_frame(marks, publishes, frames, "sort:0"), 50);
    // A publish with no frame after it: only the publish answers.
    const std::vector<FrameSample> early{{60, 1}, {120, 1}};
    EXPECT_EQ(ms_to_published_frame(marks, publishes, early, "sort:0"), std::nullopt);
    EXPECT_EQ(ms_to_publish(marks, publishes, "sort:0"), 30);
    // Nothing for a mark never recorded, or with nothing after it.
    EXPECT_EQ(ms_to_frame(marks, frames, "search:0"), std::nullopt);
    EXPECT_EQ(ms_to_publish(marks, {{50, 1, 0, 2, 5}}, "sort:0"), std::nullopt);

    // The log answers the same from what it recorded.
    MetricsLog log(std::chrono::steady_clock::now());
    EXPECT_EQ(log.ms_to_frame("sort:0"), std::nullopt);
    log.mark("sort:0");
    log.record_tick();
    log.record_frame_timing(5, 1, 0, 2);
    log.frame_timing_hook(RenderStage::BeforeRendering);
    log.frame_timing_hook(RenderStage::AfterRendering);
    EXPECT_EQ(log.ticks().size(), 1u);
    // Must hold before the dereferences below; a published frame also implies a publish, so
    // ms_to_publish has a value too.
    ASSERT_TRUE(log.ms_to_published_frame("sort:0"));
    EXPECT_GE(*log.ms_to_published_frame("sort:0"), *log.ms_to_publish("sort:0"));
    EXPECT_GE(*log.ms_to_frame("sort:0"), 0);
}
