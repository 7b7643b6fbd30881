// The posts into App, Mc and TrayBridge, and the window-level posts.

#include "app/src/bridge/app_window_bridge.hpp"
#include "app/src/bridge/window_bridge.hpp"
#include "app/tests/bridge/bridge_support.hpp"
#include "ui/bridge/server_list_bridge.hpp"
#include "ui/bridge/tray_bridge.hpp"
#include "ui/shell/main_window.hpp"
#include "ui/words/app_global.hpp"
#include "ui/words/mc.hpp"

#include <QClipboard>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <gtest/gtest.h>

using namespace tarnik::app;

namespace {

// A plain struct that each test makes for itself. The bridge is built on the window and the posts
// come from the bridge, so the members are declared in that order and destroyed in reverse.
struct AppWindowFixture {
    std::shared_ptr<tarnik::ui::MainWindow> window;
    std::unique_ptr<WindowBridge> bridge;
    AppPosts posts;

    AppWindowFixture() {
        auto made = tarnik::ui::main_window_new();
        EXPECT_TRUE(made);
        // ASSERT can't be used in a constructor, so a failed start leaves window null. This is why
        // each test checks f.window before it posts anything.
        if (!made)
            return;
        window = *made;
        bridge = std::make_unique<WindowBridge>(window, std::make_shared<test::ManualTimers>());
        posts = bridge->app_posts(nullptr);
    }
    // Posted work waits in the event queue; running the pending events here means its effects can
    // be read as soon as this returns. The ASSERT leaves only this function, so after a refused
    // post the test itself goes on.
    void post(std::function<void(AppWindow&)> fn) {
        ASSERT_TRUE(posts.post([fn = std::move(fn)](AppWindow& w) { fn(w); }));
        test::run_pending_events();
    }
    // Properties are looked up by name at run time. A misspelled name gives an invalid QVariant,
    // which converts to 0, false or an empty string, so an expectation of one of those would pass
    // without testing anything.
    QVariant app(const char* name) const {
        return window->global<tarnik::ui::App>()->property(name);
    }
    QVariant mc(const char* name) const { return window->global<tarnik::ui::Mc>()->property(name); }
};

} // namespace

TEST(AppWindowBridge, AccountAndSteamState) {
    AppWindowFixture f;
    ASSERT_TRUE(f.window);
    f.post([](AppWindow& w) {
        w.identity("ärger");
        // Steam runs but nobody is signed in: the state is 1, and the name passed along is not
        // shown as the signed-in account.
        w.accounts_state(true, false, "stale", true, false);
    });
    EXPECT_EQ(f.app("account_name").toString(), QStringLiteral("ärger"));
    EXPECT_EQ(f.app("account_initial").toString(), QStringLiteral("Ä"));
    EXPECT_EQ(f.app("steam_state").toInt(), 1);
    EXPECT_EQ(f.app("signed_in_account").toString(), "");
    EXPECT_TRUE(f.app("dayz_running").toBool());

    // Signed in counts for nothing while Steam isn't running: the state is 0. Only both together
    // give 2 and the account's name.
    f.post([](AppWindow& w) { w.accounts_state(false, true, "me", false, false); });
    EXPECT_EQ(f.app("steam_state").toInt(), 0);
    f.post([](AppWindow& w) { w.accounts_state(true, true, "me", false, false); });
    EXPECT_EQ(f.app("steam_state").toInt(), 2);
    EXPECT_EQ(f.app("signed_in_account").toString(), "me");

    EXPECT_EQ(account_initial_of(""), "");
    EXPECT_EQ(account_initial_of(QStringLiteral("ßtraße")), "SS"); // the full mapping
}

