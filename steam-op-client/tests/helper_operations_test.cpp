// unsubscribe, state, dlc, appdir and authticket against the stand-in Steam.

#include "steam-op-client/testing/harness.hpp"

#include <gtest/gtest.h>

using namespace tarnik::steam_op;
using namespace tarnik::steam_op::testing;
using json = nlohmann::json;

// Checks the one-shot requests: what each reports, in what order, and how a refusal, silence or
// cancel ends it. As in the download tests, a scenario sets Steam's answers and the recorded calls
// show what was asked. A failed item leaves the run ending in "done" with status 0, a refused or
// missing ticket ends it with an error and status 1, and a cancel gives status 5. The ticket
// request differs in staying open after its answer until the client reacts or 60 s pass.
TEST(Unsubscribe, AnswersArriveInRequestOrderAndSilenceRunsOutAfter30s) {
    HelperFixture f;
    f.scenario({{"items",
                 {{{"id", 1},
                   {"subscribed", true},
                   {"state", 4},
                   {"install", {{"folder", "/w/1"}, {"size", 5}, {"time", 9}}}},
                  {{"id", 2}, {"subscribed", true}, {"unsubscribe", {{"result", 10}}}},
                  {{"id", 3}, {"subscribed", true}, {"unsubscribe", {{"silent", true}}}}}}});
    // Item 3 is asked first but reported last, after its 30 s of silence. Items 1 and 2 don't wait
    // behind it, and among themselves they keep the order of the request.
    Outcome out = f.run(req::Unsubscribe{{3, 1, 2}});
    ASSERT_EQ(out.words(),
              (std::vector<std::string>{"attached", "item", "item_failed", "item_failed", "done"}));
    // Answered: no "subscribed", although Steam's own flag was set before.
    EXPECT_EQ(out.events[1], Event(ev::Item{1, {ItemStateWord::Installed}, "/w/1", 5, 9}));
    EXPECT_EQ(out.events[2],
              Event(ev::ItemFailed{2, ErrorCode::Refused, "Steam refused the unsubscribe: Busy"}));
    EXPECT_EQ(out.events[3],
              Event(ev::ItemFailed{3, ErrorCode::NoAnswer,
                                   "Steam didn't answer the unsubscribe within 30 s"}));
    EXPECT_EQ(out.status(), 0);
    // The calls follow the request order, 3, 1, 2, unlike the events.
    EXPECT_EQ(
        f.calls_of("UnsubscribeItem"),
        (std::vector<std::string>{"UnsubscribeItem 3", "UnsubscribeItem 1", "UnsubscribeItem 2"}));
}

TEST(Unsubscribe, ACancelLeavesUnansweredItemsWithoutEvents) {
    HelperFixture f;
    // Slow enough in real time that the cancel comes long before the silence
    // would run out.
    f.scenario({{"clock", {{"real_us", 10000}}},
                {"items", {{{"id", 1}, {"unsubscribe", {{"silent", true}}}}}}});
    // The cancel goes out on the attached event, before item 1 could have an answer. The run then
    // ends without any event for it, so the client can't tell from the events whether it was
    // unsubscribed.
    Outcome out = f.run(req::Unsubscribe{{1}}, [](const Event& e) -> std::optional<Reaction> {
        if (std::holds_alternative<ev::Attached>(e))
            return Reaction{Control{Control::Kind::Cancel, 0}};
        return std::nullopt;
    });
    EXPECT_EQ(out.words(), (std::vector<std::string>{"attached", "cancelled"}));
    EXPECT_EQ(out.status(), 5);
}

TEST(State, ReportsEachItemsWordsAndInstallInRequestOrder) {
    HelperFixture f;
    f.scenario({{"items",
                 {{{"id", 1}, {"subscribed", true}},
                  {{"id", 2},
                   {"state", 2 | 4 | 8 | 16 | 32},
                   {"install", {{"folder", "/w/2"}, {"size", 7}, {"time", 11}}}}}}});
    // Item 3 isn't in the scenario. It still gets an event, with no words and no install, so a
    // client can count on one item per requested id.
    Outcome out = f.run(req::State{{2, 1, 3}});
    ASSERT_EQ(out.words(), (std::vector<std::string>{"attached", "item", "item", "item", "done"}));
    using W = ItemStateWord;
    // The bits 2, 4, 8, 16 and 32 map to these words in this order. Bit 1 is missing, so
    // Subscribed is too.
    EXPECT_EQ(out.events[1], Event(ev::Item{2,
                                            {W::Legacy, W::Installed, W::NeedsUpdate,
                                             W::Downloading, W::DownloadPending},
                                            "/w/2",
                                            7,
                                            11}));
    EXPECT_EQ(out.events[2],
              Event(ev::Item{1, {W::Subscribed}, std::nullopt, std::nullopt, std::nullopt}));
    EXPECT_EQ(out.events[3], Event(ev::Item{3, {}, std::nullopt, std::nullopt, std::nullopt}));
    EXPECT_EQ(f.calls_of("GetNumSubscribedItems"),
              std::vector<std::string>{"GetNumSubscribedItems true"});
}

