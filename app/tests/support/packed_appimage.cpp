/*
 * Builds small AppImages for tests by packing a folder tree with mksquashfs and writing the
 * AppImage runtime in front of the result. It also supplies the environments for running one
 * unpacked or mounted, and probes whether FUSE can mount at all. Mounts are found by reading this
 * process's mountinfo, and the cleanup object detaches those under its folder when it goes out of
 * scope.
 */
#include "app/tests/support/packed_appimage.hpp"

#include "rt/src/child_process.hpp"

#include <gtest/gtest.h>

#include <sys/mount.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string_view>

namespace tarnik::app::test {

namespace fs = std::filesystem;

namespace {

std::string bytes_of(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace

// Failures are recorded as test failures without stopping, so the returned path alone doesn't
// prove that an image was packed. A non-empty `rename` swaps one byte string inside the finished
// image. Both strings must be equally long, since squashfs finds its tables by offset and a shift
// would break them.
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
        // Set after the write, so an entry with a read-only mode can still be filled.
        fs::permissions(at, e.mode);
    }
    const auto image = dir / (name + ".squashfs");
    rt::ChildOptions mk;
    mk.program = mksquashfs.string();
    // -noappend replaces an image already there instead of adding to it; the fixed owner and times
    // keep the test user and the clock out of the files' metadata.
    mk.args = {tree.string(), image.string(), "-noappend", "-quiet", "-no-progress", "-all-root",
               "-no-xattrs",  "-all-time",    "0",         "-comp",  "zstd"};
    // Left uncompressed, the image holds names and contents as plain bytes, which the search below
    // depends on.
    if (!rename.first.empty())
        mk.args.insert(mk.args.end(), {"-noI", "-noD", "-noF", "-noX"});
    mk.std_out = rt::ChildStream::null();
    auto made = rt::run_child(mk);
    EXPECT_TRUE(made && made->success()) << name;
    std::string bytes = bytes_of(image);
    if (!rename.first.empty()) {
        const auto at = bytes.find(rename.first);
        EXPECT_NE(at, std::string::npos) << rename.first;
        // A second match would make it unclear which one to replace, so the string has to be
        // unique in the whole image.
        EXPECT_EQ(bytes.find(rename.first, at + 1), std::string::npos) << rename.first;
        if (at != std::string::npos)
            bytes.replace(at, rename.first.size(), rename.second);
    }
    const auto out = dir / (name + ".AppImage");
    // The runtime is the executable part and looks for the filesystem right after its own end, so
    // nothing may come between the two.
    std::ofstream(out, std::ios::binary) << bytes_of(runtime) << bytes;
    fs::permissions(out, fs::perms(0755));
    return out;
}

std::optional<std::string> packed_appimage(const fs::path& work, const std::string& apprun) {
    // A name of its own for each, so that two builds of one test never
    // share a tree.
    fs::create_directories(work);
    // Counts what is already in `work`: an empty folder gives build-0, which leaves a tree, a
    // squashfs and an AppImage, so the next is build-3. Removing entries between builds could make
    // a name come up again.
    const auto name = "build-" + std::to_string(std::distance(fs::directory_iterator(work),
                                                              fs::directory_iterator()));
    const auto image = pack_appimage(TARNIK_MKSQUASHFS, TARNIK_APPIMAGE_RUNTIME, work, name,
                                     {{"AppRun", apprun, fs::perms(0755)}});
    // The AppImage is written even when mksquashfs made nothing, so the squashfs file is what
    // tells whether packing worked.
    if (!fs::exists(work / (name + ".squashfs")))
        return std::nullopt;
    return bytes_of(image);
}

std::map<std::string, std::string> packed_appimage_environment(const fs::path& tmp) {
    fs::create_directories(tmp);
    // With this variable set the runtime unpacks itself under TMPDIR and runs from there, so FUSE
    // isn't needed.
    return {{"APPIMAGE_EXTRACT_AND_RUN", "1"}, {"TMPDIR", tmp.string()}};
}

std::map<std::string, std::optional<std::string>>
mounted_appimage_environment(const fs::path& tmp) {
    fs::create_directories(tmp);
    return {{"APPIMAGE_EXTRACT_AND_RUN", std::nullopt}, {"TMPDIR", tmp.string()}};
}

std::optional<std::string> why_fuse_cant_mount(const fs::path& work) {
    const auto at = work / "fuse-probe";
    fs::create_directories(at);
    // Declared before the probe runs, so that a mount it leaves behind is detached on each way out
    // of this function.
    const MountsUnmounted unmounted{at};
    rt::ChildOptions o;
    o.program = TARNIK_FUSE_MOUNT_PROBE;
    o.args = {at.string()};
    const auto ran = rt::run_child_capture(o);
    if (!ran)
        return "FUSE's probe couldn't start: " + ran.error().message();
    const auto& [exit, out] = *ran;
    if (exit.success())
        return std::nullopt;
    std::string said = out;
    // Folds the probe's output into one line: "a\nb\n" becomes "a b".
    std::replace(said.begin(), said.end(), '\n', ' ');
    while (said.ends_with(' '))
        said.pop_back();
    return "FUSE isn't reachable for this user (uid " + std::to_string(::getuid()) +
           ") here, so nothing can run mounted: " + said;
}

namespace {

// A path as mountinfo writes it, with a space, tab, newline or backslash
// as an octal escape.
std::string unescaped(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto digit = [&](std::size_t at) { return text[at] >= '0' && text[at] <= '7'; };
        // "\040" gives 0*64 + 4*8 + 0 = 32, a space. The length check comes first, so digit()
        // never reads past the end; a backslash without three octal digits after it is copied as
        // it is.
        if (text[i] == '\\' && i + 3 < text.size() && digit(i + 1) && digit(i + 2) &&
            digit(i + 3)) {
            out += static_cast<char>((text[i + 1] - '0') * 64 + (text[i + 2] - '0') * 8 +
                                     (text[i + 3] - '0'));
            i += 3;
            continue;
        }
        out += text[i];
    }
    return out;
}

} // namespace

