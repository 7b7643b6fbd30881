#pragma once
// Where the web services live and which certificates the HTTP client
// trusts. Each has a built-in value; the environment can point them
// elsewhere, which is how tests, snapshots and benchmarks keep every request
// on a loopback stand-in, and how a user behind a private TLS proxy adds its
// certificate authority.

#include <filesystem>
#include <optional>
#include <string>

namespace tarnik::app {

struct WebSettings {
    // TARNIK_STEAM_WEB_API: the base URL of Steam's Web API.
    std::optional<std::string> steam_web_api;
    // TARNIK_CA_FILE: certificates to trust instead of the system's.
    std::optional<std::filesystem::path> ca_file;
};

// Unset or empty variables leave the built-in values.
WebSettings web_settings_from_environment();

} // namespace tarnik::app
