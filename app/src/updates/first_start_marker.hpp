#pragma once
// An installed update's first start, and the marker that follows it until
// the new build has started well or is taken back.
//
// An install leaves ".<name>.update-pending" beside the AppImage: the build
// at the AppImage's path (V, the new one) hasn't started well yet, and
// "<name>.previous" is the build that ran before it. The marker's lines:
//   1  its state: "applied", "started", "handed-over" or "stopped"
//   2  V
//   3  "started": the start that recorded itself, "<pid> <start in ticks>
//      <boot id>"; "stopped": the signal that stopped it
//   4  "started": any line ("again") says that the start before it ended
//      without a verdict, so this one is the last that may
//   5  "file <device>:<inode>": the file the install put at the AppImage's
//      path, kept through every state; a marker written before installs
//      named it has none
// A first line no build wrote reads as "applied". Notes beside it, each a
// version on its first line:
//   ".<name>.rolled-back"         V was taken back: it is never installed
//                                 or offered again, nor anything older
//   ".<name>.stopped-unrecorded"  V's first start was stopped before it
//                                 recorded itself, and V was put back to be
//                                 installed once more
//   ".<name>.update-settled"      V started well; its next lines name the
//                                 start that settled it and that start's
//                                 session, for the apply step's watch
//
// Where the install stands is told by what is at the AppImage's path,
// never by a start's own version: the install is in place when the file
// there is the one line 5 names; without line 5, unless the AppImage is
// the same file as the previous build, or (the old rules) the previous
// build is gone or this start runs the file at the path, and isn't V.
//
// What a start finds (check_applied_update), in the folder's lock, in this
// order. Only a start of V records or settles V's first start.
//   marker       install    this start             what is done
//   -            -          lock not had within    nothing: the update is left unchecked, said
//                           its limit
//   -            -          the AppImage isn't     nothing: it hands its link over, or starts
//                           its file any more      the installed build (Replaced)
//                           (an install came on
//                           its way in)
//   none         -          -                      nothing
//   unreadable   -          -                      left; the update is kept unchecked, and said
//   any, V noted -          previous there         the take-back is finished: previous back,
//   as taken                                       marker gone; the previous build starts
//   back                    previous gone          the take-back was done: the marker goes
//   any          not in     previous there         an install cut off before its rename: the
//                place                             marker goes; the download waits on
//                           previous gone          a put-back was done: noted as taken back
//                                                  unless it followed a stop before the
//                                                  record; the marker goes
//   any          in place   not V, runs the        a release labelled wrong: taken back and
//                           installed file         noted (the build says W, the feed V); the
//                                                  previous build starts. A put-back that
//                                                  fails: noted all the same, marker gone
//                           not V, can't tell      nothing: it hands its link over, or starts
//                           which file it runs     the installed build (Replaced)
//   applied      in place   V                      records itself: its first start. A record
//                                                  that can't be written: the marker goes and
//                                                  the update is kept unchecked, said (one
//                                                  that can't go either: FirstStart, said)
//   started      in place   V; the recorded        left to that start (FirstStart, unrecorded);
//                           start runs             should this start become the Tarnik of
//                                                  the data folder, the record becomes its
//                                                  own (carry_first_start_record)
//   started      in place   V; the recorded        taken back: noted, previous back, marker
//                           start ended            gone; the previous build starts. A put-back
//                                                  that fails: the marker goes, said
//   handed-over, in place   V                      records itself marked "again"
//   stopped
// Every put-back a start makes that fails (the previous build missing, or
// its rename refused) is said, the marker goes and the start goes on as
// the build that is there. A start that a start made in its place
// (handed_on) never hands on again: it runs as it is, and leaves the marker
// alone. Every start first clears what a cut left of the program's own
// temporary files beside the AppImage (clear_cut_leftovers).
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
//
// What the apply step makes of its build's end (judge_end), in the lock.
// "the build" is the step's child, or none when the end judged is that of
// another start it followed, which has no exit of its own to see:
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
//   started        died of a stop, no "again"      "stopped": left to the next start
//   started        ended otherwise                 taken back; the previous build starts
//   handed-over    ended with 0, or none           left to the next start
//   stopped        ended with 0, of a stop, or     left to the next start
//                  none
//   handed-over,   otherwise                       taken back; the previous build starts
//   stopped
// Every take-back that can't put the previous build back says so, and
// nothing starts.
//
// Every put-back writes its note first, renames the previous build over
// the AppImage next and removes the marker last: one cut off between any
// two of them is finished by the next start, which finds the note.
// Blocking file work.

