#pragma once
// The start-up metrics: named time marks, the first frame, one sample per
// drawn frame, one per publish of the server list and one per tick of the
// benchmark's timer, all measured from the process's start instant, the
// latencies the benchmark asks of them, and their JSON form for its report.
// Recording is always on; nothing reads the log in normal use.

#include <nlohmann/json_fwd.hpp>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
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

// A drawn frame: when its rendering ended and how long it took.
using FrameSample = std::pair<double, double>;
using MarkSample = std::pair<std::string, double>;

enum class RenderStage { BeforeRendering, AfterRendering, Other };

// A shared handle: copies reach the same log. Every writer and reader takes
// the log's lock for one append, one query or one copy.
class MetricsLog {
public:
    explicit MetricsLog(std::chrono::steady_clock::time_point start);

    // Milliseconds since the start instant.
    double at_ms() const;

    // Appends a named mark at the current time (metrics_mark).
    void mark(std::string name);

    // One tick of the benchmark's timer.
    void record_tick();

    // The window's rendering notifier: notes the start of a drawing and, after
    // it, records the frame (and, the first time, the first frame).
    void frame_timing_hook(RenderStage stage);

    // One publish of the list's rows into the window.
    void record_frame_timing(std::int32_t rows, double compute_ms, double queue_ms, double swap_ms);

    std::vector<MarkSample> marks() const;
    std::vector<FrameSample> frames() const;
    std::vector<PublishSample> publishes() const;
    std::vector<double> ticks() const;
    std::optional<std::int64_t> first_frame_epoch_ms() const;

    // The latencies of the latest mark named `name` (see the free functions).
    std::optional<double> ms_to_frame(std::string_view name) const;
    std::optional<double> ms_to_publish(std::string_view name) const;
    std::optional<double> ms_to_published_frame(std::string_view name) const;

    // first_frame_epoch_ms, start_epoch_ms, marks and publishes as one object.
    nlohmann::json write_startup_metrics() const;

private:
    struct State;
    std::shared_ptr<State> s_;
};

// The latest mark named `name` (marks are searched from the newest back).
std::optional<double> latest_mark(const std::vector<MarkSample>& marks, std::string_view name);
// From the mark to the end of the first frame at or after it.
std::optional<double> ms_to_frame(const std::vector<MarkSample>& marks,
                                  const std::vector<FrameSample>& frames, std::string_view name);
// From the mark to the first publish at or after it, its rows in place (a
// publish is stamped after its swap).
std::optional<double> ms_to_publish(const std::vector<MarkSample>& marks,
                                    const std::vector<PublishSample>& publishes,
                                    std::string_view name);
// From the mark to the end of the first frame at or after the first publish
// at or after it: when what the mark started showed on screen.
std::optional<double> ms_to_published_frame(const std::vector<MarkSample>& marks,
                                            const std::vector<PublishSample>& publishes,
                                            const std::vector<FrameSample>& frames,
                                            std::string_view name);

// The differences of neighbouring times: n pairs give n - 1 intervals.
std::vector<double> sample_intervals(const std::vector<FrameSample>& samples);
std::vector<double> time_intervals(const std::vector<double>& times);

} // namespace tarnik::app
