#pragma once
// A first start of an installed update that has recorded itself in the
// marker (first_start_marker.hpp) and not settled yet: how long it has had,
// a start's wait for it, and its end once it has had too long.
//
// A start records itself first thing and settles at its first frame, or at
// its event loop where it starts hidden in the tray. What lies between is
// short and bounded: the data folder's lock and a hand-over, the window's
// making. What may take long (a 3.x takeover, the database's first steps)
// comes after the frame. A first start that hasn't settled within
// first_start_settle_limit of its record hangs on its way to its window (a
// driver that deadlocks as the platform plugin loads), as every start of
// the build would: it is stopped in order and the build is taken back.
//   who finds it                      what is done
//   the apply step that watches it    at the limit, its tree stopped and the build
//                                     taken back; the previous build starts
//   a start, the step watching        it waits for the step, the step's grace more
//   a start, nothing watching (the    at the limit, it stops it and takes the build
//   "again" try, or one the step let  back; the previous build starts with this
//   go), or the step past its grace   start's link
//   a start, within the limit         it waits for it (wait_for_first_start), then
//                                     looks again: a link handed to a Tarnik that
//                                     never shows a window would be lost with it
// A recorded start that has ended while its step still watches is the
// step's to judge: a start that finds it so waits a moment for that.
// Blocking file and process work.

#include "app/src/updates/start_image.hpp"

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tarnik::app {

// How long a first start has from its record to settle. The record's own
// limit, from the build's start to the record, is first_start_limit.
inline constexpr std::chrono::milliseconds first_start_settle_limit = std::chrono::seconds(90);

// How long past a watched first start's limit the apply step that watches
// it is left to stop it and take the build back (a stop in order, within
// StartTree::stop_limit, and the put-back), or to judge one that has ended,
// before a start does so itself.
inline constexpr std::chrono::milliseconds watcher_grace = std::chrono::seconds(15);

// How long ago the start that `record` names recorded itself in `marker`:
// the marker's time, which that record's write set, never more than the
// time that start's process has run, so that a clock set forward meanwhile
// takes nothing back early. Zero where neither can be read.
std::chrono::milliseconds record_age(const std::filesystem::path& marker, std::string_view record);

// Why a first start that didn't settle within `limit` was taken back, in a
// player's words, for the About card of the Tarnik that comes back.
std::string unsettled_in_words(std::chrono::milliseconds limit);

// Ends the first start that `record` names, which isn't this process's
// child, in order (stop_start_in_order): `installed` is the file the
// install put at the AppImage's path, which its runtime runs. Whether it
// has ended.
bool stop_first_start(std::string_view record, const std::optional<FileId>& installed);

// A first start a start found on its way, which it waits for.
struct FirstStartUnderWay {
    std::string version;
    std::string record; // the recorded start's
    // How long it is waited for before the start looks again: what is left
    // of its limit (with the step's grace, where a step watches it), or the
    // grace of the step that watches one that has ended.
    std::chrono::milliseconds left{0};
    // The recorded start has ended, and the step that watched it runs.
    bool ended = false;
    // A step watches it: once that step has gone, the start looks again.
    bool watched = false;
};

// Waits, outside the folder's lock, while the marker beside `appimage`
// still holds `under`'s record, that start runs (or, ended, hasn't been
// judged), the step that watches it (if one does) runs and `under.left`
// hasn't passed. What it waits for is said once,
// after a second, through `say`; `stopped` ends the wait at once.
void wait_for_first_start(const std::filesystem::path& appimage, const FirstStartUnderWay& under,
                          const std::function<void(const std::string&)>& say,
                          const std::function<bool()>& stopped);

} // namespace tarnik::app
