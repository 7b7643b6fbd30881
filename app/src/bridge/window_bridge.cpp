#include "app/src/bridge/window_bridge.hpp"

#include "app/src/bridge/app_window_bridge.hpp"
#include "app/src/bridge/callbacks.hpp"
#include "app/src/bridge/list_callbacks.hpp"
#include "app/src/bridge/post_queue.hpp"
#include "ui/bridge/tray_bridge.hpp"
#include "ui/shell/main_window.hpp"
#include "ui/words/app_global.hpp"
#include "ui/words/mc.hpp"

#include <QEvent>
#include <QQuickWindow>

namespace tarnik::app {

namespace {

// Turns the window manager's close request into `close_requested` and
// keeps the window open.
class CloseFilter final : public QObject {
public:
    explicit CloseFilter(std::function<void()> fn) : fn_(std::move(fn)) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Close)
            return QObject::eventFilter(watched, event);
        event->ignore();
        if (fn_)
            fn_();
        return true;
    }

private:
    std::function<void()> fn_;
};

std::function<void()> or_nothing(std::function<void()> fn) {
    if (fn)
        return fn;
    return [] {};
}

} // namespace

WindowBridge::WindowBridge(std::shared_ptr<ui::MainWindow> window,
                           std::shared_ptr<NoticeTimers> timers, FrameTiming frame_timing)
    : window_(std::move(window)), queue_(std::make_shared<QtPostQueue>()),
      notices_(std::make_shared<Notices>(window_->global<ui::App>(), std::move(timers))),
      list_(std::make_shared<ListWindowBridge>(window_, notices_, std::move(frame_timing))),
      app_(std::make_shared<AppWindowBridge>(window_, notices_)) {}

WindowBridge::~WindowBridge() {
    close();
    if (close_filter_ && window_->window())
        window_->window()->removeEventFilter(close_filter_.get());
}

void WindowBridge::close() {
    queue_->close();
}

std::shared_ptr<PostQueue> WindowBridge::queue() const {
    return queue_;
}

ListPosts WindowBridge::list_posts(std::shared_ptr<spdlog::logger> log) const {
    return make_window_posts<ListWindow>(queue_, list_, std::move(log));
}

AppPosts WindowBridge::app_posts(std::shared_ptr<spdlog::logger> log) const {
    return make_window_posts<AppWindow>(queue_, app_, std::move(log));
}

void WindowBridge::install_list_callbacks(const rt::Sender<ListCommand>& list) {
    app::install_list_callbacks(*window_, list);
}

void WindowBridge::install_app_callbacks(AppCallbacks c) {
    QObject* app = window_->global<ui::App>();
    on_void(app, "dismiss_crash", or_nothing(std::move(c.dismiss_crash)));
    on_void(app, "notice_restart_and_update", or_nothing(std::move(c.notice_restart_and_update)));
    std::weak_ptr<ui::MainWindow> weak = window_;
    on_void(app, "show_crash_details", [weak, load = or_nothing(std::move(c.load_last_session))] {
        load();
        // The Maintenance page opens even when the service has gone.
        if (auto w = weak.lock())
            w->go_to_page(7);
    });
    QObject* mc = window_->global<ui::Mc>();
    on_void(mc, "check_now", or_nothing(std::move(c.check_now)));
    on_void(mc, "look_for_steam", or_nothing(std::move(c.look_for_steam)));
    on_void(mc, "get_steam", or_nothing(std::move(c.get_steam)));
    on_void(window_->global<ui::TrayBridge>(), "quit_anyway", or_nothing(std::move(c.tray_quit)));
}

void WindowBridge::install_window_callbacks(std::function<void()> close_requested) {
    QQuickWindow* win = window_->window();
    std::weak_ptr<ui::MainWindow> weak = window_;
    on_void(win, "minimise_requested", [weak] {
        if (auto w = weak.lock())
            w->minimise();
    });
    on_void(win, "toggle_maximised", [weak] {
        if (auto w = weak.lock())
            w->toggle_maximised();
    });
    on_int(win, "start_resize", [weak](int zone) {
        if (auto w = weak.lock())
            w->start_resize_from_zone(zone);
    });
    auto handler = std::make_shared<std::function<void()>>(or_nothing(std::move(close_requested)));
    on_void(win, "close_requested", [weak, handler] {
        if (weak.lock())
            (*handler)();
    });
    if (close_filter_)
        win->removeEventFilter(close_filter_.get());
    close_filter_ = std::make_unique<CloseFilter>([weak, handler] {
        if (weak.lock())
            (*handler)();
    });
    win->installEventFilter(close_filter_.get());
}

} // namespace tarnik::app
