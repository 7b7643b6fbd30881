#pragma once
// Shell: the main window's own state and requests that the program and the
// screens share: the page shown and the one way to change it, and what the
// title bar and the resize zones ask of the window. Each window has its own.
//
// Changing the page closes the popup menus of the page being left
// (`leaving_page`), records the page, tells the program (its page callback)
// and moves the keyboard onto the new page (`page_entered`); the window's
// QML does the closing and the focusing, because the menus and the focus
// targets are its own.

#include "ui/bridge/enums/shell_enums.hpp"
#include "ui/bridge/typed_property.hpp"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <memory>

class QQuickWindow;

namespace tarnik::ui {

// What the program does with the window's page and close requests.
class ShellActions {
public:
    virtual ~ShellActions() = default;
    // The page callback: `page` is now shown.
    virtual void page_shown(Page page) = 0;
    // The window manager or the title bar asked to close the window: hide
    // it to the tray or end the event loop.
    virtual void close_window() = 0;
};

class Shell : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // The page shown; any number outside Page shows no screen.
    TARNIK_POSTED(tarnik::ui::page_enum::Page, page, tarnik::ui::page_enum::Page::Servers)

public:
    explicit Shell(QObject* parent = nullptr) : QObject(parent) {}

    void set_actions(std::shared_ptr<ShellActions> actions);
    // The window the title bar's requests act on.
    void set_window(QQuickWindow* window);

    Q_INVOKABLE void go_to_page(tarnik::ui::page_enum::Page page);
    Q_INVOKABLE void minimise_window();
    // Maximises the window, or restores it when it is maximised.
    Q_INVOKABLE void toggle_maximised();
    Q_INVOKABLE void close_window();
    // Lets the window system resize the window from the zone; false when
    // the platform can't (the off-screen platform can't).
    Q_INVOKABLE bool start_resize(tarnik::ui::resize_zone_enum::ResizeZone zone);

signals:
    void leaving_page();
    void page_entered();

private:
    QPointer<QQuickWindow> window_;
    std::shared_ptr<ShellActions> actions_;
};

// The Qt edges that a resize zone drags; a number outside ResizeZone counts
// as the top-left corner.
Qt::Edges resize_zone_edges(ResizeZone zone);

} // namespace tarnik::ui
