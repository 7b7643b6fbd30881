#pragma once
// The rules of an offline profile's mod list, as the offline profiles
// service applies them to the profile on the page (its working copy): the
// kind and the modpack of a variant, moving, removing and adding mods, the
// load-order sorting, the mod picker, and a variant's whole mod list.
//
// A variant stores only the mods it adds; wherever the page shows or
// addresses its mods, its modpack's come first, so row r of the page is the
// variant's own mod r - modpack_inherited_count().
//
// Each edit returns whether it counts as an edit of the working copy (the
// service then marks the profile edited and shows the page): every edit
// does, even one whose index is out of range, unless there is no working
// copy at all.

#include "db/src/offline.hpp"

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tarnik::app::offline {

// An installed Workshop mod as the picker and the mod names need it.
struct InstalledModInfo {
    std::string name;
    std::optional<std::uint64_t> size; // on disk
    bool installed = true;             // the mods service counts it as installed
    // Its size on the Workshop, for a mod that isn't installed.
    std::optional<std::uint64_t> other_size = std::nullopt;
    // The Workshop check found it out of date, or hasn't checked it yet.
    bool out_of_date = false;
    bool not_checked = false;

    bool operator==(const InstalledModInfo&) const = default;
};
using InstalledModMap = std::map<std::uint64_t, InstalledModInfo>; // by Workshop id

struct PickRow {
    std::string name;
    std::string size; // as shown
    std::int64_t workshop_id = 0;
    bool chosen = false;

    bool operator==(const PickRow&) const = default;
};

// What the rules read and change of the offline profiles service's state.
struct ProfileEditing {
    std::optional<db::OfflineProfile> selected; // the working copy
    std::vector<db::OfflineProfile> profiles;   // every stored profile
    InstalledModMap installed;
    std::vector<PickRow> pick_rows;
    std::string pick_search;
};

// 0 Community Framework, 1 frameworks and cores, 2 bundles, 3 the rest.
int load_order_class(std::string_view display_name);

// A Workshop mod's installed name (else its id); a local mod's display
// name, else its folder, else "".
std::string mod_display_name(const ProfileEditing& s, const db::OfflineProfileMod& mod);

// The modpacks, leaving out the working copy itself.
std::vector<const db::OfflineProfile*> modpack_candidates(const ProfileEditing& s);

// The number of mods the working copy's modpack gives it (0 unless it is a
// variant whose modpack is stored).
std::int32_t modpack_inherited_count(const ProfileEditing& s);

// The profile with its whole mod list: a variant's modpack's mods, then its
// own local ones and those Workshop ones the modpack lacks.
db::OfflineProfile effective_profile(const ProfileEditing& s, const db::OfflineProfile& profile);

// (Workshop id, name) of each Workshop mod, in list order.
std::vector<std::pair<std::int64_t, std::string>>
workshop_mods_with_names(const ProfileEditing& s, const std::vector<db::OfflineProfileMod>& mods);

// 0 Standalone, 1 Modpack, 2 Variant (any other value is 0).
bool set_kind(ProfileEditing& s, std::int32_t value);
// The modpack by its place among modpack_candidates.
bool set_modpack(ProfileEditing& s, std::int32_t index);
// Page rows; the modpack's rows of a variant don't move.
bool move_mod(ProfileEditing& s, std::int32_t from, std::int32_t to);
bool remove_mod(ProfileEditing& s, std::int32_t row);
// By load-order class, keeping the order within a class.
bool auto_order_mods(ProfileEditing& s);

// The Workshop id of a text the user typed: a number, or a link whose "id"
// parameter holds it. None for 0, for a number past the largest signed
// 64-bit value, and for anything else.
std::optional<std::uint64_t> workshop_id_from_text(std::string_view text);

// Appends the Workshop mod unless the profile has it.
bool add_workshop_mod(ProfileEditing& s, std::uint64_t workshop_id);
// Appends a local mod folder, named after its last component.
bool add_local_mod(ProfileEditing& s, const std::filesystem::path& folder);

bool clear_profile_folder(ProfileEditing& s);
bool set_profile_folder(ProfileEditing& s, const std::filesystem::path& folder);

// Fills the picker with the installed mods the profile doesn't have, by
// name, none chosen, and empties its search.
void open_mod_picker(ProfileEditing& s);
bool pick_row_filter(const PickRow& row, std::string_view search);
// The indices of the rows the search lets through, in order.
std::vector<std::size_t> visible_pick_rows(const ProfileEditing& s);
// Flips the row at that place among the visible rows; false when out of range.
bool toggle_pick_row(ProfileEditing& s, std::int32_t visible_index);
// Appends every chosen row, visible or not, that the profile doesn't have
// yet (the store keeps one entry per Workshop mod).
bool add_picked_mods(ProfileEditing& s);

} // namespace tarnik::app::offline
