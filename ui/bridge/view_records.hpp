#pragma once
// The records in which the services hand their data to the window: plain
// structs of texts, 32-bit numbers and flags, made off the interface thread
// and shown by the bridge's models and structured properties. Each field
// list is written once, as an X-macro, and from it come the struct, the QML
// value type that shows one record (row_gadgets.hpp), the model's roles and
// their names (the field names), and the field-by-field comparison that
// lets a model tell QML only which roles of which rows changed.
//
// Qt-free: the list service includes it. The field kinds and the macro that
// makes the plain structs are the seam's (seam/src/record_fields.hpp).

#include "seam/src/record_fields.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace tarnik::ui {

// Instants are whole seconds of the interface clock (ListViewBridge.clock).
inline constexpr std::int32_t unknown_instant_s = -1073741824;
inline constexpr std::int32_t saturated_s32 = 2147483647;

// One saved server as the table, the cards and the details inspector show
// it (the rows of ListBridge.server_rows and ListBridge.selected_row). A
// default record is a server about which nothing is known.
#define TARNIK_SERVER_ROW_FIELDS(X)                                                                \
    /* "address:game_port". */                                                                     \
    X(text, address, "")                                                                           \
    /* Short version label ("1.28", "1.28 Experimental"); empty when unknown. */                   \
    X(text, version, "")                                                                           \
    /* Two-letter country code; empty when unknown. */                                             \
    X(text, country, "")                                                                           \
    /* Names of the required DLCs joined by ", "; empty when none or unknown. */                   \
    X(text, dlc_names, "")                                                                         \
    /* The name of the server's group; empty when it has none. */                                  \
    X(text, label, "")                                                                             \
    /* Display name of the map; empty when unknown. */                                             \
    X(text, map, "")                                                                               \
    X(text, name, "")                                                                              \
    X(text, notes, "")                                                                             \
    /* Last answer; unknown_instant_s when the server never answered. */                           \
    X(int32, last_answer, unknown_instant_s)                                                       \
    /* A ReplyProblem, while state is UnreadableReply. */                                          \
    X(int32, reply_problem, 0)                                                                     \
    X(real, time_acceleration, 1.0f)                                                               \
    /* Position of `country` in the country flag table; -1 when not there. */                      \
    X(int32, flag_index, -1)                                                                       \
    /* Hours played in tenths (play seconds / 360), saturated. */                                  \
    X(int32, hours_played, 0)                                                                      \
    /* Saved server id; -1 when it does not fit. */                                                \
    X(int32, server_id, -1)                                                                        \
    /* In-game time of day in minutes after midnight; -1 when unknown. */                          \
    X(int32, game_minute_at_reading, -1)                                                           \
    /* When that in-game time was read: the last answer, else the last query; 0 when neither. */   \
    X(int32, reading_time, 0)                                                                      \
    X(int32, max_players, -1)                                                                      \
    /* The server's kind, a ServerKind. */                                                         \
    X(int32, kind_code, 0)                                                                         \
    /* Mod count; -1 while the mod list has not been read. */                                      \
    X(int32, mods, -1)                                                                             \
    X(real, night_acceleration, 1.0f)                                                              \
    /* Ping in milliseconds; -1 when none. */                                                      \
    X(int32, ping, -1)                                                                             \
    /* Whole local days since last played; -1 never played. */                                     \
    X(int32, days_since_played, -1)                                                                \
    X(int32, players, -1)                                                                          \
    /* How long the last query took to be answered; -1 unknown. */                                 \
    X(int32, query_ms, -1)                                                                         \
    /* Login queue size; 0 when none or unknown. */                                                \
    X(int32, queue, 0)                                                                             \
    /* Next scheduled reboot; -1 when there is none. */                                            \
    X(int32, next_reboot, -1)                                                                      \
    /* Reboot interval in seconds; 0 when none. */                                                 \
    X(int32, reboot_interval, 0)                                                                   \
    /* A QueryState. */                                                                            \
    X(int32, state, 0)                                                                             \
    /* Last answer, else last query; unknown_instant_s when neither is known. */                   \
    X(int32, last_refresh, unknown_instant_s)                                                      \
    /* The server has answered at least once. */                                                   \
    X(flag, answered, false)                                                                       \
    /* The player count is known and an answer or query time exists. */                            \
    X(flag, has_values, false)                                                                     \
    /* The server asks for a password. */                                                          \
    X(flag, marked, false)                                                                         \
    /* A query of this server is under way. */                                                     \
    X(flag, refreshing, false)                                                                     \
    /* The last wipe lies less than 14 days back (and not in the future). */                       \
    X(flag, wiped_recently, false)

