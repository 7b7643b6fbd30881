// The Discover popups and the server lists and sign-in panels: their rules
// as tables, then each of them in the real main window, fed through the
// globals' posts, with the callbacks written down.

#include "recorded_actions.hpp"
#include "shell_support.hpp"

#include "ui/bridge/discover_bridge.hpp"
#include "ui/bridge/discover_panels_bridge.hpp"
#include "ui/discover/discover_menu_rules.hpp"
#include "ui/discover/discover_panel_rules.hpp"
#include "ui/discover/discover_screen_rules.hpp"
#include "ui/tests/list_rows.hpp"

#include <QQmlProperty>
#include <QTest>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace tarnik::ui;

namespace {

// ---- Rules ----

TEST(DiscoverMenuRules, APopupStandsAtItsAnchorInsideTheWindow) {
    // The fallback counts only when the anchor is negative; the result then stays 4 px inside both
    // edges. With a 1000 px window and a 300 px popup the furthest left edge is 1000 - 300 - 4 =
    // 696, so an anchor of 900 becomes 696 and one of 100 stays. The left margin wins when both
    // can't hold: 300 - 300 - 4 is -4, which becomes 4.
    struct Case {
        double anchor_x, fallback_x, window, width, x;
    };
    const Case cases[] = {
        {100, 500, 1000, 300, 100}, // at the anchor
        {900, 500, 1000, 300, 696}, // 4 px inside the right edge
        {-1, 500, 1000, 300, 500},  // no anchor: the screen's fallback
        {-1, 900, 1000, 220, 776},  // the fallback is kept inside too
        {100, 500, 300, 300, 4},    // a window narrower than the popup
        {0, 0, 0, 260, 4},          // a window not laid out yet
        {250, 500, 300, 250, 46},   {20, 500, 300, 220, 20},
    };
    for (const Case& c : cases)
        EXPECT_EQ(discover_menu_x(c.anchor_x, c.fallback_x, c.window, c.width), c.x)
            << c.anchor_x << " " << c.window << " " << c.width;
    // The first argument is the x anchor, and its sign alone chooses between the two heights: 10
    // takes the anchor's 80, -1 takes the fallback's 300. No window height goes in, so this
    // function can't keep a popup above the bottom edge; the row menu's test checks that on the
    // laid-out panel.
    EXPECT_EQ(discover_menu_y(10, 80, 300), 80);
    EXPECT_EQ(discover_menu_y(-1, 80, 300), 300);
}

// The texts and the indexes treat odd input differently. A ping of -5 still reads "Any", but a
// ping of -1 has the index -1 and marks no row, as does 120, which reads as a normal limit but
// isn't offered.
TEST(DiscoverMenuRules, Words) {
    EXPECT_EQ(discover_ping_text(0), u"Any"_qs);
    EXPECT_EQ(discover_ping_text(-5), u"Any"_qs);
    EXPECT_EQ(discover_ping_text(150), u"150 ms"_qs);
    EXPECT_EQ(discover_choice_text(QString()), u"Any"_qs);
    EXPECT_EQ(discover_choice_text(u"Deutsch"_qs), u"Deutsch"_qs);
    // Row 0 is "Any", so an option's row is its place in the list plus one: "English" stands at 1
    // in the list and at row 2 in the menu. A chosen text that the options don't hold gives -1,
    // which must stay apart from 0, or a filter still in force would look like "Any".
    const QStringList options{u"Deutsch"_qs, u"English"_qs};
    EXPECT_EQ(discover_choice_index(options, QString()), 0);
    EXPECT_EQ(discover_choice_index(options, u"English"_qs), 2);
    EXPECT_EQ(discover_choice_index(options, u"english"_qs), -1) << "exact text only";
    EXPECT_EQ(discover_choice_index({}, u"Gone"_qs), -1);
    EXPECT_EQ(discover_ping_index(0), 0);
    EXPECT_EQ(discover_ping_index(150), 3);
    EXPECT_EQ(discover_ping_index(120), -1);
    EXPECT_EQ(discover_ping_index(-1), -1);
    EXPECT_EQ(discover_shown_count(12, 340), u"12 of 340"_qs);
    EXPECT_EQ(discover_shown_count(0, 0), u"0 of 0"_qs);
    EXPECT_EQ(discover_filter_title(DiscoverTextFilter::Group), u"Group"_qs);
    // Nine entries are asked about, the eight common ones and the edit entry at 8. A rule here
    // means a separating line above that entry, so 6 and 7 each stand in a group of their own
    // start.
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(discover_rule_before_entry(i), i == 2 || i == 4 || i == 6 || i == 7) << i;
    EXPECT_EQ(discover_yours_heading(false, u"Ann"_qs), u"Your listings"_qs);
    // The braces are part of the name. They must come out as typed, so a name may not be used as a
    // format pattern or have its "{}" filled in; the list heading below keeps the same rule for a
    // server's name.
    EXPECT_EQ(discover_yours_heading(true, u"A {} b"_qs),
              QString::fromUtf8("Your listings \xC2\xB7 signed in as A {} b"));
    EXPECT_EQ(discover_add_list_heading(u"{}"_qs), u"Add {} to"_qs);
    EXPECT_EQ(discover_add_list_count(0), u"0 servers"_qs);
    EXPECT_EQ(discover_add_list_count(1), u"1 server"_qs);
    EXPECT_EQ(discover_add_list_count(2), u"2 servers"_qs);
}

// The parts are joined by a middle dot, and an empty alias or owner takes its separator along with
// it, so a list with neither is just "1 server". The count is shown even when it is 0.
TEST(DiscoverMenuRules, AListsDetailLine) {
    struct Case {
        const char* alias;
        const char* owner;
        int count;
        const char* followed;
    };
    const Case cases[] = {
        {"A", "B", 12, "alias A \xC2\xB7 12 servers \xC2\xB7 by B"},
        {"", "", 1, "1 server"},
        {"A", "", 0, "alias A \xC2\xB7 0 servers"},
        {"", "B", 2, "2 servers \xC2\xB7 by B"},
    };
    for (const Case& c : cases) {
        // The general item type carries a list's words in fields named for other uses: the alias
        // travels in info and the owner in kind. The followed line never shows the id, although it
        // is set here.
        DiscoverItem list;
        list.id = u"abc"_qs;
        list.info = QString::fromUtf8(c.alias);
        list.kind = QString::fromUtf8(c.owner);
        list.count = c.count;
        EXPECT_EQ(discover_followed_detail(list), QString::fromUtf8(c.followed)) << c.followed;
    }
    // A list of one's own shows its id instead of the alias: info is filled in only to prove that
    // it stays out of the line.
    DiscoverItem own;
    own.id = u"l-7"_qs;
    own.info = u"alias"_qs;
    own.count = 1;
    EXPECT_EQ(discover_own_detail(own), QString::fromUtf8("ID l-7 \xC2\xB7 1 server"));
}

// The words depend on the panel's state and on whether a sign-in is running. Running keeps the
// button's label but takes away can_start, and the last state swaps the label for "Try again",
// sets failed and drops the note.
TEST(DiscoverMenuRules, TheSignInPanelsStates) {
    struct Case {
        DiscoverPanel panel;
        bool busy;
        bool failed, can_start;
        const char* button;
        bool note;
        const char* body_start;
    };
    const Case cases[] = {
        {DiscoverPanel::SignInFirst, false, false, true, "Open Steam sign-in", true,
         "Steam's sign-in page opens"},
        {DiscoverPanel::SignInFirst, true, false, false, "Open Steam sign-in", true,
         "Steam's sign-in page is open"},
        {DiscoverPanel::SignInLast, false, true, true, "Try again", false, "Try again, and"},
    };
    for (const Case& c : cases) {
        const auto w = discover_sign_in_words(c.panel, c.busy);
        EXPECT_EQ(w.failed, c.failed);
        EXPECT_EQ(w.can_start, c.can_start);
        EXPECT_EQ(w.button, QString::fromUtf8(c.button));
        EXPECT_EQ(!w.note.isEmpty(), c.note);
        EXPECT_TRUE(w.body.startsWith(QString::fromUtf8(c.body_start))) << w.body.toStdString();
    }
}

TEST(DiscoverPanelRules, TheReportAndTheMovedServer) {
    // A report needs a chosen reason from 0 to 2 and nothing running. -1 stands for no choice and
    // 3 lies just past the last reason, so both ends of the range are tried; a valid reason of 2
    // is still held back while busy.
    struct Send {
        int reason;
        bool busy, can;
    };
    for (const Send& c : {Send{-1, false, false}, Send{0, false, true}, Send{2, false, true},
                          Send{2, true, false}, Send{3, false, false}})
        EXPECT_EQ(discover_report_can_send(c.reason, c.busy), c.can) << c.reason << c.busy;
    EXPECT_EQ(discover_report_send_label(true), u"Sending…"_qs);
    EXPECT_EQ(discover_report_send_label(false), u"Send report"_qs);
    EXPECT_EQ(discover_reason_title(ReportReason::Impersonation), u"Impersonation"_qs);
    // Scalar values, not UTF-16 units: 2,000 emoji are 4,000 units.
    QString emoji;
    for (int i = 0; i < 2000; ++i)
        emoji += QString::fromUtf8("\xF0\x9F\x98\x80");
    // The limit itself is allowed: 2,000 characters pass and the 2,001st, the added "x", is too
    // long. Counting UTF-16 units would already show 4,000 here and refuse a text that is within
    // the limit.
    EXPECT_EQ(discover_report_count(emoji), u"2000 / 2000"_qs);
    EXPECT_FALSE(discover_report_too_long(emoji));
    EXPECT_TRUE(discover_report_too_long(emoji + u"x"_qs));

    EXPECT_EQ(discover_moved_title(u"A {}"_qs), u"A {} has moved"_qs);
    // Without a query port the line is the bare address; the separator and the words "query port"
    // go together with the number, so an empty port leaves no dangling dot.
    struct Line {
        const char* address;
        const char* port;
        const char* line;
    };
    for (const Line& c : {Line{"192.0.2.1:2302", "2303", "192.0.2.1:2302 \xC2\xB7 query port 2303"},
                          Line{"192.0.2.1:2302", "", "192.0.2.1:2302"}})
        EXPECT_EQ(
            discover_moved_address_line(QString::fromUtf8(c.address), QString::fromUtf8(c.port)),
            QString::fromUtf8(c.line));
    // -1 means that no answer time is known and leaves only the standing text. 0 is a real time,
    // an answer that came just now, and puts its sentence in front of that same text, so a test
    // for "greater than zero" would lose it.
    const QString keep = discover_moved_answer_text(-1);
    EXPECT_TRUE(keep.startsWith(u"Your name, note"_qs));
    EXPECT_EQ(discover_moved_answer_text(0), u"The new address answered 0 s ago. "_qs + keep);
}

TEST(DiscoverPanelRules, GroupsAndTheBlacklist) {
    EXPECT_EQ(discover_group_count(1), u"1 server"_qs);
    EXPECT_EQ(discover_group_count(0), u"0 servers"_qs);
    // Only "server_ip" reads as an address; the other kinds tried here, the empty one among them,
    // read as a Steam account. The reason isn't trimmed: a single space counts as a reason and
    // gives the separator followed by two spaces.
    struct Detail {
        const char* kind;
        const char* reason;
        const char* line;
    };
    for (const Detail& c :
         {Detail{"server_ip", "cheating", "address \xC2\xB7 cheating"},
          Detail{"steam_user", "", "Steam account"}, Detail{"", "", "Steam account"},
          Detail{"server_ip", " ", "address \xC2\xB7  "}})
        EXPECT_EQ(discover_blacklist_detail(QString::fromUtf8(c.kind), QString::fromUtf8(c.reason)),
                  QString::fromUtf8(c.line));
    // The text fills an empty list, so two rows are enough to silence it. A message silences it
    // too, because the panel would otherwise claim that nothing is blacklisted when the list
    // couldn't be read.
    struct Empty {
        int rows;
        bool busy;
        const char* message;
        const char* text;
    };
    for (const Empty& c :
         {Empty{0, false, "", "Nothing is blacklisted."},
          Empty{0, true, "", "Loading the blacklist\xE2\x80\xA6"},
          Empty{0, false, "Discover refused it (403)", ""}, Empty{2, false, "", ""}})
        EXPECT_EQ(discover_blacklist_empty_text(c.rows, c.busy, QString::fromUtf8(c.message)),
                  QString::fromUtf8(c.text))
            << c.rows << c.busy << c.message;
}

// Blacklisting needs a reason and nothing running, while deleting a listing needs only the latter.
// A reason of one space is enough, since it is tested for being empty and not trimmed. In its last
// state the panel can't act even with a reason, and its title is "Mods" whatever the kind says.
TEST(DiscoverPanelRules, TheAdministratorsPanel) {
    struct Case {
        DiscoverPanel mode;
        DiscoverBlacklistKind kind;
        const char* reason;
        bool busy;
        const char* title;
        bool can_act;
    };
    const Case cases[] = {
        {DiscoverPanel::AdminFirst, DiscoverBlacklistKind::Address, "", false, "Blacklist address",
         false},
        {DiscoverPanel::AdminFirst, DiscoverBlacklistKind::Creator, " ", false, "Blacklist creator",
         true},
        {DiscoverPanel::AdminFirst, DiscoverBlacklistKind::Address, "spam", true,
         "Blacklist address", false},
        {DiscoverPanel::RemoveListing, DiscoverBlacklistKind::Address, "", false, "Delete listing",
         true},
        {DiscoverPanel::RemoveListing, DiscoverBlacklistKind::Address, "", true, "Delete listing",
         false},
        {DiscoverPanel::AdminLast, DiscoverBlacklistKind::Address, "x", false, "Mods", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(discover_admin_title(c.mode, c.kind), QString::fromUtf8(c.title));
        EXPECT_EQ(discover_admin_can_act(c.mode, QString::fromUtf8(c.reason), c.busy), c.can_act)
            << c.title << " " << c.reason << c.busy;
    }
}

// ---- In the window ----

class DiscoverMenus : public ::testing::Test {
public:
    // Each test starts with a window of its own at 1280 by 800; expected values such as 800 - 28
    // further down rest on that size. A failed ASSERT in open() leaves SetUp with a fatal failure,
    // and GoogleTest then doesn't run the test's body, so the bodies may use the pointers
    // unchecked.
    void SetUp() override { open(1280, 800); }
    void open(int width, int height) {
        // The old window goes before the new one is made, so two never exist side by side. The
        // plain pointers below are taken from the window and so must be fetched again after each
        // opening; one kept from before the reset would dangle.
        main.reset();
        main = open_main_window(width, height);
        ASSERT_TRUE(main);
        w = main->window();
        calls = RecordedActions::install(main->engine());
        discover = main->global<DiscoverBridge>();
        panels = main->global<DiscoverPanelsBridge>();
    }
    // The position is set before the menu is opened, so the popup is first placed with its own
    // anchor and not with the one left by the menu before. A negative x means no anchor, and y is
    // then ignored as well.
    void open_menu(DiscoverMenu menu, double x, double y) {
        discover->set_menu_x(x);
        discover->set_menu_y(y);
        discover->set_open_menu(menu);
        settle();
    }
    // Each popup and panel lives in a named layer of the main window, and its items are looked up
    // inside that layer. Names such as "menu_panel" and "panel_card" are shared by several layers,
    // so a search of the whole window could find the wrong one.
    QQuickItem* layer(const char* name) { return loaded_item(w, name); }
    // Null means either that the layer isn't there or that it holds no such item. Tests use this
    // to show that a folded row or a removed entry is gone, so the lookup must not count as a
    // failure by itself.
    QQuickItem* in_layer(const char* layer_name, const std::string& name) {
        QQuickItem* l = layer(layer_name);
        return l ? find_quietly(l, name.c_str()) : nullptr;
    }
    // Maps the item's own box into window coordinates, so items with different parents can be
    // compared, such as a row inside a scrolled list with the panel around it.
    QRectF scene_rect(QQuickItem* item) {
        return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    }
    // A missing item reads as an empty text. A comparison with real words then fails with both
    // texts printed instead of crashing on a null pointer.
    static QString text_of(QQuickItem* item) {
        return item ? item->property("text").toString() : QString();
    }

    std::shared_ptr<MainWindow> main;
    QQuickWindow* w = nullptr;
    std::shared_ptr<RecordedActions> calls;
    DiscoverBridge* discover = nullptr;
    DiscoverPanelsBridge* panels = nullptr;
};

// The common entries of the row menu, numbered 0 to 7 by their action. Two of them are special:
// entry 0 carries a shortcut, which the row shows as its badge, and entry 1 carries a hint, the
// reason that makes it take no click.
std::vector<RowActionView> eight_entries() {
    const char* labels[] = {"Add to my servers", "Open in Servers", "Copy address",
                            "View mods",         "Website",         "Discord",
                            "Add to a list",     "Report listing"};
    std::vector<RowActionView> out;
    for (int i = 0; i < 8; ++i) {
        RowActionView e;
        e.action = i;
        e.label = labels[i];
        e.icon = "plus";
        if (i == 0)
            e.shortcut = "Enter";
        if (i == 1)
            e.hint = "not in your servers";
        out.push_back(e);
    }
    return out;
}

// Builds a row for any of the lists. "2001" gets the number 2001 as well as the text, while "o1"
// leaves the number at its default. The check for an empty id is needed because an empty text also
// holds no non-digit, and stoll throws on it.
DiscoverItemView item(std::string id, std::string title, int count = 0, bool has = false) {
    DiscoverItemView v;
    // A list's id is a text; every other row's is also its number.
    if (!id.empty() && id.find_first_not_of("0123456789") == std::string::npos)
        v.number_id = std::stoll(id);
    // The id is moved from only now, after the digit check and the conversion above have read it.
    v.id = std::move(id);
    v.title = std::move(title);
    v.count = count;
    v.has_server = has;
    return v;
}

TEST_F(DiscoverMenus, TheRowMenuGroupsItsEntriesAndEndsAboveTheStatusLine) {
    discover->row_menu().replace(eight_entries());
    open_menu(DiscoverMenu::RowMenu, 400, 200);
    QQuickItem* panel = in_layer("layer_DRowMenu", "menu_panel");
    ASSERT_NE(panel, nullptr);
    // Eight rows of 28 px, four rules of 9 px and 4 px of padding at each end make 4 + 224 + 36 +
    // 4 = 268.
    EXPECT_EQ(panel->height(), 4 + 8 * 28 + 4 * 9 + 4);
    // The rules stand before entries 2, 4, 6 and 7: each of those starts 9
    // px below the end of the entry before it.
    for (int i = 1; i < 8; ++i) {
        const QRectF before =
            scene_rect(in_layer("layer_DRowMenu", "drowmenu_" + std::to_string(i - 1)));
        const QRectF here = scene_rect(in_layer("layer_DRowMenu", "drowmenu_" + std::to_string(i)));
        EXPECT_EQ(here.top() - before.bottom(), discover_rule_before_entry(i) ? 9 : 0) << i;
    }
    // A reason row shows why and takes no click.
    QQuickItem* open_in = in_layer("layer_DRowMenu", "drowmenu_1");
    EXPECT_FALSE(open_in->isEnabled());
    EXPECT_EQ(open_in->property("hint").toString(), u"not in your servers"_qs);
    EXPECT_EQ(open_in->property("badge").toString(), QString());
    click(w, open_in);
    EXPECT_TRUE(calls->take().empty());
    EXPECT_EQ(discover->open_menu(), DiscoverMenu::RowMenu);
    EXPECT_EQ(in_layer("layer_DRowMenu", "drowmenu_0")->property("badge").toString(), u"Enter"_qs);

    // An editable listing ends with "Edit listing", which sends 8.
    DiscoverListing editable;
    editable.can_edit = true;
    discover->post_selected_listing(editable);
    discover->set_open_menu(DiscoverMenu::None);
    // The anchor at 790 leaves only 10 px of the window below it, so the panel has to move up for
    // its whole height to fit.
    open_menu(DiscoverMenu::RowMenu, 400, 790);
    panel = in_layer("layer_DRowMenu", "menu_panel");
    // This is 37 px more than the 268 of the panel without the edit entry: one 28 px row and
    // another 9 px of rule above it.
    EXPECT_EQ(panel->height(), 305);
    // The panel's bottom stands at 772, which leaves the 28 px of the status line free. With a
    // height of 305 its top is then at 467, far above the anchor that was asked for.
    EXPECT_EQ(scene_rect(panel).bottom(), 800 - 28);
    click(w, in_layer("layer_DRowMenu", "drowmenu_edit"));
    EXPECT_EQ(calls->take(), Calls{"listing_action 8"});
    EXPECT_EQ(discover->open_menu(), DiscoverMenu::None);

    // The edit row is the posted edit entry, words and reason, not the
    // listing's flag: an entry with a reason takes no click, none shows no row.
    RowActionView held = discover_edit_entry();
    held.hint = "being saved";
    discover->edit_entry().replace({held});
    open_menu(DiscoverMenu::RowMenu, 400, 200);
    QQuickItem* edit = in_layer("layer_DRowMenu", "drowmenu_edit");
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->property("text").toString(), u"Edit listing"_qs);
    EXPECT_EQ(edit->property("hint").toString(), u"being saved"_qs);
    click(w, edit);
    EXPECT_TRUE(calls->take().empty());
    // Emptying the posted entries while the menu is open must take the row away at once, without
    // the menu being opened again.
    discover->edit_entry().replace({});
    settle();
    EXPECT_EQ(in_layer("layer_DRowMenu", "drowmenu_edit"), nullptr);
}

// Each expected x is either the anchor or the window's width less the popup's width and 4 px. The
// sort menu is 220 px wide, so in a 300 px window it may start as far right as 76 and keeps its
// anchor of 50; the group popup is 240 px wide, may start no further than 56, and so leaves its
// anchor of 100.
TEST_F(DiscoverMenus, PopupsKeepInsideNarrowAndWideWindows) {
    struct Case {
        DiscoverMenu menu;
        const char* layer;
        int window;
        double anchor;
        double x;
    };
    const Case cases[] = {
        {DiscoverMenu::Filters, "layer_DFilters", 1000, 900, 1000 - 304},
        {DiscoverMenu::Filters, "layer_DFilters", 300, 100, 4},
        {DiscoverMenu::Sort, "layer_DSort", 1000, 900, 1000 - 224},
        {DiscoverMenu::Sort, "layer_DSort", 300, 50, 50},
        {DiscoverMenu::RowMenu, "layer_DRowMenu", 1000, 990, 1000 - 264},
        {DiscoverMenu::RowMenu, "layer_DRowMenu", 260, 100, 4},
        {DiscoverMenu::SetGroup, "layer_DSetGroup", 1000, 990, 1000 - 244},
        {DiscoverMenu::SetGroup, "layer_DSetGroup", 300, 100, 56},
        {DiscoverMenu::YourListings, "layer_DYours", 1000, 990, 1000 - 304},
        {DiscoverMenu::YourListings, "layer_DYours", 300, 100, 4},
        {DiscoverMenu::AddToList, "layer_DAddList", 1000, 990, 1000 - 254},
        {DiscoverMenu::AddToList, "layer_DAddList", 300, 100, 46},
    };
    int open_width = 0;
    for (const Case& c : cases) {
        // A resize is needed only when the width differs from the last case's. Starting from 0
        // makes the first case resize too, which brings the height from 800 to the 700 that the
        // other cases use.
        if (c.window != open_width) {
            resize_window(w, c.window, 700);
            open_width = c.window;
        }
        discover->set_open_menu(DiscoverMenu::None);
        open_menu(c.menu, c.anchor, 100);
        QQuickItem* panel = in_layer(c.layer, "menu_panel");
        ASSERT_NE(panel, nullptr) << c.layer;
        EXPECT_EQ(scene_rect(panel).left(), c.x) << c.layer << " at " << c.window;
    }
    // Without an anchor the filters stand at the screen's own.
    resize_window(w, 1000, 700);
    discover->set_open_menu(DiscoverMenu::None);
    discover->set_menu_anchor_x(200);
    discover->set_menu_anchor_y(150);
    open_menu(DiscoverMenu::Filters, -1, 999);
    EXPECT_EQ(scene_rect(in_layer("layer_DFilters", "menu_panel")).topLeft(), QPointF(200, 150));
}

TEST_F(DiscoverMenus, TheGroupPopupMarksTheListingsGroupByName) {
    open_menu(DiscoverMenu::SetGroup, 300, 200);
    EXPECT_EQ(in_layer("layer_DSetGroup", "menu_panel")->height(), 60);
    EXPECT_TRUE(in_layer("layer_DSetGroup", "dsetgroup_none")->property("highlighted").toBool());

    // Groups are matched by name, because the listing carries only its group's name. Two groups
    // called "Twins" are therefore both marked, and the "none" row loses its mark as soon as the
    // listing has a group.
    DiscoverListing listing;
    listing.group = "Twins";
    discover->post_selected_listing(listing);
    panels->groups().replace({item("1", "Twins"), item("2", "Other"), item("3", "Twins")});
    settle();
    EXPECT_FALSE(in_layer("layer_DSetGroup", "dsetgroup_none")->property("highlighted").toBool());
    const bool marks[] = {true, false, true};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(in_layer("layer_DSetGroup", "dsetgroup_" + std::to_string(i))
                      ->property("highlighted")
                      .toBool(),
                  marks[i])
            << i;
    click(w, in_layer("layer_DSetGroup", "dsetgroup_2"));
    // The click sends the group's id, 3, and not its row, 2. That is what tells the two groups of
    // the same name apart.
    EXPECT_EQ(calls->take(), Calls{"set_group 3"});
    EXPECT_EQ(discover->open_menu(), DiscoverMenu::None);
    open_menu(DiscoverMenu::SetGroup, 300, 200);
    click(w, in_layer("layer_DSetGroup", "dsetgroup_none"));
    EXPECT_EQ(calls->take(), Calls{"clear_group"});
}

TEST_F(DiscoverMenus, TheFiltersSendEveryChoiceAndStayOpen) {
    discover->post_language_options({u"Deutsch"_qs, u"English"_qs});
    discover->post_language_filter(u"English"_qs);
    discover->post_listing_count(340);
    // The first number of the count is the rows now in the table and the second is the posted
    // total, so twelve rows out of 340 listings read "12 of 340".
    std::vector<DiscoverRowView> rows(12);
    for (int i = 0; i < 12; ++i)
        rows[i].id = i + 1;
    discover->rows().replace(rows);
    open_menu(DiscoverMenu::Filters, 100, 100);
    EXPECT_EQ(text_of(in_layer("layer_DFilters", "dfilters_count")), u"12 of 340"_qs);
    EXPECT_EQ(text_of(in_layer("layer_DFilters", "dfilters_box_0")), u"English"_qs);
    EXPECT_EQ(text_of(in_layer("layer_DFilters", "dfilters_box_1")), u"Any"_qs);

    // One section open at a time.
    click(w, in_layer("layer_DFilters", "dfilters_box_0"));
    // The names are built from the section and the row: section 0 is the languages and row 2 is
    // "English", after "Any" and "Deutsch".
    ASSERT_NE(in_layer("layer_DFilters", "dfilters_choice_0_2"), nullptr);
    EXPECT_TRUE(
        in_layer("layer_DFilters", "dfilters_choice_0_2")->property("highlighted").toBool());
    EXPECT_FALSE(
        in_layer("layer_DFilters", "dfilters_choice_0_0")->property("highlighted").toBool());
    click(w, in_layer("layer_DFilters", "dfilters_box_3"));
    EXPECT_EQ(in_layer("layer_DFilters", "dfilters_choice_0_0"), nullptr);
    // No maps were posted, yet the map section still has its row 0, "Any", so a section without
    // options can be unfolded.
    ASSERT_NE(in_layer("layer_DFilters", "dfilters_choice_3_0"), nullptr);
    click(w, in_layer("layer_DFilters", "dfilters_box_0"));
    settle();
    // The unfolded rows stand in place once the window has laid them out.
    ASSERT_TRUE(wait_until([&] {
        return scene_rect(in_layer("layer_DFilters", "dfilters_choice_0_1")).top() ==
               scene_rect(in_layer("layer_DFilters", "dfilters_choice_0_0")).bottom();
    }));
    click(w, in_layer("layer_DFilters", "dfilters_choice_0_0"));
    // Choosing "Any" sends the section with an empty text, hence the space at the end of the
    // recorded call. The word "Any" itself must not be sent, or it would be taken for an option of
    // that name.
    EXPECT_EQ(calls->take(), Calls{"set_filter_choice 0 "});
    EXPECT_EQ(in_layer("layer_DFilters", "dfilters_choice_0_0"), nullptr) << "the list folds";

    // A ping that isn't offered marks no row.
    discover->post_max_ping(120);
    settle();
    EXPECT_EQ(text_of(in_layer("layer_DFilters", "dfilters_ping_box")), u"120 ms"_qs);
    click(w, in_layer("layer_DFilters", "dfilters_ping_box"));
    ASSERT_TRUE(wait_until([&] {
        return scene_rect(in_layer("layer_DFilters", "dfilters_ping_1")).top() ==
               scene_rect(in_layer("layer_DFilters", "dfilters_ping_0")).bottom();
    }));
    // The limit of 120 ms is shown in the box above but is none of the five offered rows, so not
    // even row 0 may be marked: "Any" would say that no limit is in force.
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE(in_layer("layer_DFilters", "dfilters_ping_" + std::to_string(i))
                         ->property("highlighted")
                         .toBool());
    click(w, in_layer("layer_DFilters", "dfilters_ping_3"));
    EXPECT_EQ(calls->take(), Calls{"set_max_ping 150"});

    // A switch sends the opposite of the published flag, twice alike.
    discover->post_hide_down(true);
    settle();
    click(w, in_layer("layer_DFilters", "dfilters_switch_2"));
    click(w, in_layer("layer_DFilters", "dfilters_switch_2"));
    click(w, in_layer("layer_DFilters", "dfilters_switch_4"));
    EXPECT_EQ(calls->take(), (Calls{"set_filter_switch 2 off", "set_filter_switch 2 off",
                                    "set_filter_switch 4 on"}));
    click(w, in_layer("layer_DFilters", "dfilters_clear"));
    EXPECT_EQ(calls->take(), Calls{"clear_filters"});
    // After choices, switches and "clear" the popup is still open, unlike the other menus, which
    // close on a choice, because filters are usually set several at a time.
    EXPECT_EQ(discover->open_menu(), DiscoverMenu::Filters);
}

// A section of 500 maps unfolds with only the rows in view made; scrolled
// to its end, its last map is there, marked when chosen and sent by its
// click.
TEST_F(DiscoverMenus, AFilterSectionOfHundredsMakesOnlyTheRowsInView) {
    QStringList maps;
    for (int i = 0; i < 500; ++i)
        maps.push_back(QStringLiteral("map_%1").arg(i, 3, 10, QLatin1Char('0')));
    discover->post_map_options(maps);
    discover->post_map_filter(u"map_499"_qs);
    open_menu(DiscoverMenu::Filters, 300, 100);
    click(w, in_layer("layer_DFilters", "dfilters_box_3"));
    settle_frame(w);
    // Counts the map rows that exist as items at this moment. The underscore at the end of the
    // prefix keeps the list itself, "dfilters_choice_3", out of the count, and a list that isn't
    // there counts as 0.
    const auto made = [&] {
        QQuickItem* list = in_layer("layer_DFilters", "dfilters_choice_3");
        int n = 0;
        for (QQuickItem* row : list ? list->childItems() : QList<QQuickItem*>())
            n += row->objectName().startsWith(u"dfilters_choice_3_"_qs);
        return n;
    };
    ASSERT_NE(in_layer("layer_DFilters", "dfilters_choice_3_0"), nullptr);
    // The first rows come with the unfolding frame, the rest at the next
    // frame tick.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            settle_frame(w);
            return made() > 10;
        },
        5000));
    // Forty rows of 28 px would be 1,120 px, more than the 800 px window, so the limit leaves room
    // for some rows beyond the view but not for the whole list of 501.
    EXPECT_LT(made(), 40) << "only the rows in view are made";
    QQuickItem* scroller = in_layer("layer_DFilters", "menu_scroller");
    ASSERT_NE(scroller, nullptr);
    // The rows that aren't made still take up their height. 500 rows of 28 px are 14,000 px;
    // without that height the scroller couldn't reach the last map.
    EXPECT_GT(scroller->property("contentHeight").toDouble(), 500 * 28)
        << "the menu is as tall as every row";
    // The content's height less the view's height is the furthest scroll position, the one where
    // the last line of the menu meets the bottom of the view.
    scroller->setProperty("contentY",
                          scroller->property("contentHeight").toDouble() - scroller->height());
    settle_frame(w);
    // Scrolling to the end may not pile rows up: those left behind at the top have to go as the
    // new ones are made.
    EXPECT_LT(made(), 40);
    // "map_499" is the 500th map, and "Any" is row 0, so its row is 500.
    QQuickItem* last = in_layer("layer_DFilters", "dfilters_choice_3_500");
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(text_of(last), u"map_499"_qs);
    EXPECT_TRUE(last->property("highlighted").toBool());
    const QRectF panel = scene_rect(in_layer("layer_DFilters", "menu_panel"));
    EXPECT_TRUE(panel.contains(scene_rect(last).center())) << "the last row is in view";
    click(w, last);
    EXPECT_EQ(calls->take(), Calls{"set_filter_choice 3 map_499"});
}

