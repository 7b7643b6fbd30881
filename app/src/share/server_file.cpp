/*
 * Writes a server record as a JSON file and reads one back. Reading goes from cheap to costly: the
 * first character, the size and the nesting are checked on the raw text before it is parsed, then
 * the kind of file, and only then the fields. Optional fields with a wrong type or a blank value
 * are treated as missing, while an address that fails the host check refuses the whole file. The
 * field lookups accept two spellings of a key and return pointers into the parsed document, which
 * must outlive them.
 */
#include "app/src/share/server_file.hpp"

#include "app/src/share/share_text.hpp"
#include "rt/src/text.hpp"

#include <limits>

namespace tarnik::app::share {

namespace {

using json = nlohmann::json;
using Kind = LinkParseError::Kind;

// Missing values are written as null, which share_field treats like an absent key when the file is
// read back.
json text_or_null(const std::optional<std::string>& text) {
    return text ? json(*text) : json(nullptr);
}

} // namespace

// One pass over the raw text that counts open brackets outside strings. With a limit of 2, "[[["
// fails at the third bracket, while {"a":"[["} only reaches depth 1. Whether the brackets match in
// kind is left to the parser.
bool json_nesting_within(std::string_view text, std::size_t limit) {
    std::size_t depth = 0;
    bool in_string = false;
    bool escaped = false;
    for (char c : text) {
        if (in_string) {
            // The character after a backslash is skipped, so an escaped quote doesn't end the
            // string.
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                in_string = false;
            continue;
        }
        if (c == '"') {
            in_string = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit)
                return false;
        } else if ((c == ']' || c == '}') && depth > 0) {
            // Surplus closing brackets are ignored at depth 0, where the unsigned counter would
            // otherwise wrap to a huge value.
            --depth;
        }
    }
    return true;
}

