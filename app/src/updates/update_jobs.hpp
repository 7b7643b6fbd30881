#pragma once
// The self-update's jobs: an update manager for a track (its feed, its
// channel, its options and the installed package), and the blocking jobs
// the updates service runs on the pool with it: the check, the download
// (through the feed's delta packages where a chain leads from the installed
// version, else the full package), the look for a download that waits, and
// the apply (the apply step started after the package was checked again).

#include "app/src/updates/feed.hpp"
#include "rt/src/result.hpp"

#include <atomic>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace tarnik::app {

struct UpdateManager {
    FeedConfig feed;
    int track = 0;
    // The track's channel: "live-linux", "beta-linux", "test-linux".
    std::string channel;
    // At most this many delta packages, applied in order, before the full
    // package is fetched instead.
    std::size_t max_deltas = most_deltas;
    // A release older than the installed one is never offered nor applied.
    bool allow_downgrade = false;
    // The AppImage the program runs from (the deltas' base), when it does.
    std::optional<std::filesystem::path> installed;
    std::string installed_version;
};

// The manager for a track (clamped) of the feed in force, or the feed's
// error as its text.
Result<UpdateManager, std::string>
update_manager_for_track(const Result<FeedConfig, std::string>& feed, int track,
                         std::optional<std::filesystem::path> installed,
                         std::string installed_version);

// The version of the installed package: what the AppImage the program runs
// from says it is (its "usr/share/tarnik/package-version", beside the
// program), else `built`, the program's own version.
std::string installed_package_version(std::string_view built);

// Whether the track's feed offers something newer than the installed version.
CheckOutcome check_update_job(const UpdateManager& manager);

// Downloads the update `found` (from check_update_job) and makes it ready:
// through its delta packages, each checked by size and SHA-256 against the
// signed feed before it is applied and the patched package checked as a
// full one, or, when a delta fails, when there is none or no installed
// package to patch, the full package. A package of that release already
// downloaded whole and vouched for is given as it is, fetched no more.
// `progress` hears percents; `abort` stops it ("cancelled").
Result<ReadyPackage, std::string> download_update_job(const UpdateManager& manager,
                                                      const FeedRelease& found,
                                                      const std::function<void(int)>& progress,
                                                      const std::atomic<bool>* abort);

// The update an earlier run downloaded that waits to be installed, by the
// rules a start installs one by (waiting_download): its record vouched for
// by the feed's key, newer than the installed version and than a version
// taken back at the installed AppImage. None when there is none.
std::optional<ReadyPackage> waiting_download_job(const UpdateManager& manager);

// Checks the ready package against its signed record and the installed
// version (no downgrade), then starts the apply step (`start`, given the
// package and the size its record vouches for), which waits for this
// process to end.
Result<void, std::string> apply_update_job(
    const UpdateManager& manager, const ReadyPackage& ready,
    const std::function<Result<void, std::string>(const std::filesystem::path&, std::uint64_t)>&
        start);

} // namespace tarnik::app
