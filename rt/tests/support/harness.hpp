#pragma once
// Small helpers of the asynchronous tests: running a coroutine to its end,
// and catching what a module logs.

#include "rt/src/log.hpp"
#include "rt/src/runtime.hpp"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/use_future.hpp>
#include <spdlog/sinks/base_sink.h>
#include <spdlog/sinks/ringbuffer_sink.h>

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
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

namespace detail {

// The one sink a logger's captures are reached through, put in the first
// time a capture of that logger is made and never taken out. A task on
// another thread may log while a test's capture ends; taking a sink out of
// the logger's list then moved the list under that call, which read freed
// memory. The captures come and go here instead, under the sink's own lock,
// which every log call through it holds.
class CaptureSink final : public spdlog::sinks::base_sink<std::mutex> {
public:
    void add(std::shared_ptr<spdlog::sinks::ringbuffer_sink_mt> capture) {
        std::lock_guard<std::mutex> lock(mutex_);
        captures_.push_back(std::move(capture));
    }
    void remove(const std::shared_ptr<spdlog::sinks::ringbuffer_sink_mt>& capture) {
        std::lock_guard<std::mutex> lock(mutex_);
        captures_.erase(std::remove(captures_.begin(), captures_.end(), capture), captures_.end());
    }

protected:
    void sink_it_(const spdlog::details::log_msg& msg) override {
        for (const auto& capture : captures_)
            capture->log(msg);
    }
    void flush_() override {}

private:
    std::vector<std::shared_ptr<spdlog::sinks::ringbuffer_sink_mt>> captures_;
};

inline std::shared_ptr<CaptureSink> capture_sink_of(const std::shared_ptr<spdlog::logger>& logger) {
    static std::mutex mutex;
    static std::map<spdlog::logger*, std::shared_ptr<CaptureSink>> sinks;
    std::lock_guard<std::mutex> lock(mutex);
    auto& sink = sinks[logger.get()];
    if (!sink) {
        sink = std::make_shared<CaptureSink>();
        logger->sinks().push_back(sink);
    }
    return sink;
}

} // namespace detail

// Records every line that the logger of `target` writes while it lives.
class LogCapture {
public:
    explicit LogCapture(std::string_view target)
        : logger_(tarnik::log::get(target)), hub_(detail::capture_sink_of(logger_)),
          sink_(std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(4096)),
          level_(logger_->level()) {
        sink_->set_pattern("%l %v");
        hub_->add(sink_);
        logger_->set_level(spdlog::level::trace);
    }
    ~LogCapture() {
        hub_->remove(sink_);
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
    std::shared_ptr<detail::CaptureSink> hub_;
    std::shared_ptr<spdlog::sinks::ringbuffer_sink_mt> sink_;
    spdlog::level::level_enum level_;
};

} // namespace tarnik::rt::testing
