/*
 * Registers the program with a desktop inside a temporary home and reads the result back, partly
 * from the files and partly through the system's own tools (xdg-mime, desktop-file-validate). The
 * fixture points HOME, the XDG folders and APPIMAGE into places the tests control, and single
 * tests override one of them to reach a fallback or a refusal. The remaining tests cover the text
 * functions behind this (entry text, Exec quoting, mimeapps editing) and the opening of web
 * addresses through an xdg-open script placed first on PATH.
 */
#include "app/src/desktop/autostart.hpp"
#include "app/src/desktop/desktop_registration.hpp"
#include "app/src/desktop/desktop_tools.hpp"
#include "app/src/desktop/env_paths.hpp"
#include "log_capture.hpp"
#include "test_support.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <array>
#include <cstdlib>
#include <thread>

using namespace tarnik::app;
using tarnik::app::test::LogCapture;
using tarnik::app::test::read_file;
using tarnik::app::test::ScopedEnv;
using tarnik::app::test::TempDir;
namespace fs = std::filesystem;

namespace {

// Runs xdg-mime and returns its output without the trailing line breaks. If it can't be started or
// finds nothing, the result is empty. The type goes between single quotes, so it must not hold one
// itself.
std::string query(const std::string& what, const std::string& type) {
    std::array<char, 512> buf{};
    std::string cmd = "xdg-mime query " + what + " '" + type + "' 2>/dev/null";
    FILE* p = ::popen(cmd.c_str(), "r");
    std::string out;
    while (p && std::fgets(buf.data(), buf.size(), p))
        out += buf.data();
    if (p)
        ::pclose(p);
    while (!out.empty() && out.back() == '\n')
        out.pop_back();
    return out;
}

// Gives each test a home and XDG folders of its own. Members are built in the order they are
// declared, so root has to stay first: the initialisers below it use its path.
class Desktop : public ::testing::Test {
protected:
    TempDir root;
    ScopedEnv home{"HOME", (root / "home").string()};
    ScopedEnv data{"XDG_DATA_HOME", (root / "data").string()};
    ScopedEnv config{"XDG_CONFIG_HOME", (root / "config").string()};
    // Set to the same folder as the data home, so types installed on the machine can't answer in
    // place of the ones registered here.
    ScopedEnv dirs{"XDG_DATA_DIRS", (root / "data").string()};
    // The plain freedesktop path of xdg-mime, whatever desktop runs the
    // tests: it answers from the MIME database in XDG_DATA_DIRS (through
    // `mimetype`), as the registration leaves it.
    ScopedEnv desktop{"XDG_CURRENT_DESKTOP", "X-Generic"};
    // The entry's Exec line names this path. No file needs to exist there, as the tests only look
    // at the text.
    ScopedEnv appimage{"APPIMAGE", "/opt/Tarnik/Tarnik.AppImage"};
    ScopedEnv no_fsync{"PKGSYSTEM_ENABLE_FSYNC", "0"}; // update-mime-database
    void SetUp() override {
        // The data folder is left out on purpose of this setup: the registration has to create it.
        fs::create_directories(root / "home");
        fs::create_directories(root / "config");
    }
};

} // namespace

TEST(DesktopEntry, TextForEachChoice) {
    auto none = *desktop_entry_text("/opt/T.AppImage", false, false);
    EXPECT_EQ(none, "[Desktop Entry]\nType=Application\nName=Tarnik\n"
                    "Comment=DayZ launcher and mod manager\nExec=/opt/T.AppImage %u\n"
                    "Icon=tarnik-client-4\nStartupWMClass=tarnik-client-4\nCategories=Game;\n"
                    "Terminal=false\n");
    // The MimeType line comes last and is there only when a type is switched on; with both off, as
    // above, the entry ends at Terminal.
    EXPECT_TRUE(
        desktop_entry_text("/a", true, false)->ends_with("\nMimeType=x-scheme-handler/tnk;\n"));
    EXPECT_TRUE(desktop_entry_text("/a", true, true)
                    ->ends_with("\nMimeType=x-scheme-handler/tnk;application/x-tarnik-server;\n"));
    EXPECT_EQ(shell_quote("/opt/Tarnik.AppImage"), "/opt/Tarnik.AppImage");
    // A percent sign starts a field code such as %u in an Exec line, so it is doubled. That alone
    // doesn't call for quotes.
    EXPECT_EQ(shell_quote("/a/100%.AppImage"), "/a/100%%.AppImage");
    // The blank forces double quotes, and inside them a dollar sign, a backquote, a double quote
    // and a backslash each take a backslash before them.
    EXPECT_EQ(shell_quote("/home/u/My Apps/T$x 5%.AppImage"),
              "\"/home/u/My Apps/T\\$x 5%%.AppImage\"");
    EXPECT_EQ(shell_quote("/a/\"q\"`b`\\c"), "\"/a/\\\"q\\\"\\`b\\`\\\\c\"");
    // The packaged MIME package is the one the program writes.
    EXPECT_EQ(read_file(fs::path(TARNIK_SOURCE_DIR) / "packaging/tarnik-client-4.xml"),
              mime_package_text());
}

