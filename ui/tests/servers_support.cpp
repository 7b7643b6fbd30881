#include "servers_support.hpp"

#include "shell_support.hpp"

#include <QStringList>
#include <QVariantMap>
#include <QtQuickTest/quicktest.h>

QVariantList fixture_rows(int count) {
    static const QStringList names{
        QStringLiteral("Namalsk Survival"),     QStringLiteral("Frostbite PvE"),
        QStringLiteral("Raiders of Chernarus"), QStringLiteral("Livonia Roleplay"),
        QStringLiteral("Deer Isle Hardcore"),   QStringLiteral("Sakhal Weekend"),
        QStringLiteral("Vanilla+ 1PP"),         QStringLiteral("Zombie Coast")};
    static const QStringList maps{QStringLiteral("Chernarus"),
                                  QStringLiteral("Livonia"),
                                  QStringLiteral("Deer Isle"),
                                  QStringLiteral("Namalsk"),
                                  {}};
    static const QStringList countries{
        QStringLiteral("DE"), QStringLiteral("US"), QStringLiteral("GB"), QStringLiteral("FR"), {}};
    QVariantList rows;
    for (int i = 0; i < count; ++i) {
        const int status = i % 9 == 4 ? 2 : i % 13 == 6 ? 3 : i % 17 == 3 ? 0 : 1;
        const bool answered = status == 1;
        QVariantMap row;
        row[QStringLiteral("address")] =
            QStringLiteral("203.0.113.%1:%2").arg(10 + i).arg(2302 + (i % 4) * 100);
        row[QStringLiteral("name")] =
            QStringLiteral("%1 #%2").arg(names[i % names.size()]).arg(i + 1);
        row[QStringLiteral("map")] = answered ? maps[i % maps.size()] : QString();
        row[QStringLiteral("country")] = countries[i % countries.size()];
        row[QStringLiteral("version")] = answered ? QStringLiteral("1.28") : QString();
        row[QStringLiteral("label")] = i % 3 == 0 ? QStringLiteral("Friends") : QString();
        row[QStringLiteral("server_id")] = i + 1;
        row[QStringLiteral("state")] = status;
        row[QStringLiteral("kind_code")] = i % 6;
        row[QStringLiteral("players")] = answered ? (i * 7) % 61 : -1;
        row[QStringLiteral("max_players")] = answered ? 60 : -1;
        row[QStringLiteral("queue")] = i % 11 == 0 ? 3 : 0;
        row[QStringLiteral("ping")] = answered ? 20 + (i * 23) % 200 : -1;
        row[QStringLiteral("query_ms")] = answered ? 30 + i : -1;
        row[QStringLiteral("last_answer")] = answered ? -5 : -1073741824;
        row[QStringLiteral("last_refresh")] = answered ? -5 : -1073741824;
        row[QStringLiteral("reading_time")] = answered ? -5 : 0;
        row[QStringLiteral("answered")] = answered;
        row[QStringLiteral("has_values")] = answered;
        row[QStringLiteral("game_minute_at_reading")] = answered ? (i * 97) % 1440 : -1;
        row[QStringLiteral("time_acceleration")] = 1.0;
        row[QStringLiteral("night_acceleration")] = 1.0;
        row[QStringLiteral("days_since_played")] = i % 5 == 0 ? -1 : i % 40;
        row[QStringLiteral("hours_played")] = (i * 37) % 900;
        row[QStringLiteral("next_reboot")] = i % 4 == 0 ? 3600 + i * 60 : -1;
        row[QStringLiteral("reboot_interval")] = i % 4 == 0 ? 14400 : 0;
        row[QStringLiteral("marked")] = i % 7 == 2;
        row[QStringLiteral("wiped_recently")] = i % 10 == 1;
        row[QStringLiteral("reply_problem")] = status == 3 ? 0 : 0;
        row[QStringLiteral("mods")] = i % 3;
        row[QStringLiteral("flag_index")] = -1;
        rows.append(row);
    }
    return rows;
}

std::unique_ptr<TestWindow> stand_in_window(QQmlEngine& engine, const QString& body, int width,
                                            int height) {
    const QString window = QStringLiteral(R"(
    property int page: 0
    property int open_menu: 0
    property real menu_x: 0
    property real menu_y: 0
    property int menu_row: -1
    property bool servers_loading: false
    property string load_error: ""
    property int saved_server_count: 0
    property var rows_model: []
    property int selected_row: -1
    property string search_text: ""
    property int sort_key: 0
    property bool sort_descending: false
    property bool cards_view: false
    property var chip_states: [true, false, false, false, false, false, false]
    property bool hide_full: false
    property bool hide_passworded: false
    property string map_filter: ""
    property int perspective: 0
    property int max_ping: 0
    property int group_filter_id: -1
    property string group_filter_name: ""
    property int checking_count: 0
    property int next_refresh_at: 0
    property string version_text: "4.0.4"
    property var launch_status: null
    property bool narrow_details_open: false
    property bool selected_has_website: false
    property bool selected_has_discord: false
    property bool selected_own_listing: false
    signal select_server(int row)
    signal server_double_clicked(int row)
    signal server_middle_clicked(int row)
        signal toggle_type(int chip)
    signal set_hide_full(bool on)
    signal set_hide_password(bool on)
    signal set_map_filter(string map)
    signal set_perspective(int perspective)
    signal set_max_ping(int ms)
    signal set_cards_view(bool on)
    signal clear_filters
    signal open_add_panel
    signal go_to_page(int page)
    signal run_row_action(int action, int row)
    %1
)")
                               .arg(body);
    return std::make_unique<TestWindow>(engine, window, width, height);
}

QQuickItem* find_quietly(QQuickItem* item, const char* name) {
    if (item->objectName() == QLatin1String(name))
        return item;
    for (QQuickItem* child : item->childItems())
        if (QQuickItem* found = find_quietly(child, name))
            return found;
    return nullptr;
}

void sync(QQuickWindow* window) {
    settle();
    QQuickTest::qWaitForPolish(window, 1000);
    settle();
}
