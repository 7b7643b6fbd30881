// The window's callbacks become commands: each typed callback of the list's
// globals sends one list command on the list service's channel; once the
// service has ended, the screen's and the panels' callbacks log "the list
// service has stopped" once per call and the quiet ones log nothing. The
// App, Mc and tray callbacks and the window's close request reach their
// handlers.

#include "app/src/bridge/window_bridge.hpp"
#include "app/src/launch/bridge/launch_actions.hpp"
#include "app/src/launch/command.hpp"
#include "app/src/list/actions_posts.hpp"
#include "app/src/list/bridge/day_date.hpp"
#include "app/src/list/dialog_requests.hpp"
#include "app/tests/bridge/bridge_support.hpp"
#include "app/tests/log_capture.hpp"
#include "ui/bridge/join_panel_bridge.hpp"
#include "ui/bridge/list_bridge.hpp"
#include "ui/bridge/server_panels_bridge.hpp"
#include "ui/bridge/server_panels_extra_bridge.hpp"
#include "ui/bridge/status_bar_bridge.hpp"
#include "ui/bridge/steam_bridge.hpp"
#include "ui/bridge/tray_bridge.hpp"
#include "ui/shell/main_window.hpp"
#include "ui/shell/shell.hpp"
#include "ui/words/app_global.hpp"

#include <QQuickWindow>
#include <gtest/gtest.h>

using namespace tarnik::app;
using tarnik::ui::MainWindow;
namespace ui = tarnik::ui;

namespace {

struct CallbacksFixture {
    std::shared_ptr<MainWindow> window;
    std::unique_ptr<WindowBridge> bridge;
    tarnik::rt::Receiver<ListCommand> commands;
    tarnik::rt::NewsSender<PageShown> pages;
    tarnik::rt::Receiver<PageShown> pages_shown = pages.follow();
    tarnik::rt::Receiver<LaunchCommand> launch_commands;

    CallbacksFixture() {
        auto made = tarnik::ui::main_window_new();
        EXPECT_TRUE(made);
        if (!made)
            return;
        window = *made;
        bridge = std::make_unique<WindowBridge>(window, std::make_shared<test::ManualTimers>());
        auto [tx, rx] = tarnik::rt::channel<ListCommand>();
        commands = std::move(rx);
        auto [launch_tx, launch_rx] = tarnik::rt::channel<LaunchCommand>();
        launch_commands = std::move(launch_rx);
        bridge->install_list_callbacks(tx,
                                       std::make_shared<const LaunchLink>(LaunchLink{launch_tx}));
        install_launch_actions(*window, launch_tx);
        bridge->install_page_callback(pages);
    }

    ui::ListBridge* list() const { return window->global<ui::ListBridge>(); }

    // The one command the callback sent.
    ListCommand take() {
        auto c = commands.try_receive();
        EXPECT_TRUE(c.has_value());
        EXPECT_FALSE(commands.try_receive().has_value()) << "more than one command";
        return c ? std::move(*c) : ListCommand{};
    }

    // The one command the callback sent to the launch service.
    std::optional<LaunchCommand> take_launch() {
        auto c = launch_commands.try_receive();
        EXPECT_TRUE(c.has_value());
        EXPECT_FALSE(launch_commands.try_receive().has_value()) << "more than one command";
        EXPECT_FALSE(commands.try_receive().has_value()) << "a launch command went to the list";
        return c;
    }
};

template <class T>
const T* dialog_as(ListCommand& c) {
    auto* d = command_as<cmd::Dialog>(c);
    return d && d->request ? std::get_if<T>(&d->request->request) : nullptr;
}

} // namespace

