#pragma once
// Reads the desktop's colour scheme and accent colour from the XDG desktop
// settings portal (namespace "org.freedesktop.appearance") and follows its
// changes. Every D-Bus call is asynchronous, so the interface thread never
// waits for the portal; until one answers (or when none does) the scheme is
// unknown and there is no accent.

#include <QColor>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QObject>

class QDBusPendingCallWatcher;

namespace tarnik::ui {

class DesktopPortal : public QObject {
    Q_OBJECT

public:
    // Asks the portal on the session bus at once.
    explicit DesktopPortal(QObject* parent = nullptr);

    // 0 unknown (or no preference), 1 dark, 2 light.
    int color_scheme() const { return scheme_; }
    // Fully transparent when the desktop gives no accent.
    QColor accent() const { return accent_; }

signals:
    void changed();

private slots:
    // The value is the message's third argument: QtDBus cannot hand a slot
    // a variant argument directly.
    void on_setting_changed(const QString& ns, const QString& key, const QDBusMessage& message);

private:
    void read_all();
    void read_one(const QString& key);
    void take(const QString& key, const QVariant& value);

    // The unique bus name of the portal that answered the reads.
    QString portal_owner_;
    int scheme_ = 0;
    QColor accent_ = QColor(0, 0, 0, 0);
};

// The portal's values, as the portal sends them (possibly wrapped in
// variants): "color-scheme" is a uint, "accent-color" a (ddd) in 0..1.
int portal_color_scheme(const QVariant& value);
QColor portal_accent_color(const QVariant& value);

} // namespace tarnik::ui
