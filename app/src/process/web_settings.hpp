#pragma once
// Where the web services live, which certificates the HTTP client trusts
// and how this program names itself to the server directory. Each has a
// built-in value; the environment can replace it, which is how tests,
// snapshots and benchmarks keep every request on a loopback stand-in, and
// how a user behind a private TLS proxy adds its certificate authority.

#include <filesystem>
#include <optional>
#include <string>

namespace tarnik::app {

struct WebSettings {
    // TARNIK_STEAM_WEB_API: the base URL of Steam's Web API.
    std::optional<std::string> steam_web_api;
    // TARNIK_CA_FILE: certificates to trust instead of the system's.
    std::optional<std::filesystem::path> ca_file;
    // TARNIK_DISCOVER_API: the base URL of the server directory (https only).
    std::optional<std::string> discover_api;
    // TARNIK_DISCOVER_CLIENT_SECRET and TARNIK_DISCOVER_CLIENT_SECRET_V2:
    // the directory's client credentials, in place of those the build was
    // made with. Never logged.
    std::optional<std::string> discover_client_secret;
    std::optional<std::string> discover_client_secret_v2;
    // TARNIK_UPDATE_FEED: the update feed's base address (https only), and
    // TARNIK_UPDATE_FEED_KEY: the Ed25519 key that signs it (64 hexadecimal
    // characters), in place of those the build was made with.
    std::optional<std::string> update_feed;
    std::optional<std::string> update_feed_key;
};

// Unset or empty variables leave the built-in values.
WebSettings web_settings_from_environment();

} // namespace tarnik::app
