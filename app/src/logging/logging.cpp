/*
 * Carries log events to the day's file through a bounded queue. set_up_logging opens the file,
 * starts the LogWriter thread and installs a QueueSink and a level callback. The sink formats an
 * event and pushes the line; the writer thread appends it. LogGuard owns the writer and the filter
 * state, while the sink, the callback and the process-wide handle hold them only weakly, so they
 * don't prolong either's life. set_log_level reaches the filter through that handle.
 */
#include "app/src/logging/logging.hpp"

#include "app/src/logging/log_filter.hpp"
#include "rt/src/log.hpp"

#include <spdlog/details/log_msg.h>
#include <spdlog/pattern_formatter.h>
#include <spdlog/sinks/base_sink.h>
#include <spdlog/sinks/null_sink.h>

#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>

namespace tarnik::app {

namespace fs = std::filesystem;

namespace detail {

// The queue in front of the file and the thread that empties it.
struct LogWriter {
    static constexpr std::size_t max_queued = 128'000;

    explicit LogWriter(DailyLogFile file) : file_(std::move(file)) {
        // Started in the constructor's body, when all members are initialised, because run() uses
        // the mutex, queue and file at once.
        thread_ = std::thread([this] { run(); });
    }
    ~LogWriter() { stop(); }

    // Lines beyond the queue's bound are dropped: logging never waits for the disk.
    void push(std::string line) {
        {
            std::lock_guard lk(m_);
            if (stopping_ || queue_.size() >= max_queued)
                return;
            queue_.push_back(std::move(line));
            ++queued_;
        }
        // The writer and callers of flush() wait on the same condition variable; notify_one could
        // wake a flusher and leave the writer asleep.
        cv_.notify_all();
    }

    void flush() {
        std::unique_lock lk(m_);
        // Fixing the count here keeps later lines from prolonging the wait: with queued_ at 10 and
        // written_ at 7, it waits for 10 even if queued_ then grows to 50. A writer that has ended
        // also releases it.
        auto target = queued_;
        cv_.wait(lk, [&] { return written_ >= target || !running_; });
    }

    // Refuses new lines, then waits until run() has handled those already queued. The lock is
    // released before the join because run() needs it to finish. A later call, such as the
    // destructor's, finds the thread joined and returns.
    void stop() {
        {
            std::lock_guard lk(m_);
            if (!running_ && !thread_.joinable())
                return;
            stopping_ = true;
        }
        cv_.notify_all();
        if (thread_.joinable())
            thread_.join();
    }

private:
    void run() {
        std::unique_lock lk(m_);
        for (;;) {
            cv_.wait(lk, [&] { return !queue_.empty() || stopping_; });
            // Stopping ends the loop only once the queue is empty, so lines accepted before stop()
            // are still handed to file_.
            if (queue_.empty() && stopping_)
                break;
            // Takes the whole queue and writes it with the mutex free, so push() needn't wait for
            // the disk. clear() gives the moved-from deque a known empty state.
            auto batch = std::move(queue_);
            queue_.clear();
            lk.unlock();
            for (auto& line : batch)
                file_.write(line);
            lk.lock();
            written_ += batch.size();
            cv_.notify_all();
        }
        running_ = false;
        cv_.notify_all();
    }

