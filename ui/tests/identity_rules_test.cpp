// What the first run, the Identity page, the account menu and the switch
// panels decide, as tables of cases: the name's limit (the store's), each
// step's words and when it moves on, the own-profile table's words and
// link, the menu's Steam block and the switch panels' notes and reasons.

#include "ui/accounts/identity_rules.hpp"
#include "ui/setup/first_run_rules.hpp"

#include <gtest/gtest.h>

using namespace tarnik::ui;

namespace {

// Each pass decodes the piece on its own, so a piece has to hold whole UTF-8 sequences: half a
// character would turn into a replacement character and spoil the counts below. A count of zero
// gives an empty string.
QString repeat(const char* piece, int n) {
    QString s;
    for (int i = 0; i < n; ++i)
        s += QString::fromUtf8(piece);
    return s;
}

// What is counted is neither bytes nor QString's own length. One flag takes 8 bytes, 4 UTF-16
// units and 2 scalars, so 12 flags make a QString of length 48 that still fits as 24.
TEST(FirstRunName, TheLimitIsTheStoresOwnCount) {
    // The expected count is taken after trimming: 24 letters with two spaces at either end are 28
    // long as given and count 24. An empty name counts 0 and fits, since it means DayZ's default.
    struct Case {
        QString name;
        int chars;
        bool fits;
    };
    const Case cases[] = {
        {repeat("a", 24), 24, true},
        {repeat("a", 25), 25, false},
        {repeat("é", 24), 24, true},          // precomposed accented letters
        {repeat("e\xCC\x81", 13), 26, false}, // a letter and a combining accent count two
        {repeat("\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA", 12), 24, true}, // 12 flags, 24 scalars
        {repeat("\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA", 13), 26, false},
        // Spaces at the ends are trimmed, as the store trims them.
        {QStringLiteral("  ") + repeat("a", 24) + QStringLiteral("  "), 24, true},
        {QString(), 0, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(first_run_name_chars(c.name), c.chars) << c.name.toStdString();
        EXPECT_EQ(first_run_name_fits(c.name), c.fits) << c.name.toStdString();
    }
    // A name over the limit gets this line in place of the usual hint, with the real count in it:
    // 25 letters read "this has 25".
    EXPECT_EQ(first_run_name_line(repeat("a", 25), false, 0),
              QStringLiteral("DayZ allows 24 characters; this has 25."));
    // Exactly one other name takes the singular; the next check pins zero to the plural.
    EXPECT_EQ(first_run_name_line(QStringLiteral("Ada"), true, 1),
              QStringLiteral("From your Tarnik 3 setup, with your 1 other name; change it if you "
                             "like. Up to 24 characters; empty means DayZ's \"Survivor\"."));
    EXPECT_TRUE(first_run_name_line(QStringLiteral("Ada"), true, 0).contains("0 other names"));
    // Without the Tarnik 3 flag the number of other names is left out, even when it is 3.
    EXPECT_EQ(first_run_name_line(QString(), false, 3),
              QStringLiteral("Up to 24 characters; empty means DayZ's \"Survivor\"."));
}

TEST(FirstRunSteps, WordsIconsAndWhenTheFlowMovesOn) {
    using S = FirstRunStep;
    // The name matters in two steps only: in Name its length decides whether the flow moves on,
    // and in Start it goes into the title. The other rows leave it empty.
    struct Case {
        S step;
        bool checking, attention;
        QString name;
        const char* icon;
        const char* title;
        bool moves_on;
    };
    const QString long_name = repeat("a", 25);
    // While the check runs its title stays the same whatever the attention flag says, and the flow
    // waits. Start has no next step, so it never moves on. Its title leaves out the comma only for
    // a truly empty name: a single space is filled in untrimmed, which gives two spaces after the
    // comma.
    const Case cases[] = {
        {S::Welcome, false, false, {}, "discover", "Welcome to Tarnik", true},
        {S::Name, false, false, QStringLiteral("Ada"), "identity",
         "What should we call you in DayZ?", true},
        {S::Name, false, false, long_name, "identity", "What should we call you in DayZ?", false},
        {S::Check, true, false, {}, "tick", "Checking your PC…", false},
        {S::Check, true, true, {}, "tick", "Checking your PC…", false},
        {S::Check, false, true, {}, "tick", "To sort out later", true},
        {S::Check, false, false, {}, "tick", "Everything's in place", true},
        {S::Start, false, true, {}, "warn", "Almost there", false},
        {S::Start, false, true, QStringLiteral("Ada"), "warn", "Almost there, Ada", false},
        {S::Start, false, false, {}, "play", "You're all set", false},
        {S::Start, false, false, QStringLiteral(" "), "play", "You're all set,  ", false},
        // A name holding braces is filled once, as it stands.
        {S::Start, false, false, QStringLiteral("{}"), "play", "You're all set, {}", false},
    };
    for (const auto& c : cases) {
        const auto at = static_cast<int>(c.step);
        EXPECT_EQ(first_run_icon(c.step, c.attention), QString::fromUtf8(c.icon)) << at;
        EXPECT_EQ(first_run_title(c.step, c.checking, c.attention, c.name),
                  QString::fromUtf8(c.title))
            << at;
        // Attention is no argument here, so a check that found something to sort out still lets
        // the user go on once it has finished.
        EXPECT_EQ(first_run_can_continue(c.step, c.checking, c.name), c.moves_on) << at;
    }
    // The body of the check follows the attention alone, also while it runs.
    EXPECT_EQ(first_run_body(S::Check, true), first_run_body(S::Check, true));
    EXPECT_NE(first_run_body(S::Check, true), first_run_body(S::Check, false));
    EXPECT_EQ(first_run_body(S::Start, false), QStringLiteral("Where would you like to start?"));
    // These two answers are what Return picks on the last step. The window test sees them as
    // numbers in the finish call: 3 with attention, 0 without.
    EXPECT_EQ(first_run_return_choice(true), FinishChoice::NeedsAttention);
    EXPECT_EQ(first_run_return_choice(false), FinishChoice::Discover);
    // A found item shows an icon of its own, while a running check shows "refresh" and a missing
    // item "ring".
    EXPECT_EQ(first_run_check_icon(CheckKind::Dayz, CheckState::Found), QStringLiteral("offline"));
    EXPECT_EQ(first_run_check_icon(CheckKind::Dayz, CheckState::Checking),
              QStringLiteral("refresh"));
    EXPECT_EQ(first_run_check_icon(CheckKind::Steam, CheckState::Missing), QStringLiteral("ring"));
}

TEST(IdentityPage, OwnProfileRowsAndTheSwitchingWords) {
    // The count belongs to groups alone: a server given 3 still reads just "Server".
    EXPECT_EQ(own_profile_kind_words(false, 3), QStringLiteral("Server"));
    EXPECT_EQ(own_profile_kind_words(true, 0), QStringLiteral("Group · 0 servers"));
    EXPECT_EQ(own_profile_kind_words(true, 1), QStringLiteral("Group · 1 server"));
    EXPECT_EQ(own_profile_kind_words(true, 2), QStringLiteral("Group · 2 servers"));
    // Servers and groups share one number for their owner, and the sign tells them apart: id 7 is
    // 7 as a server and -7 as a group.
    EXPECT_EQ(own_profile_owner(false, 7), 7);
    EXPECT_EQ(own_profile_owner(true, 7), -7);
    // The name goes in untrimmed, so two spaces after "Switching to " end the title with three.
    // The braces below likewise stay plain text and aren't taken for a place to fill.
    EXPECT_EQ(identity_switching_title(QStringLiteral("  ")), QStringLiteral("Switching to   "));
    EXPECT_EQ(identity_names_for(QString()), QStringLiteral("Names for "));
    EXPECT_EQ(identity_names_for(QStringLiteral("{}")), QStringLiteral("Names for {}"));
}

TEST(AccountMenu, TheSteamBlockFollowsSteamsState) {
    struct Case {
        SteamState state;
        const char* line;
        const char* icon;
    };
    // A Steam that doesn't answer reads just like one that isn't running. Only the running but
    // signed-out state gets the warning icon.
    const Case cases[] = {
        {SteamState::SignedIn, "Steam: signed in as Ada", "steam"},
        {SteamState::NotSignedIn, "Steam is running, not signed in", "warn"},
        {SteamState::NotRunning, "Steam isn't running", "steam"},
        {SteamState::NotAnswering, "Steam isn't running", "steam"},
    };
    for (const auto& c : cases) {
        // Every row passes "Ada", but only the signed-in line may show the name.
        EXPECT_EQ(menu_steam_line(c.state, QStringLiteral("Ada")), QString::fromUtf8(c.line));
        EXPECT_EQ(menu_steam_icon(c.state), QString::fromUtf8(c.icon));
    }
    // Only the opening is compared, so the words after it can change without touching this test.
    EXPECT_TRUE(menu_steam_hint(SteamState::NotRunning, QStringLiteral("Bo"))
                    .startsWith(QStringLiteral("You're seeing the servers, names and settings of "
                                               "Bo, the account used last.")));
}

TEST(SwitchPanels, NotesBlocksAndReasons) {
    struct Case {
        bool dayz, mods;
        const char* blocked;
        const char* note;
    };
    // All four pairs of flags are here. When both are set DayZ wins, so the user is told to close
    // the game before hearing of downloads. An empty blocked text means the switch may go ahead,
    // though the note still has words.
    const Case cases[] = {
        {false, false, "", "DayZ isn't running."},
        {true, false, "DayZ is running", "DayZ is running: close it first."},
        {true, true, "DayZ is running", "DayZ is running: close it first."},
        {false, true, "Mods are downloading",
         "Mods are downloading: wait until they're done, or the switch would stop them."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(switch_blocked(c.dayz, c.mods), QString::fromUtf8(c.blocked)) << c.dayz << c.mods;
        EXPECT_EQ(switch_note(c.dayz, c.mods), QString::fromUtf8(c.note)) << c.dayz << c.mods;
    }
    // An empty name is filled in as nothing, so the second sentence begins at the bare "'s".
    EXPECT_EQ(switch_body(QStringLiteral("Bo"), QString()),
              QStringLiteral("Tarnik then shows Bo's servers, names and settings. 's stay as they "
                             "are for when you switch back. A download in progress carries on "
                             "after Steam is back."));
    // An empty reason stands for a sign-in that ran out of time after Steam had opened. Any other
    // reason is quoted, along with the promise that Steam's files are unchanged. The title below
    // splits the same way, into "sign in as" and "switch to".
    EXPECT_EQ(switch_fail_strong(QStringLiteral("Bo"), QString()),
              QStringLiteral("Steam opened, but Bo's sign-in didn't finish within 2 minutes."));
    EXPECT_EQ(switch_fail_strong(QStringLiteral("Bo"), QStringLiteral("it broke")),
              QStringLiteral("Steam couldn't be switched to Bo: it broke. Steam's files are as "
                             "they were."));
    EXPECT_EQ(switch_fail_title(QStringLiteral("Bo"), QString()),
              QStringLiteral("Couldn't sign in as Bo"));
    EXPECT_EQ(switch_fail_title(QStringLiteral("Bo"), QStringLiteral("it broke")),
              QStringLiteral("Couldn't switch to Bo"));
    EXPECT_TRUE(switch_fail_body(QStringLiteral("Bo"), QStringLiteral("Ada"), QString())
                    .startsWith(QStringLiteral("Steam may need Bo's password")));
    EXPECT_EQ(switch_back_label(QString()), QStringLiteral("Back to "));
}

} // namespace
