// The first-run setup service on a real store: the opening check, the
// date formats, the PC check and the flow's end with the funding notice
// and the tour.

#include "app/src/setup/opening.hpp"
#include "app/src/setup/pc_check.hpp"
#include "app/src/setup/service.hpp"
#include "app/tests/log_capture.hpp"
#include "app/tests/support/service_windows.hpp"
#include "db/src/accounts.hpp"
#include "db/src/identity.hpp"
#include "db/src/settings.hpp"
#include "db/src/sqlite.hpp"
#include "db/src/takeover.hpp"
#include "db/tests/support.hpp"
#include "rt/src/runtime.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <thread>

using namespace tarnik;
using namespace tarnik::app;
using namespace tarnik::app::test;

namespace {

// Drives the first-run setup service by dispatching commands to it on the test's own thread,
// against a real store in a temporary folder, with a settable clock and environment. Background
// tasks answer by sending commands into a channel, and pump() takes one and hands it back to the
// service. Calls to the windows wait in a queue until a test runs it, and the recording windows
// then note them for comparison. Both windows write to one event list, so the order of their calls
// can be checked together. Saves end some time after the command that asks for them, so tests poll
// the store before reading it.
steam_install::SteamStatus seen(bool running, std::optional<std::uint64_t> signed_in,
                                std::string persona) {
    steam_install::SteamStatus s;
    s.running = running;
    s.signed_in = signed_in.has_value();
    // The id is 0 when nobody is signed in, so signed_in is what tells the two cases apart.
    s.steam_id = signed_in.value_or(0);
    // With an id but no persona the account list stays empty, which gives the case of a signed-in
    // account that Steam doesn't list.
    if (signed_in && !persona.empty()) {
        steam_install::LoginUser u;
        u.steam_id = *signed_in;
        u.account_name = "login";
        u.persona_name = std::move(persona);
        s.accounts.push_back(std::move(u));
    }
    return s;
}

// A takeover of Tarnik 3's data as the takeover records it.
bool record_takeover(const db::DatabaseService& db) {
    // One fixed row marks a finished takeover. It adds no player names, so tests that count names
    // add them on their own.
    auto body = [](db::Connection& c) -> db::DbResult<void> {
        c.execute("INSERT INTO takeover (source_path, source_user_version, source_sha256, "
                  "source_size, started_at, finished_at) VALUES ('/old/client.db', 23, 'x', 1, "
                  "1, 2)");
        return {};
    };
    return db::test::run(db.write(std::move(body))).ok();
}

// Stands in for the setup window and notes each call. Only steps of the flow go to events; date
// samples and check rows go to lists of their own, so exact comparisons of events aren't disturbed
// by them.
struct RecordingSetupWindow final : SetupWindow {
    std::vector<std::string> events;
    std::vector<FirstRunOpening> openings;
    std::vector<std::pair<std::int32_t, std::string>> formats;
    std::vector<std::vector<CheckRow>> checks;
    struct Result {
        std::vector<CheckRow> rows;
        bool attention = false;
        bool missing = false;
    };
    std::vector<Result> results;

