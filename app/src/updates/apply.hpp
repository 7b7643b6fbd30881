#pragma once
// Installing a downloaded update over the AppImage the program runs from,
// and taking it back when the new version can't start. The package is
// checked again against its record, written beside the AppImage as
// ".<name>.new" and flushed to disk, the old file is kept as
// "<name>.previous", and the new file is renamed over the old: the
// AppImage is always one whole file. A marker beside it says that the new
// version hasn't yet started well (drawn its first frame, or run its event
// loop hidden in the tray): "applied" until its first start records itself
// there, "started" from then on, with the version and which process that
// start is, and "handed-over" when that start handed its link to a Tarnik
// already running and ended, leaving the check to the next. The apply step
// watches the build it starts until that record, and a start that finds
// the marker of a start that ended before it started well puts
// "<name>.previous" back.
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

// A first start that handed its link to a Tarnik already running on its
// data folder, and ends in order, says nothing of the build: when the
// marker holds this start's own record, it is set back to wait for the
// next start ("handed-over"), which the apply step takes for a start that
// went well. Where that can't be written the marker goes, the update then
// kept unchecked. Gives what went wrong, for the log; empty when nothing did.
std::string first_start_handed_over(const std::filesystem::path& appimage);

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
        Recorded,   // it recorded its first start: it is left to run
        HandedOver, // its first start handed its link over and ended in order
        Ended,      // it ended before it recorded its start
        Silent,     // it did neither within the limit, and was stopped
        Unwatched,  // its end can't be waited for
    };
    Kind kind = Kind::Recorded;
    rt::ChildExit exit; // Ended; Unwatched: the wait's error
};

// Watches the build (our child `pid`, leading a session of its own) until
// its first start is recorded in `marker`, it ends, or `limit_passed` says
// the time given is up. The marker is read again once the build has ended,
// since what it wrote before its end is there, and once more after the
// limit has passed, before the build is stopped.
FirstStartWatch watch_first_start(pid_t pid, const std::filesystem::path& marker,
                                  const std::function<bool()>& limit_passed);

// The apply step as its own process: waits for --wait-pid to end, applies
// the package to $APPIMAGE and starts it with the arguments after "--",
// then watches it until its first start is recorded. A build that ends
// before that, or can't be run at all, is taken back: the previous build
// is put back, noted as taken back and started with the same arguments.
// A build that records its start is left to run. Its exit status: 0 once
// the new build runs. What it says goes to standard error and, once the
// program's log is set up, to the log.
// Without a key (the feed's settings can't be read) nothing is applied and
// the old version starts again.
int run_apply_update(const std::vector<std::string>& args, const std::optional<ApplyTrust>& trust,
                     std::chrono::milliseconds start_limit = first_start_limit);

} // namespace tarnik::app
