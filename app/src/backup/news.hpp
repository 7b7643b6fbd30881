#pragma once
// What the backup service tells whoever follows it (rt/src/news.hpp): a
// setup's import has stored its servers (the list shows them), and its
// settings where the user took them (the settings service reads them
// again); the offline profiles and the accounts read what it stored.

#include "db/src/servers.hpp"

#include <vector>

namespace tarnik::app {

struct SetupImported {
    // The servers the import added, as stored.
    std::vector<db::SavedServer> servers;
    // The file's settings were stored over the old ones.
    bool settings = false;
};

} // namespace tarnik::app
