#pragma once
// One Inspector in a test window of its own engine, fed with fixture records,
// and the lookups the inspector tests share.

#include "qml_support.hpp"

#include <QQuickItem>
#include <QString>
#include <QVariantMap>

#include <memory>

// A saved server (id 7) that answered a minute before the clock 100000:
// 42 / 60 players, ping 38, query 61 ms, 12 mods, no note.
QVariantMap answering_server();
// The launch record of server `server_id` in `phase` with `outcome`.
QVariantMap launch_record(int server_id, int phase, int outcome = 0, int wait_seconds = 0,
                          const QString& detail = {});

class InspectorPanel {
public:
    explicit InspectorPanel(int panel_height = 1000);

    QObject* panel() const { return panel_; }
    QQuickWindow* window() const { return window_ ? window_->window() : nullptr; }
    QObject* global(const char* name) const { return window_->global(name); }

    void set(const char* property, const QVariant& value);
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
    std::unique_ptr<QQmlEngine> engine_;
    std::unique_ptr<TestWindow> window_;
    QObject* panel_ = nullptr;
};
