// The test programs' own home (support/private_home.cpp): this program's, and
// the probe's, which is started with the environment each case gives it.

#include "rt/src/child_process.hpp"
#include "rt/tests/support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Read as a static object of any library might read it, before main: it
// must already be the test's own.
const std::string private_home_at_start = [] {
    const char* home = std::getenv("HOME");
    return std::string(home ? home : "");
}();

const std::map<std::string, std::string> private_home_layout = {
    {"XDG_CONFIG_HOME", ".config"},
    {"XDG_DATA_HOME", ".local/share"},
    {"XDG_CACHE_HOME", ".cache"},
    {"XDG_STATE_HOME", ".local/state"},
};

using tarnik::rt::testing::TempDir;

bool private_home_is_empty_folder(const fs::path& p) {
    return fs::is_directory(p) && fs::is_empty(p);
}

struct ProbeRun {
    tarnik::rt::ChildExit exit;
    std::map<std::string, std::string> lines; // NAME=value
    std::string printed(const std::string& name) const {
        const auto at = lines.find(name);
        return at == lines.end() ? "(not printed)" : at->second;
    }
};

// The probe with this program's environment, less `dropped` and with `set`.
ProbeRun run_private_home_probe(const std::vector<std::string>& args,
                                const std::vector<std::string>& dropped,
                                const std::map<std::string, std::string>& set) {
    tarnik::rt::ChildOptions options;
    options.program = TARNIK_PRIVATE_HOME_PROBE;
    options.args = args;
    options.environment.emplace();
    for (const auto& entry : tarnik::rt::current_environment()) {
        const auto name = entry.substr(0, entry.find('='));
        if (set.count(name) == 0 &&
            std::find(dropped.begin(), dropped.end(), name) == dropped.end())
            options.environment->push_back(entry);
    }
    for (const auto& [name, value] : set)
        options.environment->push_back(name + "=" + value);
    auto got = tarnik::rt::run_child_capture(options);
    EXPECT_TRUE(got) << got.error().message();
    ProbeRun run;
    if (!got)
        return run;
    run.exit = got->first;
    std::istringstream lines(got->second);
    for (std::string line; std::getline(lines, line);)
        if (const auto eq = line.find('='); eq != std::string::npos)
            run.lines[line.substr(0, eq)] = line.substr(eq + 1);
    return run;
}

} // namespace

TEST(PrivateHome, ThisProgramsHomeAndFoldersAreOneFreshFolderOfItsOwn) {
    const char* home_text = std::getenv("HOME");
    ASSERT_NE(home_text, nullptr);
    const fs::path home = home_text;
    EXPECT_EQ(home.parent_path(), fs::temp_directory_path());
    EXPECT_EQ(home.filename().string().rfind("tarnik-test-home.", 0), 0u) << home;
    EXPECT_EQ(fs::status(home).permissions(), fs::perms::owner_all);
    EXPECT_EQ(private_home_at_start, home.string());
    for (const auto& [variable, relative] : private_home_layout) {
        SCOPED_TRACE(variable);
        const char* value = std::getenv(variable.c_str());
        ASSERT_NE(value, nullptr);
        EXPECT_EQ(fs::path(value), home / relative);
        EXPECT_TRUE(fs::is_directory(value));
    }
    // The session is the home's too: a runtime folder of its own, a bus that
    // nothing serves, no display.
    ASSERT_NE(std::getenv("XDG_RUNTIME_DIR"), nullptr);
    EXPECT_EQ(fs::path(std::getenv("XDG_RUNTIME_DIR")), home / "runtime");
    EXPECT_EQ(fs::status(home / "runtime").permissions(), fs::perms::owner_all);
    ASSERT_NE(std::getenv("DBUS_SESSION_BUS_ADDRESS"), nullptr);
    EXPECT_EQ(std::string(std::getenv("DBUS_SESSION_BUS_ADDRESS")),
              "unix:path=" + (home / "runtime/no-session-bus").string());
    EXPECT_EQ(std::getenv("DISPLAY"), nullptr);
    EXPECT_EQ(std::getenv("WAYLAND_DISPLAY"), nullptr);
    EXPECT_STREQ(std::getenv("TARNIK_TEST_PRIVATE_HOME"), "1");
}

