/*
 * Sends desktop notifications over a bus connection and thread created on the first `notify`, then
 * turns clicks on them into `ShowWindow` commands. `DBusNotifier` runs on the caller's thread and
 * only queues work; `NotificationWorker` makes the blocking Notify call on its own thread and
 * stores the returned id with the replying sender. An ActionInvoked signal reaches the same worker
 * and counts only if both id and sender match a stored pair.
 */
#include "app/src/tray/dbus/dbus_notifier.hpp"

#include "app/src/tray/dbus/dbus_types.hpp"
#include "app/src/tray/dbus/tray_icon_image.hpp"
#include "rt/src/log.hpp"

#include <QDBusConnection>
#include <QDBusReply>
#include <QMetaObject>
#include <QThread>
#include <QVariantMap>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <atomic>

namespace tarnik::app::tray {

namespace {

const QString notes_service = QStringLiteral("org.freedesktop.Notifications");
const QString notes_path = QStringLiteral("/org/freedesktop/Notifications");

// Builds the picture hint of a notification. If the icon can't be rendered the map stays empty and
// the notification goes out without a picture.
QVariantMap image_hint() {
    QVariantMap hints;
    auto icon = render_tray_icon(false);
    if (!icon)
        return hints;
    dbus::NotifyImage image;
    image.width = std::max(icon->width, 0);
    image.height = std::max(icon->height, 0);
    // Four bytes per pixel and no row padding: a width of 22 gives a stride of 88.
    image.stride = image.width * 4;
    image.rgba = QByteArray(reinterpret_cast<const char*>(icon->rgba.data()),
                            static_cast<qsizetype>(icon->rgba.size()));
    hints[QStringLiteral("image-data")] = QVariant::fromValue(image);
    return hints;
}

} // namespace

void RecentNotifications::add(std::uint32_t id, QString sender) {
    std::lock_guard lock(mutex_);
    ids_.emplace_back(id, std::move(sender));
    // Trimming after the insert drops the oldest entry once a 33rd arrives; a click on that one is
    // then ignored.
    while (ids_.size() > keep)
        ids_.pop_front();
}

bool RecentNotifications::contains(std::uint32_t id, const QString& sender) const {
    std::lock_guard lock(mutex_);
    // The id alone isn't enough, since each service numbers its own notifications and two senders
    // may use the same number.
    return std::any_of(ids_.begin(), ids_.end(),
                       [&](const auto& e) { return e.first == id && e.second == sender; });
}

// Works in one pass over the input, so an ampersand it has just written is not escaped again: `a &
// b` becomes `a &amp; b`.
QString escape_notification_body(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c == QLatin1Char('&'))
            out += QStringLiteral("&amp;");
        else if (c == QLatin1Char('<'))
            out += QStringLiteral("&lt;");
        else if (c == QLatin1Char('>'))
            out += QStringLiteral("&gt;");
        else
            out += c;
    }
    return out;
}

NotificationWorker::NotificationWorker(QString connection, rt::Sender<TrayCommand> commands)
    : connection_(std::move(connection)), commands_(std::move(commands)) {}

void NotificationWorker::send(QString title, QString body) {
    auto conn = QDBusConnection(connection_);
    auto call = QDBusMessage::createMethodCall(notes_service, notes_path, notes_service,
                                               QStringLiteral("Notify"));
    // The order and the exact integer types form Notify's signature. The 0 asks for a new
    // notification instead of replacing one, the action list is a key followed by its label, and
    // -1 leaves the display time to the service.
    call << QStringLiteral("Tarnik") << quint32(0) << QString() << title
         << escape_notification_body(body)
         << QStringList{QStringLiteral("default"), QStringLiteral("Open Tarnik")} << image_hint()
         << qint32(-1);
    // Blocks this worker for up to 10 seconds without running its event loop, so a click that
    // arrives meanwhile is handled only after the id is stored below.
    const QDBusMessage reply = conn.call(call, QDBus::Block, 10000);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty() ||
        !reply.arguments().front().canConvert<uint>()) {
        tarnik::log::get("tarnik::tray::win")
            ->warn("the notification couldn't be shown: {}",
                   reply.type() == QDBusMessage::ErrorMessage
                       ? reply.errorMessage().toStdString()
                       : std::string("the reply holds no id"));
        return;
    }
    recent_.add(reply.arguments().front().toUInt(), reply.service());
}

// The key is ignored because "default" is the only action offered.
void NotificationWorker::on_action(uint id, const QString&, const QDBusMessage& message) {
    // Only the service that showed the notification speaks for it: any
    // other program on the bus may send the same signal.
    if (recent_.contains(id, message.service()))
        commands_.send(tray_cmd::ShowWindow{});
}

DBusNotifier::DBusNotifier(rt::Sender<TrayCommand> commands) : commands_(std::move(commands)) {}

// The thread must have ended before its connection is dropped and the `QThread` is destroyed. The
// wait can last as long as a Notify call in progress.
DBusNotifier::~DBusNotifier() {
    if (thread_) {
        thread_->quit();
        thread_->wait();
        QDBusConnection::disconnectFromBus(connection_);
    }
}

bool DBusNotifier::start() {
    dbus::register_dbus_types();
    static std::atomic<int> serial{0};
    // Qt keeps connections by name, so the counter gives each notifier its own: the first is
    // "tarnik-notifications-1".
    connection_ = QStringLiteral("tarnik-notifications-%1").arg(++serial);
    auto conn = dbus::connect_session_bus(connection_);
    if (!conn.isConnected()) {
        tarnik::log::get("tarnik::tray::win::notes")
            ->warn("the session bus isn't reachable, so there are no notifications: {}",
                   conn.lastError().message().toStdString());
        QDBusConnection::disconnectFromBus(connection_);
        return false;
    }
    thread_ = std::make_unique<QThread>();
    thread_->setObjectName(QStringLiteral("notifications"));
    // Created without a parent, because Qt won't move an object that has one to another thread.
    auto* worker = new NotificationWorker(connection_, commands_);
    worker->moveToThread(thread_.get());
    QObject::connect(thread_.get(), &QThread::finished, worker, &QObject::deleteLater);
    worker_ = worker;
    thread_->start();
    // The worker already belongs to its thread, so the slot runs there. If this fails,
    // notifications are still shown and only clicks are lost.
    if (!conn.connect(notes_service, notes_path, notes_service, QStringLiteral("ActionInvoked"),
                      worker, SLOT(on_action(uint, QString, QDBusMessage))))
        tarnik::log::get("tarnik::tray::win::notes")
            ->warn("a click on a notification can't be heard: {}",
                   conn.lastError().message().toStdString());
    return true;
}

void DBusNotifier::notify(NotificationText text) {
    // Callers that arrive during the first start wait here, so they see `reachable_` and `worker_`
    // already set.
    std::call_once(started_, [this] { reachable_ = start(); });
    if (!reachable_)
        return;
    QMetaObject::invokeMethod(
        worker_,
        [w = worker_, title = QString::fromStdString(text.title),
         body = QString::fromStdString(text.body)] { w->send(title, body); },
        Qt::QueuedConnection);
}

} // namespace tarnik::app::tray
