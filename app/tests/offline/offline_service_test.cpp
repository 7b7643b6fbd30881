// The offline profiles service on a real store, with the desktop's file
// chooser through the stand-in portal on the session bus: what it lists and
// shows, the launches it hands the list service, and the profile files it
// reads and writes. Its commands are dispatched as its loop dispatches
// them, the test serving the bus, the window's posts and its tasks'
// answers meanwhile.

#include "app/src/desktop/portal/portal_file_dialogs.hpp"
#include "app/src/launch/command.hpp"
#include "app/src/offline/profile_file.hpp"
#include "app/src/offline/service.hpp"
#include "app/tests/desktop/standin_chooser.hpp"
#include "app/tests/support/service_windows.hpp"
#include "db/src/sqlite.hpp"
#include "db/tests/support.hpp"
#include "rt/tests/support/harness.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace tarnik::app {
namespace {

using namespace app::test;
using namespace offline_cmd;

struct RecordingOfflineWindow final : OfflineWindow {
    std::vector<ui::ProfileListRowView> rows;
    std::vector<std::int64_t> ids;
    std::int32_t count = -1;
    std::optional<OfflinePage> page_shown;
    std::vector<std::string> events;
    std::vector<ui::LaunchValueRowView> review;

    void profile_list(std::vector<ui::ProfileListRowView> r, std::vector<std::int64_t> i,
                      std::int32_t n) override {
        rows = std::move(r);
        ids = std::move(i);
        count = n;
    }
    void page(OfflinePage p) override { page_shown = std::move(p); }
    void no_page() override {
        page_shown.reset();
        events.push_back("no page");
    }
    void unsaved(bool on) override { events.push_back(fmt::format("unsaved {}", on)); }
    void picker(std::vector<ui::PickerModRowView>, std::int32_t) override {}
    void picker_opened() override { events.push_back("picker"); }
    void share_panel_opened() override { events.push_back("share panel"); }
    void panel_closed() override { events.push_back("panel closed"); }
    void share_place_not_chosen() override { events.push_back("share not chosen"); }
    void workshop_id_refused() override { events.push_back("id refused"); }
    void workshop_id_taken() override { events.push_back("id taken"); }
    void saved_at(std::string) override { events.push_back("saved"); }
    void import_review(std::string name, std::vector<ui::LaunchValueRowView> values) override {
        events.push_back("review " + name);
        review = std::move(values);
    }

    // The list's rows as "section:name*" (a star for the shown profile).
    std::vector<std::string> list() const {
        std::vector<std::string> out;
        for (const auto& r : rows)
            out.push_back(fmt::format("{}:{}{}", r.section, r.name, r.selected ? "*" : ""));
        return out;
    }
};

class OfflineService : public ::testing::Test {
protected:
    db::test::TempDir dir;
    db::DatabaseService store = db::test::open_service(dir / "client.db");
    std::shared_ptr<WaitingPostQueue> queue = std::make_shared<WaitingPostQueue>();
    std::shared_ptr<RecordingOfflineWindow> window = std::make_shared<RecordingOfflineWindow>();
    std::shared_ptr<RecordingAppWindow> app = std::make_shared<RecordingAppWindow>();
    std::unique_ptr<StandInChooser> chooser = std::make_unique<StandInChooser>();
    rt::Sender<OfflineCommand> commands_tx;
    rt::Receiver<OfflineCommand> commands;
    rt::Receiver<OverlayNews> overlay_heard;
    rt::Receiver<LaunchCommand> launch_commands;
    OfflineState state;
    std::vector<std::unique_ptr<launch::OfflineLaunchInput>> launches;