// What the program wrote there goes with it, links included, and nothing
// they lead to; the runner's home is never looked at.
TEST(PrivateHome, AProgramsHomeGoesWithItAndNoLinkInItIsFollowed) {
    TempDir t;
    fs::create_directories(t / "temp");
    fs::create_directories(t / "runner-home");
    fs::create_directories(t / "outside");
    std::ofstream(t / "outside" / "kept") << "the runner's\n";

    const auto run = run_private_home_probe(
        {"fill", (t / "outside").string()}, {"TARNIK_TEST_PRIVATE_HOME", "XDG_CONFIG_HOME"},
        {{"TMPDIR", (t / "temp").string()},
         {"HOME", (t / "runner-home").string()},
         {"XDG_DATA_HOME", (t / "runner-home/data").string()},
         {"XDG_RUNTIME_DIR", (t / "runner-run").string()},
         {"DBUS_SESSION_BUS_ADDRESS", "unix:path=" + (t / "runner-run/bus").string()},
         {"DISPLAY", ":99"},
         {"WAYLAND_DISPLAY", "wayland-9"}});
    EXPECT_TRUE(run.exit.success()) << tarnik::rt::describe_child_exit(run.exit);
    const fs::path home = run.printed("HOME");
    EXPECT_EQ(home.parent_path(), t / "temp");
    for (const auto& [variable, relative] : private_home_layout)
        EXPECT_EQ(run.printed(variable), (home / relative).string()) << variable;
    // Nothing of the runner's desktop session reaches it.
    EXPECT_EQ(run.printed("XDG_RUNTIME_DIR"), (home / "runtime").string());
    EXPECT_EQ(run.printed("DBUS_SESSION_BUS_ADDRESS"),
              "unix:path=" + (home / "runtime/no-session-bus").string());
    EXPECT_EQ(run.printed("DISPLAY"), "(unset)");
    EXPECT_EQ(run.printed("WAYLAND_DISPLAY"), "(unset)");
    EXPECT_EQ(run.printed("TARNIK_TEST_PRIVATE_HOME"), "1");
    // A child forked from it that ended through exit() left it in place.
    EXPECT_EQ(run.printed("after fork"), "kept");

    EXPECT_TRUE(private_home_is_empty_folder(t / "temp"));
    EXPECT_TRUE(private_home_is_empty_folder(t / "runner-home"));
    EXPECT_TRUE(fs::is_regular_file(t / "outside" / "kept"));
    EXPECT_EQ(std::distance(fs::directory_iterator(t / "outside"), fs::directory_iterator()), 1);
}

TEST(PrivateHome, AHomeTheRunnerMarkedAsTheTestsOwnIsLeftAsItIs) {
    TempDir t;
    fs::create_directories(t / "temp");
    fs::create_directories(t / "given");
    std::ofstream(t / "given" / "keyring") << "the runner's\n";

    const auto run = run_private_home_probe({}, {"XDG_CONFIG_HOME"},
                                            {{"TARNIK_TEST_PRIVATE_HOME", "1"},
                                             {"TMPDIR", (t / "temp").string()},
                                             {"HOME", (t / "given").string()},
                                             {"XDG_DATA_HOME", (t / "given/share").string()},
                                             {"DBUS_SESSION_BUS_ADDRESS", "unix:path=/given/bus"}});
    EXPECT_TRUE(run.exit.success()) << tarnik::rt::describe_child_exit(run.exit);
    EXPECT_EQ(run.printed("HOME"), (t / "given").string());
    // The bus its keyring was started on, too.
    EXPECT_EQ(run.printed("DBUS_SESSION_BUS_ADDRESS"), "unix:path=/given/bus");
    EXPECT_EQ(run.printed("XDG_DATA_HOME"), (t / "given/share").string());
    EXPECT_EQ(run.printed("XDG_CONFIG_HOME"), "(unset)");
    EXPECT_TRUE(private_home_is_empty_folder(t / "temp"));
    EXPECT_TRUE(fs::is_regular_file(t / "given" / "keyring"));
}

// Without a home of its own a test program doesn't run: it never falls back
// to the runner's.
TEST(PrivateHome, AProgramThatCantMakeItsHomeStopsBeforeMain) {
    TempDir t;
    const auto run = run_private_home_probe({}, {"TARNIK_TEST_PRIVATE_HOME"},
                                            {{"TMPDIR", (t / "missing").string()}});
    EXPECT_FALSE(run.exit.success());
    EXPECT_TRUE(run.lines.empty());
}
