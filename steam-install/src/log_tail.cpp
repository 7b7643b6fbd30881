/*
 * Keeps the recent text of a growing log in memory and picks stamped lines out of it.
 * read_log_tail opens the path anew on each call, reads what lies past the stored offset, and
 * trims the buffer to the last client start and to a size limit. timestamped_lines copies nothing:
 * its lines are views into the text it was given, so they must not outlive that text or a change
 * to it.
 */
#include "steam-install/src/log_tail.hpp"

#include "rt/src/regular_file.hpp"
#include "rt/src/text.hpp"
#include "steam-install/src/local_time.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace tarnik::steam_install {

namespace {

// Reads `count` bytes at `offset`; fewer when the file ends sooner.
std::string read_at(int fd, std::uint64_t offset, std::uint64_t count) {
    std::string out(static_cast<std::size_t>(count), '\0');
    std::size_t have = 0;
    while (have < out.size()) {
        // A short read doesn't mean the end, so the loop goes on until the count is reached. A
        // read interrupted by a signal is retried; any other error keeps what was read so far.
        ssize_t n =
            ::pread(fd, out.data() + have, out.size() - have, static_cast<off_t>(offset + have));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        have += static_cast<std::size_t>(n);
    }
    out.resize(have);
    return out;
}

// The path stays, and clearing `started` makes the next successful open begin like a first read.
void forget(LogTail& tail) {
    tail.buffer.clear();
    tail.offset = 0;
    tail.started = false;
}

} // namespace

std::optional<std::string_view> read_log_tail(LogTail& tail) {
    auto opened = rt::open_regular_file(tail.path);
    struct stat st {};
    if (!opened || ::fstat(opened->get(), &st) != 0) {
        forget(tail);
        return std::nullopt;
    }
    const auto length = static_cast<std::uint64_t>(st.st_size);
    // A file shorter than the offset was cut or replaced, so the old position means nothing. A 10
    // MiB file is then read from 6 MiB on.
    if (length < tail.offset || !tail.started) {
        tail.offset = length > log_first_read ? length - log_first_read : 0;
        tail.buffer.clear();
        tail.started = true;
    }

    if (length > tail.offset) {
        std::string bytes = read_at(opened->get(), tail.offset, length - tail.offset);
        // An unfinished last line is read again next time.
        auto last_lf = bytes.rfind('\n');
        if (last_lf != std::string::npos) {
            // The cut is made on the raw bytes, before the UTF-8 conversion, because the offset
            // must count bytes of the file and not of the converted text.
            bytes.resize(last_lf + 1);
            std::string text = utf8_lossy(bytes);
            std::string_view add = text;
            // The first line read from the middle of the file may be cut.
            if (tail.buffer.empty() && tail.offset != 0) {
                auto lf = add.find('\n');
                add = lf == std::string_view::npos ? std::string_view() : add.substr(lf + 1);
            }
            tail.offset += bytes.size();
            tail.buffer.append(add);
        }
    }

    // Only the current session counts: drop what came before the last start.
    if (auto marker = tail.buffer.rfind(client_version_marker); marker != std::string::npos) {
        // The marker stands behind the stamp in its line, so the cut goes back to the line's start
        // to keep the stamp.
        auto line_start = tail.buffer.rfind('\n', marker);
        auto from = line_start == std::string::npos ? 0 : line_start + 1;
        if (from > 0)
            tail.buffer.erase(0, from);
    }

    if (tail.buffer.size() > log_kept_text) {
        const auto cut = tail.buffer.size() - log_kept_text;
        // Cutting after the next newline keeps whole lines only, so slightly less than the limit
        // remains.
        auto lf = tail.buffer.find('\n', cut);
        if (lf == std::string::npos)
            tail.buffer.clear();
        else
            tail.buffer.erase(0, lf + 1);
    }
    // The view points into the tail's buffer and is valid only until the next call changes it.
    return std::string_view(tail.buffer);
}

std::vector<TimedLine> timestamped_lines(std::string_view text, std::int64_t start) {
    // Begin at the last line holding the client start marker.
    if (auto marker = text.rfind(client_version_marker); marker != std::string_view::npos) {
        auto lf = text.rfind('\n', marker);
        text = lf == std::string_view::npos ? text : text.substr(lf + 1);
    }
    std::vector<TimedLine> out;
    while (!text.empty()) {
        auto end = text.find('\n');
        auto line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        auto time = log_line_time(line);
        // Stamps have whole seconds: with a start at 10:00:05.700, a line written just after it is
        // stamped 700 ms earlier and must still pass.
        if (time && *time >= start - 2000)
            out.push_back({*time, line});
    }
    return out;
}

} // namespace tarnik::steam_install
