/*
 * Checks that start at login is switched on and off by writing and removing a desktop entry, and
 * that paths are escaped in it or refused. Each test gets a temporary home folder and its own
 * environment, because the code under test finds its target through HOME, XDG_CONFIG_HOME and
 * APPIMAGE. These variables belong to the whole process, so tests that change them can't run side
 * by side in one process.
 */
#include "app/src/desktop/autostart.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <string>

using namespace tarnik::app;
namespace fs = std::filesystem;

namespace {

// Sets environment variables for one test and puts them back.
class Env {
public:
    void set(const char* name, const std::optional<std::string>& value) {
        // Only the first change of a name saves its old value. A test that sets XDG_CONFIG_HOME
        // again after SetUp would otherwise have the test's value restored instead of the real
        // one.
        if (!saved_.count(name)) {
            const char* old = std::getenv(name);
            saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        if (value)
            ::setenv(name, value->c_str(), 1);
        else
            ::unsetenv(name);
    }
    // Runs after TearDown, as the fixture is destroyed, so the real HOME returns once the
    // temporary folder is gone.
    ~Env() {
        for (const auto& [name, value] : saved_) {
            if (value)
                ::setenv(name.c_str(), value->c_str(), 1);
            else
                ::unsetenv(name.c_str());
        }
    }

private:
    std::map<std::string, std::optional<std::string>> saved_;
};

std::string read(const fs::path& p) {
    std::ifstream in(p);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class Autostart : public ::testing::Test {
protected:
    fs::path home =
        fs::temp_directory_path() / ("tarnik-autostart-" + std::to_string(std::random_device{}()));
    Env env;
    void SetUp() override {
        fs::create_directories(home);
        env.set("HOME", home.string());
        env.set("XDG_CONFIG_HOME", std::nullopt);
        env.set("APPIMAGE", std::nullopt);
    }
    void TearDown() override { fs::remove_all(home); }
    fs::path entry() const { return home / ".config/autostart/tarnik-client-4.desktop"; }
};

} // namespace

TEST_F(Autostart, TheEntryStartsTheAppImageInTheTray) {
    env.set("XDG_CONFIG_HOME", std::string("relative/config")); // not absolute: ignored
    env.set("APPIMAGE", std::string("/opt/My Apps/Tarnik 100%.AppImage"));
    ASSERT_TRUE(write_start_at_login(true));
    EXPECT_EQ(read(entry()),
              "[Desktop Entry]\n"
              "Type=Application\n"
              "Name=Tarnik\n"
              "Comment=Starts Tarnik in the tray, so mod checks have run before you play\n"
              "Exec=\"/opt/My Apps/Tarnik 100%%.AppImage\" --tray\n"
              "Terminal=false\n"
              "X-GNOME-Autostart-enabled=true\n");
    ASSERT_TRUE(write_start_at_login(false));
    EXPECT_FALSE(fs::exists(entry()));
    // Already gone: no error.
    EXPECT_TRUE(write_start_at_login(false));
}

TEST_F(Autostart, PathsThatWouldBreakTheEntry) {
    struct Case {
        std::string path;
        std::string exec; // empty: refused
    };
    // A backslash is doubled for the quotes and again for the entry's string value, so one becomes
    // four, and "$" gets two in front. A plain path isn't quoted. A line break could begin a new
    // key, so it is refused.
    const Case cases[] = {
        {"/opt/a\\b $x.AppImage", "Exec=\"/opt/a\\\\\\\\b \\\\$x.AppImage\" --tray\n"},
        {"/opt/plain.AppImage", "Exec=/opt/plain.AppImage --tray\n"},
        {"/opt/a\nName=Evil.AppImage", ""},
        {"/opt/a\rb.AppImage", ""},
    };
    for (const auto& c : cases) {
        auto text = autostart_entry_text(c.path);
        if (c.exec.empty()) {
            EXPECT_FALSE(text) << c.path;
            continue;
        }
        ASSERT_TRUE(text) << c.path;
        EXPECT_NE(text->find(c.exec), std::string::npos) << *text;
    }
}

TEST_F(Autostart, NothingIsWrittenOutsideAnAppImage) {
    auto r = write_start_at_login(true);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error(), "Tarnik isn't running from its AppImage");
    // The refusal comes before any folder is created.
    EXPECT_FALSE(fs::exists(home / ".config"));
    env.set("HOME", std::nullopt);
    EXPECT_EQ(write_start_at_login(false).error(), "neither XDG_CONFIG_HOME nor HOME is set");
}
