/*
 * Turns the bytes arriving on a descriptor into lines on a reader thread and hands them to
 * callbacks. The thread waits on the input and on an eventfd at once and feeds what it reads to a
 * splitter that lives on its own stack, so the splitter needs no lock. The end of input or an
 * error flushes the last line and then reports the end, while a stop from the destructor leaves
 * without doing either.
 */
#include "ui/shell/overlay_input.hpp"

#include <cerrno>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <system_error>

namespace tarnik::ui {

LineSplitter::LineSplitter(std::size_t max_line, LineFn on_line, OverlongFn on_overlong)
    : max_line_(max_line), on_line_(std::move(on_line)), on_overlong_(std::move(on_overlong)) {}

void LineSplitter::feed(std::string_view bytes) {
    while (!bytes.empty()) {
        const auto end = bytes.find('\n');
        const std::string_view part = bytes.substr(0, end);
        if (!skipping_) {
            // Tested before the append, so pending_ never holds more than max_line_ bytes. With a
            // bound of 8, "abcde" pending and "fghi" arriving would make 9: the line is dropped
            // and its remaining bytes are ignored up to the next line feed. A line of exactly 8
            // passes.
            if (pending_.size() + part.size() > max_line_) {
                skipping_ = true;
                pending_.clear();
                pending_.shrink_to_fit();
                if (on_overlong_)
                    on_overlong_();
            } else {
                pending_.append(part);
            }
        }
        if (end == std::string_view::npos)
            return;
        if (!skipping_)
            on_line_(std::move(pending_));
        // The move above leaves the string in an unspecified state, so it is emptied before the
        // next line starts.
        pending_.clear();
        skipping_ = false;
        bytes.remove_prefix(end + 1);
    }
}

void LineSplitter::finish() {
    if (!skipping_ && !pending_.empty())
        on_line_(std::move(pending_));
    pending_.clear();
    skipping_ = false;
}

OverlayInput::OverlayInput(int fd, std::size_t max_line, Handlers handlers)
    : fd_(fd), stop_fd_(::eventfd(0, EFD_CLOEXEC)), max_line_(max_line),
      handlers_(std::move(handlers)) {
    if (stop_fd_ < 0)
        throw std::system_error(errno, std::generic_category(), "eventfd");
    // Started last, as run() reads stop_fd_ and handlers_ at once.
    thread_ = std::thread([this] { run(); });
}

OverlayInput::~OverlayInput() {
    const std::uint64_t one = 1;
    // The reader polls this descriptor beside its input; a failed write can
    // only mean the descriptor is unusable, and then poll reports that too.
    [[maybe_unused]] auto written = ::write(stop_fd_, &one, sizeof one);
    if (thread_.joinable())
        thread_.join();
    ::close(stop_fd_);
}

void OverlayInput::run() {
    LineSplitter splitter(max_line_, handlers_.on_line, handlers_.on_overlong);
    std::array<char, 64 * 1024> buffer{};
    for (;;) {
        pollfd fds[2] = {{fd_, POLLIN, 0}, {stop_fd_, POLLIN, 0}};
        const int ready = ::poll(fds, 2, -1);
        if (ready < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        if (fds[1].revents != 0)
            return; // stopped: the window is going, nobody waits for the end
        // Any event counts, not just POLLIN: a closed pipe may report only POLLHUP, and the read
        // then returns 0 and ends the loop.
        if (fds[0].revents == 0)
            continue;
        const ssize_t n = ::read(fd_, buffer.data(), buffer.size());
        if (n < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (n <= 0)
            break;
        splitter.feed(std::string_view(buffer.data(), static_cast<std::size_t>(n)));
    }
    splitter.finish();
    if (handlers_.on_end)
        handlers_.on_end();
}

} // namespace tarnik::ui
