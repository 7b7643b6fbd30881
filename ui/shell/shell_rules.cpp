#include "ui/shell/shell_rules.hpp"

#include <QAbstractItemModel>
#include <QCoreApplication>
#include <QJSValue>
#include <QVariantList>
#include <QVariantMap>

#include <algorithm>
#include <cmath>
#include <limits>

namespace tarnik::ui {

namespace {

bool near(double a, double b) {
    return std::abs(a - b) < page_tolerance;
}

// A floating-point count as an int: NaN gives 0, values past the int range
// the range's end.
int saturating_int(double v) {
    if (std::isnan(v))
        return 0;
    if (v >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (v <= static_cast<double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

QVariant plain(const QVariant& model) {
    if (model.metaType() == QMetaType::fromType<QJSValue>())
        return model.value<QJSValue>().toVariant();
    return model;
}

QAbstractItemModel* item_model(const QVariant& model) {
    return qobject_cast<QAbstractItemModel*>(model.value<QObject*>());
}

} // namespace

int card_columns(double content_width, double gap) {
    return std::max(1, saturating_int(std::floor((content_width - 32 + gap) / (gap + 300))));
}

double card_width(double content_width, double gap, int columns) {
    if (columns < 1)
        columns = 1;
    return (content_width - 32 - gap * (columns - 1)) / columns;
}

int focus_screen_for_page(double page) {
    for (int k = 1; k <= 10; ++k) {
        if (near(page, k))
            return k;
    }
    return 0;
}

bool rail_button_selected(double current_page, int button_page) {
    if (button_page == 3)
        return near(current_page, 3) || near(current_page, 10) || near(current_page, 11);
    return near(current_page, button_page);
}

int tour_step_page(int step) {
    switch (step) {
    case 2:
        return 0;
    case 3:
        return 1;
    case 4:
        return 2;
    case 5:
        return 4;
    case 6:
        return 5;
    case 7:
        return 7;
    case 8:
        return 3;
    case 9:
        return 8;
    default:
        return -1;
    }
}

double tooltip_box_width(double text_width) {
    return std::min(text_width + 16, 320.0);
}

QPointF tooltip_box_position(double tip_x, double tip_y, double box_width, double box_height,
                             double window_width, double window_height) {
    const double x = std::max(4.0, std::min(tip_x, window_width - box_width - 4));
    const double y = tip_y + box_height <= window_height ? tip_y : tip_y - box_height - 40;
    return {x, y};
}

QPointF overlay_line_position(double anchor, double offset_x, double offset_y, double box_width,
                              double box_height, double window_width, double window_height) {
    double column = std::fmod(anchor, 3.0);
    if (column < 0)
        column += 3;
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
        return QCoreApplication::translate("MainWindow", "%1 of %2 shown")
            .arg(QString::number(shown), QString::number(saved));
    return QCoreApplication::translate("MainWindow", "%n saved", nullptr, saved);
}

QString steam_status_line(int modcheck_state, int steam_state, const QString& account_name) {
    if (modcheck_state == 3)
        return QCoreApplication::translate("MainWindow", "Steam not found");
    if (steam_state == 2)
        return QCoreApplication::translate("MainWindow", "%1 · Steam signed in").arg(account_name);
    if (steam_state == 1)
        return QCoreApplication::translate("MainWindow", "Steam is open, not signed in");
    return QCoreApplication::translate("MainWindow", "Steam isn't running");
}

int model_row_count(const QVariant& value) {
    const QVariant model = plain(value);
    if (auto* m = item_model(model))
        return m->rowCount();
    if (model.canConvert<QVariantList>() && model.metaType() != QMetaType::fromType<QString>())
        return static_cast<int>(model.toList().size());
    return 0;
}

QString model_row_text(const QVariant& value, int row, const QString& field) {
    if (row < 0)
        return {};
    const QVariant model = plain(value);
    if (auto* m = item_model(model)) {
        if (row >= m->rowCount())
            return {};
        const QByteArray name = field.toUtf8();
        const auto roles = m->roleNames();
        for (auto it = roles.cbegin(); it != roles.cend(); ++it) {
            if (it.value() == name)
                return m->data(m->index(row, 0), it.key()).toString();
        }
        return {};
    }
    if (model.canConvert<QVariantList>() && model.metaType() != QMetaType::fromType<QString>()) {
        const QVariantList rows = model.toList();
        if (row >= rows.size())
            return {};
        return plain(rows.at(row)).toMap().value(field).toString();
    }
    return {};
}

} // namespace tarnik::ui
