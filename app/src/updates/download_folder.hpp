#pragma once
// The folder updates download to ("<cache>/updates"), opened without
// following a link: a link or a file put in its place would send the
// downloads, and their removal, out of the data folder. Once it is open,
// every file of it is made, read, renamed and removed through its
// descriptor by a plain name, never by its path again: a link put at the
// folder's name after the check, or at a name in it, leads nothing
// elsewhere. Blocking file work.

#include "rt/src/result.hpp"
#include "rt/src/unique_fd.hpp"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tarnik::app {

class DownloadFolder {
public:
    // The folder, made (0700) when it is missing. A link or anything else
    // that isn't a folder of its own at that name is refused, and left as
    // it is: the error says which.
    static Result<DownloadFolder, std::string> open(const std::filesystem::path& folder);
    // The same for a folder that is there already: a start and the apply
    // step read what was downloaded, and make no folder.
    static Result<DownloadFolder, std::string> open_existing(const std::filesystem::path& folder);

    int fd() const { return fd_.get(); }
    const std::filesystem::path& path() const { return path_; }
    // A name's path, for what is said of it.
    std::string shown(const std::filesystem::path& name) const;

    // A new file (0600 unless told, replacing one of that name), open for
    // reading and writing.
    Result<rt::UniqueFd, std::string> create(const std::filesystem::path& name,
                                             unsigned mode = 0600) const;
    // A regular file of it, open for reading.
    Result<rt::UniqueFd, std::string> open_file(const std::filesystem::path& name) const;
    // Removes a file of it; one that isn't there is no matter.
    void remove(const std::filesystem::path& name) const;
    Result<void, std::string> rename(const std::filesystem::path& from,
                                     const std::filesystem::path& to) const;
    // Replaces a file's contents whole: a temporary file in the folder,
    // flushed, renamed over it.
    Result<void, std::string> replace(const std::filesystem::path& name, std::string_view contents,
                                      unsigned mode = 0600) const;
    // The names in it.
    std::vector<std::filesystem::path> names() const;

private:
    DownloadFolder(rt::UniqueFd fd, std::filesystem::path path)
        : fd_(std::move(fd)), path_(std::move(path)) {}
    rt::UniqueFd fd_;
    std::filesystem::path path_;
};

} // namespace tarnik::app
