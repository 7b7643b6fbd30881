/*
 * Sends update messages to one shared logger, and step_says also writes the same text to standard
 * error.
 */
#include "app/src/updates/update_log.hpp"

#include "rt/src/log.hpp"

#include <cstdio>

namespace tarnik::app {

const std::shared_ptr<spdlog::logger>& updates_log() {
    static const auto log = tarnik::log::get("tarnik::updates");
    return log;
}

void step_says(spdlog::level::level_enum level, const std::string& text) {
    // The text is passed as an argument, so braces in it aren't read as a format.
    updates_log()->log(level, "{}", text);
    std::fprintf(stderr, "%s\n", text.c_str());
}

} // namespace tarnik::app
