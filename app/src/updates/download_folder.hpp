#pragma once
// The folder updates download to ("<cache>/updates"), opened for writing
// without following a link: a link or a file put in its place would send
// the downloads, and their removal, out of the data folder. Blocking file
// work.

#include "rt/src/result.hpp"
#include "rt/src/unique_fd.hpp"

#include <filesystem>
#include <string>

namespace tarnik::app {

// The folder, made (0700) when it is missing, open as a descriptor that
// names it whatever later takes its path. A link or anything else that
// isn't a folder of its own at that name is refused, and left as it is:
// the error says which.
Result<rt::UniqueFd, std::string> open_download_folder(const std::filesystem::path& folder);

// Whether `folder` is a folder itself, not a link to one: what a start
// reads a waiting download from.
bool is_plain_download_folder(const std::filesystem::path& folder);

} // namespace tarnik::app
