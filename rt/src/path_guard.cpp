/*
 * Decides whether a folder may be deleted, answering with the reason for a refusal or with
 * nullopt. Paths are resolved through symlinks and dot parts, or only tidied as text when that
 * fails, and then compared name by name.
 */
#include "rt/src/path_guard.hpp"

#include <cstdlib>
#include <system_error>

namespace tarnik {

namespace fs = std::filesystem;

namespace {

fs::path resolved(const fs::path& p) {
    std::error_code ec;
    auto r = fs::weakly_canonical(p, ec);
    return ec ? p.lexically_normal() : r;
}

// The victim with its parents resolved but not its own name.
fs::path resolved_victim(const fs::path& p) {
    auto normal = p.lexically_normal();
    // "/a/b/" has an empty last name, so it is cut to "/a/b" before the name is split off.
    while (!normal.has_filename() && normal.has_relative_path())
        normal = normal.parent_path();
    if (!normal.has_relative_path())
        return normal;
    return resolved(normal.parent_path()) / normal.filename();
}

// True when `a` is `b` or lies above it.
bool is_same_or_ancestor(const fs::path& a, const fs::path& b) {
    auto ai = a.begin(), bi = b.begin();
    for (; ai != a.end(); ++ai, ++bi) {
        if (ai->empty())
            continue; // a trailing separator
        // Comparing whole names keeps "/a/b" from passing as an ancestor of "/a/bc".
        if (bi == b.end() || *ai != *bi)
            return false;
    }
    return true;
}

} // namespace

std::optional<std::string> refuse_folder_deletion(const fs::path& victim,
                                                  const std::vector<fs::path>& keep,
                                                  const std::vector<fs::path>& keep_inside) {
    if (victim.empty() || !victim.is_absolute())
        return "is not an absolute path";
    auto v = resolved_victim(victim);
    if (v == v.root_path())
        return "is the root folder";
    std::vector<fs::path> protect = keep;
    if (const char* home = std::getenv("HOME"); home && *home)
        protect.emplace_back(home);
    for (const auto& k : protect) {
        if (k.empty())
            continue;
        auto r = resolved(k);
        // Both forms count: if the kept "/a/link" points to "/b/real", deleting either "/a/link"
        // or "/b" is refused.
        if (is_same_or_ancestor(v, r) || is_same_or_ancestor(v, k.lexically_normal()))
            return "holds " + k.string();
    }
    for (const auto& k : keep_inside) {
        if (k.empty())
            continue;
        // The arguments are swapped against the loop above: here the victim is refused when it is
        // `k` itself or lies below it.
        if (is_same_or_ancestor(resolved(k), v))
            return "lies inside " + k.string();
    }
    return std::nullopt;
}

} // namespace tarnik
