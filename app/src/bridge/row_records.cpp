/*
 * Turns the services' plain records into QVariant lists for the window's models and into maps for
 * structured properties. Each kind of record has one function for its field names and one for its
 * values, and the two must agree position by position, since a value in a list is known only by
 * its place. For server rows a single macro list generates both; for groups and found servers the
 * two lists are written by hand and must be changed together. The only state kept is the name
 * lists and the key position, each worked out on first use.
 */
#include "app/src/bridge/row_records.hpp"

#include "ui/bridge/record_list_model.hpp"

namespace tarnik::app {

namespace {

// The overloads let the macro and the hand-written lists call value() on a field whatever its
// type. They also limit the types: a double or a 64-bit integer would be ambiguous between the
// int32, float and bool versions and fail to compile, not be narrowed silently.
QVariant value(const std::string& s) {
    return QString::fromStdString(s);
}
QVariant value(std::int32_t n) {
    return n;
}
QVariant value(float f) {
    // Stored as a double, the number type QML works with. The widening is exact, so the float's
    // own rounding shows: 0.1f arrives as about 0.100000001.
    return static_cast<double>(f);
}
QVariant value(bool b) {
    return b;
}

// Every field of ServerRowView, in its order.
#define TARNIK_SERVER_ROW_FIELDS(X)                                                                \
    X(address)                                                                                     \
    X(version)                                                                                     \
    X(country)                                                                                     \
    X(dlc_names)                                                                                   \
    X(label)                                                                                       \
    X(map)                                                                                         \
    X(name)                                                                                        \
    X(notes)                                                                                       \
    X(last_answer)                                                                                 \
    X(reply_problem)                                                                               \
    X(time_acceleration)                                                                           \
    X(flag_index)                                                                                  \
    X(hours_played)                                                                                \
    X(server_id)                                                                                   \
    X(game_minute_at_reading)                                                                      \
    X(reading_time)                                                                                \
    X(max_players)                                                                                 \
    X(kind_code)                                                                                   \
    X(mods)                                                                                        \
    X(night_acceleration)                                                                          \
    X(ping)                                                                                        \
    X(days_since_played)                                                                           \
    X(players)                                                                                     \
    X(query_ms)                                                                                    \
    X(queue)                                                                                       \
    X(next_reboot)                                                                                 \
    X(reboot_interval)                                                                             \
    X(state)                                                                                       \
    X(last_refresh)                                                                                \
    X(answered)                                                                                    \
    X(has_values)                                                                                  \
    X(marked)                                                                                      \
    X(refreshing)                                                                                  \
    X(wiped_recently)

} // namespace

// Spells each name from the macro's own field, so a renamed struct member renames its role too,
// and QML that uses the old name must follow. The list is built at the first call and the
// reference stays good for the rest of the run.
const QList<QByteArray>& server_row_fields() {
#define TARNIK_NAME(f) QByteArrayLiteral(#f),
    static const QList<QByteArray> fields{TARNIK_SERVER_ROW_FIELDS(TARNIK_NAME)};
#undef TARNIK_NAME
    return fields;
}

int server_row_key_field() {
    // Looked up by name so that moving fields within the macro keeps it right. In the present
    // order address is 0 and server_id comes out as 13; were the field taken out of the macro,
    // indexOf would give -1.
    static const int key = static_cast<int>(server_row_fields().indexOf("server_id"));
    return key;
}

Record server_row_record(const ServerRowView& row) {
#define TARNIK_VALUE(f) value(row.f),
    // Expands to value(row.address), value(row.version) and so on, in the order of the names. The
    // comma left after the last value is allowed in a braced list.
    return Record{TARNIK_SERVER_ROW_FIELDS(TARNIK_VALUE)};
#undef TARNIK_VALUE
}

#undef TARNIK_SERVER_ROW_FIELDS

// Row i of the input becomes record i, and an empty vector gives an empty list.
QList<Record> server_row_records(const std::vector<ServerRowView>& rows) {
    QList<Record> out;
    out.reserve(static_cast<qsizetype>(rows.size()));
    for (const auto& r : rows)
        out.append(server_row_record(r));
    return out;
}

QVariantMap server_row_map(const ServerRowView& row) {
    // Both arguments come from the same macro, so they have equal length and order, and each name
    // meets its own value.
    return ui::RecordListModel::as_map(server_row_fields(), server_row_record(row));
}

const QList<QByteArray>& group_fields() {
    static const QList<QByteArray> fields{"name", "id"};
    return fields;
}

Record group_record(const GroupEntry& g) {
    // Name first, then id, as in group_fields().
    return {value(g.name), value(g.id)};
}

const QList<QByteArray>& found_server_fields() {
    static const QList<QByteArray> fields{"version_text", "map_name",   "name",
                                          "players_text", "ports_text", "marker"};
    return fields;
}

Record found_server_record(const FoundServerRow& f) {
    // Follows the six positions of found_server_fields(). The compiler can't check this: with two
    // entries swapped, say players_text and ports_text, it would still build and show each text
    // under the other's role.
    return {value(f.version_text), value(f.map_name),   value(f.name),
            value(f.players_text), value(f.ports_text), value(f.marker)};
}

QVariantMap launch_status_map(const LaunchStatusView& v) {
    // A map is read by key, so the order here is free, unlike in the records above. The keys are
    // written out by hand: renaming a member of LaunchStatusView leaves its key unchanged.
    return {
        {"detail", QString::fromStdString(v.detail)},
        {"downloaded", v.downloaded},
        {"end_kind", v.end_kind},
        {"percent", v.percent},
        {"server_id", v.server_id},
        {"phase", v.phase},
        {"mods_total", v.mods_total},
        {"wait_seconds", v.wait_seconds},
        {"offline", v.offline},
    };
}

QString qt_text(const std::string& text) {
    // The bytes are read as UTF-8.
    return QString::fromStdString(text);
}

QVariantList text_list(const std::vector<std::string>& texts) {
    // Keeps the order and any duplicates of the input; each entry is a QVariant that holds a
    // QString.
    QVariantList out;
    out.reserve(static_cast<qsizetype>(texts.size()));
    for (const auto& t : texts)
        out.append(QString::fromStdString(t));
    return out;
}

} // namespace tarnik::app
