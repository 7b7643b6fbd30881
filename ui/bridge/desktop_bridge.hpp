#pragma once
// DesktopBridge: the layout figures the saved-server table and cards are
// laid out with. The main window publishes them whenever its size or the
// docked inspector changes.

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace tarnik::ui {

class DesktopBridge : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // The width left to the table and cards.
    Q_PROPERTY(double list_width MEMBER list_width_ NOTIFY list_width_changed)
    // The window is wider than 1500, 1300 and 1100 px.
    Q_PROPERTY(bool wide_1500 MEMBER wide_1500_ NOTIFY wide_1500_changed)
    Q_PROPERTY(bool wide_1300 MEMBER wide_1300_ NOTIFY wide_1300_changed)
    Q_PROPERTY(bool wide_1100 MEMBER wide_1100_ NOTIFY wide_1100_changed)
    // One table row's height.
    Q_PROPERTY(double row_height MEMBER row_height_ NOTIFY row_height_changed)

public:
    explicit DesktopBridge(QObject* parent = nullptr) : QObject(parent) {}

signals:
    void list_width_changed();
    void wide_1500_changed();
    void wide_1300_changed();
    void wide_1100_changed();
    void row_height_changed();

private:
    double list_width_ = 0;
    bool wide_1500_ = false;
    bool wide_1300_ = false;
    bool wide_1100_ = false;
    double row_height_ = 40;
};

} // namespace tarnik::ui
