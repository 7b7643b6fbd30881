#pragma once
// SteamBridge: the download and mod-fix bar above the Servers list. The
// window shell reserves the bar's height and hands it Escape and Return;
// the bridge adds the bar's rows and figures.

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace tarnik::ui {

class SteamBridge : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // The bar's state; 0 or less while the bar is hidden.
    Q_PROPERTY(int fix_bar_state MEMBER fix_bar_state_ NOTIFY fix_bar_state_changed)
    // The bar's height while it shows.
    Q_PROPERTY(double bar_height MEMBER bar_height_ NOTIFY bar_height_changed)

public:
    explicit SteamBridge(QObject* parent = nullptr) : QObject(parent) {}

signals:
    void fix_bar_state_changed();
    void bar_height_changed();
    // One of the bar's actions (Escape sends 0 or 4, Return 3).
    void fix_bar_action(int action);

private:
    int fix_bar_state_ = 0;
    double bar_height_ = 0;
};

} // namespace tarnik::ui
