// Snapshots of the main window: every page in both themes, at 1280 x 800 and
// at a narrow 1000 x 700, with names shown and with icons only. The PNGs land
// in shell-snapshots/ in the build folder for a reviewer to look at.

#include "shell_support.hpp"

#include "ui/bridge/list_bridge.hpp"
#include "ui/bridge/server_list_bridge.hpp"
#include "ui/theme/window_theme.hpp"
#include "ui/words/app_global.hpp"

#include <QDir>
#include <QImage>
#include <gtest/gtest.h>

using namespace tarnik::ui;

TEST(Snapshots, EveryPageInBothThemes) {
    const QString folder = QStringLiteral(TARNIK_SNAPSHOT_DIR);
    ASSERT_TRUE(QDir().mkpath(folder));
    struct Size {
        int width, height;
        bool names;
    };
    const Size sizes[] = {{1280, 800, true}, {1000, 700, true}, {1280, 800, false}};
    for (bool light : {false, true}) {
        for (const Size& size : sizes) {
            auto main = open_main_window(size.width, size.height);
            ASSERT_TRUE(main);
            QQuickWindow* w = main->window();
            main->global<WindowTheme>()->set_light(light);
            main->global<ServerListBridge>()->set_show_nav_labels(size.names);
            auto* app = main->global<App>();
            app->post_steam_state(SteamState::SignedIn);
            app->post_signed_in_account(QStringLiteral("Ranger"));
            app->post_account_initial(QStringLiteral("R"));
            app->post_ready_version(QStringLiteral("4.1.0"));
            auto* list = main->global<ListBridge>();
            list->post_loading(false);
            list->post_saved_count(5);
            std::vector<ServerRowView> rows(2);
            rows[0].server_id = 1;
            rows[1].server_id = 2;
            list->server_rows().replace(rows);
            list->post_filter_active(true);
            settle();
            // The heading's count line reads the published list.
            EXPECT_EQ(find_item(w, "servers_count_line")->property("text").toString(),
                      QStringLiteral("2 of 5 shown"));
            const QColor rail_colour = light ? QColor(0xF7, 0xF8, 0xFA) : QColor(0x2B, 0x2D, 0x30);
            for (int page = 0; page <= 10; ++page) {
                main->go_to_page(page);
                settle();
                const QImage image = w->grabWindow();
                ASSERT_FALSE(image.isNull());
                EXPECT_EQ(image.size(), QSize(size.width, size.height) * image.devicePixelRatio());
                // The rail's background, under its buttons.
                EXPECT_EQ(image.pixelColor(20, size.height / 2).rgb(), rail_colour.rgb());
                // The logo is in the title bar from the first frame on.
                int logo_pixels = 0;
                for (int y = 10; y < 30; ++y)
                    for (int x = 12; x < 32; ++x)
                        logo_pixels += image.pixelColor(x, y).rgb() != rail_colour.rgb();
                EXPECT_GT(logo_pixels, 100);
                const QString name =
                    QStringLiteral("%1/%2-%3x%4%5-page%6.png")
                        .arg(folder, light ? QStringLiteral("light") : QStringLiteral("dark"))
                        .arg(size.width)
                        .arg(size.height)
                        .arg(size.names ? QString() : QStringLiteral("-icons"))
                        .arg(page, 2, 10, QLatin1Char('0'));
                EXPECT_TRUE(image.save(name)) << name.toStdString();
            }
        }
    }
}
