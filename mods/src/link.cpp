/*
 * Builds and cleans the folders of symbolic links through which DayZ finds its mods, and turns
 * those links into the "-mod=" argument. run_link_job is the path for a launch: it refreshes the
 * links of the installed mods, then sets up the launch folder, whose LaunchLinks result
 * mod_argument_within renders and measures. Titles become file names that are unique without
 * regard to case, in the order of the mods. Removal goes through remove_mod_link, which refuses
 * real files and folders, so what isn't a link stays where it is.
 */
#include "mods/src/link.hpp"

#include "mods/src/steam_files.hpp"
#include "rt/src/last_error.hpp"
#include "rt/src/log.hpp"
#include "rt/src/text.hpp"
#include "rt/src/utf8_append.hpp"

#include <fmt/format.h>

#include <cerrno>
#include <cstring>
#include <cwctype>
#include <locale.h>
#include <set>
#include <system_error>
#include <unistd.h>
#include <wctype.h>

namespace tarnik::mods {

using rt::last_error;

namespace fs = std::filesystem;

namespace {

const std::shared_ptr<spdlog::logger>& link_log() {
    static const auto log = tarnik::log::get("tarnik_mods::link");
    return log;
}

// Text for messages, keys and the argument; calls to the file system use the path itself, as this
// conversion may lose bytes that aren't valid UTF-8.
std::string text_of(const fs::path& p) {
    return utf8_lossy(p.native());
}

// Bytes that one character takes in UTF-8: U+00E9 takes 2 and U+20AC takes 3.
std::size_t utf8_length(char32_t c) {
    return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
}

// The C library's Unicode tables, whatever locale the program runs in.
locale_t unicode_locale() {
    // Made once and kept for the whole run. When the system lacks this locale the result is null,
    // and callers then handle ASCII letters only.
    static const locale_t l = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t(0));
    return l;
}

char32_t lower_one(char32_t c) {
    if (c < 0x80)
        return (c >= 'A' && c <= 'Z') ? c + 32 : c;
    if (const locale_t l = unicode_locale())
        return static_cast<char32_t>(towlower_l(static_cast<wint_t>(c), l));
    return c;
}

bool is_cased(char32_t c) {
    if (c < 0x80)
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    const locale_t l = unicode_locale();
    if (!l)
        return false;
    const auto w = static_cast<wint_t>(c);
    // The two conversions catch letters that have another case but belong to neither the upper nor
    // the lower class.
    return iswupper_l(w, l) || iswlower_l(w, l) || towlower_l(w, l) != w || towupper_l(w, l) != w;
}

// Marks and the apostrophe-like characters that a word may hold without
// ending it (enough of Unicode's Case_Ignorable for the final sigma).
bool is_case_ignorable(char32_t c) {
    return c == '\'' || c == 0x2019 || c == 0xB7 || c == 0x2E || c == 0x3A ||
           (c >= 0x300 && c <= 0x36F) || (c >= 0x483 && c <= 0x489) ||
           (c >= 0x1AB0 && c <= 0x1AFF) || (c >= 0x1DC0 && c <= 0x1DFF) ||
           (c >= 0x20D0 && c <= 0x20FF) || (c >= 0xFE20 && c <= 0xFE2F);
}

// Control characters and those that Windows doesn't allow in file names; mod_link_name turns each
// into "_".
bool is_name_bad(char32_t c) {
    if (c < 0x20 || (c >= 0x7F && c <= 0x9F))
        return true;
    switch (c) {
    case '"':
    case '*':
    case '/':
    case ':':
    case '<':
    case '>':
    case '?':
    case '\\':
    case '|':
    // ";" separates the paths of the "-mod=" argument.
    case ';':
        return true;
    default:
        return false;
    }
}

// Windows drops dots and blanks at the end of a name, so a link name that kept them might not be
// found under it.
void trim_dots_and_blanks(std::u32string& s) {
    while (!s.empty() && (s.back() == U'.' || s.back() == U' '))
        s.pop_back();
}

std::u32string trim_space(std::u32string_view s) {
    std::size_t b = 0;
    std::size_t e = s.size();
    while (b < e && is_unicode_space(s[b]))
        ++b;
    while (e > b && is_unicode_space(s[e - 1]))
        --e;
    return std::u32string(s.substr(b, e - b));
}

// Sees the entry itself, so a dangling link counts as existing and its name as occupied.
bool exists_no_follow(const fs::path& p) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(p, ec));
}

