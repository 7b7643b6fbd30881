/*
 * Does the slow work of the settings as coroutines: reading and writing the store, asking for
 * folders, measuring and deleting backups, and waiting out notices. The tasks own copies of what
 * they need, so they don't touch the service's state, and most hand their result back as a command
 * through `own`. Setting changes, account changes and reads of the settings pass one by one
 * through the save queue, which posts the time of a successful save straight to the window. The
 * group tasks write outside that queue, then have the list reload its groups and send fresh rows
 * to the settings. Work that would block a thread goes through `rt::spawn_blocking`.
 */
#include "app/src/settings/tasks.hpp"
#include "app/src/list_inbox/send_command.hpp"

#include "app/src/files/nearest_dir.hpp"
#include "db/src/accounts.hpp"
#include "db/src/settings.hpp"
#include "db/src/settings_save.hpp"
#include "rt/src/log.hpp"
#include "rt/src/runtime.hpp"

#include <fmt/format.h>

#include <ctime>
#include <limits>
#include <map>

namespace tarnik::app {

namespace asio = boost::asio;

namespace {

const std::shared_ptr<spdlog::logger>& tasks_log() {
    static const auto log = tarnik::log::get("tarnik::settings");
    return log;
}

// Whole seconds are enough here: 90,000 ms becomes 90 s, which is "00:01" where local time is UTC.
// `localtime_r` fills the caller's own `tm`, so threads don't share a buffer. A time it can't
// convert gives an empty text.
std::string local_hour_minute(std::int64_t unix_ms) {
    const std::time_t t = static_cast<std::time_t>(unix_ms / 1000);
    std::tm local{};
    if (!::localtime_r(&t, &local))
        return {};
    return fmt::format("{:02}:{:02}", local.tm_hour, local.tm_min);
}

// Goes from the stored value to the row's choice, the reverse of the mapping in
// `group_choice_task`; the two must change together. A stored 0 is choice 2, for example, and
// choice 2 is written back as 0. None and an unknown number such as 7 both show as choice 0.
std::int32_t group_fix_index(std::optional<std::int64_t> stored) {
    if (stored == 1)
        return 1;
    if (stored == 0)
        return 2;
    if (stored == 2)
        return 3;
    return 0;
}

std::int32_t group_launch_index(std::optional<bool> stored) {
    if (!stored)
        return 0;
    return *stored ? 1 : 2;
}

// A failed read isn't reported and counts as an empty list: without the groups there are no rows,
// without the servers each row counts 0. `db` is a reference, so the caller must keep it alive
// across the awaits.
asio::awaitable<std::vector<SettingsGroupRow>> read_group_rows(const db::DatabaseService& db) {
    std::vector<db::ServerGroup> groups;
    if (auto r = co_await db::load_server_groups(db))
        groups = std::move(r).value();
    std::vector<db::SavedServer> servers;
    if (auto r = co_await db::load_saved_servers(db))
        servers = std::move(r).value();
    co_return settings_group_rows(groups, servers);
}

// The service shows what the store still holds for the account whose change
// failed; a store that can't be read either leaves the shown values.
asio::awaitable<void> report_account_not_saved(const SaveJob& job, const AccountUpdate& update) {
    // Both references point into the job held by `save_queue_task`, which awaits this call. The
    // update's name and folder were already moved out by then, so only its id and serial may be
    // read here.
    auto accounts = co_await db::load_steam_accounts(job.db);
    if (!accounts) {
        tasks_log()->warn("the account's stored name couldn't be read back: {}",
                          accounts.error().display());
        co_return;
    }
    // The serial goes back with the stored row so that the receiver can tell which change failed.
    // If the account has no row any more, nothing is sent.
    for (auto& account : *accounts)
        if (account.id == update.account_id)
            (void)job.own.send(settings_cmd::AccountNotSaved{update.serial, std::move(account)});
}

} // namespace

void spawn_settings_task(const SettingsState& state, std::string name, asio::awaitable<void> task) {
    // Without an executor the coroutine is destroyed before its first step, so no answer ever
    // comes from it.
    if (!state.task_executor) {
        tasks_log()->debug("a settings task has nowhere to run: {}", name);
        return;
    }
    rt::spawn_detached(state.task_executor, std::move(name), std::move(task));
}

// Each job is awaited to its end before the next is received; this keeps the changes in order and
// lets a read find those queued before it. A failed job is logged and skipped, and the queue goes
// on. The loop ends when `receive` gives nothing.
asio::awaitable<void> save_queue_task(rt::Receiver<SaveJob> jobs) {
    while (auto job = co_await jobs.receive()) {
        if (auto* read = std::get_if<SettingsRead>(&job->change)) {
            auto db = job->db;
            auto account = std::move(read->account);
            auto own = job->own;
            const auto number = read->number;
            co_await read_settings_task(std::move(db), std::move(account), number, std::move(own));
            continue;
        }
        if (auto* update = std::get_if<AccountUpdate>(&job->change)) {
            auto name = std::move(update->display_name);
            auto folder = std::move(update->profile_path);
            auto r = co_await db::update_steam_account(job->db, update->account_id, std::move(name),
                                                       std::move(folder));
            if (!r) {
                db::warn_settings_not_saved(r);
                co_await report_account_not_saved(*job, *update);
                continue;
            }
        } else {
            auto change = std::get<db::SettingChange>(std::move(job->change));
            auto r = co_await db::save_setting(job->db, job->account, std::move(change));
            if (!r) {
                tasks_log()->warn("a setting couldn't be saved: {}", r.error().display());
                continue;
            }
        }
        // Reached only after a successful write, since reads and failures have already continued
        // the loop. The text is made here, in the capture, so the window only has to take it.
        const std::int64_t now = job->wall_clock ? job->wall_clock() : db::now_unix_ms();
        job->window.post([time = local_hour_minute(now)](SettingsWindow& w) mutable {
            w.last_saved_time(std::move(time));
        });
    }
}

// Counts the servers per group in one pass, then makes one row per group in the order given.
// Servers without a group are left out, and those whose group isn't in `groups` are counted but
// show in no row.
std::vector<SettingsGroupRow> settings_group_rows(const std::vector<db::ServerGroup>& groups,
                                                  const std::vector<db::SavedServer>& servers) {
    std::map<std::int64_t, std::uint64_t> counts;
    for (const auto& s : servers)
        if (s.group_id)
            ++counts[*s.group_id];
    std::vector<SettingsGroupRow> rows;
    rows.reserve(groups.size());
    for (const auto& g : groups) {
        SettingsGroupRow row;
        row.name = g.name;
        row.id = g.id;
        // `operator[]` adds a 0 for a group that has no servers, so no separate lookup is needed.
        const auto n = counts[g.id];
        // The row holds a signed 32-bit count; a number above 2,147,483,647 is shown as 0 because
        // it wouldn't fit.
        row.servers = n > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())
                          ? 0
                          : static_cast<std::int32_t>(n);
        row.fix = group_fix_index(g.fix_mods_override);
        row.launch = group_launch_index(g.auto_launch_override);
        rows.push_back(std::move(row));
    }
    return rows;
}