TEST_F(DiscoverMenus, TheSortMenuMarksTheKeyInForceAndClosesBeforeSending) {
    // Indexed by the sort key and then by the direction, ascending first. The same direction reads
    // differently from key to key, so the words can't be derived from the direction alone.
    const char* words[7][2] = {
        {"fewest first", "most first"},     {"A to Z", "Z to A"},
        {"fastest first", "slowest first"}, {"A to Z", "Z to A"},
        {"oldest first", "newest first"},   {"soonest first", "latest first"},
        {"oldest first", "newest first"}};
    open_menu(DiscoverMenu::Sort, 100, 100);
    // Seven keys and one unknown key, each in both directions, with all seven rows checked every
    // time: only the row of the key in force may carry the mark, the words and the arrow. Changing
    // the posted values while the menu stays open also shows that the rows follow them.
    for (int key = 0; key <= 7; ++key)
        for (bool descending : {false, true}) {
            // 7 stands for a key past the list: it marks nothing.
            const int posted = key == 7 ? 9 : key;
            discover->post_sort_key(static_cast<DiscoverSort>(posted));
            discover->post_sort_descending(descending);
            settle();
            for (int row = 0; row < 7; ++row) {
                QQuickItem* r = in_layer("layer_DSort", "dsort_" + std::to_string(row));
                const bool current = row == posted;
                EXPECT_EQ(r->property("highlighted").toBool(), current) << key << " " << row;
                EXPECT_EQ(r->property("hint").toString(),
                          current ? QString::fromUtf8(words[row][descending]) : QString())
                    << key << " " << row;
                EXPECT_EQ(r->property("icon").toString(), !current     ? QString()
                                                          : descending ? u"down"_qs
                                                                       : u"up"_qs);
            }
        }
    click(w, in_layer("layer_DSort", "dsort_2"));
    EXPECT_EQ(discover->open_menu(), DiscoverMenu::None);
    EXPECT_EQ(calls->take(), Calls{"set_sort 2"});
}

