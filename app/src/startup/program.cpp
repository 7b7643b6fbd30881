#include "app/src/startup/program.hpp"

#include "app/src/bridge/window_bridge.hpp"
#include "app/src/launch/command.hpp"
#include "app/src/logging/logging.hpp"
#include "app/src/maintenance/command.hpp"
#include "app/src/metrics/metrics_log.hpp"
#include "app/src/mods/mods_startup.hpp"
#include "app/src/process/relaunch.hpp"
#include "app/src/process/shell_flags.hpp"
#include "app/src/process/single_instance.hpp"
#include "app/src/process/start_link.hpp"
#include "app/src/process/start_options.hpp"
#include "app/src/process/web_settings.hpp"
#include "app/src/startup/display_loss.hpp"
#include "app/src/startup/forward_tasks.hpp"
#include "app/src/startup/scroll_bench_window.hpp"
#include "app/src/startup/service_starts.hpp"
#include "app/src/startup/snapshot_runner.hpp"
#include "app/src/startup/stop_signals.hpp"
#include "app/src/startup/version.hpp"
#include "app/src/startup/window_close.hpp"
#include "app/src/updates/apply.hpp"
#include "app/src/updates/apply_step.hpp"
#include "app/src/updates/command.hpp"
#include "app/src/updates/download_folder.hpp"
#include "app/src/updates/folder_lock.hpp"
#include "app/src/updates/start_answer.hpp"
#include "app/src/updates/start_check.hpp"
#include "app/src/updates/start_image.hpp"
#include "app/src/updates/start_record.hpp"
#include "app/src/updates/start_step.hpp"
#include "app/src/updates/update_jobs.hpp"
#include "app/src/updates/update_log.hpp"
#include "app/src/updates/waiting_install.hpp"
#include "app/src/view/country.hpp"
#include "db/src/paths.hpp"
#include "db/src/service.hpp"
#include "rt/src/cancel.hpp"
#include "rt/src/child_process.hpp"
#include "rt/src/log.hpp"
#include "rt/src/runtime.hpp"
#include "ui/bridge/list_view_bridge.hpp"
#include "ui/bridge/settings_bridge.hpp"
#include "ui/shell/main_window.hpp"
#include "ui/shell/overlay_child.hpp"
#include "ui/shell/qml_messages.hpp"
#include "ui/shell/window_control.hpp"
#include "ui/src/ui_module.hpp"
#include "ui/table/flag_picture.hpp"
#include "ui/theme/window_theme.hpp"
#include "ui/words/app_global.hpp"

#include <QApplication>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QSocketNotifier>
#include <QTimer>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/use_future.hpp>
#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <thread>
#include <unistd.h>
#include <utility>

