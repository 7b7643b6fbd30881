#pragma once
// A saved server's mods in the order DayZ loads them, with each mod's name,
// installed state and size.

#include "app/src/list/list_window.hpp"
#include "db/src/service.hpp"
#include "ui/bridge/enums/mods_enums.hpp"

#include <boost/asio/awaitable.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tarnik::app {

struct ListState;

// One installed Workshop mod as the load order reads it.
struct InstalledModInfo {
    std::uint64_t workshop_id = 0;
    std::optional<std::string> title;
    ui::ModStatus state = ui::ModStatus::Missing;
    std::optional<std::uint64_t> size;
};

// What the mods service offers the load order: a copy of its installed-mods
// list, taken under its read lock and released at once. The mods service's
// handle (ModsLink) implements it beside its own operations.
class InstalledModsSource {
public:
    virtual ~InstalledModsSource() = default;
    virtual std::vector<InstalledModInfo> installed_mods() = 0;
};

void open_load_order(ListState& state, std::int32_t row);

struct LoadOrderJob {
    std::int64_t server_id = 0;
    std::string name;
    std::string address_line;
    std::optional<std::int64_t> mods_fetched_at;
    std::int64_t now_ms = 0;
};

boost::asio::awaitable<void> load_order_task(LoadOrderJob job, db::DatabaseService db,
                                             std::shared_ptr<InstalledModsSource> mods,
                                             ListPosts window);

} // namespace tarnik::app
