/*
 * Turns the Settings screen's numbers into translated words. The free functions take plain ints
 * and do the choosing; the SW members, meant for QML, call depend_on_language, cast their enum to
 * an int and hand over to the free function of the same name. The tables hold only marked source
 * texts, which tr_text looks up on each call, so no translated text is kept between calls.
 */
#include "ui/words/sw.hpp"

#include "ui/bridge/settings_bridge.hpp"
#include "ui/words/records.hpp"
#include "ui/words/translate.hpp"

namespace tarnik::ui {

namespace {
constexpr const char* sw_ctx = "SW";
}

// The first seven names are indexed by the section number itself, so the table must keep the
// enum's order, counted from 0. A number found neither in that range nor in the switch reads as
// Diagnostics.
QString sw_section_name(int section, bool desktop_section) {
    static const char* const names[] = {
        QT_TRANSLATE_NOOP("SW", "Account"),        QT_TRANSLATE_NOOP("SW", "Launching"),
        QT_TRANSLATE_NOOP("SW", "Server groups"),  QT_TRANSLATE_NOOP("SW", "Server list"),
        QT_TRANSLATE_NOOP("SW", "Mods & storage"), QT_TRANSLATE_NOOP("SW", "Region"),
        QT_TRANSLATE_NOOP("SW", "Window")};
    // The sections from Account to Window, in their order.
    if (section >= static_cast<int>(SettingsSection::Account) &&
        section <= static_cast<int>(SettingsSection::WindowLayout))
        return tr_text(sw_ctx, names[section]);
    switch (static_cast<SettingsSection>(section)) {
    case SettingsSection::DesktopAndStartup:
        return desktop_section ? tr_text(sw_ctx, QT_TRANSLATE_NOOP("SW", "Desktop & startup"))
                               : tr_text(sw_ctx, QT_TRANSLATE_NOOP("SW", "Windows & startup"));
    case SettingsSection::Overlay:
        return tr_text(sw_ctx, QT_TRANSLATE_NOOP("SW", "In-game overlay"));
    case SettingsSection::Discord:
        return tr_text(sw_ctx, QT_TRANSLATE_NOOP("SW", "Discord"));
    default:
        return tr_text(sw_ctx, QT_TRANSLATE_NOOP("SW", "Diagnostics"));
    }
}

QString sw_log_level_name(int level) {
    static const char* const names[] = {
        QT_TRANSLATE_NOOP("SW", "Verbose"),     QT_TRANSLATE_NOOP("SW", "Debug"),
        QT_TRANSLATE_NOOP("SW", "Information"), QT_TRANSLATE_NOOP("SW", "Warning"),
        QT_TRANSLATE_NOOP("SW", "Error"),       QT_TRANSLATE_NOOP("SW", "Critical only (normal)")};
    // Index 5 serves level 5 and every number outside 0 to 4, so the lookup can't leave the table:
    // -1 and 9 both give the last name.
    return tr_text(sw_ctx, names[(level >= 0 && level <= 4) ? level : 5]);
}

QString sw_server_action_name(int action) {
    static const char* const names[] = {
        QT_TRANSLATE_NOOP("SW", "Launch"), QT_TRANSLATE_NOOP("SW", "Refresh"),
        QT_TRANSLATE_NOOP("SW", "Update mods"), QT_TRANSLATE_NOOP("SW", "Edit"),
        QT_TRANSLATE_NOOP("SW", "Nothing")};
    // Likewise, 4 and any number outside 0 to 3 give "Nothing".
    return tr_text(sw_ctx, names[(action >= 0 && action <= 3) ? action : 4]);
}

QString sw_measured_ago(int seconds) {
    // Negative ages end here too, so the rounding below starts from 60.
    if (seconds < 60)
        return tr_text(sw_ctx, QT_TRANSLATE_NOOP("SW", "Measured just now."));
    // Rounded to the nearest minute or hour: 90 s is 2 min, 5,400 s 2 h.
    if (seconds < 3600)
        return tr_count(sw_ctx, "Measured %n min ago.",
                        QT_TRANSLATE_N_NOOP("SW", "Measured %n min ago."), (seconds + 30) / 60);
    return tr_count(sw_ctx, "Measured %n h ago.", QT_TRANSLATE_N_NOOP("SW", "Measured %n h ago."),
                    (seconds + 1800) / 3600);
}

QString SW::sw_section_name(SettingsSection section) const {
    depend_on_language();
    const int s = static_cast<int>(section);
    // Only section 7 follows the settings bridge's flag.
    bool desktop = false;
    // Without a settings bridge the flag stays false and section 7 reads as "Windows & startup".
    if (auto* settings = s == 7 ? global_of<SettingsBridge>() : nullptr) {
        follow(settings, &SettingsBridge::desktop_section_changed);
        desktop = settings->desktop_section();
    }
    return tarnik::ui::sw_section_name(s, desktop);
}

QString SW::sw_log_level_name(LogLevel level) const {
    depend_on_language();
    return tarnik::ui::sw_log_level_name(static_cast<int>(level));
}

QString SW::sw_server_action_name(ClickAction action) const {
    depend_on_language();
    return tarnik::ui::sw_server_action_name(static_cast<int>(action));
}

QString SW::sw_measured_ago(int seconds) const {
    depend_on_language();
    // The qualified name is needed: the member hides the free function, and a bare
    // sw_measured_ago(seconds) would call itself without end.
    return tarnik::ui::sw_measured_ago(seconds);
}

} // namespace tarnik::ui