    void first_run_opens(FirstRunOpening o) override {
        openings.push_back(std::move(o));
        events.push_back("opens");
    }
    void date_format(std::int32_t chosen, std::string sample) override {
        formats.emplace_back(chosen, std::move(sample));
    }
    void check_running(std::vector<CheckRow> rows) override { checks.push_back(std::move(rows)); }
    void check_result(std::vector<CheckRow> rows, bool attention, bool missing) override {
        results.push_back({std::move(rows), attention, missing});
    }
    void first_run_closed() override { events.push_back("closed"); }
    void funding_notice_due() override { events.push_back("notice due"); }
    void funding_notice(bool open) override { events.push_back(open ? "notice on" : "notice off"); }
    void open_add_server() override { events.push_back("add server"); }
    void start_tour() override { events.push_back("tour"); }
    // Both directions are recorded: true when the name starts to wait for an account, false when
    // it no longer does.
    void name_waits(bool waits) override { events.push_back(waits ? "name waits" : "name kept"); }
};

class SetupTest : public ::testing::Test {
protected:
    db::test::TempDir dir;
    // The member db has the same name as the namespace, but a name before :: is looked up among
    // namespaces and types only, so db::test still reaches the namespace.
    db::DatabaseService db = db::test::open_service(dir / "client.db");
    rt::Runtime runtime{2};
    // The service gets a copy of the sender and pump() reads the receiver. The fixture keeps its
    // own sender too, so the channel stays open for the whole test.
    std::pair<rt::Sender<SetupCommand>, rt::Receiver<SetupCommand>> own =
        rt::channel<SetupCommand>();
    std::shared_ptr<WaitingPostQueue> queue = std::make_shared<WaitingPostQueue>();
    std::shared_ptr<RecordingSetupWindow> window = std::make_shared<RecordingSetupWindow>();
    std::shared_ptr<RecordingAppWindow> app = std::make_shared<RecordingAppWindow>();
    std::map<std::string, std::string> env;
    // A fixed time lets the tests look for exact text in the samples, such as "Mar 4, 2024".
    std::int64_t wall_ms = 1'709'564'820'000; // 2024-03-04 15:07 UTC
    // Must stay below the members above: members are built in the order they are declared, and
    // make_state uses the queue, both windows, the sender and the runtime.
    SetupState state = make_state(false);

    SetupState make_state(bool snapshots) {
        // The app window writes into the setup window's list, so "page Servers" lands in its true
        // place between "closed" and "notice on".
        app->events = &window->events;
        SetupStateInit init;
        init.window = SetupPosts(queue, window, nullptr);
        init.app_window = AppPosts(queue, app, nullptr);
        init.own_sender = own.first;
        init.task_executor = runtime.executor();
        init.snapshot_mode = snapshots;
        auto s = make_setup_state(std::move(init));
        // The clock and the environment are read through this at each call, so a test can change
        // wall_ms or env after the state is made.
        s.wall_clock = [this] { return wall_ms; };
        // Answers as getenv does, with null for a name that isn't set. The pointer belongs to the
        // map's entry and is good only until that entry is changed or removed.
        s.env = [this](const char* name) -> const char* {
            auto it = env.find(name);
            return it == env.end() ? nullptr : it->second.c_str();
        };
        return s;
    }

    void TearDown() override {
        // The service's state holds the save queue's sender: the queue's task
        // ends once it goes, as it does when the service ends in the program.
        // Kept, the task would hold the runtime's shutdown to its limit.
        state = {};
        // The store is stopped after the runtime, and only if db still holds it: a test that stops
        // the store itself empties db so that it isn't stopped twice here.
        runtime.shutdown(std::chrono::seconds(5));
        if (db)
            db::test::run(db::stop_database_service(db));
    }

    void dispatch(SetupCommand c) { setup_dispatch(state, std::move(c)); }

    // Hands the next command of a task back to the service.
    void pump() {
        // Waits without a limit, and the open channel never ends the wait, so call this only when
        // a task is sure to send a command. Each call handles exactly one.
        auto next = own.second.receive_blocking();
        ASSERT_TRUE(next.has_value());
        dispatch(std::move(*next));
    }

    // Uses the same Steam id each time, so a second call in a test activates the same account
    // again. Without a player name the default name is left as it was.
    db::SteamAccount account(const std::string& name, std::optional<std::string> player) {
        auto r = db::test::run(db::activate_steam_account(db, 76561198000000010, name));
        EXPECT_TRUE(r.ok());
        if (player) {
            EXPECT_TRUE(db::test::run(db::set_default_player_name(db, r->id, *player)).ok());
        }
        // Loaded again because the row from the activation was read before the default name was
        // set.
        auto again = db::test::run(db::load_steam_accounts(db));
        return again->front();
    }

    void init(std::optional<db::SteamAccount> a) {
        // Starts the opening check in the background. Tests then pump the funding notice command
        // and run the queue until the opening arrives.
        dispatch(setup_cmd::Init{db, std::move(a), std::nullopt});
    }

    db::AppSettings stored() { return db::test::run(db::load_settings(db))->app_setting; }