// Follows links: true for a link to a folder, false for a dangling one or one to a file.
bool leads_to_folder(const fs::path& p) {
    std::error_code ec;
    return fs::is_directory(p, ec);
}

// Creates a link folder, refusing one that is itself a link: links made or
// removed in it would land wherever it points.
LinkResult<void> make_link_folder(const fs::path& folder) {
    if (is_mod_link(folder))
        return err(ModLinkError::not_a_link(folder));
    std::error_code ec;
    // Parents are created as needed, and a folder that already exists is no error.
    fs::create_directories(folder, ec);
    if (ec)
        return err(ModLinkError::link_failed(folder, ec.message()));
    return {};
}

// The folder's entries, or LinkFailed with the folder.
LinkResult<std::vector<fs::path>> list_entries(const fs::path& folder) {
    // The listing is finished before it is returned, so callers can remove entries while they walk
    // it without disturbing the directory iterator.
    std::vector<fs::path> out;
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec)
        return err(ModLinkError::link_failed(folder, ec.message()));
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec)
            return err(ModLinkError::link_failed(folder, ec.message()));
        out.push_back(it->path());
    }
    // A failed increment turns the iterator into the end one, so the loop stops before its own
    // check runs. Without this test a partial listing would pass for a full one.
    if (ec)
        return err(ModLinkError::link_failed(folder, ec.message()));
    return out;
}

// Steam's Workshop item folders end in workshop/content/221100/<id>, in any
// letter case.
bool looks_like_workshop_item(const fs::path& target) {
    std::vector<std::string> parts;
    for (const auto& c : target)
        parts.push_back(text_of(c));
    // A trailing separator shows as an empty last part, which would otherwise be taken for the id.
    while (!parts.empty() && parts.back().empty())
        parts.pop_back();
    if (parts.size() < 4)
        return false;
    const auto n = parts.size();
    const auto& id = parts[n - 1];
    if (id.empty() || id.find_first_not_of("0123456789") != std::string::npos)
        return false;
    return unicode_lower(parts[n - 2]) == "221100" && unicode_lower(parts[n - 3]) == "content" &&
           unicode_lower(parts[n - 4]) == "workshop";
}

// names[i] belongs to mods[i], so both lists must have the same order and length. The first
// failure ends the work, and links made before it stay.
LinkResult<LaunchLinks> link_into(const fs::path& game_folder, const fs::path& folder,
                                  const std::vector<ModToLink>& mods,
                                  const std::vector<std::string>& names) {
    LaunchLinks out;
    out.game_folder = game_folder;
    for (std::size_t i = 0; i < mods.size(); ++i) {
        const auto& m = mods[i];
        if (!m.folder)
            return err(ModLinkError::folder_missing(not_installed_folder(m.workshop_id)));
        // A symbolic link can be made to a target that doesn't exist, so the folder is checked
        // first.
        if (!leads_to_folder(*m.folder))
            return err(ModLinkError::folder_missing(*m.folder));
        const fs::path link = folder / names[i];
        if (auto r = ensure_mod_link(link, *m.folder); !r)
            return err(std::move(r).error());
        out.links.push_back(LinkedMod{names[i], link, m.workshop_id});
    }
    return out;
}

} // namespace

// This and the next three set only the fields their kind uses, which are the ones display() reads
// for it.
ModLinkError ModLinkError::not_a_link(fs::path p) {
    ModLinkError e;
    e.kind = Kind::NotALink;
    e.path = std::move(p);
    return e;
}

