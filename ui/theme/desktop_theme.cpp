/*
 * Combines the desktop's reported scheme and accent with an optional override into one set of
 * colours. Nothing is cached: each read computes the set afresh, and the portal's changed() is
 * passed on so that readers ask again.
 */
#include "ui/theme/desktop_theme.hpp"

#include "ui/theme/accent_tint.hpp"
#include "ui/theme/desktop_portal.hpp"

namespace tarnik::ui {

DesktopColours desktop_colours(int scheme, int reported, const QColor& desktop_accent) {
    DesktopColours c;
    // With scheme 2 and reported 1 the result is light; with both 0 it is light too.
    c.dark = scheme != 0 ? scheme == 1 : reported == 1;
    c.accent_background =
        accent_tint(c.dark ? QColor(0x60, 0xCD, 0xFF) : QColor(0x00, 0x5F, 0xB8), desktop_accent);
    c.text_color = c.dark ? QColor(0xFF, 0xFF, 0xFF) : QColor(0, 0, 0, 0xE6);
    c.selection = accent_tint(QColor(0x00, 0x78, 0xD4), desktop_accent);
    c.on_selection = c.dark ? QColor(0, 0, 0) : QColor(0xFF, 0xFF, 0xFF);
    return c;
}

DesktopTheme::DesktopTheme(QObject* parent) : QObject(parent), portal_(new DesktopPortal(this)) {
    connect(portal_, &DesktopPortal::changed, this, &DesktopTheme::changed);
}

DesktopTheme::~DesktopTheme() = default;

int DesktopTheme::scheme() const {
    return scheme_override_.value_or(portal_->color_scheme());
}

void DesktopTheme::set_scheme(int scheme) {
    // An empty optional equals no int, so the first write always sets the override, even to the
    // scheme already reported.
    if (scheme_override_ == scheme)
        return;
    scheme_override_ = scheme;
    emit changed();
}

DesktopColours DesktopTheme::colours() const {
    return desktop_colours(scheme(), portal_->color_scheme(), portal_->accent());
}

} // namespace tarnik::ui
