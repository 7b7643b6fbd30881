#pragma once
// The tray's menu as a desktop's tray reads it over D-Bus (dbusmenu), and
// a click on one of its entries.

#include "app/tests/support/dbus_stand_ins.hpp"

#include <QDBusArgument>
#include <QDBusVariant>
#include <QString>
#include <QVariantMap>

#include <vector>

namespace tarnik::app::test {

// The menu as the desktop's tray reads it: each entry's id and label.
struct MenuEntry {
    int id = 0;
    QString label;
    bool enabled = true;
};

inline std::vector<MenuEntry> read_menu(QDBusConnection& bus, const QString& service) {
    auto reply =
        bus_call(bus, service, QStringLiteral("/MenuBar"), QStringLiteral("com.canonical.dbusmenu"),
                 QStringLiteral("GetLayout"), {0, -1, QStringList()});
    std::vector<MenuEntry> out;
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() < 2)
        return out;
    // (ia{sv}av), read field by field: no type of the program's is needed.
    const auto layout = reply.arguments()[1].value<QDBusArgument>();
    int id = 0;
    QVariantMap props;
    layout.beginStructure();
    layout >> id >> props;
    layout.beginArray();
    while (!layout.atEnd()) {
        QDBusVariant v;
        layout >> v;
        const auto child = v.variant().value<QDBusArgument>();
        MenuEntry e;
        QVariantMap p;
        child.beginStructure();
        child >> e.id >> p;
        child.endStructure();
        e.label = p.value(QStringLiteral("label")).toString();
        e.enabled = p.value(QStringLiteral("enabled"), true).toBool();
        out.push_back(e);
    }
    layout.endArray();
    layout.endStructure();
    return out;
}

inline int entry_id(const std::vector<MenuEntry>& menu, const QString& label) {
    for (const auto& e : menu)
        if (e.label.startsWith(label))
            return e.id;
    return -1;
}

inline void click(QDBusConnection& bus, const QString& service, int id) {
    bus_call(bus, service, QStringLiteral("/MenuBar"), QStringLiteral("com.canonical.dbusmenu"),
             QStringLiteral("Event"),
             {id, QStringLiteral("clicked"), QVariant::fromValue(QDBusVariant(0)), 0u});
}

} // namespace tarnik::app::test
