// What the offline profiles service posts: the profile list, the page of
// the open profile with its mod rows, and the mod picker's rows.

#include "app/src/offline/profile_file.hpp"
#include "app/src/offline/state.hpp"
#include "app/src/view/display.hpp"
#include "app/src/view/text_util.hpp"
#include "launch/src/profile_folder.hpp"

#include <algorithm>
#include <limits>
#include <system_error>

namespace tarnik::app {

namespace {

using db::OfflineProfile;
using db::ProfileKind;

// A number that doesn't fit becomes 0 rather than wrapping round to some other number: 2147483648
// gives 0, not a negative id.
std::int32_t fit32(std::int64_t n) {
    return n >= std::numeric_limits<std::int32_t>::min() &&
                   n <= std::numeric_limits<std::int32_t>::max()
               ? static_cast<std::int32_t>(n)
               : 0;
}

// As fit32, for sizes: a count too large for the window's type is shown as 0.
std::int32_t count32(std::size_t n) {
    return n > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())
               ? 0
               : static_cast<std::int32_t>(n);
}

// The account's DayZ profile folder as a launch finds it: its own choice,
// or its folder under Profiles when it made none (the store keeps no text
// then). A choice that can't be a folder is shown as it is stored.
std::string offline_account_folder(const OfflineState& s) {
    // The account must be set: page_of checks it before calling.
    auto folder = launch::resolve_profile_folder(s.profiles_folder, {s.account->profile_path},
                                                 s.account->steam_id);
    if (folder)
        return folder->string();
    return s.account->profile_path.value_or(std::string());
}

// `search` must already be lower-cased, which post_profile_list does once for the whole list. An
// empty search matches every profile.
bool name_matches(const OfflineProfile& p, const std::string& search) {
    return search.empty() || to_lower_unicode(p.name).find(search) != std::string::npos;
}

// `shown` is the open profile's stored id, 0 while none or a new one is open.
ui::ProfileListRowView profile_row(const OfflineProfile& p, std::int64_t shown,
                                   std::int64_t now_ms) {
    ui::ProfileListRowView r;
    r.name = p.name;
    r.section = static_cast<std::int32_t>(ui::ProfileSection::Profile);
    // The row's id may be 0 for a large stored id; the full id travels in the separate list that
    // post_profile_list sends with the rows.
    r.id = fit32(p.id);
    r.kind = static_cast<std::int32_t>(p.kind);
    if (p.last_launched_at) {
        // A launch time later than now, as after the clock was set back, counts as 0 seconds ago.
        // The age is then capped to fit: 90,000 ms gives 90, and an absurdly old time gives the
        // largest value. A profile never launched keeps the row's default.
        const std::int64_t ago = std::max<std::int64_t>(now_ms - *p.last_launched_at, 0) / 1000;
        r.last_launched = static_cast<std::int32_t>(std::min<std::int64_t>(ago, ui::saturated_s32));
    }
    r.mod_count = count32(p.mods.size());
    r.favourite = p.is_favourite;
    // The check for 0 keeps an unstored profile from matching `shown`, which is also 0 when
    // nothing stored is open.
    r.selected = p.id != 0 && p.id == shown;
    return r;
}

// A heading carries just its section; its other fields keep their defaults.
ui::ProfileListRowView head_row(ui::ProfileSection section) {
    ui::ProfileListRowView r;
    r.section = static_cast<std::int32_t>(section);
    return r;
}

// Favourites first, then by name lower-cased byte by byte; the store's
// order among equal keys.
std::vector<const OfflineProfile*> row_order(const std::vector<OfflineProfile>& profiles) {
    // Each name is lower-cased once here, not again at every comparison of the sort.
    std::vector<std::pair<std::string, const OfflineProfile*>> keyed;
    keyed.reserve(profiles.size());
    for (const auto& p : profiles)
        keyed.emplace_back(to_lower_unicode(p.name), &p);
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
        if (a.second->is_favourite != b.second->is_favourite)
            return a.second->is_favourite;
        return a.first < b.first;
    });
    std::vector<const OfflineProfile*> out;
    out.reserve(keyed.size());
    for (const auto& [key, p] : keyed)
        out.push_back(p);
    return out;
}

