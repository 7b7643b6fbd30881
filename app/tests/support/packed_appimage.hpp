#pragma once
// AppImages of a test's own: the real runtime (tarnik-appimage-runtime) with
// an image of the test's own entries, packed by mksquashfs as the recipe
// packs the real one. Started from the AppImage's path, the kernel runs the
// runtime, which is the file itself: the build as the apply step sees an
// AppImage, where a script at that path is a launcher. The tests start them
// copied out rather than mounted (FUSE is rarely had in a container), into
// a temporary folder of the test's. A test build always has the runtime and
// mksquashfs (its configuration stops without them): no test falls back to
// a script, which would be a launcher where the build is meant.

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tarnik::app::test {

// One entry of a test image; `link` makes `content` a symlink's target.
struct ImageEntry {
    std::string path;
    std::string content;
    std::filesystem::perms mode = std::filesystem::perms(0644);
    bool link = false;
};

// `entries` packed behind `runtime` by `mksquashfs` as dir/name.AppImage,
// their tree and image beside it. A `rename` replaces a name's bytes in the
// image's directory table, packed uncompressed for it: names mksquashfs
// never writes ("..", a name with slashes). A failure fails the test.
std::filesystem::path pack_appimage(const std::filesystem::path& mksquashfs,
                                    const std::filesystem::path& runtime,
                                    const std::filesystem::path& dir, const std::string& name,
                                    const std::vector<ImageEntry>& entries,
                                    const std::pair<std::string, std::string>& rename = {});

// The AppImage whose AppRun is `apprun` (a script, made executable), made
// in `work`: its bytes. Fails the test, and gives none, when mksquashfs
// fails.
std::optional<std::string> packed_appimage(const std::filesystem::path& work,
                                           const std::string& apprun);

// What a start of one needs in its environment: copied out into `tmp`,
// which is made.
std::map<std::string, std::string> packed_appimage_environment(const std::filesystem::path& tmp);

// What a start of one needs to run mounted through FUSE, as a player's
// does: no copy out, and TMPDIR in `tmp` (made), under which the runtime
// makes its mount point. A name without a value is taken out.
std::map<std::string, std::optional<std::string>>
mounted_appimage_environment(const std::filesystem::path& tmp);

// Why no FUSE file system can be mounted here by this user, as a probe of
// its own that shares no code with the runtime under test finds (a mount
// under `work`, made and taken down at once); none where one can, and an
// AppImage's runtime that can't run mounted then fails its test.
std::optional<std::string> why_fuse_cant_mount(const std::filesystem::path& work);

// The mount points at or under `folder` that /proc/self/mountinfo lists.
std::vector<std::filesystem::path> mounts_under(const std::filesystem::path& folder);

// Lazily unmounts whatever is still mounted under `folder` as it goes, so
// that a test that fails leaves no mount behind it (nor a folder that can't
// be removed).
struct MountsUnmounted {
    std::filesystem::path folder;
    ~MountsUnmounted();
};

} // namespace tarnik::app::test
