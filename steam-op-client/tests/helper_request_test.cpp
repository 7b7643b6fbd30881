// Judging the request line, through the real helper: every refusal is one
// "error" event with bad_request and the reason, status 2, and no Steam.

#include "steam-op-client/testing/harness.hpp"

#include <gtest/gtest.h>

using namespace tarnik::steam_op;
using namespace tarnik::steam_op::testing;

namespace {

// Sends one raw input through the helper and checks each place a refusal shows: the single event,
// the status and the typed end. With `prefix_only` just the start of the message must match
// `reason`; with `close_input` false the input stays open after the bytes are sent. A failed
// ASSERT here returns from this function alone, so the calling test goes on with its next case.
void expect_refused(HelperFixture& f, const std::string& input, const std::string& reason,
                    bool prefix_only = false, bool close_input = true) {
    // Cuts the trace to 200 characters, since some inputs are over a megabyte and would flood a
    // failure report.
    SCOPED_TRACE(input.size() > 200 ? input.substr(0, 200) + "..." : input);
    // One fixture serves many inputs, so calls recorded by an earlier run must go first, or the
    // check for no calls at the end would see them. Removing a file that isn't there is no error.
    std::filesystem::remove(f.root / "calls.txt");
    Outcome out = f.run_raw(input, close_input);
    ASSERT_FALSE(out.start_error);
    // Must hold before `events[0]` is read below; the ASSERT leaves the function when there is no
    // event.
    ASSERT_EQ(out.events.size(), 1u);
    auto* e = std::get_if<ev::Error>(&out.events[0]);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->code, ErrorCode::BadRequest);
    // `rfind(reason, 0)` can match at index 0 only, which makes it a "starts with" test.
    if (prefix_only)
        EXPECT_EQ(e->message.rfind(reason, 0), 0u) << e->message;
    else
        EXPECT_EQ(e->message, reason);
    EXPECT_EQ(out.status(), 2);
    auto* failed = std::get_if<sc::end::Failed>(&out.end);
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->code, ErrorCode::BadRequest);
    EXPECT_TRUE(f.calls().empty()) << "a refused request never reaches Steam";
}

} // namespace

// A client that starts the helper and never writes would hold it, and the
// operation lock, for ever: the helper ends by itself after 40 seconds (of
// the stand-in's test clock).
TEST(Request, ARequestLineThatNeverComesEndsTheHelper) {
    HelperFixture f;
    // The input stays open in both calls; closing it would give another refusal, "no request", as
    // the first case of the table below shows.
    expect_refused(f, "", "no request line within 40 seconds", false, false);
    // Half a line without its line feed is no request line either, so the wait ends the same way.
    expect_refused(f, "{\"v\":1,\"op\":", "no request line within 40 seconds", false, false);
}

TEST(Request, RefusalsGiveTheirReasonAndStatus2) {
    HelperFixture f;
    struct Case {
        std::string line;
        std::string reason;
        bool prefix_only = false;
    };
    const std::vector<Case> cases = {
        {"", "no request"},
        {"\n", "no request"},
        {" \t\r\n", "no request"},
        {"nope\n", "not JSON: parse error at line 1, column 2", true},
        {"[1]\n", "the request isn't a JSON object"},
        {"{\"op\":\"dlc\",\"apps\":[1]}\n", "v is missing"},
        {"{\"op\":\"dlc\",\"apps\":[221100],\"v\":2}\n", "protocol version 2 isn't spoken here"},
        {"{\"v\":\"1\",\"op\":\"dlc\",\"apps\":[1]}\n", "protocol version \"1\" isn't spoken here"},
        {"{\"v\":1.0,\"op\":\"dlc\",\"apps\":[1]}\n", "protocol version 1.0 isn't spoken here"},
        {"{\"v\":1}\n", "op is missing"},
        {"{\"v\":1,\"op\":5}\n", "op isn't a string"},
        {"{\"v\":1,\"op\":\"sparkle\"}\n",
         "unknown variant `sparkle`, expected one of `download`, `unsubscribe`, `state`, `dlc`, "
         "`appdir`, `authticket`"},
        {"{\"v\":1,\"op\":\"state\"}\n", "missing field `items`"},
        {"{\"v\":1,\"op\":\"state\",\"items\":[]}\n", "items is empty"},
        {"{\"v\":1,\"op\":\"state\",\"items\":[5,7,5]}\n", "items names 5 twice"},
        {"{\"v\":1,\"op\":\"dlc\",\"apps\":[]}\n", "apps is empty"},
        {"{\"v\":1,\"op\":\"dlc\",\"apps\":[3,4,3]}\n", "apps names 3 twice"},
        {"{\"v\":1,\"op\":\"dlc\",\"apps\":[4294967296]}\n",
         "invalid value: integer `4294967296`, expected u32"},
        {"{\"v\":1,\"op\":\"unsubscribe\",\"items\":[-1]}\n",
         "invalid value: integer `-1`, expected u64"},
        {"{\"v\":1,\"op\":\"unsubscribe\",\"items\":[1.5]}\n",
         "invalid type: floating point `1.5`, expected u64"},
        {"{\"v\":1,\"op\":\"unsubscribe\",\"items\":[\"7\"]}\n",
         "invalid type: string \"7\", expected u64"},
        {"{\"v\":1,\"op\":\"download\",\"items\":[{\"expect\":5}]}\n", "missing field `id`"},
        {"{\"v\":1,\"op\":\"download\",\"items\":[{\"id\":1,\"id\":2}]}\n", "duplicate field `id`"},
        {"{\"v\":1,\"op\":\"download\",\"items\":[7]}\n",
         "invalid type: integer `7`, expected struct DownloadItem"},
        {"{\"v\":1,\"op\":\"download\",\"items\":{}}\n", "invalid type: map, expected a sequence"},
        {"{\"v\":1,\"op\":\"download\",\"items\":[{\"id\":1},{\"id\":1}]}\n",
         "items names 1 twice"},
        {"{\"v\":1,\"op\":\"appdir\",\"app\":1,\"app\":2}\n", "duplicate field `app`"},
        {"{\"v\":1,\"op\":\"state\",\"op\":\"dlc\",\"items\":[1]}\n", "duplicate field `op`"},
        {"{\"v\":1,\"op\":\"authticket\",\"identity\":\"\"}\n", "identity is empty"},
        {"{\"v\":1,\"op\":\"authticket\",\"identity\":\"a\\u0000b\"}\n",
         "identity contains a NUL character"},
        {"{\"v\":1,\"op\":\"authticket\",\"identity\":7}\n",
         "invalid type: integer `7`, expected a string"},
        {"{\"v\":1,\"op\":\"appdir\",\"app\":\"\xff\"}\n", "the request isn't UTF-8"},
    };
    for (const auto& c : cases)
        expect_refused(f, c.line, c.reason, c.prefix_only);
}

