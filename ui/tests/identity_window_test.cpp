// The Identity page, the account menu, the switch panels and the first run
// in the real main window on the off-screen platform: what their keys and
// clicks ask of AccountsBridge and SetupBridge, and what they show of it.

#include "layout_checks.hpp"
#include "recorded_actions.hpp"
#include "shell_support.hpp"

#include "ui/bridge/accounts_bridge.hpp"
#include "ui/bridge/list_bridge.hpp"
#include "ui/bridge/setup_bridge.hpp"
#include "ui/src/ui_module.hpp"
#include "ui/words/app_global.hpp"

#include <QQmlProperty>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace tarnik::ui;

namespace {

// Every test gets a window of its own and plays the service's part: it posts state to the bridges,
// lets the window settle, sends keys or clicks, then compares the recorded calls. Taking the calls
// also empties the record, so each comparison covers just what happened since the last one. As the
// calls are only recorded, nothing answers them unless the test posts the answer itself.
class IdentityWindow : public ::testing::Test {
protected:
    // The language is set before the window opens because the tests compare English words. The
    // window has to exist before its engine can take the recorder or hand out the bridges.
    void SetUp() override {
        install_translations(QLocale(QLocale::English));
        main = open_main_window(1280, 800);
        // GoogleTest skips the test body after a fatal failure in SetUp, so the tests can use the
        // pointers below without checking them.
        ASSERT_TRUE(main);
        w = main->window();
        calls = RecordedActions::install(main->engine());
        accounts = main->global<AccountsBridge>();
        setup = main->global<SetupBridge>();
        app = main->global<App>();
    }
    // Whatever opening the page asks for is thrown away, so a test's first comparison starts from
    // an empty record.
    void show_identity() {
        main->go_to_page(static_cast<int>(Page::Identity));
        settle();
        (void)calls->take();
    }
    // A first start's list: read, and nothing saved, so the empty list's
    // buttons stand under the first run.
    void show_empty_list() {
        main->global<ListBridge>()->post_loading(false);
        settle();
        // A failed ASSERT leaves this helper alone, not the test that called it, which then runs
        // on with the failure noted.
        ASSERT_TRUE(find_item(w, "empty_add_button"));
    }
    // A missing item reads as empty text, so a comparison with real words fails instead of
    // crashing.
    QString text_of(const char* name) {
        QQuickItem* item = find_item(w, name);
        return item ? item->property("text").toString() : QString();
    }
    // Keys go in byte by byte, so the text has to be plain ASCII. They land in whatever has the
    // focus, which the test must have set before.
    void type(const char* text) {
        for (const char* c = text; *c; ++c)
            QTest::keyClick(w, *c);
        settle();
    }

