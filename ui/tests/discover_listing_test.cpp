// The Discover listing editor: its rules as tables, then the panel in the
// real main window, fed through DiscoverPanelsBridge's posts, with the
// callbacks written down.

#include "recorded_actions.hpp"
#include "shell_support.hpp"
#include "ui/tests/in_view.hpp"

#include "ui/bridge/discover_bridge.hpp"
#include "ui/bridge/discover_panels_bridge.hpp"
#include "ui/discover/listing_editor_rules.hpp"

#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using namespace tarnik::ui;
using L = DiscoverLookup;
using S = DiscoverSubmit;

// ---- Rules ----

TEST(ListingEditorRules, TheCardFormAndLabelsFollowTheWindow) {
    // The card is the window less 40, held between 0 and 680, and the form is the card but at
    // least 50 wide. A window of 500 gives 460 for both; one of 80 gives a card of 40 and a form
    // of 50; one of 20 gives a card of 0, not a negative width. The label column widens from 140
    // to 160 just past 1100.
    struct Case {
        double window;
        double card, form;
        int label;
    };
    const Case cases[] = {
        {80, 40, 50, 140},     {500, 460, 460, 140},  {720, 680, 680, 140},
        {1100, 680, 680, 140}, {1101, 680, 680, 160}, {20, 0, 50, 140},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(listing_card_width(c.window), c.card) << c.window;
        EXPECT_EQ(listing_form_width(c.window), c.form) << c.window;
        EXPECT_EQ(listing_label_width(listing_narrow(c.window)), c.label) << c.window;
    }
}

// Only the first missing step is named, so the order of the checks matters. The address comes
// before the name and the dates, as the failed check with an empty name and both dates wrong
// shows, and the wipe date comes before the reboot time.
TEST(ListingEditorRules, TheOneMissingStep) {
    struct Case {
        bool is_new;
        L check;
        bool from_server;
        const char* name;
        bool wipe, reboot;
        int about;
        const char* step;
    };
    // A name is needed only when the server's own isn't taken, and one space counts as a name. The
    // about text may be 4000 long, and 4001 is refused.
    const Case cases[] = {
        {true, L::NotChecked, true, "Any", false, false, 0, "address must answer"},
        {true, L::Checking, true, "Any", false, false, 0, "address must answer"},
        {true, L::Failed, false, "", true, true, 0, "address must answer"},
        {true, L::Found, true, "", false, false, 0, ""},
        {true, L::Found, false, "", false, false, 0, "type a name"},
        {true, L::Found, false, "x", false, false, 0, ""},
        {true, L::Found, false, " ", false, false, 0, ""},
        // An edited listing never waits for its address.
        {false, L::Failed, false, "x", false, false, 0, ""},
        {false, L::NotChecked, false, "", false, false, 0, "type a name"},
        {false, L::Found, false, "x", true, true, 0, "fix the wipe date"},
        {false, L::Found, false, "x", false, true, 0, "fix the reboot time"},
        {false, L::Found, false, "x", false, false, 4000, ""},
        {false, L::Found, false, "x", false, false, 4001, "shorten the about text"},
    };
    for (const Case& c : cases) {
        const QString step =
            listing_missing_step(c.is_new, c.check, c.from_server, QString::fromUtf8(c.name),
                                 c.wipe, c.reboot, QString(c.about, u'a'));
        EXPECT_EQ(step, QString::fromUtf8(c.step))
            << c.is_new << " " << static_cast<int>(c.check) << " " << c.name;
        // Sending needs both an empty step and a false second argument; the next check holds it
        // back even when no step is missing.
        EXPECT_EQ(listing_can_send(step, false), step.isEmpty());
        EXPECT_FALSE(listing_can_send(step, true));
    }
}

