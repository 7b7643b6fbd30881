/*
 * Turns one round's overlay state into a line of JSON and pushes it down a pipe; it also keeps the
 * measured times per server and supplies the design used when none is stored. write_frame_line
 * gets its text from frame_line, then writes until the last byte has gone or an error stops it.
 * The times sit in a map behind a mutex, so a reader and a writer may be on different threads.
 */
#include "app/src/overlay/frame.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <pthread.h>
#include <unistd.h>

namespace tarnik::app::overlay {

namespace {

// NaN needs its own test: it compares false with both bounds, so the clamp would hand it through
// and the JSON writer would turn it into null.
double kept(double v, double fallback, double low, double high) {
    if (std::isnan(v))
        return fallback;
    return std::clamp(v, low, high);
}

} // namespace

LiveTimes LiveTimesTable::get(std::int64_t server_id) const {
    std::lock_guard lock(mutex_);
    auto it = times_.find(server_id);
    return it == times_.end() ? LiveTimes{} : it->second;
}

// Both times are replaced, so an empty value erases an earlier one. mod_update is left as it was,
// and a server not seen before gets an entry.
void LiveTimesTable::set_times(std::int64_t server_id, std::optional<std::int32_t> ping,
                               std::optional<std::int32_t> query) {
    std::lock_guard lock(mutex_);
    auto& t = times_[server_id];
    t.ping = ping;
    t.query = query;
}

std::vector<db::OverlayItem> default_overlay_template() {
    db::OverlayItem item;
    item.slot = 1;
    item.template_text =
        "{time} {phase}{ \xC2\xB7 {nextphase} in {dncountdown}}{ \xC2\xB7 reboot in "
        "{reboot}}\n{playercount} players{ \xC2\xB7 {ping} ms}";
    item.anchor = 8;
    item.offset_x = 10;
    item.offset_y = 40;
    return {item};
}

db::OverlayStyle default_overlay_style() {
    return db::OverlayStyle{};
}

std::string frame_line(const Frame& f) {
    const db::OverlayStyle defaults;
    nlohmann::ordered_json j;
    if (f.place) {
        nlohmann::ordered_json p;
        p["x"] = f.place->x;
        p["y"] = f.place->y;
        p["w"] = f.place->w;
        p["h"] = f.place->h;
        j["place"] = std::move(p);
    } else {
        j["place"] = nullptr;
    }
    auto items = nlohmann::ordered_json::array();
    for (const auto& item : f.items)
        items.push_back(
            nlohmann::ordered_json::array({item.text, item.anchor, item.offset_x, item.offset_y}));
    j["items"] = std::move(items);
    j["text_colour"] = f.text_colour;
    j["bg_colour"] = f.bg_colour;
    j["font_size"] = kept(f.font_size, defaults.font_size, 10, 26);
    j["bg_opacity"] = kept(f.bg_opacity, defaults.bg_opacity, 0, 1);
    j["text_opacity"] = kept(f.text_opacity, defaults.text_opacity, 0.1, 1);
    j["warn_colour"] = f.warn_colour;
    j["warning"] = f.warning;
    // Texts from servers may hold anything: invalid UTF-8 is replaced rather
    // than refused, so the line is always written.
    auto line = j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    // The dump escapes line feeds inside the texts, so this is the only raw one and marks where
    // the line ends.
    line.push_back('\n');
    return line;
}

bool write_frame_line(int fd, const Frame& frame) {
    if (fd < 0)
        return false;
    const std::string line = frame_line(frame);
    // A window process that has gone makes the write fail with EPIPE; the
    // signal that comes with it is held back on this thread and taken, so
    // that it never ends the program.
    sigset_t pipe_only, before;
    sigemptyset(&pipe_only);
    sigaddset(&pipe_only, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe_only, &before);
    std::size_t done = 0;
    bool ok = true;
    while (done < line.size()) {
        // A pipe may take only part of the line, so each pass goes on from `done`.
        const ssize_t n = ::write(fd, line.data() + done, line.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            ok = false;
            if (n < 0 && errno == EPIPE) {
                // With a zero timeout this only collects the pending SIGPIPE. It has to happen
                // before the old mask comes back, or the signal would be delivered at that point.
                const timespec none{0, 0};
                sigtimedwait(&pipe_only, nullptr, &none);
            }
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    return ok;
}

} // namespace tarnik::app::overlay
