// DayZ's command line: the arguments, their measure, the log line and the
// values that can't go on it.

#include "launch/src/command_line.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace tarnik::launch;
using Args = std::vector<std::string>;

namespace {

// A launch to a server, with everything else at its default. Passing std::nullopt gives a server
// without a password, which differs from an empty one.
LaunchRequest server_launch(std::optional<std::string> password = "secret") {
    LaunchRequest r;
    r.target = ServerTarget{"10.0.0.5", 2302, std::move(password)};
    return r;
}

} // namespace

// password_argument is an index into the arguments, counted from 0 without the program. Native
// Steam has four leading words and -connect, so the password is at 5; Flatpak's "run" and
// application name move it to 7, and a mod argument to 8.
TEST(CommandLine, ArgumentsAndPasswordPositionForNativeFlatpakAndMods) {
    const Args head{"-applaunch", "221100", "--", "-nolauncher"};
    struct Case {
        const char* name;
        bool flatpak;
        std::optional<std::string> mods;
        std::string program;
        Args arguments;
        std::size_t password_at;
    };
    const Case cases[] = {
        {"native", false, std::nullopt, "steam",
         Args{"-applaunch", "221100", "--", "-nolauncher", "-connect=10.0.0.5:2302",
              "-password=secret"},
         5},
        {"flatpak", true, std::nullopt, "flatpak",
         Args{"run", "com.valvesoftware.Steam", "-applaunch", "221100", "--", "-nolauncher",
              "-connect=10.0.0.5:2302", "-password=secret"},
         7},
        {"flatpak with mods", true, "-mod=@1;@2", "flatpak",
         Args{"run", "com.valvesoftware.Steam", "-applaunch", "221100", "--", "-nolauncher",
              "-mod=@1;@2", "-connect=10.0.0.5:2302", "-password=secret"},
         8},
    };
    for (const auto& c : cases) {
        auto r = server_launch();
        r.flatpak_steam = c.flatpak;
        // The mod argument is passed in ready-made and is expected as a single word before
        // -connect, whatever semicolons it holds.
        auto cmd = build_launch_command(r, c.mods);
        EXPECT_EQ(cmd.program, c.program) << c.name;
        EXPECT_EQ(cmd.arguments, c.arguments) << c.name;
        EXPECT_EQ(cmd.password_argument, c.password_at) << c.name;
        // The same variables are removed for native and Flatpak Steam, in this order.
        EXPECT_EQ(cmd.environment_removals,
                  (Args{"SteamAppId", "SteamGameId", "SteamOverlayGameId", "SteamClientLaunch"}))
            << c.name;
    }
}

// The whole argument vector is compared, so the order is part of what is tested: identity, then
// option switches, then the account's extra words and last the server's. No -connect appears, as
// the default target is offline play.
TEST(CommandLine, OfflineExperimentalIdentitySwitchesAndExtraWordsInOrder) {
    LaunchRequest r;
    r.app_id = dayz_experimental_app_id;
    r.player_name = "Survivor";
    // The Linux path is expected as a Windows one, with Z: standing for the root and backslashes
    // between the folders, since DayZ runs under Wine there.
    r.profile_folder = "/srv/games/profiles";
    r.options = LaunchOptions{true, true, true, true, false};
    r.account_extra_arguments = "-cpuCount=4";
    r.server_extra_arguments = "-world=empty";
    auto cmd = build_launch_command(r, std::nullopt);
    EXPECT_EQ(cmd.arguments,
              (Args{"-applaunch", "1024020", "--", "-nolauncher", "-name=Survivor",
                    "-profiles=Z:\\srv\\games\\profiles", "-nosplash", "-nopause=0", "-nobenchmark",
                    "-scriptDebug", "-window", "-cpuCount=4", "-world=empty"}));
    EXPECT_EQ(cmd.password_argument, std::nullopt) << "offline play has no password";

    // The same request is used again, so the application and both sets of extra words stay. Fresh
    // options with only no_pause set give -nopause=1 and no other switch.
    r.options = LaunchOptions{};
    r.options.no_pause = true;
    r.player_name.clear();
    r.profile_folder.reset();
    EXPECT_EQ(build_launch_command(r, std::nullopt).arguments,
              (Args{"-applaunch", "1024020", "--", "-nolauncher", "-nopause=1", "-cpuCount=4",
                    "-world=empty"}))
        << "an empty name and no profile folder leave their switches out";
}