    std::mutex m_;
    std::condition_variable cv_;
    std::deque<std::string> queue_;
    std::uint64_t queued_ = 0;
    std::uint64_t written_ = 0;
    bool stopping_ = false;
    bool running_ = true;
    DailyLogFile file_;
    std::thread thread_;
};

// The active filter; the process-wide handle holds it weakly.
struct FilterState {
    std::mutex m;
    LogFilter filter;
};

} // namespace detail

namespace {

// The level as five characters, right-aligned.
class LevelFlag final : public spdlog::custom_flag_formatter {
public:
    void format(const spdlog::details::log_msg& msg, const std::tm&,
                spdlog::memory_buf_t& dest) override {
        std::string_view t;
        switch (msg.level) {
        case spdlog::level::trace:
            t = "TRACE";
            break;
        case spdlog::level::debug:
            t = "DEBUG";
            break;
        case spdlog::level::info:
            t = " INFO";
            break;
        case spdlog::level::warn:
            t = " WARN";
            break;
        default:
            t = "ERROR";
            break;
        }
        dest.append(t.data(), t.data() + t.size());
    }
    std::unique_ptr<custom_flag_formatter> clone() const override {
        return std::make_unique<LevelFlag>();
    }
};

// Formats on the logging thread and hands the line to the writer.
class QueueSink final : public spdlog::sinks::base_sink<std::mutex> {
public:
    explicit QueueSink(std::weak_ptr<detail::LogWriter> w) : writer_(std::move(w)) {
        auto f = std::make_unique<spdlog::pattern_formatter>(spdlog::pattern_time_type::utc);
        // LevelFlag supplies %* and the logger's name %n, giving lines such as
        // "2025-03-07T09:05:01.000250Z  INFO tarnik: text".
        f->add_flag<LevelFlag>('*').set_pattern("%Y-%m-%dT%H:%M:%S.%fZ %* %n: %v");
        set_formatter_(std::move(f));
    }

protected:
    void sink_it_(const spdlog::details::log_msg& msg) override {
        auto w = writer_.lock();
        if (!w)
            return;
        spdlog::memory_buf_t buf;
        formatter_->format(msg, buf);
        w->push(std::string(buf.data(), buf.size()));
    }
    void flush_() override {}

private:
    std::weak_ptr<detail::LogWriter> writer_;
};

std::mutex& handle_mutex() {
    static std::mutex m;
    return m;
}
std::weak_ptr<detail::FilterState>& filter_handle() {
    static std::weak_ptr<detail::FilterState> h;
    return h;
}
// Tells logging that was never set up from logging that has ended: lock() on the weak handle gives
// null in both cases. handle_mutex guards both values.
bool& filter_handle_stored() {
    static bool stored = false;
    return stored;
}

// Call this without holding state->m: the callback locks it and would deadlock if set_levels ran
// it during the call. Once the state has gone, the callback answers off.
void apply_filter(const std::shared_ptr<detail::FilterState>& state) {
    std::weak_ptr<detail::FilterState> weak = state;
    tarnik::log::set_levels([weak](std::string_view target) {
        auto s = weak.lock();
        if (!s)
            return spdlog::level::off;
        std::lock_guard lk(s->m);
        return s->filter.level_for(target);
    });
}

void logging_off() {
    tarnik::log::set_sinks({std::make_shared<spdlog::sinks::null_sink_mt>()}, spdlog::level::off);
}

} // namespace

LogGuard::LogGuard(std::shared_ptr<detail::LogWriter> w, std::shared_ptr<detail::FilterState> f)
    : writer_(std::move(w)), filter_(std::move(f)) {}
LogGuard::LogGuard(LogGuard&&) noexcept = default;
LogGuard& LogGuard::operator=(LogGuard&& o) noexcept {
    if (this != &o) {
        // Queued lines of the old writer are written before it is replaced. The sinks stay, since
        // the incoming guard's logging may already be installed.
        if (writer_)
            writer_->stop();
        writer_ = std::move(o.writer_);
        filter_ = std::move(o.filter_);
    }
    return *this;
}
LogGuard::~LogGuard() {
    // A moved-from guard has no writer and must not switch off the logging its successor owns.
    if (!writer_)
        return;
    writer_->stop();
    logging_off();
}

void LogGuard::flush() {
    if (writer_)
        writer_->flush();
}

fs::path log_folder(const fs::path& state_folder) {
    return state_folder / "logs";
}

std::optional<LogGuard> set_up_logging(const fs::path& state_folder, WallClock clock) {
    auto folder = log_folder(state_folder);
    // A folder that can't be written (a read-only data folder, say) is named
    // as such: the program then runs without a log file.
    auto cant_write = [&](const std::string& cause) {
        std::fprintf(stderr, "the log folder %s can't be written: %s\n", folder.c_str(),
                     cause.c_str());
        logging_off();
        return std::nullopt;
    };
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec)
        return cant_write(ec.message());
    auto file = DailyLogFile::open(folder, std::move(clock));
    if (!file)
        return cant_write(std::strerror(errno));
    auto writer = std::make_shared<detail::LogWriter>(std::move(*file));
    auto state = std::make_shared<detail::FilterState>();
    state->filter = filter_from_environment(std::getenv("TARNIK_LOG"));
    {
        std::lock_guard lk(handle_mutex());
        filter_handle() = state;
        filter_handle_stored() = true;
    }
    auto sink = std::make_shared<QueueSink>(writer);
    tarnik::log::set_sinks({sink}, spdlog::level::info);
    apply_filter(state);
    return LogGuard(std::move(writer), std::move(state));
}

void set_log_level(std::string_view name) {
    // Presence alone counts: a TARNIK_LOG that was invalid, and so gave info at set-up, still
    // blocks the change.
    if (std::getenv("TARNIK_LOG") != nullptr)
        return; // the environment's filter always wins
    auto level = level_for_setting_name(name);
    std::shared_ptr<detail::FilterState> state;
    {
        std::lock_guard lk(handle_mutex());
        if (!filter_handle_stored())
            return;
        state = filter_handle().lock();
    }
    if (!state) {
        tarnik::log::get("tarnik")->warn("the log detail couldn't change: the logger has ended");
        return;
    }
    {
        std::lock_guard lk(state->m);
        state->filter = LogFilter{{LogDirective{"", level}}};
    }
    apply_filter(state);
}

} // namespace tarnik::app
