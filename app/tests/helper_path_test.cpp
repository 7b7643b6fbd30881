/*
 * Checks that the helper's path is formed from the executable's own folder, and that a program
 * path without a folder gives none.
 */
#include "app/src/helper_path.hpp"

#include <gtest/gtest.h>

using namespace tarnik::app;

TEST(HelperPath, IsBesideTheExecutableOnly) {
    EXPECT_EQ(helper_program_path_for("/opt/tarnik/tarnik-client"),
              std::filesystem::path("/opt/tarnik/helper/tarnik-steam-op"));
    EXPECT_FALSE(helper_program_path_for("tarnik-client")) << "never the working folder";
    EXPECT_FALSE(helper_program_path_for(""));
    auto here = helper_program_path();
    ASSERT_TRUE(here);
    // Two steps up drop the file name and the helper folder.
    EXPECT_EQ(here->parent_path().parent_path(),
              std::filesystem::canonical("/proc/self/exe").parent_path());
}
