#include "app/src/startup/snapshot_runner.hpp"

#include "app/src/list/dialog_requests.hpp"
#include "rt/src/log.hpp"
#include "ui/bridge/discover_bridge.hpp"
#include "ui/bridge/discover_panels_bridge.hpp"
#include "ui/bridge/funding_bridge.hpp"
#include "ui/bridge/join_panel_bridge.hpp"
#include "ui/bridge/list_bridge.hpp"
#include "ui/bridge/mods_bridge.hpp"
#include "ui/bridge/server_panels_bridge.hpp"
#include "ui/bridge/server_panels_extra_bridge.hpp"
#include "ui/bridge/status_bar_bridge.hpp"
#include "ui/shell/main_window.hpp"
#include "ui/theme/window_theme.hpp"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QQuickWindow>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace tarnik::app {

namespace {

const std::shared_ptr<spdlog::logger>& logger() {
    static const auto log = tarnik::log::get("tarnik");
    return log;
}

void send(SnapshotRunner& r, ListCommand command) {
    if (r.list)
        (void)r.list->send(std::move(command)); // a stopped service is not an error here
}

void show_scene(SnapshotRunner& r, std::string scene) {
    if (r.demo)
        (void)r.demo->send(DemoScene{std::move(scene)});
}

void open_menu(ui::MainWindow& main, ui::ListMenu menu, double x, double y) {
    if (auto* list = main.global<ui::ListBridge>()) {
        list->set_menu_x(x);
        list->set_menu_y(y);
        list->set_open_menu(menu);
    }
}

// The join panel at a stage ('1' the form to '4' nothing found), with an
// example address; nothing is looked up.
void show_join_stage(ui::MainWindow& main, char stage) {
    auto* join = main.global<ui::JoinPanelBridge>();
    if (!join)
        return;
    const QString address = QStringLiteral("192.0.2.44:2302");
    join->open_join_panel();
    join->set_join_address(address);
    join->post_join_lookup_address(address);
    if (stage == '2') {
        join->post_join_state(ui::JoinState::LookingUp);
    } else if (stage == '3') {
        std::vector<ui::FoundServerView> rows(3);
        const char* names[] = {"Namalsk Hardcore | 1PP", "Namalsk Hardcore | Test",
                               "Namalsk Hardcore | Events"};
        for (std::size_t i = 0; i < rows.size(); ++i) {
            rows[i].name = names[i];
            rows[i].map = "Namalsk";
            rows[i].players = std::to_string(40 - 12 * int(i)) + "/60";
            rows[i].version = "1.28";
            rows[i].ports =
                std::to_string(2302 + 100 * int(i)) + " · " + std::to_string(27016 + int(i));
        }
        join->join_found().replace(std::move(rows));
        join->set_join_pick(0);
        join->post_join_state(ui::JoinState::Pick);
    } else if (stage == '4') {
        join->post_join_state(ui::JoinState::NothingFound);
    }
}

// The edit panel's card is this wide where the window leaves room.
constexpr double edit_card_width = 640;

// Turns the wheel over the edit panel's scroll bar, at the card's right edge,
// far enough to reach the end of any form: the bar moves the form by a set
// step for each notch, where the form itself would glide for a while.
void scroll_form_to_end(ui::MainWindow& main) {
    QQuickWindow* w = main.window();
    const double card = std::min(w->width() - 40.0, edit_card_width);
    const QPointF at((w->width() + card) / 2 - 8, w->height() / 2.0);
    QWheelEvent wheel(at, w->mapToGlobal(at), QPoint(), QPoint(0, -120 * 100), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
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
        form->set_wipe_date_invalid(false);
        form->save_edit();
        r.form_end = true;
        return;
    case EditFormStep::SaveError:
        if (auto other = other_saved_address(main)) {
            form->set_address(other->first);
            form->set_game_port(other->second);
            form->save_edit();
            r.await_answer = true;
        } else {
            logger()->error("the save error can't be shown: no other saved server");
        }
        return;
    }
}

void reset(SnapshotRunner& r, ui::MainWindow& main) {
    QQuickWindow* w = main.window();
    const SnapshotJob& job = r.entries[r.index];
    const bool previous_cards =
        r.index > 0 && r.entries[r.index - 1].detail.find("cards") != std::string::npos;
    if (auto* list = main.global<ui::ListBridge>()) {
        list->set_open_menu(ui::ListMenu::None);
        list->set_details_open(false);
        list->post_takeover_notice({}); // the takeover-failed scene's own
    }
    if (auto* funding = main.global<ui::FundingBridge>())
        funding->post_funding_notice_shown(false);
    if (auto* mods = main.global<ui::ModsBridge>()) {
        mods->set_open_menu(ui::ModsMenu::None);
        mods->set_open_panel(ui::ModsPanel::None);
    }
    if (auto* discover = main.global<ui::DiscoverBridge>())
        discover->set_open_menu(ui::DiscoverMenu::None);
    if (auto* discover = main.global<ui::DiscoverPanelsBridge>())
        discover->set_open_panel(ui::DiscoverPanel::None);
    // Closing the server panels: the panel goes at once so that the next
    // picture never shows the last one's.
    if (auto* panels = main.global<ui::ServerPanelsBridge>())
        panels->set_open_panel(ui::ServerPanel::None);
    if (auto* join = main.global<ui::JoinPanelBridge>())
        join->post_join_state(ui::JoinState::Closed);
    // A bar scene's bar belongs to its own picture.
    if (auto* status = main.global<ui::StatusBarBridge>()) {
        status->download_rows().replace({});
        status->post_status_bar({});
        status->set_bar_details_open(false);
    }
    if (previous_cards)
        send(r, cmd::SetCards{false});
    r.await_edit = false;
    r.form_steps.clear();
    r.await_answer = false;
    r.form_end = false;
    main.go_to_page(static_cast<int>(ui::Page::Servers));
    w->resize(job.width, job.height);
    if (auto* theme = main.global<ui::WindowTheme>())
        theme->set_light(job.light);
}

void apply_token(SnapshotRunner& r, ui::MainWindow& main, const std::string& token) {
    QQuickWindow* w = main.window();
    const double width = w->width();
    if (auto step = edit_form_step(token)) {
        // The panel opens through the list service; the steps wait for it.
        if (!r.await_edit)
            show_scene(r, "edit");
        r.await_edit = true;
        r.form_steps.push_back(*step);
        return;
    }
    if (token == "edit" || token == "edit-linked") {
        show_scene(r, token);
        r.await_edit = true;
        return;
    }
    if (token.size() > 4 && token.rfind("page:", 0) == 0) {
        if (auto page = snapshot_page_token(token)) {
            main.go_to_page(*page);
            return;
        }
    } else if (token.size() > 4 && token.rfind("add:", 0) == 0) {
        // The add panel's lookup of an address, through the list service.
        send(r, cmd::Dialog{make_dialog(dialog::LookUpAddress{token.substr(4)})});
        return;
    } else if (token.size() > 4 && token.rfind("mods:", 0) == 0) {
        main.go_to_page(static_cast<int>(ui::Page::Mods));
        if (token.substr(5) == "downloading")
            show_scene(r, "bar-mods");
        if (r.mods.show) {
            QQuickWindow* mw = main.window();
            r.mods.show(token.substr(5), static_cast<float>(mw->width()),
                        static_cast<float>(mw->height()));
            r.mods_shown = true;
        }
        return;
    }
    if (token.size() > 9 && token.rfind("discover:", 0) == 0) {
        // The Discover service's demo states, on a fixed clock.
        main.go_to_page(static_cast<int>(ui::Page::Discover));
        if (r.discover.show) {
            QQuickWindow* dw = main.window();
            r.discover.show(token.substr(9), static_cast<float>(dw->width()),
                            static_cast<float>(dw->height()));
            r.discover_shown = true;
        }
        return;
    }
    if (token == "mods") {
        main.go_to_page(static_cast<int>(ui::Page::Mods));
    } else if (token == "sort") {
        open_menu(main, ui::ListMenu::Sort, width - 340, 128);
    } else if (token == "filters") {
        open_menu(main, ui::ListMenu::Filters, 380, 128);
    } else if (token == "menu") {
        open_menu(main, ui::ListMenu::RowMenu, 330, 225);
    } else if (token == "cards") {
        send(r, cmd::SetCards{true});
    } else if (token == "slide") {
        if (auto* list = main.global<ui::ListBridge>())
            list->set_details_open(true);
    } else if (token == "add") {
        if (auto* panels = main.global<ui::ServerPanelsBridge>()) {
            panels->open_add_entry();
            panels->set_add_address(QStringLiteral("192.0.2.44"));
        }
    } else if (token == "import") {
        if (auto* panels = main.global<ui::ServerPanelsBridge>())
            panels->open_import_entry();
    } else if (token.size() == 6 && token.rfind("join:", 0) == 0) {
        show_join_stage(main, token[5]);
    } else if (token == "outcome") {
        // The import notice, with the selected server's name for its path.
        if (auto* list = main.global<ui::ListBridge>(); list && list->has_selected_row()) {
            auto notice = make_dialog(dialog::ShowNotice{list->selected_row().name.toStdString(),
                                                         ui::OutcomeKind::Imported});
            send(r, cmd::Dialog{std::move(notice)});
        }
    } else if (token == "import-failed") {
        send(r, cmd::Dialog{make_dialog(dialog::ImportText{"not a link"})});
    } else if (token == "funding") {
        if (auto* funding = main.global<ui::FundingBridge>())
            funding->post_funding_notice_shown(true);
    } else {
        // Every other state is one the list service knows how to show.
        show_scene(r, token);
    }
}

Result<void, std::string> capture(QQuickWindow& w, const std::string& out) {
    QImage image = w.grabWindow();
    if (image.isNull())
        return err(std::string("the window's picture couldn't be taken"));
    image = image.convertToFormat(QImage::Format_RGBA8888);
    const QString path = QString::fromStdString(out);
    const QString parent = QFileInfo(path).path();
    if (!parent.isEmpty() && !QDir().mkpath(parent))
        return err("the folder " + parent.toStdString() + " couldn't be made");
    QImageWriter writer(path, "png");
    if (!writer.write(image))
        return err(writer.errorString().toStdString());
    return {};
}

} // namespace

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
        if (since(r.created_at) < r.timings.first_wait)
            return;
        if (loading && since(r.created_at) < r.timings.loading_limit)
            return;
        r.phase = SnapshotRunner::Phase::Prepare;
    }
    if (r.index >= r.entries.size()) {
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
        reset(r, *main);
        r.step_at = now;
        r.phase = SnapshotRunner::Phase::Apply;
        return;
    case SnapshotRunner::Phase::Apply: {
        if (since(r.step_at) < r.timings.apply_wait)
            return;
        const std::string& state = r.entries[r.index].detail;
        for (const auto& token : snapshot_tokens(state))
            apply_token(r, *main, token);
        r.settle =
            r.timings.use_settle_delays ? snapshot_settle_delay(state) : r.timings.apply_wait;
        r.step_at = now;
        r.phase = r.await_edit ? SnapshotRunner::Phase::AwaitPanel : SnapshotRunner::Phase::Settle;
        return;
    }
    case SnapshotRunner::Phase::AwaitPanel: {
        auto* panels = main->global<ui::ServerPanelsBridge>();
        const bool open = panels && panels->open_panel() == ui::ServerPanel::Edit;
        if (!open && since(r.step_at) < r.timings.panel_limit)
            return;
        if (open) {
            for (EditFormStep step : r.form_steps)
                do_form_step(r, *main, step);
        } else {
            logger()->error("the edit panel didn't open; the picture shows the page without it");
        }
        r.form_steps.clear();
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
        const bool answered = !panels || !form || form->save_error() != ui::SaveError::None ||
                              panels->open_panel() != ui::ServerPanel::Edit;
        if (!answered && since(r.step_at) < r.timings.panel_limit)
            return;
        if (!answered)
            logger()->error("the edit form's save wasn't answered; the picture shows it without");
        r.step_at = now;
        r.phase = SnapshotRunner::Phase::Settle;
        return;
    }
    case SnapshotRunner::Phase::Settle: {
        // Again at every tick: the form grows only once it is laid out, and
        // the end it scrolls to is the end once the picture is taken.
        if (r.form_end)
            scroll_form_to_end(*main);
        if (since(r.step_at) < r.settle)
            return;
        const std::string& out = r.entries[r.index].name;
        if (auto done = capture(*w, out); done)
            logger()->info("snapshot out={}", out);
        else
            logger()->error("the snapshot couldn't be written: {} out={}", done.error(), out);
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
                             SnapshotModsFixtures mods, SnapshotModsFixtures discover) {
    auto runner = std::make_shared<SnapshotRunner>();
    runner->entries = std::move(jobs);
    runner->created_at = runner->step_at = SnapshotRunner::Clock::now();
    runner->window = window;
    runner->list = std::move(list);
    runner->demo = std::move(demo);
    runner->timings = timings;
    runner->mods = std::move(mods);
    runner->discover = std::move(discover);
    auto* timer = new QTimer(window->window());
    timer->setInterval(timings.tick);
    QObject::connect(timer, &QTimer::timeout, timer,
                     [runner] { snapshot_step(*runner, SnapshotRunner::Clock::now()); });
    timer->start();
    return timer;
}

} // namespace tarnik::app
