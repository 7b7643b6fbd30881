// DiscoverBridge and DiscoverPanelsBridge on the off-screen platform,
// without the screen: a publish writes every value at once (the search only
// when it differs, the details kept while nothing is selected, numbers
// narrowed), the panels' posts set their values, and each callback sends
// its one command.

#include "app/src/discover/bridge/discover_window_bridge.hpp"
#include "app/tests/test_support.hpp"
#include "ui/bridge/tasks_bridge.hpp"

#include <QClipboard>
#include <QGuiApplication>
#include <QSignalSpy>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <thread>

namespace tarnik::app {
namespace {

// Two bridges, a task list and the window that joins them, with the test holding the receiving end
// of the command channel in place of the service. The window is declared after the bridges it
// points to, so it is destroyed before them. Its page callbacks capture this, so a Bridges must
// stay where it was built.
struct Bridges {
    ui::DiscoverBridge screen;
    ui::DiscoverPanelsBridge panels;
    ui::TasksBridge tasks;
    rt::Receiver<DiscoverCommand> commands;
    std::shared_ptr<DiscoverWindow> window;
    int pages = 0;
    int servers_pages = 0;

    Bridges() {
        auto [tx, rx] = rt::channel<DiscoverCommand>();
        commands = std::move(rx);
        window = connect_discover_bridges(
            &screen, &panels, std::move(tx), [this] { ++pages; }, [this] { ++servers_pages; },
            &tasks);
    }

    // The one command a callback sent, as a line.
    std::string take() {
        // Nothing is waited for: a callback sends its command before it returns, so an empty
        // channel here means that none was sent. The second look catches a callback that sends
        // twice.
        auto c = commands.try_receive();
        EXPECT_TRUE(c.has_value());
        EXPECT_FALSE(commands.try_receive().has_value()) << "more than one command";
        if (!c)
            return {};
        return line_of(*c);
    }

