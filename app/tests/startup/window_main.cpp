// The window tests need one application object for the whole program. The
// same program started by a user-path test runs as tarnik-client instead.

#include "app/tests/startup/user_paths.hpp"
#include "ui/src/ui_module.hpp"

#include "ui/tests/qml_warnings.hpp"

#include <QGuiApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    if (tarnik::app::test::is_user_path_run())
        return tarnik::app::test::run_user_path(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    QGuiApplication app(argc, argv);
    fail_tests_on_qml_warnings();
    app.setQuitOnLastWindowClosed(false);
    tarnik::ui::install_translations();
    return RUN_ALL_TESTS();
}
