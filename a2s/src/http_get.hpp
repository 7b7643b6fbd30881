#pragma once
// A small HTTPS GET through libcurl, run on the blocking pool.

#include "rt/src/result.hpp"

#include <boost/asio/awaitable.hpp>

#include <atomic>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>

namespace tarnik::a2s {

struct HttpClient {
    std::string user_agent = "TarnikClient";
    // Certificates to trust instead of the system's (a private proxy, tests).
    std::optional<std::string> ca_file;
    // Bodies larger than this are refused rather than held in memory.
    std::size_t max_body = 8u << 20;
};

struct HttpResponse {
    long status = 0;
    std::string body;
};

// The transfer's failure, as text.
using HttpResult = Result<HttpResponse, std::string>;

// Blocking. `abort`, when given, ends the transfer early once it is set.
HttpResult http_get_blocking(const HttpClient& client, const std::string& url,
                             std::shared_ptr<const std::atomic<bool>> abort = nullptr);

// On the blocking pool. A caller that stops waiting (cancellation) also
// aborts the transfer.
boost::asio::awaitable<HttpResult> http_get(HttpClient client, std::string url);

// `text` percent-encoded for a query value.
std::string url_encode(const std::string& text);

} // namespace tarnik::a2s
