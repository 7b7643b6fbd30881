/*
 * Checks how Workshop details are asked for, paced, parsed and stored, with a local web server in
 * Steam's place and a clock under the test's control. A check takes its ids from the facts object,
 * sends them to the server in batches, stores the answers in a real database and hands rows and
 * report back to the facts object. Look-ups use the same access object but store nothing. The
 * access object lives as long as the test, so request spacing and pauses carry over from one check
 * to the next. The last tests call the parsers and the setup function directly, without a server.
 */
#include "db/src/mods.hpp"
#include "db/src/service.hpp"
#include "mods/src/workshop_check.hpp"
#include "mods/tests/support/auto_clock.hpp"
#include "mods/tests/support/files.hpp"
#include "net/tests/support/web_stand_in.hpp"
#include "rt/tests/support/harness.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <mutex>

using namespace tarnik;
using namespace tarnik::mods;
using namespace std::chrono_literals;
using tarnik::mods::testing::AutoClock;
using tarnik::mods::testing::TempDir;
using tarnik::net::testing::WebReply;
using tarnik::net::testing::WebRequest;
using tarnik::net::testing::WebStandIn;
using tarnik::rt::testing::run;
using tarnik::rt::testing::test_runtime;

namespace {

const std::string details_path = "/ISteamRemoteStorage/GetPublishedFileDetails/v1/";
const std::string collection_path = "/ISteamRemoteStorage/GetCollectionDetails/v1/";

// The items are pasted in as raw JSON, so a test can also pass broken ones. Doubled braces are
// fmt's way to write a single one.
std::string details_body(const std::vector<std::string>& items) {
    return fmt::format(
        R"({{"response":{{"result":1,"resultcount":{},"publishedfiledetails":[{}]}}}})",
        items.size(), fmt::join(items, ","));
}

// A found item, its id given as JSON (a number or a string).
std::string item(const std::string& id_json, const std::string& title, std::int64_t time,
                 const std::string& size_json = "1000") {
    // The title isn't escaped, so it must hold no quotes or backslashes. Id and size go in as
    // given, which lets a caller choose between 1000 and "+4096" in quotes.
    return fmt::format(
        R"({{"publishedfileid":{},"result":1,"title":"{}","time_updated":{},"file_size":{}}})",
        id_json, title, time, size_json);
}

// Every id of a details form answered as found, titled "mod <id>".
WebReply answer_all(const WebRequest& r) {
    // Only the id fields count; "itemcount" in the same form is passed over. The time is 1000 plus
    // the id, so each row can be told apart: mod 1 gets 1001.
    std::vector<std::string> items;
    for (const auto& [k, v] : r.form)
        if (k.starts_with("publishedfileids["))
            items.push_back(item(fmt::format("\"{}\"", v), "mod " + v, 1000 + std::stoll(v)));
    return WebReply::ok(details_body(items));
}

// The mods service's side, as a test sees it.
class FakeFacts final : public WorkshopFacts {
public:
    std::vector<std::uint64_t> ids;
    std::map<std::uint64_t, MemberFacts> members;
    // One entry for each finished check, in order, so a test that checks several times finds its
    // reports by index.
    std::vector<std::pair<std::vector<db::WorkshopItem>, WorkshopReport>> checks;

    boost::asio::awaitable<std::vector<std::uint64_t>> known_workshop_ids() override {
        co_return ids;
    }
    boost::asio::awaitable<void> workshop_checked(std::vector<db::WorkshopItem> rows,
                                                  WorkshopReport report) override {
        checks.emplace_back(std::move(rows), std::move(report));
        co_return;
    }
    boost::asio::awaitable<std::vector<MemberFacts>>
    member_facts(std::vector<std::uint64_t> asked) override {
        // Answers in the order asked, one entry for each id. An id the test hasn't described gets
        // its own number as its name and false for both flags.
        std::vector<MemberFacts> out;
        for (auto id : asked)
            out.push_back(members.count(id) ? members.at(id)
                                            : MemberFacts{std::to_string(id), false, false});
        co_return out;
    }
};

class WorkshopTest : public ::testing::Test {
protected:
    rt::Runtime& rt = test_runtime();
    TempDir dir;
    std::optional<db::DatabaseService> db;
    std::shared_ptr<AutoClock> clock = std::make_shared<AutoClock>();
    // Guards `answer` and `asked_at` while the server handles a request. These members, the clock
    // included, are declared before `web` because its handler uses them: they are built before it
    // and destroyed after it.
    std::mutex m;
    std::function<WebReply(const WebRequest&)> answer = answer_all;
    std::vector<AutoClock::TimePoint> asked_at; // the clock's time at each request
    WebStandIn web{[this](const WebRequest& r) {
        std::lock_guard lk(m);
        asked_at.push_back(clock->now());
        return answer(r);
    }};
    FakeFacts facts;
    // This also sets how long a check holds back after repeated failures, as the pause test shows.
    CheckInterval interval{300s};
    std::unique_ptr<WorkshopAccess> workshop;

