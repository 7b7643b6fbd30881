// The list service's posts reach the real main window: a publish sets the
// rows model, the list state and ServerTableBridge; the launch, join and
// panel posts set their globals; posts after the bridge closed are refused
// and logged; posts find the window gone and do nothing.

#include "app/src/bridge/window_bridge.hpp"
#include "app/tests/bridge/bridge_support.hpp"
#include "app/tests/log_capture.hpp"
#include "ui/bridge/join_panel_bridge.hpp"
#include "ui/bridge/list_view_bridge.hpp"
#include "ui/bridge/record_list_model.hpp"
#include "ui/bridge/server_panels_bridge.hpp"
#include "ui/bridge/server_table_bridge.hpp"
#include "ui/shell/main_window.hpp"
#include "ui/words/app_global.hpp"

#include <QQuickWindow>
#include <gtest/gtest.h>

using namespace tarnik::app;
using tarnik::ui::MainWindow;

namespace {

struct Fixture {
    std::shared_ptr<MainWindow> window;
    std::shared_ptr<test::ManualTimers> timers = std::make_shared<test::ManualTimers>();
    std::vector<std::int32_t> timed_rows;
    std::unique_ptr<WindowBridge> bridge;
    ListPosts posts;

    Fixture() {
        auto made = tarnik::ui::main_window_new();
        EXPECT_TRUE(made) << (made ? "" : made.error().toStdString());
        if (!made)
            return;
        window = *made;
        bridge = std::make_unique<WindowBridge>(
            window, timers,
            [this](std::int32_t rows, double, double, double) { timed_rows.push_back(rows); });
        posts = bridge->list_posts(tarnik::log::get("tarnik_app_list::service"));
    }

    QVariant prop(const char* name) const { return window->window()->property(name); }
    void post(std::function<void(ListWindow&)> fn) {
        ASSERT_TRUE(posts.post([fn = std::move(fn)](ListWindow& w) { fn(w); }));
        test::run_pending_events();
    }
};

ServerRowView row(std::int32_t id, std::string name) {
    ServerRowView r;
    r.server_id = id;
    r.name = std::move(name);
    r.map = "Chernarus";
    r.time_acceleration = 4.5f;
    r.answered = true;
    return r;
}

} // namespace

TEST(ListWindowBridge, PublishSetsTheRowsAndTheListState) {
    Fixture f;
    ASSERT_TRUE(f.window);
    ListPublish p;
    p.rows = {row(7, "Alpha"), row(9, "Bravo")};
    p.selection = row(9, "Bravo");
    p.selected_row = 1;
    p.saved_count = 5;
    p.map_names = {"Chernarus", "Livonia"};
    p.last_answer = {"21:05", 4, 2};
    p.view.sort = 200; // unknown: shown as the name order
    p.view.descending = true;
    p.view.chips[5] = true;
    p.view.max_ping_on = true;
    p.view.max_ping = 120;
    p.view.group_filter = std::int64_t{1} << 40; // does not fit: all groups
    f.post([p](ListWindow& w) { w.publish_list(p); });

    auto* rows =
        qobject_cast<tarnik::ui::RecordListModel*>(f.prop("server_rows").value<QObject*>());
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->count(), 2);
    EXPECT_EQ(rows->get(1).value("name").toString(), "Bravo");
    EXPECT_EQ(rows->get(0).value("server_id").toInt(), 7);
    EXPECT_DOUBLE_EQ(rows->get(0).value("time_acceleration").toDouble(), 4.5);
    EXPECT_EQ(rows->roleNames().size(), 34);
    EXPECT_EQ(f.prop("shown_count").toInt(), 2); // the shell's binding follows the model

    EXPECT_EQ(f.prop("saved_count").toInt(), 5);
    EXPECT_TRUE(f.prop("list_filtered").toBool());
    EXPECT_EQ(f.prop("selected_row").toInt(), 1);
    EXPECT_TRUE(f.prop("server_selected").toBool());
    EXPECT_EQ(f.prop("selected_server").toMap().value("name").toString(), "Bravo");
    EXPECT_EQ(f.prop("last_answer_time").toString(), "21:05");
    EXPECT_EQ(f.prop("last_answer_weekday").toInt(), 4);
    EXPECT_EQ(f.prop("last_answer_days").toInt(), 2);
    EXPECT_EQ(f.prop("sort_key").toInt(), 1);
    EXPECT_TRUE(f.prop("sort_descending").toBool());
    const QVariantList chips = f.prop("type_chips").toList();
    ASSERT_EQ(chips.size(), 7);
    EXPECT_FALSE(chips[0].toBool());
    EXPECT_TRUE(chips[6].toBool());
    EXPECT_EQ(f.prop("filter_maps").toList().size(), 2);
    EXPECT_EQ(f.prop("max_ping").toInt(), 120);
    EXPECT_EQ(f.prop("group_filter_id").toInt(), -1);
    EXPECT_FALSE(
        f.window->global<tarnik::ui::ServerTableBridge>()->property("custom_order").toBool());
    EXPECT_EQ(f.timed_rows, (std::vector<std::int32_t>{2}));

    // The next publish: nothing selected any more, no filter, custom order.
    ListPublish q;
    q.rows = {row(9, "Bravo")};
    q.view.sort = sort_custom;
    f.post([q](ListWindow& w) { w.publish_list(q); });
    EXPECT_EQ(rows, f.prop("server_rows").value<QObject*>()); // the same model, updated
    EXPECT_EQ(rows->count(), 1);
    EXPECT_FALSE(f.prop("list_filtered").toBool());
    EXPECT_FALSE(f.prop("server_selected").toBool());
    // The selected record keeps its last value while nothing is selected.
    EXPECT_EQ(f.prop("selected_server").toMap().value("name").toString(), "Bravo");
    EXPECT_TRUE(
        f.window->global<tarnik::ui::ServerTableBridge>()->property("custom_order").toBool());
}

