/*
 * Puts a tray icon with its menu on the session bus under the StatusNotifierItem and dbusmenu
 * interfaces, and passes notifications on to a notifier. start_tray_item connects, checks that a
 * watcher is there, starts a thread and places a DBusTrayItem on it; DBusDesktop then forwards
 * updates to the item. The two sides meet in the item's locked state: update replaces it and
 * signals the change, and the desktop reads it back through handleMessage on the item's thread.
 * Clicks go the other way, as TrayCommands through the sender.
 */
#include "app/src/tray/dbus/dbus_desktop.hpp"

#include "app/src/process/shell_flags.hpp"
#include "app/src/tray/dbus/dbus_notifier.hpp"
#include "app/src/tray/dbus/dbus_types.hpp"
#include "app/src/tray/dbus/tray_icon_image.hpp"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QThread>

#include <atomic>
#include <mutex>
#include <unistd.h>

namespace tarnik::app::tray {

namespace {

using namespace dbus;

// A watcher that is given only a bus name, as in put_on_bus, expects the item at this path, so it
// is fixed by the protocol. The menu's path is free: the desktop learns it from the item's Menu
// property.
const QString item_path = QStringLiteral("/StatusNotifierItem");
const QString menu_path = QStringLiteral("/MenuBar");
const QString item_iface = QStringLiteral("org.kde.StatusNotifierItem");
const QString menu_iface = QStringLiteral("com.canonical.dbusmenu");
const QString props_iface = QStringLiteral("org.freedesktop.DBus.Properties");

// An icon that can't be rendered gives an empty list, so the item still works but has no picture.
// QByteArray copies the bytes, so `argb` may go at the end of the block.
SniPixmaps pixmaps_of(bool attention) {
    SniPixmaps out;
    if (auto icon = render_tray_icon(attention)) {
        const auto argb = argb_of(*icon);
        out.push_back({icon->width, icon->height,
                       QByteArray(reinterpret_cast<const char*>(argb.data()),
                                  static_cast<qsizetype>(argb.size()))});
    }
    return out;
}

} // namespace

// The item and its menu: one virtual object on both paths. What it shows is
// kept under a lock; the service's updates replace it and signal the
// change.
class DBusTrayItem final : public QDBusVirtualObject {
public:
    DBusTrayItem(QDBusConnection connection, rt::Sender<TrayCommand> commands)
        : connection_(std::move(connection)), commands_(std::move(commands)) {
        // Needs no lock, as nobody else has the object yet. update draws again only when the
        // attention flag changes, so without this first picture the icon would be missing until
        // then.
        pixmaps_ = pixmaps_of(false);
    }

    // Takes back what put_on_bus set up; service_ is empty when that never ran. The connection was
    // opened under a name of its own for this item, so closing it takes nothing from other users
    // of the bus.
    ~DBusTrayItem() override {
        connection_.unregisterObject(item_path);
        connection_.unregisterObject(menu_path);
        if (!service_.isEmpty())
            connection_.unregisterService(service_);
        QDBusConnection::disconnectFromBus(connection_.name());
    }

    // Must be called from the thread that made the item, as moveToThread can only push an object
    // away from its current thread. `thread` has to be running its event loop already, because the
    // desktop may read the item's properties while the call to the watcher below still blocks.
    Result<void, std::string> put_on_bus(QThread* thread) {
        moveToThread(thread);
        static std::atomic<int> serial{0};
        // With process id 4242 the first item is "org.kde.StatusNotifierItem-4242-1"; the counter
        // keeps a second item in the same process from asking for the same name.
        service_ = QStringLiteral("org.kde.StatusNotifierItem-%1-%2").arg(::getpid()).arg(++serial);
        if (!connection_.registerService(service_))
            return err("the tray's bus name couldn't be taken: " +
                       connection_.lastError().message().toStdString());
        if (!connection_.registerVirtualObject(item_path, this) ||
            !connection_.registerVirtualObject(menu_path, this))
            return err(std::string("the tray's objects couldn't be put on the bus"));
        // Comes last: once the watcher knows the name, a desktop may ask at once for the
        // properties and the menu, and both objects have to be there to answer.
        auto call = QDBusMessage::createMethodCall(QStringLiteral("org.kde.StatusNotifierWatcher"),
                                                   QStringLiteral("/StatusNotifierWatcher"),
                                                   QStringLiteral("org.kde.StatusNotifierWatcher"),
                                                   QStringLiteral("RegisterStatusNotifierItem"));
        call << service_;
        // Waits at most 5000 ms; a timeout comes back as an error message and fails the start just
        // as a refusal does.
        const auto reply = connection_.call(call, QDBus::Block, 5000);
        if (reply.type() != QDBusMessage::ReplyMessage)
            return err(reply.errorMessage().toStdString());
        return {};
    }

