#pragma once
// Installing a downloaded update over the AppImage the program runs from,
// and the apply step that installs it and watches the new build's first
// start. The package is checked again against its record, written beside
// the AppImage as ".<name>.new" and flushed to disk, the old file is kept
// as "<name>.previous", and the new file is renamed over the old: the
// AppImage is always one whole file. All of it is done in the AppImage
// folder's lock (folder_lock.hpp). The first-start marker the install
// leaves is first_start_marker.hpp; what a start makes of it,
// start_check.hpp, and what the step makes of its build's end,
// end_judgement.hpp.
// Blocking file work.

#include "app/src/updates/download_folder.hpp"
#include "app/src/updates/end_judgement.hpp"
#include "app/src/updates/feed.hpp"
#include "app/src/updates/first_start_marker.hpp"
#include "app/src/updates/start_image.hpp"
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

// Whether the caller holds the AppImage folder's lock already (the apply
// step holds it from before its wait), or the install takes it.
enum class FolderLocked { No, Yes };

// Why an update wasn't installed.
struct InstallRefused {
    enum class Why {
        // It can never be installed here: not newer than the installed
        // version, or than a version taken back.
        Stale,
        // Anything else: `text` says what, and where the AppImage's folder
        // lacks what the install needs (room for the new build, or its
        // names free of what someone else put there), what would let it
        // through. A later start tries again either way.
        Failed,
    };
    Why why = Why::Failed;
    std::string text;
    // The version refused, once its record was found vouched for.
    std::string version;
};

// Checks the package against its record, which the feed's key must vouch
// for (verify_ready_record), and installs it over `appimage`, leaving the
// first-start marker. The download stays until the step has judged the
// first start (drop_download), so that a first start stopped before it
// could say anything installs it again. A version that was taken back
// there, or an older one, isn't installed; nor is anything over a build
// whose own first start is still to settle, which would make that build
// the one to go back to. Gives the version installed. An install that
// fails removes what it wrote and nothing else: a folder or a link at one
// of its names stays, and is said as what blocks it. The package's folder
// is opened once, refusing a link at its name, and read through it.
Result<std::string, InstallRefused> apply_update_file(const std::filesystem::path& package,
                                                      const std::filesystem::path& appimage,
                                                      const ApplyTrust& trust,
                                                      FolderLocked locked = FolderLocked::No);
// The same of the package `name` of a download folder already open.
Result<std::string, InstallRefused> apply_update_file(const DownloadFolder& downloads,
                                                      const std::filesystem::path& name,
                                                      const std::filesystem::path& appimage,
                                                      const ApplyTrust& trust,
                                                      FolderLocked locked = FolderLocked::No);

// Why an install of a build of `size` bytes over `appimage` can't begin,
// seen before a byte of it is written: something of someone else's at a
// name it writes, or too little room beside the AppImage, each said with
// what would let it through. None when it may begin. A start looks before
// it starts the apply step, which looks again in the lock it is handed.
std::optional<std::string> install_blocked(const std::filesystem::path& appimage,
                                           std::uint64_t size);

// The installed download and its record go, once nothing needs them again:
// from the folder the install read them from.
void drop_download(const DownloadFolder& downloads, const std::filesystem::path& name);

// Removes the downloads of `downloads` whose records name a version that
// can never be installed any more: not newer than the installed version,
// or than a version taken back (what a step cut off before its verdict
// leaves), and the halves of one that a cut between its two removals
// left: a package without its record, or a record without its package.
// Only the record is read: the package isn't hashed for it. For a start
// that holds the data folder, so that no download is being made. Gives
// each name removed, with why.
std::vector<std::string> drop_stale_downloads(const DownloadFolder& downloads,
                                              const std::filesystem::path& appimage,
                                              const ApplyTrust& trust);

// Removes the downloads of `downloads` whose records name `version`, as
// they stand (no key is asked to vouch for a record that only takes a
// download away). Gives each name removed.
std::vector<std::string> drop_downloads_of(const DownloadFolder& downloads,
                                           std::string_view version);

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
// The same as its checked record, for the running Tarnik, which offers it
// as its ready update. Without an AppImage no version was taken back.
std::optional<ReadyPackage> waiting_download(const DownloadFolder& downloads,
                                             const std::optional<std::filesystem::path>& appimage,
                                             const ApplyTrust& trust);

// The apply step's arguments: "--apply-update <package> --wait-pid <pid>
// --state-folder <folder> [--locked-folder <fd>] [--step-word <word>] --"
// and then the arguments the new version starts with (`start` without its
// own "--wait-pid"). The state folder is the program's, whose log the step
// writes to; the locked folder the AppImage folder's lock, handed on
// (folder_lock.hpp); the word the step's own (start_token.hpp), which only
// one step takes.
std::vector<std::string> apply_update_arguments(const std::filesystem::path& package, int pid,
                                                const std::filesystem::path& state_folder,
                                                const std::vector<std::string>& start,
                                                int locked_folder = -1,
                                                const std::string& step_word = {});

