#pragma once
// The user paths through Help, About, the tour and the funding notice: the
// steps the driver of user_paths_test.cpp walks, each waiting on what the
// real window shows and acting as its user would (keys where the window
// takes them).

#include "app/tests/startup/user_paths.hpp"

#include <string>
#include <vector>

namespace tarnik::app::test {

// The steps of `scenario` ("help", "about-update", "tour", "funding"),
// after the start-up has read the store; none for another scenario.
std::vector<WindowStep> help_path_steps(const std::string& scenario);

} // namespace tarnik::app::test