TEST_F(Desktop, RegistersLinksAndFilesWithTheDesktop) {
    ASSERT_TRUE(write_desktop_entries(true, true));
    auto entry = read_file(root / "data/applications/tarnik-client-4.desktop");
    EXPECT_NE(entry.find("Exec=/opt/Tarnik/Tarnik.AppImage %u\n"), std::string::npos);
    EXPECT_EQ(read_file(root / "data/icons/hicolor/64x64/apps/tarnik-client-4.png"),
              std::string(application_icon_png()));
    EXPECT_EQ(read_file(root / "data/mime/packages/tarnik-client-4.xml"), mime_package_text());
    EXPECT_EQ(query("default", "x-scheme-handler/tnk"), "tarnik-client-4.desktop");
    // Without `mimetype`, xdg-mime guesses from the file's contents (JSON
    // here) and never reads the database.
    ASSERT_EQ(std::system("mimetype --version >/dev/null 2>&1"), 0)
        << "mimetype (libfile-mimeinfo-perl) is missing: run scripts/install-deps";
    // The contents are JSON on purpose: a guess from them would give another type, so the right
    // answer can only come from the registered file name pattern.
    tarnik::app::test::write_file(root / "s.tnk", "{\"server\":1}");
    EXPECT_EQ(query("filetype", (root / "s.tnk").string()), "application/x-tarnik-server");

    // Switching files off rewrites the entry and leaves the earlier package.
    ASSERT_TRUE(write_desktop_entries(true, false));
    EXPECT_TRUE(read_file(root / "data/applications/tarnik-client-4.desktop")
                    .ends_with("MimeType=x-scheme-handler/tnk;\n"));
    EXPECT_TRUE(fs::exists(root / "data/mime/packages/tarnik-client-4.xml"));
}

TEST_F(Desktop, NothingIsWrittenOutsideAnAppImage) {
    // APPIMAGE unset and APPIMAGE holding a relative path are treated alike: the call succeeds,
    // logs why, and writes nothing.
    for (std::optional<std::string> value :
         {std::optional<std::string>(), std::optional<std::string>("rel/T.AppImage")}) {
        ScopedEnv env("APPIMAGE", value);
        LogCapture log;
        ASSERT_TRUE(write_desktop_entries(true, true));
        EXPECT_TRUE(log.has("not run from an AppImage: Tarnik's desktop entry is left as it is"));
        EXPECT_FALSE(fs::exists(root / "data/applications"));
    }
    // Written as it is, this path would put a second Exec line into the entry. Unlike the two
    // cases above, the call fails instead of skipping the work.
    ScopedEnv broken("APPIMAGE", "/opt/T\nExec=/bin/evil\n.AppImage");
    EXPECT_FALSE(write_desktop_entries(true, true)) << "a line break can't reach the entry";
    EXPECT_FALSE(fs::exists(root / "data/applications/tarnik-client-4.desktop"));
}

