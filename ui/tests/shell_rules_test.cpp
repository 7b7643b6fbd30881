// The window shell's rules: the card grid, which page takes the keyboard,
// the rail's selection, the tour's pages, the window's keys, the tooltip
// bubble's and the overlay lines' places, the Servers count line, the
// Steam status line and whether the overlay's window needs an X display.

#include "ui/shell/app_icon.hpp"
#include "ui/shell/overlay_x11.hpp"
#include "ui/shell/shell_rules.hpp"

#include <QFile>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>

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
    // Every page but Servers has a screen that takes the keyboard; a number
    // outside Page has none.
    for (int n = -1; n <= 12; ++n)
        EXPECT_EQ(page_has_screen(static_cast<Page>(n)), n >= 1 && n <= 10) << n;

    // Settings stays selected on the overlay editor and on 11.
    EXPECT_TRUE(rail_button_selected(Page::OverlayEditor, Page::Settings));
    EXPECT_TRUE(rail_button_selected(static_cast<Page>(11), Page::Settings));
    EXPECT_TRUE(rail_button_selected(Page::Settings, Page::Settings));
    EXPECT_FALSE(rail_button_selected(Page::OverlayEditor, Page::About));
    EXPECT_FALSE(rail_button_selected(Page::Settings, Page::Identity));
    EXPECT_TRUE(rail_button_selected(Page::Identity, Page::Identity));

    const std::optional<Page> none;
    const std::optional<Page> tour[] = {
        none,           none,           Page::Servers, Page::Discover,
        Page::Mods,     Page::Identity, Page::Offline, Page::Maintenance,
        Page::Settings, Page::Help,     none};
    for (int step = 0; step <= 10; ++step)
        EXPECT_EQ(tour_step_page(step), tour[step]) << step;
}

TEST(ShellRules, TheQuitQuestionCountsItsDownloads) {
    EXPECT_EQ(quit_panel_title(1).toStdString(), "Quit while 1 mod downloads?");
    EXPECT_EQ(quit_panel_title(2).toStdString(), "Quit while 2 mods download?");
    EXPECT_EQ(quit_panel_title(2147483647).toStdString(), "Quit while 2147483647 mods download?");
}