// Takes the first free name, filling gaps: with "New group" and "New group 3" present the answer
// is "New group 2". Names are compared exactly, so "new group" doesn't block "New group". The
// result is empty when all names up to 999 are taken.
std::string free_group_name(const std::vector<db::ServerGroup>& groups) {
    auto taken = [&](const std::string& name) {
        for (const auto& g : groups)
            if (g.name == name)
                return true;
        return false;
    };
    if (!taken("New group"))
        return "New group";
    for (int n = 2; n <= 999; ++n) {
        auto name = fmt::format("New group {}", n);
        if (!taken(name))
            return name;
    }
    return {};
}

asio::awaitable<void> read_settings_task(db::DatabaseService db,
                                         std::optional<db::SteamAccount> account,
                                         std::uint64_t number, rt::Sender<SettingsCommand> own) {
    auto read = co_await db::load_settings(db);
    // An answer goes out even when the read failed, with its settings left unfilled. The service
    // counts the reads still unanswered, so a silent failure would leave that count too high.
    settings_cmd::ReadAnswer answer;
    answer.account = std::move(account);
    answer.number = number;
    if (read)
        answer.settings = std::move(read).value();
    else
        tasks_log()->error("the settings couldn't be read again: {}", read.error().display());
    (void)own.send(std::move(answer));
}

