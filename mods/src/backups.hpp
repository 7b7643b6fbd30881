#pragma once
// Kept previous versions of mods, and the mods service's periodic task: it
// reads the libraries again when Steam's Workshop manifests change, runs
// the Workshop check when due, and then removes the kept versions that no
// launch used for the set number of days.

#include "mods/src/service.hpp"
#include "rt/src/cancel.hpp"
#include "rt/src/oneshot.hpp"

#include <boost/asio/awaitable.hpp>

#include <chrono>
#include <ctime>
#include <functional>
#include <optional>
#include <vector>

namespace tarnik::mods {

inline constexpr std::chrono::seconds library_check_period{15};

// The ids whose kept version's last use (a launch's, else its making) lies
// more than `days` days before `now_ms`, in id order.
std::vector<std::uint64_t> unused_backups(const std::map<std::uint64_t, KeptVersion>& backups,
                                          std::int64_t now_ms, std::uint32_t days);

// One library's Workshop manifest as the periodic task compares it.
struct ManifestStamp {
    std::int64_t seconds = 0;
    std::int64_t nanoseconds = 0;
    std::uint64_t size = 0;
    bool operator==(const ManifestStamp&) const = default;
};
using ManifestStamps = std::vector<std::optional<ManifestStamp>>;

// Each library's manifest, in library order; none where it can't be read.
// Blocking.
ManifestStamps read_manifest_stamps(const LibraryList& libraries);

// Removes the unused kept versions when backups and their auto-clean are on.
boost::asio::awaitable<void> auto_clean_backups(ModsService& svc);

// Removes mod `id`'s kept version when the service still records it at
// `backup_path` and its last use (a launch's, else its making) is still
// before `unused_before` (Unix ms): checked and removed under the service's
// lock, so a launch that uses it meanwhile keeps it. Then its record goes.
// True when it was removed; false when it no longer qualifies.
boost::asio::awaitable<Result<bool, std::string>> remove_unused_backup(ModsService& svc,
                                                                       std::uint64_t id,
                                                                       std::string backup_path,
                                                                       std::int64_t unused_before);

// The periodic task: starts on the signal (or its sender going), ends with
// `shutdown`.
boost::asio::awaitable<void> mods_autoclean_task(std::shared_ptr<ModsService> svc,
                                                 rt::OneshotReceiver<Unit> start,
                                                 rt::CancelToken shutdown);

// Removes every kept version and its record, then the backups folder when
// nothing else is left in it; `sized` then hears of 0 bytes.
boost::asio::awaitable<void>
delete_all_backups(std::filesystem::path backups_folder, std::shared_ptr<ModsService> svc,
                   std::function<void(std::optional<std::uint64_t>)> sized);

} // namespace tarnik::mods