    // Waits until every setup choice sent so far is stored: the queue
    // stores in order, so a last marker tells when the rest are.
    void wait_stored() {
        // The marker is tour_done, which stays true once stored, so a later call in the same test
        // would no longer wait.
        dispatch(setup_cmd::TourEnded{});
        // Polls for at most 3000 times 10 ms, about 30 seconds; the assertion after the loop turns
        // running out of time into a failure.
        for (int i = 0; i < 3000 && stored().tour_done != true; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_EQ(stored().tour_done, true);
    }
};

TEST(PcCheckRows, FollowWhatWasFound) {
    PcFacts none;
    auto r = check_rows(none);
    // Three rows without a takeover; the fourth appears only when taken_over is set, as in the
    // last case below.
    ASSERT_EQ(r.rows.size(), 3u);
    EXPECT_EQ(r.rows[0].state, ui::CheckState::Missing);
    EXPECT_EQ(r.rows[1].state, ui::CheckState::Missing);
    EXPECT_TRUE(r.needs_attention && r.steam_missing);

    // Installed but not running: whatever the state says of an account.
    PcFacts idle;
    idle.steam_installed = true;
    idle.steam = seen(false, 7, "Ada");
    idle.dayz_folder = "/games/DayZ";
    r = check_rows(idle);
    EXPECT_EQ(r.rows[0].state, ui::CheckState::Found);
    EXPECT_EQ(r.rows[0].steam_state, ui::SteamCheck::NotRunning);
    EXPECT_EQ(r.rows[0].value, "");
    EXPECT_EQ(r.rows[1].folder, "/games/DayZ");
    // Steam that is installed but not running is no reason for attention, so both flags stay off
    // here.
    EXPECT_FALSE(r.needs_attention || r.steam_missing);

    // Signed in as an account Steam doesn't list: signed in, no name.
    PcFacts unknown = idle;
    // The empty persona makes seen() list no account, while signed_in is still true.
    unknown.steam = seen(true, 7, "");
    EXPECT_EQ(check_rows(unknown).rows[0].steam_state, ui::SteamCheck::SignedIn);
    unknown.steam = seen(true, std::nullopt, "");
    EXPECT_EQ(check_rows(unknown).rows[0].steam_state, ui::SteamCheck::NobodySignedIn);

    // DayZ missing alone needs attention but Steam isn't missing.
    PcFacts no_dayz = idle;
    no_dayz.dayz_folder.reset();
    r = check_rows(no_dayz);
    EXPECT_TRUE(r.needs_attention);
    EXPECT_FALSE(r.steam_missing);

    PcFacts previous = idle;
    // 2^40 is 1,099,511,627,776, more than the row's 32-bit count can hold, so the row shows the
    // largest value, 2,147,483,647, instead of a wrapped one.
    previous.workshop_mods = std::uint64_t{1} << 40;
    previous.taken_over = PcFacts::TakenOver{12, 3, 0};
    r = check_rows(previous);
    ASSERT_EQ(r.rows.size(), 4u);
    EXPECT_EQ(r.rows[2].count, 2147483647);
    EXPECT_EQ(r.rows[3].count, 12);
    EXPECT_EQ(r.rows[3].name_count, 3);
    EXPECT_EQ(r.rows[3].state, ui::CheckState::Found);
}

TEST_F(SetupTest, TheCheckShowsItsLinesThenWhatItFound) {
    ASSERT_TRUE(db::test::run(db::add_player_name(db, "Ada")).ok());
    ASSERT_TRUE(record_takeover(db));
    // A small DayZ_x64.exe whose version resource holds its ProductVersion
    // in UTF-16.
    const auto dayz = dir / "steamapps/common/DayZ";
    std::filesystem::create_directories(dayz);
    // Puts a zero byte after each character, which is little-endian UTF-16 for ASCII text: "1."
    // becomes 31 00 2E 00.
    auto utf16 = [](std::string_view ascii) {
        std::string out;
        for (char c : ascii)
            out += std::string{c, '\0'};
        return out;
    };
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the check reads it. The two zero bytes after each text are its UTF-16 terminator.
    std::ofstream(dayz / "DayZ_x64.exe", std::ios::binary)
        << "MZ" << utf16("ProductVersion") << std::string(2, '\0') << utf16("1.26.159040")
        << std::string(2, '\0');
    SteamInstall install;
    install.root = dir.path();
    install.dayz_dir = dayz;
    state.install = install;
    state.database = db;
    // Replaces the look at the real Steam, so the result doesn't depend on the machine that runs
    // the test.
    state.steam_status = [] { return seen(true, 9, "Bo"); };
    state.workshop_mods = [] { return std::uint64_t{5}; };
    dispatch(setup_cmd::RunPcCheck{});
    // Only the waiting rows can be shown at this point: the result comes back as a command and has
    // no effect until pump() dispatches it.
    queue->run_pending();
    ASSERT_EQ(window->checks.size(), 1u);
    EXPECT_EQ(window->checks[0], checking_rows());
    EXPECT_EQ(window->checks[0].size(), 4u);

    pump();
    queue->run_pending();
    ASSERT_EQ(window->results.size(), 1u);
    const auto& rows = window->results[0].rows;
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].value, "Bo");
    EXPECT_EQ(rows[0].steam_state, ui::SteamCheck::SignedIn);
    EXPECT_EQ(rows[1].value, "1.26.159040");
    EXPECT_EQ(rows[1].folder, dayz.string());
    EXPECT_EQ(rows[2].count, 5);
    // One name was added to the store above, and the row counts that one.
    EXPECT_EQ(rows[3].name_count, 1);
    EXPECT_FALSE(window->results[0].attention);
}

