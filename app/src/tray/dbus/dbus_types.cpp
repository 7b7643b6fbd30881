/*
 * Converts the tray's structures to and from D-Bus arguments, registers them with Qt's meta-type
 * system and opens named session bus connections. Each pair of operators handles the fields in the
 * same order, which is also the wire signature, so a change to one needs the same change in the
 * other. The operators stand at global scope, where argument-dependent lookup finds them through
 * `QDBusArgument`. Registration has to come before values of these types are sent.
 */
#include "app/src/tray/dbus/dbus_types.hpp"

#include <QDBusVariant>

#include <mutex>

using namespace tarnik::app::tray::dbus;

QDBusArgument& operator<<(QDBusArgument& a, const SniPixmap& p) {
    a.beginStructure();
    a << p.width << p.height << p.argb;
    a.endStructure();
    return a;
}

const QDBusArgument& operator>>(const QDBusArgument& a, SniPixmap& p) {
    a.beginStructure();
    a >> p.width >> p.height >> p.argb;
    a.endStructure();
    return a;
}

QDBusArgument& operator<<(QDBusArgument& a, const SniToolTip& t) {
    a.beginStructure();
    // The pixmap list goes through Qt's own list operator, which calls the `SniPixmap` one for
    // each element.
    a << t.icon_name << t.pixmaps << t.title << t.description;
    a.endStructure();
    return a;
}

const QDBusArgument& operator>>(const QDBusArgument& a, SniToolTip& t) {
    a.beginStructure();
    a >> t.icon_name >> t.pixmaps >> t.title >> t.description;
    a.endStructure();
    return a;
}

// D-Bus signatures can't be recursive, so each child is wrapped in a variant, and marshalling that
// variant comes back to this operator for the next level.
QDBusArgument& operator<<(QDBusArgument& a, const MenuNode& n) {
    a.beginStructure();
    a << n.id << n.properties;
    // Naming the element type lets a node without children still write a correctly typed empty
    // array.
    a.beginArray(qMetaTypeId<QDBusVariant>());
    for (const auto& child : n.children)
        a << QDBusVariant(QVariant::fromValue(child));
    a.endArray();
    a.endStructure();
    return a;
}

const QDBusArgument& operator>>(const QDBusArgument& a, MenuNode& n) {
    a.beginStructure();
    a >> n.id >> n.properties;
    a.beginArray();
    // Drops old children, so reading into a used node doesn't append to them.
    n.children.clear();
    while (!a.atEnd()) {
        QDBusVariant v;
        a >> v;
        // Qt leaves a structure inside a variant as an unread `QDBusArgument`, which is then read
        // recursively.
        const auto inner = v.variant().value<QDBusArgument>();
        MenuNode child;
        inner >> child;
        n.children.push_back(std::move(child));
    }
    a.endArray();
    a.endStructure();
    return a;
}

QDBusArgument& operator<<(QDBusArgument& a, const NotifyImage& i) {
    a.beginStructure();
    a << i.width << i.height << i.stride << i.has_alpha << i.bits << i.channels << i.rgba;
    a.endStructure();
    return a;
}

const QDBusArgument& operator>>(const QDBusArgument& a, NotifyImage& i) {
    a.beginStructure();
    a >> i.width >> i.height >> i.stride >> i.has_alpha >> i.bits >> i.channels >> i.rgba;
    a.endStructure();
    return a;
}

QDBusArgument& operator<<(QDBusArgument& a, const MenuProps& p) {
    a.beginStructure();
    a << p.id << p.properties;
    a.endStructure();
    return a;
}

const QDBusArgument& operator>>(const QDBusArgument& a, MenuProps& p) {
    a.beginStructure();
    a >> p.id >> p.properties;
    a.endStructure();
    return a;
}

// `data` is a `QDBusVariant`, so it goes out as a variant whatever it holds.
QDBusArgument& operator<<(QDBusArgument& a, const MenuEvent& e) {
    a.beginStructure();
    a << e.id << e.event << e.data << e.timestamp;
    a.endStructure();
    return a;
}

const QDBusArgument& operator>>(const QDBusArgument& a, MenuEvent& e) {
    a.beginStructure();
    a >> e.id >> e.event >> e.data >> e.timestamp;
    a.endStructure();
    return a;
}

namespace tarnik::app::tray::dbus {

// An unset and an empty variable are treated alike. The returned connection may have failed to
// open, so callers check `isConnected()`.
QDBusConnection connect_session_bus(const QString& name) {
    const QString address = qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS");
    if (address.isEmpty())
        return QDBusConnection::connectToBus(QDBusConnection::SessionBus, name);
    return QDBusConnection::connectToBus(address, name);
}

// The list types are registered beside their elements because Qt needs a signature for both.
// Repeated calls do nothing.
void register_dbus_types() {
    static std::once_flag once;
    std::call_once(once, [] {
        qDBusRegisterMetaType<SniPixmap>();
        qDBusRegisterMetaType<SniPixmaps>();
        qDBusRegisterMetaType<SniToolTip>();
        qDBusRegisterMetaType<MenuNode>();
        qDBusRegisterMetaType<NotifyImage>();
        qDBusRegisterMetaType<MenuProps>();
        qDBusRegisterMetaType<MenuPropsList>();
        qDBusRegisterMetaType<MenuEvent>();
        qDBusRegisterMetaType<MenuEventList>();
    });
}

} // namespace tarnik::app::tray::dbus