std::vector<fs::path> mounts_under(const fs::path& folder) {
    std::vector<fs::path> out;
    const auto root = folder.lexically_normal().string();
    std::ifstream in("/proc/self/mountinfo");
    for (std::string line; std::getline(in, line);) {
        // "<id> <parent> <major:minor> <root> <mount point> ..."
        std::istringstream fields(line);
        std::string skip, point;
        fields >> skip >> skip >> skip >> skip >> point;
        const auto at = unescaped(point);
        // The added slash keeps "/tmp/ab" from counting as under "/tmp/a". Only text is compared,
        // so symlinks in `folder` aren't resolved.
        if (at == root || at.starts_with(root + "/"))
            out.emplace_back(at);
    }
    return out;
}

MountsUnmounted::~MountsUnmounted() {
    // The deepest first, each detached from its tree at once: a dead FUSE
    // mount answers nothing, and a busy one is let go by its last user.
    auto mounts = mounts_under(folder);
    // A path sorts before anything below it, so descending order puts "/w/a/b" ahead of "/w/a".
    std::ranges::sort(mounts, std::ranges::greater{});
    for (const auto& at : mounts) {
        if (::umount2(at.c_str(), MNT_DETACH) == 0)
            continue;
        // umount2 needs a privilege that an ordinary user lacks, while fusermount3 can release
        // that user's own FUSE mounts; -z detaches lazily, like MNT_DETACH.
        rt::ChildOptions o;
        o.program = "fusermount3";
        o.search_path = true;
        o.args = {"-u", "-z", at.string()};
        o.std_err = rt::ChildStream::null();
        (void)rt::run_child(o);
    }
}

} // namespace tarnik::app::test
