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

TEST(OverlayDesign, AFullLineGivesEveryField) {
    const auto frame = parse_overlay_design(
        R"({"items": [{"text": "21:40 night", "anchor": 8, "offset_x": 10, "offset_y": 20},
                      {"text": "", "anchor": 0}],
            "text_colour": "#EEEEEE", "bg_colour": "#102030", "warn_colour": "#FF0000",
            "font_size": 18.5, "bg_opacity": 0.5, "text_opacity": 0.9,
            "place": {"x": 100, "y": 50, "w": 400, "h": 120}, "warning": true})");
    ASSERT_TRUE(frame) << frame.error().toStdString();
    ASSERT_EQ(frame->items.size(), 2u);
    EXPECT_EQ(frame->items[0].text, QStringLiteral("21:40 night"));
    EXPECT_EQ(frame->items[0].anchor, 8);
    EXPECT_EQ(frame->items[0].offset_x, 10);
    EXPECT_EQ(frame->items[0].offset_y, 20);
    EXPECT_EQ(frame->items[1].offset_x, 0);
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
}

TEST(OverlayDesign, MissingFieldsTakeTheDefaultsAndNumbersStayInRange) {
    auto empty = parse_overlay_design("{}");
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->items.empty());
    EXPECT_FALSE(empty->place.has_value());
    EXPECT_EQ(empty->warn_colour, QColor(0xFF, 0x3B, 0x30));
    EXPECT_DOUBLE_EQ(empty->bg_opacity, 0.66);
    EXPECT_DOUBLE_EQ(empty->font_size, 15);

    auto null_place = parse_overlay_design(R"({"place": null, "warning": null})");
    ASSERT_TRUE(null_place);
    EXPECT_FALSE(null_place->place.has_value());

    auto clamped = parse_overlay_design(
        R"({"font_size": -4, "bg_opacity": 2, "text_opacity": -1, "bg_colour": "not a colour",
            "items": [{"text": "x", "anchor": 1e12, "offset_x": -1e9}],
            "place": {"x": 5e9, "y": -3, "w": 0, "h": 1e9}})");
    ASSERT_TRUE(clamped) << clamped.error().toStdString();
    EXPECT_DOUBLE_EQ(clamped->font_size, 1);
    EXPECT_DOUBLE_EQ(clamped->bg_opacity, 1);
    EXPECT_DOUBLE_EQ(clamped->text_opacity, 0);
    EXPECT_EQ(clamped->bg_colour, QColor(0, 0, 0));
    EXPECT_EQ(clamped->items[0].anchor, 1000);
    EXPECT_EQ(clamped->items[0].offset_x, -100000);
    EXPECT_EQ(clamped->place->x, 100000);
    EXPECT_EQ(clamped->place->w, 1);
    EXPECT_EQ(clamped->place->h, 100000);
}

TEST(OverlayDesign, MalformedLinesAreRefused) {
    const char* bad[] = {
        "",
        "not json",
        "{\"items\": [",
        "[1, 2]",
        "\"text\"",
        R"({"items": {"text": "a"}})",
        R"({"items": ["a"]})",
        R"({"items": [{"text": 5}]})",
        R"({"items": [{"text": "a", "anchor": "8"}]})",
        R"({"font_size": "big"})",
        R"({"place": [1, 2, 3, 4]})",
        R"({"place": {"x": 1, "y": 2}})",
        R"({"place": {"x": "1", "y": 2, "w": 3, "h": 4}})",
        R"({"warning": "yes"})",
    };
    for (const char* line : bad)
        EXPECT_FALSE(parse_overlay_design(line)) << line;
}

namespace {

struct Collected {
    std::vector<std::string> lines;
    int overlong = 0;
};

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
    splitter.feed("45678");
    splitter.feed("9abc\nok\n");
    splitter.feed("tail");
    splitter.finish();
    EXPECT_EQ(out.lines, (std::vector<std::string>{"abc", "def", "", "ok", "tail"}));
    EXPECT_EQ(out.overlong, 1);

    // Exactly the bound is still a line.
    Collected exact;
    auto bounded = splitter_into(exact, 4);
    bounded.feed("abcd\nabcde\n");
    bounded.finish();
    EXPECT_EQ(exact.lines, (std::vector<std::string>{"abcd"}));
    EXPECT_EQ(exact.overlong, 1);
}

namespace {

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
    pipe.close_write();

    std::unique_lock lock(m);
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
    EXPECT_FALSE(ended);
}
