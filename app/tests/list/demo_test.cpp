/*
 * Checks the made-up data behind the demo scenes: seeded server answers, the download bar and the
 * scenes that act on the list. Seeded rows are checked first by value, then by sending them
 * through a real database and turning the loaded records into row views. The bar scenes are looked
 * up by name and compared field by field. The list scenes run against an in-memory state that a
 * fixture rebuilds for each test, and are judged by the return value together with what changed in
 * that state.
 */
#include "a2s/src/keywords.hpp"
#include "app/src/list/demo.hpp"
#include "app/src/list/state.hpp"
#include "app/src/list/view.hpp"
#include "app/src/refresh/refresh.hpp"
#include "db/src/servers.hpp"
#include "db/src/servers_edit.hpp"
#include "db/src/servers_query.hpp"
#include "db/tests/support.hpp"

#include <gtest/gtest.h>

#include <tuple>

#include <set>

using namespace tarnik;
using namespace tarnik::app;

// The expected values follow from n alone. The clock is n % 24 and n % 60, so 75 gives 03:15 and
// 145 gives 01:25; lqs is n % 5, so 13 gives lqs3; no3rd appears for 0, the one case here
// divisible by 4. The names fit a first word chosen by n % 12 and a second by n / 12 % 12: 75
// gives places 3 and 6.
TEST(SeedServerRow, AnswersFollowTheServerNumber) {
    struct Case {
        std::uint64_t n;
        const char* name;
        const char* map;
        const char* keywords;
        const char* time;
    } cases[] = {
        {0, "Raid Raid 0", "chernarusplus", "battleye,no3rd,lqs0,etm6.000000,entm2.000000,00:00",
         "00:00"},
        {13, "Survival Survival 13", "enoch", "battleye,lqs3,etm6.000000,entm2.000000,13:13",
         "13:13"},
        {75, "Vanilla Community 75", "deerisle", "battleye,lqs0,etm6.000000,entm2.000000,03:15",
         "03:15"},
        {145, "Survival Raid 145", "enoch", "battleye,lqs0,etm6.000000,entm2.000000,01:25",
         "01:25"},
    };
    for (const auto& c : cases) {
        const auto a = seed_server_row(c.n, 17);
        EXPECT_EQ(a.name, c.name);
        EXPECT_EQ(a.map, c.map);
        EXPECT_EQ(a.keywords, c.keywords);
        EXPECT_EQ(a.server_time, c.time);
        EXPECT_EQ(a.version, "1.28.159447");
        EXPECT_EQ(a.players, 17u);
        EXPECT_EQ(a.max_players, 60u);
        EXPECT_EQ(a.time_acceleration, 6.0);
        EXPECT_EQ(a.night_time_acceleration, 2.0);
        EXPECT_FALSE(a.required_dlc_flags);
    }
    // The word pair repeats every 144 servers; the number keeps names apart.
    std::set<std::string> names;
    for (std::uint64_t n = 0; n < 2000; ++n)
        names.insert(seed_server_row(n, 0).name);
    EXPECT_EQ(names.size(), 2000u);
    // The largest 64-bit number leaves 15 when divided by 144, so its word pair is that of server
    // 15, followed by all twenty digits.
    EXPECT_EQ(seed_server_row(std::uint64_t(-1), 0).name,
              "Vanilla Survival 18446744073709551615"); // no overflow at the top
}