    // Each value is compared first, so an update that changes nothing sends no signal and doesn't
    // redraw the icon. Attention changes the picture alone; the Status property stays "Active".
    void update(std::vector<TrayMenuEntry> menu, bool attention, std::string tooltip) {
        bool icon_changed = false;
        bool tip_changed = false;
        bool menu_changed = false;
        quint32 revision = 0;
        {
            std::lock_guard lock(mutex_);
            if (attention != attention_) {
                attention_ = attention;
                pixmaps_ = pixmaps_of(attention);
                icon_changed = true;
            }
            if (tooltip != tooltip_) {
                tooltip_ = std::move(tooltip);
                tip_changed = true;
            }
            if (menu != menu_) {
                menu_ = std::move(menu);
                // Copied out under the lock, so the signal carries the number of this very menu
                // even when another update follows. revision_ starts at 1, so the first menu that
                // differs from the empty one is revision 2.
                revision = ++revision_;
                menu_changed = true;
            }
        }
        // The signals go out after the lock is free, since the desktop answers them by reading
        // back, and those reads need the lock.
        if (icon_changed)
            emit_signal(item_path, item_iface, QStringLiteral("NewIcon"), {});
        if (tip_changed)
            emit_signal(item_path, item_iface, QStringLiteral("NewToolTip"), {});
        // The 0 is the root's id and tells the desktop to read the whole menu again. The arguments
        // have to go out as u and i, as introspect declares them.
        if (menu_changed)
            emit_signal(menu_path, menu_iface, QStringLiteral("LayoutUpdated"),
                        {QVariant::fromValue(revision), QVariant::fromValue(0)});
    }

