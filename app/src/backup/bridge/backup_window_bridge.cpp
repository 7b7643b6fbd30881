/*
 * Joins the backup service to the interface in both directions. The service's posts go through
 * BackupWindowBridge into the globals' typed values, and the user's actions go through
 * BackupActionsBridge as commands on a channel. connect_backup_bridge makes both halves, which
 * share no state: the actions are handed to the global, while the window side goes back to the
 * caller. The window side holds the globals by QPointer, so it owns neither and checks the pointer
 * before each use.
 */
#include "app/src/backup/bridge/backup_window_bridge.hpp"

#include "ui/bridge/backup_bridge.hpp"
#include "ui/bridge/tasks_bridge.hpp"

#include <QPointer>

namespace tarnik::app {

namespace {

using namespace backup_cmd;

QString text(const std::string& s) {
    return QString::fromStdString(s);
}

// Runs on the interface thread; does nothing once the global has gone. The
// panel number goes last, after the values the panel shows.
class BackupWindowBridge final : public BackupWindow {
public:
    BackupWindowBridge(QPointer<ui::BackupBridge> global, QPointer<ui::TasksBridge> tasks)
        : global_(std::move(global)), tasks_(std::move(tasks)) {}

    // Exports run side by side and an import may run beside them, all in
    // the one Backup row: it names the file begun last and goes only when
    // the last of them has ended.
    void task(ui::TaskView task) override {
        // Each running post counts as one more start, so a task has to post running once and its
        // end once. With two exports the count goes 1, 2; the first end brings it to 1 and returns
        // with the row untouched, the second brings it to 0 and is posted. An end that arrives at
        // 0 is posted too and leaves the count at 0.
        if (ui::task_running(task))
            ++running_;
        else if (running_ > 0 && --running_ > 0)
            return;
        // The pointer is also null when no tasks global was given; the count above is kept either
        // way.
        if (auto* t = tasks_.data())
            t->post_task(std::move(task));
    }

    void account_name(std::string name) override {
        if (auto* g = global_.data())
            g->post_account_name(text(name));
    }
    void export_counts(std::int32_t servers, std::int32_t names, std::int32_t profiles,
                       std::int32_t overlays) override {
        auto* g = global_.data();
        if (!g)
            return;
        g->post_server_count(servers);
        g->post_player_name_count(names);
        g->post_offline_profile_count(profiles);
        g->post_overlay_item_count(overlays);
        // The panel opens with passwords off and no passphrase message, so nothing from an earlier
        // visit carries over.
        g->set_include_secrets(false);
        g->post_passphrase_problem(ui::PassphraseProblem::None);
        g->set_panel_state(ui::BackupState::Export);
    }
    void import_preview(BackupPreviewView p) override {
        auto* g = global_.data();
        if (!g)
            return;
        g->post_import_file_name(text(p.file_name));
        g->post_import_saved_by_version(text(p.app_version));
        g->post_import_saved_on(text(p.saved_on));
        g->post_import_saved_for(text(p.saved_for));
        g->post_import_server_count(p.servers);
        g->post_import_server_known_count(p.servers_known);
        g->post_import_player_name_count(p.names);
        g->post_import_player_name_new_count(p.names_new);
        g->post_import_offline_profile_count(p.profiles);
        g->post_import_offline_profile_known_count(p.profiles_known);
        g->post_import_overlay_count(p.overlays);
        g->post_import_overlay_known_count(p.overlays_known);
        g->post_import_secret_count(p.secrets);
        // The rows are moved out of the view, so they can't be read from `p` after this. The count
        // comes from its own field, not from the number of rows.
        g->import_launch_values().replace(std::move(p.launch_values));
        g->post_import_launch_value_count(p.launch_value_count);
        // Each preview starts from the default ticks, so choices made for a previous file don't
        // apply to this one.
        g->post_import_choices(ui::default_import_choices());
        g->post_passphrase_problem(ui::PassphraseProblem::None);
        g->set_panel_state(ui::BackupState::ImportPreview);
    }
    void refusal(std::string file_name, ui::SetupRefusalKind kind,
                 std::string newer_version) override {
        auto* g = global_.data();
        if (!g)
            return;
        // Shares the file name value with the preview, so a refused file replaces the name of the
        // one shown before it.
        g->post_import_file_name(text(file_name));
        g->post_refusal_kind(kind);
        g->post_refused_version(text(newer_version));
        g->post_passphrase_problem(ui::PassphraseProblem::None);
        g->set_panel_state(ui::BackupState::ImportFailed);
    }
    void idle() override {
        if (auto* g = global_.data())
            g->set_panel_state(ui::BackupState::Idle);
    }
    // Changes only the message and leaves the panel state alone, so a preview stays open for
    // another passphrase.
    void passphrase_problem(ui::PassphraseProblem problem) override {
        if (auto* g = global_.data())
            g->post_passphrase_problem(problem);
    }
    // Emits a signal and stores nothing.
    void export_place_not_chosen() override {
        if (auto* g = global_.data())
            emit g->export_place_not_chosen();
    }

private:
    QPointer<ui::BackupBridge> global_;
    QPointer<ui::TasksBridge> tasks_;
    // The exports and imports under way.
    int running_ = 0;
};

// Each callback sends its command; once the service has gone it is dropped.
class BackupActionsBridge final : public ui::BackupActions {
public:
    explicit BackupActionsBridge(rt::Sender<BackupCommand> backup) : backup_(std::move(backup)) {}

    void prepare_export() override { (void)backup_.send(Summarise{}); }
    void choose_export_file(bool include_secrets, const QString& passphrase) override {
        (void)backup_.send(Export{include_secrets, passphrase.toStdString()});
    }
    void choose_import_file() override { (void)backup_.send(ChooseImportFile{}); }
    void import_setup(const QList<bool>& choices, const QString& passphrase) override {
        // A part's enum value is its index in the list. A list too short for a part reads as not
        // ticked: with four choices, index 4 gives false instead of reading past the end.
        auto tick = [&](ui::ImportPart part) {
            const auto i = static_cast<qsizetype>(part);
            return i < choices.size() && choices[i];
        };
        using P = ui::ImportPart;
        // Filled by position, so the order must follow the fields of ImportParts: servers, names,
        // profiles, overlays, settings, passwords. All are bool, so two swapped entries would
        // still compile and import the wrong part.
        const ImportParts parts{tick(P::Servers),         tick(P::PlayerNames),
                                tick(P::OfflineProfiles), tick(P::OverlayLayouts),
                                tick(P::Settings),        tick(P::ServerPasswords)};
        (void)backup_.send(Import{parts, passphrase.toStdString()});
    }

private:
    rt::Sender<BackupCommand> backup_;
};

} // namespace

std::shared_ptr<BackupWindow> connect_backup_bridge(ui::BackupBridge* global,
                                                    rt::Sender<BackupCommand> backup,
                                                    ui::TasksBridge* tasks) {
    // Without a global the sender is simply dropped with the parameter; the returned window side
    // then ignores panel posts but still passes tasks on.
    if (global)
        global->set_actions(std::make_shared<BackupActionsBridge>(std::move(backup)));
    return std::make_shared<BackupWindowBridge>(QPointer<ui::BackupBridge>(global),
                                                QPointer<ui::TasksBridge>(tasks));
}

} // namespace tarnik::app
