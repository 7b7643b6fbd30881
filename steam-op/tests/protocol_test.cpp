// The protocol's readers and writers, without a helper process: the event
// lines the client tolerates, control lines, and event encoding.

#include "steam-op/src/control_line.hpp"
#include "steam-op/src/event_codec.hpp"
#include "steam-op/src/request_reader.hpp"

#include <gtest/gtest.h>

using namespace tarnik::steam_op;

namespace {

// Boils a parsed line down to one string, so that a table can state the expected outcome as plain
// text. The last std::get is sound because the two other alternatives have been ruled out by then.
std::string kind_of(const EventLine& l) {
    if (std::holds_alternative<PlainText>(l))
        return "plain";
    // The word is empty when "event" isn't a string, which gives "unknown:".
    if (auto* u = std::get_if<UnknownEvent>(&l))
        return "unknown:" + u->word;
    return "event:" + std::string(event_word(std::get<Event>(l)));
}

} // namespace

// The dividing line is the "event" key: without it even valid JSON is plain text. With it, a line
// that has a new word or unusable fields becomes an unknown event that keeps its word, so that the
// client can pass over it.
TEST(EventLine, SortsLinesIntoPlainTextUnknownEventsAndEvents) {
    struct Case {
        const char* line;
        const char* kind;
    };
    // Among the refused fields are a state that isn't a list, a negative total, a repeated key,
    // and an app id of 4294967296, one more than 32 bits can hold. Extra keys do no harm, as
    // "done" and "attached" show.
    const Case cases[] = {
        {"not json", "plain"},
        {"", "plain"},
        {"[1,2]", "plain"},
        {R"({"note":1})", "plain"},
        {R"({"event":"sparkle"})", "unknown:sparkle"},
        {R"({"event":5})", "unknown:"},
        {R"({"event":"item","id":1,"state":"installed"})", "unknown:item"},
        {R"({"event":"item","id":1,"state":["shiny"]})", "unknown:item"},
        {R"({"event":"progress","id":1,"bytes":2})", "unknown:progress"},
        {R"({"event":"progress","id":1,"bytes":2,"total":-3})", "unknown:progress"},
        {R"({"event":"progress","id":1,"id":1,"bytes":2,"total":3})", "unknown:progress"},
        {R"({"event":"error","code":"oops","message":"m"})", "unknown:error"},
        {R"({"event":"dlc","apps":[{"app":4294967296,"owned":true,"installed":true}]})",
         "unknown:dlc"},
        {R"({"event":"item_cancelled","id":1,"outcome":"finished","unsubscribed":1})",
         "unknown:item_cancelled"},
        {R"({"event":"done","extra":1})", "event:done"},
        {R"({"event":"attached","ms":12})", "event:attached"},
        {R"({"event":"appdir"})", "event:appdir"},
        {R"({"event":"ticket","ticket":"00ff"})", "event:ticket"},
    };
    // The line is printed on failure, since the loop alone wouldn't tell which case broke.
    for (const auto& c : cases)
        EXPECT_EQ(kind_of(parse_event_line(c.line)), c.kind) << c.line;
}

TEST(EventLine, ReadsOptionalKeysAsAbsentWhetherMissingOrNull) {
    auto l = parse_event_line(R"({"event":"item","id":1,"state":["installed"]})");
    // ASSERT and not EXPECT: std::get would throw on the wrong alternative, so the test has to
    // stop here first.
    ASSERT_TRUE(std::holds_alternative<Event>(l));
    auto item = std::get<ev::Item>(std::get<Event>(l));
    EXPECT_EQ(item.state, std::vector{ItemStateWord::Installed});
    EXPECT_FALSE(item.folder || item.size || item.installed);

    // The keys are in a different order, with "event" last, and "size" is null. Neither may matter
    // to the reader.
    auto with = parse_event_line(
        R"({"installed":1700000000,"size":null,"state":["subscribed","installed"],"folder":"/x","id":7,"event":"item"})");
    auto item2 = std::get<ev::Item>(std::get<Event>(with));
    EXPECT_EQ(item2.id, 7u);
    EXPECT_EQ(item2.folder, "/x");
    EXPECT_FALSE(item2.size);
    EXPECT_EQ(item2.installed, 1700000000u);
}

