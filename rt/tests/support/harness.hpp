#pragma once
// Small helpers of the asynchronous tests: running a coroutine to its end,
// and catching what a module logs.

#include "rt/src/log.hpp"
#include "rt/src/runtime.hpp"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/use_future.hpp>
#include <spdlog/sinks/ringbuffer_sink.h>

#include <algorithm>
#include <string>
#include <vector>

namespace tarnik::rt::testing {

// One runtime for the whole program, made on first use. It ends at exit
// after the blocking pool (made after it, so ended before it): a blocking
// job that is still finishing its reply to a coroutine then never outlives
// the runtime that coroutine ran on, as a runtime made and dropped per test
// could.
inline rt::Runtime& test_runtime() {
    static rt::Runtime runtime(2);
    (void)rt::blocking_pool();
    return runtime;
}

// Runs `task` on a strand of `rt` and waits for its result.
template <class T>
T run(rt::Runtime& rt, boost::asio::awaitable<T> task) {
    return boost::asio::co_spawn(rt.make_strand(), std::move(task), boost::asio::use_future).get();
}

// Records every line that the logger of `target` writes while it lives.
class LogCapture {
public:
    explicit LogCapture(std::string_view target)
        : logger_(tarnik::log::get(target)),
          sink_(std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(4096)),
          level_(logger_->level()) {
        sink_->set_pattern("%l %v");
        logger_->sinks().push_back(sink_);
        logger_->set_level(spdlog::level::trace);
    }
    ~LogCapture() {
        auto& sinks = logger_->sinks();
        sinks.erase(std::remove(sinks.begin(), sinks.end(), sink_), sinks.end());
        logger_->set_level(level_);
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // Every line recorded, as "level message".
    std::vector<std::string> lines() const { return sink_->last_formatted(); }
    // How many lines contain `text`.
    std::size_t count(std::string_view text) const {
        auto all = lines();
        return static_cast<std::size_t>(std::count_if(all.begin(), all.end(), [&](const auto& l) {
            return l.find(text) != std::string::npos;
        }));
    }

private:
    std::shared_ptr<spdlog::logger> logger_;
    std::shared_ptr<spdlog::sinks::ringbuffer_sink_mt> sink_;
    spdlog::level::level_enum level_;
};

} // namespace tarnik::rt::testing
