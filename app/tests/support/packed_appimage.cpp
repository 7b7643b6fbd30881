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

fs::path pack_appimage(const fs::path& mksquashfs, const fs::path& runtime, const fs::path& dir,
                       const std::string& name, const std::vector<ImageEntry>& entries,
                       const std::pair<std::string, std::string>& rename) {
    const auto tree = dir / (name + ".AppDir");
    fs::create_directories(tree);
    fs::permissions(tree, fs::perms(0755));
    for (const auto& e : entries) {
        const auto at = tree / e.path;
        fs::create_directories(at.parent_path());
        if (e.link) {
            fs::create_symlink(e.content, at);
            continue;
        }
        std::ofstream(at, std::ios::binary) << e.content;
        fs::permissions(at, e.mode);
    }
    const auto image = dir / (name + ".squashfs");
    rt::ChildOptions mk;
    mk.program = mksquashfs.string();
    mk.args = {tree.string(), image.string(), "-noappend", "-quiet", "-no-progress", "-all-root",
               "-no-xattrs",  "-all-time",    "0",         "-comp",  "zstd"};
    if (!rename.first.empty())
        mk.args.insert(mk.args.end(), {"-noI", "-noD", "-noF", "-noX"});
    mk.std_out = rt::ChildStream::null();
    auto made = rt::run_child(mk);
    EXPECT_TRUE(made && made->success()) << name;
    std::string bytes = bytes_of(image);
    if (!rename.first.empty()) {
        const auto at = bytes.find(rename.first);
        EXPECT_NE(at, std::string::npos) << rename.first;
        EXPECT_EQ(bytes.find(rename.first, at + 1), std::string::npos) << rename.first;
        if (at != std::string::npos)
            bytes.replace(at, rename.first.size(), rename.second);
    }
    const auto out = dir / (name + ".AppImage");
    std::ofstream(out, std::ios::binary) << bytes_of(runtime) << bytes;
    fs::permissions(out, fs::perms(0755));
    return out;
}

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
    // A name of its own for each, so that two builds of one test never
    // share a tree.
    fs::create_directories(work);
    const auto name = "build-" + std::to_string(std::distance(fs::directory_iterator(work),
                                                              fs::directory_iterator()));
    return bytes_of(pack_appimage(*mksquashfs, TARNIK_APPIMAGE_RUNTIME, work, name,
                                  {{"AppRun", apprun, fs::perms(0755)}}));
#else
    (void)work;
    (void)apprun;
    ADD_FAILURE() << "this build made no AppImage runtime";
    return std::nullopt;
#endif
}

std::map<std::string, std::string> packed_appimage_environment(const fs::path& tmp) {
    fs::create_directories(tmp);
    return {{"APPIMAGE_EXTRACT_AND_RUN", "1"}, {"TMPDIR", tmp.string()}};
}

} // namespace tarnik::app::test
