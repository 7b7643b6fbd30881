#pragma once
// The start-up metrics: named time marks, the first frame, one sample per
// drawn frame and one per publish of the server list, all measured from the
// process's start instant, and their JSON form for the benchmark report.

#include <nlohmann/json_fwd.hpp>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tarnik::app {

struct PublishSample {
    double at_ms = 0;
    double compute_ms = 0;
    double queue_ms = 0;
    double swap_ms = 0;
    std::int32_t rows = 0;
};

enum class RenderStage { BeforeRendering, AfterRendering, Other };

// A shared handle: copies reach the same log.
class MetricsLog {
public:
    explicit MetricsLog(std::chrono::steady_clock::time_point start);

    // Milliseconds since the start instant.
    double at_ms() const;

    // Appends a named mark at the current time (metrics_mark).
    void mark(std::string name);

    // The window's rendering notifier: notes the start of a drawing and, after
    // it, records the frame (and, the first time, the first frame).
    void frame_timing_hook(RenderStage stage);

    // One publish of the list's rows into the window.
    void record_frame_timing(std::int32_t rows, double compute_ms, double queue_ms, double swap_ms);

    std::vector<std::pair<std::string, double>> marks() const;
    std::vector<std::pair<double, double>> frames() const;
    std::vector<PublishSample> publishes() const;
    std::optional<std::int64_t> first_frame_epoch_ms() const;

    // first_frame_epoch_ms, start_epoch_ms, marks and publishes as one object.
    nlohmann::json write_startup_metrics() const;

private:
    struct State;
    std::shared_ptr<State> s_;
};

// The differences of neighbouring times: n pairs give n - 1 intervals.
std::vector<double> sample_intervals(const std::vector<std::pair<double, double>>& samples);
std::vector<double> time_intervals(const std::vector<double>& times);

} // namespace tarnik::app
