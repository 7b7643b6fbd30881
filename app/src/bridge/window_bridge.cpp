/*
 * Connects one main window with the services, in both directions. Posts from the services go
 * through a queue to the window sides held here; user actions go the other way, from the window's
 * globals through small action objects into the callbacks that the install methods are given. The
 * constructor builds the shared parts and registers the shell's actions, whose callbacks stay
 * empty until they are installed. Closing the queue ends the posts and leaves the installed
 * callbacks in place.
 */
#include "app/src/bridge/window_bridge.hpp"

#include "app/src/bridge/app_window_bridge.hpp"
#include "app/src/bridge/post_queue.hpp"
#include "app/src/list/bridge/list_actions.hpp"
#include "rt/src/log.hpp"
#include "ui/bridge/tray_bridge.hpp"
#include "ui/shell/main_window.hpp"
#include "ui/shell/shell.hpp"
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
        // Other events take the base class's answer, which lets them go on to the window.
        if (event->type() != QEvent::Close)
            return QObject::eventFilter(watched, event);
        // Both steps are needed: ignore() tells Qt that the close was not accepted, and returning
        // true keeps the event from the window's own handler.
        event->ignore();
        if (fn_)
            fn_();
        return true;
    }

private:
    std::function<void()> fn_;
};

// Calling an empty std::function throws, so an empty one is swapped for a lambda that does
// nothing. The action classes below can then call their members without a test.
std::function<void()> or_nothing(std::function<void()> fn) {
    if (fn)
        return fn;
    return [] {};
}

class AppSend final : public ui::AppActions {
public:
    AppSend(std::function<void()> dismiss, std::function<void()> restart,
            std::function<void()> details)
        : dismiss_(or_nothing(std::move(dismiss))), restart_(or_nothing(std::move(restart))),
          details_(or_nothing(std::move(details))) {}
    void dismiss_crash() override { dismiss_(); }
    void notice_restart_and_update() override { restart_(); }
    void show_crash_details() override { details_(); }

private:
    std::function<void()> dismiss_, restart_, details_;
};

class McSend final : public ui::McActions {
public:
    McSend(std::function<void()> check, std::function<void()> look, std::function<void()> get)
        : check_(or_nothing(std::move(check))), look_(or_nothing(std::move(look))),
          get_(or_nothing(std::move(get))) {}
    void check_now() override { check_(); }
    void look_for_steam() override { look_(); }
    void get_steam() override { get_(); }

private:
    std::function<void()> check_, look_, get_;
};

class TraySend final : public ui::TrayActions {
public:
    explicit TraySend(std::function<void()> quit) : quit_(or_nothing(std::move(quit))) {}
    void quit_anyway() override { quit_(); }

private:
    std::function<void()> quit_;
};

} // namespace

// The window's page callback and close request, installed by the list's and
// the window's callbacks in turn.
struct WindowBridge::ShellSide final : ui::ShellActions {
    std::function<void(ui::Page)> page;
    std::function<void()> close;

    // Both callbacks start empty and are set later by the install methods, so each is tested at
    // the call; a page shown before that is dropped here.
    void page_shown(ui::Page shown) override {
        if (page)
            page(shown);
    }
    void close_window() override {
        if (close)
            close();
    }
};

// Members are initialised in the order the header declares them, and later ones use earlier ones:
// notices_ needs window_, and list_ and app_ need both. The window must not be null, and since the
// parameter is moved from, the rest reads window_.
WindowBridge::WindowBridge(std::shared_ptr<ui::MainWindow> window,
                           std::shared_ptr<NoticeTimers> timers, FrameTiming frame_timing)
    : window_(std::move(window)), shell_(std::make_shared<ShellSide>()),
      queue_(std::make_shared<QtPostQueue>()),
      notices_(std::make_shared<Notices>(window_->global<ui::App>(), std::move(timers))),
      list_(std::make_shared<ListWindowBridge>(window_, notices_, std::move(frame_timing))),
      app_(std::make_shared<AppWindowBridge>(window_, notices_)) {
    if (auto* shell = window_->global<ui::Shell>())
        shell->set_actions(shell_);
}

WindowBridge::~WindowBridge() {
    // Runs again after an explicit close(), so closing the queue must bear a second call.
    close();
    // There may be no filter yet, or no QQuickWindow left to take it from.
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
    // The template argument names the interface ListWindow, while list_ is held as the concrete
    // ListWindowBridge.
    return make_window_posts<ListWindow>(queue_, list_, std::move(log));
}

AppPosts WindowBridge::app_posts(std::shared_ptr<spdlog::logger> log) const {
    return make_window_posts<AppWindow>(queue_, app_, std::move(log));
}

void WindowBridge::install_list_callbacks(const rt::Sender<ListCommand>& list,
                                          std::shared_ptr<const LaunchLink> launch) {
    install_list_actions(*window_, list, std::move(launch));
}

void WindowBridge::install_page_callback(rt::NewsSender<PageShown> pages) {
    // Whoever follows the pages (Discover, the Mods screen) hears of each;
    // a page nobody follows is no fault.
    shell_->page = [pages = std::move(pages)](ui::Page page) { pages.send(PageShown{page}); };
}

void WindowBridge::install_app_callbacks(AppCallbacks c) {
    // The closure ends up in actions set on a global of this same window, so a strong pointer here
    // could keep the window alive through itself.
    std::weak_ptr<ui::MainWindow> weak = window_;
    auto details = [weak, load = or_nothing(std::move(c.load_last_session))] {
        // The load request goes out before the page changes. An empty load_last_session still
        // opens the page, because or_nothing has replaced it.
        load();
        // The Maintenance page opens even when the service has gone.
        if (auto w = weak.lock())
            w->go_to_page(static_cast<int>(ui::Page::Maintenance));
    };
    // App, Mc and TrayBridge are used without a null test, so the window must provide all three.
    window_->global<ui::App>()->set_actions(std::make_shared<AppSend>(
        std::move(c.dismiss_crash), std::move(c.notice_restart_and_update), std::move(details)));
    window_->global<ui::Mc>()->set_actions(std::make_shared<McSend>(
        std::move(c.check_now), std::move(c.look_for_steam), std::move(c.get_steam)));
    window_->global<ui::TrayBridge>()->set_actions(
        std::make_shared<TraySend>(std::move(c.tray_quit)));
}

void WindowBridge::install_window_callbacks(std::function<void()> close_requested) {
    QQuickWindow* win = window_->window();
    std::weak_ptr<ui::MainWindow> weak = window_;
    // Shared by the title bar's path through ShellSide and the window manager's path through
    // CloseFilter, so both run the same callable with the same captured state.
    auto handler = std::make_shared<std::function<void()>>(or_nothing(std::move(close_requested)));
    shell_->close = [weak, handler] {
        if (weak.lock())
            (*handler)();
    };
    // On a repeated call the old filter is taken off the window before the assignment below
    // destroys it. The window must already have its QQuickWindow here.
    if (close_filter_)
        win->removeEventFilter(close_filter_.get());
    close_filter_ = std::make_unique<CloseFilter>([weak, handler] {
        if (weak.lock())
            (*handler)();
    });
    win->installEventFilter(close_filter_.get());
}

} // namespace tarnik::app
