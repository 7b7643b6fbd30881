#include "app/tests/support/packed_appimage.hpp"

#include "rt/src/child_process.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace tarnik::app::test {

namespace fs = std::filesystem;

namespace {

std::string bytes_of(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace

bool can_pack_appimages() {
#ifdef TARNIK_APPIMAGE_RUNTIME
    return true;
#else
    return false;
#endif
}

std::optional<std::string> packed_appimage(const fs::path& work, const std::string& apprun) {
#ifdef TARNIK_APPIMAGE_RUNTIME
    const auto mksquashfs = rt::find_program("mksquashfs", rt::current_environment());
    if (!mksquashfs) {
        ADD_FAILURE() << "mksquashfs isn't on PATH (squashfs-tools, which scripts/install-deps "
                         "installs)";
        return std::nullopt;
    }
    // A folder of its own for each, so that two builds of one test never
    // share a tree.
    fs::create_directories(work);
    const auto tree = work / ("tree-" + std::to_string(std::distance(fs::directory_iterator(work),
                                                                     fs::directory_iterator())));
    fs::create_directories(tree);
    fs::permissions(tree, fs::perms(0755));
    std::ofstream(tree / "AppRun", std::ios::binary) << apprun;
    fs::permissions(tree / "AppRun", fs::perms(0755));
    const auto image = fs::path(tree.native() + ".squashfs");
    rt::ChildOptions mk;
    mk.program = mksquashfs->string();
    mk.args = {tree.string(), image.string(), "-noappend", "-quiet", "-no-progress", "-all-root",
               "-no-xattrs",  "-all-time",    "0",         "-comp",  "zstd"};
    mk.std_out = rt::ChildStream::null();
    const auto made = rt::run_child(mk);
    if (!made || !made->success()) {
        ADD_FAILURE() << "mksquashfs couldn't pack " << tree;
        return std::nullopt;
    }
    return bytes_of(TARNIK_APPIMAGE_RUNTIME) + bytes_of(image);
#else
    (void)work;
    (void)apprun;
    ADD_FAILURE() << "this build made no AppImage runtime";
    return std::nullopt;
#endif
}

std::vector<std::string> packed_appimage_environment(const fs::path& tmp) {
    fs::create_directories(tmp);
    return {"APPIMAGE_EXTRACT_AND_RUN=1", "TMPDIR=" + tmp.string()};
}

} // namespace tarnik::app::test
