#pragma once
// The window shell's rules that are pure arithmetic or words: the card grid,
// the page a number focuses, the rail's selection, the tour's pages, where a
// tooltip bubble and an overlay line go, and the Servers page's count and
// Steam status lines. QML reads them through the ShellRules singleton; tests
// call them without a window.

#include <QObject>
#include <QPointF>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace tarnik::ui {

// Numbers that the window compares "as numbers" match within this tolerance.
inline constexpr double page_tolerance = 0.000001;

// The card view's columns: at least 1, however narrow the content.
int card_columns(double content_width, double gap);
double card_width(double content_width, double gap, int columns);

// The screen that `focus_page` focuses for a page: 1 to 10, or 0 for the
// window's own key scope (page 0 and every number outside 1 to 10).
int focus_screen_for_page(double page);

// Whether the rail's button for `button_page` is selected; Settings (3) also
// stays selected on the overlay editor (10) and on 11.
bool rail_button_selected(double current_page, int button_page);

// The page a tour step shows, or -1 when the step changes no page.
int tour_step_page(int step);

// The tooltip bubble's box: at most 320 px wide, kept 4 px inside the
// window's sides (the left margin wins in a window too narrow for both), and
// moved above its anchor when it would pass the window's bottom edge.
double tooltip_box_width(double text_width);
QPointF tooltip_box_position(double tip_x, double tip_y, double box_width, double box_height,
                             double window_width, double window_height);

// Where an overlay line's box of box_width x box_height goes in a window of
// window_width x window_height: column anchor mod 3, row floor(anchor / 3),
// offsets measured inwards from the anchored edges.
QPointF overlay_line_position(double anchor, double offset_x, double offset_y, double box_width,
                              double box_height, double window_width, double window_height);

// The Servers heading's count line: "Loading…", "{} of {} shown" or "{n} saved".
QString servers_count_line(bool loading, bool filtered, int shown, int saved);

// The rail's Steam line. `modcheck_state` 3 means Steam isn't on this PC.
QString steam_status_line(int modcheck_state, int steam_state, const QString& account_name);

// Rows of a list model as the window receives it: a QAbstractItemModel, a
// list of records or a JavaScript array; anything else has no rows.
int model_row_count(const QVariant& model);
// The text of one field of a row, or empty when the row or field is missing.
QString model_row_text(const QVariant& model, int row, const QString& field);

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
    Q_INVOKABLE int focus_screen_for_page(double page) const {
        return tarnik::ui::focus_screen_for_page(page);
    }
    Q_INVOKABLE bool rail_button_selected(double current_page, int button_page) const {
        return tarnik::ui::rail_button_selected(current_page, button_page);
    }
    Q_INVOKABLE int tour_step_page(int step) const { return tarnik::ui::tour_step_page(step); }
    Q_INVOKABLE double tooltip_box_width(double text_width) const {
        return tarnik::ui::tooltip_box_width(text_width);
    }
    Q_INVOKABLE QPointF tooltip_box_position(double tip_x, double tip_y, double box_width,
                                             double box_height, double window_width,
                                             double window_height) const {
        return tarnik::ui::tooltip_box_position(tip_x, tip_y, box_width, box_height, window_width,
                                                window_height);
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
    Q_INVOKABLE QString steam_status_line(int modcheck_state, int steam_state,
                                          const QString& account_name) const {
        return tarnik::ui::steam_status_line(modcheck_state, steam_state, account_name);
    }
    Q_INVOKABLE int model_row_count(const QVariant& model) const {
        return tarnik::ui::model_row_count(model);
    }
    Q_INVOKABLE QString model_row_text(const QVariant& model, int row, const QString& field) const {
        return tarnik::ui::model_row_text(model, row, field);
    }
};

} // namespace tarnik::ui
