#pragma once
// The directory client as this program's settings make it: where the
// directory lives (TARNIK_DISCOVER_API), the certificates to trust, the
// client credentials (the built-in ones unless the environment replaces
// them), the user agent and the installation's hashed id.

#include "app/src/process/web_settings.hpp"
#include "discover/src/client.hpp"

#include <optional>
#include <string>

namespace tarnik::app {

// The directory gets only the hash of `install_id`, never the id.
discover::DiscoverClientConfig discover_client_config(const WebSettings& web,
                                                      const std::optional<std::string>& install_id);

} // namespace tarnik::app
