/*
 * Asks Steam's Web API which game servers run at an IP address and turns the JSON reply into typed
 * rows. fetch_servers_at_address builds the URL, awaits the HTTP client and hands the body of a
 * 2xx reply to parse_servers_at_address. Inside the parser the helpers throw Unreadable for a
 * wrong shape, and the parser catches it and returns it as a SteamListError. A wrong shape costs
 * the whole reply, while an address that can't be read costs just its row.
 */
#include "app/src/steam_server_list.hpp"

#include "app/src/version.hpp"

#include <nlohmann/json.hpp>

#include <limits>

namespace tarnik::app {

using nlohmann::json;
namespace asio = boost::asio;

std::string client_user_agent() {
    return "TarnikClient/" + std::string(version_text);
}

Result<HttpClient, std::string> build_http_client() {
    HttpClientConfig c;
    c.timeout = std::chrono::seconds(5);
    c.user_agent = client_user_agent();
    return HttpClient::build(std::move(c));
}

std::string display_steam_list_error(const SteamListError& e) {
    switch (e.kind) {
    case SteamListError::Kind::Fetch:
        return "Steam's server list couldn't be fetched: " + e.text;
    case SteamListError::Kind::Unreadable:
        return "Steam's server list was unreadable: " + e.text;
    case SteamListError::Kind::Failure:
        return "Steam's server list reported a failure";
    case SteamListError::Kind::Timeout:
        return "Steam's server list didn't answer in time";
    }
    return {};
}

namespace {

struct Unreadable {
    std::string text;
};

// The reference points into `obj`, so the parsed document has to outlive it. `record` only names
// the expected object in the error text.
const json& member(const json& obj, const char* key, const char* record) {
    if (!obj.is_object())
        throw Unreadable{std::string("invalid type: expected struct ") + record};
    auto it = obj.find(key);
    if (it == obj.end())
        throw Unreadable{std::string("missing field `") + key + "`"};
    return *it;
}

// A missing key reads as 0, but a null, a fraction or a string is an error. The JSON library holds
// negative numbers as signed, so both forms are checked: for a 16-bit T, 65535 passes while 65536
// and -1 are out of range.
template <class T>
T unsigned_member(const json& row, const char* key) {
    auto it = row.find(key);
    if (it == row.end())
        return 0;
    if (!it->is_number_integer())
        throw Unreadable{std::string("invalid type for `") + key + "`: expected an integer"};
    bool in_range =
        it->is_number_unsigned()
            ? it->get<std::uint64_t>() <= std::numeric_limits<T>::max()
            : it->get<std::int64_t>() >= 0 && static_cast<std::uint64_t>(it->get<std::int64_t>()) <=
                                                  std::numeric_limits<T>::max();
    if (!in_range)
        throw Unreadable{std::string("invalid value for `") + key + "`: out of range"};
    return static_cast<T>(it->get<std::uint64_t>());
}

std::optional<std::uint64_t> decimal_u64(std::string_view s) {
    if (!s.empty() && s.front() == '+')
        s.remove_prefix(1);
    if (s.empty())
        return std::nullopt;
    std::uint64_t v = 0;
    for (char c : s) {
        if (c < '0' || c > '9')
            return std::nullopt;
        auto d = static_cast<std::uint64_t>(c - '0');
        // Tested before multiplying, so v can't wrap. With v at 1844674407370955161 a last digit
        // of 5 gives the largest 64-bit value and passes; for 6 the limit falls to
        // 1844674407370955160 and the number is refused.
        if (v > (std::numeric_limits<std::uint64_t>::max() - d) / 10)
            return std::nullopt;
        v = v * 10 + d;
    }
    return v;
}

// "1.2.3.4:27016" or "[2001:db8::1]:27016".
bool parse_socket_address(std::string_view s, ServerAtAddress& out) {
    if (s.empty())
        return false;
    bool bracketed = s.front() == '[';
    std::string_view host, port;
    if (bracketed) {
        auto close = s.find("]:");
        if (close == std::string_view::npos)
            return false;
        // In "[2001:db8::1]:27016" the "]:" is at 12, so the host is the 11 characters from 1 and
        // the port starts at 14.
        host = s.substr(1, close - 1);
        port = s.substr(close + 2);
    } else {
        auto colon = s.find(':');
        // Without brackets just one colon may occur, so a bare IPv6 address is refused.
        if (colon == std::string_view::npos || s.find(':', colon + 1) != std::string_view::npos)
            return false;
        host = s.substr(0, colon);
        port = s.substr(colon + 1);
    }
    boost::system::error_code ec;
    auto ip = asio::ip::make_address(std::string(host), ec);
    // Brackets have to go with IPv6 and their absence with IPv4. The plus sign is refused here
    // because decimal_u64 would accept it.
    if (ec || bracketed != ip.is_v6() || port.empty() || port.front() == '+')
        return false;
    auto p = decimal_u64(port);
    if (!p || *p > 65535)
        return false;
    out.ip = ip;
    out.query_port = static_cast<std::uint16_t>(*p);
    return true;
}

} // namespace

Result<std::vector<ServerAtAddress>, SteamListError>
parse_servers_at_address(std::string_view body) {
    json doc;
    try {
        doc = json::parse(body.begin(), body.end());
    } catch (const json::exception& e) {
        return err(SteamListError::unreadable(e.what()));
    }
    std::vector<ServerAtAddress> out;
    try {
        const auto& response = member(doc, "response", "Envelope");
        const auto& success = member(response, "success", "Body");
        if (!success.is_boolean())
            throw Unreadable{"invalid type for `success`: expected a boolean"};
        if (!success.get<bool>())
            return err(SteamListError::failure());
        // Success without a `servers` key is a valid empty list.
        auto servers = response.find("servers");
        if (servers == response.end())
            return out;
        if (!servers->is_array())
            throw Unreadable{"invalid type for `servers`: expected a sequence"};
        for (const auto& row : *servers) {
            const auto& addr = member(row, "addr", "Row");
            if (!addr.is_string())
                throw Unreadable{"invalid type for `addr`: expected a string"};
            ServerAtAddress s;
            // The numbers are read before the address is judged, so a bad one fails the reply even
            // on a row whose address would be dropped.
            s.game_port = unsigned_member<std::uint16_t>(row, "gameport");
            s.app_id = unsigned_member<std::uint32_t>(row, "appid");
            if (auto id = row.find("steamid"); id != row.end() && !id->is_null()) {
                if (!id->is_string())
                    throw Unreadable{"invalid type for `steamid`: expected a string"};
                // Text that isn't a 64-bit decimal leaves the id empty and keeps the row.
                s.steam_id = decimal_u64(id->get_ref<const std::string&>());
            }
            if (parse_socket_address(addr.get_ref<const std::string&>(), s))
                out.push_back(std::move(s));
        }
    } catch (const Unreadable& u) {
        return err(SteamListError::unreadable(u.text));
    }
    return out;
}

std::string servers_at_address_url(std::string_view base, const asio::ip::address& ip) {
    std::string url(base);
    while (!url.empty() && url.back() == '/')
        url.pop_back();
    url += "/ISteamApps/GetServersAtAddress/v1/?addr=";
    url += ip.to_string();
    return url;
}

// `ip` and `base` are taken by value, so the coroutine keeps its own across the wait; `client` is
// a reference and must live until the result is there.
asio::awaitable<Result<std::vector<ServerAtAddress>, SteamListError>>
fetch_servers_at_address(const HttpClient& client, asio::ip::address ip, std::string base) {
    auto reply = co_await client.get(servers_at_address_url(base, ip));
    if (!reply)
        co_return err(SteamListError::fetch(reply.error()));
    if (reply->status < 200 || reply->status > 299)
        co_return err(SteamListError::fetch("HTTP " + std::to_string(reply->status)));
    co_return parse_servers_at_address(reply->body);
}

} // namespace tarnik::app