namespace tarnik::app {

namespace {

using Clock = std::chrono::steady_clock;

// How long the shutdown waits for each kind of work to end once the
// shutdown token is cancelled: the services, the database threads and the
// blocking work. They end in milliseconds; the limit is for a hang.
constexpr std::chrono::seconds shutdown_limit{5};

const std::shared_ptr<spdlog::logger>& program_log() {
    static const auto log = tarnik::log::get("tarnik");
    return log;
}

// The start acts on a stop: from here the end is in order.
void say_stop() {
    ending_in_order();
    program_log()->info("the program ends in order on {}", stop_signal_name(stop_signal()));
}

// The event loop's end on a stop signal, including one that came before
// the loop ran (its byte waits in the pipe).
std::unique_ptr<QSocketNotifier> watch_stop_signals(QGuiApplication& app) {
    const int pipe = stop_signal_pipe();
    if (pipe < 0)
        return nullptr;
    auto notifier = std::make_unique<QSocketNotifier>(pipe, QSocketNotifier::Read);
    QObject::connect(notifier.get(), &QSocketNotifier::activated, &app, [&app, pipe] {
        char buf[16];
        while (::read(pipe, buf, sizeof buf) > 0) {
        }
        say_stop();
        app.quit();
    });
    return notifier;
}

// A display that goes away (a logout that closes it under a session in the
// tray) would have Qt's platform call exit(1), and exit() destroy the static
// data under service threads still at work. The program ends first: in
// order on the window's thread once its event loop runs, otherwise with the
// least that any thread may do (the instance's socket goes, the log is
// written out); then the process ends without those destructors.
std::atomic<bool> g_in_event_loop{false};
std::thread::id g_window_thread;
std::function<void()> g_end_in_order;

void end_on_display_lost(const std::function<void()>& end_at_once) {
    if (g_in_event_loop.load() && std::this_thread::get_id() == g_window_thread) {
        program_log()->warn("the display went away, so the program ends in order");
        g_end_in_order();
    } else {
        program_log()->warn("the display went away, so the program ends at once");
        end_at_once();
    }
    std::fflush(nullptr);
    std::_Exit(1);
}

// The built-in country flags, decoded once at start in table order; a
// flag's index is its country code's place in that order.
std::vector<QImage> g_flags;

QImage flag_image(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= g_flags.size())
        return {};
    return g_flags[static_cast<std::size_t>(index)];
}

std::int64_t now_unix_ms() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// The folders of this run: --data names all of them, otherwise the usual
// ones after the location note.
Result<db::StartPaths, std::string> fix_folders(const StartOptions& opts, rt::Runtime& runtime) {
    if (opts.data_folder) {
        // Made absolute so that the same folder is the same instance
        // whatever the working folder of the start.
        std::error_code ec;
        auto dir = std::filesystem::absolute(*opts.data_folder, ec).lexically_normal();
        if (ec)
            return err("the folder " + opts.data_folder->string() +
                       " can't be used: " + ec.message());
        if (dir.has_filename() == false && dir.has_parent_path())
            dir = dir.parent_path(); // no trailing separator
        set_data_folder_from_command_line(true);
        db::StartPaths s;
        s.paths = db::DataPaths{dir, dir, dir, dir / "takeover"};
        return s;
    }
    auto find = [](const std::filesystem::path& home)
        -> Result<std::optional<db::PreviousDatabase>, std::string> {
        return db::find_previous_database(home);
    };
    auto chosen = boost::asio::co_spawn(runtime.executor(), db::choose_data_folder(find),
                                        boost::asio::use_future);
    return chosen.get();
}

// Says something that ends or changes this start on standard error and in
// the log at error, for the one who started it from a terminal and for the
// log read afterwards.
void say_error(const std::shared_ptr<spdlog::logger>& log, const std::string& text) {
    log->error("{}", text);
    std::fprintf(stderr, "%s\n", text.c_str());
}

// This start's link, or none after saying why the one it was given can't
// be used.
std::optional<StartLink> usable_start_link(const std::vector<std::string>& args) {
    auto link = read_start_link(args);
    if (link)
        return *link;
    say_error(tarnik::log::get("tarnik::tnk"),
              "this start's link can't be used, so it is left out: " + link.error());
    return std::nullopt;
}

// How a start ends at the single-instance step when it isn't the primary.
enum class NotPrimary {
    HandedOver, // its link went to the instance that runs the data folder
    Failed,     // it could neither hand its link over nor lock the folder
    Stopped,    // a stop signal came while it waited for the instance
};

// What a start says when the Tarnik of its data folder took none of its
// hand-over within the limit, naming that Tarnik's process where it is
// known (the listener it reached, else the holder of the folder's lock), so
// that the one who started it can tell which one to end.
std::string not_taking_links_line(const std::filesystem::path& data,
                                  std::optional<pid_t> listener) {
    if (!listener)
        listener = data_folder_lock_holder(data);
    return fmt::format(
        "the Tarnik running for the data folder {}{} doesn't take links: it took none of this "
        "start's within {:g} s, so this start ends",
        data.string(), listener ? fmt::format(" (process {})", *listener) : std::string(),
        std::chrono::duration<double>(handover_limit).count());
}

// The single-instance step: hands this start's link to the running instance
// of the data folder (the process then ends with status 0), or takes the
// folder's lock and is the primary. A start that can do neither says so
// and ends with status 1; so does one whose link is longer than a running
// instance takes, which it then never offers, and one that finds the
// instance taking no links (stopped or hung), which it doesn't offer again.
// The lock is the store's guard; the socket only carries links.
Result<rt::UniqueFd, NotPrimary> decide_instance(const std::string& name,
                                                 const std::optional<StartLink>& link,
                                                 const std::filesystem::path& data) {
    auto tnk = tarnik::log::get("tarnik::tnk");
    bool too_long = false;
    // Set once an instance took none of the hand-over within its limit: each
    // try would wait that long again.
    bool not_taking = false;
    std::optional<pid_t> listener;
    auto handed = [&] {
        switch (hand_over_link(name, link, &listener)) {
        case HandOver::Taken:
            tnk->info("another client is running; this start's link went to it");
            return true;
        case HandOver::TooLong:
            too_long = true;
            break;
        case HandOver::NotTaking:
            not_taking = true;
            break;
        case HandOver::NoInstance:
            break;
        }
        return false;
    };
    if (handed())
        return err(NotPrimary::HandedOver);
    auto lock = lock_data_folder(data);
    // An instance that has just taken the lock binds its socket next: it
    // is given a moment to listen.
    const auto listen_until = Clock::now() + listen_limit;
    while (!too_long && !not_taking && !lock &&
           lock.error().kind == DataFolderLockError::Kind::Taken && Clock::now() < listen_until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (stop_asked())
            return err(NotPrimary::Stopped);
        if (handed())
            return err(NotPrimary::HandedOver);
        lock = lock_data_folder(data);
    }
    if (lock)
        return std::move(lock).value();
    if (lock.error().kind == DataFolderLockError::Kind::Taken && too_long)
        say_error(tnk,
                  fmt::format("another client is using the data folder {}, but this start's "
                              "link is longer than it takes ({} bytes to hand over, at most "
                              "{}), so it wasn't handed over; this start ends",
                              data.string(), handover_message(link).size(), max_handover_bytes));
    else if (lock.error().kind == DataFolderLockError::Kind::Taken && not_taking)
        say_error(tnk, not_taking_links_line(data, listener));
    else if (lock.error().kind == DataFolderLockError::Kind::Taken)
        say_error(program_log(), "another client is using the data folder " + data.string() +
                                     " and couldn't be handed this start's link; this start ends");
    else
        say_error(program_log(),
                  "the data folder " + data.string() + " can't be written: " + lock.error().cause);
    return err(NotPrimary::Failed);
}

struct Primary {
    // The data folder's lock, held until the process ends.
    rt::UniqueFd data_lock;
    StartOptions opts;
    std::vector<std::string> args;
    db::StartPaths folders;
    Clock::time_point start;
    std::optional<rt::Receiver<StartLink>> links;
    std::optional<std::vector<SnapshotJob>> snapshots;
    // False once some work didn't end within its shutdown limit.
    bool ended_cleanly = true;
    // The AppImage whose update starts for the first time.
    std::optional<std::filesystem::path> update_first_start;
    // For an end that doesn't return from the window: what follows the
    // window's end (the socket, the threads, the log's last line), and the
    // least of it, which any thread may do.
    std::function<void()> end_after_window;
    std::function<void()> end_at_once;
    // The version this start is, read once from its program's folder.
    std::string version;
    // What this start was told of the AppImage file it runs.
    StartImage image;
    // This start's one wait for the AppImage folder's lock, which its
    // check of an installed update, its look for a downloaded one and the
    // carry of a first start's record share.
    StartLockWait lock_wait;
    // What this start does of an installed or downloaded update.
    StartAnswer update;
};

// What a start that hands on says: why at info, and a failure to start the
// build at error, on standard error too.
void say_hand_on(const StartLine& line) {
    say_start_line({line.level, line.text, line.level == StartLine::Level::Error});
}

// From the window to the end of the event loop; the runtime is shut down
// by the caller.
int run_window(Primary& p, rt::Runtime& runtime, int& argc, char** argv) {
    MetricsLog metrics(p.start);

    // A widget application, so that Qt's own file dialog can stand in for a
    // desktop without the file-chooser portal.
    g_window_thread = std::this_thread::get_id();
    on_display_lost([end_at_once = p.end_at_once] { end_on_display_lost(end_at_once); });
    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false); // closing to the tray keeps it running
    ui::install_translations();
    auto stop_signals = watch_stop_signals(app);
    // A picture with a broken binding is silently blank or wrong: a snapshot
    // run that saw a QML warning fails.
    auto qml_warnings = std::make_shared<std::atomic<int>>(0);
    if (p.snapshots)
        ui::on_qml_warnings([qml_warnings](const std::string& message) {
            qml_warnings->fetch_add(1);
            program_log()->error("QML warning: {}", message);
        });

