#include "app/src/logging/metrics_log.hpp"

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
    log.frame_timing_hook(RenderStage::AfterRendering); // no notice before it
    log.frame_timing_hook(RenderStage::BeforeRendering);
    log.frame_timing_hook(RenderStage::Other);
    log.frame_timing_hook(RenderStage::AfterRendering);
    MetricsLog shared = log; // copies reach the same log
    shared.mark("event_loop_running");
    shared.record_frame_timing(12, 1.5, 0.25, std::nan(""));

    auto frames = log.frames();
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].second, 0.0);
    EXPECT_GE(frames[1].second, 0.0);
    auto j = log.write_startup_metrics();
    ASSERT_TRUE(j["first_frame_epoch_ms"].is_number_integer());
    EXPECT_LE(j["start_epoch_ms"].get<std::int64_t>(),
              j["first_frame_epoch_ms"].get<std::int64_t>());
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
    EXPECT_EQ(sample_intervals({{0, 1}, {16.5, 2}, {50, 3}}), (std::vector<double>{16.5, 33.5}));
    EXPECT_TRUE(time_intervals({}).empty());
    EXPECT_EQ(time_intervals({1, 4, 10}), (std::vector<double>{3, 6}));
}
