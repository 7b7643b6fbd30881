#pragma once
// The records the offline profiles service hands to the Offline screen: the
// profile list's rows, the open profile's mod rows, the mod picker's rows
// and the values a profile file would pass to DayZ. Written as X-macro
// field lists like the other view records (view_records.hpp).
//
// Qt-free: the offline profiles service includes it.

#include "ui/bridge/view_records.hpp"

namespace tarnik::ui {

// One row of the profile list (OfflineBridge.profile_rows).
#define TARNIK_PROFILE_LIST_ROW_FIELDS(X)                                                          \
    /* The profile's name; empty in a head row. */                                                 \
    X(text, name, "")                                                                              \
    /* A ProfileSection: a profile, or the head of its group. */                                   \
    X(int32, section, 0)                                                                           \
    /* The profile's id; 0 in a head row and when the id doesn't fit. */                           \
    X(int32, id, 0)                                                                                \
    /* A ProfileKind; 0 in a head row. */                                                          \
    X(int32, kind, 0)                                                                              \
    /* Seconds since its last launch (saturated); -1 never, and in a head row. */                  \
    X(int32, last_launched, -1)                                                                    \
    /* The mods the profile lists itself (a variant's without its modpack's). */                   \
    X(int32, mod_count, 0)                                                                         \
    X(flag, favourite, false)                                                                      \
    /* The row's id is the open profile's (0 when none is open). */                                \
    X(flag, selected, false)

struct ProfileListRowView {
    TARNIK_PROFILE_LIST_ROW_FIELDS(TARNIK_PLAIN_FIELD)
    bool operator==(const ProfileListRowView&) const = default;
};

// One mod of the open profile, in load order (OfflineBridge.profile_mods).
#define TARNIK_PROFILE_MOD_ROW_FIELDS(X)                                                           \
    /* A Workshop mod's installed name, else its id; a local mod's name, else its folder. */       \
    X(text, name, "")                                                                              \
    /* Its size as the mods service knows it; empty when unknown and for local mods. */            \
    X(text, size, "")                                                                              \
    /* An OfflineModSource. */                                                                     \
    X(int32, source, 0)                                                                            \
    /* An OfflineModState. */                                                                      \
    X(int32, state, 2)                                                                             \
    /* One of a variant's modpack's mods: it can't be moved or removed here. */                    \
    X(flag, inherited, false)

struct ProfileModRowView {
    TARNIK_PROFILE_MOD_ROW_FIELDS(TARNIK_PLAIN_FIELD)
    bool operator==(const ProfileModRowView&) const = default;
};

// One installed mod the picker offers (OfflineBridge.picker_rows).
#define TARNIK_PICKER_MOD_ROW_FIELDS(X)                                                            \
    /* The Workshop id in decimal (the row's key). */                                              \
    X(text, workshop_id, "")                                                                       \
    X(text, name, "")                                                                              \
    X(text, size, "")                                                                              \
    X(flag, chosen, false)

struct PickerModRowView {
    TARNIK_PICKER_MOD_ROW_FIELDS(TARNIK_PLAIN_FIELD)
    bool operator==(const PickerModRowView&) const = default;
};

// One value a profile file, or a setup file, would pass to DayZ, shown
// before anything is stored (OfflineBridge.import_values,
// BackupBridge.import_launch_values).
#define TARNIK_LAUNCH_VALUE_ROW_FIELDS(X)                                                          \
    /* The profile's or server's name; empty for the launch settings. */                           \
    X(text, owner, "")                                                                             \
    /* The arguments, or the local mod folder. */                                                  \
    X(text, text, "")                                                                              \
    /* The arguments the launch sets itself (-connect, -password, ...), one space apart. */        \
    X(text, refused_words, "")                                                                     \
    /* A LaunchValueKind. */                                                                       \
    X(int32, kind, 0)                                                                              \
    /* A word the launch sets itself, or a folder the launch can't pass. */                        \
    X(flag, refused, false)

struct LaunchValueRowView {
    TARNIK_LAUNCH_VALUE_ROW_FIELDS(TARNIK_PLAIN_FIELD)
    bool operator==(const LaunchValueRowView&) const = default;
};

} // namespace tarnik::ui