    int status = 0;
    {
        // A stop that came on the way here ends the start before the window,
        // the longest step of it, is made.
        if (stop_asked()) {
            say_stop();
            rt::shutdown_token().cancel();
            p.ended_cleanly = runtime.shutdown(shutdown_limit) && p.ended_cleanly;
            return 0;
        }
        auto made = ui::main_window_new();
        if (!made) {
            program_log()->error("the window couldn't be created: {}", made.error().toStdString());
            rt::shutdown_token().cancel();
            p.ended_cleanly = runtime.shutdown(shutdown_limit) && p.ended_cleanly;
            return 1;
        }
        std::shared_ptr<ui::MainWindow> main = std::move(made).value();
        metrics.mark("window_created");
        QQuickWindow* w = main->window();

        QGuiApplication::setDesktopFileName(QStringLiteral("tarnik-client-4"));
        if (p.opts.size) {
            const auto [width, height] = clamp_window_size(*p.opts.size);
            w->resize(width, height);
        }
        main->global<ui::WindowTheme>()->set_light(p.opts.light);
        main->global<ui::App>()->post_version(
            QString::fromUtf8(version_text.data(), version_text.size()));

        g_flags = decode_flag_images();
        ui::set_flag_image_lookup(&flag_image);
        QObject::connect(
            w, &QQuickWindow::beforeRendering, w,
            [metrics]() mutable { metrics.frame_timing_hook(RenderStage::BeforeRendering); },
            Qt::DirectConnection);
        QObject::connect(
            w, &QQuickWindow::afterRendering, w,
            [metrics]() mutable { metrics.frame_timing_hook(RenderStage::AfterRendering); },
            Qt::DirectConnection);

        // One origin for the list's instants and the interface clock, taken
        // together: a row's time is never ahead of the clock that ages it.
        const std::int64_t start_time = now_unix_ms();
        const auto clock_start = Clock::now();
        ServiceHub hub;
        SharedWatches watches;

        auto bridge = std::make_unique<WindowBridge>(
            main, qt_notice_timers(),
            [metrics](std::int32_t rows, double build_ms, double wait_ms, double swap_ms) mutable {
                metrics.record_frame_timing(rows, build_ms, wait_ms, swap_ms);
            });

        // The services, in the table's order (subsystems.cpp).
        StartContext started{runtime, main, *bridge, hub, watches};
        started.start_time = start_time;
        started.snapshot_mode = p.snapshots.has_value();
        started.seeded = p.opts.seed.has_value();
        started.folders = p.folders;
        started.install_tried = p.image.install_tried;
        started.install_refused = p.image.install_refused;
        for (const auto& part : subsystems())
            if (part.start)
                part.start(started);
        auto modcheck = spawn_modcheck_service(runtime, rt::shutdown_token().child(),
                                               hub.sender<ModcheckCommand>(),
                                               hub.take_receiver<ModcheckCommand>());

        StartupStart startup;
        startup.seed = p.opts.seed;
        startup.snapshots = p.snapshots.has_value();
        startup.folders = p.folders;
        startup.mods_window = started.mods_window;
        start_startup_task(runtime, *bridge, hub, watches, modcheck, std::move(startup));
        if (p.links)
            rt::spawn_service(runtime, "forward_links_task",
                              forward_links_task(std::move(*p.links), hub.sender<ListCommand>()));

        bridge->install_list_callbacks(
            hub.sender<ListCommand>(),
            std::make_shared<const LaunchLink>(LaunchLink{hub.sender<LaunchCommand>()}));
        bridge->install_page_callback(hub.news<PageShown>());
        AppCallbacks app_callbacks;
        app_callbacks.check_now = std::move(modcheck.check_now);
        app_callbacks.look_for_steam = std::move(modcheck.look_for_steam);
        app_callbacks.get_steam = std::move(modcheck.get_steam);
        app_callbacks.notice_restart_and_update = [tx = hub.sender<UpdatesCommand>()] {
            (void)tx.send(updates_cmd::Do{updates_cmd::Act::RestartAndUpdate});
        };
        app_callbacks.dismiss_crash = [tx = hub.sender<MaintenanceCommand>()] {
            (void)tx.send(maintenance_cmd::Do{maintenance_cmd::Act::DismissCrash});
        };
        app_callbacks.load_last_session = [tx = hub.sender<MaintenanceCommand>()] {
            (void)tx.send(maintenance_cmd::Do{maintenance_cmd::Act::LoadLastSession});
        };
        app_callbacks.tray_quit = [tx = hub.sender<tray::TrayCommand>()] {
            (void)tx.send(tray::tray_cmd::Quit{});
        };
        bridge->install_app_callbacks(std::move(app_callbacks));
        bridge->install_window_callbacks(
            [weak = std::weak_ptr(main), tray = hub.sender<tray::TrayCommand>()] {
                if (auto m = weak.lock())
                    on_close_requested(*m, tray);
            });

        // Interface timers. The clock ticks just after each whole second from
        // its origin, on a precise timer: a coarse one, or one started later
        // than the origin, would leave the clock a second behind the rows.
        QTimer clock(w);
        clock.setTimerType(Qt::PreciseTimer);
        auto tick = [weak = std::weak_ptr(main), clock_start] {
            auto m = weak.lock();
            if (!m)
                return;
            const auto secs =
                std::chrono::duration_cast<std::chrono::seconds>(Clock::now() - clock_start)
                    .count();
            m->global<ui::ListViewBridge>()->post_clock(
                static_cast<int>(std::min<std::int64_t>(secs, 2147483647)));
        };
        QObject::connect(&clock, &QTimer::timeout, w, tick);
        const auto since_origin =
            std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - clock_start);
        QTimer::singleShot(std::chrono::milliseconds(1001 - since_origin.count() % 1000),
                           Qt::PreciseTimer, &clock, [&clock, tick] {
                               tick();
                               clock.start(std::chrono::seconds(1));
                           });
        QTimer::singleShot(0, w, [metrics]() mutable { metrics.mark("event_loop_running"); });
        if (p.snapshots) {
            // The run ends (and its timer stops) before the hub goes.
            SnapshotQuiet quiet;
            quiet.services_waiting = [hub = &hub](std::vector<std::string>* busy) {
                return hub->services_waiting(busy);
            };
            quiet.behind_posts = [queue = bridge->queue()](rt::UniqueFunction<void()> run) {
                return queue->queue(std::move(run));
            };
            start_snapshot_timer(main, std::move(*p.snapshots), hub.sender<ListCommand>(),
                                 hub.sender<DemoScene>(), {}, mods_screen_fixtures(hub),
                                 service_demos(hub), discover_fixtures(hub), std::move(quiet));
        }
        if (p.opts.bench_report)
            start_scroll_bench(main, metrics, hub.sender<ListCommand>(), *p.opts.bench_report);