    // Declares to the bus what handleMessage answers, so the types here have to match what
    // all_properties and handle_menu send. A path other than the item's gets the menu's interface.
    QString introspect(const QString& path) const override {
        if (path == item_path)
            return QStringLiteral(
                "<interface name=\"org.kde.StatusNotifierItem\">"
                "<property name=\"Category\" type=\"s\" access=\"read\"/>"
                "<property name=\"Id\" type=\"s\" access=\"read\"/>"
                "<property name=\"Title\" type=\"s\" access=\"read\"/>"
                "<property name=\"Status\" type=\"s\" access=\"read\"/>"
                "<property name=\"WindowId\" type=\"i\" access=\"read\"/>"
                "<property name=\"IconName\" type=\"s\" access=\"read\"/>"
                "<property name=\"IconPixmap\" type=\"a(iiay)\" access=\"read\"/>"
                "<property name=\"ToolTip\" type=\"(sa(iiay)ss)\" access=\"read\"/>"
                "<property name=\"ItemIsMenu\" type=\"b\" access=\"read\"/>"
                "<property name=\"Menu\" type=\"o\" access=\"read\"/>"
                "<method name=\"Activate\"><arg type=\"i\" direction=\"in\"/>"
                "<arg type=\"i\" direction=\"in\"/></method>"
                "<method name=\"SecondaryActivate\"><arg type=\"i\" direction=\"in\"/>"
                "<arg type=\"i\" direction=\"in\"/></method>"
                "<method name=\"ContextMenu\"><arg type=\"i\" direction=\"in\"/>"
                "<arg type=\"i\" direction=\"in\"/></method>"
                "<method name=\"Scroll\"><arg type=\"i\" direction=\"in\"/>"
                "<arg type=\"s\" direction=\"in\"/></method>"
                "<signal name=\"NewTitle\"/><signal name=\"NewIcon\"/>"
                "<signal name=\"NewToolTip\"/><signal name=\"NewStatus\">"
                "<arg type=\"s\"/></signal></interface>");
        return QStringLiteral(
            "<interface name=\"com.canonical.dbusmenu\">"
            "<property name=\"Version\" type=\"u\" access=\"read\"/>"
            "<property name=\"TextDirection\" type=\"s\" access=\"read\"/>"
            "<property name=\"Status\" type=\"s\" access=\"read\"/>"
            "<property name=\"IconThemePath\" type=\"as\" access=\"read\"/>"
            "<method name=\"GetLayout\"><arg type=\"i\" direction=\"in\"/>"
            "<arg type=\"i\" direction=\"in\"/><arg type=\"as\" direction=\"in\"/>"
            "<arg type=\"u\" direction=\"out\"/><arg type=\"(ia{sv}av)\" direction=\"out\"/>"
            "</method>"
            "<method name=\"GetGroupProperties\"><arg type=\"ai\" direction=\"in\"/>"
            "<arg type=\"as\" direction=\"in\"/><arg type=\"a(ia{sv})\" direction=\"out\"/>"
            "</method>"
            "<method name=\"GetProperty\"><arg type=\"i\" direction=\"in\"/>"
            "<arg type=\"s\" direction=\"in\"/><arg type=\"v\" direction=\"out\"/></method>"
            "<method name=\"Event\"><arg type=\"i\" direction=\"in\"/>"
            "<arg type=\"s\" direction=\"in\"/><arg type=\"v\" direction=\"in\"/>"
            "<arg type=\"u\" direction=\"in\"/></method>"
            "<method name=\"EventGroup\"><arg type=\"a(isvu)\" direction=\"in\"/>"
            "<arg type=\"ai\" direction=\"out\"/></method>"
            "<method name=\"AboutToShow\"><arg type=\"i\" direction=\"in\"/>"
            "<arg type=\"b\" direction=\"out\"/></method>"
            "<method name=\"AboutToShowGroup\"><arg type=\"ai\" direction=\"in\"/>"
            "<arg type=\"ai\" direction=\"out\"/><arg type=\"ai\" direction=\"out\"/></method>"
            "<signal name=\"ItemsPropertiesUpdated\"><arg type=\"a(ia{sv})\"/>"
            "<arg type=\"a(ias)\"/></signal>"
            "<signal name=\"LayoutUpdated\"><arg type=\"u\"/><arg type=\"i\"/></signal>"
            "</interface>");
    }