ModLinkError ModLinkError::folder_missing(fs::path p) {
    ModLinkError e;
    e.kind = Kind::FolderMissing;
    e.path = std::move(p);
    return e;
}

ModLinkError ModLinkError::link_failed(fs::path p, std::string error) {
    ModLinkError e;
    e.kind = Kind::LinkFailed;
    e.path = std::move(p);
    e.error = std::move(error);
    return e;
}

ModLinkError ModLinkError::argument_too_long(std::uint64_t needed, std::uint64_t left) {
    ModLinkError e;
    e.kind = Kind::ArgumentTooLong;
    e.needed = needed;
    e.left = left;
    return e;
}

std::string ModLinkError::display() const {
    switch (kind) {
    case Kind::NotALink:
        return fmt::format("{} is a real folder or file, not a mod link: move it elsewhere",
                           text_of(path));
    case Kind::FolderMissing:
        return fmt::format("the mod's folder {} doesn't exist", text_of(path));
    case Kind::LinkFailed:
        return fmt::format("couldn't link {}: {}", text_of(path), error);
    case Kind::ArgumentTooLong:
        return fmt::format(
            "the mod list needs {} characters of DayZ's command line, and only {} are left", needed,
            left);
    }
    return {};
}

std::string display_mod_link_error(const ModLinkError& e) {
    return e.display();
}

// Not a real path: it fills the error's path for a mod without a folder, so that id 42 reads "the
// mod's folder <42 not installed> doesn't exist".
fs::path not_installed_folder(std::uint64_t workshop_id) {
    return fs::path(fmt::format("<{} not installed>", workshop_id));
}

// Works on whole characters, and the result may differ in byte length from the input. Link names
// are compared through it, so both sides of a comparison must pass through it.
std::string unicode_lower(std::string_view text) {
    const std::u32string cps = utf8_code_points(text);
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < cps.size(); ++i) {
        const char32_t c = cps[i];
        if (c == 0x130) {
            // Capital I with dot: its full lower case is two characters.
            out += 'i';
            append_utf8(out, 0x307);
            continue;
        }
        if (c == 0x3A3) {
            // Capital sigma ends a word as the final form.
            bool before = false;
            // Looks back past the ignorable characters to the nearest other one; only that one
            // decides whether the sigma follows a letter. The loop below does the same forwards.
            for (std::size_t j = i; j-- > 0;) {
                if (is_case_ignorable(cps[j]))
                    continue;
                before = is_cased(cps[j]);
                break;
            }
            bool after = false;
            for (std::size_t j = i + 1; j < cps.size(); ++j) {
                if (is_case_ignorable(cps[j]))
                    continue;
                after = is_cased(cps[j]);
                break;
            }
            // In "ΑΣ" a letter stands before and none after, giving the final form U+03C2; a lone
            // "Σ" has none before and gives U+03C3.
            append_utf8(out, before && !after ? 0x3C2 : 0x3C3);
            continue;
        }
        append_utf8(out, lower_one(c));
    }
    return out;
}

