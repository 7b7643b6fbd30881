// Snapshots of 50 fixture servers as the table and as cards, in both themes
// at 1280 x 800 and 1920 x 1080, placed where the Servers page puts its list
// (right of the wide rail, under the header and the toolbar). The PNGs land
// in table-snapshots/ in the build folder for a reviewer to look at.

#include "table_fixtures.hpp"
#include "table_support.hpp"

#include "ui/bridge/list_bridge.hpp"
#include "ui/table/flag_picture.hpp"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

// Two-band stand-ins for the flag pictures, one colour pair per index.
QImage stand_in_flag(int index) {
    QImage image(64, 48, QImage::Format_RGBA8888);
    const QColor colours[] = {QColor("#000000"), QColor("#0055A4"), QColor("#B22234")};
    // A new QImage holds undefined pixels. The fill clears them and leaves the middle band white.
    image.fill(Qt::white);
    QPainter p(&image);
    // The remainder wraps large indices onto the three colours; the index must not be negative.
    p.fillRect(0, 0, 64, 16, colours[index % 3]);
    p.fillRect(0, 32, 64, 16, QColor("#DD0000"));
    return image;
}

// The table and the card grid share one clipped area, and "cards" chooses which is visible. At
// 1280 x 800 that area is 1104 x 652.
const char* const scene_body = R"(
    readonly property real list_x: 176
    readonly property real list_y: 124
    readonly property real list_width: width - 176
    readonly property real list_height: height - 124 - 24
    property bool cards: false

    Rectangle {
        x: 0; y: 0; width: 176; height: parent.height
        color: ThemeColours.surface_header
    }
    Rectangle {
        x: 176; y: 0; width: parent.width - 176; height: 124
        color: ThemeColours.surface_header
    }
    Item {
        x: list_x; y: list_y; width: list_width; height: list_height
        clip: true
        ServerTable {
            visible: !cards
            objectName: "table"
            list_width: parent.width
            list_height: parent.height
            rows: ListBridge.server_rows
            sort_key: 0
            selected_index: ListBridge.selected_position
        }
        ServerCardGrid {
            objectName: "grid"
            visible: cards
            width: parent.width
            height: parent.height
        }
    }
)";

TEST(TableSnapshots, FiftyServersAsTableAndCards) {
    const QString folder = QStringLiteral(TARNIK_TABLE_SNAPSHOT_DIR);
    ASSERT_TRUE(QDir().mkpath(folder));
    // Set before the first window exists, so the flags drawn in all the snapshots come from
    // stand_in_flag().
    tarnik::ui::set_flag_image_lookup(&stand_in_flag);
    // Built once and published to each window, so the pictures differ by theme, size and view but
    // not by data.
    const std::vector<tarnik::ui::ServerRowView> rows = records_of(fixture_rows(50));
    for (bool light : {false, true}) {
        for (QSize size : {QSize(1280, 800), QSize(1920, 1080)}) {
            // Each theme and size gets its own engine, so no global set for one picture carries
            // over. The window is declared after the engine and is therefore destroyed before it.
            auto engine = make_engine();
            TestWindow window(*engine, QString::fromLatin1(scene_body), size.width(),
                              size.height());
            QQuickWindow* w = window.window();
            ASSERT_TRUE(w);
            set_global(window, "WindowTheme", "light", light);
            set_clock(window, fixture_clock);
            set_layout(window, size.width(), size.width() - 176);
            publish_rows(window, rows);
            qobject_cast<tarnik::ui::ListBridge*>(window.global("ListBridge"))
                ->post_selected_position(2);
            // The same window shows the table first and then the cards, which makes 2 x 2 x 2 = 8
            // images in all.
            for (bool cards : {false, true}) {
                w->setProperty("cards", cards);
                // The switch must have taken effect before the window is grabbed, or the image
                // would show the previous view.
                settle_events();
                const QImage image = w->grabWindow();
                ASSERT_FALSE(image.isNull());
                QObject* root = w->contentItem();
                if (!cards) {
                    // The head band's background under the Status head.
                    const QColor band = light ? QColor("#F7F8FA") : QColor("#2B2D30");
                    // The point lies 60 px into the Status column and 3 px below the top of the
                    // list, near enough to the edge to meet background and not the head's text.
                    EXPECT_EQ(image.pixelColor(176 + 60, 124 + 3).rgb(), band.rgb());
                    // The rows read the published records, in order.
                    QQuickItem* first = row_item(part(root, "table/table_rows"), 0);
                    ASSERT_TRUE(first);
                    EXPECT_EQ(text_of(first, "server_name"),
                              QStringLiteral("Frostline Survival #1"));
                    // The benchmark scrolls by this row height and works out the end of its list
                    // from it.
                    EXPECT_EQ(first->height(), 40);
                } else {
                    // Slots count from 0 and the names from 1, so slot 1 holds server #2.
                    EXPECT_EQ(text_of(root, "grid/card_slot_1/card_name"),
                              QStringLiteral("Green Mountain PvE #2"));
                    auto* slot = qobject_cast<QQuickItem*>(part(root, "grid/card_slot_1"));
                    ASSERT_TRUE(slot);
                    EXPECT_EQ(slot->height(), 186);
                }
                // Gives names such as table-dark-1280x800.png. Theme, size and view are all in the
                // name, so no image overwrites another.
                const QString name =
                    QStringLiteral("%1/%2-%3-%4x%5.png")
                        .arg(folder, cards ? "cards" : "table", light ? "light" : "dark")
                        .arg(size.width())
                        .arg(size.height());
                EXPECT_TRUE(image.save(name)) << name.toStdString();
            }
        }
    }
    tarnik::ui::set_flag_image_lookup(nullptr);
}

} // namespace
