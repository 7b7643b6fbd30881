#include "ui/help/help_rules.hpp"

#include <QtCore/qnamespace.h>

#include <algorithm>
#include <cmath>

namespace tarnik::ui {

int help_topic_columns(double page_width) {
    const double fit = std::floor((page_width - 40 + 8) / 228);
    // A page not laid out yet (NaN) gets one column, one too wide for an
    // int a sane count.
    if (!(fit >= 1))
        return 1;
    return static_cast<int>(std::min(fit, 1000.0));
}

double help_column_width(double page_width) {
    return std::max(0.0, std::min(page_width - 40, 960.0));
}

HelpKey help_key_action(int key, int modifiers, HelpMode mode) {
    const int mods = modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (key == Qt::Key_F && mods == Qt::ControlModifier)
        return HelpKey::FocusSearch;
    if (key == Qt::Key_Escape && mode != HelpMode::Home)
        return HelpKey::BackHome;
    return HelpKey::Unhandled;
}

} // namespace tarnik::ui
