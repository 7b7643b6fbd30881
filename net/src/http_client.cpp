#include "net/src/http_client.hpp"

#include "rt/src/oneshot.hpp"
#include "rt/src/runtime.hpp"

#include <boost/asio/experimental/awaitable_operators.hpp>
#include <boost/asio/post.hpp>
#include <curl/curl.h>
#include <fmt/format.h>

#include <mutex>

namespace tarnik::net {

namespace asio = boost::asio;
using namespace boost::asio::experimental::awaitable_operators;

namespace {

void global_init() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct EasyDeleter {
    void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
using Easy = std::unique_ptr<CURL, EasyDeleter>;

struct ListDeleter {
    void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};

struct Transfer {
    CURL* easy = nullptr;
    std::size_t max_body = 0;
    const std::atomic<bool>* abort = nullptr;
    std::string body;
    bool unread = false; // a status outside 200-299: the body isn't wanted
    bool too_large = false;
};

std::size_t on_body(char* data, std::size_t size, std::size_t n, void* user) {
    auto* t = static_cast<Transfer*>(user);
    long status = 0;
    curl_easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &status);
    if (status < 200 || status > 299) {
        t->unread = true;
        return 0; // ends the transfer: the status is the answer
    }
    const std::size_t bytes = size * n;
    if (t->body.size() + bytes > t->max_body) {
        t->too_large = true;
        return 0;
    }
    t->body.append(data, bytes);
    return bytes;
}

int on_progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    const auto* t = static_cast<Transfer*>(user);
    return t->abort && t->abort->load() ? 1 : 0;
}

std::string curl_error_text(CURLcode code, const char* detail) {
    if (detail && *detail)
        return detail;
    return curl_easy_strerror(code);
}

struct Request {
    std::string url;
    std::optional<std::string> form; // a POST body when set
};

HttpResult perform(const HttpConfig& config, const Request& req, const std::atomic<bool>* abort) {
    global_init();
    Easy easy(curl_easy_init());
    if (!easy)
        return err(HttpError::transport("the HTTP client couldn't start"));
    Transfer t;
    t.easy = easy.get();
    t.max_body = config.max_body;
    t.abort = abort;
    char errbuf[CURL_ERROR_SIZE] = {};
    CURL* c = easy.get();
    curl_easy_setopt(c, CURLOPT_URL, req.url.c_str());
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errbuf);
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(config.timeout.count()));
    curl_easy_setopt(c, CURLOPT_USERAGENT, config.user_agent.c_str());
    curl_easy_setopt(c, CURLOPT_ACCEPT_ENCODING, ""); // every encoding curl can decode
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(c, CURLOPT_MAXREDIRS, config.max_redirects);
    // Web requests only, and a redirect never leaves TLS: no file:, no
    // other scheme, no downgrade to plain HTTP.
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    if (config.ca_file)
        curl_easy_setopt(c, CURLOPT_CAINFO, config.ca_file->c_str());
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &on_body);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, &on_progress);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, &t);
    std::unique_ptr<curl_slist, ListDeleter> headers;
    if (req.form) {
        curl_easy_setopt(c, CURLOPT_POST, 1L);
        curl_easy_setopt(c, CURLOPT_POSTFIELDS, req.form->c_str());
        curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(req.form->size()));
        // No "Expect: 100-continue": the form is small, and the wait for a
        // go-ahead that some servers never send costs a second.
        headers.reset(curl_slist_append(nullptr, "Expect:"));
        curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
    } else {
        curl_easy_setopt(c, CURLOPT_HTTPGET, 1L);
    }

    const CURLcode rc = curl_easy_perform(c);
    HttpResponse r;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &r.status);
    if (t.too_large)
        return err(HttpError::transport(
            fmt::format("the reply was larger than {} bytes", config.max_body)));
    if (rc == CURLE_ABORTED_BY_CALLBACK && abort && abort->load())
        return err(HttpError::cancelled());
    if (rc != CURLE_OK && !(rc == CURLE_WRITE_ERROR && t.unread))
        return err(HttpError::transport(curl_error_text(rc, errbuf)));
    if (!t.unread)
        r.body = std::move(t.body);
    return r;
}

