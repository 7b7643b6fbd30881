#pragma once
// Keeping the mods service's picture of the disk current: reading every
// Steam library's installed mods again (a library that can't be read keeps
// its last good reading), and hashing the installed mods whose stored hash
// no longer fits the copy on disk.

#include "mods/src/service.hpp"
#include "rt/src/cancel.hpp"
#include "rt/src/channel.hpp"
#include "seam/src/task_record.hpp"

#include <boost/asio/awaitable.hpp>

#include <cstdint>
#include <optional>
#include <string>

namespace tarnik::mods {

// The scan as the window shows it: a task of kind ModScan at work, `done`
// of its `total` mods hashed, the last of them `name`; Cancel stops it.
// Sent after each hashed mod.
ui::TaskView scan_task(std::string name, std::uint64_t done, std::uint64_t total);

// One library's installed mods. A library whose folder isn't there (a disk
// not mounted) can't be read: it isn't a library without mods. Blocking.
Result<InstalledMods, SteamFileError> read_library(const std::filesystem::path& root);

boost::asio::awaitable<void> reload_installed_mods(ModsService& svc);

// Hashes the mods whose record doesn't fit (all of them with `force`), at
// most four at once. What has finished is stored together and reads in the
// state at once; the snapshot shows the first at once, then at most every
// tenth of a second, and everything hashed when the scan ends (cancelled or
// not).
boost::asio::awaitable<void> hash_installed_mods(ModsService& svc,
                                                 std::optional<rt::Sender<ui::TaskView>> progress,
                                                 rt::CancelToken cancel, bool force);

} // namespace tarnik::mods
