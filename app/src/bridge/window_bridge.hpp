#pragma once
// The interface bridge of one main window, made by the start-up code on the
// interface thread right after the window:
//
//     auto bridge = std::make_unique<tarnik::app::WindowBridge>(window);
//     ListPosts posts = bridge->list_posts(tarnik::log::get("tarnik_app_list::service"));
//     ... spawn the list service with `posts` ...
//     bridge->install_list_callbacks(list_sender);
//     bridge->install_app_callbacks({...});
//     bridge->install_window_callbacks([&] { hide_to_tray_or_quit(); });
//
// Callbacks reach the services through each global's actions (a QML call of
// `ListBridge.refresh_all()` ends in one ListCommand on the list's channel);
// posts set the globals through their typed setters.
//     app.exec();
//     bridge->close();   // later posts are refused and logged
//
// It owns the queue into the interface thread and the window sides that
// the posts land in; services hold only weak handles of those.

#include "app/src/bridge/notices.hpp"
#include "app/src/list/bridge/list_window_bridge.hpp"
#include "app/src/list/list_window.hpp"
#include "app/src/list_inbox/command.hpp"
#include "app/src/services/app_window.hpp"
#include "app/src/services/list_news.hpp"
#include "rt/src/channel.hpp"
#include "rt/src/news.hpp"

#include <functional>
#include <memory>

class QObject;

namespace tarnik::ui {
class MainWindow;
}

namespace tarnik::app {

class QtPostQueue;
// The way to the launch service (app/src/launch/command.hpp).
struct LaunchLink;

// What each App, Mc and TrayBridge callback sends to its service; an empty
// one does nothing. Each closure holds its own clone of the sender it needs
// and drops the command silently when the service has gone.
struct AppCallbacks {
    std::function<void()> dismiss_crash;             // MaintenanceCommand DismissCrash
    std::function<void()> notice_restart_and_update; // UpdatesCommand RestartAndUpdate
    std::function<void()> load_last_session;         // MaintenanceCommand LoadLastSession
    std::function<void()> check_now;                 // ModcheckCommand 2
    std::function<void()> look_for_steam;            // ModcheckCommand 3
    std::function<void()> get_steam;                 // ModcheckCommand 4
    std::function<void()> tray_quit;                 // TrayCommand 7
};

class WindowBridge {
public:
    explicit WindowBridge(std::shared_ptr<ui::MainWindow> window,
                          std::shared_ptr<NoticeTimers> timers = qt_notice_timers(),
                          FrameTiming frame_timing = {});
    ~WindowBridge();
    WindowBridge(const WindowBridge&) = delete;
    WindowBridge& operator=(const WindowBridge&) = delete;

    std::shared_ptr<PostQueue> queue() const;
    ListPosts list_posts(std::shared_ptr<spdlog::logger> log) const;
    AppPosts app_posts(std::shared_ptr<spdlog::logger> log) const;

    // The list's globals; the launch line's Cancel goes to the launch
    // service.
    void install_list_callbacks(const rt::Sender<ListCommand>& list,
                                std::shared_ptr<const LaunchLink> launch);
    // The window's page callback: each page shown becomes news.
    void install_page_callback(rt::NewsSender<PageShown> pages);
    void install_app_callbacks(AppCallbacks callbacks);
    // The title bar's close button and the window manager's close request:
    // the window never closes on its own; `close_requested` hides it to the
    // tray or ends the loop.
    void install_window_callbacks(std::function<void()> close_requested);

    // Refuses every later post (logged by its poster) and drops the
    // waiting ones. Interface thread.
    void close();

private:
    struct ShellSide;

    std::shared_ptr<ui::MainWindow> window_;
    std::shared_ptr<ShellSide> shell_;
    std::shared_ptr<QtPostQueue> queue_;
    std::shared_ptr<Notices> notices_;
    std::shared_ptr<ListWindowBridge> list_;
    std::shared_ptr<AppWindow> app_;
    std::unique_ptr<QObject> close_filter_;
};

} // namespace tarnik::app