struct ServerRowView {
    TARNIK_SERVER_ROW_FIELDS(TARNIK_PLAIN_FIELD)
    bool operator==(const ServerRowView&) const = default;
};

// One saved-server group (ListBridge.server_groups).
#define TARNIK_GROUP_FIELDS(X)                                                                     \
    X(text, name, "")                                                                              \
    /* The group's id; -1 when it doesn't fit a 32-bit number. */                                  \
    X(int32, id, -1)

struct GroupView {
    TARNIK_GROUP_FIELDS(TARNIK_PLAIN_FIELD)
    bool operator==(const GroupView&) const = default;
};

// One DayZ server that answers at an address (the add and join panels'
// pick lists).
#define TARNIK_FOUND_SERVER_FIELDS(X)                                                              \
    /* Its short DayZ version. */                                                                  \
    X(text, version, "")                                                                           \
    /* The map's display name. */                                                                  \
    X(text, map, "")                                                                               \
    X(text, name, "")                                                                              \
    /* "players/limit". */                                                                         \
    X(text, players, "")                                                                           \
    /* "game port · query port". */                                                               \
    X(text, ports, "")                                                                             \
    X(int32, marker, 0)

struct FoundServerView {
    TARNIK_FOUND_SERVER_FIELDS(TARNIK_PLAIN_FIELD)
    bool operator==(const FoundServerView&) const = default;
};

// One mod of a launch's question: a line of a finding's mod list, or of the
// mods a launch would go without (ServerPanelsBridge.skip_mods).
#define TARNIK_MOD_ITEM_FIELDS(X)                                                                  \
    X(text, name, "")                                                                              \
    /* The mod's size in decimal byte units; empty when unknown. */                                \
    X(text, size_text, "")                                                                         \
    /* A ModItemState; anything else reads as not ready. */                                        \
    X(int32, state, 3)

struct ModItemView {
    TARNIK_MOD_ITEM_FIELDS(TARNIK_PLAIN_FIELD)
    bool operator==(const ModItemView&) const = default;
};

// One row of the launch summary (ServerPanelsBridge.findings): what stands
// before the join, with its numbers; the Says words read it.
#define TARNIK_FINDING_FIELDS(X)                                                                   \
    /* A DLC's name or names, or the version the server runs. */                                   \
    X(text, subject, "")                                                                           \
    /* The installed version, or the total size of the mods to download. */                        \
    X(text, detail, "")                                                                            \
    /* A FindingKind: which finding this is; it chooses the icon, words and fixes. */              \
    X(int32, kind, 0)                                                                              \
    /* A FindingSeverity; it only colours. */                                                      \
    X(int32, severity, 0)                                                                          \
    /* The kind's number: an app id, a count of mods, seconds, players, 0 or 1. */                 \
    X(int32, number, 0)                                                                            \
    /* The server's player limit (a full server). */                                               \
    X(int32, limit, 0)                                                                             \
    /* Players waiting to join (a full server); 0 when the server reports none. */                 \
    X(int32, queue, 0)

struct FindingView {
    TARNIK_FINDING_FIELDS(TARNIK_PLAIN_FIELD)
    // The mods the finding is about (ServerPanelsBridge.finding_items).
    std::vector<ModItemView> items;
    bool operator==(const FindingView&) const = default;
};

// One mod of a server's load order, as the list service sends it.
#define TARNIK_LOAD_ORDER_FIELDS(X)                                                                \
    X(text, name, "")                                                                              \
    /* A ModStatus; Missing (2) until the mod is found installed. */                               \
    X(int32, state, 2)                                                                             \
    X(text, size, "")

struct LoadOrderRow {
    TARNIK_LOAD_ORDER_FIELDS(TARNIK_PLAIN_FIELD)
    bool operator==(const LoadOrderRow&) const = default;
};

// One entry of a saved server's action menu (ListBridge.row_actions), in
// the order of RowAction.
#define TARNIK_ROW_ACTION_FIELDS(X)                                                                \
    /* The RowAction it carries out. */                                                            \
    X(int32, action, 0)                                                                            \
    X(text, icon, "")                                                                              \
    X(text, label, "")                                                                             \
    /* Its key, shown as a key cap; empty without one. */                                          \
    X(text, shortcut, "")                                                                          \
    /* Why it can't be chosen now; empty while it can. */                                          \
    X(text, hint, "")                                                                              \
    X(flag, danger, false)                                                                         \
    X(flag, available, true)