// The empty note depends on two things: the user is signed in and has no listings. The name is
// posted in the signed-out cases too, and the heading must leave it out there.
TEST_F(DiscoverMenus, YourListingsInItsThreeStates) {
    struct Case {
        bool signed_in;
        int listings;
        const char* heading;
        bool empty_note, sign_out;
    };
    const Case cases[] = {
        {false, 0, "Your listings", false, false},
        {true, 0, "Your listings \xC2\xB7 signed in as Ann", true, true},
        {false, 2, "Your listings", false, false},
    };
    for (const Case& c : cases) {
        discover->post_signed_in(c.signed_in);
        discover->post_signed_in_name(u"Ann"_qs);
        std::vector<DiscoverItemView> rows;
        for (int i = 0; i < c.listings; ++i)
            rows.push_back(item(std::to_string(2001 + i), "Mine " + std::to_string(i)));
        discover->my_listings().replace(rows);
        discover->set_open_menu(DiscoverMenu::None);
        open_menu(DiscoverMenu::YourListings, 600, 100);
        EXPECT_EQ(text_of(in_layer("layer_DYours", "dyours_heading")),
                  QString::fromUtf8(c.heading));
        EXPECT_EQ(in_layer("layer_DYours", "dyours_empty")->isVisible(), c.empty_note);
        EXPECT_EQ(in_layer("layer_DYours", "dyours_sign_out")->isVisible(), c.sign_out);
        EXPECT_EQ(in_layer("layer_DYours", "dyours_listing_1") != nullptr, c.listings == 2);
    }
    // The last case left the menu open with two listings and nobody signed in. Row 1 has the id
    // 2001 + 1 = 2002, and that id is sent, not the row.
    click(w, in_layer("layer_DYours", "dyours_listing_1"));
    EXPECT_EQ(discover->open_menu(), DiscoverMenu::None);
    EXPECT_EQ(calls->take(), Calls{"edit_listing 2002"});
    open_menu(DiscoverMenu::YourListings, 600, 100);
    click(w, in_layer("layer_DYours", "dyours_add"));
    EXPECT_EQ(calls->take(), Calls{"add_listing"});
}

