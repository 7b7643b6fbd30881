// The window tests need one application object for the whole program.

#include "ui/src/ui_module.hpp"

#include "ui/tests/qml_warnings.hpp"

#include <QGuiApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    QGuiApplication app(argc, argv);
    fail_tests_on_qml_warnings();
    app.setQuitOnLastWindowClosed(false);
    tarnik::ui::install_translations();
    return RUN_ALL_TESTS();
}