struct RowActionView {
    TARNIK_ROW_ACTION_FIELDS(TARNIK_PLAIN_FIELD)
    bool operator==(const RowActionView&) const = default;
};

// One account Steam knows on this PC, as the account menu lists it
// (AccountsBridge.accounts).
#define TARNIK_ACCOUNT_FIELDS(X)                                                                   \
    /* The Steam ID in decimal. */                                                                 \
    X(text, steam_id, "")                                                                          \
    X(text, initial, "")                                                                           \
    X(text, name, "")                                                                              \
    X(flag, current, false)                                                                        \
    X(flag, last_used, false)

struct AccountRow {
    TARNIK_ACCOUNT_FIELDS(TARNIK_PLAIN_FIELD)
    bool operator==(const AccountRow&) const = default;
};

// A player name other than the default, with the servers and groups that
// chose it (AccountsBridge.names).
#define TARNIK_PLAYER_NAME_FIELDS(X)                                                               \
    X(text, name, "")                                                                              \
    X(text, users, "")

struct PlayerNameRow {
    TARNIK_PLAYER_NAME_FIELDS(TARNIK_PLAIN_FIELD)
    bool operator==(const PlayerNameRow&) const = default;
};

// A group or saved server with a profile folder of its own
// (AccountsBridge.own_profiles).
#define TARNIK_OWN_PROFILE_FIELDS(X)                                                               \
    X(text, name, "")                                                                              \
    X(text, choice, "")                                                                            \
    X(int32, owner_id, 0)                                                                          \
    X(int32, server_count, 0)                                                                      \
    X(flag, is_group, false)

struct OwnProfileRow {
    TARNIK_OWN_PROFILE_FIELDS(TARNIK_PLAIN_FIELD)
    bool operator==(const OwnProfileRow&) const = default;
};

// One line of the first-run PC check (SetupBridge.check_lines).
#define TARNIK_CHECK_LINE_FIELDS(X)                                                                \
    /* A CheckKind; one line of each. */                                                           \
    X(int32, kind, 0)                                                                              \
    /* A CheckState. */                                                                            \
    X(int32, state, 0)                                                                             \
    /* A SteamCheck, on Steam's line. */                                                           \
    X(int32, steam_state, 0)                                                                       \
    /* Steam: the signed-in name; DayZ: its version; else empty. */                                \
    X(text, value, "")                                                                             \
    /* DayZ: its install folder; else empty. */                                                    \
    X(text, folder, "")                                                                            \
    /* Workshop mods; the earlier setup: its saved servers. */                                     \
    X(int32, count, 0)                                                                             \
    X(int32, name_count, 0)                                                                        \
    X(int32, profile_count, 0)

struct CheckLine {
    TARNIK_CHECK_LINE_FIELDS(TARNIK_PLAIN_FIELD)
    bool operator==(const CheckLine&) const = default;
};

// One server group with its own launch choices (SettingsBridge.groups).
#define TARNIK_SETTINGS_GROUP_FIELDS(X)                                                            \
    X(text, name, "")                                                                              \
    /* 0 when the id doesn't fit: no group has it. */                                              \
    X(int32, group_id, 0)                                                                          \
    X(int32, servers, 0)                                                                           \
    /* A ModFixOverride. */                                                                        \
    X(int32, fix, 0)                                                                               \
    /* A LaunchWhenReady. */                                                                       \
    X(int32, launch, 0)

struct SettingsGroupLine {
    TARNIK_SETTINGS_GROUP_FIELDS(TARNIK_PLAIN_FIELD)
    bool operator==(const SettingsGroupLine&) const = default;
};

// One text line of the in-game overlay (OverlayFrameBridge.lines).
#define TARNIK_OVERLAY_LINE_FIELDS(X)                                                              \
    X(text, text, "")                                                                              \
    /* An OverlayAnchor: where in the window the line's box stands. */                             \
    X(int32, anchor, 0)                                                                            \
    /* The box's offsets from its anchor, in pixels. */                                            \
    X(int32, offset_x, 0)                                                                          \
    X(int32, offset_y, 0)

struct OverlayLineView {
    TARNIK_OVERLAY_LINE_FIELDS(TARNIK_PLAIN_FIELD)
    bool operator==(const OverlayLineView&) const = default;
};

} // namespace tarnik::ui
