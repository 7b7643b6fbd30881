// The overlay's frame line, its templates and live values, the designs a
// session and the editor read from a real store, and the editor's edits
// through the service's window port.

#include "app/src/overlay/frame.hpp"
#include "app/src/overlay/service.hpp"
#include "app/src/overlay/session.hpp"
#include "app/src/overlay/templates.hpp"
#include "app/tests/overlay/overlay_fixture.hpp"
#include "app/tests/support/store_sql.hpp"
#include "db/src/overlay.hpp"
#include "db/tests/support.hpp"
#include "rt/src/runtime.hpp"
#include "rt/tests/support/manual_clock.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <ctime>
#include <limits>
#include <thread>

namespace tarnik::app::overlay {
namespace {

using namespace std::chrono_literals;

TEST(FrameLine, IsTheExactCompactLine) {
    Frame f;
    f.place = Rect{0, 0, 1920, 1080};
    // An item is its text, its anchor and its two offsets. The colours, sizes and opacities in the
    // expected line are the defaults of Frame, and the doubles keep their decimal point (15.0,
    // 1.0).
    f.items = {{"14:05 day", 8, 10, 40}};
    EXPECT_EQ(frame_line(f),
              R"({"place":{"x":0,"y":0,"w":1920,"h":1080},"items":[["14:05 day",8,10,40]],)"
              R"("text_colour":"#FFFFFF","bg_colour":"#000000","font_size":15.0,)"
              R"("bg_opacity":0.66,"text_opacity":1.0,"warn_colour":"#FF3B30","warning":false})"
              "\n");

    Frame empty;
    empty.items.clear();
    empty.warning = true;
    empty.place = Rect{-5, 7, 1, 2};
    // NaN has no nearest limit and falls back to the default size, 15.0. The infinities go to the
    // end of their range: 1.0 for the background, and 0.1 for the text, which is its lowest
    // opacity.
    empty.font_size = std::numeric_limits<double>::quiet_NaN();
    empty.bg_opacity = std::numeric_limits<double>::infinity();
    empty.text_opacity = -std::numeric_limits<double>::infinity();
    // A number that isn't finite never becomes null, which the reader refuses.
    EXPECT_EQ(frame_line(empty),
              R"({"place":{"x":-5,"y":7,"w":1,"h":2},"items":[],"text_colour":"#FFFFFF",)"
              R"("bg_colour":"#000000","font_size":15.0,"bg_opacity":1.0,"text_opacity":0.1,)"
              R"("warn_colour":"#FF3B30","warning":true})"
              "\n");

    Frame hostile;
    // The line break inside the text must leave as an escape, because a raw one would end the
    // frame early for a reader that takes a frame per line. The byte FF isn't UTF-8 and becomes
    // U+FFFD. With no place set, "place" is null.
    hostile.items = {{"a \"quoted\"\nline \xff", 0, -1, 2}};
    const auto line = frame_line(hostile);
    EXPECT_NE(line.find(R"("place":null)"), std::string::npos);
    EXPECT_NE(line.find("[\"a \\\"quoted\\\"\\nline \xEF\xBF\xBD\",0,-1,2]"), std::string::npos)
        << line;
    EXPECT_EQ(line.find('\n'), line.size() - 1);
}

TEST(FrameLine, AWriteToAClosedPipeFails) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    ::close(fds[0]);
    // The read end is closed, so the system answers with EPIPE and by default a SIGPIPE that ends
    // the process. The write has to come back as false instead.
    EXPECT_FALSE(write_frame_line(fds[1], Frame{}));
    ::close(fds[1]);
    EXPECT_FALSE(write_frame_line(-1, Frame{}));
}

TEST(OverlayTemplates, RenderFieldsAndOptionalGroups) {
    // "query" is missing while "modupdate" is present but empty, and the cases depend on that
    // difference: a missing value drops the group around it, an empty one keeps the group's text.
    const OverlayValues values = {{"time", "12:00"},        {"phase", "day"},  {"ping", "40"},
                                  {"playercount", "34/60"}, {"modupdate", ""}, {"server", "S"}};
    struct Case {
        const char* text;
        const char* shown;
    };
    // Doubled braces stand for one literal brace, and a lone closing brace is kept as text. A
    // brace that is never closed still works as a field if a known name follows it; otherwise the
    // text stays without the brace. Spaces inside the braces count, so "{ time }" is a group of
    // plain text. Spaces at a line's end are cut, and a line left blank disappears.
    const Case cases[] = {
        {"{time} {phase}", "12:00 day"},
        {"Ping {query}", "Ping"},
        {"{Ping {query} ms}", ""},
        {"{Ping {ping} ms}", "Ping 40 ms"},
        {"{{time}}", "{time}"},
        {"a }} b } c", "a } b } c"},
        {"{foo}", ""},
        {"{Mods need updating{modupdate}}", "Mods need updating"},
        {"{modupdate}", ""},
        {"{time with no closing brace", "time with no closing brace"},
        {"{time", "12:00"},
        {"{ time }", " time"},
        {"{}x", "x"},
        {"line one {query}\n  \n{server}  ", "line one\nS"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(render_overlay_text(c.text, values), c.shown) << c.text;

    // The default template without clock, reboot or ping: only its second line.
    OverlayValues few = {{"playercount", "34/60"}};
    EXPECT_EQ(render_overlay_text(default_overlay_template()[0].template_text, few),
              "34/60 players");
    // Pins the template's length, so an accidental change to the default text fails here.
    EXPECT_EQ(default_overlay_template()[0].template_text.size(), 109u);
}

// The editor names each field it doesn't know, as written and in the
// template's order, inside groups too, once for each time it is written; a
// field's name is matched exactly, and an escaped brace is no field.
TEST(OverlayTemplates, ProblemsNameTheUnknownFieldsInOrder) {
    EXPECT_TRUE(overlay_template_problems("{time}{phase}{nextphase}{dncountdown}{phaselength}"
                                          "{reboot}{players}{maxplayers}{playercount}{ping}"
                                          "{query}{server}{map}{localtime}{modupdate}")
                    .empty());
    // "{a {bar} b}" is a group and not a field called a, so only the field within it is reported.
    EXPECT_EQ(overlay_template_problems("{foo} {time} {a {bar} b}"),
              (std::vector<std::string>{"foo", "bar"}));
    EXPECT_EQ(overlay_template_problems("{Time} {foo}{ at {bar}{x {baz}} }{foo}"),
              (std::vector<std::string>{"Time", "foo", "bar", "baz", "foo"}));
    EXPECT_TRUE(overlay_template_problems("{{foo}}").empty());
    EXPECT_TRUE(overlay_template_problems("").empty());
}

// An empty rate means that the server gave none. `reachable` is the Unix time in milliseconds of
// the last answer, from which the clock runs on.
db::SavedServer server_at(const char* time, std::optional<double> day, std::optional<double> night,
                          std::int64_t reachable) {
    db::SavedServer s;
    s.id = 7;
    s.name = "Server";
    s.last_known.server_time = time;
    s.last_known.time_acceleration = day;
    s.last_known.night_time_acceleration = night;
    s.last_known.last_reachable_at = reachable;
    return s;
}

TEST(OverlayValues, TheClockRunsOnFromTheLastAnswer) {
    const std::int64_t now = 1'750'000'000'000;
    // At night the two rates multiply: 4 × 2 = 8, so the 60 seconds since the answer are 8 game
    // minutes, and 23:50 becomes 23:58. Night runs from 19:00 to 05:00. The 302 game minutes left
    // take 37.75 real ones, rounded up to 00:38, and the whole night's 600 take 75, which is
    // 01:15.
    auto v = server_overlay_values(server_at("23:50", 4, 2, now - 60'000), {}, "day", "night", now);
    EXPECT_EQ(v["time"], "23:58");
    EXPECT_EQ(v["phase"], "night");
    EXPECT_EQ(v["nextphase"], "day");
    EXPECT_EQ(v["dncountdown"], "00:38");
    EXPECT_EQ(v["phaselength"], "01:15");

    // Without rates the clock runs at real speed: from 12:00 it is 7 hours to nightfall at 19:00,
    // in a day of 14 hours. The leading space and the seconds are accepted and not shown.
    v = server_overlay_values(server_at(" 12:00:31", std::nullopt, std::nullopt, now), {}, "d", "n",
                              now);
    EXPECT_EQ(v["time"], "12:00");
    EXPECT_EQ(v["dncountdown"], "07:00");
    EXPECT_EQ(v["phaselength"], "14:00");

    // A server that stopped answering an hour ago was asked a moment ago:
    // its clock runs from its last answer.
    auto silent = server_at("12:00", std::nullopt, std::nullopt, now - 3'600'000);
    silent.last_known.queried_at = now - 1000;
    // The hour since the last answer is added at real speed. Counting from queried_at, one second
    // ago, would still give 12:00.
    EXPECT_EQ(server_overlay_values(silent, {}, "d", "n", now)["time"], "13:00");

    // A time that can't be read leaves the field out altogether, so a template's group around it
    // disappears instead of showing a wrong clock.
    for (const char* bad : {"24:00", "12", "ab:00", "12:60", "-1:00", ""})
        EXPECT_FALSE(
            server_overlay_values(server_at(bad, 1, 1, now), {}, "d", "n", now).contains("time"))
            << bad;
    // A rate that would run the clock past any number saturates instead.
    auto fast = server_at("10:00", 1e300, 1, now - 1000 * 1000);
    EXPECT_TRUE(server_overlay_values(fast, {}, "d", "n", now).contains("time"));
}

TEST(OverlayValues, ServerFactsLiveTimesAndTheReboot) {
    const std::int64_t now = 1'750'000'000'000;
    db::SavedServer s;
    s.name = "Chernarus One";
    s.last_known.map = "chernarusplus";
    s.last_known.players = 34;
    s.last_known.max_players = 60;
    s.reboot_interval_minutes = 240;
    // Puts the next reboot, the last one plus 240 minutes, 61 seconds from now. Minutes left are
    // rounded up, hence 00:02 below; exactly 30 minutes stay 00:30.
    s.reboot_last_at = now + 61'000 - 240 * 60'000;
    LiveTimes live{40, 12, true};
    auto v = server_overlay_values(s, live, "day", "night", now);
    EXPECT_EQ(v["server"], "Chernarus One");
    EXPECT_EQ(v["map"], "Chernarus");
    EXPECT_EQ(v["playercount"], "34/60");
    EXPECT_EQ(v["ping"], "40");
    EXPECT_EQ(v["query"], "12");
    // Only the key's presence is checked: a value that is there, even an empty one, is enough to
    // show the group around it.
    EXPECT_TRUE(v.contains("modupdate"));
    EXPECT_EQ(v["reboot"], "00:02");
    s.reboot_last_at = now + 30 * 60'000 - 240 * 60'000;
    EXPECT_EQ(server_overlay_values(s, {}, "d", "n", now)["reboot"], "00:30");

    db::OverlayStyle style;
    style.warn_minutes = 10;
    s.reboot_last_at = now + 630'000 - 240 * 60'000; // 10 min 30 s: 11 minutes left
    // The warning uses the same rounded minutes as the shown countdown. 10 min 30 s counts as 11,
    // above the limit of 10; 30 seconds later exactly 10 are left and it starts.
    EXPECT_FALSE(reboot_warning_active(style, s, now));
    EXPECT_TRUE(reboot_warning_active(style, s, now + 30'000));
    style.warn_colour = false;
    EXPECT_FALSE(reboot_warning_active(style, s, now + 30'000));

    const auto offline = offline_overlay_values("Hardcore", now);
    // An offline session has just two values, one of them the profile's name as "server", so
    // groups built on ping, players or the reboot vanish from its overlay.
    EXPECT_EQ(offline.size(), 2u);
    EXPECT_EQ(offline.at("server"), "Hardcore");
}

// A store with a group (1), a server in it (1), another server (2) and an
// offline profile (1).
class OverlayStore : public ::testing::Test {
protected:
    OverlayStore() {
        // Server 1 is in the group and server 2 in none, so the same global design can be reached
        // with and without a group in between.
        exec("INSERT INTO server_group (id, name, created_at) VALUES (1, 'Group', 0);"
             "INSERT INTO server (id, address, game_port, name, group_id, created_at) "
             "VALUES (1, 'a.example', 2302, 'One', 1, 0), (2, 'b.example', 2302, 'Two', NULL, 0);"
             "INSERT INTO offline_profile (id, name, created_at) VALUES (1, 'Offline', 0);");
    }
    // exec_sql answers with the error's text, and an empty one means success, so a broken
    // statement shows up in the failure message.
    void exec(std::string sql) { EXPECT_EQ(app::test::exec_sql(db, sql), ""); }
    // The column names the kind of owner: server_id, group_id or profile_id. A row with none of
    // them belongs to the global design.
    void items(const char* owner_column, std::int64_t id, const char* text) {
        exec(std::string("INSERT INTO overlay_item (") + owner_column +
             ", slot, template) VALUES (" + std::to_string(id) + ", 1, '" + text + "')");
    }
    // Gives only the first item's template, which is enough to tell whose design was chosen. It
    // hides the fixture function of the same name, so that one is called with its namespace.
    std::string design_of(std::vector<db::OverlayOwner> owners) {
        auto d = test::design_of(db, std::move(owners));
        return d.items.empty() ? "" : d.items.front().template_text;
    }

    // Declared before the service, because members are destroyed in reverse order: the store
    // closes before its folder is removed.
    db::test::TempDir dir;
    db::DatabaseService db = db::test::open_service(dir.path() / "client.db");
};

TEST_F(OverlayStore, ASessionTakesItsServersThenGroupsThenProfilesThenTheGlobalDesign) {
    SessionStart on_one;
    on_one.server = db::SavedServer{};
    on_one.server->id = 1;
    // The group comes from the saved server's own record, and makes the second owner after the
    // server itself.
    on_one.server->group_id = 1;
    const auto owners = session_owners(on_one);
    ASSERT_EQ(owners.size(), 2u);
    EXPECT_EQ(owners[1], db::OverlayOwner::group(1));

    const auto defaults = default_overlay_template()[0].template_text;
    // No layout is stored yet, so the built-in template answers. Each insert below adds a layout
    // that ranks above the one before, and the same list of owners must then give the new one.
    EXPECT_EQ(design_of(owners), defaults);
    exec("INSERT INTO overlay_item (slot, template) VALUES (1, 'global')");
    EXPECT_EQ(design_of(owners), "global");
    items("group_id", 1, "group");
    EXPECT_EQ(design_of(owners), "group");
    items("server_id", 1, "server");
    EXPECT_EQ(design_of(owners), "server");
    EXPECT_EQ(design_of({db::OverlayOwner::server(2)}), "global");
    items("profile_id", 1, "profile");
    EXPECT_EQ(design_of({db::OverlayOwner::profile(1)}), "profile");
    // The style is the global one, or the default.
    EXPECT_EQ(test::design_of(db, {}).style, default_overlay_style());
}

// The editor's window side, recording what the service posts.
struct RecordingOverlayWindow final : OverlayWindow {
    int starts = 0;
    // Views are kept in the order they arrive: the last is what the window would show now, and the
    // count tells whether a command posted one at all.
    std::vector<EditorView> editors;
    std::vector<EditorPreview> previews;
    std::vector<bool> flashes;
    int sessions_ended = 0;
    void started() override { ++starts; }
    void editor(EditorView v) override { editors.push_back(std::move(v)); }
    void preview(EditorPreview p) override { previews.push_back(std::move(p)); }
    void layout_counts(LayoutCounts) override {}
    void flash(bool on) override { flashes.push_back(on); }
    void session_ended() override { ++sessions_ended; }
};

class OverlayEditor : public OverlayStore {
protected:
    OverlayEditor() {
        OverlayStateInit init;
        // Posts wait in the queue until apply() runs them, so the recording window is called on
        // the test's own thread.
        init.window = OverlayPosts(queue, window, nullptr);
        // The service's tasks send their results into this channel, and apply() takes them out and
        // dispatches them, as an owner's loop would.
        init.own_sender = channel.first;
        init.executor = runtime.executor();
        // A fixed time keeps the values in the previews from depending on when the test runs.
        init.wall_clock = [] { return std::int64_t{1'750'000'000'000}; };
        init.flash_time = 10ms;
        state = make_overlay_state(std::move(init));
    }
    // The store's reader threads answer on the runtime's executor: they end
    // before the runtime does, or a late answer wakes a pool that has gone.
    ~OverlayEditor() override {
        db = db::DatabaseService();
        db::wait_for_database_threads(10s);
    }
    // Applies `c`, then the `results` its tasks send back (and theirs).
    void apply(OverlayCommand c, int results = 0) {
        // `results` must be the exact number of answers the command leads to. With too few, an
        // answer stays in the channel and reaches the state during a later command; with too many,
        // the loop waits its full 20 seconds and the check fails. The state is changed on this
        // thread alone, since the tasks only send.
        overlay_dispatch(state, std::move(c));
        const auto deadline = std::chrono::steady_clock::now() + 20s;
        while (results > 0 && std::chrono::steady_clock::now() < deadline) {
            if (auto r = channel.second.try_receive()) {
                overlay_dispatch(state, std::move(*r));
                --results;
            } else {
                std::this_thread::sleep_for(1ms);
            }
        }
        EXPECT_EQ(results, 0) << "a task didn't answer";
        // Runs the held posts last, so the window's lists are up to date when apply() returns.
        queue->run_pending();
    }
    const EditorView& shown() {
        EXPECT_FALSE(window->editors.empty());
        return window->editors.back();
    }

    // First among these members, so it is destroyed after the channel, queue, window and state.
    // The store belongs to the base class and would outlive it, which is why the destructor
    // empties that one by hand.
    rt::Runtime runtime{2};
    std::pair<rt::Sender<OverlayCommand>, rt::Receiver<OverlayCommand>> channel =
        rt::channel<OverlayCommand>();
    std::shared_ptr<HeldPostQueue> queue = std::make_shared<HeldPostQueue>();
    std::shared_ptr<RecordingOverlayWindow> window = std::make_shared<RecordingOverlayWindow>();
    OverlayState state;
};

TEST_F(OverlayEditor, EditsAreClampedCheckedAndPostedWhole) {
    using namespace overlay_cmd;
    // Two answers follow the start. With no layout stored, the editor then shows the default
    // design's one item, unchanged.
    apply(Start{db, 5}, 2);
    EXPECT_EQ(window->starts, 1);
    EXPECT_EQ(state.scopes.size(), 5u); // everywhere, the group, two servers, the profile
    EXPECT_EQ(shown().items.size(), 1u);
    EXPECT_FALSE(shown().dirty);

    struct Case {
        OverlayCommand command;
        std::function<bool(const OverlayState&)> holds;
        const char* what;
    };
    // The cases share one state and run in order, so later ones build on what earlier ones left;
    // moving or removing one can change the numbers expected after it.
    std::vector<Case> cases;
    // The first number picks the colour: 1 text, 2 background, 3 warning. Spaces and extra # signs
    // are removed and the digits put in capitals. The two bad values that follow leave the old
    // colour in place.
    cases.push_back({SetColour{1, "  ##ff3b30 "},
                     [](auto& s) { return s.style.text_colour == "#FF3B30"; }, "colour"});
    cases.push_back({SetColour{2, "#FF3B3"}, [](auto& s) { return s.style.bg_colour == "#000000"; },
                     "short colour"});
    cases.push_back({SetColour{3, "#GG0000"},
                     [](auto& s) { return s.style.warn_colour_hex == "#FF3B30"; }, "not hex"});
    // Numbers outside the range move to its nearest end: 40 becomes 26. The text's opacity stops
    // at 0.1 so it can't vanish, while the background may reach 0.
    cases.push_back({SetFontSize{40}, [](auto& s) { return s.style.font_size == 26.0; }, "font"});
    cases.push_back(
        {SetTextOpacity{0}, [](auto& s) { return s.style.text_opacity == 0.1; }, "text opacity"});
    cases.push_back(
        {SetBgOpacity{0}, [](auto& s) { return s.style.bg_opacity == 0.0; }, "bg opacity"});
    cases.push_back(
        {SetWarnMinutes{0}, [](auto& s) { return s.style.warn_minutes == 1; }, "minutes"});
    // Anchors run from 0 to 8, so 12 becomes 8.
    cases.push_back({SetAnchor{12}, [](auto& s) { return s.items[0].anchor == 8; }, "anchor"});
    // At anchor 8 the offsets count back from the far edges, so a drag of 5, 5 shrinks 10, 40 to
    // 5, 35. At anchor 0 they count from the near edges, and the same drag further down brings
    // them back to 10, 40.
    cases.push_back({DragItem{0, 5, 5},
                     [](auto& s) { return s.items[0].offset_x == 5 && s.items[0].offset_y == 35; },
                     "drag at 8"});
    cases.push_back({SetAnchor{0}, [](auto& s) { return s.items[0].anchor == 0; }, "anchor 0"});
    cases.push_back({DragItem{0, 5, 5},
                     [](auto& s) { return s.items[0].offset_x == 10 && s.items[0].offset_y == 40; },
                     "drag at 0"});
    cases.push_back({ChooseScope{99}, [](auto& s) { return s.scope == db::OverlayOwner::global(); },
                     "scope past the list"});
    // "{a}" takes bytes 0 to 2 and é bytes 3 and 4, so position 4 in the next case falls inside
    // the character and moves back to 3.
    cases.push_back({SetText{"{a}\xC3\xA9{b}"},
                     [](auto& s) { return s.items[0].template_text == "{a}\xC3\xA9{b}"; }, "text"});
    // Inside the two bytes of é: the field goes before the character.
    cases.push_back({InsertField{"{ping}", 4},
                     [](auto& s) { return s.items[0].template_text == "{a}{ping}\xC3\xA9{b}"; },
                     "insert"});
    cases.push_back({InsertField{"!", 999},
                     [](auto& s) { return s.items[0].template_text.back() == '!'; },
                     "insert past the end"});
    for (auto& c : cases) {
        apply(std::move(c.command));
        EXPECT_TRUE(c.holds(state)) << c.what;
    }
    EXPECT_TRUE(shown().dirty);
    // The text is now "{a}{ping}é{b}!": ping is a known field, so only a and b are named.
    EXPECT_EQ(shown().problems, "a, b");
    EXPECT_EQ(shown().font_size, 26);
    EXPECT_EQ(shown().text_opacity_percent, 10);

    // Typing posts only the previews.
    const auto editors = window->editors.size();
    apply(SetText{"{server}"});
    EXPECT_EQ(window->editors.size(), editors);
    ASSERT_FALSE(window->previews.empty());
    EXPECT_TRUE(window->previews.back().problems.empty());

    // Up to four items; a fifth changes nothing and leaves the design as it was.
    apply(Reset{});
    apply(Save{}, 2);
    EXPECT_FALSE(state.dirty);
    // Reset left one item, so three more reach the limit of four. The newest is selected, at index
    // 3.
    for (int i = 0; i < 3; ++i)
        apply(AddItem{});
    EXPECT_EQ(shown().items.size(), 4u);
    EXPECT_EQ(shown().selected_item, 3);
    // Saving first clears the dirty mark, so the refused fifth item can be seen not to set it
    // again.
    apply(Save{}, 2);
    EXPECT_FALSE(state.dirty);
    apply(AddItem{});
    EXPECT_EQ(shown().items.size(), 4u);
    EXPECT_FALSE(shown().dirty);

    // Past the list: a preview without a server, which knows the local time.
    apply(SetPreviewServer{9});
    EXPECT_EQ(shown().items[1].template_text, "{localtime}");
    // The time depends on the machine's time zone, so only the length of "HH:MM" is checked.
    EXPECT_EQ(shown().items[1].preview.size(), 5u);
}

TEST_F(OverlayEditor, OpenEditorUseGlobalAndSavingAGroupThatInherits) {
    using namespace overlay_cmd;
    apply(Start{db, std::nullopt}, 2);
    items("group_id", 1, "group text");
    // 7 names no kind of owner, so the editor opens on the global design. With 1 as the kind
    // below, the same id opens group 1.
    apply(OpenEditor{7, 1}, 2);
    EXPECT_EQ(state.scope, db::OverlayOwner::global());
    apply(Back{});
    apply(OpenEditor{1, 1}, 2);
    EXPECT_EQ(state.origin, 0);
    EXPECT_TRUE(shown().has_own);
    EXPECT_EQ(shown().items[0].template_text, "group text");
    EXPECT_EQ(shown().scope_index, 1);
    // Saving right after UseGlobal drops the group's own layout.
    overlay_dispatch(state, UseGlobal{});
    // Save before the global design arrives: the group's text goes.
    apply(Save{}, 3);
    // The three answers are one for UseGlobal, which was dispatched without waiting, and two for
    // the save. An empty list also proves that the read worked, since owner_items gives one item
    // when it fails.
    EXPECT_TRUE(test::owner_items(db, db::OverlayOwner::group(1)).empty());

    // The flash goes on at once; the one answer, sent after the 10 ms set in the fixture, turns it
    // off.
    apply(TestFlash{}, 1);
    EXPECT_EQ(window->flashes, (std::vector<bool>{true, false}));
}

} // namespace
} // namespace tarnik::app::overlay
