#include "db/src/service.hpp"
#include "db/src/checkpointer.hpp"
#include "db/src/dropped_settings.hpp"
#include "db/src/schema.hpp"
#include "rt/src/log.hpp"

#include <fmt/format.h>
#include <pthread.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace tarnik::db {

namespace detail {

struct ReaderQueue {
    std::mutex mutex;
    rt::Receiver<DbQueueItem> rx;
};

struct ServiceShared {
    rt::Sender<DbQueueItem> writer_commands;
    rt::Sender<DbQueueItem> reader_commands;
    std::filesystem::path path;
    std::size_t reader_count = 1;
    std::mutex stopped_mutex;
    std::vector<rt::OneshotReceiver<Unit>> stopped;
};

bool send_write(ServiceShared& s, DbCommand cmd) {
    return s.writer_commands.send(DbQueueItem(std::move(cmd)));
}

bool send_read(ServiceShared& s, DbCommand cmd) {
    return s.reader_commands.send(DbQueueItem(std::move(cmd)));
}

} // namespace detail

namespace {

const std::shared_ptr<spdlog::logger>& service_log() {
    static const auto cached = log::get("tarnik_db::service");
    return cached;
}

// The name the system shows for this thread (top -H, a core dump): Linux
// keeps 15 bytes of it, so the threads go by short names there, while the
// log and the errors name them in full.
void name_this_thread(const std::string& name) {
    pthread_setname_np(pthread_self(), name.substr(0, 15).c_str());
}

// Runs one command. A command that ends abnormally (anything but a reply)
// is a defect: its reply closes (the asker gets ServiceStopped) and this
// thread stops serving, as the connection's state can no longer be trusted.
bool run_command(DbCommand& cmd, Connection& conn, const std::string& thread) {
    try {
        cmd(conn);
        return true;
    } catch (const std::exception& e) {
        service_log()->error("a database request ended abnormally; {} stops thread={} error={}",
                             thread, thread, e.what());
    } catch (...) {
        service_log()->error("a database request ended abnormally; {} stops thread={}", thread,
                             thread);
    }
    return false;
}

// Every database thread, so that the program can wait for them all to end
// before its static data (the schema steps among it) is destroyed.
struct DbThreads {
    std::mutex m;
    std::condition_variable cv;
    struct Entry {
        std::thread thread;
        bool ended = false;
    };
    std::map<std::uint64_t, Entry> threads;
    std::uint64_t next = 0;
};

DbThreads& db_threads() {
    // Never destroyed: a thread still running at exit must find it.
    static auto* threads = new DbThreads;
    return *threads;
}

// Starts `fn` on a registered thread; throws std::system_error as
// std::thread does.
template <class F>
void start_db_thread(F fn) {
    auto& all = db_threads();
    std::lock_guard lk(all.m);
    // Threads that have ended are joined here, so that a long-running
    // process that opens many stores doesn't keep them.
    for (auto it = all.threads.begin(); it != all.threads.end();) {
        if (it->second.ended) {
            it->second.thread.join();
            it = all.threads.erase(it);
        } else {
            ++it;
        }
    }
    const auto id = ++all.next;
    auto body = [fn = std::move(fn), id]() mutable {
        fn();
        // The last thing the thread does: everything it used is gone.
        auto& all = db_threads();
        std::lock_guard lk(all.m);
        all.threads[id].ended = true;
        all.cv.notify_all();
    };
    auto& entry = all.threads[id];
    try {
        entry.thread = std::thread(std::move(body));
    } catch (...) {
        all.threads.erase(id);
        throw;
    }
}

DbResult<Connection> open_writer_connection(const std::filesystem::path& path,
                                            const std::function<bool()>& go_on) {
    // SQLite would open a FIFO or a device as well and then wait on it for
    // ever; only a regular file (or none yet) is a database.
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
        return err(DbError::io("opening the database", path.string(), "it isn't a regular file"));
    auto opened = Connection::open(path.string(), kOpenReadWrite | kOpenCreate | kOpenNoMutex);
    if (!opened)
        return opened;
    Connection conn = std::move(opened).value();
    // A file from a newer build is refused before anything is set on it:
    // switching the journal mode would already rewrite its header.
    if (auto v = check_schema_version(conn, schema_steps()); !v)
        return err(std::move(v).error());
    try {
        auto mode = conn.query_one<std::string>("PRAGMA journal_mode = WAL");
        bool wal = mode.size() == 3 && (mode[0] | 0x20) == 'w' && (mode[1] | 0x20) == 'a' &&
                   (mode[2] | 0x20) == 'l';
        if (!wal)
            return err(DbError::refused(
                fmt::format("SQLite would not use WAL for {} (it kept {})", path.string(), mode)));
        conn.exec("PRAGMA synchronous = NORMAL");
        conn.exec("PRAGMA foreign_keys = ON");
        // What is deleted becomes zeros in the file (cells and freed pages
        // alike), whatever the library's build does by default: a setup
        // export carries the file's pages as they are, so nothing deleted
        // may linger in them.
        conn.exec("PRAGMA secure_delete = ON");
    } catch (DbException& e) {
        return err(std::move(e.error));
    }
    if (auto r = apply_schema_steps(conn, schema_steps(), go_on); !r)
        return err(std::move(r).error());
    if (auto r = report_dropped_settings(conn); !r)
        return err(std::move(r).error());
    return conn;
}

DbResult<Connection> open_reader_connection(const std::filesystem::path& path) {
    auto opened = Connection::open(path.string(), kOpenReadOnly | kOpenNoMutex);
    if (!opened)
        return opened;
    opened->set_busy_timeout(2000);
    return opened;
}

struct WriterStart {
    rt::Receiver<DbQueueItem> rx;
    std::filesystem::path path;
    rt::OneshotSender<DbResult<Unit>> ready;
    rt::OneshotSender<Unit> stopped;
};

void run_db_writer_thread(WriterStart start) {
    const std::string name = "tarnik-db-writer";
    name_this_thread("tarnik-db-wr");
    // The one who asked for the open may have gone (the program is ending):
    // the schema steps then stop after the current one.
    auto asker_waits = [&start] { return !start.ready.is_closed(); };
    auto opened = open_writer_connection(start.path, asker_waits);
    if (!opened) {
        start.ready.send(err(std::move(opened).error()));
        return; // `stopped` goes without a value
    }
    start.ready.send(Unit{});
    Connection conn = std::move(opened).value();
    Checkpointer checkpointer = Checkpointer::start(conn);
    for (;;) {
        auto item = start.rx.receive_blocking();
        if (!item || !*item)
            break;
        DbCommand cmd = std::move(**item);
        if (!run_command(cmd, conn, name))
            break;
        checkpointer.after_command();
    }
    // Closing the queue before the connection: requests queued behind a stop
    // signal are destroyed now, so their askers hear ServiceStopped at once.
    start.rx.close();
    checkpointer.stop();
    conn = Connection();
    start.stopped.send(Unit{});
}

void run_db_reader_thread(std::string name, std::size_t index, Connection conn,
                          std::shared_ptr<detail::ReaderQueue> queue,
                          rt::OneshotSender<Unit> stopped) {
    name_this_thread(fmt::format("tarnik-db-rd-{}", index));
    for (;;) {
        DbQueueItem item;
        {
            std::lock_guard lk(queue->mutex);
            auto got = queue->rx.receive_blocking();
            if (!got || !*got)
                break;
            item = std::move(*got);
        }
        if (!run_command(*item, conn, name))
            break;
    }
    conn = Connection();
    queue.reset();
    stopped.send(Unit{});
}

DbError thread_start_error(const std::string& name, const std::system_error& e) {
    return DbError::io(fmt::format("starting the thread {}", name), "", e.code().message());
}

} // namespace