TEST(WindowKeys, EachKeyDoesTheFirstThingThatApplies) {
    const WindowKeyState quiet;
    WindowKeyState menu;
    menu.open_menu = ListMenu::Sort;
    menu.launch_phase = LaunchPhase::WaitingForSteam;
    WindowKeyState steam;
    steam.launch_phase = LaunchPhase::WaitingForSignIn;
    steam.drawer_open = true;
    WindowKeyState drawer;
    drawer.drawer_open = true;
    drawer.fix_bar = FixBarState::Ready;
    WindowKeyState ready;
    ready.fix_bar = FixBarState::Ready;
    ready.selected_position = 2;
    WindowKeyState fixing;
    fixing.fix_bar = FixBarState::Fixing;
    fixing.selected_position = 2;
    WindowKeyState selected;
    selected.selected_position = 0;
    WindowKeyState discover;
    discover.page = Page::Discover;
    discover.selected_position = 0;
    // A launch that downloads mods isn't cancelled by Escape.
    WindowKeyState downloading;
    downloading.launch_phase = LaunchPhase::DownloadingMods;

    struct Case {
        int key;
        int modifiers;
        const WindowKeyState* state;
        WindowKey action;
    };
    const int ctrl = Qt::ControlModifier;
    const Case cases[] = {
        {Qt::Key_Escape, 0, &menu, WindowKey::CloseMenu},
        {Qt::Key_Escape, 0, &steam, WindowKey::CancelLaunch},
        {Qt::Key_Escape, 0, &drawer, WindowKey::CloseDrawer},
        {Qt::Key_Escape, 0, &ready, WindowKey::FixBarDismiss},
        {Qt::Key_Escape, 0, &fixing, WindowKey::FixBarCancel},
        {Qt::Key_Escape, 0, &downloading, WindowKey::Unhandled},
        {Qt::Key_Escape, 0, &quiet, WindowKey::Unhandled},
        // While the fix bar shows, Return is its own, launching only when ready.
        {Qt::Key_Return, 0, &ready, WindowKey::FixBarLaunch},
        {Qt::Key_Enter, 0, &fixing, WindowKey::Taken},
        {Qt::Key_Return, 0, &selected, WindowKey::ActivateSelected},
        {Qt::Key_Return, 0, &quiet, WindowKey::Unhandled},
        {Qt::Key_Delete, 0, &selected, WindowKey::RemoveSelected},
        {Qt::Key_Delete, 0, &quiet, WindowKey::Unhandled},
        {Qt::Key_F5, 0, &discover, WindowKey::RefreshAll},
        {Qt::Key_F, ctrl, &quiet, WindowKey::FocusSearch},
        {Qt::Key_J, ctrl, &quiet, WindowKey::OpenJoin},
        // Search and join belong to the Servers page.
        {Qt::Key_F, ctrl, &discover, WindowKey::Unhandled},
        {Qt::Key_J, ctrl, &discover, WindowKey::Unhandled},
        {Qt::Key_F, 0, &quiet, WindowKey::Unhandled},
        {Qt::Key_Up, ctrl, &quiet, WindowKey::MoveSelectedUp},
        {Qt::Key_Down, ctrl, &quiet, WindowKey::MoveSelectedDown},
        {Qt::Key_Up, 0, &quiet, WindowKey::SelectionUp},
        {Qt::Key_Down, 0, &quiet, WindowKey::SelectionDown},
    };
    for (const Case& c : cases)
        EXPECT_EQ(window_key_action(c.key, c.modifiers, *c.state), c.action)
            << "key " << std::hex << c.key << " modifiers " << c.modifiers;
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
        // Moved above in a window too low for the box: 4 px from the top.
        {100, 50, 116, 60, 1280, 100, {100, 4}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tooltip_box_position(c.tip_x, c.tip_y, c.box_w, c.box_h, c.win_w, c.win_h), c.at)
            << c.tip_x << "," << c.tip_y;
}

