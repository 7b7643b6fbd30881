#pragma once
// BackupBridge: the Backup screen's global. The backup service posts the
// account whose setup is in play, the export panel's counts, the preview
// of a chosen setup file and its refusal; each callback sends one command
// to the backup service. The window shell shows the screen's panels from
// `panel_state`, which the panels set back to Idle when dismissed.

#include "ui/bridge/enums/backup_enums.hpp"
#include "ui/bridge/launch_value_model.hpp"
#include "ui/bridge/typed_property.hpp"

#include <QList>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace tarnik::ui {

// The six parts an import can take (ImportPart), in the order of
// import_choices.
inline constexpr int import_part_count = static_cast<int>(ImportPart::ServerPasswords) + 1;

// Every part but the settings.
inline QList<bool> default_import_choices() {
    return {true, true, true, true, false, true};
}

// What the Backup screen's callbacks do: each sends one command to the
// backup service.
class BackupActions {
public:
    virtual ~BackupActions() = default;
    virtual void prepare_export() = 0;
    // Passwords go only with a passphrase of 8 characters or more.
    virtual void choose_export_file(bool include_secrets, const QString& passphrase) = 0;
    virtual void choose_import_file() = 0;
    // The six parts in import_choices' order; a missing entry is false. The
    // passphrase opens the file's passwords.
    virtual void import_setup(const QList<bool>& ticks, const QString& passphrase) = 0;
};

class BackupBridge : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    TARNIK_PROPERTY(tarnik::ui::backup_state_enum::BackupState, panel_state,
                    tarnik::ui::backup_state_enum::BackupState::Idle)
    // The Steam account whose setup an export or import concerns.
    TARNIK_POSTED(QString, account_name)

    // What an export would hold.
    TARNIK_POSTED(int, server_count, 0)
    TARNIK_POSTED(int, player_name_count, 0)
    TARNIK_POSTED(int, offline_profile_count, 0)
    TARNIK_POSTED(int, overlay_item_count, 0)
    // The export panel's choice; the counts post sets it back to false.
    TARNIK_PROPERTY(bool, include_secrets, false)

    // The chosen setup file, as the preview found it.
    TARNIK_POSTED(QString, import_file_name)
    TARNIK_POSTED(QString, import_saved_by_version)
    TARNIK_POSTED(QString, import_saved_on)
    TARNIK_POSTED(QString, import_saved_for)
    TARNIK_POSTED(int, import_server_count, 0)
    // Of those, the servers already saved here (same address in any case,
    // same game port): they stay as they are.
    TARNIK_POSTED(int, import_server_known_count, 0)
    TARNIK_POSTED(int, import_player_name_count, 0)
    TARNIK_POSTED(int, import_player_name_new_count, 0)
    TARNIK_POSTED(int, import_offline_profile_count, 0)
    // Of those, the profiles whose name is taken here: they stay as they are.
    TARNIK_POSTED(int, import_offline_profile_known_count, 0)
    // The overlay layouts an import can bring (a group's stays behind), and
    // of those the ones whose server, profile or global layout is here.
    TARNIK_POSTED(int, import_overlay_count, 0)
    TARNIK_POSTED(int, import_overlay_known_count, 0)
    // The server passwords the file holds, sealed with its passphrase.
    TARNIK_POSTED(int, import_secret_count, 0)
    // The parts to import: servers, names, profiles, overlays, settings,
    // passwords. The preview post sets everything but the settings; a row's
    // tick flips through toggle_import_choice.
    TARNIK_POSTED(QList<bool>, import_choices, default_import_choices())
    // What the file would pass to DayZ (the first of them), and how many
    // there are.
    Q_PROPERTY(
        tarnik::ui::RecordModel* import_launch_values READ import_launch_values_model CONSTANT)
    TARNIK_POSTED(int, import_launch_value_count, 0)

    // Why a chosen file was refused, with the newer version's text.
    TARNIK_POSTED(tarnik::ui::setup_refusal_kind_enum::SetupRefusalKind, refusal_kind,
                  tarnik::ui::setup_refusal_kind_enum::SetupRefusalKind::NotSetupFile)
    TARNIK_POSTED(QString, refused_version)
    // What stopped the passphrase of the last export or import; the panel
    // stays open with it. Every panel post sets it back to None.
    TARNIK_POSTED(tarnik::ui::passphrase_problem_enum::PassphraseProblem, passphrase_problem,
                  tarnik::ui::passphrase_problem_enum::PassphraseProblem::None)

public:
    explicit BackupBridge(QObject* parent = nullptr);
    ~BackupBridge() override;

    void set_actions(std::shared_ptr<BackupActions> actions) { actions_ = std::move(actions); }

    LaunchValueRowModel& import_launch_values() { return *import_launch_values_; }
    RecordModel* import_launch_values_model() const { return import_launch_values_; }

    Q_INVOKABLE void prepare_export();
    Q_INVOKABLE void choose_export_file(bool include_secrets, const QString& passphrase);
    Q_INVOKABLE void choose_import_file();
    // Flips the tick of a part in import_choices (a part the list lacks
    // becomes ticked).
    Q_INVOKABLE void toggle_import_choice(tarnik::ui::import_part_enum::ImportPart part);
    // Imports the previewed file with the ticked parts of import_choices;
    // the passphrase (typed in the panel, kept nowhere) opens its passwords.
    Q_INVOKABLE void import_setup(const QString& passphrase);

signals:
    // The export's file chooser closed without a place: the export panel
    // stays, and its Save may go again.
    void export_place_not_chosen();

private:
    std::shared_ptr<BackupActions> actions_;
    LaunchValueRowModel* import_launch_values_;
};

} // namespace tarnik::ui