// A mod's size and state on this PC.
void size_and_state(const OfflineState& s, const db::OfflineProfileMod& m,
                    ui::ProfileModRowView& row) {
    using State = ui::OfflineModState;
    // Workshop id 0 means a local folder. It gets no size, and its state comes from the disk at
    // the time of the post. The error code form makes an unreadable path count as missing instead
    // of throwing.
    if (m.workshop_id == 0) {
        std::error_code ec;
        const bool there = m.local_path && std::filesystem::is_directory(*m.local_path, ec);
        row.state = static_cast<std::int32_t>(there ? State::Installed : State::Missing);
        return;
    }
    // The map's keys are unsigned, so a negative id is brought to 0 before the cast; cast as it
    // is, it would become a huge id.
    const auto id = static_cast<std::uint64_t>(std::max<std::int64_t>(m.workshop_id, 0));
    const auto it = s.edit.installed.find(id);
    if (it == s.edit.installed.end()) {
        row.state = static_cast<std::int32_t>(State::Missing);
        return;
    }
    const auto& mod = it->second;
    // The service knows the mod though it isn't on this PC, so the size shown is `other_size`.
    if (!mod.installed) {
        row.size = format_byte_size(mod.other_size);
        row.state = static_cast<std::int32_t>(State::Missing);
        return;
    }
    row.size = format_byte_size(mod.size);
    // Out of date wins over not checked when both are set; Installed is what remains when neither
    // is.
    row.state = static_cast<std::int32_t>(mod.out_of_date   ? State::OutOfDate
                                          : mod.not_checked ? State::NotChecked
                                                            : State::Installed);
}

// An inherited mod is labelled as coming from the modpack whether it is a workshop mod or a local
// folder; the state is worked out the same way for both.
ui::ProfileModRowView mod_row(const OfflineState& s, const db::OfflineProfileMod& m,
                              bool inherited) {
    ui::ProfileModRowView row;
    row.name = offline::mod_display_name(s.edit, m);
    row.source =
        static_cast<std::int32_t>(inherited            ? ui::OfflineModSource::FromModpack
                                  : m.workshop_id != 0 ? ui::OfflineModSource::Workshop
                                                       : ui::OfflineModSource::LocalFolder);
    row.inherited = inherited;
    size_and_state(s, m, row);
    return row;
}

