/*
 * Joins the offline service to the interface's global object in both directions. Towards the
 * window, OfflineWindowBridge turns the service's plain records into Qt strings, row models and
 * properties; towards the service, OfflineActionsBridge turns each user action into a Plain or
 * Text command and puts it on the service's channel. The two adapters share no state and hold no
 * profile data of their own, so an action changes nothing here: what shows changes when the
 * service calls the window side. connect_offline_bridge creates both and is the one entry point.
 */
#include "app/src/offline/bridge/offline_window_bridge.hpp"

#include "ui/bridge/offline_bridge.hpp"

#include <QPointer>

namespace tarnik::app {

namespace {

using namespace offline_cmd;

// Reads the bytes as UTF-8, as QString::fromStdString does.
QString text(const std::string& s) {
    return QString::fromStdString(s);
}

// Keeps order and length, so an index into the vector means the same entry in the list.
QStringList texts(const std::vector<std::string>& v) {
    QStringList out;
    out.reserve(static_cast<qsizetype>(v.size()));
    for (const auto& s : v)
        out.push_back(text(s));
    return out;
}

// Runs on the interface thread; does nothing once the global has gone.
class OfflineWindowBridge final : public OfflineWindow {
public:
    // QPointer turns null when the QObject it watches is destroyed, which is why the methods fetch
    // the pointer afresh on each call instead of keeping a raw one.
    explicit OfflineWindowBridge(QPointer<ui::OfflineBridge> global) : global_(std::move(global)) {}

    void profile_list(std::vector<ui::ProfileListRowView> rows, std::vector<std::int64_t> ids,
                      std::int32_t count) override {
        if (auto* g = global_.data()) {
            // The ids go in before the rows, so whatever reacts to the replaced rows already finds
            // the ids that belong to them.
            g->set_profile_row_ids(std::move(ids));
            g->profile_rows().replace(std::move(rows));
            g->post_profile_count(count);
        }
    }
    // Shows a whole profile at once: the record replaces what the previous page left in these
    // fields, except the saved time, which is handled apart at the end.
    void page(OfflinePage p) override {
        auto* g = global_.data();
        if (!g)
            return;
        g->set_open_profile_id(p.id);
        g->post_has_profile(true);
        g->set_profile_name(text(p.name));
        g->post_kind(p.kind);
        g->post_modpack_names(texts(p.modpack_names));
        g->post_parent_index(p.parent_index);
        g->post_parent_name(text(p.parent_name));
        g->post_branch(p.branch);
        // Only the mods are moved out of the record; the fields read after this are still intact.
        g->profile_mods().replace(std::move(p.mods));
        g->post_diagnostics(p.diagnostics);
        g->post_extra_args(text(p.extra_args));
        g->post_player_names(texts(p.player_names));
        g->post_player_name_index(p.player_name_index);
        g->post_default_player_name(text(p.default_player_name));
        g->post_own_profile_folder(p.own_profile_folder);
        g->post_profile_folder(text(p.profile_folder));
        g->post_account_profile_folder(text(p.account_profile_folder));
        g->post_fix_mods_choice(p.fix_mods);
        g->post_auto_launch_choice(p.auto_launch);
        g->post_overlay_on(p.overlay_on);
        g->post_unsaved(p.unsaved);
        // Clears the saved time for a profile that was never stored. For any other profile the
        // text already there stays until saved_at() replaces it.
        if (p.never_stored)
            g->post_saved_at(QString());
    }
    // Resets only the id and the flag. The name, mods and other fields keep the last page's
    // values, so has_profile has to be consulted before they are shown.
    void no_page() override {
        if (auto* g = global_.data()) {
            g->set_open_profile_id(0);
            g->post_has_profile(false);
        }
    }
    void unsaved(bool on) override {
        if (auto* g = global_.data())
            g->post_unsaved(on);
    }
    void picker(std::vector<ui::PickerModRowView> rows, std::int32_t chosen) override {
        if (auto* g = global_.data()) {
            g->picker_rows().replace(std::move(rows));
            g->post_picker_chosen_count(chosen);
        }
    }
    // Empties the search before the panel opens, so a search typed last time doesn't reappear. The
    // rows come separately, through picker().
    void picker_opened() override {
        if (auto* g = global_.data()) {
            g->set_picker_search(QString());
            g->set_open_panel(ui::OfflinePanel::ModPicker);
        }
    }
    void share_panel_opened() override {
        if (auto* g = global_.data()) {
            // Each opening starts from WithModpack, whatever mode was picked before.
            g->set_share_mode(ui::ShareMode::WithModpack);
            g->set_open_panel(ui::OfflinePanel::Share);
        }
    }
    // One property holds the open panel, so this closes whichever it is, and opening one panel
    // replaces another.
    void panel_closed() override {
        if (auto* g = global_.data())
            g->set_open_panel(ui::OfflinePanel::None);
    }
    void share_place_not_chosen() override {
        if (auto* g = global_.data())
            emit g->share_place_not_chosen();
    }
    // Leaves the typed id in place for correcting; workshop_id_taken() is the counterpart that
    // empties the field and takes the error away.
    void workshop_id_refused() override {
        if (auto* g = global_.data())
            g->post_workshop_id_error(true);
    }
    void workshop_id_taken() override {
        if (auto* g = global_.data()) {
            g->set_workshop_id_text(QString());
            g->post_workshop_id_error(false);
        }
    }
    void saved_at(std::string time) override {
        if (auto* g = global_.data())
            g->post_saved_at(text(time));
    }
    void import_review(std::string name, std::vector<ui::LaunchValueRowView> values) override {
        if (auto* g = global_.data()) {
            // Name and values are filled in first, so the panel doesn't open on an earlier
            // import's contents.
            g->post_import_name(text(name));
            g->import_values().replace(std::move(values));
            g->set_open_panel(ui::OfflinePanel::ImportReview);
        }
    }

private:
    QPointer<ui::OfflineBridge> global_;
};

// Each callback sends its command; once the service has gone it is dropped.
class OfflineActionsBridge final : public ui::OfflineActions {
public:
    explicit OfflineActionsBridge(rt::Sender<OfflineCommand> offline)
        : offline_(std::move(offline)) {}

