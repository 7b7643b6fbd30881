// The setup backup's and the offline profiles' tests run with the
// application object that the desktop's file chooser needs, on a session
// bus of their own unless with_keyring.sh gave them one with a keyring. The
// blocking pool's threads end before the leak check, as they do in the
// program, so what OpenSSL keeps per thread goes with them.

#include "rt/src/runtime.hpp"
#include "rt/tests/support/private_bus.hpp"

#include <QCoreApplication>
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

namespace {

class BlockingPoolEnd : public ::testing::Environment {
    void TearDown() override { tarnik::rt::shutdown_blocking_pool(std::chrono::seconds(10)); }
};

} // namespace

int main(int argc, char** argv) {
    std::optional<tarnik::test::PrivateBus> bus;
    if (!std::getenv("TARNIK_TEST_KEYRING"))
        bus.emplace();
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new BlockingPoolEnd);
    return RUN_ALL_TESTS();
}
