#pragma once
// The launch's DLC query: whether the account owns and has installed each
// of a server's DLCs.

#include "steam-op-client/src/client.hpp"

#include <boost/asio/awaitable.hpp>

#include <cstdint>
#include <optional>
#include <vector>

namespace tarnik::steam_op_client {

// The helper's answer per app, in the order asked, or nothing when there is
// no answer. Returns as soon as the answer arrives; the helper is left to
// end on its own. The caller bounds the whole query in time; abandoning it
// while the helper runs closes the helper's input, which cancels it.
boost::asio::awaitable<std::optional<std::vector<steam_op::DlcInfo>>>
launch_helper_operation(std::shared_ptr<SteamOpClient> client, std::vector<std::uint32_t> apps);

} // namespace tarnik::steam_op_client