// The title "@ CF: Tools. " loses its "@" and outer blanks, the colon becomes "_", the last dot
// goes, and the name is "@CF_ Tools".
std::string mod_link_name(std::string_view title, std::uint64_t workshop_id) {
    // Leading "@"s and blanks go in any mix: a title of only those falls
    // back to the id.
    const std::u32string all = utf8_code_points(title);
    std::size_t at = 0;
    while (at < all.size() && (all[at] == U'@' || is_unicode_space(all[at])))
        ++at;
    std::u32string s = trim_space(std::u32string_view(all).substr(at));
    for (auto& c : s)
        if (is_name_bad(c))
            c = U'_';
    trim_dots_and_blanks(s);

    // At most 80 characters, and few enough bytes that "@", the text, "_"
    // and the longest id still make a valid file name.
    const std::string id = std::to_string(workshop_id);
    // The 20 is the number of digits in the largest 64-bit id; the two ones are the "@" and the
    // "_" that assign_link_names may add.
    const std::size_t byte_room = link_name_bytes - 1 - 1 - 20;
    std::u32string kept;
    std::size_t bytes = 0;
    for (char32_t c : s) {
        // Tested before the character is added, so one that would pass the byte limit is left out
        // whole and no UTF-8 sequence is cut.
        if (kept.size() == link_title_chars || bytes + utf8_length(c) > byte_room)
            break;
        kept += c;
        bytes += utf8_length(c);
    }
    // The cut may have left a dot or blank at the end that stood inside the title before.
    trim_dots_and_blanks(kept);

    // Stays true for an empty text too: the title "..." with id 42 has lost its dots by now and
    // becomes "@42".
    bool blank = true;
    for (char32_t c : kept)
        if (!is_unicode_space(c)) {
            blank = false;
            break;
        }
    std::string name = "@";
    if (blank) {
        name += id;
        return name;
    }
    for (char32_t c : kept)
        append_utf8(name, c);
    return name;
}

// One name for each mod, in the same order. The first mod with a name gets it plain: "CF" with id
// 1 and "cf" with id 2 become "@CF" and "@cf_2".
std::vector<std::string> assign_link_names(const std::vector<ModToLink>& mods) {
    std::vector<std::string> names;
    names.reserve(mods.size());
    std::set<std::string> taken;
    for (const auto& m : mods) {
        std::string name = mod_link_name(m.title, m.workshop_id);
        std::string lower = unicode_lower(name);
        if (taken.insert(lower).second) {
            names.push_back(std::move(name));
            continue;
        }
        name += "_" + std::to_string(m.workshop_id);
        // The longer name is reserved as well, so a later mod titled "cf_2" gets its own id
        // appended.
        taken.insert(unicode_lower(name));
        names.push_back(std::move(name));
    }
    return names;
}

// A form for comparing targets, not for opening them: "/a/b/" and "/a/b" both give "\a\b". Letter
// case is kept, so targets that differ in case count as different.
std::string link_target_key(const fs::path& target) {
    std::string key = text_of(target);
    for (auto& c : key)
        if (c == '/')
            c = '\\';
    // The separators were unified first, so a prefix written with forward slashes is dropped as
    // well. Both forms are four characters long.
    if (key.starts_with("\\\\?\\") || key.starts_with("\\??\\"))
        key.erase(0, 4);
    while (!key.empty() && key.back() == '\\')
        key.pop_back();
    return key;
}

// Looks at the entry and not its target, so a dangling link is a link and a missing path isn't.
bool is_mod_link(const fs::path& path) {
    std::error_code ec;
    return fs::is_symlink(fs::symlink_status(path, ec));
}

// Leaves a link that already has the right target, replaces one that has another, and refuses
// anything that isn't a link. Calling it again with the same arguments therefore changes nothing.
LinkResult<void> ensure_mod_link(const fs::path& link, const fs::path& target) {
    if (is_mod_link(link)) {
        std::error_code ec;
        const fs::path current = fs::read_symlink(link, ec);
        // A link whose target can't be read is treated like one with the wrong target and made
        // anew.
        if (!ec && link_target_key(current) == link_target_key(target))
            return {};
        if (auto r = remove_mod_link(link); !r)
            return r;
    } else if (exists_no_follow(link)) {
        return err(ModLinkError::not_a_link(link));
    }
    // symlink never replaces an existing name, which is why the old link had to go first.
    if (::symlink(target.c_str(), link.c_str()) != 0)
        return err(ModLinkError::link_failed(link, last_error().message()));
    return {};
}

LinkResult<void> remove_mod_link(const fs::path& path) {
    if (!is_mod_link(path))
        return err(ModLinkError::not_a_link(path));
    // unlink takes away the link itself; the mod's folder behind it isn't touched.
    if (::unlink(path.c_str()) != 0)
        return err(ModLinkError::link_failed(path, last_error().message()));
    return {};
}

