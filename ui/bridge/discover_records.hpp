#pragma once
// The records in which the Discover service hands its directory to the
// window: one shown listing (DiscoverBridge.rows), the selected listing's
// details (DiscoverBridge.selected_listing, the row's fields and more) and
// the one item record every Discover list of the panels and menus uses
// (the user's listings, the server lists, the add-to-list rows, groups,
// editors, blacklist entries). Written as X-macro field lists like the
// other view records (view_records.hpp).
//
// Numbers are signed 32-bit: -1 means unknown or none, ages and countdowns
// are whole seconds, and larger values stand at 2,147,483,647.
//
// Qt-free but for the declaration macros of its enums: the Discover service
// includes it.

#include "ui/bridge/enums/discover_enums.hpp"
#include "ui/bridge/enums/servers_enums.hpp"
#include "ui/bridge/view_records.hpp"

namespace tarnik::ui {

namespace record_kind {
using type_choice = TypeChoice;
using discover_answer = DiscoverAnswer;
using discover_last_answer = DiscoverLastAnswer;
} // namespace record_kind

// One listing as the Discover list and cards show it, in shown order.
#define TARNIK_DISCOVER_ROW_FIELDS(X)                                                              \
    /* The country code as the directory gives it. */                                              \
    X(text, country, "")                                                                           \
    /* Group, language, first list and "DLC " with the DLC names, joined by " · ". */             \
    X(text, detail, "")                                                                            \
    X(text, map, "")                                                                               \
    X(text, name, "")                                                                              \
    /* The country's place in the flag table; -1 when none. */                                     \
    X(int32, flag, -1)                                                                             \
    /* The listing's id (the row's key); -1 when it doesn't fit. */                                \
    X(int32, id, -1)                                                                               \
    X(int32, max_players, 0)                                                                       \
    /* PvE to Roleplay (never All or Wipe). */                                                     \
    X(type_choice, kind, ::tarnik::ui::TypeChoice::PvE)                                            \
    X(int32, mod_count, 0)                                                                         \
    /* Measured ping in ms; -1 when none. */                                                       \
    X(int32, ping, -1)                                                                             \
    /* Players of its last answer; -1 unless it answered. */                                       \
    X(int32, players, -1)                                                                          \
    /* Players waiting in the server's queue. */                                                   \
    X(int32, queue, 0)                                                                             \
    /* Seconds to its next reboot; -1 without a daily reboot time. */                              \
    X(int32, reboot_in, -1)                                                                        \
    /* The last-answer line, with its seconds. */                                                  \
    X(discover_last_answer, status, ::tarnik::ui::DiscoverLastAnswer::None)                        \
    X(int32, status_secs, 0)                                                                       \
    X(discover_answer, answer, ::tarnik::ui::DiscoverAnswer::Checking)                             \
    /* Whole days since its wipe (0 for a wipe ahead); -1 without one. */                          \
    X(int32, wiped_days, -1)                                                                       \
    X(flag, passworded, false)                                                                     \
    /* A saved server is this listing's. */                                                        \
    X(flag, saved, false)                                                                          \
    X(flag, selected, false)                                                                       \
    /* Wiped in the last 14 days. */                                                               \
    X(flag, new_wipe, false)

struct DiscoverRowView {
    TARNIK_DISCOVER_ROW_FIELDS(TARNIK_PLAIN_FIELD)
    bool operator==(const DiscoverRowView&) const = default;
};

// The selected listing: its row's fields and its details. Local dates are
// day, month and year, 0 when unknown.
#define TARNIK_DISCOVER_LISTING_FIELDS(X)                                                          \
    TARNIK_DISCOVER_ROW_FIELDS(X)                                                                  \
    /* "address:game_port". */                                                                     \
    X(text, address, "")                                                                           \
    /* Its DLC names joined by ", ". */                                                            \
    X(text, dlc, "")                                                                               \
    X(text, language, "")                                                                          \
    X(text, group, "")                                                                             \
    /* The labels of the user's lists that hold it, joined by ", ". */                             \
    X(text, lists, "")                                                                             \
    /* Seconds since it last answered; -1 when unknown. */                                         \
    X(int32, last_answer_s, -1)                                                                    \
    X(int32, last_answer_day, 0)                                                                   \
    X(int32, last_answer_month, 0)                                                                 \
    X(int32, last_answer_year, 0)                                                                  \
    /* Local "HH:MM" of its last answer; empty when unknown. */                                    \
    X(text, last_answer_time, "")                                                                  \
    /* When it was listed. */                                                                      \
    X(int32, listed_day, 0)                                                                        \
    X(int32, listed_month, 0)                                                                      \
    X(int32, listed_year, 0)                                                                       \
    /* How many of its mods are installed. */                                                      \
    X(int32, installed_mods, 0)                                                                    \
    /* Its saved server's AddressChanges; -1 when no saved server is its. */                       \
    X(int32, address_changes, -1)                                                                  \
    /* The user may edit the listing. */                                                           \
    X(flag, can_edit, false)                                                                       \
    X(flag, has_website, false)                                                                    \
    X(flag, has_discord, false)                                                                    \
    X(flag, has_about, false)                                                                      \
    /* The Steam account that added it is known. */                                                \
    X(flag, has_adder, false)                                                                      \
    /* The About as Markdown that shows no HTML and fetches nothing (empty without one). */        \
    X(text, about, "")                                                                             \
    /* The About as plain text, for a Markdown reader that refuses it. */                          \
    X(text, about_plain, "")

struct DiscoverListingView {
    TARNIK_DISCOVER_LISTING_FIELDS(TARNIK_PLAIN_FIELD)
    bool operator==(const DiscoverListingView&) const = default;
};

// One item of a Discover list of the panels and menus. For a listing: its
// id in decimal and name (title). For a server list: its id, alias (info),
// owner's name (kind), name (title) and number of listings (count);
// has_server marks the add-to-list rows whose list holds the listing. For
// a group: its id, name (title) and number of servers (count). For an
// editor: its entry id, name or Steam id (title), Steam id (info), and
// `marked` when it is the signed-in user. For a blacklist entry: its id,
// reason (info), type (kind) and value (title). A listing's, group's,
// editor entry's or blacklist entry's id is also `number_id`, which the
// panels' buttons send back; a list's id is a text and has none.
#define TARNIK_DISCOVER_ITEM_FIELDS(X)                                                             \
    X(text, id, "")                                                                                \
    X(text, info, "")                                                                              \
    X(text, kind, "")                                                                              \
    X(text, title, "")                                                                             \
    X(int32, count, 0)                                                                             \
    X(flag, has_server, false)                                                                     \
    X(flag, marked, false)                                                                         \
    X(int64_id, number_id, 0)

struct DiscoverItemView {
    TARNIK_DISCOVER_ITEM_FIELDS(TARNIK_PLAIN_FIELD)
    bool operator==(const DiscoverItemView&) const = default;
};

} // namespace tarnik::ui