const std::filesystem::path& DatabaseService::path() const {
    return s_->path;
}
std::size_t DatabaseService::reader_count() const {
    return s_->reader_count;
}

boost::asio::awaitable<DbResult<DatabaseService>> open_database_service(std::filesystem::path path,
                                                                        std::size_t readers) {
    if (readers == 0)
        readers = 1;
    auto [writer_tx, writer_rx] = rt::channel<DbQueueItem>();
    auto [ready_tx, ready_rx] = rt::oneshot<DbResult<Unit>>();
    auto [wstop_tx, wstop_rx] = rt::oneshot<Unit>();

    try {
        WriterStart start{std::move(writer_rx), path, std::move(ready_tx), std::move(wstop_tx)};
        start_db_thread(
            [start = std::move(start)]() mutable { run_db_writer_thread(std::move(start)); });
    } catch (const std::system_error& e) {
        co_return err(thread_start_error("tarnik-db-writer", e));
    }

    auto ready = co_await ready_rx.receive();
    if (!ready)
        co_return err(DbError::service_stopped());
    if (!ready->ok())
        co_return err(std::move(*ready).error());

    auto shared = std::make_shared<detail::ServiceShared>();
    shared->writer_commands = std::move(writer_tx);
    shared->path = path;
    shared->reader_count = readers;
    shared->stopped.push_back(std::move(wstop_rx));

    auto [reader_tx, reader_rx] = rt::channel<DbQueueItem>();
    auto queue = std::make_shared<detail::ReaderQueue>();
    queue->rx = std::move(reader_rx);
    shared->reader_commands = std::move(reader_tx);

    for (std::size_t i = 0; i < readers; ++i) {
        auto conn = open_reader_connection(path);
        if (!conn)
            co_return err(std::move(conn).error()); // `shared` and `queue` go: threads end
        auto [stop_tx, stop_rx] = rt::oneshot<Unit>();
        std::string name = fmt::format("tarnik-db-reader-{}", i);
        try {
            start_db_thread([name, i, conn = std::move(conn).value(), queue,
                             stop_tx = std::move(stop_tx)]() mutable {
                run_db_reader_thread(std::move(name), i, std::move(conn), std::move(queue),
                                     std::move(stop_tx));
            });
        } catch (const std::system_error& e) {
            co_return err(thread_start_error(name, e));
        }
        shared->stopped.push_back(std::move(stop_rx));
    }

    service_log()->info("database service started path={} readers={}", path.string(), readers);
    co_return DatabaseService(std::move(shared));
}

