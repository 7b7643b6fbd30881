#pragma once
// The Servers list's order and filters: how two rows compare under the
// chosen sort, which rows the chips, filters and search let through, and the
// effective state of a chip for an account.

#include "app/src/view/reboot_schedule.hpp"
#include "db/src/settings.hpp"
#include "ui/bridge/enums/servers_enums.hpp"

#include <boost/asio/awaitable.hpp>

#include <array>
#include <compare>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarnik::app {

enum class ServerKind { PvE, PvP, PvPZones, WeekendPvP, Roleplay };

// What the view rules read of one saved server's row.
struct ServerRow {
    std::int64_t id = 0;
    std::string name;
    std::string name_lower;
    std::string address;
    std::uint16_t game_port = 0;
    std::optional<std::string> map; // the map's folder name
    std::optional<ServerKind> kind;
    std::optional<std::int64_t> group_id;
    std::optional<std::string> group_name;
    std::optional<std::string> note;
    bool needs_password = false;
    bool first_person = false;
    std::optional<std::uint32_t> players;     // from the last answer
    std::optional<std::uint32_t> max_players; // from the last answer
    std::optional<std::uint32_t> ping_ms;
    std::optional<std::int64_t> last_wipe_at_ms;
    std::optional<std::int64_t> last_played_at_ms;
    std::int64_t play_seconds = 0;
    RebootSchedule reboot;
    std::int64_t saved_order = 0;
    std::string search_text; // prepared by the list service, appended as it is
};

// The list's order and the perspective filter are the window's.
using ServerSort = ui::SortOrder;
enum class ChipState { Unset, On, Off };
using ui::Perspective;

// The chips in their stored order: PvE, PvP, zones, weekend, roleplay, wipe.
inline constexpr std::size_t wipe_chip = 5;

struct ServerViewChoices {
    ServerSort sort = ServerSort::Custom;
    bool descending = false;
    bool cards = false;
    std::array<ChipState, 6> chips{};
    bool hide_full = false;
    bool hide_passworded = false;
    std::optional<std::string> map; // a map's display name
    Perspective perspective = Perspective::Any;
    std::optional<std::uint32_t> max_ping;
    std::optional<std::int64_t> group_id;
    std::optional<std::int64_t> selected_server;
};

// The order of two saved servers for the sort; rows the sort finds equal go
// by the custom order (`saved_order`), then by id, ascending either way.
std::strong_ordering compare_server_rows(const ServerRow& a, const ServerRow& b, ServerSort sort,
                                         bool descending, std::int64_t now_ms);

// A row's place under one sort, worked out once for a sort of many rows:
// compare_server_rows worked the sort's figure out of both rows in every
// comparison (a map's display name, a reboot's time in local time), which
// cost a sort of 5,000 rows tens of milliseconds. Two keys of the same sort
// compare (compare_sort_keys) as their rows do.
struct ServerSortKey {
    // The sort's figure, or its text for the sorts by name and map; a row
    // without one sorts last either way.
    bool present = false;
    std::int64_t number = 0;
    std::string_view text;
    std::int64_t saved_order = 0;
    std::int64_t id = 0;
};

// `map_name` is the display name of the row's map (none without a map),
// which the key points into: it must outlive the key, as must the row;
// `next_reboot_ms` is next_reboot_at of the row's schedule at the sort's
// time.
ServerSortKey server_sort_key(const ServerRow& row, ServerSort sort,
                              const std::optional<std::string>& map_name,
                              std::optional<std::int64_t> next_reboot_ms);
std::strong_ordering compare_sort_keys(const ServerSortKey& a, const ServerSortKey& b,
                                       ServerSort sort, bool descending);

// The search text of a row: name, address, game port, map folder, map
// display name, group and note, each lower-cased and ended by a line feed,
// then the row's prepared search text.
std::string row_search_text(const ServerRow& row);

bool server_row_visible(const ServerRow& row, const ServerViewChoices& view,
                        const std::vector<std::string>& terms, std::int64_t now_ms);

// The texts the filters read of a row beyond its fields: the display name
// of its map (none without a map) and its search text (row_search_text).
// A list filtered again and again keeps them with the row; made anew for
// each filter, the search text's seven lower-casings were most of what a
// search of 5,000 rows cost.
struct ServerRowTexts {
    std::optional<std::string> map_name;
    std::string search_text;
};
bool server_row_visible(const ServerRow& row, const ServerRowTexts& texts,
                        const ServerViewChoices& view, const std::vector<std::string>& terms,
                        std::int64_t now_ms);

// The index of the next row at or after `position` that passes the view
// rules (one of the kinds whose chips are On, the wipe chip, the filters,
// and every lower-cased search term);
// `position` moves past every row tested.
std::optional<std::size_t> next_visible_server_row(const std::vector<ServerRow>& rows,
                                                   std::size_t& position,
                                                   const ServerViewChoices& view,
                                                   const std::vector<std::string>& terms,
                                                   std::int64_t now_ms);

// The account's own chip (of the stored `servers_view` rows) when an account
// is given, its row exists and the chip is set; otherwise the global row's,
// off when that is unset too.
bool effective_chip(const db::PerAccount<db::ServersViewChoices>& all,
                    std::optional<std::int64_t> account, std::size_t chip);

// Saves one account's choices (none: the global row) in the background's
// own task; a failure is logged (tarnik::prefs) and dropped.
boost::asio::awaitable<void> save_list_choices(db::DatabaseService db,
                                               std::optional<std::int64_t> account,
                                               db::ServersViewChoices choices);

} // namespace tarnik::app
