/*
 * Carries the Settings page's data both ways between the settings service and the QML global.
 * Outward, posted records are converted to Qt types and written into the global, which is held by
 * a QPointer and tested before use, since it can be destroyed while posts are still arriving.
 * Inward, a screen action becomes one command on the service's channel, and the result of the send
 * is ignored. connect_settings_bridge joins the two directions and returns the window side, which
 * its caller must keep alive because WindowPosts holds it weakly.
 */
#include "app/src/settings/bridge/settings_bridge_side.hpp"

#include <limits>

namespace tarnik::app {

namespace {

QString text(const std::string& s) {
    return QString::fromStdString(s);
}

QStringList texts(const std::vector<std::string>& v) {
    QStringList out;
    out.reserve(static_cast<qsizetype>(v.size()));
    for (const auto& s : v)
        out.push_back(text(s));
    return out;
}

// A vector<bool> packs its flags into bits and its iterators give proxies, so the list is built
// from the range, each proxy converting to a plain bool.
QList<bool> flags(const std::vector<bool>& v) {
    return QList<bool>(v.begin(), v.end());
}

} // namespace

void SettingsWindowBridge::settings_view(SettingsView v) {
    // Comes before the test of the global because the rail belongs to the whole window: its labels
    // follow the setting even when there is no global to write to.
    if (effects_.nav_labels)
        effects_.nav_labels(v.nav_labels);
    if (!global_)
        return;
    auto& g = *global_;
    g.post_account_present(v.account_present);
    g.post_account_name(text(v.account_name));
    g.post_steam_id(text(v.steam_id));
    g.post_profile_folder(text(v.profile_folder));
    // The cast checks nothing, so the view's number must already be a value of the enum; the same
    // holds for the other casts below.
    g.post_fix_choice(static_cast<ui::ModFixChoice>(v.fix_choice));
    g.post_launch_when_ready(v.launch_when_ready);
    g.post_no_splash(v.no_splash);
    g.post_no_pause(v.no_pause);
    g.post_no_benchmark(v.no_benchmark);
    g.post_script_debug(v.script_debug);
    g.post_force_window(v.force_window);
    g.post_no_pause_mode(static_cast<ui::NoPauseMode>(v.no_pause_mode));
    g.post_resolution_choice(v.resolution_choice);
    g.post_resolution_choices(texts(v.resolution_choices));
    g.post_extra_args(text(v.extra_args));
    g.post_refresh_interval(text(v.refresh_interval));
    g.post_refresh_concurrency(text(v.refresh_concurrency));
    g.post_double_click(static_cast<ui::ClickAction>(v.double_click));
    g.post_middle_click(static_cast<ui::ClickAction>(v.middle_click));
    g.post_mod_check_interval(text(v.mod_check_interval));
    g.post_backups_enabled(v.backups_enabled);
    g.post_auto_clean(v.auto_clean);
    g.post_clean_days(text(v.clean_days));
    g.post_backups_folder(text(v.backups_folder));
    g.post_backup_space(text(v.backup_space));
    // An age that an int can't hold, such as 3000000000 seconds, is posted as 0, since narrowing
    // it would give an unrelated number.
    const bool fits = v.backup_measured_ago_s >= std::numeric_limits<int>::min() &&
                      v.backup_measured_ago_s <= std::numeric_limits<int>::max();
    g.post_backup_measured_ago_s(fits ? static_cast<int>(v.backup_measured_ago_s) : 0);
    g.post_region_choices(texts(v.region_choices));
    g.post_region_choice(static_cast<ui::RegionChoice>(v.region_choice));
    g.post_clock_24h(v.clock_24h);
    g.post_region_sample(text(v.region_sample));
    g.post_nav_labels(v.nav_labels);
    g.post_tnk_file(v.tnk_file);
    g.post_tnk_link(v.tnk_link);
    g.post_start_at_login(v.start_at_login);
    g.post_close_to_tray(v.close_to_tray);
    g.post_mod_notice(v.mod_notice);
    g.post_overlay_notice(v.overlay_notice);
    g.post_discord(v.discord);
    g.post_discord_playing(v.discord_playing);
    g.post_discord_server(v.discord_server);
    g.post_log_level_choice(static_cast<ui::LogLevel>(v.log_level_choice));
    // Stays last, so that whatever it sets off comes after all the values above have been posted.
    g.announce_settings_posted();
}

void SettingsWindowBridge::search_result(std::vector<bool> rows, std::vector<bool> sections,
                                         bool no_match) {
    if (!global_)
        return;
    global_->post_shown_rows(flags(rows));
    global_->post_shown_sections(flags(sections));
    global_->post_no_match(no_match);
}

void SettingsWindowBridge::group_rows(std::vector<SettingsGroupRow> rows) {
    if (!global_)
        return;
    // The new lines are built in full first and handed to the model in a single replace, so it is
    // never given half a list.
    std::vector<ui::SettingsGroupLine> lines;
    lines.reserve(rows.size());
    for (const auto& r : rows) {
        // An id past 32 bits can't be named back by the screen: 0, which no
        // group has.
        const int id =
            r.id > 0 && r.id <= std::numeric_limits<int>::max() ? static_cast<int>(r.id) : 0;
        lines.push_back({r.name, id, r.servers, r.fix, r.launch});
    }
    global_->group_rows().replace(std::move(lines));
}

void SettingsWindowBridge::clamped_row(ui::ClampedRow row) {
    if (global_)
        global_->post_clamped_row(row);
}

// The service has already left out expiries whose serial is out of date; this second test looks at
// the row the global shows at the moment the closure runs.
void SettingsWindowBridge::clamped_row_expired(ui::ClampedRow row) {
    // A later clamp of another row keeps its notice.
    if (global_ && global_->clamped_row() == row)
        global_->post_clamped_row(ui::ClampedRow::None);
}

void SettingsWindowBridge::last_saved_time(std::string time) {
    if (global_)
        global_->post_last_saved_time(text(time));
}

// Needs no global: the layout is reset through the program's own function, and without one the
// request does nothing.
void SettingsWindowBridge::reset_window_layout() {
    if (effects_.reset_window_layout)
        effects_.reset_window_layout();
}

// The text is copied into a UTF-8 std::string because the command is handled later, when the
// caller's QString may be gone. The other actions with text do the same.
void SettingsActionsBridge::index_row(const QString& t, int row, int section) {
    (void)settings_.send(settings_cmd::IndexRow{t.toStdString(), row, section});
}
void SettingsActionsBridge::search(const QString& t) {
    (void)settings_.send(settings_cmd::Search{t.toStdString()});
}
void SettingsActionsBridge::set_flag(ui::FlagSetting id, bool on) {
    (void)settings_.send(settings_cmd::SetFlag{id, on});
}
void SettingsActionsBridge::set_choice(ui::ChoiceSetting id, int index) {
    (void)settings_.send(settings_cmd::SetChoice{id, index});
}
void SettingsActionsBridge::set_text(ui::TextSetting id, const QString& t) {
    (void)settings_.send(settings_cmd::SetText{id, t.toStdString()});
}
void SettingsActionsBridge::action(ui::SettingsAction id) {
    (void)settings_.send(settings_cmd::Action{id});
}
void SettingsActionsBridge::set_group_choice(ui::GroupSetting field, int group_id, int index) {
    (void)settings_.send(settings_cmd::SetGroupChoice{field, group_id, index});
}
void SettingsActionsBridge::group_action(int group_id, ui::GroupAction action,
                                         const QString& name) {
    (void)settings_.send(settings_cmd::GroupAction{group_id, action, name.toStdString()});
}

std::shared_ptr<SettingsWindow> connect_settings_bridge(ui::SettingsBridge* global,
                                                        rt::Sender<SettingsCommand> settings,
                                                        SettingsWindowEffects effects) {
    // Without a global no actions are installed, and the sender is released when this function
    // returns. The window side is still made, and then just the two effects work.
    if (global)
        global->set_actions(std::make_shared<SettingsActionsBridge>(std::move(settings)));
    return std::make_shared<SettingsWindowBridge>(QPointer<ui::SettingsBridge>(global),
                                                  std::move(effects));
}

} // namespace tarnik::app