    // Runs on the item's thread. True means that a reply has been sent; false leaves the message
    // to Qt, which answers it with an error.
    bool handleMessage(const QDBusMessage& m, const QDBusConnection& c) override {
        QDBusConnection conn(c);
        const auto args = m.arguments();
        const bool item = m.path() == item_path;
        if (m.interface() == props_iface) {
            if (m.member() == QLatin1String("GetAll")) {
                conn.send(m.createReply(QVariant::fromValue(all_properties(item))));
                return true;
            }
            // The property's name is the second argument; the first, an interface name, isn't
            // looked at, because each path has a single set of properties.
            if (m.member() == QLatin1String("Get") && args.size() == 2) {
                const auto props = all_properties(item);
                const auto it = props.find(args[1].toString());
                if (it == props.end()) {
                    conn.send(m.createErrorReply(QDBusError::UnknownProperty, args[1].toString()));
                    return true;
                }
                conn.send(m.createReply(QVariant::fromValue(QDBusVariant(*it))));
                return true;
            }
            conn.send(
                m.createErrorReply(QDBusError::PropertyReadOnly, QStringLiteral("read only")));
            return true;
        }
        if (item && m.interface() == item_iface) {
            // Activate is the click that brings the window up. Other members of this interface,
            // such as Scroll or ContextMenu, get an empty reply and have no effect.
            if (m.member() == QLatin1String("Activate"))
                commands_.send(tray_cmd::ShowWindow{});
            conn.send(m.createReply());
            return true;
        }
        if (!item && m.interface() == menu_iface)
            return handle_menu(m, conn);
        return false;
    }

private:
    // Takes the lock itself, so it must not be called with mutex_ held, which a std::mutex doesn't
    // allow. The values are copied into the map, so the caller can send them after the lock is
    // gone.
    QVariantMap all_properties(bool item) const {
        std::lock_guard lock(mutex_);
        QVariantMap p;
        if (item) {
            p[QStringLiteral("Category")] = QStringLiteral("ApplicationStatus");
            p[QStringLiteral("Id")] = QStringLiteral("tarnik-client-4");
            p[QStringLiteral("Title")] = QStringLiteral("Tarnik");
            p[QStringLiteral("Status")] = QStringLiteral("Active");
            p[QStringLiteral("WindowId")] = 0;
            p[QStringLiteral("IconName")] = QString();
            p[QStringLiteral("IconPixmap")] = QVariant::fromValue(pixmaps_);
            SniToolTip tip;
            tip.title =
                tooltip_.empty() ? QStringLiteral("Tarnik") : QString::fromStdString(tooltip_);
            p[QStringLiteral("ToolTip")] = QVariant::fromValue(tip);
            // False asks the desktop to call Activate on a click instead of only opening the menu.
            p[QStringLiteral("ItemIsMenu")] = false;
            p[QStringLiteral("Menu")] = QVariant::fromValue(QDBusObjectPath(menu_path));
        } else {
            // The cast gives the D-Bus type u that introspect declares; a plain int would go out
            // as i.
            p[QStringLiteral("Version")] = QVariant::fromValue(quint32(3));
            p[QStringLiteral("TextDirection")] = QStringLiteral("ltr");
            p[QStringLiteral("Status")] = QStringLiteral("normal");
            p[QStringLiteral("IconThemePath")] = QStringList();
        }
        return p;
    }

    // Entry i of the menu is node i + 1; the root is 0.
    MenuNode node_of(std::size_t i) const {
        const auto& e = menu_[i];
        MenuNode n;
        n.id = static_cast<int>(i + 1);
        // An empty label stands for a separator, which gets neither a label nor an enabled state.
        if (e.label.empty()) {
            n.properties[QStringLiteral("type")] = QStringLiteral("separator");
        } else {
            n.properties[QStringLiteral("label")] =
                QString::fromStdString(tray_menu_label(e.label));
            n.properties[QStringLiteral("enabled")] = !e.disabled;
        }
        return n;
    }

    // For two entries this gives root 0 with the children 1 and 2, which have no children of their
    // own. It reads menu_ without locking, as node_of does, so the caller holds mutex_.
    MenuNode layout() const {
        MenuNode root;
        root.id = 0;
        root.properties[QStringLiteral("children-display")] = QStringLiteral("submenu");
        for (std::size_t i = 0; i < menu_.size(); ++i)
            root.children.push_back(node_of(i));
        return root;
    }

    // A "clicked" on an entry that does something sends its command; any
    // other event, or an id the menu doesn't have, does nothing. In the
    // lock.
    void menu_event(int id, const QString& event) {
        if (event != QLatin1String("clicked") || id < 1 ||
            static_cast<std::size_t>(id) > menu_.size())
            return;
        const auto& e = menu_[static_cast<std::size_t>(id - 1)];
        // Separators, disabled entries and entries numbered 0 send nothing. The enabled state is
        // checked here too, as the bus doesn't hold a caller to what the menu showed.
        if (!e.label.empty() && !e.disabled && e.number != 0)
            commands_.send(tray_cmd::MenuItem{e.number});
    }

