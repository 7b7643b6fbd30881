#pragma once
// The Discover screen's records as QML value types: `discoverRow` (one
// shown listing), `discoverListing` (the selected listing with its
// details) and `discoverItem` (one item of a panel's or menu's list).

#include "ui/bridge/discover_records.hpp"
#include "ui/bridge/record_values.hpp"

namespace tarnik::ui {

class DiscoverRow {
    Q_GADGET
    QML_VALUE_TYPE(discoverRow)
    TARNIK_DISCOVER_ROW_FIELDS(TARNIK_GADGET_FIELD)

public:
    DiscoverRow() = default;
    explicit DiscoverRow(const DiscoverRowView& view) {
        TARNIK_DISCOVER_ROW_FIELDS(TARNIK_GADGET_COPY)
    }
    bool operator==(const DiscoverRow&) const = default;
};

class DiscoverListing {
    Q_GADGET
    QML_VALUE_TYPE(discoverListing)
    TARNIK_DISCOVER_LISTING_FIELDS(TARNIK_GADGET_FIELD)

public:
    DiscoverListing() = default;
    explicit DiscoverListing(const DiscoverListingView& view) {
        TARNIK_DISCOVER_LISTING_FIELDS(TARNIK_GADGET_COPY)
    }
    bool operator==(const DiscoverListing&) const = default;
};

class DiscoverItem {
    Q_GADGET
    QML_VALUE_TYPE(discoverItem)
    TARNIK_DISCOVER_ITEM_FIELDS(TARNIK_GADGET_FIELD)

public:
    DiscoverItem() = default;
    explicit DiscoverItem(const DiscoverItemView& view) {
        TARNIK_DISCOVER_ITEM_FIELDS(TARNIK_GADGET_COPY)
    }
    bool operator==(const DiscoverItem&) const = default;
};

} // namespace tarnik::ui
