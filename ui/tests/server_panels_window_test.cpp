// The remove and edit panels of the Servers screen in the real main window:
// what they show from the bridge, and what their keys and buttons ask of the
// program.

#include "recorded_actions.hpp"
#include "shell_support.hpp"

#include "ui/bridge/server_panels_bridge.hpp"
#include "ui/shell/shell.hpp"

#include <QTest>
#include <gtest/gtest.h>

using namespace tarnik::ui;

namespace {

class ServerPanelsWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        main = open_main_window();
        ASSERT_TRUE(main);
        w = main->window();
        calls = RecordedActions::install(main->engine());
        panels = main->global<ServerPanelsBridge>();
    }

    QQuickItem* open_remove(const char* name, const char* address) {
        panels->post_panel_title(QString::fromUtf8(name));
        panels->post_panel_subtitle(QString::fromUtf8(address));
        panels->set_open_panel(ServerPanel::RemoveQuestion);
        settle();
        (void)w->grabWindow();
        return loaded_item(w, "layer_RemovePanel");
    }

    std::shared_ptr<MainWindow> main;
    QQuickWindow* w = nullptr;
    std::shared_ptr<RecordedActions> calls;
    ServerPanelsBridge* panels = nullptr;
};

} // namespace

TEST_F(ServerPanelsWindowTest, RemovePanelNamesTheServerAndAnswersWithItsKeysAndButtons) {
    QQuickItem* panel = open_remove("Namalsk <b>PvE</b>", "1.2.3.4:2302");
    ASSERT_TRUE(panel);
    auto part = [&](const char* name) { return find_quietly(panel, name); };
    EXPECT_EQ(part("panel_title")->property("text").toString(), "Remove this server?");
    EXPECT_EQ(part("panel_subtitle")->property("text").toString(),
              "Namalsk <b>PvE</b> · 1.2.3.4:2302");
    EXPECT_EQ(part("panel_subtitle")->property("textFormat").toInt(), Qt::PlainText);
    EXPECT_TRUE(part("panel_icon")->isVisible());
    EXPECT_TRUE(part("remove_explanation")->isVisible());
    calls->take();

    // The keys work at once, without a click; the arrows are swallowed.
    key(w, Qt::Key_Up);
    key(w, Qt::Key_Down);
    click_at(w, QPointF(5, 5)); // the backdrop
    EXPECT_EQ(calls->take(), Calls{});
    key(w, Qt::Key_Escape);
    EXPECT_EQ(calls->take(), Calls{"close_server_panel"});
    key(w, Qt::Key_Return);
    key(w, Qt::Key_Enter);
    EXPECT_EQ(calls->take(), (Calls{"confirm_remove", "confirm_remove"}))
        << "each press asks; the list service removes once";
    click(w, part("panel_close"));
    click(w, part("remove_cancel"));
    click(w, part("remove_confirm"));
    EXPECT_EQ(calls->take(), (Calls{"close_server_panel", "close_server_panel", "confirm_remove"}));

    panels->set_open_panel(ServerPanel::None);
    settle();
    EXPECT_FALSE(loaded_item(w, "layer_RemovePanel"));
}

TEST_F(ServerPanelsWindowTest, RemovePanelKeepsItsMarginsAndTheAddressOfANamelessServer) {
    struct Case {
        int width;
        int height;
        double card_width;
        double card_height_at_most;
    };
    for (const Case& c : {Case{300, 800, 260, 760}, Case{1000, 800, 460, 760}}) {
        resize_window(w, c.width, c.height);
        QQuickItem* panel = open_remove("", "1.2.3.4:2302");
        ASSERT_TRUE(panel);
        QQuickItem* card = find_quietly(panel, "panel_card");
        ASSERT_TRUE(card);
        EXPECT_EQ(card->width(), c.card_width) << c.width;
        EXPECT_EQ(card->x(), (c.width - c.card_width) / 2) << c.width;
        EXPECT_LE(card->height(), c.card_height_at_most) << c.width << "x" << c.height;
        EXPECT_EQ(find_quietly(panel, "panel_subtitle")->property("text").toString(),
                  " · 1.2.3.4:2302");
        panels->set_open_panel(ServerPanel::None);
        settle();
    }
}
