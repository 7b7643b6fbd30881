// A display that goes away under the window is reported by Qt's platform in
// a warning, after which Qt calls exit(1) (X11; Wayland calls _exit(1)).
// The program's own end runs once, on the first report; a later report
// (another thread's, or Qt's own from inside that end, which Qt prints
// itself before its exit(1)) ends the process at once, before exit()
// destroys any static data or abort() dumps a core.

#include "app/src/startup/display_loss.hpp"

#include <QtGlobal>
#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

namespace tarnik::app {
namespace {

constexpr const char* lost = "The X11 connection broke (error 1). Did the X11 server die?";

// Static data whose destruction at exit shows as exit status 7.
struct Destroyed {
    ~Destroyed() { std::_Exit(7); }
};

TEST(DisplayLoss, ALaterReportEndsTheProcessBeforeStaticDataGoes) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The second report comes on the same thread during the end, as Qt's
    // own does, and Qt then calls exit(1).
    EXPECT_EXIT(
        {
            static Destroyed data;
            on_display_lost([] {
                qWarning("%s", lost);
                std::exit(1);
            });
            qWarning("%s", lost);
            std::exit(1);
        },
        ::testing::ExitedWithCode(1), "");
    // The second comes from another thread while the end runs.
    EXPECT_EXIT(
        {
            static Destroyed data;
            on_display_lost([] {
                std::thread([] {
                    qWarning("%s", lost);
                    std::exit(1);
                }).join();
                std::_Exit(3);
            });
            qWarning("%s", lost);
            std::exit(1);
        },
        ::testing::ExitedWithCode(1), "");
    // Static data made after the first report (the end's first use of
    // something) would be destroyed by that exit(1) before the exit
    // handler the first report set could end the process.
    EXPECT_EXIT(
        {
            on_display_lost([] {
                static Destroyed made_during_the_end;
                std::thread([] {
                    qWarning("%s", lost);
                    std::exit(1);
                }).join();
                std::_Exit(3);
            });
            qWarning("%s", lost);
            std::exit(1);
        },
        ::testing::ExitedWithCode(1), "");
    // A report Qt takes as fatal (a fatal message, or any warning under
    // QT_FATAL_WARNINGS) is followed by Qt's abort(), which runs no exit
    // handler at all.
    EXPECT_EXIT(
        {
            on_display_lost([] {
                std::thread([] { qFatal("%s", lost); }).join();
                std::_Exit(3);
            });
            qWarning("%s", lost);
            std::exit(1);
        },
        ::testing::ExitedWithCode(1), "");
    // Any other warning is only passed on.
    EXPECT_EXIT(
        {
            on_display_lost([] { std::_Exit(3); });
            qWarning("The Wayland compositor is slow");
            std::_Exit(5);
        },
        ::testing::ExitedWithCode(5), "");
}

} // namespace
} // namespace tarnik::app
