#pragma once
// An installed update's first start: the marker that follows it until the
// new build has started well or is taken back, and the notes beside it.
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
//   5  "file <device>:<inode> <size> <mtime in ns> <sha256>": the file the
//      install put at the AppImage's path (installed_file.hpp), kept
//      through every state; a marker written before installs named its
//      bytes has only "file <device>:<inode>", and one before installs
//      named the file has no fifth line
//   6  "kept <device>:<inode> <size> <mtime in ns>": the build the install
//      kept as "<name>.previous", by its place and time, which a rename
//      back over the AppImage keeps; none in a marker written before
//   7  "watched <record>": the apply step that installed V and watches its
//      first start, which judges any end of it itself, for as long as the
//      line stands; none where nothing watches (the step let it go, or
//      another process installed it). A recorded start that has ended with
//      its watcher, or one of an earlier boot, was cut off with its whole
//      click (a power cut, the session's end, the OOM killer): that says
//      nothing of V, which has one more try
//   8  "reasons": the build kept reads a note's version from its first line
//      alone (rolled_back_version), so a take-back says why on the
//      rolled-back note's second line; a marker written before has none, and
//      its take-backs note the version alone, which that build reads as the
//      whole note
// A marker that doesn't say one of those states and a version, or that
// holds a NUL (a cut that lost its bytes leaves zeros), says nothing, and
// can't be read: like one that can't be read at all, it blocks every
// install while it stands. Notes beside it, each a version on its first
// line:
//   ".<name>.rolled-back"         V was taken back: it is never installed
//                                 or offered again, nor anything older; its
//                                 second line, where there is one, says why
//                                 in a player's words, for the About card
//   ".<name>.stopped-unrecorded"  V's first start was stopped before it
//                                 recorded itself, and V was put back to be
//                                 installed once more
//   ".<name>.update-settled"      V started well; its next lines name the
//                                 start that settled it and that start's
//                                 session, for the apply step's watch
//
// What a start makes of the marker is start_check.hpp; what the apply step
// makes of its build's end, end_judgement.hpp; a put-back, put_back.hpp;
// what cuts leave of these files, cut_leftovers.hpp.
// Blocking file work.

#include "app/src/updates/folder_lock.hpp"
#include "app/src/updates/folder_room.hpp"
#include "app/src/updates/installed_file.hpp"
#include "rt/src/result.hpp"

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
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
// What follows the settled note's name in the copy a start writes before
// it renames it there, with the start's pid after it.
inline constexpr std::string_view settled_part = ".part-";

// The version taken back, which the note names; none without one.
std::optional<std::string> rolled_back_version(const std::filesystem::path& appimage);
// Why it was taken back, in a player's words ("it hung on its way in for
// 60 s"), as the note's second line says; empty without one.
std::string rolled_back_reason(const std::filesystem::path& appimage);
// Whether `version` is newer than the version taken back, when there is one.
bool newer_than_rolled_back(std::string_view version,
                            const std::optional<std::string>& rolled_back);

// The name of SIGTERM, SIGINT or SIGHUP, the signals that ask a start to
// stop, or of SIGKILL, which ends a start killed alone from outside, as the
// log and the marker say them; "a signal" for any other.
const char* stop_signal_name(int sig);

enum class MarkerState { Applied, Started, HandedOver, Stopped, Other };

// The marker's lines, read and written in one place, so that every state
// keeps the file the install named.
struct Marker {
    MarkerState state = MarkerState::Other;
    std::string version;
    std::string third; // "started": the record; "stopped": the signal
    bool again = false;
    std::optional<InstalledFile> installed;
    std::optional<InstalledFile> kept;
    std::string watcher; // the watching step's start record; empty for none
    // The build kept reads the rolled-back note's reason line.
    bool kept_reads_reasons = false;
};
Marker parse_marker(std::string_view text);
std::string marker_text(const Marker& m);

