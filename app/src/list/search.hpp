#pragma once
// Small conversions that the list service shares with the services next to
// it: a typed search text as words, the running launch as the window reads
// it, a server's mods as the mods service's status query takes them, and
// the order of the Mods screen's rows.

#include "app/src/view/text_util.hpp"
#include "seam/src/task_record.hpp"
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarnik::db {
struct ServerMod;
} // namespace tarnik::db

namespace tarnik::app {

struct LaunchStatus;

// What the launch pipeline keeps in each of LaunchStatus's four counters.
inline constexpr std::size_t launch_counter_downloaded = 0; // mods downloaded so far
inline constexpr std::size_t launch_counter_mods_total = 1; // mods in the download
inline constexpr std::size_t launch_counter_percent = 2;    // the download's percent
inline constexpr std::size_t launch_counter_end_kind = 3;   // how the launch ended; 0 none

// The running launch as the window receives it: a task of kind Launch, or
// OfflineLaunch for an offline profile (a negative target id), with the
// LaunchPhase as its step and the LaunchEnd as its reason, the text as its
// detail, the target's id narrowed to 32 bits (-1 when it does not fit;
// minus the profile's for an offline launch), and the download's counters and the
// seconds waited for Steam held at 2147483647 above the signed range.
ui::TaskView launch_task(const LaunchStatus& status);

// One of a server's mods as the mods service's status query takes it.
struct ServerModRef {
    std::string name;
    std::int64_t workshop_id = 0;
    std::uint32_t hash = 0; // 0 when the stored hash is absent or out of range
    bool operator==(const ServerModRef&) const = default;
};

// The server's mods in load order, each with its hash when that fits 32 bits.
std::vector<ServerModRef> server_mod_refs(const std::vector<db::ServerMod>& mods);

// One row of the Mods screen, as far as its order and filters read it. The
// Mods screen's service keeps the full row.
struct ModsScreenRow {
    std::int32_t state = 0; // 0 to 7
    std::optional<std::string> collection;
    std::string name;
    std::uint64_t workshop_id = 0;
};

// The Mods screen's choices, as far as the row order reads them.
struct ModsScreenView {
    enum class Collections { All, None, Named };
    std::string search;
    std::int32_t state_chip = 0; // 0 shows every state
    Collections collections = Collections::All;
    std::string collection; // the name, for Named
    std::int32_t sort_column = 0;
    bool descending = false;
};

// Whether row `a` sorts before row `b` under the sort column and direction:
// the Mods screen's own row comparison.
using ModRowLess = std::function<bool(std::int32_t column, bool descending, const ModsScreenRow& a,
                                      const ModsScreenRow& b)>;

// Positions of the rows that pass the state chip, the collection filter and
// the search, in display order (a stable sort with `less`).
std::vector<std::size_t> visible_mod_order(const std::vector<ModsScreenRow>& rows,
                                           const ModsScreenView& view, const ModRowLess& less);

} // namespace tarnik::app
