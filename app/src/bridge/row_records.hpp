#pragma once
// The plain records of the services as the window's models and structured
// properties hold them: one QVariant per field, in the record's field
// order, with the field names as role names.

#include "app/src/launch_status_view.hpp"
#include "app/src/list/view.hpp"

#include <QByteArray>
#include <QList>
#include <QVariant>

#include <string>
#include <vector>

namespace tarnik::app {

using Record = QList<QVariant>;

const QList<QByteArray>& server_row_fields();
// The position of `server_id` in server_row_fields(): the rows' key.
int server_row_key_field();
Record server_row_record(const ServerRowView& row);
QList<Record> server_row_records(const std::vector<ServerRowView>& rows);
QVariantMap server_row_map(const ServerRowView& row);

const QList<QByteArray>& group_fields();
Record group_record(const GroupEntry& group);

const QList<QByteArray>& found_server_fields();
Record found_server_record(const FoundServerRow& found);

QVariantMap launch_status_map(const LaunchStatusView& view);

QString qt_text(const std::string& text);
QVariantList text_list(const std::vector<std::string>& texts);

} // namespace tarnik::app
