#pragma once
// The Mods list's fixture records: rows written as maps of field names (a
// name that isn't a field fails the test), and the snapshot run's demo mods
// as the list receives them, repeated with distinct ids for a long list.

#include "ui/bridge/mods_records.hpp"

#include <QVariantMap>

#include <vector>

// `base` with the fields named in `fields` replaced.
tarnik::ui::ModRowView mods_list_row(const QVariantMap& fields, tarnik::ui::ModRowView base = {});

// The 22 demo mods, in their own order.
std::vector<tarnik::ui::ModRowView> demo_mod_rows();
// `count` rows: the demo mods over and over, each copy with ids of its own.
std::vector<tarnik::ui::ModRowView> repeated_demo_mod_rows(int count);
