#pragma once
// What a start makes of an installed update's first-start marker
// (first_start_marker.hpp), first thing, in the AppImage folder's lock.
//
// Where the install stands is told by what is at the AppImage's path, never
// by a start's own version. With a marker that names the install's bytes
// (installed_file.hpp): the install is in place when the file there holds
// them; the rename never came when it is the build kept as previous (the
// same file, or the same bytes while the install's copy of the new build is
// still beside it); the same bytes otherwise were put back by hand since;
// the kept build itself, renamed back without the previous one beside it,
// was put back; any other file was put there by someone else, the player,
// and is theirs. A marker that names only the file's device and inode, or
// nothing, keeps the rules of the build that wrote it: the id decides, or,
// without one, the install is in place unless the AppImage is the previous
// build, or the previous build is gone or this start runs the file at the
// path, and isn't V.
//
// A start that can't tell which file it runs, but that Tarnik made from the
// AppImage's path (start_image.hpp), is taken for the file there.
//
// In this order. Only a start that runs the installed file, of V, records
// or settles V's first start:
//   marker       install    this start             what is done
//   -            -          lock not had within    nothing: the update is left unchecked,
//                           its limit              and no download is looked at; said
//   -            -          the AppImage isn't     nothing: it hands its link over, or starts
//                           its file any more      the installed build (Replaced)
//                           (an install came on
//                           its way in)
//   none         -          -                      nothing
//   not a file   -          -                      left; no install can be made: said, and
//                                                  no download is installed
//   unreadable,  -          -                      left; the update is kept unchecked and
//   or says no                                     nothing is installed over the AppImage
//   state and                                      while it stands: said, with what lets an
//   version                                        install through; nothing is noted
//   any, V noted in place   previous there         the take-back is finished: previous back,
//   as taken                                       marker gone; the previous build starts
//   back                    previous gone          nothing to go back to: V stays, noted, the
//                                                  marker goes; said
//   any          another    -                      that file is the player's, kept as it is;
//                file                              the marker goes and the update is left
//                                                  unchecked, said; V's download goes and this
//                                                  start installs nothing
//   any          a copy of  the install's copy     put back by hand: the same as another file
//                the kept   of V is gone
//                build      still there            an install cut off before its rename, below
//   any          the kept   previous there         an install cut off before its rename: the
//                build                             marker goes; the download waits on
//                           previous gone          a put-back was done: as its note says, V
//                                                  taken back, or put back after a stop before
//                                                  the record (the download waits on); without
//                                                  a note, the same as another file
//   any          in place   can't tell which       nothing: it hands its link over, or starts
//                           file it runs           the installed build (Replaced), whose
//                                                  start is the one judged
//                           not V, runs the        a release labelled wrong: taken back and
//                           installed file         noted (the build says W, the feed V); the
//                                                  previous build starts. A put-back that
//                                                  fails: noted all the same, marker gone
//   applied      in place   V                      records itself: its first start. A record
//                                                  that can't be written: the marker goes and
//                                                  the update is kept unchecked, said (one
//                                                  that can't go either: FirstStart, said)
//   started      in place   V; the recorded        left to that start (FirstStart, unrecorded,
//                           start runs within its  `under_way`: the start waits for it, then
//                           settle limit (with     looks again); should this start become the
//                           its step's grace,      Tarnik of the data folder, the record becomes
//                           where a step watches)  its own (carry_first_start_record)
//   started      in place   V; the recorded        it hangs on its way to its window: stopped
//                           start runs past that   in order and taken back, noted; the previous
//                                                  build starts (unsettled_start.hpp)
//   started      in place   V; the recorded        left to that step a moment (`under_way`,
//                           start ended, its       ended), which judges it; once waited for,
//                           watching step runs     as below
//   started      in place   V; the recorded        taken back: noted, previous back, marker
//                           start ended alone      gone; the previous build starts. A put-back
//                           (its watching step     that fails: the marker goes, said
//                           runs on, none watched
//                           it, or it was marked
//                           "again")
//   started      in place   V; the recorded        its click was cut off (a power cut, the
//                           start ended with the   session's end, the OOM killer), which says
//                           step that watched it,  nothing of V: records itself marked "again",
//                           or in an earlier boot  said
//   handed-over, in place   V                      records itself marked "again"
//   stopped
// Every put-back a start makes that fails (the previous build missing, or
// its rename refused) is said, the marker goes and the start goes on as
// the build that is there. A start that a start made in its place
// (handed_on) never hands on again: it runs as it is, and leaves the marker
// alone. Every start first clears what a cut left of the program's own
// temporary files beside the AppImage (clear_cut_leftovers), and the words
// for starts that can no longer count (drop_spent_start_tokens), leaving one
// whose lock another process holds past the sweep's limit, which is said.
//
// The check runs first thing in a start, before anything else that may
// fail (the runtime, the data folder, the log), when the folder's lock is
// free: a new build that fails there has recorded itself, and is judged.
// Only when another holds the lock (an install under way) does it wait,
// once the log is set up, so that what the wait says reaches the log as it
// is said.
//
// How a first start ends (first_start_left_undecided, clear_first_start_marker):
//   end                                   its record      what is done
//   first frame, or event loop in tray    any, of its     settled: the settled note, then
//                                         own version     the marker goes
//   its link handed over; stopped from    first           "handed-over", or "stopped <signal>";
//   outside in order, or at once after                    where that can't be written the
//   a second stop or 3 s stuck                            marker goes, the update unchecked
//                                         "again"         left: the next start takes it back
//                                         another's, or   left to that start, or to the next
//                                         none
//   anything else                         -               left: the next start takes it back
// Blocking file work.

