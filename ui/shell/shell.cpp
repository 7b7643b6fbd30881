/*
 * Passes the interface's commands on to the ShellActions object and the window, both set from
 * outside. A command whose target isn't set does nothing, except that a page change still goes
 * ahead without the actions.
 */
#include "ui/shell/shell.hpp"

#include "ui/shell/window_control.hpp"

#include <QQuickWindow>

namespace tarnik::ui {

void Shell::set_actions(std::shared_ptr<ShellActions> actions) {
    actions_ = std::move(actions);
}

void Shell::set_window(QQuickWindow* window) {
    window_ = window;
}

void Shell::go_to_page(Page page) {
    // Sent before post_page() is called, so listeners can still finish work for the old page.
    emit leaving_page();
    // The program hears of the page before the screen reacts to it, so that
    // what the page asks for on arrival follows the page change.
    if (actions_)
        actions_->page_shown(page);
    post_page(page);
    emit page_entered();
}

void Shell::minimise_window() {
    if (window_)
        window_->showMinimized();
}

void Shell::toggle_maximised() {
    if (!window_)
        return;
    // The states are flags that can be combined, so this tests the one bit and not equality.
    if (window_->windowStates() & Qt::WindowMaximized)
        window_->showNormal();
    else
        window_->showMaximized();
}

void Shell::close_window() {
    if (actions_)
        actions_->close_window();
}

bool Shell::start_resize(ResizeZone zone) {
    // Without a window this is false and no resize is tried.
    return window_ && start_system_resize(*window_, resize_zone_edges(zone));
}

Qt::Edges resize_zone_edges(ResizeZone zone) {
    switch (zone) {
    case ResizeZone::Top:
        return Qt::TopEdge;
    case ResizeZone::TopRight:
        return Qt::TopEdge | Qt::RightEdge;
    case ResizeZone::Right:
        return Qt::RightEdge;
    case ResizeZone::BottomRight:
        return Qt::BottomEdge | Qt::RightEdge;
    case ResizeZone::Bottom:
        return Qt::BottomEdge;
    case ResizeZone::BottomLeft:
        return Qt::BottomEdge | Qt::LeftEdge;
    case ResizeZone::Left:
        return Qt::LeftEdge;
    // Takes the top left corner, along with any value not listed above.
    default:
        return Qt::TopEdge | Qt::LeftEdge;
    }
}

} // namespace tarnik::ui
