#pragma once
// Test helpers for the store: temporary folders and running coroutines.

#include "db/src/service.hpp"

#include <boost/asio/awaitable.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/io_context.hpp>

#include <exception>
#include <filesystem>
#include <optional>
#include <string>

namespace tarnik::db::test {

// A fresh folder under the system's temporary folder, removed at the end.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

// Runs a coroutine to its end on a private io_context (rethrowing what it
// threw).
void run(boost::asio::awaitable<void> a);

// Awaits `a` and keeps its value in `out`.
template <class T>
boost::asio::awaitable<void> await_into(boost::asio::awaitable<T> a, std::optional<T>& out) {
    auto value = co_await std::move(a);
    out.emplace(std::move(value));
}

// Runs a coroutine to its end on a private io_context and gives its value.
// The spawning itself is the one compiled in support.cpp: spawning each
// value type anew costs every test file hundreds of Asio's functions.
template <class T>
T run(boost::asio::awaitable<T> a) {
    std::optional<T> out;
    run(await_into(std::move(a), out));
    return std::move(*out);
}

// Opens a database service on `path` with three readers; fails the test on error.
DatabaseService open_service(const std::filesystem::path& path);

} // namespace tarnik::db::test
