/*
 * Drives an Inspector built from inline QML and reads it back by object name. The constructor
 * makes the engine, then the window, looks up the panel, and posts a Steam state, a clock and a
 * default server, so a test changes just what it is about. The setters write a property of the
 * panel or post to a global of the window, and each ends in lay_out(), so that bindings and
 * positions are current for the next read or click.
 */
#include "inspector_support.hpp"

#include "record_fixtures.hpp"
#include "shell_support.hpp"

#include "ui/bridge/list_view_bridge.hpp"

#include <gtest/gtest.h>

// The times come to 99940 and belong with the clock of 100000 the constructor sets: move one
// without the other and the answer is no longer 60 seconds old.
QVariantMap answering_server() {
    return {{QStringLiteral("server_id"), 7},
            {QStringLiteral("name"), QStringLiteral("Ranger's Rest")},
            {QStringLiteral("address"), QStringLiteral("203.0.113.24:2302")},
            {QStringLiteral("map"), QStringLiteral("Chernarus")},
            {QStringLiteral("kind_code"), 1},
            {QStringLiteral("state"), 1},
            {QStringLiteral("reply_problem"), 0},
            {QStringLiteral("answered"), true},
            {QStringLiteral("has_values"), true},
            {QStringLiteral("refreshing"), false},
            {QStringLiteral("last_answer"), 100000 - 60},
            {QStringLiteral("last_refresh"), 100000 - 60},
            {QStringLiteral("reading_time"), 100000 - 60},
            {QStringLiteral("players"), 42},
            {QStringLiteral("max_players"), 60},
            {QStringLiteral("queue"), 0},
            {QStringLiteral("ping"), 38},
            {QStringLiteral("query_ms"), 61},
            {QStringLiteral("game_minute_at_reading"), -1},
            {QStringLiteral("time_acceleration"), 1.0},
            {QStringLiteral("night_acceleration"), 1.0},
            {QStringLiteral("next_reboot"), -1},
            {QStringLiteral("reboot_interval"), 0},
            {QStringLiteral("mods"), 12},
            {QStringLiteral("notes"), QString()}};
}

QVariantMap launch_record(int server_id, int phase, int end_kind, int wait_seconds,
                          const QString& detail) {
    // The launch's task: its LaunchPhase as its step, its LaunchEnd as its
    // reason.
    return {{QStringLiteral("kind"), static_cast<int>(tarnik::ui::TaskKind::Launch)},
            {QStringLiteral("subject_id"), server_id},
            {QStringLiteral("step"), phase},
            {QStringLiteral("reason"), end_kind},
            {QStringLiteral("seconds"), wait_seconds},
            {QStringLiteral("detail"), detail},
            {QStringLiteral("done"), 0},
            {QStringLiteral("total"), 0},
            {QStringLiteral("percent"), 0}};
}

InspectorPanel::InspectorPanel(int panel_height)
    : row_actions_(std::make_unique<tarnik::ui::RowActionModel>()), engine_(make_engine()) {
    window_ = std::make_unique<TestWindow>(
        *engine_,
        QStringLiteral("Inspector { objectName: \"inspector\"; panel_width: 340; "
                       "panel_height: %1 }")
            .arg(panel_height),
        400, panel_height);
    // Looked up before the posts below, since show_server() writes through this pointer. The
    // window owns the panel.
    panel_ = window_->find("inspector");
    // Steam running and no crash unless a test says otherwise.
    set_steam(2);
    set_clock(100000);
    show_server();
}

// A map becomes a record value just for `server` and `launch`; other values pass unchanged.
// setProperty() returns false for a property the panel doesn't declare, so a misspelt name fails
// the test.
void InspectorPanel::set(const char* property, const QVariant& value) {
    QVariant given = value;
    if (value.typeId() == QMetaType::QVariantMap) {
        if (qstrcmp(property, "server") == 0)
            given = server_row_value(value.toMap());
        else if (qstrcmp(property, "launch") == 0)
            given = task_value(value.toMap());
    }
    EXPECT_TRUE(panel_->setProperty(property, given)) << property;
    lay_out();
}

void InspectorPanel::set_steam(int steam_state) {
    app()->post_steam_state(static_cast<tarnik::ui::SteamState>(steam_state));
    lay_out();
}

void InspectorPanel::set_crash_shown(bool shown) {
    app()->post_crash_notice_shown(shown);
    lay_out();
}

void InspectorPanel::set_row_actions(std::vector<tarnik::ui::RowActionView> entries) {
    row_actions_->replace(std::move(entries));
    set("row_actions", QVariant::fromValue<QObject*>(row_actions_.get()));
}

void InspectorPanel::lay_out() {
    settle();
    // Layouts place their children in the polish pass, which grabbing a
    // frame of the software renderer runs first, on this thread.
    (void)window()->grabWindow();
}

// Starts from a fresh answering_server() at each call, so changes don't add up: after a call with
// players 60, a call without changes shows 42 again. A key the record lacks is added.
void InspectorPanel::show_server(const QVariantMap& changes) {
    QVariantMap server = answering_server();
    for (auto it = changes.cbegin(); it != changes.cend(); ++it)
        server.insert(it.key(), it.value());
    set("server", server);
}

// The answer's age follows from this clock: 100060 makes the default server's answer 120 seconds
// old.
void InspectorPanel::set_clock(int seconds) {
    qobject_cast<tarnik::ui::ListViewBridge*>(global("ListViewBridge"))->post_clock(seconds);
    lay_out();
}

QQuickItem* InspectorPanel::item(const char* name) const {
    return find_item(window(), name);
}

// Tells whether the Loader holds an item, not whether that item is visible.
bool InspectorPanel::shown(const char* name) const {
    return made(name) != nullptr;
}

QQuickItem* InspectorPanel::made(const char* name) const {
    QQuickItem* loader = item(name);
    return loader ? loader->property("item").value<QQuickItem*>() : nullptr;
}

// An empty string can mean a missing element, one without a text property or an empty text.
QString InspectorPanel::text(const char* name) const {
    QQuickItem* found = item(name);
    return found ? found->property("text").toString() : QString();
}

// The leading :: reaches the free function; without it the name would mean this method.
void InspectorPanel::click(const char* name) {
    if (QQuickItem* found = item(name))
        ::click(window(), found);
}

void InspectorPanel::hover(const char* name) {
    if (QQuickItem* found = item(name))
        ::hover(window(), found);
}
