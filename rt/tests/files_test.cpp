// Files from outside and deletions: reading only regular files without
// waiting, deleting only below a guarded folder without crossing a link,
// and log lines that no text can break.

#include "rt/src/folder_deletion.hpp"
#include "rt/src/log.hpp"
#include "rt/src/regular_file.hpp"
#include "rt/src/text_file.hpp"
#include "rt/tests/support/temp_dir.hpp"

#include <gtest/gtest.h>
#include <spdlog/sinks/ostream_sink.h>

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <future>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

using namespace tarnik::rt;
namespace fs = std::filesystem;

namespace {

using tarnik::rt::testing::TempDir;

// Checks what folder deletion, regular file reading and log escaping return, and what the first
// two leave on disk. The deletion tests build a small tree in a temporary folder and point HOME
// into it, so refusals that concern HOME are tried on throwaway folders; HOME gets its old state
// back before the tree's object is destroyed. Links in the trees lead to folders holding a file
// named keep, whose survival shows that no link was followed. The reading test uses a second
// thread to turn a hang into a failure, and the log test captures a logger's output through its
// own sink.
class ScopedHome {
public:
    explicit ScopedHome(const fs::path& home) {
        // The text is copied before setenv runs, because the pointer from getenv may be invalid
        // once the environment changes.
        if (const char* v = std::getenv("HOME"))
            old_ = v;
        ::setenv("HOME", home.c_str(), 1);
    }
    ~ScopedHome() {
        if (old_)
            ::setenv("HOME", old_->c_str(), 1);
        else
            ::unsetenv("HOME");
    }
    // A copy would restore HOME a second time, possibly in the middle of another test.
    ScopedHome(const ScopedHome&) = delete;
    ScopedHome& operator=(const ScopedHome&) = delete;

private:
    // Empty when HOME wasn't set at all, so that the destructor unsets it rather than leaving it
    // set to an empty text.
    std::optional<std::string> old_;
};

void write(const fs::path& p, std::string_view text) {
    fs::create_directories(p.parent_path());
    // The stream is a temporary, so the file is flushed and closed when this statement ends and
    // can be read right after.
    std::ofstream(p, std::ios::binary) << text;
}

// The match is exact and case-sensitive: "Cache" and "cache-link" don't pass.
bool is_cache(std::string_view name) {
    return name == "cache";
}

} // namespace

// A folder to delete in is judged where it really lies: a profile folder
// that is a link to HOME, or to a folder above it, is refused although its
// own path is harmless.
TEST(FolderDeletion, ARootIsJudgedWhereItReallyLies) {
    TempDir t;
    const auto home = t / "home/u";
    ScopedHome scoped(home);
    write(home / "cache/keep", "x");
    write(t / "data/kept/cache/keep", "x");
    fs::create_directories(t / "profiles");
    fs::create_directory_symlink(home, t / "profiles/to-home");
    fs::create_directory_symlink(t / "home", t / "profiles/above-home");
    fs::create_directory_symlink("/", t / "profiles/to-root");
    fs::create_directory_symlink(t / "data", t / "profiles/to-data");

    for (const char* name : {"to-home", "above-home", "to-root", "to-data"}) {
        SCOPED_TRACE(name);
        // The guard names only the data folder, so to-home and above-home must be refused on
        // account of HOME, while to-data is refused on account of the guard.
        const DeletionGuard guard{{t / "data"}, {}};
        auto root = DeletionRoot::open(t / "profiles" / name, guard);
        ASSERT_FALSE(root);
        // The wording is checked too, so that a root that merely failed to open doesn't pass for a
        // refused one.
        EXPECT_NE(root.error().text.find("refused: it leads to "), std::string::npos)
            << root.error().display();
    }
    EXPECT_TRUE(fs::exists(home / "cache/keep"));

    // The same guard lets a real folder elsewhere through, linked or not.
    const DeletionGuard guard{{home}, {}};
    // The same link was refused in the loop; only the guard differs, which shows that being a link
    // is no reason to refuse.
    auto linked = DeletionRoot::open(t / "profiles/to-data", guard);
    ASSERT_TRUE(linked) << linked.error().display();
    // The root reports the resolved path, not the link it was opened by. The expected side is made
    // canonical as well, since the temporary folder may itself lie below a link.
    EXPECT_EQ(linked->path(), fs::canonical(t / "data"));
    EXPECT_FALSE(DeletionRoot::open(t / "missing", guard));
    EXPECT_FALSE(DeletionRoot::open("relative", guard));
}

