#pragma once
// A web service's stand-in for tests and benchmarks: an HTTPS server on
// loopback with a certificate authority made when it starts. It answers
// GET, POST, PUT and DELETE on any path with what the test's function
// gives, records every request (method, path, query or form fields in
// order, body, headers, arrival time), and can answer with any status, any
// bytes, or nothing at all until it is released.

#include "net/src/http_client.hpp"

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace httplib {
class SSLServer;
}

namespace tarnik::net::testing {

// A certificate authority and a server certificate for 127.0.0.1 and
// localhost, written as PEM files into a fresh temporary folder.
struct TestCertificates {
    std::filesystem::path folder;
    std::filesystem::path ca_file;
    std::filesystem::path cert_file;
    std::filesystem::path key_file;

    TestCertificates();
    ~TestCertificates();
    TestCertificates(const TestCertificates&) = delete;
    TestCertificates& operator=(const TestCertificates&) = delete;
};

using Fields = std::vector<std::pair<std::string, std::string>>;

struct WebRequest {
    std::string method;   // "GET", "POST", "PUT" or "DELETE"
    std::string path;     // decoded
    std::string raw_path; // as sent, escapes and all
    Fields query;         // the URL's query, in order
    Fields form;          // a form body's fields, in order
    std::string body;
    std::multimap<std::string, std::string> headers;
    std::chrono::steady_clock::time_point at;

    // The first query or form field of that name; empty when there is none.
    std::string field(const std::string& name) const;
    std::string header(const std::string& name) const;
};

struct WebReply {
    int status = 200;
    std::string body;
    std::string content_type = "application/json";
    std::vector<std::pair<std::string, std::string>> headers;
    // Holds the request unanswered until release() or the stand-in's end.
    bool hang = false;
    // Sends the body a byte at a time, this long apart, until release() or
    // the stand-in's end: a transfer slow enough to take for ever that
    // never quite stalls. 0 sends it at once.
    std::chrono::milliseconds trickle{0};

    WebReply(int status = 200, std::string body = {}) : status(status), body(std::move(body)) {}

    static WebReply ok(std::string body) { return {200, std::move(body)}; }
    static WebReply status_only(int status) { return {status, {}}; }
    static WebReply nothing() {
        WebReply r;
        r.hang = true;
        return r;
    }
    static WebReply trickling(std::string body, std::chrono::milliseconds every) {
        WebReply r{200, std::move(body)};
        r.trickle = every;
        return r;
    }
};

class WebStandIn {
public:
    using Answer = std::function<WebReply(const WebRequest&)>;

    explicit WebStandIn(Answer answer);
    ~WebStandIn();
    WebStandIn(const WebStandIn&) = delete;
    WebStandIn& operator=(const WebStandIn&) = delete;

    // "https://127.0.0.1:<port>"
    std::string base() const;
    std::string ca_file() const { return certs_.ca_file.string(); }

    // Every request so far, in arrival order.
    std::vector<WebRequest> requests() const;
    // The requests on one path.
    std::vector<WebRequest> requests(const std::string& path) const;
    // The named query or form field of every request so far, in order.
    std::vector<std::string> field_values(const std::string& name) const;
    // Blocks until `n` requests have arrived (or the limit has passed, as a
    // safety net for a test that is failing anyway). True when they did.
    bool wait_for_requests(std::size_t n,
                           std::chrono::milliseconds limit = std::chrono::seconds(60)) const;

    // Answers every held request (and every later one) at once.
    void release();

private:
    WebReply handle(const WebRequest& req);

    TestCertificates certs_;
    Answer answer_;
    std::unique_ptr<httplib::SSLServer> server_;
    int port_ = 0;
    std::thread thread_;
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::vector<WebRequest> requests_;
    bool released_ = false;
};

// A client that trusts the authority in `ca_file` (a stand-in's, or a
// stranger's to show that nothing else is trusted).
HttpClient client_trusting(const std::string& ca_file, HttpConfig config = {});

// Splits "a=1&b=%20" into its decoded fields, in order.
Fields parse_fields(const std::string& encoded);

} // namespace tarnik::net::testing