TEST(AccountMenu, OpensUpwardsAndKeepsClearOfBothEdges) {
    struct Case {
        double menu_y, height, window;
        double top;
    };
    const Case cases[] = {
        {700, 300, 800, 400}, // opens upwards from its anchor
        {200, 300, 800, 4},   // an anchor too high: 4 px below the top
        {900, 300, 800, 496}, // an anchor below the window: 4 px above the bottom
        {500, 300, 200, 4},   // a window too low for both: the top wins
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(account_menu_top(c.menu_y, c.height, c.window), c.top) << c.menu_y;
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

// Only where Qt has X11 alone to start is its display tried beforehand:
// wherever Qt could fall back on another platform, a missing display is
// no failure of the overlay's.
TEST(OverlayX11, TheDisplayIsNeededOnlyWhereQtCanStartNothingButX11) {
    struct Case {
        const char* what;
        std::map<std::string, std::string> env;
        std::vector<std::string> args;
        std::optional<std::string> display;
    };
    const std::vector<std::string> child = {"--overlay-child"};
    const Case cases[] = {
        {"Qt's default", {{"DISPLAY", ":0"}}, child, ""},
        {"an empty platform is none", {{"QT_QPA_PLATFORM", ""}}, child, ""},
        {"a Wayland session", {{"XDG_SESSION_TYPE", "wayland"}}, child, std::nullopt},
        {"a Wayland display", {{"WAYLAND_DISPLAY", "wayland-0"}}, child, std::nullopt},
        {"an X11 session", {{"XDG_SESSION_TYPE", "x11"}}, child, ""},
        {"another platform", {{"QT_QPA_PLATFORM", "offscreen"}}, child, std::nullopt},
        {"X11 named over Wayland",
         {{"QT_QPA_PLATFORM", "xcb"}, {"WAYLAND_DISPLAY", "wayland-0"}},
         child,
         ""},
        {"X11 with its arguments", {{"QT_QPA_PLATFORM", "xcb:nograb;"}}, child, ""},
        {"X11 then a fallback", {{"QT_QPA_PLATFORM", "xcb;offscreen"}}, child, std::nullopt},
        {"Wayland then X11", {{"QT_QPA_PLATFORM", "wayland;xcb"}}, child, std::nullopt},
        {"the argument over the variable",
         {{"QT_QPA_PLATFORM", "xcb"}},
         {"--overlay-child", "-platform", "offscreen"},
         std::nullopt},
        {"the arguments' platform and display",
         {{"QT_QPA_PLATFORM", "offscreen"}, {"DISPLAY", ":0"}},
         {"--overlay-child", "--platform", "xcb", "-display", ":5"},
         ":5"},
        {"an argument without its value", {}, {"--overlay-child", "-platform"}, ""},
    };
    for (const Case& c : cases) {
        const auto env = [&](const char* name) -> const char* {
            const auto it = c.env.find(name);
            return it == c.env.end() ? nullptr : it->second.c_str();
        };
        EXPECT_EQ(x11_display_qt_needs(c.args, env), c.display) << c.what;
    }
}

TEST(ServersWords, CountLineAndSteamLine) {
    EXPECT_EQ(servers_count_line(true, true, 2, 5), QStringLiteral("Loading…"));
    EXPECT_EQ(servers_count_line(true, false, 0, 0), QStringLiteral("Loading…"));
    EXPECT_EQ(servers_count_line(false, true, 2, 5), QStringLiteral("2 of 5 shown"));
    EXPECT_EQ(servers_count_line(false, false, 0, 0), QStringLiteral("0 saved"));
    EXPECT_EQ(servers_count_line(false, false, 7, 7), QStringLiteral("7 saved"));

    EXPECT_EQ(
        steam_status_line(CheckPhase::SteamMissing, SteamState::SignedIn, QStringLiteral("Ranger")),
        QStringLiteral("Steam not found"));
    EXPECT_EQ(
        steam_status_line(CheckPhase::NotStarted, SteamState::SignedIn, QStringLiteral("Ranger")),
        QStringLiteral("Ranger · Steam signed in"));
    // An account name is shown as it is, placeholders included.
    EXPECT_EQ(steam_status_line(CheckPhase::Done, SteamState::SignedIn, QStringLiteral("%1 <b>")),
              QStringLiteral("%1 <b> · Steam signed in"));
    EXPECT_EQ(steam_status_line(CheckPhase::NotStarted, SteamState::NotSignedIn, {}),
              QStringLiteral("Steam is open, not signed in"));
    EXPECT_EQ(steam_status_line(CheckPhase::NotStarted, SteamState::NotRunning, {}),
              QStringLiteral("Steam isn't running"));
    EXPECT_EQ(steam_status_line(CheckPhase::NotStarted, SteamState::NotAnswering, {}),
              QStringLiteral("Steam is open, not answering"));
    EXPECT_EQ(steam_status_line(CheckPhase::NotStarted, static_cast<SteamState>(5), {}),
              QStringLiteral("Steam isn't running"));
}

TEST(AppIcon, IsThePackagedIcon) {
    QFile packaged(QStringLiteral(TARNIK_SOURCE_DIR "/packaging/tarnik-client-4.png"));
    ASSERT_TRUE(packaged.open(QIODevice::ReadOnly));
    EXPECT_EQ(app_icon_png(), packaged.readAll());
    EXPECT_FALSE(app_icon().isNull());
    EXPECT_EQ(app_icon_image().size(), QSize(64, 64));
}
