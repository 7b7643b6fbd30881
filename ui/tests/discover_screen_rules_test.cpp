// The Discover screen's rules as tables of cases: the breakpoints with the
// rail counted in, the list area's pieces and geometry, the card grid, the
// count, the keys, the filter summary, the row, edit and administrator
// entries, the cells' words, the name's room and the notice's words.

#include "ui/bridge/discover_bridge.hpp"
#include "ui/discover/discover_screen_rules.hpp"

#include <Qt>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace tarnik::ui;

namespace {

// Checks the rule functions behind the Discover screen without loading a window or QML. The layout
// tests start from a fetched list of 20 rows beside a 176 px rail, change a fact or two, and
// compare the view the rule returns. Several tests carry one record through many steps, so a later
// check depends on the facts that earlier steps left set. One test goes through DiscoverBridge
// instead, to see that its posts rebuild the menus. The expected words are the English ones.
DiscoverScreenFacts listed(double width, double height = 800, double rail = 176) {
    DiscoverScreenFacts f;
    f.width = width;
    f.height = height;
    f.rail_width = rail;
    f.fetch_status = DiscoverFetchStatus::Listed;
    f.row_count = 20;
    f.listing_count = 20;
    return f;
}

// Varies the figures that the cells put into words and fixes the map and the 12 mods, so the
// detail line has known text. A player count or ping of -1 means the figure isn't known.
DiscoverRow row_of(DiscoverAnswer answer, int players, int max_players, int queue, int ping) {
    DiscoverRowView v;
    v.answer = answer;
    v.players = players;
    v.max_players = max_players;
    v.queue = queue;
    v.ping = ping;
    v.map = "chernarusplus";
    v.mod_count = 12;
    return DiscoverRow(v);
}

// Folds an entry's availability and hint into its label, so one comparison covers the order, the
// words and the reason an entry is off. The hint of an available entry is left out and so isn't
// checked.
std::vector<std::string> labels(const std::vector<RowActionView>& entries) {
    std::vector<std::string> out;
    for (const auto& e : entries)
        out.push_back(e.label + (e.available ? "" : " (" + e.hint + ")"));
    return out;
}

} // namespace

// The sum of the screen's width and the rail's must exceed 1100, 1300 and 1500. With a 176 px
// rail, 924 makes exactly 1100 and isn't wide, while 925 makes 1101 and is; with a 40 px rail the
// same step lies between 1060 and 1061.
TEST(DiscoverScreenRules, BreakpointsCountTheRailAndAreStrict) {
    struct Case {
        double width;
        double rail;
        bool wide, wider, widest;
    };
    for (const Case& c : {Case{924, 176, false, false, false}, Case{925, 176, true, false, false},
                          Case{1060, 40, false, false, false}, Case{1061, 40, true, false, false},
                          Case{1124, 176, true, false, false}, Case{1125, 176, true, true, false},
                          Case{1260, 40, true, false, false}, Case{1261, 40, true, true, false},
                          Case{1324, 176, true, true, false}, Case{1325, 176, true, true, true},
                          Case{1460, 40, true, true, false}, Case{1461, 40, true, true, true}}) {
        const auto v = discover_screen_view(listed(c.width, 800, c.rail));
        EXPECT_EQ(v.wide, c.wide) << c.width << " + " << c.rail;
        EXPECT_EQ(v.wider, c.wider) << c.width << " + " << c.rail;
        EXPECT_EQ(v.widest, c.widest) << c.width << " + " << c.rail;
        // The administrator's buttons keep their labels only in the widest.
        auto admin = listed(c.width, 800, c.rail);
        admin.admin_mode = true;
        // Outside administrator mode the labels come with the first breakpoint. At 1125 beside a
        // 176 px rail they show, and turning administrator mode on takes them away until the width
        // reaches 1325.
        EXPECT_EQ(v.toolbar_labels, c.wide) << c.width << " + " << c.rail;
        EXPECT_EQ(discover_screen_view(admin).toolbar_labels, c.widest)
            << c.width << " + " << c.rail;
    }
}