// Sets the flag when the waiting coroutine ends, answered or abandoned, so
// that a transfer nobody waits for stops.
struct AbortOnExit {
    std::shared_ptr<std::atomic<bool>> flag;
    ~AbortOnExit() { flag->store(true); }
};

asio::awaitable<HttpResult> run_on_pool(std::shared_ptr<const HttpConfig> config, Request req,
                                        rt::CancelToken cancel) {
    if (cancel.is_cancelled())
        co_return err(HttpError::cancelled());
    auto abort = std::make_shared<std::atomic<bool>>(false);
    AbortOnExit guard{abort};
    auto [tx, rx] = rt::oneshot<HttpResult>();
    auto job = [config = std::move(config), req = std::move(req), abort,
                tx = std::move(tx)]() mutable {
        try {
            tx.send(perform(*config, req, abort.get()));
        } catch (...) {
            rt::report_task_failure("an HTTP request", std::current_exception());
        }
    };
    asio::post(rt::blocking_pool(), std::move(job));
    auto answer = rx.receive();
    auto stop = cancel.cancelled();
    auto first = co_await (std::move(answer) || std::move(stop));
    if (first.index() == 1)
        co_return err(HttpError::cancelled());
    auto result = std::get<0>(std::move(first));
    if (!result)
        co_return err(HttpError::transport("the HTTP request failed unexpectedly"));
    co_return std::move(*result);
}

} // namespace

HttpClient::HttpClient(HttpConfig config)
    : config_(std::make_shared<const HttpConfig>(std::move(config))) {}

Result<HttpClient, std::string> HttpClient::build(HttpConfig config) {
    global_init();
    Easy probe(curl_easy_init());
    if (!probe)
        return err(std::string("the HTTP client couldn't start"));
    if (config.ca_file) {
        std::error_code ec;
        if (!std::filesystem::is_regular_file(*config.ca_file, ec))
            return err(
                fmt::format("the certificate file {} isn't there", config.ca_file->string()));
    }
    return HttpClient(std::move(config));
}

HttpResult HttpClient::get_blocking(const std::string& url, const std::atomic<bool>* abort) const {
    return perform(*config_, Request{url, std::nullopt}, abort);
}

HttpResult HttpClient::post_form_blocking(const std::string& url, const FormFields& form,
                                          const std::atomic<bool>* abort) const {
    return perform(*config_, Request{url, form_encode(form)}, abort);
}

asio::awaitable<HttpResult> HttpClient::get(std::string url, rt::CancelToken cancel) const {
    Request req{std::move(url), std::nullopt};
    auto config = config_;
    co_return co_await run_on_pool(std::move(config), std::move(req), std::move(cancel));
}

asio::awaitable<HttpResult> HttpClient::post_form(std::string url, FormFields form,
                                                  rt::CancelToken cancel) const {
    Request req{std::move(url), form_encode(form)};
    auto config = config_;
    co_return co_await run_on_pool(std::move(config), std::move(req), std::move(cancel));
}

std::string url_encode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (unsigned char c : text) {
        const bool unreserved = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') ||
                                (c >= 'a' && c <= 'z') || c == '-' || c == '.' || c == '_' ||
                                c == '~';
        if (unreserved)
            out.push_back(static_cast<char>(c));
        else
            out += fmt::format("%{:02X}", c);
    }
    return out;
}

std::string form_encode(const FormFields& form) {
    std::string out;
    for (const auto& [name, value] : form) {
        if (!out.empty())
            out.push_back('&');
        out += url_encode(name);
        out.push_back('=');
        out += url_encode(value);
    }
    return out;
}

std::string join_url(std::string_view base, std::string_view path) {
    while (!base.empty() && base.back() == '/')
        base.remove_suffix(1);
    return std::string(base) + std::string(path);
}

} // namespace tarnik::net