    // A message's name and what it carries.
    static std::string line_of(DiscoverCommand& c) {
// Turns the message list into an array of its names. A name fits its message only while index()
// counts the alternatives in the same order as that list.
#define TARNIK_DISCOVER_NAME(name) #name,
        static const char* const names[] = {TARNIK_DISCOVER_MESSAGES(TARNIK_DISCOVER_NAME)};
#undef TARNIK_DISCOVER_NAME
        std::string line = names[c.messages().index()];
        // Adds one value after a blank. Text goes in as it is and a bool becomes "on" or "off";
        // the rest, numbers and enums, are cast to an integer, so an enum shows as its number. The
        // bool branch has to come before the cast, which would print 1 or 0.
        const auto add = [&](auto v) {
            if constexpr (std::is_same_v<decltype(v), std::string>)
                line += " " + v;
            else if constexpr (std::is_same_v<decltype(v), bool>)
                line += v ? " on" : " off";
            else
                line += " " + std::to_string(static_cast<std::int64_t>(v));
        };
        std::visit(
            [&](auto& m) {
                namespace dc = discover_cmd;
                using M = std::decay_t<decltype(m)>;
                // Picks the fields to print for each message type. A type without a branch prints
                // its name alone, as FetchNow does, so a new message that carries data needs a
                // branch here or its data goes unnoticed by the tests.
                if constexpr (std::is_same_v<M, dc::ListingAction> ||
                              std::is_same_v<M, dc::AdminAction>)
                    add(m.action);
                else if constexpr (std::is_same_v<M, dc::SetSearch>)
                    add(m.text);
                else if constexpr (std::is_same_v<M, dc::SetTextFilter>)
                    add(m.filter), add(m.text);
                else if constexpr (std::is_same_v<M, dc::ChooseSort>)
                    add(m.key);
                else if constexpr (std::is_same_v<M, dc::SetChip>)
                    add(m.chip);
                else if constexpr (std::is_same_v<M, dc::SetCards> ||
                                   std::is_same_v<M, dc::SetAdminMode>)
                    add(m.on);
                else if constexpr (std::is_same_v<M, dc::SetMaxPing>)
                    add(m.ms);
                else if constexpr (std::is_same_v<M, dc::SetFlag>)
                    add(m.flag), add(m.on);
                else if constexpr (std::is_same_v<M, dc::SelectRow>)
                    add(m.shown_row);
                else if constexpr (std::is_same_v<M, dc::StepSelection>)
                    add(m.step);
                else if constexpr (std::is_same_v<M, dc::SetAddressChanges>)
                    add(m.policy);
                else if constexpr (std::is_same_v<M, dc::UseNewAddress>)
                    add(m.policy);
                else if constexpr (std::is_same_v<M, dc::FollowList>)
                    add(m.id_or_alias);
                else if constexpr (std::is_same_v<M, dc::UnfollowList> ||
                                   std::is_same_v<M, dc::RemoveList> ||
                                   std::is_same_v<M, dc::ToggleInList>)
                    add(m.list_id);
                else if constexpr (std::is_same_v<M, dc::NewList> ||
                                   std::is_same_v<M, dc::NewGroup>)
                    add(m.name);
                else if constexpr (std::is_same_v<M, dc::CopyText>)
                    add(m.text);
                else if constexpr (std::is_same_v<M, dc::EditListing>)
                    add(m.listing_id);
                else if constexpr (std::is_same_v<M, dc::LookUpAddress>)
                    add(m.address), add(m.again);
                else if constexpr (std::is_same_v<M, dc::SubmitListing>)
                    line += m.form ? " form" : "";
                else if constexpr (std::is_same_v<M, dc::AddListingEditor>)
                    add(m.steam_id_or_link);
                else if constexpr (std::is_same_v<M, dc::RemoveListingEditor> ||
                                   std::is_same_v<M, dc::UnblacklistEntry>)
                    add(m.entry_id);
                else if constexpr (std::is_same_v<M, dc::SendReport>)
                    add(m.details), add(m.reason);
                else if constexpr (std::is_same_v<M, dc::SetGroup>)
                    line += m.group_id ? " " + std::to_string(*m.group_id) : " none";
                else if constexpr (std::is_same_v<M, dc::RemoveGroup>)
                    add(m.group_id);
                else if constexpr (std::is_same_v<M, dc::BlacklistTarget>)
                    add(m.reason);
            },
            c.messages());
        return line;
    }
};

// A state with one row but a listing count of 3, so that a bridge mixing up the two numbers would
// show.
DiscoverScreenState state_with(std::string search) {
    DiscoverScreenState st;
    ui::DiscoverRowView row;
    row.id = 7;
    row.name = "Seven";
    st.rows = {row};
    st.search = std::move(search);
    st.listing_count = 3;
    return st;
}

TEST(DiscoverBridgePublish, WritesTheWholeScreenAtOnce) {
    Bridges b;
    auto& g = b.screen;
    auto st = state_with("chern");
    // The view holds plain stored values, which the bridge turns into its own enums: "reboot"
    // becomes DiscoverSort::Reboot and chip 4 becomes TypeChoice::WeekendPvP.
    st.view.sort = "reboot";
    st.view.descending = false;
    st.view.chip = 4;
    st.view.language = "Deutsch";
    st.view.max_ping = 80;
    st.view.hide_down = true;
    st.filters_active = true;
    st.fetch_status = ui::DiscoverFetchStatus::Listed;
    st.list_age_s = 90;
    st.unreachable = true;
    st.answering_count = 1;
    st.languages = {"Deutsch", "English"};
    st.lists = {"favs"};
    st.signed_in = true;
    st.user_label = "Player";
    st.my_listings = {{"9", {}, {}, "Mine", 0, false, false}};
    ui::DiscoverListingView details;
    details.name = "Seven";
    details.about = "**x**";
    st.details = details;
    // Position 0 is the first row and a real selection; no selection is -1, as a later test shows.
    st.selected_position = 0;
    b.window->publish(std::move(st));
    EXPECT_EQ(g.rows().count(), 1);
    EXPECT_EQ(g.rows().at(0)->name, "Seven");
    EXPECT_EQ(g.search_text(), QStringLiteral("chern"));
    EXPECT_EQ(g.sort_key(), ui::DiscoverSort::Reboot);
    EXPECT_FALSE(g.sort_descending());
    EXPECT_EQ(g.chip(), ui::TypeChoice::WeekendPvP);
    EXPECT_EQ(g.language_filter(), QStringLiteral("Deutsch"));
    // No list was chosen in the view, and this reads as an empty string on the screen.
    EXPECT_EQ(g.list_filter(), QString());
    EXPECT_EQ(g.max_ping(), 80);
    EXPECT_TRUE(g.hide_down());
    EXPECT_TRUE(g.filters_active());
    EXPECT_EQ(g.listing_count(), 3);
    EXPECT_EQ(g.answering_count(), 1);
    EXPECT_EQ(g.fetch_status(), ui::DiscoverFetchStatus::Listed);
    EXPECT_EQ(g.list_age_s(), 90);
    EXPECT_TRUE(g.unreachable());
    EXPECT_EQ(g.language_options(), (QStringList{"Deutsch", "English"}));
    EXPECT_EQ(g.list_options(), QStringList{"favs"});
    EXPECT_TRUE(g.signed_in());
    EXPECT_EQ(g.signed_in_name(), QStringLiteral("Player"));
    EXPECT_EQ(g.my_listings().count(), 1);
    EXPECT_TRUE(g.has_selection());
    EXPECT_EQ(g.selected_position(), 0);
    EXPECT_EQ(g.selected_listing().about, QStringLiteral("**x**"));
}

// The directory's sync is a task of the window's task list while it runs,
// and the screen's words follow it.
TEST(DiscoverBridgePublish, TheSyncIsATaskWhileItRuns) {
    Bridges b;
    DiscoverScreenState st = state_with("");
    // The id is derived from the kind, so each publish of the sync speaks of the same task.
    st.sync.id = ui::task_id_of(ui::TaskKind::DiscoverSync);
    st.sync.kind = ui::TaskKind::DiscoverSync;
    st.sync.phase = ui::TaskPhase::Working;
    // Passed without a move, because the same state is changed and published again below.
    b.window->publish(st);
    EXPECT_TRUE(b.screen.fetching());
    ASSERT_EQ(b.tasks.tasks().count(), 1);
    EXPECT_EQ(b.tasks.tasks().at(0)->kind, ui::TaskKind::DiscoverSync);
    // Phase None stands for no sync running: the task leaves the list and the screen stops showing
    // a fetch in the same publish.
    st.sync.phase = ui::TaskPhase::None;
    b.window->publish(st);
    EXPECT_FALSE(b.screen.fetching());
    EXPECT_EQ(b.tasks.tasks().count(), 0);
}

TEST(DiscoverBridgePublish, NarrowsAndKeepsWhatItShould) {
    Bridges b;
    auto& g = b.screen;
    // The search field holds what the user typed: the same text isn't
    // written again, another one is.
    g.set_search_text(QStringLiteral("typed"));
    // The spy is made after the text was set, so it counts only what publishing writes.
    QSignalSpy search(&g, &ui::DiscoverBridge::search_text_changed);
    ui::DiscoverListingView details;
    details.name = "Kept";
    auto first = state_with("typed");
    first.details = details;
    b.window->publish(std::move(first));
    EXPECT_EQ(search.count(), 0);
    // Nothing selected: the details stay; out-of-range numbers give 0.
    auto second = state_with("other");
    // An empty sort key gives the default order, Players.
    second.view.sort = "";
    // Three thousand million doesn't fit a 32-bit int (at most 2,147,483,647). It becomes 0 and
    // isn't cut to some other number; a limit that isn't set, tried further down, gives 0 as well.
    second.view.max_ping = 3'000'000'000;
    b.window->publish(std::move(second));
    EXPECT_EQ(search.count(), 1);
    EXPECT_FALSE(g.has_selection());
    EXPECT_EQ(g.selected_position(), -1);
    // The second state carries no details, yet the panel still holds those of the first. Only
    // has_selection says that nothing is selected now.
    EXPECT_EQ(g.selected_listing().name, QStringLiteral("Kept"));
    EXPECT_EQ(g.sort_key(), ui::DiscoverSort::Players);
    EXPECT_EQ(g.max_ping(), 0);
    auto third = state_with("other");
    third.view.max_ping.reset();
    b.window->publish(std::move(third));
    EXPECT_EQ(g.max_ping(), 0);
    b.window->clear_search();
    EXPECT_EQ(g.search_text(), QString());
}

TEST(DiscoverBridgePanels, PostsSetThePanelsValues) {
    Bridges b;
    auto& p = b.panels;
    // Each stage of the sign-in picks a panel: waiting shows the first one as busy, a failure
    // shows the last one and ends the busy state, and finishing closes it.
    b.window->sign_in(ui::DiscoverSignIn::Waiting);
    EXPECT_EQ(p.open_panel(), ui::DiscoverPanel::SignInFirst);
    EXPECT_TRUE(p.panel_busy());
    b.window->sign_in(ui::DiscoverSignIn::Failed);
    EXPECT_EQ(p.open_panel(), ui::DiscoverPanel::SignInLast);
    EXPECT_FALSE(p.panel_busy());
    b.window->sign_in(ui::DiscoverSignIn::Finished);
    EXPECT_EQ(p.open_panel(), ui::DiscoverPanel::None);

    b.window->lists({{"a", "", "", "A", 2, false, false}}, {}, "nope", true);
    EXPECT_EQ(p.followed_lists().count(), 1);
    EXPECT_EQ(p.lists_notice(), QStringLiteral("nope"));
    EXPECT_EQ(p.open_panel(), ui::DiscoverPanel::Lists);
    // Unlike the lists before it, this opens a menu, and the menu's state lives on the screen's
    // bridge, not on the panels'.
    b.window->add_to_list("Seven", {{"L", "", "", "Mine", 1, true, false}}, {});
    EXPECT_EQ(p.add_list_server(), QStringLiteral("Seven"));
    EXPECT_EQ(b.screen.open_menu(), ui::DiscoverMenu::AddToList);

    DiscoverEditorFill fill;
    fill.address = "203.0.113.12:2302";
    fill.name = "Mine";
    fill.languages = {"English", "Deutsch"};
    fill.language_index = 1;
    fill.new_group = "Fresh";
    b.window->editor(std::move(fill));
    EXPECT_EQ(p.listing_address(), QStringLiteral("203.0.113.12:2302"));
    EXPECT_EQ(p.language_index(), 1);
    // The bridge shows only that a new group was chosen; its name comes back through the form
    // below.
    EXPECT_TRUE(p.new_group());
    // Overwrites the "Mine" that the editor filled in, as a user would by typing. The form is read
    // from the panel's current values, so it must hold the new name.
    p.set_listing_name(QStringLiteral("Typed"));
    // Also points at an existing group, so the form has to choose between the two.
    p.set_group_index(0);
    const auto form = listing_form_of(p);
    EXPECT_EQ(form.name, "Typed");
    EXPECT_EQ(form.new_group, "Fresh");
    EXPECT_EQ(form.group_index, -1) << "a new group is chosen instead";
    // Only the field the outcome names is marked; the reboot field beside it stays unmarked.
    b.window->submit_outcome(ui::DiscoverSubmit::BadWipe, {});
    EXPECT_TRUE(p.wipe_date_invalid());
    EXPECT_FALSE(p.reboot_invalid());

    // The check's answer fills the name while it follows the server's (or
    // is empty) and the map while empty (always for Look up); an answer for
    // an address changed since is dropped.
    const auto answer = [](const char* address, bool again) {
        DiscoverAddressAnswer a;
        a.address = address;
        a.found = true;
        a.name = "Live";
        a.map = "enoch";
        a.replace_map = again;
        a.text = "Found";
        return a;
    };
    p.set_listing_map(QStringLiteral("typed map"));
    // With the name no longer following the server and neither field empty, the first answer
    // changes nothing but the check's state.
    p.set_name_from_server(false);
    b.window->address_answer(answer("203.0.113.12:2302", false));
    EXPECT_EQ(p.listing_name(), QStringLiteral("Typed"));
    EXPECT_EQ(p.listing_map(), QStringLiteral("typed map"));
    EXPECT_EQ(p.address_check_state(), ui::DiscoverLookup::Found);
    p.set_name_from_server(true);
    // Now the name follows the server and the answer is a Look up, so both fields are replaced:
    // "Typed" by "Live" and "typed map" by "enoch".
    b.window->address_answer(answer("203.0.113.12:2302", true));
    EXPECT_EQ(p.listing_name(), QStringLiteral("Live"));
    EXPECT_EQ(p.listing_map(), QStringLiteral("enoch"));
    p.address_edited();
    EXPECT_EQ(p.address_check_state(), ui::DiscoverLookup::NotChecked);
    // The field now ends in port 2402 while the answer below is for 2302. It must be dropped
    // whole, so the state stays NotChecked and doesn't turn to Found.
    p.set_listing_address(QStringLiteral("203.0.113.12:2402"));
    b.window->address_answer(answer("203.0.113.12:2302", false));
    EXPECT_EQ(p.address_check_state(), ui::DiscoverLookup::NotChecked) << "another address's";

    DiscoverMovedPanel moved;
    moved.server_name = "Saved";
    moved.old_address = "192.0.2.1:2302";
    moved.new_query_port = "2403";
    moved.last_answer_age = -1;
    // Set beforehand to see it reset: a newly reported move starts from Ask, whatever was chosen
    // for an earlier one.
    p.set_moved_choice(ui::AddressChanges::Off);
    b.window->moved(std::move(moved));
    b.window->open_panel(ui::DiscoverPanel::MovedServer);
    EXPECT_EQ(p.moved_server_name(), QStringLiteral("Saved"));
    EXPECT_EQ(p.moved_old_query_port(), QString());
    EXPECT_EQ(p.moved_choice(), ui::AddressChanges::Ask);
    // Asked again: the choice stays only in a panel that still shows it.
    DiscoverMovedPanel again;
    again.server_name = "Saved";
    again.asked_again = true;
    // The moved server's panel is still open from above, so being asked again keeps this choice.
    // Once close_moved() has shut the panel, the same call goes back to Ask.
    p.set_moved_choice(ui::AddressChanges::Off);
    b.window->moved(again);
    EXPECT_EQ(p.moved_choice(), ui::AddressChanges::Off);
    b.window->close_moved();
    EXPECT_EQ(p.open_panel(), ui::DiscoverPanel::None);
    b.window->moved(again);
    EXPECT_EQ(p.moved_choice(), ui::AddressChanges::Ask) << "the panel it was made in has gone";
    // Puts another panel in front, which close_moved() has to leave open.
    b.window->open_panel(ui::DiscoverPanel::Report);
    b.window->close_moved();
    EXPECT_EQ(p.open_panel(), ui::DiscoverPanel::Report) << "closes only the moved server";

    b.window->copy_to_clipboard("192.0.2.1:2302");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("192.0.2.1:2302"));
    b.window->show_discover_page();
    EXPECT_EQ(b.pages, 1);
}

TEST(DiscoverBridgeCallbacks, EachSendsItsCommand) {
    Bridges b;
    auto& g = b.screen;
    auto& p = b.panels;
    // Some callbacks take no argument and read the panel's fields instead: send_report,
    // use_new_address, confirm_blacklist and the address checks. These values turn up in their
    // expected lines below.
    p.set_report_details(QStringLiteral("spam"));
    p.set_report_reason(1);
    p.set_moved_choice(ui::AddressChanges::Off);
    p.set_blacklist_reason(QStringLiteral("cheats"));
    p.set_listing_address(QStringLiteral("203.0.113.12:2302"));
    // Each case is a callback and the one line take() must give for it. Enums appear as numbers,
    // so reordering one changes the expected text. Where the screen's AddressChanges is sent on,
    // the expected number comes from the db enum, as the command carries that one. The cases share
    // one set of bridges, so the last one, which changes the report reason, must stay behind the
    // other report case.
    const struct {
        std::function<void()> call;
        std::string sent;
    } cases[] = {
        {[&] { g.listing_action(ui::DiscoverListingAction::Report); }, "ListingAction 7"},
        {[&] { g.admin_action(ui::DiscoverAdminAction::RemoveListing); }, "AdminAction 4"},
        {[&] { g.refresh_clicked(); }, "FetchNow"},
        {[&] { g.cancel_fetch(); }, "CancelFetch"},
        {[&] { g.lists_clicked(); }, "OpenLists"},
        {[&] { g.groups_clicked(); }, "OpenGroups"},
        {[&] { g.blacklist_clicked(); }, "OpenBlacklist"},
        {[&] { g.search_changed("ab"); }, "SetSearch ab"},
        {[&] { g.set_sort(ui::DiscoverSort::Ping); }, "ChooseSort 2"},
        {[&] { g.chip_chosen(ui::TypeChoice::Roleplay); }, "SetChip 5"},
        {[&] { g.cards_chosen(true); }, "SetCards on"},
        {[&] { g.admin_mode_chosen(true); }, "SetAdminMode on"},
        {[&] { g.set_filter_choice(ui::DiscoverTextFilter::Group, "Net"); }, "SetTextFilter 2 Net"},
        {[&] { g.set_max_ping(120); }, "SetMaxPing 120"},
        {[&] { g.set_filter_switch(ui::DiscoverFlag::HideDown, true); }, "SetFlag 2 on"},
        {[&] { g.clear_filters(); }, "ClearFilters"},
        {[&] { g.clear_search_and_filters(); }, "ClearAll"},
        {[&] { g.select_row(3); }, "SelectRow 3"},
        {[&] { g.move_selection(-1); }, "StepSelection -1"},
        {[&] { g.clear_selection(); }, "Unselect"},
        {[&] { g.set_address_changes(ui::AddressChanges::Off); },
         "SetAddressChanges " + std::to_string(static_cast<int>(db::AddressChanges::Off))},
        {[&] { p.close_panel(); }, "ClosePanels"},
        {[&] { p.start_sign_in(); }, "StartSignIn"},
        {[&] { p.sign_out_discover(); }, "SignOut"},
        {[&] { p.follow_list("a b/c"); }, "FollowList a b/c"},
        {[&] { p.create_list("New"); }, "NewList New"},
        {[&] { p.copy_list_id("L1"); }, "CopyText L1"},
        {[&] { p.toggle_list_server("L1"); }, "ToggleInList L1"},
        {[&] { p.edit_listing(12); }, "EditListing 12"},
        {[&] { p.add_listing(); }, "NewListing"},
        {[&] { p.check_address(); }, "LookUpAddress 203.0.113.12:2302 off"},
        {[&] { p.check_address_again(); }, "LookUpAddress 203.0.113.12:2302 on"},
        {[&] { p.submit_listing(); }, "SubmitListing form"},
        {[&] { p.add_owner("76561197960287930"); }, "AddListingEditor 76561197960287930"},
        {[&] { p.remove_owner(9); }, "RemoveListingEditor 9"},
        {[&] { p.send_report(); },
         "SendReport spam " + std::to_string(static_cast<int>(ui::ReportReason::Impersonation))},
        {[&] { p.keep_my_address(); }, "KeepMine"},
        {[&] { p.use_new_address(); },
         "UseNewAddress " + std::to_string(static_cast<int>(db::AddressChanges::Off))},
        {[&] { p.set_group(5); }, "SetGroup 5"},
        {[&] { p.clear_group(); }, "SetGroup none"},
        {[&] { p.create_group("G"); }, "NewGroup G"},
        {[&] { p.delete_group(5); }, "RemoveGroup 5"},
        {[&] { p.remove_blacklist_entry(8); }, "UnblacklistEntry 8"},
        {[&] { p.confirm_blacklist(); }, "BlacklistTarget cheats"},
        {[&] { p.confirm_delete_listing(); }, "RemoveListing"},
        // A reason not chosen is "other".
        {[&] {
             // An index of -1 is no choice in the list of reasons, and the command must still
             // carry a valid one.
             p.set_report_reason(-1);
             p.send_report();
         },
         "SendReport spam " + std::to_string(static_cast<int>(ui::ReportReason::Other))},
    };
    for (const auto& c : cases) {
        c.call();
        // Taking the command after each call also empties the channel, so a stray second command
        // is blamed on the callback that sent it.
        EXPECT_EQ(b.take(), c.sent);
    }
}

// A service that has stopped can't close its panel: the window closes it.
TEST(DiscoverBridgeCallbacks, ClosingWithTheServiceGoneClosesThePanel) {
    Bridges b;
    // While the service listens, close_panel() only sends a command and the panel stays open until
    // the service answers.
    b.window->open_panel(ui::DiscoverPanel::ListingEditor);
    b.panels.close_panel();
    EXPECT_EQ(b.panels.open_panel(), ui::DiscoverPanel::ListingEditor) << "the service closes it";
    EXPECT_FALSE(b.take().empty());
    // Assigning an empty receiver destroys the old one, which closes the channel. The next send
    // fails, and that failure is what makes the window close the panel itself.
    b.commands = rt::Receiver<DiscoverCommand>();
    b.panels.close_panel();
    EXPECT_EQ(b.panels.open_panel(), ui::DiscoverPanel::None);
}

// The window's own callbacks send no command: Go to Servers shows the
// Servers page, and a link reaches the desktop's opener (a fake xdg-open
// first on PATH) only as an http(s) address, one argument; an About link
// only as an absolute http(s) address with a host.
TEST(DiscoverBridgeCallbacks, TheWindowsOwnSendNothingAndOpenOnlyWebAddresses) {
    Bridges b;
    b.screen.go_to_servers();
    EXPECT_EQ(b.servers_pages, 1);
    test::TempDir bin;
    const auto record = bin / "opened";
    // Appends to the record, unlike a script that replaces it, so the openings add up in order and
    // an unwanted one would show in the text.
    test::write_file(bin / "xdg-open",
                     "#!/bin/sh\nprintf '%s|' \"$@\" >> \"" + record.string() + "\"\n");
    ::chmod((bin / "xdg-open").c_str(), 0755);
    test::ScopedEnv path("PATH", bin.path().string() + ":/usr/bin:/bin");
    // Waits up to 5 s until the record holds at least the given number of bars, then returns all
    // of it. Each opening passes one argument and so adds one bar. The wait is needed because the
    // opener runs beside the test; if it never gets there, the text returned can't match an
    // address.
    const auto opened = [&](std::size_t calls) {
        for (int i = 0; i < 500; ++i) {
            const auto text = std::filesystem::exists(record) ? test::read_file(record) : "";
            if (static_cast<std::size_t>(std::count(text.begin(), text.end(), '|')) >= calls)
                return text;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return std::string("<not opened>");
    };
    for (const char* refused : {"file:///etc/passwd", "javascript:alert(1)", "data:text/html,x",
                                "steam://run/221100", "tnk://join", "/rules", "example.com/rules"})
        b.screen.open_about_link(QString::fromUtf8(refused));
    b.screen.open_link(QStringLiteral("example.com/\nfile:///etc/passwd"));
    b.screen.open_about_link(QStringLiteral("https://example.com/rules?a=1;b=$(x)"));
    // The exact comparison also shows that none of the refused links left a mark before this one.
    EXPECT_EQ(opened(1), "https://example.com/rules?a=1;b=$(x)|");
    b.screen.open_link(QStringLiteral("example.com/site"));
    EXPECT_EQ(opened(2), "https://example.com/rules?a=1;b=$(x)|https://example.com/site|");
    EXPECT_FALSE(b.commands.try_receive().has_value()) << "no command for the service";
    // Scheme, port and path are dropped from an address; text that isn't one comes back unchanged.
    EXPECT_EQ(directory_host_of("https://127.0.0.1:8443/api"), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(directory_host_of("not an address"), QStringLiteral("not an address"));
}

} // namespace
} // namespace tarnik::app
