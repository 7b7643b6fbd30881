#pragma once
// A saved server as a share carries it (a tnk:// link or a .tnk server
// file), and why a text was refused as one.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tarnik::app::share {

// The DayZ branch words of a share: 0 "Retail", 1 "Experimental", 2 "Internal".
std::string_view branch_word(std::int64_t branch);
// Trimmed and lower-cased: "internal" 2, "experimental" 1, anything else 0.
std::int64_t parse_branch_text(std::string_view text);

struct ShareRecord {
    std::string ip_address; // an IP address or a host name
    std::optional<std::string> name;
    std::uint16_t game_port = 0;
    std::uint16_t query_port = 0;
    // Only present when the sharer chose to include it.
    std::optional<std::string> password;
    std::int64_t branch = 0; // dayZVersionType, 0 to 2
    std::optional<std::string> website_url;
    std::optional<std::string> discord_invite;
    std::optional<std::string> group_name;
    std::optional<std::string> last_reboot_at;
    std::optional<std::int64_t> reboot_interval_minutes;
    std::optional<std::string> reboot_base_time_local;
    bool show_reboot_as_countdown = false;

    bool operator==(const ShareRecord&) const = default;
};

struct LinkParseError {
    enum class Kind {
        NotRecognised, // neither a tnk:// link nor a JSON object
        UnknownAction, // a tnk:// link whose action isn't "server"
        BadAddress,    // no or a bad address or game port, or a link's password too long
        TooLong,       // the text or a part of it is over a limit
        NotAServer,    // a JSON share of another kind (`kind_text`)
    };
    Kind kind = Kind::NotRecognised;
    std::string kind_text; // NotAServer only

    static LinkParseError make(Kind k) { return LinkParseError{k, {}}; }
    static LinkParseError not_a_server(std::string kind) {
        return LinkParseError{Kind::NotAServer, std::move(kind)};
    }
    // The debug form that log fields show: BadAddress, NotAServer("Offline").
    std::string debug() const;
    bool operator==(const LinkParseError&) const = default;
};

// Limits of what is read, in bytes unless said otherwise.
inline constexpr std::size_t max_link_bytes = 2048;
inline constexpr std::size_t max_link_pieces = 12;
inline constexpr std::size_t max_link_value_bytes = 512;
inline constexpr std::size_t max_link_password_chars = 256;
inline constexpr std::size_t max_share_file_bytes = 5 * 1024 * 1024;
inline constexpr std::size_t max_host_bytes = 255;
inline constexpr std::size_t max_host_label_bytes = 63;

} // namespace tarnik::app::share