        // Started hidden in the tray only where a tray icon is in place
        // (the tray's start put it there). Settings greys what needs a tray.
        main->global<ui::SettingsBridge>()->post_no_tray(!tray_present());
        // Pictures and timings keep the window's own size; a player's small
        // screen gets a window it can reach the edges of.
        if (!p.snapshots && !p.opts.bench_report)
            ui::fit_window_to_screen(*w);
        const bool hidden_in_tray = p.opts.tray && tray_present();
        if (!hidden_in_tray)
            w->show();
        // An update's first start that got this far started well, so it
        // stays: a shown window once it has drawn its first frame, one kept
        // in the tray, which draws none, once the event loop runs.
        if (p.update_first_start) {
            // A stop asked before the settle (its byte still waits for the
            // event loop behind the settle) ends the start without a
            // verdict: the update is left to the next start.
            auto settle = [image = *p.update_first_start, version = p.version](const char* how) {
                if (stop_asked())
                    return;
                clear_first_start_marker(image, version);
                set_first_start_image(std::nullopt);
                tarnik::log::get("tarnik::updates")
                    ->info("the update's first start went well, so it is kept how={}", how);
            };
            if (hidden_in_tray)
                QTimer::singleShot(0, w, [settle] { settle("the event loop in the tray"); });
            else
                QObject::connect(
                    w, &QQuickWindow::frameSwapped, w,
                    [settle, done = false]() mutable {
                        if (!done) {
                            done = true;
                            settle("the first frame");
                        }
                    },
                    Qt::QueuedConnection);
        }

