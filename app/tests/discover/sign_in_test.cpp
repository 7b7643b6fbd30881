// Signing in to the directory through Steam's page: the stand-in directory
// confirms at the third poll, a fake xdg-open first on PATH records the
// page it was handed, and (run through with_keyring.sh) a private
// gnome-keyring keeps the token. At trace level neither a log line nor a
// file of the data folder holds the token.

#include "app/src/discover/client_settings.hpp"
#include "app/tests/discover/discover_fixture.hpp"
#include "app/tests/discover/flow_window.hpp"
#include "db/src/discover_state.hpp"
#include "rt/tests/support/harness.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include <atomic>
#include <filesystem>

namespace tarnik::app::test {
namespace {

using namespace std::chrono_literals;
using net::testing::WebReply;
using rt::testing::run;
using rt::testing::test_runtime;

constexpr const char* token = "TOKEN-signin-7f3a9c";
constexpr std::uint64_t steam_id = 76561197960287930u;

bool keyring() {
    return std::getenv("TARNIK_TEST_KEYRING") != nullptr;
}

class DiscoverSignIn : public DiscoverService {
protected:
    TempDir bin;
    std::optional<ScopedEnv> path;
    std::atomic<int> polls{0};
    std::atomic<int> confirm_at{3};
    std::vector<std::unique_ptr<rt::testing::LogCapture>> logs;

