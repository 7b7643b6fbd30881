#pragma once
// The Discover globals' typed models: the shown listings (keyed by listing
// id) and the panels' and menus' items (keyed by their id text).

#include "ui/bridge/discover_values.hpp"
#include "ui/bridge/record_model.hpp"

namespace tarnik::ui {

TARNIK_RECORD_FIELDS(DiscoverRowView, TARNIK_DISCOVER_ROW_FIELDS, &Record::id)
TARNIK_RECORD_FIELDS(DiscoverItemView, TARNIK_DISCOVER_ITEM_FIELDS, &Record::id)
template <>
struct RecordValueType<DiscoverRowView> {
    using type = DiscoverRow;
};
template <>
struct RecordValueType<DiscoverItemView> {
    using type = DiscoverItem;
};

using DiscoverRowModel = TypedRecordModel<DiscoverRowView>;
using DiscoverItemModel = TypedRecordModel<DiscoverItemView>;

} // namespace tarnik::ui