// Seeded answers go through the real store and come back as rows the
// screen can show.
TEST(SeedServerRow, FiftySeededServersStoreAndShow) {
    db::test::TempDir dir;
    auto db = db::test::open_service(dir / "client.db");
    constexpr std::uint64_t count = 50;
    const std::int64_t queried = 1'700'000'000'000;
    std::vector<db::QueryResult> records;
    for (std::uint64_t i = 0; i < count; ++i) {
        static constexpr const char* prefixes[] = {"192.0.2", "198.51.100", "203.0.113"};
        db::NewServer s;
        s.address = std::string(prefixes[i % 3]) + "." + std::to_string(i / 3 % 254 + 1);
        s.game_port = 2302;
        s.query_port = 2303;
        // The server is saved without a name and before its answer is built, because the answer is
        // tied to it by the id that the store returns.
        auto id = db::test::run(db::add_server(db, std::move(s)));
        ASSERT_TRUE(id) << id.error().display();
        app::QueryOutcome o;
        // The remainder by 61 keeps the player count within 0 to 60, the maximum that a seeded row
        // reports.
        o.answer = seed_server_row(i, i % 61);
        o.server_id = *id;
        o.queried_at = queried;
        o.status = app::RefreshStatus::Answered;
        records.push_back(app::query_record(o));
    }
    auto stored = db::test::run(db::store_query_result(db, std::move(records)));
    ASSERT_TRUE(stored) << stored.error().display();

    auto saved = db::test::run(db::load_saved_servers(db));
    ASSERT_TRUE(saved) << saved.error().display();
    ASSERT_EQ(saved->size(), count);
    std::set<std::string> names, addresses;
    // Row i is compared with seed i, so this loop relies on the store returning servers in the
    // order they were added.
    for (std::uint64_t i = 0; i < count; ++i) {
        ListRow row((*saved)[i]);
        row.query_state = 5;
        const auto v = make_server_row_view(row, queried, queried);
        names.insert(v.name);
        addresses.insert(v.address);
        // The player count passed here can differ from the stored one because it has no part in
        // the name.
        EXPECT_EQ(v.name, seed_server_row(i, 0).name) << "the answer names the server";
        EXPECT_EQ(v.players, static_cast<std::int32_t>(i % 61));
        EXPECT_EQ(v.max_players, 60);
        EXPECT_EQ(v.version, "1.28");
        EXPECT_EQ(v.queue, static_cast<std::int32_t>(i % 5));
        // Minutes since midnight: server 49 reads 01:49, which is 1 * 60 + 49 = 109.
        EXPECT_EQ(v.game_minute_at_reading, static_cast<std::int32_t>(i % 24 * 60 + i % 60));
        EXPECT_EQ(v.time_acceleration, 6.0f);
        EXPECT_TRUE(v.has_values);
        EXPECT_EQ(row.keywords.no3rd, i % 4 == 0);
    }
    EXPECT_EQ(names.size(), count);
    EXPECT_EQ(addresses.size(), count);
    // The service is stopped while the directory holding its file is still in scope.
    db::test::run(db::stop_database_service(db));
}

