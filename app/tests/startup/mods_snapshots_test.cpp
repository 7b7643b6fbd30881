// The Mods screen's pictures from tarnik-client's --snapshots run: each of
// the screen's demo states once, across both themes and both sizes, with a
// few pixels that tell the state from the others.

#include "app/tests/startup/client_process.hpp"
#include "app/tests/test_support.hpp"

#include <QColor>
#include <QImage>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tarnik::app::test {
namespace {

using namespace std::chrono_literals;

struct ModsShot {
    const char* token;
    bool light;
    int width, height;
};

// The Mods screen's snapshot states.
const std::vector<ModsShot>& mods_shots() {
    static const std::vector<ModsShot> shots = {
        {"mods:default", true, 1280, 800},        {"mods:nosel", false, 1920, 1080},
        {"mods:empty", true, 1920, 1080},         {"mods:nomatch", false, 1280, 800},
        {"mods:missing", true, 1280, 800},        {"mods:readfail", false, 1920, 1080},
        {"mods:workshop-down", true, 1920, 1080}, {"mods:scanning", false, 1280, 800},
    };
    return shots;
}

std::string file_of(const ModsShot& s) {
    std::string name = std::string(s.token).substr(5);
    return name + (s.light ? "-light-" : "-dark-") + std::to_string(s.width) + "x" +
           std::to_string(s.height) + ".png";
}

// Near enough to `want` for an edge drawn with antialiasing.
bool near(QColor got, QColor want) {
    return std::abs(got.red() - want.red()) <= 24 && std::abs(got.green() - want.green()) <= 24 &&
           std::abs(got.blue() - want.blue()) <= 24;
}

TEST(ModsSnapshots, EachStateOnceInBothThemesAndSizes) {
    TempDir dir;
    const auto data = dir / "data";
    const auto runtime = dir / "run";
    std::filesystem::create_directories(runtime);
    std::string list;
    for (const ModsShot& s : mods_shots())
        list += (dir / "out" / file_of(s)).string() + "\t" + std::to_string(s.width) + "x" +
                std::to_string(s.height) + "\t" + (s.light ? "light" : "dark") + "\t" + s.token +
                "\n";
    write_file(dir / "list.txt", list);
    ClientProcess client({"--data", data.string(), "--snapshots", (dir / "list.txt").string()},
                         runtime, dir / "stderr");
    ASSERT_EQ(client.wait(240s), 0) << read_logs(data / "logs");

    for (const ModsShot& s : mods_shots()) {
        SCOPED_TRACE(s.token);
        const QImage image(QString::fromStdString((dir / "out" / file_of(s)).string()));
        ASSERT_FALSE(image.isNull());
        ASSERT_EQ(image.size(), QSize(s.width, s.height));
        const QColor bar = s.light ? QColor(0xF7, 0xF8, 0xFA) : QColor(0x2B, 0x2D, 0x30);
        const QColor page = s.light ? QColor(0xFF, 0xFF, 0xFF) : QColor(0x1E, 0x1F, 0x22);
        const QColor warning = s.light ? QColor(0x8F, 0x5A, 0x00) : QColor(0xF2, 0xC5, 0x5C);
        const std::string token = s.token;
        // The Mods screen's toolbar, right of its title.
        EXPECT_EQ(image.pixelColor(176 + 120, 40 + 3).rgb(), bar.rgb());
        // The filter row under it, unless no mod is installed.
        EXPECT_EQ(image.pixelColor(176 + 4, 40 + 44 + 20).rgb(),
                  (token == "mods:empty" ? page : bar).rgb());
        // The stale list's band: its warning border over the list.
        EXPECT_EQ(near(image.pixelColor(176 + 60, 40 + 84 + 8), warning), token == "mods:readfail");
    }
}

} // namespace
} // namespace tarnik::app::test
