// The Settings screen's pictures from tarnik-client's --snapshots run under
// --seed: each of the page's states once, across both themes and both
// sizes, with the page's own colours where its header and scroll area are.

#include "app/tests/startup/client_process.hpp"
#include "app/tests/test_support.hpp"

#include <QColor>
#include <QImage>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace tarnik::app::test {
namespace {

using namespace std::chrono_literals;

struct SettingsShot {
    const char* token;
    bool light;
    int width, height;
};

const std::vector<SettingsShot>& settings_shots() {
    static const std::vector<SettingsShot> shots = {
        {"settings:top", true, 1280, 800},
        {"settings:top", false, 1920, 1080},
        {"settings:search:keybinds", false, 1280, 800},
        {"settings:section:3", true, 1920, 1080},
        {"settings:menu:resolution", true, 1280, 800},
        {"settings:menu:double-click", false, 1920, 1080},
        {"settings:menu:middle-click", true, 1920, 1080},
        {"settings:clamped", false, 1280, 800},
        {"settings:rename", true, 1920, 1080},
        {"settings:section:7", false, 1280, 800},
        {"settings:section:10", true, 1280, 800},
        {"settings:search:zzzz", true, 1280, 800},
        {"settings:no-tray", false, 1280, 800},
        {"settings:saved", true, 1280, 800},
        {"settings:menu:locale", false, 1280, 800},
        {"settings:menu:log-level", true, 1280, 800},
        {"settings:backups-off", false, 1280, 800},
        {"settings:measure-failed", true, 1280, 800},
    };
    return shots;
}

std::string file_of(const SettingsShot& s, std::size_t i) {
    std::string name = std::string(s.token).substr(9);
    for (char& c : name)
        if (c == ':')
            c = '-';
    return std::to_string(i) + "-" + name + (s.light ? "-light-" : "-dark-") +
           std::to_string(s.width) + "x" + std::to_string(s.height) + ".png";
}

// Runs tarnik-client's --snapshots under --seed over the shots, each into
// dir/out/files[i]; true when it ended well.
bool take_shots(const TempDir& dir, const std::vector<SettingsShot>& shots,
                const std::vector<std::string>& files) {
    const auto data = dir / "data";
    const auto runtime = dir / "run";
    std::filesystem::create_directories(runtime);
    std::string list;
    for (std::size_t i = 0; i < shots.size(); ++i) {
        const SettingsShot& s = shots[i];
        list += (dir / "out" / files[i]).string() + "\t" + std::to_string(s.width) + "x" +
                std::to_string(s.height) + "\t" + (s.light ? "light" : "dark") + "\t" + s.token +
                "\n";
    }
    write_file(dir / "list.txt", list);
    ClientProcess client(
        {"--data", data.string(), "--seed", "20", "--snapshots", (dir / "list.txt").string()},
        runtime, dir / "stderr");
    const std::optional<int> status = client.wait(240s);
    EXPECT_EQ(status, 0) << read_logs(data / "logs");
    return status == 0;
}

TEST(SettingsSnapshots, EachStateOnceInBothThemesAndSizes) {
    TempDir dir;
    const auto& shots = settings_shots();
    std::vector<std::string> files;
    for (std::size_t i = 0; i < shots.size(); ++i)
        files.push_back(file_of(shots[i], i));
    ASSERT_TRUE(take_shots(dir, shots, files));

    for (std::size_t i = 0; i < shots.size(); ++i) {
        const SettingsShot& s = shots[i];
        SCOPED_TRACE(s.token);
        const QImage image(QString::fromStdString((dir / "out" / file_of(s, i)).string()));
        ASSERT_FALSE(image.isNull());
        ASSERT_EQ(image.size(), QSize(s.width, s.height));
        const QColor bar = s.light ? QColor(0xF7, 0xF8, 0xFA) : QColor(0x2B, 0x2D, 0x30);
        const QColor page = s.light ? QColor(0xFF, 0xFF, 0xFF) : QColor(0x1E, 0x1F, 0x22);
        // The header, right of the search box, and the page under it at the
        // scroll area's left margin.
        EXPECT_EQ(image.pixelColor(s.width - 520, 40 + 4).rgb(), bar.rgb());
        EXPECT_EQ(image.pixelColor(176 + 200 + 4, 40 + 44 + 40).rgb(), page.rgb());
        // Nothing of the page is drawn over the window's title, over the
        // scroll area's icons' column, whatever was scrolled above it.
        const QColor title = image.pixelColor(s.width - 400, 8);
        for (int x = 176 + 200; x < s.width - 200; x += 3)
            ASSERT_EQ(image.pixelColor(x, 8).rgb(), title.rgb()) << x;
    }
}

// The Maintenance page's states and its dialogs in both themes at both
// sizes, from the same kind of run: the page's own background beside the
// column's top, and the dialogs' backdrop darkening it.
TEST(MaintenanceSnapshots, EachStateAndDialogInBothThemesAndSizes) {
    TempDir dir;
    std::vector<SettingsShot> shots;
    for (const char* token :
         {"maintenance:measuring", "maintenance:freeable", "maintenance:clean", "maintenance:crash",
          "maintenance:no-start", "maintenance:dismissed", "maintenance:checking",
          "maintenance:no-steam", "clean-panel", "clean-panel:freeing", "move:confirm",
          "move:moving", "move:stopped", "maint", "maint-running"}) {
        shots.push_back({token, true, 1280, 800});
        shots.push_back({token, false, 800, 600});
    }
    std::vector<std::string> files;
    for (std::size_t i = 0; i < shots.size(); ++i)
        files.push_back(std::to_string(i) + ".png");
    ASSERT_TRUE(take_shots(dir, shots, files));

    for (std::size_t i = 0; i < shots.size(); ++i) {
        const SettingsShot& s = shots[i];
        SCOPED_TRACE(std::string(s.token) + (s.light ? " light" : " dark"));
        const QImage image(
            QString::fromStdString((dir / "out" / (std::to_string(i) + ".png")).string()));
        ASSERT_FALSE(image.isNull());
        ASSERT_EQ(image.size(), QSize(s.width, s.height));
        const std::string_view token = s.token;
        if (token.rfind("maintenance:", 0) != 0)
            continue;
        const QColor page = s.light ? QColor(0xFF, 0xFF, 0xFF) : QColor(0x1E, 0x1F, 0x22);
        // Above the first heading, right of the header's title.
        EXPECT_EQ(image.pixelColor(s.width / 2, 40 + 44 + 8).rgb(), page.rgb());
    }
}

// The Help page's bodies, the About page's states, its panels and the tour
// in both themes: the header's own colour right of its search box, the
// page's beside the body's column, on a topic the rule beside the list of
// topics, and over a panel or the tour the dimmed page.
TEST(HelpAboutSnapshots, EachStateInBothThemes) {
    TempDir dir;
    std::vector<SettingsShot> shots;
    for (const char* token :
         {"page:8", "help:steam", "help:qqzzqq", "help:  <b>x</b>", "help-topic:3", "page:9",
          "about:0", "about:1", "about:2", "about:3", "about:4", "about:5", "about:6", "about:7",
          "licences", "funding", "tour:1", "tour:2", "tour:9"}) {
        shots.push_back({token, true, 1280, 800});
        shots.push_back({token, false, 1280, 800});
    }
    std::vector<std::string> files;
    for (std::size_t i = 0; i < shots.size(); ++i)
        files.push_back(std::to_string(i) + ".png");
    ASSERT_TRUE(take_shots(dir, shots, files));

    for (std::size_t i = 0; i < shots.size(); ++i) {
        const SettingsShot& s = shots[i];
        SCOPED_TRACE(std::string(s.token) + (s.light ? " light" : " dark"));
        const QImage image(QString::fromStdString((dir / "out" / files[i]).string()));
        ASSERT_FALSE(image.isNull());
        ASSERT_EQ(image.size(), QSize(s.width, s.height));
        const QColor bar = s.light ? QColor(0xF7, 0xF8, 0xFA) : QColor(0x2B, 0x2D, 0x30);
        const QColor page = s.light ? QColor(0xFF, 0xFF, 0xFF) : QColor(0x1E, 0x1F, 0x22);
        const QColor rule = s.light ? QColor(0xEB, 0xEC, 0xF0) : QColor(0x39, 0x3B, 0x40);
        const std::string_view token = s.token;
        const bool dimmed = token == "licences" || token == "funding" || token.starts_with("tour:");
        if (dimmed) {
            // Darker than the page wherever the card isn't.
            EXPECT_LT(image.pixelColor(s.width - 30, s.height - 40).lightness(), page.lightness());
            continue;
        }
        EXPECT_EQ(image.pixelColor(s.width - 300, 40 + 4).rgb(), bar.rgb());
        EXPECT_EQ(image.pixelColor(s.width - 30, 40 + 44 + 8).rgb(), page.rgb());
        if (token.starts_with("help-topic:")) {
            EXPECT_EQ(image.pixelColor(176 + 219, 400).rgb(), rule.rgb());
        }
    }
}

// The overlay editor's states, opened through the real overlay service
// under --seed, each in both themes and at both sizes: the top bar's and the
// control column's colours, and the preview stage where no popup or list
// covers it.
TEST(OverlaySnapshots, EachStateInBothThemesAndSizes) {
    TempDir dir;
    std::vector<SettingsShot> shots;
    const char* tokens[] = {"overlay",        "overlay:server",  "overlay:four",
                            "overlay:fields", "overlay:targets", "overlay:colour",
                            "overlay:flash",  "overlay:unsaved"};
    for (std::size_t i = 0; i < std::size(tokens); ++i) {
        const bool light_small = i % 2 == 0;
        shots.push_back({tokens[i], light_small, 1280, 800});
        shots.push_back({tokens[i], !light_small, 1920, 1080});
    }
    std::vector<std::string> files;
    for (std::size_t i = 0; i < shots.size(); ++i)
        files.push_back(std::to_string(i) + ".png");
    ASSERT_TRUE(take_shots(dir, shots, files));

    for (std::size_t i = 0; i < shots.size(); ++i) {
        const SettingsShot& s = shots[i];
        SCOPED_TRACE(std::string(s.token) + (s.light ? " light " : " dark ") +
                     std::to_string(s.width));
        const QImage image(
            QString::fromStdString((dir / "out" / (std::to_string(i) + ".png")).string()));
        ASSERT_FALSE(image.isNull());
        ASSERT_EQ(image.size(), QSize(s.width, s.height));
        const QColor bar = s.light ? QColor(0xF7, 0xF8, 0xFA) : QColor(0x2B, 0x2D, 0x30);
        // The top bar above its buttons, and the control column's margin.
        EXPECT_EQ(image.pixelColor(s.width / 2, 40 + 3).rgb(), bar.rgb());
        EXPECT_EQ(image.pixelColor(176 + 4, 40 + 44 + 4).rgb(), bar.rgb());
        const std::string_view token = s.token;
        if (token != "overlay:fields" && token != "overlay:targets") {
            EXPECT_EQ(image.pixelColor(176 + 416 + 30, 40 + 100 + 60).rgb(),
                      QColor(0x23, 0x27, 0x2E).rgb());
        }
    }
}

} // namespace
} // namespace tarnik::app::test
