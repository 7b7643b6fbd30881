#pragma once
// TableColumns: the saved-server table's optional column pairs and the width
// left for its flexible server-name column.

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace tarnik::ui {

// At least 140 px; the table's fixed columns take 132, 92 and 72 px, Map and
// Mods 96 + 64 px and Wiped and Next reboot 96 + 108 px while shown.
float table_name_width(double table_width, bool show_map_and_mods, bool show_wipe_and_reboot);

class TableColumns : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(double name_width READ name_width NOTIFY name_width_changed)
    Q_PROPERTY(double table_width READ table_width WRITE set_table_width NOTIFY table_width_changed)
    Q_PROPERTY(bool show_map_and_mods READ show_map_and_mods WRITE set_show_map_and_mods NOTIFY
                   show_map_and_mods_changed)
    Q_PROPERTY(bool show_wipe_and_reboot READ show_wipe_and_reboot WRITE set_show_wipe_and_reboot
                   NOTIFY show_wipe_and_reboot_changed)
    Q_PROPERTY(double row_length MEMBER row_length_ NOTIFY row_length_changed)

public:
    explicit TableColumns(QObject* parent = nullptr) : QObject(parent) {}

    double name_width() const {
        return table_name_width(table_width_, show_map_and_mods_, show_wipe_and_reboot_);
    }
    double table_width() const { return table_width_; }
    void set_table_width(double w);
    bool show_map_and_mods() const { return show_map_and_mods_; }
    void set_show_map_and_mods(bool on);
    bool show_wipe_and_reboot() const { return show_wipe_and_reboot_; }
    void set_show_wipe_and_reboot(bool on);

signals:
    void name_width_changed();
    void table_width_changed();
    void show_map_and_mods_changed();
    void show_wipe_and_reboot_changed();
    void row_length_changed();

private:
    double table_width_ = 0;
    bool show_map_and_mods_ = true;
    bool show_wipe_and_reboot_ = true;
    double row_length_ = 40;
};

} // namespace tarnik::ui
