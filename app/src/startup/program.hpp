#pragma once
// The whole life of tarnik-client: the overlay child, or the windowed
// program from its command line to its orderly shutdown.

namespace tarnik::app {

// Returns the process's exit status.
int run_client(int argc, char** argv);

} // namespace tarnik::app
