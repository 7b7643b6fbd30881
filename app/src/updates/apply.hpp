#pragma once
// Installing a downloaded update over the AppImage the program runs from,
// and taking it back when the new version can't start. The package is
// checked again against its record, written beside the AppImage as
// ".<name>.new" and flushed to disk, the old file is kept as
// "<name>.previous", and the new file is renamed over the old: the
// AppImage is always one whole file.
//
// A marker beside it (".<name>.update-pending") says that the new version
// hasn't yet started well, which its first start settles by removing it
// once it has drawn its first frame, or run its event loop hidden in the
// tray. Its first line is its state, its second the version:
//   "applied"      installed; no start has recorded itself yet
//   "started"      a start records itself on its third line ("<pid>
//                  <start in ticks> <boot id>"); a fourth line, "again",
//                  says that the start before it ended without a verdict
//   "handed-over"  that start handed its link to the Tarnik that runs its
//                  data folder, and ended
//   "stopped"      that start was stopped from outside (its third line
//                  names the signal) before it settled, and ended in order
// A start that ends without a verdict and without failing (handed-over,
// stopped) leaves the update to the next start, once: a start recorded
// "again" that ends so counts as a failure. A start that finds the record
// of a start that ended unsettled puts "<name>.previous" back, and so does
// the apply step when the build it starts and watches ends unsettled.
// Blocking file work.

#include "app/src/updates/download_folder.hpp"
#include "rt/src/child_process.hpp"
#include "rt/src/result.hpp"

