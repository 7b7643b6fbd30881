/*
 * Asks the settings portal for two appearance values, keeps the last ones received and emits
 * changed() when either differs. The constructor subscribes to SettingChanged and then calls
 * ReadAll; if that fails, each key is asked for with Read. The replies and the later signals all
 * end in take(), which decodes the value, compares it with the stored one and emits. A successful
 * reply also records the sender's bus name, and on_setting_changed drops signals until that name
 * is known.
 */
#include "ui/theme/desktop_portal.hpp"

#include "rt/src/log.hpp"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

namespace tarnik::ui {

namespace {

const QString portal_service = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portal_path = QStringLiteral("/org/freedesktop/portal/desktop");
const QString settings_interface = QStringLiteral("org.freedesktop.portal.Settings");
const QString appearance = QStringLiteral("org.freedesktop.appearance");
const QString scheme_key = QStringLiteral("color-scheme");
const QString accent_key = QStringLiteral("accent-color");

// The logger is looked up on first use and kept, so later calls only return the reference.
const std::shared_ptr<spdlog::logger>& desktop_portal_log() {
    static const auto cached = tarnik::log::get("tarnik_ui::desktop_theme");
    return cached;
}

// Read() of older portals wraps the value in one more variant.
QVariant unwrap(QVariant v) {
    // A loop rather than one step, because the value may be bare, wrapped once or wrapped twice,
    // depending on the method or signal that brought it.
    while (v.metaType() == QMetaType::fromType<QDBusVariant>())
        v = v.value<QDBusVariant>().variant();
    return v;
}

} // namespace

// Whatever isn't 1 or 2 counts as unknown: a value of 3, or one that can't be converted to a
// number, gives 0.
int portal_color_scheme(const QVariant& value) {
    const QVariant v = unwrap(value);
    bool ok = false;
    const uint s = v.toUInt(&ok);
    return (ok && (s == 1 || s == 2)) ? static_cast<int>(s) : 0;
}

QColor portal_accent_color(const QVariant& value) {
    const QColor none(0, 0, 0, 0);
    const QVariant v = unwrap(value);
    // QtDBus leaves a structure it has no registered type for as a QDBusArgument still to be read,
    // so another type here can't be the colour triple.
    if (v.metaType() != QMetaType::fromType<QDBusArgument>())
        return none;
    // Must stay const: the const overloads of beginStructure() read, while the others start
    // writing a new argument.
    const QDBusArgument arg = v.value<QDBusArgument>();
    if (arg.currentSignature() != QLatin1String("(ddd)"))
        return none;
    double r = -1, g = -1, b = -1;
    arg.beginStructure();
    arg >> r >> g >> b;
    arg.endStructure();
    // Values outside 0..1 mean that the desktop has no accent.
    auto in_range = [](double c) { return c >= 0.0 && c <= 1.0; };
    // Written as a test for being inside the range so that NaN, which fails both comparisons,
    // gives no accent too. For example (-1, 0, 0) is rejected, while (0, 0, 0) is a real black
    // accent.
    if (!in_range(r) || !in_range(g) || !in_range(b))
        return none;
    // The alpha defaults to 1, which keeps a black accent apart from the transparent black that
    // means none.
    return QColor::fromRgbF(static_cast<float>(r), static_cast<float>(g), static_cast<float>(b));
}

DesktopPortal::DesktopPortal(QObject* parent) : QObject(parent) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    // Without a bus no call is made, and the object keeps its defaults: scheme 0 and a transparent
    // accent.
    if (!bus.isConnected()) {
        desktop_portal_log()->debug("no session bus, so the desktop's colour scheme is unknown");
        return;
    }
    // Matched without a sender, since resolving the portal's name would block;
    // a change is taken only from the connection that answered the reads.
    const char* slot = "1on_setting_changed(QString,QString,QDBusMessage)";
    // The slot is looked up by its text at run time, so renaming it or changing its parameters
    // means changing the string as well. The leading 1 is what Qt's SLOT() macro would add. If
    // connecting fails, the values are still read once below.
    if (!bus.connect(QString(), portal_path, settings_interface, QStringLiteral("SettingChanged"),
                     this, slot))
        desktop_portal_log()->warn("the desktop's colour scheme changes can't be followed: {}",
                                   bus.lastError().message().toStdString());
    read_all();
}