    void add_local_folder() override { send(Act::AddLocalFolder); }
    void add_workshop_mod(const QString& t) override { send(TextAct::AddWorkshopMod, t); }
    void open_mod_picker() override { send(Act::OpenModPicker); }
    void auto_order() override { send(Act::AutoOrderMods); }
    void cancel_launch() override { send(Act::CancelLaunch); }
    void choose_profile_folder(ui::ProfileFolderChoice c) override {
        // Enum choices travel as their numeric value, so the receiving side has to read the number
        // back as the same enum.
        send(Act::ChooseProfileFolder, static_cast<std::int32_t>(c));
    }
    void delete_profile() override { send(Act::DeleteProfile); }
    void duplicate_profile() override { send(Act::DuplicateProfile); }
    void edit_overlay() override { send(Act::EditOverlay); }
    void import_profile() override { send(Act::ImportProfile); }
    void launch_profile() override { send(Act::LaunchProfile); }
    // Uses both number slots: move_mod(3, 1) sends 3 as the first number and 1 as the second.
    void move_mod(int from, int to) override { send(Act::MoveMod, from, to); }
    void new_profile() override { send(Act::NewProfile); }
    void open_profile_folder() override { send(Act::OpenProfileFolder); }
    void add_picked_mods() override { send(Act::AddPickedMods); }
    void picker_search_changed(const QString& t) override { send(TextAct::SearchPicker, t); }
    void toggle_picked_mod(int index) override { send(Act::TogglePickedMod, index); }
    void remove_mod(int index) override { send(Act::RemoveMod, index); }
    void save_profile() override { send(Act::SaveProfile); }
    void search_changed(const QString& t) override { send(TextAct::SearchProfiles, t); }
    void select_profile(std::int64_t id) override { send_id(Act::OpenProfile, id); }
    void set_auto_launch(ui::AutoLaunchChoice c) override {
        send(Act::SetAutoLaunch, static_cast<std::int32_t>(c));
    }
    void set_branch(ui::GameBranch b) override {
        send(Act::SetBranch, static_cast<std::int32_t>(b));
    }
    void set_diagnostics(bool on) override { send(Act::SetDiagnostics, on ? 1 : 0); }
    void set_extra_args(const QString& t) override { send(TextAct::SetExtraArgs, t); }
    void set_fix_mods(ui::FixModsChoice c) override {
        send(Act::SetFixMods, static_cast<std::int32_t>(c));
    }
    void set_kind(ui::ProfileKind k) override { send(Act::SetKind, static_cast<std::int32_t>(k)); }
    void set_parent_modpack(int index) override { send(Act::SetParentModpack, index); }
    void set_name(const QString& t) override { send(TextAct::SetName, t); }
    void set_player_name(int choice) override { send(Act::SetPlayerName, choice); }
    void set_overlay(bool on) override { send(Act::SetOverlay, on ? 1 : 0); }
    void share_profile() override { send(Act::ShareProfile); }
    void share_variant(ui::ShareMode m) override {
        send(Act::ShareVariant, static_cast<std::int32_t>(m));
    }
    void toggle_favourite(std::int64_t id) override { send_id(Act::ToggleFavourite, id); }
    void confirm_import() override { send(Act::ConfirmImport); }

private:
    // For acts whose numbers fit in 32 bits; slots an act doesn't use go out as 0.
    void send(Act act, std::int32_t number = 0, std::int32_t second = 0) {
        (void)offline_.send(Plain{act, std::int64_t{number}, second});
    }
    // Profile ids are 64-bit and must not go through send(), whose 32-bit parameter would cut
    // them: 5,000,000,000 would arrive as 705,032,704.
    void send_id(Act act, std::int64_t id) { (void)offline_.send(Plain{act, id, 0}); }
    // Picked over the other send() by the type of the act. The text is copied out as UTF-8, so the
    // command doesn't depend on the caller's QString.
    void send(TextAct act, const QString& t) { (void)offline_.send(Text{act, t.toStdString()}); }

    rt::Sender<OfflineCommand> offline_;
};

} // namespace

// With a null global no actions are installed, yet the returned window is still a valid object
// whose calls do nothing, so the caller needn't test for null.
std::shared_ptr<OfflineWindow> connect_offline_bridge(ui::OfflineBridge* global,
                                                      rt::Sender<OfflineCommand> offline) {
    if (global)
        global->set_actions(std::make_shared<OfflineActionsBridge>(std::move(offline)));
    return std::make_shared<OfflineWindowBridge>(QPointer<ui::OfflineBridge>(global));
}

} // namespace tarnik::app