// One record runs through the whole first half: the selection made here still holds when the
// window narrows. 1104 + 176 = 1280 is wide but not widest, hence the 340 px panel and a list of
// 764 px.
TEST(DiscoverScreenRules, TheListAreaHoldsOnePieceAndTheDetailsStandBesideOrOver) {
    // Wide, selected: the side panel takes 340 px (360 above 1500).
    auto f = listed(1104);
    f.has_selection = true;
    auto v = discover_screen_view(f);
    EXPECT_TRUE(v.list_view);
    EXPECT_TRUE(v.side_panel);
    EXPECT_FALSE(v.drawer);
    EXPECT_DOUBLE_EQ(v.list_width, 1104 - 340);
    f.width = 1500;
    v = discover_screen_view(f);
    EXPECT_DOUBLE_EQ(v.side_width, 360);
    EXPECT_DOUBLE_EQ(v.list_width, 1500 - 360);

    // Narrow: the drawer only while details_open, and never with no rows.
    f.width = 800;
    // 800 + 176 = 976 is below the first breakpoint, so the selection alone opens nothing here,
    // though it was enough for the side panel.
    EXPECT_FALSE(discover_screen_view(f).drawer) << "details_open is the screen's";
    f.details_open = true;
    v = discover_screen_view(f);
    EXPECT_TRUE(v.drawer);
    EXPECT_FALSE(v.side_panel);
    // The drawer lies over the list and takes no width from it, unlike the side panel.
    EXPECT_DOUBLE_EQ(v.list_width, 800);
    f.has_selection = false;
    EXPECT_FALSE(discover_screen_view(f).drawer) << "details_open outlives the selection";
    f.has_selection = true;
    // A fetched list without rows still counts as listed. The state panel replaces the list, but
    // the second toolbar row stays, so the top is 84 px high and not the 44 px of a list that was
    // never fetched.
    f.row_count = 0;
    v = discover_screen_view(f);
    EXPECT_TRUE(v.state_panel);
    EXPECT_FALSE(v.list_view);
    EXPECT_FALSE(v.drawer);
    EXPECT_TRUE(v.listed) << "the second toolbar row stays";
    EXPECT_DOUBLE_EQ(v.top_height, 84);

    // Cards, the other states, the notice's strip.
    f = listed(1280);
    f.cards = true;
    v = discover_screen_view(f);
    EXPECT_TRUE(v.card_view);
    EXPECT_FALSE(v.list_view);
    for (auto status : {DiscoverFetchStatus::NotFetched, DiscoverFetchStatus::Stopped,
                        DiscoverFetchStatus::Unavailable}) {
        f.fetch_status = status;
        // Being unreachable isn't enough for the notice: it speaks about a list on screen, and
        // none of these three states has one.
        f.unreachable = true;
        v = discover_screen_view(f);
        EXPECT_TRUE(v.state_panel);
        EXPECT_FALSE(v.card_view || v.list_view || v.notice || v.listed);
        EXPECT_DOUBLE_EQ(v.top_height, 44);
        EXPECT_EQ(v.count_text, QString()) << "no count without a list";
    }
    f.fetch_status = DiscoverFetchStatus::Listed;
    // The record is still marked unreachable, so going back to Listed brings the notice. Its 52 px
    // strip pushes the list down to 136, and with 24 px kept below the list, 800 - 136 - 24 = 640
    // px remain.
    v = discover_screen_view(f);
    EXPECT_TRUE(v.notice);
    EXPECT_DOUBLE_EQ(v.list_y, 84 + 52);
    EXPECT_DOUBLE_EQ(v.list_height, 800 - 84 - 52 - 24);

    // The details' short layout follows the height.
    EXPECT_TRUE(discover_screen_view(listed(800, 720)).compact);
    EXPECT_FALSE(discover_screen_view(listed(800, 721)).compact);
}

