#pragma once
// The overlay's design records beyond the store's (db/src/overlay.hpp), the
// live values the list reports per server, and the one line a session writes
// to the overlay's window process for each round:
//
//   {"place":{"x":0,"y":0,"w":1920,"h":1080},"items":[["14:05 day",8,10,40]],
//    "text_colour":"#FFFFFF","bg_colour":"#000000","font_size":15.0,
//    "bg_opacity":0.66,"text_opacity":1.0,"warn_colour":"#FF3B30","warning":false}
//
// compact, keys in that order, followed by one line feed. The window
// process's reader is ui/shell/overlay_frame.hpp.

#include "db/src/overlay.hpp"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace tarnik::app::overlay {

// DayZ's window in root-window coordinates.
struct Rect {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::uint32_t w = 0;
    std::uint32_t h = 0;
    bool operator==(const Rect&) const = default;
};

struct FrameItem {
    std::string text;
    std::int64_t anchor = 0;
    std::int64_t offset_x = 0;
    std::int64_t offset_y = 0;
    bool operator==(const FrameItem&) const = default;
};

struct Frame {
    std::optional<Rect> place;
    std::vector<FrameItem> items;
    std::string text_colour = "#FFFFFF";
    std::string bg_colour = "#000000";
    double font_size = 15.0;
    double bg_opacity = 0.66;
    double text_opacity = 1.0;
    std::string warn_colour = "#FF3B30";
    bool warning = false;
};

// What the overlay knows of a saved server beyond its stored state.
struct LiveTimes {
    std::optional<std::int32_t> ping;  // ms
    std::optional<std::int32_t> query; // ms the last query took
    bool mod_update = false;
    bool operator==(const LiveTimes&) const = default;
};

// The one structure the service shares with its sessions: each access holds
// the lock for one lookup or one update.
class LiveTimesTable {
public:
    LiveTimes get(std::int64_t server_id) const;
    void set_times(std::int64_t server_id, std::optional<std::int32_t> ping,
                   std::optional<std::int32_t> query);

private:
    mutable std::mutex mutex_;
    std::map<std::int64_t, LiveTimes> times_;
};

// The one item shown where nothing is stored: bottom right, the clock, the
// day's phase, the reboot and the players.
std::vector<db::OverlayItem> default_overlay_template();
db::OverlayStyle default_overlay_style();

// The line for `frame`, with its line feed. A number that isn't finite is
// written as the style's default, and every number is kept to the range the
// editor gives it, so that the reader never refuses a line of ours.
std::string frame_line(const Frame& frame);

// Writes the whole line to `fd` (a pipe to the window process); false when
// the process has gone or the write failed.
bool write_frame_line(int fd, const Frame& frame);

} // namespace tarnik::app::overlay