TEST(ListCallbacks, ScreenCallbacksSendTheirCommands) {
    CallbacksFixture f;
    ASSERT_TRUE(f.window);
    ui::ListBridge* list = f.list();

    list->search_servers(QStringLiteral("  dea "));
    auto searched = f.take();
    ASSERT_TRUE(command_as<cmd::SetSearch>(searched));
    EXPECT_EQ(command_as<cmd::SetSearch>(searched)->text, "  dea "); // taken unchanged

    list->move_server(4, 1);
    auto moved = f.take();
    ASSERT_TRUE(command_as<cmd::MoveServer>(moved));
    EXPECT_EQ(command_as<cmd::MoveServer>(moved)->from_row, 4);
    EXPECT_EQ(command_as<cmd::MoveServer>(moved)->to_row, 1);

    list->set_hide_password(true);
    auto hide = f.take();
    ASSERT_TRUE(command_as<cmd::SetHidePassworded>(hide));
    EXPECT_TRUE(command_as<cmd::SetHidePassworded>(hide)->on);

    list->sort_by_column(ui::SortOrder::Map);
    auto sort = f.take();
    ASSERT_TRUE(command_as<cmd::SortByColumn>(sort));
    EXPECT_EQ(command_as<cmd::SortByColumn>(sort)->column, ui::SortOrder::Map);

    list->toggle_type(ui::TypeChoice::Roleplay);
    auto chip = f.take();
    ASSERT_TRUE(command_as<cmd::ToggleChip>(chip));
    EXPECT_EQ(command_as<cmd::ToggleChip>(chip)->chip, ui::TypeChoice::Roleplay);

    list->row_action(ui::RowAction::Remove, 2);
    auto action = f.take();
    ASSERT_TRUE(command_as<cmd::RowMenuAction>(action));
    EXPECT_EQ(command_as<cmd::RowMenuAction>(action)->action, ui::RowAction::Remove);
    EXPECT_EQ(command_as<cmd::RowMenuAction>(action)->row, 2);
    // Launch from the menu is the row's launch.
    list->row_action(ui::RowAction::Launch, 3);
    auto launch = f.take();
    ASSERT_TRUE(command_as<cmd::LaunchRow>(launch));
    EXPECT_EQ(command_as<cmd::LaunchRow>(launch)->row, 3);

    // Cancel in the launch line goes to the launch service itself.
    list->cancel_launch();
    auto cancel = f.take_launch();
    EXPECT_TRUE(cancel && std::holds_alternative<to_launch::Cancel>(*cancel));

    // The page callback is news, not the list's.
    f.window->global<ui::Shell>()->go_to_page(ui::Page::Mods);
    EXPECT_FALSE(f.commands.try_receive().has_value());
    auto page = f.pages_shown.try_receive();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->page, ui::Page::Mods);
}

// Each press of the fix bar answers the running fix with the answer of its
// own number.
TEST(ListCallbacks, FixBarPressesAnswerTheFix) {
    CallbacksFixture f;
    auto* bar = f.window->global<ui::SteamBridge>();
    ASSERT_TRUE(bar);
    const std::pair<ui::FixBarAction, int> cases[] = {{ui::FixBarAction::Cancel, 0},
                                                      {ui::FixBarAction::Retry, 1},
                                                      {ui::FixBarAction::Skip, 2},
                                                      {ui::FixBarAction::Launch, 3},
                                                      {ui::FixBarAction::Dismiss, 4}};
    for (const auto& [action, answer] : cases) {
        bar->fix_bar_action(action);
        auto sent = f.take_launch();
        const auto* got = sent ? std::get_if<to_launch::Answer>(&*sent) : nullptr;
        ASSERT_TRUE(got) << answer;
        EXPECT_EQ(got->answer, action) << answer;
        EXPECT_EQ(static_cast<int>(got->answer), answer);
    }
    // The status bar's answer to the wait for Steam is the fix's answer too.
    auto* status = f.window->global<ui::StatusBarBridge>();
    ASSERT_TRUE(status);
    status->steam_wait_choice(ui::FixBarAction::Dismiss);
    auto wait = f.take_launch();
    const auto* dismissed = wait ? std::get_if<to_launch::Answer>(&*wait) : nullptr;
    ASSERT_TRUE(dismissed);
    EXPECT_EQ(dismissed->answer, ui::FixBarAction::Dismiss);
}

