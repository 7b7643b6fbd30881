// The window shell's test program. Started with "--overlay-child" first it
// is an overlay child, as tarnik-client would be, so that a test can run one
// as a real process.

#include "ui/shell/overlay_child.hpp"

#include "qml_warnings.hpp"

#include <QGuiApplication>
#include <gtest/gtest.h>

#include <cstring>

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--overlay-child") == 0)
        return tarnik::ui::run_overlay_child(argc, argv);
    QGuiApplication app(argc, argv);
    fail_tests_on_qml_warnings();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
