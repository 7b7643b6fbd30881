#include "app/src/updates/put_back.hpp"

#include "app/src/files/file_write.hpp"
#include "app/src/updates/first_start_marker.hpp"
#include "app/src/updates/install_files.hpp"
#include "rt/src/regular_file.hpp"
#include "rt/src/text.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <sys/stat.h>

namespace tarnik::app {

namespace fs = std::filesystem;

namespace {

// What is said when another file than the one the marker names by its
// bytes stands at the AppImage's path; none when the install's is there, or
// the marker doesn't name its bytes.
std::optional<std::string> another_file_there(const fs::path& appimage, const fs::path& previous) {
    const auto read = read_marker(first_start_marker(appimage));
    if (!read)
        return std::nullopt;
    const auto& m = *read;
    if (!m.installed || !m.installed->names_bytes() ||
        at_appimage(appimage, previous, *m.installed) != AtAppImage::Another)
        return std::nullopt;
    return another_file_at_appimage(appimage, m.version);
}

// The rolled-back note's text: `version`, then `reason` where the build put
// back reads it.
std::string taken_back_text(const fs::path& appimage, const std::string& version,
                            std::string_view reason) {
    std::string text = version + "\n";
    if (reason.empty())
        return text;
    const auto read = read_marker(first_start_marker(appimage));
    if (!read || !read->kept_reads_reasons)
        return text;
    std::string line = utf8_lossy(utf8_prefix(reason, take_back_reason_limit));
    std::replace(line.begin(), line.end(), '\n', ' ');
    return text + line + "\n";
}

} // namespace

Result<PutBack, PutBackRefused> put_back_previous(const fs::path& appimage,
                                                  const std::string& version, PutBackNote how,
                                                  InstallSeen seen, std::string_view reason) {
    using Why = PutBackRefused::Why;
    const auto previous = previous_file(appimage);
    struct stat st {};
    if (::lstat(previous.c_str(), &st) != 0)
        return err(PutBackRefused{
            Why::Failed, errno == ENOENT ? fmt::format("there is no previous version at {}",
                                                       install_files::shown(previous))
                                         : install_files::sys_error(previous)});
    if (!S_ISREG(st.st_mode))
        return err(PutBackRefused{Why::Failed,
                                  fmt::format("{} isn't a file", install_files::shown(previous))});
    // The build to take back must be the one the install put there: a file
    // someone put at the path since is theirs.
    if (seen == InstallSeen::No)
        if (auto theirs = another_file_there(appimage, previous))
            return err(PutBackRefused{Why::AnotherFile, *theirs});
    const auto note =
        how == PutBackNote::TakenBack ? rolled_back_note(appimage) : unrecorded_stop_note(appimage);
    // The note as it was, to be restored should the rename fail.
    const auto before = rt::read_regular_file(note, 4096, rt::AtLink::Refuse);
    PutBack back;
    bool wrote = false;
    if (!version.empty()) {
        const auto text = how == PutBackNote::TakenBack ? taken_back_text(appimage, version, reason)
                                                        : version + "\n";
        if (auto noted = replace_file(note, text); !noted)
            back.unnoted = noted.error();
        else
            wrote = true;
    }
    if (::rename(previous.c_str(), appimage.c_str()) != 0) {
        const auto text = install_files::sys_error(appimage);
        if (wrote && before)
            (void)replace_file(note, *before);
        else if (wrote)
            remove_own_file(note);
        return err(PutBackRefused{Why::Failed, text});
    }
    install_files::sync_folder(appimage.parent_path());
    remove_own_file(first_start_marker(appimage));
    if (how == PutBackNote::TakenBack)
        remove_own_file(unrecorded_stop_note(appimage));
    return back;
}

} // namespace tarnik::app
