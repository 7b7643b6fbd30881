// The overlay's tests. Started with --overlay-parent, the program instead
// stands in for the client in the test of a killed client: it starts a
// window process as the overlay session does (a shell that reads its
// input), writes that process's id on a line and waits to be killed.

#include "app/src/overlay/child.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--overlay-parent") == 0) {
        tarnik::app::overlay::ChildPrograms programs;
        programs.program = "/bin/sh";
        programs.args = {"-c", "exec cat > /dev/null"};
        auto child = tarnik::app::overlay::start_overlay_child(programs);
        if (!child)
            return 1;
        std::printf("%d\n", static_cast<int>(child->pid));
        std::fflush(stdout);
        for (;;)
            ::pause();
    }
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