// Only adds or corrects links; stale ones are left for refresh_workshop_links and
// remove_dead_workshop_links.
LinkResult<LaunchLinks> link_installed_mods(const fs::path& game_folder,
                                            const std::vector<ModToLink>& mods) {
    const fs::path folder = game_folder / workshop_link_folder;
    if (auto r = make_link_folder(folder); !r)
        return err(std::move(r).error());
    return link_into(game_folder, folder, mods, assign_link_names(mods));
}

// First removes links that are dead or lead to another Steam's items, then links the installed
// mods. content_folders are this Steam's own Workshop content folders, and they decide which
// targets count as foreign.
LinkResult<void> refresh_workshop_links(const fs::path& game_folder,
                                        const std::vector<ModToLink>& installed,
                                        const std::vector<fs::path>& content_folders) {
    const fs::path folder = game_folder / workshop_link_folder;
    if (auto r = make_link_folder(folder); !r)
        return r;
    auto entries = list_entries(folder);
    if (!entries)
        return err(std::move(entries).error());
    std::set<std::string> own;
    for (const auto& c : content_folders)
        own.insert(link_target_key(c));

    std::uint64_t elsewhere = 0;
    for (const auto& entry : *entries) {
        if (!is_mod_link(entry))
            continue;
        std::error_code ec;
        const fs::path target = fs::read_symlink(entry, ec);
        bool keep = leads_to_folder(entry);
        if (!ec) {
            fs::path parent = target;
            while (!parent.empty() && !parent.has_filename())
                parent = parent.parent_path();
            parent = parent.parent_path();
            // With "/s/workshop/content/221100" as an own folder, a link to
            // "/t/workshop/content/221100/5" goes even though its folder exists. A link to a
            // working folder of another shape, such as "/m/MyMod", stays.
            if (own.count(link_target_key(parent)) == 0 && looks_like_workshop_item(target)) {
                keep = false;
                ++elsewhere;
            }
        }
        if (keep)
            continue;
        if (auto r = remove_mod_link(entry); !r)
            return r;
    }
    if (elsewhere > 0)
        link_log()->info(
            "removed !Workshop links into another Steam's Workshop folder elsewhere={}", elsewhere);
    if (auto r = link_installed_mods(game_folder, installed); !r)
        return err(std::move(r).error());
    return {};
}

fs::path launch_link_folder(const fs::path& game_folder) {
    return game_folder / launch_link_folder_name;
}

LinkResult<LaunchLinks> link_launch_mods(const fs::path& game_folder, const fs::path& launch_folder,
                                         const std::vector<ModToLink>& mods) {
    if (auto r = make_link_folder(launch_folder); !r)
        return err(std::move(r).error());
    // The same names serve the clean-up and the linking, so a link that is still wanted isn't
    // removed by one and made again by the other.
    const auto names = assign_link_names(mods);
    std::set<std::string> wanted;
    for (const auto& n : names)
        wanted.insert(unicode_lower(n));
    auto entries = list_entries(launch_folder);
    if (!entries)
        return err(std::move(entries).error());
    for (const auto& entry : *entries) {
        // Entries that aren't links stay. A wanted name is left for ensure_mod_link, which keeps
        // or corrects the link, or fails when a real folder holds that name.
        if (wanted.count(unicode_lower(text_of(entry.filename()))) != 0 || !is_mod_link(entry))
            continue;
        if (auto r = remove_mod_link(entry); !r)
            return err(std::move(r).error());
    }
    return link_into(game_folder, launch_folder, mods, names);
}

