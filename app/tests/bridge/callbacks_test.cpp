// Interface callbacks become list commands on the list service's channel;
// once the service has ended, the window's and the panels' callbacks log
// "the list service has stopped" once per firing and the quiet ones log
// nothing.

#include "app/src/bridge/window_bridge.hpp"
#include "app/src/list/actions_posts.hpp"
#include "app/src/list/dialogs.hpp"
#include "app/src/list/join.hpp"
#include "app/tests/bridge/bridge_support.hpp"
#include "app/tests/log_capture.hpp"
#include "ui/bridge/join_panel_bridge.hpp"
#include "ui/bridge/server_panels_bridge.hpp"
#include "ui/bridge/server_panels_extra_bridge.hpp"
#include "ui/bridge/tray_bridge.hpp"
#include "ui/shell/main_window.hpp"
#include "ui/words/app_global.hpp"

#include <QQuickWindow>
#include <gtest/gtest.h>

using namespace tarnik::app;
using tarnik::ui::MainWindow;

namespace {

struct Fixture {
    std::shared_ptr<MainWindow> window;
    std::unique_ptr<WindowBridge> bridge;
    tarnik::rt::Receiver<ListCommand> commands;

    Fixture() {
        auto made = tarnik::ui::main_window_new();
        EXPECT_TRUE(made);
        if (!made)
            return;
        window = *made;
        bridge = std::make_unique<WindowBridge>(window, std::make_shared<test::ManualTimers>());
        auto [tx, rx] = tarnik::rt::channel<ListCommand>();
        commands = std::move(rx);
        bridge->install_list_callbacks(tx);
    }

    QObject* win() const { return window->window(); }

    // The one command the callback sent.
    ListCommand take() {
        auto c = commands.try_receive();
        EXPECT_TRUE(c.has_value());
        EXPECT_FALSE(commands.try_receive().has_value()) << "more than one command";
        return c ? std::move(*c) : ListCommand{};
    }
};

template <class T>
const T* as(const ListCommand& c) {
    return std::get_if<T>(&c);
}

template <class T>
const T* dialog_as(const ListCommand& c) {
    auto* d = std::get_if<cmd::Dialog>(&c);
    return d && d->request ? std::get_if<T>(&d->request->request) : nullptr;
}

} // namespace

TEST(ListCallbacks, WindowCallbacksSendTheirCommands) {
    Fixture f;
    ASSERT_TRUE(f.window);
    QObject* w = f.win();

    QMetaObject::invokeMethod(w, "search_changed", Q_ARG(QString, QStringLiteral("  dea ")));
    auto searched = f.take();
    auto* search = as<cmd::SetSearch>(searched);
    ASSERT_TRUE(search);
    EXPECT_EQ(search->text, "  dea "); // taken unchanged

    QMetaObject::invokeMethod(w, "move_server", Q_ARG(int, 4), Q_ARG(int, 1));
    auto moved = f.take();
    ASSERT_TRUE(as<cmd::MoveServer>(moved));
    EXPECT_EQ(as<cmd::MoveServer>(moved)->from_row, 4);
    EXPECT_EQ(as<cmd::MoveServer>(moved)->to_row, 1);

    QMetaObject::invokeMethod(w, "set_hide_password", Q_ARG(bool, true));
    auto hide = f.take();
    ASSERT_TRUE(as<cmd::SetHidePassworded>(hide));
    EXPECT_TRUE(as<cmd::SetHidePassworded>(hide)->on);

    QMetaObject::invokeMethod(w, "sort_by_column", Q_ARG(int, 6));
    auto sort = f.take();
    ASSERT_TRUE(as<cmd::SortByColumn>(sort));
    EXPECT_EQ(as<cmd::SortByColumn>(sort)->column, 6);

    QMetaObject::invokeMethod(w, "row_action", Q_ARG(int, 11), Q_ARG(int, 2));
    auto action = f.take();
    ASSERT_TRUE(as<cmd::RowMenuAction>(action));
    EXPECT_EQ(as<cmd::RowMenuAction>(action)->action, 11);

    for (const char* name : {"cancel_launch", "launch_escape"}) {
        QMetaObject::invokeMethod(w, name);
        EXPECT_TRUE(as<cmd::CancelLaunch>(f.take())) << name;
    }
}

