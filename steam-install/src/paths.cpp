/*
 * Compares paths by their components and translates host paths into ones a sandboxed Steam can
 * use. For a Flatpak Steam, map_path_for_steam goes through translate_flatpak_path, which keeps a
 * path that path_within_steam_roots finds visible and otherwise moves it from the user's home into
 * Steam's. Both first compare the paths as written and then again with symlinks resolved by
 * canonicalize_existing.
 */
#include "steam-install/src/paths.hpp"

#include "rt/src/text.hpp"

#include <cstdlib>
#include <string_view>
#include <vector>

namespace tarnik::steam_install {

namespace fs = std::filesystem;

namespace {

// The components that matter for comparing: empty names (from a trailing
// or doubled slash) and "." are left out.
std::vector<fs::path> parts(const fs::path& p) {
    std::vector<fs::path> out;
    for (const auto& part : p) {
        const auto& n = part.native();
        if (n.empty() || n == ".")
            continue;
        out.push_back(part);
    }
    return out;
}

} // namespace

fs::path home_dir() {
    for (const char* name : {"HOME", "USERPROFILE"})
        if (const char* v = std::getenv(name); v && *v)
            return fs::path(v);
    return {};
}

std::optional<fs::path> configured_path(const std::optional<std::string>& text) {
    if (!text)
        return std::nullopt;
    auto t = trim_unicode_space(*text);
    if (t.empty())
        return std::nullopt;
    return fs::path(std::string(t));
}

std::optional<fs::path> configured_path(const std::optional<fs::path>& setting) {
    if (!setting)
        return std::nullopt;
    // Going through the text overload gives a path setting the same trimming and the same rule for
    // blank values.
    return configured_path(std::optional<std::string>(setting->string()));
}

fs::path canonical_or_same(const fs::path& p) {
    std::error_code ec;
    auto c = fs::canonical(p, ec);
    return ec ? p : c;
}

// Resolves the longest part of the path that exists and adds the rest unchanged. If "/a/link"
// leads to "/data" and holds no "new", "/a/link/new/file" gives "/data/new/file".
fs::path canonicalize_existing(const fs::path& p) {
    fs::path ancestor = p;
    std::vector<fs::path> missing;
    for (;;) {
        std::error_code ec;
        auto c = fs::canonical(ancestor, ec);
        if (!ec) {
            // The names were collected from the last one upward, so they are added back in
            // reverse.
            for (auto it = missing.rbegin(); it != missing.rend(); ++it)
                c /= *it;
            return c;
        }
        auto parent = ancestor.parent_path();
        // The root is its own parent, and a relative path ends up empty; in both cases nothing
        // could be resolved and the path is returned as given.
        if (parent == ancestor || ancestor.empty())
            return p;
        // A path with a trailing slash has an empty file name, which must not be added back.
        if (!ancestor.filename().empty())
            missing.push_back(ancestor.filename());
        ancestor = std::move(parent);
    }
}

bool same_path(const fs::path& a, const fs::path& b) {
    // Equal text settles it without splitting; otherwise "/a//b/" and "/a/b" still match. The disk
    // isn't asked, so ".." and symlinks are compared as written.
    return a.native() == b.native() || parts(a) == parts(b);
}

bool path_starts_with(const fs::path& p, const fs::path& prefix) {
    return path_after(p, prefix).has_value();
}

// Whole components are compared, so "/mnt2" isn't under "/mnt". Equal paths give an empty rest,
// which is different from none, and an empty prefix fits every path.
std::optional<fs::path> path_after(const fs::path& p, const fs::path& prefix) {
    auto whole = parts(p);
    auto start = parts(prefix);
    if (start.size() > whole.size())
        return std::nullopt;
    for (std::size_t i = 0; i < start.size(); ++i)
        if (whole[i] != start[i])
            return std::nullopt;
    fs::path rest;
    for (std::size_t i = start.size(); i < whole.size(); ++i)
        rest /= whole[i];
    return rest;
}

bool path_within_steam_roots(const SteamInstall& install, const fs::path& p) {
    // A native Steam has no sandbox, so no path is out of its reach.
    if (install.kind == SteamInstallKind::Native)
        return true;
    if (path_starts_with(p, install.home))
        return true;
    for (const auto& r : install.extra_roots)
        if (path_starts_with(p, r))
            return true;
    // Either side may run through a symlink, so both are resolved. This needs the disk and comes
    // only after the comparisons as written have failed.
    const auto real = canonicalize_existing(p);
    if (path_starts_with(real, canonicalize_existing(install.home)))
        return true;
    for (const auto& r : install.extra_roots)
        if (path_starts_with(real, canonicalize_existing(r)))
            return true;
    return false;
}

fs::path translate_flatpak_path(const SteamInstall& install, const fs::path& p,
                                const fs::path& home) {
    if (path_within_steam_roots(install, p))
        return p;
    // Without a known home every path would count as under it.
    if (home.empty())
        return p;
    // With home "/home/a", "/home/a/Games" becomes "Games" under Steam's home. The home itself is
    // handled apart, because joining an empty rest would add a trailing slash.
    if (auto rest = path_after(p, home))
        return rest->empty() ? install.home : install.home / *rest;
    // This catches a path that reaches the home only through a symlink; the rest is then taken
    // from the resolved path.
    if (auto rest = path_after(canonicalize_existing(p), canonicalize_existing(home)))
        return rest->empty() ? install.home : install.home / *rest;
    return p;
}

fs::path map_path_for_steam(const SteamInstall& install, const fs::path& p, const fs::path& home) {
    return install.kind == SteamInstallKind::Flatpak ? translate_flatpak_path(install, p, home) : p;
}

fs::path path_for_steam(const std::optional<SteamInstall>& install, const fs::path& p) {
    if (!install)
        return p;
    return map_path_for_steam(*install, p, home_dir());
}

std::string_view kind_name(SteamInstallKind kind) {
    return kind == SteamInstallKind::Flatpak ? "Flatpak" : "Native";
}

std::string_view choice_name(SteamChoice choice) {
    switch (choice) {
    case SteamChoice::Running:
        return "Running";
    case SteamChoice::Saved:
        return "Saved";
    case SteamChoice::HasDayz:
        return "HasDayz";
    case SteamChoice::First:
        return "First";
    }
    // Reached only for a value that is none of the enumerators.
    return "First";
}

} // namespace tarnik::steam_install
