/*
 * Serves a FileChooser portal on the session bus for the dialog tests and holds their helpers for
 * reading filters and waiting on Qt events. A request is recorded under a lock, given either the
 * next queued answer or the default one, and then answered twice: a reply with the request's
 * handle, and a Response signal on that handle. The chooser uses a named bus connection of its
 * own, which its destructor closes after withdrawing the name and the object.
 */
#include "app/tests/desktop/standin_chooser.hpp"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QEventLoop>
#include <QUrl>

namespace tarnik::app::test {

namespace {

const QString portal_name = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portal_path = QStringLiteral("/org/freedesktop/portal/desktop");

QDBusConnection connect_as(const QString& name) {
    return QDBusConnection::connectToBus(
        QString::fromLocal8Bit(qgetenv("DBUS_SESSION_BUS_ADDRESS")), name);
}

// An empty address leaves "uris" out of the results, which is how a cancelled request is answered.
QDBusMessage response(const QString& handle, std::uint32_t code, const QString& uri) {
    QDBusMessage signal = QDBusMessage::createSignal(
        handle, QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"));
    QVariantMap results;
    if (!uri.isEmpty())
        results.insert(QStringLiteral("uris"), QStringList{uri});
    signal << code << results;
    return signal;
}

} // namespace

// The FileChooser as a desktop runs it: the request's handle comes back at
// once, the answer later as the handle's Response signal.
StandInChooser::StandInChooser() : bus_(connect_as(QStringLiteral("stand-in-chooser"))) {
    // The object is in place before the name is claimed, so a client that finds the name also
    // finds something to answer it.
    bus_.registerVirtualObject(portal_path, this);
    bus_.registerService(portal_name);
}

StandInChooser::~StandInChooser() {
    bus_.unregisterService(portal_name);
    bus_.unregisterObject(portal_path);
    QDBusConnection::disconnectFromBus(QStringLiteral("stand-in-chooser"));
}

void StandInChooser::then(std::uint32_t answer_code, QString answer_uri) {
    std::lock_guard lk(mutex_);
    queued_.emplace_back(answer_code, std::move(answer_uri));
}

std::vector<Asked> StandInChooser::asked() {
    std::lock_guard lk(mutex_);
    return asked_;
}

bool StandInChooser::handleMessage(const QDBusMessage& message, const QDBusConnection& connection) {
    // Returning false tells Qt the call wasn't handled here, and it isn't recorded either.
    if (message.interface() != QLatin1String("org.freedesktop.portal.FileChooser"))
        return false;
    const auto args = message.arguments();
    const QVariantMap options = qdbus_cast<QVariantMap>(args.value(2));
    std::uint32_t answer_code = code;
    QString answer_uri = uri;
    {
        // Recording the request and taking its answer happen under one lock, so concurrent
        // requests can't be given the same queued answer. The lock is released before anything is
        // sent.
        std::lock_guard lk(mutex_);
        asked_.push_back({message.member(), args.value(1).toString(), options});
        if (!queued_.empty()) {
            std::tie(answer_code, answer_uri) = queued_.front();
            queued_.pop_front();
        }
    }
    // The handle follows the portal's rule for request paths: the caller's unique name without its
    // colon and with dots as underscores, then its token. A caller named ":1.42" with token "t"
    // gets ".../request/1_42/t", a path it can work out before it calls.
    QString sender = message.service().mid(1);
    sender.replace(QLatin1Char('.'), QLatin1Char('_'));
    const QString handle = QStringLiteral("/org/freedesktop/portal/desktop/request/") + sender +
                           QLatin1Char('/') +
                           options.value(QStringLiteral("handle_token")).toString();
    connection.send(message.createReply(QVariant::fromValue(QDBusObjectPath(handle))));
    if (impostor) {
        // A second connection gives this signal another sender name. The handle is the real one
        // and the signal goes out before the true answer.
        auto other = connect_as(QStringLiteral("impostor"));
        other.send(response(handle, 0, QStringLiteral("file:///etc/shadow")));
        QDBusConnection::disconnectFromBus(QStringLiteral("impostor"));
    }
    connection.send(response(handle, answer_code, answer_uri));
    return true;
}

QString file_uri(const std::string& path) {
    return QUrl::fromLocalFile(QString::fromStdString(path)).toString();
}

std::vector<std::pair<QString, std::vector<std::pair<uint, QString>>>>
filters(const QVariantMap& o) {
    std::vector<std::pair<QString, std::vector<std::pair<uint, QString>>>> out;
    const QDBusArgument arg = o.value(QStringLiteral("filters")).value<QDBusArgument>();
    // Unpacks the D-Bus type a(sa(us)). Each begin needs its matching end in the same order,
    // because the argument is a cursor that moves forward as it is read.
    arg.beginArray();
    while (!arg.atEnd()) {
        QString name;
        std::vector<std::pair<uint, QString>> rules;
        arg.beginStructure();
        arg >> name;
        arg.beginArray();
        while (!arg.atEnd()) {
            uint kind = 0;
            QString pattern;
            arg.beginStructure();
            arg >> kind >> pattern;
            arg.endStructure();
            rules.emplace_back(kind, pattern);
        }
        arg.endArray();
        arg.endStructure();
        out.emplace_back(name, rules);
    }
    arg.endArray();
    return out;
}

bool pump_until(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto until = std::chrono::steady_clock::now() + limit;
    for (;;) {
        // The condition is tested before the clock, so it is looked at once even with a limit of
        // zero.
        if (done())
            return true;
        if (std::chrono::steady_clock::now() > until)
            return false;
        // A round handles events for at most 20 ms, so a steady stream of them can't keep the
        // condition and the limit from being looked at.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
}

} // namespace tarnik::app::test
