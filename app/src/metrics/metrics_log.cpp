/*
 * Collects startup and rendering timings in memory and answers how long after a named mark the
 * next publish or frame came. Times are milliseconds on the steady clock since the start given to
 * the constructor; wall-clock times are derived only for the epoch values. The recording methods
 * append to lists in the shared State under its mutex, and the getters copy them out. The mark
 * queries hold the same mutex and pass the lists to free functions that take no lock and also work
 * on copies. The JSON export carries marks and publishes, but not frames or ticks.
 */
#include "app/src/metrics/metrics_log.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <mutex>

namespace tarnik::app {

using nlohmann::json;

// `start` and `start_epoch` are written only by the constructor, which is why at_ms can read
// `start` without the mutex. The lists keep the order of recording, and the searches below rely on
// it.
struct MetricsLog::State {
    std::chrono::steady_clock::time_point start;
    // The wall clock is read once, at construction, and every epoch time is
    // derived from it and the steady clock: two separate wall readings each
    // truncated to milliseconds could put the start after the first frame.
    std::optional<std::chrono::nanoseconds> start_epoch;
    // Guards the fields below it.
    mutable std::mutex m;
    std::optional<std::int64_t> first_frame_epoch_ms;
    std::vector<MarkSample> marks;
    std::vector<FrameSample> frames;
    // True from BeforeRendering to the next AfterRendering; `render_start_ms` means something only
    // while it is.
    bool render_started = false;
    double render_start_ms = 0;
    std::vector<PublishSample> publishes;
    std::vector<double> ticks;
};

namespace {

std::optional<std::int64_t> epoch_ms(const std::optional<std::chrono::nanoseconds>& start_epoch,
                                     std::chrono::steady_clock::duration since_start) {
    if (!start_epoch)
        return std::nullopt;
    auto at = *start_epoch + std::chrono::duration_cast<std::chrono::nanoseconds>(since_start);
    // The sum is rounded down once, so a later moment can't get an earlier millisecond: a start at
    // 1000.9 ms gives 1000, and 0.3 ms later gives 1001. Times before 1970 become 0.
    auto ms = std::chrono::floor<std::chrono::milliseconds>(at).count();
    return ms < 0 ? 0 : ms;
}

json number_or_null(double v) {
    // JSON has no form for NaN or infinity, so such values become null.
    return std::isfinite(v) ? json(v) : json(nullptr);
}

} // namespace

MetricsLog::MetricsLog(std::chrono::steady_clock::time_point start)
    : s_(std::make_shared<State>()) {
    s_->start = start;
    auto wall = std::chrono::duration_cast<std::chrono::nanoseconds>(
        std::chrono::system_clock::now().time_since_epoch());
    // The start may lie well before this constructor runs, so the time since then is taken off the
    // wall clock: a reading of 10,000 ms with 250 ms elapsed puts the start at 9,750 ms.
    auto elapsed = std::chrono::duration_cast<std::chrono::nanoseconds>(
        std::chrono::steady_clock::now() - start);
    // A wall clock set before 1970 leaves the epoch empty, and the epoch values are then exported
    // as null.
    if (wall.count() >= 0)
        s_->start_epoch = wall - elapsed;
}

double MetricsLog::at_ms() const {
    auto elapsed = std::chrono::steady_clock::now() - s_->start;
    auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed).count();
    // Whole seconds and the rest are converted apart, so neither is a count of nanoseconds too
    // large for a double to hold exactly. 1,234,567,890 ns gives 1 s and 234,567,890 ns, about
    // 1234.568 ms.
    auto whole_s = ns / 1'000'000'000;
    auto rest_ns = ns % 1'000'000'000;
    return (static_cast<double>(whole_s) + static_cast<double>(rest_ns) / 1e9) * 1000.0;
}

void MetricsLog::mark(std::string name) {
    // Read before locking, so a wait for the mutex doesn't shift the time. Entries from different
    // threads may thus be stored slightly out of time order.
    auto t = at_ms();
    std::lock_guard lk(s_->m);
    s_->marks.emplace_back(std::move(name), t);
}

