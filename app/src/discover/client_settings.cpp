/*
 * Builds the directory client's configuration from the web settings, falling back to the default
 * address when none is set.
 */
#include "app/src/discover/client_settings.hpp"

#include "app/src/startup/version.hpp"

namespace tarnik::app {

discover::DiscoverClientConfig
discover_client_config(const WebSettings& web, const std::optional<std::string>& install_id) {
    discover::DiscoverClientConfig c;
    c.base_address = web.discover_api.value_or(std::string(discover::default_discover_api));
    c.user_agent = discover::discover_user_agent(version_text);
    if (install_id)
        c.install_id_hash = discover::sha256_hex(*install_id);
    // The two secrets are replaced independently: setting one leaves the other as the config was
    // constructed with.
    if (web.discover_client_secret)
        c.credentials.secret = *web.discover_client_secret;
    if (web.discover_client_secret_v2)
        c.credentials.secret_v2 = *web.discover_client_secret_v2;
    c.ca_file = web.ca_file;
    return c;
}

} // namespace tarnik::app
