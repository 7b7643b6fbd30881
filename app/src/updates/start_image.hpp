#pragma once
// Which AppImage file this process runs from. The AppImage's runtime reads
// the program's image through one open file and names that file to the
// program it starts in TARNIK_APPIMAGE_FILE ("<device>:<inode>:<pid>", the
// pid the runtime's own, the program's parent). An update renames another
// file over the AppImage's path at any moment, so a start that was on its
// way in meanwhile runs the build that was there before: it is still the
// old build, and must neither count as the new one's first start nor
// install anything over it.
//
// Some launchers never run an AppImage's runtime: they copy its image out
// and run its AppRun with APPIMAGE set, or a script of theirs stands at the
// path. There no start can tell which file it runs. A start that Tarnik
// made from the AppImage's path to run the file there (one handed on to,
// or the apply step's start of the build it installed) then runs that file
// as far as anyone can tell, and is taken for it. Such a start counts only
// on Tarnik's own word (start_token.hpp): a value left over in a shell,
// copied or made up counts for nothing, and is said once.
//
// The variables are read once, first thing, and taken out of the
// environment, so that no program this one starts inherits any of them: a
// value this start didn't get from its own runtime says nothing of the file
// it runs.
// Blocking file work.

#include "app/src/updates/start_token.hpp"

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarnik::app {

inline constexpr std::string_view appimage_file_variable = "TARNIK_APPIMAGE_FILE";

struct FileId {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    bool operator==(const FileId&) const = default;
};

// The file at `path` (not through a link at its name); none when nothing
// is there.
std::optional<FileId> file_id_at(const std::filesystem::path& path);
// "<device>:<inode>", as a marker keeps it, and back.
std::string file_id_text(const FileId& id);
std::optional<FileId> parse_file_id(std::string_view text);

// What this start was told of the file it came from.
struct StartImage {
    // The file, when its runtime named it to this very process and it lies
    // where the AppImage does; none otherwise.
    std::optional<FileId> file;
    // What this start was given that counts for nothing, each said once by
    // the start, with why; empty when all of it was sound.
    std::vector<std::string> unusable;
    // On Tarnik's word: this start was made in place of another that found
    // itself replaced.
    bool handed_on = false;
    // That hand-on's word, which goes with this start's click
    // (let_go_of_hand_on).
    std::string handed_on_word;
    // On Tarnik's word: this start is the build an apply step installed and
    // started.
    bool step_build = false;
    // On Tarnik's word: the version an apply step tried to install just
    // before it made this start ("?" where it didn't read it); empty when
    // none did.
    std::string install_tried;
    // On Tarnik's word: what that step said of the install it didn't make,
    // as a window says it (InstallTried::refused); empty where it said
    // nothing. Text from a file: shown as plain text.
    std::string install_refused;
    // On Tarnik's word: the apply step that made this start gave up waiting
    // for the AppImage folder's lock just before: this start doesn't wait
    // for it again (StartLockWait::waited_out_before).
    bool folder_waited_out = false;
    // Tarnik's words this start was shown, whether it could claim them or
    // not, and who gave them: never another start's hand-on to it.
    OwnWords shown_words;
    // A hand-on's word was shown to this start, which couldn't claim it as
    // its lock was held elsewhere: it counts for nothing, but the start it
    // names was made in place of another, so this one never hands on in
    // turn.
    bool handed_on_unclaimed = false;

    // Tarnik started this start from the AppImage's path, to run the file
    // there.
    bool made_from_path() const { return handed_on || step_build; }
};

// The variables as this start found them; null where one isn't set.
struct StartWords {
    const char* file = nullptr;          // TARNIK_APPIMAGE_FILE
    const char* handed_on = nullptr;     // TARNIK_HANDED_ON
    const char* step_build = nullptr;    // TARNIK_STEP_BUILD
    const char* install_tried = nullptr; // TARNIK_INSTALL_TRIED
};

// Reads the variables as the runtime, a start that handed on and the apply
// step set them, for a process whose parent is `parent` and whose AppImage
// is `appimage`. A word of Tarnik's that holds is claimed for this start's
// session.
StartImage read_start_image(const StartWords& words, pid_t parent,
                            const std::optional<std::filesystem::path>& appimage);

// The same from this process's environment, from which all four are then
// removed. Called first thing, before any thread runs.
StartImage take_start_image(const std::optional<std::filesystem::path>& appimage);

enum class RunsInstalled {
    Yes,     // the file at the AppImage's path is the one this process came from
    No,      // another file has been put there since this process began
    Unknown, // started without a usable word from the runtime of which file, or unreadable
};

// Whether the AppImage at `appimage` is still the file this process came
// from. A start made from the AppImage's path (made_from_path) that can't
// tell is taken for the file there: Yes.
RunsInstalled runs_installed(const std::filesystem::path& appimage, const StartImage& image);

} // namespace tarnik::app
