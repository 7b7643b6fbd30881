#pragma once
// Steam's Web API list of the game servers at one IP address, and the HTTP
// client that the server queries ask it with.

#include "app/src/http_client.hpp"
#include "rt/src/result.hpp"

#include <boost/asio/awaitable.hpp>
#include <boost/asio/ip/address.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarnik::app {

inline constexpr std::string_view default_steam_web_api_base = "https://api.steampowered.com";

// "TarnikClient/" and the version.
std::string client_user_agent();

// The client of the server queries: 5 seconds a request, our user agent.
Result<HttpClient, std::string> build_http_client();

struct SteamListError {
    enum class Kind { Fetch, Unreadable, Failure, Timeout };
    Kind kind = Kind::Fetch;
    std::string text; // Fetch and Unreadable only

    static SteamListError fetch(std::string t) { return {Kind::Fetch, std::move(t)}; }
    static SteamListError unreadable(std::string t) { return {Kind::Unreadable, std::move(t)}; }
    static SteamListError failure() { return {Kind::Failure, {}}; }
    static SteamListError timeout() { return {Kind::Timeout, {}}; }
    bool operator==(const SteamListError&) const = default;
};

std::string display_steam_list_error(const SteamListError& e);

// One usable row of Steam's reply.
struct ServerAtAddress {
    boost::asio::ip::address ip;
    std::uint16_t query_port = 0;
    std::uint16_t game_port = 0;
    std::uint32_t app_id = 0;
    std::optional<std::uint64_t> steam_id;
    bool operator==(const ServerAtAddress&) const = default;
};

// Reads the reply body: Unreadable when it isn't the expected JSON, Failure
// when Steam says so, else the rows in reply order (a row whose address isn't
// "IP:port" is dropped).
Result<std::vector<ServerAtAddress>, SteamListError>
parse_servers_at_address(std::string_view body);

// The request's address for an IP: base, the API path and "?addr=<ip>".
std::string servers_at_address_url(std::string_view base, const boost::asio::ip::address& ip);

// One request, no retry, no time limit beyond the client's; nothing logged.
boost::asio::awaitable<Result<std::vector<ServerAtAddress>, SteamListError>>
fetch_servers_at_address(const HttpClient& client, boost::asio::ip::address ip,
                         std::string base = std::string(default_steam_web_api_base));

} // namespace tarnik::app
