#pragma once
// .tnk server files: a small JSON document holding one saved server. The
// same file type also carries offline profiles and setup backups; only the
// kind test here tells a server file apart.

#include "app/src/share/share_record.hpp"
#include "rt/src/result.hpp"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace tarnik::app::share {

// The file's text: {"data": {...13 keys...}, "type": "Server", "version": "3"},
// pretty-printed with keys in byte order; empty when it cannot be written.
std::string build_server_file(const ShareRecord& record, bool include_password);

// Reads a server file: `text` is trimmed and doesn't start with "tnk://".
// Oversized or too deeply nested input is refused before it is parsed.
Result<ShareRecord, LinkParseError> read_server_file(std::string_view text);

// "fileType" or "type" when a non-blank string (trimmed), else "Channel"
// for an object with "token", else "Offline".
std::string share_file_kind(const nlohmann::json& object);

// The key as given, else with its first letter in upper case; null counts
// as absent.
const nlohmann::json* share_field(const nlohmann::json& object, std::string_view key);

// A string field that isn't blank, trimmed.
std::optional<std::string> share_text_field(const nlohmann::json& object, std::string_view key);

// The deepest nesting of arrays and objects that a JSON reader accepts.
inline constexpr std::size_t max_share_nesting = 64;

// True when brackets outside strings nest at most `limit` deep: checked
// before a parse, so that the parser never sees deeper input.
bool json_nesting_within(std::string_view text, std::size_t limit);

} // namespace tarnik::app::share
