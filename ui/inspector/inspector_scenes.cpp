#include "ui/inspector/inspector_scenes.hpp"

#include "ui/shell/main_window.hpp"

#include <QQuickWindow>
#include <QVariantMap>

namespace tarnik::ui {

namespace {

constexpr int scene_clock = 100000;

QVariantMap action(const char* icon, const char* key, const char* label, const char* reason,
                   bool danger, bool enabled) {
    return {{QStringLiteral("icon"), QString::fromUtf8(icon)},
            {QStringLiteral("key"), QString::fromUtf8(key)},
            {QStringLiteral("label"), QString::fromUtf8(label)},
            {QStringLiteral("reason"), QString::fromUtf8(reason)},
            {QStringLiteral("danger"), danger},
            {QStringLiteral("enabled"), enabled}};
}

// A saved server that answered a minute ago.
QVariantMap answering_server() {
    return {{QStringLiteral("server_id"), 7},
            {QStringLiteral("name"), QStringLiteral("Ranger's Rest | Chernarus 1PP")},
            {QStringLiteral("address"), QStringLiteral("203.0.113.24:2302")},
            {QStringLiteral("map"), QStringLiteral("Chernarus")},
            {QStringLiteral("kind_code"), 1},
            {QStringLiteral("state"), 1},
            {QStringLiteral("reply_problem"), 0},
            {QStringLiteral("answered"), true},
            {QStringLiteral("has_values"), true},
            {QStringLiteral("refreshing"), false},
            {QStringLiteral("last_answer"), scene_clock - 60},
            {QStringLiteral("last_refresh"), scene_clock - 60},
            {QStringLiteral("reading_time"), scene_clock - 60},
            {QStringLiteral("players"), 42},
            {QStringLiteral("max_players"), 60},
            {QStringLiteral("queue"), 3},
            {QStringLiteral("ping"), 38},
            {QStringLiteral("query_ms"), 61},
            {QStringLiteral("game_minute_at_reading"), 14 * 60 + 5},
            {QStringLiteral("time_acceleration"), 1.0},
            {QStringLiteral("night_acceleration"), 1.0},
            {QStringLiteral("next_reboot"), scene_clock + 2 * 3600 + 300},
            {QStringLiteral("reboot_interval"), 4 * 3600},
            {QStringLiteral("mods"), 12},
            {QStringLiteral("notes"), QStringLiteral("Base at the NWAF hangars")}};
}

// Sets a property that the object declares; a name it lacks is left alone,
// so that no stray dynamic property hides a later real one.
bool set_declared(QObject* object, const char* name, const QVariant& value) {
    if (object->metaObject()->indexOfProperty(name) < 0)
        return false;
    return object->setProperty(name, value);
}

} // namespace

QStringList inspector_scene_names() {
    return {QStringLiteral("fresh"), QStringLiteral("not-responding"), QStringLiteral("steam-wait"),
            QStringLiteral("crashed")};
}

QVariantList inspector_demo_actions() {
    return {action("play", "Enter", "Launch", "", false, true),
            action("upd", "", "Update mods", "", false, true),
            action("refresh", "", "Refresh", "", false, true),
            action("copy", "", "Copy address", "", false, true),
            action("edit", "", "Edit", "", false, true),
            action("share", "", "Share link", "", false, true),
            action("export", "", "Export", "", false, true),
            action("web", "", "Website", "no website set", false, false),
            action("chat", "", "Discord", "no Discord set", false, false),
            action("addd", "", "Add to Discover", "", false, true),
            action("bell", "", "Address changes…", "", false, true),
            action("trash", "Del", "Remove", "", true, true)};
}

bool show_inspector_scene(MainWindow& window, const QString& name, bool drawer) {
    QVariantMap server = answering_server();
    QVariantMap launch;
    int steam_state = 2;
    bool crash = false;
    int mods_to_download = 0;
    int answer_days = 0;
    QString answer_time = QStringLiteral("14:32");
    if (name == QLatin1String("fresh")) {
        server = {{QStringLiteral("server_id"), 7},
                  {QStringLiteral("name"), QStringLiteral("New server")},
                  {QStringLiteral("address"), QStringLiteral("198.51.100.7:2402")},
                  {QStringLiteral("state"), 0},
                  {QStringLiteral("mods"), -1}};
        mods_to_download = -1;
    } else if (name == QLatin1String("not-responding")) {
        server[QStringLiteral("state")] = 2;
        // Without the window's last-answer values the panel can't say when.
        const bool dated = window.window()->metaObject()->indexOfProperty("last_answer_days") >= 0;
        server[QStringLiteral("answered")] = dated;
        server[QStringLiteral("last_answer")] = scene_clock - 3 * 86400;
        server[QStringLiteral("last_refresh")] = scene_clock - 3 * 86400;
        answer_days = 3;
        answer_time = QStringLiteral("21:10");
    } else if (name == QLatin1String("steam-wait")) {
        launch = {{QStringLiteral("server_id"), 7},
                  {QStringLiteral("phase"), 7},
                  {QStringLiteral("outcome"), 0},
                  {QStringLiteral("wait_seconds"), 42},
                  {QStringLiteral("detail"), QString()}};
        steam_state = 0;
    } else if (name == QLatin1String("crashed")) {
        crash = true;
    } else {
        return false;
    }

    if (!launch.isEmpty())
        launch.insert(QStringLiteral("end_kind"), launch.value(QStringLiteral("outcome")));

    QObject* app = window.global_named("App");
    app->setProperty("steam_state", steam_state);
    app->setProperty("crash_notice_shown", crash);
    app->setProperty("crash_notice_time", QStringLiteral("21:47"));
    app->setProperty("crash_notice_seconds", 754);
    app->setProperty("crash_notice_mod", QStringLiteral("@Community-Framework"));
    QObject* clock = window.global_named("ListViewBridge");
    set_declared(clock, "clock", scene_clock);
    set_declared(clock, "now", scene_clock);

    QQuickWindow* w = window.window();
    w->setProperty("list_loading", false);
    w->setProperty("saved_count", 1);
    w->setProperty("server_rows", QVariantList{server});
    w->setProperty("selected_row", 0);
    w->setProperty("server_selected", true);
    set_declared(w, "selected_server", server);
    w->setProperty("launch_status", launch);
    w->setProperty("row_menu_model", inspector_demo_actions());
    set_declared(w, "last_answer_days", answer_days);
    set_declared(w, "last_answer_time", answer_time);
    set_declared(w, "last_answer_weekday", 1);
    set_declared(w, "mods_to_download", mods_to_download);
    window.go_to_page(0);
    w->setProperty("inspector_drawer_open", drawer);
    return true;
}

} // namespace tarnik::ui
