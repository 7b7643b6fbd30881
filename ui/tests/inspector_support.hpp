#pragma once
// One Inspector in a test window of its own engine, fed with fixture records,
// and the lookups the inspector tests share.

#include "qml_support.hpp"

#include "ui/bridge/record_model.hpp"
#include "ui/words/app_global.hpp"

#include <QQuickItem>
#include <QString>
#include <QVariantMap>

#include <memory>

// A saved server (id 7) that answered a minute before the clock 100000:
// 42 / 60 players, ping 38, query 61 ms, 12 mods, no note; its fields by
// name (record_fixtures.hpp).
QVariantMap answering_server();
// The launch status of server `server_id` in `phase`, ended as `end_kind`.
QVariantMap launch_record(int server_id, int phase, int end_kind = 0, int wait_seconds = 0,
                          const QString& detail = {});

class InspectorPanel {
public:
    explicit InspectorPanel(int panel_height = 1000);

    QObject* panel() const { return panel_; }
    QQuickWindow* window() const { return window_ ? window_->window() : nullptr; }
    QObject* global(const char* name) const { return window_->global(name); }
    tarnik::ui::App* app() const { return qobject_cast<tarnik::ui::App*>(global("App")); }
    QString tooltip() const { return window_->tooltip(); }

    // Sets a property of the panel; a map for `server` or `launch` names the
    // record's fields.
    void set(const char* property, const QVariant& value);
    // Posts App's Steam state and crash notice, as the program does.
    void set_steam(int steam_state);
    void set_crash_shown(bool shown);
    // The saved server's action menu.
    void set_row_actions(std::vector<tarnik::ui::RowActionView> entries);
    // The answering server with `changes` laid over it.
    void show_server(const QVariantMap& changes = {});
    void set_clock(int seconds);
    // Lets bindings settle and the layouts place what changed.
    void lay_out();

    // The element named `name`; a test failure when there is none.
    QQuickItem* item(const char* name) const;
    // Whether the conditional element (a Loader) named `name` exists now.
    bool shown(const char* name) const;
    // What the Loader named `name` made; null while it isn't there.
    QQuickItem* made(const char* name) const;
    QString text(const char* name) const;
    void click(const char* name);
    void hover(const char* name);

private:
    // Before the window, which shows it until it goes.
    std::unique_ptr<tarnik::ui::RowActionModel> row_actions_;
    std::unique_ptr<QQmlEngine> engine_;
    std::unique_ptr<TestWindow> window_;
    QObject* panel_ = nullptr;
};
