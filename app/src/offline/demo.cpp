// The offline profiles service's demo states for the snapshot run: fixed
// profiles and installed mods, shown without the store.

#include "app/src/offline/profile_file.hpp"
#include "app/src/offline/state.hpp"
#include "rt/src/log.hpp"

namespace tarnik::app {

namespace {

using db::OfflineProfile;
using db::OfflineProfileMod;
using db::ProfileKind;

// Both local fields stay empty, so size_and_state looks the mod up by its id in the installed map
// instead of checking a folder.
OfflineProfileMod workshop(std::int64_t id) {
    return OfflineProfileMod{id, std::nullopt, std::nullopt};
}

// Between them the five profiles cover a modpack, two variants of it, and plain profiles with and
// without mods. Times are set back from `now_ms`, so the ages shown stay the same whenever the
// snapshot runs.
std::vector<OfflineProfile> demo_profiles(std::int64_t now_ms) {
    std::vector<OfflineProfile> out;
    auto add = [&](std::int64_t id, std::string name, ProfileKind kind,
                   std::vector<OfflineProfileMod> mods) -> OfflineProfile& {
        OfflineProfile p;
        p.id = id;
        p.name = std::move(name);
        p.kind = kind;
        p.mods = std::move(mods);
        p.saved_at = now_ms;
        // The reference points into `out` and holds only until the next add, which may move the
        // vector's storage. Finish changing one profile before adding another.
        return out.emplace_back(std::move(p));
    };
    // Three days back is 259,200,000 ms, which profile_row turns into 259200 seconds.
    add(1, "Namalsk survival", ProfileKind::Modpack,
        {workshop(1559212036), workshop(2289456201), workshop(2116151222)})
        .last_launched_at = now_ms - 3 * 86400 * 1000;
    auto& vehicles = add(2, "Namalsk + vehicles", ProfileKind::Variant, {workshop(2291785308)});
    // The parent is named by id. With three mods in profile 1 and one here, this page shows four
    // mod rows, the first three inherited.
    vehicles.parent_template_id = 1;
    vehicles.last_launched_at = now_ms - 90 * 1000;
    auto& hardcore = add(3, "Namalsk hardcore", ProfileKind::Variant, {});
    hardcore.parent_template_id = 1;
    hardcore.extra_args = "-doLogs";
    // The last mod has workshop id 0 and a path, which marks it as a local folder; it shows as
    // missing unless that folder exists where the snapshot runs.
    auto& pve = add(4, "Chernarus PvE", ProfileKind::Plain,
                    {workshop(1559212036), workshop(1564026768),
                     OfflineProfileMod{0, "/home/survivor/DayZ mods/@MyMap", "@MyMap"}});
    pve.is_favourite = true;
    pve.player_name = "Survivor";
    pve.fix_mods_override = 1;
    add(5, "Testing", ProfileKind::Plain, {}).branch = 1;
    return out;
}

// Keyed by workshop id. An id used by a demo profile but absent here would show as missing,
// without a size.
offline::InstalledModMap demo_installed() {
    offline::InstalledModMap m;
    auto add = [&](std::uint64_t id, std::string name, std::uint64_t size) {
        offline::InstalledModInfo info;
        info.name = std::move(name);
        info.size = size;
        m.emplace(id, std::move(info));
    };
    add(1559212036, "Community Framework", 9'400'000);
    add(1564026768, "Community Online Tools", 38'100'000);
    add(2116151222, "DayZ-Expansion-Core", 61'000'000);
    add(2289456201, "Namalsk Island", 2'310'000'000);
    add(1828439124, "VPPAdminTools", 12'700'000);
    add(2545327648, "Dabs Framework", 4'100'000);
    // The id must have been added above, or the index operator would create a nameless entry.
    m[2116151222].out_of_date = true;
    // Known to the mods service, not on this PC.
    offline::InstalledModInfo vehicles;
    // With `installed` false the row reads as missing but still shows a size, taken from
    // `other_size`.
    vehicles.name = "RedFalcon Flight System Heliz";
    vehicles.installed = false;
    vehicles.other_size = 148'000'000;
    m.emplace(2291785308, std::move(vehicles));
    return m;
}

// Opens a copy of the profile, so later edits to `selected` leave the list's entry as it was. An
// id that isn't found leaves the selection unchanged. `edited` is cleared before the posts because
// the page carries it as its unsaved mark.
void show(OfflineState& s, std::int64_t id) {
    for (const auto& p : s.edit.profiles)
        if (p.id == id)
            s.edit.selected = p;
    s.edited = false;
    post_profile_list(s);
    post_profile_page(s);
}

} // namespace

offline::InstalledModMap demo_installed_mods() {
    return demo_installed();
}

// Replaces the edit state, player names and search first, so one demo state leaves nothing behind
// for the next. The account isn't touched, so the page still depends on it. An unknown name
// changes the state too, but posts nothing.
void offline_demo_state(OfflineState& s, const std::string& name) {
    // Without a clock the time is 0 and the launch times turn negative; the ages still come out
    // right, since post_profile_list falls back to 0 as well.
    const std::int64_t now = s.hooks.now_ms ? s.hooks.now_ms() : 0;
    s.fixtures = true;
    s.edit = {};
    s.edit.profiles = demo_profiles(now);
    s.edit.installed = demo_installed();
    s.player_names = {"Survivor", "Night Owl"};
    s.search.clear();
    if (name == "list") {
        show(s, offline_demo_open_profile);
    } else if (name == "none") {
        // A first start: no profile at all.
        s.edit.profiles.clear();
        s.edit.selected.reset();
        s.edited = false;
        post_profile_list(s);
        post_profile_page(s);
    } else if (name == "unsaved") {
        show(s, offline_demo_open_profile);
        // Only the open copy is renamed: the list keeps the stored name while the page shows the
        // edited one, marked unsaved.
        s.edit.selected->name += " (edited)";
        mark_edited(s);
    } else if (name == "modpack") {
        show(s, 1);
    } else if (name == "variant") {
        show(s, 2);
    } else if (name == "picker") {
        show(s, 4);
        // The profile has to be open first, as the picker is filled from the edit state.
        offline::open_mod_picker(s.edit);
        if (!s.edit.pick_rows.empty())
            s.edit.pick_rows.front().chosen = true;
        // Posted after the row is chosen, so the count sent with the rows includes it, and before
        // the picker opens, so it opens on these rows.
        post_pick_rows(s);
        s.window.post([](OfflineWindow& w) { w.picker_opened(); });
    } else if (name == "share-choice") {
        // A variant of a stored modpack is the case in which sharing has two forms: with its
        // modpack, or flattened into one profile.
        show(s, 2);
        s.window.post([](OfflineWindow& w) { w.share_panel_opened(); });
    } else if (name == "import-review") {
        show(s, 4);
        // Gives two review rows, one for the arguments and one for the local folder. The workshop
        // mod gives none.
        OfflineProfile shared;
        shared.name = "A friend's Deer Isle";
        shared.extra_args = "-nosplash -connect=203.0.113.9 -password=x";
        shared.mods = {workshop(1602372402),
                       OfflineProfileMod{0, "/home/friend/mods/@DeerIsle", std::nullopt}};
        // Shown as a file from elsewhere is, without a store to keep it in.
        post_import_review(s, {std::move(shared)});
    } else {
        tarnik::log::get("tarnik::offline")->warn("no offline demo state is named {}", name);
    }
}

} // namespace tarnik::app
