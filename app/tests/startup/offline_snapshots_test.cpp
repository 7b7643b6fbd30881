// The Offline and Backup screens' pictures from tarnik-client's --snapshots
// run: each of their states once, across both themes and the sizes they
// are drawn at, and the one thing every panel shows: the window dimmed
// around its card.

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

// One row is used twice: written as a line of the list the client draws from, then read again to
// check the picture that came of it.
struct OfflineShot {
    const char* token;
    bool light;
    // The picture must have exactly this size; a row of 520 by 700 asks for "520x700" in the list.
    int width, height;
    // A panel lies over the window.
    bool panel;
};

// A row's position is the number in its picture's file name, so the writing loop and the checking
// loop must walk the same list in the same order. A new row needs its panel flag right, since that
// flag decides which way the corner's brightness is tested.
const std::vector<OfflineShot>& shots() {
    static const std::vector<OfflineShot> list = {
        {"offline:list", true, 1280, 800, false},
        {"offline:list", false, 1920, 1080, false},
        {"offline:none", false, 1280, 800, false},
        {"offline:unsaved", true, 1920, 1080, false},
        {"offline:variant", false, 1280, 800, false},
        {"offline:menu:1", true, 1280, 800, false},
        {"offline:menu:2", false, 1920, 1080, false},
        {"offline:menu:3", true, 1280, 800, false},
        {"offline:launch:7", false, 1280, 800, false},
        {"offline:outcome:3", true, 1920, 1080, false},
        {"offline:discard", true, 1280, 800, true},
        {"offline:delete", false, 1280, 800, true},
        {"offline:delete-modpack", true, 520, 700, true},
        {"offline:picker", false, 1280, 800, true},
        {"offline:share-choice", true, 520, 700, true},
        {"page:6", true, 1280, 800, false},
        {"page:6", false, 520, 700, false},
        {"backup:export", true, 1280, 800, true},
        {"backup:preview", false, 1280, 800, true},
        {"backup:passphrase", true, 520, 700, true},
        {"backup:refused:0", false, 1280, 800, true},
        {"backup:refused:2", true, 520, 700, true},
        {"backup:notice:9", false, 1280, 800, false},
        {"backup:notice:10", true, 1280, 800, false},
    };
    return list;
}

// The first row gives "0-light-1280x800.png". The index keeps names apart where rows share a theme
// and size, and the token, with its colons, stays out of the name.
std::string file_of(int index, const OfflineShot& s) {
    return std::to_string(index) + (s.light ? "-light-" : "-dark-") + std::to_string(s.width) +
           "x" + std::to_string(s.height) + ".png";
}

TEST(OfflineSnapshots, EachStateOnceWithItsPanelOverTheDimmedWindow) {
    TempDir dir;
    const auto data = dir / "data";
    const auto runtime = dir / "run";
    std::filesystem::create_directories(runtime);
    std::string list;
    int i = 0;
    // Each line holds four fields parted by tabs: the picture's path, its size, its theme and the
    // state token.
    for (const OfflineShot& s : shots())
        list += (dir / "out" / file_of(i++, s)).string() + "\t" + std::to_string(s.width) + "x" +
                std::to_string(s.height) + "\t" + (s.light ? "light" : "dark") + "\t" + s.token +
                "\n";
    write_file(dir / "list.txt", list);
    // A single run draws the whole list from one seeded store, so the states are taken one after
    // another in the same process.
    ClientProcess client(
        {"--data", data.string(), "--seed", "12", "--snapshots", (dir / "list.txt").string()},
        runtime, dir / "stderr");
    // The pictures are looked at only after the program has ended with 0; otherwise the test stops
    // here and prints the logs.
    ASSERT_EQ(client.wait(240s), 0) << read_logs(data / "logs");

    // Counting starts again at 0 so that file_of gives each row the name it was written under.
    i = 0;
    for (const OfflineShot& s : shots()) {
        SCOPED_TRACE(std::string(s.token) + (s.light ? " light" : " dark"));
        // A missing or unreadable file gives a null image, which ends the test before a pixel is
        // read from it.
        const QImage image(QString::fromStdString((dir / "out" / file_of(i++, s)).string()));
        ASSERT_FALSE(image.isNull());
        ASSERT_EQ(image.size(), QSize(s.width, s.height));
        // The top bar's left corner: the window's own colour, or dimmed
        // under a panel's backdrop.
        const QColor bar = image.pixelColor(2, 2);
        // Lightness runs from 0 to 255. In the light theme 0xD0 parts the two cases: 207 passes
        // only for a row with a panel, 208 only for one without.
        const int least = s.light ? 0xD0 : 0x18;
        if (s.panel)
            EXPECT_LT(bar.lightness(), s.light ? 0xD0 : 0x1E) << bar.name().toStdString();
        else
            EXPECT_GE(bar.lightness(), least) << bar.name().toStdString();
    }
}

} // namespace
} // namespace tarnik::app::test
