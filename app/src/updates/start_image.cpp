#include "app/src/updates/start_image.hpp"

#include "rt/src/numbers.hpp"
#include "rt/src/text.hpp"

#include <fmt/format.h>

#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace tarnik::app {

namespace {

// A value from the environment as a line may show it: cut short, its
// control characters left out, valid UTF-8.
std::string start_image_shown(std::string_view value) {
    std::string out;
    for (const char c : utf8_prefix(value, 64))
        if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7f)
            out.push_back(c);
    if (value.size() > 64)
        out += "…";
    return utf8_lossy(out);
}

} // namespace

std::optional<FileId> file_id_at(const std::filesystem::path& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0)
        return std::nullopt;
    return FileId{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

std::string file_id_text(const FileId& id) {
    return fmt::format("{}:{}", id.device, id.inode);
}

std::optional<FileId> parse_file_id(std::string_view text) {
    const auto colon = text.find(':');
    if (colon == std::string_view::npos)
        return std::nullopt;
    const auto dev = rt::parse_unsigned<std::uint64_t>(text.substr(0, colon));
    const auto ino = rt::parse_unsigned<std::uint64_t>(text.substr(colon + 1));
    if (!dev || !ino)
        return std::nullopt;
    return FileId{*dev, *ino};
}

StartImage read_start_image(const char* file_value, const char* handed_on_value, pid_t parent,
                            const std::optional<std::filesystem::path>& appimage,
                            const char* install_tried_value, const char* step_build_value) {
    StartImage image;
    image.handed_on = handed_on_value != nullptr;
    image.step_build = step_build_value != nullptr;
    // Only ever a reason to install nothing, so it is taken from anyone;
    // said in the log, so kept short and printable.
    if (install_tried_value)
        image.install_tried =
            *install_tried_value ? start_image_shown(install_tried_value) : std::string("?");
    if (!file_value)
        return image;
    const std::string_view text(file_value);
    const auto can_t_tell = [&](const std::string& why) {
        image.unusable = fmt::format("{} is \"{}\", which {}, so this start can't tell which "
                                     "AppImage file it runs",
                                     appimage_file_variable, start_image_shown(text), why);
        return image;
    };
    const auto last = text.rfind(':');
    const auto id =
        last == std::string_view::npos ? std::nullopt : parse_file_id(text.substr(0, last));
    const auto pid = last == std::string_view::npos
                         ? std::nullopt
                         : rt::parse_unsigned<std::uint32_t>(text.substr(last + 1));
    if (!id || !pid)
        return can_t_tell("isn't what the AppImage's runtime writes");
    // Every program a Tarnik AppImage started once inherited the variable:
    // only the runtime that started this very process speaks for it.
    if (static_cast<pid_t>(*pid) != parent)
        return can_t_tell(fmt::format("the runtime of another process wrote (process {}; this "
                                      "start's parent is {})",
                                      *pid, parent));
    // An update renames within the AppImage's folder, never across devices.
    if (appimage) {
        const auto there = file_id_at(*appimage);
        if (there && there->device != id->device)
            return can_t_tell("names no file on the AppImage's device");
    }
    image.file = *id;
    return image;
}

StartImage take_start_image(const std::optional<std::filesystem::path>& appimage) {
    const std::string file_name(appimage_file_variable);
    const std::string handed_name(handed_on_variable);
    const std::string tried_name(install_tried_variable);
    const std::string step_name(step_build_variable);
    const char* file = std::getenv(file_name.c_str());
    const char* handed = std::getenv(handed_name.c_str());
    const char* tried = std::getenv(tried_name.c_str());
    const char* step = std::getenv(step_name.c_str());
    auto image = read_start_image(file, handed, ::getppid(), appimage, tried, step);
    for (const auto& name : {file_name, handed_name, tried_name, step_name})
        ::unsetenv(name.c_str());
    return image;
}

RunsInstalled runs_installed(const std::filesystem::path& appimage, const StartImage& image) {
    // No one can tell better than the start Tarnik made to run the file at
    // the path.
    const auto unknown = image.made_from_path() ? RunsInstalled::Yes : RunsInstalled::Unknown;
    if (!image.file)
        return unknown;
    struct stat st {};
    if (::stat(appimage.c_str(), &st) != 0 ||
        static_cast<std::uint64_t>(st.st_dev) != image.file->device)
        return unknown;
    return static_cast<std::uint64_t>(st.st_ino) == image.file->inode ? RunsInstalled::Yes
                                                                      : RunsInstalled::No;
}

} // namespace tarnik::app
