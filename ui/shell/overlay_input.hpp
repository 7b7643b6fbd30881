#pragma once
// The overlay child's input: lines read from a file descriptor (standard
// input) on a thread of their own, so that the interface thread never waits
// for the parent. A line longer than the bound is skipped whole, so a runaway
// writer cannot make the child hold unbounded memory.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <thread>

namespace tarnik::ui {

// Cuts a byte stream into lines (without their line feed). Lines longer than
// `max_line` bytes are dropped, and reported once each by their length so
// far.
class LineSplitter {
public:
    using LineFn = std::function<void(std::string line)>;
    using OverlongFn = std::function<void()>;

    LineSplitter(std::size_t max_line, LineFn on_line, OverlongFn on_overlong);

    void feed(std::string_view bytes);
    // The end of input: a last line without a line feed still counts.
    void finish();

private:
    std::size_t max_line_;
    LineFn on_line_;
    OverlongFn on_overlong_;
    std::string pending_;
    bool skipping_ = false;
};

// Reads `fd` until its end or a read error, handing each line to `on_line`
// and then calling `on_end`, all on the reader's own thread. The destructor
// stops the reader (even while it waits for input) and joins it; `fd` stays
// open.
class OverlayInput {
public:
    struct Handlers {
        LineSplitter::LineFn on_line;
        LineSplitter::OverlongFn on_overlong;
        std::function<void()> on_end;
    };

    OverlayInput(int fd, std::size_t max_line, Handlers handlers);
    OverlayInput(const OverlayInput&) = delete;
    OverlayInput& operator=(const OverlayInput&) = delete;
    ~OverlayInput();

private:
    void run();

    int fd_;
    int stop_fd_;
    std::size_t max_line_;
    Handlers handlers_;
    std::thread thread_;
};

// The bound on one design line.
inline constexpr std::size_t overlay_max_line = std::size_t{1} << 20;

} // namespace tarnik::ui
