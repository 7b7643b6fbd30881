/*
 * Fills a WebSettings from the environment, one variable to a field, keeping each value as
 * written.
 */
#include "app/src/process/web_settings.hpp"

#include <cstdlib>

namespace tarnik::app {

namespace {

std::optional<std::string> variable(const char* name) {
    const char* v = std::getenv(name);
    // An empty variable counts as unset, so it can't replace a built-in value with nothing.
    if (!v || !*v)
        return std::nullopt;
    // Copied because a later change to the environment may invalidate getenv's pointer.
    return std::string(v);
}

} // namespace

WebSettings web_settings_from_environment() {
    WebSettings s;
    s.steam_web_api = variable("TARNIK_STEAM_WEB_API");
    if (auto ca = variable("TARNIK_CA_FILE"))
        s.ca_file = std::filesystem::path(*ca);
    s.discover_api = variable("TARNIK_DISCOVER_API");
    s.discover_client_secret = variable("TARNIK_DISCOVER_CLIENT_SECRET");
    s.discover_client_secret_v2 = variable("TARNIK_DISCOVER_CLIENT_SECRET_V2");
    s.update_feed = variable("TARNIK_UPDATE_FEED");
    s.update_feed_key = variable("TARNIK_UPDATE_FEED_KEY");
    return s;
}

} // namespace tarnik::app
