/*
 * Places the tour card and says what a key press on it does. Each step picks its own corner from
 * the window's width or height and the rail's state, and one shared clamp then holds that corner
 * inside the window. Both functions work from their arguments alone, so the caller keeps the
 * current step.
 */
#include "ui/setup/tour_rules.hpp"

#include <QtCore/qnamespace.h>

#include <algorithm>

namespace tarnik::ui {

QPointF tour_card_place(int step, double width, double height, double card_height,
                        bool rail_names) {
    const double beside_rail = rail_names ? 396 : 260;
    double x = 0;
    double y = 96;
    switch (step) {
    case 1:
        x = (width - 440) * 0.5;
        y = height / 3;
        break;
    case 2:
        // At a width of 1600 this gives 1600 - 360 - 460 = 780; at 1366 it gives 566.
        x = width - (width > 1500 ? 360 : 340) - 460;
        y = 184;
        break;
    case 4:
        x = beside_rail;
        y = 140;
        break;
    case 6:
        x = width - 470;
        break;
    case 7:
        x = rail_names ? 596 : 460;
        y = 300;
        break;
    default: // 3, 5, 8 and 9
        x = beside_rail;
        break;
    }
    // The left and top limits are applied last, so they win: a 400 wide window gives min(x, -56),
    // then 16. std::clamp wouldn't do, as its low bound mustn't exceed its high one.
    x = std::max(std::min(x, width - 440 - 16), 16.0);
    y = std::max(std::min(y, height - card_height - 16), 16.0);
    return {x, y};
}

TourKeyAction tour_key_action(int key, int step) {
    if (key == Qt::Key_Escape)
        return TourKeyAction::End;
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        return step >= 9 ? TourKeyAction::End : TourKeyAction::Next;
    return TourKeyAction::Unhandled;
}

} // namespace tarnik::ui