class FolderLock;
class StartTree;

// Starts the apply step for `package` from the AppImage at `appimage`, with
// the AppImage folder's lock `lock` (held by the caller, who checked the
// download in it) handed on, and a word of its own that only one step takes:
// a launcher at the path that runs what it is given twice starts two steps,
// of which the second ends at once. `data` is the data folder of the start
// that asks for it, `start` its arguments.
Result<void, std::string>
start_apply_step(const std::filesystem::path& appimage, const std::filesystem::path& package,
                 const std::filesystem::path& state_folder, const std::string& data,
                 const std::vector<std::string>& start, const FolderLock& lock);

// The apply step's arguments read back.
struct ApplyStepArguments {
    std::optional<std::filesystem::path> package;
    std::optional<int> wait_pid;
    std::optional<std::filesystem::path> state_folder;
    std::optional<int> locked_folder;
    // "--locked-folder" with what no descriptor of the lock can be.
    std::optional<std::string> locked_folder_refused;
    std::optional<std::string> step_word;
    std::vector<std::string> restart;
};
ApplyStepArguments read_apply_step_arguments(const std::vector<std::string>& args);

// How long the apply step gives the new build to record its first start,
// the first thing it does once it runs. One that neither does nor ends in
// that time hangs on its way in (its loader, its runtime): it is stopped
// and taken back, or every start of it would hang the same way.
inline constexpr std::chrono::milliseconds first_start_limit = std::chrono::seconds(60);

// How long the apply step waits for the Tarnik that asked for it to end, as
// the client's own --wait-pid does. One that hangs on its way out would
// hold the AppImage folder's lock, and every start waiting for it.
inline constexpr std::chrono::milliseconds asker_end_limit = std::chrono::seconds(30);

// What became of the new build the apply step started.
struct FirstStartWatch {
    enum class Kind {
        Settled,    // the marker went while it ran (settled_by tells by whom)
        Running,    // it recorded its start and runs on, unsettled, past the limit
        Ended,      // it ended before its marker went; what the marker says decides
        Silent,     // it neither recorded its start nor ended within the limit: stopped
        Unwatched,  // its end can't be waited for
        Unreadable, // its marker can't be read (`why`)
    };
    Kind kind = Kind::Running;
    rt::ChildExit exit; // Ended; Unwatched: the wait's error
    std::string why;    // Unreadable
    // Ended with 0 before any start of it recorded itself, having left
    // processes running (a launcher that starts the build in the background
    // and ends): how the last of them that came to the step ended.
    std::optional<rt::ChildExit> background;
};

// Watches the build (started in `build`) until its first start settles
// (the marker goes), it ends, or `limit_passed` says the time given is up.
// A build that hasn't recorded its start in `marker` by then is stopped,
// everything that came of it; one that has is left to run. The last read
// of the marker and the stop are made in the folder's turn, so that a start
// that records itself meanwhile is either seen or never runs.
//
// A build that ends with 0 while no start of it has recorded itself says
// nothing yet while something that came of it runs: a launcher that starts
// the build in the background, in a session or a group of its own, ends at
// once. What it left is watched on as the build, within the same limit,
// until a start of it records itself or the last of it ends, and so is a
// start that claimed the build's word (`claimed_start_runs`), wherever it
// came from.
FirstStartWatch watch_first_start(StartTree& build, const std::filesystem::path& marker,
                                  const std::function<bool()>& limit_passed,
                                  const std::function<bool()>& claimed_start_runs = {});

// The apply step as its own process: holds the AppImage folder's lock
// (handed on, or its own) from its start, waits for --wait-pid to end
// (within `asker_limit`: past it the lock goes, nothing is installed or
// started, and the download waits for a later start), applies the package
// to $APPIMAGE, releases the lock and starts the new
// build with the arguments after "--", then watches it until its first
// start settles, it ends, or the limit passes, and judges its end
// (judge_end). A build that can't be run or hangs before it records its
// start is taken back too: the previous build is put back, noted as taken
// back and started with the same arguments. Where the AppImage is no
// longer the file this step began from, another start installed an update
// meanwhile: nothing is installed over it, and it starts as any later
// start would. An update it doesn't install starts the build at the path
// as it is, told (TARNIK_INSTALL_TRIED) not to try again: one that failed
// is said once with what would let it through; a stale download goes.
// Its exit status: 0 unless the build was taken back, or the update
// couldn't be installed or started. What it says goes to standard error and, once the
// program's log is set up, to the log. Without a key (the feed's settings
// can't be read) nothing is applied and the old version starts again.
// `image` is what this process was told of the AppImage file it runs.
int run_apply_update(const std::vector<std::string>& args, const std::optional<ApplyTrust>& trust,
                     std::chrono::milliseconds start_limit = first_start_limit,
                     std::chrono::milliseconds asker_limit = asker_end_limit,
                     const StartImage& image = {});

} // namespace tarnik::app
