/*
 * Turns offline profiles into the JSON text of a .tnk file and back, and lists what an imported
 * profile would add to a launch. Writing goes from build_offline_profile_file to
 * write_offline_profile_file, and reading from read_offline_profile_file to
 * parse_offline_profile_file, which can also be given text directly. The reader bounds size,
 * nesting and counts and cuts long texts, and one refused mod folder refuses the whole file. No
 * state is kept between calls, and problems come back as a sentence to show.
 */
#include "app/src/offline/profile_file.hpp"

#include "app/src/files/chosen_file.hpp"
#include "app/src/files/file_write.hpp"
#include "app/src/share/server_file.hpp"
#include "app/src/share/share_record.hpp"
#include "db/src/servers_text.hpp"
#include "launch/src/command_line.hpp"
#include "rt/src/text.hpp"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <limits>

namespace tarnik::app::offline {

namespace {

using json = nlohmann::json;
using db::OfflineProfile;
using db::OfflineProfileMod;
using db::ProfileKind;

const std::string not_tnk = "not a .tnk file";

// `sortOrder` restarts at 0 on each call and follows the list's order, which is how
// read_profile_mods restores it. An absent path or display name is written as null, which reads
// back as absent.
json mod_entries(const std::vector<OfflineProfileMod>& mods, bool is_base) {
    json out = json::array();
    std::int64_t order = 0;
    for (const auto& m : mods)
        out.push_back({{"isBase", is_base},
                       {"localModDisplayName",
                        m.local_display_name ? json(*m.local_display_name) : json(nullptr)},
                       {"localModPath", m.local_path ? json(*m.local_path) : json(nullptr)},
                       {"sortOrder", order++},
                       {"workshopId", m.workshop_id}});
    return out;
}

// `mods` is passed apart from `p` because a flattened variant is written with its modpack's mods
// as well as its own.
json profile_object(const OfflineProfile& p, bool modpack,
                    const std::vector<OfflineProfileMod>& mods, bool is_base) {
    return {{"branch", std::string(share::branch_word(p.branch))},
            {"extraArgs", p.extra_args},
            {"isDiagnostics", p.is_diagnostics},
            {"mode", modpack ? "template" : "fixed"},
            {"mods", mod_entries(mods, is_base)},
            {"name", p.name}};
}

// The pointer refers into `profiles`, so it lasts only as long as that vector is unchanged.
const OfflineProfile* find_profile(const std::vector<OfflineProfile>& profiles, std::int64_t id) {
    for (const auto& p : profiles)
        if (p.id == id)
            return &p;
    return nullptr;
}

// The member under its first name, else under its second: a first name of
// the wrong type still hides the second.
const json* member(const json& object, const char* first, const char* second = nullptr) {
    if (!object.is_object())
        return nullptr;
    if (auto it = object.find(first); it != object.end())
        return &*it;
    if (second)
        if (auto it = object.find(second); it != object.end())
            return &*it;
    return nullptr;
}

// A missing member and one of the wrong type both give an empty text, so neither stops the file
// from being read.
std::string text_member(const json& object, const char* first, const char* second) {
    const auto* v = member(object, first, second);
    return v && v->is_string() ? v->get<std::string>() : std::string();
}

// Accepts whole JSON numbers only: "12" in quotes and 12.0 both give 0.
std::int64_t whole_member(const json& object, const char* first, const char* second) {
    const auto* v = member(object, first, second);
    if (!v || !v->is_number_integer())
        return 0;
    // The parser keeps non-negative numbers as unsigned, so one above the signed range has to be
    // caught before the cast or it would turn negative.
    if (v->is_number_unsigned()) {
        const auto n = v->get<std::uint64_t>();
        return n > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())
                   ? 0
                   : static_cast<std::int64_t>(n);
    }
    return v->get<std::int64_t>();
}

// Unlike text_member, this keeps an empty text apart from a missing one. read_profile_mods relies
// on that, as having a path at all keeps an entry.
std::optional<std::string> optional_text(const json& object, const char* first,
                                         const char* second) {
    const auto* v = member(object, first, second);
    if (v && v->is_string())
        return v->get<std::string>();
    return std::nullopt;
}

// Covers the ASCII control characters, DEL and the block from U+0080 to U+009F.
bool is_control(char32_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

// DayZ ends a mod at ";", and a control character has no place in a path
// handed to it.
bool folder_refused(std::string_view path) {
    if (path.find(';') != std::string_view::npos)
        return true;
    // Checked by code point, not by byte: the bytes 0x80 to 0x9F also occur inside ordinary
    // letters, such as the second byte of "Å" (C3 85), and a byte test would refuse those.
    const auto points = utf8_code_points(path);
    return std::any_of(points.begin(), points.end(), is_control);
}

// Thrown by checked_mods and caught at the end of parse_offline_profile_file, where its text
// becomes the returned error. It must not be thrown outside that try block.
struct FileRefusal {
    std::string text;
};

// Mods read by the table's rules, within the file's bounds. A folder's
// display name is cut as the store cuts a text from outside; a folder that
// long is refused instead, as cutting it would name another.
std::vector<OfflineProfileMod> checked_mods(const json& object) {
    const auto* mods = member(object, "mods");
    // Counts the entries as they stand in the file, including those read_profile_mods would drop,
    // and does so before any are copied.
    if (mods && mods->is_array() && mods->size() > max_profile_file_mods)
        throw FileRefusal{
            fmt::format("a profile in the file has more than {} mods", max_profile_file_mods)};
    auto out = read_profile_mods(object);
    for (auto& m : out) {
        // The folder is judged before the display name is cut, and one bad folder gives up the
        // file rather than just its mod.
        if (m.local_path && folder_refused(*m.local_path))
            throw FileRefusal{"a local mod folder in the file holds \";\" or a control character"};
        if (m.local_path && m.local_path->size() > db::max_outside_text_bytes)
            throw FileRefusal{fmt::format("a local mod folder in the file is longer than {} bytes",
                                          db::max_outside_text_bytes)};
        if (m.local_display_name)
            m.local_display_name = db::bounded_outside_text(*m.local_display_name);
    }
    return out;
}

} // namespace

// Each character that Windows doesn't allow in a file name becomes an underscore: "PvE: day/night"
// gives "PvE_ day_night.tnk". Other bytes pass unchanged, so UTF-8 names survive.
std::string offline_profile_file_name(std::string_view name) {
    std::string out(name);
    for (char& c : out)
        if (std::string_view("\\/:*?\"<>|").find(c) != std::string_view::npos)
            c = '_';
    return out + ".tnk";
}

// Writes one of three forms: a modpack with the variant as its child, a variant flattened together
// with its modpack's mods, or the profile by itself. `with_modpack` matters only for a variant
// whose modpack is in `profiles`.
ProfileFile build_offline_profile_file(const OfflineProfile& selected,
                                       const std::vector<OfflineProfile>& profiles,
                                       bool with_modpack) {
    // Stays null for a variant whose modpack isn't found; it is then written as a fixed profile
    // with its own mods alone.
    const OfflineProfile* modpack = nullptr;
    if (selected.kind == ProfileKind::Variant && selected.parent_template_id)
        modpack = find_profile(profiles, *selected.parent_template_id);
    json data;
    if (modpack && with_modpack) {
        // The modpack is the file's main profile and its mods are marked as base; the selected
        // variant goes in as the only child, and other variants of the modpack are left out.
        data = profile_object(*modpack, true, modpack->mods, true);
        json child = {{"branch", std::string(share::branch_word(selected.branch))},
                      {"extraArgs", selected.extra_args},
                      {"mods", mod_entries(selected.mods, false)},
                      {"name", selected.name}};
        data["children"] = json::array({std::move(child)});
    } else if (modpack) {
        // Works on a copy, so the stored modpack isn't changed. The demo's profile 2 is written
        // with four mods, its modpack's three at 0 to 2 and its own at 3.
        auto mods = modpack->mods;
        mods.insert(mods.end(), selected.mods.begin(), selected.mods.end());
        data = profile_object(selected, false, mods, false);
    } else {
        data =
            profile_object(selected, selected.kind == ProfileKind::Modpack, selected.mods, false);
    }
    json file = {{"data", std::move(data)}, {"type", "Offline"}, {"version", "1.0"}};
    std::string text;
    try {
        // Strict mode throws on bytes that aren't UTF-8, which leads to the second attempt below.
        text = file.dump(2, ' ', false, json::error_handler_t::strict);
    } catch (const json::exception&) {
        // A name that isn't UTF-8 can't have come from the store's text;
        // shown replaced rather than not at all.
        text = file.dump(2, ' ', false, json::error_handler_t::replace);
    }
    // The file is named after the selected profile even when its modpack is the main one inside.
    return ProfileFile{offline_profile_file_name(selected.name), std::move(text)};
}

std::int64_t parse_branch(std::string_view text) {
    return share::parse_branch_text(text);
}

// Lenient by itself: entries of the wrong shape are skipped without an error. Limits and refusals
// are added by checked_mods.
std::vector<OfflineProfileMod> read_profile_mods(const json& object) {
    struct Read {
        std::int64_t sort_order;
        OfflineProfileMod mod;
    };
    std::vector<Read> kept;
    const auto* mods = member(object, "mods");
    if (mods && mods->is_array()) {
        for (const auto& e : *mods) {
            if (!e.is_object())
                continue;
            Read r;
            r.sort_order = whole_member(e, "sortOrder", "SortOrder");
            r.mod.workshop_id = whole_member(e, "workshopId", "WorkshopId");
            r.mod.local_path = optional_text(e, "localModPath", "LocalModPath");
            r.mod.local_display_name =
                optional_text(e, "localModDisplayName", "LocalModDisplayName");
            // An entry with neither a positive workshop id nor a path names no mod and is dropped.
            if (r.mod.workshop_id > 0 || r.mod.local_path)
                kept.push_back(std::move(r));
        }
    }
    // The stable sort keeps the file's order among equal numbers, so entries without a
    // `sortOrder`, all read as 0, stay as written. Orders 2, 0, 0 give the second, third and first
    // entries.
    std::stable_sort(kept.begin(), kept.end(),
                     [](const Read& a, const Read& b) { return a.sort_order < b.sort_order; });
    std::vector<OfflineProfileMod> out;
    out.reserve(kept.size());
    for (auto& r : kept)
        out.push_back(std::move(r.mod));
    return out;
}

Result<std::vector<OfflineProfile>, std::string> parse_offline_profile_file(std::string_view text) {
    // The cheap checks on the raw text, size and then nesting, come before the parser builds
    // anything from it.
    if (text.size() > max_profile_file_bytes)
        return err(std::string("the file is larger than 5 MiB"));
    if (!share::json_nesting_within(text, share::max_share_nesting))
        return err(not_tnk);
    // With exceptions off, malformed text gives a discarded value, tested next, instead of
    // throwing.
    const json root = json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (root.is_discarded())
        return err(not_tnk);
    // A root that isn't an object gets an empty kind and goes no further than the next check.
    const std::string kind = root.is_object() ? share::share_file_kind(root) : std::string();
    if (!iequals_ascii(kind, "offline"))
        return err(fmt::format("a {} file, not an offline profile", kind));
    const auto data_it = root.find("data");
    if (data_it == root.end())
        return err(std::string("the file has no profile"));
    const json& data = *data_it;

    // Profiles are gathered in `out` but returned only if all of them pass; a refusal in the last
    // variant drops the ones already read.
    try {
        std::vector<OfflineProfile> out;
        OfflineProfile profile;
        const auto* mode = member(data, "mode", "Mode");
        // The mode is compared without regard to ASCII case. Anything but "template", including no
        // mode at all, makes a plain profile.
        profile.kind = mode && mode->is_string() &&
                               to_lower_ascii(mode->get_ref<const std::string&>()) == "template"
                           ? ProfileKind::Modpack
                           : ProfileKind::Plain;
        // Every text is cut as the store cuts a text from outside: a name of
        // megabytes froze the window that laid it out, at every start.
        const auto name = text_member(data, "name", "Name");
        // The trimmed name serves only to find out whether anything is left; the name kept below
        // still has its outer spaces.
        if (trim_unicode_space(name).empty())
            return err(std::string("the profile has no name"));
        profile.name = db::bounded_outside_text(name);
        profile.branch = parse_branch(text_member(data, "branch", "Branch"));
        profile.extra_args = db::bounded_outside_text(text_member(data, "extraArgs", "ExtraArgs"));
        const auto* diagnostics = member(data, "isDiagnostics", "IsDiagnostics");
        // Only a JSON true turns this on; the text "true" or the number 1 leaves it off.
        profile.is_diagnostics =
            diagnostics && diagnostics->is_boolean() && diagnostics->get<bool>();
        profile.mods = checked_mods(data);
        out.push_back(std::move(profile));

        const auto* children = member(data, "children", "Children");
        if (children && children->is_array()) {
            // Checked before the loop, so an overlong list costs no reading of mods. Together with
            // the mod limit it bounds how much one file can add.
            if (children->size() > max_profile_file_children)
                return err(
                    fmt::format("the file has more than {} variants", max_profile_file_children));
            for (const auto& child : *children) {
                // No parent id is set, as the main profile has none yet. The link is the order
                // alone: the first profile in the result is the one these belong to.
                OfflineProfile v;
                v.kind = ProfileKind::Variant;
                v.name = db::bounded_outside_text(text_member(child, "name", "Name"));
                v.branch = parse_branch(text_member(child, "branch", "Branch"));
                v.extra_args =
                    db::bounded_outside_text(text_member(child, "extraArgs", "ExtraArgs"));
                v.mods = checked_mods(child);
                out.push_back(std::move(v));
            }
        }
        return out;
    } catch (FileRefusal& r) {
        return err(std::move(r.text));
    }
}

// Gives the rows in profile order, arguments first and then each local mod folder. Workshop mods
// add none, so a profile with nothing but those yields an empty list.
std::vector<ProfileLaunchValue> profile_launch_values(const std::vector<OfflineProfile>& profiles) {
    std::vector<ProfileLaunchValue> out;
    for (const auto& p : profiles) {
        // Arguments made only of spaces add nothing to a launch and get no row.
        if (!trim_unicode_space(p.extra_args).empty()) {
            ProfileLaunchValue v{p.name, false, p.extra_args, {}, false};
            // The arguments are split as the launch code splits them, so the words are judged as a
            // launch would see them. One refused word marks the whole row, while its text is still
            // shown in full.
            for (auto& word : launch::split_extra_arguments(p.extra_args))
                if (launch::is_launch_owned_word(word))
                    v.refused_words.push_back(std::move(word));
            v.refused = !v.refused_words.empty();
            out.push_back(std::move(v));
        }
        for (const auto& m : p.mods)
            if (m.local_path)
                out.push_back(
                    ProfileLaunchValue{p.name,
                                       true,
                                       *m.local_path,
                                       {},
                                       launch::refuse_mod_folder(*m.local_path).has_value()});
    }
    return out;
}

Result<std::vector<OfflineProfile>, std::string>
read_offline_profile_file(const std::filesystem::path& file) {
    // Reading is bounded by the parser's size limit and by ten seconds, so a huge or stalled file
    // ends in an error.
    auto bytes = read_chosen_file(file, max_profile_file_bytes, std::chrono::seconds(10));
    if (!bytes)
        return err(std::move(bytes).error());
    // Tested before parsing so that a binary file gets this message rather than the one about its
    // format.
    if (!is_valid_utf8(*bytes))
        return err(std::string("not a text file"));
    return parse_offline_profile_file(*bytes);
}

Result<void, std::string> write_offline_profile_file(const std::filesystem::path& file,
                                                     std::string_view text) {
    // 0644 lets the owner write the file and everyone else read it.
    return replace_file(file, text, 0644);
}

} // namespace tarnik::app::offline
