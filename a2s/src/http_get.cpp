/*
 * Fetches a URL with libcurl on a blocking-pool thread while a coroutine waits. http_get hands
 * http_get_blocking to the pool together with a shared flag, and a guard sets that flag when the
 * coroutine ends. curl's progress callback polls the flag and breaks the transfer off. Failures of
 * the transfer come back as text, while an HTTP error status such as 404 is still a response that
 * the caller has to check.
 */
#include "a2s/src/http_get.hpp"
#include "a2s/src/blocking.hpp"

#include <curl/curl.h>
#include <fmt/format.h>

#include <mutex>

namespace tarnik::a2s {

namespace {

void global_init() {
    // Several pool threads can get here at once; call_once makes the later ones wait until curl is
    // initialised.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct Transfer {
    std::string body;
    std::size_t max_body;
    bool too_large = false;
    std::shared_ptr<const std::atomic<bool>> abort;
};

std::size_t on_data(char* data, std::size_t size, std::size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const std::size_t n = size * count;
    // Checked before appending, so the body never grows past the limit. With a limit of 10 and 8
    // bytes held, 2 more are taken and 3 are refused.
    if (t->body.size() + n > t->max_body) {
        t->too_large = true;
        return 0; // makes curl stop with a write error
    }
    t->body.append(data, n);
    return n;
}

int on_progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto* t = static_cast<Transfer*>(user);
    // Any value but 0 makes curl abort the transfer; without a flag it runs to its end.
    return t->abort && t->abort->load() ? 1 : 0;
}

struct EasyDeleter {
    void operator()(CURL* c) const { curl_easy_cleanup(c); }
};

} // namespace

std::string url_encode(const std::string& text) {
    std::string out;
    // Unsigned, so that bytes above 0x7F format as two hex digits: a space becomes "%20" and a
    // UTF-8 "é" becomes "%C3%A9".
    for (unsigned char c : text) {
        const bool alnum =
            (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        if (alnum || c == '-' || c == '.' || c == '_' || c == '~')
            out.push_back(static_cast<char>(c));
        else
            out += fmt::format("%{:02X}", c);
    }
    return out;
}

HttpResult http_get_blocking(const HttpClient& client, const std::string& url,
                             std::shared_ptr<const std::atomic<bool>> abort) {
    global_init();
    std::unique_ptr<CURL, EasyDeleter> curl(curl_easy_init());
    if (!curl)
        return err(std::string("the HTTP client couldn't start"));
    Transfer t{{}, client.max_body, false, std::move(abort)};
    char error[CURL_ERROR_SIZE] = {};
    CURL* c = curl.get();
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    // The first URL may be plain http, but a redirect is followed only to https.
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(c, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(c, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(c, CURLOPT_USERAGENT, client.user_agent.c_str());
    // Keeps curl from using signals for its timeouts, which doesn't work in a process with many
    // threads.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, error);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, on_data);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &t);
    // curl calls the progress function only while this option is 0; without it the abort flag
    // would never be read.
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, on_progress);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, &t);
    if (client.ca_file)
        curl_easy_setopt(c, CURLOPT_CAINFO, client.ca_file->c_str());

    const CURLcode rc = curl_easy_perform(c);
    // Tested before rc, because a refusal by on_data reaches rc only as a general write error.
    if (t.too_large)
        return err(fmt::format("the reply was larger than {} bytes", client.max_body));
    // curl doesn't fill the buffer for every failure, hence the fallback to the code's own text.
    if (rc != CURLE_OK)
        return err(std::string(error[0] ? error : curl_easy_strerror(rc)));
    HttpResponse r;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &r.status);
    r.body = std::move(t.body);
    return r;
}

boost::asio::awaitable<HttpResult> http_get(HttpClient client, std::string url) {
    auto abort = std::make_shared<std::atomic<bool>>(false);
    // Set when this coroutine ends, answered or abandoned.
    struct AbortOnExit {
        std::shared_ptr<std::atomic<bool>> flag;
        ~AbortOnExit() { flag->store(true); }
    } guard{abort};
    // The work owns its client, URL and share of the flag, since it may still be running after
    // this coroutine's frame is gone.
    auto work = [client = std::move(client), url = std::move(url), abort] {
        return http_get_blocking(client, url, abort);
    };
    auto r = co_await run_abandonable(std::move(work));
    if (!r)
        co_return err(std::string("the HTTP request failed unexpectedly"));
    co_return std::move(*r);
}

} // namespace tarnik::a2s
