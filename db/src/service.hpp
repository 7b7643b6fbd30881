#pragma once
// The database service: one writer thread with the only read-write
// connection, and reader threads with read-only ones. Every store operation
// sends a DbCommand to one of them and awaits its one-shot reply, so the
// services' tasks never block on SQLite and writes run one at a time in the
// order they were sent.

#include "db/src/error.hpp"
#include "db/src/sqlite.hpp"
#include "rt/src/channel.hpp"
#include "rt/src/oneshot.hpp"
#include "rt/src/unique_function.hpp"

#include <boost/asio/awaitable.hpp>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <type_traits>

namespace tarnik::db {

// Run exactly once by one database thread with that thread's connection.
using DbCommand = rt::UniqueFunction<void(Connection&)>;
// An absent command is the stop signal for one thread.
using DbQueueItem = std::optional<DbCommand>;

namespace detail {

struct ServiceShared;

template <class R>
struct IsDbResult : std::false_type {};
template <class T>
struct IsDbResult<DbResult<T>> : std::true_type {};

// Runs a body, turning a thrown DbException into its error.
template <class R, class F>
R run_body(F& body, Connection& c) {
    try {
        return body(c);
    } catch (DbException& e) {
        return err(std::move(e.error));
    }
}

// BEGIN IMMEDIATE ... COMMIT, rolled back on any failure.
template <class R, class F>
R write_frame(Connection& c, F& body) {
    if (auto b = c.try_exec("BEGIN IMMEDIATE"); !b)
        return err(std::move(b).error());
    R r = run_body<R>(body, c);
    if (r.ok()) {
        if (auto cm = c.try_exec("COMMIT"); !cm)
            r = R(err(std::move(cm).error()));
    }
    if (!r.ok() && !c.autocommit())
        (void)c.try_exec("ROLLBACK");
    return r;
}

// BEGIN DEFERRED ... ROLLBACK: one consistent snapshot for the whole body.
template <class R, class F>
R read_frame(Connection& c, F& body) {
    if (auto b = c.try_exec("BEGIN DEFERRED"); !b)
        return err(std::move(b).error());
    R r = run_body<R>(body, c);
    auto rb = c.try_exec("ROLLBACK");
    if (r.ok() && !rb)
        return err(std::move(rb).error());
    return r;
}

// Queues the command; false when the service has stopped.
bool send_write(ServiceShared& s, DbCommand cmd);
bool send_read(ServiceShared& s, DbCommand cmd);

} // namespace detail

class DatabaseService {
public:
    DatabaseService() = default;

    // A write request: the body runs on the writer thread inside
    // BEGIN IMMEDIATE ... COMMIT. The body returns DbResult<T> (and may
    // throw DbException); the result is the body's, or the COMMIT's error.
    template <class F>
    boost::asio::awaitable<std::invoke_result_t<F&, Connection&>> write(F body) const {
        using R = std::invoke_result_t<F&, Connection&>;
        static_assert(detail::IsDbResult<R>::value, "a request body returns DbResult<T>");
        auto frame = [body = std::move(body)](Connection& c) mutable {
            return detail::write_frame<R>(c, body);
        };
        return send_request<R>(true, std::move(frame));
    }

    // A read request: the body runs on a reader thread inside BEGIN DEFERRED
    // and the transaction is ended with ROLLBACK.
    template <class F>
    boost::asio::awaitable<std::invoke_result_t<F&, Connection&>> read(F body) const {
        using R = std::invoke_result_t<F&, Connection&>;
        static_assert(detail::IsDbResult<R>::value, "a request body returns DbResult<T>");
        auto frame = [body = std::move(body)](Connection& c) mutable {
            return detail::read_frame<R>(c, body);
        };
        return send_request<R>(false, std::move(frame));
    }

    // A write request without a transaction frame, for the few statements
    // that cannot run inside one (VACUUM INTO).
    template <class F>
    boost::asio::awaitable<std::invoke_result_t<F&, Connection&>> write_unframed(F body) const {
        using R = std::invoke_result_t<F&, Connection&>;
        static_assert(detail::IsDbResult<R>::value, "a request body returns DbResult<T>");
        auto frame = [body = std::move(body)](Connection& c) mutable {
            return detail::run_body<R>(body, c);
        };
        return send_request<R>(true, std::move(frame));
    }

    const std::filesystem::path& path() const;
    std::size_t reader_count() const;
    explicit operator bool() const { return static_cast<bool>(s_); }

private:
    // Queues the framed body on the writer or the readers and awaits its reply.
    template <class R, class Frame>
    boost::asio::awaitable<R> send_request(bool to_writer, Frame frame) const {
        auto channel = rt::oneshot<R>();
        auto tx = std::move(channel.first);
        auto rx = std::move(channel.second);
        DbCommand cmd([frame = std::move(frame), tx = std::move(tx)](Connection& c) mutable {
            tx.send(frame(c));
        });
        const bool sent = s_ && (to_writer ? detail::send_write(*s_, std::move(cmd))
                                           : detail::send_read(*s_, std::move(cmd)));
        if (!sent)
            co_return R(err(DbError::service_stopped()));
        auto v = co_await rx.receive();
        if (!v)
            co_return R(err(DbError::service_stopped()));
        co_return std::move(*v);
    }

    friend boost::asio::awaitable<DbResult<DatabaseService>>
    open_database_service(std::filesystem::path path, std::size_t readers);
    friend boost::asio::awaitable<void> stop_database_service(DatabaseService service);
    explicit DatabaseService(std::shared_ptr<detail::ServiceShared> s) : s_(std::move(s)) {}
    std::shared_ptr<detail::ServiceShared> s_;
};

// Opens the writer (which applies the schema steps and reports dropped
// settings) and then `readers` reader connections (0 counts as 1).
boost::asio::awaitable<DbResult<DatabaseService>> open_database_service(std::filesystem::path path,
                                                                        std::size_t readers);

// Ends every thread after the requests already queued, and waits for them.
boost::asio::awaitable<void> stop_database_service(DatabaseService service);

// Waits up to `limit` for every database thread of the process to end (the
// threads of a service end once its last handle has gone and its queued
// requests are done), and joins them. False when one still runs.
bool wait_for_database_threads(std::chrono::milliseconds limit);

// 1 to 65535, or Refused "{what} {value} isn't 1 to 65535".
DbResult<std::uint16_t> validate_port(std::int64_t value, std::string_view what);

// The wall clock in milliseconds since the Unix epoch; 0 before 1970.
std::int64_t now_unix_ms();

} // namespace tarnik::db