// A marker's or note's text: bounded, never waited on, never through a link
// at its name (which no build writes), and UTF-8.
Result<std::string, std::error_code> read_marker_file(const std::filesystem::path& path);
// The marker `text` says, when it says one: one of its states and a version
// text, and no NUL.
std::optional<Marker> marker_of(std::string_view text);
// The marker at `marker` read so; std::errc::bad_message for one that says
// nothing.
Result<Marker, std::error_code> read_marker(const std::filesystem::path& marker);
// Why one can't be read, in words.
std::string read_error_text(const std::error_code& e);
// What is said of a marker that is there but can't be read: no install is
// made over the AppImage while it stands, and what would let one through,
// to `to`.
std::string unreadable_marker(const std::filesystem::path& marker, const std::error_code& e,
                              SaidTo to = SaidTo::Start);
// The version a note names; none without a readable one.
std::optional<std::string> note_version(const std::filesystem::path& note);

// Removes the program's own file at `path`: only a regular file goes, so
// that a folder or a link someone put at one of its names stays.
void remove_own_file(const std::filesystem::path& path);

// What is said of a version taken back whose note couldn't be written.
std::string not_noted_as_taken_back(std::string_view version, std::string_view why);
// What is said once another file than the install's stands at the
// AppImage's path: it is the player's, kept as it is, and V is left
// unchecked.
std::string another_file_at_appimage(const std::filesystem::path& appimage,
                                     std::string_view version);

// The marker an install leaves: "applied", `version`, the file it puts at
// the AppImage's path, the build it keeps as previous and, where the
// installing process watches the first start (the apply step), its record.
Result<void, std::string> write_installed_marker(const std::filesystem::path& appimage,
                                                 const std::string& version,
                                                 const std::optional<InstalledFile>& installed,
                                                 const std::optional<InstalledFile>& kept,
                                                 const std::string& watcher = {});
// Removes the marker only while it still says what an install that is
// being undone wrote: never one written by anyone else.
void remove_installed_marker(const std::filesystem::path& appimage, const std::string& version,
                             const std::optional<InstalledFile>& installed,
                             const std::optional<InstalledFile>& kept,
                             const std::string& watcher = {});

// How a "started" marker's recorded start, which no longer runs, ended.
enum class RecordEnded {
    // Alone: the build failed on its way to its first frame, or nothing
    // watched it to tell otherwise.
    Alone,
    // With the apply step that watched it, which would have judged any end
    // of it itself: the whole click was cut off.
    WithItsWatcher,
    // In an earlier boot: a power cut or a reboot ended it.
    BeforeThisBoot,
};
RecordEnded how_record_ended(const Marker& m);

// The apply step lets the first start it watched go on unwatched (it runs
// on past the step's limit, or is left to another start): its line goes
// from the marker of `version`, so that a later end of that start is judged
// as the build's own. In the folder's lock. Gives what went wrong, for the
// log; empty when nothing did.
std::string stop_watching_first_start(const std::filesystem::path& appimage,
                                      const std::string& version);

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

// The marker `m` set to leave the update to the next start ("handed-over",
// or "stopped" with `signal`), for a start or the apply step that saw it
// end without a verdict. Where that can't be written the marker goes, the
// update then kept unchecked: left at "started", the record of a process
// that has ended would have the next start take a good build back. Gives
// what went wrong, for the log; empty when nothing did.
std::string leave_to_next_start(const std::filesystem::path& marker, UndecidedEnd how, Marker m,
                                std::string_view signal);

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
// build in a session of its own: `builds` are the processes and sessions
// that were the build's (what came of the step's start, the first of them
// leading the session it was started in, and the session that claimed the
// build's word, where a launcher moved it): a settled note that names one,
// as its start or its session, is the build's.
enum class SettledBy {
    ItsBuild,     // a start in that session
    AnotherStart, // another start of V (one started beside it)
    Nobody,       // no settled note names V: the marker went otherwise
};
SettledBy settled_by(const std::filesystem::path& appimage, const std::string& version,
                     const std::vector<pid_t>& builds);

} // namespace tarnik::app
