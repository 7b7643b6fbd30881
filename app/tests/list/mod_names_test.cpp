/*
 * Checks how mod_names_matching() picks mods by their outcome and turns each id into a name.
 */
#include "app/src/list/mod_names.hpp"

#include <gtest/gtest.h>

using namespace tarnik::app;

TEST(ModNames, PickedOutcomesByNameOrId) {
    const std::map<std::uint64_t, std::int32_t> outcomes = {{30, 3}, {10, 1}, {20, 2}, {40, 0}};
    const std::vector<ModName> mods = {{20, "Twenty"}, {10, "Ten"}, {10, "Ten again"}};
    auto failed = [](std::int32_t s) { return s == 1 || s == 2; };
    // Id 10 has two names and the first wins. The result doesn't follow the order of mods.
    EXPECT_EQ(mod_names_matching(outcomes, mods, failed),
              (std::vector<std::string>{"Ten", "Twenty"}));
    // Id 30 has no entry in mods, so its number stands in.
    EXPECT_EQ(mod_names_matching(outcomes, mods, [](std::int32_t s) { return s == 3; }),
              (std::vector<std::string>{"30"}));
    EXPECT_TRUE(mod_names_matching({}, mods, failed).empty());
    EXPECT_TRUE(mod_names_matching(outcomes, mods, [](std::int32_t) { return false; }).empty());
}
