#pragma once
// What the apply step makes of the end of the build it installed and
// started, when that end comes before the build's first start settled
// (judge_end), in the AppImage folder's lock. "the build" is how the
// build's start ended where the step saw it (build_watch.hpp): the program
// it started, where that is the build itself; the start of it that recorded
// itself, where a launcher ran it and it came to the step to be reaped; or
// none, where the step only saw that it ended (a start of it elsewhere, or
// another start it followed):
//   marker         the build                       what is done
//   none           -                               settled: by its build (the settled note
//                                                  says), by another start, or said as found
//   unreadable     -                               left unchecked, said
//   applied        died of a stop signal, first    previous back unnoted, the stop noted, the
//                  in a row                        download kept; nothing started
//   applied        died of a stop signal, second   taken back and noted; nothing started
//                  in a row
//   applied        ended otherwise                 taken back and noted; the previous starts
//   started        another start's record runs     followed until it ends, then judged again
//   started        died of a stop, or was killed   "stopped": left to the next start
//                  alone, no "again"
//   started        ended otherwise                 taken back; the previous build starts
//   handed-over    ended with 0, or none           left to the next start
//   stopped        ended with 0, of a stop, or     left to the next start
//                  none
//   handed-over,   otherwise                       taken back; the previous build starts
//   stopped
// Every take-back that can't put the previous build back says so, and
// nothing starts. One that finds another file than the install's at the
// AppImage's path (the player put it there while the build ran) keeps that
// file, removes the marker and says so; nothing starts.
// Blocking file work.

#include "rt/src/child_process.hpp"

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tarnik::app {

// How the apply step's build ended, for judge_end.
struct BuildEnd {
    // The build's own end, where the step saw it; none where it only saw
    // that its start had ended.
    std::optional<rt::ChildExit> exit;
    // How it ended, as the lines say it in brackets: the exit, or what the
    // step saw end.
    std::string how;
    // The recorded start alone was killed (SIGKILL), and its runtime, which
    // reaped it and ends of the same signal, wasn't: a kill from outside
    // that picked that one process, as the kernel's OOM killer picks the
    // largest. A build that kills its own group or its parent takes its
    // runtime with it, and the start then comes to the step to be reaped.
    bool killed_alone = false;
};

// What the step makes of a build that ended before its first start settled.
struct EndVerdict {
    enum class Kind {
        Kept,       // it settled as it ended
        Undecided,  // its first start ended without a verdict: left to the next
        LeftToRun,  // another start of it runs (`other`) and settles it
        Unreadable, // the marker can't be read: left unchecked
        TakenBack,  // the previous build is back, and should start
        // A stop before the record: the previous build is back and nothing
        // starts, since a stop was asked for; `noted` once this is the
        // second in a row, and then the update is never installed again.
        PutBackStopped,
        NotPutBack,  // the build failed, and the previous one couldn't be put back
        AnotherFile, // another file than the install's stands at the path: kept
    };
    Kind kind = Kind::Kept;
    std::string said;              // Undecided: how it ended; Unreadable: why
    pid_t other = -1;              // LeftToRun
    std::string other_record = {}; // LeftToRun: that start's record
    bool noted = false;            // PutBackStopped
    // Whether the download of V is still wanted: only after a put-back
    // that leaves V to be installed again.
    bool keep_download = false;
};

// Decides in the folder's lock, so that no start records itself between
// the read and what is done. What is done is said as the step says it.
EndVerdict judge_end(const std::filesystem::path& appimage, const std::string& version,
                     const BuildEnd& end);

// Puts the previous build back over a build `version` that failed as `why`
// says, in the folder's lock, which the caller holds, and notes the
// version as taken back, with `reason`, the same in a player's words
// (put_back_previous), for the About card of the Tarnik that comes back.
// What is said says only what was done.
enum class TakeBack {
    Done,        // the previous build is back, to be started in its place
    Failed,      // it couldn't be put back: nothing starts
    AnotherFile, // the AppImage isn't the install's file any more: kept
};
TakeBack take_back_in_lock(const std::filesystem::path& appimage, const std::string& version,
                           const std::string& why, std::string_view reason = {});

// How a build ended, in a player's words for a take-back's reason: "it
// closed with exit code 3", "it ended with signal 11", or "it ended" where
// the step saw no exit of its own.
std::string build_end_in_words(const BuildEnd& end);

} // namespace tarnik::app