        // Shutdown, in order: the tray, the token, the window sides, main's
        // service senders, the services (each ends on the token); then the
        // timers and the window.
        auto end_services = [&] {
            set_tray_present(false);
            rt::shutdown_token().cancel();
            bridge->close(); // later posts find no window
            started.window_sides.clear();
            started.mods_window.reset();
            hub.close_senders();
            // The services' handles go with the last reader of their watch:
            // the mods service among them, whose end ends its followers' tasks.
            watches.services_reader = ServicesWatch();
            p.ended_cleanly = runtime.shutdown(shutdown_limit) && p.ended_cleanly;
        };
        g_end_in_order = [&] {
            end_services();
            p.end_after_window();
        };
        g_in_event_loop.store(true);
        event_loop_runs(true);

        status = app.exec();
        event_loop_runs(false);
        g_in_event_loop.store(false);

        ending_in_order();
        end_services();
        if (status != 0)
            program_log()->error("the window failed: the event loop ended with {}", status);
        if (const int warned = qml_warnings->load(); warned > 0) {
            program_log()->error("the snapshots fail on QML's warnings count={}", warned);
            status = 1;
        }
        clock.stop();
        ui::set_flag_image_lookup(nullptr);
        g_flags.clear();
    }
    return status == 0 ? 0 : 1;
}

// An update's first start that ends before it settled without failing
// itself, because its link went to the Tarnik that runs its data folder or
// because it was stopped from outside, says nothing of the build: the
// update is left to the next start, once (a second such end counts as a
// failure).
void leave_first_start_undecided(const Primary& p, UndecidedEnd how) {
    if (!p.update_first_start)
        return;
    if (const auto problem = first_start_left_undecided(
            *p.update_first_start, how, stop_signal_name(stop_signal()), start_lock_wait_said());
        !problem.empty())
        say_error(tarnik::log::get("tarnik::updates"), problem);
}

// Every thread the program started ends before its static data goes: the
// database threads (which read the schema steps) and the blocking pool,
// then the runtime they report to. A thread that doesn't end in time can't
// be joined; the process then ends at once, without destroying the static
// data that thread may still use. An update's first start that a stop
// signal ended in order says so last, once nothing of the end can fail.
int finish(const Primary& p, int status, bool ended_cleanly, std::unique_ptr<rt::Runtime>& runtime,
           std::optional<LogGuard>& log_guard) {
    ending_in_order();
    // A second stop ends the start at once, however far its orderly end
    // has come: the two never race to say how it ended.
    end_at_once_after_a_second_stop();
    rt::shutdown_token().cancel();
    if (!db::wait_for_database_threads(shutdown_limit)) {
        program_log()->error("the database didn't close within {} s", shutdown_limit.count());
        ended_cleanly = false;
    }
    if (!rt::shutdown_blocking_pool(shutdown_limit))
        ended_cleanly = false;
    const bool stopped = status == 0 && stop_asked();
    end_at_once_after_a_second_stop();
    if (!ended_cleanly) {
        program_log()->error("the program ends without waiting longer for its work to end");
        if (stopped)
            leave_first_start_undecided(p, UndecidedEnd::Stopped);
        set_before_end_at_once({});
        log_guard.reset(); // every queued line reaches the file
        std::fflush(nullptr);
        std::_Exit(status);
    }
    runtime.reset();
    end_at_once_after_a_second_stop();
    if (stopped)
        leave_first_start_undecided(p, UndecidedEnd::Stopped);
    // The word of the hand-on that made this start goes with its click; the
    // runtime that named this start its file ends with it.
    if (p.image.handed_on)
        if (const auto appimage = appimage_from_environment())
            let_go_of_hand_on(*appimage, p.image.handed_on_word,
                              p.image.file ? ::getppid() : pid_t(-1));
    program_log()->info("Tarnik Client 4.0 has shut down status={}", status);
    set_before_end_at_once({});
    log_guard.reset();
    return status;
}

// An end before the window: marked orderly first, so that the three second
// rule for a stop doesn't cut the runtime's shutdown short.
int end_before_window(const Primary& p, int status, std::unique_ptr<rt::Runtime>& runtime,
                      std::optional<LogGuard>& log_guard) {
    ending_in_order();
    const bool cleanly = runtime->shutdown(shutdown_limit);
    return finish(p, status, cleanly, runtime, log_guard);
}

