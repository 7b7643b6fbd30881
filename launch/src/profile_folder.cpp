/*
 * Turns the configured profile texts into one folder, checks that Flatpak Steam can reach it, and
 * fills it from an earlier profile when it doesn't exist yet. prepare_profile_folder puts the
 * profiles root into Steam's view, resolves the texts against that root, then checks the result.
 * copy_previous_profile is the separate step that writes to disk. It finds the earlier profile by
 * the path left below the root, so it needs a folder and a root in the same view, as
 * prepare_profile_folder returns them.
 */
#include "launch/src/profile_folder.hpp"

#include "launch/src/fixbugs.hpp"
#include "rt/src/folder_deletion.hpp"
#include "rt/src/log_form.hpp"
#include "rt/src/text.hpp"

#include <fmt/format.h>

namespace tarnik::launch {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view group_prefix = "Group:";
constexpr std::string_view default_folder = "Default";

bool is_replaced_in_group_name(char32_t c) {
    switch (c) {
    case U'<':
    case U'>':
    case U':':
    case U'"':
    case U'/':
    case U'\\':
    case U'|':
    case U'?':
    case U'*':
        return true;
    default:
        return is_control_character(c);
    }
}

// Goes one UTF-8 sequence at a time, so "Team: A/B" becomes "Team_ A_B". A byte that starts no
// valid sequence is kept as it is and skipped singly, which keeps the loop moving.
std::string group_folder_name(std::string_view name) {
    std::string out;
    for (std::size_t i = 0; i < name.size();) {
        char32_t c = 0;
        auto n = utf8_sequence_at(name, i, &c);
        if (n == 0) {
            out.push_back(name[i]);
            ++i;
            continue;
        }
        if (is_replaced_in_group_name(c))
            out.push_back('_');
        else
            out.append(name.substr(i, n));
        i += n;
    }
    return out;
}

// Compares whole components: "a/../b" and "a/.." climb, "a..b" doesn't. On the last component
// `end` is npos, and the oversized length simply reaches the end of the text.
bool climbs(std::string_view slashed) {
    for (std::size_t start = 0;;) {
        auto end = slashed.find('/', start);
        if (slashed.substr(start, end - start) == "..")
            return true;
        if (end == std::string_view::npos)
            return false;
        start = end + 1;
    }
}

std::string climbing_refusal(std::string_view text) {
    return fmt::format("the profile folder {} holds \"..\", and a profile folder is never named "
                       "through a parent folder",
                       log::debug_form(text));
}

// The remainder of `path` below `root` when `root` is a prefix of whole
// components (an equal path gives an empty remainder).
std::optional<fs::path> below(const fs::path& path, const fs::path& root) {
    // Compares the paths' text by component and resolves nothing on disk, so "/a/bc" isn't below
    // "/a/b", and a link isn't followed.
    auto p = path.begin(), r = root.begin();
    for (; r != root.end(); ++r) {
        if (r->empty())
            continue; // a trailing separator
        if (p == path.end() || *p != *r)
            return std::nullopt;
        ++p;
    }
    fs::path rest;
    for (; p != path.end(); ++p)
        if (!p->empty())
            rest /= *p;
    return rest;
}

fs::path with_account_level(const fs::path& root, std::optional<std::uint64_t> steam_id) {
    if (steam_id && *steam_id != 0)
        return root / std::to_string(*steam_id);
    return root;
}

bool is_shell_safe(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           std::string_view("_@%+=:,./-").find(c) != std::string_view::npos;
}

std::string name_text(const fs::path& p) {
    return utf8_lossy(p.filename().native());
}

// The extension of a file name as the copy reads it: after the last ".",
// none when the only "." starts the name or the extension isn't UTF-8.
std::optional<std::string> extension_of(const std::string& name) {
    // "a.b.log" gives "log", ".log" gives none, and "a." gives an empty extension.
    auto dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0)
        return std::nullopt;
    auto ext = name.substr(dot + 1);
    if (!is_valid_utf8(ext))
        return std::nullopt;
    return ext;
}

bool is_left_out_file(const std::string& name) {
    auto ext = extension_of(name);
    return ext && (*ext == "rpt" || *ext == "log" || *ext == "mdmp" || *ext == "dmp");
}

} // namespace

Result<fs::path, std::string> resolve_profile_folder(const fs::path& profiles_root,
                                                     const ProfileTexts& texts,
                                                     std::optional<std::uint64_t> steam_id) {
    std::optional<std::string_view> chosen;
    // A blank text or "Enhanced" in any ASCII case counts as unset, and the search goes on: none,
    // " enhanced ", "Group:Night" picks the last.
    for (const auto& text : texts) {
        if (!text)
            continue;
        auto trimmed = trim_unicode_space(*text);
        if (trimmed.empty() || iequals_ascii(trimmed, "Enhanced"))
            continue;
        chosen = trimmed;
        break;
    }
    auto default_path = [&] {
        return with_account_level(profiles_root, steam_id) / default_folder;
    };
    if (!chosen)
        return default_path();

    auto text = *chosen;
    if (text.size() >= group_prefix.size() && text.substr(0, group_prefix.size()) == group_prefix) {
        auto name = group_folder_name(trim_unicode_space(text.substr(group_prefix.size())));
        if (name.empty())
            return default_path();
        // Slashes have already become "_", so "../x" is now the plain name ".._x" and only a name
        // that is exactly ".." could still climb.
        if (name == "..")
            return err(climbing_refusal(text));
        return with_account_level(profiles_root, steam_id) / name;
    }
    // A whole path is used as written, without the profiles root or account level. Its backslashes
    // stay, since they are ordinary file name characters on Linux.
    if (text.front() == '/') {
        if (climbs(text))
            return err(climbing_refusal(text));
        return fs::path(std::string(text));
    }
    // Backslashes must turn into slashes before the climbing check; otherwise "a\..\b" would pass
    // as a single component.
    std::string slashed(text);
    for (char& c : slashed)
        if (c == '\\')
            c = '/';
    if (climbs(slashed))
        return err(climbing_refusal(text));
    return profiles_root / slashed;
}