// An empty password is a value like any other: the switch is still there with nothing after it,
// and password_argument still points at it. Only a missing password leaves it out.
TEST(CommandLine, AnEmptyPasswordIsStillPassedAndNeverLogged) {
    auto empty = build_launch_command(server_launch(""), std::nullopt);
    EXPECT_EQ(empty.arguments.back(), "-password=");
    EXPECT_EQ(empty.password_argument, 5u);

    // The password has a space, so this also shows that the logged line replaces the whole value
    // and not just its first word.
    auto cmd = build_launch_command(server_launch("hunter 2"), std::nullopt);
    auto line = command_line_text(cmd);
    EXPECT_EQ(line, "steam -applaunch 221100 -- -nolauncher -connect=10.0.0.5:2302 "
                    "-password=<hidden>");
    // debug_form is a second way into the log and has to hide the password as well as
    // command_line_text does.
    EXPECT_EQ(debug_form(cmd).find("hunter"), std::string::npos) << debug_form(cmd);
    EXPECT_NE(debug_form(cmd).find("-password=<hidden>"), std::string::npos);

    // A password word that isn't the launch's own (it can only come from a
    // command built elsewhere) is hidden as well, in any case.
    cmd.arguments.push_back("-PassWord=other");
    // The switch keeps its own spelling and only the value is replaced, so the log still shows
    // which word was there.
    EXPECT_NE(command_line_text(cmd).find("-PassWord=<hidden>"), std::string::npos);
    EXPECT_EQ(command_line_text(cmd).find("other"), std::string::npos);

    auto offline = LaunchRequest{};
    EXPECT_EQ(command_line_text(build_launch_command(offline, std::nullopt)).find("-password"),
              std::string::npos);
}

