#pragma once
// Steam's list of the game servers it knows at one IP address
// (ISteamApps/GetServersAtAddress).

#include "a2s/src/addr.hpp"
#include "a2s/src/query_services.hpp"
#include "rt/src/result.hpp"

#include <boost/asio/awaitable.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarnik::a2s {

struct SteamListError {
    enum class Kind { Fetch, Unreadable, Failure, Timeout };
    Kind kind = Kind::Fetch;
    // Fetch and Unreadable: what went wrong.
    std::string text;

    static SteamListError make(Kind k, std::string text = {}) {
        SteamListError e;
        e.kind = k;
        e.text = std::move(text);
        return e;
    }
    std::string display() const;
    bool operator==(const SteamListError&) const = default;
};

std::string display_steam_list_error(const SteamListError& e);

// One usable row of the list.
struct ServerAtAddress {
    SocketAddr addr; // the IP and the query port
    std::uint16_t game_port = 0;
    std::uint32_t app_id = 0;
    std::optional<std::uint64_t> steam_id;
    bool operator==(const ServerAtAddress&) const = default;
};

using SteamListResult = Result<std::vector<ServerAtAddress>, SteamListError>;

// Reads the reply body; rows whose address does not parse are dropped.
SteamListResult parse_servers_at_address(std::string_view body);

// Asks Steam's Web API for the servers at `ip`. No time limit of its own.
boost::asio::awaitable<SteamListResult> fetch_servers_at_address(const QueryServices& services,
                                                                 boost::asio::ip::address ip);

} // namespace tarnik::a2s