TEST(ListCallbacks, PanelCallbacksReadTheirFields) {
    Fixture f;
    ASSERT_TRUE(f.window);
    auto* panels = f.window->global<tarnik::ui::ServerPanelsBridge>();

    // The summary's choice carries the typed password; a choice other than
    // 2 or 3 empties it afterwards.
    panels->setProperty("summary_password", "pw");
    panels->setProperty("remember_choice", true);
    emit panels->summary_choice(2);
    auto first = f.take();
    auto* kept = dialog_as<dialog::AnswerPrompt>(first);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->text, "pw");
    EXPECT_EQ(kept->choice, 2);
    EXPECT_TRUE(kept->flag);
    EXPECT_EQ(panels->property("summary_password").toString(), "pw");
    emit panels->summary_choice(1);
    EXPECT_TRUE(dialog_as<dialog::AnswerPrompt>(f.take()));
    EXPECT_EQ(panels->property("summary_password").toString(), "");

    // The edit form as the list service fills it goes back with Save; an
    // unreadable wipe date is marked and left unset.
    EditFormView view;
    view.header_name = "Home";
    view.name = "Home";
    view.game_port = "2402";
    view.query_port = "+2403";
    view.group_index = 1;
    view.wipe_date = "31/02/2025";
    view.date_format_hint = "dd/mm/yyyy";
    ASSERT_TRUE(post_to_actions(f.bridge->list_posts(nullptr),
                                [view](ActionsWindow& w) { w.edit_form(view); }));
    test::run_pending_events();
    EXPECT_EQ(panels->property("open_panel").toInt(), 10);
    auto* form = f.window->global<tarnik::ui::ServerPanelsExtraBridge>();
    emit form->save_edit();
    auto bad = f.take();
    auto* save = dialog_as<dialog::SaveEdit>(bad);
    ASSERT_TRUE(save);
    EXPECT_EQ(save->form.name, "Home");
    EXPECT_EQ(save->form.game_port, 2402);
    EXPECT_EQ(save->form.query_port, 2403);
    EXPECT_EQ(save->form.group_index, 1);
    EXPECT_FALSE(save->form.new_group);
    EXPECT_FALSE(save->form.wipe_at);
    EXPECT_TRUE(form->property("wipe_date_invalid").toBool());

    form->setProperty("wipe_date", " 3 Mar 2025 ");
    emit form->save_edit();
    auto good = f.take();
    ASSERT_TRUE(dialog_as<dialog::SaveEdit>(good));
    EXPECT_EQ(dialog_as<dialog::SaveEdit>(good)->form.wipe_at, 1740960000000); // 00:00 UTC
    EXPECT_FALSE(form->property("wipe_date_invalid").toBool());

    // The join panel: an empty password is sent as none.
    auto* join = f.window->global<tarnik::ui::JoinPanelBridge>();
    emit join->join_server("1.2.3.4:2302", "", true);
    auto joined = f.take();
    auto* j = std::get_if<cmd::Join>(&joined);
    ASSERT_TRUE(j && j->request);
    auto* start = std::get_if<join::Start>(&j->request->request);
    ASSERT_TRUE(start);
    EXPECT_EQ(start->address, "1.2.3.4:2302");
    EXPECT_TRUE(start->save);
    EXPECT_FALSE(start->password);
}

TEST(ListCallbacks, AfterTheServiceEndedOnlyTheLoggingCallbacksLog) {
    test::LogCapture log;
    Fixture f;
    ASSERT_TRUE(f.window);
    f.commands = {}; // the list service has ended

    QMetaObject::invokeMethod(f.win(), "refresh_all");
    QMetaObject::invokeMethod(f.win(), "refresh_all");
    emit f.window->global<tarnik::ui::ServerPanelsBridge>()->confirm_remove();
    EXPECT_EQ(log.count("error tarnik_app_bridge::list: the list service has stopped"), 3u);

    emit f.window->global<tarnik::ui::JoinPanelBridge>()->join_cancel();
    emit f.window->global<tarnik::ui::JoinPanelBridge>()->join_retry();
    EXPECT_EQ(log.count("the list service has stopped"), 3u);
}

TEST(WindowCallbacks, AppAndTrayCallbacksAndTheCloseRequest) {
    Fixture f;
    ASSERT_TRUE(f.window);
    std::vector<std::string> sent;
    AppCallbacks c;
    c.dismiss_crash = [&] { sent.push_back("dismiss"); };
    c.load_last_session = [&] { sent.push_back("load"); };
    c.tray_quit = [&] { sent.push_back("quit"); };
    f.bridge->install_app_callbacks(std::move(c));
    int close_requests = 0;
    f.bridge->install_window_callbacks([&] { ++close_requests; });

    auto* app = f.window->global<tarnik::ui::App>();
    emit app->dismiss_crash();
    emit app->notice_restart_and_update(); // no handler given: nothing happens
    emit app->show_crash_details();
    emit f.window->global<tarnik::ui::TrayBridge>()->quit_anyway();
    EXPECT_EQ(sent, (std::vector<std::string>{"dismiss", "load", "quit"}));
    EXPECT_EQ(f.window->window()->property("page").toInt(), 7);

    // The window manager's close request never closes the window itself.
    f.window->window()->show();
    ASSERT_TRUE(test::run_until([&] { return f.window->window()->isExposed(); }));
    f.window->window()->close();
    test::run_pending_events();
    EXPECT_EQ(close_requests, 1);
    EXPECT_TRUE(f.window->window()->isVisible());
    QMetaObject::invokeMethod(f.win(), "close_requested");
    EXPECT_EQ(close_requests, 2);
}
