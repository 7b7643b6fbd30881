#include "app/src/startup/program.hpp"

#include "app/src/accounts/service.hpp"
#include "app/src/bridge/window_bridge.hpp"
#include "app/src/country.hpp"
#include "app/src/desktop/portal_file_dialogs.hpp"
#include "app/src/list/service.hpp"
#include "app/src/logging.hpp"
#include "app/src/metrics_log.hpp"
#include "app/src/mods/mods_startup.hpp"
#include "app/src/mods_screen/bridge/mods_window_bridge.hpp"
#include "app/src/mods_screen/service.hpp"
#include "app/src/relaunch.hpp"
#include "app/src/service_bridges/accounts_bridge_side.hpp"
#include "app/src/service_bridges/settings_bridge_side.hpp"
#include "app/src/service_bridges/setup_bridge_side.hpp"
#include "app/src/settings/service.hpp"
#include "app/src/setup/service.hpp"
#include "app/src/shell_flags.hpp"
#include "app/src/single_instance.hpp"
#include "app/src/start_link.hpp"
#include "app/src/start_options.hpp"
#include "app/src/startup/forward_tasks.hpp"
#include "app/src/startup/interface_bench.hpp"
#include "app/src/startup/snapshot_runner.hpp"
#include "app/src/startup/startup_task.hpp"
#include "app/src/startup/window_close.hpp"
#include "app/src/version.hpp"
#include "db/src/paths.hpp"
#include "db/src/service.hpp"
#include "rt/src/cancel.hpp"
#include "rt/src/log.hpp"
#include "rt/src/runtime.hpp"
#include "ui/bridge/list_view_bridge.hpp"
#include "ui/bridge/server_list_bridge.hpp"
#include "ui/shell/main_window.hpp"
#include "ui/shell/overlay_child.hpp"
#include "ui/src/ui_module.hpp"
#include "ui/table/flag_picture.hpp"
#include "ui/theme/window_theme.hpp"
#include "ui/words/app_global.hpp"

#include <QGuiApplication>
#include <QQuickWindow>
#include <QSocketNotifier>
#include <QTimer>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/use_future.hpp>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <thread>
#include <unistd.h>