TEST_F(DiscoverMenus, AddToAListTogglesCountsAndCreates) {
    panels->post_add_list_server(u"Chernarus"_qs);
    // The first list already holds the server and the second doesn't. The click sends just the
    // list's id, so whether the server is added or taken out is decided by whoever receives the
    // call.
    panels->add_list_rows().replace({item("a", "One", 1, true), item("b", "None", 0)});
    open_menu(DiscoverMenu::AddToList, 300, 200);
    EXPECT_EQ(text_of(in_layer("layer_DAddList", "daddlist_heading")), u"Add Chernarus to"_qs);
    QQuickItem* first = in_layer("layer_DAddList", "daddlist_row_0");
    QQuickItem* second = in_layer("layer_DAddList", "daddlist_row_1");
    EXPECT_EQ(text_of(find_quietly(first, "daddlist_count")), u"1 server"_qs);
    EXPECT_EQ(text_of(find_quietly(second, "daddlist_count")), u"0 servers"_qs);
    click(w, first);
    EXPECT_EQ(calls->take(), Calls{"toggle_list_server a"});

    click(w, in_layer("layer_DAddList", "daddlist_new"));
    EXPECT_TRUE(panels->new_list_open());
    QQuickItem* create = in_layer("layer_DAddList", "daddlist_create");
    EXPECT_FALSE(create->isEnabled());
    key(w, Qt::Key_Return);
    EXPECT_EQ(calls->take(), Calls{"create_list "}) << "Enter sends past the button's check";
    // Two spaces are enough to enable the button, since the name is tested for being empty and not
    // trimmed. They are sent as typed, which gives the recorded call three spaces in a row: one
    // separator and two from the name.
    panels->set_new_list_name(u"  "_qs);
    settle();
    EXPECT_TRUE(create->isEnabled());
    click(w, create);
    EXPECT_EQ(calls->take(), Calls{"create_list   "});
    EXPECT_EQ(discover->open_menu(), DiscoverMenu::AddToList) << "nothing inside closes it";
}