TEST(ListingEditorRules, TheSendLabelAndTheNotice) {
    struct Case {
        bool busy;
        S outcome;
        bool is_new;
        const char* label;
        bool notice;
    };
    // Busy outranks the outcome for the label, so a retry after a refusal reads Sending… while the
    // old notice still shows.
    const Case cases[] = {
        {false, S::None, true, "Add to Discover", false},
        {false, S::None, false, "Save", false},
        {true, S::Refused, true, "Sending…", true},
        {false, S::Refused, true, "Try again", true},
        {false, S::Failed, false, "Try again", true},
        {false, S::BadText, false, "Try again", true},
        // Said under their own rows: no notice, no "Try again".
        {false, S::BadWipe, true, "Add to Discover", false},
        {false, S::BadReboot, false, "Save", false},
        {false, S::BadAddress, true, "Add to Discover", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(listing_send_label(c.busy, c.outcome, c.is_new), QString::fromUtf8(c.label))
            << c.label;
        EXPECT_EQ(listing_notice_shows(c.outcome), c.notice) << static_cast<int>(c.outcome);
    }
    EXPECT_EQ(listing_notice_title(), u"Discover didn't take the listing"_qs);
    EXPECT_EQ(listing_notice_body(S::Failed, {}),
              u"It didn't answer. Nothing was listed, and everything you typed is kept. Try "
              "again in a minute."_qs);
    EXPECT_EQ(listing_notice_body(S::Refused, u"listed {} already"_qs),
              u"It said: listed {} already. Nothing was listed, and everything you typed is "
              "kept."_qs)
        << "the directory's words are filled in once";
    EXPECT_EQ(listing_notice_body(S::Refused, {}),
              u"It said: . Nothing was listed, and everything you typed is kept."_qs);
    // Extra words for a failure go into brackets, while the empty ones above leave no empty pair
    // behind.
    EXPECT_TRUE(listing_notice_body(S::Failed, u"no list ID"_qs).contains(u"(no list ID)"_qs));
}

TEST(ListingEditorRules, WordsChoicesAndCounts) {
    EXPECT_EQ(listing_title(true), u"Add to Discover"_qs);
    EXPECT_EQ(listing_title(false), u"Edit listing"_qs);
    EXPECT_EQ(listing_subtitle(true, u"Ann"_qs, u"Old"_qs),
              u"List a server you run so players can find it. Signed in as Ann (Steam)."_qs);
    EXPECT_EQ(listing_subtitle(false, u"Ann"_qs, u"Old {}"_qs), u"Old {}"_qs);
    EXPECT_EQ(listing_subtitle(false, u"Ann"_qs, {}), QString());
    EXPECT_EQ(listing_footer_note(true),
              u"Players see it at their next refresh, within the hour."_qs);
    EXPECT_EQ(listing_footer_note(false),
              u"Players see the change at their next refresh, within the hour."_qs);
    // The bridge keeps the chosen kind as an index, so the order of these labels matters as much
    // as their words: 3 is Weekend PvP.
    EXPECT_EQ(listing_kind_labels(),
              (QStringList{u"PvE"_qs, u"PvP"_qs, u"PvP zones"_qs, u"Weekend PvP"_qs}));
    EXPECT_EQ(listing_check_label(L::Checking), u"Checking…"_qs);
    EXPECT_EQ(listing_check_label(L::Failed), u"Check"_qs);
    // The check button needs an address and no running check; a failed check may be run again.
    EXPECT_FALSE(listing_check_enabled(L::Checking, u"a:1"_qs));
    EXPECT_FALSE(listing_check_enabled(L::NotChecked, QString()));
    EXPECT_TRUE(listing_check_enabled(L::Failed, u"a"_qs));
    // The first argument is the row pressed and the second the one chosen now, with -1 for none.
    EXPECT_EQ(listing_group_choice(2, 2), -1) << "the chosen group again clears it";
    EXPECT_EQ(listing_group_choice(0, 2), 0);
    EXPECT_EQ(listing_group_choice(1, -1), 1);
    EXPECT_EQ(listing_wipe_message(u"mm/dd/yyyy"_qs),
              u"Write the date as mm/dd/yyyy, or leave it blank."_qs);
    EXPECT_EQ(listing_reboot_words(u"UTC+5:30"_qs), u"your time (UTC+5:30) · then every"_qs);
    // Scalar values, not UTF-16 units: an emoji is one.
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
    // Each emoji takes two UTF-16 units, so the first text has a QString size of 4 but counts 2,
    // and 4000 of them, 8000 units, are just within the limit.
    EXPECT_EQ(listing_text_count(emoji.repeated(2), 4000), u"2 / 4000"_qs);
    EXPECT_FALSE(listing_text_too_long(emoji.repeated(4000), 4000));
    EXPECT_TRUE(listing_text_too_long(QString(4001, u'a'), 4000));
}

// ---- In the window ----

class ListingPanel : public ::testing::Test {
public:
    void SetUp() override { open(1280, 800); }
    // The old window is let go before the next is opened, and the raw pointers are fetched again
    // because they belong to the window just opened. A failed assertion here leaves only this
    // method, not the test.
    void open(int width, int height) {
        main.reset();
        main = open_main_window(width, height);
        ASSERT_TRUE(main);
        w = main->window();
        calls = RecordedActions::install(main->engine());
        discover = main->global<DiscoverBridge>();
        panels = main->global<DiscoverPanelsBridge>();
    }
    // The editor as the service opens it: a new listing, or listing 7.
    void open_editor(bool is_new) {
        // Closing first and letting that settle makes the editor open afresh even when a test
        // opens it twice. The values go in before the panel opens, so it starts from them. The
        // wipe and reboot flags and the about text aren't set here; a test that needs them in some
        // state sets them itself.
        panels->post_open_panel(DiscoverPanel::None);
        settle();
        panels->post_listing_id(is_new ? -1 : 7);
        panels->post_listing_is_new(is_new);
        panels->set_listing_address(is_new ? QString() : u"198.51.100.20:2402"_qs);
        panels->set_listing_name(is_new ? QString() : u"Mine"_qs);
        panels->post_saved_name(is_new ? QString() : u"Mine"_qs);
        panels->set_name_from_server(is_new);
        panels->post_address_check_state(is_new ? L::NotChecked : L::Found);
        panels->post_address_check_text({});
        panels->post_submit_state(S::None);
        panels->post_submit_text({});
        panels->post_languages({u"Deutsch"_qs, u"English"_qs});
        panels->post_group_names({u"Net A"_qs, u"Net B"_qs});
        panels->set_group_index(-1);
        panels->set_new_group(false);
        panels->post_date_format_hint(u"dd/mm/yyyy"_qs);
        panels->post_timezone_label(u"UTC+2"_qs);
        panels->post_panel_busy(false);
        panels->post_open_panel(DiscoverPanel::ListingEditor);
        settle();
        ASSERT_NE(loaded_item(w, "layer_DListingPanel"), nullptr);
    }
    // Looks the layer up on each call, because closing and opening the panel can replace its
    // items; a pointer kept from before open_editor must not be used after it.
    QQuickItem* at(const char* name) {
        QQuickItem* l = loaded_item(w, "layer_DListingPanel");
        return l ? find_quietly(l, name) : nullptr;
    }
    // False covers both an item that doesn't exist and one that is hidden, itself or through a
    // parent, so a check for hidden also passes for a misspelt name.
    bool shows(const char* name) {
        QQuickItem* i = at(name);
        return i && i->isVisible();
    }
    static QString text_of(QQuickItem* item) {
        return item ? item->property("text").toString() : QString();
    }
    // A press on a list's row, as the widget reports it.
    static void signal(QQuickItem* item, const char* name, int index) {
        ASSERT_NE(item, nullptr);
        ASSERT_TRUE(QMetaObject::invokeMethod(item, name, Q_ARG(int, index))) << name;
        settle();
    }
    // Scrolls the form, once laid out, until the element stands in the
    // body, then clicks it.
    void press(const char* name) {
        // An assertion ends only the method it stands in: when the item is missing or can't be
        // brought into view, the test itself runs on without the click.
        QQuickItem* it = at(name);
        ASSERT_NE(it, nullptr) << name;
        const std::string why = tarnik::ui::test::bring_into_view(it);
        ASSERT_TRUE(why.empty()) << why;
        click(w, it);
    }
    // Clicks the field for focus first, then sends one key for each char, which suits plain ASCII
    // text only. The keys go to the window, so they land in whatever has the focus.
    void type_into(const char* field, const char* text) {
        press(field);
        for (const char* c = text; *c; ++c)
            QTest::keyClick(w, *c);
        settle();
    }

    // Keeps the window alive; the raw pointers below are good only until open replaces it.
    std::shared_ptr<MainWindow> main;
    QQuickWindow* w = nullptr;
    std::shared_ptr<RecordedActions> calls;
    DiscoverBridge* discover = nullptr;
    DiscoverPanelsBridge* panels = nullptr;
};

// Adding: the address must answer its check first; Enter in the address
// box checks, Enter elsewhere sends once nothing is missing, and only
// the service closes the panel.
TEST_F(ListingPanel, ANewListingWaitsForItsAddressThenSends) {
    discover->post_signed_in_name(u"Ann"_qs);
    open_editor(true);
    EXPECT_EQ(text_of(at("panel_title")), u"Add to Discover"_qs);
    EXPECT_EQ(text_of(at("panel_subtitle")),
              u"List a server you run so players can find it. Signed in as Ann (Steam)."_qs);
    QQuickItem* send = at("dlisting_send");
    QQuickItem* check = at("dlisting_check");
    EXPECT_EQ(text_of(send), u"Add to Discover"_qs);
    EXPECT_FALSE(send->isEnabled());
    EXPECT_EQ(send->property("disabled_note").toString(), u"address must answer"_qs);
    EXPECT_FALSE(check->isEnabled()) << "no address yet";
    EXPECT_FALSE(shows("dlisting_owners"));
    EXPECT_FALSE(shows("dlisting_owners_heading"));
    // The key only asks: the action is recorded and nothing acts on it here, so the panel must
    // still be loaded. Each take hands over what was recorded since the last one, which lets the
    // later checks name one call.
    key(w, Qt::Key_Escape);
    EXPECT_EQ(calls->take(), Calls{"close_panel"});
    EXPECT_NE(loaded_item(w, "layer_DListingPanel"), nullptr) << "the service closes it";

    type_into("dlisting_address", "203.0.113.12");
    EXPECT_EQ(panels->listing_address(), u"203.0.113.12"_qs);
    EXPECT_TRUE(check->isEnabled());
    key(w, Qt::Key_Return);
    EXPECT_EQ(calls->take(), Calls{"check_address 203.0.113.12"});
    // From here the test plays the service and posts the states of a check by hand, since the
    // recorded action starts none. A running check must show no result line.
    panels->post_address_check_state(L::Checking);
    settle();
    EXPECT_EQ(text_of(check), u"Checking…"_qs);
    EXPECT_FALSE(check->isEnabled());
    EXPECT_FALSE(shows("dlisting_check_result"));
    panels->post_address_check_state(L::Failed);
    panels->post_address_check_text(u"Nothing answered."_qs);
    settle();
    EXPECT_TRUE(shows("dlisting_check_failure"));
    EXPECT_TRUE(at("dlisting_address")->property("error").toBool());
    panels->post_address_check_state(L::Found);
    panels->post_address_check_text(u"Found it."_qs);
    settle();
    EXPECT_TRUE(shows("dlisting_check_result"));
    EXPECT_FALSE(shows("dlisting_check_failure"));
    EXPECT_TRUE(send->isEnabled()) << "the server's own name needs no typing";

    // An edit after a good check makes the address answer again.
    type_into("dlisting_address", "0");
    EXPECT_EQ(panels->address_check_state(), L::NotChecked);
    EXPECT_FALSE(send->isEnabled());
    // Puts the good check back, so that from here only the name can hold the button.
    panels->post_address_check_state(L::Found);
    settle();

    // Unticking the server's name asks for one; one character will do.
    press("dlisting_name_from_server");
    EXPECT_FALSE(panels->name_from_server());
    EXPECT_EQ(send->property("disabled_note").toString(), u"type a name"_qs);
    type_into("dlisting_name", "N");
    EXPECT_TRUE(send->isEnabled());

    // Enter in the About box makes a line and sends nothing.
    type_into("dlisting_about", "a");
    key(w, Qt::Key_Return);
    QTest::keyClick(w, 'b');
    settle();
    EXPECT_EQ(panels->listing_about(), u"a\nb"_qs);
    EXPECT_TRUE(calls->take().empty());
    click(w, send);
    EXPECT_EQ(calls->take(), Calls{"submit_listing"});
    // While a submit runs the form can't be sent again, but it can still be closed.
    panels->post_panel_busy(true);
    settle();
    EXPECT_EQ(text_of(send), u"Sending…"_qs);
    EXPECT_FALSE(send->isEnabled());
    EXPECT_TRUE(at("dlisting_cancel")->isEnabled());
    click(w, at("dlisting_cancel"));
    EXPECT_EQ(calls->take(), Calls{"close_panel"});
}

// Which optional parts exist in which state.
TEST_F(ListingPanel, ItsOptionalPartsFollowTheBridge) {
    struct Case {
        const char* what;
        bool is_new;
        std::function<void(DiscoverPanelsBridge&)> set;
        std::vector<const char*> shown, hidden;
    };
    // Each case opens the editor again and then changes the bridge, so the parts must follow
    // values that arrive while the panel is open. Id 0 must count as an existing listing: the
    // is-new flag decides, not the id's value. A new group swaps the group list for a name box,
    // and a bad wipe date is told in its own row, without the notice.
    const Case cases[] = {
        {"adding",
         true,
         [](auto&) {},
         {"dlisting_check", "dlisting_group"},
         {"dlisting_owners", "dlisting_owners_heading", "dlisting_check_result",
          "dlisting_check_failure", "dlisting_notice", "dlisting_new_group_name",
          "dlisting_wipe_message", "dlisting_reboot_message"}},
        {"editing (id 0 too)",
         false,
         [](auto& p) { p.post_listing_id(0); },
         {"dlisting_owners", "dlisting_owners_heading", "panel_subtitle"},
         {"dlisting_check", "dlisting_notice"}},
        {"refused",
         false,
         [](auto& p) {
             p.post_submit_state(S::Refused);
             p.post_submit_text(u"listed already"_qs);
         },
         {"dlisting_notice"},
         {}},
        {"bad wipe and reboot",
         true,
         [](auto& p) {
             p.post_wipe_date_invalid(true);
             p.post_reboot_invalid(true);
             p.post_submit_state(S::BadWipe);
         },
         {"dlisting_wipe_message", "dlisting_reboot_message"},
         {"dlisting_notice"}},
        {"a new group",
         true,
         [](auto& p) { p.set_new_group(true); },
         {"dlisting_new_group_name"},
         {"dlisting_group"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        open_editor(c.is_new);
        c.set(*panels);
        settle();
        for (const char* name : c.shown)
            EXPECT_TRUE(shows(name)) << name;
        for (const char* name : c.hidden)
            EXPECT_FALSE(shows(name)) << name;
    }
    open_editor(false);
    EXPECT_EQ(text_of(at("panel_title")), u"Edit listing"_qs);
    EXPECT_EQ(text_of(at("panel_subtitle")), u"Mine"_qs);
    EXPECT_EQ(text_of(at("dlisting_send")), u"Save"_qs);
    EXPECT_TRUE(at("dlisting_address")->property("read_only").toBool());
    panels->post_submit_state(S::Failed);
    settle();
    EXPECT_EQ(text_of(at("dlisting_send")), u"Try again"_qs);
    EXPECT_EQ(text_of(at("dlisting_notice_body")),
              u"It didn't answer. Nothing was listed, and everything you typed is kept. Try "
              "again in a minute."_qs);
}

// The form's controls write the bridge and show it back.
TEST_F(ListingPanel, TheFieldsWriteTheBridge) {
    open_editor(false);
    // Both flags are raised at once, so the note names the wipe date first and moves on to the
    // reboot time only when the first is cleared.
    panels->post_wipe_date_invalid(true);
    panels->post_reboot_invalid(true);
    settle();
    EXPECT_EQ(at("dlisting_send")->property("disabled_note").toString(), u"fix the wipe date"_qs);
    EXPECT_EQ(text_of(find_quietly(at("dlisting_wipe_message"), "error_line_text")),
              u"Write the date as dd/mm/yyyy, or leave it blank."_qs);
    type_into("dlisting_wipe", "1");
    EXPECT_FALSE(panels->wipe_date_invalid()) << "an edit clears it";
    EXPECT_EQ(at("dlisting_send")->property("disabled_note").toString(), u"fix the reboot time"_qs);
    // One flag stands for the reboot's two boxes, so an edit of the interval clears the mark on
    // the time as well.
    type_into("dlisting_reboot_interval", "4");
    EXPECT_FALSE(panels->reboot_invalid());
    EXPECT_FALSE(at("dlisting_reboot_time")->property("error").toBool()) << "both boxes clear";

    // Groups: another one chooses it, the chosen one again clears it.
    signal(at("dlisting_group"), "chosen", 1);
    EXPECT_EQ(panels->group_index(), 1);
    signal(at("dlisting_group"), "chosen", 1);
    EXPECT_EQ(panels->group_index(), -1);
    // A chosen group and a half-typed name are put in place so that the switch, on and off again,
    // shows what it empties and what it keeps: the name goes both times, the index stays 0.
    panels->set_group_index(0);
    panels->set_new_group_name(u"half"_qs);
    press("dlisting_new_group_switch");
    EXPECT_TRUE(panels->new_group());
    EXPECT_EQ(panels->new_group_name(), QString()) << "the switch empties the name";
    type_into("dlisting_new_group_name", "Fresh");
    EXPECT_EQ(panels->new_group_name(), u"Fresh"_qs);
    press("dlisting_new_group_switch");
    EXPECT_FALSE(panels->new_group());
    EXPECT_EQ(panels->new_group_name(), QString());
    EXPECT_EQ(panels->group_index(), 0) << "the earlier choice is back";

    signal(at("dlisting_kind"), "selected", 3);
    EXPECT_EQ(panels->kind_index(), 3);
    press("dlisting_ai");
    press("dlisting_roleplay");
    EXPECT_TRUE(panels->listing_ai());
    EXPECT_TRUE(panels->listing_roleplay());
    // Looking up an existing listing asks for check_address_again with its own address, a
    // different action from the check of a new one.
    press("dlisting_look_up");
    EXPECT_EQ(calls->take(), Calls{"check_address_again 198.51.100.20:2402"});

    // About past its limit: the count in red and the listing waits; nothing
    // is cut.
    panels->set_listing_about(QString(4001, u'a'));
    settle();
    EXPECT_EQ(text_of(at("dlisting_about_count")), u"4001 / 4000"_qs);
    EXPECT_EQ(panels->listing_about().size(), 4001);
    EXPECT_FALSE(at("dlisting_send")->isEnabled());
}

TEST_F(ListingPanel, OwnersShowAddAndRemove) {
    open_editor(false);
    DiscoverItemView me;
    me.id = "3";
    me.number_id = 3;
    me.title = "Me";
    me.marked = true;
    DiscoverItemView other;
    other.id = "4";
    other.number_id = 4;
    other.title = "76561197960287999";
    // The item names below carry the row's index, while the action carries the owner's id: the
    // button of row 1 removes owner 4. The marked row, the user's own, has no such button.
    panels->owners().replace({me, other});
    settle();
    EXPECT_FALSE(shows("dlisting_owner_remove_0")) << "no Remove for the user's own account";
    ASSERT_TRUE(shows("dlisting_owner_remove_1"));
    press("dlisting_owner_remove_1");
    EXPECT_EQ(calls->take(), Calls{"remove_owner 4"});
    EXPECT_FALSE(at("dlisting_owner_add")->isEnabled());
    // A single space is enough for Add and is sent untrimmed, so the recorded call ends in two
    // spaces: the one after its name and the one typed.
    type_into("dlisting_owner_input", " ");
    EXPECT_TRUE(at("dlisting_owner_add")->isEnabled());
    key(w, Qt::Key_Return);
    EXPECT_EQ(calls->take(), Calls{"add_owner  "});
    // A refused owner says so on its own line, not as the listing's failure.
    panels->post_owner_error(u"That isn't a Steam ID or profile link."_qs);
    settle();
    EXPECT_TRUE(shows("dlisting_owner_error"));
    EXPECT_FALSE(shows("dlisting_notice"));
    EXPECT_EQ(text_of(at("dlisting_send")), u"Save"_qs);
    panels->owners().replace({});
    settle();
    EXPECT_TRUE(shows("dlisting_owners")) << "the block stays with no rows";
    EXPECT_FALSE(shows("dlisting_owner_0"));
}

TEST_F(ListingPanel, TheCardFollowsTheWindow) {
    for (int width : {500, 1000}) {
        // The window is resized before the editor opens. Widths of 500 and 1000 fall on either
        // side of the cap and give cards of 460 and 680; the height of 400 less 20 at top and
        // bottom leaves 360.
        resize_window(w, width, 400);
        open_editor(true);
        QQuickItem* card = at("panel_card");
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(card->width(), listing_card_width(width)) << width;
        EXPECT_EQ(card->height(), 360) << "a long form scrolls in a card 20 px from each edge";
        EXPECT_EQ(card->mapToScene({0, 0}).y(), 20);
    }
}

} // namespace
