/*
 * Looks the client's logger up on first use and returns that same one afterwards.
 */
#include "steam-op-client/src/client_log.hpp"

#include "rt/src/log.hpp"

namespace tarnik::steam_op_client {

std::shared_ptr<spdlog::logger> client_log() {
    static const auto logger = tarnik::log::get("tarnik_steam_op_client");
    return logger;
}

} // namespace tarnik::steam_op_client
