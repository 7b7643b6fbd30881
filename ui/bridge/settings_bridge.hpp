#pragma once
// SettingsBridge: every value the Settings screen shows, as applied (the
// active account's scope, or the global one without an account, with the
// program's defaults filled in), the search's shown rows, the groups, the
// clamp notice and the last save's time; the screen's own choice menu and
// the section it is asked to show; and the actions that reach the settings
// service. Each setting is named by its value of the enums of
// settings_ids_enums.hpp (FlagSetting.NavLabels for the rail's names, which
// the window shell stores). The word catalogue SW reads
// `desktop_section`.

#include "ui/bridge/enums/settings_enums.hpp"
#include "ui/bridge/enums/settings_ids_enums.hpp"
#include "ui/bridge/record_model.hpp"
#include "ui/bridge/typed_property.hpp"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <vector>

namespace tarnik::ui {

class SettingsActions {
public:
    virtual ~SettingsActions() = default;
    virtual void index_row(const QString& text, int row, int section) = 0;
    virtual void search(const QString& text) = 0;
    virtual void set_flag(FlagSetting id, bool on) = 0;
    virtual void set_choice(ChoiceSetting id, int index) = 0;
    virtual void set_text(TextSetting id, const QString& text) = 0;
    virtual void action(SettingsAction id) = 0;
    virtual void set_group_choice(GroupSetting field, int group_id, int index) = 0;
    virtual void group_action(int group_id, GroupAction action, const QString& name) = 0;
};

class SettingsBridge : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(tarnik::ui::RecordModel* groups READ groups CONSTANT)

    TARNIK_POSTED(bool, account_present, false)
    TARNIK_POSTED(QString, account_name, QString())
    TARNIK_POSTED(QString, steam_id, QString())
    TARNIK_POSTED(QString, profile_folder, QString())
    TARNIK_POSTED(tarnik::ui::mod_fix_choice_enum::ModFixChoice, fix_choice,
                  tarnik::ui::mod_fix_choice_enum::ModFixChoice::Auto)
    TARNIK_POSTED(bool, launch_when_ready, false)
    TARNIK_POSTED(bool, no_splash, false)
    TARNIK_POSTED(bool, no_pause, false)
    TARNIK_POSTED(bool, no_benchmark, false)
    TARNIK_POSTED(bool, script_debug, false)
    TARNIK_POSTED(bool, force_window, false)
    TARNIK_POSTED(tarnik::ui::no_pause_mode_enum::NoPauseMode, no_pause_mode,
                  tarnik::ui::no_pause_mode_enum::NoPauseMode::One)
    TARNIK_POSTED(int, resolution_choice, 0)
    TARNIK_POSTED(QStringList, resolution_choices, QStringList())
    TARNIK_POSTED(QString, extra_args, QString())
    TARNIK_POSTED(QString, refresh_interval, QString())
    TARNIK_POSTED(QString, refresh_concurrency, QString())
    TARNIK_POSTED(tarnik::ui::click_action_enum::ClickAction, double_click,
                  tarnik::ui::click_action_enum::ClickAction::Launch)
    TARNIK_POSTED(tarnik::ui::click_action_enum::ClickAction, middle_click,
                  tarnik::ui::click_action_enum::ClickAction::Refresh)
    TARNIK_POSTED(QString, mod_check_interval, QString())
    TARNIK_POSTED(bool, backups_enabled, true)
    TARNIK_POSTED(bool, auto_clean, true)
    TARNIK_POSTED(QString, clean_days, QString())
    TARNIK_POSTED(QString, backups_folder, QString())
    TARNIK_POSTED(QString, backup_space, QString())
    // Whole seconds; 0 when the age doesn't fit an int.
    TARNIK_POSTED(int, backup_measured_ago_s, 0)
    TARNIK_POSTED(QStringList, region_choices, QStringList())
    TARNIK_POSTED(tarnik::ui::region_choice_enum::RegionChoice, region_choice,
                  tarnik::ui::region_choice_enum::RegionChoice::System)
    TARNIK_POSTED(bool, clock_24h, true)
    TARNIK_POSTED(QString, region_sample, QString())
    TARNIK_POSTED(bool, nav_labels, true)
    TARNIK_POSTED(bool, tnk_file, false)
    TARNIK_POSTED(bool, tnk_link, false)
    TARNIK_POSTED(bool, start_at_login, false)
    TARNIK_POSTED(bool, close_to_tray, false)
    TARNIK_POSTED(bool, mod_notice, true)
    TARNIK_POSTED(bool, overlay_notice, true)
    TARNIK_POSTED(bool, discord, false)
    TARNIK_POSTED(bool, discord_playing, false)
    TARNIK_POSTED(bool, discord_server, false)
    TARNIK_POSTED(tarnik::ui::log_level_enum::LogLevel, log_level_choice,
                  tarnik::ui::log_level_enum::LogLevel::Warning)
    // Which rows and sections the search shows.
    TARNIK_POSTED(QList<bool>, shown_rows, QList<bool>())
    TARNIK_POSTED(QList<bool>, shown_sections, QList<bool>())
    TARNIK_POSTED(bool, no_match, false)
    TARNIK_POSTED(tarnik::ui::clamped_row_enum::ClampedRow, clamped_row,
                  tarnik::ui::clamped_row_enum::ClampedRow::None)
    // "Last change saved {}": the local time, empty before the first save.
    TARNIK_POSTED(QString, last_saved_time, QString())
    // Section 7 is "Desktop & startup" while set, "Windows & startup" otherwise;
    // this program runs on a Linux desktop, so it holds from the start.
    TARNIK_POSTED(bool, desktop_section, true)
    // The display's size as the resolution list's first row names it;
    // 1920 × 1080 until the display's own size is known.
    TARNIK_POSTED(QString, display_resolution, QStringLiteral("1920 × 1080"))
    // Which choice list the settings menu shows.
    TARNIK_PROPERTY(tarnik::ui::settings_choice_enum::SettingsChoice, choice_menu,
                    tarnik::ui::settings_choice_enum::SettingsChoice::None)
    // Where the choice menu stands: the opening field's corner in window
    // coordinates, its top 32 px below the field's.
    TARNIK_PROPERTY(double, menu_x, 0)
    TARNIK_PROPERTY(double, menu_y, 0)
    // A section the Settings screen should scroll to.
    TARNIK_PROPERTY(tarnik::ui::settings_section_enum::SettingsSection, section_request,
                    tarnik::ui::settings_section_enum::SettingsSection::None)
    // The search as typed; it stays while the window shows other pages.
    TARNIK_PROPERTY(QString, search_text, QString())
    // The group whose name is being edited (its id); -1 for none.
    TARNIK_PROPERTY(int, renaming_group, -1)
    // This desktop has no tray: set once at start-up.
    TARNIK_POSTED(bool, no_tray, false)

public:
    explicit SettingsBridge(QObject* parent = nullptr) : QObject(parent) {}

