#pragma once
// DiscoverColumns: the Discover list's column geometry, which its heads,
// rows and cards share. The Discover screen writes the list's width, which
// optional column pairs show and the row height; the name column takes
// what the other columns leave.

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace tarnik::ui {

// At least 140 px; the list's fixed columns take 132, 92 and 72 px, Map and
// Mods 96 + 64 px and Wiped and Next reboot 96 + 108 px while shown.
double discover_name_width(double list_width, bool show_map_mods, bool show_wipe_reboot);

class DiscoverColumns : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(double name_width READ name_width NOTIFY name_width_changed)
    Q_PROPERTY(double list_width READ list_width WRITE set_list_width NOTIFY list_width_changed)
    Q_PROPERTY(
        bool show_map_mods READ show_map_mods WRITE set_show_map_mods NOTIFY show_map_mods_changed)
    Q_PROPERTY(bool show_wipe_reboot READ show_wipe_reboot WRITE set_show_wipe_reboot NOTIFY
                   show_wipe_reboot_changed)
    Q_PROPERTY(double row_height MEMBER row_height_ NOTIFY row_height_changed)

public:
    explicit DiscoverColumns(QObject* parent = nullptr) : QObject(parent) {}

    double name_width() const {
        return discover_name_width(list_width_, show_map_mods_, show_wipe_reboot_);
    }
    double list_width() const { return list_width_; }
    void set_list_width(double w);
    bool show_map_mods() const { return show_map_mods_; }
    void set_show_map_mods(bool on);
    bool show_wipe_reboot() const { return show_wipe_reboot_; }
    void set_show_wipe_reboot(bool on);

signals:
    void name_width_changed();
    void list_width_changed();
    void show_map_mods_changed();
    void show_wipe_reboot_changed();
    void row_height_changed();

private:
    double list_width_ = 0;
    bool show_map_mods_ = true;
    bool show_wipe_reboot_ = true;
    double row_height_ = 40;
};

} // namespace tarnik::ui
