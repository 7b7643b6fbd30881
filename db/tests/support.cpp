#include "db/tests/support.hpp"

#include <gtest/gtest.h>
#include <openssl/crypto.h>

#include <random>

namespace tarnik::db::test {

namespace {

// The keyring's session crypto is OpenSSL's, run on the blocking pool. Set
// up there first, OpenSSL's clean-up at exit would come before the pool's
// threads end and free their error state; set up here, on the main thread
// before the pool exists, it comes after.
const bool openssl_before_the_pool = OPENSSL_init_crypto(OPENSSL_INIT_LOAD_CONFIG, nullptr) == 1;

} // namespace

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