TEST(FolderDeletion, OnlyWantedFoldersAreFoundAndNoLinkIsCrossed) {
    TempDir t;
    ScopedHome scoped(t / "home");
    const auto root_path = t / "root";
    for (const char* dir :
         {"cache", "a/cache", "a/b/cache", "a/b/c/cache", "Cache", "x/cache/cache"})
        fs::create_directories(root_path / dir);
    // A name that matches isn't enough: this is a file, so it must be neither found nor removed.
    write(root_path / "b/cache", "a file named cache");
    write(t / "outside/cache/keep", "x");
    // The target has a folder named cache, so a search that crossed this link would report
    // linked/cache.
    fs::create_directory_symlink(t / "outside", root_path / "linked");
    // This link lies inside a folder that will be removed, so following it during the removal
    // would empty the outside folder.
    fs::create_directory_symlink(t / "outside", root_path / "a/cache/inner-link");
    fs::create_directory_symlink(t / "outside/cache", root_path / "a/b/cache-link");

    auto root = DeletionRoot::open(root_path, {});
    ASSERT_TRUE(root) << root.error().display();
    const auto found = root->find_folders(2, is_cache);
    // The depth counts the folders above a match: a/b/cache has two and is found, a/b/c/cache has
    // three and isn't. A match isn't searched further, so x/cache/cache is missing although its
    // depth fits. The paths are relative to the root, and the comparison expects them in this
    // order.
    EXPECT_EQ(found, (std::vector<fs::path>{"a/b/cache", "a/cache", "cache", "x/cache"}));

    for (const auto& f : found) {
        auto removed = root->remove(f);
        ASSERT_TRUE(removed) << removed.error().display();
        // The result has two layers: an error if the removal failed, otherwise whether there was
        // anything to remove.
        EXPECT_TRUE(*removed) << f;
    }
    EXPECT_TRUE(fs::exists(t / "outside/cache/keep")) << "a link inside is removed, not followed";
    EXPECT_TRUE(fs::is_symlink(root_path / "linked"));
    EXPECT_TRUE(fs::exists(root_path / "a/b/c/cache"));
    EXPECT_TRUE(fs::exists(root_path / "b/cache"));
    EXPECT_TRUE(fs::exists(root_path / "Cache"));
    auto again = root->remove("cache");
    ASSERT_TRUE(again);
    EXPECT_FALSE(*again) << "nothing there";

    // A folder on the way swapped for a link fails the removal.
    fs::create_directories(root_path / "s/cache");
    EXPECT_EQ(root->find_folders(1, is_cache), (std::vector<fs::path>{"s/cache"}));
    // The root stays open across the swap, so s/cache, a path the search has just returned, now
    // leads to outside/cache. The removal has to check the way again instead of relying on the
    // search.
    fs::rename(root_path / "s", root_path / "s-old");
    fs::create_directory_symlink(t / "outside", root_path / "s");
    auto through = root->remove("s/cache");
    ASSERT_FALSE(through);
    EXPECT_TRUE(fs::exists(t / "outside/cache/keep"));

    // The third path climbs out only when its parts are taken together: a/.. is the root, and the
    // next .. leaves it. The check is for an error, not for a removal that found nothing.
    for (const char* bad : {"../outside", "/tmp", "a/../../outside", ""})
        EXPECT_FALSE(root->remove(bad)) << bad;
    EXPECT_TRUE(fs::exists(t / "outside/cache/keep"));
}

TEST(FolderDeletion, ATreeGoesWithoutFollowingItsLinksAndWithinTheGuard) {
    TempDir t;
    const auto home = t / "home/u";
    ScopedHome scoped(home);
    write(home / "docs/keep", "x");
    write(t / "mod/a/file", "x");
    fs::create_directory_symlink(home, t / "mod/a/to-home");
    fs::create_directory_symlink(home / "docs", t / "docs-link");
    fs::create_directory_symlink(t / "home", t / "linked-home-parent");

    auto mod = remove_tree(t / "mod", {});
    ASSERT_TRUE(mod) << mod.error().display();
    EXPECT_TRUE(*mod);
    EXPECT_FALSE(fs::exists(t / "mod"));
    // When the path itself is a link, only the link goes; the docs folder behind it stays.
    auto link = remove_tree(t / "docs-link", {});
    ASSERT_TRUE(link) << link.error().display();
    EXPECT_FALSE(fs::exists(t / "docs-link"));
    EXPECT_TRUE(fs::exists(home / "docs/keep"));

    EXPECT_FALSE(remove_tree(t / "linked-home-parent/u", {})) << "HOME through a linked parent";
    // This folder isn't HOME but contains it, so removing it would take HOME along.
    EXPECT_FALSE(remove_tree(t / "home", {}));
    EXPECT_FALSE(remove_tree("/", {}));
    EXPECT_FALSE(remove_tree("relative/x", {}));
    EXPECT_TRUE(fs::exists(home / "docs/keep"));
    // Even with its parent missing, an absent path is a success with the value false, so the
    // errors above can't come from a path that just wasn't there.
    auto missing = remove_tree(t / "gone/x", {});
    ASSERT_TRUE(missing);
    EXPECT_FALSE(*missing);
}