// Tries both sides of the limit: a request of exactly `max_request_bytes`, line feed included, is
// carried out, and one byte more is refused.
TEST(Request, TheSizeLimitCountsTheLineFeed) {
    HelperFixture f;
    std::string head = R"({"v":1,"op":"appdir","app":221100})";
    // Pads with spaces, which JSON ignores after the object. `head` has 34 bytes, so 1048576 - 34
    // - 1 = 1048541 spaces and the line feed fill the limit exactly.
    std::string exact = head + std::string(max_request_bytes - head.size() - 1, ' ') + "\n";
    ASSERT_EQ(exact.size(), max_request_bytes);
    // The input is left open because its end would count as a cancel and could spoil the "done"
    // expected here.
    Outcome ok = f.run_raw(exact, false);
    EXPECT_EQ(ok.words(), (std::vector<std::string>{"attached", "appdir", "done"}));
    EXPECT_EQ(ok.status(), 0);

    // Now 1048577 bytes with the line feed but 1048576 without it: a limit that left the line feed
    // out would let this line pass.
    expect_refused(f, " " + exact, "the request is longer than 1048576 bytes");
    // No line feed and no valid JSON: the length has to be judged first, or the reason would be
    // about the brackets.
    expect_refused(f, std::string(max_request_bytes + 1, '['),
                   "the request is longer than 1048576 bytes");
}

TEST(Request, KeyOrderExtraKeysAndNullExpectAreAccepted) {
    HelperFixture f;
    f.scenario({{"apps", {{{"app", 221100}, {"owned", true}, {"dlc_installed", true}}}}});
    // `op` and `v` come last and `note` is a key the helper doesn't know; neither may matter.
    Outcome dlc = f.run_raw("{\"apps\":[221100],\"note\":\"x\",\"op\":\"dlc\",\"v\":1}\n", false);
    // An ASSERT, because the next line indexes `events[1]` and `std::get` would throw on another
    // event type.
    ASSERT_EQ(dlc.words(), (std::vector<std::string>{"attached", "dlc", "done"}));
    EXPECT_EQ(std::get<ev::Dlc>(dlc.events[1]).apps, (std::vector<DlcInfo>{{221100, true, true}}));

    f.scenario({{"items",
                 {{{"id", 9}, {"subscribed", true}, {"state", 4}, {"install", {{"time", 100}}}}}}});
    // Inside an item, `"expect":null` is accepted and the unknown key `size` is ignored.
    Outcome dl = f.run_raw(R"({"v":1,"op":"download","items":[{"id":9,"expect":null,"size":3}]})"
                           "\n",
                           false);
    EXPECT_EQ(dl.words(), (std::vector<std::string>{"attached", "item", "done"}));
}

TEST(Request, EndOfInputRightAfterTheRequestCancelsTheOperation) {
    HelperFixture f;
    // A silent Steam keeps the operation polling until it sees the end of
    // its input.
    f.scenario({{"clock", {{"real_us", 10000}}},
                {"items", {{{"id", 1}, {"unsubscribe", {{"silent", true}}}}}}});
    // The input is closed right after the line here, unlike in the tests that pass false, and that
    // alone must cancel the operation: no cancel line is sent.
    Outcome out = f.run_raw(R"({"v":1,"op":"unsubscribe","items":[1]})");
    EXPECT_EQ(out.words(), (std::vector<std::string>{"attached", "cancelled"}));
    EXPECT_EQ(out.status(), 5);
    EXPECT_TRUE(std::holds_alternative<sc::end::Cancelled>(out.end));
    EXPECT_TRUE(f.wait_for_log("cancelled with 1 unsubscribe(s) unanswered"));
}

TEST(Request, AnOverlongControlLineIsSkippedAndReadingGoesOn) {
    HelperFixture f;
    f.scenario({{"clock", {{"real_us", 10000}}},
                {"items", {{{"id", 1}, {"unsubscribe", {{"silent", true}}}}}}});
    // The 100000 bytes exceed the 65536 allowed, so the reader has to drop the rest of that line
    // and find the start of the next. The input stays open, so "cancelled" can only come from the
    // cancel line after it, not from the end of input.
    Outcome out = f.run_raw("{\"v\":1,\"op\":\"unsubscribe\",\"items\":[1]}\n" +
                                std::string(100000, 'x') + "\n{\"cmd\":\"cancel\"}\n",
                            false);
    EXPECT_EQ(out.words(), (std::vector<std::string>{"attached", "cancelled"}));
    EXPECT_TRUE(f.wait_for_log(
        "ignored a stdin line that isn't a control: (a line of more than 65536 bytes)"));
}
