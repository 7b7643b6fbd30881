/*
 * Hands out one lasting gate for each index and keeps its flag current. A lookup with a valid
 * index first follows the bridge it is given, then returns the gate there or makes it. The
 * bridge's signals later recompute the gates already made, and a gate notifies only when its value
 * flips.
 */
#include "ui/settings/settings_shown.hpp"

#include "ui/bridge/settings_bridge.hpp"
#include "ui/settings/settings_rules.hpp"

#include <QQmlEngine>

namespace tarnik::ui {

namespace {

// Kept by the set, never by the script engine that reads them.
SettingsShown* kept_gate(bool shown, QObject* parent) {
    auto* g = new SettingsShown(shown, parent);
    QQmlEngine::setObjectOwnership(g, QQmlEngine::CppOwnership);
    return g;
}

} // namespace

SettingsShown* SettingsShownSet::row(SettingsBridge* settings, int index) {
    return gate(settings, rows_, index);
}

SettingsShown* SettingsShownSet::section(SettingsBridge* settings, int index) {
    return gate(settings, sections_, index);
}

SettingsShown* SettingsShownSet::gate(SettingsBridge* settings, std::vector<SettingsShown*>& gates,
                                      int index) {
    if (index < 0) {
        // Rows and sections share this one gate. It sits in neither vector, so the update loops
        // never turn it on.
        if (!never_)
            never_ = kept_gate(false, this);
        return never_;
    }
    follow(settings);
    const auto at = static_cast<std::size_t>(index);
    // Asking for index 5 first makes six slots, five of them null, which the update loops skip.
    // Growth moves only the pointers, so gates already handed out stay where they are.
    if (gates.size() <= at)
        gates.resize(at + 1, nullptr);
    // The vector's address tells whether the rows' or the sections' answer applies.
    if (!gates[at])
        gates[at] = kept_gate(shown(&gates == &sections_, index), this);
    return gates[at];
}

void SettingsShownSet::follow(SettingsBridge* settings) {
    if (settings == settings_)
        return;
    // Drops every connection from the former bridge to this set; its signals would otherwise still
    // trigger updates here.
    if (settings_)
        disconnect(settings_, nullptr, this, nullptr);
    settings_ = settings;
    if (settings_) {
        // The text decides both kinds; each answer only its own.
        connect(settings_, &SettingsBridge::search_text_changed, this, [this] {
            update_rows();
            update_sections();
        });
        connect(settings_, &SettingsBridge::shown_rows_changed, this,
                &SettingsShownSet::update_rows);
        connect(settings_, &SettingsBridge::shown_sections_changed, this,
                &SettingsShownSet::update_sections);
    }
    // Gates made under the former bridge, or under none, take the new one's answer at once.
    update_rows();
    update_sections();
}

bool SettingsShownSet::shown(bool section, int index) const {
    if (!settings_)
        return true;
    return settings_shown(settings_->search_text(),
                          section ? settings_->shown_sections() : settings_->shown_rows(), index);
}

void SettingsShownSet::update_rows() {
    for (std::size_t i = 0; i < rows_.size(); ++i)
        if (rows_[i])
            rows_[i]->set_shown(shown(false, static_cast<int>(i)));
}

void SettingsShownSet::update_sections() {
    for (std::size_t i = 0; i < sections_.size(); ++i)
        if (sections_[i])
            sections_[i]->set_shown(shown(true, static_cast<int>(i)));
}

} // namespace tarnik::ui
