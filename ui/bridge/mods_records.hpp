#pragma once
// The records the Mods screen service hands to its window: the mod rows,
// the collections, the inspector's records and the panels' rows. Written
// as X-macro field lists like the other view records (view_records.hpp).
//
// Qt-free: the Mods screen service includes it.

#include "ui/bridge/view_records.hpp"

namespace tarnik::ui {

// One mod as the Mods screen lists it (ModsBridge.mod_rows). Dates are
// local calendar dates; a year of 0 means not known.
#define TARNIK_MOD_ROW_FIELDS(X)                                                                   \
    /* The kept Workshop collection the mod belongs to; empty when none. */                        \
    X(text, collection, "")                                                                        \
    /* The Workshop id in decimal (the row's key). */                                              \
    X(text, workshop_id, "")                                                                       \
    /* The mod's name. */                                                                          \
    X(text, title, "")                                                                             \
    /* The size on disk when installed, else the Workshop's; empty when unknown. */                \
    X(text, size_text, "")                                                                         \
    /* The need line's text: the download size (OutOfDate) or the mod it waits behind (Queued). */ \
    X(text, detail, "")                                                                            \
    X(int32, installed_date_day, 0)                                                                \
    X(int32, installed_date_month, 0)                                                              \
    X(int32, installed_date_year, 0)                                                               \
    /* Whole local days since a launch last used it; -1 never. */                                  \
    X(int32, days_since_used, -1)                                                                  \
    /* Its download's percent while downloading (task_percent); else 0. */                         \
    X(int32, progress_percent, 0)                                                                  \
    /* Saved servers that need it (saturated). */                                                  \
    X(int32, server_count, 0)                                                                      \
    /* A ModStatus. */                                                                             \
    X(int32, state, 2)                                                                             \
    /* A ModNeed: which need line the row shows. */                                                \
    X(int32, need, 0)                                                                              \
    /* Missing: servers and profiles that need it; Mismatch: servers whose copy differs. */        \
    X(int32, need_count, 0)                                                                        \
    X(int32, workshop_date_day, 0)                                                                 \
    X(int32, workshop_date_month, 0)                                                               \
    X(int32, workshop_date_year, 0)                                                                \
    X(flag, installed, false)                                                                      \
    X(flag, installed_date_known, false)                                                           \
    X(flag, selected, false)

struct ModRowView {
    TARNIK_MOD_ROW_FIELDS(TARNIK_PLAIN_FIELD)
    bool operator==(const ModRowView&) const = default;
};

// One collection the collection menu offers, with its number of mods.
#define TARNIK_MOD_COLLECTION_FIELDS(X)                                                            \
    X(text, title, "")                                                                             \
    X(int32, count, 0)

struct ModCollectionView {
    TARNIK_MOD_COLLECTION_FIELDS(TARNIK_PLAIN_FIELD)
    bool operator==(const ModCollectionView&) const = default;
};

// One saved server that needs the one selected mod (the inspector).
#define TARNIK_MOD_SERVER_FIELDS(X)                                                                \
    X(text, name, "")                                                                              \
    /* Its ServerKind. */                                                                          \
    X(int32, status, 0)                                                                            \
    /* A FilesMark. */                                                                             \
    X(int32, mark, 0)

struct ModServerView {
    TARNIK_MOD_SERVER_FIELDS(TARNIK_PLAIN_FIELD)
    bool operator==(const ModServerView&) const = default;
};

// The inspector's figures for exactly one selected mod
// (ModsBridge.selection_details); its row is ModsBridge.selected_mod.
#define TARNIK_MOD_DETAILS_FIELDS(X)                                                               \
    X(int32, server_count, 0)                                                                      \
    X(int32, profile_count, 0)                                                                     \
    /* Servers past the first five. */                                                             \
    X(int32, more_servers, 0)                                                                      \
    /* Seconds since the Workshop last answered; -1 when unknown. */                               \
    X(int32, workshop_age_s, -1)                                                                   \
    /* The Workshop's answer is more than ten minutes old. */                                      \
    X(flag, stale, false)                                                                          \
    /* While downloading: done and total as size texts. */                                         \
    X(text, download_done, "")                                                                     \
    X(text, download_total, "")                                                                    \
    /* The kept previous version, when there is one. */                                            \
    X(flag, has_backup, false)                                                                     \
    X(text, backup_size, "")                                                                       \
    /* Its time in Unix seconds (saturated). */                                                    \
    X(int32, backup_time_s, 0)                                                                     \
    /* It serves one of the mod's mismatching servers. */                                          \
    X(flag, backup_serves_mismatch, false)                                                         \
    X(text, backup_server, "")                                                                     \
    /* Mismatch: the first saved server whose copy differs; empty when unknown. */                 \
    X(text, mismatch_server, "")

struct ModDetailsView {
    TARNIK_MOD_DETAILS_FIELDS(TARNIK_PLAIN_FIELD)
    bool operator==(const ModDetailsView&) const = default;
};

// The inspector's figures for several selected mods
// (ModsBridge.selection_summary); their rows are ModsBridge.summary_rows.
#define TARNIK_MOD_SUMMARY_FIELDS(X)                                                               \
    X(int32, out_of_date, 0)                                                                       \
    X(int32, unused, 0)                                                                            \
    X(int32, missing, 0)                                                                           \
    /* The selected installed mods' size on disk. */                                               \
    X(text, installed_size, "")                                                                    \
    /* What "Download / Update" would fetch. */                                                    \
    X(text, download_size, "")

struct ModSummaryView {
    TARNIK_MOD_SUMMARY_FIELDS(TARNIK_PLAIN_FIELD)
    bool operator==(const ModSummaryView&) const = default;
};

// One line of an open Mods panel (ModsBridge.panel_rows): a mod of the
// load order, a mod to uninstall, a server or profile that needs the mod,
// or a member of a found collection.
#define TARNIK_MOD_PANEL_ROW_FIELDS(X)                                                             \
    /* What the line names; the load order's copy takes these. */                                  \
    X(text, name, "")                                                                              \
    X(text, detail, "")                                                                            \
    X(text, size_text, "")                                                                         \
    /* Days since a launch last used the mod; -1 never. */                                         \
    X(int32, days, -1)                                                                             \
    /* A ModStatus, for the lines of mods. */                                                      \
    X(int32, state, 0)                                                                             \
    /* A ModsPanelLine: what the line names, which picks what the panels' */                       \
    /* mod table shows beside the name. */                                                         \
    X(int32, line, 0)                                                                              \
    /* Saved servers and offline profiles that need the mod. */                                    \
    X(int32, servers, 0)                                                                           \
    X(int32, profiles, 0)

struct ModPanelRowView {
    TARNIK_MOD_PANEL_ROW_FIELDS(TARNIK_PLAIN_FIELD)
    bool operator==(const ModPanelRowView&) const = default;
};

} // namespace tarnik::ui
