#pragma once
// What a start does with what its check of an installed update found
// (start_check.hpp): the lines it says, and the one step that follows. The
// start says each line and takes that step; the rules are here, beside the
// check's:
//   found        this start                  next             a waiting download
//   (the folder's lock not had within the    GoOn             left: nothing was looked at
//   start's limit)
//   (the marker blocks every install: not    as below         left
//   a file, or unreadable)
//   RolledBack   -                           StartPrevious    -
//   FirstStart   -                           FirstStart       left: an install over the
//                                                             build would keep it unchecked
//   Replaced     made in place of another    GoOn, as it is   left
//                any other                   HandOn           -
//   Nothing      the player's file found     GoOn             the replaced update's goes
//                no install can be made      GoOn             left
//                made after an install that  GoOn             left: a later start tries
//                wasn't made                                  again
//                any other                   GoOn             installed
// Pure: it reads and writes nothing.

#include "app/src/updates/start_check.hpp"
#include "app/src/updates/start_image.hpp"

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace tarnik::app {

struct StartLine {
    enum class Level { Info, Warn, Error };
    Level level = Level::Info;
    std::string text;
    // Said on standard error too, where the one who started Tarnik from a
    // terminal sees it.
    bool shown = false;
};

struct StartAnswer {
    enum class Next {
        GoOn,          // as a start without an update
        FirstStart,    // the new build's first start: its first frame settles it
        StartPrevious, // the previous build is back, and starts in this one's place
        // This start isn't the build installed at the AppImage's path: it
        // hands its link over, or starts that build in its place.
        HandOn,
    };
    enum class Download {
        Install, // a waiting download is installed before the start goes on
        Leave,   // none is looked at
        Drop,    // the downloads of `dropped_version` go; nothing is installed
    };
    Next next = Next::GoOn;
    Download download = Download::Install;
    std::vector<StartLine> lines;
    std::string hand_on_why;     // HandOn
    std::string dropped_version; // Drop
};

// `waited`: how long the check waited for the AppImage's folder, when it
// said that it waited.
StartAnswer answer_start(const AppliedCheck& found, const StartImage& image,
                         std::optional<std::chrono::milliseconds> waited = std::nullopt);

} // namespace tarnik::app
