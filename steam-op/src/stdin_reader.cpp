/*
 * Splits a file descriptor's bytes into lines of bounded length. Bytes wait in `buf_` from `pos_`
 * on; read_line and skip_line consume them and call fill when they run out, so what one call
 * leaves over serves the next.
 */
#include "steam-op/src/stdin_reader.hpp"

#include <cerrno>
#include <unistd.h>

namespace tarnik::steam_op {

namespace {
constexpr std::size_t buffer_size = 8192;
}

long StdinReader::fill() {
    // Space is reclaimed just when everything has been consumed, so unread bytes keep their place.
    if (pos_ == buf_.size()) {
        buf_.clear();
        pos_ = 0;
    }
    if (wait_ && !wait_())
        return -2;
    char chunk[buffer_size];
    for (;;) {
        ssize_t n = ::read(fd_, chunk, sizeof chunk);
        // The retry goes straight back to the read without calling `wait_` again.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            error_ = errno;
            return -1;
        }
        buf_.append(chunk, static_cast<std::size_t>(n));
        return n;
    }
}

StdinReader::Read StdinReader::read_line(std::size_t max) {
    Read r;
    for (;;) {
        std::size_t avail = buf_.size() - pos_;
        std::size_t room = max - r.bytes.size();
        std::size_t nl = buf_.find('\n', pos_);
        // The line feed has to fit too: with room for 10 bytes, one at offset 9 ends the line, one
        // at offset 10 leaves it cut.
        if (nl != std::string::npos && nl - pos_ < room) {
            r.bytes.append(buf_, pos_, nl - pos_ + 1);
            pos_ = nl + 1;
            r.status = Status::Line;
            return r;
        }
        std::size_t take = avail < room ? avail : room;
        r.bytes.append(buf_, pos_, take);
        pos_ += take;
        if (r.bytes.size() >= max) {
            r.status = Status::Line;
            return r;
        }
        long n = fill();
        // Bytes gathered so far have left the buffer and are handed over in `r.bytes`.
        if (n == -2) {
            r.status = Status::TimedOut;
            return r;
        }
        if (n < 0) {
            r.status = Status::Error;
            r.error = error_;
            return r;
        }
        if (n == 0) {
            // An unfinished last line is still delivered; the next call finds nothing and reports
            // End.
            r.status = r.bytes.empty() ? Status::End : Status::Line;
            return r;
        }
    }
}

bool StdinReader::skip_line() {
    for (;;) {
        std::size_t nl = buf_.find('\n', pos_);
        if (nl != std::string::npos) {
            pos_ = nl + 1;
            return true;
        }
        pos_ = buf_.size();
        long n = fill();
        // Also false when the wait is over, as fill then gives -2.
        if (n < 0)
            return false;
        if (n == 0)
            return true;
    }
}

} // namespace tarnik::steam_op
