/*
 * Turns a GET, a form POST or a general request into one blocking libcurl transfer, and its
 * outcome into a response or an error. The blocking entry points build a Request and call perform;
 * the coroutine ones hand it to run_on_pool, which runs perform on a pool thread and waits for its
 * answer or a cancellation. During the transfer curl calls on_body and on_progress, which share
 * one Transfer with perform: they note in its flags why they stopped, and perform reads those
 * before curl's own result code.
 */
#include "net/src/http_client.hpp"

#include "rt/src/oneshot.hpp"
#include "rt/src/runtime.hpp"

#include <boost/asio/experimental/awaitable_operators.hpp>
#include <boost/asio/post.hpp>
#include <curl/curl.h>
#include <fmt/format.h>

#include <algorithm>
#include <mutex>

namespace tarnik::net {

namespace asio = boost::asio;
using namespace boost::asio::experimental::awaitable_operators;

HttpError HttpError::time_limit(std::chrono::milliseconds limit) {
    return {Kind::TimeLimit, fmt::format("the request timed out after {} ms", limit.count())};
}

HttpError HttpError::sink_refused(std::error_code cause) {
    return {Kind::Sink,
            cause ? fmt::format("the reply couldn't be written: {}", cause.message())
                  : std::string("the reply couldn't be written"),
            cause};
}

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
    // How much of a refusal's body is kept; 0 reads none of it.
    std::size_t max_refusal = 0;
    const std::atomic<bool>* abort = nullptr;
    std::string body;
    const std::function<SinkAnswer(std::string_view)>* sink = nullptr;
    std::size_t sunk = 0;
    bool unread = false; // a status outside 200-299: the rest of the body isn't wanted
    bool too_large = false;
    bool refused = false; // the sink refused a piece
    std::error_code refused_cause;
    // The whole request's end, on the caller's clock, when it has a limit.
    std::optional<std::chrono::steady_clock::time_point> deadline;
    bool over_time = false;
};

// Curl's write callback, given the body after decoding. A return other than the piece's size makes
// curl fail with CURLE_WRITE_ERROR, so each early stop first sets the flag by which perform tells
// the cases apart.
std::size_t on_body(char* data, std::size_t size, std::size_t n, void* user) {
    auto* t = static_cast<Transfer*>(user);
    long status = 0;
    curl_easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &status);
    const std::size_t bytes = size * n;
    if (status < 200 || status > 299) {
        // The space left for a refusal's start. With 65536 allowed and 65000 held, room is 536: of
        // a 1000-byte piece the first 536 are kept and the transfer ends. With max_refusal 0 the
        // first non-empty piece ends it.
        const std::size_t room = t->max_refusal - std::min(t->max_refusal, t->body.size());
        t->body.append(data, std::min(room, bytes));
        if (bytes <= room)
            return bytes;
        t->unread = true;
        return 0; // ends the transfer: the status (and the start kept) is the answer
    }
    const std::size_t held = t->sink ? t->sunk : t->body.size();
    // A body of exactly max_body bytes passes. With a cap of 50000, 49152 held and 16384 arriving,
    // the sum is 65536, so the piece is dropped whole and a sink never sees it.
    if (held + bytes > t->max_body) {
        t->too_large = true;
        return 0;
    }
    if (t->sink) {
        const auto answer = (*t->sink)(std::string_view(data, bytes));
        if (!answer.taken) {
            t->refused = true;
            t->refused_cause = answer.cause;
            return 0; // curl ends the transfer here: nothing more is fetched
        }
        t->sunk += bytes;
        return bytes;
    }
    t->body.append(data, bytes);
    return bytes;
}

// A non-zero return makes curl end with CURLE_ABORTED_BY_CALLBACK. Curl may call this just once a
// second or so while nothing moves, so an abort or a passed deadline can be noticed that much
// late.
int on_progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto* t = static_cast<Transfer*>(user);
    if (t->abort && t->abort->load())
        return 1;
    if (t->deadline && std::chrono::steady_clock::now() >= *t->deadline) {
        t->over_time = true;
        return 1;
    }
    return 0;
}

std::string curl_error_text(CURLcode code, const char* detail) {
    if (detail && *detail)
        return detail;
    return curl_easy_strerror(code);
}

struct Request {
    HttpMethod method = HttpMethod::Get;
    std::string url;
    std::vector<std::pair<std::string, std::string>> headers;
    std::optional<std::string> body;
    std::optional<std::size_t> max_body;
    std::optional<std::chrono::milliseconds> timeout;
    bool general = false; // send(): no redirects, a refusal's start kept
    std::function<SinkAnswer(std::string_view)> sink;
};