void DesktopPortal::read_all() {
    QDBusMessage call = QDBusMessage::createMethodCall(
        portal_service, portal_path, settings_interface, QStringLiteral("ReadAll"));
    call << QStringList{appearance};
    // The watcher is a child of this object, and this object is also the connection's context, so
    // the handler can't run once the portal object is gone.
    auto* watcher =
        new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
        // Deleted later, not at once, because the watcher is still emitting the signal that called
        // this handler.
        w->deleteLater();
        const QDBusMessage reply = w->reply();
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
            // Portals before version 2 only have Read.
            desktop_portal_log()->debug("the settings portal's ReadAll failed ({}); trying Read",
                                        reply.errorName().toStdString());
            read_one(scheme_key);
            read_one(accent_key);
            return;
        }
        portal_owner_ = reply.service();
        // The reply is a map from namespace to a map from key to variant. It is const for the same
        // reason as in portal_accent_color.
        const QDBusArgument arg = reply.arguments().constFirst().value<QDBusArgument>();
        arg.beginMap();
        while (!arg.atEnd()) {
            QString ns;
            arg.beginMapEntry();
            arg >> ns;
            arg.beginMap();
            while (!arg.atEnd()) {
                QString key;
                QDBusVariant value;
                arg.beginMapEntry();
                // Every entry is read, even in a namespace that isn't wanted, because the argument
                // is a cursor: a skipped value would put the next reads out of step.
                arg >> key >> value;
                arg.endMapEntry();
                if (ns == appearance)
                    take(key, value.variant());
            }
            arg.endMap();
            arg.endMapEntry();
        }
        arg.endMap();
    });
}

// The two keys are asked for separately, so one may fail, and keep its default, while the other is
// taken.
void DesktopPortal::read_one(const QString& key) {
    QDBusMessage call = QDBusMessage::createMethodCall(portal_service, portal_path,
                                                       settings_interface, QStringLiteral("Read"));
    call << appearance << key;
    auto* watcher =
        new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, key](QDBusPendingCallWatcher* w) {
                w->deleteLater();
                const QDBusMessage reply = w->reply();
                if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
                    desktop_portal_log()->debug("the settings portal gave no {} ({})",
                                                key.toStdString(), reply.errorName().toStdString());
                    return;
                }
                // Set before take(), so that the owner is already known when changed() is emitted.
                portal_owner_ = reply.service();
                take(key, reply.arguments().constFirst());
            });
}

void DesktopPortal::on_setting_changed(const QString& ns, const QString& key,
                                       const QDBusMessage& message) {
    if (portal_owner_.isEmpty() || message.service() != portal_owner_) {
        desktop_portal_log()->debug("a settings change from {} was ignored: it isn't the portal",
                                    message.service().toStdString());
        return;
    }
    // The size is checked before at(2), which requires a valid index.
    if (ns == appearance && message.arguments().size() >= 3)
        take(key, message.arguments().at(2));
}

// Stores before emitting, so a slot on changed() reads the new value. An equal value or an unknown
// key returns early, and a reply that brings both keys can emit twice, once for each.
void DesktopPortal::take(const QString& key, const QVariant& value) {
    if (key == scheme_key) {
        const int scheme = portal_color_scheme(value);
        if (scheme == scheme_)
            return;
        scheme_ = scheme;
    } else if (key == accent_key) {
        const QColor accent = portal_accent_color(value);
        if (accent == accent_)
            return;
        accent_ = accent;
    } else {
        return;
    }
    emit changed();
}

} // namespace tarnik::ui
