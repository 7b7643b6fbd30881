// The Discover page's pictures from tarnik-client's --snapshots run over
// the seeded demo directory: each of its states in both themes at the
// sizes a desktop has, with the pixels that tell the states apart: the
// toolbar in the theme's colour, the notice's amber frame over a saved
// copy, the narrow window's dimmed page under the drawer.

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

struct DiscoverShot {
    const char* token;
    bool light;
    int width, height;
};

std::vector<DiscoverShot> discover_shots() {
    std::vector<DiscoverShot> list;
    for (const char* token : {"discover", "discover:cards", "discover:select:2", "discover:drawer",
                              "discover:filtered", "discover:offline", "discover:admin"})
        for (bool light : {true, false}) {
            list.push_back({token, light, 1280, 800});
            list.push_back({token, light, 1920, 1080});
        }
    list.push_back({"discover:drawer", true, 1000, 700});
    list.push_back({"discover:drawer", false, 1000, 700});
    return list;
}

std::string discover_file(int index, const DiscoverShot& s) {
    return "d" + std::to_string(index) + (s.light ? "-light-" : "-dark-") +
           std::to_string(s.width) + "x" + std::to_string(s.height) + ".png";
}

TEST(DiscoverSnapshots, EachStateInBothThemesOverTheSeededDirectory) {
    TempDir dir;
    const auto data = dir / "data";
    const auto runtime = dir / "run";
    std::filesystem::create_directories(runtime);
    const auto shots = discover_shots();
    std::string list;
    for (std::size_t i = 0; i < shots.size(); ++i) {
        const auto& s = shots[i];
        list += (dir / "out" / discover_file(static_cast<int>(i), s)).string() + "\t" +
                std::to_string(s.width) + "x" + std::to_string(s.height) + "\t" +
                (s.light ? "light" : "dark") + "\t" + s.token + "\n";
    }
    write_file(dir / "list.txt", list);
    ClientProcess client(
        {"--data", data.string(), "--seed", "20", "--snapshots", (dir / "list.txt").string()},
        runtime, dir / "stderr");
    ASSERT_EQ(client.wait(300s), 0) << read_logs(data / "logs");

    for (std::size_t i = 0; i < shots.size(); ++i) {
        const auto& s = shots[i];
        SCOPED_TRACE(std::string(s.token) + (s.light ? " light " : " dark ") +
                     std::to_string(s.width));
        const QImage image(
            QString::fromStdString((dir / "out" / discover_file(static_cast<int>(i), s)).string()));
        ASSERT_FALSE(image.isNull());
        ASSERT_EQ(image.size(), QSize(s.width, s.height));
        const bool narrow = s.width <= 1100;
        const bool drawer = narrow && std::string(s.token) == "discover:drawer";
        // The toolbar's left end, right of the rail and below the title bar.
        const QColor toolbar = image.pixelColor(180, 44);
        const QColor header = s.light ? QColor(0xF7, 0xF8, 0xFA) : QColor(0x2B, 0x2D, 0x30);
        if (drawer)
            EXPECT_LT(toolbar.lightness(), header.lightness()) << "dimmed under the drawer";
        else
            EXPECT_EQ(toolbar, header) << toolbar.name().toStdString();
        if (std::string(s.token) == "discover:offline") {
            // The notice's frame, half-way down its left edge.
            const QColor frame = image.pixelColor(176 + 16, 40 + 84 + 6 + 20);
            const QColor amber = s.light ? QColor(0x8F, 0x5A, 0x00) : QColor(0xF2, 0xC5, 0x5C);
            EXPECT_LT(std::abs(frame.hue() - amber.hue()), 12) << frame.name().toStdString();
        }
    }
}

} // namespace
} // namespace tarnik::app::test
