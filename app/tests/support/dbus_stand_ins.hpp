#pragma once
// What a desktop serves on the session bus, as stand-ins on a private bus:
// a StatusNotifierWatcher that records the items registered with it, and a
// notification service that records each Notify and can send clicks. Each
// runs on a connection and a thread of its own, so that it answers while
// the test's thread waits on a call.

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QStringList>
#include <QThread>

#include <mutex>
#include <vector>

namespace tarnik::app::test {

inline QDBusConnection connect_as(const QString& name) {
    return QDBusConnection::connectToBus(
        QString::fromLocal8Bit(qgetenv("DBUS_SESSION_BUS_ADDRESS")), name);
}

inline QDBusMessage bus_call(QDBusConnection& bus, const QString& service, const QString& path,
                             const QString& iface, const QString& member,
                             QList<QVariant> args = {}) {
    auto m = QDBusMessage::createMethodCall(service, path, iface, member);
    m.setArguments(args);
    return bus.call(m, QDBus::Block, 10000);
}

class StandIn : public QDBusVirtualObject {
public:
    StandIn(QString connection, QString service, QString path)
        : name_(std::move(connection)), service_(std::move(service)), path_(std::move(path)),
          bus_(connect_as(name_)) {
        thread_.start();
        moveToThread(&thread_);
        bus_.registerVirtualObject(path_, this);
        bus_.registerService(service_);
    }
    ~StandIn() override {
        bus_.unregisterService(service_);
        bus_.unregisterObject(path_);
        QDBusConnection::disconnectFromBus(name_);
        thread_.quit();
        thread_.wait();
    }
    QString introspect(const QString&) const override { return {}; }
    QDBusConnection& bus() { return bus_; }

protected:
    std::mutex mutex_;

private:
    QString name_, service_, path_;
    QDBusConnection bus_;
    QThread thread_;
};

class StandInWatcher final : public StandIn {
public:
    StandInWatcher()
        : StandIn(QStringLiteral("watcher"), QStringLiteral("org.kde.StatusNotifierWatcher"),
                  QStringLiteral("/StatusNotifierWatcher")) {}
    bool handleMessage(const QDBusMessage& m, const QDBusConnection& c) override {
        if (m.member() != QLatin1String("RegisterStatusNotifierItem"))
            return false;
        std::lock_guard lock(mutex_);
        items_.push_back(m.arguments().value(0).toString());
        c.send(m.createReply());
        return true;
    }
    QStringList registered() {
        std::lock_guard lock(mutex_);
        return items_;
    }

private:
    QStringList items_;
};

class StandInNotifications final : public StandIn {
public:
    StandInNotifications()
        : StandIn(QStringLiteral("notes"), QStringLiteral("org.freedesktop.Notifications"),
                  QStringLiteral("/org/freedesktop/Notifications")) {}
    bool handleMessage(const QDBusMessage& m, const QDBusConnection& c) override {
        if (m.member() != QLatin1String("Notify"))
            return false;
        std::lock_guard lock(mutex_);
        calls_.push_back(m.arguments());
        c.send(m.createReply(QVariant::fromValue(quint32(calls_.size()))));
        return true;
    }
    std::size_t count() {
        std::lock_guard lock(mutex_);
        return calls_.size();
    }
    // The arguments of the i-th Notify.
    QList<QVariant> at(std::size_t i) {
        std::lock_guard lock(mutex_);
        return calls_.at(i);
    }
    // A click on notification `id`, sent from `from`'s connection.
    static void click(QDBusConnection& from, quint32 id) {
        auto s = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/Notifications"),
                                            QStringLiteral("org.freedesktop.Notifications"),
                                            QStringLiteral("ActionInvoked"));
        s << id << QStringLiteral("default");
        from.send(s);
    }

private:
    std::vector<QList<QVariant>> calls_;
};

} // namespace tarnik::app::test