TEST(State, ACancelAlreadyPendingGivesNoItems) {
    HelperFixture f;
    // Attaching takes a while, so the cancel is read before the first item.
    f.scenario({{"init", {{"delay_real_ms", 500}}}, {"items", {{{"id", 1}}}}});
    // Both lines are handed over together, which puts the cancel in the input before the 500 ms
    // attach is over.
    Outcome out =
        f.run_raw("{\"v\":1,\"op\":\"state\",\"items\":[1,2,3]}\n{\"cmd\":\"cancel\"}\n", false);
    EXPECT_EQ(out.words(), (std::vector<std::string>{"attached", "cancelled"}));
    EXPECT_EQ(out.status(), 5);
}

TEST(Dlc, AnswersEveryAppInRequestOrder) {
    HelperFixture f;
    f.scenario({{"apps",
                 {{{"app", 221100}, {"owned", true}, {"dlc_installed", false}},
                  {{"app", 3000001}, {"owned", true}, {"dlc_installed", true}}}}});
    // App 5 is unknown to the scenario and comes back as neither owned nor installed instead of
    // being left out. The three answers share one event.
    Outcome out = f.run(req::Dlc{{3000001, 221100, 5}});
    ASSERT_EQ(out.words(), (std::vector<std::string>{"attached", "dlc", "done"}));
    EXPECT_EQ(
        std::get<ev::Dlc>(out.events[1]).apps,
        (std::vector<DlcInfo>{{3000001, true, true}, {221100, true, false}, {5, false, false}}));
}

TEST(Appdir, GivesTheFolderOrNull) {
    HelperFixture f;
    f.scenario({{"apps", {{{"app", 221100}, {"dir", "/games/DayZ"}}}}});
    Outcome found = f.run(req::Appdir{221100});
    EXPECT_EQ(found.events.at(1), Event(ev::Appdir{"/games/DayZ"}));
    // App 4 has no folder in the scenario, so the event carries null and the run still ends in
    // "done", not in an error.
    Outcome none = f.run(req::Appdir{4});
    EXPECT_EQ(none.events.at(1), Event(ev::Appdir{std::nullopt}));
    EXPECT_EQ(none.words().back(), "done");
    // The app id in the filter keeps the call made for app 4 by the second run out of the result.
    EXPECT_EQ(f.calls_of("GetAppInstallDir 221100"),
              std::vector<std::string>{"GetAppInstallDir 221100 2048"});
}

namespace {

// The handle 42 is what the tests expect to see again in CancelAuthTicket. A larger real_us slows
// the scenario's clock, giving a reaction more real time before a timeout.
json ticket_scenario(json responses, unsigned real_us = 1000) {
    return {{"clock", {{"real_us", real_us}}},
            {"ticket", {{"handle", 42}, {"responses", std::move(responses)}}}};
}

// Waiting for the ticket event matters: a done or cancel sent earlier would end the run before the
// ticket could be checked.
React on_ticket(Reaction r) {
    return [r](const Event& e) -> std::optional<Reaction> {
        if (std::holds_alternative<ev::Ticket>(e))
            return r;
        return std::nullopt;
    };
}

} // namespace