    // The rows made with the window register before the service's side is
    // connected: their words are held and handed over then.
    void set_actions(std::shared_ptr<SettingsActions> actions) {
        actions_ = std::move(actions);
        if (!actions_)
            return;
        for (const auto& r : early_rows_)
            actions_->index_row(r.text, r.row, r.section);
        early_rows_.clear();
    }

    RecordModel* groups() { return &groups_; }

    // Each post of the settings comes with this, also when no value changed:
    // a field puts the stored value back over what was typed and refused.
    Q_SIGNAL void settings_posted();
    void announce_settings_posted() { emit settings_posted(); }
    TypedRecordModel<SettingsGroupLine>& group_rows() { return groups_; }

    Q_INVOKABLE void index_row(const QString& text, int row, int section) {
        if (actions_)
            actions_->index_row(text, row, section);
        else
            early_rows_.push_back({text, row, section});
    }
    Q_INVOKABLE void search(const QString& text) {
        if (actions_)
            actions_->search(text);
    }
    Q_INVOKABLE void set_flag(tarnik::ui::flag_setting_enum::FlagSetting id, bool on) {
        if (actions_)
            actions_->set_flag(id, on);
    }
    Q_INVOKABLE void set_choice(tarnik::ui::choice_setting_enum::ChoiceSetting id, int index) {
        if (actions_)
            actions_->set_choice(id, index);
    }
    Q_INVOKABLE void set_text(tarnik::ui::text_setting_enum::TextSetting id, const QString& text) {
        if (actions_)
            actions_->set_text(id, text);
    }
    Q_INVOKABLE void action(tarnik::ui::settings_action_enum::SettingsAction id) {
        if (actions_)
            actions_->action(id);
    }
    Q_INVOKABLE void set_group_choice(tarnik::ui::group_setting_enum::GroupSetting field,
                                      int group_id, int index) {
        if (actions_)
            actions_->set_group_choice(field, group_id, index);
    }
    // `name` is the new name of a Rename; the other actions take none.
    Q_INVOKABLE void group_action(int group_id, tarnik::ui::group_action_enum::GroupAction action,
                                  const QString& name = QString()) {
        if (actions_)
            actions_->group_action(group_id, action, name);
    }

private:
    struct EarlyRow {
        QString text;
        int row = 0;
        int section = 0;
    };
    std::shared_ptr<SettingsActions> actions_;
    std::vector<EarlyRow> early_rows_;
    TypedRecordModel<SettingsGroupLine> groups_;
};

} // namespace tarnik::ui