#include "app/src/updates/folder_lock.hpp"
#include "app/src/updates/start_image.hpp"
#include "app/src/updates/unsettled_start.hpp"

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tarnik::app {

// What a start knows of itself. An empty version: the start takes itself
// for the build the marker names (a test's start). Which file it runs is
// read in the folder's lock, once an install under way is done
// (runs_installed of `image`), unless given.
struct ThisStart {
    std::string version;
    std::optional<RunsInstalled> installed;
    StartImage image;
    StartLockWait wait;
    // How long a recorded first start has to settle, and the grace of the
    // step that watches it past that (unsettled_start.hpp).
    std::chrono::milliseconds settle = first_start_settle_limit;
    std::chrono::milliseconds step_grace = watcher_grace;
    // This start has waited once for a watching step to judge a recorded
    // start that ended: it doesn't wait again.
    bool waited_for_watcher = false;
};

// What the start found of an applied update.
enum class StartCheck {
    Nothing, // no update was applied, or it is kept unchecked
    // The new version hasn't drawn a frame yet: this is its first start, or
    // one while its first start still runs. The marker waits for a frame.
    FirstStart,
    RolledBack, // the new version failed: the previous file is back, and starts
    // This start isn't the build installed at the AppImage's path: an
    // install came while it was on its way in, or it can't tell which file
    // it runs while an install waits for its first start. It neither
    // records itself nor installs anything; it hands its link over, or
    // starts the installed build in its place.
    Replaced,
};

struct AppliedCheck {
    StartCheck found = StartCheck::Nothing;
    // What went wrong on the way, for the start to say: the previous build
    // couldn't be put back (the start then goes on as Nothing), or the
    // version taken back couldn't be noted. Empty when nothing did.
    std::string problem;
    // What was found and done, said at info: a take-back, an install that
    // an earlier start or step didn't finish, or another file at the
    // AppImage's path. Empty when nothing was.
    std::string finished;
    // Replaced: why this start isn't the installed build.
    std::string replaced_why;
    // What stands at the marker's name blocks every install (something
    // that isn't a file, or a marker that can't be read): what it is, and
    // what would let an install through.
    std::string blocked;
    // The folder's lock wasn't had within the start's limit: nothing was
    // looked at, and this start looks at no download either.
    bool lock_not_had = false;
    // The version of an update whose install was replaced at the AppImage's
    // path by a file of the player's (another file, or the build from
    // before it put back): its waiting download goes, and this start
    // installs nothing over that file. Empty otherwise.
    std::string replaced_by_player;
    // FirstStart: the recorded start on its way, which this start waits for
    // before it looks again; none where it leaves the marker to it at once.
    std::optional<FirstStartUnderWay> under_way;
    // What clear_cut_leftovers removed.
    std::vector<std::string> cleared;
    // Tarnik's words beside the AppImage whose lock another process held
    // past the sweep's limit (drop_spent_start_tokens): left as they are.
    std::vector<std::string> held_words;
};

// Run first thing at start when the program runs from an AppImage, in the
// folder's lock (waiting for an install under way, as `self.wait` says). A
// start that can't record itself in the marker removes it: the update is
// then kept without the check that it draws, which is said, rather than
// taken back for a start that was never seen. So is a marker that is
// there but can't be read, which is left as it is.
AppliedCheck check_applied_update(const std::filesystem::path& appimage, const ThisStart& self);

// The same at once, for a start's first step: none when the folder's lock
// is held, and the start then waits for it through check_applied_update.
std::optional<AppliedCheck> check_applied_update_at_once(const std::filesystem::path& appimage,
                                                         const ThisStart& self);

} // namespace tarnik::app