    void SetUp() override {
        auto opened = run(rt, db::open_database_service(dir / "client.db", 1));
        ASSERT_TRUE(opened) << opened.error().display();
        db = std::move(*opened);
        net::HttpConfig http = workshop_http_config();
        http.ca_file = web.ca_file();
        // Keeps the test of a silent server short; the default is 30 seconds.
        http.timeout = 2s;
        auto api = new_workshop_api(published_file_details_url(web.base() + "/"), http);
        ASSERT_TRUE(api) << api.error().display();
        // It shares the fixture's clock, so its waits and pauses are measured in the same time as
        // `asked_at`.
        workshop = std::make_unique<WorkshopAccess>(std::move(*api), clock);
    }
    void TearDown() override {
        // Google Test calls TearDown even when SetUp has failed, and then the database may never
        // have been opened.
        if (db)
            run(rt, db::stop_database_service(*db));
    }

    void set_answer(std::function<WebReply(const WebRequest&)> a) {
        std::lock_guard lk(m);
        answer = std::move(a);
    }

    // Runs one whole check and waits for its end. The default token is one that nobody has
    // cancelled.
    void check(rt::CancelToken cancel = {}) {
        run(rt, workshop_check(*workshop, facts, *db, interval, std::move(cancel)));
    }

    std::vector<db::WorkshopItem> stored() {
        auto rows = run(rt, db::load_workshop_items(*db));
        EXPECT_TRUE(rows);
        // Sorted by id so that tests can compare whole lists without relying on the order the
        // database returns.
        std::sort(rows->begin(), rows->end(),
                  [](const auto& a, const auto& b) { return a.workshop_id < b.workshop_id; });
        return *rows;
    }

    CollectionLookedUp look_up(std::uint64_t id) {
        return run(rt, look_up_collection(id, *workshop, facts));
    }
};

} // namespace

TEST_F(WorkshopTest, AsksEveryKnownIdInPacedBatchesAndStoresTheAnswers) {
    // The ids go in from high to low, with 7 a second time. The check sorts them and drops the
    // repeat, so 120 ids make batches of 50, 50 and 20, and the last one holds 101 to 120.
    for (std::uint64_t id = 120; id >= 1; --id)
        facts.ids.push_back(id);
    facts.ids.push_back(7); // repeats are asked once
    check();

    const auto requests = web.requests(details_path);
    ASSERT_EQ(requests.size(), 3u);
    std::vector<std::size_t> counts;
    for (const auto& r : requests)
        counts.push_back(std::stoul(r.field("itemcount")));
    EXPECT_EQ(counts, (std::vector<std::size_t>{50, 50, 20}));
    net::FormFields last{{"itemcount", "20"}};
    for (int i = 0; i < 20; ++i)
        last.emplace_back(fmt::format("publishedfileids[{}]", i), std::to_string(101 + i));
    EXPECT_EQ(requests[2].form, last);
    EXPECT_EQ(requests[2].method, "POST");
    EXPECT_EQ(requests[2].header("User-Agent"), "TarnikClient/4.0.0-alpha.1");
    ASSERT_EQ(asked_at.size(), 3u);
    EXPECT_GE(asked_at[1] - asked_at[0], 1s);
    EXPECT_GE(asked_at[2] - asked_at[1], 1s);

    const auto rows = stored();
    ASSERT_EQ(rows.size(), 120u);
    // The row's time is the clock's at the end of the check, though mod 1 was asked for in the
    // first batch; the report's `checked_at` is the same moment.
    EXPECT_EQ(rows[0], (db::WorkshopItem{1, true, "mod 1", 1001, 1000, clock->unix_ms()}));
    ASSERT_EQ(facts.checks.size(), 1u);
    const auto& [published, report] = facts.checks[0];
    EXPECT_EQ(published.size(), 120u);
    EXPECT_EQ(report.ids, 120u);
    EXPECT_EQ(report.answers, 120u);
    EXPECT_EQ(report.checked_at, clock->unix_ms());
    EXPECT_TRUE(report.errors.empty());

    // The spacing holds across runs too.
    check();
    // Three more requests, six in all. The first of them waits for its second after the last one
    // of the run before.
    ASSERT_EQ(asked_at.size(), 6u);
    EXPECT_GE(asked_at[3] - asked_at[2], 1s);
}

