/*
 * Turns what the environment says about this start into a StartImage, and later compares the file
 * named there with the one at the AppImage's path. take_start_image gathers the raw values and the
 * parent's pid, and read_start_image judges them. A value that is refused ends up as text in
 * `unusable` and the start goes on. runs_installed then works from the accepted file id, or from
 * Tarnik's own words where there is none. A second take_start_image in the same process would find
 * nothing, as the first one empties the variables.
 */
#include "app/src/updates/start_image.hpp"

#include "app/src/updates/start_token.hpp"
#include "rt/src/numbers.hpp"
#include "rt/src/text.hpp"

#include <fmt/format.h>

#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace tarnik::app {

namespace {

// A value from the environment as a line may show it.
std::string start_image_shown(std::string_view value) {
    return shown_on_a_line(value, 64);
}

} // namespace

std::optional<FileId> file_id_at(const std::filesystem::path& path) {
    struct stat st {};
    // Any failure of lstat gives none, not only a missing file.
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

StartImage read_start_image(const StartWords& words, pid_t parent,
                            const std::optional<std::filesystem::path>& appimage) {
    StartImage image;
    // Claims one of Tarnik's words and gives its detail, or none where the variable is unset or
    // the claim is refused. Only a refusal leaves a line in `unusable`.
    const auto word = [&](MadeStart kind, const char* value) -> std::optional<std::string> {
        if (!value)
            return std::nullopt;
        // Noted before the claim is tried, so that a refused word is listed too, and so is its
        // giver where one is known.
        image.shown_words.values.emplace_back(value);
        auto held = take_start_token(appimage, kind, value);
        if (!held.giver.empty())
            image.shown_words.givers.push_back(held.giver);
        if (!held.holds) {
            if (kind == MadeStart::HandedOn && held.why == WordRefused::Busy)
                image.handed_on_unclaimed = true;
            image.unusable.push_back(std::move(held.refused));
            return std::nullopt;
        }
        return std::move(held.detail);
    };
    image.handed_on = word(MadeStart::HandedOn, words.handed_on).has_value();
    if (image.handed_on)
        image.handed_on_word = words.handed_on;
    image.step_build = word(MadeStart::StepBuild, words.step_build).has_value();
    if (const auto detail = word(MadeStart::InstallTried, words.install_tried)) {
        const auto tried = install_tried_of(*detail);
        // An empty version becomes "?", because an empty `install_tried` means that no step tried
        // an install.
        image.install_tried =
            tried.version.empty() ? std::string("?") : start_image_shown(tried.version);
        image.folder_waited_out = tried.folder_held;
        image.install_refused = tried.refused;
    }
    // An unset variable is no error: `file` stays empty without a line in `unusable`, and the
    // words claimed above still count.
    if (!words.file)
        return image;
    const std::string_view text(words.file);
    const auto can_t_tell = [&](const std::string& why) {
        image.unusable.push_back(
            fmt::format("{} is \"{}\", which {}, so this start can't tell which AppImage file it "
                        "runs",
                        appimage_file_variable, start_image_shown(text), why));
        return image;
    };
    // The pid is split off at the last colon, since the id holds one itself: "2049:131:4242" gives
    // device 2049, inode 131 and pid 4242.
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
        // When nothing can be read at the path there is no device to compare, and the id is kept.
        if (there && there->device != id->device)
            return can_t_tell("names no file on the AppImage's device");
    }
    image.file = *id;
    return image;
}

StartImage take_start_image(const std::optional<std::filesystem::path>& appimage) {
    const std::string names[] = {std::string(appimage_file_variable),
                                 std::string(made_start_variable(MadeStart::HandedOn)),
                                 std::string(made_start_variable(MadeStart::StepBuild)),
                                 std::string(made_start_variable(MadeStart::InstallTried))};
    // These pointers lead into the environment, so the values must be read and copied before the
    // unsetenv calls below. The order of `names` must match the fields of StartWords.
    StartWords words{std::getenv(names[0].c_str()), std::getenv(names[1].c_str()),
                     std::getenv(names[2].c_str()), std::getenv(names[3].c_str())};
    auto image = read_start_image(words, ::getppid(), appimage);
    for (const auto& name : names)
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
    // A path that can't be read, or a file on another device, doesn't prove a replacement, so it
    // gives the fallback and not No.
    if (::stat(appimage.c_str(), &st) != 0 ||
        static_cast<std::uint64_t>(st.st_dev) != image.file->device)
        return unknown;
    // On the same device the inode decides, even for a start made from the path: with 131 recorded
    // and 140 there now, the answer is No.
    return static_cast<std::uint64_t>(st.st_ino) == image.file->inode ? RunsInstalled::Yes
                                                                      : RunsInstalled::No;
}

} // namespace tarnik::app