TEST_F(SetupTest, TheFlowOpensWithTheAccountsNameAndTheSystemsFormat) {
    env["LANG"] = "en_US.UTF-8";
    ASSERT_TRUE(record_takeover(db));
    for (const char* n : {"Ada", "ada", "Bo"})
        ASSERT_TRUE(db::test::run(db::add_player_name(db, n)).ok());
    init(account("Steam Ada", "Ada"));
    pump(); // ShowFundingNotice
    // The opening is posted from a task, so a single run of the queue could come too early; this
    // keeps running it until the opening is there.
    ASSERT_TRUE(queue->run_until([&] { return !window->openings.empty(); }));
    const auto& o = window->openings[0];
    EXPECT_EQ(o.player_name, "Ada");
    EXPECT_TRUE(o.name_taken_over);
    // Three names are stored and "Ada" is the account's own, which leaves "ada" and "Bo". Ignoring
    // case would give 1.
    EXPECT_EQ(o.other_name_count, 2); // "ada" is another name
    EXPECT_EQ(o.chosen_format, 0);
    EXPECT_EQ(o.format_choices[0], "Use the system's format (en-US)");
    EXPECT_NE(o.format_sample.find(" · 12,345.6"), std::string::npos);
    EXPECT_NE(o.format_sample.find("Mar 4, 2024"), std::string::npos);
    // The notice is due, but not over the flow the window opens after it:
    // the flow's end shows it.
    EXPECT_TRUE(state.funding_notice_up);
    EXPECT_EQ(window->events, std::vector<std::string>{"opens"});
    // The add-server step is missing from the events below because it waits until the notice is
    // closed.
    dispatch(setup_cmd::Finish{"Ada", ui::FinishChoice::AddServer, false});
    queue->run_pending();
    EXPECT_EQ(window->events,
              (std::vector<std::string>{"opens", "closed", "page Servers", "notice on"}));
}

TEST_F(SetupTest, OpeningCheckOnceTheFlowAndNoticeAreDone) {
    auto opening = [&](bool snapshots) {
        return opening_check_task(OpeningInput{std::nullopt, db, own.first, snapshots,
                                               SetupPosts(queue, window, nullptr), nullptr,
                                               state.env});
    };
    ASSERT_TRUE(
        db::test::run(db::save_setting(db, std::nullopt, db::setting::FirstSetupDone{true})).ok());
    // Done, but the notice was never closed: only the notice.
    db::test::run(opening(false));
    // No waiting is needed: the task has ended by now, so whatever it sent is already in the
    // channel.
    auto sent = own.second.try_receive();
    ASSERT_TRUE(sent.has_value());
    ASSERT_TRUE(std::holds_alternative<setup_cmd::ShowFundingNotice>(*sent));
    EXPECT_FALSE(std::get<setup_cmd::ShowFundingNotice>(*sent).after_first_run);
    // Started for snapshots: not even that.
    db::test::run(opening(true));
    EXPECT_FALSE(own.second.try_receive().has_value());
    queue->run_pending();
    EXPECT_TRUE(window->openings.empty());

    // Settings that can't be read keep the flow shut and say why.
    db::test::run(db::stop_database_service(db));
    // The capture has to exist before the check runs, or the logged line would be missed.
    LogCapture log;
    db::test::run(opening(false));
    EXPECT_TRUE(log.has("the first-run setup couldn't read the settings: "));
    EXPECT_FALSE(own.second.try_receive().has_value());
    // Emptied because the store is already stopped, so TearDown leaves it alone.
    db = {};
}

