/*
 * Changes the working copy of an offline profile as the page asks, and works out the names, order
 * and inherited mods behind it. The functions share one ProfileEditing: lookups read its stored
 * profiles and installed mods, edits change the working copy in place. A variant's modpack is
 * looked up by id at each use, so page rows are shifted by the inherited count before they index
 * the variant's own mods. The picker goes in steps: open_mod_picker builds the rows,
 * toggle_pick_row marks them through the current search, and add_picked_mods appends the marked
 * ones.
 */
#include "app/src/offline/profile_rules.hpp"

#include "app/src/view/display.hpp"
#include "app/src/view/text_util.hpp"
#include "rt/src/text.hpp"

#include <algorithm>
#include <limits>

namespace tarnik::app::offline {

namespace {

using db::OfflineProfile;
using db::OfflineProfileMod;
using db::ProfileKind;

// The pointer goes into s.profiles and lasts only until that list changes.
const OfflineProfile* find_profile(const ProfileEditing& s, std::int64_t id) {
    for (const auto& p : s.profiles)
        if (p.id == id)
            return &p;
    return nullptr;
}

// The working copy's modpack, when it is a variant of a stored one.
const OfflineProfile* modpack_of(const ProfileEditing& s, const OfflineProfile& p) {
    // A parent id counts only on a variant; one left on another kind inherits nothing.
    if (p.kind != ProfileKind::Variant || !p.parent_template_id)
        return nullptr;
    return find_profile(s, *p.parent_template_id);
}

bool contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

bool ends_with(std::string_view text, std::string_view end) {
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// Optional "+", then only the digits 0 to 9, fitting 64 unsigned bits.
std::optional<std::uint64_t> decimal(std::string_view text) {
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    if (text.empty())
        return std::nullopt;
    std::uint64_t n = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        const auto d = static_cast<std::uint64_t>(c - '0');
        // Tested before multiplying, as unsigned arithmetic would wrap silently. With n at
        // 1844674407370955161 a digit 5 still fits, giving the largest value, while for a digit 6
        // the limit is one less than n and the number is refused.
        if (n > (std::numeric_limits<std::uint64_t>::max() - d) / 10)
            return std::nullopt;
        n = n * 10 + d;
    }
    return n;
}

// The digits of the first whole "id" parameter ("?id=", "&id=" or "id=" at
// the start): the "id=" inside "appid=" is not it.
std::optional<std::uint64_t> id_parameter(std::string_view text) {
    // A rejected hit is passed by searching on from the next character. In "?appid=7&id=55" the
    // first hit follows a "p" and is skipped; the second follows "&" and gives 55.
    for (std::size_t at = text.find("id="); at != std::string_view::npos;
         at = text.find("id=", at + 1)) {
        if (at > 0 && text[at - 1] != '?' && text[at - 1] != '&')
            continue;
        const auto rest = text.substr(at + 3);
        // With digits up to the end of the text the search gives npos, which min turns into the
        // length.
        const auto end = std::min(rest.find_first_not_of("0123456789"), rest.size());
        return decimal(rest.substr(0, end));
    }
    return std::nullopt;
}

std::string path_text(const std::filesystem::path& p) {
    return utf8_lossy(p.native());
}

} // namespace

// The tests run in class order and the first match wins: "Community Framework" also contains
// "framework" but stays 0, and "Framework Bundle" is 1, not 2.
int load_order_class(std::string_view display_name) {
    const auto name = to_lower_unicode(display_name);
    if (name == "cf" || name.starts_with("cf ") || contains(name, "community framework"))
        return 0;
    // " core" counts only at the end and with its space, so "Foo Core" is 1 while "Foo Core
    // Extras" and "Score" fall through to 3.
    if (contains(name, "framework") || contains(name, "community online tools") ||
        contains(name, "-core") || ends_with(name, " core"))
        return 1;
    if (contains(name, "bundle") || contains(name, "licensed"))
        return 2;
    return 3;
}

std::string mod_display_name(const ProfileEditing& s, const OfflineProfileMod& mod) {
    if (mod.workshop_id != 0) {
        // A negative id is looked up as 0 instead of wrapping to a huge unsigned key.
        const auto id = static_cast<std::uint64_t>(std::max<std::int64_t>(mod.workshop_id, 0));
        if (auto it = s.installed.find(id); it != s.installed.end())
            return it->second.name;
        return std::to_string(mod.workshop_id);
    }
    if (mod.local_display_name)
        return *mod.local_display_name;
    return mod.local_path.value_or(std::string());
}

std::vector<const OfflineProfile*> modpack_candidates(const ProfileEditing& s) {
    std::vector<const OfflineProfile*> out;
    // The stored record of a modpack being turned into a variant is still a modpack, so without
    // the id test it could become its own parent.
    for (const auto& p : s.profiles)
        if (p.kind == ProfileKind::Modpack && !(s.selected && p.id == s.selected->id))
            out.push_back(&p);
    return out;
}

std::int32_t modpack_inherited_count(const ProfileEditing& s) {
    if (!s.selected)
        return 0;
    const auto* modpack = modpack_of(s, *s.selected);
    if (!modpack || modpack->mods.size() > static_cast<std::size_t>(INT32_MAX))
        return 0;
    return static_cast<std::int32_t>(modpack->mods.size());
}

// Works on a copy. A modpack with mods 10 and 20 and a variant with 20, 30 and a local folder give
// 10, 20, 30, folder: a shared mod keeps the modpack's place.
OfflineProfile effective_profile(const ProfileEditing& s, const OfflineProfile& profile) {
    OfflineProfile out = profile;
    const auto* modpack = modpack_of(s, profile);
    if (!modpack)
        return out;
    out.mods = modpack->mods;
    for (const auto& m : profile.mods) {
        // Local mods have Workshop id 0, so without the first test one local mod in the modpack
        // would hide every local mod of the variant.
        const bool inherited =
            m.workshop_id != 0 &&
            std::any_of(modpack->mods.begin(), modpack->mods.end(),
                        [&](const OfflineProfileMod& p) { return p.workshop_id == m.workshop_id; });
        if (!inherited)
            out.mods.push_back(m);
    }
    return out;
}

std::vector<std::pair<std::int64_t, std::string>>
workshop_mods_with_names(const ProfileEditing& s, const std::vector<OfflineProfileMod>& mods) {
    std::vector<std::pair<std::int64_t, std::string>> out;
    for (const auto& m : mods)
        if (m.workshop_id > 0)
            out.emplace_back(m.workshop_id, mod_display_name(s, m));
    return out;
}

bool set_kind(ProfileEditing& s, std::int32_t value) {
    if (!s.selected)
        return false;
    auto& p = *s.selected;
    if (value == 2) {
        p.kind = ProfileKind::Variant;
        // A parent id already set is kept; otherwise the first modpack is taken, and with none to
        // follow the profile becomes a plain one.
        if (!p.parent_template_id) {
            const auto candidates = modpack_candidates(s);
            if (candidates.empty())
                p.kind = ProfileKind::Plain;
            else
                p.parent_template_id = candidates.front()->id;
        }
        return true;
    }
    if (p.kind == ProfileKind::Variant) {
        // It stops following its modpack and keeps the modpack's mods.
        if (modpack_of(s, p))
            p.mods = effective_profile(s, p).mods;
        // Has to follow the merge above: effective_profile finds the modpack through this link and
        // would otherwise return just the variant's own mods.
        p.parent_template_id.reset();
    }
    p.kind = value == 1 ? ProfileKind::Modpack : ProfileKind::Plain;
    return true;
}

bool set_modpack(ProfileEditing& s, std::int32_t index) {
    if (!s.selected)
        return false;
    const auto candidates = modpack_candidates(s);
    if (index >= 0 && static_cast<std::size_t>(index) < candidates.size())
        s.selected->parent_template_id = candidates[static_cast<std::size_t>(index)]->id;
    return true;
}

bool move_mod(ProfileEditing& s, std::int32_t from, std::int32_t to) {
    if (!s.selected)
        return false;
    auto& mods = s.selected->mods;
    const std::int64_t k = modpack_inherited_count(s);
    const std::int64_t n = static_cast<std::int64_t>(mods.size());
    const std::int64_t own = std::int64_t{from} - k;
    // The modpack's rows give a negative place here, so they stay put.
    if (own < 0 || own >= n)
        return true;
    auto entry = std::move(mods[static_cast<std::size_t>(own)]);
    mods.erase(mods.begin() + own);
    // After the erase n - 1 is the end of the list, still a valid place to insert. With 2
    // inherited mods and own mods A, B, C, moving row 2 to row 4 takes A out and puts it at place
    // 2: B, C, A. A target among the modpack's rows becomes 0.
    const std::int64_t place = std::clamp<std::int64_t>(std::int64_t{to} - k, 0, n - 1);
    mods.insert(mods.begin() + place, std::move(entry));
    return true;
}

bool remove_mod(ProfileEditing& s, std::int32_t row) {
    if (!s.selected)
        return false;
    auto& mods = s.selected->mods;
    const std::int64_t own = std::int64_t{row} - modpack_inherited_count(s);
    if (own >= 0 && own < static_cast<std::int64_t>(mods.size()))
        mods.erase(mods.begin() + own);
    return true;
}

bool auto_order_mods(ProfileEditing& s) {
    if (!s.selected)
        return false;
    auto& mods = s.selected->mods;
    std::vector<std::pair<int, OfflineProfileMod>> classed;
    classed.reserve(mods.size());
    // std::move only makes a reference; the mod is moved inside emplace_back, after its name has
    // been read for the class.
    for (auto& m : mods)
        classed.emplace_back(load_order_class(mod_display_name(s, m)), std::move(m));
    // Sorts the working copy's own mods; a variant's inherited ones stay in front of them.
    std::stable_sort(classed.begin(), classed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    mods.clear();
    for (auto& [cls, m] : classed)
        mods.push_back(std::move(m));
    return true;
}

std::optional<std::uint64_t> workshop_id_from_text(std::string_view text) {
    text = trim_unicode_space(text);
    // The whole text is tried as a number first, and only then searched as a link.
    auto id = decimal(text);
    if (!id)
        id = id_parameter(text);
    // The store's ids are signed 64-bit: a larger number is no Workshop id.
    if (!id || *id == 0 || *id > static_cast<std::uint64_t>(INT64_MAX))
        return std::nullopt;
    return id;
}

bool add_workshop_mod(ProfileEditing& s, std::uint64_t workshop_id) {
    if (!s.selected)
        return false;
    auto& mods = s.selected->mods;
    // The value survives the cast as long as it is at most INT64_MAX, which workshop_id_from_text
    // ensures.
    const auto id = static_cast<std::int64_t>(workshop_id);
    // Looks at the profile's own mods alone; one that the modpack has too is left out later by
    // effective_profile.
    if (std::none_of(mods.begin(), mods.end(),
                     [&](const OfflineProfileMod& m) { return m.workshop_id == id; }))
        mods.push_back(OfflineProfileMod{id, std::nullopt, std::nullopt});
    return true;
}

bool add_local_mod(ProfileEditing& s, const std::filesystem::path& folder) {
    if (!s.selected)
        return false;
    OfflineProfileMod mod;
    mod.local_path = path_text(folder);
    // A root or a path ending in a separator has no last component; the mod then shows its path as
    // its name.
    if (const auto name = folder.filename(); !name.empty())
        mod.local_display_name = path_text(name);
    s.selected->mods.push_back(std::move(mod));
    return true;
}

bool clear_profile_folder(ProfileEditing& s) {
    if (!s.selected)
        return false;
    s.selected->profile_path.reset();
    return true;
}

bool set_profile_folder(ProfileEditing& s, const std::filesystem::path& folder) {
    if (!s.selected)
        return false;
    s.selected->profile_path = path_text(folder);
    return true;
}

void open_mod_picker(ProfileEditing& s) {
    std::vector<std::int64_t> left_out;
    if (s.selected)
        for (const auto& m : s.selected->mods)
            left_out.push_back(m.workshop_id);
    std::vector<std::pair<std::string, PickRow>> rows;
    for (const auto& [id, mod] : s.installed) {
        // Ids are unsigned in the map and signed in a profile; one too large is capped instead of
        // turning negative.
        const auto signed_id = static_cast<std::int64_t>(std::min<std::uint64_t>(id, INT64_MAX));
        if (!mod.installed ||
            std::find(left_out.begin(), left_out.end(), signed_id) != left_out.end())
            continue;
        rows.emplace_back(to_lower_unicode(mod.name),
                          PickRow{mod.name, format_byte_size(mod.size), signed_id, false});
    }
    // The lowercase keys make the order ignore case; equal names stay in the map's order, by
    // ascending id.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    s.pick_rows.clear();
    for (auto& [key, row] : rows)
        s.pick_rows.push_back(std::move(row));
    s.pick_search.clear();
}

bool pick_row_filter(const PickRow& row, std::string_view search) {
    if (search.empty())
        return true;
    // Both tests look for a part: "34" lets through the id 12345 as well as a name containing it.
    const auto needle = to_lower_unicode(search);
    return contains(to_lower_unicode(row.name), needle) ||
           contains(std::to_string(row.workshop_id), search);
}

std::vector<std::size_t> visible_pick_rows(const ProfileEditing& s) {
    std::vector<std::size_t> out;
    for (std::size_t i = 0; i < s.pick_rows.size(); ++i)
        if (pick_row_filter(s.pick_rows[i], s.pick_search))
            out.push_back(i);
    return out;
}

bool toggle_pick_row(ProfileEditing& s, std::int32_t visible_index) {
    // The index counts the rows of the present search: with rows 1 and 4 visible, index 1 flips
    // row 4. The mark stays when a later search hides the row.
    const auto visible = visible_pick_rows(s);
    if (visible_index < 0 || static_cast<std::size_t>(visible_index) >= visible.size())
        return false;
    auto& row = s.pick_rows[visible[static_cast<std::size_t>(visible_index)]];
    row.chosen = !row.chosen;
    return true;
}

bool add_picked_mods(ProfileEditing& s) {
    if (!s.selected)
        return false;
    auto& mods = s.selected->mods;
    for (const auto& row : s.pick_rows) {
        if (!row.chosen || row.workshop_id <= 0)
            continue;
        // Tests the list as it grows, so two chosen rows with the same id add one entry.
        if (std::none_of(mods.begin(), mods.end(), [&](const OfflineProfileMod& m) {
                return m.workshop_id == row.workshop_id;
            }))
            mods.push_back(OfflineProfileMod{row.workshop_id, std::nullopt, std::nullopt});
    }
    return true;
}

} // namespace tarnik::app::offline
