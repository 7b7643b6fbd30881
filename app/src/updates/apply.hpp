#pragma once
// Installing a downloaded update over the AppImage the program runs from
// (the apply step that installs it and watches the new build's first start
// is apply_step.hpp). The package is checked again against its record, written beside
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
#include "app/src/updates/folder_room.hpp"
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

// Whether the process that installs watches the new build's first start
// (the apply step does), which the marker then names: that start's end,
// should it come with the watcher's, was a cut of the whole click.
enum class FirstStartWatched { No, ByThisProcess };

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
    // `text` said to a window (SaidTo::Window), for the Tarnik the step
    // starts in its place; empty where it reads the same.
    std::string window_text;
    const std::string& to_window() const { return window_text.empty() ? text : window_text; }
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
// `step_word`: the apply step's own word (start_token_file), which its giver
// wrote beside the AppImage after its own look: the room it takes is part
// of the need that look weighed, so the install's look weighs the same.
Result<std::string, InstallRefused>
apply_update_file(const DownloadFolder& downloads, const std::filesystem::path& name,
                  const std::filesystem::path& appimage, const ApplyTrust& trust,
                  FolderLocked locked = FolderLocked::No,
                  FirstStartWatched watched = FirstStartWatched::No,
                  const std::filesystem::path& step_word = {});

// Why an install of a build of `size` bytes over `appimage` can't begin,
// seen before a byte of it is written: something of someone else's at a
// name it writes, or too little room beside the AppImage, each said with
// what would let it through, to `to`. None when it may begin. A start, the
// window and Restart and update look before the apply step starts, which
// looks again in the lock it is handed; every look weighs the one need
// (install_room_needed), so one that passes is never refused by the step
// for room while nothing else changed.
std::optional<std::string> install_blocked(const std::filesystem::path& appimage,
                                           std::uint64_t size, SaidTo to = SaidTo::Start);

// The room beside the AppImage, in a folder with `room`, that an install of
// a build of `size` bytes needs from a look before anything of it is
// written. Besides the new build's copy, each a block at least: the marker
// and the copy it is rewritten through (first_start_marker.hpp), the three
// notes beside it and the copy one is written through, and the words
// (start_token.hpp) of the step, of the build it starts and of a start made
// in another's place. The kept build is a link, which takes no room, or,
// where links can't be made, a copy said when it fails.
std::uint64_t install_room_needed(std::uint64_t size, const FolderRoom& room);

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

} // namespace tarnik::app
