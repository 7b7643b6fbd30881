#include "db/src/servers_discover_link.hpp"

#include "db/src/service.hpp"
#include "db/src/sqlite.hpp"

namespace tarnik::db {

AddressPolicyRow read_address_policy_row(const Statement& s) {
    return AddressPolicyRow{s.i64(0), s.text(1), s.opt_text(2)};
}

boost::asio::awaitable<DbResult<void>> set_kept_address(const DatabaseService& db,
                                                        std::int64_t server_id,
                                                        std::optional<std::string> address) {
    auto body = [server_id, address = std::move(address)](Connection& c) -> DbResult<void> {
        c.execute("UPDATE server SET kept_address = ?2 WHERE id = ?1", server_id, address);
        return Unit{};
    };
    co_return co_await db.write(std::move(body));
}

boost::asio::awaitable<DbResult<void>>
set_address_changes(const DatabaseService& db, std::int64_t server_id, AddressChanges policy) {
    co_return co_await db.write([server_id, policy](Connection& c) -> DbResult<void> {
        c.execute("UPDATE server SET address_changes = ?2 WHERE id = ?1", server_id,
                  to_text(policy));
        return Unit{};
    });
}

boost::asio::awaitable<DbResult<std::vector<AddressPolicy>>>
load_address_policies(const DatabaseService& db) {
    co_return co_await db.read([](Connection& c) -> DbResult<std::vector<AddressPolicy>> {
        std::vector<AddressPolicy> out;
        auto s = c.prepare("SELECT id, address_changes, kept_address FROM server");
        while (s.step()) {
            auto row = read_address_policy_row(s);
            auto policy = parse_address_changes(row.address_changes);
            if (!policy)
                return err(std::move(policy).error());
            out.push_back(AddressPolicy{row.server_id, *policy, std::move(row.kept_address)});
        }
        return out;
    });
}

boost::asio::awaitable<DbResult<bool>>
carry_listing_schedule(const DatabaseService& db, std::int64_t server_id,
                       std::optional<std::int64_t> wipe_at,
                       std::optional<std::int64_t> reboot_interval_minutes,
                       std::optional<std::string> reboot_base_time_local) {
    auto body = [server_id, wipe_at, reboot_interval_minutes,
                 base = std::move(reboot_base_time_local)](Connection& c) -> DbResult<bool> {
        std::int64_t changed = 0;
        if (wipe_at)
            changed += c.execute("UPDATE server SET wipe_at = ?2 "
                                 "WHERE id = ?1 AND wipe_own = 0 AND wipe_at IS NOT ?2",
                                 server_id, *wipe_at);
        if (base)
            changed += c.execute("UPDATE server SET reboot_base_time_local = ?2 WHERE id = ?1 "
                                 "AND reboot_own = 0 AND reboot_base_time_local IS NOT ?2",
                                 server_id, *base);
        if (reboot_interval_minutes && *reboot_interval_minutes > 0)
            changed += c.execute("UPDATE server SET reboot_interval_minutes = ?2 WHERE id = ?1 "
                                 "AND reboot_own = 0 AND reboot_interval_minutes IS NOT ?2",
                                 server_id, *reboot_interval_minutes);
        return changed != 0;
    };
    co_return co_await db.write(std::move(body));
}

} // namespace tarnik::db
