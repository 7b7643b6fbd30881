#pragma once
// This test program in the role of tarnik-client, for the user-path tests:
// the real start-up with a driver that works the window.

namespace tarnik::app::test {

// True when the program was started to run a user path.
bool is_user_path_run();

// Runs the program as tarnik-client would, driving the path named in the
// environment; returns the program's exit status.
int run_user_path(int argc, char** argv);

} // namespace tarnik::app::test