TEST(DemoFixBar, ScenesFillTheBarFromTheDemoMods) {
    using tarnik::ui::TaskOutcome;
    using tarnik::ui::TaskPhase;
    // A mod's task: its size, name, place, bytes done, state and reason.
    using Mod = std::tuple<std::int64_t, std::string, std::int32_t, std::int64_t, TaskPhase,
                           TaskOutcome, std::int32_t>;
    // Packs seven fields into one tuple so that a single comparison covers the whole task; the
    // size comes first, ahead of the name.
    const auto mod = [](const tarnik::ui::TaskView& t) {
        return Mod{t.bytes_total, t.name, t.id, t.bytes_done, t.phase, t.outcome, t.reason};
    };
    const auto working = demo_fix_bar("bar-working", "Raid Raid 0");
    ASSERT_TRUE(working);
    EXPECT_EQ(working->fix.phase, TaskPhase::Working);
    EXPECT_EQ(working->fix.free_bytes, 1'200'000'000);
    EXPECT_EQ(working->fix.subject, "Raid Raid 0");
    EXPECT_EQ(working->fix.free_place, "C:");
    ASSERT_EQ(working->mods.size(), 5u);
    EXPECT_EQ(mod(working->mods[0]),
              (Mod{4'200'000, "@CF", 1, 4'200'000, TaskPhase::Ended, TaskOutcome::Done, 0}));
    // The mod in work is partly done: 15.2 of 38 million bytes, or 40 percent.
    EXPECT_EQ(mod(working->mods[1]), (Mod{38'000'000, "@Dabs Framework", 2, 15'200'000,
                                          TaskPhase::Working, TaskOutcome::None, 0}));
    EXPECT_EQ(mod(working->mods[4]), (Mod{92'000'000, "@BaseBuildingPlus", 5, 0, TaskPhase::Queued,
                                          TaskOutcome::None, 0}));

    const auto failed = demo_fix_bar("bar-failed", "x");
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->fix.phase, TaskPhase::Ended);
    EXPECT_EQ(failed->fix.outcome, TaskOutcome::Failed);
    EXPECT_EQ(failed->mods[1].outcome, TaskOutcome::Failed);
    EXPECT_EQ(failed->mods[1].reason, 2);
    EXPECT_EQ(failed->mods[2].reason, 3);
    EXPECT_EQ(failed->mods[3].bytes_done, 1'100'000'000);

    // This scene drops the server name it is given, so the text passed in must not turn up in the
    // subject.
    const auto mods = demo_fix_bar("bar-mods", "ignored");
    ASSERT_TRUE(mods);
    // The Mods screen's own download names no server.
    EXPECT_EQ(mods->fix.subject, "");
    EXPECT_EQ(mods->fix.free_place, "");
    ASSERT_EQ(mods->mods.size(), 3u);
    EXPECT_EQ(mod(mods->mods[1]), (Mod{370'000'000, "Namalsk Island", 2, 66'600'000,
                                       TaskPhase::Working, TaskOutcome::None, 0}));

    for (const char* scene : {"bar-ready", "bar-steam"}) {
        const auto r = demo_fix_bar(scene, "x");
        ASSERT_TRUE(r) << scene;
        EXPECT_EQ(r->mods.size(), 5u);
        // No bytes are counted for the third mod in either scene, even in bar-ready, where its
        // outcome is Done.
        EXPECT_EQ(r->mods[2].bytes_done, 0);
        EXPECT_EQ(r->fix.current, 0) << "no mod in work";
        EXPECT_EQ(r->fix.step, 0);
    }
    EXPECT_EQ(demo_fix_bar("bar-ready", "x")->fix.outcome, TaskOutcome::Done);
    EXPECT_EQ(demo_fix_bar("bar-ready", "x")->mods[2].outcome, TaskOutcome::Done);
    EXPECT_EQ(demo_fix_bar("bar-steam", "x")->fix.phase, TaskPhase::Waiting);
    // A name that is not a full bar scene gives an empty result, and the bare prefix counts as
    // such a name.
    EXPECT_FALSE(demo_fix_bar("bar", "x"));
    EXPECT_FALSE(demo_fix_bar("maint", "x"));
}

namespace {

// A list of three servers, all shown, nothing selected.
class DemoScenes : public ::testing::Test {
protected:
    ListState state;

    void SetUp() override {
        ListStateInit init;
        // Only the sending half is kept; the receiver is destroyed at the end of this statement,
        // so no command sent from this state is handled.
        init.list_sender = rt::channel<ListCommand>().first;
        state = make_list_state(std::move(init));
        std::vector<ListRow> rows;
        std::int64_t id = 1;
        for (const char* name : {"Raid Coast", "Namalsk Survival", "namalsk hardcore"}) {
            db::SavedServer s;
            s.id = id++;
            // The ids run from 1 to 3 in the order of these names, so a server's id is one more
            // than its row index.
            s.name = name;
            s.address = "192.0.2." + std::to_string(s.id);
            s.game_port = 2302;
            rows.emplace_back(std::move(s));
        }
        set_rows(state, std::move(rows));
        // These are row indices, not server ids; index 1 is the server with id 2.
        state.visible = {0, 1, 2};
    }
};

} // namespace

// The search text leaves out the first letter of Namalsk, so it matches both spellings and the
// earlier row, id 2, wins. The return value doesn't tell whether a name matched.
TEST_F(DemoScenes, SelectPicksTheFirstNameThatContainsTheText) {
    EXPECT_TRUE(apply_demo_scene(state, "select:amalsk"));
    EXPECT_EQ(state.selected_server, 2);
    EXPECT_TRUE(apply_demo_scene(state, "select:hard"));
    EXPECT_EQ(state.selected_server, 3);
    EXPECT_TRUE(apply_demo_scene(state, "select:HARD")) << "case-sensitive; publishes anyway";
    EXPECT_EQ(state.selected_server, 3) << "no match leaves the selection";
    EXPECT_TRUE(apply_demo_scene(state, "select:"));
    EXPECT_EQ(state.selected_server, 1) << "an empty text is in every name";
}

TEST_F(DemoScenes, RowActionScenesNeedAVisibleSelection) {
    EXPECT_FALSE(apply_demo_scene(state, "remove"));
    EXPECT_FALSE(state.pending_dialog) << "nothing selected";

    state.selected_server = 2;
    // Leaves out index 1, which is the selected server 2.
    state.visible = {0, 2};
    EXPECT_FALSE(apply_demo_scene(state, "remove"));
    EXPECT_FALSE(state.pending_dialog) << "the selected server is not shown";

    state.visible = {2, 1};
    // The scene returns false even when it works, so the pending dialog is the only sign here that
    // it ran.
    EXPECT_FALSE(apply_demo_scene(state, "remove"));
    ASSERT_TRUE(state.pending_dialog);
    EXPECT_EQ(state.pending_dialog->server_id, 2);
    EXPECT_FALSE(state.pending_dialog->export_file);
}

TEST_F(DemoScenes, UnknownSceneChangesNothing) {
    state.selected_server = 1;
    // Cleared because the fixture has just set the rows; a true value afterwards can then only
    // come from the scene.
    state.rows_changed = false;
    for (const char* scene : {"", "nothing", "Select:Raid", "edits", "bar-"}) {
        EXPECT_FALSE(apply_demo_scene(state, scene)) << scene;
        EXPECT_EQ(state.selected_server, 1);
        EXPECT_FALSE(state.pending_dialog);
        EXPECT_FALSE(state.fixbugs_running);
        EXPECT_FALSE(state.rows_changed);
    }
}