Request form_request(std::string url, const FormFields& form) {
    Request r;
    r.method = HttpMethod::Post;
    r.url = std::move(url);
    r.headers = {{"Content-Type", "application/x-www-form-urlencoded"}};
    r.body = form_encode(form);
    return r;
}

Request general_request(HttpRequest in) {
    // The values are matched to Request's fields by position: moving or inserting a field there
    // shifts them, so the two must change together.
    return Request{in.method,
                   std::move(in.url),
                   std::move(in.headers),
                   std::move(in.body),
                   in.max_body,
                   in.timeout,
                   true,
                   std::move(in.sink)};
}

// Bytes from 0x80 up, as in UTF-8 text, are negative where char is signed and would pass for
// controls without the cast. A tab (0x09) counts as a control too.
bool has_control(std::string_view text) {
    return std::any_of(text.begin(), text.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u < 0x20 || u == 0x7F;
    });
}

HttpResult perform(const HttpConfig& config, const Request& req, const std::atomic<bool>* abort) {
    global_init();
    // Each header becomes one "name: value" line. A colon inside a name would move the place where
    // the name ends: "X-A: B" would go out as the header X-A. A colon in a value is fine.
    for (const auto& [name, value] : req.headers)
        if (name.empty() || has_control(name) || has_control(value) ||
            name.find(':') != std::string::npos)
            return err(HttpError::transport("a request header isn't one plain line"));
    Easy easy(curl_easy_init());
    if (!easy)
        return err(HttpError::transport("the HTTP client couldn't start"));
    // Curl keeps plain pointers to `t`, errbuf, the header list and the POST body; these have to
    // stay in place until curl_easy_perform returns.
    Transfer t;
    t.easy = easy.get();
    t.max_body = req.max_body.value_or(config.max_body);
    t.max_refusal = req.general ? max_refusal_body : 0;
    t.abort = abort;
    t.sink = req.sink ? &req.sink : nullptr;
    char errbuf[CURL_ERROR_SIZE] = {};
    CURL* c = easy.get();
    curl_easy_setopt(c, CURLOPT_URL, req.url.c_str());
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errbuf);
    // The limit is kept on our own clock, in the progress callback, so that
    // a caller measuring on that clock sees it passed whenever we say so;
    // curl's own clock may read the same moment a hair later or sooner.
    // Curl's limit, a second on, only ends a transfer whose callbacks stop.
    const auto limit = req.timeout.value_or(config.timeout);
    const auto began = std::chrono::steady_clock::now();
    if (limit.count() > 0)
        t.deadline = began + limit;
    // With a limit of 300 ms the deadline falls 300 ms after `began` and curl's own limit is 1300
    // ms. A limit of 0 sets neither.
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS,
                     limit.count() > 0 ? static_cast<long>(limit.count() + 1000) : 0L);
    if (config.stall.count() > 0) {
        curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, static_cast<long>(config.stall.count()));
    }
    curl_easy_setopt(c, CURLOPT_USERAGENT, config.user_agent.c_str());
    curl_easy_setopt(c, CURLOPT_ACCEPT_ENCODING, ""); // every encoding curl can decode
    if (!req.general) {
        curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(c, CURLOPT_MAXREDIRS, config.max_redirects);
    }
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
    // Progress calls are off by default. Without this line on_progress never runs, and neither the
    // abort flag nor our deadline would end a transfer.
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, &on_progress);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, &t);
    std::unique_ptr<curl_slist, ListDeleter> headers;
    // curl_slist_append returns the list's head, the same pointer as before once the list has an
    // entry. Without the release, reset would free the very list it now holds. On failure the old
    // list is untouched and still owned.
    const auto add_header = [&](const std::string& line) {
        curl_slist* grown = curl_slist_append(headers.get(), line.c_str());
        if (grown) {
            (void)headers.release();
            headers.reset(grown);
        }
        return grown != nullptr;
    };
    for (const auto& [name, value] : req.headers)
        if (!add_header(name + ": " + value))
            return err(HttpError::transport("the request's headers couldn't be made"));
    if (req.method == HttpMethod::Get) {
        curl_easy_setopt(c, CURLOPT_HTTPGET, 1L);
    } else {
        static const std::string empty;
        // CURLOPT_POSTFIELDS doesn't copy, so `body` refers to storage that lasts through the
        // transfer: the Request's own string or the static one.
        const std::string& body = req.body ? *req.body : empty;
        curl_easy_setopt(c, CURLOPT_POST, 1L);
        curl_easy_setopt(c, CURLOPT_POSTFIELDS, body.c_str());
        // The size is given so that a body with a zero byte in it isn't cut there, as it would be
        // if curl measured the string itself.
        curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
        if (req.method == HttpMethod::Put)
            curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, "PUT");
        else if (req.method == HttpMethod::Delete)
            curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, "DELETE");
        // No "Expect: 100-continue": the bodies are small, and the wait for
        // a go-ahead that some servers never send costs a second.
        if (!add_header("Expect:"))
            return err(HttpError::transport("the request's headers couldn't be made"));
    }
    if (headers)
        curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());

    const CURLcode rc = curl_easy_perform(c);
    HttpResponse r;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &r.status);
    // Our own flags come before `rc`: an oversized reply and a refusing sink both reach here as
    // CURLE_WRITE_ERROR, which can't say which it was.
    if (t.too_large)
        return err(
            HttpError::transport(fmt::format("the reply was larger than {} bytes", t.max_body)));
    if (t.refused)
        return err(HttpError::sink_refused(t.refused_cause));
    if (rc == CURLE_ABORTED_BY_CALLBACK && abort && abort->load())
        return err(HttpError::cancelled());
    // The stall limit also ends with CURLE_OPERATION_TIMEDOUT. Such a failure before the deadline,
    // or with no deadline, falls through to the transport error below.
    if (t.over_time || (rc == CURLE_OPERATION_TIMEDOUT && t.deadline &&
                        std::chrono::steady_clock::now() >= *t.deadline))
        return err(HttpError::time_limit(limit));
    // on_body's deliberate stop on a status outside 200-299 looks like a write error here but is a
    // valid answer, with the status and whatever start was kept.
    if (rc != CURLE_OK && !(rc == CURLE_WRITE_ERROR && t.unread))
        return err(HttpError::transport(curl_error_text(rc, errbuf)));
    r.body = std::move(t.body);
    return r;
}