// A card is at least 300 px wide, with 16 px margins at the sides and 12 px between cards. At 644
// two columns get (644 - 32 - 12) / 2 = 300 each; at 643 they would get 299.5, so one column takes
// the whole 611.
TEST(DiscoverScreenRules, CardColumnsFollowTheListWidth) {
    struct Case {
        double list_width;
        int columns;
    };
    // A list of 200 px has no room for a card of the least width, yet keeps one column, 168 px
    // wide, so the division by the column count never meets zero.
    for (const Case& c : {Case{200, 1}, Case{331, 1}, Case{643, 1}, Case{644, 2}, Case{956, 3}}) {
        // Nothing is selected, so no side panel takes room and the screen's width is also the
        // list's.
        auto f = listed(c.list_width);
        f.cards = true;
        const auto v = discover_screen_view(f);
        EXPECT_EQ(v.card_columns, c.columns) << c.list_width;
        EXPECT_DOUBLE_EQ(v.card_width, (c.list_width - 32 - 12 * (c.columns - 1)) / c.columns)
            << c.list_width;
    }
}

TEST(DiscoverScreenRules, TheCountSaysHowManyAreListedAndShown) {
    auto f = listed(1280);
    f.row_count = 7;
    f.listing_count = 20;
    // The narrowed flag picks the wording, not a comparison of the two counts: 7 rows of 20 still
    // read as 20 listed until the flag is set.
    EXPECT_EQ(discover_screen_view(f).count_text, QStringLiteral("20 listed")) << "not narrowed";
    f.narrowed = true;
    EXPECT_EQ(discover_screen_view(f).count_text, QStringLiteral("7 of 20 shown"));
    f.row_count = 20;
    EXPECT_EQ(discover_screen_view(f).count_text, QStringLiteral("20 of 20 shown"))
        << "a filter that hides nothing still narrows";
}

TEST(DiscoverScreenRules, KeysInTheOrderTheScreenTriesThem) {
    using K = DiscoverKey;
    const auto ctrl = static_cast<int>(Qt::ControlModifier);
    // The fields are the open menu, whether the details are open, whether a listing is selected,
    // and the fetch status. With everything set at once, a key's result shows which rule wins; F5
    // and Ctrl+C act even while a menu is open.
    const DiscoverKeyState everything{DiscoverMenu::Sort, true, true, DiscoverFetchStatus::Listed};
    struct Case {
        int key;
        int modifiers;
        DiscoverKeyState state;
        K want;
        const char* what;
    };
    const Case cases[] = {
        {Qt::Key_Escape, 0, everything, K::CloseMenu, "the menu first"},
        {Qt::Key_Escape,
         0,
         {DiscoverMenu::None, true, true, DiscoverFetchStatus::Listed},
         K::CloseDetails,
         "then the details"},
        {Qt::Key_Escape,
         0,
         {DiscoverMenu::None, false, true, DiscoverFetchStatus::Listed},
         K::ClearSelection,
         "then the selection"},
        {Qt::Key_Escape,
         0,
         {DiscoverMenu::None, false, false, DiscoverFetchStatus::Listed},
         K::Unhandled,
         "a list and nothing open: the window's"},
        {Qt::Key_Escape,
         0,
         {DiscoverMenu::None, false, false, DiscoverFetchStatus::NotFetched},
         K::CancelFetch,
         "the first fetch stops"},
        {Qt::Key_F5, 0, everything, K::Refresh, "F5"},
        {Qt::Key_F, ctrl, everything, K::FocusSearch, "Ctrl+F"},
        {Qt::Key_F, 0, everything, K::Unhandled, "F alone"},
        {Qt::Key_C, ctrl, everything, K::CopyAddress, "Ctrl+C with a selection"},
        {Qt::Key_C, ctrl | static_cast<int>(Qt::ShiftModifier), everything, K::CopyAddress,
         "Ctrl+Shift+C"},
        {Qt::Key_C,
         ctrl,
         {DiscoverMenu::None, false, false, DiscoverFetchStatus::Listed},
         K::Unhandled,
         "Ctrl+C without one"},
        {Qt::Key_Up, 0, {}, K::SelectionUp, "Up without a selection"},
        {Qt::Key_Down, 0, {}, K::SelectionDown, "Down"},
        {Qt::Key_Return, 0, everything, K::Activate, "Return with a selection"},
        {Qt::Key_Enter, 0, everything, K::Activate, "the keypad's Enter"},
        {Qt::Key_Return, 0, {}, K::Unhandled, "Return without one"},
        {Qt::Key_A, 0, everything, K::Unhandled, "any other key"},
    };
    // The whole modifier mask is passed on, so the Ctrl+Shift+C case shows that an extra modifier
    // doesn't stop a shortcut.
    for (const Case& c : cases)
        EXPECT_EQ(discover_key_action(c.key, c.modifiers, c.state), c.want) << c.what;
}

