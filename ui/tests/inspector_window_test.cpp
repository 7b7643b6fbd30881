// The details panel in the real main window: docked in a wide window and as
// the drawer of a narrow one, its actions reaching the window, Escape and the
// close control closing the drawer, and snapshots of its demo states.

#include "shell_support.hpp"

#include "ui/inspector/inspector_scenes.hpp"
#include "ui/theme/window_theme.hpp"

#include <QDir>
#include <QImage>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace tarnik::ui;

namespace {

QQuickItem* docked_panel(QQuickWindow* w) {
    QQuickItem* host = loaded_item(w, "layer_InspectorHost");
    return host ? host->property("panel").value<QQuickItem*>() : nullptr;
}

QQuickItem* drawer_panel(QQuickWindow* w) {
    QQuickItem* drawer = loaded_item(w, "layer_InspectorDrawer");
    if (!drawer)
        return nullptr;
    QQuickItem* host = loaded_item(w, "drawer_inspector");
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
    EXPECT_FALSE(panel->property("closable").toBool());
    EXPECT_DOUBLE_EQ(panel->width(), 340);

    QSignalSpy launched(w, SIGNAL(launch_server(int)));
    QSignalSpy actions(w, SIGNAL(row_action(int, int)));
    click(w, find_item(w, "launch_area"));
    ASSERT_EQ(launched.count(), 1);
    EXPECT_EQ(launched.at(0).at(0).toInt(), 0);
    // Remove goes the row menu's way, to the handler that asks first; the
    // panel deletes nothing itself.
    click(w, find_item(w, "action_cell_11"));
    ASSERT_EQ(actions.count(), 1);
    EXPECT_EQ(actions.at(0).at(0).toInt(), 11);
    EXPECT_EQ(actions.at(0).at(1).toInt(), 0);
    EXPECT_EQ(w->property("server_rows").toList().size(), 1);
    // Website is unavailable in the demo list.
    click(w, find_item(w, "action_cell_7"));
    EXPECT_EQ(actions.count(), 1);

    // Cancel while waiting for Steam reaches the window once.
    ASSERT_TRUE(show_inspector_scene(*main, QStringLiteral("steam-wait"), false));
    settle();
    QSignalSpy cancelled(w, SIGNAL(cancel_launch()));
    click(w, find_item(w, "steam_wait_cancel"));
    click(w, find_item(w, "steam_wait_cancel"));
    EXPECT_EQ(cancelled.count(), 1);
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
    EXPECT_EQ(loaded_item(w, "layer_InspectorHost"), nullptr);

    key(w, Qt::Key_Escape);
    EXPECT_FALSE(w->property("inspector_drawer_open").toBool());
    EXPECT_EQ(loaded_item(w, "layer_InspectorDrawer"), nullptr);

    w->setProperty("inspector_drawer_open", true);
    settle();
    ASSERT_NE(drawer_panel(w), nullptr);
    click(w, find_item(w, "inspector_close_area"));
    EXPECT_FALSE(w->property("inspector_drawer_open").toBool());
    EXPECT_EQ(loaded_item(w, "layer_InspectorDrawer"), nullptr);
}

TEST(InspectorWindow, SnapshotsDockedAndAsADrawerInBothThemes) {
    const QString folder = QStringLiteral(TARNIK_SNAPSHOT_DIR);
    ASSERT_TRUE(QDir().mkpath(folder));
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
                const QImage image = w->grabWindow();
                ASSERT_FALSE(image.isNull());
                // The panel's own background below its left rule.
                const QPointF corner = panel->mapToScene(QPointF(4, panel->height() - 4));
                const QColor background =
                    light ? QColor(0xF7, 0xF8, 0xFA) : QColor(0x2B, 0x2D, 0x30);
                EXPECT_EQ(image.pixelColor(corner.toPoint() * image.devicePixelRatio()).rgb(),
                          background.rgb());
                const QString name =
                    QStringLiteral("%1/%2-%3-%4.png")
                        .arg(folder, drawer ? QStringLiteral("drawer") : QStringLiteral("docked"),
                             light ? QStringLiteral("light") : QStringLiteral("dark"), scene);
                EXPECT_TRUE(image.save(name)) << name.toStdString();
            }
        }
    }
}