// Builds the whole page anew from the open copy `p` and the shared state, so each post replaces
// everything the window shows and no field has to be updated on its own.
OfflinePage page_of(const OfflineState& s, const OfflineProfile& p) {
    OfflinePage page;
    page.id = std::max<std::int64_t>(p.id, 0);
    page.name = p.name;
    page.kind = static_cast<ui::ProfileKind>(p.kind);
    // `parent_index` is a place in this same list, so names and index must come from one call. It
    // keeps its default when the parent isn't a candidate.
    const auto candidates = offline::modpack_candidates(s.edit);
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        page.modpack_names.push_back(candidates[i]->name);
        if (p.parent_template_id && candidates[i]->id == *p.parent_template_id)
            page.parent_index = static_cast<std::int32_t>(i);
    }
    // Searched for among all profiles, not just the candidates, so the parent's name and mods are
    // found even when it can't be picked.
    const OfflineProfile* parent = nullptr;
    if (p.parent_template_id)
        for (const auto& q : s.edit.profiles)
            if (q.id == *p.parent_template_id)
                parent = &q;
    if (parent)
        page.parent_name = parent->name;
    // The modpack's mods come before the variant's own, the order build_offline_profile_file also
    // uses when it flattens a variant.
    if (p.kind == ProfileKind::Variant && parent)
        for (const auto& m : parent->mods)
            page.mods.push_back(mod_row(s, m, true));
    for (const auto& m : p.mods)
        page.mods.push_back(mod_row(s, m, false));
    // A stored branch outside 0 to 2 goes to the nearest end before the cast: 7 becomes 2 and -1
    // becomes 0.
    page.branch = static_cast<ui::GameBranch>(std::clamp<std::int64_t>(p.branch, 0, 2));
    page.diagnostics = p.is_diagnostics;
    page.extra_args = p.extra_args;
    page.player_names = s.player_names;
    // Index 0 stands for the account's default name, so the list's first name is 1. In the demo,
    // "Survivor" is first and gives 1. A stored name that is no longer in the list leaves the
    // default index.
    if (p.player_name) {
        const auto it = std::find(s.player_names.begin(), s.player_names.end(), *p.player_name);
        if (it != s.player_names.end())
            page.player_name_index =
                count32(static_cast<std::size_t>(it - s.player_names.begin()) + 1);
    }
    page.default_player_name =
        s.account && s.account->default_name && !s.account->default_name->empty()
            ? *s.account->default_name
            : std::string("Survivor");
    // Tells a folder of the profile's own from the account's. Both paths are sent, so the window
    // has the account's folder even while the profile uses another. Without an account that path
    // stays at its default.
    page.own_profile_folder = p.profile_path.has_value();
    if (s.account)
        page.account_profile_folder = offline_account_folder(s);
    if (p.profile_path)
        page.profile_folder = *p.profile_path;
    else
        page.profile_folder = page.account_profile_folder;
    if (p.fix_mods_override) {
        // The launch's behaviours 0, 1 and 2 are the choices Ask, Auto and Skip.
        switch (*p.fix_mods_override) {
        case 0:
            page.fix_mods = ui::FixModsChoice::Ask;
            break;
        case 1:
            page.fix_mods = ui::FixModsChoice::Auto;
            break;
        case 2:
            page.fix_mods = ui::FixModsChoice::Skip;
            break;
        // An unknown stored number is shown as if no override were set.
        default:
            break;
        }
    }
    // No override leaves the page's default choice, which is a different case from an override
    // that says off.
    if (p.auto_launch_override)
        page.auto_launch =
            *p.auto_launch_override ? ui::AutoLaunchChoice::On : ui::AutoLaunchChoice::Off;
    page.overlay_on = p.overlay.value_or(false);
    page.unsaved = s.edited;
    page.never_stored = p.id <= 0;
    return page;
}

} // namespace

// Builds the list in two groups: modpacks, each followed by its variants, then the rest. Call it
// after a change to the profiles, the search or the selection, since the rows are built from all
// three.
void post_profile_list(OfflineState& s) {
    const std::string search = to_lower_unicode(s.search);
    const std::int64_t shown = s.edit.selected ? s.edit.selected->id : 0;
    const std::int64_t now = s.hooks.now_ms ? s.hooks.now_ms() : 0;
    const auto ordered = row_order(s.edit.profiles);
    // Tells whether a variant's parent still exists; used below to find variants left without one.
    auto is_stored = [&](std::int64_t id) {
        return std::any_of(s.edit.profiles.begin(), s.edit.profiles.end(),
                           [&](const OfflineProfile& p) { return p.id == id; });
    };

    std::vector<const OfflineProfile*> modpacks;
    for (const auto* m : ordered) {
        if (m->kind != ProfileKind::Modpack)
            continue;
        std::vector<const OfflineProfile*> variants;
        bool any_variant = false;
        // The variants are collected before the modpack is judged, because one matching variant
        // keeps its modpack in the list. Searching "vehicles" in the demo gives Namalsk survival
        // with Namalsk + vehicles under it; searching "survival" gives the modpack alone.
        for (const auto* v : ordered)
            if (v->kind == ProfileKind::Variant && v->parent_template_id == m->id &&
                name_matches(*v, search)) {
                variants.push_back(v);
                any_variant = true;
            }
        if (!name_matches(*m, search) && !any_variant)
            continue;
        modpacks.push_back(m);
        modpacks.insert(modpacks.end(), variants.begin(), variants.end());
    }
    std::vector<const OfflineProfile*> others;
    for (const auto* p : ordered) {
        // A variant with no parent id, or whose parent is no longer stored, is listed here; the
        // loop above places variants only under a modpack that exists.
        const bool other = p->kind == ProfileKind::Plain ||
                           (p->kind == ProfileKind::Variant &&
                            !(p->parent_template_id && is_stored(*p->parent_template_id)));
        if (other && name_matches(*p, search))
            others.push_back(p);
    }

    // `rows` and `ids` run in step, one id for each row and 0 for a heading. Push to both or
    // neither, or a row would stand for the wrong profile. The two extra places are for the
    // headings.
    std::vector<ui::ProfileListRowView> rows;
    std::vector<std::int64_t> ids;
    rows.reserve(modpacks.size() + others.size() + 2);
    ids.reserve(rows.capacity());
    auto group = [&](ui::ProfileSection head, const std::vector<const OfflineProfile*>& members) {
        // A group with no members gets no heading either.
        if (members.empty())
            return;
        rows.push_back(head_row(head));
        ids.push_back(0);
        for (const auto* p : members) {
            rows.push_back(profile_row(*p, shown, now));
            ids.push_back(p->id);
        }
    };
    group(ui::ProfileSection::ModpacksHead, modpacks);
    group(ui::ProfileSection::OthersHead, others);
    // Counts all stored profiles, whatever the search hides, so an empty result can be told from
    // having no profiles.
    const std::int32_t count = count32(s.edit.profiles.size());
    s.window.post([rows = std::move(rows), ids = std::move(ids), count](OfflineWindow& w) mutable {
        w.profile_list(std::move(rows), std::move(ids), count);
    });
}

