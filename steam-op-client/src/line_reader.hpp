#pragma once
// Reads a pipe line by line without blocking a thread, with a bound on a
// line's length so that a misbehaving helper cannot make us hold any amount.

#include "rt/src/unique_fd.hpp"

#include <boost/asio/awaitable.hpp>

#include <memory>
#include <string>
#include <system_error>

namespace tarnik::steam_op_client {

struct LineRead {
    enum class Status {
        Line,    // `bytes` is the line, line feed removed
        TooLong, // a line over the bound; it was skipped
        End,
        Error,
    };
    Status status = Status::End;
    std::string bytes;
    std::error_code error;
};

class AsyncLineReader {
public:
    // Takes the descriptor over; I/O runs on the awaiting coroutine's executor.
    AsyncLineReader(rt::UniqueFd fd, std::size_t max_line);
    ~AsyncLineReader();
    AsyncLineReader(const AsyncLineReader&) = delete;
    AsyncLineReader& operator=(const AsyncLineReader&) = delete;

    // The next line. A last line without a line feed is still a line.
    boost::asio::awaitable<LineRead> next();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace tarnik::steam_op_client