std::string shell_quote(std::string_view text) {
    // An empty text needs quotes too, or the shell would see no word at all.
    bool safe = !text.empty();
    for (char c : text)
        safe = safe && is_shell_safe(c);
    if (safe)
        return std::string(text);
    std::string out = "'";
    for (char c : text) {
        // Nothing can be escaped inside single quotes, so the quote is closed, an escaped one
        // added and a new one opened: it's becomes 'it'\''s'.
        if (c == '\'')
            out += "'\\''";
        else
            out.push_back(c);
    }
    return out + "'";
}

Result<fs::path, std::string> visible_profile_folder(const SteamPathRules& steam,
                                                     const fs::path& folder,
                                                     const fs::path& profiles_root) {
    // A missing within_steam_roots rule counts as "not within", which leaves the decision to the
    // profiles root.
    if (!steam.flatpak || (steam.within_steam_roots && steam.within_steam_roots(folder)))
        return folder;
    if (below(folder, profiles_root))
        return steam.map_for_steam ? steam.map_for_steam(folder) : folder;
    return err(fmt::format("Flatpak Steam can't see {}. Run: flatpak override --user "
                           "--filesystem={} com.valvesoftware.Steam",
                           folder.string(), shell_quote(folder.string())));
}

Result<PreparedProfile, std::string> prepare_profile_folder(const SteamPathRules& steam,
                                                            const ProfilePaths& paths,
                                                            const ProfileTexts& texts,
                                                            std::optional<std::uint64_t> steam_id) {
    PreparedProfile out;
    // The root is mapped before the texts are resolved, so "Default" and "Group:" folders start
    // from the path that Steam sees.
    out.profiles_root =
        steam.flatpak && steam.map_for_steam ? steam.map_for_steam(paths.profiles) : paths.profiles;
    out.previous_root = paths.previous_root;
    auto folder = resolve_profile_folder(out.profiles_root, texts, steam_id);
    if (!folder)
        return err(std::move(folder).error());
    auto visible = visible_profile_folder(steam, *folder, out.profiles_root);
    if (!visible)
        return err(std::move(visible).error());
    out.folder = std::move(visible).value();
    return out;
}

Result<bool, std::error_code> copy_previous_profile(const fs::path& folder,
                                                    const fs::path& profiles_root,
                                                    const std::optional<fs::path>& previous_root) {
    std::error_code ec;
    // A folder that exists is left alone even when empty, so the copy happens at most once for it.
    if (fs::is_directory(folder, ec))
        return false;

    // With the roots /p and /old, the folder /p/42/Default looks for /old/42/Default. A folder
    // outside the profiles root has no counterpart and is created empty.
    std::optional<fs::path> old;
    if (previous_root)
        if (auto rest = below(folder, profiles_root))
            old = rest->empty() ? *previous_root : *previous_root / *rest;
    if (!old || !fs::is_directory(*old, ec)) {
        fs::create_directories(folder, ec);
        if (ec)
            return err(ec);
        return false;
    }

    // "/p/Night/" has an empty file name, and its parent path is the folder itself. Dropping the
    // separator makes the partial copy a sibling of "Night" and not a child.
    auto target = folder.lexically_normal();
    if (!target.has_filename())
        target = target.parent_path();
    fs::create_directories(target.parent_path(), ec);
    if (ec)
        return err(ec);
    // The copy grows in a hidden sibling; a leftover of a copy that was cut
    // short is one of ours and goes first.
    auto partial = target.parent_path() / ("." + target.filename().string() + ".tarnik-copy");
    if (auto cleared = rt::remove_tree(partial, {}); !cleared)
        return err(cleared.error().code);
    // The result of the clean-up is dropped so that the caller gets the error that stopped the
    // copy.
    if (auto failed = copy_profile_tree(*old, partial)) {
        (void)rt::remove_tree(partial, {});
        return err(failed);
    }
    fs::rename(partial, target, ec);
    if (ec) {
        (void)rt::remove_tree(partial, {});
        return err(ec);
    }
    return true;
}

std::error_code copy_profile_tree(const fs::path& source, const fs::path& destination) {
    std::error_code ec;
    fs::create_directories(destination, ec);
    if (ec)
        return ec;
    fs::directory_iterator it(source, ec);
    if (ec)
        return ec;
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec)
            return ec;
        // symlink_status doesn't follow links, so a link counts as neither folder nor file. A link
        // back to a parent therefore can't make the recursion endless.
        auto status = it->symlink_status(ec);
        if (ec)
            return ec;
        auto name = name_text(it->path());
        auto to = destination / it->path().filename();
        if (fs::is_directory(status)) {
            if (is_cache_folder_name(name))
                continue;
            if (auto failed = copy_profile_tree(it->path(), to))
                return failed;
        } else if (fs::is_regular_file(status)) {
            if (is_left_out_file(name))
                continue;
            // Without an overwrite option, a file already at the destination is an error, so the
            // copy expects a fresh folder.
            fs::copy_file(it->path(), to, ec);
            if (ec)
                return ec;
        }
    }
    // A failed increment turns the iterator into the end iterator, so the loop stops before its
    // own check; ec still carries that error here.
    return ec;
}

} // namespace tarnik::launch
