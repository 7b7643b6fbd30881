/*
 * Passes the Offline screen's commands on to the actions object and drops them while none is set.
 * Profile rows are first turned into stored ids, and leaving a profile with unsaved changes is
 * held back until the Discard panel is answered. Between asking for another profile and the
 * arrival of its id, name and argument edits are kept in the properties but not sent. A launch's
 * end is remembered with its profile's id and shown again or hidden as the open profile changes.
 */
#include "ui/bridge/offline_bridge.hpp"

#include <utility>

namespace tarnik::ui {

// The models get the bridge as their Qt parent, which deletes them with it; the raw pointers need
// no cleanup in the destructor.
OfflineBridge::OfflineBridge(QObject* parent)
    : QObject(parent), profile_rows_(new ProfileListRowModel(this)),
      profile_mods_(new ProfileModRowModel(this)), picker_rows_(new PickerModRowModel(this)),
      import_values_(new LaunchValueRowModel(this)) {
    // Each search of the picker answers with another list.
    picker_rows_->match_by_place(true);
}

OfflineBridge::~OfflineBridge() = default;

void OfflineBridge::add_local_folder() {
    if (actions_)
        actions_->add_local_folder();
}
void OfflineBridge::add_workshop_mod(const QString& text) {
    if (actions_)
        actions_->add_workshop_mod(text);
}
void OfflineBridge::open_mod_picker() {
    if (actions_)
        actions_->open_mod_picker();
}
void OfflineBridge::auto_order() {
    if (actions_)
        actions_->auto_order();
}
void OfflineBridge::cancel_launch() {
    if (actions_)
        actions_->cancel_launch();
}
void OfflineBridge::choose_profile_folder(ProfileFolderChoice choice) {
    if (actions_)
        actions_->choose_profile_folder(choice);
}
void OfflineBridge::delete_profile() {
    if (actions_)
        actions_->delete_profile();
}
void OfflineBridge::duplicate_profile() {
    if (actions_)
        actions_->duplicate_profile();
}
void OfflineBridge::edit_overlay() {
    if (actions_)
        actions_->edit_overlay();
}
void OfflineBridge::import_profile() {
    if (actions_)
        actions_->import_profile();
}
void OfflineBridge::launch_profile() {
    if (actions_)
        actions_->launch_profile();
}
// Both numbers are positions in the posted mod rows and go out as given; unlike profiles, mods
// have no id table here.
void OfflineBridge::move_mod(int from, int to) {
    if (actions_)
        actions_->move_mod(from, to);
}
// An empty optional stands for a new profile in the Discard question, while opening() uses 0 for
// the same thing.
void OfflineBridge::new_profile() {
    if (ask_before_leaving(std::nullopt))
        return;
    // Recorded before the command goes out, so that a page posted during the call already finds
    // the request and can clear it.
    opening(0);
    if (actions_)
        actions_->new_profile();
}
void OfflineBridge::open_profile_folder() {
    if (actions_)
        actions_->open_profile_folder();
}
void OfflineBridge::add_picked_mods() {
    if (actions_)
        actions_->add_picked_mods();
}
void OfflineBridge::picker_search_changed(const QString& text) {
    set_picker_search(text);
    if (actions_)
        actions_->picker_search_changed(text);
}
void OfflineBridge::toggle_picked_mod(int index) {
    if (actions_)
        actions_->toggle_picked_mod(index);
}
void OfflineBridge::remove_mod(int index) {
    if (actions_)
        actions_->remove_mod(index);
}
void OfflineBridge::save_profile() {
    if (actions_)
        actions_->save_profile();
}
void OfflineBridge::search_changed(const QString& text) {
    set_search_text(text);
    if (actions_)
        actions_->search_changed(text);
}

// Tests for a negative row before the cast to an unsigned type. With ids {0, 41, 42}, row 1 gives
// 41, while row 0 (a head), row 3 and row -1 give 0, which callers take as "no profile".
std::int64_t OfflineBridge::row_id(int row) const {
    return row >= 0 && static_cast<std::size_t>(row) < row_ids_.size()
               ? row_ids_[static_cast<std::size_t>(row)]
               : 0;
}

// True tells the caller to stop, since discard_changes will carry on from here. A second request
// before the answer replaces the first one's target.
bool OfflineBridge::ask_before_leaving(std::optional<std::int64_t> open) {
    if (!has_profile() || !unsaved())
        return false;
    pending_open_ = open;
    // A flag of its own is needed because an empty pending_open_ already means a new profile, not
    // that nothing is pending.
    discard_pending_ = true;
    set_open_panel(OfflinePanel::Discard);
    return true;
}

void OfflineBridge::select_profile(int row) {
    const std::int64_t id = row_id(row);
    // The id is tested first, so a click on a head row never opens the Discard panel.
    if (id == 0 || ask_before_leaving(id))
        return;
    opening(id);
    if (actions_)
        actions_->select_profile(id);
}

// Asking for the profile that is already open records nothing, so that request doesn't hold back
// edits.
void OfflineBridge::opening(std::int64_t id) {
    if (id != open_id_)
        opening_ = id;
}

bool OfflineBridge::page_is_current() const {
    return !opening_;
}

// Calls the actions directly, because going through select_profile or new_profile here would find
// unsaved() still true and ask again. If row id 42 was being opened, pending_open_ holds 42 and
// the action gets 42; if it is empty, new_profile runs.
void OfflineBridge::discard_changes() {
    // Only from the open panel, once: "Keep editing" closed it otherwise.
    if (!discard_pending_ || open_panel() != OfflinePanel::Discard)
        return;
    discard_pending_ = false;
    // Takes the target and empties the member in one step, so no old id is left for a later
    // question.
    const auto open = std::exchange(pending_open_, std::nullopt);
    set_open_panel(OfflinePanel::None);
    if (!actions_)
        return;
    opening(open.value_or(0));
    if (open)
        actions_->select_profile(*open);
    else
        actions_->new_profile();
}

// Only the id that was asked for ends the wait. With 41 open and 42 asked for, a repeated post of
// 41 keeps edits held back, and a post of 42 lets them through. The launch end is worked out again
// because its owner is compared with open_id_.
void OfflineBridge::set_open_profile_id(std::int64_t id) {
    open_id_ = id;
    if (opening_ && *opening_ == id)
        opening_.reset();
    show_launch_end();
}

// The phase is posted whichever profile is running, but the end is stored first and then filtered
// by show_launch_end, so it can still appear when that profile is opened later.
void OfflineBridge::post_launch(LaunchPhase phase, LaunchEnd end, const QString& detail,
                                std::int64_t profile_id) {
    launched_end_ = end;
    launched_detail_ = detail;
    launched_id_ = profile_id;
    post_launch_phase(phase);
    show_launch_end();
}

// The test for 0 matters because a profile never stored also has id 0; without it, such a page
// would match a launch that has no profile id.
void OfflineBridge::show_launch_end() {
    // Another profile's launch ended: this page has nothing to report.
    const bool own = launched_id_ != 0 && launched_id_ == open_id_;
    // The detail goes before the outcome, so code reacting to the outcome reads the text that
    // belongs to it.
    post_launch_outcome_detail(own ? launched_detail_ : QString());
    post_launch_outcome(own ? launched_end_ : LaunchEnd::None);
}
void OfflineBridge::set_auto_launch(AutoLaunchChoice choice) {
    if (actions_)
        actions_->set_auto_launch(choice);
}
void OfflineBridge::set_branch(GameBranch branch) {
    if (actions_)
        actions_->set_branch(branch);
}
void OfflineBridge::set_diagnostics(bool on) {
    if (actions_)
        actions_->set_diagnostics(on);
}
void OfflineBridge::set_extra_args(const QString& text) {
    post_extra_args(text);
    // Typed into the page of the profile being left: the edit is dropped,
    // never applied to the profile that opens.
    if (actions_ && page_is_current())
        actions_->set_extra_args(text);
}
void OfflineBridge::set_fix_mods(FixModsChoice choice) {
    if (actions_)
        actions_->set_fix_mods(choice);
}
void OfflineBridge::set_kind(ProfileKind kind) {
    if (actions_)
        actions_->set_kind(kind);
}
void OfflineBridge::set_parent_modpack(int index) {
    if (actions_)
        actions_->set_parent_modpack(index);
}
void OfflineBridge::set_name(const QString& text) {
    set_profile_name(text);
    // Typed into the page of the profile being left: the edit is dropped,
    // never applied to the profile that opens.
    if (actions_ && page_is_current())
        actions_->set_name(text);
}
void OfflineBridge::set_player_name(int choice) {
    if (actions_)
        actions_->set_player_name(choice);
}
void OfflineBridge::set_overlay(bool on) {
    if (actions_)
        actions_->set_overlay(on);
}
void OfflineBridge::share_profile() {
    if (actions_)
        actions_->share_profile();
}
void OfflineBridge::share_variant(ShareMode mode) {
    if (actions_)
        actions_->share_variant(mode);
}
// Sends the stored id rather than the row, and asks nothing about unsaved changes since the open
// profile stays open.
void OfflineBridge::toggle_favourite(int row) {
    const std::int64_t id = row_id(row);
    if (id != 0 && actions_)
        actions_->toggle_favourite(id);
}
void OfflineBridge::confirm_import() {
    if (actions_)
        actions_->confirm_import();
}

} // namespace tarnik::ui