TEST_F(DiscoverMenus, SixtyListsInALowWindowScrollToTheNote) {
    resize_window(w, 1000, 600);
    std::vector<DiscoverItemView> rows;
    for (int i = 0; i < 60; ++i)
        rows.push_back(item("l" + std::to_string(i), "List " + std::to_string(i), i));
    panels->add_list_rows().replace(rows);
    open_menu(DiscoverMenu::AddToList, 300, 300);
    QQuickItem* panel = in_layer("layer_DAddList", "menu_panel");
    const QRectF frame = scene_rect(panel);
    // Sixty rows don't fit below the anchor at 300, so the panel moves up to the 4 px margin and
    // ends above the status line. It is then 572 - 4 = 568 px high, and whatever is left over has
    // to scroll inside it.
    EXPECT_EQ(frame.top(), 4);
    EXPECT_EQ(frame.bottom(), 600 - 28);
    QQuickItem* scroller = in_layer("layer_DAddList", "menu_scroller");
    const double end = scroller->property("contentHeight").toDouble() - scroller->height();
    // Without anything to scroll, the check of the note below would prove nothing about scrolling,
    // so the test stops here in that case.
    ASSERT_GT(end, 0);
    scroller->setProperty("contentY", end);
    settle();
    const QRectF note = scene_rect(in_layer("layer_DAddList", "daddlist_note"));
    EXPECT_GE(note.top(), frame.top());
    EXPECT_LE(note.bottom(), frame.bottom());
}

