/*
 * Answers the Settings page's questions from the arguments alone: positions and sizes go in, a
 * section, an offset or a width comes out. The SettingsRules methods here add what those functions
 * don't have: the bridge for the gates, which shown_ makes and keeps, and the dependence on the
 * language for the resolution label.
 */
#include "ui/settings/settings_rules.hpp"

#include "ui/bridge/settings_bridge.hpp"
#include "ui/words/translate.hpp"

#include <algorithm>

namespace tarnik::ui {

namespace {

// Bounds the loop in settings_current_section, so Diagnostics has to stay the highest section.
constexpr int last_section = static_cast<int>(SettingsSection::Diagnostics);

double top_of(const QList<double>& tops, int section) {
    return section >= 0 && section < tops.size() ? tops[section] : 0.0;
}

} // namespace

bool settings_shown(const QString& search, const QList<bool>& answer, int index) {
    if (search.isEmpty())
        return true;
    return index >= 0 && index < answer.size() && answer[index];
}

int settings_current_section(const QList<double>& tops, double offset) {
    // With tops 0, 300 and 700 and an offset of 270, section 1 has arrived (260 isn't past 270)
    // and section 2 hasn't (660 is), so the answer is 1.
    for (int i = 1; i <= last_section; ++i)
        if (top_of(tops, i) - 40 > offset)
            return i - 1;
    return last_section;
}

bool settings_at_end(double offset, double content_height, double view_height) {
    // Content shorter than the view makes the right side negative, so offset 0 already counts as
    // the end.
    return offset >= content_height - view_height - 2;
}

int settings_highlighted_section(int chosen, int current, bool at_end) {
    return at_end ? std::max(chosen, current) : current;
}

double settings_section_offset(const QList<double>& tops, int section, double content_height,
                               double view_height) {
    // Floored at 0 because std::clamp needs an upper bound no lower than its lower one, which
    // short content would break.
    const double end = std::max(0.0, content_height - view_height);
    return std::clamp(top_of(tops, section) - 8, 0.0, end);
}

SettingsKey settings_key_action(int key, int modifiers, bool menu_open) {
    if (key == Qt::Key_F && (modifiers & Qt::ControlModifier))
        return SettingsKey::FocusSearch;
    if (key == Qt::Key_Escape && menu_open)
        return SettingsKey::CloseMenu;
    return SettingsKey::Unhandled;
}

QString settings_resolution_label(int choice, const QString& display, const QStringList& presets) {
    if (choice == 0)
        return tr_text("SettingsScreen", QT_TRANSLATE_NOOP("SettingsScreen", "The display's ({})"),
                       {display});
    if (choice < 1 || choice > presets.size())
        return {};
    // Choice 0 stands for the display, so choice 1 reads presets[0].
    return presets[choice - 1];
}

double settings_content_width(double page_width) {
    // On a page narrower than 240 the subtraction goes negative, so the width stops at 0.
    return std::max(0.0, std::min(page_width - 240, 960.0));
}

SettingsShown* SettingsRules::row_gate(int row) {
    return shown_.row(global_of<SettingsBridge>(), row);
}

SettingsShown* SettingsRules::section_gate(int section) {
    return shown_.section(global_of<SettingsBridge>(), section);
}

QString SettingsRules::resolution_label(int choice, const QString& display,
                                        const QStringList& presets) const {
    depend_on_language();
    return settings_resolution_label(choice, display, presets);
}

} // namespace tarnik::ui
