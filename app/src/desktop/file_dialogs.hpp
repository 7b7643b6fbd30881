#pragma once
// The desktop's file choosers: opening a file (a .tnk, a setup),
// saving an exported one and choosing a folder. Each call blocks until
// the user has chosen, so it runs on the blocking pool; none is an answer
// when the user cancels.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tarnik::app {

class FileDialogs {
public:
    virtual ~FileDialogs() = default;
    // One existing file, filtered by a name ("Tarnik setup") and the
    // extensions it takes ("tnk", "zip").
    virtual std::optional<std::filesystem::path>
    open_file(const std::string& filter_name, const std::vector<std::string>& extensions) = 0;
    // Where to save, proposing a file name.
    virtual std::optional<std::filesystem::path> save_file(const std::string& filter_name,
                                                           const std::string& extension,
                                                           const std::string& proposed_name) = 0;
    // A folder, starting in `start` when given.
    virtual std::optional<std::filesystem::path>
    pick_folder(const std::string& title, const std::optional<std::filesystem::path>& start) = 0;
};

} // namespace tarnik::app