// ---- Panels ----

TEST_F(DiscoverMenus, TheListsPanelsCardFollowsTheWindow) {
    // The card leaves 20 px at each side and grows no wider than 640. A window of 80 gives a card
    // of 40 at x 20, one of 600 gives 560 at 20, and one of 1000 gives 640 at 180.
    for (int width : {80, 600, 1000}) {
        resize_window(w, width, 700);
        panels->post_open_panel(DiscoverPanel::Lists);
        settle();
        QQuickItem* card = in_layer("layer_DListsPanel", "panel_card");
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(card->width(), std::min(width - 40, 640)) << width;
        EXPECT_EQ(scene_rect(card).left(), (width - card->width()) / 2);
    }
}

TEST_F(DiscoverMenus, TheListsPanelFollowsCreatesAndShowsItsRows) {
    DiscoverItemView followed = item("f1", "Friends", 12);
    followed.info = "fr";
    followed.kind = "Bo";
    panels->followed_lists().replace({followed});
    panels->own_lists().replace({item("o1", "Mine", 1)});
    panels->post_open_panel(DiscoverPanel::Lists);
    settle();
    QQuickItem* row = in_layer("layer_DListsPanel", "dlists_followed_0");
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(text_of(find_quietly(row, "list_row_detail")),
              QString::fromUtf8("alias fr \xC2\xB7 12 servers \xC2\xB7 by Bo"));
    EXPECT_FALSE(in_layer("layer_DListsPanel", "dlists_none_followed")->isVisible());
    QQuickItem* own = in_layer("layer_DListsPanel", "dlists_own_0");
    EXPECT_EQ(text_of(find_quietly(own, "list_row_detail")),
              QString::fromUtf8("ID o1 \xC2\xB7 1 server"));
    // The same two button names serve both kinds of rows, but the action differs: on a list of
    // one's own it copies the id, on a followed list it stops following. Each row is searched by
    // itself so that the right button is found.
    click(w, find_quietly(own, "list_row_delete"));
    click(w, find_quietly(own, "list_row_action"));
    click(w, find_quietly(row, "list_row_action"));
    EXPECT_EQ(calls->take(), (Calls{"delete_list o1", "copy_list_id o1", "unfollow_list f1"}));

    // Follow and Create act by their text and while nothing runs.
    QQuickItem* follow = in_layer("layer_DListsPanel", "dlists_follow");
    QQuickItem* create = in_layer("layer_DListsPanel", "dlists_create");
    EXPECT_FALSE(follow->isEnabled());
    EXPECT_FALSE(create->isEnabled());
    panels->set_follow_text(u" "_qs);
    panels->set_new_list_name(u"New"_qs);
    settle();
    EXPECT_TRUE(follow->isEnabled());
    EXPECT_TRUE(create->isEnabled());
    panels->post_panel_busy(true);
    settle();
    EXPECT_FALSE(follow->isEnabled());
    EXPECT_FALSE(create->isEnabled());
    // Enter in a field sends all the same.
    click(w, in_layer("layer_DListsPanel", "dlists_create_field"));
    key(w, Qt::Key_Return);
    EXPECT_EQ(calls->take(), Calls{"create_list New"});

    panels->post_lists_notice(u"a Discover write didn't go through"_qs);
    settle();
    EXPECT_TRUE(in_layer("layer_DListsPanel", "dlists_notice")->isVisible());
    // The line for "none followed" comes back as soon as the last followed list goes, while the
    // panel stays open.
    panels->followed_lists().replace({});
    settle();
    EXPECT_TRUE(in_layer("layer_DListsPanel", "dlists_none_followed")->isVisible());
    click(w, in_layer("layer_DListsPanel", "dlists_close"));
    EXPECT_EQ(calls->take(), Calls{"close_panel"});
}

TEST_F(DiscoverMenus, TheSignInPanelsKeysInEachState) {
    struct Case {
        DiscoverPanel panel;
        bool busy;
        const char* enter;
        bool failure;
    };
    const Case cases[] = {
        {DiscoverPanel::SignInFirst, false, "start_sign_in", false},
        {DiscoverPanel::SignInFirst, true, nullptr, false},
        {DiscoverPanel::SignInLast, false, "start_sign_in", true},
    };
    for (const Case& c : cases) {
        // The first two cases open the same panel, so it is closed in between; otherwise the
        // second case would only repeat a value that is already in force instead of opening the
        // panel anew.
        panels->post_open_panel(DiscoverPanel::None);
        settle();
        panels->post_panel_busy(c.busy);
        panels->post_open_panel(c.panel);
        settle();
        ASSERT_NE(layer("layer_DSignInPanel"), nullptr);
        EXPECT_EQ(in_layer("layer_DSignInPanel", "dsignin_failure")->isVisible(), c.failure);
        EXPECT_EQ(in_layer("layer_DSignInPanel", "dsignin_why")->isVisible(), !c.failure);
        EXPECT_EQ(in_layer("layer_DSignInPanel", "dsignin_start")->isEnabled(), !c.busy);
        EXPECT_EQ(text_of(in_layer("layer_DSignInPanel", "panel_note")).isEmpty(), c.failure);
        key(w, Qt::Key_Return);
        // A null entry expects no call at all: Enter must not start a second sign-in while one is
        // running. Escape closes the panel in each of the three states, also during a running
        // sign-in.
        EXPECT_EQ(calls->take(), c.enter ? Calls{c.enter} : Calls{});
        key(w, Qt::Key_Escape);
        EXPECT_EQ(calls->take(), Calls{"close_panel"});
    }
}

