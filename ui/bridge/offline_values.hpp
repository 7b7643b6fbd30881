#pragma once
// The Offline screen's records as QML value types: `profileListRow` (a row
// of the profile list), `profileModRow` (a mod of the open profile),
// `pickerModRow` (an installed mod the picker offers) and `launchValueRow`
// (a value a profile or setup file would pass to DayZ). A model of one of
// these records also has the role `record`, the whole row as its type.

#include "ui/bridge/offline_records.hpp"
#include "ui/bridge/record_model.hpp"

namespace tarnik::ui {

class ProfileListRow {
    Q_GADGET
    QML_VALUE_TYPE(profileListRow)
    TARNIK_PROFILE_LIST_ROW_FIELDS(TARNIK_GADGET_FIELD)

public:
    ProfileListRow() = default;
    explicit ProfileListRow(const ProfileListRowView& view) {
        TARNIK_PROFILE_LIST_ROW_FIELDS(TARNIK_GADGET_COPY)
    }
    bool operator==(const ProfileListRow&) const = default;
};

class ProfileModRow {
    Q_GADGET
    QML_VALUE_TYPE(profileModRow)
    TARNIK_PROFILE_MOD_ROW_FIELDS(TARNIK_GADGET_FIELD)

public:
    ProfileModRow() = default;
    explicit ProfileModRow(const ProfileModRowView& view) {
        TARNIK_PROFILE_MOD_ROW_FIELDS(TARNIK_GADGET_COPY)
    }
    bool operator==(const ProfileModRow&) const = default;
};

class PickerModRow {
    Q_GADGET
    QML_VALUE_TYPE(pickerModRow)
    TARNIK_PICKER_MOD_ROW_FIELDS(TARNIK_GADGET_FIELD)

public:
    PickerModRow() = default;
    explicit PickerModRow(const PickerModRowView& view) {
        TARNIK_PICKER_MOD_ROW_FIELDS(TARNIK_GADGET_COPY)
    }
    bool operator==(const PickerModRow&) const = default;
};

class LaunchValueRow {
    Q_GADGET
    QML_VALUE_TYPE(launchValueRow)
    TARNIK_LAUNCH_VALUE_ROW_FIELDS(TARNIK_GADGET_FIELD)

public:
    LaunchValueRow() = default;
    explicit LaunchValueRow(const LaunchValueRowView& view) {
        TARNIK_LAUNCH_VALUE_ROW_FIELDS(TARNIK_GADGET_COPY)
    }
    bool operator==(const LaunchValueRow&) const = default;
};

template <>
struct RecordValueType<ProfileListRowView> {
    using type = ProfileListRow;
};
template <>
struct RecordValueType<ProfileModRowView> {
    using type = ProfileModRow;
};
template <>
struct RecordValueType<PickerModRowView> {
    using type = PickerModRow;
};
template <>
struct RecordValueType<LaunchValueRowView> {
    using type = LaunchValueRow;
};

} // namespace tarnik::ui
