/*
 * Runs the start-up as one coroutine: open the store, read it, build the list's rows, make the
 * shared clients and background tasks, then hand everything over. The early steps depend on each
 * other, and any of them that fails sends a StartupFailed through fail() and returns, before a
 * background task has been spawned here. Later troubles only narrow the result: without Steam
 * there is no mods service, and without an HTTP client there are no shared services, yet the rows
 * still reach the window. The small functions above startup_task turn stored values into the
 * folders, texts and targets it passes on. Several locals are moved out near the end, so the order
 * of the last steps matters.
 */
#include "app/src/startup/startup_task.hpp"

#include "a2s/src/ping.hpp"
#include "a2s/src/querier.hpp"
#include "a2s/src/query_services.hpp"
#include "app/src/desktop/desktop_registration.hpp"
#include "app/src/list/startup_results.hpp"
#include "app/src/list_inbox/send_command.hpp"
#include "app/src/mods/mods_link.hpp"
#include "app/src/mods/mods_startup.hpp"
#include "app/src/process/process_table.hpp"
#include "app/src/process/web_settings.hpp"
#include "app/src/refresh/refresh.hpp"
#include "app/src/startup/forward_tasks.hpp"
#include "app/src/startup/seeding.hpp"
#include "app/src/startup/subsystems.hpp"
#include "app/src/startup/takeover_step.hpp"
#include "app/src/startup/version.hpp"
#include "db/src/accounts.hpp"
#include "db/src/servers.hpp"
#include "db/src/servers_groups.hpp"
#include "db/src/service.hpp"
#include "db/src/session.hpp"
#include "db/src/settings.hpp"
#include "mods/src/backups.hpp"
#include "mods/src/workshop_api.hpp"
#include "net/src/http_client.hpp"
#include "rt/src/log.hpp"
#include "rt/src/log_form.hpp"
#include "rt/src/runtime.hpp"
#include "steam-install/src/discovery.hpp"
#include "steam-op-client/src/client.hpp"
#include "steam-op-client/src/helper_path.hpp"

#include <boost/asio/ip/address.hpp>

#include <cstdio>
#include <map>

