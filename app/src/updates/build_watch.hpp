#pragma once
// The apply step's watch of the build it installed and started, until that
// build's first start can be judged (end_judgement.hpp).
//
// What the step starts at the AppImage's path is the build itself only where
// the kernel runs the file the install put there by that file's own code, as
// an AppImage's runtime runs: that process's end is the build's. Anything
// else at the path (a script, or a file that an interpreter or a binfmt
// handler runs) is a launcher, whose own end says nothing of the build: it may
// have left the build running in the background, in a group or a session of
// its own, or handed it to a long-lived process elsewhere (a service
// manager), and it may fail after it did. Behind a launcher the verdict comes
// from the build alone:
//   started        what happened                      watched until
//   the build      it ended                           judged at once, by its exit
//   a launcher     a start of it recorded itself      that start has ended, and the start
//                  (the marker's record)              that claimed the build's word with it
//                  the build's word was claimed       that start has ended (its session, or
//                                                     its process where it can't see one)
//                  nothing yet, whatever the          the limit: a word not yet claimed may
//                  launcher did                       still be, by a start made elsewhere
//   either         the limit passed unrecorded        stopped (what of it is in the tree)
//                                                     and taken back
//                  recorded, and not settled within   stopped (the tree, and the recorded
//                  the settle limit of its record     start wherever it runs) and taken back
//                  the limit passed, its start ended  left to run: its next start settles it
//                  without a verdict but runs on
//   a launcher     the limit passed, and nothing of   ended before its start was recorded, as
//                  it ever ran or claimed its word    far as its launcher tells: put back
// Blocking file and process work.

#include "app/src/updates/end_judgement.hpp"
#include "app/src/updates/start_image.hpp"
#include "app/src/updates/start_token.hpp"

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <system_error>

namespace tarnik::app {

class StartTree;

// The file at `appimage` when the kernel runs it by its own code (an ELF
// program, as an AppImage's runtime is); none for anything else there, or
// nothing. Read before the step starts it, for a start that ends before it
// could be looked at.
std::optional<FileId> runs_by_its_own_code(const std::filesystem::path& appimage);

enum class StartedProgram {
    TheBuild, // the file the install put at the AppImage's path, run by its own code
    Launcher, // anything else at that path
};

// The file process `pid` runs, as the kernel names it; none once it has
// ended (a zombie has no program) or when it can't be read.
std::optional<FileId> program_of(pid_t pid);

// What process `started`, which the step has just started from the
// AppImage's path, runs: `own_code` is runs_by_its_own_code of that path. One
// that has already ended is taken for what the kernel would have run.
StartedProgram started_program(pid_t started, const std::optional<FileId>& own_code);

// What the watch knows of the build's start.
struct BuildWatch {
    std::filesystem::path marker;
    StartedProgram program = StartedProgram::TheBuild;
    // The word the step gave its start (start_token.hpp); none where it
    // couldn't be given.
    std::optional<StartToken> word;
    // The step's limit, as what is said at it names it.
    std::chrono::milliseconds limit{0};
    // How long a recorded start has from its record to settle
    // (unsettled_start.hpp).
    std::chrono::milliseconds settle{0};
};

// What became of the new build the apply step started.
struct FirstStartWatch {
    enum class Kind {
        Settled,    // the marker went while it ran (settled_by tells by whom)
        Running,    // it ended without a verdict ("handed-over", "stopped") but runs on
        Unsettled,  // it recorded its start and hasn't settled within the settle limit
        Ended,      // it ended before its marker went; what the marker says decides
        Silent,     // it neither recorded its start nor ended within the limit: stopped
        Unwatched,  // its end can't be waited for
        Unreadable, // its marker can't be read (`why`)
    };
    Kind kind = Kind::Running;
    BuildEnd end;          // Ended
    std::error_code error; // Unwatched: the wait's
    std::string why;       // Unreadable
    std::string record;    // Unsettled: the record of the start that hasn't settled
    // Who claimed the build's word, as last seen: a start of it elsewhere
    // than in the tree (its session is the build's when it settles).
    std::optional<TokenClaim> claim;
};

// Watches the build (started in `build`, as `watch` tells) until its first
// start settles (the marker goes), its start ends as the table above says,
// or `limit_passed` says the time given to record itself is up. A build
// that hasn't recorded its start in the marker by then is stopped,
// everything of the tree; one that has is watched on until `watch.settle`
// has passed since the step first saw its record, and then given as
// Unsettled, for the step to stop and take back. The last read of the
// marker and the stop are made in the folder's turn, so that a start that
// records itself meanwhile is either seen or never runs.
FirstStartWatch watch_first_start(StartTree& build, const BuildWatch& watch,
                                  const std::function<bool()>& limit_passed);

} // namespace tarnik::app