#include <array>
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarnik::app {

// The first argument of the apply step: "--apply-update <package>
// --wait-pid <pid>".
inline constexpr std::string_view apply_update_argument = "--apply-update";

// Why updates can't be applied to this AppImage: no $APPIMAGE, not a
// regular file, or a folder this user can't write.
std::optional<std::string>
refuse_apply_target(const std::optional<std::filesystem::path>& appimage);

// $APPIMAGE when it is set to an absolute path.
std::optional<std::filesystem::path> appimage_from_environment();

// What the apply step trusts: the update feed's key and the version of
// the package it replaces (an older package is never installed over it).
struct ApplyTrust {
    std::array<unsigned char, 32> key{};
    std::string installed_version;
};

// Checks the package against its record, which the feed's key must vouch
// for (verify_ready_record), and installs it over `appimage`, leaving the
// first-start marker; the installed download and its record go. A version
// that was taken back there, or an older one, isn't installed. Gives the
// version installed; the error is its text. The package's folder is opened
// once, refusing a link at its name, and read and emptied through it.
Result<std::string, std::string> apply_update_file(const std::filesystem::path& package,
                                                   const std::filesystem::path& appimage,
                                                   const ApplyTrust& trust);
// The same of the package `name` of a download folder already open.
Result<std::string, std::string> apply_update_file(const DownloadFolder& downloads,
                                                   const std::filesystem::path& name,
                                                   const std::filesystem::path& appimage,
                                                   const ApplyTrust& trust);

// The newest update downloaded into `downloads` that the feed's key vouches
// for and that is newer than the installed version and than a version taken
// back at `appimage`: what a start installs when the last run didn't
// restart into it. None when there is none, or the folder is a link.
std::optional<std::filesystem::path> waiting_update(const std::filesystem::path& downloads,
                                                    const std::filesystem::path& appimage,
                                                    const ApplyTrust& trust);
// The same of a download folder already open.
std::optional<std::filesystem::path> waiting_update(const DownloadFolder& downloads,
                                                    const std::filesystem::path& appimage,
                                                    const ApplyTrust& trust);

// What the start found of an applied update.
enum class StartCheck {
    Nothing, // no update was applied, or it is kept unchecked
    // The new version hasn't drawn a frame yet: this is its first start, or
    // one while its first start still runs. The marker waits for a frame.
    FirstStart,
    RolledBack, // the last start of the new version drew nothing: the previous file is back
};

struct AppliedCheck {
    StartCheck found = StartCheck::Nothing;
    // What went wrong on the way, for the start to say: the previous build
    // couldn't be put back (the start then goes on as Nothing), or the
    // version taken back couldn't be noted. Empty when nothing did.
    std::string problem;
};

// Run first thing at start when the program runs from an AppImage. A
// start that can't record itself in the marker removes it: the update is
// then kept without the check that it draws, which is said, rather than
// taken back for a start that was never seen. So is a marker that is there
// but can't be read, which is left as it is.
AppliedCheck check_applied_update(const std::filesystem::path& appimage);

// The new version has started well (its first frame, or its event loop
// with the window hidden in the tray): the marker goes.
void clear_first_start_marker(const std::filesystem::path& appimage);

// The name of SIGTERM, SIGINT or SIGHUP, the signals that ask a start to
// stop, as the log and the marker say them; "a signal" for any other.
const char* stop_signal_name(int sig);

// How a first start ended without a verdict and without failing.
enum class UndecidedEnd {
    HandedOver, // its link went to the Tarnik that runs its data folder
    Stopped,    // a stop signal from outside ended it in order
};

// A first start that ends so says nothing of the build: when the marker
// holds this start's own record, it is set to leave the update to the next
// start ("handed-over", or "stopped" with `signal`), which the apply step
// takes for an end that says nothing. A record marked "again" is left as it
// is, so that the next start takes the build back, and that is logged.
// Where the marker can't be written it goes, the update then kept
// unchecked. Gives what went wrong, for the log; empty when nothing did.
std::string first_start_left_undecided(const std::filesystem::path& appimage, UndecidedEnd how,
                                       std::string_view signal);

// The marker's and the kept file's paths.
std::filesystem::path first_start_marker(const std::filesystem::path& appimage);
std::filesystem::path previous_file(const std::filesystem::path& appimage);

// A version that was installed and taken back, because it couldn't start
// or never drew a frame, is remembered beside the AppImage
// (".<name>.rolled-back"), where every start, the apply step and the
// updates service find it: neither it nor an older one is offered or
// installed again, so a broken release isn't fetched at every check.
std::filesystem::path rolled_back_note(const std::filesystem::path& appimage);
// The version the note names; none without one.
std::optional<std::string> rolled_back_version(const std::filesystem::path& appimage);
// Whether `version` is newer than the version taken back, when there is one.
bool newer_than_rolled_back(std::string_view version,
                            const std::optional<std::string>& rolled_back);

// The apply step's arguments: "--apply-update <package> --wait-pid <pid>
// --state-folder <folder> --" and then the arguments the new version starts
// with (`start` without its own "--wait-pid"). The state folder is the
// program's, whose log the step writes to.
std::vector<std::string> apply_update_arguments(const std::filesystem::path& package, int pid,
                                                const std::filesystem::path& state_folder,
                                                const std::vector<std::string>& start);

// The apply step's arguments read back.
struct ApplyStepArguments {
    std::optional<std::filesystem::path> package;
    std::optional<int> wait_pid;
    std::optional<std::filesystem::path> state_folder;
    std::vector<std::string> restart;
};
ApplyStepArguments read_apply_step_arguments(const std::vector<std::string>& args);

// How long the apply step gives the new build to record its first start,
// the first thing it does once it runs. One that neither does nor ends in
// that time hangs on its way in (its loader, its runtime): it is stopped
// and taken back, or every start of it would hang the same way.
inline constexpr std::chrono::milliseconds first_start_limit = std::chrono::seconds(60);

// What became of the new build the apply step started.
struct FirstStartWatch {
    enum class Kind {
        Settled,    // its first start went well: the marker went while it ran
        Running,    // it recorded its start and runs on, unsettled, past the limit
        Ended,      // it ended before its marker went; what the marker says decides
        Silent,     // it neither recorded its start nor ended within the limit: stopped
        Unwatched,  // its end can't be waited for
        Unreadable, // its marker can't be read (`why`)
    };
    Kind kind = Kind::Running;
    rt::ChildExit exit; // Ended; Unwatched: the wait's error
    std::string why;    // Unreadable
};

// Watches the build (our child `pid`, leading a session of its own) until
// its first start settles (the marker goes), it ends, or `limit_passed`
// says the time given is up. A build that hasn't recorded its start in
// `marker` by then is stopped; one that has is left to run. The last read
// of the marker and the stop are made in the folder's turn, so that a start
// that records itself meanwhile is either seen or never runs.
FirstStartWatch watch_first_start(pid_t pid, const std::filesystem::path& marker,
                                  const std::function<bool()>& limit_passed);

// The apply step as its own process: waits for --wait-pid to end, applies
// the package to $APPIMAGE and starts it with the arguments after "--",
// then watches it until its first start settles, it ends, or the limit
// passes. A build that can't be run, ends before it settles or hangs before
// it records its start is taken back: the previous build is put back,
// noted as taken back and started with the same arguments. A build whose
// first start ends without a verdict (its link handed over, or stopped
// from outside: a stop signal it ended of, or ended on in order) is left
// to its next start, and nothing is started. Its exit status: 0 unless the
// build was taken back or couldn't be started. What it says goes to
// standard error and, once the program's log is set up, to the log.
// Without a key (the feed's settings can't be read) nothing is applied and
// the old version starts again.
int run_apply_update(const std::vector<std::string>& args, const std::optional<ApplyTrust>& trust,
                     std::chrono::milliseconds start_limit = first_start_limit);

} // namespace tarnik::app