TEST(ListWindowBridge, SmallerPostsSetTheirGlobals) {
    Fixture f;
    ASSERT_TRUE(f.window);
    LaunchStatusView launch;
    launch.phase = 2;
    launch.downloaded = 1;
    launch.mods_total = 3;
    launch.server_id = 7;
    f.post([launch](ListWindow& w) {
        w.launch_status(launch);
        w.refresh_interval(45);
        w.groups({{"Friends", 3}});
        w.list_notice(4, "copied");
        dynamic_cast<ActionsWindow&>(w).join_state(2, "1.2.3.4:2302");
        w.show_toast(4, "");
    });
    EXPECT_EQ(f.prop("launch_status").toMap().value("mods_total").toInt(), 3);
    EXPECT_EQ(f.window->global<tarnik::ui::ListViewBridge>()->property("refresh_interval").toInt(),
              45);
    EXPECT_FALSE(f.prop("list_loading").toBool());
    auto* panels = f.window->global<tarnik::ui::ServerPanelsBridge>();
    EXPECT_EQ(panels->property("outcome").toInt(), 4);
    EXPECT_EQ(panels->property("outcome_text").toString(), "copied");
    auto* join = f.window->global<tarnik::ui::JoinPanelBridge>();
    EXPECT_EQ(join->property("join_state").toInt(), 2);
    EXPECT_EQ(join->property("join_lookup_address").toString(), "1.2.3.4:2302");
    auto* app = f.window->global<tarnik::ui::App>();
    EXPECT_EQ(app->toast_kind(), 4);
    f.timers->advance(toast_lifetime);
    EXPECT_EQ(app->toast_kind(), 0);

    // Starting the join empties the panel's form.
    join->setProperty("join_password", "secret");
    join->setProperty("join_save", true);
    f.post([](ListWindow& w) { dynamic_cast<ActionsWindow&>(w).join_reset("Once"); });
    EXPECT_EQ(join->property("join_state").toInt(), 0);
    EXPECT_EQ(join->property("join_password").toString(), "");
    EXPECT_FALSE(join->property("join_save").toBool());
    EXPECT_EQ(join->property("join_name").toString(), "Once");
}

TEST(ListWindowBridge, PostsAfterTheBridgeClosedAreDroppedAndLogged) {
    test::LogCapture log;
    Fixture f;
    ASSERT_TRUE(f.window);
    bool ran = false;
    ASSERT_TRUE(f.posts.post([&](ListWindow&) { ran = true; }));
    // The window closes with a post still waiting: it never runs.
    f.bridge.reset();
    test::run_pending_events();
    EXPECT_FALSE(ran);
    EXPECT_FALSE(log.has("the window has closed"));

    EXPECT_FALSE(f.posts.post([&](ListWindow&) { ran = true; }));
    EXPECT_EQ(log.count("debug tarnik_app_list::service: the window has closed"), 1u);

    // A window side whose window has gone does nothing when called.
    std::weak_ptr<MainWindow> gone = f.window;
    f.window.reset();
    ListWindowBridge side(gone, nullptr);
    side.publish_list(ListPublish{});
    side.show_toast(3, "");
    EXPECT_FALSE(ran);
}
