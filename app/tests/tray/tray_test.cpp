// The tray's menu and texts as tables of cases, and the tray service on a
// real store with a recording desktop.

#include "app/src/mods/mods_link.hpp"
#include "app/src/process/shell_flags.hpp"
#include "app/src/tray/menu.hpp"
#include "app/src/tray/service.hpp"
#include "app/tests/support/service_windows.hpp"
#include "app/tests/support/store_sql.hpp"
#include "db/src/settings.hpp"
#include "db/tests/support.hpp"
#include "mods/src/workshop_api.hpp"
#include "net/tests/support/web_stand_in.hpp"
#include "rt/src/runtime.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

namespace tarnik::app::tray {
namespace {

using namespace std::chrono_literals;

// A fixed Unix time in milliseconds, so the ages in the texts don't depend on when the tests run.
constexpr std::int64_t now = 1'750'000'000'000;
constexpr std::int64_t hour = 3'600'000;

// A saved server with just the fields the menu reads. Without a time it has never been played.
db::SavedServer played(std::int64_t id, std::string name, std::optional<std::int64_t> at) {
    db::SavedServer s;
    s.id = id;
    s.name = std::move(name);
    s.last_played_at = at;
    return s;
}

// Folds each entry into one string, so that a whole menu can be compared at once: the label, a
// hash and the number, then a minus if it is disabled. A separator, with no label and number 0,
// reads "#0".
std::vector<std::string> labels(const std::vector<TrayMenuEntry>& menu) {
    std::vector<std::string> out;
    for (const auto& e : menu)
        out.push_back(e.label + "#" + std::to_string(e.number) + (e.disabled ? "-" : ""));
    return out;
}

TEST(TrayMenu, ShowsTheThreeLatestPlayedServersAndWhatItCanDo) {
    // With no servers and no updates the Play section and the update entry are left out whole,
    // separator included. The check's entry keeps its tab even with no time to show, and Start
    // Steam is there because the last argument says Steam isn't running.
    EXPECT_EQ(labels(build_tray_menu("Steam isn't running", {}, {}, "", false)),
              (std::vector<std::string>{"Tarnik \xC2\xB7 Steam isn't running#0-", "Open Tarnik#1",
                                        "#0", "Check for mod updates now\t#3", "Start Steam#4",
                                        "#0", "Quit Tarnik#5"}));

    // Each server tests one rule. Never has no time and is left out, Future counts as the latest,
    // and Old falls behind the first three. The two tied at 25 hours keep the list's order, so
    // Tied A takes the third place.
    std::vector<db::SavedServer> servers = {
        played(1, "Old", now - 50 * 24 * hour), played(2, "Never", std::nullopt),
        played(3, "Newest", now - hour),        played(4, "Tied A", now - 25 * hour),
        played(5, "Tied B", now - 25 * hour),   played(6, "Future", now + hour)};
    ModUpdateSummary summary;
    // The outdated server is first Tied B, which didn't make the three, so Tied A still shows its
    // day. With server 4 outdated, further down, the note about mods takes the day's place.
    summary.servers = {5};
    summary.total_bytes = 1'500'000;
    const auto play = tray_play_entries(servers, summary, now);
    ASSERT_EQ(play.size(), 3u);
    EXPECT_EQ(play[0], (TrayPlayEntry{"Future", 6, "today"}));
    EXPECT_EQ(play[1], (TrayPlayEntry{"Newest", 3, "today"}));
    EXPECT_EQ(play[2], (TrayPlayEntry{"Tied A", 4, "yesterday"}));
    summary.servers = {4};
    EXPECT_EQ(tray_play_entries(servers, summary, now)[2].note, "mods to update");

    // Play entries are numbered from 10 in the order shown. With Steam running, Start Steam goes
    // away, and 1,500,000 bytes read as 1.5 MB, in steps of a thousand.
    const auto menu = build_tray_menu("Steam signed in", tray_play_entries(servers, summary, now),
                                      summary, "checked just now", true);
    EXPECT_EQ(labels(menu),
              (std::vector<std::string>{
                  "Tarnik \xC2\xB7 Steam signed in#0-", "Open Tarnik#1", "#0", "Play#0-",
                  "Future\ttoday#10", "Newest\ttoday#11", "Tied A\tmods to update#12", "#0",
                  "Update mods for 1 server\t1.5 MB#2",
                  "Check for mod updates now\tchecked just now#3", "#0", "Quit Tarnik#5"}));
    // The menu's protocol takes one underscore as a mnemonic: it is doubled.
    EXPECT_EQ(tray_menu_label("A_B\tnote"), "A__B \xC2\xB7 note");
}

TEST(TrayMenu, Texts) {
    // Days are whole spans of 24 hours: 23 hours make 0, 25 make 1 and 72 make 3. A time ahead of
    // the clock, as after the clock was set back, reads as today and not as a negative count.
    EXPECT_EQ(days_ago_text(now - 23 * hour, now), "today");
    EXPECT_EQ(days_ago_text(now - 25 * hour, now), "yesterday");
    EXPECT_EQ(days_ago_text(now - 72 * hour, now), "3 days ago");
    EXPECT_EQ(days_ago_text(now + 72 * hour, now), "today");
    EXPECT_EQ(check_text(std::nullopt, now), "");
    // The minute starts at exactly 60,000 ms; one less is still just now, and so is a check that
    // seems to lie in the future.
    EXPECT_EQ(check_text(now - 59'999, now), "checked just now");
    EXPECT_EQ(check_text(now - 60'000, now), "checked 1 min ago");
    EXPECT_EQ(check_text(now + 120'000, now), "checked just now");

    steam_install::SteamStatus s;
    // No status at all and a status that isn't running give the same text, so a caller need not
    // tell them apart.
    EXPECT_EQ(steam_status_text(nullptr), "Steam isn't running");
    EXPECT_EQ(steam_status_text(&s), "Steam isn't running");
    s.running = true;
    EXPECT_EQ(steam_status_text(&s), "Steam is open, not signed in");
    // Signed in, but with no account listed to take a name from: the text does without one. The
    // account added below brings the name, and it is the display name that is shown, not the
    // login.
    s.signed_in = true;
    s.steam_id = 7;
    EXPECT_EQ(steam_status_text(&s), "Steam signed in");
    s.accounts = {{7, "login", "Player One", true, 0}};
    EXPECT_EQ(steam_status_text(&s), "Steam signed in as Player One");

    ModUpdateSummary summary;
    // Server 99 isn't in the saved list, so it counts among the three but can't be named. The
    // names follow the summary's order, 2 before 1, and not the order of the saved servers.
    summary.servers = {2, 99, 1};
    summary.total_bytes = 2'000'000'000;
    EXPECT_EQ(mod_update_notification(summary, {played(1, "One", {}), played(2, "Two", {})}),
              (NotificationText{"Mod updates for 3 servers", "Two, One. 2.0 GB in all."}));
    EXPECT_EQ(update_ready_notification("4.1").title, "Tarnik 4.1 is ready");
}

TEST(TrayMenu, SummarizesOutdatedModsOfSavedServers) {
    mods::ModsSnapshot snap;
    // Builds one row of the snapshot. The last two arguments are the size on disk and the size on
    // the Workshop, and either may be unknown.
    auto row = [](std::uint64_t id, ui::ModStatus st, std::vector<std::int64_t> servers,
                  std::optional<std::uint64_t> installed, std::optional<std::int64_t> download) {
        auto r = std::make_shared<mods::ModRow>();
        r->workshop_id = id;
        r->name = "mod" + std::to_string(id);
        r->status = st;
        r->servers = std::move(servers);
        r->installed_size = installed;
        r->workshop_size = download;
        return std::shared_ptr<const mods::ModRow>(r);
    };
    // Row 1 counts with its Workshop size, 300, not the 100 on disk. Row 2 has no Workshop size
    // and falls back to its 50, and its server 99 isn't saved and drops out. Row 3 is on no server
    // and row 4 is up to date, so neither counts. Row 5 counts with its size unknown and adds
    // nothing: 300 + 50 = 350.
    snap.rows = {row(1, ui::ModStatus::OutOfDate, {2, 1}, 100, 300),
                 row(2, ui::ModStatus::OutOfDate, {1, 99}, 50, std::nullopt),
                 row(3, ui::ModStatus::OutOfDate, {}, 10, 10),
                 row(4, ui::ModStatus::UpToDate, {1}, 10, 10),
                 row(5, ui::ModStatus::OutOfDate, {2}, std::nullopt, std::nullopt)};
    const auto s = summarize_mod_updates(snap, {played(1, "One", {}), played(2, "Two", {})});
    // Each server once although two or more rows name it, and in the order of row 1, not of the
    // saved list.
    EXPECT_EQ(s.servers, (std::vector<std::int64_t>{2, 1}));
    ASSERT_EQ(s.mods.size(), 3u);
    EXPECT_EQ(s.mods[0].size, 300u);
    EXPECT_EQ(s.mods[1].size, 50u);
    EXPECT_FALSE(s.mods[2].size_known);
    EXPECT_EQ(s.total_bytes, 350u);
}

// Keeps what the tray shows. An update adds one element to each of menus, badges and tooltips, so
// the same index in the three belongs to the same update. The lock keeps them in step should calls
// come from different threads.
struct RecordingDesktop final : TrayDesktop {
    std::mutex mutex;
    std::vector<std::vector<TrayMenuEntry>> menus;
    std::vector<bool> badges;
    std::vector<std::string> tooltips;
    std::vector<NotificationText> notes;
    void update(std::vector<TrayMenuEntry> m, bool attention, std::string tip) override {
        std::lock_guard lock(mutex);
        menus.push_back(std::move(m));
        badges.push_back(attention);
        tooltips.push_back(std::move(tip));
    }
    void notify(NotificationText t) override {
        std::lock_guard lock(mutex);
        notes.push_back(std::move(t));
    }
};

// The tray service with its surroundings in the test's hands. Nothing moves by itself: commands
// are dispatched directly, the store's answers land in the channel "own" until take_read
// dispatches one, and what is posted to the window waits in the queue until run_pending. A check
// of the window without run_pending first sees the old state.
class TrayService : public ::testing::Test {
protected:
    TrayService() {
        // Two was played last and One before it, so Two leads the Play entries; Three was never
        // played and stays out. The settings row may already exist, hence the insert that turns
        // into an update. close_to_tray is on so that a test can see the stored value reach the
        // callback.
        exec("INSERT INTO server (id, address, game_port, name, created_at, last_played_at) VALUES "
             "(1, 'a.example', 2302, 'One', 0, 1), (2, 'b.example', 2302, 'Two', 0, 2),"
             "(3, 'c.example', 2302, 'Three', 0, NULL);"
             "INSERT INTO app_setting (id, close_to_tray) VALUES (1, 1) "
             "ON CONFLICT (id) DO UPDATE SET close_to_tray = 1;");
        TrayStateInit init;
        init.desktop = desktop;
        init.app_window = AppPosts(queue, app, nullptr);
        init.list = list.first;
        init.launch = launch.first;
        init.start_steam = [this] { ++steam_starts; };
        init.set_close_to_tray = [this](bool on) { close_to_tray = on; };
        // The same fixed time the snapshots are dated from, which makes their ages exact.
        init.wall_clock = [] { return now; };
        init.executor = runtime.executor();
        init.mods = snapshots.subscribe();
        state = make_tray_state(std::move(init), own.first);
    }
    // A read still under way answers on the runtime's executor: the runtime
    // stops, and the store ends, before either is destroyed, or a late answer
    // wakes a pool that has gone.
    void TearDown() override {
        // Assigning an empty state drops the handle on the store that Attach gave the old one,
        // before the store is stopped below.
        state = TrayState();
        runtime.shutdown(5s);
        db::test::run(db::stop_database_service(db));
    }
    // exec_sql answers with the error's text, so a statement that fails shows its reason in the
    // comparison with the empty string.
    void exec(std::string sql) { EXPECT_EQ(test::exec_sql(db, sql), ""); }
    // Gives the state its store. The services carry no mods link here; the snapshots come through
    // the subscription set in the constructor.
    void attach() {
        auto services = std::make_shared<SharedServices>();
        services->db = db;
        tray_dispatch(state, tray_cmd::Attach{std::move(services), 5});
    }
    // A refresh, and its read's answer.
    void refresh() {
        tray_refresh(state);
        // With no store no answer would ever come, and take_read would wait out its 20 seconds.
        if (!state.db)
            return; // nothing is read before Attach
        take_read();
    }
    // The answer of a read of the store, handled.
    void take_read() {
        // Takes one command, not all that wait, so a test that causes two answers calls it twice.
        // Running out of time is no failure here; the caller's next check shows that nothing was
        // refreshed. The held posts are run in either case.
        const auto deadline = std::chrono::steady_clock::now() + 20s;
        while (std::chrono::steady_clock::now() < deadline) {
            if (auto r = own.second.try_receive()) {
                tray_dispatch(state, std::move(*r));
                break;
            }
            std::this_thread::sleep_for(1ms);
        }
        queue->run_pending();
    }
    // Publishes mods with one outdated entry of 5000 bytes on server 2, so every snapshot has an
    // update to show. Only the time of the check and the two counts differ between calls. The
    // newest snapshot replaces the one before.
    void snapshot(std::optional<std::int64_t> checked, std::uint64_t downloading = 0,
                  std::uint64_t queued = 0) {
        auto s = std::make_shared<mods::ModsSnapshot>();
        s->workshop_checked_at = checked;
        s->counts.downloading = downloading;
        s->counts.queued = queued;
        auto r = std::make_shared<mods::ModRow>();
        r->status = ui::ModStatus::OutOfDate;
        r->servers = {2};
        r->name = "mod";
        r->workshop_size = 5000;
        s->rows = {r};
        snapshots.send(s);
    }
    // This and the next one don't wait: they give nothing when no command was sent, which is how
    // the tests check that an entry did nothing.
    std::optional<ListCommand> sent_to_list() { return list.second.try_receive(); }
    std::optional<LaunchCommand> sent_to_launch() { return launch.second.try_receive(); }

    // Members are made in this order and destroyed in reverse. The folder must be there before the
    // store opens its file in it, and the state, which uses nearly everything above it, comes last
    // and so goes first.
    db::test::TempDir dir;
    db::DatabaseService db = db::test::open_service(dir.path() / "client.db");
    rt::Runtime runtime{2};
    std::shared_ptr<RecordingDesktop> desktop = std::make_shared<RecordingDesktop>();
    std::shared_ptr<HeldPostQueue> queue = std::make_shared<HeldPostQueue>();
    std::shared_ptr<test::RecordingAppWindow> app = std::make_shared<test::RecordingAppWindow>();
    std::pair<rt::Sender<ListCommand>, rt::Receiver<ListCommand>> list = rt::channel<ListCommand>();
    std::pair<rt::Sender<LaunchCommand>, rt::Receiver<LaunchCommand>> launch =
        rt::channel<LaunchCommand>();
    std::pair<rt::Sender<TrayCommand>, rt::Receiver<TrayCommand>> own = rt::channel<TrayCommand>();
    // Starts with a null snapshot, so until snapshot() is called the tray has no mods to read.
    rt::WatchSender<mods::SnapshotPtr> snapshots{mods::SnapshotPtr()};
    int steam_starts = 0;
    bool close_to_tray = false;
    TrayState state;
};

TEST_F(TrayService, RefreshesItsMenuAndAnnouncesEachCheckOnce) {
    snapshot(now - 10 * 60'000); // a check before the tray attached
    refresh();
    EXPECT_TRUE(desktop->menus.empty()) << "nothing happens before Attach";
    attach();
    refresh();
    ASSERT_EQ(desktop->menus.size(), 1u);
    EXPECT_TRUE(close_to_tray);
    // The badge asks for attention because server Two has a mod to update; the snapshot's own
    // check is too old to be announced but still marks the icon.
    EXPECT_TRUE(desktop->badges.back());
    EXPECT_EQ(desktop->tooltips.back(), "Tarnik \xC2\xB7 Steam isn't running");
    // The positions are the heading, Open Tarnik, a separator, the Play heading, the two servers
    // at 4 and 5, a separator, and the update entry at 7.
    const auto menu = labels(desktop->menus.back());
    EXPECT_EQ(menu[4], "Two\tmods to update#10");
    // One was last played at 1 ms after the epoch, so the day count is large, and it is worked out
    // by the same function instead of written down.
    EXPECT_EQ(menu[5], "One\t" + days_ago_text(1, now) + "#11");
    EXPECT_EQ(menu[7], "Update mods for 1 server\t5 kB#2");
    EXPECT_TRUE(desktop->notes.empty()) << "a check before Attach is never announced";

    // A check time newer than the one known at Attach makes the first refresh announce it. The
    // second finds the same time and stays silent, so one note is expected after two refreshes.
    snapshot(now - 1000);
    refresh();
    refresh();
    ASSERT_EQ(desktop->notes.size(), 1u);
    EXPECT_EQ(desktop->notes[0],
              (NotificationText{"Mod updates for 1 server", "Two. 5 kB in all."}));

    // The menu's entries.
    tray_dispatch(state, tray_cmd::MenuItem{10});
    // The launch goes out through the list's channel, but showing the window is a held post and
    // happens only here.
    queue->run_pending();
    auto launch = sent_to_list();
    ASSERT_TRUE(launch);
    ASSERT_TRUE(command_as<cmd::LaunchServer>(*launch));
    // Number 10 is the first entry under Play, so it stands for the server in that place, Two,
    // whose id is 2.
    EXPECT_EQ(command_as<cmd::LaunchServer>(*launch)->server_id, 2);
    EXPECT_EQ(app->shown, 1);
    tray_dispatch(state, tray_cmd::MenuItem{12}); // only two entries
    // No entry has the number 7. Neither it nor 12, one past the last Play entry, may reach the
    // list.
    tray_dispatch(state, tray_cmd::MenuItem{7});
    EXPECT_FALSE(sent_to_list());
    tray_dispatch(state, tray_cmd::MenuItem{2});
    EXPECT_FALSE(sent_to_list()) << "Update mods goes to the launch";
    auto update = sent_to_launch();
    // Null both when nothing was sent and when another command was, so the assertion below covers
    // the two before the pointer is used.
    const auto* download = update ? std::get_if<to_launch::FixDownload>(&*update) : nullptr;
    ASSERT_TRUE(download);
    ASSERT_EQ(download->entries.size(), 1u);
    EXPECT_EQ(download->entries[0].size, std::optional<std::uint64_t>(5000));
    tray_dispatch(state, tray_cmd::MenuItem{4});
    EXPECT_EQ(steam_starts, 1);

    // Quit asks first while mods download or wait in Steam's queue, with
    // both counts; with neither it quits.
    using Counts = std::pair<std::uint64_t, std::uint64_t>;
    // Either count alone is enough to ask. The entry is handled right after the snapshot is sent,
    // with no refresh between, so the counts must come from the newest snapshot and not from the
    // last menu built.
    for (const Counts& counts : {Counts{3, 0}, Counts{0, 2}, Counts{3, 2}}) {
        snapshot(now - 1000, counts.first, counts.second);
        tray_dispatch(state, tray_cmd::MenuItem{5});
        queue->run_pending();
    }
    EXPECT_EQ(app->tray_counts, (std::vector<Counts>{{3, 0}, {0, 2}, {3, 2}}));
    EXPECT_EQ(app->quits, 0);
    // The snapshot still says 3 and 2, yet this command quits without asking: the question belongs
    // to the menu's entry, not to Quit itself.
    tray_dispatch(state, tray_cmd::Quit{});
    queue->run_pending();
    EXPECT_EQ(app->quits, 1);
    // Both counts are zero again, so the same entry now quits at once and the list of questions
    // stays at three.
    snapshot(now - 1000);
    tray_dispatch(state, tray_cmd::MenuItem{5});
    queue->run_pending();
    EXPECT_EQ(app->quits, 2);
    EXPECT_EQ(app->tray_counts.size(), 3u);
}

// "Check for mod updates now" asks the Workshop through the mods service, as
// the Mods screen's check does: the menu then says when it checked, and the
// update it found is announced.
TEST_F(TrayService, CheckNowAsksTheWorkshopAndAnnouncesWhatItFound) {
    // Answers every request with the details of mod 42, updated at 200. The copy installed below
    // is dated 100, which makes it outdated once the check has run.
    net::testing::WebStandIn web([](const net::testing::WebRequest&) {
        return net::testing::WebReply::ok(
            R"({"response":{"result":1,"resultcount":1,"publishedfiledetails":[)"
            R"({"publishedfileid":"42","result":1,"title":"Trader","time_updated":200,)"
            R"("file_size":5000}]}})");
    });
    auto http = mods::workshop_http_config();
    http.ca_file = web.ca_file();
    auto api = mods::new_workshop_api(mods::published_file_details_url(web.base() + "/"), http);
    ASSERT_TRUE(api) << api.error().display();
    mods::ModsServiceSetup setup;
    setup.db = db;
    setup.data_folder = dir.path();
    setup.clock = rt::system_clock();
    setup.workshop = std::make_shared<mods::WorkshopAccess>(std::move(*api), setup.clock);
    setup.check_interval = std::make_shared<mods::CheckInterval>(std::chrono::seconds(300));
    auto svc = std::make_shared<mods::ModsService>(std::move(setup));
    // The saved server Two needs mod 42, installed from an older upload.
    svc->state.index.installed[42] = mods::InstalledMod{42, dir.path() / "42", 100, 5000, 1};
    svc->state.index.server_mods.push_back(
        mods::ServerMods{2, "Two", {{42, "Trader", std::nullopt}}, 0, {}});
    // The index was filled by hand, so the service is told that it changed and then publishes a
    // snapshot; otherwise the tray would attach to one without the mod.
    svc->touch_all();
    svc->publish();

    // The tray follows the service it is attached to, on the real clock.
    state.init.mods.reset();
    // The service dates its checks by the system clock, so their age must be measured against the
    // same clock and not against the fixed time.
    state.init.wall_clock = nullptr;
    auto services = std::make_shared<SharedServices>();
    services->db = db;
    services->mods = std::make_shared<ServiceModsLink>(svc);
    tray_dispatch(state, tray_cmd::Attach{std::move(services), 5});
    refresh();
    ASSERT_EQ(desktop->menus.size(), 1u);
    // Position 7 held the update entry in the test before. No check has run yet, so nothing is
    // known to be outdated, that entry is missing, and the check's own entry, still without a
    // time, moves up.
    EXPECT_EQ(labels(desktop->menus.back())[7], "Check for mod updates now\t#3");

    tray_dispatch(state, tray_cmd::MenuItem{3});
    // The check runs apart from the dispatch, so the test waits until the request has arrived
    // before it reads its fields.
    ASSERT_TRUE(web.wait_for_requests(1, 20s)) << "the Workshop wasn't asked";
    EXPECT_EQ(web.requests()[0].field("publishedfileids[0]"), "42");
    take_read(); // the check's own refresh
    EXPECT_TRUE(svc->snapshot()->workshop_checked_at);
    const auto menu = labels(desktop->menus.back());
    // Looked up by text because the update entry that has just appeared shifts the positions after
    // it.
    EXPECT_NE(std::find(menu.begin(), menu.end(), "Update mods for 1 server\t5 kB#2"), menu.end());
    EXPECT_NE(std::find(menu.begin(), menu.end(), "Check for mod updates now\tchecked just now#3"),
              menu.end());
    // No check was known at Attach, so this first one counts as new and is announced.
    ASSERT_EQ(desktop->notes.size(), 1u);
    EXPECT_EQ(desktop->notes[0],
              (NotificationText{"Mod updates for 1 server", "Two. 5 kB in all."}));
}

TEST_F(TrayService, SaysOncePerDataFolderThatItGoesOnInTheTray) {
    attach();
    refresh();
    // No answer from the store is taken between the two, so the second must stay silent without
    // waiting for the first one's write.
    tray_dispatch(state, tray_cmd::ClosedToTray{});
    tray_dispatch(state, tray_cmd::ClosedToTray{});
    ASSERT_EQ(desktop->notes.size(), 1u);
    EXPECT_EQ(desktop->notes[0].title, "Tarnik is still running");
    // The flag is written in the background, so the settings are read again until it is there, for
    // 2000 rounds of 5 ms, about 10 seconds. A read that fails is simply tried again. The flag in
    // the store is what keeps the note from coming back at a later start.
    ASSERT_TRUE([&] {
        for (int i = 0; i < 2000; ++i) {
            auto s = test::read_settings(db);
            if (s && s->app_setting.tray_note_shown == true)
                return true;
            std::this_thread::sleep_for(5ms);
        }
        return false;
    }());
    // The command the updates service sends once a download is ready: it becomes a notification at
    // once, with no refresh needed.
    tray_dispatch(state, tray_cmd::UpdateReady{"4.1"});
    EXPECT_EQ(desktop->notes.back().body, "It installs the next time Tarnik starts.");
}

} // namespace
} // namespace tarnik::app::tray
