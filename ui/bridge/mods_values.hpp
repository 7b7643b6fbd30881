/*
 * Wraps the plain view records of the mods screen in gadget classes that QML can hold by value. A
 * class expands one field list twice, first in its body and again in the constructor that takes
 * the view, so a field added to the list reaches both places. The copy runs one way, from view to
 * gadget.
 */
#pragma once
// The Mods screen's records as QML value types: `modRow` (one mod),
// `modDetails` (the inspector's figures for one mod) and `modSummary` (for
// several).

#include "ui/bridge/mods_records.hpp"
#include "ui/bridge/record_values.hpp"

namespace tarnik::ui {

class ModRow {
    Q_GADGET
    QML_VALUE_TYPE(modRow)
    TARNIK_MOD_ROW_FIELDS(TARNIK_GADGET_FIELD)

public:
    ModRow() = default;
    explicit ModRow(const ModRowView& view) { TARNIK_MOD_ROW_FIELDS(TARNIK_GADGET_COPY) }
    // The defaulted comparison goes member by member, so a field added to the list takes part in
    // equality without any edit here.
    bool operator==(const ModRow&) const = default;
};

class ModDetails {
    Q_GADGET
    QML_VALUE_TYPE(modDetails)
    TARNIK_MOD_DETAILS_FIELDS(TARNIK_GADGET_FIELD)

public:
    ModDetails() = default;
    explicit ModDetails(const ModDetailsView& view) {
        TARNIK_MOD_DETAILS_FIELDS(TARNIK_GADGET_COPY)
    }
    bool operator==(const ModDetails&) const = default;
};

class ModSummary {
    Q_GADGET
    QML_VALUE_TYPE(modSummary)
    TARNIK_MOD_SUMMARY_FIELDS(TARNIK_GADGET_FIELD)

public:
    ModSummary() = default;
    explicit ModSummary(const ModSummaryView& view) {
        TARNIK_MOD_SUMMARY_FIELDS(TARNIK_GADGET_COPY)
    }
    bool operator==(const ModSummary&) const = default;
};

class ModPanelRow {
    Q_GADGET
    QML_VALUE_TYPE(modPanelRow)
    TARNIK_MOD_PANEL_ROW_FIELDS(TARNIK_GADGET_FIELD)

public:
    ModPanelRow() = default;
    explicit ModPanelRow(const ModPanelRowView& view) {
        TARNIK_MOD_PANEL_ROW_FIELDS(TARNIK_GADGET_COPY)
    }
    bool operator==(const ModPanelRow&) const = default;
};

} // namespace tarnik::ui
