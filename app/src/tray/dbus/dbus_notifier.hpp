#pragma once
// Desktop notifications through org.freedesktop.Notifications. The session
// bus connection and its thread come with the first notification; an
// unreachable bus is said once and never tried again. Each notification
// offers "Open Tarnik"; a click on one of the newest 32 that came from the
// notification service that showed it brings the window back.

#include "app/src/tray/command.hpp"
#include "app/src/tray/menu.hpp"
#include "rt/src/channel.hpp"

#include <QDBusMessage>
#include <QObject>
#include <QString>

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <utility>

class QThread;

namespace tarnik::app::tray {

// The ids the notification service gave our newest notifications, each
// with the bus name of the service that gave it, oldest first.
class RecentNotifications {
public:
    static constexpr std::size_t keep = 32;
    void add(std::uint32_t id, QString sender);
    bool contains(std::uint32_t id, const QString& sender) const;

private:
    mutable std::mutex mutex_;
    std::deque<std::pair<std::uint32_t, QString>> ids_;
};

// Lives on the notifications' thread: sends each Notify and hears the
// clicks.
class NotificationWorker : public QObject {
    Q_OBJECT

public:
    NotificationWorker(QString connection, rt::Sender<TrayCommand> commands);
    void send(QString title, QString body);

public slots:
    void on_action(uint id, const QString& key, const QDBusMessage& message);

private:
    QString connection_;
    rt::Sender<TrayCommand> commands_;
    RecentNotifications recent_;
};

class DBusNotifier {
public:
    explicit DBusNotifier(rt::Sender<TrayCommand> commands);
    ~DBusNotifier();
    DBusNotifier(const DBusNotifier&) = delete;
    DBusNotifier& operator=(const DBusNotifier&) = delete;

    // Returns at once.
    void notify(NotificationText text);

private:
    bool start();

    rt::Sender<TrayCommand> commands_;
    std::once_flag started_;
    bool reachable_ = false;
    QString connection_;
    std::unique_ptr<QThread> thread_;
    NotificationWorker* worker_ = nullptr; // owned by the thread's end
};

// `&`, `<` and `>` as the notification markup wants them.
QString escape_notification_body(const QString& text);

} // namespace tarnik::app::tray
