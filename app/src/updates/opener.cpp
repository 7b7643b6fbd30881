#include "app/src/updates/opener.hpp"

#include "app/src/desktop/desktop_tools.hpp"
#include "steam-install/src/start.hpp"

namespace tarnik::app {

Result<void, std::string> open_for_updates(const std::string& what) {
    if (what.starts_with("https://")) {
        if (auto failed = open_web_address(what))
            return err(std::move(*failed));
        return {};
    }
    return steam_install::open_in_desktop(what);
}

} // namespace tarnik::app