boost::asio::awaitable<void> stop_database_service(DatabaseService service) {
    if (!service.s_)
        co_return; // an empty handle has no threads to stop
    auto& s = *service.s_;
    s.writer_commands.send(DbQueueItem());
    for (std::size_t i = 0; i < s.reader_count; ++i)
        s.reader_commands.send(DbQueueItem());
    std::vector<rt::OneshotReceiver<Unit>> stopped;
    {
        std::lock_guard lk(s.stopped_mutex);
        stopped.swap(s.stopped);
    }
    for (auto& r : stopped)
        (void)co_await r.receive();
    service_log()->info("database service stopped path={}", s.path.string());
}

bool wait_for_database_threads(std::chrono::milliseconds limit) {
    auto& all = db_threads();
    std::unique_lock lk(all.m);
    const bool ended = all.cv.wait_for(lk, limit, [&] {
        return std::all_of(all.threads.begin(), all.threads.end(),
                           [](const auto& t) { return t.second.ended; });
    });
    if (!ended)
        return false;
    for (auto& [id, t] : all.threads)
        t.thread.join();
    all.threads.clear();
    return true;
}

DbResult<std::uint16_t> validate_port(std::int64_t value, std::string_view what) {
    if (value < 1 || value > 65535)
        return err(DbError::refused(fmt::format("{} {} isn't 1 to 65535", what, value)));
    return static_cast<std::uint16_t>(value);
}

std::int64_t now_unix_ms() {
    using namespace std::chrono;
    auto since = system_clock::now().time_since_epoch();
    if (since.count() < 0)
        return 0;
    // Nanosecond clocks overflow int64 milliseconds only far beyond 2^63 ms,
    // but the clamp keeps the promise for any clock.
    auto ms = duration_cast<milliseconds>(since).count();
    if (ms < 0)
        return INT64_MAX;
    return ms;
}

} // namespace tarnik::db