// Sets the flag when the waiting coroutine ends, answered or abandoned, so
// that a transfer nobody waits for stops.
struct AbortOnExit {
    std::shared_ptr<std::atomic<bool>> flag;
    ~AbortOnExit() { flag->store(true); }
};

// Waits for whichever comes first, the job's answer or the cancellation. On a cancellation the
// coroutine returns while the job may still run; the guard sets the flag, and on_progress ends the
// transfer at its next call.
asio::awaitable<HttpResult> run_on_pool(std::shared_ptr<const HttpConfig> config, Request req,
                                        rt::CancelToken cancel) {
    if (cancel.is_cancelled())
        co_return err(HttpError::cancelled());
    auto abort = std::make_shared<std::atomic<bool>>(false);
    AbortOnExit guard{abort};
    auto [tx, rx] = rt::oneshot<HttpResult>();
    // The job owns its request and shares the settings and the flag, since it may outlive both
    // this coroutine's frame and the client.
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
    // Empty when the job ended without sending, as after an exception caught above.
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
    Request req;
    req.url = url;
    return perform(*config_, req, abort);
}

HttpResult HttpClient::post_form_blocking(const std::string& url, const FormFields& form,
                                          const std::atomic<bool>* abort) const {
    return perform(*config_, form_request(url, form), abort);
}

HttpResult HttpClient::send_blocking(const HttpRequest& request,
                                     const std::atomic<bool>* abort) const {
    return perform(*config_, general_request(request), abort);
}

asio::awaitable<HttpResult> HttpClient::get(std::string url, rt::CancelToken cancel) const {
    Request req;
    req.url = std::move(url);
    // An Asio awaitable starts when it is awaited, so the client must still exist then. From this
    // copy on the coroutine no longer needs it.
    auto config = config_;
    co_return co_await run_on_pool(std::move(config), std::move(req), std::move(cancel));
}

asio::awaitable<HttpResult> HttpClient::post_form(std::string url, FormFields form,
                                                  rt::CancelToken cancel) const {
    Request req = form_request(std::move(url), form);
    auto config = config_;
    co_return co_await run_on_pool(std::move(config), std::move(req), std::move(cancel));
}

asio::awaitable<HttpResult> HttpClient::send(HttpRequest request, rt::CancelToken cancel) const {
    Request req = general_request(std::move(request));
    auto config = config_;
    co_return co_await run_on_pool(std::move(config), std::move(req), std::move(cancel));
}

std::string url_encode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    // Unsigned, so that the byte 0xC3 formats as C3 and not as a negative number: "é", two bytes
    // in UTF-8, becomes %C3%A9.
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
        // Each field adds at least '=', so `out` is empty just before the first one, even when
        // names and values are empty.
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
