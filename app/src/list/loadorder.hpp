#pragma once
// A saved server's mods in the order DayZ loads them, with each mod's name,
// installed state and size.

#include "app/src/list/list_window.hpp"
#include "app/src/services/shared_services.hpp"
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
