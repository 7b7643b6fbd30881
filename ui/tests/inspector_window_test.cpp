// The details panel in the real main window: docked in a wide window and as
// the drawer of a narrow one, its actions reaching the window, Escape and the
// close control closing the drawer, and snapshots of its demo states.

#include "recorded_actions.hpp"
#include "shell_support.hpp"

#include "ui/bridge/list_bridge.hpp"
#include "ui/inspector/inspector_scenes.hpp"
#include "ui/theme/window_theme.hpp"

#include <QDir>
#include <QImage>
#include <gtest/gtest.h>

using namespace tarnik::ui;

namespace {

// Goes from the window's layer to the host's `panel` property. Null when the docked layer isn't
// loaded, which the tests check before they use the panel.
QQuickItem* docked_panel(QQuickWindow* w) {
    QQuickItem* host = loaded_item(w, "layer_InspectorHost");
    return host ? host->property("panel").value<QQuickItem*>() : nullptr;
}

// The drawer has its own host one level further down, so the search starts at the drawer and not
// at the window. Null when either is absent.
QQuickItem* drawer_panel(QQuickWindow* w) {
    QQuickItem* drawer = loaded_item(w, "layer_InspectorDrawer");
    if (!drawer)
        return nullptr;
    QQuickItem* host = find_quietly(drawer, "drawer_inspector");
    return host ? host->property("panel").value<QQuickItem*>() : nullptr;
}

} // namespace

TEST(InspectorWindow, DockedPanelRoutesItsActionsToTheWindow) {
    auto main = open_main_window(1280, 800);
    ASSERT_TRUE(main);
    QQuickWindow* w = main->window();
    ASSERT_TRUE(show_inspector_scene(*main, QStringLiteral("crashed"), false));
    settle();
    QQuickItem* panel = docked_panel(w);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(find_item(w, "inspector_title")->property("text").toString(),
              QStringLiteral("Ranger's Rest | Chernarus 1PP"));
    // A docked panel offers no close control; the drawer test expects the opposite of the same
    // property.
    EXPECT_FALSE(panel->property("closable").toBool());
    EXPECT_DOUBLE_EQ(panel->width(), 340);

    // Installed once the scene stands, so the log holds what the clicks below cause.
    auto calls = RecordedActions::install(main->engine());
    click(w, find_item(w, "launch_area"));
    // Remove goes the row menu's way, to the handler that asks first; the
    // panel deletes nothing itself.
    click(w, find_item(w, "action_cell_11"));
    // Website is unavailable in the demo scene.
    click(w, find_item(w, "action_cell_7"));
    // Three clicks, two entries: the whole log is compared, so an entry from the unavailable
    // Website cell would fail here.
    EXPECT_EQ(calls->take(), (Calls{"launch_server 0", "row_action 11 0"}));
    // The server is still listed after the click on Remove.
    EXPECT_EQ(main->global<ListBridge>()->shown_count(), 1);

    // Cancel while waiting for Steam reaches the list service once.
    ASSERT_TRUE(show_inspector_scene(*main, QStringLiteral("steam-wait"), false));
    settle();
    // Drops what was logged up to here, so the next take() holds the two clicks on Cancel alone.
    calls->take();
    click(w, find_item(w, "steam_wait_cancel"));
    click(w, find_item(w, "steam_wait_cancel"));
    EXPECT_EQ(calls->take(), Calls{"cancel_launch"});
}

TEST(InspectorWindow, EscapeAndTheCloseControlCloseTheDrawer) {
    auto main = open_main_window(1000, 700);
    ASSERT_TRUE(main);
    QQuickWindow* w = main->window();
    ASSERT_TRUE(show_inspector_scene(*main, QStringLiteral("fresh"), true));
    settle();
    QQuickItem* panel = drawer_panel(w);
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->property("closable").toBool());
    EXPECT_TRUE(panel->property("compact").toBool());
    // One layout at a time: while the drawer is open the docked layer must not be loaded at all.
    EXPECT_EQ(loaded_item(w, "layer_InspectorHost"), nullptr);

    auto* list = main->global<ListBridge>();
    key(w, Qt::Key_Escape);
    EXPECT_FALSE(list->details_open());
    // Closing unloads the layer, so the `panel` found above must not be used from here on; the
    // reopened drawer is looked up anew.
    EXPECT_EQ(loaded_item(w, "layer_InspectorDrawer"), nullptr);

    list->set_details_open(true);
    settle();
    ASSERT_NE(drawer_panel(w), nullptr);
    click(w, find_item(w, "inspector_close_area"));
    EXPECT_FALSE(list->details_open());
    EXPECT_EQ(loaded_item(w, "layer_InspectorDrawer"), nullptr);
}

// Takes one picture for each layout, theme and scene. The window width picks the layout, so each
// layout gets its own window, which then serves both themes and all scenes in turn.
TEST(InspectorWindow, SnapshotsDockedAndAsADrawerInBothThemes) {
    const QString folder = QStringLiteral(TARNIK_SNAPSHOT_DIR);
    ASSERT_TRUE(QDir().mkpath(folder));
    // A scene name that doesn't exist must be refused, or a misspelt one could pass for a picture
    // of something else.
    EXPECT_FALSE(show_inspector_scene(*open_main_window(1280, 800), QStringLiteral("nope"), false));
    for (bool drawer : {false, true}) {
        auto main = drawer ? open_main_window(1000, 700) : open_main_window(1280, 800);
        ASSERT_TRUE(main);
        QQuickWindow* w = main->window();
        for (bool light : {true, false}) {
            main->global<WindowTheme>()->set_light(light);
            for (const QString& scene : inspector_scene_names()) {
                SCOPED_TRACE(scene.toStdString());
                ASSERT_TRUE(show_inspector_scene(*main, scene, drawer));
                settle();
                QQuickItem* panel = drawer ? drawer_panel(w) : docked_panel(w);
                ASSERT_NE(panel, nullptr);
                // The panel shows the selected server as the list published it.
                EXPECT_EQ(find_item(w, "inspector_title")->property("text").toString(),
                          scene == QLatin1String("fresh")
                              ? QStringLiteral("New server")
                              : QStringLiteral("Ranger's Rest | Chernarus 1PP"));
                EXPECT_DOUBLE_EQ(panel->width(), 340);
                const QImage image = w->grabWindow();
                ASSERT_FALSE(image.isNull());
                // The panel's own background below its left rule.
                const QPointF corner = panel->mapToScene(QPointF(4, panel->height() - 4));
                const QColor background =
                    light ? QColor(0xF7, 0xF8, 0xFA) : QColor(0x2B, 0x2D, 0x30);
                // The grabbed image counts device pixels and the corner logical ones: at a ratio
                // of 2 the point 10,20 is read at pixel 20,40.
                EXPECT_EQ(image.pixelColor(corner.toPoint() * image.devicePixelRatio()).rgb(),
                          background.rgb());
                // The dark drawer with the scene "fresh" becomes drawer-dark-fresh.png. The three
                // parts keep the names apart, and a new run writes over the pictures of the last.
                const QString name =
                    QStringLiteral("%1/%2-%3-%4.png")
                        .arg(folder, drawer ? QStringLiteral("drawer") : QStringLiteral("docked"),
                             light ? QStringLiteral("light") : QStringLiteral("dark"), scene);
                EXPECT_TRUE(image.save(name)) << name.toStdString();
            }
        }
    }
}
