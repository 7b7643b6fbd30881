// Resizing the frameless main window from its edges through the window
// system: on an X server the resize is asked for, and a window system that
// doesn't take it (Xvfb runs no window manager) is logged; the off-screen
// platform has no window system, so nothing is asked and nothing logged.

#include "app/tests/support/xvfb_display.hpp"
#include "rt/src/child_process.hpp"

#include <QCoreApplication>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace tarnik::app::test {
namespace {

// What the resize child wrote: whether it asked, then its log.
std::string resize_on(const std::string& platform, const std::string& display) {
    const auto mark = std::filesystem::temp_directory_path() /
                      ("tarnik-resize-" + std::to_string(::getpid()) + "-" + platform);
    std::filesystem::remove(mark);
    auto env = rt::current_environment();
    std::erase_if(env, [](const std::string& e) {
        return e.starts_with("DISPLAY=") || e.starts_with("QT_QPA_PLATFORM=");
    });
    env.push_back("DISPLAY=" + display);
    env.push_back("QT_QPA_PLATFORM=" + platform);
    rt::ChildOptions child;
    child.program = QCoreApplication::applicationFilePath().toStdString();
    child.args = {"--resize-child", mark.string()};
    child.environment = env;
    child.std_err = rt::ChildStream::null();
    auto ran = rt::run_child(child);
    EXPECT_TRUE(ran && ran->success()) << platform;
    std::stringstream out;
    out << std::ifstream(mark).rdbuf();
    std::filesystem::remove(mark);
    return out.str();
}

TEST(WindowResize, ARefusedResizeIsLoggedAndTheOffscreenPlatformAsksNothing) {
    XvfbDisplay x;
    ASSERT_TRUE(x.up()) << "Xvfb didn't start (scripts/install-deps installs it)";
    const auto on_x = resize_on("xcb", x.name());
    EXPECT_TRUE(on_x.starts_with("asked\n")) << on_x;
    EXPECT_NE(on_x.find("debug tarnik: the window couldn't be resized: "), std::string::npos)
        << on_x;
    EXPECT_EQ(resize_on("offscreen", x.name()), "not asked\n");
}

} // namespace
} // namespace tarnik::app::test
