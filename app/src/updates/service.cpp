#include "app/src/updates/apply.hpp"
#include "app/src/updates/state.hpp"
#include "app/src/updates/update_jobs.hpp"
#include "app/src/view/display.hpp"
#include "db/src/settings.hpp"
#include "db/src/settings_save.hpp"
#include "rt/src/cancel.hpp"
#include "rt/src/log.hpp"
#include "rt/src/runtime.hpp"
#include "rt/src/serve.hpp"

#include <boost/asio/experimental/awaitable_operators.hpp>

#include <fmt/format.h>

#include <algorithm>
#include <utility>

namespace tarnik::app {

namespace asio = boost::asio;
using namespace updates_cmd;

namespace {

const std::shared_ptr<spdlog::logger>& service_log() {
    static const auto log = tarnik::log::get("tarnik::updates");
    return log;
}

using Commands = rt::Sender<UpdatesCommand>;

void start_task(UpdatesState& s, std::string name, asio::awaitable<void> task) {
    if (!s.executor)
        return;
    ++s.started_tasks[name];
    rt::spawn_detached(s.executor, std::move(name), std::move(task));
}

std::shared_ptr<rt::Clock> clock_of(const UpdatesState& s) {
    return s.hooks.clock ? s.hooks.clock : rt::system_clock();
}

std::string feed_host(const UpdatesState& s) {
    if (!s.hooks.feed)
        return "the update site";
    std::string_view base = s.hooks.feed->base;
    if (auto at = base.find("://"); at != std::string_view::npos)
        base.remove_prefix(at + 3);
    return std::string(base.substr(0, base.find('/')));
}

// Sleeps; false when the program ends meanwhile, so that no task of this
// service outlives the shutdown.
asio::awaitable<bool> pause(rt::Clock& clock, std::chrono::milliseconds d) {
    using namespace boost::asio::experimental::awaitable_operators;
    const auto stop = rt::shutdown_token();
    if (stop.is_cancelled())
        co_return false;
    auto sleep = clock.sleep_until(clock.now() + d);
    auto stopped = stop.cancelled();
    auto first = co_await (std::move(sleep) || std::move(stopped));
    co_return first.index() == 0 && !stop.is_cancelled();
}

// The tasks.

asio::awaitable<void> settings_task(db::DatabaseService db, Commands commands,
                                    std::shared_ptr<rt::Clock> clock,
                                    std::chrono::milliseconds first,
                                    std::chrono::milliseconds every) {
    bool auto_check = true;
    std::string track = "live";
    if (auto settings = co_await db::load_settings(db)) {
        auto_check = settings->app_setting.check_for_updates.value_or(true);
        track = settings->app_setting.update_track.value_or("live");
    }
    (void)commands.send(SetAutoCheck{auto_check});
    (void)commands.send(SetTrack{update_track_of(track)});
    bool go_on = co_await pause(*clock, first);
    while (go_on) {
        if (!commands.send(Do{Act::Tick}))
            co_return;
        go_on = co_await pause(*clock, every);
    }
}

// The update manager of the track the service follows now.
Result<UpdateManager, std::string> manager_of(const UpdatesHooks& hooks, int track,
                                              const std::string& running) {
    return update_manager_for_track(hooks.feed, track, hooks.appimage, running);
}

asio::awaitable<void> check_task(Result<UpdateManager, std::string> manager,
                                 std::optional<std::array<FeedRelease, 3>> demo, int track,
                                 std::string running, Commands commands) {
    CheckOutcome outcome;
    if (demo) {
        auto& newest = (*demo)[static_cast<std::size_t>(std::clamp(track, 0, 2))];
        outcome = is_newer_version(newest.version, running)
                      ? CheckOutcome{CheckOutcome::Kind::Available, std::move(newest), {}}
                      : CheckOutcome{CheckOutcome::Kind::UpToDate, {}, {}};
    } else if (!manager) {
        outcome = {CheckOutcome::Kind::CheckError, {}, manager.error()};
    } else {
        auto work = [m = *manager] { return check_update_job(m); };
        auto done = co_await rt::spawn_blocking(std::move(work));
        outcome = done ? std::move(*done)
                       : CheckOutcome{CheckOutcome::Kind::CheckError, {}, "the check's job failed"};
    }
    (void)commands.send(CheckFinished{std::move(outcome)});
}

asio::awaitable<void> track_versions_task(Result<FeedConfig, std::string> feed,
                                          std::optional<std::array<FeedRelease, 3>> demo,
                                          std::optional<std::filesystem::path> appimage,
                                          Commands commands) {
    TrackVersions versions;
    if (appimage && !demo) {
        auto read = [image = std::move(*appimage)] {
            return std::pair(rolled_back_version(image), rolled_back_reason(image));
        };
        if (auto back = co_await rt::spawn_blocking(std::move(read))) {
            versions.rolled_back = std::move(back->first);
            versions.rolled_back_reason = std::move(back->second);
        }
    }
    for (int t = 0; t < 3; ++t) {
        std::optional<std::string> v;
        if (demo) {
            v = (*demo)[static_cast<std::size_t>(t)].version;
        } else if (feed) {
            auto work = [config = *feed, t] { return track_newest_version(config, t); };
            if (auto done = co_await rt::spawn_blocking(std::move(work)))
                v = std::move(*done);
        }
        versions.versions.emplace_back(t, std::move(v));
    }
    (void)commands.send(std::move(versions));
}

// The demonstration "download": the progress runs to its end and a
// package without a file is ready, which nothing applies.
asio::awaitable<void> demo_download_task(std::shared_ptr<UpdateDescription> update,
                                         Commands commands) {
    const auto& r = update->release;
    (void)commands.send(Progress{100});
    update->package = ReadyPackage{{}, r.version, r.size, r.sha256, r.notes};
    (void)commands.send(Downloaded{update, std::nullopt});
    co_return;
}

asio::awaitable<void> download_task(UpdateManager manager,
                                    std::shared_ptr<UpdateDescription> update, Commands commands,
                                    rt::CancelToken stop) {
    // The program's end stops the transfer, stalled or not, so that no
    // shutdown waits for it.
    const auto stopping = stop.on_cancel([abort = update->abort] { abort->store(true); });
    auto progress = [commands](int p) {
        (void)commands.send(Progress{static_cast<std::int16_t>(std::clamp(p, -32768, 32767))});
    };
    auto work = [manager, release = update->release, abort = update->abort, progress] {
        return download_update_job(manager, release, progress, abort.get());
    };
    auto done = co_await rt::spawn_blocking(std::move(work));
    Downloaded d{update, std::nullopt};
    if (!done)
        d.error = "the download's job failed";
    else if (!*done)
        d.error = done->error();
    else
        update->package = std::move(**done);
    (void)commands.send(std::move(d));
}

// The download an earlier run left waiting. A start that couldn't install
// it runs on without it, and the program offers it rather than fetch the
// same package again at every start.
asio::awaitable<void> waiting_download_task(UpdateManager manager, Commands commands) {
    auto work = [m = std::move(manager)] { return waiting_download_job(m); };
    auto found = co_await rt::spawn_blocking(std::move(work));
    DownloadWaiting waiting;
    if (found && *found)
        waiting.package = std::move(**found);
    (void)commands.send(std::move(waiting));
}

// The install's own look at the AppImage's folder for a downloaded update
// (install_blocked: no room beside it, something of someone else's at a
// name it writes), on the blocking pool.
asio::awaitable<void> install_look_task(std::shared_ptr<UpdateDescription> update,
                                        std::filesystem::path appimage, Commands commands) {
    auto look = [appimage = std::move(appimage), size = update->package->size] {
        return install_blocked(appimage, size, SaidTo::Window);
    };
    auto found = co_await rt::spawn_blocking(std::move(look));
    InstallLooked looked{std::move(update), found ? std::move(*found) : std::nullopt};
    (void)commands.send(std::move(looked));
}

asio::awaitable<void> restart_and_update_task(std::shared_ptr<UpdateDescription> ready,
                                              UpdatesHooks hooks, int track,
                                              std::string installed_version, AppPosts app,
                                              Commands commands) {
    auto clock = hooks.clock ? hooks.clock : rt::system_clock();
    for (;;) {
        bool running = false;
        if (hooks.dayz_running) {
            auto look = [f = hooks.dayz_running] { return f(); };
            auto seen = co_await rt::spawn_blocking(std::move(look));
            running = seen && *seen;
        }
        if (!running)
            break;
        service_log()->info("Restart and update waits for DayZ to close");
        const bool go_on = co_await pause(*clock, hooks.dayz_poll);
        if (!go_on)
            co_return;
    }
    if (hooks.demo_feed) {
        (void)commands.send(ApplyFailed{"a demonstration update is never applied"});
        co_return;
    }
    if (auto why = refuse_apply_target(hooks.appimage)) {
        (void)commands.send(ApplyFailed{*why});
        co_return;
    }
    if (!ready->package) {
        (void)commands.send(ApplyFailed{"the update isn't downloaded"});
        co_return;
    }
    auto manager = manager_of(hooks, track, installed_version);
    if (!manager) {
        (void)commands.send(ApplyFailed{manager.error()});
        co_return;
    }
    // The install's own checks run before the window closes (the step's
    // start checks again in the AppImage folder's lock): an update that
    // can't go in leaves the window open, saying why.
    auto work = [m = std::move(*manager), package = *ready->package, start = hooks.start_apply] {
        return apply_update_job(m, package, start);
    };
    auto done = co_await rt::spawn_blocking(std::move(work));
    if (!done) {
        service_log()->error("the update stopped: the apply job failed");
        (void)commands.send(ApplyFailed{"the apply job failed", true});
        co_return;
    }
    auto& started = *done;
    if (!started) {
        (void)commands.send(ApplyFailed{started.error(), true});
        co_return;
    }
    service_log()->info("the update is applied once Tarnik has closed version={}",
                        ready->release.version);
    app.post([](AppWindow& w) { w.quit(); });
}

asio::awaitable<void> save_task(db::DatabaseService db, db::SettingChange change,
                                std::string failure) {
    auto saved = co_await db::save_setting(db, std::nullopt, std::move(change));
    if (!saved)
        service_log()->warn("{}: {}", failure, saved.error().display());
}

asio::awaitable<void> open_task(std::function<Result<void, std::string>(const std::string&)> open,
                                std::string what, std::string failure) {
    if (!open)
        co_return;
    auto work = [open, what] { return open(what); };
    auto done = co_await rt::spawn_blocking(std::move(work));
    if (done && !*done)
        service_log()->warn("{}: {}", failure, done->error());
}

// The handlers.

// The download as the About page's line shows it: `percent` of `size`
// bytes done.
ui::TaskView download_view(std::uint64_t size, std::int32_t percent) {
    const auto p = static_cast<std::uint64_t>(std::clamp<std::int32_t>(percent, 0, 100));
    ui::TaskView t;
    t.id = static_cast<std::int32_t>(ui::TaskKind::Update);
    t.kind = ui::TaskKind::Update;
    t.phase = ui::TaskPhase::Working;
    t.percent = static_cast<std::int32_t>(p);
    t.bytes_done = ui::task_bytes(size / 100 * p + size % 100 * p / 100);
    t.bytes_total = ui::task_bytes(size);
    t.cancellable = true;
    return t;
}

// The download's task is over: its line goes.
void end_download_task(UpdatesState& s) {
    ui::TaskView ended;
    ended.id = static_cast<std::int32_t>(ui::TaskKind::Update);
    ended.kind = ui::TaskKind::Update;
    s.window.post([ended](UpdatesWindow& w) { w.download(ended); });
}

void post_state(UpdatesState& s, ui::UpdateState state) {
    s.window.post([state](UpdatesWindow& w) { w.state(state); });
}

void post_rows(UpdatesState& s) {
    s.window.post(
        [rows = track_rows_of(s)](UpdatesWindow& w) mutable { w.track_rows(std::move(rows)); });
}

// The chosen track's newest version, when it is newer than what runs.
std::string newer_on_track(const UpdatesState& s) {
    const auto& known = s.track_versions[static_cast<std::size_t>(s.track)];
    return known && is_newer_version(*known, s.running_version) &&
                   newer_than_rolled_back(*known, s.rolled_back)
               ? *known
               : std::string();
}

void post_newer(UpdatesState& s) {
    s.window.post(
        [v = newer_on_track(s)](UpdatesWindow& w) mutable { w.newer_on_track(std::move(v)); });
}

void check_now(UpdatesState& s);

// A newer version the track's feed shows before the first check isn't left
// behind "You have the newest version": with automatic checks on (as the
// stored setting says), the check that downloads it runs now rather than
// at the first tick.
void check_newer_at_start(UpdatesState& s) {
    if (s.auto_check_known && s.auto_check && !s.checked_once && !newer_on_track(s).empty())
        check_now(s);
}

// A downloaded update that can't be installed: the card says why, with
// what lets it through and Try again, and the status line says so in place
// of Restart and update.
void show_install_failure(UpdatesState& s, std::string version, std::string why) {
    s.app.post([version = std::move(version), why](AppWindow& w) mutable {
        w.update_failed(std::move(version), std::move(why));
    });
    s.window.post([text = std::move(why)](UpdatesWindow& w) mutable {
        w.failure(ui::UpdateFailure::Install, std::move(text));
        w.state(ui::UpdateState::Failed);
    });
}

void check_now(UpdatesState& s) {
    if (s.download_running || s.ready || s.checking || s.install_look || !s.commands)
        return;
    if (s.looking) {
        s.check_held = true;
        return;
    }
    // Looked at afresh: what the last look found goes from the status line.
    s.app.post([](AppWindow& w) { w.update_failed({}, {}); });
    s.checking = true;
    s.checked_once = true;
    post_state(s, ui::UpdateState::Checking);
    start_task(s, "check_update_task",
               check_task(manager_of(s.hooks, s.track, s.running_version), s.hooks.demo_feed,
                          s.track, s.running_version, *s.commands));
    start_task(s, "track_versions_task",
               track_versions_task(s.hooks.feed, s.hooks.demo_feed, s.hooks.appimage, *s.commands));
}

void offer_downloaded(UpdatesState& s, std::shared_ptr<UpdateDescription> update);

void check_finished(UpdatesState& s, CheckOutcome& o) {
    s.checking = false;
    using K = CheckOutcome::Kind;
    // Without a release on offer (the feed unreachable, failing, or silent)
    // the download the install refused is what a check can bring: its look
    // runs again, as the card's "then press Try again" promises.
    if (o.kind != K::Available && s.refused && !s.ready && !s.download_running) {
        service_log()->info("the update check brought nothing new, so the downloaded update "
                            "that couldn't be installed is looked at again version={}",
                            s.refused->release.version);
        offer_downloaded(s, std::exchange(s.refused, nullptr));
        return;
    }
    switch (o.kind) {
    case K::UpToDate:
        s.window.post([](UpdatesWindow& w) {
            w.checked(true);
            w.state(ui::UpdateState::Idle);
        });
        break;
    case K::Unreachable:
        service_log()->info("{} didn't answer the update check", feed_host(s));
        s.window.post([](UpdatesWindow& w) {
            w.checked(false);
            w.state(ui::UpdateState::Unreachable);
        });
        break;
    case K::NoFeed:
        service_log()->info("{} has no 4.0 feed for this track yet", feed_host(s));
        s.window.post([](UpdatesWindow& w) {
            w.checked(true);
            w.state(ui::UpdateState::NoFeed);
        });
        break;
    case K::CheckError:
        service_log()->warn("the update check failed: {}", o.error);
        s.window.post([text = o.error](UpdatesWindow& w) mutable {
            w.checked(false);
            w.failure(ui::UpdateFailure::Check, std::move(text));
            w.state(ui::UpdateState::Failed);
        });
        break;
    case K::Available: {
        // A download that runs, or an update that waits, is the one.
        if (s.download_running || s.ready || (!s.hooks.feed && !s.hooks.demo_feed) || !s.commands)
            break;
        service_log()->info("an update is available; downloading it version={}", o.release.version);
        s.refused.reset();
        s.download_running = true;
        s.download_cancelled = false;
        auto update = std::make_shared<UpdateDescription>();
        update->release = o.release;
        s.downloading = update;
        s.window.post([version = o.release.version, notes = o.release.notes,
                       size = o.release.size](UpdatesWindow& w) mutable {
            w.checked(true);
            w.available(std::move(version), std::move(notes), format_byte_size(size));
            // A new download starts from nothing, not from the last one's
            // amount.
            w.download(download_view(size, 0));
            w.state(ui::UpdateState::Downloading);
        });
        if (s.hooks.demo_feed)
            start_task(s, "download_update_task", demo_download_task(update, *s.commands));
        else if (auto manager = manager_of(s.hooks, s.track, s.running_version))
            start_task(s, "download_update_task",
                       download_task(std::move(*manager), update, *s.commands,
                                     s.hooks.stop ? *s.hooks.stop : rt::shutdown_token()));
        break;
    }
    }
}

// The update to offer: "Restart and update" on the status line and the
// card, and the tray's notification.
void become_ready(UpdatesState& s, std::shared_ptr<UpdateDescription> update) {
    s.ready = std::move(update);
    s.refused.reset();
    const auto version = s.ready->release.version;
    s.app.post([version](AppWindow& w) {
        w.update_failed({}, {});
        w.update_ready(version);
    });
    s.window.post([version](UpdatesWindow& w) {
        w.ready(version);
        w.state(ui::UpdateState::Ready);
    });
    if (s.ready_to_tray)
        s.ready_to_tray(version);
}

// A downloaded update is offered once the install's own look finds that it
// can go in beside the AppImage; otherwise the card says why, and what lets
// it through, and nothing offers to restart into it. The demonstration
// feed's updates are never installed, and a copy that doesn't run from an
// AppImage says why at Restart and update.
void offer_downloaded(UpdatesState& s, std::shared_ptr<UpdateDescription> update) {
    if (s.hooks.demo_feed || !s.hooks.appimage || !s.commands || !s.executor || !update->package) {
        become_ready(s, std::move(update));
        return;
    }
    s.install_look = true;
    start_task(s, "install_look_task",
               install_look_task(std::move(update), *s.hooks.appimage, *s.commands));
}

// What the install's look found.
void install_looked(UpdatesState& s, InstallLooked& l) {
    s.install_look = false;
    if (!l.blocked) {
        become_ready(s, std::move(l.update));
        return;
    }
    service_log()->warn("the update is downloaded, but it can't be installed now: {} version={}",
                        *l.blocked, l.update->release.version);
    s.refused = l.update;
    show_install_failure(s, l.update->release.version, std::move(*l.blocked));
}

void downloaded(UpdatesState& s, Downloaded& d) {
    s.download_running = false;
    auto update = std::move(s.downloading);
    end_download_task(s);
    if (s.download_cancelled) {
        s.download_cancelled = false;
        post_state(s, ui::UpdateState::Idle);
        return;
    }
    if (d.error) {
        service_log()->warn("the update didn't download: {}", *d.error);
        s.window.post([text = *d.error](UpdatesWindow& w) mutable {
            w.failure(ui::UpdateFailure::Download, std::move(text));
            w.state(ui::UpdateState::Failed);
        });
        return;
    }
    if (!update || !update->package) {
        post_state(s, ui::UpdateState::Idle);
        return;
    }
    service_log()->info("the update is downloaded and ready version={}", update->release.version);
    offer_downloaded(s, std::move(update));
}

// The look at the start's answer: a download that waits is the ready
// update, as if this run had fetched it; without one, a check asked
// meanwhile runs now.
void download_waiting(UpdatesState& s, DownloadWaiting& d) {
    s.looking = false;
    const bool held = std::exchange(s.check_held, false);
    if (!d.package || s.ready || s.download_running) {
        if (held)
            check_now(s);
        return;
    }
    auto& package = *d.package;
    service_log()->info("an update downloaded earlier waits to be installed, so it is the ready "
                        "update and isn't fetched again version={}",
                        package.version);
    auto update = std::make_shared<UpdateDescription>();
    update->release.version = package.version;
    update->release.notes = package.notes;
    update->release.size = package.size;
    update->release.sha256 = package.sha256;
    update->package = std::move(package);
    // The card's headline and notes name the update, as a check's answer
    // would have.
    s.window.post([version = update->release.version, notes = update->release.notes,
                   size = update->release.size](UpdatesWindow& w) mutable {
        w.available(std::move(version), std::move(notes), format_byte_size(size));
    });
    // The apply step that started this Tarnik refused this install after
    // the window that asked for it had closed: said as it said it, once,
    // rather than offered again. Try again looks afresh.
    if (auto refused = std::exchange(s.hooks.step_refused, std::nullopt);
        refused && (refused->version.empty() || refused->version == update->release.version)) {
        service_log()->warn("the update couldn't be installed when Tarnik restarted for it, so it "
                            "isn't offered again until it is looked at afresh: {} version={}",
                            refused->why, update->release.version);
        show_install_failure(s, update->release.version, std::move(refused->why));
        // It stands for this start's check: a newer version on the track
        // fetches nothing over it (check_newer_at_start), and a check held
        // meanwhile is dropped; the next tick, or Try again, looks afresh.
        s.checked_once = true;
        return;
    }
    offer_downloaded(s, std::move(update));
}

void set_track(UpdatesState& s, std::int32_t requested) {
    const int track = std::clamp(requested, 0, 2);
    const int old = s.track;
    s.track = track;
    if (s.database)
        start_task(s, "save_update_track",
                   save_task(*s.database,
                             db::setting::UpdateTrack{std::string(update_track_name(track))},
                             "the update track couldn't be saved"));
    s.window.post([track](UpdatesWindow& w) { w.track(track); });
    post_newer(s);
    if (track != old) {
        const auto& known = s.track_versions[static_cast<std::size_t>(track)];
        if (known && is_newer_version(s.running_version, *known)) {
            s.previous_track = old;
            s.window.post([track, v = *known](UpdatesWindow& w) {
                w.older_track(track, v);
                w.state(ui::UpdateState::OlderTrack);
            });
        } else if (s.commands) {
            (void)s.commands->send(Do{Act::CheckNow});
        }
    }
    post_rows(s);
}

void act(UpdatesState& s, Act a) {
    switch (a) {
    case Act::CheckNow:
        check_now(s);
        break;
    case Act::Tick:
        if (s.auto_check)
            check_now(s);
        break;
    case Act::CancelDownload:
        if (!s.download_running)
            break;
        s.download_cancelled = true;
        if (s.downloading)
            s.downloading->abort->store(true);
        end_download_task(s);
        post_state(s, ui::UpdateState::Idle);
        break;
    case Act::Later:
        service_log()->info("the ready update waits for the next start");
        break;
    case Act::RestartAndUpdate:
        if (!s.ready || s.applying || !s.commands)
            break;
        s.applying = true;
        start_task(s, "restart_and_update_task",
                   restart_and_update_task(s.ready, s.hooks, s.track, s.running_version, s.app,
                                           *s.commands));
        break;
    case Act::OpenLogFolder:
        if (s.hooks.logs)
            start_task(s, "open_log_folder",
                       open_task(s.hooks.open, s.hooks.logs->string(),
                                 "the log folder couldn't be opened"));
        break;
    case Act::UndoTrack:
        if (s.previous_track) {
            const int back = *s.previous_track;
            s.previous_track.reset();
            set_track(s, back);
        }
        break;
    }
}

struct UpdatesService {
    UpdatesState state;
    void handle(UpdatesCommand c) { updates_dispatch(state, std::move(c)); }
};

} // namespace

UpdatesState make_updates_state(UpdatesInit init) {
    UpdatesState s;
    s.running_version = std::move(init.running_version);
    s.window = std::move(init.window);
    s.app = std::move(init.app);
    s.ready_to_tray = std::move(init.ready_to_tray);
    s.commands = std::move(init.commands);
    s.executor = std::move(init.executor);
    s.hooks = std::move(init.hooks);
    return s;
}

std::array<FeedRelease, 3> demo_update_feed(std::string_view running) {
    // Each track a step ahead of what runs: live a patch, beta a minor
    // release in testing, test a build of the next.
    auto numbers = [&] {
        std::array<int, 3> n{4, 0, 0};
        std::size_t at = 0;
        for (int i = 0; i < 3 && at < running.size(); ++i) {
            int v = 0;
            while (at < running.size() && running[at] >= '0' && running[at] <= '9')
                v = v * 10 + (running[at++] - '0');
            n[static_cast<std::size_t>(i)] = v;
            if (at < running.size() && running[at] == '.')
                ++at;
            else
                break;
        }
        return n;
    }();
    const auto [major, minor, patch] = numbers;
    const std::string notes = "A demonstration release: nothing is downloaded or installed.";
    const std::string digest(64, '0');
    auto release = [&](std::string version, std::uint64_t size) {
        FeedRelease r;
        r.version = std::move(version);
        r.notes = notes;
        r.size = size;
        r.sha256 = digest;
        return r;
    };
    return {release(fmt::format("{}.{}.{}", major, minor, patch + 1), 94'371'840),
            release(fmt::format("{}.{}.0-beta.2", major, minor + 1), 95'420'416),
            release(fmt::format("{}.{}.0-test.7", major, minor + 2), 96'468'992)};
}

std::vector<UpdateTrackRowView> track_rows_of(const UpdatesState& s) {
    std::vector<UpdateTrackRowView> rows;
    for (int t = 0; t < 3; ++t)
        rows.push_back(
            {s.track_versions[static_cast<std::size_t>(t)].value_or("\u2014"), t, t == s.track});
    return rows;
}

void updates_dispatch(UpdatesState& s, UpdatesCommand command) {
    if (auto* r = std::get_if<DatabaseReady>(&command)) {
        s.database = r->db;
        s.window.post([v = s.running_version, d = s.hooks.build_date](UpdatesWindow& w) mutable {
            w.versions(std::move(v), std::move(d));
        });
        if (s.commands) {
            // A download an earlier run left waiting is the ready update
            // before any check could fetch it again. The demonstration
            // feed's updates are never real ones, and take none up.
            auto manager = manager_of(s.hooks, s.track, s.running_version);
            if (!s.hooks.demo_feed && manager && s.executor && !s.looking && !s.ready &&
                !s.download_running) {
                s.looking = true;
                start_task(s, "waiting_download_task",
                           waiting_download_task(std::move(*manager), *s.commands));
            }
            start_task(s, "track_versions_task",
                       track_versions_task(s.hooks.feed, s.hooks.demo_feed, s.hooks.appimage,
                                           *s.commands));
            start_task(s, "updates_settings_task",
                       settings_task(r->db, *s.commands, clock_of(s), s.hooks.first_tick,
                                     s.hooks.tick_every));
        }
    } else if (auto* d = std::get_if<Do>(&command)) {
        act(s, d->act);
    } else if (auto* c = std::get_if<CheckFinished>(&command)) {
        check_finished(s, c->outcome);
    } else if (auto* p = std::get_if<Progress>(&command)) {
        // A cancelled download's last figures don't bring its line back.
        if (s.download_running && !s.download_cancelled && s.downloading)
            s.window.post([t = download_view(s.downloading->release.size, p->percent)](
                              UpdatesWindow& w) { w.download(t); });
    } else if (auto* dl = std::get_if<Downloaded>(&command)) {
        downloaded(s, *dl);
    } else if (auto* t = std::get_if<SetTrack>(&command)) {
        set_track(s, t->track);
    } else if (auto* a = std::get_if<SetAutoCheck>(&command)) {
        s.auto_check = a->on;
        s.auto_check_known = true;
        s.window.post([on = a->on](UpdatesWindow& w) { w.auto_check(on); });
        if (s.database)
            start_task(s, "save_auto_check",
                       save_task(*s.database, db::setting::CheckForUpdates{a->on},
                                 "the update setting couldn't be saved"));
        check_newer_at_start(s);
    } else if (auto* l = std::get_if<OpenLink>(&command)) {
        const std::size_t i = l->which == 1 ? 1 : l->which == 2 ? 2 : 0;
        start_task(s, "open_link",
                   open_task(s.hooks.open, s.hooks.links[i], "the link couldn't be opened"));
    } else if (auto* v = std::get_if<TrackVersions>(&command)) {
        s.rolled_back = std::move(v->rolled_back);
        s.rolled_back_reason = std::move(v->rolled_back_reason);
        // A take-back newer than what runs is what the card says in place of
        // "the newest version" until a newer release comes.
        const bool newer_back =
            s.rolled_back && is_newer_version(*s.rolled_back, s.running_version);
        s.window.post(
            [version = newer_back ? *s.rolled_back : std::string(),
             reason = newer_back ? s.rolled_back_reason : std::string()](UpdatesWindow& w) mutable {
                w.taken_back(std::move(version), std::move(reason));
            });
        for (auto& [track, version] : v->versions)
            if (track >= 0 && track < 3)
                s.track_versions[static_cast<std::size_t>(track)] = std::move(version);
        post_rows(s);
        post_newer(s);
        check_newer_at_start(s);
    } else if (auto* w = std::get_if<DownloadWaiting>(&command)) {
        download_waiting(s, *w);
    } else if (auto* l = std::get_if<InstallLooked>(&command)) {
        install_looked(s, *l);
    } else if (auto* f = std::get_if<ApplyFailed>(&command)) {
        s.applying = false;
        service_log()->error("the update couldn't be applied: {}", f->reason);
        // An update that can't be installed isn't offered as ready any
        // more: the status line says why in place of its "Restart and
        // update", and the next check (the card's Try again) finds it anew,
        // fetching it only when its download is no longer whole.
        auto version = s.ready ? s.ready->release.version : std::string();
        if (f->download_waits)
            s.refused = s.ready;
        s.ready.reset();
        s.app.post([](AppWindow& w) { w.update_ready({}); });
        show_install_failure(s, std::move(version), f->reason);
    }
}

void spawn_updates_service(rt::Runtime& runtime, UpdatesState state,
                           rt::Receiver<UpdatesCommand> commands) {
    rt::spawn_serve(runtime, "updates_service", std::move(commands),
                    UpdatesService{std::move(state)});
}

} // namespace tarnik::app