    void SetUp() override {
        write_file(bin / "xdg-open",
                   "#!/bin/sh\nprintf '%s\\n' \"$@\" >> \"" + (bin / "opened").string() + "\"\n");
        std::filesystem::permissions(bin / "xdg-open", std::filesystem::perms::owner_all);
        const char* old = std::getenv("PATH");
        path.emplace("PATH", bin.path().string() + ":" + (old ? old : ""));
        for (const char* target :
             {"tarnik::discover", "tarnik::discover::panels", "tarnik::discover::net",
              "tarnik_db::discover", "tarnik_db::secret", "tarnik::desktop", "tarnik_net::http"})
            logs.push_back(std::make_unique<rt::testing::LogCapture>(target));
        directory.answer("/api/auth/steam/client-init",
                         {200, std::string("{\"token\": \"") + token +
                                   "\", \"authUrl\": \"https://steam.example/login?t=" + token +
                                   "\"}"});
        directory.answer_with("/client/auth-status", [this](const net::testing::WebRequest&) {
            const int n = ++polls;
            if (n < confirm_at)
                return WebReply(200, R"({"authenticated": false})");
            return WebReply(200, R"({"authenticated": true, "steamId": "76561197960287930"})");
        });
        use_sign_in_hooks();
    }
    // The real page opener (the fake xdg-open) and the sign-in's timings.
    void use_sign_in_hooks() {
        s.hooks.open_page = default_discover_hooks().open_page;
        s.hooks.sign_in_poll = 2s;
        s.hooks.sign_in_limit = 300s;
    }
    db::SteamAccount with_account() {
        db::SteamAccount account;
        account.id = 1;
        account.steam_id = steam_id;
        account.display_name = "Player";
        sql("INSERT INTO steam_account (id, steam_id, display_name, created_at) VALUES (1, "
            "76561197960287930, 'Player', 0)");
        return account;
    }
    void TearDown() override {
        if (keyring())
            run(test_runtime(), db::set_discover_sign_in(db, std::nullopt, steam_id));
    }
    std::string opened() { return read_file(bin / "opened"); }
    // Moves the test clock on by a poll's wait until the task polls (it
    // may not be waiting yet when the clock first moves).
    void poll() {
        const int before = polls;
        for (int i = 0; i < 200 && polls == before; ++i) {
            clock->advance(2s);
            eventually([&] { return polls > before; }, 50ms);
        }
        ASSERT_GT(polls, before);
    }
    std::string data_bytes() {
        std::string all;
        for (const auto& e : std::filesystem::recursive_directory_iterator(dir.path()))
            if (e.is_regular_file())
                all += read_file(e.path());
        return all;
    }
    void expect_no_token_anywhere() {
        for (const auto& log : logs)
            for (const auto& line : log->lines())
                EXPECT_EQ(line.find(token), std::string::npos) << line;
        EXPECT_EQ(data_bytes().find(token), std::string::npos);
    }
};

TEST_F(DiscoverSignIn, ConfirmedAtTheThirdPollItOpensTheWaitingEditor) {
    start(with_account());
    apply(discover_cmd::NewListing{});
    EXPECT_TRUE(holds(posted(), "sign_in 0")) << "the editor waits for a sign-in";
    apply(discover_cmd::StartSignIn{});
    EXPECT_TRUE(holds(posted(), "sign_in 1"));
    ASSERT_TRUE(eventually([&] { return !opened().empty(); }));
    EXPECT_EQ(opened(), std::string("https://steam.example/login?t=") + token + "\n");
    poll();
    poll();
    EXPECT_FALSE(s.sign_in_token);
    poll();
    ASSERT_TRUE(apply_until([&] { return s.sign_in_token.has_value(); }));
    EXPECT_EQ(*s.sign_in_token, token);
    EXPECT_EQ(s.state.steam_id, steam_id);
    EXPECT_EQ(s.state.user_name, "Player");
    const auto calls = posted();
    EXPECT_TRUE(holds(calls, "sign_in 3"));
    EXPECT_TRUE(holds(calls, "editor ")) << "the waiting editor opens";
    // The forced fetch asks with the token; who signed in is in the store.
    ASSERT_TRUE(apply_until([&] { return directory.asked("/servers/client/all") >= 2; }));
    // The last of that path: the lists and the export may be asked after it,
    // without the token they don't need.
    const auto requests = directory.requests();
    const auto own = std::find_if(requests.rbegin(), requests.rend(), [](const auto& r) {
        return r.path.ends_with("/servers/client/all");
    });
    ASSERT_NE(own, requests.rend());
    EXPECT_EQ(own->header("X-Tarnik-Client-Auth"), token);
    ASSERT_TRUE(apply_until([&] { return !s.fetch_task; }));
    ASSERT_TRUE(eventually([&] {
        auto state = run(test_runtime(), db::load_discover_state(db));
        return state && state->steam_id == steam_id && state->user_name == "Player";
    }));
    if (keyring()) {
        EXPECT_TRUE(eventually([&] {
            return run(test_runtime(), db::load_discover_sign_in(db, steam_id)) ==
                   std::optional<std::string>(token);
        }));
    }
    expect_no_token_anywhere();

    // A write the directory refuses for the sign-in signs out: the token
    // leaves the keyring too.
    directory.answer("/lists/client/create", WebReply::status_only(401));
    apply(discover_cmd::NewList{"A list"});
    ASSERT_TRUE(apply_until([&] { return !s.sign_in_token; }));
    EXPECT_TRUE(holds(posted(), "sign_in 0"));
    if (keyring()) {
        EXPECT_TRUE(eventually(
            [&] { return !run(test_runtime(), db::load_discover_sign_in(db, steam_id)); }));
    }
    EXPECT_EQ(s.state.steam_id, steam_id) << "signing out keeps who signed in";
}

TEST_F(DiscoverSignIn, FiveMinutesWithoutAConfirmationDidntFinish) {
    confirm_at = 1'000'000;
    start();
    apply(discover_cmd::StartSignIn{});
    ASSERT_TRUE(eventually([&] { return !opened().empty(); }));
    poll();
    clock->advance(300s);
    ASSERT_TRUE(apply_until([&] { return !s.sign_in_task; }));
    EXPECT_TRUE(holds(posted(), "sign_in 2"));
    EXPECT_FALSE(s.sign_in_token);
    // Closing the panels stops a sign-in under way: its confirmation is
    // never taken.
    confirm_at = 0;
    apply(discover_cmd::StartSignIn{});
    ASSERT_TRUE(eventually([&] { return opened().find('\n') != opened().rfind('\n'); }));
    apply(discover_cmd::ClosePanels{});
    clock->advance(2s);
    apply_until([&] { return false; }, 300ms);
    EXPECT_FALSE(s.sign_in_token);
    expect_no_token_anywhere();
}

// An answer that would sign in "as 0", or keep a token no request can
// carry, or hand the browser an address that breaks into lines, is
// refused: nothing is opened or kept, and the log says why.
TEST_F(DiscoverSignIn, AnswersThatNameNoAccountOrCantBeCarriedAreRefused) {
    rt::testing::LogCapture log("tarnik::discover::panels");
    start();
    const std::string good_start =
        R"({"token": "TOKEN-fine", "authUrl": "https://steam.example/login"})";
    struct Case {
        const char* what;
        std::string start;
        std::string status; // none: the sign-in never gets to ask
        const char* logged;
        // What the panel is told: an answer the sign-in can't carry ends it
        // before it starts, as the directory's refusal would.
        const char* shown = "sign_in 2";
    };
    const Case cases[] = {
        {"a token with a line break",
         R"({"token": "TOKEN\r\nX-Other: 1", "authUrl": "https://steam.example/login"})", "",
         "Discover sign-in couldn't start: Discover's answer couldn't be read: the sign-in token "
         "holds a line break or another control character",
         "sign_in 5"},
        {"a page with a line break",
         R"({"token": "TOKEN-fine", "authUrl": "https://steam.example/login\n--new-window"})", "",
         "Discover sign-in couldn't start: Discover's answer couldn't be read: the sign-in "
         "page's address holds a line break or another control character",
         "sign_in 5"},
        {"a Steam id of junk", good_start, R"({"authenticated": true, "steamId": "junk"})",
         "Discover's sign-in was refused: the directory named a Steam account with no Steam id"},
        {"a negative Steam id", good_start, R"({"authenticated": true, "steamId": -5})",
         "Discover's sign-in was refused: the directory named a Steam account with no Steam id"},
        {"no Steam id and no account here", good_start, R"({"authenticated": true})",
         "Discover's sign-in was refused: the directory named no Steam account, and none is "
         "known here"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        directory.answer("/api/auth/steam/client-init", {200, c.start});
        directory.answer_with("/client/auth-status", [this, status = c.status](const auto&) {
            ++polls;
            return WebReply(200, status);
        });
        const auto failures = log.count(c.logged);
        const auto opened_before = opened();
        apply(discover_cmd::StartSignIn{});
        if (!c.status.empty()) {
            ASSERT_TRUE(eventually([&] { return opened() != opened_before; }));
            poll();
        }
        ASSERT_TRUE(apply_until([&] { return !s.sign_in_task; }));
        EXPECT_EQ(log.count(c.logged), failures + 1);
        EXPECT_TRUE(holds(posted(), c.shown));
        EXPECT_FALSE(s.sign_in_token);
        EXPECT_FALSE(s.state.steam_id);
        if (c.status.empty()) {
            EXPECT_EQ(opened(), opened_before) << "nothing was handed to the browser";
        }
    }
    EXPECT_EQ(opened().find("--new-window"), std::string::npos);
    EXPECT_FALSE(run(test_runtime(), db::load_discover_state(db))->steam_id);
}

// A sign-in that can't start says what failed, not that Steam's page took
// too long: the directory refused, or didn't answer at all.
TEST_F(DiscoverSignIn, ASignInTheDirectoryRefusesOrDoesntAnswerSaysWhich) {
    directory.answer("/api/auth/steam/client-init", {503, R"({"message": "down"})"});
    start();
    apply(discover_cmd::StartSignIn{});
    ASSERT_TRUE(apply_until([&] { return !s.sign_in_task; }));
    EXPECT_TRUE(holds(posted(), "sign_in 5")) << "refused";
    EXPECT_FALSE(holds(posted(), "sign_in 2"));
    EXPECT_TRUE(opened().empty()) << "no page to open";

    WebSettings closed;
    closed.discover_api = "https://127.0.0.1:9";
    closed.ca_file = directory.web.ca_file();
    auto made = discover::new_discover_client(discover_client_config(closed, "install"));
    ASSERT_TRUE(made);
    s.client = *made;
    apply(discover_cmd::StartSignIn{});
    ASSERT_TRUE(apply_until([&] { return !s.sign_in_task; }));
    EXPECT_TRUE(holds(posted(), "sign_in 4")) << "no answer";
    EXPECT_FALSE(holds(posted(), "sign_in 2"));
}

// Signing in and out in quick turns: the keyring ends with the newest
// sign-in's token, whatever order the keyring would have taken the writes
// in, and a sign-out after it forgets it.
TEST_F(DiscoverSignIn, KeyringWritesLandInTheOrderTheServiceDecidedThem) {
    if (!keyring())
        GTEST_SKIP() << "needs a private Secret Service: run it through db/tests/with_keyring.sh";
    start(with_account());
    const auto sign_in = [&](const std::string& t) {
        s.sign_in_task = rt::CancelToken();
        ASSERT_TRUE(sign_in_finished(s, s.sign_in_attempt, steam_id, t));
    };
    for (int i = 0; i < 6; ++i) {
        sign_in("TOKEN-round-" + std::to_string(i));
        sign_out_discover(s);
    }
    sign_in("TOKEN-newest");
    const auto kept = [&] { return run(test_runtime(), db::load_discover_sign_in(db, steam_id)); };
    ASSERT_TRUE(eventually([&] { return kept() == std::optional<std::string>("TOKEN-newest"); }))
        << "an older write landed last: " << kept().value_or("(none)");
    // Nothing queued before it comes after it.
    apply_until([] { return false; }, 300ms);
    EXPECT_EQ(kept(), std::optional<std::string>("TOKEN-newest"));
    sign_out_discover(s);
    EXPECT_TRUE(eventually([&] { return !kept(); }));
    ASSERT_TRUE(apply_until([&] { return !s.fetch_task; }));
}

// Through the real window: adding a listing to a list without a sign-in
// opens the sign-in panel, whose button opens Steam's page once; when the
// directory confirms, the panel closes and the add-to-list popup opens.
TEST_F(DiscoverSignIn, AddingToAListInTheWindowSignsInFirst) {
    FlowWindow w;
    w.run_posts = [this] { queue->run_pending(); };
    ASSERT_TRUE(w.open(*own_tx));
    s = make_state_over(hooks(), w.bridges);
    use_sign_in_hooks();
    start(with_account());
    show({listing(1, "192.0.2.1")});
    apply(discover_cmd::SelectRow{0});
    w.screen().listing_action(ui::DiscoverListingAction::AddToList);
    ASSERT_TRUE(apply_next(5s));
    w.pump();
    ASSERT_EQ(w.panels().open_panel(), ui::DiscoverPanel::SignInFirst);
    EXPECT_NE(w.screen().open_menu(), ui::DiscoverMenu::AddToList);
    EXPECT_EQ(w.item("dsignin_why")->property("text").toString(),
              QStringLiteral("Only your own lists show here. Lists you follow are changed by "
                             "their owner."))
        << "the words of what asked for the sign-in";

    ASSERT_TRUE(w.click("dsignin_start"));
    ASSERT_TRUE(apply_next(5s));
    w.pump();
    EXPECT_FALSE(w.item("dsignin_start")->isEnabled()) << "it waits for Steam";
    ASSERT_TRUE(eventually([&] { return !opened().empty(); }));
    EXPECT_EQ(opened(), std::string("https://steam.example/login?t=") + token + "\n");
    EXPECT_EQ(directory.asked("/api/auth/steam/client-init"), 1u);
    for (int i = 0; i < 3; ++i)
        poll();
    ASSERT_TRUE(apply_until([&] {
        w.pump();
        return w.screen().open_menu() == ui::DiscoverMenu::AddToList;
    }));
    EXPECT_EQ(w.panels().open_panel(), ui::DiscoverPanel::None);
    EXPECT_EQ(*s.sign_in_token, token);
    if (keyring()) {
        EXPECT_TRUE(eventually([&] {
            return run(test_runtime(), db::load_discover_sign_in(db, steam_id)) ==
                   std::optional<std::string>(token);
        }));
    }
    ASSERT_TRUE(apply_until([&] { return !s.fetch_task; }));
    expect_no_token_anywhere();
    w.close();
}

} // namespace
} // namespace tarnik::app::test
