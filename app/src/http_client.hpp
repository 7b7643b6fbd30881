#pragma once
// The HTTP client (libcurl): HTTPS with certificate checks, gzip, redirects
// and the proxies named by the environment. Requests block, so the
// coroutine form runs them on the blocking pool.
//
// Nothing here depends on the rest of the program: the server queries, the
// Workshop client and the Discover client can share it.

#include "rt/src/result.hpp"

#include <boost/asio/awaitable.hpp>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace tarnik::app {

struct HttpClientConfig {
    std::chrono::milliseconds timeout = std::chrono::seconds(30); // per request
    std::string user_agent;
    // Certificates to trust instead of the system's (a test's own CA).
    std::optional<std::filesystem::path> ca_file;
    long max_redirects = 10;
};

struct HttpResponse {
    long status = 0;
    std::string body; // empty when the status wasn't 2xx: the body isn't read then
};

class HttpClient {
public:
    // The client, or the HTTP library's error as text.
    static Result<HttpClient, std::string> build(HttpClientConfig config);

    // One GET. A transport failure is an error text; any HTTP status is a
    // response. The body of a reply outside 200-299 is not read.
    Result<HttpResponse, std::string> get_blocking(const std::string& url) const;

    // The same on the blocking pool.
    boost::asio::awaitable<Result<HttpResponse, std::string>> get(std::string url) const;

    const HttpClientConfig& config() const { return *config_; }

private:
    explicit HttpClient(std::shared_ptr<const HttpClientConfig> c) : config_(std::move(c)) {}
    std::shared_ptr<const HttpClientConfig> config_;
};

} // namespace tarnik::app