    // The lock covers the reading of the menu; a branch gathers its answer, unlocks and then sends
    // the reply, so that sending doesn't hold up update. A missing argument comes from args.value
    // as an invalid QVariant, which reads as 0 or an empty text: an Event without arguments does
    // nothing.
    bool handle_menu(const QDBusMessage& m, QDBusConnection& conn) {
        const auto args = m.arguments();
        const auto member = m.member();
        std::unique_lock lock(mutex_);
        if (member == QLatin1String("GetLayout")) {
            const int parent = args.value(0).toInt();
            // Parent 0 asks for the whole tree and a known id for that entry alone; an unknown id
            // gets a bare node. The depth and the property names in the other two arguments aren't
            // looked at: the reply carries everything.
            MenuNode n = parent == 0 ? layout()
                         : parent >= 1 && static_cast<std::size_t>(parent) <= menu_.size()
                             ? node_of(static_cast<std::size_t>(parent - 1))
                             : MenuNode{parent, {}, {}};
            auto reply = m.createReply();
            reply << QVariant::fromValue(revision_) << QVariant::fromValue(n);
            lock.unlock();
            conn.send(reply);
            return true;
        }
        if (member == QLatin1String("GetGroupProperties")) {
            // Each entry at most once, whatever the caller asked: a million
            // copies of one id would otherwise make a reply far past what the
            // bus carries, and the bus would drop the tray's connection.
            const auto ids = qdbus_cast<QList<int>>(args.value(0));
            std::vector<bool> taken(menu_.size(), false);
            MenuPropsList list;
            for (int id : ids) {
                // The range is tested before `taken` is indexed. With three entries, the ids 2, 2,
                // 9, 0, 1 give the properties of 2 and then 1.
                if (id < 1 || static_cast<std::size_t>(id) > menu_.size() ||
                    taken[static_cast<std::size_t>(id - 1)])
                    continue;
                taken[static_cast<std::size_t>(id - 1)] = true;
                auto n = node_of(static_cast<std::size_t>(id - 1));
                list.push_back({n.id, std::move(n.properties)});
                if (static_cast<std::size_t>(list.size()) == menu_.size())
                    break;
            }
            lock.unlock();
            conn.send(m.createReply(QVariant::fromValue(list)));
            return true;
        }
        if (member == QLatin1String("GetProperty")) {
            const int id = args.value(0).toInt();
            QVariant value;
            if (id >= 1 && static_cast<std::size_t>(id) <= menu_.size())
                value = node_of(static_cast<std::size_t>(id - 1))
                            .properties.value(args.value(1).toString());
            lock.unlock();
            conn.send(m.createReply(QVariant::fromValue(QDBusVariant(value))));
            return true;
        }
        if (member == QLatin1String("Event")) {
            menu_event(args.value(0).toInt(), args.value(1).toString());
            lock.unlock();
            conn.send(m.createReply());
            return true;
        }
        if (member == QLatin1String("EventGroup")) {
            // The desktops that speak the menu's third version (Xfce's
            // panel among them) send every click this way.
            QList<int> unknown;
            // With three entries, clicks on 1, 1 and 7 send one command for entry 1, if it has one
            // and is enabled, and the reply lists 7 as unknown.
            std::vector<bool> clicked(menu_.size(), false);
            for (const auto& e : qdbus_cast<dbus::MenuEventList>(args.value(0))) {
                if (e.id < 1 || static_cast<std::size_t>(e.id) > menu_.size()) {
                    // 0 is the root, which exists, so it isn't reported as unknown.
                    if (e.id != 0)
                        unknown.push_back(e.id);
                    continue;
                }
                // One command for an entry, however often a group names it.
                if (e.event == QLatin1String("clicked") &&
                    !clicked[static_cast<std::size_t>(e.id - 1)]) {
                    clicked[static_cast<std::size_t>(e.id - 1)] = true;
                    menu_event(e.id, e.event);
                }
            }
            lock.unlock();
            conn.send(m.createReply(QVariant::fromValue(unknown)));
            return true;
        }
        lock.unlock();
        if (member == QLatin1String("AboutToShow")) {
            // False means that the menu needn't be read again before it opens, since LayoutUpdated
            // tells of each change.
            conn.send(m.createReply(QVariant(false)));
            return true;
        }
        if (member == QLatin1String("AboutToShowGroup")) {
            auto reply = m.createReply();
            reply << QVariant::fromValue(QList<int>()) << QVariant::fromValue(QList<int>());
            conn.send(reply);
            return true;
        }
        return false;
    }