// A FIFO where a file should be gives an error at once instead of holding
// the thread until something writes to it.
TEST(RegularFile, OnlyARegularFileIsReadAndNothingWaits) {
    TempDir t;
    ASSERT_EQ(::mkfifo((t / "fifo").c_str(), 0600), 0);
    fs::create_directories(t / "folder");
    write(t / "big", std::string(1000, 'x'));
    write(t / "text", "caf\xc3\xa9\n");
    write(t / "latin1", "caf\xe9\n");

    // The reads run on another thread so that a hang shows as a timeout. The future from
    // std::async waits for its thread when destroyed, so leaving the test with a read still stuck
    // would hang the test as well.
    auto reads = std::async(std::launch::async, [&] {
        return std::pair{read_regular_file(t / "fifo", 1 << 20),
                         tarnik::read_utf8_file(t / "fifo")};
    });
    if (reads.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
        // Let the stuck read go before failing.
        const int w = ::open((t / "fifo").c_str(), O_WRONLY | O_NONBLOCK);
        // A non-blocking open for writing fails when no reader has the FIFO open, so there may be
        // nothing to close.
        if (w >= 0)
            ::close(w);
        FAIL() << "reading a FIFO waited for a writer";
    }
    auto [fifo, fifo_text] = reads.get();
    ASSERT_FALSE(fifo);
    EXPECT_EQ(fifo.error(), not_a_regular_file());
    EXPECT_EQ(fifo_text, std::nullopt);

    auto folder = read_regular_file(t / "folder", 1 << 20);
    ASSERT_FALSE(folder);
    EXPECT_EQ(folder.error(), std::errc::is_a_directory);
    // The limit is inclusive and never shortens a file: 1000 bytes are refused at 999 and read at
    // 1000.
    auto big = read_regular_file(t / "big", 999);
    ASSERT_FALSE(big);
    EXPECT_EQ(big.error(), std::errc::file_too_large);
    EXPECT_TRUE(read_regular_file(t / "big", 1000));
    EXPECT_EQ(tarnik::read_utf8_file(t / "text"), "caf\xc3\xa9\n");
    // In UTF-8 the byte E9 must be followed by two continuation bytes; here a newline follows, so
    // the whole text is rejected rather than repaired.
    EXPECT_EQ(tarnik::read_utf8_file(t / "latin1"), std::nullopt);
    EXPECT_EQ(tarnik::read_utf8_file(t / "big", 999), std::nullopt);

    // A file whose size the file system doesn't tell is read to its end.
    auto stat = read_regular_file("/proc/self/stat", 64 * 1024);
    // Linux reports a size of 0 for this file although reading it gives text, so a reader that
    // trusted the size would return nothing.
    ASSERT_TRUE(stat) << stat.error().message();
    EXPECT_FALSE(stat->empty());

    fs::create_symlink(t / "text", t / "link");
    EXPECT_TRUE(read_regular_file(t / "link", 100));
    // Links are followed unless the caller asks otherwise; the refusal has its own error, ELOOP,
    // distinct from that for a file of the wrong kind.
    auto refused = read_regular_file(t / "link", 100, AtLink::Refuse);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), std::error_code(ELOOP, std::system_category()));
}

TEST(Log, NoTextBreaksALine) {
    // The explicit length 17 is 12 characters, the NUL and the 4 of "evil"; without it the string
    // would end at the NUL. Broken UTF-8, as in the last case, passes unchanged because it can't
    // end a line.
    const std::pair<std::string, std::string> cases[] = {
        {"plain text=caf\xc3\xa9", "plain text=caf\xc3\xa9"},
        {"name=a\nINFO forged", "name=a\\nINFO forged"},
        {std::string("host=1.2.3.4\0evil", 17), "host=1.2.3.4\\0evil"},
        {"cr\r tab\t esc\x1b del\x7f", "cr\\r tab\\t esc\\u{1b} del\\u{7f}"},
        {"next line\xc2\x85 separator\xe2\x80\xa8 paragraph\xe2\x80\xa9",
         "next line\\u{85} separator\\u{2028} paragraph\\u{2029}"},
        {"lone \xc2 and \xe2\x80", "lone \xc2 and \xe2\x80"},
    };
    for (const auto& [text, shown] : cases) {
        EXPECT_EQ(tarnik::log::one_line(text), shown);
        // The quick check must agree with the escaping: it is true exactly when one_line would
        // change the text.
        EXPECT_EQ(tarnik::log::needs_escaping(text), text != shown);
    }

    // Through a module's logger, to whatever sink it writes.
    auto logger = tarnik::log::get("tarnik::test::one_line");
    std::ostringstream out;
    auto sink = std::make_shared<spdlog::sinks::ostream_sink_mt>(out);
    // Only the message is written, without time or level, so the output can be compared whole.
    sink->set_pattern("%v");
    logger->sinks().push_back(sink);
    logger->set_level(spdlog::level::info);
    logger->info("a mod was removed name={}", "Evil\nERROR tarnik forged");
    // The sink refers to the local stream, so it must leave the logger before the stream is
    // destroyed.
    logger->sinks().pop_back();
    EXPECT_EQ(out.str(), "a mod was removed name=Evil\\nERROR tarnik forged\n");
}
