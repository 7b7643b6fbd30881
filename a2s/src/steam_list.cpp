/*
 * Fetches the servers Steam lists at one address and turns the JSON reply into rows. The coroutine
 * builds the URL, maps a failed request or a status outside 200 to 299 to a Fetch error, and hands
 * the body to the parser. Below the parser the helpers report problems by throwing, which lets
 * nested reads stop at once. parse_servers_at_address catches what they throw and returns it as an
 * error value.
 */
#include "a2s/src/steam_list.hpp"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <charconv>
#include <limits>

namespace tarnik::a2s {

namespace {

using json = nlohmann::json;
using Kind = SteamListError::Kind;

// The words a reader of the reply uses for what it found.
std::string found(const json& v) {
    switch (v.type()) {
    case json::value_t::null:
        return "null";
    case json::value_t::boolean:
        return fmt::format("boolean `{}`", v.get<bool>());
    case json::value_t::number_integer:
    case json::value_t::number_unsigned:
        return fmt::format("integer `{}`", v.dump());
    case json::value_t::number_float:
        return fmt::format("floating point `{}`", v.dump());
    case json::value_t::string:
        return fmt::format("string {}", v.dump());
    case json::value_t::array:
        return "sequence";
    case json::value_t::object:
        return "map";
    default:
        return "a value";
    }
}

// Carries the reason from the reading helpers up to parse_servers_at_address, which makes it the
// text of a Kind::Unreadable error.
struct Unreadable {
    std::string text;
};

[[noreturn]] void wrong_type(const json& v, std::string_view expected) {
    throw Unreadable{fmt::format("invalid type: {}, expected {}", found(v), expected)};
}

const json& object(const json& v, std::string_view record) {
    if (!v.is_object())
        wrong_type(v, fmt::format("struct {}", record));
    return v;
}

// Null when the key is absent. A key that holds a JSON null gives a pointer to that null value, so
// a caller that accepts null must test for it as well. The pointer leads into the document and
// lasts only as long as it does.
const json* field(const json& obj, const char* key) {
    auto it = obj.find(key);
    return it == obj.end() ? nullptr : &*it;
}

const json& required(const json& obj, const char* key) {
    if (auto* v = field(obj, key))
        return *v;
    throw Unreadable{fmt::format("missing field `{}`", key)};
}

// An absent field gives 0, while null, a string or a float is refused as the wrong type. The JSON
// parser stores non-negative integers as unsigned, so what reaches the last throw is negative or
// above T's maximum: for uint16_t, 65535 passes, 65536 and -1 don't.
template <class T>
T integer(const json* v, std::string_view type) {
    if (!v)
        return 0;
    if (!v->is_number_integer())
        wrong_type(*v, type);
    if (v->is_number_unsigned()) {
        const auto u = v->get<std::uint64_t>();
        if (u <= std::numeric_limits<T>::max())
            return static_cast<T>(u);
    }
    throw Unreadable{fmt::format("invalid value: integer `{}`, expected {}", v->dump(), type)};
}

// A value that is neither a string nor null makes the whole reply unreadable, but a string that
// isn't a decimal uint64_t only leaves the ID unset: "+765" reads as 765, while "12x" and "-5"
// give nullopt.
std::optional<std::uint64_t> steam_id(const json* v) {
    if (!v || v->is_null())
        return std::nullopt;
    if (!v->is_string())
        wrong_type(*v, "a string");
    std::string_view s = v->get_ref<const std::string&>();
    // from_chars accepts no leading plus sign, so one is removed first.
    if (!s.empty() && s.front() == '+')
        s.remove_prefix(1);
    std::uint64_t id = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), id);
    // from_chars stops quietly at the first character that isn't a digit; comparing `end` with the
    // end of the text is what refuses trailing characters.
    if (s.empty() || ec != std::errc() || end != s.data() + s.size())
        return std::nullopt;
    return id;
}

std::vector<ServerAtAddress> read_envelope(const json& doc) {
    const auto& body = object(required(object(doc, "Envelope"), "response"), "Body");
    const auto& success = required(body, "success");
    if (!success.is_boolean())
        wrong_type(success, "a boolean");
    std::vector<ServerAtAddress> rows;
    // A missing list is no error and, with success true, gives an empty result. A null list is
    // refused, since null isn't an array.
    const json* servers = field(body, "servers");
    if (servers && !servers->is_array())
        wrong_type(*servers, "a sequence");
    // Every row is read (and can make the reply unreadable) before a failure
    // is looked at, as a reader of the whole document would.
    std::vector<std::optional<ServerAtAddress>> read;
    if (servers) {
        for (const auto& row : *servers) {
            // Called only for its check; the returned reference isn't needed.
            object(row, "Row");
            const auto& addr = required(row, "addr");
            if (!addr.is_string())
                wrong_type(addr, "a string");
            ServerAtAddress s;
            s.game_port = integer<std::uint16_t>(field(row, "gameport"), "u16");
            s.app_id = integer<std::uint32_t>(field(row, "appid"), "u32");
            s.steam_id = steam_id(field(row, "steamid"));
            // The address is parsed last, so a row about to be dropped still has its other fields
            // checked, and a bad gameport in it makes the reply unreadable.
            if (auto a = parse_socket_addr(addr.get_ref<const std::string&>())) {
                s.addr = *a;
                read.push_back(std::move(s));
            }
        }
    }
    if (!success.get<bool>())
        throw SteamListError::make(Kind::Failure);
    for (auto& r : read)
        rows.push_back(std::move(*r));
    return rows;
}

} // namespace

std::string SteamListError::display() const {
    switch (kind) {
    case Kind::Fetch:
        return fmt::format("Steam's server list couldn't be fetched: {}", text);
    case Kind::Unreadable:
        return fmt::format("Steam's server list was unreadable: {}", text);
    case Kind::Failure:
        return "Steam's server list reported a failure";
    case Kind::Timeout:
        return "Steam's server list didn't answer in time";
    }
    return "Steam's server list couldn't be read";
}

std::string display_steam_list_error(const SteamListError& e) {
    return e.display();
}

SteamListResult parse_servers_at_address(std::string_view body) {
    json doc;
    try {
        doc = json::parse(body);
    } catch (const json::exception& e) {
        return err(SteamListError::make(Kind::Unreadable, e.what()));
    }
    try {
        // No json::exception is caught here, so the helpers must keep testing a value's type
        // before they read it.
        return read_envelope(doc);
    } catch (const Unreadable& u) {
        return err(SteamListError::make(Kind::Unreadable, u.text));
    } catch (const SteamListError& e) {
        return err(e);
    }
}

// `services` is held by reference across the await and must outlive the coroutine; `ip` is copied
// into its frame.
boost::asio::awaitable<SteamListResult> fetch_servers_at_address(const QueryServices& services,
                                                                 boost::asio::ip::address ip) {
    auto url = net::join_url(services.steam_web_api, "/ISteamApps/GetServersAtAddress/v1/?addr=") +
               net::url_encode(ip.to_string());
    rt::CancelToken never; // the caller's time limit and cancellation end the wait
    auto reply = co_await services.http.get(std::move(url), never);
    if (!reply)
        co_return err(SteamListError::make(Kind::Fetch, reply.error().display()));
    if (reply->status < 200 || reply->status > 299)
        co_return err(SteamListError::make(Kind::Fetch, fmt::format("HTTP {}", reply->status)));
    co_return parse_servers_at_address(reply->body);
}

} // namespace tarnik::a2s