// Guards the writer and the reader against drifting apart. A new event type or field should get an
// entry here, including one with its optional parts left empty.
TEST(EventLine, EveryEncodedEventReadsBackTheSame) {
    const std::vector<Event> events = {
        ev::Attached{12},
        ev::Progress{100000001, 1048576, 2097152},
        ev::Item{100000001,
                 {ItemStateWord::Subscribed, ItemStateWord::Installed},
                 "/data/steamapps/workshop/content/221100/100000001",
                 2097152,
                 1700000000},
        ev::Item{5, {}, std::nullopt, std::nullopt, std::nullopt},
        ev::ItemFailed{2, ErrorCode::Refused, "Steam refused the subscribe: AccessDenied"},
        ev::ItemCancelled{3, CancelOutcome::StillDownloading, false},
        ev::Dlc{{{221100, true, false}, {3000001, false, false}}},
        ev::Appdir{std::nullopt},
        ev::Appdir{"/games/\"DayZ\"\\\n"},
        ev::Ticket{"00ff"},
        ev::Done{},
        ev::Cancelled{},
        ev::Error{ErrorCode::NoAnswer, "a Steam call blocked for 40 s"},
    };
    for (const auto& e : events) {
        std::string line = encode_event(e);
        // One event is one line, so a newline inside a text has to be escaped. The Appdir entry
        // with quotes, a backslash and a newline puts this to the test.
        EXPECT_EQ(line.find('\n'), std::string::npos) << line;
        auto back = parse_event_line(line);
        ASSERT_TRUE(std::holds_alternative<Event>(back)) << line;
        EXPECT_EQ(std::get<Event>(back), e) << line;
    }
    // Reading back can't notice a renamed key or a new order if both sides change together, so the
    // exact text is pinned here as well.
    EXPECT_EQ(
        encode_event(ev::Item{100000001,
                              {ItemStateWord::Subscribed, ItemStateWord::Installed},
                              "/data/steamapps/workshop/content/221100/100000001",
                              2097152,
                              1700000000}),
        R"({"event":"item","id":100000001,"state":["subscribed","installed"],"folder":"/data/steamapps/workshop/content/221100/100000001","size":2097152,"installed":1700000000})");
    // A missing folder is written out as null and the key isn't dropped.
    EXPECT_EQ(encode_event(ev::Appdir{}), R"({"event":"appdir","folder":null})");
    EXPECT_EQ(encode_event(ev::Dlc{{{221100, true, false}}}),
              R"({"event":"dlc","apps":[{"app":221100,"owned":true,"installed":false}]})");
}

TEST(EventLine, TextThatIsNotUtf8IsReplacedWhenEncoded) {
    // The byte 0xff can't occur in UTF-8. It becomes the three bytes EF BF BD, the replacement
    // character, so a folder with an odd name still gives a valid line instead of an exception.
    std::string line = encode_event(ev::Appdir{std::string("/games/\xff")});
    EXPECT_EQ(line, "{\"event\":\"appdir\",\"folder\":\"/games/\xEF\xBF\xBD\"}");
}

// Where the line can be read and the ticket sits at the top, only its value is hidden, even when
// it is a number, and the other keys stay. A broken line or a nested ticket is hidden whole,
// because the secret can't be cut out reliably.
TEST(EventLine, RedactionHidesTicketsInEveryShape) {
    EXPECT_EQ(redact_event_line(R"({"event":"ticket","ticket":"deadbeef"})"),
              R"({"event":"ticket","ticket":"<hidden>"})");
    EXPECT_EQ(redact_event_line(R"({"event":"ticket","ticket":5,"x":"deadbeef"})"),
              R"({"event":"ticket","ticket":"<hidden>","x":"deadbeef"})");
    EXPECT_EQ(redact_event_line(R"({"event":"ticket","ticket":"dead)"), "<hidden>");
    EXPECT_EQ(redact_event_line(R"({"event":"x","nested":{"ticket":"beef"}})"), "<hidden>");
    EXPECT_EQ(redact_event_line("plain words"), "plain words");
}

// A line with an unusable id gives nothing at all. Falling back to a cancel without an id would
// stop the whole operation when only one item was meant.
TEST(ControlLine, ReadsTheFourShapesAndNothingElse) {
    struct Case {
        const char* line;
        std::optional<Control> control;
    };
    using K = Control::Kind;
    // Whitespace around the line is ignored, wide and non-breaking spaces included. The largest id
    // is 18446744073709551615, the top of 64 bits; one more is refused and doesn't wrap round to
    // 0. A repeated key is refused too, as its meaning would depend on which one counts.
    const Case cases[] = {
        {R"({"cmd":"cancel"})", Control{K::Cancel, 0}},
        {" \t{\"cmd\":\"cancel\"}\r\n", Control{K::Cancel, 0}},
        {"\u3000{\"cmd\":\"done\"}\u00a0", Control{K::Done, 0}},
        {R"({"cmd":"cancel","id":100000001})", Control{K::CancelItem, 100000001}},
        {R"({"cmd":"cancel","id":18446744073709551615})",
         Control{K::CancelItem, 18446744073709551615ull}},
        {R"({"cmd":"cancel","note":"x"})", Control{K::Cancel, 0}},
        {R"({"cmd":"cancel","id":-1})", std::nullopt},
        {R"({"cmd":"cancel","id":1.5})", std::nullopt},
        {R"({"cmd":"cancel","id":"7"})", std::nullopt},
        {R"({"cmd":"cancel","id":18446744073709551616})", std::nullopt},
        {R"({"cmd":"stop"})", std::nullopt},
        {R"({"cmd":"cancel","cmd":"done"})", std::nullopt},
        {R"(["cancel"])", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parse_control_line(c.line), c.control) << c.line;
    // The writer's side of the same format, pinned to its exact text.
    EXPECT_EQ(control_line(Control{K::CancelItem, 100000001}),
              R"({"cmd":"cancel","id":100000001})");
}

TEST(RequestLine, DeepNestingIsRefusedWithoutExhaustingTheStack) {
    // 200000 open brackets would overflow the stack of a parser that recurses without a limit, and
    // that would crash the test program instead of failing this test.
    std::string deep = R"({"v":1,"op":"state","items":)" + std::string(200000, '[') +
                       std::string(200000, ']') + "}";
    auto r = parse_request_line(deep);
    ASSERT_FALSE(r);
    // An rfind that starts at 0 can only match at the beginning, so this checks the prefix and
    // leaves the rest of the message free.
    EXPECT_EQ(r.error().rfind("not JSON: ", 0), 0u) << r.error();
}
