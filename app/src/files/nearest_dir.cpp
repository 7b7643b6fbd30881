/*
 * Climbs from a path through its parents, asking the file system at each step, until one is a
 * folder.
 */
#include "app/src/files/nearest_dir.hpp"

#include <system_error>

namespace tarnik::app {

std::optional<std::filesystem::path> nearest_existing_dir(const std::filesystem::path& path) {
    if (path.empty())
        return std::nullopt;
    auto p = path.lexically_normal();
    for (;;) {
        std::error_code ec;
        if (std::filesystem::is_directory(p, ec))
            return p;
        if (!p.has_relative_path())
            return std::nullopt; // the root itself isn't there
        auto parent = p.parent_path();
        // A relative path ends here: "a/b" is tried, then "a", whose parent is empty; the current
        // folder isn't offered.
        if (parent == p || parent.empty())
            return std::nullopt;
        p = std::move(parent);
    }
}

} // namespace tarnik::app
