/*
 * Sends the program's log output into a string that a test can search while the object lives. The
 * constructor replaces the log's sinks and lets every level through; the destructor removes them
 * and turns logging off, and doesn't bring back what was set before.
 */
#pragma once
// Captures every log line while it lives, for tests that check what was logged.

#include "rt/src/log.hpp"

#include <spdlog/sinks/ostream_sink.h>
#include <spdlog/spdlog.h>

#include <sstream>
#include <string>

namespace tarnik::app::test {

class LogCapture {
public:
    LogCapture() {
        auto sink = std::make_shared<spdlog::sinks::ostream_sink_mt>(out_);
        // Gives lines such as "warning tarnik::list: text", with no time, so tests can match them
        // exactly.
        sink->set_pattern("%l %n: %v");
        tarnik::log::set_sinks({sink}, spdlog::level::trace);
    }
    // The sink writes to out_ by reference, so it must be taken out of the log before out_ is
    // destroyed.
    ~LogCapture() { tarnik::log::set_sinks({}, spdlog::level::off); }
    std::string text() const { return out_.str(); }
    bool has(const std::string& piece) const { return text().find(piece) != std::string::npos; }
    std::size_t count(const std::string& piece) const {
        std::size_t n = 0;
        auto t = text();
        // The search goes on one character after each hit, so overlapping hits count: "aa" is
        // found twice in "aaa".
        for (auto pos = t.find(piece); pos != std::string::npos; pos = t.find(piece, pos + 1))
            ++n;
        return n;
    }

private:
    std::ostringstream out_;
};

} // namespace tarnik::app::test