    // Held for the whole test, since the plain pointers below were all obtained through it and are
    // of no use once it is gone.
    std::shared_ptr<MainWindow> main;
    QQuickWindow* w = nullptr;
    std::shared_ptr<RecordedActions> calls;
    AccountsBridge* accounts = nullptr;
    SetupBridge* setup = nullptr;
    App* app = nullptr;
};

TEST_F(IdentityWindow, EscapeClosesTheNameEditorAndTypingClearsARefusal) {
    show_identity();
    // The click must also give the new field the focus, because the typing below goes straight
    // into it.
    click(w, find_item(w, "add_name_button"));
    settle();
    ASSERT_TRUE(accounts->adding_name());
    type("Zoe");
    EXPECT_EQ(accounts->new_name(), QStringLiteral("Zoe"));
    key(w, Qt::Key_Return);
    // Return sends the name but leaves the editor open until the service has answered, which is
    // why typing can go on below.
    EXPECT_EQ(calls->take(), (Calls{"add_name Zoe"}));
    // The test plays the service refusing the name here. The next letter has to clear that, as the
    // refusal was about the old text.
    accounts->set_name_refused(true);
    type("y");
    EXPECT_FALSE(accounts->name_refused());
    key(w, Qt::Key_Escape);
    EXPECT_FALSE(accounts->adding_name());
    EXPECT_EQ(accounts->new_name(), QStringLiteral("Zoey")); // kept until the next opening
    // With the editor closed the page takes no Escape: nothing changes.
    key(w, Qt::Key_Escape);
    EXPECT_FALSE(accounts->adding_name());
    EXPECT_TRUE(calls->take().empty());
}

TEST_F(IdentityWindow, TheDefaultNameGoesOnEnterAndOnceOnLeaving) {
    accounts->post_default_name(QStringLiteral("Ada"));
    show_identity();
    QQuickItem* field = find_item(w, "default_name_field");
    ASSERT_TRUE(field);
    // The click leaves the cursor at the end of the text, so "Ada" and "x" make "Adax".
    click(w, field);
    type("x");
    key(w, Qt::Key_Return);
    EXPECT_EQ(calls->take(), (Calls{"set_default_name Adax"}));
    // Leaving with the text the service has not posted yet sends it again,
    // once.
    click(w, find_item(w, "add_name_button"));
    settle();
    EXPECT_EQ(calls->take(), (Calls{"set_default_name Adax"}));
    // In and out again without a change sends nothing.
    accounts->post_default_name(QStringLiteral("Adax"));
    // The name editor opened by the click above is closed, so the second visit starts from the
    // same page as the first.
    accounts->set_adding_name(false);
    settle();
    click(w, find_item(w, "default_name_field"));
    click(w, find_item(w, "add_name_button"));
    settle();
    EXPECT_TRUE(calls->take().empty());
}

TEST_F(IdentityWindow, TheSwitchingNoticeTakesThePlaceOfTheBody) {
    show_identity();
    // Both ways of looking are needed in this test: the quiet search is for items that may rightly
    // be absent.
    EXPECT_TRUE(find_quietly(w->contentItem(), "player_names_section"));
    app->post_switching_to(QStringLiteral("Bo"));
    settle();
    EXPECT_FALSE(find_quietly(w->contentItem(), "player_names_section"));
    EXPECT_EQ(text_of("switching_title"), QStringLiteral("Switching to Bo"));
    // The caption's holder stays in the page and only its inner item comes and goes, so the check
    // is for a null item and not for a missing holder.
    EXPECT_FALSE(
        find_quietly(w->contentItem(), "identity_caption")->property("item").value<QObject*>());
    // An empty name is how the end of a switch is told; the body then has to come back.
    app->post_switching_to(QString());
    settle();
    EXPECT_TRUE(find_quietly(w->contentItem(), "player_names_section"));
}

TEST_F(IdentityWindow, TheCaptionNamesTheAccountOnlyOnceThereIsOne) {
    show_identity();
    auto caption = [&] {
        auto* text =
            find_item(w, "identity_caption")->property("item").value<QObject*>();
        return text ? text->property("text").toString().toStdString() : std::string("<none>");
    };
    EXPECT_EQ(caption(), "<none>") << "a first run without Steam";
    app->post_account_name(QStringLiteral("Ada"));
    settle();
    EXPECT_EQ(caption(), "Names for Ada");
}

TEST_F(IdentityWindow, TheMenuOffersWhatSteamsStateAllows) {
    accounts->account_rows().replace(
        {{"1", "A", "Ada", true, false}, {"2", "B", "Bo", false, false}});
    struct Case {
        SteamState state;
        bool start, show;
    };
    // The last case is a number that no other row names: the menu then offers neither button
    // instead of guessing.
    for (const Case c :
         {Case{SteamState::NotRunning, true, false}, Case{SteamState::NotSignedIn, false, true},
          Case{SteamState::SignedIn, false, false},
          Case{static_cast<SteamState>(7), false, false}}) {
        app->post_steam_state(c.state);
        // This is the line the menu stands above: further down its box must end at 700 or higher
        // up, and start no closer than 4 to the top.
        accounts->set_account_menu_y(700);
        accounts->set_account_menu_open(true);
        settle();
        EXPECT_EQ(find_quietly(w->contentItem(), "menu_start_steam") != nullptr, c.start)
            << static_cast<int>(c.state);
        EXPECT_EQ(find_quietly(w->contentItem(), "menu_show_steam") != nullptr, c.show)
            << static_cast<int>(c.state);
        accounts->set_account_menu_open(false);
        settle();
    }
    // The current account's row does nothing; another asks for the switch
    // and leaves the menu to the service's answer.
    accounts->set_account_menu_open(true);
    settle();
    QQuickItem* box = find_item(w, "account_menu_box");
    ASSERT_TRUE(box);
    EXPECT_GE(box->y(), 4);
    EXPECT_LE(box->y() + box->height(), 700);
    std::vector<QQuickItem*> rows;
    // The walk goes through the whole tree under the box and notes rows in the order it meets
    // them, so Ada's is first and Bo's second. It is a std::function because it has to call itself
    // by name.
    std::function<void(QQuickItem*)> collect = [&](QQuickItem* item) {
        if (item->objectName() == "account_row")
            rows.push_back(item);
        for (QQuickItem* child : item->childItems())
            collect(child);
    };
    collect(box);
    // This has to be fatal, as the clicks below index both rows.
    ASSERT_EQ(rows.size(), 2u);
    click(w, rows[0]);
    click(w, rows[1]);
    // The 1 is the row's place in the list, counted from 0, not the "2" that Bo's entry begins
    // with. One call for two clicks shows that Ada's row asked for nothing.
    EXPECT_EQ(calls->take(), (Calls{"switch_account 1"}));
    EXPECT_TRUE(accounts->account_menu_open());
    // Adding an account closes the menu at once, unlike the switch above, which leaves it open.
    click(w, find_item(w, "menu_add_account"));
    EXPECT_FALSE(accounts->account_menu_open());
    EXPECT_EQ(calls->take(), (Calls{"add_account"}));
}

TEST_F(IdentityWindow, TheSwitchPanelsKeys) {
    accounts->post_switch_target_name(QStringLiteral("Bo"));
    // The first round blocks with DayZ running, the second with mods downloading. In both, Return
    // must do nothing and Escape must still close the panel.
    for (int blocked = 0; blocked < 2; ++blocked) {
        app->post_dayz_running(blocked == 0);
        app->post_mods_busy(blocked == 1);
        accounts->set_switch_state(SwitchState::Switching);
        settle();
        key(w, Qt::Key_Return);
        EXPECT_EQ(accounts->switch_state(), SwitchState::Switching) << blocked;
        EXPECT_TRUE(calls->take().empty()) << blocked;
        // A call made by Escape would turn up in the next comparison, in the second round or at
        // the confirm below, so those also show that cancelling asks for nothing.
        key(w, Qt::Key_Escape);
        EXPECT_EQ(accounts->switch_state(), SwitchState::None) << blocked;
    }
    app->post_dayz_running(false);
    app->post_mods_busy(false);
    accounts->set_switch_state(SwitchState::Switching);
    settle();
    // With both blocks lifted the same key closes the panel and sends the one confirm.
    key(w, Qt::Key_Return);
    EXPECT_EQ(accounts->switch_state(), SwitchState::None);
    EXPECT_EQ(calls->take(), (Calls{"confirm_switch"}));

    // The reason is posted before the panel is shown, and must appear in its bold line word for
    // word.
    accounts->post_switch_fail_reason(QStringLiteral("registry.vdf couldn't be written"));
    accounts->set_switch_state(SwitchState::Failed);
    settle();
    EXPECT_TRUE(
        text_of("fail_strong").contains(QStringLiteral("registry.vdf couldn't be written")));
    // Escape on the failed panel is not a plain close: it asks to go back to the former account.
    // The state is then set again so that Return can be tried on a fresh panel.
    key(w, Qt::Key_Escape);
    EXPECT_EQ(calls->take(), (Calls{"switch_back"}));
    accounts->set_switch_state(SwitchState::Failed);
    settle();
    key(w, Qt::Key_Return);
    EXPECT_EQ(calls->take(), (Calls{"retry_switch"}));
    EXPECT_EQ(accounts->switch_state(), SwitchState::None);
}

// The switch panels' buttons stand inside their card, side by side or one
// under another, with an account name as long as a name may be (32
// characters) and the longest disabled note.
TEST_F(IdentityWindow, TheSwitchPanelsButtonsStayInsideTheirCard) {
    const QString longest = QStringLiteral("Wanderer of the Northern Wastes!");
    // Guards the test's own data: a shorter name after an edit would let the layout pass without
    // trying the longest case.
    ASSERT_EQ(longest.size(), 32);
    const struct {
        SwitchState state;
        std::vector<const char*> buttons;
    } panels[] = {
        {SwitchState::Switching, {"switch_cancel", "switch_confirm"}},
        {SwitchState::Failed, {"fail_back", "fail_show_steam", "fail_retry"}},
    };
    // Keeps the switch blocked throughout, so the confirm button stands with its long note.
    app->post_mods_busy(true);
    for (QSize size : tarnik::ui::test::layout_sizes) {
        SCOPED_TRACE(tarnik::ui::test::size_name(size));
        resize_window(w, size.width(), size.height());
        for (const QString& name : {QStringLiteral("Bo"), longest}) {
            SCOPED_TRACE(name.toStdString());
            accounts->post_switch_target_name(name);
            accounts->post_switch_back_name(name);
            for (const auto& p : panels) {
                accounts->set_switch_state(p.state);
                // Positions are read only after a frame, when the new words and size have been
                // laid out.
                settle_frame(w);
                const QRectF card = tarnik::ui::test::scene_rect(find_item(w, "panel_card"));
                std::vector<QRectF> placed;
                for (const char* b : p.buttons) {
                    QQuickItem* button = find_item(w, b);
                    ASSERT_TRUE(button) << b;
                    const QRectF r = tarnik::ui::test::scene_rect(button);
                    // The allowed area is the card less 16 at the left and right, with nothing
                    // taken off above or below. A card from 100 to 500 across holds buttons from
                    // 116 to 484.
                    EXPECT_TRUE(tarnik::ui::test::rect_within(r, card.adjusted(16, 0, -16, 0)))
                        << b << " stands outside its card";
                    for (const QRectF& other : placed) {
                        // Each button is compared with those placed before it, which covers every
                        // pair once. An overlap counts only if it is over 0.5 both ways, so
                        // buttons that touch, or share a 0.3 wide strip through rounding, pass.
                        const QRectF both = r.intersected(other);
                        EXPECT_FALSE(both.width() > 0.5 && both.height() > 0.5) << b;
                    }
                    placed.push_back(r);
                }
            }
            accounts->set_switch_state(SwitchState::None);
            settle();
        }
    }
}

TEST_F(IdentityWindow, ReturnDoesWhatEachFirstRunStepAllows) {
    setup->set_player_name(QStringLiteral("Ada"));
    // The step is set before the flow opens, so it opens there and the keys go to that step.
    setup->set_step(FirstRunStep::Welcome);
    setup->post_first_run_open(true);
    settle();
    key(w, Qt::Key_Return);
    EXPECT_EQ(setup->step(), FirstRunStep::Name);
    // The name's field has the keys as the step opens: what is typed goes in.
    key(w, Qt::Key_X);
    EXPECT_EQ(setup->player_name(), QStringLiteral("Adax"));
    // A name past the limit stays on its step.
    setup->set_player_name(QString(25, QLatin1Char('a')));
    settle();
    key(w, Qt::Key_Return);
    EXPECT_EQ(setup->step(), FirstRunStep::Name);
    setup->set_player_name(QStringLiteral("Ada"));
    settle();
    key(w, Qt::Key_Return);
    EXPECT_EQ(setup->step(), FirstRunStep::Check);
    // This is the first look at the record since the start, so it also shows that the steps before
    // asked for nothing, and that entering the check from the name starts it once.
    EXPECT_EQ(calls->take(), (Calls{"run_pc_check"}));
    // Nothing moves while the check runs.
    setup->post_check_running(true);
    settle();
    key(w, Qt::Key_Return);
    EXPECT_EQ(setup->step(), FirstRunStep::Check);
    setup->post_check_running(false);
    settle();
    key(w, Qt::Key_Return);
    EXPECT_EQ(setup->step(), FirstRunStep::Start);
    // Back to the check shows its results without another check.
    click(w, find_item(w, "first_run_back"));
    settle();
    EXPECT_EQ(setup->step(), FirstRunStep::Check);
    key(w, Qt::Key_Return);
    // Covers both the way back and the way forward again: neither may ask for a second check.
    EXPECT_TRUE(calls->take().empty());
    setup->post_needs_attention(true);
    settle();
    key(w, Qt::Key_Return);
    // The call carries the name and then the choice as a number, 3 being what Return picks when
    // something needs attention. Nothing acts on the recorded call, so the flow stays on this step
    // and can be finished again below with 0 and 4.
    EXPECT_EQ(calls->take(), (Calls{"finish Ada 3 on"}));
    setup->post_needs_attention(false);
    settle();
    key(w, Qt::Key_Return);
    EXPECT_EQ(calls->take(), (Calls{"finish Ada 0 on"}));
    click(w, find_item(w, "skip_setup"));
    EXPECT_EQ(calls->take(), (Calls{"finish Ada 4 on"}));
}

// The last step by the keyboard alone: Tab walks "Skip setup", the cards,
// the tour switch and Back, each ringed while it has the keyboard; a card
// takes Return or Space, and the Enter cap stands on the card Return picks.
// The link, the switch and Back take Space, and leave Return to the step,
// which picks Discover.
TEST_F(IdentityWindow, EveryStopOfTheLastStepShowsTheKeyboardAndTakesItsKeys) {
    show_empty_list();
    setup->set_player_name(QStringLiteral("Ada"));
    setup->set_step(FirstRunStep::Start);
    // Puts the Steam card in front of the other three, which the Tab order below counts on.
    setup->post_steam_missing(true);
    setup->post_first_run_open(true);
    settle_frame(w);
    const char* const cards[] = {"card_get_steam", "card_discover", "card_add_server",
                                 "card_my_servers"};
    // Listed in the order Tab must reach them.
    const char* const stops[] = {"skip_setup",      "card_get_steam",  "card_discover",
                                 "card_add_server", "card_my_servers", "tour_switch",
                                 "first_run_back"};
    // Each kind of stop names its ring differently, so the names are tried in turn. The last
    // lookup isn't checked for null: a new stop has to have one of these four rings.
    auto ringed = [&](const char* name) {
        QQuickItem* stop = find_item(w, name);
        if (QQuickItem* ring = find_quietly(stop, "card_focus_ring"))
            return ring->isVisible();
        if (QQuickItem* ring = find_quietly(stop, "button_focus_ring"))
            return ring->isVisible();
        if (QQuickItem* ring = find_quietly(stop, "text_link_focus_ring"))
            return ring->isVisible();
        return find_quietly(stop, "check_box_focus_ring")->isVisible();
    };
    auto capped = [&](const char* card) {
        return find_quietly(find_item(w, card), "card_key_cap")->isVisible();
    };
    // Before the first Tab the step's Return picks Discover.
    for (const char* card : cards)
        EXPECT_EQ(capped(card), card == std::string("card_discover")) << card;
    // The second round proves that Tab wraps from Back to "Skip setup" without passing through the
    // list's buttons underneath.
    for (int round = 0; round < 2; ++round)
        for (const char* name : stops) {
            key(w, Qt::Key_Tab);
            settle_frame(w);
            ASSERT_EQ(w->activeFocusItem(), find_item(w, name)) << name;
            // Every stop is checked after each Tab, so a ring left behind on the former stop fails
            // too.
            for (const char* other : stops)
                EXPECT_EQ(ringed(other), other == std::string(name)) << name << " " << other;
            // Tests for the prefix: "card_discover" passes, "tour_switch" doesn't. Off the cards,
            // the cap has to return to Discover, as that is where Return leads.
            const bool on_card = std::string(name).rfind("card_", 0) == 0;
            for (const char* card : cards)
                EXPECT_EQ(capped(card), card == std::string(name) ||
                                            (!on_card && card == std::string("card_discover")))
                    << name << " " << card;
        }
    (void)calls->take();

    struct Press {
        const char* stop;
        Qt::Key key;
        Calls calls;
    };
    // "Skip setup" shows the difference between the keys: Space presses the link and finishes with
    // 4, while Return belongs to the step and finishes with 0. The add-server row uses the number
    // pad's Enter, so that key is covered as well.
    const Press presses[] = {
        {"skip_setup", Qt::Key_Space, {"finish Ada 4 on"}},
        {"skip_setup", Qt::Key_Return, {"finish Ada 0 on"}},
        {"card_get_steam", Qt::Key_Return, {"open_steam_page"}},
        {"card_get_steam", Qt::Key_Space, {"open_steam_page"}},
        {"card_discover", Qt::Key_Return, {"finish Ada 0 on"}},
        {"card_add_server", Qt::Key_Enter, {"finish Ada 1 on"}},
        {"card_my_servers", Qt::Key_Return, {"finish Ada 2 on"}},
        {"card_my_servers", Qt::Key_Space, {"finish Ada 2 on"}},
        {"tour_switch", Qt::Key_Return, {"finish Ada 0 on"}},
        {"first_run_back", Qt::Key_Return, {"finish Ada 0 on"}},
    };
    for (const Press& p : presses) {
        // The focus is put straight on the stop, with Tab as the reason, so no row depends on
        // where the one before left it.
        find_item(w, p.stop)->forceActiveFocus(Qt::TabFocusReason);
        key(w, p.key);
        EXPECT_EQ(calls->take(), p.calls) << p.stop << " " << p.key;
    }
    // Space on the switch and on Back is tried last and outside the table, because it changes the
    // tour setting and the step that the rows rely on.
    find_item(w, "tour_switch")->forceActiveFocus(Qt::TabFocusReason);
    key(w, Qt::Key_Space);
    EXPECT_FALSE(setup->show_tour());
    find_item(w, "first_run_back")->forceActiveFocus(Qt::TabFocusReason);
    key(w, Qt::Key_Space);
    EXPECT_EQ(setup->step(), FirstRunStep::Check);
}

// The first step by the keyboard alone: Tab walks "Skip setup", the format
// drop-down and Continue, each ringed, and nothing else (not the empty
// list's buttons under the flow); the arrows in the opened list choose the
// format, and Return then moves the step on.
TEST_F(IdentityWindow, TheFirstStepsFormatIsChosenByTheKeyboardAlone) {
    show_empty_list();
    setup->set_step(FirstRunStep::Welcome);
    setup->post_format_choices({QStringLiteral("System"), QStringLiteral("English (United Kingdom)"),
                                QStringLiteral("English (United States)")});
    // Starts the list on its second entry, index 1, so that one press of Down below leads to index
    // 2.
    setup->post_chosen_format(RegionChoice::UnitedKingdom);
    setup->post_first_run_open(true);
    settle_frame(w);
    const char* const stops[] = {"skip_setup", "format_choice", "first_run_continue"};
    // Goes by position: the ring at an index belongs to the stop at the same index, so both lists
    // must be changed together.
    const char* const rings[] = {"text_link_focus_ring", "drop_down_focus_ring",
                                 "button_focus_ring"};
    for (int round = 0; round < 2; ++round)
        for (const char* name : stops) {
            key(w, Qt::Key_Tab);
            settle_frame(w);
            ASSERT_EQ(w->activeFocusItem(), find_item(w, name)) << round << " " << name;
            for (std::size_t i = 0; i < std::size(stops); ++i)
                EXPECT_EQ(find_quietly(find_item(w, stops[i]), rings[i])->isVisible(),
                          stops[i] == std::string(name))
                    << name << " " << stops[i];
        }
    find_item(w, "format_choice")->forceActiveFocus(Qt::TabFocusReason);
    // Space opens the list, Down moves from 1 to 2 and Return picks it, hence the 2 in the call.
    // If that Return also reached the step, the flow would leave Welcome too early.
    key(w, Qt::Key_Space);
    key(w, Qt::Key_Down);
    key(w, Qt::Key_Return);
    settle_frame(w);
    EXPECT_EQ(calls->take(), (Calls{"set_date_format 2"}));
    EXPECT_EQ(w->activeFocusItem(), find_item(w, "format_choice")) << "the pick leaves it the keys";
    EXPECT_EQ(setup->step(), FirstRunStep::Welcome) << "the pick's Return is the list's";
    // The list is closed now, so the same key on the same item passes through to the step.
    key(w, Qt::Key_Return);
    EXPECT_EQ(setup->step(), FirstRunStep::Name);
}

// Before Steam is seen the name step says that the name waits for the
// account; once it is known, the usual hint alone.
TEST_F(IdentityWindow, TheNameStepSaysWhenTheNameWaitsForASteamAccount) {
    setup->set_player_name(QStringLiteral("Night Owl"));
    setup->set_step(FirstRunStep::Name);
    // Set before the flow opens, so the hint is there from the first frame. It stands beside the
    // usual hint and doesn't replace it.
    setup->post_name_waits(true);
    setup->post_first_run_open(true);
    settle();
    QQuickItem* waits = find_quietly(w->contentItem(), "name_waits_hint");
    ASSERT_TRUE(waits);
    EXPECT_TRUE(waits->isVisible());
    EXPECT_EQ(waits->property("text").toString(),
              QStringLiteral("Steam isn't signed in yet, so this name waits for your Steam "
                             "account: sign in while Tarnik is open."));
    EXPECT_TRUE(find_item(w, "name_hint")->isVisible());
    setup->post_name_waits(false);
    settle();
    // The pointer from above is used again, which works because the hint is hidden and not
    // destroyed.
    EXPECT_FALSE(waits->isVisible());
}

} // namespace
