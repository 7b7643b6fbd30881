// The accounts, setup and settings globals: every action sends its
// service's command, and every post lands in the global's typed values and
// models.

#include "app/src/accounts/bridge/accounts_bridge_side.hpp"
#include "app/src/settings/bridge/settings_bridge_side.hpp"
#include "app/src/setup/bridge/setup_bridge_side.hpp"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <functional>
#include <string>
#include <vector>

using namespace tarnik;
using namespace tarnik::app;

namespace {

// Empties the channel without waiting: the loop ends at the first try_receive that yields nothing.
// The commands keep the order they were taken in, and the tests below rely on that when they index
// `sent`.
template <class Command>
std::vector<Command> drain(rt::Receiver<Command>& rx) {
    std::vector<Command> out;
    while (auto c = rx.try_receive())
        out.push_back(std::move(*c));
    return out;
}

// Finds the role's number by searching roleNames for its name, then reads column 0 of the row.
// QHash::key gives 0 for a name it doesn't hold, and 0 is Qt::DisplayRole, so a misspelt role
// reads that role's data and reports no error of its own.
QVariant cell(QAbstractItemModel* m, int row, const char* role) {
    const auto roles = m->roleNames();
    return m->data(m->index(row, 0), roles.key(role));
}

// Runs a table of pairs, an action on the global and a check of the command it should send. A new
// action needs one more pair; the loop below does the rest.
TEST(AccountsGlobal, EveryActionSendsItsCommand) {
    ui::AccountsBridge global;
    auto [tx, rx] = rt::channel<AccountsCommand>();
    auto side = connect_accounts_bridge(&global, tx);
    namespace a = accounts_cmd;

    // The checks with a payload use std::get, which throws std::bad_variant_access when the
    // variant holds another command. A wrong command then fails the test through the exception,
    // not through a false result.
    const std::vector<std::pair<std::function<void()>, std::function<bool(AccountsCommand&)>>>
        cases = {
            {[&] { global.start_steam(); },
             [](auto& c) { return std::holds_alternative<a::StartSteam>(c); }},
            {[&] { global.show_steam(); },
             [](auto& c) { return std::holds_alternative<a::ShowSteamWindow>(c); }},
            {[&] { global.add_account(); },
             [](auto& c) { return std::holds_alternative<a::AddAccount>(c); }},
            {[&] { global.switch_account(2); },
             [](auto& c) { return std::get<a::ChooseAccount>(c).index == 2; }},
            // No row: out of every range, so the service ignores it.
            {[&] { global.switch_account(-1); },
             [](auto& c) {
                 // This is what -1 becomes when converted to an unsigned 64-bit index: 2^64 - 1,
                 // or 18446744073709551615.
                 return std::get<a::ChooseAccount>(c).index ==
                        std::numeric_limits<std::uint64_t>::max();
             }},
            {[&] { global.confirm_switch(); },
             [](auto& c) { return std::holds_alternative<a::ConfirmSwitch>(c); }},
            {[&] { global.switch_back(); },
             [](auto& c) { return std::holds_alternative<a::SwitchBack>(c); }},
            {[&] { global.retry_switch(); },
             [](auto& c) { return std::holds_alternative<a::RetrySwitch>(c); }},
            {[&] { global.add_name(QStringLiteral("Zoë")); },
             [](auto& c) { return std::get<a::AddPlayerName>(c).name == "Zoë"; }},
            {[&] { global.set_default_name(QStringLiteral("Ada")); },
             [](auto& c) { return std::get<a::SetDefaultName>(c).name == "Ada"; }},
            {[&] { global.make_default(QStringLiteral("Bo")); },
             [](auto& c) { return std::get<a::MakeDefaultName>(c).name == "Bo"; }},
            {[&] { global.delete_name(QStringLiteral("Cy")); },
             [](auto& c) { return std::get<a::DeletePlayerName>(c).name == "Cy"; }},
            {[&] { global.open_profile_folder(); },
             [](auto& c) { return std::holds_alternative<a::OpenProfileFolder>(c); }},
            {[&] { global.open_profile_owner(-7); },
             [](auto& c) { return std::get<a::OpenProfileOwner>(c).owner == -7; }},
        };
    // The channel is drained after each action, so a command sent twice shows up as a size of 2 in
    // its own case and can't be mistaken for the next case's command.
    for (std::size_t i = 0; i < cases.size(); ++i) {
        cases[i].first();
        auto sent = drain(rx);
        // This has to stop the test, not just note the failure, because the next line reads
        // sent[0], which doesn't exist when nothing was sent.
        ASSERT_EQ(sent.size(), 1u) << "case " << i;
        EXPECT_TRUE(cases[i].second(sent[0])) << "case " << i;
    }

    // Once the service has gone, an action is dropped quietly.
    { auto gone = std::move(rx); }
    // The receiver was moved into a variable that ended with its block, so this sends into a
    // channel nobody reads. There is nothing left to inspect; the check is that the call returns
    // without throwing.
    global.confirm_switch();
}

// Posts go in through `side` and are read back from the global's getters and models directly after
// each call, with no event loop run in between.
TEST(AccountsGlobal, PostsSetItsValuesAndModels) {
    ui::AccountsBridge global;
    auto [tx, rx] = rt::channel<AccountsCommand>();
    auto side = connect_accounts_bridge(&global, tx);

    // Both spies have to exist before the first post, since a QSignalSpy counts only the signals
    // emitted after it was made.
    QSignalSpy inserted(global.accounts(), &QAbstractItemModel::rowsInserted);
    QSignalSpy changed(global.accounts(), &QAbstractItemModel::dataChanged);
    const std::vector<AccountMenuRow> rows{{"76561198000000101", "SS", "ßimon", true, true},
                                           {"76561198000000102", "", "", false, false}};
    side->account_menu(rows);
    side->account_menu(rows); // the same rows again leave the views alone
    // One signal for two rows: the first post inserts them as a single range, and the equal second
    // post adds neither an insertion nor a change.
    EXPECT_EQ(inserted.count(), 1);
    EXPECT_EQ(changed.count(), 0);
    ASSERT_EQ(global.accounts()->rowCount(), 2);
    // An initial can be longer than one letter: ß in upper case is SS. The model hands on the text
    // as it was posted.
    EXPECT_EQ(cell(global.accounts(), 0, "initial").toString(), "SS");
    EXPECT_EQ(cell(global.accounts(), 0, "last_used").toBool(), true);
    EXPECT_EQ(cell(global.accounts(), 1, "steam_id").toString(), "76561198000000102");

    // The confirmation closes the menu; the failure names who to go back to.
    global.set_account_menu_open(true);
    SwitchPanel switching;
    switching.panel = ui::SwitchState::Switching;
    switching.target_name = "Bo";
    switching.target_account = "76561198000000102";
    side->switch_panel(switching);
    // The menu was opened by hand just above, so only the post can have closed it.
    EXPECT_FALSE(global.account_menu_open());
    EXPECT_EQ(global.switch_state(), ui::SwitchState::Switching);
    EXPECT_EQ(global.switch_target_name(), "Bo");
    // Clears the state through the global's own setter, so the next post starts from None and not
    // from Switching.
    global.set_switch_state(ui::SwitchState::None);
    // The copy keeps the target's name and account; only the panel and the name to go back to
    // differ from the first post.
    SwitchPanel failed = switching;
    failed.panel = ui::SwitchState::Failed;
    failed.back_name = "Ada";
    side->switch_panel(failed);
    EXPECT_EQ(global.switch_state(), ui::SwitchState::Failed);
    EXPECT_EQ(global.switch_back_name(), "Ada");

    // Plays a refused name followed by an accepted one, so name_added has two flags to clear:
    // adding_name, set here, and the refusal left by the post before it.
    global.set_adding_name(true);
    side->name_refused();
    EXPECT_TRUE(global.name_refused());
    side->name_added();
    EXPECT_FALSE(global.adding_name());
    EXPECT_FALSE(global.name_refused());

    db::IdentityScreenData data;
    data.default_name = "Survivor";
    data.profile_folder = "/data/Profiles/1/Default";
    data.names = {{"Bob", "Alpha, Friends"}};
    // Of these five values the checks below read two: the 4 comes back as owner_id and the true as
    // is_group.
    data.folders = {{"Friends", "Group:Friends", 4, 3, true}};
    side->identity_screen(data);
    EXPECT_EQ(global.default_name(), "Survivor");
    EXPECT_EQ(global.profile_folder(), "/data/Profiles/1/Default");
    EXPECT_EQ(cell(global.names(), 0, "users").toString(), "Alpha, Friends");
    EXPECT_EQ(cell(global.own_profiles(), 0, "owner_id").toInt(), 4);
    EXPECT_EQ(cell(global.own_profiles(), 0, "is_group").toBool(), true);
    // With no default name the global has to show an empty text. "Survivor" is still in place from
    // the first post, so a post that skipped the missing value would leave it standing.
    data.default_name.reset();
    side->identity_screen(data);
    EXPECT_EQ(global.default_name(), "");
}

// The actions come from two globals, setup and funding, but share one channel. The single drain at
// the end therefore also checks the order in which they were sent.
TEST(SetupGlobal, EveryActionSendsItsCommand) {
    ui::SetupBridge global;
    ui::FundingBridge funding;
    auto [tx, rx] = rt::channel<SetupCommand>();
    auto side = connect_setup_bridge({&global, &funding, nullptr, nullptr}, tx);

    global.set_date_format(ui::RegionChoice::UnitedStates);
    global.run_pc_check();
    global.finish(QStringLiteral("Ada"), ui::FinishChoice::NeedsAttention, true);
    funding.funding_closed();
    auto sent = drain(rx);
    ASSERT_EQ(sent.size(), 4u);
    // The format travels as a plain number. UnitedStates is 2, which is also what region_choice_of
    // gives for a stored en-US, next to 0 for the system's format and 1 for the British one.
    EXPECT_EQ(std::get<setup_cmd::SetDateFormat>(sent[0]).choice, 2);
    EXPECT_TRUE(std::holds_alternative<setup_cmd::RunPcCheck>(sent[1]));
    const auto& finish = std::get<setup_cmd::Finish>(sent[2]);
    EXPECT_EQ(finish.player_name, "Ada");
    EXPECT_EQ(finish.choice, ui::FinishChoice::NeedsAttention);
    EXPECT_TRUE(finish.show_tour);
    EXPECT_TRUE(std::holds_alternative<setup_cmd::FundingNoticeClosed>(sent[3]));
}

// One run through the first start: the flow opens, a notice falls due, the PC check runs and
// reports, the flow closes and the tour starts. The steps build on each other, because whether a
// due notice shows depends on the flow being open at that moment.
TEST(SetupGlobal, TheFlowTheCheckAndTheNotice) {
    ui::SetupBridge global;
    ui::FundingBridge funding;
    ui::TourBridge tour;
    auto [tx, rx] = rt::channel<SetupCommand>();
    auto side = connect_setup_bridge({&global, &funding, &tour, nullptr}, tx);

    side->first_run_opens({{"System", "English (United Kingdom)", "English (United States)"},
                           1,
                           "17/12/2026",
                           "Ada",
                           true,
                           2});
    EXPECT_TRUE(global.first_run_open());
    EXPECT_EQ(global.format_choices().size(), 3);
    EXPECT_EQ(global.player_name(), "Ada");
    EXPECT_TRUE(global.name_taken_over());

    // A notice due over the flow waits for the flow's end.
    side->funding_notice_due();
    EXPECT_FALSE(funding.funding_notice_shown());

    CheckRow steam;
    steam.kind = ui::CheckKind::Steam;
    steam.state = ui::CheckState::Checking;
    side->check_running({steam});
    EXPECT_TRUE(global.check_running());
    steam.state = ui::CheckState::Missing;
    // The two flags arrive as needs_attention and steam_missing. The posted row takes the place of
    // the Checking one, which is why row 0 reads Missing below.
    side->check_result({steam}, true, true);
    EXPECT_FALSE(global.check_running());
    EXPECT_TRUE(global.needs_attention());
    EXPECT_TRUE(global.steam_missing());
    // The role delivers the state as a number, so the enum value is cast before the two are
    // compared.
    EXPECT_EQ(cell(global.check_lines(), 0, "state").toInt(),
              static_cast<int>(ui::CheckState::Missing));

    side->first_run_closed();
    side->funding_notice(true);
    EXPECT_FALSE(global.first_run_open());
    EXPECT_TRUE(funding.funding_notice_shown());
    side->funding_notice(false);
    EXPECT_FALSE(funding.funding_notice_shown());
    side->open_add_server(); // no panels global here: nothing happens
    side->start_tour();
    // The tour counts its steps from 1; starting it goes straight to the first.
    EXPECT_EQ(tour.tour_step(), 1);

    // Without the flow the notice shows at once.
    side->funding_notice_due();
    // The flow was closed and the notice hidden further up, so this true can only come from the
    // post just made.
    EXPECT_TRUE(funding.funding_notice_shown());
}

// Covers both sides of the connection: what the global keeps while nobody listens, and what it
// sends once connected.
TEST(SettingsGlobal, EveryActionSendsItsCommand) {
    ui::SettingsBridge global;
    auto [tx, rx] = rt::channel<SettingsCommand>();
    // The rows made with the window register before the service's side is
    // connected; they reach it as it connects.
    global.index_row(QStringLiteral("Steam account"), 0, 0);
    global.search(QStringLiteral("dropped: nothing answers it yet"));
    auto side = connect_settings_bridge(&global, tx, {});
    auto early = drain(rx);
    // Exactly one command shows both halves of the rule: the row registered early was kept and
    // sent on connecting, while the early search was not.
    ASSERT_EQ(early.size(), 1u);
    EXPECT_EQ(std::get<settings_cmd::IndexRow>(early[0]).text, "Steam account");

    global.index_row(QStringLiteral("Refresh interval"), 14, 3);
    global.search(QStringLiteral("Ré"));
    global.set_flag(ui::FlagSetting::NoSplash, true);
    global.set_choice(ui::ChoiceSetting::ModFix, 2);
    global.set_text(ui::TextSetting::RefreshEvery, QStringLiteral("45"));
    global.action(ui::SettingsAction::ResetLaunch);
    global.set_group_choice(ui::GroupSetting::ModFix, 9, 1);
    global.group_action(9, ui::GroupAction::Rename, QStringLiteral(" Alpha "));
    auto sent = drain(rx);
    // The checks below index up to sent[7], so the test has to stop here if any of the eight
    // actions sent nothing.
    ASSERT_EQ(sent.size(), 8u);
    const auto& row = std::get<settings_cmd::IndexRow>(sent[0]);
    EXPECT_EQ(row.text, "Refresh interval");
    EXPECT_EQ(row.row, 14);
    EXPECT_EQ(row.section, 3);
    EXPECT_EQ(std::get<settings_cmd::Search>(sent[1]).text, "Ré");
    EXPECT_EQ(std::get<settings_cmd::SetFlag>(sent[2]).id, ui::FlagSetting::NoSplash);
    EXPECT_TRUE(std::get<settings_cmd::SetFlag>(sent[2]).value);
    EXPECT_EQ(std::get<settings_cmd::SetChoice>(sent[3]).id, ui::ChoiceSetting::ModFix);
    EXPECT_EQ(std::get<settings_cmd::SetChoice>(sent[3]).index, 2);
    EXPECT_EQ(std::get<settings_cmd::SetText>(sent[4]).id, ui::TextSetting::RefreshEvery);
    // The number leaves the global as typed text; turning "45" into a number is not done on this
    // side.
    EXPECT_EQ(std::get<settings_cmd::SetText>(sent[4]).text, "45");
    EXPECT_EQ(std::get<settings_cmd::Action>(sent[5]).id, ui::SettingsAction::ResetLaunch);
    EXPECT_EQ(std::get<settings_cmd::SetGroupChoice>(sent[6]).field, ui::GroupSetting::ModFix);
    EXPECT_EQ(std::get<settings_cmd::SetGroupChoice>(sent[6]).group_id, 9);
    const auto& group = std::get<settings_cmd::GroupAction>(sent[7]);
    EXPECT_EQ(group.action, ui::GroupAction::Rename);
    // The spaces around the name are still there, so the global passes it on untrimmed.
    EXPECT_EQ(group.name, " Alpha ");
}

TEST(SettingsGlobal, PostsSetItsValuesAndTheWindow) {
    ui::SettingsBridge global;
    auto [tx, rx] = rt::channel<SettingsCommand>();
    // The effects capture `labels` and `layouts` by reference. They are declared before `side`, so
    // they are destroyed after it and outlive whatever it holds of the effects.
    std::vector<bool> labels;
    int layouts = 0;
    SettingsWindowEffects effects;
    effects.nav_labels = [&](bool on) { labels.push_back(on); };
    effects.reset_window_layout = [&] { ++layouts; };
    auto side = connect_settings_bridge(&global, tx, std::move(effects));

    SettingsView view;
    view.account_present = true;
    view.account_name = "Ada";
    // The view carries the choice as a number and the global as an enum: 2 has to arrive as
    // ModFixChoice::Skip.
    view.fix_choice = 2;
    view.refresh_interval = "45";
    view.region_choices = {"System", "English (United Kingdom)"};
    view.nav_labels = false;
    view.backup_measured_ago_s = 90;
    int posted = 0;
    QObject::connect(&global, &ui::SettingsBridge::settings_posted, [&] { ++posted; });
    side->settings_view(view);
    side->settings_view(view); // no value changes: the fields still hear of it
    EXPECT_EQ(posted, 2);
    EXPECT_TRUE(global.account_present());
    EXPECT_EQ(global.account_name(), "Ada");
    EXPECT_EQ(global.fix_choice(), ui::ModFixChoice::Skip);
    EXPECT_EQ(global.refresh_interval(), "45");
    EXPECT_EQ(global.region_choices().size(), 2);
    EXPECT_EQ(global.backup_measured_ago_s(), 90);
    // The effect runs for every settings_view post, even when nav_labels hasn't changed, hence two
    // entries for two equal posts.
    EXPECT_EQ(labels, (std::vector<bool>{false, false}));

    side->search_result({true, false}, {false}, true);
    EXPECT_EQ(global.shown_rows(), (QList<bool>{true, false}));
    // The first row is posted as shown and no_match is still true: the global takes the flag as
    // given and doesn't work it out from the rows.
    EXPECT_TRUE(global.no_match());

    // A group id past 32 bits can't be named back: 0, which no group has.
    side->group_rows({{"Friends", 9, 3, 1, 2}, {"Huge", std::int64_t{1} << 40, 0, 0, 0}});
    EXPECT_EQ(cell(global.groups(), 0, "group_id").toInt(), 9);
    EXPECT_EQ(cell(global.groups(), 0, "launch").toInt(), 2);
    // The id posted is 2^40, or 1,099,511,627,776, while a 32-bit int ends at 2,147,483,647.
    EXPECT_EQ(cell(global.groups(), 1, "group_id").toInt(), 0);

    // The clamp notice ends only for the row that set it.
    using Row = ui::ClampedRow;
    side->clamped_row(Row::RefreshEvery);
    side->clamped_row(Row::CleanDays);
    // CleanDays has taken over the notice by now, so this late expiry names a row that no longer
    // holds it and must change nothing. Only the expiry that names CleanDays brings the value back
    // to None.
    side->clamped_row_expired(Row::RefreshEvery);
    EXPECT_EQ(global.clamped_row(), Row::CleanDays);
    side->clamped_row_expired(Row::CleanDays);
    EXPECT_EQ(global.clamped_row(), Row::None);

    side->last_saved_time("14:05");
    EXPECT_EQ(global.last_saved_time(), "14:05");
    side->reset_window_layout();
    EXPECT_EQ(layouts, 1);
}

} // namespace
