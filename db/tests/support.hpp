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

// Runs a coroutine to its end on a private io_context and gives its value.
template <class T>
T run(boost::asio::awaitable<T> a) {
    boost::asio::io_context io;
    std::optional<T> out;
    std::exception_ptr failure;
    boost::asio::co_spawn(io, std::move(a), [&](std::exception_ptr e, T v) {
        if (e)
            failure = e;
        else
            out.emplace(std::move(v));
    });
    io.run();
    if (failure)
        std::rethrow_exception(failure);
    return std::move(*out);
}

void run(boost::asio::awaitable<void> a);

// Opens a database service on `path` with three readers; fails the test on error.
DatabaseService open_service(const std::filesystem::path& path);

} // namespace tarnik::db::test