// Two or more filters give just their number, and a single one names itself. The same text labels
// the button that clears the filters.
TEST(DiscoverScreenRules, FilterSummaryTakesTheFirstRuleThatHolds) {
    struct Case {
        DiscoverFilterFacts f;
        const char* want;
    };
    // Starts from default facts, in which no filter is on, and lets the case set what it needs, so
    // a case can't inherit a filter from the one before it.
    auto with = [](auto set) {
        DiscoverFilterFacts f;
        set(f);
        return f;
    };
    // The last cases are the edges: no filter gives an empty text, a negative ping limit doesn't
    // count as a filter, and a group whose name holds braces comes out as it is, not taken for a
    // placeholder.
    const Case cases[] = {
        {with([](auto& f) {
             f.hide_full = true;
             f.max_ping = 80;
         }),
         "2 filters"},
        {with([](auto& f) { f.language = QStringLiteral("Deutsch"); }), "Language: Deutsch"},
        {with([](auto& f) { f.list = QStringLiteral("Favs"); }), "List: Favs"},
        {with([](auto& f) { f.group = QStringLiteral("Demo Network"); }), "Group: Demo Network"},
        {with([](auto& f) { f.map = QStringLiteral("enoch"); }), "Map: enoch"},
        {with([](auto& f) { f.max_ping = 150; }), "Ping under 150 ms"},
        {with([](auto& f) { f.hide_full = true; }), "Hide full"},
        {with([](auto& f) { f.hide_passworded = true; }), "Hide password-protected"},
        {with([](auto& f) { f.hide_down = true; }), "Hide servers not answering"},
        {with([](auto& f) { f.ai_only = true; }), "AI encounters"},
        {with([](auto& f) { f.mine_only = true; }), "My listings"},
        {with([](auto&) {}), ""},
        {with([](auto& f) { f.max_ping = -5; }), ""},
        {with([](auto& f) { f.group = QStringLiteral("{} filters"); }), "Group: {} filters"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(discover_filter_summary(c.f), QString::fromUtf8(c.want)) << c.want;
    // Four texts, the ping limit and five switches make the ten. A new filter that the count
    // leaves out would also be missing from the summary's number, so it belongs here too.
    auto all = with([](auto& f) {
        f.language = f.list = f.group = f.map = QStringLiteral("x");
        f.max_ping = 1;
        f.hide_full = f.hide_passworded = f.hide_down = f.ai_only = f.mine_only = true;
    });
    EXPECT_EQ(discover_active_filter_count(all), 10);
}

// An entry that can't be used stays in its place, switched off with a reason, so the menu keeps
// its order for every listing.
TEST(DiscoverScreenRules, RowAndAdministratorEntriesFollowTheListing) {
    EXPECT_EQ(
        labels(discover_row_entries(false, false, false)),
        (std::vector<std::string>{"Add to my servers", "Open in Servers (not in your servers)",
                                  "Copy address", "View mods", "Website (no website set)",
                                  "Discord (no Discord set)", "Add to a list", "Report listing"}));
    const auto saved = discover_row_entries(true, true, true);
    EXPECT_EQ(labels(saved),
              (std::vector<std::string>{"Launch", "Open in Servers", "Copy address", "View mods",
                                        "Website", "Discord", "Add to a list", "Report listing"}));
    EXPECT_EQ(saved[0].icon, "play");
    // The first argument alone turns Add to my servers into Launch; the icon changes with the
    // label while the action number stays 0.
    EXPECT_EQ(discover_row_entries(false, true, true)[0].icon, "plus");
    EXPECT_EQ(saved[0].shortcut, "Enter");
    EXPECT_EQ(saved[2].shortcut, "Ctrl+C");
    // The window sends an entry's action number as the listing action, so moving an entry without
    // its number would run another one's command.
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(saved[static_cast<std::size_t>(i)].action, i) << "the index is the contract";
    EXPECT_EQ(discover_edit_entry().action, static_cast<int>(DiscoverListingAction::Edit));

    // The first argument is the directory's host, which the hint about changing an owner quotes.
    // The second says whether it is known who listed the server, which is what makes Blacklist
    // creator available.
    const auto admin = discover_admin_entries(QStringLiteral("127.0.0.1"), false);
    EXPECT_EQ(
        labels(admin),
        (std::vector<std::string>{
            "Set group", "Change owner (127.0.0.1 can't change an owner yet)", "Blacklist address",
            "Blacklist creator (who listed it isn't known)", "Delete listing"}));
    EXPECT_TRUE(discover_admin_entries({}, true)[3].available);
    EXPECT_FALSE(admin[0].danger);
    for (std::size_t i : {2u, 3u, 4u})
        EXPECT_TRUE(admin[i].danger) << i;
}

// A fresh bridge already has the full row and administrator menus, so they can be bound before any
// listing is selected; just the edit entry has to wait for one.
TEST(DiscoverScreenRules, TheBridgeRebuildsTheMenusFromEachSelectedListing) {
    DiscoverBridge bridge;
    EXPECT_EQ(bridge.row_menu().count(), 8);
    EXPECT_EQ(bridge.edit_entry().count(), 0) << "nothing to edit before a selection";
    EXPECT_EQ(bridge.admin_menu().count(), 5);
    DiscoverListingView l;
    l.saved = true;
    l.can_edit = true;
    l.has_website = true;
    bridge.post_selected_listing(DiscoverListing(l));
    // The host comes after the listing, so its hint proves that this post rebuilds the
    // administrator menu as well.
    bridge.post_directory_host(QStringLiteral("directory.example"));
    EXPECT_EQ(bridge.row_menu().records()[0].label, "Launch");
    EXPECT_TRUE(bridge.row_menu().records()[4].available);
    EXPECT_EQ(bridge.edit_entry().count(), 1);
    EXPECT_EQ(bridge.admin_menu().records()[1].hint, "directory.example can't change an owner yet");
    // The edit entry must go again when the next listing can't be edited, or the menu would offer
    // the last listing's right.
    l.can_edit = false;
    bridge.post_selected_listing(DiscoverListing(l));
    EXPECT_EQ(bridge.edit_entry().count(), 0);
}

TEST(DiscoverScreenRules, CellsWordTheFiguresAndTheDetailLine) {
    using A = DiscoverAnswer;
    struct Case {
        DiscoverRow row;
        const char* players;
        const char* queue;
        bool full;
        const char* ping;
        bool ping_known;
    };
    // The players show for an answering server alone: one that doesn't respond hides its 12
    // players and its queue of 3. A full server with a queue shows the queue and isn't marked
    // full, 0 of 0 isn't full either, and a ping of 0 is a real figure.
    const Case cases[] = {
        {row_of(A::Checking, -1, 60, 0, -1), "\u2013", "", false, "checking", false},
        {row_of(A::Online, 12, 60, 0, -1), "12 / 60", "", false, "no ping", false},
        {row_of(A::NotResponding, 12, 60, 3, -1), "\u2013", "", false, "no ping", false},
        {row_of(A::Online, 60, 60, 0, 0), "60 / 60", "", true, "0 ms", true},
        {row_of(A::Online, 60, 60, 3, 34), "60 / 60", "+3 in queue", false, "34 ms", true},
        {row_of(A::Online, 0, 0, 0, 34), "0 / 0", "", false, "34 ms", true},
    };
    for (const Case& c : cases) {
        for (bool card : {false, true}) {
            const auto cells = discover_cells(c.row, true, card);
            EXPECT_EQ(cells.players, QString::fromUtf8(c.players)) << c.players;
            EXPECT_EQ(cells.ping, QString::fromUtf8(c.ping)) << c.players;
            EXPECT_EQ(cells.ping_known, c.ping_known) << c.players;
            // The queue and the full mark are compared for the table row and not for the card.
            if (!card) {
                EXPECT_EQ(cells.queue, QString::fromUtf8(c.queue)) << c.players;
                EXPECT_EQ(cells.full, c.full) << c.players;
            }
        }
    }

    // The second argument says whether the map and mods have columns of their own. Where they
    // don't, the detail line carries them after the listing's own detail; a card puts the map
    // first and leaves the mods out.
    auto row = row_of(A::Online, 1, 60, 0, 20);
    EXPECT_EQ(discover_cells(row, true, false).detail, QString()) << "map and mods have columns";
    row.detail = QStringLiteral("English");
    EXPECT_EQ(discover_cells(row, true, false).detail, QStringLiteral(" · English"));
    EXPECT_EQ(discover_cells(row, false, false).detail,
              QStringLiteral(" · English · chernarusplus · 12 mods"));
    row.mod_count = 1;
    row.detail.clear();
    EXPECT_EQ(discover_cells(row, false, false).detail, QStringLiteral(" · chernarusplus · 1 mod"));
    EXPECT_EQ(discover_cells(row, true, true).detail, QStringLiteral(" · chernarusplus"));
    row.map.clear();
    row.detail = QStringLiteral("English");
    EXPECT_EQ(discover_cells(row, true, true).detail, QStringLiteral(" ·  · English"));
    EXPECT_EQ(discover_cells(row, true, true).wiped, QStringLiteral("Wiped not set"));
    EXPECT_EQ(discover_cells(row, true, false).reboot, QStringLiteral("not set"));
}

TEST(DiscoverScreenRules, NameRoomOneLineAndTheNoticeWords) {
    // The three marks together take 101 px, so 200 leaves 99. From 120 just 19 would remain, and
    // the least room of 40 applies instead.
    EXPECT_DOUBLE_EQ(discover_name_room(200, true, true, true), 99);
    EXPECT_DOUBLE_EQ(discover_name_room(120, true, true, true), 40);
    EXPECT_DOUBLE_EQ(discover_name_room(200, false, false, false), 200);

    // A run of breaks and tabs becomes one space, and the Unicode line separator counts as a break
    // too.
    EXPECT_EQ(discover_one_line(QStringLiteral("a\nb\r\n\tc\u2028d")), QStringLiteral("a b c d"));
    EXPECT_EQ(discover_one_line(QStringLiteral("plain {}")), QStringLiteral("plain {}"));

    EXPECT_EQ(discover_notice_text(720, false, QStringLiteral("127.0.0.1")),
              QStringLiteral("Discover can't be reached. This is the list from 12 min ago; "
                             "players and ping are still live."));
    // An age of -1 is unknown and must not reach the words as a number. In the check before it,
    // 720 s read as 12 min.
    EXPECT_FALSE(discover_notice_text(-1, false, {}).contains(QStringLiteral("-1")));
    // A running fetch replaces the whole sentence, so the same age of 720 s no longer shows.
    EXPECT_EQ(discover_notice_text(720, true, QStringLiteral("127.0.0.1")),
              QStringLiteral("Fetching the list from 127.0.0.1\u2026"));
}
