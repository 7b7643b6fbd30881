#pragma once
// An update that an earlier run downloaded and didn't restart into: a
// start installs it before anything else, through the apply step, which it
// hands the AppImage folder's lock with the download it checked. The step
// holds the lock through its wait for this start and its install, so that
// a start that comes meanwhile waits for the install rather than start a
// second one; it then starts the new version with this start's arguments.
//
// A download is weighed against the build installed at the AppImage's
// path. A start that runs the installed file is that build; one that can't
// tell which file it runs (started from a folder with APPIMAGE set, say)
// takes the download whose bytes are the file at the path for the
// installed version, and otherwise leaves the weighing to the step, which
// is the installed build.
// Blocking file work.

#include "app/src/updates/folder_lock.hpp"
#include "app/src/updates/start_image.hpp"

#include <array>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace tarnik::app {

struct WaitingInstall {
    std::filesystem::path appimage;
    std::string version; // this start's own
    StartImage image;
    std::array<unsigned char, 32> key{}; // the update feed's
    std::filesystem::path downloads;     // "<cache>/updates"
    std::filesystem::path state;         // the program's, whose log the step writes to
    std::vector<std::string> args;       // this start's, which the new version starts with
    std::string data;   // this start's data folder, which its step's start of the build is told by
    StartLockWait wait; // this start's one wait for the folder's lock
    // The version of an update that this start's check found replaced at
    // the AppImage's path by a file of the player's: its downloads go, and
    // nothing is installed over that file. Empty otherwise.
    std::string dropped_version;
    // What this start lets go once the apply step it asked for runs (its
    // data folder), for a start that comes meanwhile or the Tarnik the
    // step starts; none: nothing.
    std::function<void()> let_go = {};
};

enum class WaitingUpdate {
    None, // nothing to install: this start goes on
    // The apply step installs it once this process has ended (or, where it
    // never came up, the build at the path started in its place): this
    // start ends.
    Installing,
    // The apply step never came up, nor could the build at the path start
    // in its place (said), after this start let go: it ends, failing.
    NothingStarted,
    Replaced, // another start installed one meanwhile: this start is the old build
    // Another start's apply step for this data folder is under way, which a
    // launcher at the path ran where the folder's lock couldn't follow it:
    // this start hands its link to the Tarnik that step starts.
    UnderWay,
};

// Removes what can never be installed (said in the log, each with why) and
// starts the apply step for the newest download that may be, in the lock,
// unless another start's step for this data folder is under way, then
// follows it until it takes its word (follow_asked_step);
// or, after a check that found the player's file at the AppImage's path,
// removes the downloads of the update it replaced and installs nothing. An
// install that can't begin (install_blocked) is said once, with what would
// let it through, and no step is started: this start goes on, and a later
// one tries again.
WaitingUpdate start_waiting_update(const WaitingInstall& start);

// The same with the update feed's key of this process's settings
// (TARNIK_UPDATE_FEED_KEY, or the build's), for a start: `start.key` is
// filled in. Nothing is looked at when the settings can't be read.
WaitingUpdate look_for_waiting_update(WaitingInstall start);

} // namespace tarnik::app