    void SetUp() override {
        direct().exec(R"sql(
            INSERT INTO offline_profile (id, name, is_template, created_at) VALUES (1, 'Namalsk', 1, 1);
            INSERT INTO offline_profile (id, name, parent_template_id, created_at)
                VALUES (2, 'Namalsk + vehicles', 1, 1);
            INSERT INTO offline_profile (id, name, is_favourite, created_at)
                VALUES (4, 'Chernarus', 1, 1);
            INSERT INTO offline_profile (id, name, created_at) VALUES (5, 'alpha', 1);
            INSERT INTO offline_profile_mod (profile_id, sort_order, workshop_id, local_path) VALUES
                (1, 0, 100, NULL), (1, 1, 101, NULL), (2, 0, 102, NULL), (4, 0, 0, '/nowhere/@X');
        )sql");
        auto [tx, rx] = rt::channel<OfflineCommand>();
        rt::NewsSender<OverlayNews> overlay_news;
        auto [launch_tx, launch_rx] = rt::channel<LaunchCommand>();
        commands_tx = tx;
        commands = std::move(rx);
        overlay_heard = overlay_news.follow();
        launch_commands = std::move(launch_rx);
        OfflineInit init;
        init.window = OfflinePosts(queue, window, nullptr);
        init.app = AppPosts(queue, app, nullptr);
        init.commands = std::move(tx);
        init.overlay = overlay_news;
        init.launch = std::move(launch_tx);
        init.profiles_folder = dir / "Profiles";
        init.executor = rt::testing::test_runtime().executor();
        init.hooks.dialogs = std::make_shared<PortalFileDialogs>();
        init.hooks.now_ms = [] { return std::int64_t{1'000'000}; };
        init.hooks.local_time = [] { return std::string("12:34"); };
        state = make_offline_state(std::move(init));
    }
    void TearDown() override { db::test::run(db::stop_database_service(store)); }

    db::Connection direct() {
        auto c = db::Connection::open((dir / "client.db").string(), db::kOpenReadWrite).value();
        c.exec("PRAGMA foreign_keys = ON");
        return c;
    }

