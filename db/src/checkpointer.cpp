#include "db/src/checkpointer.hpp"
#include "db/src/sqlite.hpp"
#include "rt/src/log.hpp"

#include <pthread.h>
#include <sqlite3.h>

#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

namespace tarnik::db {

namespace detail {

struct CheckpointerState {
    std::mutex m;
    std::condition_variable cv;
    bool wanted = false;
    bool stopping = false;
    std::thread thread;
};

} // namespace detail

namespace {

const std::shared_ptr<spdlog::logger>& checkpoint_log() {
    static const auto cached = log::get("tarnik_db::service");
    return cached;
}

// Runs on the writer's thread after each commit, with the pages the log
// now holds.
int on_commit(void* arg, sqlite3* db, const char* name, int pages) {
    auto* s = static_cast<detail::CheckpointerState*>(arg);
    if (pages >= Checkpointer::kWriterPages) {
        // The checkpoint thread is behind (or a reader keeps it from
        // finishing): this commit does one itself, as SQLite would have. It
        // finds the log busy when that thread is copying it right now.
        sqlite3_wal_checkpoint_v2(db, name, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    } else if (pages >= Checkpointer::kPages) {
        std::lock_guard lk(s->m);
        s->wanted = true;
        s->cv.notify_one();
    }
    return SQLITE_OK;
}

void run_checkpoints(Connection conn, detail::CheckpointerState& s) {
    pthread_setname_np(pthread_self(), "tarnik-db-ckpt");
    for (;;) {
        {
            std::unique_lock lk(s.m);
            s.cv.wait(lk, [&] { return s.wanted || s.stopping; });
            if (s.stopping)
                break;
            s.wanted = false;
        }
        int log_pages = 0, copied = 0;
        const int rc = sqlite3_wal_checkpoint_v2(conn.raw(), nullptr, SQLITE_CHECKPOINT_PASSIVE,
                                                 &log_pages, &copied);
        if (rc != SQLITE_OK && rc != SQLITE_BUSY && rc != SQLITE_LOCKED)
            checkpoint_log()->warn("a checkpoint of the write-ahead log failed path={} error={}",
                                   conn.path(), sqlite3_errstr(rc));
    }
    // `conn` closes here, on this thread, before stop() returns.
}

} // namespace

Checkpointer::Checkpointer(Checkpointer&& o) noexcept : writer_(o.writer_), s_(std::move(o.s_)) {
    o.writer_ = nullptr;
}

Checkpointer& Checkpointer::operator=(Checkpointer&& o) noexcept {
    if (this != &o) {
        stop();
        writer_ = o.writer_;
        s_ = std::move(o.s_);
        o.writer_ = nullptr;
    }
    return *this;
}

Checkpointer::~Checkpointer() {
    stop();
}

Checkpointer Checkpointer::start(Connection& writer) {
    Checkpointer c;
    auto opened = Connection::open(writer.path(), kOpenReadWrite | kOpenNoMutex);
    // A connection finds the log only once it has read the file: until then
    // a checkpoint on it succeeds without copying anything.
    if (opened) {
        try {
            opened->query_one<std::int64_t>("SELECT count(*) FROM sqlite_schema");
        } catch (DbException& e) {
            opened = err(std::move(e.error));
        }
    }
    if (!opened) {
        checkpoint_log()->warn("the write-ahead log is checkpointed by its writer path={} error={}",
                               writer.path(), opened.error().display());
        return c;
    }
    auto s = std::make_shared<detail::CheckpointerState>();
    try {
        s->thread = std::thread([conn = std::move(opened).value(), &state = *s]() mutable {
            run_checkpoints(std::move(conn), state);
        });
    } catch (const std::system_error& e) {
        checkpoint_log()->warn("the write-ahead log is checkpointed by its writer path={} error={}",
                               writer.path(), e.what());
        return c;
    }
    // Installing a hook replaces SQLite's automatic checkpoint.
    sqlite3_wal_hook(writer.raw(), on_commit, s.get());
    c.writer_ = &writer;
    c.s_ = std::move(s);
    return c;
}

void Checkpointer::after_command() {
    if (!s_)
        return;
    // A request that set `PRAGMA wal_autocheckpoint` (the takeover does, for
    // its one long write) replaced the hook: it is put back, and as its own
    // commits went by unseen, the log is checkpointed once now.
    if (sqlite3_wal_hook(writer_->raw(), on_commit, s_.get()) != s_.get()) {
        std::lock_guard lk(s_->m);
        s_->wanted = true;
        s_->cv.notify_one();
    }
}

void Checkpointer::stop() {
    if (!s_)
        return;
    if (writer_ && writer_->raw())
        sqlite3_wal_autocheckpoint(writer_->raw(), kPages);
    {
        std::lock_guard lk(s_->m);
        s_->stopping = true;
        s_->cv.notify_one();
    }
    s_->thread.join();
    s_.reset();
    writer_ = nullptr;
}

} // namespace tarnik::db
