#pragma once
// ModsColumns: the Mods list's column geometry, shared by its column heads
// and its rows so that every cell sits under its head. The list publishes
// its width and the window's width flags; the name column takes what the
// fixed columns leave.

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace tarnik::ui {

// The Mod column's width: what Status 156, Size 88 and Servers 76 px leave
// (and Installed 112, Workshop 112 and Last used 108 px while `wide`); at
// most 440 px while `very_wide`, and never under 120 px, so a narrow list
// keeps a readable name and lets its columns run past its right edge.
double mods_name_width(double list_width, bool wide, bool very_wide);

class ModsColumns : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(double list_width READ list_width NOTIFY list_width_changed)
    // The window is wider than 1100 px: the three date columns exist.
    Q_PROPERTY(bool wide READ wide NOTIFY wide_changed)
    // Wider than 1500 px: the Mod column stops at its cap.
    Q_PROPERTY(bool very_wide READ very_wide NOTIFY very_wide_changed)
    Q_PROPERTY(double name_width READ name_width NOTIFY name_width_changed)
    // Every column's width together: wider than the list when the Mod column
    // keeps its least width.
    Q_PROPERTY(double columns_width READ columns_width NOTIFY columns_width_changed)
    Q_PROPERTY(double row_height READ row_height CONSTANT)
    Q_PROPERTY(double head_height READ head_height CONSTANT)
    Q_PROPERTY(double status_width READ status_width CONSTANT)
    Q_PROPERTY(double size_width READ size_width CONSTANT)
    Q_PROPERTY(double servers_width READ servers_width CONSTANT)
    // 0 while the list isn't wide.
    Q_PROPERTY(double installed_width READ installed_width NOTIFY wide_changed)
    Q_PROPERTY(double workshop_width READ workshop_width NOTIFY wide_changed)
    Q_PROPERTY(double last_used_width READ last_used_width NOTIFY wide_changed)

public:
    explicit ModsColumns(QObject* parent = nullptr) : QObject(parent) {}

    double list_width() const { return list_width_; }
    bool wide() const { return wide_; }
    bool very_wide() const { return very_wide_; }
    double name_width() const { return mods_name_width(list_width_, wide_, very_wide_); }
    double columns_width() const {
        return status_width() + name_width() + size_width() + installed_width() + workshop_width() +
               servers_width() + last_used_width();
    }
    static double row_height() { return 40; }
    static double head_height() { return 28; }
    static double status_width() { return 156; }
    static double size_width() { return 88; }
    static double servers_width() { return 76; }
    double installed_width() const { return wide_ ? 112 : 0; }
    double workshop_width() const { return wide_ ? 112 : 0; }
    double last_used_width() const { return wide_ ? 108 : 0; }

    // The list's width and the window's width flags, all at once.
    Q_INVOKABLE void publish_mods_layout(double list_width, bool wide, bool very_wide);

signals:
    void list_width_changed();
    void wide_changed();
    void very_wide_changed();
    void name_width_changed();
    void columns_width_changed();

private:
    double list_width_ = 0;
    bool wide_ = true;
    bool very_wide_ = false;
};

} // namespace tarnik::ui
