/*
 * Handles the offline profiles service's commands one at a time: offline_dispatch picks a handler
 * by the command's type, and the handler changes the shared OfflineState, posts to the window or
 * starts a task. Loaded profiles, read files, chosen folders and finished saves arrive as commands
 * too, so a request often ends in a later call. The working copy in s.edit.selected is apart from
 * the stored list, and s.edited tells whether it has unsaved changes. Launching an unsaved profile
 * saves it first; the Saved command then sends the launch again. make_offline_state builds the
 * first state, and spawn_offline_service hands it to the serve loop.
 */
#include "app/src/offline/service.hpp"

#include "app/src/launch/command.hpp"
#include "app/src/offline/profile_file.hpp"
#include "rt/src/log.hpp"
#include "rt/src/serve.hpp"

#include <algorithm>

namespace tarnik::app {

namespace {

using namespace offline_cmd;
using db::OfflineProfile;
using db::ProfileKind;

const std::shared_ptr<spdlog::logger>& service_log() {
    // Looked up on first use and kept, as a function's static is initialised once.
    static const auto log = tarnik::log::get("tarnik::offline");
    return log;
}

constexpr std::int32_t toast_profile_import_failed = 18;
constexpr std::int32_t overlay_scope_profile = 3;

// Null when no profile is open. The pointer goes into the optional, so it must not be used once
// the working copy is reset.
OfflineProfile* selected(OfflineState& s) {
    return s.edit.selected ? &*s.edit.selected : nullptr;
}

// Finds the stored record, without the working copy's unsaved edits; the pointer lasts until the
// list is replaced.
const OfflineProfile* stored(const OfflineState& s, std::int64_t id) {
    for (const auto& p : s.edit.profiles)
        if (p.id == id)
            return &p;
    return nullptr;
}

// The rules' answer: an edit of the working copy is shown as one.
void edited_if(OfflineState& s, bool edit) {
    if (edit)
        mark_edited(s);
}

void tell_overlay(OfflineState& s, OverlayNews news) {
    // The result is dropped: with no channel or a failed send the news is lost and this state
    // stays as it was.
    if (s.overlay)
        (void)s.overlay->send(news);
}

void send_launch(OfflineState& s, LaunchCommand command) {
    if (s.launch)
        (void)s.launch->send(std::move(command));
}

void profiles_loaded(OfflineState& s, ProfilesLoaded& c) {
    // While fixtures is set, a loaded list must not replace what the state already holds.
    if (s.fixtures)
        return;
    if (s.mods)
        start_mod_lists_reload(s);
    s.edit.profiles = std::move(c.profiles);
    // The profile to open is the one the command names, else the one already open, else the first
    // of the list. Ids of 0 or less are not looked up, since they stand for a profile not stored
    // yet.
    std::optional<std::int64_t> wanted = c.select;
    if (!wanted && s.edit.selected)
        wanted = s.edit.selected->id;
    std::optional<OfflineProfile> next;
    if (wanted && *wanted > 0)
        if (const auto* p = stored(s, *wanted))
            next = *p;
    if (!next && !s.edit.profiles.empty())
        next = s.edit.profiles.front();
    // Unsaved edits outlive a reload that names no profile.
    if (c.select || !s.edited) {
        // A command that names a profile replaces even an edited working copy. Without edits, a
        // reload refreshes the open profile from its stored record, and an empty list leaves none
        // open.
        s.edit.selected = std::move(next);
        s.edited = false;
    }
    post_profile_list(s);
    post_profile_page(s);
}

OfflineProfile new_profile() {
    OfflineProfile p;
    p.name = "New profile";
    return p;
}

void profile_file_read(OfflineState& s, ProfileFileRead& c) {
    if (c.error) {
        service_log()->info("the profile wasn't imported: {}", *c.error);
        show_toast(s.app, toast_profile_import_failed, *c.error);
        return;
    }
    if (!s.database)
        return;
    // What a file from elsewhere would pass to DayZ is shown first.
    if (offline::profile_launch_values(c.profiles).empty()) {
        start_import_task(s, std::move(c.profiles));
        return;
    }
    // The profiles wait here for ConfirmImport; a later file that needs confirming takes their
    // place.
    s.pending_import = std::move(c.profiles);
    post_import_review(s, s.pending_import);
}

void close_panel(OfflineState& s) {
    s.window.post([](OfflineWindow& w) { w.panel_closed(); });
}

// `from_panel`: the share panel asked, and closes once a place is chosen.
void share(OfflineState& s, bool with_modpack, bool from_panel) {
    if (!s.edit.selected)
        return;
    // The working copy goes in, not its stored record, so unsaved edits are part of the file.
    auto file =
        offline::build_offline_profile_file(*s.edit.selected, s.edit.profiles, with_modpack);
    start_save_profile_file(s, std::move(file.file_name), std::move(file.text), from_panel);
}

void delete_profile(OfflineState& s) {
    if (!s.edit.selected)
        return;
    close_panel(s);
    // Copied out, since the working copy it belongs to is reset before the id is used.
    const auto id = s.edit.selected->id;
    if (id <= 0) {
        s.edit.selected.reset();
        // Cleared so that the coming reload can open a stored profile; with the mark still set,
        // profiles_loaded would keep the empty selection.
        s.edited = false;
        read_all_profiles(s, std::nullopt);
        // Without a store nothing reads the list again: the page empties now.
        if (!s.database)
            post_profile_page(s);
        return;
    }
    if (!s.database)
        return;
    s.edit.selected.reset();
    s.edited = false;
    start_delete_task(s, id);
}

void launch(OfflineState& s) {
    auto* p = selected(s);
    if (!p)
        return;
    // The launch waits for the save: saved() finds launch_after_save and sends LaunchProfile
    // again. By then edited is clear and the id is set, so the second pass goes on below.
    if (s.edited || p->id <= 0) {
        s.launch_after_save = true;
        save_selected_copy(s, *p);
        return;
    }
    // A variant gets its modpack's mods here; the working copy keeps only its own.
    const auto whole = offline::effective_profile(s.edit, *p);
    launch::OfflineLaunchInput input;
    auto& in = input.profile;
    in.id = whole.id;
    in.name = whole.name;
    // SetBranch accepts any number, and a launch right after a save still uses the working copy,
    // before the stored value is read back. So the range is enforced here too: 7 becomes 2 and -1
    // becomes 0.
    in.branch = static_cast<launch::OfflineBranch>(std::clamp<std::int64_t>(whole.branch, 0, 2));
    in.extra_arguments = whole.extra_args;
    in.player_name = whole.player_name;
    in.profile_path = whole.profile_path;
    // Tested before narrowing to eight bits, where 256 would turn into 0 and pass for a valid
    // choice. Outside the range mod_fix keeps its initial value.
    if (whole.fix_mods_override && *whole.fix_mods_override >= 0 && *whole.fix_mods_override <= 2)
        in.mod_fix = static_cast<std::uint8_t>(*whole.fix_mods_override);
    in.auto_launch = whole.auto_launch_override;
    in.overlay = whole.overlay.value_or(false);
    // The list order is kept, as it is the load order. Ids of 0 or less go as 0, leaving the
    // folder to name the mod; a plain cast would make -1 a huge id.
    for (const auto& m : whole.mods)
        in.mods.push_back(launch::OfflineMod{
            m.workshop_id > 0 ? static_cast<std::uint64_t>(m.workshop_id) : std::uint64_t{0},
            m.local_path, m.local_display_name});
    for (auto& [id, name] : offline::workshop_mods_with_names(s.edit, whole.mods))
        input.workshop_mods.push_back({static_cast<std::uint64_t>(id), std::move(name)});
    // The launch service adds the account's part and refuses the start
    // while another launch or fix runs (the list tells the user).
    send_launch(s, to_launch::LaunchOffline{std::move(input)});
}

void saved(OfflineState& s, std::int64_t id) {
    if (s.hooks.local_time) {
        auto time = s.hooks.local_time();
        // The lambda is mutable so that the captured time can be moved on; captures are const
        // otherwise.
        s.window.post(
            [time = std::move(time)](OfflineWindow& w) mutable { w.saved_at(std::move(time)); });
    }
    // Has to be clear before the waiting launch runs, or launch() would save again instead of
    // starting.
    s.edited = false;
    // Asks for the saved id, so that a profile stored for the first time, or a fresh duplicate,
    // becomes the open one.
    read_all_profiles(s, id);
    if (s.launch_after_save) {
        // Taken down before the launch is sent, so one save leads to one launch.
        s.launch_after_save = false;
        // The Launch goes before the read that brings the stored profile
        // back: a new working copy that kept id 0 would be stored again.
        if (s.edit.selected && s.edit.selected->id <= 0)
            s.edit.selected->id = id;
        if (s.commands)
            (void)s.commands->send(Plain{Act::LaunchProfile});
    }
}

void open_profile_folder(OfflineState& s) {
    std::string folder;
    // The profile's own folder goes first; the account's stands in when the profile has none.
    if (s.edit.selected && s.edit.selected->profile_path)
        folder = *s.edit.selected->profile_path;
    else if (s.account && s.account->profile_path)
        folder = *s.account->profile_path;
    if (folder.empty())
        return;
    start_open_folder(s, folder);
}

void add_workshop_mod(OfflineState& s, const std::string& text) {
    const auto id = offline::workshop_id_from_text(text);
    if (!id) {
        s.window.post([](OfflineWindow& w) { w.workshop_id_refused(); });
        return;
    }
    edited_if(s, offline::add_workshop_mod(s.edit, *id));
    // Posted for each id that could be read, also one the profile already has, which adds nothing.
    s.window.post([](OfflineWindow& w) { w.workshop_id_taken(); });
}

void plain(OfflineState& s, const Plain& c) {
    // Rows and choices are 32-bit. Clamping keeps a number that is too large out of range, where
    // 4294967297 would wrap to row 1. The cases that take a profile id use c.number itself.
    const auto n32 =
        static_cast<std::int32_t>(std::clamp<std::int64_t>(c.number, INT32_MIN, INT32_MAX));
    switch (c.act) {
    case Act::ReloadAll:
        read_all_profiles(s, std::nullopt);
        break;
    case Act::OpenProfile:
        // Opens a copy of the stored record and drops unsaved edits of the profile open until now;
        // an unknown id changes nothing.
        if (const auto* p = stored(s, c.number)) {
            s.edit.selected = *p;
            s.edited = false;
            post_profile_list(s);
            post_profile_page(s);
        }
        break;
    case Act::ToggleFavourite: {
        if (!s.database)
            break;
        // The new value is the opposite of the stored one, whatever the working copy says; an id
        // not in the list is made a favourite.
        const auto* p = stored(s, c.number);
        start_favourite_task(s, c.number, p ? !p->is_favourite : true);
        break;
    }
    case Act::NewProfile:
        s.edit.selected = new_profile();
        // Marked from the start, so that a reload naming no profile doesn't replace it and a
        // launch saves it first.
        s.edited = true;
        post_profile_list(s);
        post_profile_page(s);
        break;
    case Act::ImportProfile:
        start_open_profile_file(s);
        break;
    case Act::ConfirmImport:
        close_panel(s);
        if (!s.pending_import.empty() && s.database) {
            auto profiles = std::move(s.pending_import);
            // A moved-from vector may hold anything, so it is emptied explicitly; a second
            // confirmation then finds nothing to import.
            s.pending_import.clear();
            start_import_task(s, std::move(profiles));
        }
        break;
    case Act::DuplicateProfile:
        if (auto* p = selected(s)) {
            // Takes the unsaved edits along, while the working copy itself stays unchanged.
            OfflineProfile copy = *p;
            copy.name += " (copy)";
            // Id 0 marks a profile that isn't stored yet; keeping the old id would point the save
            // at the original.
            copy.id = 0;
            copy.is_favourite = false;
            copy.last_launched_at.reset();
            save_selected_copy(s, std::move(copy));
        }
        break;
    case Act::ShareProfile:
        if (auto* p = selected(s)) {
            // Only a variant has a choice to make, with its modpack or alone, so only it opens the
            // panel.
            if (p->kind == ProfileKind::Variant)
                s.window.post([](OfflineWindow& w) { w.share_panel_opened(); });
            else
                share(s, false, false);
        }
        break;
    case Act::ShareVariant:
        // The panel stays until a place is chosen: nothing closes as if it
        // had been saved when the chooser was cancelled or couldn't show.
        share(s, c.number == static_cast<std::int64_t>(ui::ShareMode::WithModpack), true);
        break;
    case Act::DeleteProfile:
        delete_profile(s);
        break;
    case Act::SetKind:
        edited_if(s, offline::set_kind(s.edit, n32));
        break;
    case Act::SetParentModpack:
        edited_if(s, offline::set_modpack(s.edit, n32));
        break;
    case Act::SetBranch:
        if (auto* p = selected(s)) {
            // The store keeps it within 0 to 2.
            p->branch = c.number;
            mark_edited(s);
        }
        break;
    case Act::MoveMod:
        edited_if(s, offline::move_mod(s.edit, n32, c.second));
        break;
    case Act::RemoveMod:
        edited_if(s, offline::remove_mod(s.edit, n32));
        break;
    case Act::AutoOrderMods:
        edited_if(s, offline::auto_order_mods(s.edit));
        break;
    case Act::OpenModPicker:
        // The rows are built and posted before the picker opens, so it doesn't show those of its
        // last use.
        offline::open_mod_picker(s.edit);
        post_pick_rows(s);
        s.window.post([](OfflineWindow& w) { w.picker_opened(); });
        break;
    case Act::TogglePickedMod:
        // The result is not used: a mark in the picker is no edit of the profile until
        // AddPickedMods.
        offline::toggle_pick_row(s.edit, n32);
        post_pick_rows(s);
        break;
    case Act::AddPickedMods:
        edited_if(s, offline::add_picked_mods(s.edit));
        close_panel(s);
        break;
    case Act::AddLocalFolder:
        // The profile changes later, when FolderChosen arrives; its `what` tells the two uses of
        // the chooser apart.
        start_folder_chooser(s, FolderChosen::For::LocalMod);
        break;
    case Act::SetDiagnostics:
        if (auto* p = selected(s)) {
            p->is_diagnostics = c.number != 0;
            mark_edited(s);
        }
        break;
    case Act::SetPlayerName:
        if (auto* p = selected(s)) {
            // Choices count from 1: with three names, 3 takes player_names[2], while 0 or 4 clears
            // the profile's own name. The lower bound is tested first, so the unsigned cast never
            // sees a negative number.
            if (c.number >= 1 && static_cast<std::uint64_t>(c.number) <= s.player_names.size())
                p->player_name = s.player_names[static_cast<std::size_t>(c.number - 1)];
            else
                p->player_name.reset();
            mark_edited(s);
        }
        break;
    case Act::ChooseProfileFolder:
        if (c.number == static_cast<std::int64_t>(ui::ProfileFolderChoice::AccountFolder))
            edited_if(s, offline::clear_profile_folder(s.edit));
        else
            start_folder_chooser(s, FolderChosen::For::ProfileFolder);
        break;
    case Act::OpenProfileFolder:
        open_profile_folder(s);
        break;
    case Act::SetFixMods:
        if (auto* p = selected(s)) {
            // The choices Auto, Ask and Skip are the launch's behaviours 1, 0 and 2.
            switch (static_cast<ui::FixModsChoice>(n32)) {
            case ui::FixModsChoice::Auto:
                p->fix_mods_override = 1;
                break;
            case ui::FixModsChoice::Ask:
                p->fix_mods_override = 0;
                break;
            case ui::FixModsChoice::Skip:
                p->fix_mods_override = 2;
                break;
            // Another choice drops the profile's own setting, and launch() then leaves mod_fix at
            // its initial value.
            default:
                p->fix_mods_override.reset();
            }
            mark_edited(s);
        }
        break;
    case Act::SetAutoLaunch:
        if (auto* p = selected(s)) {
            // Three states are kept apart: on, off and no setting of its own, which launch()
            // passes on unset.
            if (n32 == static_cast<std::int32_t>(ui::AutoLaunchChoice::On))
                p->auto_launch_override = true;
            else if (n32 == static_cast<std::int32_t>(ui::AutoLaunchChoice::Off))
                p->auto_launch_override = false;
            else
                p->auto_launch_override.reset();
            mark_edited(s);
        }
        break;
    case Act::SetOverlay:
        if (auto* p = selected(s)) {
            p->overlay = c.number != 0;
            mark_edited(s);
        }
        break;
    case Act::EditOverlay:
        tell_overlay(s, overlay_news::OpenEditor{overlay_scope_profile,
                                                 s.edit.selected ? s.edit.selected->id : 0});
        break;
    case Act::SaveProfile:
        // The edited mark stays set here and is cleared by saved(), once the store has answered.
        if (auto* p = selected(s))
            save_selected_copy(s, *p);
        break;
    case Act::Saved:
        saved(s, c.number);
        break;
    case Act::SaveFailed:
        // A launch waiting for this save doesn't wait for a later one: the
        // user's next Save would start DayZ unasked.
        s.launch_after_save = false;
        break;
    case Act::LaunchProfile:
        launch(s);
        break;
    case Act::CancelLaunch:
        send_launch(s, to_launch::Cancel{});
        break;
    }
}

void text(OfflineState& s, Text& c) {
    switch (c.act) {
    case TextAct::SearchProfiles:
        s.search = std::move(c.text);
        post_profile_list(s);
        break;
    case TextAct::SetName:
    case TextAct::SetExtraArgs:
        if (auto* p = selected(s)) {
            (c.act == TextAct::SetName ? p->name : p->extra_args) = std::move(c.text);
            // Set directly instead of through mark_edited, so a typed change posts just the
            // unsaved sign and not the whole page.
            s.edited = true;
            s.window.post([](OfflineWindow& w) { w.unsaved(true); });
        }
        break;
    case TextAct::SearchPicker:
        s.edit.pick_search = std::move(c.text);
        // The search decides which row a TogglePickedMod index means, so the visible rows are
        // posted again at once. Marks on hidden rows stay.
        post_pick_rows(s);
        break;
    case TextAct::AddWorkshopMod:
        add_workshop_mod(s, c.text);
        break;
    case TextAct::ShowDemo:
        offline_demo_state(s, c.text);
        break;
    }
}

void folder_chosen(OfflineState& s, FolderChosen& c) {
    // With no folder chosen the profile stays as it was and isn't marked edited.
    if (!c.folder)
        return;
    if (c.what == FolderChosen::For::LocalMod)
        edited_if(s, offline::add_local_mod(s.edit, *c.folder));
    else
        edited_if(s, offline::set_profile_folder(s.edit, *c.folder));
}

} // namespace

// The command is owned here and not used afterwards, so the handlers take its parts by reference
// and may move their contents out.
void offline_dispatch(OfflineState& s, OfflineCommand command) {
    if (auto* c = std::get_if<Plain>(&command)) {
        plain(s, *c);
    } else if (auto* t = std::get_if<Text>(&command)) {
        text(s, *t);
    } else if (auto* ctx = std::get_if<Context>(&command)) {
        s.database = std::move(ctx->db);
        s.account = std::move(ctx->account);
        s.mods = std::move(ctx->mods);
        // Without a mods service only a seeded state gets the demo mods; otherwise the installed
        // list stays as it was.
        if (s.mods && s.mods->mods_service())
            start_installed_mods_feed(s);
        else if (s.seeded)
            s.edit.installed = demo_installed_mods();
        // Comes last, so that the read finds the new store in place.
        read_all_profiles(s, std::nullopt);
    } else if (auto* a = std::get_if<AccountChanged>(&command)) {
        s.account = std::move(a->account);
        post_profile_page(s);
    } else if (auto* loaded = std::get_if<ProfilesLoaded>(&command)) {
        profiles_loaded(s, *loaded);
    } else if (auto* names = std::get_if<PlayerNamesLoaded>(&command)) {
        // SetPlayerName picks from these names by place, so the page is posted again as soon as
        // they change.
        s.player_names = std::move(names->names);
        post_profile_page(s);
    } else if (auto* installed = std::get_if<InstalledModsChanged>(&command)) {
        if (!s.fixtures) {
            // Replaces the map that names the mods; rows already in the picker stay as
            // open_mod_picker built them.
            s.edit.installed = std::move(installed->installed);
            post_profile_page(s);
        }
    } else if (auto* file = std::get_if<ProfileFileRead>(&command)) {
        profile_file_read(s, *file);
    } else if (auto* given = std::get_if<ProfileFileGiven>(&command)) {
        start_read_profile_text(s, std::move(given->text));
    } else if (auto* folder = std::get_if<FolderChosen>(&command)) {
        folder_chosen(s, *folder);
    }
}

OfflineState make_offline_state(OfflineInit init) {
    // The store, the account and the mods aren't part of init; they come with the Context command.
    OfflineState s;
    s.window = std::move(init.window);
    s.app = std::move(init.app);
    s.commands = std::move(init.commands);
    s.overlay = std::move(init.overlay);
    s.launch = std::move(init.launch);
    s.profiles_folder = std::move(init.profiles_folder);
    s.executor = std::move(init.executor);
    s.hooks = std::move(init.hooks);
    s.seeded = init.seeded;
    return s;
}

namespace {

// The service's shape (rt/src/serve.hpp): its state and how one command is
// handled.
struct OfflineService {
    OfflineState state;
    void handle(OfflineCommand command) { offline_dispatch(state, std::move(command)); }
};

} // namespace

// The state is moved into the service, which is then reached through the channel alone.
// state.commands has to lead to the same channel as `commands`, or the LaunchProfile that saved()
// sends would not come back here.
void spawn_offline_service(rt::Runtime& runtime, OfflineState state,
                           rt::Receiver<OfflineCommand> commands) {
    rt::spawn_serve(runtime, "offline_service", std::move(commands),
                    OfflineService{std::move(state)});
}

} // namespace tarnik::app