// What the accounts service posts of Steam reaches the rail's caption in
// the real window.
TEST(AppWindowBridge, TheRailsCaptionSaysWhereSteamStands) {
    AppWindowFixture f;
    ASSERT_TRUE(f.window);
    // Done before any caption is read, with the events run afterwards so that the window has taken
    // up the change.
    f.window->global<tarnik::ui::ServerListBridge>()->set_show_nav_labels(true);
    test::run_pending_events();
    // Looks the item up afresh at each call, so it doesn't hold on to one that has been replaced.
    // A missing slot or item gives a text that no case expects, and the test fails with it instead
    // of following a null pointer.
    auto caption = [&] {
        auto* slot = f.window->window()->findChild<QObject*>(QStringLiteral("rail_status"));
        auto* item = slot ? slot->property("item").value<QQuickItem*>() : nullptr;
        return item ? item->property("text").toString() : QStringLiteral("(no caption)");
    };
    struct Case {
        bool running;
        bool signed_in;
        const char* account;
        bool not_answering;
        const char* caption;
    };
    // Not running outweighs being signed in, as the third case shows. The last case differs from
    // the second only in not_answering, which replaces the words about signing in. The name with
    // tags must arrive in the text property unchanged.
    const Case cases[] = {
        {true, true, "Ada", false, "Ada · Steam signed in"},
        {true, false, "Ada", false, "Steam is open, not signed in"},
        {false, true, "Ada", false, "Steam isn't running"},
        {true, true, "<b>Bo</b>", false, "<b>Bo</b> · Steam signed in"},
        // Signed in by its logs while the helper couldn't reach it.
        {true, false, "Ada", true, "Steam is open, not answering"},
    };
    for (const auto& c : cases) {
        // The case is captured by value, so the posted function doesn't depend on the loop's
        // variable.
        f.post([c](AppWindow& w) {
            w.accounts_state(c.running, c.signed_in, c.account, false, c.not_answering);
        });
        EXPECT_EQ(caption(), QString::fromUtf8(c.caption)) << c.running << c.signed_in;
    }
}

TEST(AppWindowBridge, ModCheckResultNamesThreeAndCountsTheRest) {
    AppWindowFixture f;
    ASSERT_TRUE(f.window);
    // Reading sets phase 1 with the number of libraries being read; the result posted below moves
    // it on to 2.
    f.post([](AppWindow& w) { w.mods_reading(2); });
    EXPECT_EQ(f.mc("check_phase").toInt(), 1);
    EXPECT_EQ(f.mc("libraries_reading").toInt(), 2);

    ModCheckResult r;
    r.installed_count = 12;
    // Five names for three places: a, b and c are shown and 5 - 3 = 2 are counted as more. The
    // single library leaves its second place empty, and its remainder is 0, not 1 - 3 = -2.
    r.unlisted = {"a", "b", "c", "d", "e"};
    r.unreadable_libraries = {"/mnt/games"};
    r.check_time_text = "09:15";
    f.post([r](AppWindow& w) { w.mod_check_result(r); });
    EXPECT_EQ(f.mc("check_phase").toInt(), 2);
    EXPECT_EQ(f.mc("unlisted_found").toInt(), 5);
    EXPECT_EQ(f.mc("unlisted_name_3").toString(), "c");
    EXPECT_EQ(f.mc("unlisted_more").toInt(), 2);
    EXPECT_EQ(f.mc("unreadable_library_count").toInt(), 1);
    EXPECT_EQ(f.mc("unreadable_library_2").toString(), "");
    EXPECT_EQ(f.mc("unreadable_library_more").toInt(), 0);
    EXPECT_EQ(f.mc("check_time_text").toString(), "09:15");
}

TEST(AppWindowBridge, TrayCountShowsTheWindowAndSaturates) {
    AppWindowFixture f;
    ASSERT_TRUE(f.window);
    // The tray shows the sum of both counts, 3 + 2 = 5. Nothing else in this test asks for the
    // window to be shown before its visibility is checked.
    f.post([](AppWindow& w) { w.tray_count(3, 2); });
    EXPECT_EQ(f.window->global<tarnik::ui::TrayBridge>()->property("downloading_count").toInt(), 5);
    EXPECT_TRUE(f.window->window()->isVisible());
    // 2^40 + 7 doesn't fit the property's int, so the count stops at 2147483647 and doesn't wrap
    // round. The ull suffix is needed because shifting a plain int by 40 is undefined.
    f.post([](AppWindow& w) { w.tray_count(1ull << 40, 7); });
    EXPECT_EQ(f.window->global<tarnik::ui::TrayBridge>()->property("downloading_count").toInt(),
              2147483647);

    f.post([](AppWindow& w) { w.copy_to_clipboard("76561198000000000"); });
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "76561198000000000");
}
