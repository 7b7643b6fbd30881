#pragma once
// Where the program looks for DayZ's processes: the system's process table,
// or, when TARNIK_PROCESS_TABLE names a folder, that folder in its place
// (one entry per process, each with its `comm` and `cmdline`). A test
// points it at a process table of its own, so that a game another test
// starts on the same machine can't change what its launch and its overlay
// find. Steam's own processes are still looked for in the system's table.

#include <filesystem>

namespace tarnik::app {

// Unset or empty: "/proc".
std::filesystem::path game_process_table_from_environment();

} // namespace tarnik::app