TEST(ListCallbacks, PanelCallbacksReadTheirFields) {
    CallbacksFixture f;
    ASSERT_TRUE(f.window);
    auto* panels = f.window->global<ui::ServerPanelsBridge>();

    // The summary's choice carries the typed password; a choice other than
    // 2 or 3 empties it afterwards.
    panels->set_summary_password(QStringLiteral("pw"));
    panels->set_remember_choice(true);
    panels->summary_choice(ui::SummaryAnswer::WithoutMods);
    auto first = f.take();
    auto* kept = dialog_as<dialog::AnswerPrompt>(first);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->text, "pw");
    EXPECT_EQ(kept->choice, 2);
    EXPECT_TRUE(kept->flag);
    EXPECT_EQ(panels->summary_password(), "pw");
    panels->summary_choice(ui::SummaryAnswer::Go);
    auto second = f.take();
    EXPECT_TRUE(dialog_as<dialog::AnswerPrompt>(second));
    EXPECT_EQ(panels->summary_password(), "");

    // The edit form as the list service fills it goes back with Save; an
    // untouched wipe date is kept as stored.
    EditFormView view;
    view.header_name = "Home";
    view.name = "Home";
    view.game_port = "2402";
    view.query_port = "+2403";
    view.group_index = 1;
    view.wipe_date = "01/03/2025";
    view.loaded_wipe_date = "01/03/2025";
    view.date_format_hint = "dd/mm/yyyy";
    ASSERT_TRUE(post_to_actions(f.bridge->list_posts(nullptr),
                                [view](ActionsWindow& w) { w.edit_form(view); }));
    test::run_pending_events();
    EXPECT_EQ(panels->open_panel(), ui::ServerPanel::Edit);
    auto* form = f.window->global<ui::ServerPanelsExtraBridge>();
    form->save_edit();
    auto sent = f.take();
    auto* save = dialog_as<dialog::SaveEdit>(sent);
    ASSERT_TRUE(save);
    EXPECT_EQ(save->form.name, "Home");
    EXPECT_EQ(save->form.game_port, 2402);
    EXPECT_EQ(save->form.query_port, 2403);
    EXPECT_EQ(save->form.group_index, 1);
    EXPECT_FALSE(save->form.new_group);
    EXPECT_TRUE(save->form.wipe_kept);
    EXPECT_FALSE(form->wipe_date_invalid());

    // A form that can't be saved sends nothing: the stored wipe date isn't
    // cleared by a typo, and no server gets port 0.
    struct Unsendable {
        const char* wipe;
        const char* game_port;
        bool wipe_marked;
    };
    for (const auto& c : {Unsendable{"31/02/2025", "2402", true}, Unsendable{"", "0", false},
                          Unsendable{"", "", false}, Unsendable{"", "65536", false},
                          Unsendable{"", "2302.0", false}, Unsendable{"3/3/25", "abc", false}}) {
        form->set_wipe_date_text(QString::fromUtf8(c.wipe));
        form->set_game_port(QString::fromUtf8(c.game_port));
        form->save_edit();
        EXPECT_FALSE(f.commands.try_receive().has_value()) << c.wipe << " " << c.game_port;
        EXPECT_EQ(form->wipe_date_invalid(), c.wipe_marked) << c.wipe << " " << c.game_port;
    }

    // A blank query port is none, not the game port + 1.
    form->set_game_port(QStringLiteral("2402"));
    form->set_query_port(QStringLiteral("  "));
    form->set_wipe_date_text(QString());
    form->save_edit();
    auto blank = f.take();
    ASSERT_TRUE(dialog_as<dialog::SaveEdit>(blank));
    EXPECT_FALSE(dialog_as<dialog::SaveEdit>(blank)->form.query_port);
    EXPECT_FALSE(dialog_as<dialog::SaveEdit>(blank)->form.wipe_at);
    EXPECT_FALSE(dialog_as<dialog::SaveEdit>(blank)->form.wipe_kept);

    form->set_wipe_date_text(QStringLiteral(" 3 Mar 2025 "));
    form->save_edit();
    auto dated = f.take();
    ASSERT_TRUE(dialog_as<dialog::SaveEdit>(dated));
    EXPECT_EQ(dialog_as<dialog::SaveEdit>(dated)->form.wipe_at,
              parse_day_date(QStringLiteral("3/3/2025"), false));
    EXPECT_TRUE(dialog_as<dialog::SaveEdit>(dated)->form.wipe_at);

    // A pasted text larger than any server file goes no further than the
    // failed import; one within the limit is sent as it is.
    panels->import_server_text(QString(5 * 1024 * 1024 + 1, QLatin1Char('{')));
    auto huge = f.take();
    EXPECT_TRUE(dialog_as<dialog::ShowImportFailed>(huge));
    panels->import_server_text(QStringLiteral(" TNK://server?ip=1.2.3.4 "));
    auto pasted = f.take();
    ASSERT_TRUE(dialog_as<dialog::ImportText>(pasted));
    EXPECT_EQ(dialog_as<dialog::ImportText>(pasted)->text, " TNK://server?ip=1.2.3.4 ");

    // The join panel: an empty password is sent as none.
    auto* join = f.window->global<ui::JoinPanelBridge>();
    join->join_server(QStringLiteral("1.2.3.4:2302"), QString(), true);
    auto joined = f.take();
    auto* start = dialog_as<join::Start>(joined);
    ASSERT_TRUE(start);
    EXPECT_EQ(start->address, "1.2.3.4:2302");
    EXPECT_TRUE(start->save);
    EXPECT_FALSE(start->password);
}

