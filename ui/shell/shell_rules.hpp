#pragma once
// The window shell's rules that are pure arithmetic, words or decisions: the
// card grid, the page a number focuses, the rail's selection, the tour's
// pages, where a tooltip bubble and an overlay line go, the Servers page's
// count and Steam status lines, and what a key does in the window. QML reads
// them through the ShellRules singleton; tests call them without a window.

#include "ui/bridge/enums/launch_enums.hpp"
#include "ui/bridge/enums/mods_enums.hpp"
#include "ui/bridge/enums/servers_enums.hpp"
#include "ui/bridge/enums/shell_enums.hpp"

#include <QObject>
#include <QPointF>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

class QQmlEngine;
class QJSEngine;

namespace tarnik::ui {

// What the window's key scope knows when a key arrives.
struct WindowKeyState {
    ListMenu open_menu = ListMenu::None;
    LaunchPhase launch_phase = LaunchPhase::None;
    bool drawer_open = false;
    FixBarState fix_bar = FixBarState::None;
    Page page = Page::Servers;
    int selected_position = -1;
};

// The window's key handling, in order: Escape closes a menu, cancels a
// launch that waits for Steam, closes the details drawer, or answers the fix
// bar; Return belongs to the fix bar while it shows; F5 refreshes; Control
// with F, J, Up or Down; Up and Down move the selection; Return launches and
// Delete removes the selected server.
WindowKey window_key_action(int key, int modifiers, const WindowKeyState& state);

// The card view's columns: at least 1, however narrow the content.
int card_columns(double content_width, double gap);
double card_width(double content_width, double gap, int columns);

// Whether `focus_page` focuses the page's screen rather than the window's
// own key scope: every page but Servers, and nothing outside Page.
bool page_has_screen(Page page);

// Whether the rail's button for `button_page` is selected; Settings also
// stays selected on the overlay editor and on 11.
bool rail_button_selected(Page current_page, Page button_page);

// The page a tour step shows; none when the step changes no page.
std::optional<Page> tour_step_page(int step);

// The quit question's title for `downloads` mods downloading or queued.
QString quit_panel_title(int downloads);

// The tooltip bubble's box: at most 320 px wide, kept 4 px inside the
// window's sides (the left margin wins in a window too narrow for both), and
// moved above its anchor when it would pass the window's bottom edge.
double tooltip_box_width(double text_width);
QPointF tooltip_box_position(double tip_x, double tip_y, double box_width, double box_height,
                             double window_width, double window_height);

// The account menu's top: it opens upwards from menu_y and keeps 4 px clear
// of the window's bottom and top, the top winning in a low window.
double account_menu_top(double menu_y, double menu_height, double window_height);

// Where an overlay line's box of box_width x box_height goes in a window of
// window_width x window_height: column anchor mod 3, row floor(anchor / 3),
// offsets measured inwards from the anchored edges.
QPointF overlay_line_position(double anchor, double offset_x, double offset_y, double box_width,
                              double box_height, double window_width, double window_height);

// The Servers heading's count line: "Loading…", "{} of {} shown" or "{n} saved".
QString servers_count_line(bool loading, bool filtered, int shown, int saved);

// The rail's Steam line.
QString steam_status_line(CheckPhase check, SteamState steam, const QString& account_name);

class ShellRules : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit ShellRules(QObject* parent = nullptr) : QObject(parent) {}

    Q_INVOKABLE int card_columns(double content_width, double gap) const {
        return tarnik::ui::card_columns(content_width, gap);
    }
    Q_INVOKABLE double card_width(double content_width, double gap, int columns) const {
        return tarnik::ui::card_width(content_width, gap, columns);
    }
    Q_INVOKABLE bool page_has_screen(tarnik::ui::page_enum::Page page) const {
        return tarnik::ui::page_has_screen(page);
    }
    Q_INVOKABLE bool rail_button_selected(tarnik::ui::page_enum::Page current_page,
                                          tarnik::ui::page_enum::Page button_page) const {
        return tarnik::ui::rail_button_selected(current_page, button_page);
    }
    Q_INVOKABLE bool tour_step_changes_page(int step) const {
        return tarnik::ui::tour_step_page(step).has_value();
    }
    // The page of a step that changes it (Servers for one that doesn't).
    Q_INVOKABLE tarnik::ui::page_enum::Page tour_step_page(int step) const {
        return tarnik::ui::tour_step_page(step).value_or(Page::Servers);
    }
    Q_INVOKABLE QString quit_panel_title(int downloads) const {
        return tarnik::ui::quit_panel_title(downloads);
    }
    Q_INVOKABLE double tooltip_box_width(double text_width) const {
        return tarnik::ui::tooltip_box_width(text_width);
    }
    Q_INVOKABLE QPointF tooltip_box_position(double tip_x, double tip_y, double box_width,
                                             double box_height, double window_width,
                                             double window_height) const {
        return tarnik::ui::tooltip_box_position(tip_x, tip_y, box_width, box_height, window_width,
                                                window_height);
    }
    Q_INVOKABLE double account_menu_top(double menu_y, double menu_height,
                                        double window_height) const {
        return tarnik::ui::account_menu_top(menu_y, menu_height, window_height);
    }
    Q_INVOKABLE QPointF overlay_line_position(double anchor, double offset_x, double offset_y,
                                              double box_width, double box_height,
                                              double window_width, double window_height) const {
        return tarnik::ui::overlay_line_position(anchor, offset_x, offset_y, box_width, box_height,
                                                 window_width, window_height);
    }
    Q_INVOKABLE QString servers_count_line(bool loading, bool filtered, int shown,
                                           int saved) const {
        return tarnik::ui::servers_count_line(loading, filtered, shown, saved);
    }
    Q_INVOKABLE QString steam_status_line(tarnik::ui::check_phase_enum::CheckPhase check,
                                          tarnik::ui::steam_state_enum::SteamState steam,
                                          const QString& account_name) const {
        return tarnik::ui::steam_status_line(check, steam, account_name);
    }
    Q_INVOKABLE tarnik::ui::window_key_enum::WindowKey
    window_key_action(int key, int modifiers, tarnik::ui::list_menu_enum::ListMenu open_menu,
                      int launch_phase, bool drawer_open,
                      tarnik::ui::fix_bar_state_enum::FixBarState fix_bar,
                      tarnik::ui::page_enum::Page page, int selected_position) const {
        return tarnik::ui::window_key_action(key, modifiers,
                                             {open_menu, static_cast<LaunchPhase>(launch_phase),
                                              drawer_open, fix_bar, page, selected_position});
    }
};

} // namespace tarnik::ui
