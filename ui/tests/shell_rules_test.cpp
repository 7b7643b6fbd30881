// The window shell's rules: the card grid, which page takes the keyboard,
// the rail's selection, the tour's pages, the tooltip bubble's and the
// overlay lines' places, the Servers count line and the Steam status line.

#include "ui/shell/app_icon.hpp"
#include "ui/shell/shell_rules.hpp"

#include <QAbstractListModel>
#include <QFile>
#include <QJSEngine>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace tarnik::ui;

TEST(CardGrid, ColumnsAndWidthFollowTheContent) {
    struct Case {
        double content, gap;
        int columns;
        double width;
    };
    const Case cases[] = {
        {1000, 12, 3, (1000 - 32 - 24) / 3.0},
        {1000 - 340, 12, 2, (660 - 32 - 12) / 2.0},
        // Exactly three cards and two gaps fit.
        {32 + 3 * 300 + 2 * 12, 12, 3, 300},
        // Never fewer than one column, however narrow.
        {200, 12, 1, 168},
        {0, 12, 1, -32},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(card_columns(c.content, c.gap), c.columns) << c.content;
        EXPECT_DOUBLE_EQ(card_width(c.content, c.gap, c.columns), c.width) << c.content;
    }
    EXPECT_EQ(card_columns(std::nan(""), 12), 1);
    EXPECT_EQ(card_columns(1e13, 12), std::numeric_limits<int>::max());
}

TEST(PageNumbers, FocusTargetRailSelectionAndTourPages) {
    // Page 0 and anything outside 1 to 10 focus the window's key scope.
    const std::pair<double, int> focus[] = {{0, 0},   {1, 1},   {2.0000001, 2},
                                            {2.5, 0}, {10, 10}, {11, 0},
                                            {-1, 0},  {7, 7},   {9.9999995, 10}};
    for (auto [page, screen] : focus)
        EXPECT_EQ(focus_screen_for_page(page), screen) << page;

    // Settings stays selected on the overlay editor (10) and on 11.
    EXPECT_TRUE(rail_button_selected(10, 3));
    EXPECT_TRUE(rail_button_selected(11, 3));
    EXPECT_TRUE(rail_button_selected(3, 3));
    EXPECT_FALSE(rail_button_selected(10, 9));
    EXPECT_FALSE(rail_button_selected(3, 4));
    EXPECT_TRUE(rail_button_selected(4.0000004, 4));
    EXPECT_FALSE(rail_button_selected(4.01, 4));

    const int tour[] = {-1, -1, 0, 1, 2, 4, 5, 7, 3, 8, -1};
    for (int step = 0; step <= 10; ++step)
        EXPECT_EQ(tour_step_page(step), tour[step]) << step;
}

