#pragma once
// The helper client's log: every record at debug level, naming the
// operation by its op word.

#include <spdlog/logger.h>

#include <memory>
#include <string_view>

namespace tarnik::steam_op_client {

std::shared_ptr<spdlog::logger> client_log();

template <class... Args>
void log_op(std::string_view word, fmt::format_string<Args...> f, Args&&... args) {
    client_log()->debug("{} op={}", fmt::format(f, std::forward<Args>(args)...), word);
}

} // namespace tarnik::steam_op_client
