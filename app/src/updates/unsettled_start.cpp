/*
 * Measures how old a first start's record is, stops the process it names, and waits for that start
 * to settle. The record string ties these together: it yields the process id and the start time in
 * clock ticks, and the wait compares it with what the marker holds. Ages come from the wall clock
 * and from the uptime, whereas the wait runs on the steady clock, polling the marker and the
 * processes until something changes or its time is up.
 */
#include "app/src/updates/unsettled_start.hpp"

#include "app/src/updates/build_watch.hpp"
#include "app/src/updates/first_start_marker.hpp"
#include "app/src/updates/start_record.hpp"
#include "app/src/updates/start_tree.hpp"
#include "rt/src/regular_file.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <sys/stat.h>
#include <unistd.h>

namespace tarnik::app {

namespace fs = std::filesystem;
using std::chrono::milliseconds;

namespace {

// How long the process that started `since` clock ticks after the boot has
// run; none where the boot's time can't be read.
std::optional<milliseconds> running_for(std::uint64_t since) {
    const auto text = rt::read_regular_file("/proc/uptime", 256);
    const long ticks = ::sysconf(_SC_CLK_TCK);
    if (!text || ticks <= 0)
        return std::nullopt;
    char* end = nullptr;
    const double up = std::strtod(text->c_str(), &end);
    // The negated comparison turns away a NaN as well as a negative number.
    if (end == text->c_str() || !(up >= 0))
        return std::nullopt;
    // Both terms are milliseconds since the boot: an uptime of 500.25 s and a start at tick 45000,
    // with 100 ticks a second, give 500250 - 450000 = 50250 ms.
    const double ran =
        up * 1000.0 - static_cast<double>(since) * 1000.0 / static_cast<double>(ticks);
    return milliseconds(static_cast<std::int64_t>(std::max(ran, 0.0)));
}

// How long ago `path` was last written, by the wall clock; none where it
// can't be read. A time ahead of the clock is now.
std::optional<milliseconds> written_ago(const fs::path& path) {
    struct stat st {};
    timespec now{};
    if (::stat(path.c_str(), &st) != 0 || ::clock_gettime(CLOCK_REALTIME, &now) != 0)
        return std::nullopt;
    // The nanosecond part may be negative and the sum still holds: written at 8.9 s and read at
    // 10.1 s, it is 2 s less 0.8 s, so 1200 ms.
    const auto ns = (static_cast<std::int64_t>(now.tv_sec) - st.st_mtim.tv_sec) * 1'000'000'000 +
                    (now.tv_nsec - st.st_mtim.tv_nsec);
    return milliseconds(std::max<std::int64_t>(ns / 1'000'000, 0));
}

std::string seconds(milliseconds ms) {
    return fmt::format("{:g}", std::chrono::duration<double>(ms).count());
}

} // namespace

milliseconds record_age(const fs::path& marker, std::string_view record) {
    const auto written = written_ago(marker);
    const auto since = recorded_since(record);
    const auto ran = since ? running_for(*since) : std::nullopt;
    // With the clock set an hour forward, a start 20 s old has a marker that seems 3620 s old; the
    // smaller value keeps it at 20 s.
    if (written && ran)
        return std::min(*written, *ran);
    return written.value_or(ran.value_or(milliseconds(0)));
}

std::string unsettled_in_words(milliseconds limit) {
    return fmt::format("it didn't open its window within {} s and was stopped", seconds(limit));
}

bool stop_first_start(std::string_view record, const std::optional<FileId>& installed) {
    const auto pid = recorded_pid(record);
    const auto since = recorded_since(record);
    // A record without both values names no process that could be stopped, so it counts as ended.
    if (!pid || !since)
        return true;
    // Where `installed` is empty, the predicate accepts no parent.
    return stop_start_in_order(*pid, *since, [&installed](pid_t parent) {
        return installed && program_of(parent) == *installed;
    });
}

void wait_for_first_start(const fs::path& appimage, const FirstStartUnderWay& under,
                          const std::function<void(const std::string&)>& say,
                          const std::function<bool()>& stopped) {
    using Clock = std::chrono::steady_clock;
    const auto began = Clock::now();
    const auto marker = first_start_marker(appimage);
    const auto pid = recorded_pid(under.record).value_or(0);
    bool said = false;
    while (Clock::now() - began < under.left) {
        if (stopped && stopped())
            return;
        const auto read = read_marker(marker);
        // A marker that is gone, settled or rewritten for another start ends the wait.
        if (!read || read->state != MarkerState::Started || read->third != under.record)
            return;
        const bool watcher_runs = !read->watcher.empty() && running_record(read->watcher);
        if ((under.ended || under.watched) && !watcher_runs)
            return;
        // Skipped for an ended start, whose missing process would otherwise end the wait at once;
        // there the watcher's check above decides.
        if (!under.ended && !running_record(under.record))
            return;
        // A start that settles within the first second is waited for without a word.
        if (!said && say && Clock::now() - began >= std::chrono::seconds(1)) {
            say(under.ended
                    ? fmt::format("the update to {}'s first start (process {}) has ended, and the "
                                  "apply step that watched it judges that end: this start waits "
                                  "for it, {} s at most",
                                  under.version, pid, seconds(under.left))
                    : fmt::format("the update to {}'s first start (process {}) hasn't shown its "
                                  "window yet: this start waits for it to, {} s at most, rather "
                                  "than hand its link to a Tarnik that may never show one",
                                  under.version, pid, seconds(under.left)));
            said = true;
        }
        ::usleep(50'000);
    }
}

} // namespace tarnik::app
