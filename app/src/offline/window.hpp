#pragma once
// The offline profiles service's window side: what it posts to
// OfflineBridge. The bridge implements it on the interface thread; the
// service reaches it only through OfflinePosts. Its notices go through the
// window-wide AppPosts.

#include "app/src/services/window_posts.hpp"
#include "ui/bridge/enums/offline_enums.hpp"
#include "ui/bridge/offline_records.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace tarnik::app {

// The open profile's page, posted whole.
struct OfflinePage {
    // The stored id; 0 for a profile never stored.
    std::int64_t id = 0;
    std::string name;
    ui::ProfileKind kind = ui::ProfileKind::Standalone;
    // The modpacks a variant can follow, and the followed one's place among
    // them (-1 when it follows none of them) and name.
    std::vector<std::string> modpack_names;
    std::int32_t parent_index = -1;
    std::string parent_name;
    ui::GameBranch branch = ui::GameBranch::Retail;
    std::vector<ui::ProfileModRowView> mods;
    bool diagnostics = false;
    std::string extra_args;
    std::vector<std::string> player_names;
    std::int32_t player_name_index = 0;
    std::string default_player_name;
    bool own_profile_folder = false;
    std::string profile_folder; // its own, else the account's
    std::string account_profile_folder;
    ui::FixModsChoice fix_mods = ui::FixModsChoice::Default;
    ui::AutoLaunchChoice auto_launch = ui::AutoLaunchChoice::Default;
    bool overlay_on = false;
    bool unsaved = false;
    // Never stored: the page's last-saved time goes.
    bool never_stored = false;

    bool operator==(const OfflinePage&) const = default;
};

struct OfflineWindow {
    virtual ~OfflineWindow() = default;
    // The profile list's rows with each row's stored id (0 for a head row),
    // and the number of stored profiles.
    virtual void profile_list(std::vector<ui::ProfileListRowView> rows,
                              std::vector<std::int64_t> ids, std::int32_t count) = 0;
    virtual void page(OfflinePage page) = 0;
    // No profile is open.
    virtual void no_page() = 0;
    virtual void unsaved(bool unsaved) = 0;
    // The picker's rows after its search, and the chosen rows among all.
    virtual void picker(std::vector<ui::PickerModRowView> rows, std::int32_t chosen) = 0;
    // The picker opens with an empty search.
    virtual void picker_opened() = 0;
    // The share panel opens on "with its modpack".
    virtual void share_panel_opened() = 0;
    virtual void panel_closed() = 0;
    // The share panel's file chooser closed without a place: the panel
    // stays as it was, and its Save may go again.
    virtual void share_place_not_chosen() = 0;
    virtual void workshop_id_refused() = 0;
    // A Workshop mod was added: the field empties.
    virtual void workshop_id_taken() = 0;
    // The local "%H:%M" of a finished save.
    virtual void saved_at(std::string time) = 0;
    // A profile file that brings launch values waits for confirm_import.
    virtual void import_review(std::string name, std::vector<ui::LaunchValueRowView> values) = 0;
};

using OfflinePosts = WindowPosts<OfflineWindow>;

} // namespace tarnik::app
