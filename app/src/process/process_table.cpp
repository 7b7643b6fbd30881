/*
 * Picks the folder to search for processes, reading the environment afresh on each call.
 */
#include "app/src/process/process_table.hpp"

#include <cstdlib>

namespace tarnik::app {

std::filesystem::path game_process_table_from_environment() {
    const char* v = std::getenv("TARNIK_PROCESS_TABLE");
    if (!v || !*v)
        return "/proc";
    return std::filesystem::path(v);
}

} // namespace tarnik::app
