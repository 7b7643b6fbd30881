// The one clipboard call: a copy another program reads (xclip, on Xvfb),
// and a warning, not a failure, where no window system runs.

#include "app/tests/log_capture.hpp"
#include "app/tests/support/xvfb_display.hpp"
#include "rt/src/child_process.hpp"
#include "ui/shell/clipboard.hpp"

#include <QCoreApplication>
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <sstream>
#include <thread>

namespace tarnik::app::test {
namespace {

using namespace std::chrono_literals;

// In X11 the program that made a copy serves it to its readers, so the copy is made by a child
// (this program started again) that must stay alive until xclip has read it. The mark file is how
// the test learns that the child is ready.
TEST(Clipboard, AnotherProgramReadsTheCopy) {
    XvfbDisplay x;
    ASSERT_TRUE(x.up()) << "Xvfb didn't start (scripts/install-deps installs it)";
    const auto mark =
        std::filesystem::temp_directory_path() / ("tarnik-clipboard-" + std::to_string(::getpid()));
    // A mark left by an earlier process with the same id would end the wait below at once.
    std::filesystem::remove(mark);
    auto env = rt::current_environment();
    // Removed before the new values are added, since with two entries of one name it isn't settled
    // which a program sees.
    std::erase_if(env, [](const std::string& e) {
        return e.starts_with("DISPLAY=") || e.starts_with("QT_QPA_PLATFORM=");
    });
    env.push_back("DISPLAY=" + x.name());
    env.push_back("QT_QPA_PLATFORM=xcb");
    rt::ChildOptions owner;
    owner.program = QCoreApplication::applicationFilePath().toStdString();
    // The two bytes at the end are one UTF-8 character, so the comparison also notices a copy that
    // breaks text outside ASCII.
    owner.args = {"--clipboard-child", "10.0.0.1:2302 \xC3\xA9", mark.string()};
    owner.environment = env;
    owner.std_err = rt::ChildStream::null();
    auto pid = rt::start_child(owner);
    ASSERT_TRUE(pid);
    // At most 1000 waits of 20 ms, about 20 seconds. If the mark never comes, `taken` stays empty
    // and the check below fails instead of the test hanging.
    for (int i = 0; i < 1000 && !std::filesystem::exists(mark); ++i)
        std::this_thread::sleep_for(20ms);
    std::string taken;
    std::getline(std::ifstream(mark), taken);
    EXPECT_EQ(taken, "taken");

    rt::ChildOptions reader;
    reader.program = "xclip";
    reader.search_path = true;
    reader.args = {"-o", "-selection", "clipboard", "-t", "UTF8_STRING"};
    reader.environment = env;
    auto read = rt::run_child_capture(reader);
    ASSERT_TRUE(read) << "xclip didn't run (scripts/install-deps installs it)";
    EXPECT_TRUE(read->first.success());
    EXPECT_EQ(read->second, "10.0.0.1:2302 \xC3\xA9");
    ::kill(*pid, SIGTERM);
    // Reaps the child, so it isn't left as a zombie.
    rt::wait_child(*pid);
    std::filesystem::remove(mark);
}

TEST(Clipboard, WithoutAWindowSystemEachCopyWarns) {
    LogCapture log;
    // This program runs no QGuiApplication.
    EXPECT_FALSE(ui::clipboard_set_text(QStringLiteral("a")));
    // A second copy, to show that the warning is logged per call and not just once.
    EXPECT_FALSE(ui::clipboard_set_text(QStringLiteral("b")));
    EXPECT_EQ(log.count("the clipboard couldn't be opened"), 2u);
}

} // namespace
} // namespace tarnik::app::test
