#include "db/tests/support.hpp"

#include <gtest/gtest.h>

#include <random>

namespace tarnik::db::test {

TempDir::TempDir() {
    std::random_device rd;
    for (;;) {
        auto p = std::filesystem::temp_directory_path() / ("tarnik-test-" + std::to_string(rd()));
        if (std::filesystem::create_directory(p)) {
            path_ = p;
            return;
        }
    }
}

TempDir::~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

void run(boost::asio::awaitable<void> a) {
    boost::asio::io_context io;
    std::exception_ptr failure;
    boost::asio::co_spawn(io, std::move(a), [&](std::exception_ptr e) { failure = e; });
    io.run();
    if (failure)
        std::rethrow_exception(failure);
}

DatabaseService open_service(const std::filesystem::path& path) {
    auto r = run(open_database_service(path, 3));
    if (!r)
        ADD_FAILURE() << "open_database_service: " << r.error().display();
    return r ? std::move(r).value() : DatabaseService();
}

} // namespace tarnik::db::test
