// The overlay child's input: design lines as the overlay service writes
// them, and the reader that cuts standard input into lines on its own thread.

#include "ui/shell/overlay_frame.hpp"
#include "ui/shell/overlay_input.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <unistd.h>

using namespace tarnik::ui;

namespace {

// A line as the overlay session writes it, with one field replaced.
std::string line_with(const std::string& key = {}, const std::string& value = {}) {
    // The pairs are a list rather than a map so that the fields come out in this order. Each value
    // is raw JSON, so a string carries its own quotes and a test can put in a value of the wrong
    // type.
    const std::vector<std::pair<std::string, std::string>> fields = {
        {"place", R"({"x":100,"y":50,"w":400,"h":120})"},
        {"items", R"([["21:40 night",8,10,20],["",0,0,0]])"},
        {"text_colour", R"("#EEEEEE")"},
        {"bg_colour", R"("#102030")"},
        {"font_size", "18.5"},
        {"bg_opacity", "0.5"},
        {"text_opacity", "0.9"},
        {"warn_colour", R"("#FF0000")"},
        {"warning", "true"}};
    std::string out = "{";
    for (const auto& [k, v] : fields) {
        // A key with an empty value drops that field. With no arguments the key is empty too,
        // matches no field, and the line comes out whole.
        if (k == key && value.empty())
            continue; // left out
        // Only the opening brace is there before the first field is written, so the comma stays
        // right even when "place", the first field, is left out.
        if (out.size() > 1)
            out += ",";
        out += "\"" + k + "\":" + (k == key ? value : v);
    }
    return out + "}";
}

} // namespace

TEST(OverlayDesign, AFullLineGivesEveryField) {
    const auto frame = parse_overlay_design(line_with());
    ASSERT_TRUE(frame) << frame.error().toStdString();
    // The empty second item is kept as an item of its own. ASSERT stops the test here, since the
    // lines below index into the list.
    ASSERT_EQ(frame->items.size(), 2u);
    EXPECT_EQ(frame->items[0].text, QStringLiteral("21:40 night"));
    EXPECT_EQ(frame->items[0].anchor, 8);
    EXPECT_EQ(frame->items[0].offset_x, 10);
    EXPECT_EQ(frame->items[0].offset_y, 20);
    EXPECT_EQ(frame->text_colour, QColor(0xEE, 0xEE, 0xEE));
    EXPECT_EQ(frame->bg_colour, QColor(0x10, 0x20, 0x30));
    EXPECT_EQ(frame->warn_colour, QColor(0xFF, 0, 0));
    EXPECT_DOUBLE_EQ(frame->font_size, 18.5);
    EXPECT_DOUBLE_EQ(frame->bg_opacity, 0.5);
    EXPECT_DOUBLE_EQ(frame->text_opacity, 0.9);
    ASSERT_TRUE(frame->place.has_value());
    EXPECT_EQ(frame->place->x, 100);
    EXPECT_EQ(frame->place->w, 400);
    EXPECT_EQ(frame->place->h, 120);
    EXPECT_TRUE(frame->warning);

    // The writer's own example line, and the same record as an array.
    const auto example = parse_overlay_design(
        R"({"place":{"x":0,"y":0,"w":1920,"h":1080},"items":[["14:05 day",8,10,40]],)"
        R"("text_colour":"#FFFFFF","bg_colour":"#000000","font_size":15.0,"bg_opacity":0.66,)"
        R"("text_opacity":1.0,"warn_colour":"#FF3B30","warning":false})");
    ASSERT_TRUE(example) << example.error().toStdString();
    EXPECT_EQ(example->items[0].text, QStringLiteral("14:05 day"));
    // The array form names no keys, so the position alone tells the fields apart: place first,
    // then the items, warning last. The backslashes in the raw string reach the parser, which
    // turns them into a quote and a newline.
    const auto array = parse_overlay_design(
        R"([null,[["a\"b\nc",0,1,2]],"#FFFFFF","#000000",15,0.66,1,"#FF3B30",false])");
    ASSERT_TRUE(array) << array.error().toStdString();
    EXPECT_FALSE(array->place.has_value());
    EXPECT_EQ(array->items[0].text, QStringLiteral("a\"b\nc"));
}

TEST(OverlayDesign, KeysInAnyOrderUnknownOnesSkippedAndNumbersKeptInRange) {
    // Numbers that can be read but lie out of range are moved to the nearest limit, not refused: a
    // font size of -4 becomes 1, an opacity of 2 becomes 1, and a width of 0 becomes 1. An
    // unreadable colour becomes black here. The "items" inside "extra" must not be taken for the
    // real one.
    const auto reordered = parse_overlay_design(
        R"({"warning":false,"extra":{"items":1},"warn_colour":"#FF3B30","text_opacity":-1,)"
        R"("bg_opacity":2,"font_size":-4,"bg_colour":"not a colour","text_colour":"#FFFFFF",)"
        R"("items":[["x",1000000000000,-1000000000,0]],"place":{"x":2000000000,"y":-3,"w":0,"h":1000000000}})");
    ASSERT_TRUE(reordered) << reordered.error().toStdString();
    EXPECT_DOUBLE_EQ(reordered->font_size, 1);
    EXPECT_DOUBLE_EQ(reordered->bg_opacity, 1);
    EXPECT_DOUBLE_EQ(reordered->text_opacity, 0);
    EXPECT_EQ(reordered->bg_colour, QColor(0, 0, 0));
    EXPECT_EQ(reordered->items[0].anchor, 1000);
    EXPECT_EQ(reordered->items[0].offset_x, -100000);
    EXPECT_EQ(reordered->place->x, 100000);
    EXPECT_EQ(reordered->place->w, 1);
    EXPECT_EQ(reordered->place->h, 100000);
    // A missing place, or a null one, hides the overlay.
    const auto no_place = parse_overlay_design(line_with("place"));
    ASSERT_TRUE(no_place) << no_place.error().toStdString();
    EXPECT_FALSE(no_place->place.has_value());
    EXPECT_TRUE(parse_overlay_design(line_with("place", "null")));
}

TEST(OverlayDesign, MalformedLinesAreRefused) {
    // Unlike numbers that are merely too large, these break the shape of the line. An x of
    // 2000000000 is clamped, but 2147483648 is one past the 32-bit signed range and is refused. A
    // width of 0 is raised to 1, but -3 is refused. 4294967296 would turn into 0 if it were cut to
    // 32 bits. The repeated key is made by putting a second "warning" in place of the full line's
    // opening brace.
    const std::vector<std::string> bad = {
        "",
        "not json",
        "{\"items\": [",
        "[1, 2]",
        "\"text\"",
        line_with("warning"),
        line_with("items"),
        line_with("font_size"),
        line_with() + "{}",
        line_with() + " x",
        // A repeated key, even with the same value.
        "{\"warning\":true," + line_with().substr(1),
        line_with("items", R"({"text":"a"})"),
        line_with("items", R"([{"text":"a","anchor":0,"offset_x":0,"offset_y":0}])"),
        line_with("items", R"([["a",0,0]])"),
        line_with("items", R"([[5,0,0,0]])"),
        line_with("items", R"([["a","8",0,0]])"),
        line_with("items", R"([["a",1.5,0,0]])"),
        line_with("items", R"([["a",1e19,0,0]])"),
        line_with("font_size", R"("big")"),
        line_with("text_colour", "7"),
        line_with("place", "[1,2,3,4]"),
        line_with("place", R"({"x":1,"y":2})"),
        line_with("place", R"({"x":"1","y":2,"w":3,"h":4})"),
        line_with("place", R"({"x":2147483648,"y":2,"w":3,"h":4})"),
        line_with("place", R"({"x":1,"y":2,"w":-3,"h":4})"),
        line_with("place", R"({"x":1,"y":2,"w":4294967296,"h":4})"),
        line_with("warning", R"("yes")"),
        line_with("warning", "null"),
    };
    // The line is printed on failure, as the loop alone wouldn't tell which one was accepted.
    for (const auto& line : bad)
        EXPECT_FALSE(parse_overlay_design(line)) << line;
}

namespace {

struct Collected {
    std::vector<std::string> lines;
    int overlong = 0;
};

// Both callbacks hold a reference to the collector, so it has to outlive the splitter returned
// here.
LineSplitter splitter_into(Collected& out, std::size_t max_line) {
    return LineSplitter(
        max_line, [&out](std::string line) { out.lines.push_back(std::move(line)); },
        [&out] { ++out.overlong; });
}

} // namespace

TEST(LineSplitter, CutsLinesAcrossChunksAndSkipsOverlongOnes) {
    Collected out;
    auto splitter = splitter_into(out, 8);
    splitter.feed("ab");
    splitter.feed("c\nde");
    splitter.feed("f\n\n");
    // Longer than 8 bytes over three chunks: dropped whole, reported once.
    splitter.feed("0123");
    // Four bytes are held already, and these five make nine, over the bound of 8 before any
    // newline is seen. The rest up to the newline, "9abc", belongs to the same dropped line, and
    // "ok" is the first line kept again.
    splitter.feed("45678");
    splitter.feed("9abc\nok\n");
    splitter.feed("tail");
    // "tail" has no newline, so it is handed over only when the end of the input is announced.
    splitter.finish();
    EXPECT_EQ(out.lines, (std::vector<std::string>{"abc", "def", "", "ok", "tail"}));
    EXPECT_EQ(out.overlong, 1);

    // Exactly the bound is still a line.
    Collected exact;
    auto bounded = splitter_into(exact, 4);
    // The newline doesn't count towards the bound: "abcd" is 4 bytes and passes, "abcde" is 5 and
    // is dropped.
    bounded.feed("abcd\nabcde\n");
    bounded.finish();
    EXPECT_EQ(exact.lines, (std::vector<std::string>{"abcd"}));
    EXPECT_EQ(exact.overlong, 1);
}

namespace {

// Owns both ends of a pipe. An end of -1 is not open, which is also how a failed pipe() shows, so
// the tests check read_end before they use it.
struct Pipe {
    int read_end = -1;
    int write_end = -1;
    Pipe() {
        int fds[2];
        if (::pipe(fds) == 0) {
            read_end = fds[0];
            write_end = fds[1];
        }
    }
    void close_write() {
        if (write_end >= 0)
            ::close(write_end);
        // Forgetting the descriptor lets the destructor call this again without closing a number
        // that may by then belong to something else.
        write_end = -1;
    }
    ~Pipe() {
        close_write();
        if (read_end >= 0)
            ::close(read_end);
    }
};

} // namespace

TEST(OverlayInput, ReadsLinesOnItsThreadUntilTheEnd) {
    Pipe pipe;
    ASSERT_GE(pipe.read_end, 0);
    // The handlers run on the reader's thread, so this mutex guards both the lines and the end
    // flag. Locals are destroyed in reverse order: the lock is released first, then the input
    // goes, and only then what its handlers refer to, with the pipe last.
    std::mutex m;
    std::condition_variable cv;
    std::vector<std::string> lines;
    bool ended = false;
    OverlayInput::Handlers handlers;
    handlers.on_line = [&](std::string line) {
        std::lock_guard lock(m);
        lines.push_back(std::move(line));
    };
    handlers.on_end = [&] {
        std::lock_guard lock(m);
        ended = true;
        cv.notify_all();
    };
    OverlayInput input(pipe.read_end, 1024, std::move(handlers));
    const std::string data = "{\"a\":1}\nsecond\nlast";
    ASSERT_EQ(::write(pipe.write_end, data.data(), data.size()), ssize_t(data.size()));
    // Closing the only write end is what gives the reader its end of file. That hands over "last",
    // which has no newline, and then calls on_end.
    pipe.close_write();

    std::unique_lock lock(m);
    // The condition is checked before waiting, so an end that came earlier isn't missed. The limit
    // makes a reader that never ends fail the test instead of hanging it.
    ASSERT_TRUE(cv.wait_for(lock, std::chrono::seconds(5), [&] { return ended; }));
    EXPECT_EQ(lines, (std::vector<std::string>{"{\"a\":1}", "second", "last"}));
}

TEST(OverlayInput, StopsWhileWaitingForInput) {
    Pipe pipe;
    ASSERT_GE(pipe.read_end, 0);
    bool ended = false;
    {
        OverlayInput::Handlers handlers;
        handlers.on_line = [](std::string) {};
        handlers.on_end = [&] { ended = true; };
        OverlayInput input(pipe.read_end, 1024, std::move(handlers));
        // Destroyed with the pipe still open and empty: the reader must not
        // keep the program waiting.
    }
    // The inner block has destroyed the input by now, so its handler can't change the flag later.
    // Being stopped from this side must not be reported as the end of the input.
    EXPECT_FALSE(ended);
}