    void emit_signal(const QString& path, const QString& iface, const QString& name,
                     const QList<QVariant>& args) {
        auto s = QDBusMessage::createSignal(path, iface, name);
        s.setArguments(args);
        connection_.send(s);
    }

    QDBusConnection connection_;
    rt::Sender<TrayCommand> commands_;
    QString service_;
    // Guards the members below it, as updates and the desktop's calls come on different threads.
    // The members above are set before the objects are on the bus and aren't replaced later.
    mutable std::mutex mutex_;
    std::vector<TrayMenuEntry> menu_;
    std::string tooltip_;
    bool attention_ = false;
    SniPixmaps pixmaps_;
    quint32 revision_ = 1;
};

namespace {

// The item's thread, and the item, which goes before its thread does.
struct ItemHolder {
    std::unique_ptr<QThread> thread;
    std::unique_ptr<DBusTrayItem> item;
};

} // namespace

Result<std::shared_ptr<DBusTrayItem>, std::string>
start_tray_item(rt::Sender<TrayCommand> commands) {
    register_dbus_types();
    static std::atomic<int> serial{0};
    // A name of its own for each start, so that a new item doesn't share a connection that an
    // earlier item closes when it goes.
    const auto name = QStringLiteral("tarnik-tray-%1").arg(++serial);
    auto connection = connect_session_bus(name);
    if (!connection.isConnected()) {
        auto why = connection.lastError().message().toStdString();
        QDBusConnection::disconnectFromBus(name);
        return err("the session bus isn't reachable: " + why);
    }
    if (!connection.interface() || !connection.interface()->isServiceRegistered(
                                       QStringLiteral("org.kde.StatusNotifierWatcher"))) {
        QDBusConnection::disconnectFromBus(name);
        return err(std::string("no StatusNotifierWatcher is on the session bus"));
    }
    auto holder = std::make_shared<ItemHolder>();
    holder->thread = std::make_unique<QThread>();
    holder->thread->setObjectName(QStringLiteral("tray"));
    holder->thread->start();
    holder->item = std::make_unique<DBusTrayItem>(connection, std::move(commands));
    auto placed = holder->item->put_on_bus(holder->thread.get());
    // The item goes while its thread still exists; quit then ends the event loop, and wait makes
    // sure that the thread has finished, since destroying a running QThread aborts the program.
    auto stop = [](ItemHolder* h) {
        h->item.reset();
        h->thread->quit();
        h->thread->wait();
        delete h;
    };
    // Set up before `placed` is looked at, so that a failed placing also runs `stop` and ends the
    // thread. The pointer returned on success shares this ownership, and `stop` runs when its last
    // copy goes.
    std::shared_ptr<ItemHolder> owned(new ItemHolder(std::move(*holder)), stop);
    holder.reset();
    if (!placed)
        return err(std::move(placed).error());
    // The item's life is the holder's.
    return std::shared_ptr<DBusTrayItem>(owned, owned->item.get());
}

// `item` may be null: update then does nothing, while notifications still work, as the notifier is
// made in either case.
DBusDesktop::DBusDesktop(std::shared_ptr<DBusTrayItem> item, rt::Sender<TrayCommand> commands)
    : item_(std::move(item)), notifier_(std::make_shared<DBusNotifier>(std::move(commands))) {}

DBusDesktop::~DBusDesktop() = default;

void DBusDesktop::update(std::vector<TrayMenuEntry> menu, bool attention, std::string tooltip) {
    if (item_)
        item_->update(std::move(menu), attention, std::move(tooltip));
}

void DBusDesktop::notify(NotificationText text) {
    notifier_->notify(std::move(text));
}

} // namespace tarnik::app::tray
