// The edit form: what it is filled with, and what Save stores.
#include "app/src/list/edit.hpp"
#include "app/tests/actions/fixture.hpp"
#include "db/src/accounts.hpp"
#include "db/src/identity.hpp"
#include "db/src/passwords.hpp"
#include "db/src/servers_groups.hpp"
#include "db/src/sqlite.hpp"
#include "rt/tests/support/harness.hpp"

#include <functional>

namespace tarnik::app::test {
namespace {

// Starts each test with one saved server and an active account, which the form's player names and
// profile folder depend on. The usual path is open, then submission to turn the form into an
// unchanged Save, then a change to the fields under test, then save. The result is read back with
// stored, from the database rather than from the list.
class EditTest : public ActionsTest {
protected:
    db::SavedServer server;
    void SetUp() override {
        server = saved("198.51.100.7", 2302, std::nullopt, "Night Owls");
        auto account =
            db::test::run(db::activate_steam_account(db, 76561198000000001ull, "Tester"));
        ASSERT_TRUE(account.ok());
        state.active_account = *account;
    }

    // Opens the form and carries its per-account values back.
    EditFormView open() {
        // The form's per-account values are loaded by a task, so the form isn't there until its
        // command has been pumped.
        open_edit_form(state, server.id);
        pump();
        EXPECT_FALSE(window->forms.empty());
        // EXPECT_FALSE lets the test go on after a failure, and back() on an empty vector is
        // undefined, hence the empty form.
        return window->forms.empty() ? EditFormView{} : window->forms.back();
    }

    // Copies what the form shows, so saving the result without changes should alter nothing it
    // covers. The game port must be a number, as std::stoi throws on anything else, while a blank
    // query port becomes none. Fields not set here, such as the password's, keep the defaults of
    // EditSubmission.
    EditSubmission submission(const EditFormView& f) {
        EditSubmission s;
        s.name = f.name;
        s.address = f.address;
        s.game_port = static_cast<std::uint16_t>(std::stoi(f.game_port));
        s.query_port = parse_port_text(f.query_port);
        s.name_choice = f.name_choice;
        s.group_index = f.group_index;
        s.name_index = f.name_index;
        s.address_changes_choice = 1;
        return s;
    }

