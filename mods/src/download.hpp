#pragma once
// Bringing a batch of Workshop mods onto the PC through Steam: one helper
// run per attempt, its events turned into the batch's own, retries for the
// failures that may pass, cancels of the batch and of single items, and a
// wait for each installed mod's folder to stop changing.

#include "rt/src/cancel.hpp"
#include "rt/src/channel.hpp"
#include "rt/src/clock.hpp"
#include "rt/src/result.hpp"
#include "steam-op-client/src/helper_exit.hpp"
#include "steam-op/src/protocol.hpp"

#include <boost/asio/awaitable.hpp>

#include <chrono>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <variant>
#include <vector>

namespace tarnik::steam_op_client {
struct SteamOpClient;
}

namespace tarnik::mods {

namespace download_event {
// One helper run: its ids in request order, and the attempt from 1.
struct Attempt {
    std::vector<std::uint64_t> ids;
    std::uint32_t attempt = 0;
    bool operator==(const Attempt&) const = default;
};
struct Attached {
    bool operator==(const Attached&) const = default;
};
struct Progress {
    std::uint64_t id = 0;
    std::uint64_t bytes = 0;
    std::uint64_t total = 0;
    bool operator==(const Progress&) const = default;
};
// Installed; its folder is watched until it stops changing.
struct Settling {
    std::uint64_t id = 0;
    bool operator==(const Settling&) const = default;
};
struct ItemDone {
    std::uint64_t id = 0;
    bool operator==(const ItemDone&) const = default;
};
} // namespace download_event

using DownloadEvent =
    std::variant<download_event::Attempt, download_event::Attached, download_event::Progress,
                 download_event::Settling, download_event::ItemDone>;

namespace download_outcome {
struct Installed {
    std::optional<std::string> folder;
    std::optional<std::uint64_t> size;
    std::optional<std::uint64_t> installed; // Unix seconds
    bool operator==(const Installed&) const = default;
};
struct Failed {
    std::optional<steam_op::ErrorCode> code;
    std::string message;
    // The helper couldn't be started at all.
    bool start_failed = false;
    // How the helper's process ended, when that was read.
    std::optional<steam_op_client::HelperExit> exit;
    bool operator==(const Failed&) const = default;
};
struct Cancelled {
    steam_op::CancelOutcome outcome = steam_op::CancelOutcome::Cancelled;
    bool operator==(const Cancelled&) const = default;
};
} // namespace download_outcome

using DownloadOutcome = std::variant<download_outcome::Installed, download_outcome::Failed,
                                     download_outcome::Cancelled>;
using DownloadResult = std::map<std::uint64_t, DownloadOutcome>;

struct DownloadJob {
    std::vector<steam_op::DownloadItem> items;
    std::chrono::milliseconds settle_quiet{std::chrono::seconds(5)};
    std::chrono::milliseconds settle_limit{std::chrono::seconds(600)};
    std::uint32_t attempts = 3; // 0 counts as 1
    std::shared_ptr<steam_op_client::SteamOpClient> helper;
    std::shared_ptr<rt::Clock> clock;
    rt::Sender<DownloadEvent> events;
    rt::CancelToken cancel;
    // Single items to cancel; no longer watched once its senders have gone.
    std::optional<rt::Receiver<std::uint64_t>> item_cancels;
};

// One outcome per item; never fails as a whole.
boost::asio::awaitable<DownloadResult> run_mod_downloads(DownloadJob job);

// The newest modification time under a folder (the folder's own left out,
// links not followed); none when it holds nothing.
Result<std::optional<timespec>, std::error_code>
newest_change_time(const std::filesystem::path& folder);

// One mod of a batch as a progress view keeps it.
struct DownloadEntry {
    std::optional<std::uint64_t> total;
    std::uint64_t done = 0;
    bool finished = false;
};

// The batch's overall percent, 0 to 100, over the entries of known size.
std::uint64_t download_batch_percent(const std::vector<DownloadEntry>& entries);

} // namespace tarnik::mods
