/*
 * Makes GET requests with libcurl, one new easy handle per request, so calls share no transfer
 * state. build checks once that curl starts and that a given certificate file exists; get_blocking
 * then does the transfer, and get runs it on the blocking pool. Copies of a client share one
 * unchanging configuration.
 */
#include "app/src/http_client.hpp"

#include "rt/src/runtime.hpp"

#include <curl/curl.h>

#include <memory>
#include <mutex>

namespace tarnik::app {

namespace {

void global_init() {
    static std::once_flag once;
    // curl's global setup must not run twice at once, and clients may be built on several threads.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct EasyDeleter {
    void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
using Easy = std::unique_ptr<CURL, EasyDeleter>;

struct Transfer {
    CURL* easy = nullptr;
    std::string body;
    bool refused_body = false;
};

std::size_t on_body(char* data, std::size_t size, std::size_t n, void* user) {
    auto* t = static_cast<Transfer*>(user);
    // The status is already known when body bytes arrive, so an unwanted body is refused at its
    // first piece.
    long status = 0;
    curl_easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &status);
    if (status < 200 || status > 299) {
        // The status says it all; the body isn't needed.
        t->refused_body = true;
        // Taking fewer bytes than offered makes curl stop with CURLE_WRITE_ERROR; refused_body
        // tells get_blocking that this was intended.
        return 0;
    }
    t->body.append(data, size * n);
    return size * n;
}

std::string curl_error_text(CURLcode code, const char* detail) {
    std::string text = curl_easy_strerror(code);
    if (detail && *detail) {
        text += ": ";
        text += detail;
    }
    return text;
}

} // namespace

Result<HttpClient, std::string> HttpClient::build(HttpClientConfig config) {
    global_init();
    Easy probe(curl_easy_init());
    if (!probe)
        return err(std::string("the HTTP library couldn't start"));
    if (config.ca_file) {
        // With an error code the check doesn't throw; a file that can't be examined counts as
        // missing.
        std::error_code ec;
        if (!std::filesystem::is_regular_file(*config.ca_file, ec))
            return err("the certificate file " + config.ca_file->string() + " is missing");
    }
    return HttpClient(std::make_shared<const HttpClientConfig>(std::move(config)));
}

Result<HttpResponse, std::string> HttpClient::get_blocking(const std::string& url) const {
    Easy easy(curl_easy_init());
    if (!easy)
        return err(std::string("the HTTP library couldn't start"));
    Transfer t;
    t.easy = easy.get();
    char errbuf[CURL_ERROR_SIZE] = {};
    CURL* c = easy.get();
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    curl_easy_setopt(c, CURLOPT_HTTPGET, 1L);
    // Keeps curl from using signals for timeouts, which isn't safe with several threads.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errbuf);
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(config_->timeout.count()));
    curl_easy_setopt(c, CURLOPT_USERAGENT, config_->user_agent.c_str());
    curl_easy_setopt(c, CURLOPT_ACCEPT_ENCODING, ""); // every encoding curl decodes
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(c, CURLOPT_MAXREDIRS, config_->max_redirects);
    // Web requests only: a redirect can't turn into a file or another scheme.
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    if (config_->ca_file)
        curl_easy_setopt(c, CURLOPT_CAINFO, config_->ca_file->c_str());
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &on_body);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &t);
    CURLcode rc = curl_easy_perform(c);
    HttpResponse r;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &r.status);
    // A 404 with a body ends in a write error with refused_body set, so it is returned as a
    // response with status 404. A write error without the flag is a failure.
    if (rc != CURLE_OK && !(rc == CURLE_WRITE_ERROR && t.refused_body))
        return err(curl_error_text(rc, errbuf));
    if (!t.refused_body)
        r.body = std::move(t.body);
    return r;
}

boost::asio::awaitable<Result<HttpResponse, std::string>> HttpClient::get(std::string url) const {
    // The work owns copies of the client and the URL, so it doesn't depend on the caller's objects
    // while it runs on another thread.
    auto work = [client = *this, url = std::move(url)] { return client.get_blocking(url); };
    auto r = co_await rt::spawn_blocking(std::move(work));
    if (!r)
        co_return err(std::string("the request failed unexpectedly"));
    co_return std::move(*r);
}

} // namespace tarnik::app
