#pragma once
// What a cut leaves for good of the program's own temporary files beside
// the AppImage: a note's or the marker's copy on its way to its name, the
// settled note's copy of a start that has ended, and the new build's copy
// of an install that never renamed it. Each start sweeps them, in the
// AppImage folder's lock, where no install or note is being written; add a
// temporary name here when you add one.
// Blocking file work.

#include <filesystem>
#include <string>
#include <vector>

namespace tarnik::app {

// Removes those of them that are regular files, and nothing else: a link
// or a folder at one of those names, or a name of another shape, stays.
// Gives the names removed.
std::vector<std::string> clear_cut_leftovers(const std::filesystem::path& appimage);

} // namespace tarnik::app
