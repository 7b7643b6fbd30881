#pragma once
// StatusBarBridge: the status bar of mod downloads and mod fixes: one row per
// mod, the bar's summary record and whether its details are open.

#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace tarnik::ui {

class StatusBarBridge : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool bar_details_open MEMBER bar_details_open_ NOTIFY bar_details_open_changed)
    // A RecordListModel of download rows (name, size_text, percent, reason,
    // state, started).
    Q_PROPERTY(QObject* download_rows MEMBER download_rows_ NOTIFY download_rows_changed)
    // The bar's summary: current_name, free_place, free_text, fix_subject,
    // needed_text, finished_note, current_index, percent, updated_count,
    // failed_count, phase, overall_percent, steam_wait, total, no_subject,
    // short_of_space.
    Q_PROPERTY(QVariantMap status_bar MEMBER status_bar_ NOTIFY status_bar_changed)

public:
    explicit StatusBarBridge(QObject* parent = nullptr) : QObject(parent) {}

signals:
    void bar_details_open_changed();
    void download_rows_changed();
    void status_bar_changed();
    // The answer to the Steam-wait question (0 to 4).
    void steam_wait_choice(int choice);

private:
    bool bar_details_open_ = false;
    QObject* download_rows_ = nullptr;
    QVariantMap status_bar_;
};

} // namespace tarnik::ui
