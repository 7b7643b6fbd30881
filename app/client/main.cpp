// tarnik-client's entry: opens the data folder and its database.
//
// The full start-up (command line, single instance, window and services)
// grows here; for now the program opens DIR/client.db through the database
// service, brings its schema up to date and ends.

#include "db/src/service.hpp"
#include "rt/src/log.hpp"
#include "rt/src/runtime.hpp"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/use_future.hpp>
#include <spdlog/sinks/stdout_sinks.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

struct Options {
    std::filesystem::path data;
};

bool parse(int argc, char** argv, Options& out) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--data") == 0) {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "--data needs a folder\n");
                return false;
            }
            out.data = argv[++i];
        }
    }
    if (out.data.empty()) {
        const char* home = std::getenv("HOME");
        if (!home || home[0] != '/') {
            std::fprintf(stderr,
                         "the data folder isn't known: HOME is not set to an absolute path\n");
            return false;
        }
        out.data = std::filesystem::path(home) / ".local/share/tarnik";
    }
    return true;
}

boost::asio::awaitable<int> open_and_close(std::filesystem::path data) {
    auto log = tarnik::log::get("tarnik");
    auto opened = co_await tarnik::db::open_database_service(data / "client.db", 3);
    if (!opened) {
        auto text = "Tarnik's database couldn't be opened: " + opened.error().display();
        log->error("{}", text);
        std::fprintf(stderr, "%s\n", text.c_str());
        co_return 1;
    }
    co_await tarnik::db::stop_database_service(std::move(opened).value());
    co_return 0;
}

} // namespace

int main(int argc, char** argv) {
    Options opts;
    if (!parse(argc, argv, opts))
        return 1;
    std::error_code ec;
    std::filesystem::create_directories(opts.data, ec);
    if (ec) {
        std::fprintf(stderr, "creating the data folder (%s): %s\n", opts.data.c_str(),
                     ec.message().c_str());
        return 1;
    }
    tarnik::log::set_sinks({std::make_shared<spdlog::sinks::stderr_sink_mt>()},
                           spdlog::level::info);
    tarnik::log::get("tarnik")->info("Tarnik Client 4.0 starting data={}", opts.data.string());

    tarnik::rt::Runtime runtime(4);
    auto done = boost::asio::co_spawn(runtime.executor(), open_and_close(opts.data),
                                      boost::asio::use_future);
    int status = done.get();
    runtime.shutdown(std::chrono::seconds(2));
    return status;
}