// What this start knows of itself, for its check of an installed update.
ThisStart this_start(const Primary& p) {
    return ThisStart{p.version, {}, p.image, p.lock_wait};
}

// The step this start's answer asks it to take in its own place (the
// previous build, or the installed one, starts), with what the start knows
// so far: `data` is empty before its data folder is known.
// The step this start takes in its own place, with what it was told of the
// words it was shown.
StartStep start_step_of(const Primary& p, const std::filesystem::path& image,
                        const std::string& data, std::function<void(const StartLine&)> say,
                        std::function<void()> let_go = {}) {
    StartStep step{image, p.args, data, p.lock_wait, std::move(say), std::move(let_go)};
    step.own_words = p.image.shown_words;
    step.made_in_place = p.image.handed_on_unclaimed;
    return step;
}

StepTaken take_step(const Primary& p, const std::filesystem::path& image, const std::string& data,
                    const std::function<void(const StartLine&)>& say,
                    std::function<void()> let_go = {}) {
    return take_start_step(p.update, start_step_of(p, image, data, say, std::move(let_go)));
}

// A start that ends before its log is set up (its runtime or its data
// folder can't be had) still does what its check of an installed update
// asks: a new build that fails so has recorded its first start and is
// judged by a later one, a build taken back starts the previous one, and a
// start that isn't the installed build starts that one, whose start is the
// one judged. With no log, all of it is said on standard error.
int end_before_log(Primary& p, const std::optional<std::filesystem::path>& image,
                   std::optional<AppliedCheck> checked, const std::string& why) {
    const auto to_stderr = [](const std::string& text) {
        std::fprintf(stderr, "%s\n", text.c_str());
    };
    to_stderr(why);
    if (!image)
        return 1;
    if (!checked) {
        auto self = this_start(p);
        self.wait.say = to_stderr;
        checked = check_applied_update(*image, self);
    }
    p.update = answer_start(*checked, p.image);
    for (const auto& line : p.update.lines)
        to_stderr(line.text);
    p.lock_wait.say = to_stderr;
    (void)take_step(p, *image, {}, [&](const StartLine& line) { to_stderr(line.text); });
    return 1;
}

} // namespace

