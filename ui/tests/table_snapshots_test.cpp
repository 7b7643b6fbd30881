// Snapshots of 50 fixture servers as the table and as cards, in both themes
// at 1280 x 800 and 1920 x 1080, placed where the Servers page puts its list
// (right of the wide rail, under the header and the toolbar). The PNGs land
// in table-snapshots/ in the build folder for a reviewer to look at.

#include "table_fixtures.hpp"
#include "table_support.hpp"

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
    image.fill(Qt::white);
    QPainter p(&image);
    p.fillRect(0, 0, 64, 16, colours[index % 3]);
    p.fillRect(0, 32, 64, 16, QColor("#DD0000"));
    return image;
}

const char* const scene_body = R"(
    readonly property real list_x: 176
    readonly property real list_y: 124
    readonly property real list_width: width - 176
    readonly property real list_height: height - 124 - 24
    property bool cards: false
    property var rows: []
    readonly property int per_row: Math.max(1, Math.floor((list_width - 32 + 12) / (300 + 12)))
    readonly property real card_width: (list_width - 32 - 12 * (per_row - 1)) / per_row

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
            rows: root_rows.rows
            sort_key: 0
            selected_index: 2
        }
        GridView {
            visible: cards
            x: 16; y: 12
            width: parent.width - 16; height: parent.height - 12
            cellWidth: card_width + 12
            cellHeight: 186 + 12
            model: cards ? root_rows.rows : []
            clip: true
            delegate: Card {
                required property int index
                required property var modelData
                server: modelData
                card_width: root_rows.card_width
                selected: index === 2
            }
        }
    }
    id: root_rows
)";

TEST(TableSnapshots, FiftyServersAsTableAndCards) {
    const QString folder = QStringLiteral(TARNIK_TABLE_SNAPSHOT_DIR);
    ASSERT_TRUE(QDir().mkpath(folder));
    tarnik::ui::set_flag_image_lookup(&stand_in_flag);
    const QVariantList rows = fixture_rows(50);
    for (bool light : {false, true}) {
        for (QSize size : {QSize(1280, 800), QSize(1920, 1080)}) {
            auto engine = make_engine();
            TestWindow window(*engine, QString::fromLatin1(scene_body), size.width(),
                              size.height());
            QQuickWindow* w = window.window();
            ASSERT_TRUE(w);
            set_global(window, "WindowTheme", "light", light);
            set_global(window, "ListViewBridge", "clock", fixture_clock);
            set_global(window, "ListViewBridge", "refresh_interval", 30);
            set_layout(window, size.width(), size.width() - 176);
            w->setProperty("rows", rows);
            for (bool cards : {false, true}) {
                w->setProperty("cards", cards);
                settle_events();
                const QImage image = w->grabWindow();
                ASSERT_FALSE(image.isNull());
                if (!cards) {
                    // The head band's background under the Status head.
                    const QColor band = light ? QColor("#F7F8FA") : QColor("#2B2D30");
                    EXPECT_EQ(image.pixelColor(176 + 60, 124 + 3).rgb(), band.rgb());
                }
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
