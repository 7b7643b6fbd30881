/*
 * Turns plain numbers and enum values into layout figures, page choices, status texts and key
 * actions for the window. The functions keep no state and touch no window: the caller passes in
 * what it knows and applies the result. The two card functions form a chain, since the column
 * count from the first feeds the second. Where several conditions can hold at once, the first
 * matching test decides, so the order of the tests is part of the rule.
 */
#include "ui/shell/shell_rules.hpp"

#include "ui/words/translate.hpp"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

namespace tarnik::ui {

namespace {

// Overlay anchors are compared as numbers, within this tolerance.
bool near(double a, double b) {
    return std::abs(a - b) < 0.000001;
}

// A floating-point count as an int: NaN gives 0, values past the int range
// the range's end.
int saturating_int(double v) {
    if (std::isnan(v))
        return 0;
    // The limits are tested before the cast, because casting a double outside the int range is
    // undefined behaviour.
    if (v >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (v <= static_cast<double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

} // namespace

int card_columns(double content_width, double gap) {
    // Columns of 300 px have one gap fewer than there are columns, so adding a gap to the room
    // makes each column cost gap + 300. A width of 1000 with a gap of 12 gives 980 / 312, so 3
    // columns.
    return std::max(1, saturating_int(std::floor((content_width - 32 + gap) / (gap + 300))));
}

double card_width(double content_width, double gap, int columns) {
    if (columns < 1)
        columns = 1;
    // A width of 1000, a gap of 12 and 3 columns give (1000 - 32 - 24) / 3, about 314.7 px a card.
    return (content_width - 32 - gap * (columns - 1)) / columns;
}

bool page_has_screen(Page page) {
    const auto n = static_cast<int>(page);
    // This compares positions in the enum, so where a page stands among the enumerators decides
    // the answer.
    return n >= static_cast<int>(Page::Discover) && n <= static_cast<int>(Page::OverlayEditor);
}

bool rail_button_selected(Page current_page, Page button_page) {
    if (button_page == Page::Settings)
        return current_page == Page::Settings || current_page == Page::OverlayEditor ||
               static_cast<int>(current_page) == 11;
    return current_page == button_page;
}

QString quit_panel_title(int downloads) {
    return tr_count("QuitPanel", "Quit while %n mod downloads?",
                    QT_TRANSLATE_N_NOOP("QuitPanel", "Quit while %n mods download?"), downloads);
}

std::optional<Page> tour_step_page(int step) {
    // The tour's steps in their order, from its second; the first and the
    // last show the page in view.
    constexpr Page pages[] = {Page::Servers, Page::Discover,    Page::Mods,     Page::Identity,
                              Page::Offline, Page::Maintenance, Page::Settings, Page::Help};
    constexpr int first = 2;
    // Steps 2 to 9 index the table: 2 gives Servers and 9 gives Help. The upper bound follows the
    // table's length.
    if (step < first || step >= first + static_cast<int>(std::size(pages)))
        return std::nullopt;
    return pages[step - first];
}

double tooltip_box_width(double text_width) {
    return std::min(text_width + 16, 320.0);
}

QPointF tooltip_box_position(double tip_x, double tip_y, double box_width, double box_height,
                             double window_width, double window_height) {
    // With tip_x 950, a box 200 wide and a window 1000 wide, the box moves left to 796.
    const double x = std::max(4.0, std::min(tip_x, window_width - box_width - 4));
    // Moved above, it still keeps 4 px below the window's top.
    const double y =
        tip_y + box_height <= window_height ? tip_y : std::max(4.0, tip_y - box_height - 40);
    return {x, y};
}

double account_menu_top(double menu_y, double menu_height, double window_height) {
    return std::max(4.0, std::min(menu_y - menu_height, window_height - menu_height - 4));
}

QPointF overlay_line_position(double anchor, double offset_x, double offset_y, double box_width,
                              double box_height, double window_width, double window_height) {
    // Anchor 5 gives column 2 and row 1, the middle of the right side. fmod keeps the sign of its
    // input, so a negative remainder is brought back up by 3.
    double column = std::fmod(anchor, 3.0);
    if (column < 0)
        column += 3;
    // An offset from the right edge is subtracted, while a centred box is shifted right by it: in
    // a window of 800, a box of 200 with offset 10 stands at 590 or at 310.
    double x;
    if (near(column, 0))
        x = offset_x;
    else if (near(column, 1))
        x = (window_width - box_width) / 2 + offset_x;
    else
        x = window_width - box_width - offset_x;
    const double row = std::floor(anchor / 3.0);
    double y;
    if (near(row, 0))
        y = offset_y;
    else if (near(row, 1))
        y = (window_height - box_height) / 2 + offset_y;
    else
        y = window_height - box_height - offset_y;
    return {x, y};
}

QString servers_count_line(bool loading, bool filtered, int shown, int saved) {
    if (loading)
        return QCoreApplication::translate("MainWindow", "Loading…");
    if (filtered)
        return tr_text("MainWindow", QT_TRANSLATE_NOOP("MainWindow", "{} of {} shown"),
                       {num(shown), num(saved)});
    return QCoreApplication::translate("MainWindow", "%n saved", nullptr, saved);
}

QString steam_status_line(CheckPhase check, SteamState steam, const QString& account_name) {
    // A missing Steam outranks whatever state was passed along with it.
    if (check == CheckPhase::SteamMissing)
        return QCoreApplication::translate("MainWindow", "Steam not found");
    if (steam == SteamState::SignedIn)
        return tr_text("MainWindow", QT_TRANSLATE_NOOP("MainWindow", "{} · Steam signed in"),
                       {account_name});
    if (steam == SteamState::NotSignedIn)
        return QCoreApplication::translate("MainWindow", "Steam is open, not signed in");
    if (steam == SteamState::NotAnswering)
        return QCoreApplication::translate("MainWindow", "Steam is open, not answering");
    return QCoreApplication::translate("MainWindow", "Steam isn't running");
}

WindowKey window_key_action(int key, int modifiers, const WindowKeyState& s) {
    const bool is_return = key == Qt::Key_Return || key == Qt::Key_Enter;
    const bool bar = s.fix_bar != FixBarState::None;
    // Each Escape answers only the first of these that applies, so with a menu and the drawer both
    // open it takes two presses to close both.
    if (key == Qt::Key_Escape) {
        if (s.open_menu != ListMenu::None)
            return WindowKey::CloseMenu;
        if (s.launch_phase == LaunchPhase::WaitingForSteam ||
            s.launch_phase == LaunchPhase::WaitingForSignIn)
            return WindowKey::CancelLaunch;
        if (s.drawer_open)
            return WindowKey::CloseDrawer;
        if (!bar)
            return WindowKey::Unhandled;
        return s.fix_bar == FixBarState::Ready ? WindowKey::FixBarDismiss : WindowKey::FixBarCancel;
    }
    // A bar that isn't ready still takes Return, so the key can't fall through and activate the
    // selected server.
    if (is_return && bar)
        return s.fix_bar == FixBarState::Ready ? WindowKey::FixBarLaunch : WindowKey::Taken;
    if (key == Qt::Key_F5)
        return WindowKey::RefreshAll;
    // This block has to stand before the plain arrows, or Control with Up would only move the
    // selection. A Control combination that matches nothing here goes on to the tests below.
    if (modifiers & Qt::ControlModifier) {
        if (key == Qt::Key_F && s.page == Page::Servers)
            return WindowKey::FocusSearch;
        if (key == Qt::Key_J && s.page == Page::Servers)
            return WindowKey::OpenJoin;
        if (key == Qt::Key_Up)
            return WindowKey::MoveSelectedUp;
        if (key == Qt::Key_Down)
            return WindowKey::MoveSelectedDown;
    }
    if (key == Qt::Key_Up)
        return WindowKey::SelectionUp;
    if (key == Qt::Key_Down)
        return WindowKey::SelectionDown;
    // The default position of -1 means no selection, which leaves Return and Delete unhandled.
    if (is_return && s.selected_position >= 0)
        return WindowKey::ActivateSelected;
    if (key == Qt::Key_Delete && s.selected_position >= 0)
        return WindowKey::RemoveSelected;
    return WindowKey::Unhandled;
}

} // namespace tarnik::ui
