#pragma once
// The download operation's per-item state: each requested item is followed
// through subscribing, downloading, and, when cancelled, stopping or
// unsubscribing, until its one last event has been written.

#include "steam-op/src/steam_calls.hpp"

#include <cstdint>
#include <optional>
#include <utility>
#include <variant>

namespace tarnik::steam_op {

namespace phase {
struct Subscribing {
    std::uint64_t request = 0;
    std::uint64_t at = 0;
};
struct Downloading {};
// A cancelled update being stopped by suspending Steam's Workshop downloads.
struct Stopping {
    std::optional<DownloadInfo> snapshot;
    std::uint64_t cancelled_at = 0;
    std::uint64_t changed_at = 0;
};
// A cancelled item that this operation had subscribed.
struct Unsubscribing {
    std::uint64_t request = 0;
    std::uint64_t at = 0;
};
struct Finished {};
} // namespace phase

using ItemPhase = std::variant<phase::Subscribing, phase::Downloading, phase::Stopping,
                               phase::Unsubscribing, phase::Finished>;

// Times are milliseconds of the operation's clock.
struct DownloadEntry {
    std::uint64_t id = 0;
    std::optional<std::uint64_t> expect;
    // Install time stamp when the operation began, for an installed item.
    std::optional<std::uint32_t> baseline;
    // Outer empty: nothing seen yet; inner empty: Steam gave no information.
    std::optional<std::optional<DownloadInfo>> seen_info;
    std::uint32_t seen_state = 0;
    ItemPhase phase = phase::Finished{};
    std::optional<SteamAnswer> result;
    std::uint64_t result_time = 0;
    std::pair<std::uint64_t, std::uint64_t> last_sent{0, 0};
    std::optional<std::uint64_t> last_sent_time;
    bool was_subscribed = false;

    template <class P>
    bool in() const {
        return std::holds_alternative<P>(phase);
    }
    bool active() const { return in<phase::Subscribing>() || in<phase::Downloading>(); }
};

// Installed, and not legacy, updating, downloading or waiting to download.
bool installed_and_idle(std::uint32_t flags);

// Judged before downloading: no expected time, or installed at or after it.
bool is_current(const DownloadEntry& e, const std::optional<InstallInfo>& install);

// Judged when a cancel takes effect: is the item fully there?
bool is_complete(const DownloadEntry& e, std::uint32_t flags,
                 const std::optional<InstallInfo>& install);

} // namespace tarnik::steam_op