// With nothing open the window is told so explicitly; otherwise it would keep showing the last
// page.
void post_profile_page(OfflineState& s) {
    if (!s.edit.selected) {
        s.window.post([](OfflineWindow& w) { w.no_page(); });
        return;
    }
    auto page = page_of(s, *s.edit.selected);
    s.window.post([page = std::move(page)](OfflineWindow& w) mutable { w.page(std::move(page)); });
}

// The flag is set before the post, since page_of copies it. The list isn't posted again: it shows
// the stored profiles, which an edit doesn't change until it is saved.
void mark_edited(OfflineState& s) {
    s.edited = true;
    post_profile_page(s);
}

void post_pick_rows(OfflineState& s) {
    std::vector<ui::PickerModRowView> rows;
    // The search narrows the rows that are sent, but the count below covers all of them, so mods
    // chosen earlier still count while hidden.
    for (auto i : offline::visible_pick_rows(s.edit)) {
        const auto& r = s.edit.pick_rows[i];
        // The id goes as text because workshop ids can exceed a signed 32-bit number, as
        // 2545327648 does.
        rows.push_back({std::to_string(r.workshop_id), r.name, r.size, r.chosen});
    }
    const auto chosen = std::count_if(s.edit.pick_rows.begin(), s.edit.pick_rows.end(),
                                      [](const offline::PickRow& r) { return r.chosen; });
    const std::int32_t count = count32(static_cast<std::size_t>(chosen));
    s.window.post([rows = std::move(rows), count](OfflineWindow& w) mutable {
        w.picker(std::move(rows), count);
    });
}

// Shows what an import would pass to a launch before it is accepted. It posts only and doesn't
// keep the profiles.
void post_import_review(OfflineState& s, const std::vector<db::OfflineProfile>& profiles) {
    std::vector<ui::LaunchValueRowView> rows;
    for (const auto& v : offline::profile_launch_values(profiles)) {
        ui::LaunchValueRowView row;
        row.owner = v.profile;
        row.text = v.text;
        // Joins the refused words with single spaces, none before the first.
        for (const auto& word : v.refused_words)
            row.refused_words += (row.refused_words.empty() ? "" : " ") + word;
        row.kind = static_cast<std::int32_t>(v.mod_folder ? ui::LaunchValueKind::LocalModFolder
                                                          : ui::LaunchValueKind::ProfileArguments);
        row.refused = v.refused;
        rows.push_back(std::move(row));
    }
    // The review is titled by the first profile, which is the file's own; its variants follow it.
    // An empty list gives an empty title.
    std::string name = profiles.empty() ? std::string() : profiles.front().name;
    s.window.post([name = std::move(name), rows = std::move(rows)](OfflineWindow& w) mutable {
        w.import_review(std::move(name), std::move(rows));
    });
}

} // namespace tarnik::app