int run_client(int argc, char** argv) {
    const std::vector<std::string> args = arguments_after_program(argc, argv);
    if (is_overlay_child(args))
        return ui::run_overlay_child(argc, argv);
    // Read before any thread runs, and gone from the environment, so that
    // no program this one starts inherits a word about its file.
    const auto image = appimage_from_environment();
    const StartImage start_image = take_start_image(image);
    if (!args.empty() && args.front() == apply_update_argument) {
        // The step trusts what the running program would: the feed's key
        // in force and the installed package's version.
        const auto web = web_settings_from_environment();
        std::optional<ApplyTrust> trust;
        if (auto feed = make_feed_config(web.update_feed, web.update_feed_key, std::nullopt, {}))
            trust = ApplyTrust{feed->key, installed_package_version(version_text)};
        // What it says of the build it installs belongs in the program's
        // log, where a support file finds it. It waits for the build it
        // starts, which a SIGCHLD ignored by whoever started it would hide.
        std::signal(SIGCHLD, SIG_DFL);
        std::optional<LogGuard> step_log;
        if (const auto state = read_apply_step_arguments(args).state_folder)
            step_log = set_up_logging(*state);
        for (const auto& line : start_image.unusable)
            step_says(spdlog::level::warn, line);
        return run_apply_update(args, trust, {}, start_image);
    }
    catch_stop_signals();
    Primary p;
    p.start = Clock::now();
    p.args = args;
    p.version = installed_package_version(version_text);
    p.image = start_image;
    p.lock_wait = start_lock_wait_said();
    p.lock_wait.waited_out_before = start_image.folder_waited_out;
    p.opts = parse_start_options(args);
    set_start_arguments(args);
    // An installed update is looked at first, before anything that may
    // fail, so that a new build that fails on its way is still judged:
    // at once where the AppImage's folder is free; otherwise once the log
    // is there, so that what the wait says reaches it as it is said.
    std::optional<AppliedCheck> checked;
    if (image)
        checked = check_applied_update_at_once(*image, this_start(p));
    // The Tarnik that restarted this one ends first; the log, set up once
    // the data folder is known, says afterwards what was waited for.
    std::string waited;
    if (p.opts.wait_pid && process_runs(static_cast<pid_t>(*p.opts.wait_pid))) {
        std::fprintf(stderr, "waiting for the Tarnik that restarted this one to end (pid %u)\n",
                     *p.opts.wait_pid);
        const auto began = Clock::now();
        wait_for_process_end(*p.opts.wait_pid, std::chrono::milliseconds(200),
                             std::chrono::seconds(30), &stop_asked);
        waited = fmt::format(
            "this start waited for the Tarnik that restarted it to end pid={} waited_ms={} "
            "ended={}",
            *p.opts.wait_pid,
            std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - began).count(),
            !process_runs(static_cast<pid_t>(*p.opts.wait_pid)));
    }

    // Declared first so that it goes last: every queued line reaches the file.
    std::optional<LogGuard> log_guard;
    std::unique_ptr<rt::Runtime> runtime;
    try {
        runtime = std::make_unique<rt::Runtime>(4);
    } catch (const std::exception& e) {
        return end_before_log(p, image, checked,
                              fmt::format("the async runtime couldn't start: {}", e.what()));
    }
    auto folders = fix_folders(p.opts, *runtime);
    if (!folders)
        return end_before_log(p, image, checked, "the data folder isn't known: " + folders.error());
    p.folders = std::move(folders).value();
    const auto& data = p.folders.paths.data;
    std::optional<BoundSocketFile> socket_file;

    log_guard = set_up_logging(p.folders.paths.state);
    program_log()->info("Tarnik Client 4.0 starting version={} data={}", p.version, data.string());
    if (p.folders.adopted)
        program_log()->info("Live uses the 4.0 Test's data where it is folder={}",
                            p.folders.adopted->string());
    set_before_end_at_once([&log_guard] {
        if (log_guard)
            log_guard->flush();
    });
    if (!waited.empty())
        program_log()->info("{}", waited);
    if (image) {
        p.update = answer_at_start(*image, this_start(p), std::move(checked), &stop_asked);
        for (const auto& line : p.update.lines)
            say_start_line(line);
    } else {
        for (const auto& line : p.image.unusable)
            say_start_line({StartLine::Level::Warn, line, true});
    }
    switch (p.update.next) {
    case StartAnswer::Next::StartPrevious:
        // The previous build is back at the AppImage's path, and starts in
        // this one's place now that the log has what was done.
        return end_before_window(
            p, take_step(p, *image, data.string(), say_start_line) == StepTaken::Started ? 0 : 1,
            runtime, log_guard);
    case StartAnswer::Next::FirstStart:
        p.update_first_start = *image;
        set_first_start_image(*image);
        break;
    case StartAnswer::Next::HandOn:
    case StartAnswer::Next::GoOn:
        break;
    }
    if (stop_asked()) {
        say_stop();
        return end_before_window(p, 0, runtime, log_guard);
    }

    if (!p.opts.snapshot_list) {
        // Made before it is locked and named: on a first start it may not
        // exist yet. A failure shows when the lock file can't be made.
        std::error_code made;
        std::filesystem::create_directories(data, made);
        const std::string name = single_instance_socket_name(instance_folder(data));
        const std::optional<StartLink> link = usable_start_link(args);
        // Becomes the Tarnik of the data folder, or ends: none once it is.
        const auto be_the_instance = [&]() -> std::optional<int> {
            auto decided = decide_instance(name, link, data);
            if (decided) {
                p.data_lock = std::move(decided).value();
                return std::nullopt;
            }
            // Only a link that went to the Tarnik running this folder leaves
            // an update's first start to the next; a start that couldn't be
            // the instance failed.
            int status = 1;
            switch (decided.error()) {
            case NotPrimary::HandedOver:
                leave_first_start_undecided(p, UndecidedEnd::HandedOver);
                status = 0;
                break;
            case NotPrimary::Stopped:
                say_stop();
                status = 0;
                break;
            case NotPrimary::Failed:
                // Whatever this start can't do, the build at the AppImage's
                // path is judged: one that isn't it starts that one.
                if (p.update.next == StartAnswer::Next::HandOn)
                    (void)take_step(p, *image, data.string(), say_hand_on);
                break;
            }
            return end_before_window(p, status, runtime, log_guard);
        };
        if (const auto ended = be_the_instance())
            return *ended;
        // Another start of the new build that recorded itself first lost the
        // folder to this one: it hands its link here, and this start's end
        // is the one that tells of the build.
        if (p.update_first_start)
            if (const auto problem =
                    carry_first_start_record(*p.update_first_start, p.version, p.lock_wait);
                !problem.empty())
                say_error(tarnik::log::get("tarnik::updates"), problem);
        // A start that hands on to a process it started lets the folder go
        // at once: a start that waits for it, or the one it started, then
        // takes it without waiting for this one's end.
        auto handed_on = [&] {
            ending_in_order();
            p.data_lock.reset();
            return end_before_window(p, 0, runtime, log_guard);
        };
        // Another start's hand-on, or apply step, is under way: its link
        // goes to the Tarnik that one starts, once that runs the folder. Where
        // none comes, this start takes the step it would have taken without
        // that one: a hand-on of its own, or, where it can make none (it was
        // made in place of another), it goes on as itself, the Tarnik of its
        // data folder once more (none). Either way a Tarnik runs.
        auto hand_link_over = [&]() -> std::optional<int> {
            p.data_lock.reset();
            const auto offer = [&]() -> std::optional<int> {
                auto tnk = tarnik::log::get("tarnik::tnk");
                std::optional<pid_t> listener;
                switch (hand_over_link(name, link, &listener)) {
                case HandOver::Taken:
                    tnk->info("this start's link went to the Tarnik that another start started "
                              "in its place");
                    return 0;
                case HandOver::TooLong:
                    say_error(tnk, fmt::format("this start's link is longer than a running Tarnik "
                                               "takes ({} bytes to hand over, at most {}), so it "
                                               "wasn't handed over; this start ends",
                                               handover_message(link).size(), max_handover_bytes));
                    return 1;
                case HandOver::NotTaking:
                    say_error(tnk, not_taking_links_line(data, listener));
                    return 1;
                case HandOver::NoInstance:
                    break;
                }
                return std::nullopt;
            };
            const auto step = start_step_of(p, *image, data.string(), say_start_line);
            // Whether a Tarnik holds the data folder, which this start let go.
            const auto folder_held = [&] {
                const auto probe = lock_data_folder(data);
                return !probe && probe.error().kind == DataFolderLockError::Kind::Taken;
            };
            if (const auto status = hand_link_to_hand_on(step, offer, &stop_asked, folder_held))
                return end_before_window(p, *status, runtime, log_guard);
            if (step.made_in_place)
                return be_the_instance();
            // That hand-on only seemed to be under way: this start makes its
            // own.
            const std::string why = p.update.hand_on_why.empty()
                                        ? "no Tarnik came of another start's install under way"
                                        : p.update.hand_on_why;
            return end_before_window(p, hand_on(why, step, true) == StepTaken::Started ? 0 : 1,
                                     runtime, log_guard);
        };
        // A start that isn't the build installed at the AppImage's path (an
        // install came while it was on its way in, or it can't tell): no
        // Tarnik runs its folder, so the installed build starts in its
        // place, as a later start would.
        auto hand_on_here = [&]() -> std::optional<int> {
            switch (
                take_step(p, *image, data.string(), say_hand_on, [&] { p.data_lock.reset(); })) {
            case StepTaken::Started:
                return handed_on();
            case StepTaken::UnderWay:
                return hand_link_over();
            case StepTaken::Failed:
                break;
            }
            return std::nullopt;
        };
        if (p.update.next == StartAnswer::Next::HandOn)
            if (const auto ended = hand_on_here())
                return *ended;
        if (image && !p.opts.bench_report && p.update.download != StartAnswer::Download::Leave) {
            WaitingInstall look;
            look.appimage = *image;
            look.version = p.version;
            look.image = p.image;
            look.downloads = p.folders.paths.cache / "updates";
            look.state = p.folders.paths.state;
            look.data = data.string();
            look.args = p.args;
            look.wait = p.lock_wait;
            look.dropped_version = p.update.dropped_version;
            // The step it may start takes the install from here; the data
            // folder goes once that runs, to a start that comes meanwhile
            // or to the Tarnik the step starts.
            look.let_go = [&] {
                ending_in_order();
                p.data_lock.reset();
            };
            switch (look_for_waiting_update(std::move(look))) {
            case WaitingUpdate::Installing:
                return handed_on();
            case WaitingUpdate::NothingStarted:
                return end_before_window(p, 1, runtime, log_guard);
            case WaitingUpdate::UnderWay:
                if (const auto ended = hand_link_over())
                    return *ended;
                break;
            case WaitingUpdate::Replaced:
                p.update.next = StartAnswer::Next::HandOn;
                p.update.hand_on_why = "another build was put at the AppImage's path while this "
                                       "start was on its way in (an update, or its take-back)";
                if (const auto ended = hand_on_here())
                    return *ended;
                break;
            case WaitingUpdate::None:
                break;
            }
        }
        auto [links_tx, links_rx] = rt::channel<StartLink>();
        auto bound = bind_single_instance(name);
        if (!bound) {
            tarnik::log::get("tarnik::tnk")
                ->warn("links from later starts can't reach this client: {}", bound.error());
        } else {
            socket_file = bound->file;
            rt::spawn_service(*runtime, "link_listener_task",
                              link_listener_task(std::move(bound->fd), links_tx));
        }
        if (link)
            (void)links_tx.send(*link);
        p.links = std::move(links_rx);
    } else {
        auto jobs = prepare_snapshots(*p.opts.snapshot_list);
        if (!jobs) {
            program_log()->error("the snapshots can't run: {}", jobs.error());
            return end_before_window(p, 1, runtime, log_guard);
        }
        p.snapshots = std::move(jobs).value();
    }

    p.end_after_window = [&] {
        if (socket_file)
            remove_single_instance_socket(*socket_file);
        finish(p, 1, p.ended_cleanly, runtime, log_guard);
    };
    p.end_at_once = [&] {
        if (socket_file)
            remove_single_instance_socket(*socket_file);
        if (log_guard)
            log_guard->flush();
    };
    const int status = run_window(p, *runtime, argc, argv);
    // Gone with this instance, however its window ended (a close to quit, the
    // tray's Quit, SIGTERM, a restart): the folder keeps no socket per data
    // folder ever used.
    if (socket_file)
        remove_single_instance_socket(*socket_file);
    return finish(p, status, p.ended_cleanly, runtime, log_guard);
}

} // namespace tarnik::app
