/*
 * Cuts a byte stream into lines from one buffer. Each call first looks for a line feed in the
 * unread part and reads another chunk when there is none, so several lines that came in one read
 * are handed out without further waiting. Once an unfinished line outgrows the bound, its bytes
 * are thrown away as they come and just the fact is reported.
 */
#include "steam-op-client/src/line_reader.hpp"

#include <boost/asio/posix/stream_descriptor.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>

#include <optional>

namespace tarnik::steam_op_client {

namespace asio = boost::asio;

struct AsyncLineReader::Impl {
    rt::UniqueFd fd;
    std::size_t max_line;
    std::optional<asio::posix::stream_descriptor> pipe;
    std::string buf;
    std::size_t pos = 0;
    bool eof = false;

    // Reads more bytes; false at the end of input (error set on failure).
    asio::awaitable<bool> fill(std::error_code& error) {
        // The descriptor needs the awaiting coroutine's executor, so it is made at the first read
        // and not in the constructor.
        if (!pipe)
            pipe.emplace(co_await asio::this_coro::executor, fd.release());
        // Bytes already handed out or skipped go before each read, which keeps the buffer to one
        // unfinished line and one chunk.
        if (pos > 0) {
            buf.erase(0, pos);
            pos = 0;
        }
        char chunk[8192];
        boost::system::error_code ec;
        std::size_t n = co_await pipe->async_read_some(
            asio::buffer(chunk), asio::redirect_error(asio::use_awaitable, ec));
        if (ec) {
            if (ec != asio::error::eof)
                error = ec;
            // A failed read counts as the end too: a call after Error gives what is left in the
            // buffer, if anything, and then End.
            eof = true;
            co_return false;
        }
        buf.append(chunk, n);
        co_return true;
    }
};

AsyncLineReader::AsyncLineReader(rt::UniqueFd fd, std::size_t max_line)
    : impl_(std::make_unique<Impl>()) {
    impl_->fd = std::move(fd);
    impl_->max_line = max_line;
}

AsyncLineReader::~AsyncLineReader() = default;

asio::awaitable<LineRead> AsyncLineReader::next() {
    Impl& s = *impl_;
    bool skipping = false;
    for (;;) {
        std::size_t nl = s.buf.find('\n', s.pos);
        if (nl != std::string::npos) {
            LineRead r;
            if (skipping) {
                r.status = LineRead::Status::TooLong;
            } else {
                r.status = LineRead::Status::Line;
                r.bytes = s.buf.substr(s.pos, nl - s.pos);
            }
            s.pos = nl + 1;
            co_return r;
        }
        // Marking everything as consumed lets the next fill empty the buffer, so memory stays
        // bounded however long the line is.
        if (skipping) {
            s.pos = s.buf.size();
        } else if (s.buf.size() - s.pos > s.max_line) {
            skipping = true;
            s.pos = s.buf.size();
        }
        if (s.eof) {
            // With nothing left over, the default status End stands.
            LineRead r;
            if (skipping) {
                r.status = LineRead::Status::TooLong;
            } else if (s.pos < s.buf.size()) {
                r.status = LineRead::Status::Line;
                r.bytes = s.buf.substr(s.pos);
            }
            s.pos = s.buf.size();
            co_return r;
        }
        std::error_code error;
        // A plain end of input isn't returned here: the loop goes round once more with eof set, to
        // hand out a last line without a line feed.
        if (!co_await s.fill(error) && error) {
            LineRead r;
            r.status = LineRead::Status::Error;
            r.error = error;
            co_return r;
        }
    }
}

} // namespace tarnik::steam_op_client