// Only double quotes group words. An empty pair gives no word at all, and a quote left open runs
// to the end of the text with its inner spaces and tabs kept. Unicode spaces such as U+00A0 and
// U+3000 separate words like ASCII ones, while backslashes and single quotes are ordinary
// characters.
TEST(CommandLine, SplittingExtraArguments) {
    struct Case {
        const char* text;
        Args words;
    };
    const Case cases[] = {
        {"one \"two words\" three", {"one", "two words", "three"}},
        {"\"\" word", {"word"}},
        {"a \"open rest  of\tit", {"a", "open rest  of\tit"}},
        {"  tab\tand\u00A0nbsp\u3000ideographic  ", {"tab", "and", "nbsp", "ideographic"}},
        {"back\\slash 'single'", {"back\\slash", "'single'"}},
        {"", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(split_extra_arguments(c.text), c.words) << c.text;
}

// Lengths are in UTF-16 units, not in the bytes of the UTF-8 string: U+1F600 takes four bytes but
// counts 2, so "-name=" and the emoji make 6 + 2 = 8. Quotes are counted only where quote_argument
// would add them.
TEST(CommandLine, LengthsCountUtf16UnitsAndQuotesForSpaces) {
    EXPECT_EQ(argument_length("-name=ab"), 8u);
    EXPECT_EQ(argument_length("-name=a b"), 9u + 2) << "a space needs two quotes";
    EXPECT_EQ(argument_length("-name=a\tb"), 9u) << "a tab needs none";
    EXPECT_EQ(argument_length("-name=\U0001F600"), 8u) << "above U+FFFF counts 2";
    EXPECT_EQ(quote_argument("a b"), "\"a b\"");
    EXPECT_EQ(quote_argument("a\tb"), "a\tb");

    LaunchRequest r;
    r.player_name = "a b";
    auto cmd = build_launch_command(r, std::nullopt);
    // The program counts its 5 letters, and each argument its length and one separating space. The
    // name adds 9 letters, 2 quotes and a space, for 50 in all.
    EXPECT_EQ(command_line_length(cmd), 5u + (10 + 1) + (6 + 1) + (2 + 1) + (11 + 1) + (9 + 2 + 1));
    EXPECT_NE(command_line_text(cmd).find("\"-name=a b\""), std::string::npos);
}

// An offline launch with defaults measures 38 units: "steam", -applaunch, 221100, -- and
// -nolauncher with their spaces. Under the limit of 8191 that leaves room for 8153.
TEST(CommandLine, RoomForTheModsFillsTheLimitAndNeverGoesBelowZero) {
    LaunchRequest r;
    auto base = command_line_length(build_launch_command(r, std::nullopt));
    EXPECT_EQ(mod_argument_room(r), command_line_limit - base);

    // A mod argument of exactly the room fills the line to 8192 units.
    auto room = mod_argument_room(r);
    // The 5 taken off is the length of "-mod=", so the argument is exactly as long as the room.
    // The space in front of it is not part of the room, which is why the line comes to 38 + 1 +
    // 8153 = 8192, one over the limit.
    std::string mods = "-mod=" + std::string(room - 5, 'x');
    EXPECT_EQ(command_line_length(build_launch_command(r, mods)), command_line_limit + 1);

    // The line without mods at exactly 8191 units, and one over: no room.
    for (std::uint64_t extra : {0u, 1u}) {
        LaunchRequest full;
        // One long word fills the line: 8191 - 38 - 1 = 8152 letters reach the limit exactly. With
        // one more, the limit minus the line would be below zero, and the room has to stop at 0.
        full.account_extra_arguments =
            std::string(command_line_limit - base - 1 + extra, 'y'); // with its space
        EXPECT_EQ(command_line_length(build_launch_command(full, std::nullopt)),
                  command_line_limit + extra);
        EXPECT_EQ(mod_argument_room(full), 0u);
    }
}

// Each case changes one thing in an otherwise acceptable server launch, so a refusal can only come
// from that change. A case without a kind must be accepted; the others must give that kind and a
// text containing the given piece.
TEST(CommandLine, ValuesThatDayZWouldSplitAgainAreRefused) {
    using Kind = LaunchRefusal::Kind;
    struct Case {
        const char* name;
        void (*arrange)(LaunchRequest&);
        std::optional<Kind> kind;
        const char* names;
    };
    // Spaces are refused in a host but allowed in a password or a profile folder. Extra words are
    // judged after splitting, so a quoted switch is found too, and by their whole name in any
    // case: -port is refused while -portable passes.
    const Case cases[] = {
        {"plain values", [](LaunchRequest&) {}, std::nullopt, ""},
        {"host name", [](LaunchRequest& r) { std::get<ServerTarget>(r.target).host = "a.b-c.net"; },
         std::nullopt, ""},
        {"host with a space",
         [](LaunchRequest& r) { std::get<ServerTarget>(r.target).host = "1.2.3.4 -ip=5"; },
         Kind::Start, "\"1.2.3.4 -ip=5\""},
        {"host with a quote",
         [](LaunchRequest& r) { std::get<ServerTarget>(r.target).host = "a\"b"; }, Kind::Start,
         "server address"},
        {"host with a single quote",
         [](LaunchRequest& r) { std::get<ServerTarget>(r.target).host = "a'b"; }, Kind::Start,
         "server address"},
        {"host with a control",
         [](LaunchRequest& r) { std::get<ServerTarget>(r.target).host = "a\x01"; }, Kind::Start,
         "\\u{1}"},
        {"host beginning with -",
         [](LaunchRequest& r) { std::get<ServerTarget>(r.target).host = "-profiles=x"; },
         Kind::Start, "begin with"},
        {"password with a quote",
         [](LaunchRequest& r) { std::get<ServerTarget>(r.target).password = "pa\"ss"; },
         Kind::Start, "password"},
        {"password with a line feed",
         [](LaunchRequest& r) { std::get<ServerTarget>(r.target).password = "pa\nss"; },
         Kind::Start, "password"},
        {"password with spaces",
         [](LaunchRequest& r) { std::get<ServerTarget>(r.target).password = "two words"; },
         std::nullopt, ""},
        {"name with a quote", [](LaunchRequest& r) { r.player_name = "Big \"Boss\""; }, Kind::Start,
         "player name"},
        {"name with a C1 control", [](LaunchRequest& r) { r.player_name = "a\u0085b"; },
         Kind::Start, "player name"},
        {"profile folder with a quote", [](LaunchRequest& r) { r.profile_folder = "/p/a\"b"; },
         Kind::Profile, "profile folder"},
        {"profile folder with a space", [](LaunchRequest& r) { r.profile_folder = "/p/a b"; },
         std::nullopt, ""},
        {"extra -connect", [](LaunchRequest& r) { r.server_extra_arguments = "-connect=6.6.6.6"; },
         Kind::Start, "-connect"},
        {"extra -IP any case",
         [](LaunchRequest& r) { r.account_extra_arguments = "-world=x -IP=6.6.6.6"; }, Kind::Start,
         "-IP"},
        {"extra -port", [](LaunchRequest& r) { r.server_extra_arguments = "-port=1"; }, Kind::Start,
         "-port"},
        {"extra -Password hides its value",
         [](LaunchRequest& r) { r.server_extra_arguments = "-Password=topsecret"; }, Kind::Start,
         "-Password sets"},
        {"extra -profiles quoted",
         [](LaunchRequest& r) { r.server_extra_arguments = "\"-profiles=/tmp/x\""; }, Kind::Start,
         "-profiles"},
        {"extra -portable is another switch",
         [](LaunchRequest& r) { r.server_extra_arguments = "-portable -ipx"; }, std::nullopt, ""},
    };
    for (const auto& c : cases) {
        auto r = server_launch();
        c.arrange(r);
        auto refused = refuse_launch_request(r);
        // Has to be an ASSERT: the lines below read both optionals, and this stops the test when
        // only one of them has a value.
        ASSERT_EQ(refused.has_value(), c.kind.has_value()) << c.name;
        if (!refused)
            continue;
        EXPECT_EQ(refused->kind, *c.kind) << c.name;
        EXPECT_NE(refused->text.find(c.names), std::string::npos)
            << c.name << ": " << refused->text;
        // Runs for every refused case, though only one holds this value: a refusal names the
        // switch and not what it was set to.
        EXPECT_EQ(refused->text.find("topsecret"), std::string::npos) << c.name;
        // A host may be quoted back in the text, but a refused password must not be.
        for (const char* password : {"pa\"ss", "pa\nss"})
            EXPECT_EQ(refused->text.find(password), std::string::npos) << c.name;
    }

    // The default request has no server, so this shows that the extra words are checked whatever
    // the target is.
    LaunchRequest offline;
    offline.server_extra_arguments = "-connect=1.2.3.4";
    ASSERT_TRUE(refuse_launch_request(offline)) << "an offline profile can't send DayZ elsewhere";
}

// Mod folders are joined with semicolons into one -mod argument, so a semicolon in a name would
// cut it in two. Spaces are fine, as the argument is quoted as a whole.
TEST(CommandLine, ModFoldersWithSemicolonsQuotesOrControlsAreRefused) {
    EXPECT_EQ(refuse_mod_folder("/games/DayZ/@CF"), std::nullopt);
    EXPECT_EQ(refuse_mod_folder("/games/DayZ/@Two Words"), std::nullopt);
    for (const char* bad : {"/games/@a;b", "/games/@a\"b", "/games/@a\tb"}) {
        auto refused = refuse_mod_folder(bad);
        ASSERT_TRUE(refused) << bad;
        EXPECT_EQ(refused->kind, LaunchRefusal::Kind::Links);
    }
    // The text has to name the offending character, so that the user can tell which one to remove
    // from the folder's name.
    EXPECT_NE(refuse_mod_folder("/g/@a;b")->text.find("\";\""), std::string::npos);
}
