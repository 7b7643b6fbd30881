/*
 * Picks the four accent colours from a fixed table by family and by light or dark, and signals
 * when either choice changes. The colours aren't stored: each getter looks them up again through
 * colours().
 */
#include "ui/theme/window_theme.hpp"

#include "ui/words/records.hpp"

namespace tarnik::ui {

AccentColours accent_colours(int choice, bool light) {
    struct Family {
        const char* fill[2];
        const char* accent[2];
        const char* on_accent_dark;
        const char* highlight[2];
    };
    static const Family families[] = {
        // blue
        {{"#1F6FD1", "#4F9CF5"}, {"#1A5CAD", "#9CC8FF"}, "#06121F", {"#E4EEF9", "#273648"}},
        // teal
        {{"#21807C", "#2FB5B0"}, {"#1F7672", "#8DD6D4"}, "#061615", {"#E4F0EF", "#213A3C"}},
        // purple
        {{"#745DB4", "#9B7CF0"}, {"#65519C", "#C8B7F7"}, "#130F1D", {"#EEECF6", "#343047"}},
        // pink
        {{"#A84787", "#E05FB4"}, {"#923E75", "#EEA7D6"}, "#1B0B16", {"#F5E9F1", "#412B3C"}},
    };
    // An unknown choice falls back to the first row, so 7 or -1 gives blue. The row order is
    // therefore part of the meaning of the choice.
    const Family& f = families[(choice >= 1 && choice <= 3) ? choice : 0];
    // Each pair holds the light colour first; on_accent has only a dark entry because its light
    // one is white in every family.
    const int side = light ? 0 : 1;
    return {QColor(QLatin1String(f.fill[side])), QColor(QLatin1String(f.accent[side])),
            QColor(QLatin1String(light ? "#FFFFFF" : f.on_accent_dark)),
            QColor(QLatin1String(f.highlight[side]))};
}

void WindowTheme::set_light(bool light) {
    if (light == light_)
        return;
    light_ = light;
    emit light_changed();
    // The accent properties share this one signal and depend on the light flag too, so without it
    // they would keep the old side's colours.
    emit accent_changed();
}

void WindowTheme::set_accent_choice(double choice) {
    if (choice == accent_choice_)
        return;
    accent_choice_ = choice;
    emit accent_choice_changed();
    emit accent_changed();
}

AccentColours WindowTheme::colours() const {
    return accent_colours(case_of(accent_choice_), light_);
}

} // namespace tarnik::ui
