#include "app/src/share/link.hpp"

#include "app/src/share/share_text.hpp"
#include "rt/src/numbers.hpp"
#include "rt/src/text.hpp"

#include <optional>

namespace tarnik::app::share {

namespace {

using Kind = LinkParseError::Kind;

std::string_view trim_slashes(std::string_view s) {
    while (!s.empty() && s.front() == '/')
        s.remove_prefix(1);
    while (!s.empty() && s.back() == '/')
        s.remove_suffix(1);
    return s;
}

} // namespace

std::string build_server_link(const ShareRecord& record, bool include_password) {
    std::string link = "tnk://server?ip=";
    link += percent_encode(record.ip_address);
    link += "&gamePort=" + std::to_string(record.game_port);
    link += "&queryPort=" + std::to_string(record.query_port);
    // Base64 text can hold "+", "/" and "=", so it is percent-encoded on top; the reader undoes
    // the two steps in reverse order.
    if (include_password && record.password && !record.password->empty())
        link += "&password=" + percent_encode(base64_encode(*record.password));
    link += "&version=";
    link += branch_word(record.branch);
    return link;
}

Result<ShareRecord, LinkParseError> parse_server_link(std::string_view text) {
    text = trim_unicode_space(text);
    if (text.size() > max_link_bytes)
        return err(LinkParseError::make(Kind::TooLong));
    if (text.size() < 6)
        return err(LinkParseError::make(Kind::NotRecognised));
    const auto rest = text.substr(6);
    const auto question = rest.find('?');
    const auto action = trim_slashes(rest.substr(0, question));
    const auto query =
        question == std::string_view::npos ? std::string_view{} : rest.substr(question + 1);
    if (!iequals_ascii(action, "server"))
        return err(LinkParseError::make(Kind::UnknownAction));

    std::string address;
    std::optional<std::uint16_t> game_port;
    std::optional<std::uint16_t> query_port;
    std::optional<std::string> password;
    std::int64_t branch = 0;

    std::size_t pieces = 0;
    std::size_t start = 0;
    // The last piece sets start to one past the size, which ends the loop. An empty query makes
    // one empty pass.
    while (start <= query.size()) {
        const auto amp = query.find('&', start);
        const auto piece =
            query.substr(start, amp == std::string_view::npos ? query.npos : amp - start);
        start = amp == std::string_view::npos ? query.size() + 1 : amp + 1;
        if (piece.empty())
            continue;
        // Empty pieces are free, but one without "=" still counts towards the limit.
        if (++pieces > max_link_pieces)
            return err(LinkParseError::make(Kind::TooLong));
        const auto eq = piece.find('=');
        if (eq == std::string_view::npos)
            continue;
        const auto key = to_lower_ascii(piece.substr(0, eq));
        const auto raw = piece.substr(eq + 1);
        if (raw.size() > max_link_value_bytes)
            return err(LinkParseError::make(Kind::TooLong));
        std::string value = percent_decode(raw);
        // Bytes that don't decode to valid UTF-8 are discarded in favour of the raw text as it
        // stood in the link.
        if (!is_valid_utf8(value))
            value = std::string(raw);

        // Keys were lowercased above, so "gamePort" matches "gameport". When a key is repeated,
        // the last one wins.
        if (key == "ip") {
            address = std::string(trim_unicode_space(value));
        } else if (key == "gameport") {
            game_port = rt::parse_unsigned<std::uint16_t>(trim_unicode_space(value));
        } else if (key == "queryport") {
            query_port = rt::parse_unsigned<std::uint16_t>(trim_unicode_space(value));
        } else if (key == "password") {
            auto decoded = decode_shared_password(value);
            if (decoded.empty())
                password.reset();
            else
                password = std::move(decoded);
        } else if (key == "version") {
            branch = parse_branch_text(value);
        }
    }

    // A game port is required, whereas a missing or zero query port is filled in below.
    if (!game_port || *game_port == 0)
        return err(LinkParseError::make(Kind::BadAddress));
    if (!passes_host_check(address))
        return err(LinkParseError::make(Kind::BadAddress));
    if (password && !is_usable_shared_password(*password))
        return err(LinkParseError::make(Kind::BadAddress));

    ShareRecord record;
    record.ip_address = std::move(address);
    record.game_port = *game_port;
    // The fallback is the port after the game port: 2302 gives 2303. 65535 stays as it is, because
    // adding one would wrap to 0.
    if (query_port && *query_port != 0)
        record.query_port = *query_port;
    else
        record.query_port =
            *game_port == 65535 ? 65535 : static_cast<std::uint16_t>(*game_port + 1);
    record.password = std::move(password);
    record.branch = branch;
    return record;
}

} // namespace tarnik::app::share
