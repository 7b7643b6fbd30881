#include "app/src/startup/seeding.hpp"

#include "app/src/list/demo.hpp"
#include "db/src/servers.hpp"
#include "db/src/servers_edit.hpp"
#include "db/src/servers_query.hpp"
#include "db/src/settings_save.hpp"
#include "db/src/sqlite.hpp"
#include "rt/src/log.hpp"

#include <boost/asio/experimental/awaitable_operators.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>

namespace tarnik::app {

namespace {

using namespace boost::asio::experimental::awaitable_operators;

const std::shared_ptr<spdlog::logger>& logger() {
    static const auto log = tarnik::log::get("tarnik");
    return log;
}

std::int64_t now_ms() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// A seeded server's answer as the store keeps it.
QueryOutcome seeded_outcome(std::uint64_t i, std::int64_t id) {
    QueryOutcome o;
    o.answer = seed_server_row(i, i % 61);
    if (i % 3 == 0)
        o.mods = seed_mod_list(0, i % 20);
    o.server_id = id;
    o.queried_at = now_ms() - 3'600'000;
    o.status = RefreshStatus::Answered;
    return o;
}

boost::asio::awaitable<void> sleep_for(std::chrono::milliseconds d) {
    boost::asio::steady_timer timer(co_await boost::asio::this_coro::executor, d);
    co_await timer.async_wait(boost::asio::use_awaitable);
}

} // namespace

std::string seed_server_address(std::uint64_t i) {
    static constexpr const char* prefixes[] = {"192.0.2", "198.51.100", "203.0.113"};
    return std::string(prefixes[i % 3]) + "." + std::to_string((i / 3) % 254 + 1);
}

SeedPorts seed_server_ports(std::uint64_t i) {
    const std::uint64_t round = i / 762;
    const std::uint64_t offset = round < 65536 && 100 * round <= 0xFFFF ? 100 * round : 0;
    return {static_cast<std::uint16_t>(2302 + offset), static_cast<std::uint16_t>(2303 + offset)};
}

std::vector<OutcomeMod> seed_mod_list(std::uint64_t first, std::uint64_t end) {
    std::vector<OutcomeMod> mods;
    for (std::uint64_t k = first; k < end; ++k)
        mods.push_back({static_cast<std::int64_t>(1559212036 + k), "Mod " + std::to_string(k), 7});
    return mods;
}

boost::asio::awaitable<void> seed_demo_servers(db::DatabaseService db, std::uint64_t count) {
    // One transaction: an interrupted seeding leaves the store empty, so the
    // next --seed fills it whole instead of finding it already in use.
    auto fill = [count](db::Connection& c) -> db::DbResult<std::uint64_t> {
        if (c.query_one<std::int64_t>("SELECT count(*) FROM server") != 0)
            return std::uint64_t{0};
        std::vector<db::QueryResult> records;
        records.reserve(count);
        for (std::uint64_t i = 0; i < count; ++i) {
            const SeedPorts ports = seed_server_ports(i);
            db::NewServer server;
            server.address = seed_server_address(i);
            server.game_port = ports.game;
            server.query_port = ports.query;
            server.name_source = db::NameSource::Server;
            auto added = db::add_server_sql(c, server);
            if (!added)
                return err(std::move(added).error());
            records.push_back(query_record(seeded_outcome(i, *added)));
        }
        if (auto stored = db::store_query_result_sql(c, records); !stored)
            return err(std::move(stored).error());
        return count;
    };
    auto seeded = co_await db.write(std::move(fill));
    if (!seeded)
        logger()->error("the bench's servers couldn't be seeded: {}", seeded.error().display());
    for (db::SettingChange change : {db::SettingChange(db::setting::FirstSetupDone{true}),
                                     db::SettingChange(db::setting::TourDone{true})}) {
        const std::optional<std::int64_t> global_row; // named: see HACKING.md
        auto saved_setting = co_await db::save_setting(db, global_row, std::move(change));
        if (!saved_setting)
            logger()->error("the seeded data's setup couldn't be marked done: {}",
                            saved_setting.error().display());
    }
}

boost::asio::awaitable<void> seed_task(std::vector<std::int64_t> ids,
                                       rt::Sender<RefreshFeed> events, rt::CancelToken shutdown,
                                       SeedTiming timing) {
    for (std::uint64_t pass = 0;; ++pass) {
        (void)events.send(PassStarted{ids, false});
        for (std::size_t j = 0; j < ids.size(); ++j) {
            const std::uint64_t m = (j + pass) % 50;
            QueryOutcome o;
            if (m != 0)
                o.answer = seed_server_row(j, (j + pass) % 61);
            o.server_id = ids[j];
            o.queried_at = now_ms();
            o.status = m != 0 ? RefreshStatus::Answered : RefreshStatus::NotResponding;
            o.query_ms = static_cast<std::uint32_t>((pass + 7 * j) % 200 + 20);
            if (!events.send(ServerRefreshed{std::move(o)}))
                co_return;
            if ((j + 1) % 500 == 0)
                co_await sleep_for(timing.breather);
        }
        (void)events.send(NextRefreshAt{now_ms() + 5000, false});
        boost::asio::steady_timer timer(co_await boost::asio::this_coro::executor,
                                        timing.pass_every);
        auto slept = timer.async_wait(boost::asio::use_awaitable);
        auto stopped = shutdown.cancelled();
        auto race = std::move(slept) || std::move(stopped);
        auto waited = co_await std::move(race);
        if (waited.index() == 1)
            co_return;
    }
}

} // namespace tarnik::app
