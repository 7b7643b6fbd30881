#pragma once
// The updates' logger, and how the apply step speaks: what it says reaches
// whoever started the program from a terminal and, once the step has set it
// up, the program's log.

#include <spdlog/common.h>

#include <memory>
#include <string>

namespace spdlog {
class logger;
}

namespace tarnik::app {

const std::shared_ptr<spdlog::logger>& updates_log();

void step_says(spdlog::level::level_enum level, const std::string& text);

} // namespace tarnik::app