TEST_F(SetupTest, DateFormatsAreStoredInOrderWithTheirSample) {
    // With a German system the system's choice gives the day-first "4 Mar 2024", and the locale
    // stored beside it is en-GB.
    env["LANG"] = "de_DE.UTF-8";
    state.database = db;
    dispatch(setup_cmd::SetDateFormat{2});
    // Choice 0 is the system's format. It is sent last, so it must be the one found in the store
    // at the end.
    dispatch(setup_cmd::SetDateFormat{0});
    queue->run_pending();
    ASSERT_EQ(window->formats.size(), 2u);
    EXPECT_EQ(window->formats[0].first, 2);
    EXPECT_NE(window->formats[0].second.find("Mar 4, 2024"), std::string::npos);
    EXPECT_NE(window->formats[0].second.find(" pm "), std::string::npos);
    EXPECT_NE(window->formats[1].second.find("4 Mar 2024"), std::string::npos);
    wait_stored();
    const auto look = db::test::run(db::load_settings(db))->appearance_setting;
    EXPECT_EQ(look.use_system_locale, true);
    EXPECT_EQ(look.locale, "en-GB");
}

TEST_F(SetupTest, FinishGoesWhereChosenAfterTheNoticeIfOneIsUp) {
    struct Case {
        ui::FinishChoice choice;
        bool tour;
        bool notice;
        std::vector<std::string> at_finish;
        std::vector<std::string> at_close; // after the notice is closed
    };
    // With a notice up, the page still changes at the finish, but the add-server step and the tour
    // wait for the close. Skip starts no tour even when the flag is set.
    const Case cases[] = {
        {ui::FinishChoice::Discover, true, false, {"closed", "page Discover", "tour"}, {}},
        {ui::FinishChoice::AddServer,
         true,
         false,
         {"closed", "page Servers", "add server", "tour"},
         {}},
        {ui::FinishChoice::MyServers, false, false, {"closed", "page Servers"}, {}},
        {ui::FinishChoice::NeedsAttention, true, false, {"closed", "page Discover", "tour"}, {}},
        {ui::FinishChoice::Skip, true, false, {"closed", "page Servers"}, {}},
        {ui::FinishChoice::AddServer,
         true,
         true,
         {"closed", "page Servers", "notice on"},
         {"notice off", "add server", "tour"}},
        {ui::FinishChoice::Skip,
         true,
         true,
         {"closed", "page Servers", "notice on"},
         {"notice off"}},
    };
    state.database = db;
    for (const auto& c : cases) {
        window->events.clear();
        if (c.notice)
            dispatch(setup_cmd::ShowFundingNotice{});
        queue->run_pending();
        // Drops what showing the notice itself recorded, so that at_finish holds only what the
        // finish caused.
        window->events.clear();
        dispatch(setup_cmd::Finish{"", c.choice, c.tour});
        queue->run_pending();
        EXPECT_EQ(window->events, c.at_finish) << static_cast<int>(c.choice) << c.tour << c.notice;
        window->events.clear();
        if (c.notice) {
            // The cases share one state, so the notice must be closed here or it would still be up
            // in the next case.
            dispatch(setup_cmd::FundingNoticeClosed{});
            queue->run_pending();
        }
        // Without a notice the list must still be empty, which shows that the finish left nothing
        // for later.
        EXPECT_EQ(window->events, c.at_close) << static_cast<int>(c.choice) << c.tour << c.notice;
    }
    wait_stored();
    EXPECT_EQ(stored().first_setup_done, true);
    EXPECT_EQ(stored().funding_notice_shown, true);
}