TEST_F(WorkshopTest, ReadsEachAnswerAsItComes) {
    facts.ids = {5, 6, 7, 8, 123};
    // Five of the eight entries count. Id 5 has a result other than 1 and id 7 has none, so both
    // are stored as not found, without title or time. "12a" is no number, 999 wasn't asked for and
    // the bare string is no object, so these are skipped. A plus sign is accepted: "+123" is 123
    // and "+4096" is 4096. A time of zero, or a negative time or size, is stored as unknown.
    set_answer([](const WebRequest&) {
        return WebReply::ok(details_body({
            R"({"publishedfileid":"5","result":9,"title":"hidden","time_updated":7})",
            item("6", "zero time", 0, "\"+4096\""),
            item("\"+123\"", "plus", 5),
            item("\"12a\"", "bad id", 5),
            item("999", "not asked", 5),
            R"({"publishedfileid":7})",
            R"("not an object")",
            item("8", "negative", -4, "-1"),
        }));
    });
    check();
    const auto rows = stored();
    const std::int64_t at = clock->unix_ms();
    const std::vector<db::WorkshopItem> expected{
        {5, false, "", std::nullopt, std::nullopt, at},
        {6, true, "zero time", std::nullopt, 4096, at},
        {7, false, "", std::nullopt, std::nullopt, at},
        {8, true, "negative", std::nullopt, std::nullopt, at},
        {123, true, "plus", 5, 1000, at},
    };
    EXPECT_EQ(rows, expected);
    // Not found is an answer as well, so ids 5 and 7 are counted with 6, 8 and 123.
    EXPECT_EQ(facts.checks.at(0).second.answers, 5u);
}