    void save(EditSubmission s) {
        // The pump expects the Save's task to answer. A Save that is refused before a task starts
        // has to be sent with request alone, as the address and dropped-request tests do.
        request(dialog::SaveEdit{std::move(s)});
        pump();
    }
};

// Spaces around the number and a leading plus are accepted, and the range is 1 to 65535. 65536 has
// to be caught before the value is narrowed to 16 bits, where it would wrap round to 0.
TEST(PortText, ReadsOnlyRealPorts) {
    const std::vector<std::pair<std::string, std::optional<std::uint16_t>>> cases = {
        {"+2303", 2303},       {" 2302 ", 2302},        {"65535", 65535},
        {"0", std::nullopt},   {"65536", std::nullopt}, {"-1", std::nullopt},
        {"abc", std::nullopt}, {"", std::nullopt},      {"+", std::nullopt}};
    for (const auto& [text, port] : cases)
        EXPECT_EQ(parse_port_text(text), port) << text;
}

TEST_F(EditTest, TheFormShowsTheServerAsStored) {
    ASSERT_TRUE(db::test::run(db::add_player_name(db, "Survivor")).ok());
    // An override that isn't among the account's saved names, so the form has to add it to its
    // list itself.
    ASSERT_TRUE(db::test::run(db::set_server_name_override(db, state.active_account->id, server.id,
                                                           "Stranger"))
                    .ok());
    // Cleared in the list's row only, because that is where the form takes the server's values
    // from.
    state.rows.front().server.query_port.reset();
    auto f = open();
    EXPECT_EQ(f.header_address, "198.51.100.7:2302");
    EXPECT_EQ(f.game_port, "2302");
    EXPECT_EQ(f.query_port, "") << "no query port of its own";
    EXPECT_EQ(f.name_choice, 1);
    // The override is not a saved name: it comes last and is chosen.
    EXPECT_EQ(f.player_names, (std::vector<std::string>{"", "Survivor", "Stranger"}));
    // Index 0 is the empty entry for the account's default, 1 is the saved Survivor, and 2 is the
    // added Stranger.
    EXPECT_EQ(f.name_index, 2);
    EXPECT_EQ(f.wipe_days_left, -1);
    EXPECT_EQ(window->panels.back(), ServerPanel::Edit);
}

// The folder the form names as the account's is the one a launch would use:
// its own, else its Default folder, else (no account active) the profiles
// folder's Default; never an empty name.
TEST_F(EditTest, TheAccountsFolderIsTheOneALaunchWouldUse) {
    const auto profiles = dir / "Profiles";
    state.profiles_folders.folder = profiles;
    // The folder is named after the Steam ID that SetUp activated, with Default below it. Each
    // check that follows changes the account's state further, so their order matters.
    EXPECT_EQ(open().account_profile_folder, (profiles / "76561198000000001/Default").string());
    // A path of the account's own is taken as it is, with no Default added.
    state.active_account->profile_path = "/games/mine";
    EXPECT_EQ(open().account_profile_folder, "/games/mine");
    state.active_account.reset();
    const auto f = open();
    EXPECT_FALSE(f.account_present);
    EXPECT_EQ(f.account_profile_folder, (profiles / "Default").string());
}

// Fills nearly every field at once and checks the store, the list's row and the window, since a
// successful Save has to bring all three up to date. Name and group are trimmed before they are
// stored, and a group that doesn't exist yet is created.
TEST_F(EditTest, SaveStoresTheFormAndClosesIt) {
    auto f = open();
    auto s = submission(f);
    s.name = "  Early Birds  ";
    s.name_choice = 0;
    s.query_port.reset(); // blank: none of its own
    s.game_port = 2402;
    // Text with a unit, stored in minutes: 4 h is 4 * 60 = 240.
    s.reboot_interval = "4 h";
    s.kind = 3;
    s.new_group = " Friends ";
    s.name_index = 0; // the account's default: no override
    s.profile_folder = "  ";
    save(std::move(s));
    auto stored_now = stored(server.id);
    ASSERT_TRUE(stored_now);
    EXPECT_EQ(stored_now->name, "Early Birds");
    EXPECT_EQ(stored_now->name_source, db::NameSource::User);
    EXPECT_EQ(stored_now->game_port, 2402);
    EXPECT_EQ(stored_now->query_port, std::nullopt);
    EXPECT_EQ(stored_now->reboot_interval_minutes, 240);
    EXPECT_EQ(stored_now->mode, 3);
    auto groups = db::test::run(db::load_server_groups(db));
    ASSERT_TRUE(groups.ok());
    ASSERT_EQ(groups->size(), 1u);
    EXPECT_EQ(stored_now->group_id, (*groups)[0].id);
    // The row is changed along with the store; otherwise the list would show, and the next form
    // would be filled with, the old port.
    EXPECT_EQ(state.rows.front().server.game_port, 2402);
    EXPECT_EQ(state.rows.front().group_name, "Friends");
    EXPECT_EQ(window->panels.back(), ServerPanel::None);
    auto override_now =
        db::test::run(db::load_server_name_override(db, state.active_account->id, server.id));
    ASSERT_TRUE(override_now.ok());
    // The lookup succeeds but holds nothing: choosing the default removes the override rather than
    // storing an empty name.
    EXPECT_FALSE(*override_now);
}

// The first five columns are what the form sends, the rest what the store must hold. The choices
// aren't the stored numbers: a mod update choice of 2 is stored as 0 and 3 as 2, while 0 stores
// nothing, so that no override applies.
TEST_F(EditTest, TheFormsChoicesBecomeTheirStoredValues) {
    struct Case {
        std::int32_t kind, build, mod_updates, launch_when_ready, name_choice;
        std::optional<std::int64_t> mode;
        std::int64_t branch;
        std::optional<std::int64_t> fix_mods;
        std::optional<bool> auto_launch;
        db::NameSource source;
    };
    // The last row holds values past the form's choices: kind 6 stores no mode, build 5 is cut to
    // 2, launch choice 3 stores no override and name choice 7 falls back to Server. The rows are
    // saved to the same server in turn, so this one also shows that a mode of 5 left by the row
    // before is really removed.
    const Case cases[] = {
        {0, 0, 0, 0, 0, std::nullopt, 0, std::nullopt, std::nullopt, db::NameSource::User},
        {1, 1, 1, 1, 1, 1, 1, 1, true, db::NameSource::Server},
        {5, 2, 2, 2, 2, 5, 2, 0, false, db::NameSource::Discover},
        {6, 5, 3, 3, 7, std::nullopt, 2, 2, std::nullopt, db::NameSource::Server},
    };
    for (const auto& c : cases) {
        // A successful Save closes the form, so each round opens it again.
        auto s = submission(open());
        s.kind = c.kind;
        s.build = c.build;
        s.fix_mods_choice = c.mod_updates;
        s.auto_launch_choice = c.launch_when_ready;
        s.name_choice = c.name_choice;
        save(std::move(s));
        const auto now = stored(server.id);
        ASSERT_TRUE(now);
        EXPECT_EQ(now->mode, c.mode) << c.kind;
        EXPECT_EQ(now->branch, c.branch) << c.build;
        EXPECT_EQ(now->fix_mods_override, c.fix_mods) << c.mod_updates;
        EXPECT_EQ(now->auto_launch_override, c.auto_launch) << c.launch_when_ready;
        EXPECT_EQ(now->name_source, c.source) << c.name_choice;
    }
}

TEST_F(EditTest, TheWipeIsTheServersOwnOnlyWhenTheSaveChangesIt) {
    // A listing's wipe at 14:00, not the server's own.
    constexpr std::int64_t listing_wipe = 1740924000000 + 14 * 3'600'000;
    // Reads the time and the own flag as one text, such as "1740960000000 1". Without coalesce a
    // missing time would make the whole joined text NULL, as SQL does for any joined NULL.
    const auto wipe_row = [&] {
        auto c = db::Connection::open((dir / "client.db").string(), db::kOpenReadWrite);
        EXPECT_TRUE(c.ok());
        return c ? c->query_one<std::string>(
                       "SELECT coalesce(wipe_at, 'none') || ' ' || wipe_own FROM server "
                       "WHERE id = ?1",
                       server.id)
                 : std::string();
    };
    {
        auto c = db::Connection::open((dir / "client.db").string(), db::kOpenReadWrite);
        ASSERT_TRUE(c.ok());
        // This goes past the application, so the list's row is given the same time by hand; the
        // form and the Save would otherwise still work from a server without a wipe.
        c->execute("UPDATE server SET wipe_at = ?2 WHERE id = ?1", server.id, listing_wipe);
        state.rows.front().server.wipe_at = listing_wipe;
    }
    struct Step {
        const char* what;
        std::optional<std::int64_t> wipe_at;
        // Tells apart two Saves that both carry no time: with true the stored wipe stays as it is,
        // with false it is removed.
        bool kept;
        std::string row;
    };
    // Each step starts from what the one before stored, so the order matters. The untouched Save
    // must keep the listing's time and its flag 0; a typed day sets the flag to 1, saving that day
    // again keeps it, and clearing removes the time and puts the flag back to 0.
    const Step steps[] = {
        {"saved untouched", std::nullopt, true, std::to_string(listing_wipe) + " 0"},
        {"a typed day", 1740960000000, false, "1740960000000 1"},
        {"the same day again", 1740960000000, false, "1740960000000 1"},
        {"cleared", std::nullopt, false, "none 0"},
    };
    for (const auto& step : steps) {
        auto s = submission(open());
        s.wipe_at = step.wipe_at;
        s.wipe_kept = step.kept;
        save(std::move(s));
        EXPECT_EQ(wipe_row(), step.row) << step.what;
    }
}

// The clash is on address and game port together: both servers use 2302, so taking over the
// other's address makes them the same. Finding it takes the store, so this refusal comes back
// through a task, unlike the one for a malformed address.
TEST_F(EditTest, AnotherServersAddressIsRefusedWithCodeOne) {
    saved("203.0.113.5", 2302, 2303, "Other");
    auto f = open();
    auto s = submission(f);
    s.address = "203.0.113.5";
    save(std::move(s));
    EXPECT_EQ(window->save_errors, std::vector<std::int32_t>{1});
    EXPECT_EQ(stored(server.id)->address, "198.51.100.7");
    EXPECT_NE(window->panels.back(), ServerPanel::None) << "the form stays open";
}

TEST_F(EditTest, AnAddressThatIsNoHostIsRefusedWithCodeTwo) {
    // It would end up in DayZ's command line.
    for (const char* address : {"   ", "host -mod=x", "-connect=evil", "a;b", "h\u00e9te"}) {
        auto s = submission(open());
        s.address = address;
        request(dialog::SaveEdit{std::move(s)}); // refused before any task starts
        ASSERT_FALSE(window->save_errors.empty());
        EXPECT_EQ(window->save_errors.back(), 2) << address;
        EXPECT_EQ(stored(server.id)->address, "198.51.100.7") << address;
    }
    auto s = submission(open());
    // The spaces around it are dropped, but the capitals are stored as typed.
    s.address = " Play.Example.ORG ";
    save(std::move(s));
    EXPECT_EQ(stored(server.id)->address, "Play.Example.ORG");
}

// Save works in steps that aren't undone when a later one fails: the server's values and its group
// are already stored when the player name's step reports code 2. Trying again therefore has to
// find the group by its name instead of creating another.
TEST_F(EditTest, AStepAfterTheServerFailingKeepsTheFormAndATryAgainMakesNoSecondGroup) {
    auto s = submission(open());
    // The player name's step fails: no such account in the store.
    state.active_account->id = 9999;
    s.new_group = "Friends";
    s.name = "Renamed";
    for (int attempt = 0; attempt < 2; ++attempt) {
        // Passed as a copy, so the second attempt sends exactly the same form as the first.
        save(s);
        ASSERT_FALSE(window->save_errors.empty()) << attempt;
        EXPECT_EQ(window->save_errors.back(), 2) << attempt;
        EXPECT_EQ(window->panels.back(), ServerPanel::Edit) << "the form stays open";
    }
    auto groups = db::test::run(db::load_server_groups(db));
    ASSERT_TRUE(groups.ok());
    ASSERT_EQ(groups->size(), 1u);
    EXPECT_EQ(stored(server.id)->group_id, (*groups)[0].id);
    EXPECT_EQ(stored(server.id)->name, "Renamed");
}

// Both requests go out before the pump, so the first Save hasn't been finished when the second
// arrives. The second is dropped rather than queued, which is why no further command follows
// within the 200 ms.
TEST_F(EditTest, ASecondSaveWhileOneRunsIsIgnored) {
    auto first = submission(open());
    first.name = "First";
    auto second = first;
    second.name = "Second";
    request(dialog::SaveEdit{first});
    request(dialog::SaveEdit{second});
    pump();
    EXPECT_FALSE(next_command(std::chrono::milliseconds(200)));
    EXPECT_EQ(stored(server.id)->name, "First");
    EXPECT_EQ(window->panels.back(), ServerPanel::None);

    // Once it has ended, Save works again.
    auto third = submission(open());
    third.name = "Third";
    save(third);
    EXPECT_EQ(stored(server.id)->name, "Third");
}

TEST_F(EditTest, AskEveryTimeAndItsUndoing) {
    auto f = open();
    auto s = submission(f);
    s.ask_every_time = true;
    save(s);
    EXPECT_EQ(stored(server.id)->password_state, db::PasswordState::Ask);
    // Gives the list's row the stored state, because unticking means something only for a server
    // that is known to ask.
    state.rows.front().server.password_state = db::PasswordState::Ask;

    // Left unticked on a server that asks: none, without clearing anything.
    s.ask_every_time = false;
    save(s);
    EXPECT_EQ(stored(server.id)->password_state, db::PasswordState::None);
}

// A Save that arrives after its form went (closed, or its server removed
// from the list meanwhile) starts nothing and writes nothing; the same Save
// while the form is open renames the server.
TEST_F(EditTest, RequestsWithoutAPendingServerAreDropped) {
    auto s = submission(open());
    s.name = "Renamed";
    struct Case {
        const char* label;
        std::function<void()> arrange;
    };
    // A copy to start each case from, since one of them empties the list.
    const auto rows = state.rows;
    const Case cases[] = {
        {"the form closed", [&] { state.pending_dialog.reset(); }},
        {"its server left the list", [&] { state.rows.clear(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        state.rows = rows;
        open();
        c.arrange();
        const auto errors = window->save_errors.size();
        request(dialog::SaveEdit{s});
        // Looked at right after the request, when a Save that had been accepted would still be
        // marked as running.
        EXPECT_FALSE(state.actions.edit_saving) << "no save started";
        EXPECT_EQ(stored(server.id)->name, "Night Owls");
        flush();
        EXPECT_EQ(window->save_errors.size(), errors);
    }
    state.rows = rows;
    open();
    // The same submission succeeds here, so the cases above were dropped for their missing form or
    // server and not for anything in the Save.
    save(s);
    EXPECT_EQ(stored(server.id)->name, "Renamed");
}

// The password rules of Save against a real keyring, from each stored
// state; the typed password reaches no log line at any level.
TEST_F(EditTest, KeyringPasswordRules) {
    if (!std::getenv("TARNIK_TEST_KEYRING"))
        GTEST_SKIP() << "needs a private Secret Service: run it through db/tests/with_keyring.sh";
    using S = db::PasswordState;
    // The four columns typed, change, clear and ask go into the Save's password, store_password,
    // clear_password and ask_every_time.
    struct Case {
        const char* what;
        bool stored_before; // "old-pass" is in the keyring
        bool ask_before;
        std::string typed;
        bool change, clear, ask;
        S state_after;
        std::optional<std::string> keyring_after;
    };
    // The rows fix which wish wins. Asking every time beats a typed password, which is then not
    // stored. Change with an empty field keeps the old password, unless Clear is set too, which
    // forgets it.
    const Case cases[] = {
        {"a first password", false, false, "Typed-Pw-1", true, false, false, S::Stored,
         "Typed-Pw-1"},
        {"Change replaces the stored one", true, false, "Typed-Pw-2", true, false, false, S::Stored,
         "Typed-Pw-2"},
        {"Change left empty keeps it", true, false, "", true, false, false, S::Stored, "old-pass"},
        {"Clear forgets it", true, false, "", false, true, false, S::None, std::nullopt},
        {"Clear then Change left empty forgets it", true, false, "", true, true, false, S::None,
         std::nullopt},
        {"Ask every time forgets it", true, false, "Typed-Pw-3", true, false, true, S::Ask,
         std::nullopt},
        {"unticking Ask leaves none", false, true, "", false, false, false, S::None, std::nullopt},
        {"nothing touched keeps it", true, false, "", false, false, false, S::Stored, "old-pass"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Made anew for each case, before its first store call, so that storing and forgetting are
        // covered as well as the Save.
        std::vector<std::unique_ptr<rt::testing::LogCapture>> logs;
        for (const char* target :
             {"tarnik::list", "tarnik::list::edit", "tarnik::list::dialogs", "tarnik_db::passwords",
              "tarnik_db::service", "tarnik_db::secret"})
            logs.push_back(std::make_unique<rt::testing::LogCapture>(target));
        // The cases share one server, so what the case before left is removed first.
        ASSERT_TRUE(db::test::run(db::forget_server_password(db, server.id, S::None)).ok());
        if (c.stored_before) {
            ASSERT_TRUE(
                db::test::run(db::remember_server_password(db, server.id, "old-pass")).ok());
        }
        if (c.ask_before) {
            ASSERT_TRUE(db::test::run(db::forget_server_password(db, server.id, S::Ask)).ok());
        }
        // The preparation went straight to the store; the row needs the resulting state, or the
        // form would open on the previous one.
        state.rows.front().server.password_state = stored(server.id)->password_state;

        auto s = submission(open());
        s.password = c.typed;
        s.store_password = c.change;
        s.clear_password = c.clear;
        s.ask_every_time = c.ask;
        save(s);
        EXPECT_EQ(stored(server.id)->password_state, c.state_after);
        auto lookup = db::test::run(db::load_server_password(db, server.id));
        ASSERT_TRUE(lookup.ok());
        if (c.keyring_after) {
            EXPECT_EQ(lookup->kind, db::PasswordLookup::Kind::Text);
            EXPECT_EQ(lookup->password, *c.keyring_after);
        } else {
            // Having no password isn't an error: the lookup succeeds, and only its kind says that
            // there is no text.
            EXPECT_NE(lookup->kind, db::PasswordLookup::Kind::Text);
        }
        state.rows.front().server.password_state = stored(server.id)->password_state;
        for (const auto& log : logs) {
            // An empty text is part of any line, so searching for it would prove nothing.
            if (!c.typed.empty()) {
                EXPECT_EQ(log->count(c.typed), 0u);
            }
            EXPECT_EQ(log->count("old-pass"), 0u);
        }
    }
}

} // namespace
} // namespace tarnik::app::test