asio::awaitable<void> post_groups_task(db::DatabaseService db, rt::Sender<SettingsCommand> own) {
    // `db` lives in this task's frame, which keeps the reference held by `read_group_rows` valid.
    auto rows = co_await read_group_rows(db);
    (void)own.send(settings_cmd::GroupsLoaded{std::move(rows)});
}

asio::awaitable<void> new_group_task(db::DatabaseService db, rt::Sender<SettingsCommand> own,
                                     rt::Sender<ListCommand> list) {
    std::vector<db::ServerGroup> groups;
    if (auto r = co_await db::load_server_groups(db))
        groups = std::move(r).value();
    auto name = free_group_name(groups);
    auto made = co_await db::create_server_group(db, std::move(name));
    // A failed creation is only logged; the reload and the fresh rows follow either way, so the
    // screen shows what the store really holds. `db` is moved in the last call because the earlier
    // ones still need it.
    if (!made)
        db::warn_settings_not_saved(err(made.error()));
    (void)send_list_command(list, cmd::ReloadGroups{});
    co_await post_groups_task(std::move(db), std::move(own));
}

asio::awaitable<void> group_choice_task(db::DatabaseService db, ui::GroupSetting field,
                                        std::int64_t group_id, std::int32_t index,
                                        rt::Sender<SettingsCommand> own,
                                        rt::Sender<ListCommand> list) {
    // The store writes both overrides together, so the group is read first and the one not being
    // changed is passed back as it was. With fix 2 and no launch override stored, choice 1 for the
    // launch writes fix 2 and launch true.
    std::vector<db::ServerGroup> groups;
    if (auto r = co_await db::load_server_groups(db))
        groups = std::move(r).value();
    const db::ServerGroup* group = nullptr;
    for (const auto& g : groups)
        if (g.id == group_id)
            group = &g;
    // The group may be gone by now, or the read may have failed. Then nothing is written or sent.
    if (!group)
        co_return;
    auto fix = group->fix_mods_override;
    auto launch = group->auto_launch_override;
    if (field == ui::GroupSetting::ModFix) {
        // Default, Auto, Ask, Skip; the store keeps Auto 1, Ask 0, Skip 2.
        fix = index == 1   ? std::optional<std::int64_t>(1)
              : index == 2 ? std::optional<std::int64_t>(0)
              : index == 3 ? std::optional<std::int64_t>(2)
                           : std::nullopt;
    } else if (field == ui::GroupSetting::LaunchWhenReady) {
        // The reverse of `group_launch_index`: choice 0, like a number out of range, clears the
        // override, so the group has none of its own.
        launch = index == 1   ? std::optional<bool>(true)
                 : index == 2 ? std::optional<bool>(false)
                              : std::nullopt;
    }
    db::warn_settings_not_saved(co_await db::set_group_overrides(db, group_id, fix, launch));
    (void)send_list_command(list, cmd::ReloadGroups{});
    co_await post_groups_task(std::move(db), std::move(own));
}

// Hands the action to the store as a text, such as "rename=Evening" for a rename to Evening. The
// task sends nothing itself: the list's reload and the settings' fresh rows are given along as
// hooks, which hold their own copies of the senders.
asio::awaitable<void> group_action_task(db::DatabaseService db, std::int64_t group_id,
                                        ui::GroupAction action, std::string name,
                                        rt::Sender<SettingsCommand> own,
                                        rt::Sender<ListCommand> list) {
    db::GroupActionHooks hooks;
    hooks.notify_list = [list] { (void)send_list_command(list, cmd::ReloadGroups{}); };
    // A plain lambda that makes the task: its copies live in the task's frame.
    hooks.refresh_settings = [db, own] { return post_groups_task(db, own); };
    // The store's own words for the two actions; a number outside the enum
    // writes nothing.
    std::string text;
    if (action == ui::GroupAction::Delete)
        text = "delete";
    else if (action == ui::GroupAction::Rename)
        text = "rename=" + name;
    co_await db::run_group_action(db, group_id, std::move(text), std::move(hooks));
}

