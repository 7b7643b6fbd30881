/*
 * Builds view records by running a field-list macro over them: each listed field looks itself up
 * in the map, takes the value if there is one and puts its name in `used`. Keys left outside
 * `used` then fail the test without stopping it. Fields the map leaves out keep what the starting
 * record had.
 */
#include "record_fixtures.hpp"

#include "field_values.hpp"

#include <gtest/gtest.h>

#include <set>
#include <type_traits>

using namespace tarnik::ui;

namespace {

// Expands only where locals called `fields`, `record` and `used` exist; `kind` and `init` are
// ignored here. With {{"ping", 80}} the field `ping` alone is written.
#define TARNIK_FIXTURE_FIELD(kind, name, init)                                                     \
    if (auto it = fields.constFind(QStringLiteral(#name)); it != fields.cend()) {                  \
        tarnik::ui::testing::take_field(record.name, *it);                                         \
        used.insert(QStringLiteral(#name));                                                        \
    }

void check_all_used(const QVariantMap& fields, const std::set<QString>& used, const char* what) {
    for (auto it = fields.cbegin(); it != fields.cend(); ++it)
        if (!used.count(it.key()))
            ADD_FAILURE() << what << " has no field " << it.key().toStdString();
}

} // namespace

ServerRowView server_row_from(const QVariantMap& fields, ServerRowView record) {
    std::set<QString> used;
    TARNIK_SERVER_ROW_FIELDS(TARNIK_FIXTURE_FIELD)
    check_all_used(fields, used, "ServerRowView");
    return record;
}

RowActionView row_action_from(const QVariantMap& fields) {
    RowActionView record;
    std::set<QString> used;
    TARNIK_ROW_ACTION_FIELDS(TARNIK_FIXTURE_FIELD)
    check_all_used(fields, used, "RowActionView");
    return record;
}

TaskView task_from(const QVariantMap& fields, TaskView record) {
    std::set<QString> used;
    TARNIK_TASK_FIELDS(TARNIK_FIXTURE_FIELD)
    check_all_used(fields, used, "TaskView");
    return record;
}

QVariant server_row_value(const QVariantMap& fields) {
    return QVariant::fromValue(ServerRow(server_row_from(fields)));
}

QVariant task_value(const QVariantMap& fields) {
    return QVariant::fromValue(Task(task_from(fields)));
}