TEST(Authticket, TheTicketStaysValidUntilTheClientIsDone) {
    struct Case {
        const char* name;
        std::optional<Reaction> reaction;
        const char* last;
        int status;
    };
    const Case cases[] = {
        {"done", Reaction{Control{Control::Kind::Done, 0}}, "done", 0},
        {"end of input", Reaction{std::nullopt, true}, "done", 0},
        {"cancel", Reaction{Control{Control::Kind::Cancel, 0}}, "cancelled", 5},
        {"silence", std::nullopt, "done", 0},
    };
    // Each ending must release the ticket by cancelling its handle exactly once, including the one
    // where the client never reacts.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HelperFixture f;
        // Two answers before the helper looks: only the later one counts.
        // A test that answers the ticket gets seconds of real time to do so.
        f.scenario(ticket_scenario(
            {{{"delay_ms", 100}, {"hex", "00aa"}}, {{"delay_ms", 100}, {"hex", "0a0bff"}}},
            c.reaction ? 10000 : 1000));
        // The silent case passes an empty React and the faster clock, so the 60 s wait doesn't
        // take long in real time.
        Outcome out = f.run(req::Authticket{"tarnik-discover"},
                            c.reaction ? on_ticket(*c.reaction) : React{});
        ASSERT_EQ(out.words(), (std::vector<std::string>{"attached", "ticket", c.last}));
        EXPECT_EQ(out.events[1], Event(ev::Ticket{"0a0bff"}));
        EXPECT_EQ(out.status(), c.status);
        EXPECT_EQ(f.calls_of("GetAuthTicketForWebApi"),
                  std::vector<std::string>{"GetAuthTicketForWebApi tarnik-discover"});
        EXPECT_EQ(f.calls_of("CancelAuthTicket"), std::vector<std::string>{"CancelAuthTicket 42"});
        // The log is searched for the ticket only after its closing line has appeared. Searching
        // earlier could miss a line written later and pass wrongly.
        ASSERT_TRUE(f.wait_for_log("ended: "));
        // 0a0bff is six hex digits, so 3 bytes: the log may give the length but not the content.
        EXPECT_TRUE(f.wait_for_log("sent an auth ticket of 3 bytes"));
        for (const auto& line : f.log_lines())
            EXPECT_EQ(line.find("0a0bff"), std::string::npos) << "the ticket was logged: " << line;
        if (std::string(c.name) == "silence") {
            EXPECT_TRUE(f.wait_for_log("no done within 60 s of the ticket; ending"));
        }
    }
}

TEST(Authticket, RefusalsAndSilenceEndWithAnErrorAndStatus1) {
    struct Case {
        json responses;
        ErrorCode code;
        const char* message;
    };
    // An empty response list means Steam never answers, which runs into the 30 s limit; result 5
    // is an answer, but a refusal.
    const Case cases[] = {
        {{{{"result", 5}}}, ErrorCode::Refused, "Steam refused the auth ticket: InvalidPassword"},
        {json::array(), ErrorCode::NoAnswer, "Steam didn't send the auth ticket within 30 s"},
    };
    for (const auto& c : cases) {
        HelperFixture f;
        f.scenario(ticket_scenario(c.responses));
        Outcome out = f.run(req::Authticket{"id"});
        ASSERT_EQ(out.words(), (std::vector<std::string>{"attached", "error"}));
        EXPECT_EQ(out.events[1], Event(ev::Error{c.code, c.message}));
        EXPECT_EQ(out.status(), 1);
        // The handle exists from the request on, so it is cancelled even though no ticket came.
        EXPECT_EQ(f.calls_of("CancelAuthTicket").size(), 1u);
    }
}

TEST(Authticket, TheTicketLengthIsTakenWithinTheBuffer) {
    HelperFixture f;
    f.scenario(ticket_scenario({{{"hex", "ffff"}, {"count", 100000}}}));
    Outcome out = f.run(req::Authticket{"id"}, on_ticket(Reaction{std::nullopt, true}));
    ASSERT_EQ(out.words().at(1), "ticket");
    // The claimed count of 100000 is cut to 2560 bytes, and two hex digits per byte make 5120
    // characters. Taking the count as given would read past the buffer.
    EXPECT_EQ(std::get<ev::Ticket>(out.events[1]).ticket.size(), 2u * 2560);

    // A negative count is treated as zero, so the ticket event is still sent, with an empty
    // string. Converted to an unsigned size, -3 would become a huge length.
    f.scenario(ticket_scenario({{{"hex", "ffff"}, {"count", -3}}}));
    Outcome empty = f.run(req::Authticket{"id"}, on_ticket(Reaction{std::nullopt, true}));
    EXPECT_EQ(empty.events.at(1), Event(ev::Ticket{""}));
}
