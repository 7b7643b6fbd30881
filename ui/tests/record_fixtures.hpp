#pragma once
// Fixture records written as maps of field names, the way the tables of
// cases read best ({{"state", 2}, {"ping", 80}}), turned into the view
// records the bridge hands to QML. A name that isn't a field of the record
// fails the test, so that a misspelt case can't pass unnoticed.

#include "seam/src/task_record.hpp"
#include "ui/bridge/record_values.hpp"
#include "ui/bridge/view_records.hpp"

#include <QVariant>
#include <QVariantMap>

// `base` with the fields named in `fields` replaced.
tarnik::ui::ServerRowView server_row_from(const QVariantMap& fields,
                                          tarnik::ui::ServerRowView base = {});
tarnik::ui::RowActionView row_action_from(const QVariantMap& fields);
tarnik::ui::TaskView task_from(const QVariantMap& fields, tarnik::ui::TaskView base = {});

// The same as the QML value types, ready for a `serverRow` or `task`
// property.
QVariant server_row_value(const QVariantMap& fields);
QVariant task_value(const QVariantMap& fields);