namespace tarnik::app {

namespace {

const std::shared_ptr<spdlog::logger>& startup_task_log() {
    static const auto log = tarnik::log::get("tarnik");
    return log;
}

// Compares element by element when the texts differ, so "/a//b" and "/a/b" count as the same
// folder. Nothing is looked up on disk: a symbolic link, a ".." or a trailing slash still makes
// two paths differ.
bool same_path(const std::filesystem::path& a, const std::filesystem::path& b) {
    if (a.native() == b.native())
        return true;
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
}

// The Steam installation in use; none when it wasn't found (logged) or with
// --seed (silently).
boost::asio::awaitable<std::optional<SteamInstall>>
find_steam_for_startup(const db::Settings& settings, bool seeded) {
    if (seeded)
        co_return std::nullopt;
    // A copy, since the search takes its paths by move and the caller goes on using the settings.
    auto paths = settings.path_setting;
    auto roots = steam_install::SearchRoots::from_environment();
    auto found = co_await steam_install::find_steam_install(std::move(paths), std::move(roots));
    if (!found) {
        startup_task_log()->warn("Steam wasn't found: {}", found.error());
        co_return std::nullopt;
    }
    std::optional<std::string> dayz;
    if (found->dayz_dir)
        dayz = found->dayz_dir->string();
    startup_task_log()->info("found Steam kind={} root={} dayz={}",
                             steam_install::kind_name(found->kind),
                             log::debug_form(found->root.string()), log::debug_form(dayz));
    co_return std::move(found).value();
}

// The program's one client of the Steam helper. A Flatpak Steam keeps its
// files under its own home, which the helper must take as HOME.
std::shared_ptr<steam_op_client::SteamOpClient>
make_steam_op_client(const std::optional<SteamInstall>& steam) {
    auto client =
        std::make_shared<steam_op_client::SteamOpClient>(steam_op_client::helper_program_path());
    if (steam && steam->kind == steam_install::SteamInstallKind::Flatpak)
        client->home = steam->home;
    return client;
}

// How many of the Steam's libraries, from the first, are its own (the rest
// are other Steams' it can see); all of them when its list can't be read.
boost::asio::awaitable<std::size_t> own_library_count(const SteamInstall& steam) {
    // The lambda holds its own copy of the installation, so the work on the blocking thread
    // doesn't lean on the caller's object.
    auto count = [steam] {
        const auto home = steam_install::SearchRoots::from_environment().home;
        auto own = steam_install::steam_libraries(steam, {}, home);
        return own ? own->own.size() : steam.libraries.size();
    };
    auto counted = co_await rt::spawn_blocking(std::move(count));
    // Two failures end in the same answer: the lambda itself falls back to the full count when the
    // list can't be read, and this line does so when the blocking call gives no result at all.
    co_return counted ? *counted : steam.libraries.size();
}

// A start-up that can't read its store says so in the window, in the log
// and on standard error: the window alone is no help to someone who
// started the program from a terminal or reads its log afterwards.
void fail(const rt::Sender<ListCommand>& list, std::string text) {
    // The log and standard error come first because the last line moves the text into the command.
    startup_task_log()->error("{}", text);
    std::fprintf(stderr, "%s\n", text.c_str());
    (void)send_list_command(list, cmd::StartupFailed{std::move(text)});
}

// The saved servers whose address is an IP literal, in list order.
a2s::PingTargets ping_targets(const std::vector<ListRow>& rows) {
    a2s::PingTargets targets;
    for (const auto& row : rows) {
        boost::system::error_code ec;
        // The error_code overload keeps a host name from throwing: it sets ec and the row is left
        // out. IPv4 and IPv6 literals both pass, so the result may be shorter than the rows and is
        // matched to them by server id, not by position.
        const auto address = boost::asio::ip::make_address(row.server.address, ec);
        if (!ec)
            targets.push_back({row.server.id, address});
    }
    return targets;
}

} // namespace

ProfileFolders profile_folders(const db::DataPaths& paths,
                               const std::optional<db::PreviousDatabase>& previous) {
    ProfileFolders f;
    f.current = paths.data / "Profiles";
    // A previous database at /old/x.db gives /old/Profiles. A bare file name has no parent folder
    // and would give a "Profiles" relative to the working directory, so it counts as no previous
    // folder.
    if (previous && previous->path.has_parent_path()) {
        auto candidate = previous->path.parent_path() / "Profiles";
        if (!same_path(candidate, f.current))
            f.previous = std::move(candidate);
    }
    return f;
}

// Mods 5 "A" and 7 "B" give "5 A", a line feed, "7 B" and a line feed. The order is that of the
// input, and no mods give an empty text.
std::string mod_list_as_text(const std::vector<db::ServerMod>& mods) {
    std::string text;
    for (const auto& m : mods)
        text += std::to_string(m.workshop_id) + " " + m.name + "\n";
    return text;
}

std::int64_t refresh_interval_seconds(std::optional<std::int64_t> setting) {
    // So the interval is never below 30: 31 and 45 stand as they are, while 30, 5, 0, a negative
    // number and an absent setting all give 30.
    return setting && *setting >= 31 ? *setting : 30;
}

// The inputs are taken by value, so they live in the coroutine's frame across every co_await. A
// run that gets to its end or returns early sends the list one command, either StartupReady or
// StartupFailed; after a StartupFailed nothing is sent to the account, services or settings
// watches.
boost::asio::awaitable<void> startup_task(StartupInputs in) {
    const ProfileFolders profiles = profile_folders(in.paths, in.previous);

    auto created = co_await db::create_data_folder(in.paths);
    if (!created) {
        fail(in.list, created.error().display());
        co_return;
    }
    auto database = in.paths.database();
    auto opened = co_await db::open_database_service(std::move(database), 3);
    if (!opened) {
        fail(in.list, "Tarnik's database couldn't be opened: " + opened.error().display());
        co_return;
    }
    db::DatabaseService db = std::move(opened).value();

    // A takeover that fails doesn't stop the start: the list says so.
    auto taking = take_over_at_start(db, in.paths, in.previous);
    auto takeover_failure = co_await std::move(taking);

    // Seeding, like the takeover before it, must end before the loads below, which are read once
    // and would otherwise miss what it wrote.
    if (in.seed) {
        co_await seed_demo_data(db, *in.seed);
        auto maintenance = seed_demo_maintenance(db, in.paths);
        co_await std::move(maintenance);
    }

    // All five loads have to succeed before the desktop registration and the first spawned task,
    // so a store that can't be read leaves nothing running that would need stopping.
    auto servers = co_await db::load_saved_servers(db);
    if (!servers) {
        fail(in.list, "The saved servers couldn't be read: " + servers.error().display());
        co_return;
    }
    auto groups = co_await db::load_server_groups(db);
    if (!groups) {
        fail(in.list, "The saved servers couldn't be read: " + groups.error().display());
        co_return;
    }
    auto settings = co_await db::load_settings(db);
    if (!settings) {
        fail(in.list, "The saved servers couldn't be read: " + settings.error().display());
        co_return;
    }
    auto accounts = co_await db::load_steam_accounts(db);
    if (!accounts) {
        fail(in.list, "The saved servers couldn't be read: " + accounts.error().display());
        co_return;
    }
    auto mod_lists = co_await db::load_server_mod_lists(db);
    if (!mod_lists) {
        fail(in.list, "The saved servers couldn't be read: " + mod_lists.error().display());
        co_return;
    }

    // A reference into settings, which is moved out when in_force is filled. Whatever needs app
    // has to read it before that point.
    const auto& app = settings->app_setting;
    // A setting that was never stored counts as off.
    register_tnk_handlers(app.register_tnk_protocol.value_or(false),
                          app.register_tnk_file.value_or(false));

    // The first account marked active wins, and without a mark the first in the list is taken:
    // with A unmarked and B marked it is B, with neither marked it is A. It stays empty only when
    // there are no accounts.
    std::optional<db::SteamAccount> active;
    for (const auto& a : *accounts)
        if (a.is_active) {
            active = a;
            break;
        }
    if (!active && !accounts->empty())
        active = accounts->front();

    // The map points into mod_lists, which must stay in place and unchanged until the rows are
    // built. Should a server id occur twice, emplace keeps the first list.
    std::map<std::int64_t, const db::ServerModList*> mods_by_server;
    for (const auto& list : *mod_lists)
        mods_by_server.emplace(list.server_id, &list);
    std::vector<ListRow> rows;
    std::vector<std::int64_t> ids;
    rows.reserve(servers->size());
    for (auto& server : *servers) {
        // The saved server is moved into its row, so from here its fields are read through
        // row.server; the entry left in servers is spent.
        ListRow row(std::move(server));
        row.group_name = group_name_of(*groups, row.server.group_id);
        if (auto it = mods_by_server.find(row.server.id); it != mods_by_server.end()) {
            row.mod_list_text = mod_list_as_text(it->second->mods);
            row.mod_count = it->second->mods.size();
        }
        if (active) {
            // One read for each server, awaited in turn. A read that fails shows as 0 seconds
            // instead of stopping the start.
            auto played = co_await db::load_play_time(db, active->id, row.server.id);
            row.play_seconds = played ? *played : 0;
        }
        row.query_state = query_state_initial;
        // Kept apart from the rows, in the same order, because the seed task takes bare ids.
        ids.push_back(row.server.id);
        rows.push_back(std::move(row));
    }

    auto steam = co_await find_steam_for_startup(*settings, in.seed.has_value());
    auto steam_ops = make_steam_op_client(steam);

    // The one mods service, for the Steam in use. A snapshot run shows the
    // store alone and reads no mods.
    const auto web = web_settings_from_environment();
    std::shared_ptr<mods::ModsService> mods_service;
    // The pointer stays null without Steam, and so in a seeded run too, as well as in a snapshot
    // run. Later steps test it: no mods link, no autoclean task, and an installed-mods check that
    // isn't told to run now.
    if (steam && !in.snapshots) {
        ModsServiceInputs mi;
        mi.db = db;
        mi.libraries = steam->libraries;
        mi.own_libraries = co_await own_library_count(*steam);
        mi.data_folder = in.paths.data;
        mi.helper = steam_ops;
        mi.steam_web_api = web.steam_web_api.value_or(std::string(mods::default_steam_web_api));
        mi.ca_file = web.ca_file;
        mi.check_interval_min = app.mod_check_interval_min;
        std::optional<std::int64_t> account;
        if (active)
            account = active->id;
        mi.backups = effective_mod_backup_setting(*settings, account, in.paths.data);
        mods_service = co_await make_mods_service(std::move(mi));
    }

    // Called without Steam as well, so the receiver must accept an empty list of libraries and a
    // null mods pointer.
    if (in.opened && !in.snapshots) {
        StartupOpened opened;
        opened.db = db;
        opened.paths = in.paths;
        if (steam)
            opened.libraries = steam->libraries;
        std::optional<std::int64_t> account;
        if (active)
            account = active->id;
        const auto backups = effective_mod_backup_setting(*settings, account, in.paths.data);
        // With no backup setting in force the folder is still filled in, as "backups" in the data
        // folder.
        opened.backups_folder = backups ? backups->folder : in.paths.data / "backups";
        opened.profile_folder = settings->path_setting.profiles;
        opened.mods = mods_service;
        in.opened(std::move(opened));
    }

    // The shared clients.
    std::optional<SharedServices> services;
    auto shared_queries = std::make_shared<a2s::QueryServices>();
    // A reference into the shared object, so what is set through it, the HTTP client included, is
    // also what the list receives through shared_queries at the end.
    a2s::QueryServices& queries = *shared_queries;
    queries.querier = a2s::new_querier(a2s::QuerierConfig{std::chrono::seconds(2), 32, 1, 5, 510});
    queries.steam_list_timeout = std::chrono::seconds(5);
    queries.resolve_timeout = std::chrono::seconds(15);
    queries.follow_pause = std::chrono::seconds(600);
    // The environment's value replaces the address only when there is one; otherwise the default
    // in QueryServices stands.
    if (web.steam_web_api)
        queries.steam_web_api = *web.steam_web_api;
    net::HttpConfig http_config;
    http_config.user_agent = "TarnikClient/" + std::string(version_text);
    http_config.timeout = std::chrono::seconds(30);
    http_config.ca_file = web.ca_file;
    if (auto http = net::HttpClient::build(http_config); !http) {
        startup_task_log()->error("the services couldn't start: {}", http.error());
    } else {
        queries.http = std::move(*http);
        std::shared_ptr<ModsLink> mods_link;
        if (mods_service)
            mods_link = std::make_shared<ServiceModsLink>(mods_service);
        // Steam is moved away here, so anything that reads its libraries, home or kind has to come
        // earlier. The mods link may be null.
        services =
            SharedServices{db, std::move(steam), std::move(mods_link), steam_ops, queries.querier};
        services->steam_status = in.steam_status;
        services->steam_watch = in.steam_watch;
        services->steam_notices = in.steam_notices;
        services->proc = game_process_table_from_environment();
        services->folders = in.paths;
        services->profiles = ProfilesFolders{profiles.current, profiles.previous};
        // The lambda holds a shared pointer of its own, which keeps the mods service alive as long
        // as the services do. Without a snapshot it answers 0.
        if (mods_service)
            services->workshop_mods = [mods = mods_service] {
                const auto snapshot = mods->snapshot();
                return snapshot ? snapshot->counts.installed : std::uint64_t{0};
            };
        if (mods_service)
            services->mods_busy = [mods = mods_service] {
                const auto snapshot = mods->snapshot();
                // Waiting mods count as busy too: 0 downloading and 2 queued give true, and no
                // snapshot gives false.
                return snapshot && snapshot->counts.downloading + snapshot->counts.queued > 0;
            };
    }

    // The mods service's periodic task starts once the first installed-mods
    // check has ended (or at once when none runs), so the two don't read
    // the libraries side by side; the check runs by itself only until it
    // has run once.
    std::optional<rt::OneshotSender<Unit>> autoclean_start;
    if (mods_service && in.runtime) {
        auto [start_tx, start_rx] = rt::oneshot<Unit>();
        rt::spawn_service(
            *in.runtime, "mods_autoclean_task",
            mods::mods_autoclean_task(mods_service, std::move(start_rx), in.shutdown.child()));
        autoclean_start = std::move(start_tx);
    }
    if (in.modcheck && !in.snapshots) {
        modcheck::Start start;
        // The check is asked to run at once only when there is a mods service and no time of an
        // earlier check is stored.
        start.run_now = mods_service && !app.mod_check_at;
        start.paths = settings->path_setting;
        start.posts = in.app_posts;
        start.mods_posts = in.mods_posts;
        start.mods = mods_service;
        if (start.run_now)
            start.done = std::move(autoclean_start);
        (void)in.modcheck->send(std::move(start));
    }
    if (autoclean_start)
        autoclean_start->send(Unit{});

    // Both channels are made in every run, though only the seed or refresh task takes the events'
    // sending half. In a run with neither, it stays a local and goes when this function ends.
    auto [events_tx, events_rx] = rt::channel<RefreshFeed>();
    auto [control_tx, control_rx] = rt::channel<RefreshRequest>();
    const auto interval = std::chrono::seconds(refresh_interval_seconds(app.refresh_interval_s));

    std::optional<rt::Sender<RefreshRequest>> refresher;
    // One source at most feeds the list: the seed task in a seeded run, the refresh task in an
    // ordinary one, none for snapshots. The refresher is set only beside a real refresh task, so
    // the list can tell from an empty one that there is nobody to ask.
    if (services && in.runtime) {
        if (in.seed) {
            rt::spawn_service(*in.runtime, "seed_task",
                              seed_task(ids, std::move(events_tx), in.shutdown.child()));
        } else if (!in.snapshots) {
            RefreshSetup setup{
                interval,           db, queries, std::move(control_rx), std::move(events_tx),
                in.shutdown.child()};
            setup.at_once = refresh_at_once(app.refresh_concurrency);
            rt::spawn_service(*in.runtime, "refresh_task", refresh_task(std::move(setup)));
            refresher = std::move(control_tx);
        }
    }

    std::optional<a2s::LatestSender<a2s::PingTargets>> ping_sender;
    if (services && !in.seed && !in.snapshots && in.runtime) {
        // The first targets are taken from the rows here, before the rows are moved into the
        // results. The sweeps then go from ping_task through a channel to ping_feed_task, which
        // has the list's sender.
        auto [targets_tx, targets_rx] = a2s::latest(ping_targets(rows));
        auto [sweeps_tx, sweeps_rx] = rt::channel<a2s::PingSweep>();
        rt::spawn_service(
            *in.runtime, "ping_task",
            a2s::ping_task(std::move(targets_rx), std::move(sweeps_tx), in.shutdown.child()));
        rt::spawn_service(*in.runtime, "ping_feed_task",
                          ping_feed_task(std::move(sweeps_rx), in.list));
        ping_sender = std::move(targets_tx);
    }
    if (in.runtime)
        rt::spawn_service(*in.runtime, "list_feed_task",
                          list_feed_task(std::move(events_rx), in.list));

    SharedServicesValue shared;
    // Made const once it is complete: the list and the watch's readers share this one object, so
    // every field must be set before this line.
    if (services)
        shared = std::make_shared<const SharedServices>(std::move(*services));
    auto in_force = std::make_shared<SettingsInForce>();
    in_force->settings = std::move(settings).value();
    // The account is copied here and into the results, because the account watch still needs it;
    // only that last send moves it.
    in_force->account = active;
    in_force->reads = 1;

    auto results = std::make_shared<StartupResults>();
    // A copy, so the list's settings and those sent to the settings watch are separate objects
    // with the same starting values.
    results->settings = in_force->settings;
    results->rows = std::move(rows);
    results->groups = std::move(groups).value();
    results->profiles_folders = ProfilesFolders{profiles.current, profiles.previous};
    results->active_account = active;
    results->services = shared;
    results->ping_sender = std::move(ping_sender);
    results->refresher_sender = std::move(refresher);
    results->takeover_failure = std::move(takeover_failure);
    // A snapshot run gets its services but no queries.
    if (results->services && !in.snapshots)
        results->queries = std::move(shared_queries);
    (void)send_list_command(in.list, cmd::StartupReady{std::move(results)});

    // What the other services start from, after the list's share: the
    // account, the services, then the settings (shared_watches.hpp).
    if (in.account_watch)
        in.account_watch->send(std::move(active));
    // Skipped when the services couldn't be made, so a reader of this watch isn't sent a null
    // pointer; the account and settings are still published.
    if (in.services_watch && shared)
        in.services_watch->send(std::move(shared));
    if (in.settings_watch)
        in.settings_watch->send(std::move(in_force));
}

} // namespace tarnik::app