namespace {

// A JSON number that is a whole number from 1 to 65535.
std::optional<std::uint16_t> port_field(const json* value) {
    // A number with a fraction or exponent, such as 2302.0, is stored as floating point and is
    // therefore refused here.
    if (!value || !value->is_number_integer())
        return std::nullopt;
    // The parser stores non-negative whole numbers as unsigned and negative ones as signed, so
    // each is read in its own type before the range test; narrowing first would turn 65537 into 1.
    if (value->is_number_unsigned()) {
        const auto n = value->get<std::uint64_t>();
        if (n >= 1 && n <= 65535)
            return static_cast<std::uint16_t>(n);
        return std::nullopt;
    }
    const auto n = value->get<std::int64_t>();
    if (n >= 1 && n <= 65535)
        return static_cast<std::uint16_t>(n);
    return std::nullopt;
}

std::optional<std::int64_t> int64_field(const json* value) {
    if (!value || !value->is_number_integer())
        return std::nullopt;
    if (value->is_number_unsigned()) {
        const auto n = value->get<std::uint64_t>();
        // Values above the signed maximum are refused, as the cast would make 9223372036854775808
        // negative.
        if (n > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            return std::nullopt;
        return static_cast<std::int64_t>(n);
    }
    return value->get<std::int64_t>();
}

// The key must match exactly here, unlike in share_text_field, which also tries a capital first
// letter.
std::optional<std::string> non_blank_string(const json& object, std::string_view key) {
    const auto it = object.find(std::string(key));
    if (it == object.end() || !it->is_string())
        return std::nullopt;
    const auto trimmed = trim_unicode_space(it->get_ref<const std::string&>());
    if (trimmed.empty())
        return std::nullopt;
    return std::string(trimmed);
}

} // namespace

std::string build_server_file(const ShareRecord& record, bool include_password) {
    // A json object keeps its keys sorted, so the order of these assignments has no effect on the
    // text.
    json data = json::object();
    data["ipAddress"] = record.ip_address;
    data["name"] = text_or_null(record.name);
    data["gamePort"] = record.game_port;
    data["queryPort"] = record.query_port;
    data["password"] = include_password && record.password && !record.password->empty()
                           ? json(base64_encode(*record.password))
                           : json(nullptr);
    data["dayZVersionType"] = std::string(branch_word(record.branch));
    data["websiteUrl"] = text_or_null(record.website_url);
    data["discordInvite"] = text_or_null(record.discord_invite);
    data["groupName"] = text_or_null(record.group_name);
    data["lastRebootAt"] = text_or_null(record.last_reboot_at);
    data["rebootIntervalMinutes"] =
        record.reboot_interval_minutes ? json(*record.reboot_interval_minutes) : json(nullptr);
    data["rebootBaseTimeLocal"] = text_or_null(record.reboot_base_time_local);
    data["showRebootAsCountdown"] = record.show_reboot_as_countdown;

    json file = json::object();
    file["type"] = "Server";
    file["version"] = "3";
    file["data"] = std::move(data);
    try {
        // A text that isn't UTF-8 cannot be written: the result is empty.
        return file.dump(2, ' ', false, json::error_handler_t::strict);
    } catch (const json::exception&) {
        return {};
    }
}

// "fileType" wins over "type", and a blank or non-string value falls through to the next test. The
// kind keeps its original case because it is passed on in the not_a_server error.
std::string share_file_kind(const nlohmann::json& object) {
    if (!object.is_object())
        return "Offline";
    if (auto kind = non_blank_string(object, "fileType"))
        return std::move(*kind);
    if (auto kind = non_blank_string(object, "type"))
        return std::move(*kind);
    if (object.contains("token"))
        return "Channel";
    return "Offline";
}

// The pointer refers into the object given, so it is valid only while that object lives unchanged.
const nlohmann::json* share_field(const nlohmann::json& object, std::string_view key) {
    if (!object.is_object() || key.empty())
        return nullptr;
    if (const auto it = object.find(std::string(key)); it != object.end() && !it->is_null())
        return &*it;
    // The second spelling has a capital first letter: "gamePort" also finds "GamePort". It is
    // tried when the first is null as well, so {"name":null,"Name":"A"} yields "A".
    if (key.front() >= 'a' && key.front() <= 'z') {
        std::string upper(key);
        upper.front() = static_cast<char>(upper.front() - 'a' + 'A');
        if (const auto it = object.find(upper); it != object.end() && !it->is_null())
            return &*it;
    }
    return nullptr;
}

std::optional<std::string> share_text_field(const nlohmann::json& object, std::string_view key) {
    const auto* value = share_field(object, key);
    if (!value || !value->is_string())
        return std::nullopt;
    const auto trimmed = trim_unicode_space(value->get_ref<const std::string&>());
    if (trimmed.empty())
        return std::nullopt;
    return std::string(trimmed);
}

Result<ShareRecord, LinkParseError> read_server_file(std::string_view text) {
    text = trim_unicode_space(text);
    if (text.empty() || text.front() != '{')
        return err(LinkParseError::make(Kind::NotRecognised));
    // The size is checked before the nesting scan and the parse, so neither has to run over an
    // oversized text.
    if (text.size() > max_share_file_bytes)
        return err(LinkParseError::make(Kind::TooLong));
    if (!json_nesting_within(text, max_share_nesting))
        return err(LinkParseError::make(Kind::NotRecognised));

    // With exceptions off, malformed JSON comes back as a discarded value, which the next test
    // turns into an error.
    const json root = json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (root.is_discarded() || !root.is_object())
        return err(LinkParseError::make(Kind::NotRecognised));

    auto kind = share_file_kind(root);
    if (!iequals_ascii(kind, "server"))
        return err(LinkParseError::not_a_server(std::move(kind)));

    const auto data_it = root.find("data");
    // Files without a "data" object are read from the top level instead. Either way this is a
    // reference into root, not a copy.
    const json& data = data_it != root.end() && data_it->is_object() ? *data_it : root;

    ShareRecord record;
    record.name = share_text_field(data, "name");
    // A missing address becomes an empty string here and is left to the host check at the end.
    record.ip_address = share_text_field(data, "ipAddress").value_or(std::string());
    // An absent or out-of-range port gets a fixed default, whereas a link without a game port is
    // refused.
    record.game_port = port_field(share_field(data, "gamePort")).value_or(2302);
    record.query_port = port_field(share_field(data, "queryPort")).value_or(2303);
    if (auto password = share_text_field(data, "password"))
        record.password = decode_shared_password(*password);
    if (auto branch = share_text_field(data, "dayZVersionType"))
        record.branch = parse_branch_text(*branch);
    record.website_url = share_text_field(data, "websiteUrl");
    record.discord_invite = share_text_field(data, "discordInvite");
    record.group_name = share_text_field(data, "groupName");
    record.last_reboot_at = share_text_field(data, "lastRebootAt");
    // No range is applied beyond what fits the type, so zero and negative intervals are kept as
    // read.
    record.reboot_interval_minutes = int64_field(share_field(data, "rebootIntervalMinutes"));
    record.reboot_base_time_local = share_text_field(data, "rebootBaseTimeLocal");
    if (const auto* flag = share_field(data, "showRebootAsCountdown"); flag && flag->is_boolean())
        record.show_reboot_as_countdown = flag->get<bool>();

    if (!passes_host_check(record.ip_address))
        return err(LinkParseError::make(Kind::BadAddress));
    if (record.password && holds_quote_or_control(*record.password))
        return err(LinkParseError::make(Kind::BadAddress));
    return record;
}

} // namespace tarnik::app::share