void MetricsLog::record_tick() {
    auto t = at_ms();
    std::lock_guard lk(s_->m);
    s_->ticks.push_back(t);
}

// Pairs the two stages into one frame sample, stamped with its end; other stages are ignored.
void MetricsLog::frame_timing_hook(RenderStage stage) {
    if (stage == RenderStage::BeforeRendering) {
        auto t = at_ms();
        std::lock_guard lk(s_->m);
        s_->render_started = true;
        s_->render_start_ms = t;
    } else if (stage == RenderStage::AfterRendering) {
        auto now = std::chrono::steady_clock::now();
        auto t = at_ms();
        std::lock_guard lk(s_->m);
        if (!s_->first_frame_epoch_ms) {
            s_->first_frame_epoch_ms = epoch_ms(s_->start_epoch, now - s_->start);
            s_->marks.emplace_back("first_frame", t);
        }
        // Started at 100 ms and ended at 108.5 ms, a frame is stored as {108.5, 8.5}. An end
        // without a start counts as 0 ms of rendering.
        double render = s_->render_started ? t - s_->render_start_ms : 0.0;
        s_->frames.emplace_back(t, render);
        // Cleared so that an end without a new start isn't measured from the previous frame's.
        s_->render_started = false;
    }
}

void MetricsLog::record_frame_timing(std::int32_t rows, double compute_ms, double queue_ms,
                                     double swap_ms) {
    auto t = at_ms();
    std::lock_guard lk(s_->m);
    // The fields are filled by position, and `rows` comes last here though it is the first
    // parameter. The three durations are the caller's own measurements.
    s_->publishes.push_back({t, compute_ms, queue_ms, swap_ms, rows});
}

std::vector<MarkSample> MetricsLog::marks() const {
    // The copy is made under the lock, so the caller can walk it while recording goes on.
    std::lock_guard lk(s_->m);
    return s_->marks;
}
std::vector<FrameSample> MetricsLog::frames() const {
    std::lock_guard lk(s_->m);
    return s_->frames;
}
std::vector<PublishSample> MetricsLog::publishes() const {
    std::lock_guard lk(s_->m);
    return s_->publishes;
}
std::vector<double> MetricsLog::ticks() const {
    std::lock_guard lk(s_->m);
    return s_->ticks;
}
std::optional<std::int64_t> MetricsLog::first_frame_epoch_ms() const {
    std::lock_guard lk(s_->m);
    return s_->first_frame_epoch_ms;
}

std::optional<double> MetricsLog::ms_to_frame(std::string_view name) const {
    std::lock_guard lk(s_->m);
    // The qualification is needed: inside the class the plain name finds the member and hides the
    // free function. One lock covers both lists, so they belong to the same moment.
    return app::ms_to_frame(s_->marks, s_->frames, name);
}
std::optional<double> MetricsLog::ms_to_publish(std::string_view name) const {
    std::lock_guard lk(s_->m);
    return app::ms_to_publish(s_->marks, s_->publishes, name);
}
std::optional<double> MetricsLog::ms_to_published_frame(std::string_view name) const {
    std::lock_guard lk(s_->m);
    return app::ms_to_published_frame(s_->marks, s_->publishes, s_->frames, name);
}

json MetricsLog::write_startup_metrics() const {
    std::lock_guard lk(s_->m);
    json out = json::object();
    out["first_frame_epoch_ms"] =
        s_->first_frame_epoch_ms ? json(*s_->first_frame_epoch_ms) : json(nullptr);
    // Zero time since the start gives the start itself.
    auto start_ms = epoch_ms(s_->start_epoch, {});
    out["start_epoch_ms"] = start_ms ? json(*start_ms) : json(nullptr);
    // Pairs in an array keep the order and repeated names, which an object keyed by name would
    // lose.
    json marks = json::array();
    for (const auto& [name, t] : s_->marks)
        marks.push_back(json::array({name, number_or_null(t)}));
    out["marks"] = std::move(marks);
    json publishes = json::array();
    for (const auto& p : s_->publishes)
        publishes.push_back({{"at_ms", number_or_null(p.at_ms)},
                             {"rows", p.rows},
                             {"compute_ms", number_or_null(p.compute_ms)},
                             {"queue_ms", number_or_null(p.queue_ms)},
                             {"swap_ms", number_or_null(p.swap_ms)}});
    out["publishes"] = std::move(publishes);
    return out;
}