    void dispatch(OfflineCommand c) {
        offline_dispatch(state, std::move(c));
        queue->run_pending();
    }
    void act(Act a, std::int64_t n = 0, std::int32_t second = 0) { dispatch(Plain{a, n, second}); }
    // Serves the bus, the posts and the tasks' answers until `done`, taking
    // the launches the launch service is handed.
    bool until(const std::function<bool()>& done) {
        return pump_until([&] {
            while (auto c = commands.try_receive())
                dispatch(std::move(*c));
            while (auto l = launch_commands.try_receive())
                if (auto* launch = std::get_if<to_launch::LaunchOffline>(&*l))
                    launches.push_back(
                        std::make_unique<launch::OfflineLaunchInput>(std::move(launch->input)));
            queue->run_pending();
            return done();
        });
    }
    void started() {
        dispatch(Context{std::nullopt, store, nullptr});
        ASSERT_TRUE(until([&] { return window->count == 4 && window->page_shown; }));
    }
    std::string page_mods() const {
        std::string out;
        for (const auto& m : window->page_shown->mods)
            out += fmt::format("{}{}/{}/{} ", m.name, m.inherited ? "^" : "", m.source, m.state);
        return out;
    }
};

TEST_F(OfflineService, ListsAndShowsTheProfilesAsTheStoreHasThem) {
    started();
    // Modpacks with their variants, then the others, favourites first; the
    // store's first profile is shown.
    EXPECT_EQ(window->list(), (std::vector<std::string>{"1:", "0:Namalsk", "0:Namalsk + vehicles",
                                                        "2:", "0:Chernarus", "0:alpha*"}));
    EXPECT_EQ(window->page_shown->name, "alpha");
    EXPECT_EQ(window->page_shown->id, 5);
    EXPECT_EQ(window->page_shown->default_player_name, "Survivor");
    // Each row names its profile by the stored id; a head names none.
    EXPECT_EQ(window->ids, (std::vector<std::int64_t>{0, 1, 2, 0, 4, 5}));

    // A search that only a variant matches shows it under its modpack.
    dispatch(Text{TextAct::SearchProfiles, "VEHIC"});
    EXPECT_EQ(window->list(),
              (std::vector<std::string>{"1:", "0:Namalsk", "0:Namalsk + vehicles"}));
    EXPECT_EQ(window->count, 4);
    dispatch(Text{TextAct::SearchProfiles, ""});

    // A variant's page: its modpack's mods first, then its own, each as the
    // mods service knows it.
    offline::InstalledModMap installed;
    installed[100] = {"CF", 9'400'000, true};
    installed[101] = {"Namalsk Island", 2'000'000'000, true};
    installed[101].out_of_date = true;
    dispatch(InstalledModsChanged{installed});
    act(Act::OpenProfile, 2);
    ASSERT_TRUE(window->page_shown);
    EXPECT_EQ(window->page_shown->kind, ui::ProfileKind::Variant);
    EXPECT_EQ(window->page_shown->parent_name, "Namalsk");
    EXPECT_EQ(window->page_shown->parent_index, 0);
    EXPECT_EQ(page_mods(), "CF^/2/0 Namalsk Island^/2/1 102/0/2 ");
    EXPECT_EQ(window->page_shown->mods[0].size, "9.4 MB");
    // A local folder that isn't there is missing.
    act(Act::OpenProfile, 4);
    EXPECT_EQ(page_mods(), "/nowhere/@X/1/2 ");

    // An edit marks the page unsaved; a reload naming no profile keeps it.
    dispatch(Text{TextAct::SetName, "Chernarus PvE"});
    EXPECT_EQ(window->events.back(), "unsaved true");
    act(Act::ToggleFavourite, 5);
    ASSERT_TRUE(
        until([&] { return window->list().size() == 6 && window->list()[4] == "0:alpha"; }));
    EXPECT_EQ(window->list()[5], "0:Chernarus*");
    EXPECT_EQ(state.edit.selected->name, "Chernarus PvE");
    EXPECT_TRUE(state.edited);

    // Texts that hold no Workshop id mark the field; one that does adds it.
    for (const char* t : {"", "0", "-12", "12ab", "?appid=221100"}) {
        dispatch(Text{TextAct::AddWorkshopMod, t});
        EXPECT_EQ(window->events.back(), "id refused") << t;
    }
    dispatch(Text{TextAct::AddWorkshopMod, "steam://url/?appid=221100&id=9"});
    EXPECT_EQ(window->events.back(), "id taken");
    EXPECT_EQ(page_mods(), "/nowhere/@X/1/2 9/0/2 ");

    // A variant whose modpack isn't stored stands with the others; an id
    // past 32 bits keeps it whole beside the row's narrowed one.
    db::OfflineProfile orphan;
    orphan.id = 4294967301LL;
    orphan.name = "Orphan";
    orphan.kind = db::ProfileKind::Variant;
    orphan.parent_template_id = 99;
    dispatch(ProfilesLoaded{orphan.id, {orphan}});
    EXPECT_EQ(window->list(), (std::vector<std::string>{"2:", "0:Orphan*"}));
    EXPECT_EQ(window->ids, (std::vector<std::int64_t>{0, 4294967301LL}));
    EXPECT_EQ(window->rows[1].id, 0);
    EXPECT_EQ(window->page_shown->id, 4294967301LL);
}

// A profile without a folder of its own uses the account's, and the page
// names that folder as the launch finds it: the account's own choice, or,
// where it has made none, its folder under Profiles.
TEST_F(OfflineService, EditOverlayTellsTheOverlayOfTheShownProfile) {
    started();
    act(Act::EditOverlay);
    auto heard = overlay_heard.try_receive();
    ASSERT_TRUE(heard);
    const auto* open = std::get_if<overlay_news::OpenEditor>(&*heard);
    ASSERT_TRUE(open);
    EXPECT_EQ(open->kind, 3); // a profile's layout
    EXPECT_EQ(open->target_id, 5);
    EXPECT_FALSE(overlay_heard.try_receive());
}

TEST_F(OfflineService, ThePageNamesTheAccountsProfileFolder) {
    db::SteamAccount account;
    account.id = 1;
    account.steam_id = 76561198000000101ULL;
    account.display_name = "Ada";
    account.is_active = true;
    dispatch(Context{account, store, nullptr});
    ASSERT_TRUE(until([&] { return window->count == 4 && window->page_shown; }));
    const auto folder = (dir / "Profiles" / "76561198000000101" / "Default").string();
    EXPECT_FALSE(window->page_shown->own_profile_folder);
    EXPECT_EQ(window->page_shown->account_profile_folder, folder);
    EXPECT_EQ(window->page_shown->profile_folder, folder);

    account.profile_path = "/home/ada/DayZ profiles/Main";
    dispatch(AccountChanged{account});
    ASSERT_TRUE(window->page_shown);
    EXPECT_EQ(window->page_shown->account_profile_folder, "/home/ada/DayZ profiles/Main");
    EXPECT_EQ(window->page_shown->profile_folder, "/home/ada/DayZ profiles/Main");
}

TEST_F(OfflineService, ANewProfileLaunchesOnceSavedAndAFailedSaveLaunchesNothingLater) {
    started();
    act(Act::NewProfile);
    act(Act::SetKind, static_cast<std::int32_t>(ui::ProfileKind::Variant));
    EXPECT_EQ(window->page_shown->parent_name, "Namalsk");
    act(Act::LaunchProfile);
    EXPECT_TRUE(launches.empty()) << "a new profile is saved first";
    ASSERT_TRUE(until([&] { return !launches.empty(); }));
    EXPECT_EQ(app->toasts, std::vector<std::string>{"15 New profile"});
    const auto& launched = *launches[0];
    EXPECT_GT(launched.profile.id, 0);
    EXPECT_EQ(launched.profile.name, "New profile");
    ASSERT_EQ(launched.profile.mods.size(), 2u) << "the modpack's mods come with it";
    EXPECT_EQ(launched.profile.mods[0].workshop_id, 100u);
    EXPECT_EQ(launched.workshop_mods,
              (std::vector<launch::OfflineWorkshopMod>{{100, "100"}, {101, "101"}}));
    // The read that follows the save shows the stored profile.
    ASSERT_TRUE(until([&] {
        return window->count == 5 && window->page_shown &&
               window->page_shown->name == "New profile" && !window->page_shown->unsaved;
    }));
    EXPECT_EQ(app->toasts.size(), 1u) << "stored once";

    // The modpack goes behind the service's back: saving its variant fails.
    act(Act::OpenProfile, 2);
    direct().exec("DELETE FROM offline_profile WHERE id = 1");
    rt::testing::LogCapture log("tarnik::offline");
    dispatch(Text{TextAct::SetName, "Vehicles"});
    act(Act::LaunchProfile);
    ASSERT_TRUE(until([&] { return log.count("the profile couldn't be saved: ") == 1; }));
    ASSERT_TRUE(until([&] { return !state.launch_after_save; }));
    // A later save that works is only a save.
    act(Act::SetKind, static_cast<std::int32_t>(ui::ProfileKind::Standalone));
    act(Act::SaveProfile);
    ASSERT_TRUE(until([&] { return app->toasts.size() == 2; }));
    EXPECT_EQ(app->toasts.back(), "15 Vehicles");
    ASSERT_TRUE(until([&] { return !window->page_shown->unsaved; }));
    EXPECT_EQ(launches.size(), 1u);
}

TEST_F(OfflineService, ProfileFilesAreReviewedStoredAndWritten) {
    started();
    const auto given = [&](std::string text) {
        commands_tx.send(offline_cmd::ProfileFileGiven{std::move(text)});
    };

    // From the server import: a file that can't be read is said so.
    given("not json");
    ASSERT_TRUE(until([&] { return !app->toasts.empty(); }));
    EXPECT_EQ(app->toasts.back(), "18 not a .tnk file");

    // One that brings launch arguments waits for the user's confirmation.
    const std::string shared = R"({"data":{"name":"A friend's","extraArgs":"-connect=203.0.113.9",
        "mods":[{"workshopId":100},{"localModPath":"/home/friend/@DeerIsle"}]},"type":"Offline"})";
    given(shared);
    ASSERT_TRUE(until([&] { return !window->review.empty(); }));
    EXPECT_EQ(window->events.back(), "review A friend's");
    ASSERT_EQ(window->review.size(), 2u);
    EXPECT_EQ(window->review[0].refused_words, "-connect=203.0.113.9");
    EXPECT_TRUE(window->review[0].refused);
    EXPECT_EQ(window->review[1].kind,
              static_cast<std::int32_t>(ui::LaunchValueKind::LocalModFolder));
    EXPECT_EQ(window->count, 4) << "nothing stored yet";
    act(Act::ConfirmImport);
    ASSERT_TRUE(until([&] { return window->count == 5; }));
    EXPECT_EQ(app->toasts.back(), "16 A friend's");
    EXPECT_EQ(window->page_shown->name, "A friend's") << "the file's profile is shown";

    // A variant shared with its modpack, and alone.
    act(Act::OpenProfile, 2);
    act(Act::ShareProfile);
    EXPECT_EQ(window->events.back(), "share panel");
    const auto with = dir / "with.tnk", alone = dir / "alone.tnk";
    // A chooser closed without a place saves nothing: the panel stays.
    chooser->then(1, {});
    act(Act::ShareVariant, static_cast<std::int32_t>(ui::ShareMode::WithModpack));
    ASSERT_TRUE(until([&] { return window->events.back() == "share not chosen"; }));
    chooser->then(0, file_uri(with.string()));
    act(Act::ShareVariant, static_cast<std::int32_t>(ui::ShareMode::WithModpack));
    ASSERT_TRUE(until([&] { return app->toasts.back() == "17 with.tnk"; }));
    EXPECT_NE(std::find(window->events.begin(), window->events.end(), "panel closed"),
              window->events.end());
    chooser->then(0, file_uri(alone.string()));
    act(Act::ShareVariant, static_cast<std::int32_t>(ui::ShareMode::Standalone));
    ASSERT_TRUE(until([&] { return app->toasts.back() == "17 alone.tnk"; }));
    const auto asked = chooser->asked();
    ASSERT_EQ(asked.size(), 3u);
    EXPECT_EQ(asked[0].options.value(QStringLiteral("current_name")).toString(),
              QStringLiteral("Namalsk + vehicles.tnk"));
    auto read = [](const std::filesystem::path& p) {
        std::ifstream in(p);
        std::stringstream s;
        s << in.rdbuf();
        return offline::parse_offline_profile_file(s.str()).value();
    };
    const auto both = read(with);
    ASSERT_EQ(both.size(), 2u);
    EXPECT_EQ(both[0].name, "Namalsk");
    EXPECT_EQ(both[0].kind, db::ProfileKind::Modpack);
    EXPECT_EQ(both[1].kind, db::ProfileKind::Variant);
    const auto one = read(alone);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].mods.size(), 3u) << "the modpack's mods copied in";

    // A file of megabytes in its name, within the file's bound: stored and
    // shown cut as the store cuts a text from outside.
    given(R"({"data":{"name":")" + std::string(4'900'000, 'N') + R"("}})");
    ASSERT_TRUE(until([&] { return window->count == 6; }));
    ASSERT_TRUE(until([&] { return window->page_shown->name.size() == 1024; }));
    EXPECT_EQ(window->page_shown->name, std::string(1024, 'N'));

    // Read back through the chooser: with nothing to review it is stored.
    chooser->then(0, file_uri(with.string()));
    act(Act::ImportProfile);
    ASSERT_TRUE(until([&] { return window->count == 8; }));
    EXPECT_EQ(app->toasts.back(), "16 Namalsk");
}

} // namespace
} // namespace tarnik::app