// The sign-in panel says what asked for the sign-in in that action's own
// words, and which part failed when it didn't go through.
TEST_F(DiscoverMenus, TheSignInPanelSaysWhatAskedAndWhatFailed) {
    struct Why {
        DiscoverSignInFor what;
        const char* words;
    };
    const Why whys[] = {
        {DiscoverSignInFor::Listing, "Adding or editing a listing needs your Steam account, so "
                                     "only a server's owners can change it."},
        {DiscoverSignInFor::Lists, "A list is a set of Discover servers someone picked. Follow "
                                   "one to see it as a filter."},
        {DiscoverSignInFor::AddToList,
         "Only your own lists show here. Lists you follow are changed by their owner."},
        {DiscoverSignInFor::Report,
         "Report what the listing says or shows, not how the server plays."},
    };
    for (const Why& c : whys) {
        panels->post_open_panel(DiscoverPanel::None);
        panels->post_sign_in_for(c.what);
        panels->post_sign_in_state(DiscoverSignIn::Needed);
        panels->post_open_panel(DiscoverPanel::SignInFirst);
        settle();
        EXPECT_EQ(text_of(in_layer("layer_DSignInPanel", "dsignin_why")),
                  QString::fromUtf8(c.words));
    }
    // The two failures in which the directory didn't go along name its host, so it is posted
    // before they are shown. The third, where the sign-in page was opened but never came back,
    // doesn't use it.
    discover->post_directory_host(u"127.0.0.1"_qs);
    struct Failure {
        DiscoverSignIn state;
        const char* title;
        const char* words;
    };
    const Failure failures[] = {
        {DiscoverSignIn::Failed, "Sign-in didn't finish",
         "Steam's page didn't come back within 5 minutes, or it was closed. Nothing changed."},
        {DiscoverSignIn::DirectoryDown, "Sign-in didn't start",
         "127.0.0.1 didn't answer, so Steam's page wasn't opened. Nothing changed."},
        {DiscoverSignIn::DirectoryRefused, "Sign-in didn't start",
         "127.0.0.1 refused to start the sign-in, so Steam's page wasn't opened. Nothing "
         "changed."},
    };
    // The panel isn't closed between these states, so a title or text that was only worked out on
    // opening would still show the failure before.
    for (const Failure& c : failures) {
        panels->post_sign_in_state(c.state);
        panels->post_open_panel(DiscoverPanel::SignInLast);
        settle();
        EXPECT_EQ(text_of(in_layer("layer_DSignInPanel", "dsignin_failure_title")),
                  QString::fromUtf8(c.title));
        EXPECT_EQ(text_of(in_layer("layer_DSignInPanel", "dsignin_failure_text")),
                  QString::fromUtf8(c.words));
    }
}

TEST_F(DiscoverMenus, TheReportSendsOnlyWithAReason) {
    panels->post_report_listing_name(u"Chernarus"_qs);
    panels->post_open_panel(DiscoverPanel::Report);
    settle();
    QQuickItem* send = in_layer("layer_DReportPanel", "dreport_send");
    ASSERT_NE(send, nullptr);
    EXPECT_FALSE(send->isEnabled());
    key(w, Qt::Key_Return);
    EXPECT_TRUE(calls->take().empty()) << "Enter waits for a reason";
    click(w, in_layer("layer_DReportPanel", "dreport_reason_1"));
    EXPECT_EQ(panels->report_reason(), 1);
    EXPECT_TRUE(send->isEnabled());
    // Enter in the text box makes a line.
    click(w, in_layer("layer_DReportPanel", "dreport_details"));
    QTest::keyClick(w, 'a');
    key(w, Qt::Key_Return);
    QTest::keyClick(w, 'b');
    settle();
    EXPECT_EQ(panels->report_details(), u"a\nb"_qs);
    EXPECT_TRUE(calls->take().empty());
    // A text past the limit isn't sent cut: it is refused with its count.
    panels->set_report_details(QString(2001, u'x'));
    settle();
    EXPECT_FALSE(send->isEnabled());
    EXPECT_EQ(text_of(in_layer("layer_DReportPanel", "dreport_count")), u"2001 / 2000"_qs);
    // Exactly 2,000 characters is the most that may be sent, and the button comes back without the
    // reason being chosen again.
    panels->set_report_details(QString(2000, u'x'));
    settle();
    click(w, send);
    // The details come before the reason in the recorded call, so the 1 at the end is the reason
    // chosen above.
    EXPECT_EQ(calls->take(), Calls{"send_report " + std::string(2000, 'x') + " 1"});
    panels->post_panel_busy(true);
    settle();
    EXPECT_EQ(text_of(send), u"Sending…"_qs);
    EXPECT_FALSE(send->isEnabled());
    panels->post_panel_busy(false);
    // A refused report keeps its text and its reason. That is why Enter at the end of this test
    // can send the same report a second time.
    panels->post_report_error(u"Discover refused it (429)"_qs);
    settle();
    EXPECT_TRUE(in_layer("layer_DReportPanel", "dreport_error")->isVisible());
    // The frame's keys again, away from the text box.
    in_layer("layer_DReportPanel", "panel_keys")->forceActiveFocus();
    key(w, Qt::Key_Return);
    key(w, Qt::Key_Escape);
    EXPECT_EQ(calls->take(),
              (Calls{"send_report " + std::string(2000, 'x') + " 1", "close_panel"}));
}

TEST_F(DiscoverMenus, TheMovedServerAsksWhatAddressChangesBecomes) {
    panels->post_moved_server_name(u"Livonia"_qs);
    panels->post_moved_old_address(u"192.0.2.20:2302"_qs);
    panels->post_moved_new_address(u"203.0.113.40:27016"_qs);
    panels->post_moved_new_query_port(u"27017"_qs);
    panels->set_moved_choice(AddressChanges::Ask);
    panels->post_open_panel(DiscoverPanel::MovedServer);
    settle();
    EXPECT_EQ(text_of(in_layer("layer_DMovedPanel", "dmoved_old")), u"192.0.2.20:2302"_qs);
    EXPECT_EQ(text_of(in_layer("layer_DMovedPanel", "dmoved_new")),
              QString::fromUtf8("203.0.113.40:27016 \xC2\xB7 query port 27017"));
    key(w, Qt::Key_Down);
    EXPECT_EQ(panels->moved_choice(), AddressChanges::Ask) << "Up and Down change nothing";
    // The choice is set directly because the arrow keys don't change it. Enter accepts the new
    // address together with the choice of that moment, recorded as 2, while keeping the old
    // address sends no choice.
    panels->set_moved_choice(AddressChanges::Off);
    key(w, Qt::Key_Return);
    click(w, in_layer("layer_DMovedPanel", "dmoved_keep"));
    EXPECT_EQ(calls->take(), (Calls{"use_new_address 2", "keep_my_address"}));
}

TEST_F(DiscoverMenus, TheGroupsAndBlacklistPanelsSendTheirRowsIds) {
    using tarnik::ui::test::list_row;
    panels->groups().replace({item("5", "Network", 1)});
    panels->post_open_panel(DiscoverPanel::Groups);
    settle();
    QQuickItem* row = list_row(in_layer("layer_DGroupsPanel", "dgroups_list"), 0);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(text_of(find_quietly(row, "list_row_detail")), u"1 server"_qs);
    click(w, find_quietly(row, "list_row_action"));
    QQuickItem* create = in_layer("layer_DGroupsPanel", "dgroups_create");
    EXPECT_FALSE(create->isEnabled());
    click(w, in_layer("layer_DGroupsPanel", "dgroups_field"));
    // The button is disabled for an empty name, but Enter in the field sends all the same, which
    // gives the call with nothing after its space. Whoever receives it has to cope with an empty
    // name.
    key(w, Qt::Key_Return);
    panels->set_group_name_input(u"New"_qs);
    settle();
    click(w, create);
    EXPECT_EQ(calls->take(), (Calls{"delete_group 5", "create_group ", "create_group New"}));

    DiscoverItemView entry = item("7", "192.0.2.99");
    entry.kind = "server_ip";
    // Running with no rows yet has to read as loading. Without the busy flag the same empty list
    // would say that nothing is blacklisted.
    panels->post_panel_busy(true);
    panels->post_open_panel(DiscoverPanel::Blacklist);
    settle();
    EXPECT_EQ(text_of(in_layer("layer_DBlacklistPanel", "dblacklist_empty")),
              QString::fromUtf8("Loading the blacklist\xE2\x80\xA6"));
    panels->blacklist_entries().replace({entry});
    panels->post_panel_busy(false);
    settle();
    EXPECT_FALSE(in_layer("layer_DBlacklistPanel", "dblacklist_empty")->isVisible());
    QQuickItem* remove = find_quietly(
        list_row(in_layer("layer_DBlacklistPanel", "dblacklist_list"), 0), "list_row_action");
    ASSERT_NE(remove, nullptr);
    click(w, remove);
    EXPECT_EQ(calls->take(), Calls{"remove_blacklist_entry 7"});
    // The row's action is a button to the keyboard too: Tab reaches it, it
    // wears the ring, and Space presses it.
    for (int i = 0; i < 4 && !remove->hasActiveFocus(); ++i)
        key(w, Qt::Key_Tab);
    ASSERT_TRUE(remove->hasActiveFocus());
    EXPECT_NE(find_quietly(remove, "button_focus_ring"), nullptr);
    key(w, Qt::Key_Space);
    EXPECT_EQ(calls->take(), Calls{"remove_blacklist_entry 7"});
}