namespace tarnik::app {

namespace {

using Clock = std::chrono::steady_clock;

// How long the shutdown waits for each kind of work to end once the
// shutdown token is cancelled: the services, the database threads and the
// blocking work. They end in milliseconds; the limit is for a hang.
constexpr std::chrono::seconds shutdown_limit{5};

const std::shared_ptr<spdlog::logger>& logger() {
    static const auto log = tarnik::log::get("tarnik");
    return log;
}

// SIGTERM and SIGINT end the event loop like a close does, so that the
// shutdown runs in order and the log keeps its last lines.
int g_signal_pipe[2] = {-1, -1};

void on_signal(int) {
    const char byte = 1;
    [[maybe_unused]] auto n = ::write(g_signal_pipe[1], &byte, 1);
}

std::unique_ptr<QSocketNotifier> watch_stop_signals(QGuiApplication& app) {
    if (::pipe2(g_signal_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return nullptr;
    struct sigaction sa {};
    sa.sa_handler = on_signal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &sa, nullptr);
    ::sigaction(SIGINT, &sa, nullptr);
    auto notifier = std::make_unique<QSocketNotifier>(g_signal_pipe[0], QSocketNotifier::Read);
    QObject::connect(notifier.get(), &QSocketNotifier::activated, &app, [&app] {
        char buf[16];
        while (::read(g_signal_pipe[0], buf, sizeof buf) > 0) {
        }
        app.quit();
    });
    return notifier;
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
    auto chosen = boost::asio::co_spawn(runtime.executor(), db::choose_data_folder({}),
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

// The single-instance step: hands this start's link to the running instance
// of the data folder (the process then ends with status 0), or takes the
// folder's lock and is the primary. A start that can do neither says so
// and ends with status 1. The lock is the store's guard; the socket only
// carries links.
Result<rt::UniqueFd, int> decide_instance(const std::string& name,
                                          const std::optional<StartLink>& link,
                                          const std::filesystem::path& data) {
    auto tnk = tarnik::log::get("tarnik::tnk");
    auto handed = [&] {
        if (!hand_over_link(name, link))
            return false;
        tnk->info("another client is running; this start's link went to it");
        return true;
    };
    if (handed())
        return err(0);
    auto lock = lock_data_folder(data);
    // An instance that has just taken the lock binds its socket next: it
    // is given a moment to listen.
    for (int tries = 0;
         !lock && lock.error().kind == DataFolderLockError::Kind::Taken && tries < 20; ++tries) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (handed())
            return err(0);
        lock = lock_data_folder(data);
    }
    if (lock)
        return std::move(lock).value();
    if (lock.error().kind == DataFolderLockError::Kind::Taken)
        say_error(logger(), "another client is using the data folder " + data.string() +
                                " and couldn't be handed this start's link; this start ends");
    else
        say_error(logger(),
                  "the data folder " + data.string() + " can't be written: " + lock.error().cause);
    return err(1);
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
};

// From the window to the end of the event loop; the runtime is shut down
// by the caller.
int run_window(Primary& p, rt::Runtime& runtime, int& argc, char** argv) {
    MetricsLog metrics(p.start);

    QGuiApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false); // closing to the tray keeps it running
    ui::install_translations();
    auto stop_signals = watch_stop_signals(app);

    int status = 0;
    {
        auto made = ui::main_window_new();
        if (!made) {
            logger()->error("the window couldn't be created: {}", made.error().toStdString());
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
        auto [list_tx, list_rx] = rt::channel<ListCommand>();
        auto [setup_tx, setup_rx] = rt::channel<SetupCommand>();
        auto [to_setup_tx, to_setup_rx] = rt::channel<ToSetup>();
        auto [settings_tx, settings_rx] = rt::channel<SettingsCommand>();
        auto [to_settings_tx, to_settings_rx] = rt::channel<ToSettings>();
        auto [accounts_tx, accounts_rx] = rt::channel<AccountsCommand>();
        auto [to_accounts_tx, to_accounts_rx] = rt::channel<ToAccounts>();
        // Steam's state: the watcher (started by the accounts service)
        // writes it, the services read it. The notice channel keeps the
        // watcher running until shutdown.
        auto steam_status = steam_install::steam_status_channel();
        auto steam_status_reader = steam_status.subscribe();
        auto [steam_notice_tx, steam_notice_rx] = rt::channel<steam_install::SteamNotice>();
        const rt::CancelToken& shutdown = rt::shutdown_token();

        auto bridge = std::make_unique<WindowBridge>(
            main, qt_notice_timers(),
            [metrics](std::int32_t rows, double build_ms, double wait_ms, double swap_ms) mutable {
                metrics.record_frame_timing(rows, build_ms, wait_ms, swap_ms);
            });

        // The services, in their order: list, tray, backup, setup, updates,
        // overlay, offline, accounts, Mods screen, settings, Discover,
        // maintenance, mod check. Each joins here as it is built.
        ListStateInit list_init;
        list_init.window = bridge->list_posts(tarnik::log::get("tarnik_app_list::service"));
        list_init.list_sender = list_tx;
        list_init.setup_sender = std::move(to_setup_tx);
        list_init.settings_sender = std::move(to_settings_tx);
        list_init.accounts_sender = std::move(to_accounts_tx);
        list_init.time_base = start_time;
        // The Mods screen's service hears from the list through its own
        // forwarder.
        auto [mods_tx, mods_rx] = rt::channel<ModsCommand>();
        auto [to_mods_tx, to_mods_rx] = rt::channel<ToModsScreen>();
        list_init.mods_screen_sender = std::move(to_mods_tx);
        list_init.file_dialogs = std::make_shared<PortalFileDialogs>();
        std::optional<rt::Sender<DemoScene>> demo_tx;
        std::optional<rt::Receiver<DemoScene>> demo_rx;
        if (p.snapshots) {
            auto [tx, rx] = rt::channel<DemoScene>();
            demo_tx = std::move(tx);
            demo_rx = std::move(rx);
        }
        spawn_list_service(runtime, std::move(list_init), std::move(list_rx), std::move(demo_rx));

        // The window sides of the setup, accounts and settings services live
        // as long as the window; their posts find nothing once these have gone.
        auto setup_window = connect_setup_bridge(main->global<ui::SetupBridge>(), setup_tx);
        auto accounts_window =
            connect_accounts_bridge(main->global<ui::AccountsBridge>(), accounts_tx);
        SettingsWindowEffects settings_effects;
        settings_effects.nav_labels = [weak = std::weak_ptr(main)](bool on) {
            if (auto m = weak.lock())
                m->global<ui::ServerListBridge>()->set_show_nav_labels(on);
        };
        settings_effects.reset_window_layout = [weak = std::weak_ptr(main)] {
            if (auto m = weak.lock()) {
                m->window()->showNormal();
                m->window()->resize(1366, 768);
            }
        };
        auto settings_window = connect_settings_bridge(main->global<ui::SettingsBridge>(),
                                                       settings_tx, std::move(settings_effects));

        SetupStateInit setup_init;
        setup_init.window =
            SetupPosts(bridge->queue(), setup_window, tarnik::log::get("tarnik::setup"));
        setup_init.app_window = bridge->app_posts(tarnik::log::get("tarnik::setup"));
        setup_init.own_sender = setup_tx;
        setup_init.snapshot_mode = p.snapshots.has_value();
        spawn_setup_service(runtime, std::move(setup_init), std::move(setup_rx),
                            std::move(to_setup_rx));

        AccountsStateInit accounts_init;
        accounts_init.window =
            AccountsPosts(bridge->queue(), accounts_window, tarnik::log::get("tarnik::accounts"));
        accounts_init.app_window = bridge->app_posts(tarnik::log::get("tarnik::accounts"));
        accounts_init.self_sender = accounts_tx;
        accounts_init.list_sender = list_tx;
        accounts_init.profiles_base = profile_folders(p.folders.paths, p.folders.previous).current;
        accounts_init.watch_sender = std::move(steam_status);
        accounts_init.watch_requests = std::move(steam_notice_rx);
        spawn_accounts_service(runtime, std::move(accounts_init), std::move(accounts_rx),
                               std::move(to_accounts_rx));

        SettingsStateInit settings_init;
        settings_init.window =
            SettingsPosts(bridge->queue(), settings_window, tarnik::log::get("tarnik::settings"));
        settings_init.app_window = bridge->app_posts(tarnik::log::get("tarnik::settings"));
        settings_init.own_sender = settings_tx;
        settings_init.list_sender = list_tx;
        settings_init.hooks = default_settings_hooks();
        settings_init.hooks.dialogs = std::make_shared<PortalFileDialogs>();
        spawn_settings_service(runtime, std::move(settings_init), std::move(settings_rx),
                               std::move(to_settings_rx));

        auto mods_window = connect_mods_bridge(main->global<ui::ModsBridge>(), mods_tx);
        ModsScreenInit mods_init;
        mods_init.window =
            ModsPosts(bridge->queue(), mods_window, tarnik::log::get("tarnik::mods"));
        mods_init.sender = mods_tx;
        mods_init.list_sender = list_tx;
        mods_init.started_at = start_time;
        mods_init.executor = runtime.executor();
        rt::spawn_service(
            runtime, "mods_screen_service",
            mods_screen_service(make_mods_screen_state(std::move(mods_init)), std::move(mods_rx)));
        rt::spawn_service(runtime, "mods_screen_forward_task",
                          forward_list_to_mods_screen(std::move(to_mods_rx), mods_tx));

        auto modcheck = spawn_modcheck_service(runtime, shutdown.child());

        StartupInputs inputs;
        inputs.runtime = &runtime;
        inputs.modcheck = modcheck.sender;
        inputs.app_posts = bridge->app_posts(tarnik::log::get("tarnik::modcheck"));
        inputs.mods_posts =
            ModsPosts(bridge->queue(), mods_window, tarnik::log::get("tarnik::modcheck"));
        inputs.seed = p.opts.seed;
        inputs.snapshots = p.snapshots.has_value();
        inputs.paths = p.folders.paths;
        inputs.previous = p.folders.previous;
        inputs.list = list_tx;
        inputs.shutdown = shutdown.child();
        inputs.steam_watch =
            std::make_shared<const steam_install::SteamStatusReceiver>(steam_status_reader.clone());
        inputs.steam_notices = steam_notice_tx;
        inputs.steam_status = [reader = std::make_shared<steam_install::SteamStatusReceiver>(
                                   std::move(steam_status_reader))] { return reader->borrow(); };
        rt::spawn_service(runtime, "startup_task", startup_task(std::move(inputs)));
        if (p.links)
            rt::spawn_service(runtime, "forward_links_task",
                              forward_links_task(std::move(*p.links), list_tx));

        bridge->install_list_callbacks(list_tx);
        AppCallbacks app_callbacks;
        app_callbacks.check_now = std::move(modcheck.check_now);
        app_callbacks.look_for_steam = std::move(modcheck.look_for_steam);
        app_callbacks.get_steam = std::move(modcheck.get_steam);
        bridge->install_app_callbacks(std::move(app_callbacks));
        bridge->install_window_callbacks([weak = std::weak_ptr(main)] {
            if (auto m = weak.lock())
                on_close_requested(*m);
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
            SnapshotModsFixtures fixtures;
            fixtures.show = [tx = mods_tx](std::string name, float width, float height) {
                tx.send(mods_cmd::ShowFixture{std::move(name), width, height});
            };
            fixtures.leave = [tx = mods_tx] { tx.send(mods_cmd::LeaveFixtures{}); };
            start_snapshot_timer(main, std::move(*p.snapshots), list_tx, std::move(demo_tx), {},
                                 std::move(fixtures));
        }
        if (p.opts.bench_report)
            start_interface_bench(main, metrics, *p.opts.bench_report);

        // The tray icon joins here with the tray service; until then there
        // is none and the window is always shown.
        if (!(p.opts.tray && tray_present()))
            w->show();

        status = app.exec();

        // Shutdown, in order: the tray, the token, main's service senders,
        // the services (each ends on the token); then the timers and the
        // window.
        set_tray_present(false);
        rt::shutdown_token().cancel();
        bridge->close(); // later posts find no window
        setup_window.reset();
        accounts_window.reset();
        settings_window.reset();
        mods_window.reset();
        { auto dropped = std::move(list_tx); }
        { auto dropped = std::move(setup_tx); }
        { auto dropped = std::move(settings_tx); }
        { auto dropped = std::move(accounts_tx); }
        { auto dropped = std::move(steam_notice_tx); }
        { auto dropped = std::move(mods_tx); }
        p.ended_cleanly = runtime.shutdown(shutdown_limit) && p.ended_cleanly;
        if (status != 0)
            logger()->error("the window failed: the event loop ended with {}", status);
        clock.stop();
        ui::set_flag_image_lookup(nullptr);
        g_flags.clear();
    }
    return status == 0 ? 0 : 1;
}

// Every thread the program started ends before its static data goes: the
// database threads (which read the schema steps) and the blocking pool,
// then the runtime they report to. A thread that doesn't end in time can't
// be joined; the process then ends at once, without destroying the static
// data that thread may still use.
int finish(int status, bool ended_cleanly, std::unique_ptr<rt::Runtime>& runtime,
           std::optional<LogGuard>& log_guard) {
    rt::shutdown_token().cancel();
    if (!db::wait_for_database_threads(shutdown_limit)) {
        logger()->error("the database didn't close within {} s", shutdown_limit.count());
        ended_cleanly = false;
    }
    if (!rt::shutdown_blocking_pool(shutdown_limit))
        ended_cleanly = false;
    if (!ended_cleanly) {
        logger()->error("the program ends without waiting longer for its work to end");
        log_guard.reset(); // every queued line reaches the file
        std::fflush(nullptr);
        std::_Exit(status);
    }
    runtime.reset();
    log_guard.reset();
    return status;
}

} // namespace

int run_client(int argc, char** argv) {
    const std::vector<std::string> args = arguments_after_program(argc, argv);
    if (is_overlay_child(args))
        return ui::run_overlay_child(argc, argv);
    Primary p;
    p.start = Clock::now();
    p.args = args;
    // The self-update framework's start hook runs here once it exists.
    p.opts = parse_start_options(args);
    set_start_arguments(args);
    if (p.opts.wait_pid)
        wait_for_process_end(*p.opts.wait_pid);

    // Declared first so that it goes last: every queued line reaches the file.
    std::optional<LogGuard> log_guard;
    std::unique_ptr<rt::Runtime> runtime;
    try {
        runtime = std::make_unique<rt::Runtime>(4);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "the async runtime couldn't start: %s\n", e.what());
        return 1;
    }
    auto folders = fix_folders(p.opts, *runtime);
    if (!folders) {
        std::fprintf(stderr, "the data folder isn't known: %s\n", folders.error().c_str());
        return 1;
    }
    p.folders = std::move(folders).value();
    const auto& data = p.folders.paths.data;

    log_guard = set_up_logging(p.folders.paths.state);
    logger()->info("Tarnik Client 4.0 starting version={} data={}", version_text, data.string());
    if (p.folders.adopted)
        logger()->info("Live uses the 4.0 Test's data where it is folder={}",
                       p.folders.adopted->string());

    if (!p.opts.snapshot_list) {
        // Made before it is locked and named: on a first start it may not
        // exist yet. A failure shows when the lock file can't be made.
        std::error_code made;
        std::filesystem::create_directories(data, made);
        const std::string name = single_instance_socket_name(instance_folder(data));
        const std::optional<StartLink> link = usable_start_link(args);
        auto decided = decide_instance(name, link, data);
        if (!decided) {
            return finish(decided.error(), runtime->shutdown(shutdown_limit), runtime, log_guard);
        }
        p.data_lock = std::move(decided).value();
        auto [links_tx, links_rx] = rt::channel<StartLink>();
        auto bound = bind_single_instance(name);
        if (!bound)
            tarnik::log::get("tarnik::tnk")
                ->warn("links from later starts can't reach this client: {}", bound.error());
        else
            rt::spawn_service(*runtime, "link_listener_task",
                              link_listener_task(std::move(bound).value(), links_tx));
        if (link)
            (void)links_tx.send(*link);
        p.links = std::move(links_rx);
    } else {
        auto jobs = prepare_snapshots(*p.opts.snapshot_list);
        if (!jobs) {
            logger()->error("the snapshots can't run: {}", jobs.error());
            return finish(1, runtime->shutdown(shutdown_limit), runtime, log_guard);
        }
        p.snapshots = std::move(jobs).value();
    }

    const int status = run_window(p, *runtime, argc, argv);
    return finish(status, p.ended_cleanly, runtime, log_guard);
}

} // namespace tarnik::app