std::optional<double> latest_mark(const std::vector<MarkSample>& marks, std::string_view name) {
    // Searched from the back, so a name marked again measures from its latest time: marks at 10
    // and 50 give 50.
    const auto found = std::find_if(marks.rbegin(), marks.rend(),
                                    [&](const MarkSample& m) { return m.first == name; });
    if (found == marks.rend())
        return std::nullopt;
    return found->second;
}

namespace {

// The first frame that ended at or after `from`.
const FrameSample* first_frame_from(const std::vector<FrameSample>& frames, double from) {
    // `first` is the frame's end time. The pointer returned leads into the caller's vector and
    // holds only while that doesn't change.
    const auto found = std::find_if(frames.begin(), frames.end(),
                                    [&](const FrameSample& f) { return f.first >= from; });
    return found == frames.end() ? nullptr : &*found;
}

const PublishSample* first_publish_from(const std::vector<PublishSample>& publishes, double from) {
    const auto found = std::find_if(publishes.begin(), publishes.end(),
                                    [&](const PublishSample& p) { return p.at_ms >= from; });
    return found == publishes.end() ? nullptr : &*found;
}

} // namespace

std::optional<double> ms_to_frame(const std::vector<MarkSample>& marks,
                                  const std::vector<FrameSample>& frames, std::string_view name) {
    const auto mark = latest_mark(marks, name);
    if (!mark)
        return std::nullopt;
    // A frame under way when the mark was set counts, since its end is what is compared. A mark at
    // 100 with frames ending at 95 and 116 gives 16.
    const FrameSample* frame = first_frame_from(frames, *mark);
    if (!frame)
        return std::nullopt;
    return frame->first - *mark;
}

std::optional<double> ms_to_publish(const std::vector<MarkSample>& marks,
                                    const std::vector<PublishSample>& publishes,
                                    std::string_view name) {
    const auto mark = latest_mark(marks, name);
    if (!mark)
        return std::nullopt;
    // Publishes stamped before the mark are passed over; empty means that none has followed it
    // yet.
    const PublishSample* publish = first_publish_from(publishes, *mark);
    if (!publish)
        return std::nullopt;
    // A publish is stamped once its rows are in place, so its stamp already
    // holds the time the swap took.
    return publish->at_ms - *mark;
}

std::optional<double> ms_to_published_frame(const std::vector<MarkSample>& marks,
                                            const std::vector<PublishSample>& publishes,
                                            const std::vector<FrameSample>& frames,
                                            std::string_view name) {
    const auto mark = latest_mark(marks, name);
    if (!mark)
        return std::nullopt;
    const PublishSample* publish = first_publish_from(publishes, *mark);
    if (!publish)
        return std::nullopt;
    // Searched from the publish, not the mark, as an earlier frame can't show the new rows. With
    // the mark at 100, a publish at 130 and frames ending at 128 and 141, the result is 41.
    const FrameSample* frame = first_frame_from(frames, publish->at_ms);
    if (!frame)
        return std::nullopt;
    return frame->first - *mark;
}

std::vector<double> sample_intervals(const std::vector<FrameSample>& samples) {
    std::vector<double> out;
    // Starting at 1 makes an empty or single-entry list give no intervals without computing size()
    // - 1. Ends at 10, 26 and 43 give 16 and 17.
    for (std::size_t i = 1; i < samples.size(); ++i)
        out.push_back(samples[i].first - samples[i - 1].first);
    return out;
}

// The same differences for plain times, such as those ticks() returns.
std::vector<double> time_intervals(const std::vector<double>& times) {
    std::vector<double> out;
    for (std::size_t i = 1; i < times.size(); ++i)
        out.push_back(times[i] - times[i - 1]);
    return out;
}

} // namespace tarnik::app