// Thousands of entries make only the rows in view: the panel stays within
// the window with its list scrolling inside it, the lines under the list
// in view, and the last row, reached through the list, sends its own id.
TEST_F(DiscoverMenus, LongGroupsAndBlacklistsMakeOnlyTheRowsInView) {
    using tarnik::ui::test::list_row;
    using tarnik::ui::test::made_rows;
    struct Case {
        DiscoverPanel panel;
        const char* layer;
        const char* list;
        const char* below; // a line under the list that must stay in view
        int rows;
        const char* call;
    };
    const Case cases[] = {
        {DiscoverPanel::Blacklist, "layer_DBlacklistPanel", "dblacklist_list", "dblacklist_message",
         2000, "remove_blacklist_entry 2000"},
        {DiscoverPanel::Groups, "layer_DGroupsPanel", "dgroups_list", "dgroups_field", 500,
         "delete_group 500"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        std::vector<DiscoverItemView> rows;
        for (int i = 1; i <= c.rows; ++i)
            rows.push_back(item(std::to_string(i), "Entry " + std::to_string(i), i % 40));
        (c.panel == DiscoverPanel::Groups ? panels->groups() : panels->blacklist_entries())
            .replace(rows);
        // The message stands under the list in the blacklist panel. It is posted before the panel
        // opens so that the list has to leave room for it; an empty line couldn't show that.
        panels->post_panel_message(u"Discover refused it (500)"_qs);
        panels->post_open_panel(c.panel);
        settle_frame(w);
        QQuickItem* list = in_layer(c.layer, c.list);
        ASSERT_NE(list, nullptr);
        // The list knows about all the rows even though it makes only a few of them, so the low
        // number of made rows can't come from rows that were lost.
        EXPECT_EQ(list->property("count").toInt(), c.rows);
        EXPECT_GT(made_rows(list), 0);
        EXPECT_LT(made_rows(list), 30) << "only the rows in view are made";
        const QRectF card = scene_rect(in_layer(c.layer, "panel_card"));
        EXPECT_LE(card.bottom(), 800);
        EXPECT_LE(scene_rect(list).bottom(), card.bottom());
        QQuickItem* below = in_layer(c.layer, c.below);
        ASSERT_NE(below, nullptr);
        EXPECT_TRUE(below->isVisible());
        EXPECT_LE(scene_rect(below).bottom(), card.bottom()) << "the line under the list shows";
        QQuickItem* body = in_layer(c.layer, "panel_view");
        // The panel's body can scroll as well. If its content were taller than the body, the list
        // would have grown to its full length and pushed the lines below it out of view.
        EXPECT_LE(body->property("contentHeight").toDouble(), body->height())
            << "the list scrolls, not the panel's body";

        // Rows count from 0 and ids from 1, so the last row, at rows - 1, carries the id equal to
        // the number of rows, such as 2000 in the blacklist.
        QQuickItem* last = list_row(list, c.rows - 1);
        ASSERT_NE(last, nullptr);
        settle_frame(w);
        EXPECT_LT(made_rows(list), 30);
        click(w, find_quietly(last, "list_row_action"));
        EXPECT_EQ(calls->take(), Calls{c.call});
        // The message and the panel are cleared so that the next case starts from a closed panel
        // and has to post a message of its own.
        panels->post_panel_message({});
        panels->post_open_panel(DiscoverPanel::None);
        settle();
    }
}

// Rows that arrive while the panel is open and its list empty show in two
// frames (the first part of the view, then the rest): the list must still
// end up showing a whole view of rows, down to its bottom edge.
TEST_F(DiscoverMenus, RowsArrivingInAnOpenPanelFillItsWholeList) {
    using tarnik::ui::test::made_rows;
    panels->post_open_panel(DiscoverPanel::Blacklist);
    settle_frame(w);
    QQuickItem* list = in_layer("layer_DBlacklistPanel", "dblacklist_list");
    ASSERT_NE(list, nullptr);
    // The list has to be empty while the panel is already open; rows posted before the opening
    // would take the other path, which the test above covers.
    EXPECT_EQ(made_rows(list), 0);
    std::vector<DiscoverItemView> rows;
    for (int i = 1; i <= 2000; ++i)
        rows.push_back(item(std::to_string(i), "Entry " + std::to_string(i), 0));
    panels->blacklist_entries().replace(rows);
    settle_frame(w);
    QQuickItem* frame = list->parentItem();
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            settle_frame(w);
            // Equal heights alone could also hold while both are still tiny, so the list must be
            // over 200 px as well. The wait is needed because the height is right only after the
            // later frame, and it gives up after 5 seconds.
            return list->height() > 200 && list->height() == frame->height();
        },
        5000))
        << "the list takes its whole height again";
    // Asks the list for the row at its last pixel line, height - 1. The pointer starts as null, so
    // the check below fails both when no row covers that point and when the call itself doesn't go
    // through.
    QQuickItem* bottom = nullptr;
    QMetaObject::invokeMethod(list, "itemAt", Q_RETURN_ARG(QQuickItem*, bottom), Q_ARG(qreal, 1.0),
                              Q_ARG(qreal, list->height() - 1));
    EXPECT_NE(bottom, nullptr) << "a row shows at the list's bottom edge";
    // At 48 px a row, a list of 480 px needs at least 10 rows to be filled. The cast rounds down,
    // so a row that is only partly in view isn't demanded.
    EXPECT_GE(made_rows(list), static_cast<int>(list->height() / 48));
}

// Blacklisting an address needs a reason, so the button starts disabled. Enter does nothing even
// once the button is enabled, because blacklisting and deleting should take a deliberate click and
// not a key pressed out of habit.
TEST_F(DiscoverMenus, TheAdministratorsPanelActsOnlyByItsButton) {
    panels->post_blacklist_kind(DiscoverBlacklistKind::Address);
    panels->post_blacklist_target(u"192.0.2.10"_qs);
    panels->post_open_panel(DiscoverPanel::AdminFirst);
    settle();
    QQuickItem* act = in_layer("layer_DAdminPanel", "dadmin_act");
    ASSERT_NE(act, nullptr);
    EXPECT_FALSE(act->isEnabled());
    panels->set_blacklist_reason(u"cheating"_qs);
    settle();
    EXPECT_TRUE(act->isEnabled());
    key(w, Qt::Key_Return);
    EXPECT_TRUE(calls->take().empty()) << "Enter neither blacklists nor deletes";
    click(w, act);
    // The call carries only the reason. The kind and the target were posted to the panel from
    // outside and aren't sent back.
    EXPECT_EQ(calls->take(), Calls{"confirm_blacklist cheating"});
    panels->post_open_panel(DiscoverPanel::AdminLast);
    settle();
    EXPECT_TRUE(in_layer("layer_DAdminPanel", "dadmin_no_mods")->isVisible());
    // The last state offers nothing to act on, so the button is hidden altogether and not just
    // disabled, although the reason typed before is still set.
    EXPECT_FALSE(in_layer("layer_DAdminPanel", "dadmin_act")->isVisible());
}

} // namespace