TEST_F(WorkshopTest, FailuresAreReportedAndThreeInARowPause) {
    for (std::uint64_t id = 1; id <= 250; ++id)
        facts.ids.push_back(id);
    // The long body must not find its way into the error text, which names the status alone.
    set_answer([](const WebRequest&) { return WebReply{503, std::string(100'000, 'x')}; });
    check();
    EXPECT_EQ(web.requests().size(), 3u) << "the fourth batch isn't sent";
    const auto& first = facts.checks.at(0).second;
    EXPECT_EQ(first.errors, std::vector<std::string>(3, "Steam's Web API answered with HTTP 503"));
    // The report counts all 250 known ids, though only the first three batches, 150 ids, were
    // sent.
    EXPECT_EQ(first.ids, 250u);
    EXPECT_EQ(first.answers, 0u);
    EXPECT_FALSE(first.paused_until) << "held back after it began, not at its start";
    // The pause runs from the last failed request, not from the end of the check.
    const auto pause_end = asked_at.back() + 300s;

    // One second short of the pause's end: the check still reports, now with the time it is held
    // back until, but sends nothing.
    clock->advance(299s);
    check();
    EXPECT_EQ(web.requests().size(), 3u) << "nothing is asked while paused";
    EXPECT_EQ(facts.checks.at(1).second.paused_until, pause_end);

    clock->advance(1s);
    set_answer(answer_all);
    check();
    // 250 ids make five batches, and the three failed requests from before are still counted: 3 +
    // 5 = 8.
    EXPECT_EQ(web.requests().size(), 8u) << "the pause has ended";
    EXPECT_EQ(facts.checks.at(2).second.answers, 250u);
}

TEST_F(WorkshopTest, GarbageAndSilenceAreFailuresToo) {
    // With one id, each check sends a single request. The third still goes out, since only two
    // failures came before it.
    facts.ids = {1};
    set_answer([](const WebRequest&) { return WebReply::ok("<html>maintenance</html>"); });
    check();
    set_answer([](const WebRequest&) { return WebReply::nothing(); });
    check(); // the client's time limit ends the wait
    set_answer([](const WebRequest&) { return WebReply::ok(R"({"response":{}})"); });
    check();
    ASSERT_EQ(facts.checks.size(), 3u);
    const auto& garbage = facts.checks[0].second.errors.at(0);
    // Only the start is compared, because the rest is the JSON parser's own wording.
    EXPECT_TRUE(garbage.starts_with("Steam's Web API sent a reply that couldn't be read: "))
        << garbage;
    const auto& silence = facts.checks[1].second.errors.at(0);
    EXPECT_NE(silence.find("timed out"), std::string::npos) << silence;
    EXPECT_EQ(
        facts.checks[2].second.errors.at(0),
        "Steam's Web API sent a reply that couldn't be read: no response.publishedfiledetails");
    // A failed request leaves no rows, not even ones marked as not found.
    EXPECT_TRUE(stored().empty());
}

TEST_F(WorkshopTest, ACancelledOrEmptyCheckStillReports) {
    // No ids are known yet, so there is nothing to send, but the facts object still gets its
    // report.
    check();
    ASSERT_EQ(facts.checks.size(), 1u);
    EXPECT_EQ(facts.checks[0].second.ids, 0u);
    EXPECT_TRUE(web.requests().empty());

    facts.ids = {1, 2};
    rt::CancelToken cancelled;
    cancelled.cancel();
    check(cancelled);
    EXPECT_TRUE(web.requests().empty());
    // The ids are gathered before the cancelled check gives up, so the report has their number
    // although no request was made.
    EXPECT_EQ(facts.checks.at(1).second.ids, 2u);
}

TEST_F(WorkshopTest, LooksUpCollectionsAndSingleMods) {
    set_answer([](const WebRequest& r) {
        // Both addresses name their first id in the same field, so the path decides which kind of
        // answer is due.
        const auto id = r.field("publishedfileids[0]");
        if (r.path == collection_path) {
            // The children are listed out of order, and one has an id that is no number; it is
            // dropped although its sort order would put it first.
            if (id == "100")
                return WebReply::ok(R"({"response":{"collectiondetails":[{"publishedfileid":"100",
                    "result":1,"children":[{"publishedfileid":"3","sortorder":3},
                    {"publishedfileid":"1","sortorder":1},{"publishedfileid":"x","sortorder":0},
                    {"publishedfileid":"2","sortorder":2}]}]}})");
            if (id == "503")
                return WebReply{503};
            // Any other id is no collection. The look-up then goes by the details: 42 is found
            // there and is a single mod, 7 is not and is nothing.
            return WebReply::ok(
                R"({"response":{"collectiondetails":[{"publishedfileid":1,"result":9}]}})");
        }
        // Details: 1 and 100 are found; 3 is not.
        std::vector<std::string> items;
        for (const auto& [k, v] : r.form) {
            if (!k.starts_with("publishedfileids["))
                continue;
            if (v == "1" || v == "100" || v == "42")
                items.push_back(item(v, v == "1" ? "" : "title " + v, 10, "77"));
            else
                items.push_back(fmt::format(R"({{"publishedfileid":{},"result":9}})", v));
        }
        return WebReply::ok(details_body(items));
    });
    facts.members[3] = {"server's name for 3", true, true};

    const auto found = look_up(100);
    EXPECT_EQ(found.kind, CollectionLookedUp::Kind::Found);
    EXPECT_EQ(found.title, "title 100");
    // A found item keeps its title even when empty, as mod 1 does. Mods 2 and 3 weren't found, so
    // they have no size and take their names from the facts object: the bare id for 2, the
    // server's name for 3, whose two flags come from there too.
    const std::vector<CollectionMember> members{
        {1, "", 77, false, false},
        {2, "2", std::nullopt, false, false},
        {3, "server's name for 3", std::nullopt, true, true},
    };
    EXPECT_EQ(found.members, members);
    // The collection's own id is asked for last, after its three members, so its title arrives
    // with theirs in one request.
    EXPECT_EQ(web.requests(details_path).back().form,
              (net::FormFields{{"itemcount", "4"},
                               {"publishedfileids[0]", "1"},
                               {"publishedfileids[1]", "2"},
                               {"publishedfileids[2]", "3"},
                               {"publishedfileids[3]", "100"}}));
    EXPECT_EQ(web.requests(collection_path).back().form,
              (net::FormFields{{"collectioncount", "1"}, {"publishedfileids[0]", "100"}}));

    const auto single = look_up(42);
    EXPECT_EQ(single.kind, CollectionLookedUp::Kind::SingleMod);
    EXPECT_EQ(single.title, "title 42");
    EXPECT_EQ(look_up(7).kind, CollectionLookedUp::Kind::NothingByThatId);

    const auto failed = look_up(503);
    EXPECT_EQ(failed.kind, CollectionLookedUp::Kind::NoAnswer);
    EXPECT_EQ(failed.error, "Steam's Web API answered with HTTP 503");
    EXPECT_FALSE(workshop->pacing.last_request) << "a look-up leaves the check's pacing alone";
    EXPECT_TRUE(stored().empty()) << "a look-up stores nothing";
}

