#pragma once
// One logger per module, named after the module's path
// ("tarnik_db::service"). Loggers share the process's sinks, which the
// start-up sets once; until then they write where the default logger writes.

#include "rt/src/fmt_instances.hpp"

#include <spdlog/logger.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tarnik::log {

// The logger of `target`, made on first use. The lookup takes a lock and
// builds a string, so code on busy paths keeps the result in a static.
std::shared_ptr<spdlog::logger> get(std::string_view target);

// Replaces the sinks (and level) of the default logger and of every logger
// made so far or later.
void set_sinks(std::vector<spdlog::sink_ptr> sinks, spdlog::level::level_enum level);

// What every logger writes to now (for tests that capture and restore).
std::vector<spdlog::sink_ptr> current_sinks();

// Gives every logger its own level from its name: applied at once to every
// logger made so far and to each one made later, until the next call of
// set_sinks or set_levels. The start-up's filter (TARNIK_LOG, Settings) sets
// levels per target this way.
void set_levels(std::function<spdlog::level::level_enum(std::string_view)> level_of);

// Whether a message holds a control character (C0, DEL, C1, U+2028 or
// U+2029), and the message with each of them escaped as the log writes it:
// \n, \r, \t, \0, or \u{hex}. Every logger made here writes messages
// through one_line, so a text from outside stays on its line.
bool needs_escaping(std::string_view text);
std::string one_line(std::string_view text);

// The text that stands in a log line for a password or token.
inline constexpr std::string_view hidden = "<hidden>";

} // namespace tarnik::log
