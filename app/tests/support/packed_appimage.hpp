#pragma once
// AppImages of a test's own: the real runtime (tarnik-appimage-runtime) with
// an image whose AppRun is a script of the test's, packed by mksquashfs as
// the recipe packs the real one. Started from the AppImage's path, the
// kernel runs the runtime, which is the file itself: the build as the
// apply step sees an AppImage, where a script at that path is a launcher.
// The tests start them copied out rather than mounted (FUSE is rarely had
// in a container), into a temporary folder of the test's.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tarnik::app::test {

// Whether this build made the runtime; without it, nothing can be packed.
bool can_pack_appimages();

// The AppImage whose AppRun is `apprun` (a script, made executable), made
// in `work`: its bytes. Fails the test, and gives none, when mksquashfs is
// missing or fails.
std::optional<std::string> packed_appimage(const std::filesystem::path& work,
                                           const std::string& apprun);

// What a start of one needs in its environment: copied out into `tmp`.
std::vector<std::string> packed_appimage_environment(const std::filesystem::path& tmp);

} // namespace tarnik::app::test

#define PACKED_APPIMAGES_OR_SKIP()                                                                 \
    if (!::tarnik::app::test::can_pack_appimages())                                                \
    GTEST_SKIP() << "this build made no AppImage runtime (libsquashfuse-dev or libfuse3-dev "      \
                    "missing)"
