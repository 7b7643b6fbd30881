#pragma once
// The D-Bus structures of the tray item, its menu and notifications, as
// QtDBus marshals them. Included only by the tray's D-Bus sources.

#include <QByteArray>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMetaType>
#include <QDBusVariant>
#include <QList>
#include <QString>
#include <QVariantMap>

namespace tarnik::app::tray::dbus {

// One pixmap of a StatusNotifierItem: (iiay), A R G B bytes.
struct SniPixmap {
    int width = 0;
    int height = 0;
    QByteArray argb;
};
using SniPixmaps = QList<SniPixmap>;

// The item's tooltip: (sa(iiay)ss).
struct SniToolTip {
    QString icon_name;
    SniPixmaps pixmaps;
    QString title;
    QString description;
};

// One node of com.canonical.dbusmenu's layout: (ia{sv}av), each child a
// variant holding a node.
struct MenuNode {
    int id = 0;
    QVariantMap properties;
    QList<MenuNode> children;
};

// One item's properties: (ia{sv}).
struct MenuProps {
    int id = 0;
    QVariantMap properties;
};
using MenuPropsList = QList<MenuProps>;

// One event of com.canonical.dbusmenu's EventGroup: (isvu), the entry's
// id, the event ("clicked", ...), its data and the desktop's time.
struct MenuEvent {
    int id = 0;
    QString event;
    QDBusVariant data;
    uint timestamp = 0;
};
using MenuEventList = QList<MenuEvent>;

// A notification's "image-data" hint: (iiibiiay).
struct NotifyImage {
    int width = 0;
    int height = 0;
    int stride = 0;
    bool has_alpha = true;
    int bits = 8;
    int channels = 4;
    QByteArray rgba;
};

// Registers the types once per process.
void register_dbus_types();

// A connection of its own to the session bus: at the address the
// environment names now (libdbus would keep the first one it read), else
// the desktop's default.
QDBusConnection connect_session_bus(const QString& name);

} // namespace tarnik::app::tray::dbus

Q_DECLARE_METATYPE(tarnik::app::tray::dbus::SniPixmap)
Q_DECLARE_METATYPE(tarnik::app::tray::dbus::SniToolTip)
Q_DECLARE_METATYPE(tarnik::app::tray::dbus::MenuNode)
Q_DECLARE_METATYPE(tarnik::app::tray::dbus::NotifyImage)
Q_DECLARE_METATYPE(tarnik::app::tray::dbus::MenuProps)
Q_DECLARE_METATYPE(tarnik::app::tray::dbus::MenuEvent)

QDBusArgument& operator<<(QDBusArgument& a, const tarnik::app::tray::dbus::SniPixmap& p);
const QDBusArgument& operator>>(const QDBusArgument& a, tarnik::app::tray::dbus::SniPixmap& p);
QDBusArgument& operator<<(QDBusArgument& a, const tarnik::app::tray::dbus::SniToolTip& t);
const QDBusArgument& operator>>(const QDBusArgument& a, tarnik::app::tray::dbus::SniToolTip& t);
QDBusArgument& operator<<(QDBusArgument& a, const tarnik::app::tray::dbus::MenuNode& n);
const QDBusArgument& operator>>(const QDBusArgument& a, tarnik::app::tray::dbus::MenuNode& n);
QDBusArgument& operator<<(QDBusArgument& a, const tarnik::app::tray::dbus::NotifyImage& i);
const QDBusArgument& operator>>(const QDBusArgument& a, tarnik::app::tray::dbus::NotifyImage& i);
QDBusArgument& operator<<(QDBusArgument& a, const tarnik::app::tray::dbus::MenuProps& p);
const QDBusArgument& operator>>(const QDBusArgument& a, tarnik::app::tray::dbus::MenuProps& p);
QDBusArgument& operator<<(QDBusArgument& a, const tarnik::app::tray::dbus::MenuEvent& e);
const QDBusArgument& operator>>(const QDBusArgument& a, tarnik::app::tray::dbus::MenuEvent& e);
