#pragma once
// The checks that stand before an unattended deletion of a whole folder.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tarnik {

// Why `victim` must not be deleted, or none when it may be: it must be an
// absolute path other than "/", and neither the same as, an ancestor of,
// nor (for `keep_inside`) inside any of the protected folders. HOME is
// always protected. Paths are compared after resolving links and "..", except
// for the victim's own last component (a link there is removed, not followed).
std::optional<std::string>
refuse_folder_deletion(const std::filesystem::path& victim,
                       const std::vector<std::filesystem::path>& keep,
                       const std::vector<std::filesystem::path>& keep_inside);

} // namespace tarnik