TEST(WorkshopReplies, ParseCollectionsInSortOrder) {
    struct Case {
        const char* body;
        std::optional<std::vector<std::uint64_t>> ids;
    };
    // A list comes back sorted by sort order, and a child without an id is dropped. The order 1.5
    // isn't used as such: mod 6 comes before mod 10, whose order is 1. A result other than 1, no
    // details, no children, or no child with a usable id all mean "not a collection", which is an
    // empty value and not an error.
    const Case cases[] = {
        {R"({"response":{"collectiondetails":[{"result":1,"children":[
            {"publishedfileid":"30","sortorder":3},{"publishedfileid":10,"sortorder":1},
            {"publishedfileid":"20","sortorder":2},{"publishedfileid":"5","sortorder":-1},
            {"publishedfileid":"6","sortorder":1.5},{"sortorder":0}]}]}})",
         std::vector<std::uint64_t>{5, 6, 10, 20, 30}},
        {R"({"response":{"collectiondetails":[{"result":9,"children":[{"publishedfileid":1}]}]}})",
         std::nullopt},
        {R"({"response":{"collectiondetails":[]}})", std::nullopt},
        {R"({"response":{"collectiondetails":[{"result":1}]}})", std::nullopt},
        {R"({"response":{"collectiondetails":[{"result":1,"children":[{"publishedfileid":-1}]}]}})",
         std::nullopt},
    };
    for (const auto& c : cases) {
        auto r = parse_collection_reply(c.body);
        ASSERT_TRUE(r) << c.body;
        EXPECT_EQ(*r, c.ids) << c.body;
    }
    // Here the reply itself has the wrong shape, so the parser returns an error instead of an
    // empty value.
    for (const char* bad :
         {"", "[", R"({"response":[]})", R"({"response":{"collectiondetails":{}}})"}) {
        auto r = parse_collection_reply(bad);
        ASSERT_FALSE(r) << bad;
        EXPECT_EQ(r.error().kind, WorkshopApiError::Kind::Unreadable);
    }
    EXPECT_EQ(parse_collection_reply("{}").error().display(),
              "Steam's Web API sent a reply that couldn't be read: no response.collectiondetails");
}

