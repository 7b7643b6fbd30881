/*
 * Replaces the program's log sinks with one that keeps lines in memory, so that a test can search
 * what was logged. LogCapture installs a LineSink and answers from copies of its lines. Its
 * destructor puts the earlier sinks and level back, so captures that nest must end in reverse
 * order.
 */
#pragma once
// Captures every log line of every logger while it lives, at debug level
// and below, as "<logger> <level> <message>".

#include "rt/src/log.hpp"

#include <spdlog/sinks/base_sink.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace tarnik::db::test {

class LineSink : public spdlog::sinks::base_sink<std::mutex> {
public:
    std::vector<std::string> lines() {
        // The base class holds this same mutex around sink_it_, so the copy is consistent while
        // other threads log.
        std::lock_guard lk(mutex_);
        return lines_;
    }

protected:
    void sink_it_(const spdlog::details::log_msg& msg) override {
        lines_.push_back(fmt::format(
            "{} {} {}", fmt::string_view(msg.logger_name.data(), msg.logger_name.size()),
            spdlog::level::to_string_view(msg.level),
            fmt::string_view(msg.payload.data(), msg.payload.size())));
    }
    void flush_() override {}

private:
    std::vector<std::string> lines_;
};

class LogCapture {
public:
    LogCapture()
        : sink_(std::make_shared<LineSink>()), saved_(spdlog::default_logger()->sinks()),
          saved_level_(spdlog::default_logger()->level()) {
        log::set_sinks({sink_}, spdlog::level::trace);
    }
    ~LogCapture() { log::set_sinks(saved_, saved_level_); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<std::string> lines() { return sink_->lines(); }
    // The lines of one logger at one level ("warning", "info", ...), without
    // the logger's name and the level.
    std::vector<std::string> messages(const std::string& logger, const std::string& level) {
        std::vector<std::string> out;
        // With "db" and "warning" the prefix is "db warning ", so "db warning disk full" gives
        // "disk full".
        const std::string prefix = logger + " " + level + " ";
        for (auto& l : lines())
            if (l.rfind(prefix, 0) == 0)
                out.push_back(l.substr(prefix.size()));
        return out;
    }
    bool contains(const std::string& needle) {
        auto all = lines();
        return std::any_of(all.begin(), all.end(), [&](const std::string& l) {
            return l.find(needle) != std::string::npos;
        });
    }

private:
    std::shared_ptr<LineSink> sink_;
    std::vector<spdlog::sink_ptr> saved_;
    spdlog::level::level_enum saved_level_;
};

} // namespace tarnik::db::test