asio::awaitable<void> pick_folder_task(std::shared_ptr<FileDialogs> dialogs, std::string kind,
                                       std::filesystem::path around,
                                       rt::Sender<SettingsCommand> own) {
    // Stays none when the chooser is missing, is cancelled or fails, and is sent all the same, so
    // the asker gets an answer in each case. `kind` travels back unchanged to say which folder was
    // asked for.
    std::optional<std::filesystem::path> picked;
    if (dialogs) {
        const std::string title =
            kind == "profile" ? "This account's DayZ profile folder" : "Where mod backups are kept";
        // The search for an existing start folder reads the disk, so it runs inside the blocking
        // call together with the dialog.
        auto pick = [dialogs, around, title] {
            return dialogs->pick_folder(title, nearest_existing_dir(around));
        };
        auto answer = co_await rt::spawn_blocking(std::move(pick));
        if (answer)
            picked = std::move(*answer);
    } else {
        tasks_log()->debug("no folder chooser: the choice counts as cancelled");
    }
    (void)own.send(settings_cmd::FolderPicked{std::move(kind), std::move(picked)});
}

asio::awaitable<void> measure_backups_task(SettingsHooks hooks, std::filesystem::path folder,
                                           rt::Sender<SettingsCommand> own) {
    if (!hooks.disk_size)
        co_return;
    auto measure = [size = hooks.disk_size, folder] { return size(folder); };
    auto bytes = co_await rt::spawn_blocking(std::move(measure));
    // None stands for an unknown size, whether the blocking call failed or the hook itself had no
    // answer. It is sent too, and is not the same as 0 bytes.
    std::optional<std::uint64_t> answer;
    if (bytes)
        answer = *bytes;
    (void)own.send(settings_cmd::BackupSpace{answer});
}

asio::awaitable<void> delete_backups_task(SettingsHooks hooks,
                                          std::shared_ptr<mods::ModsService> mods,
                                          std::filesystem::path folder,
                                          rt::Sender<SettingsCommand> own) {
    if (!hooks.delete_all_backups || !mods) {
        tasks_log()->info("the mod backups can't be deleted: the mods service isn't running");
        co_return;
    }
    // Awaited here, so `hooks` and the function inside it stay alive until the deletion ends. The
    // size the hook returns is passed on as it is, none included.
    auto bytes = co_await hooks.delete_all_backups(std::move(mods), std::move(folder));
    (void)own.send(settings_cmd::BackupSpace{bytes});
}

// The serial is what keeps an old timer from hiding a newer notice. With a delay of 5 s, notice 1
// shown at 0 s and notice 2 at 3 s, the first expiry arrives at 5 s with serial 1, and only the
// one at 8 s carries the latest serial.
asio::awaitable<void> clamp_notice_task(std::shared_ptr<rt::Clock> clock, std::uint64_t serial,
                                        ui::ClampedRow kind, std::chrono::milliseconds delay,
                                        rt::Sender<SettingsCommand> own) {
    const auto until =
        clock->now() + std::chrono::duration_cast<rt::Clock::TimePoint::duration>(delay);
    co_await clock->sleep_until(until);
    (void)own.send(settings_cmd::ClampExpired{serial, kind});
}

asio::awaitable<void> open_folder_task(SettingsHooks hooks, std::filesystem::path folder,
                                       bool make_first) {
    // Making the folder, looking for an existing one and opening it may all block, so they share
    // one blocking call, in this order. The lambda owns copies of what it uses.
    auto work = [hooks, folder, make_first] {
        if (make_first) {
            std::error_code ec;
            std::filesystem::create_directories(folder, ec);
            // Not a reason to stop: an existing folder near the wanted one can still be opened
            // below.
            if (ec)
                tasks_log()->warn("the backups folder {} couldn't be made: {}", folder.string(),
                                  ec.message());
        }
        if (!hooks.open_folder)
            return;
        auto shown = nearest_existing_dir(folder);
        if (!shown)
            return;
        if (auto r = hooks.open_folder(*shown); !r)
            tasks_log()->warn("{} couldn't be opened: {}", shown->string(), r.error());
    };
    (void)co_await rt::spawn_blocking(std::move(work));
}

} // namespace tarnik::app