// An answer costs what is kept of it: nesting is refused past Steam's own
// depth before it costs more, and a text is kept only where it is read and
// only as long as the store keeps it.
TEST(WorkshopReplies, DeepAnswersAreRefusedAndTextsBounded) {
    // The second text is valid JSON, but four levels around the value and 20 inside it make 24,
    // past the limit of 16. It is refused although nothing reads the key "x".
    for (const std::string& deep :
         {std::string(7u << 20, '['), R"({"response":{"publishedfiledetails":[{"x":)" +
                                          std::string(20, '[') + std::string(20, ']') + "}]}}"}) {
        auto details = parse_details_reply(deep);
        ASSERT_FALSE(details);
        EXPECT_EQ(details.error().display(),
                  "Steam's Web API sent a reply that couldn't be read: it nests deeper than 16 "
                  "levels");
        EXPECT_FALSE(parse_collection_reply(deep));
    }

    // A title of 7 MB is kept as its first 1,024 bytes, cut between
    // characters; texts where nothing is read are never kept.
    std::string title = "\xC3\xA9" + std::string(7'000'000, 'x');
    // Puts a two-byte character on bytes 1023 and 1024, across the limit. Keeping 1,024 bytes
    // would split it, so the title ends after 1,023.
    title[1023] = '\xC3';
    title[1024] = '\xA9';
    const std::string body = R"({"response":{"publishedfiledetails":[{"publishedfileid":"5",)"
                             R"("result":1,"title":")" +
                             title + R"(","description":")" + std::string(7'000'000, 'd') +
                             R"(","tags":[{"tag":"Mod"}],"time_updated":7,"file_size":"+9"}]}})";
    auto read = parse_details_reply(body);
    ASSERT_TRUE(read) << read.error().display();
    ASSERT_EQ(read->size(), 1u);
    EXPECT_EQ((*read)[0].title, title.substr(0, 1023));
    EXPECT_EQ((*read)[0].time_updated, 7);
    EXPECT_EQ((*read)[0].file_size, 9u);

    // A key given twice counts with its later value, as in a parsed document.
    auto twice = parse_details_reply(
        R"({"response":{"publishedfiledetails":[{"publishedfileid":1,"result":9,"result":1,)"
        R"("title":"a","title":{"no":"text"}}],"publishedfiledetails":[{"publishedfileid":2,)"
        R"("result":1,"title":"b"}]}})");
    ASSERT_TRUE(twice) << twice.error().display();
    // The second list replaces the first as a whole, so mod 1 is gone and only mod 2 is left.
    EXPECT_EQ(*twice,
              (std::vector<PublishedFileDetails>{{2, true, "b", std::nullopt, std::nullopt}}));
    auto first = parse_details_reply(
        R"({"response":{"publishedfiledetails":[{"publishedfileid":1,"result":9,"result":1,)"
        R"("title":"a","title":{"no":"text"}}]}})");
    ASSERT_TRUE(first) << first.error().display();
    // The later result, 1, makes the item found. The later title is an object and not a text, so
    // it clears "a" and leaves an empty title.
    EXPECT_EQ(*first,
              (std::vector<PublishedFileDetails>{{1, true, "", std::nullopt, std::nullopt}}));
}

TEST(WorkshopApiSetup, DerivesTheCollectionUrlAndRefusesAMissingCertificateFile) {
    auto api = new_workshop_api(published_file_details_url("https://example.invalid/"));
    ASSERT_TRUE(api);
    EXPECT_EQ(api->details_url(),
              "https://example.invalid/ISteamRemoteStorage/GetPublishedFileDetails/v1/");
    EXPECT_EQ(api->collection_url(),
              "https://example.invalid/ISteamRemoteStorage/GetCollectionDetails/v1/");
    EXPECT_EQ(api->http().config().timeout, 30s);
    net::HttpConfig bad = workshop_http_config();
    bad.ca_file = "/nonexistent/ca.pem";
    // A certificate file that can't be read is refused when the client is set up, before any
    // request is sent.
    auto refused = new_workshop_api("https://example.invalid/x", bad);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().kind, WorkshopApiError::Kind::Transport);
    // A negative number of minutes gives five minutes, zero is raised to one minute, and 30 is
    // taken as it is: 30 * 60 = 1800 seconds.
    EXPECT_EQ(CheckInterval::from_minutes(-1), 300s);
    EXPECT_EQ(CheckInterval::from_minutes(0), 60s);
    EXPECT_EQ(CheckInterval::from_minutes(30), 1800s);
}
