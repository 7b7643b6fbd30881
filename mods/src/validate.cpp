/*
 * Compares installed mods with the sizes recorded for them, and gathers the details an uninstall
 * choice is made from. Both coroutines copy what they need from the service's shared state while
 * holding its lock, and do the slow work outside it: folders are measured and removed in blocking
 * jobs, and names come from the database. Each result leaves through the report sink in one call
 * at the end, and an empty sink is skipped.
 */
#include "mods/src/validate.hpp"

#include "db/src/accounts.hpp"
#include "db/src/offline.hpp"
#include "mods/src/mod_copy.hpp"
#include "mods/src/remove.hpp"
#include "rt/src/log.hpp"
#include "rt/src/runtime.hpp"

#include <fmt/format.h>

namespace tarnik::mods {

namespace fs = std::filesystem;
namespace asio = boost::asio;

namespace {

const std::shared_ptr<spdlog::logger>& validate_log() {
    static const auto log = tarnik::log::get("tarnik_mods::validate");
    return log;
}

std::string maybe(const std::optional<std::uint64_t>& n) {
    return n ? fmt::format("Some({})", *n) : "None";
}

struct Entry {
    std::uint64_t id = 0;
    fs::path folder;
    std::optional<std::uint64_t> expected;
};

} // namespace

asio::awaitable<void> validate_mods(std::vector<std::uint64_t> ids,
                                    std::shared_ptr<ModsService> svc, TaskResultSink report) {
    // Copies, not pointers into the index, because the index may change once the lock is released.
    // An id with no installed entry is left out here.
    std::vector<Entry> entries;
    {
        auto held = co_await svc->lock.acquire();
        for (auto id : ids)
            if (const auto m = svc->state.index.installed.find(id);
                m != svc->state.index.installed.end())
                entries.push_back(Entry{id, m->second.folder, m->second.size});
    }
    const RemovalGuard guard = svc->removal_guard();
    std::vector<std::uint64_t> damaged;
    for (const auto& e : entries) {
        auto measure = [folder = e.folder] { return disk_size(folder); };
        auto measured = co_await rt::spawn_blocking(std::move(measure));
        std::optional<std::uint64_t> on_disk;
        // Two layers can fail, the blocking job and the measuring inside it; either one leaves
        // on_disk empty.
        if (measured && *measured)
            on_disk = measured->value();
        // The test of e.expected matters: two empty optionals compare equal, so without it a mod
        // with neither size would pass as intact. Recorded 1000 and measured 1000 passes; measured
        // 900 goes on to removal.
        if (e.expected && on_disk == e.expected)
            continue;
        damaged.push_back(e.id);
        if (!e.expected || !on_disk) {
            // Nothing to compare with: deleting could throw away a good mod.
            validate_log()->info(
                "validate couldn't judge the mod's files; they stay id={} on_disk={} "
                "expected={}",
                e.id, maybe(on_disk), maybe(e.expected));
            continue;
        }
        validate_log()->info("validate found the mod's files differ from Steam's record id={} "
                             "on_disk={} expected={}",
                             e.id, maybe(on_disk), maybe(e.expected));
        auto remove = [guard, e] { return remove_mod_folder_guarded(guard, e.folder, e.id); };
        auto removed = co_await rt::spawn_blocking(std::move(remove));
        if (!removed)
            validate_log()->warn(
                "the damaged mod's folder couldn't be removed: the blocking job ended "
                "without a result id={}",
                e.id);
        else if (!*removed)
            validate_log()->warn("the damaged mod's folder couldn't be removed: {} id={}",
                                 removed->error().display(), e.id);
    }
    // The count is of the ids asked for, including those not installed. A mod stays in the damaged
    // list even when its folder couldn't be removed.
    if (report)
        (void)report(ValidateFinished{std::move(damaged), ids.size()});
}

asio::awaitable<void> list_mods_for_uninstall(std::vector<std::uint64_t> ids, bool unused_only,
                                              std::optional<std::int64_t> account,
                                              std::shared_ptr<ModsService> svc,
                                              TaskResultSink report) {
    UninstallListed listed;
    listed.unused_only = unused_only;
    // Stays empty when no account was given, it isn't among the loaded ones, or loading failed;
    // the listing still goes out.
    std::optional<std::uint32_t> own_account;
    if (auto accounts = co_await db::load_steam_accounts(svc->db)) {
        for (const auto& a : *accounts) {
            // The low 32 bits are the account number that subscribed_by is compared with:
            // 0x0110000100000005 gives 5.
            const auto low = static_cast<std::uint32_t>(a.steam_id & 0xFFFFFFFFu);
            if (account && a.id == *account)
                own_account = low;
            if (!a.display_name.empty())
                listed.account_names.emplace(low, a.display_name);
        }
    }
    {
        auto held = co_await svc->lock.acquire();
        svc->publish_if_touched();
        const auto& rows = svc->state.rows;
        if (unused_only) {
            ids.clear();
            for (const auto& [id, row] : rows)
                if (row->status == ui::ModStatus::Unused)
                    ids.push_back(id);
        }
        // An id without a row is skipped, so the report can hold fewer entries than ids.
        for (auto id : ids) {
            const auto r = rows.find(id);
            if (r == rows.end())
                continue;
            const ModRow& row = *r->second;
            UninstallEntry e;
            e.size = row.installed_size;
            e.name = row.name;
            e.servers = row.servers;
            e.profiles = row.profiles;
            // True only when both accounts are known and differ; an unknown one on either side
            // gives false.
            e.other_account =
                row.subscribed_by && own_account && *row.subscribed_by != *own_account;
            // 0 stands for an unknown subscriber.
            e.subscribed_by = row.subscribed_by.value_or(0);
            e.workshop_id = id;
            e.lists_unknown = !svc->state.lists_loaded;
            listed.entries.push_back(std::move(e));
        }
    }
    if (auto profiles = co_await db::load_offline_profile_workshop_ids(svc->db))
        for (const auto& p : *profiles)
            listed.profile_names.emplace(p.profile_id, p.name);
    if (report)
        (void)report(std::move(listed));
}

} // namespace tarnik::mods