TEST_F(SetupTest, FinishStoresThePlayerNameWhenItCan) {
    const auto a = account("Steam Ada", "Old");
    state.database = db;
    state.account = a;
    LogCapture log;
    auto default_name = [&] {
        return db::test::run(db::load_steam_accounts(db))->front().default_name;
    };
    // Saving runs in the background, so this polls for up to about 30 seconds and then compares,
    // so that a late or wrong name fails with both values shown.
    auto wait_for_name = [&](std::optional<std::string> name) {
        for (int i = 0; i < 3000 && default_name() != name; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_EQ(default_name(), name);
    };

    // 24 characters of two bytes each is a name; 25 is refused and logged.
    std::string name;
    for (int i = 0; i < 24; ++i)
        name += "é";
    // The name is 48 bytes long, so a limit counted in bytes instead of characters would refuse
    // it.
    dispatch(setup_cmd::Finish{name, ui::FinishChoice::MyServers, false});
    wait_for_name(name);
    dispatch(setup_cmd::Finish{name + "x", ui::FinishChoice::MyServers, false});
    for (int i = 0; i < 3000 && !log.has("the player name couldn't be saved: "); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(log.has("the player name couldn't be saved: refused: a player name is at most "
                        "24 characters"));
    // Read only after the refusal is logged, so the old name is known to have outlived the attempt
    // and not just to be still waiting for it.
    EXPECT_EQ(default_name(), name);

    // Blank clears the default name, silently.
    dispatch(setup_cmd::Finish{"   ", ui::FinishChoice::MyServers, false});
    wait_for_name(std::nullopt);
    // Still the one line from the 25-character name: clearing added none.
    EXPECT_EQ(log.count("the player name couldn't be saved"), 1u);

    // Without an account the flow still ends; the name waits for the
    // account the watch brings (a first start sees Steam after the flow)
    // and is saved for it.
    state.account.reset();
    dispatch(setup_cmd::Finish{"Ada", ui::FinishChoice::MyServers, false});
    // Once the marker is stored, all saves sent before it are done, so the missing default name
    // below means that none was saved, not that it is late.
    wait_stored();
    EXPECT_EQ(stored().first_setup_done, true);
    EXPECT_EQ(default_name(), std::nullopt);
    dispatch(setup_cmd::AccountChanged{a});
    wait_for_name("Ada");
    EXPECT_EQ(log.count("the player name couldn't be saved"), 1u);
}

// A first run before Steam is seen says that the name waits for the Steam
// account; the account's arrival takes the words back, and the name goes to it.
TEST_F(SetupTest, TheFlowSaysTheNameWaitsUntilASteamAccountIsKnown) {
    init(std::nullopt);
    pump();
    ASSERT_TRUE(queue->run_until([&] { return !window->openings.empty(); }));
    EXPECT_TRUE(window->openings[0].name_waits);
    // The account has no default name of its own, and its arrival alone is enough to end the
    // waiting.
    dispatch(setup_cmd::AccountChanged{account("Steam Ada", std::nullopt)});
    queue->run_pending();
    EXPECT_EQ(window->events.back(), "name kept");

    // The same account again, now with a default name and known from the start, so the second
    // opening has nothing to wait for.
    init(account("Steam Ada", "Ada"));
    pump();
    ASSERT_TRUE(queue->run_until([&] { return window->openings.size() == 2; }));
    EXPECT_FALSE(window->openings[1].name_waits);
}

TEST_F(SetupTest, ASecondInitPutsTheFlowBackToItsStart) {
    init(std::nullopt);
    pump(); // ShowFundingNotice
    ASSERT_TRUE(queue->run_until([&] { return window->openings.size() == 1; }));
    // The flow was never finished, so the second Init must open it again; the count of two
    // openings shows that it did.
    init(std::nullopt);
    pump();
    ASSERT_TRUE(queue->run_until([&] { return window->openings.size() == 2; }));
    EXPECT_EQ(window->openings[1].player_name, "");
}

} // namespace
