/*
 * Takes a picture of the window for each job in a list and then quits the program. A timer calls
 * snapshot_step, which moves a small state machine on: reset the window, apply the job's tokens,
 * wait for an edit panel or an answer where a token needs it, let things settle, and write the
 * picture. All progress lives in one SnapshotRunner that the timer and the frame counter share.
 * Each wait has a limit, so a state that never settles costs a log line and not the whole run.
 * prepare_snapshots has to run before the Qt application is created.
 */
#include "app/src/startup/snapshot_runner.hpp"

#include "app/src/startup/subsystems.hpp"
#include "rt/src/log.hpp"
#include "ui/bridge/list_bridge.hpp"
#include "ui/bridge/server_panels_bridge.hpp"
#include "ui/bridge/server_panels_extra_bridge.hpp"
#include "ui/shell/main_window.hpp"
#include "ui/theme/window_theme.hpp"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QQmlEngine>
#include <QQmlIncubationController>
#include <QQuickWindow>
#include <QTimer>
#include <QWheelEvent>

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace tarnik::app {

namespace {

const std::shared_ptr<spdlog::logger>& snapshot_runner_log() {
    static const auto log = tarnik::log::get("tarnik");
    return log;
}

// The edit panel's card is this wide where the window leaves room.
constexpr double edit_card_width = 640;

// Turns the wheel over the edit panel's scroll bar, at the card's right edge,
// far enough to reach the end of any form: the bar moves the form by a set
// step for each notch, where the form itself would glide for a while.
void scroll_form_to_end(ui::MainWindow& main) {
    QQuickWindow* w = main.window();
    // The card is taken as centred, so its right edge lies at (width + card) / 2. A window 1000
    // wide gives a card of 640 and x = 812; one 600 wide gives 560 and x = 572. The 8 pixels step
    // back from the edge onto the bar.
    const double card = std::min(w->width() - 40.0, edit_card_width);
    const QPointF at((w->width() + card) / 2 - 8, w->height() / 2.0);
    // Qt counts 120 for one notch, so this is a hundred notches, negative to go down.
    QWheelEvent wheel(at, w->mapToGlobal(at), QPoint(), QPoint(0, -120 * 100), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    // sendEvent handles the event before it returns, which is why it may live on the stack.
    QCoreApplication::sendEvent(w, &wheel);
}

// The address and game port of a saved server other than the selected one.
std::optional<std::pair<QString, QString>> other_saved_address(ui::MainWindow& main) {
    auto* list = main.global<ui::ListBridge>();
    if (!list || !list->has_selected_row())
        return std::nullopt;
    const int selected = list->selected_row().server_id;
    for (const auto& row : list->server_rows().records()) {
        const auto colon = row.address.rfind(':');
        if (row.server_id == selected || colon == std::string::npos)
            continue;
        return std::pair{QString::fromStdString(row.address.substr(0, colon)),
                         QString::fromStdString(row.address.substr(colon + 1))};
    }
    return std::nullopt;
}

// Does on the open edit form what a user does for the state: the bridge's
// setters are what the form's fields and toggle call, and save_edit is what
// its Save button calls.
void do_form_step(SnapshotRunner& r, ui::MainWindow& main, EditFormStep step) {
    auto* form = main.global<ui::ServerPanelsExtraBridge>();
    if (!form)
        return;
    switch (step) {
    case EditFormStep::OpenAdvanced:
        form->set_advanced_open(true);
        r.form_end = true;
        return;
    case EditFormStep::BadWipe:
        // The 31st of February: no date in either order of day and month.
        form->set_wipe_date_text(QStringLiteral("31/02/2025"));
        // Cleared before the save, so a mark seen in the picture was set by the save and not left
        // from before.
        form->set_wipe_date_invalid(false);
        form->save_edit();
        r.form_end = true;
        return;
    case EditFormStep::SaveError:
        if (auto other = other_saved_address(main)) {
            form->set_address(other->first);
            form->set_game_port(other->second);
            form->save_edit();
            // The answer comes later, so this flag sends the step function to AwaitAnswer before
            // it settles.
            r.await_answer = true;
        } else {
            snapshot_runner_log()->error("the save error can't be shown: no other saved server");
        }
        return;
    }
}

// Starts a settling afresh: the reset's, then the state's.
void settle_anew(SnapshotRunner& r) {
    // Dropping the pointer makes still_pending queue a new closure. An older one still in the
    // queue holds its own copy, so its late write can't count for the new step.
    r.settling.behind_posts.reset();
    r.settling.waited_for = "nothing";
}

// Brings the window back to a common start before each job, so one state doesn't show through in
// the next picture. The subsystems undo their own parts first, then the runner's flags are
// cleared. The new size and the services' answers may arrive only later, which the Apply phase
// waits for.
void reset(SnapshotRunner& r, ui::MainWindow& main) {
    QQuickWindow* w = main.window();
    const SnapshotJob& job = r.entries[r.index];
    settle_anew(r);
    for (const auto& part : subsystems())
        if (part.snapshot_reset)
            part.snapshot_reset(r, main);
    r.await_edit = false;
    r.form_steps.clear();
    r.await_answer = false;
    r.form_end = false;
    r.shown = nullptr;
    main.go_to_page(static_cast<int>(ui::Page::Servers));
    w->resize(job.width, job.height);
    if (auto* theme = main.global<ui::WindowTheme>())
        theme->set_light(job.light);
}

// The first taker wins: a known page, then the subsystems in their order, then the list service. A
// "page:" token that names no known page isn't dropped but goes on to the others.
void apply_token(SnapshotRunner& r, ui::MainWindow& main, const std::string& token) {
    if (token.size() > 4 && token.rfind("page:", 0) == 0) {
        if (auto page = snapshot_page_token(token)) {
            main.go_to_page(*page);
            return;
        }
    }
    for (const auto& part : subsystems())
        if (part.snapshot_token && part.snapshot_token(r, main, token))
            return;
    // Every other state is one the list service knows how to show.
    snapshot_show_scene(r, token);
}

std::string names_of(const std::vector<std::string>& names) {
    std::string out;
    for (const auto& n : names) {
        if (!out.empty())
            out += ", ";
        int status = 0;
        // The hub names its channels by their message type.
        std::unique_ptr<char, void (*)(void*)> readable(
            abi::__cxa_demangle(n.c_str(), nullptr, nullptr, &status), std::free);
        // A status of 0 means the name could be made readable; otherwise the raw name is used. The
        // buffer comes from malloc, hence std::free above.
        out += status == 0 && readable ? readable.get() : n;
    }
    return out;
}

// What the reset or the state still waits for before the next step, or
// none once it has settled (SnapshotTimings says what that takes). The
// reset needn't wait for the window to be still: the state's own settling
// does, after the tokens.
std::optional<std::string> still_pending(SnapshotRunner& r, ui::MainWindow& main,
                                         SnapshotRunner::Clock::time_point now, bool still) {
    // The checks run from cause to effect: services at work, their posts to the window, objects
    // being made, the state's own condition, and last the frames. The first that isn't met is
    // returned as text for the log, and the later ones aren't looked at.
    auto& s = r.settling;
    if (r.quiet.services_waiting) {
        std::vector<std::string> busy;
        if (!r.quiet.services_waiting(&busy)) {
            // What they handle now may post again: the closure behind the
            // posts is queued anew once they all wait.
            s.behind_posts.reset();
            return "services at work: " + names_of(busy);
        }
    }
    if (r.quiet.behind_posts) {
        if (!s.behind_posts) {
            // Empty until the closure has run on the window, then the time at which it ran. Posts
            // queued earlier have been handled by then. The pointer is shared because the closure
            // may outlive this settling.
            auto ran = std::make_shared<std::optional<SnapshotRunner::Clock::time_point>>();
            if (r.quiet.behind_posts([ran] { *ran = SnapshotRunner::Clock::now(); }))
                s.behind_posts = std::move(ran);
            else
                return std::nullopt; // nothing will run on the window any more
        }
        if (!*s.behind_posts)
            return std::string("the services' posts to the window");
    }
    // QML objects made asynchronously appear bit by bit, and a picture taken now could lack some
    // of them.
    if (auto* incubation = main.engine().incubationController();
        incubation && incubation->incubatingObjectCount() > 0)
        return std::string("objects still being made");
    if (r.shown && !r.shown())
        return std::string("what the state waits for");
    if (!still)
        return std::nullopt;
    // The stillness counts from the latest of three times: the start of the step, the last frame
    // and the closure's run. With a frame 30 ms ago and the closure 10 ms ago, only 10 ms count.
    auto calm = std::max(r.step_at, s.last_frame);
    if (s.behind_posts && *s.behind_posts)
        calm = std::max(calm, **s.behind_posts);
    if (now - calm < r.timings.frame_quiet)
        return std::string("frames still drawn");
    return std::nullopt;
}

// Returns an error text instead of logging, so the caller can name the job.
Result<void, std::string> capture(QQuickWindow& w, const std::string& out) {
    QImage image = w.grabWindow();
    if (image.isNull())
        return err(std::string("the window's picture couldn't be taken"));
    // One fixed pixel format, whatever format the window was grabbed in.
    image = image.convertToFormat(QImage::Format_RGBA8888);
    const QString path = QString::fromStdString(out);
    const QString parent = QFileInfo(path).path();
    // mkpath makes the whole chain of folders and also succeeds when it is already there.
    if (!parent.isEmpty() && !QDir().mkpath(parent))
        return err("the folder " + parent.toStdString() + " couldn't be made");
    QImageWriter writer(path, "png");
    if (!writer.write(image))
        return err(writer.errorString().toStdString());
    return {};
}

} // namespace

const std::vector<std::string_view>& snapshot_runner_tokens() {
    // The views point at string literals and the vector is static, so callers may keep the
    // reference. The three edit tokens have to be spelled as in edit_form_step.
    static const std::vector<std::string_view> tokens = {"edit-advanced",
                                                         "edit-bad-wipe",
                                                         "edit-save-error",
                                                         "mods",
                                                         "sort",
                                                         "filters",
                                                         "menu",
                                                         "cards",
                                                         "slide",
                                                         "add",
                                                         "import",
                                                         "join:1",
                                                         "join:2",
                                                         "join:3",
                                                         "join:4",
                                                         "outcome",
                                                         "import-failed",
                                                         "fixbugs",
                                                         "funding",
                                                         "identity:adding",
                                                         "identity:refused",
                                                         "identity:switching",
                                                         "identity:notice",
                                                         "notices",
                                                         "accounts:menu",
                                                         "accounts:menu-off",
                                                         "accounts:menu-no-sign-in",
                                                         "accounts:switch",
                                                         "accounts:switch-dayz",
                                                         "accounts:switch-mods",
                                                         "accounts:switch-failed",
                                                         "accounts:restart-failed",
                                                         "first-run:welcome",
                                                         "first-run:name",
                                                         "first-run:name-long",
                                                         "first-run:checking",
                                                         "first-run:checked",
                                                         "first-run:start",
                                                         "first-run:start-nosteam"};
    return tokens;
}

void snapshot_send(SnapshotRunner& r, ListCommand command) {
    if (r.list)
        (void)r.list->send(std::move(command)); // a stopped service is not an error here
}

// Without a demo channel the scene is dropped, and the picture shows the window as it is.
void snapshot_show_scene(SnapshotRunner& r, std::string scene) {
    if (r.demo)
        (void)r.demo->send(DemoScene{std::move(scene)});
}

// Only these exact spellings are form steps; for any other token the empty result lets the caller
// try something else.
std::optional<EditFormStep> edit_form_step(std::string_view token) {
    if (token == "edit-advanced")
        return EditFormStep::OpenAdvanced;
    if (token == "edit-bad-wipe")
        return EditFormStep::BadWipe;
    if (token == "edit-save-error")
        return EditFormStep::SaveError;
    return std::nullopt;
}

Result<std::vector<SnapshotJob>, std::string> prepare_snapshots(const std::filesystem::path& list) {
    // The list is read before the environment is changed, so a list that can't be opened leaves
    // the environment alone. An empty file isn't a read error and reaches the parser as empty
    // text.
    std::ifstream in(list, std::ios::binary);
    if (!in)
        return err("the list couldn't be read: " + list.string() + " can't be opened");
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad())
        return err("the list couldn't be read: " + list.string());
    // The pictures are drawn by the software renderer into a window that is
    // never on a screen.
    if (!qputenv("QT_QPA_PLATFORM", "offscreen") || !qputenv("QT_QUICK_BACKEND", "software"))
        return err(std::string("the off-screen platform couldn't be installed: the environment "
                               "can't be changed"));
    return read_snapshot_jobs(text.str());
}

// One tick of the run. A phase either returns because it still waits, or does its work, stamps
// step_at where a new wait begins and names the next phase. Nothing here blocks, so the window and
// the services go on working between ticks. If the window is gone, the tick does nothing.
void snapshot_step(SnapshotRunner& r, SnapshotRunner::Clock::time_point now) {
    auto main = r.window.lock();
    if (!main)
        return;
    QQuickWindow* w = main->window();
    const auto since = [&](SnapshotRunner::Clock::time_point t) { return now - t; };
    // Even a run with nothing to draw waits for the start-up, as any other
    // run: quitting while it still works would leave its writes half done.
    if (r.phase == SnapshotRunner::Phase::Start) {
        auto* list = main->global<ui::ListBridge>();
        const bool loading = list && list->loading();
        // first_wait always passes, even if the list isn't loading yet. After it, loading holds
        // the run back only up to loading_limit.
        if (since(r.created_at) < r.timings.first_wait)
            return;
        if (loading && since(r.created_at) < r.timings.loading_limit)
            return;
        r.phase = SnapshotRunner::Phase::Prepare;
    }
    // Reached after the last job, and at once with an empty list.
    if (r.index >= r.entries.size()) {
        // Demo states are left before quitting, and the flag is cleared because quit() only asks
        // the event loop to end: another tick may come and mustn't leave twice.
        if (r.mods_shown && r.mods.leave) {
            r.mods.leave();
            r.mods_shown = false;
        }
        if (r.discover_shown && r.discover.leave) {
            r.discover.leave();
            r.discover_shown = false;
        }
        if (auto* app = QCoreApplication::instance())
            app->quit();
        return;
    }
    switch (r.phase) {
    case SnapshotRunner::Phase::Start:
    case SnapshotRunner::Phase::Prepare:
        // The reset only starts changes, so the tokens wait for a later tick, when its effects
        // have arrived.
        reset(r, *main);
        r.step_at = now;
        r.phase = SnapshotRunner::Phase::Apply;
        return;
    case SnapshotRunner::Phase::Apply: {
        // The tokens act on the reset's window: its size, its page and what
        // its services showed.
        const SnapshotJob& job = r.entries[r.index];
        std::optional<std::string> pending;
        // The size is checked first, because the tokens would otherwise act on a layout that is
        // about to change.
        if (w->width() != job.width || w->height() != job.height)
            pending = "the window's new size";
        else
            pending = still_pending(r, *main, now, false);
        // Remembers the last reason, so that the debug line can tell what took longest to settle.
        if (pending)
            r.settling.waited_for = *pending;
        // Past the limit the run goes on with a warning instead of stopping at this job.
        if (pending && since(r.step_at) < r.timings.apply_wait)
            return;
        if (pending)
            snapshot_runner_log()->warn("the reset didn't settle within {} ms: {}; the state is "
                                        "shown over it out={}",
                                        r.timings.apply_wait.count(), *pending, job.name);
        else
            snapshot_runner_log()->debug(
                "the reset settled ms={} last={} out={}",
                std::chrono::duration_cast<std::chrono::milliseconds>(since(r.step_at)).count(),
                r.settling.waited_for, job.name);
        // The tokens cause new posts, so the closure that ran for the reset can't vouch for them.
        settle_anew(r);
        r.settling.frames_before = r.settling.frames;
        const std::string& state = job.detail;
        // One job may hold several tokens; they are applied in turn within this tick.
        for (const auto& token : snapshot_tokens(state))
            apply_token(r, *main, token);
        r.settle =
            r.timings.use_settle_delays ? snapshot_settle_limit(state) : r.timings.apply_wait;
        r.step_at = now;
        // Chosen after the tokens, because applying them is what can set await_edit.
        r.phase = r.await_edit ? SnapshotRunner::Phase::AwaitPanel : SnapshotRunner::Phase::Settle;
        return;
    }
    case SnapshotRunner::Phase::AwaitPanel: {
        auto* panels = main->global<ui::ServerPanelsBridge>();
        const bool open = panels && panels->open_panel() == ui::ServerPanel::Edit;
        // An open panel goes on at once; a closed one only after panel_limit, and then the form
        // steps are dropped.
        if (!open && since(r.step_at) < r.timings.panel_limit)
            return;
        if (open) {
            // Must run before the next phase is chosen below, since a step can set await_answer.
            for (EditFormStep step : r.form_steps)
                do_form_step(r, *main, step);
        } else {
            snapshot_runner_log()->error(
                "the edit panel didn't open; the picture shows the page without it");
        }
        r.form_steps.clear();
        settle_anew(r);
        r.step_at = now;
        r.phase =
            r.await_answer ? SnapshotRunner::Phase::AwaitAnswer : SnapshotRunner::Phase::Settle;
        return;
    }
    case SnapshotRunner::Phase::AwaitAnswer: {
        // A refused save keeps the panel open with its error; one that went
        // through closes it.
        auto* panels = main->global<ui::ServerPanelsBridge>();
        auto* form = main->global<ui::ServerPanelsExtraBridge>();
        // A missing bridge counts as answered, as no answer could ever be seen without it.
        const bool answered = !panels || !form || form->save_error() != ui::SaveError::None ||
                              panels->open_panel() != ui::ServerPanel::Edit;
        if (!answered && since(r.step_at) < r.timings.panel_limit)
            return;
        if (!answered)
            snapshot_runner_log()->error(
                "the edit form's save wasn't answered; the picture shows it without");
        settle_anew(r);
        r.step_at = now;
        r.phase = SnapshotRunner::Phase::Settle;
        return;
    }
    case SnapshotRunner::Phase::Settle: {
        // Again at every tick: the form grows only once it is laid out, and
        // the end it scrolls to is the end once the picture is taken.
        if (r.form_end)
            scroll_form_to_end(*main);
        const std::string& out = r.entries[r.index].name;
        // Here the window has to be still as well, because the picture comes next.
        const auto pending = still_pending(r, *main, now, true);
        if (pending)
            r.settling.waited_for = *pending;
        // `settle` was set when the tokens were applied, so this limit can differ from job to job.
        if (pending && since(r.step_at) < r.settle)
            return;
        const auto waited =
            std::chrono::duration_cast<std::chrono::milliseconds>(since(r.step_at)).count();
        if (pending)
            snapshot_runner_log()->warn("the state didn't settle within {} ms: {}; its picture "
                                        "is taken as it is out={}",
                                        r.settle.count(), *pending, out);
        else
            snapshot_runner_log()->debug("the state settled ms={} frames={} last={} out={}", waited,
                                         r.settling.frames - r.settling.frames_before,
                                         r.settling.waited_for, out);
        // A picture that fails is logged and the run goes on to the next job.
        if (auto done = capture(*w, out); done)
            snapshot_runner_log()->info("snapshot out={}", out);
        else
            snapshot_runner_log()->error("the snapshot couldn't be written: {} out={}",
                                         done.error(), out);
        // Moves on whether or not the picture was written, so no job is tried twice. The next tick
        // finds the end of the list or resets for the next job.
        ++r.index;
        r.phase = SnapshotRunner::Phase::Prepare;
        return;
    }
    }
}

QTimer* start_snapshot_timer(const std::shared_ptr<ui::MainWindow>& window,
                             std::vector<SnapshotJob> jobs,
                             std::optional<rt::Sender<ListCommand>> list,
                             std::optional<rt::Sender<DemoScene>> demo, SnapshotTimings timings,
                             SnapshotModsFixtures mods, SnapshotServiceDemos demos,
                             SnapshotModsFixtures discover, SnapshotQuiet quiet) {
    // Both connections below hold the runner, so it lives as long as they do and needs no other
    // owner.
    auto runner = std::make_shared<SnapshotRunner>();
    runner->entries = std::move(jobs);
    runner->created_at = runner->step_at = SnapshotRunner::Clock::now();
    // Each tick locks this pointer anew, so the runner itself doesn't keep the main window alive.
    runner->window = window;
    runner->list = std::move(list);
    runner->demo = std::move(demo);
    runner->timings = timings;
    runner->mods = std::move(mods);
    runner->demos = std::move(demos);
    runner->discover = std::move(discover);
    runner->quiet = std::move(quiet);
    // The window is the timer's parent, so the timer and its connections go when the window does.
    // The returned pointer doesn't own it.
    auto* timer = new QTimer(window->window());
    // A frame drawn is a change not yet over: the state waits for the
    // window to be still.
    QObject::connect(window->window(), &QQuickWindow::frameSwapped, timer, [runner] {
        // The timer is the context of the connection, so this runs on the timer's thread even if
        // the frame was drawn on another. It therefore never overlaps with snapshot_step and needs
        // no lock.
        runner->settling.last_frame = SnapshotRunner::Clock::now();
        ++runner->settling.frames;
    });
    timer->setInterval(timings.tick);
    QObject::connect(timer, &QTimer::timeout, timer,
                     [runner] { snapshot_step(*runner, SnapshotRunner::Clock::now()); });
    timer->start();
    return timer;
}

} // namespace tarnik::app
