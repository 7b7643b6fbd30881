/*
 * Rewrites custom_order for the whole table in one write: the caller's ids are extended with the
 * saved ids they leave out, and each id's place in that list becomes its position.
 */
#include "db/src/servers_order.hpp"

#include "db/src/service.hpp"
#include "db/src/sqlite.hpp"

#include <limits>
#include <unordered_set>

namespace tarnik::db {

boost::asio::awaitable<DbResult<void>> save_custom_order(const DatabaseService& db,
                                                         std::vector<std::int64_t> ids) {
    auto body = [ids = std::move(ids)](Connection& c) -> DbResult<void> {
        std::unordered_set<std::int64_t> given(ids.begin(), ids.end());
        std::vector<std::int64_t> order = ids;
        // Equal positions are settled by id, so the servers that weren't given keep a definite
        // order.
        auto present = c.prepare("SELECT id FROM server ORDER BY custom_order, id");
        while (present.step()) {
            std::int64_t id = present.i64(0);
            if (!given.contains(id))
                order.push_back(id);
        }
        auto update = c.prepare("UPDATE server SET custom_order = ?2 WHERE id = ?1");
        std::int64_t position = 0;
        // With servers 1, 2, 3 stored in that order and ids 3, 9 given, the list is 3, 9, 1, 2:
        // server 3 gets 0, the update for 9 matches no row, 1 gets 2 and 2 gets 3.
        for (std::size_t i = 0; i < order.size(); ++i) {
            if (i > 0) {
                // Tested before the increment, because overflowing a signed integer is undefined.
                if (position == std::numeric_limits<std::int64_t>::max())
                    return err(DbError::refused("too many servers"));
                ++position;
            }
            update.reset();
            update.bind_all(order[i], position);
            update.run();
        }
        return Unit{};
    };
    co_return co_await db.write(std::move(body));
}

} // namespace tarnik::db