TEST_F(Desktop, TheDataHomeFallsBackToHomeAndMissingToolsOnlyWarn) {
    // The XDG rules have a relative folder ignored, so the data home becomes .local/share under
    // HOME.
    ScopedEnv rel("XDG_DATA_HOME", "relative/share");
    // This folder doesn't exist, so no tool can be found. The files must be written all the same,
    // with the failures only logged.
    ScopedEnv path("PATH", (root / "no-tools").string());
    LogCapture log;
    ASSERT_TRUE(write_desktop_entries(true, true));
    EXPECT_TRUE(fs::exists(root / "home/.local/share/applications/tarnik-client-4.desktop"));
    EXPECT_TRUE(fs::exists(root / "home/.local/share/mime/packages/tarnik-client-4.xml"));
    EXPECT_EQ(log.count("xdg-mime couldn't run: "), 2u);
    EXPECT_TRUE(log.has("tool=update-desktop-database"));
    // XDG_DATA_HOME is still the relative one from above, so without HOME no data folder remains.
    // Even with both types off the call needs one and says so.
    ScopedEnv no_home("HOME", std::nullopt);
    auto r = write_desktop_entries(false, false);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error(), "neither XDG_DATA_HOME nor HOME is set");
}

TEST(DesktopEntry, OurEntryLeavesTheMimeappsLinesOfItsType) {
    struct Case {
        const char* in;
        const char* out;
    };
    // When our entry is the only value, its whole line goes; in a list only our name goes and
    // "other.desktop;" stays. The third text has no line break at its end and must come back
    // without one.
    const Case cases[] = {
        {"[Default Applications]\nx-scheme-handler/tnk=tarnik-client-4.desktop\nx=y.desktop\n",
         "[Default Applications]\nx=y.desktop\n"},
        {"[Added Associations]\nx-scheme-handler/tnk=other.desktop;tarnik-client-4.desktop;\n",
         "[Added Associations]\nx-scheme-handler/tnk=other.desktop;\n"},
        // Another type, another program, a longer name: all stay.
        {"x-scheme-handler/tnkx=tarnik-client-4.desktop\nx-scheme-handler/tnk=tarnik-client-40."
         "desktop",
         "x-scheme-handler/tnkx=tarnik-client-4.desktop\nx-scheme-handler/tnk=tarnik-client-40."
         "desktop"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(mimeapps_without(c.in, "x-scheme-handler/tnk", "tarnik-client-4.desktop"), c.out)
            << c.in;
}

// The Exec line of a path holding a blank and the characters both quotings
// care for, as the desktop's own checker reads both entries.
TEST_F(Desktop, EntriesForAnAwkwardPathPassTheDesktopsChecker) {
    // The path itself holds two blanks, a dollar sign, a percent sign and one backslash.
    const std::string path = "/opt/My Apps/T$x 5%\\b.AppImage";
    ScopedEnv env("APPIMAGE", path);
    ASSERT_TRUE(write_desktop_entries(true, true));
    ASSERT_TRUE(write_start_at_login(true));
    const fs::path entry = root / "data/applications/tarnik-client-4.desktop";
    const fs::path autostart = root / "config/autostart" / std::string(autostart_entry_name);
    for (const fs::path& file : {entry, autostart}) {
        const std::string cmd = "desktop-file-validate '" + file.string() + "' >/dev/null 2>&1";
        EXPECT_EQ(std::system(cmd.c_str()), 0) << read_file(file);
    }
    const std::string quoted = "\"/opt/My Apps/T\\\\$x 5%%\\\\\\\\b.AppImage\"";
    EXPECT_NE(read_file(entry).find("Exec=" + quoted + " %u\n"), std::string::npos)
        << read_file(entry);
    EXPECT_NE(read_file(autostart).find("Exec=" + quoted + " --tray\n"), std::string::npos)
        << read_file(autostart);
    ASSERT_TRUE(write_start_at_login(false));
    EXPECT_FALSE(fs::exists(autostart));
}

TEST_F(Desktop, SwitchingATypeOffTakesOurDefaultAndLeavesOthers) {
    ASSERT_TRUE(write_desktop_entries(true, true));
    ASSERT_EQ(query("default", "x-scheme-handler/tnk"), "tarnik-client-4.desktop");
    const fs::path list = root / "config/mimeapps.list";
    // Adds another program's line to the list xdg-mime wrote, to see that switching our type off
    // edits the file and doesn't replace it.
    tarnik::app::test::write_file(list, read_file(list) + "x-scheme-handler/other=other.desktop\n");
    ASSERT_TRUE(write_desktop_entries(false, true));
    // Empty, because no other program in these folders handles the type; the default for server
    // files, still switched on, has to survive below.
    EXPECT_EQ(query("default", "x-scheme-handler/tnk"), "");
    EXPECT_NE(read_file(list).find("x-scheme-handler/other=other.desktop\n"), std::string::npos);
    EXPECT_NE(read_file(list).find("application/x-tarnik-server=tarnik-client-4.desktop"),
              std::string::npos);
    ASSERT_TRUE(write_desktop_entries(true, true));
    EXPECT_EQ(query("default", "x-scheme-handler/tnk"), "tarnik-client-4.desktop");
}

TEST_F(Desktop, AnEmptyOrRelativeHomeIsNoHome) {
    // An empty value and a relative one would both lead to paths under the current directory if
    // they were used.
    for (const char* value : {"", "home"}) {
        ScopedEnv home_value("HOME", std::string(value));
        ScopedEnv no_data("XDG_DATA_HOME", std::nullopt);
        ScopedEnv no_config("XDG_CONFIG_HOME", std::nullopt);
        const fs::path before = fs::current_path();
        // Any such path would now land in the temporary folder, where the checks below look:
        // ".local" for the empty value, "home/.local" for "home". The directory is put back before
        // those checks, since it belongs to the whole process.
        fs::current_path(root.path());
        EXPECT_FALSE(write_desktop_entries(true, true)) << value;
        EXPECT_FALSE(write_start_at_login(true)) << value;
        fs::current_path(before);
        EXPECT_FALSE(fs::exists(root / ".local")) << value;
        EXPECT_FALSE(fs::exists(root / "home/.local")) << value;
        EXPECT_FALSE(fs::exists(root / ".config")) << value;
    }
}

TEST(WebLinks, AddressesAndTheOpener) {
    EXPECT_EQ(web_link_address("example.com/servers"), "https://example.com/servers");
    EXPECT_EQ(web_link_address(" http://example.com "), "http://example.com");
    EXPECT_EQ(web_link_address("HTTPS://example.com"), "https://HTTPS://example.com");
    EXPECT_EQ(web_link_address("   "), "");
    EXPECT_EQ(web_link_address("example.com/\nfile:///etc"), "") << "a control character";
    EXPECT_EQ(web_link_address("example.com/\x7f"), "");
    // C2 85 is one character in UTF-8, the control U+0085. The accented letter further down is
    // also made of bytes above 7F and must pass, so a test on single high bytes wouldn't do.
    EXPECT_EQ(web_link_address("example.com/\xC2\x85next"), "") << "a C1 control (NEL)";
    EXPECT_EQ(web_link_address("example.com/caf\xC3\xA9"), "https://example.com/caf\xC3\xA9");

    TempDir bin;
    auto record = bin / "opened";
    // The script writes each argument followed by a bar to a .tmp file and then renames it. The
    // record thus appears complete, and the loop below, which waits only for it to exist, can't
    // read half of it.
    tarnik::app::test::write_file(bin / "xdg-open",
                                  "#!/bin/sh\nprintf '%s|' \"$@\" > \"" + record.string() +
                                      ".tmp\"\n"
                                      "mv \"" +
                                      record.string() + ".tmp\" \"" + record.string() + "\"\n");
    ::chmod((bin / "xdg-open").c_str(), 0755);
    // The script's folder comes first so that it is found before a real xdg-open; the system
    // folders stay for the mv it calls.
    ScopedEnv path("PATH", bin.path().string() + ":/usr/bin:/bin");
    open_web_link("example.com/a b;$(touch x)");
    // The opener may still be running when open_web_link returns, so this waits up to 5 s (500
    // times 10 ms).
    for (int i = 0; i < 500 && !fs::exists(record); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(read_file(record), "https://example.com/a b;$(touch x)|")
        << "one argument, never through a shell";

    // An address handed to the opener as it is (a sign-in page) never
    // reaches it with a line break in it.
    fs::remove(record);
    for (const char* address :
         {"https://steam.example/login\n--new-window", "https://a\rb", "https://a\xC2\x9B", ""})
        EXPECT_EQ(open_web_address(address),
                  std::optional<std::string>("the address is empty or holds a control character"))
            << address;
    EXPECT_FALSE(fs::exists(record));
    EXPECT_EQ(open_web_address("https://steam.example/login?t=1"), std::nullopt);
    // Read without any wait: this relies on open_web_address returning only after the opener has
    // finished.
    EXPECT_EQ(read_file(record), "https://steam.example/login?t=1|");
}
