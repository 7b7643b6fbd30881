// The interface tests need a QGuiApplication (offscreen, software rendering:
// the test environment sets QT_QPA_PLATFORM and QT_QUICK_BACKEND).

#include <QGuiApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
