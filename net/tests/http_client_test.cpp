#include "net/src/http_client.hpp"
#include "net/tests/support/web_stand_in.hpp"
#include "rt/tests/support/harness.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <thread>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace tarnik;
using namespace tarnik::net;
using namespace tarnik::net::testing;
using namespace std::chrono_literals;
using tarnik::rt::testing::run;
using tarnik::rt::testing::test_runtime;

namespace {

WebReply answer_by_path(const WebRequest& r) {
    if (r.path == "/json")
        return WebReply::ok(R"({"ok":true})");
    // 8 bytes before the padding and 2 after it make 300010, over the small caps the tests set yet
    // under the client's default of 8 MiB.
    if (r.path == "/big")
        return WebReply::ok("{\"pad\":\"" + std::string(300'000, 'a') + "\"}");
    if (r.path == "/busy")
        return {503, std::string(100'000, 'x')};
    if (r.path == "/hang")
        return WebReply::nothing();
    if (r.path == "/trickle")
        return WebReply::trickling(std::string(1000, 't'), 20ms);
    if (r.path == "/form" || r.path == "/echo")
        return WebReply::ok(r.body);
    // 14 bytes of text and 100000 spaces, 100014 in all: more than the 65536 that send() keeps.
    if (r.path == "/refused")
        return {403, R"({"error":"no"})" + std::string(100'000, ' ')};
    if (r.path == "/to") {
        WebReply moved{302, {}};
        moved.headers = {{"Location", r.field("where")}};
        return moved;
    }
    return WebReply::status_only(404);
}

// Restores an environment variable when the test ends.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value) : name_(name) {
        // The old value is copied before setenv, which may invalidate the pointer getenv returned.
        // No value is kept apart from an empty one, since the destructor has to unset the first
        // and restore the second.
        if (const char* old = std::getenv(name))
            old_ = old;
        ::setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() {
        if (old_)
            ::setenv(name_.c_str(), old_->c_str(), 1);
        else
            ::unsetenv(name_.c_str());
    }

private:
    std::string name_;
    std::optional<std::string> old_;
};

// A loopback port with nothing listening on it (a redirect's dead end).
int closed_port() {
    // Port 0 in the zeroed address asks the system for a free port, getsockname reads which one it
    // gave, and closing the socket leaves nothing listening there.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    ::close(fd);
    return ntohs(a.sin_port);
}

class HttpClientTest : public ::testing::Test {
protected:
    WebStandIn web{answer_by_path};

    HttpClient client(HttpConfig c = {}) const { return client_trusting(web.ca_file(), c); }
};

} // namespace

TEST_F(HttpClientTest, GetsOverTlsWithItsUserAgentAndDecompresses) {
    HttpConfig c;
    c.user_agent = "TarnikClient/4.0.0-alpha.1";
    auto r = client(c).get_blocking(web.base() + "/json");
    // The streamed text is evaluated when the assertion fails, so error() isn't called on a result
    // that holds a response.
    ASSERT_TRUE(r) << r.error().display();
    EXPECT_EQ(r->status, 200);
    EXPECT_EQ(r->body, R"({"ok":true})");
    const auto req = web.requests().back();
    EXPECT_EQ(req.method, "GET");
    EXPECT_EQ(req.header("User-Agent"), "TarnikClient/4.0.0-alpha.1");
    EXPECT_NE(req.header("Accept-Encoding").find("gzip"), std::string::npos);

    // The stand-in compresses what it may: the body arrives whole.
    auto big = client().get_blocking(web.base() + "/big");
    ASSERT_TRUE(big) << big.error().display();
    EXPECT_EQ(big->body.size(), 300'010u);
}

TEST_F(HttpClientTest, PostsAFormInOrder) {
    // The last field holds characters a form must escape: the space, '&', '=' and '/', and a
    // two-byte UTF-8 letter, which becomes two escapes.
    const FormFields form{{"itemcount", "2"},
                          {"publishedfileids[0]", "450814997"},
                          {"publishedfileids[1]", "1559212036"},
                          {"odd", "a b&c=d/\xC3\xA9"}};
    auto r = run(test_runtime(), client().post_form(web.base() + "/form", form));
    ASSERT_TRUE(r) << r.error().display();
    EXPECT_EQ(r->body, "itemcount=2&publishedfileids%5B0%5D=450814997&publishedfileids%5B1%5D="
                       "1559212036&odd=a%20b%26c%3Dd%2F%C3%A9");
    const auto req = web.requests("/form").at(0);
    EXPECT_EQ(req.method, "POST");
    EXPECT_EQ(req.header("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(req.form, form);
}

TEST_F(HttpClientTest, ReadsOnlySuccessfulBodiesAndCapsThem) {
    HttpConfig small;
    small.max_body = 50'000;
    // The 503's body is larger than the cap: it is never read, so the
    // status comes back instead of a failure.
    auto busy = client(small).get_blocking(web.base() + "/busy");
    ASSERT_TRUE(busy) << busy.error().display();
    EXPECT_EQ(busy->status, 503);
    EXPECT_TRUE(busy->body.empty());

    // The cap counts the decompressed bytes, not the few sent.
    auto big = client(small).get_blocking(web.base() + "/big");
    ASSERT_FALSE(big);
    // HttpError's == takes in kind, text and cause, so this fixes the exact wording too.
    EXPECT_EQ(big.error(), HttpError::transport("the reply was larger than 50000 bytes"));
}

TEST_F(HttpClientTest, TrustsOnlyWhatItIsTold) {
    auto system = HttpClient().get_blocking(web.base() + "/json");
    ASSERT_FALSE(system) << "the system's authorities never signed the stand-in";
    EXPECT_EQ(system.error().kind, HttpError::Kind::Transport);
    TestCertificates strangers;
    auto stranger = client_trusting(strangers.ca_file.string()).get_blocking(web.base() + "/json");
    ASSERT_FALSE(stranger);
    // Both clients gave up in the TLS handshake, before a request was written.
    EXPECT_TRUE(web.requests().empty());

    auto missing = HttpClient::build(HttpConfig{.ca_file = strangers.folder / "none.pem"});
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error(),
              "the certificate file " + (strangers.folder / "none.pem").string() + " isn't there");
    EXPECT_TRUE(HttpClient::build(HttpConfig{.ca_file = strangers.ca_file}));
}

TEST_F(HttpClientTest, RedirectsStayOnTheWebAndOnTls) {
    struct Case {
        std::string location;
        bool followed;
    };
    const Case cases[] = {
        {web.base() + "/json", true},
        {"file:///etc/passwd", false},
        {"http://127.0.0.1:" + std::to_string(closed_port()) + "/json", false},
    };
    for (const auto& c : cases) {
        auto r = client().get_blocking(web.base() + "/to?where=" + url_encode(c.location));
        // A redirect that curl may not follow is an error here, not a 302 response: get_blocking
        // asks curl to follow, and a barred scheme fails the transfer.
        EXPECT_EQ(static_cast<bool>(r), c.followed) << c.location;
        if (r) {
            EXPECT_EQ(r->body, R"({"ok":true})");
        }
    }
}

TEST_F(HttpClientTest, SendsAnyMethodWithItsHeadersAndBody) {
    for (auto [method, name] : {std::pair{HttpMethod::Get, "GET"},
                                {HttpMethod::Post, "POST"},
                                {HttpMethod::Put, "PUT"},
                                {HttpMethod::Delete, "DELETE"}}) {
        HttpRequest req;
        req.method = method;
        req.url = web.base() + "/echo?a=1";
        req.headers = {{"Content-Type", "application/json"}, {"X-Tarnik-Client-Auth", "t"}};
        if (method != HttpMethod::Get)
            req.body = R"({"k":"v"})";
        auto r = run(test_runtime(), client().send(req));
        ASSERT_TRUE(r) << name << ": " << r.error().display();
        EXPECT_EQ(r->status, 200);
        const auto seen = web.requests().back();
        EXPECT_EQ(seen.method, name);
        EXPECT_EQ(seen.query, (Fields{{"a", "1"}}));
        EXPECT_EQ(seen.header("X-Tarnik-Client-Auth"), "t");
        EXPECT_EQ(seen.body, req.body.value_or(""));
        EXPECT_EQ(r->body, seen.body);
    }
}

TEST_F(HttpClientTest, ASentRequestKeepsTheStartOfARefusalAndFollowsNoRedirect) {
    HttpRequest refused;
    refused.url = web.base() + "/refused";
    auto r = client().send_blocking(refused);
    ASSERT_TRUE(r) << r.error().display();
    EXPECT_EQ(r->status, 403);
    // on_body fills the 65536 bytes of room and ends the transfer; perform takes that stop as an
    // answer, not an error.
    EXPECT_EQ(r->body.size(), max_refusal_body);
    EXPECT_TRUE(r->body.starts_with(R"({"error":"no"})"));

    HttpRequest moved;
    moved.url = web.base() + "/to?where=" + url_encode(web.base() + "/json");
    moved.headers = {{"X-Tarnik-Client-Auth", "secret"}};
    auto m = client().send_blocking(moved);
    ASSERT_TRUE(m) << m.error().display();
    EXPECT_EQ(m->status, 302);
    // No request for /json means the header set above went no further than the first URL.
    EXPECT_TRUE(web.requests("/json").empty());

    // The caller's cap, not the client's, bounds a successful body.
    HttpRequest big;
    big.url = web.base() + "/big";
    // 300010 bytes would fit the client's default of 8388608, so it is this cap that makes the
    // request fail.
    big.max_body = 1000;
    auto b = client().send_blocking(big);
    ASSERT_FALSE(b);
    EXPECT_EQ(b.error(), HttpError::transport("the reply was larger than 1000 bytes"));
}

// A sink that refuses a piece ends the transfer there, no piece after it
// read, and its error carries the cause the sink gave, where it gave one.
TEST_F(HttpClientTest, ASinkThatRefusesEndsTheTransferWithItsCause) {
    const struct {
        const char* name;
        std::error_code cause;
    } cases[] = {
        {"a write that found the disk full", std::make_error_code(std::errc::no_space_on_device)},
        {"a refusal without a cause", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int pieces = 0;
        HttpRequest big;
        big.url = web.base() + "/big";
        // Takes the first piece and refuses the second. Curl hands over at most 16384 bytes a
        // call, so 300010 need at least 19 calls; a count of 2 shows that none came after the
        // refusal.
        big.sink = [&](std::string_view) {
            ++pieces;
            return pieces < 2 ? SinkAnswer(true)
                   : c.cause  ? SinkAnswer::refused(c.cause)
                              : SinkAnswer(false);
        };
        auto r = client().send_blocking(big);
        ASSERT_FALSE(r);
        EXPECT_EQ(r.error().kind, HttpError::Kind::Sink);
        EXPECT_EQ(r.error().cause, c.cause);
        EXPECT_EQ(pieces, 2);
    }
}

TEST_F(HttpClientTest, AHeaderWithALineBreakSendsNothing) {
    // In turn: a line break in the value, one in the name, a colon in the name, which holds no
    // control, and an empty name. Each meets its own condition in perform.
    for (auto header : {std::pair<std::string, std::string>{"X-A", "t\r\nX-Evil: 1"},
                        {"X-A\nB", "t"},
                        {"X-A: B", "t"},
                        {"", "t"}}) {
        HttpRequest req;
        req.url = web.base() + "/json";
        req.headers = {header};
        auto r = client().send_blocking(req);
        ASSERT_FALSE(r) << header.first;
        EXPECT_EQ(r.error(), HttpError::transport("a request header isn't one plain line"));
    }
    EXPECT_TRUE(web.requests().empty());
}

TEST_F(HttpClientTest, GivesUpAfterItsTimeLimit) {
    HttpConfig quick;
    quick.timeout = 300ms;
    // No body comes, so on_body has nothing to stop; on_progress, or curl's own limit at 1300 ms,
    // has to end the transfer.
    auto r = client(quick).get_blocking(web.base() + "/hang");
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().kind, HttpError::Kind::TimeLimit);
    EXPECT_NE(r.error().text.find("timed out"), std::string::npos) << r.error().text;

    // A request's own limit holds where the client has none, and ends a
    // transfer that trickles too fast for the stall limit to end it.
    HttpConfig patient;
    patient.timeout = 0ms;
    patient.stall = 1s;
    HttpRequest req;
    req.url = web.base() + "/trickle";
    req.timeout = 300ms;
    const auto began = std::chrono::steady_clock::now();
    auto trickled = client(patient).send_blocking(req);
    ASSERT_FALSE(trickled);
    EXPECT_EQ(trickled.error().kind, HttpError::Kind::TimeLimit);
    EXPECT_NE(trickled.error().text.find("timed out"), std::string::npos) << trickled.error().text;
    // A loose bound, well over the 300 ms limit and curl's 1300 ms, so that a slow machine still
    // passes.
    EXPECT_LT(std::chrono::steady_clock::now() - began, 5s);
}

TEST_F(HttpClientTest, CancellingEndsTheWaitAtOnce) {
    rt::CancelToken cancel;
    auto& rt = test_runtime();
    // The coroutine may start after the co_spawn line has ended, and reads the client then; a
    // temporary would be gone.
    auto c = client();
    auto pending = boost::asio::co_spawn(rt.make_strand(), c.get(web.base() + "/hang", cancel),
                                         boost::asio::use_future);
    // Waits for the request to arrive, so the cancellation meets a running transfer and not the
    // check at the start of run_on_pool.
    ASSERT_TRUE(web.wait_for_requests(1));
    cancel.cancel();
    auto r = pending.get();
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error(), HttpError::cancelled());

    // A token cancelled before the request sends nothing.
    auto none = run(rt, c.get(web.base() + "/json", cancel));
    EXPECT_EQ(none.error(), HttpError::cancelled());
    EXPECT_EQ(web.requests().size(), 1u);
}

TEST_F(HttpClientTest, UsesTheEnvironmentsProxy) {
    // A proxy of this test's own: it reads what the client asks of it, then
    // hangs up.
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(listener, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    // Listening before the thread starts means a connection made early waits in the queue until
    // accept.
    ASSERT_EQ(::listen(listener, 1), 0);
    socklen_t len = sizeof a;
    ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&a), &len), 0);
    std::string asked;
    std::thread proxy([&] {
        const int c = ::accept(listener, nullptr, nullptr);
        if (c < 0)
            return;
        char buf[512];
        // A request's head ends with a blank line and may come in several reads. A read of 0 or
        // less, a hang-up or an error, ends the loop too.
        while (asked.find("\r\n\r\n") == std::string::npos) {
            const auto n = ::read(c, buf, sizeof buf);
            if (n <= 0)
                break;
            asked.append(buf, static_cast<std::size_t>(n));
        }
        ::close(c);
    });

    // Curl looks up https_proxy for the transfer itself, so it has to be set before the call.
    ScopedEnv proxy_env("https_proxy", "http://127.0.0.1:" + std::to_string(ntohs(a.sin_port)));
    ScopedEnv none("no_proxy", "");
    ScopedEnv none_upper("NO_PROXY", "");
    auto r = client().get_blocking(web.base() + "/json");
    // `asked` is written by the proxy's thread; after the join it can be read without a lock.
    proxy.join();
    ::close(listener);
    EXPECT_FALSE(r);
    EXPECT_TRUE(asked.starts_with("CONNECT " + web.base().substr(8) + " HTTP/1.1")) << asked;
    EXPECT_TRUE(web.requests().empty());
}

TEST(HttpText, EncodesFormsAndJoinsUrls) {
    // '%' is escaped itself, as %25, or the text couldn't be decoded back.
    EXPECT_EQ(url_encode("AZaz09-._~ /?%"), "AZaz09-._~%20%2F%3F%25");
    EXPECT_EQ(form_encode({{"a", "1"}, {"b[0]", ""}}), "a=1&b%5B0%5D=");
    EXPECT_EQ(join_url("https://h", "/p/"), "https://h/p/");
    EXPECT_EQ(join_url("https://h//", "/p/"), "https://h/p/");
}
