#pragma once
// Buffered line reading from standard input. The request line and the
// control lines come through the same reader, so that control lines that
// arrived together with the request are kept.

#include <cstddef>
#include <functional>
#include <string>

namespace tarnik::steam_op {

class StdinReader {
public:
    explicit StdinReader(int fd) : fd_(fd) {}

    enum class Status { Line, End, Error, TimedOut };
    struct Read {
        Status status = Status::End;
        // Line: the bytes up to and including the line feed, or up to the end
        // of input, or exactly `max` bytes when no line feed came in time.
        std::string bytes;
        int error = 0; // Error: the errno
    };

    // Reads the next line, but no more than `max` bytes of it. A read
    // interrupted by a signal is retried.
    Read read_line(std::size_t max);

    // Called before each read of standard input while set: true when input
    // (or its end) is there to read, false when the wait is over, which
    // ends the line being read with TimedOut. Unset, reads wait for ever.
    void set_wait(std::function<bool()> wait_for_input) { wait_ = std::move(wait_for_input); }

    // Drops input up to and including the next line feed (or the end).
    // False on a read error.
    bool skip_line();

private:
    // Fills the buffer; 0 at the end, -1 on error (errno kept in error_), -2
    // when the wait is over.
    long fill();

    int fd_;
    std::function<bool()> wait_;
    std::string buf_;
    std::size_t pos_ = 0;
    int error_ = 0;
};

} // namespace tarnik::steam_op
