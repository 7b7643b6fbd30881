#pragma once
// The program's one HTTP client (libcurl): HTTPS with certificate checks,
// gzip, redirects and the proxies named by the environment, a time limit
// per request and a cap on the body held in memory. Requests block, so the
// coroutine forms run them on the blocking pool, where a cancellation ends
// the wait at once and aborts the transfer.
//
// Every web client shares it: Steam's server list, the Workshop's Web API
// and the Discover service. Where each service lives is its own setting.

#include "rt/src/cancel.hpp"
#include "rt/src/result.hpp"

#include <boost/asio/awaitable.hpp>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

namespace tarnik::net {

struct HttpConfig {
    std::string user_agent = "TarnikClient";
    // The whole request, connection to the last byte; 0 for none. A
    // request may set its own (HttpRequest::timeout).
    std::chrono::milliseconds timeout = std::chrono::seconds(30);
    // Once connected, a transfer that moves less than a byte a second over
    // this long fails ("too slow"); 0 for no such limit. A large download's
    // limit, beside a whole-request time that follows its size: a steady
    // trickle never stalls.
    std::chrono::seconds stall{0};
    // Certificates to trust instead of the system's (a private proxy, tests).
    std::optional<std::filesystem::path> ca_file;
    // A reply body larger than this, once decompressed, fails the request
    // rather than being held in memory.
    std::size_t max_body = 8u << 20;
    long max_redirects = 5;
};

struct HttpResponse {
    long status = 0;
    // A status from 200 to 299: the whole body. Any other: nothing from get()
    // and post_form(), where the status says it all; send() keeps the start
    // of a refusal (max_refusal_body), whose text may say why.
    std::string body;
};

// The most of a refusal's body that send() keeps; the rest is never read.
inline constexpr std::size_t max_refusal_body = 64u << 10;

enum class HttpMethod { Get, Post, Put, Delete };

// What a sink makes of a piece of a body: taken, or refused, which ends
// the transfer at once. A sink whose own write failed refuses with that
// failure's cause, which the request's error carries on (HttpError::cause),
// so that its caller can tell, say, a full disk from another failure.
struct SinkAnswer {
    bool taken = true;
    std::error_code cause;

    // Not explicit: a sink with no cause to give answers true or false.
    SinkAnswer(bool taken) : taken(taken) {}
    static SinkAnswer refused(std::error_code cause) {
        SinkAnswer a(false);
        a.cause = cause;
        return a;
    }
};

// One request of any method, for a web service that speaks more than forms.
// It never follows a redirect: a 3xx comes back as the answer, so a header
// meant for one host never reaches another.
struct HttpRequest {
    HttpMethod method = HttpMethod::Get;
    std::string url;
    // Sent as they are, in order ("Content-Type", "application/json"). A
    // name or value holding a line break or other control fails the request
    // before anything is sent.
    std::vector<std::pair<std::string, std::string>> headers;
    // The body of a POST, PUT or DELETE; none sends an empty one.
    std::optional<std::string> body;
    // The largest successful body held in memory, decompressed; the
    // client's max_body when none.
    std::optional<std::size_t> max_body;
    // The whole request's time limit, in place of the client's; 0 for none.
    // A caller that knows how large the answer should be sets one that
    // follows that size, so a transfer that trickles in still ends.
    std::optional<std::chrono::milliseconds> timeout;
    // When given, a successful body goes here piece by piece, as it comes,
    // instead of into the response (a download to a file); still capped by
    // max_body. A refusal ends the transfer at once with a Sink error.
    std::function<SinkAnswer(std::string_view)> sink;
};

struct HttpError {
    enum class Kind {
        Transport, // connecting, TLS, the stall limit, reading the body
        Cancelled, // the caller stopped waiting
        TimeLimit, // the whole request's time limit passed
        Sink,      // the request's sink refused a piece of the body
    };
    Kind kind = Kind::Transport;
    std::string text;
    // A Sink error's cause, as its sink gave it; none otherwise.
    std::error_code cause = {};

    static HttpError transport(std::string text) { return {Kind::Transport, std::move(text)}; }
    static HttpError cancelled() { return {Kind::Cancelled, "the request was cancelled"}; }
    static HttpError time_limit(std::chrono::milliseconds limit);
    static HttpError sink_refused(std::error_code cause);
    const std::string& display() const { return text; }
    bool operator==(const HttpError&) const = default;
};

using HttpResult = Result<HttpResponse, HttpError>;

// A form's fields in the order they are sent.
using FormFields = std::vector<std::pair<std::string, std::string>>;

class HttpClient {
public:
    // A client with these settings, unchecked (see build).
    explicit HttpClient(HttpConfig config = {});

    // The client, or why it can't work: curl doesn't start, or the
    // certificate file isn't there.
    static Result<HttpClient, std::string> build(HttpConfig config);

    const HttpConfig& config() const { return *config_; }

    // Blocking. `abort`, when given, ends the transfer soon after it is set.
    HttpResult get_blocking(const std::string& url, const std::atomic<bool>* abort = nullptr) const;
    // A POST of the fields as an application/x-www-form-urlencoded body.
    HttpResult post_form_blocking(const std::string& url, const FormFields& form,
                                  const std::atomic<bool>* abort = nullptr) const;

    // One request of any method (see HttpRequest).
    HttpResult send_blocking(const HttpRequest& request,
                             const std::atomic<bool>* abort = nullptr) const;

    // The same on the blocking pool. Cancelling `cancel`, or the waiting
    // coroutine's own cancellation (a `||` that another branch won), ends the
    // wait at once and aborts the transfer.
    boost::asio::awaitable<HttpResult> get(std::string url,
                                           rt::CancelToken cancel = rt::CancelToken()) const;
    boost::asio::awaitable<HttpResult> post_form(std::string url, FormFields form,
                                                 rt::CancelToken cancel = rt::CancelToken()) const;
    boost::asio::awaitable<HttpResult> send(HttpRequest request,
                                            rt::CancelToken cancel = rt::CancelToken()) const;

private:
    std::shared_ptr<const HttpConfig> config_;
};

// `text` percent-encoded for a query or form value (RFC 3986 unreserved
// characters stay).
std::string url_encode(std::string_view text);

// "a=1&b=2", each name and value encoded.
std::string form_encode(const FormFields& form);

// A service's base URL (its setting) and a path starting with "/", with
// one slash between them however the base ends.
std::string join_url(std::string_view base, std::string_view path);

} // namespace tarnik::net