TEST(ListCallbacks, AfterTheServiceEndedOnlyTheLoggingCallbacksLog) {
    test::LogCapture log;
    CallbacksFixture f;
    ASSERT_TRUE(f.window);
    f.commands = {}; // the list service has ended

    f.list()->refresh_all();
    f.list()->refresh_all();
    f.window->global<ui::ServerPanelsBridge>()->confirm_remove();
    EXPECT_EQ(log.count("error tarnik_app_bridge::list: the list service has stopped"), 3u);

    f.window->global<ui::JoinPanelBridge>()->join_cancel();
    f.window->global<ui::JoinPanelBridge>()->join_retry();
    EXPECT_EQ(log.count("the list service has stopped"), 3u);
}

TEST(WindowCallbacks, AppAndTrayCallbacksAndTheCloseRequest) {
    CallbacksFixture f;
    ASSERT_TRUE(f.window);
    std::vector<std::string> sent;
    AppCallbacks c;
    c.dismiss_crash = [&] { sent.push_back("dismiss"); };
    c.load_last_session = [&] { sent.push_back("load"); };
    c.tray_quit = [&] { sent.push_back("quit"); };
    f.bridge->install_app_callbacks(std::move(c));
    int close_requests = 0;
    f.bridge->install_window_callbacks([&] { ++close_requests; });

    auto* app = f.window->global<ui::App>();
    app->dismiss_crash();
    app->notice_restart_and_update(); // no handler given: nothing happens
    app->show_crash_details();
    f.window->global<ui::TrayBridge>()->quit_anyway();
    EXPECT_EQ(sent, (std::vector<std::string>{"dismiss", "load", "quit"}));
    EXPECT_EQ(f.window->global<ui::Shell>()->page(), ui::Page::Maintenance);

    // The window manager's close request never closes the window itself.
    f.window->window()->show();
    ASSERT_TRUE(test::run_until([&] { return f.window->window()->isExposed(); }));
    f.window->window()->close();
    test::run_pending_events();
    EXPECT_EQ(close_requests, 1);
    EXPECT_TRUE(f.window->window()->isVisible());
    f.window->global<ui::Shell>()->close_window();
    EXPECT_EQ(close_requests, 2);
}