#include "app/src/updates/folder_lock.hpp"
#include "app/src/updates/start_image.hpp"
#include "rt/src/child_process.hpp"
#include "rt/src/result.hpp"

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarnik::app {

// The marker's and its companions' paths beside the AppImage.
std::filesystem::path first_start_marker(const std::filesystem::path& appimage);
std::filesystem::path previous_file(const std::filesystem::path& appimage);
std::filesystem::path rolled_back_note(const std::filesystem::path& appimage);
std::filesystem::path unrecorded_stop_note(const std::filesystem::path& appimage);
std::filesystem::path settled_note(const std::filesystem::path& appimage);
// Where an install copies the new build before it renames it in place.
std::filesystem::path fresh_file(const std::filesystem::path& appimage);

// The version taken back, which the note names; none without one.
std::optional<std::string> rolled_back_version(const std::filesystem::path& appimage);
// Whether `version` is newer than the version taken back, when there is one.
bool newer_than_rolled_back(std::string_view version,
                            const std::optional<std::string>& rolled_back);

// The name of SIGTERM, SIGINT or SIGHUP, the signals that ask a start to
// stop, as the log and the marker say them; "a signal" for any other.
const char* stop_signal_name(int sig);

// The marker an install leaves: "applied", `version`, and the file it puts
// at the AppImage's path.
Result<void, std::string> write_installed_marker(const std::filesystem::path& appimage,
                                                 const std::string& version,
                                                 const std::optional<FileId>& installed);
// Removes the marker only while it still says what an install that is
// being undone wrote (`version` applied, `installed` its file): never one
// written by anyone else.
void remove_installed_marker(const std::filesystem::path& appimage, const std::string& version,
                             const std::optional<FileId>& installed);

// The program's own temporary files beside the AppImage that a cut left
// for good: a note's or the marker's copy on its way to its name, the
// settled note's of a start that has ended, and the new build's copy of an
// install that never renamed it. Only regular files of those names go;
// run in the folder's lock, where no install or note is being written.
// Gives the names removed.
std::vector<std::string> clear_cut_leftovers(const std::filesystem::path& appimage);

// What a start knows of itself. An empty version: the start takes itself
// for the build the marker names (a test's start). Which file it runs is
// read in the folder's lock, once an install under way is done
// (runs_installed of `image`), unless given.
struct ThisStart {
    std::string version;
    std::optional<RunsInstalled> installed;
    StartImage image;
    StartLockWait wait;
};

// What the start found of an applied update.
enum class StartCheck {
    Nothing, // no update was applied, or it is kept unchecked
    // The new version hasn't drawn a frame yet: this is its first start, or
    // one while its first start still runs. The marker waits for a frame.
    FirstStart,
    RolledBack, // the new version failed: the previous file is back, and starts
    // This start isn't the build installed at the AppImage's path: an
    // install came while it was on its way in, or it isn't V and can't
    // tell which file it runs. It neither records itself nor installs
    // anything; it hands its link over, or starts the installed build in
    // its place.
    Replaced,
};

struct AppliedCheck {
    StartCheck found = StartCheck::Nothing;
    // What went wrong on the way, for the start to say: the previous build
    // couldn't be put back (the start then goes on as Nothing), or the
    // version taken back couldn't be noted. Empty when nothing did.
    std::string problem;
    // What was found and done, said at info: a take-back, or an install
    // that an earlier start or step didn't finish. Empty when nothing was.
    std::string finished;
    // Replaced: why this start isn't the installed build.
    std::string replaced_why;
    // What clear_cut_leftovers removed.
    std::vector<std::string> cleared;
};

// Run first thing at start when the program runs from an AppImage, in the
// folder's lock (waiting for an install under way, as `self.wait` says). A
// start that can't record itself in the marker removes it: the update is
// then kept without the check that it draws, which is said, rather than
// taken back for a start that was never seen. So is a marker that is
// there but can't be read, which is left as it is.
AppliedCheck check_applied_update(const std::filesystem::path& appimage,
                                  const ThisStart& self = {});

// The new version has started well (its first frame, or its event loop
// with the window hidden in the tray): the settled note names this start,
// and the marker goes, when it names `version` (any, when empty). Cheap
// enough for the window's thread: nothing is flushed, and no lock is
// waited for.
void clear_first_start_marker(const std::filesystem::path& appimage, std::string_view version = {});

// A start of the new build that has become the Tarnik running its data
// folder while another start of it holds the record (two starts of it at
// once: the recorded one lost the folder, hands its link here and ends
// without a verdict). The record becomes this start's, "again" kept as it
// was, so that this start's first frame settles the update and its end
// before one is the end judged. A record of its own, or none, or a marker
// of another version than `version`, is left. Gives what went wrong, for
// the log; empty when nothing did.
std::string carry_first_start_record(const std::filesystem::path& appimage,
                                     std::string_view version = {}, const StartLockWait& wait = {});

// How a first start ended without a verdict and without failing.
enum class UndecidedEnd {
    HandedOver, // its link went to the Tarnik that runs its data folder
    Stopped,    // a stop signal from outside ended it
};

// A first start that ends so says nothing of the build: when the marker
// holds this start's own record, it is set to leave the update to the next
// start ("handed-over", or "stopped" with `signal`), which the apply step
// takes for an end that says nothing. A record marked "again" is left as it
// is, so that the next start takes the build back, and that is logged.
// Where the marker can't be written it goes, the update then kept
// unchecked. The folder's lock is waited for as `wait` says (a start that
// must end although another part of it may be stuck waits a moment at
// most): when it isn't had, nothing is written. Gives what went wrong, for
// the log; empty when nothing did.
std::string first_start_left_undecided(const std::filesystem::path& appimage, UndecidedEnd how,
                                       std::string_view signal, const StartLockWait& wait = {});

// Where the new build's first start stands, as the apply step's watch reads
// the marker while the build runs.
enum class MarkerSays {
    Waiting,    // "applied": no start of the build has recorded itself yet
    Recorded,   // a start recorded itself, or ended without a verdict
    Gone,       // the first start settled, or the marker was removed
    Unreadable, // something else stands at its name
};
struct MarkerRead {
    MarkerSays says = MarkerSays::Waiting;
    std::error_code error; // Unreadable
};
MarkerRead read_marker_state(const std::filesystem::path& marker);

// Who settled V, once its marker has gone, for the step that started the
// build in a session of its own (`build`, the session's leader).
enum class SettledBy {
    ItsBuild,     // a start in that session
    AnotherStart, // another start of V (one started beside it)
    Nobody,       // no settled note names V: the marker went otherwise
};
SettledBy settled_by(const std::filesystem::path& appimage, const std::string& version,
                     pid_t build);

// How the apply step's build ended, for judge_end.
struct BuildEnd {
    // Ours to have seen; none when the end judged is that of another start
    // the step followed, which isn't its child.
    std::optional<rt::ChildExit> exit;
    pid_t build = -1; // the session the step started the build in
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
        NotPutBack, // the build failed, and the previous one couldn't be put back
    };
    Kind kind = Kind::Kept;
    std::string said;   // Undecided: how it ended; Unreadable: why
    pid_t other = -1;   // LeftToRun
    bool noted = false; // PutBackStopped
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
// version as taken back. What is said says only what was done. True once
// the previous build is back, to be started in its place.
bool take_back_in_lock(const std::filesystem::path& appimage, const std::string& version,
                       const std::string& why);

// Whether process `pid` runs, counting a zombie as ended.
bool process_runs(pid_t pid);

} // namespace tarnik::app