TEST(TooltipBubble, StaysInsideTheWindow) {
    EXPECT_DOUBLE_EQ(tooltip_box_width(100), 116);
    // A long text wraps in a 320 px box.
    EXPECT_DOUBLE_EQ(tooltip_box_width(500), 320);

    struct Case {
        double tip_x, tip_y, box_w, box_h, win_w, win_h;
        QPointF at;
    };
    const Case cases[] = {
        {100, 44, 116, 26, 1280, 800, {100, 44}},
        // Near the right edge of a 400 px window.
        {300, 44, 320, 26, 400, 800, {76, 44}},
        // Too narrow for both margins: the left one wins.
        {50, 44, 320, 26, 200, 800, {4, 44}},
        {-20, 44, 116, 26, 1280, 800, {4, 44}},
        // Past the bottom edge: above the anchor, 40 px higher than the box.
        {100, 790, 116, 30, 1280, 800, {100, 720}},
        // Touching the bottom edge still fits.
        {100, 770, 116, 30, 1280, 800, {100, 770}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tooltip_box_position(c.tip_x, c.tip_y, c.box_w, c.box_h, c.win_w, c.win_h), c.at)
            << c.tip_x << "," << c.tip_y;
}

TEST(OverlayLines, AnchorsAndOffsetsPlaceTheBox) {
    const double W = 1920, H = 1080, bw = 116, bh = 28;
    struct Case {
        double anchor, ox, oy;
        QPointF at;
    };
    const Case cases[] = {
        {0, 10, 20, {10, 20}},
        {2, 10, 20, {W - bw - 10, 20}},
        {8, 10, 20, {W - 126, H - 48}},
        {4, 0, 0, {(W - bw) / 2, (H - bh) / 2}},
        {4, 5, -5, {(W - bw) / 2 + 5, (H - bh) / 2 - 5}},
        {6, 10, 20, {10, H - bh - 20}},
        // Anchor 9 is bottom left: column 0, row 3 counted as bottom.
        {9, 10, 20, {10, H - bh - 20}},
        // A negative anchor: column -1 + 3 = 2 (right), row -1 (bottom).
        {-1, 10, 20, {W - bw - 10, H - bh - 20}},
        {7, 0, 0, {(W - bw) / 2, H - bh}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(overlay_line_position(c.anchor, c.ox, c.oy, bw, bh, W, H), c.at) << c.anchor;
}

TEST(ServersWords, CountLineAndSteamLine) {
    EXPECT_EQ(servers_count_line(true, true, 2, 5), QStringLiteral("Loading…"));
    EXPECT_EQ(servers_count_line(true, false, 0, 0), QStringLiteral("Loading…"));
    EXPECT_EQ(servers_count_line(false, true, 2, 5), QStringLiteral("2 of 5 shown"));
    EXPECT_EQ(servers_count_line(false, false, 0, 0), QStringLiteral("0 saved"));
    EXPECT_EQ(servers_count_line(false, false, 7, 7), QStringLiteral("7 saved"));

    EXPECT_EQ(steam_status_line(3, 2, QStringLiteral("Ranger")), QStringLiteral("Steam not found"));
    EXPECT_EQ(steam_status_line(0, 2, QStringLiteral("Ranger")),
              QStringLiteral("Ranger · Steam signed in"));
    // An account name is shown as it is, placeholders included.
    EXPECT_EQ(steam_status_line(2, 2, QStringLiteral("%1 <b>")),
              QStringLiteral("%1 <b> · Steam signed in"));
    EXPECT_EQ(steam_status_line(0, 1, {}), QStringLiteral("Steam is open, not signed in"));
    EXPECT_EQ(steam_status_line(0, 0, {}), QStringLiteral("Steam isn't running"));
    EXPECT_EQ(steam_status_line(0, 5, {}), QStringLiteral("Steam isn't running"));
}

namespace {

class AddressModel : public QAbstractListModel {
public:
    int rowCount(const QModelIndex& = {}) const override { return 2; }
    QVariant data(const QModelIndex& index, int role) const override {
        if (role == Qt::UserRole + 1)
            return QStringLiteral("10.0.0.%1:2302").arg(index.row() + 1);
        return {};
    }
    QHash<int, QByteArray> roleNames() const override { return {{Qt::UserRole + 1, "address"}}; }
};

} // namespace

TEST(ListModels, RowsAndTextsOfEveryKindOfModel) {
    AddressModel item_model;
    const QVariant as_item_model = QVariant::fromValue<QObject*>(&item_model);
    EXPECT_EQ(model_row_count(as_item_model), 2);
    EXPECT_EQ(model_row_text(as_item_model, 1, QStringLiteral("address")),
              QStringLiteral("10.0.0.2:2302"));
    EXPECT_EQ(model_row_text(as_item_model, 2, QStringLiteral("address")), QString());
    EXPECT_EQ(model_row_text(as_item_model, 0, QStringLiteral("name")), QString());

    const QVariantList records{QVariantMap{{QStringLiteral("address"), QStringLiteral("a:1")}}};
    EXPECT_EQ(model_row_count(records), 1);
    EXPECT_EQ(model_row_text(records, 0, QStringLiteral("address")), QStringLiteral("a:1"));
    EXPECT_EQ(model_row_text(records, -1, QStringLiteral("address")), QString());

    QJSEngine js;
    const QJSValue array = js.evaluate(QStringLiteral("[{address: 'b:2'}, {address: 'c:3'}]"));
    EXPECT_EQ(model_row_count(QVariant::fromValue(array)), 2);
    EXPECT_EQ(model_row_text(QVariant::fromValue(array), 1, QStringLiteral("address")),
              QStringLiteral("c:3"));

    EXPECT_EQ(model_row_count(QVariant()), 0);
    EXPECT_EQ(model_row_count(QStringLiteral("text")), 0);
}

TEST(AppIcon, IsThePackagedIcon) {
    QFile packaged(QStringLiteral(TARNIK_SOURCE_DIR "/packaging/tarnik-client-4.png"));
    ASSERT_TRUE(packaged.open(QIODevice::ReadOnly));
    EXPECT_EQ(app_icon_png(), packaged.readAll());
    EXPECT_FALSE(app_icon().isNull());
    EXPECT_EQ(app_icon_image().size(), QSize(64, 64));
}
