#include "app/src/process/start_link.hpp"
#include "test_support.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace tarnik::app;
using tarnik::app::test::TempDir;
namespace fs = std::filesystem;

namespace {
std::optional<StartLink> find(std::vector<std::string> args) {
    return find_start_link(args);
}
} // namespace

TEST(StartLink, ATnkLinkIsTrimmedOfBlanksAndQuotesAndKeepsItsCase) {
    auto l = find({"--data", "x", "  \"TNK://server?ip=1.2.3.4&gamePort=2302\"  "});
    ASSERT_TRUE(l);
    EXPECT_EQ(*l, StartLink::make_url("TNK://server?ip=1.2.3.4&gamePort=2302"));
    EXPECT_FALSE(find({"tnk://"})) << "six bytes are not a link";
    EXPECT_TRUE(is_tnk_link("tnk://x"));
    // Seven bytes are long enough, but the sixth is the first half of a two-byte character where
    // the second slash belongs.
    EXPECT_FALSE(is_tnk_link("tnk:/\xc3\xa9"));
}

TEST(StartLink, ATnkFileMustExistAsARegularFile) {
    TempDir dir;
    fs::create_directory(dir / "folder.TNK");
    tarnik::app::test::write_file(dir / "server.TnK", "{}");
    // A name whose first bytes are ASCII followed by a two-byte character.
    auto accented = dir / "\xc3\xa9t\xc3\xa9.tnk";
    tarnik::app::test::write_file(accented, "{}");

    // The folder and the missing file are passed over without ending the search, so the third
    // argument is found, mixed-case extension and all.
    auto l = find({(dir / "folder.TNK").string(), (dir / "missing.tnk").string(),
                   (dir / "server.TnK").string()});
    ASSERT_TRUE(l);
    EXPECT_EQ(*l, StartLink::make_file(dir / "server.TnK"));
    EXPECT_EQ(find({accented.string()}), StartLink::make_file(accented));
    EXPECT_FALSE(find({"/tmp/\xc3", "\xff\xfe.tnk", "", "\"\""}));
    EXPECT_FALSE(find({(dir / ".tnk").string()})) << "a dot file has no extension";
}

// A link the start can't use is named with the reason, so that the start
// that was given it can say why rather than quietly showing the window.
TEST(StartLink, ALinkThatCantBeUsedSaysWhy) {
    TempDir dir;
    fs::create_directory(dir / "folder.tnk");
    // Nothing writes to this fifo, so a blocking open for reading would hang the test.
    ASSERT_EQ(::mkfifo((dir / "fifo.tnk").c_str(), 0600), 0);
    fs::create_symlink(dir / "gone", dir / "dangling.tnk");
    tarnik::app::test::write_file(dir / "good.tnk", "{}");
    struct Case {
        std::vector<std::string> args;
        std::string why; // empty: no refusal
    } cases[] = {
        {{"tnk://server?ip=\xff\xfe"}, "the tnk:// link isn't UTF-8 text"},
        {{(dir / "fifo.tnk").string()}, (dir / "fifo.tnk").string() + " isn't a regular file"},
        {{(dir / "folder.tnk").string()}, (dir / "folder.tnk").string() + " is a folder"},
        {{(dir / "dangling.tnk").string()},
         (dir / "dangling.tnk").string() + " is a link to nothing"},
        {{(dir / "missing.tnk").string()}, (dir / "missing.tnk").string() + " doesn't exist"},
        {{(dir / "fifo.tnk").string(), (dir / "good.tnk").string()}, ""},
        {{"--tray", "notes.txt"}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.front());
        auto r = read_start_link(c.args);
        // Success doesn't mean that a link was found: "--tray notes.txt" has none and is no
        // refusal either. A good file after the fifo also outweighs the fifo's refusal.
        if (c.why.empty()) {
            ASSERT_TRUE(r) << r.error();
            EXPECT_EQ(*r, find(c.args));
        } else {
            ASSERT_FALSE(r);
            EXPECT_EQ(r.error(), c.why);
        }
    }
}

TEST(StartLink, TheHandoverMessageAndItsReading) {
    EXPECT_EQ(handover_message(std::nullopt), "show\n");
    EXPECT_EQ(handover_message(StartLink::make_url("tnk://a")), "tnk://a\n");
    auto msg = handover_message(StartLink::make_file("rel/s.tnk"));
    EXPECT_EQ(msg, "file:" + (fs::current_path() / "rel/s.tnk").string() + "\n")
        << "a relative path is made absolute for the other process";

    struct Case {
        std::string text;
        StartLink expect;
    };
    // Outer blanks go but the space inside a path stays. The "file:" prefix is case-sensitive and
    // may have an empty path after it; unknown text only shows the window.
    const Case cases[] = {
        {"show\n", StartLink::show()},
        {"  file:/home/u/my server.tnk \n", StartLink::make_file("/home/u/my server.tnk")},
        {"file:", StartLink::make_file("")},
        {"File:/x.tnk", StartLink::show()},
        {"tnk://server?ip=1.2.3.4\n", StartLink::make_url("tnk://server?ip=1.2.3.4")},
        {"rm -rf /", StartLink::show()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parse_handed_link(c.text), c.expect) << c.text;
}