// Returns how many links went. A folder that doesn't exist gives 0 and isn't created.
LinkResult<std::uint64_t> remove_dead_workshop_links(const fs::path& game_folder) {
    const fs::path folder = game_folder / workshop_link_folder;
    if (!exists_no_follow(folder))
        return std::uint64_t{0};
    if (is_mod_link(folder))
        return err(ModLinkError::not_a_link(folder));
    auto entries = list_entries(folder);
    if (!entries)
        return err(std::move(entries).error());
    std::uint64_t removed = 0;
    for (const auto& entry : *entries) {
        // A link to a file counts as dead too, since a mod is a folder.
        if (!is_mod_link(entry) || leads_to_folder(entry))
            continue;
        if (auto r = remove_mod_link(entry); !r)
            return err(std::move(r).error());
        ++removed;
    }
    return removed;
}

// The two steps are independent: a failure in the first, such as one installed mod whose folder is
// gone, is logged and the launch links are still made. Only the second decides the result.
LinkResult<LaunchLinks> run_link_job(const std::vector<fs::path>& libraries,
                                     const fs::path& game_folder,
                                     const std::vector<ModToLink>& installed,
                                     const std::vector<ModToLink>& launch_mods) {
    std::vector<fs::path> content;
    content.reserve(libraries.size());
    for (const auto& lib : libraries)
        content.push_back(workshop_paths(lib).content);
    if (auto r = refresh_workshop_links(game_folder, installed, content); !r)
        link_log()->warn("!Workshop couldn't take every installed mod: {}", r.error().display());
    return link_launch_mods(game_folder, launch_link_folder(game_folder), launch_mods);
}

// With the game folder "/g/DayZ", "/g/DayZ/x/@CF" gives "x\@CF", relative to the game. A path
// outside, such as "/m/@CF", gives "Z:\m\@CF", as Wine maps drive Z: to the root by default.
std::string game_path(const fs::path& game_folder, const fs::path& path) {
    auto g = game_folder.begin();
    auto p = path.begin();
    // Whole parts are compared, so "/g/DayZ2" isn't taken to lie inside "/g/DayZ".
    while (g != game_folder.end() && p != path.end() && *g == *p) {
        ++g;
        ++p;
    }
    // A trailing separator of the game folder shows as an empty last part.
    while (g != game_folder.end() && g->empty())
        ++g;
    std::string out;
    // An empty game folder has no parts left either and would match every path, so it is ruled out
    // here.
    if (g == game_folder.end() && !game_folder.empty()) {
        fs::path rest;
        for (; p != path.end(); ++p)
            rest /= *p;
        out = text_of(rest);
    } else {
        out = "Z:" + text_of(path);
    }
    for (auto& c : out)
        if (c == '/')
            c = '\\';
    return out;
}

// The mods keep the order of the links. Link names hold no ";" of their own, as mod_link_name
// replaces it; without links the result is just "-mod=".
std::string mod_argument(const LaunchLinks& links) {
    std::string out = "-mod=";
    bool first = true;
    for (const auto& l : links.links) {
        if (!first)
            out += ';';
        first = false;
        out += game_path(links.game_folder, l.link);
    }
    return out;
}

// Counts UTF-16 units, as Windows does, so a character above U+FFFF counts as 2. A blank adds 2
// for the quotes around the argument: "-mod=a b" is 8 units and gives 10.
std::uint64_t command_line_length(std::string_view text) {
    std::uint64_t units = 0;
    bool blank = false;
    for (char32_t c : utf8_code_points(text)) {
        units += c > 0xFFFF ? 2 : 1;
        if (c == U' ' || c == U'\t')
            blank = true;
    }
    return units + (blank ? 2 : 0);
}

LinkResult<std::string> mod_argument_within(const LaunchLinks& links, std::uint64_t room) {
    std::string arg = mod_argument(links);
    const std::uint64_t needed = command_line_length(arg);
    // An exact fit passes: with a room of 100, an argument of 100 is returned and one of 101
    // fails. It is never shortened, since that would drop mods.
    if (needed > room)
        return err(ModLinkError::argument_too_long(needed, room));
    return arg;
}

} // namespace tarnik::mods
