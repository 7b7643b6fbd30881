/*
 * Tests the Steam server-list client against an HTTPS server on loopback, and the reply parser and
 * helper path without one. A test sets the next reply with answer(), sends a request through
 * fetch(), then reads back what the server received. The server handles requests off the test's
 * thread, so the reply and the recorded request share one mutex.
 */
#include "app/src/helper_path.hpp"
#include "app/src/steam_server_list.hpp"
#include "run_sync.hpp"
#include "test_support.hpp"
#include "tls_test_cert.hpp"

#include <httplib.h>

#include <gtest/gtest.h>

#include <thread>

using namespace tarnik::app;
using tarnik::app::test::run_sync;
using tarnik::app::test::TempDir;
namespace asio = boost::asio;

namespace {

// Steam's Web API as a loopback HTTPS server with a certificate made now.
class FakeSteamApi {
public:
    // Members are built in declaration order: the folder, the certificate files in it, then the
    // server that loads them.
    FakeSteamApi()
        : cert_(tarnik::app::test::make_test_certificate(dir_.path())),
          server_(cert_.cert.c_str(), cert_.key.c_str()) {
        server_.Get("/ISteamApps/GetServersAtAddress/v1/",
                    [this](const httplib::Request& req, httplib::Response& res) {
                        std::lock_guard lk(m_);
                        last_addr_ = req.get_param_value("addr");
                        last_agent_ = req.get_header_value("User-Agent");
                        res.status = status_;
                        res.set_content(body_, "application/json");
                    });
        server_.Get("/away", [](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("file:///etc/passwd");
        });
        // Binding happens before the thread starts, so base() has the real port as soon as the
        // constructor returns.
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
    }
    // stop() ends the listening call so that the join can return. Destroying a thread that is
    // still joinable would end the program.
    ~FakeSteamApi() {
        server_.stop();
        thread_.join();
    }
    // Status and body change under one lock, so a request can't get the status of one reply with
    // the body of another. The reply stays until the next call.
    void answer(int status, std::string body) {
        std::lock_guard lk(m_);
        status_ = status;
        body_ = std::move(body);
    }
    std::string base() const { return "https://127.0.0.1:" + std::to_string(port_); }
    std::string last_addr() {
        std::lock_guard lk(m_);
        return last_addr_;
    }
    std::string last_agent() {
        std::lock_guard lk(m_);
        return last_agent_;
    }
    // The server's own certificate is the CA file, which lets verification succeed without turning
    // it off.
    HttpClient trusting_client() const {
        HttpClientConfig c;
        c.timeout = std::chrono::seconds(5);
        c.user_agent = client_user_agent();
        c.ca_file = cert_.cert;
        return *HttpClient::build(std::move(c));
    }

private:
    // Keep this above cert_ and server_: both depend on the folder during construction, and it
    // must outlive them.
    TempDir dir_;
    tarnik::app::test::TestCertificate cert_;
    httplib::SSLServer server_;
    int port_ = 0;
    std::thread thread_;
    std::mutex m_;
    int status_ = 200;
    std::string body_;
    std::string last_addr_, last_agent_;
};

// The address must be a valid literal, since make_address throws on other text.
tarnik::Result<std::vector<ServerAtAddress>, SteamListError>
fetch(const HttpClient& c, const char* ip, const std::string& base) {
    return run_sync(fetch_servers_at_address(c, asio::ip::make_address(ip), base));
}

} // namespace

// The version is written out here and in the request test, so a new one changes both.
TEST(HttpClient, TheQueryClientHasItsTimeoutAndUserAgent) {
    auto c = build_http_client();
    ASSERT_TRUE(c);
    EXPECT_EQ(c->config().timeout, std::chrono::seconds(5));
    EXPECT_EQ(c->config().user_agent, "TarnikClient/4.0.4");
}

TEST(SteamServerList, AsksForTheAddressAndReadsTheReply) {
    FakeSteamApi api;
    auto client = api.trusting_client();
    // The port inside "addr" is the query port, and "gameport" is separate. The second row has no
    // usable address, so one server remains.
    api.answer(200, R"({"response":{"success":true,"servers":[
        {"addr":"203.0.113.7:27016","gameport":2302,"steamid":"90000000000000001","appid":221100},
        {"addr":"not an address","gameport":2402}]}})");
    auto r = fetch(client, "203.0.113.7", api.base());
    ASSERT_TRUE(r) << display_steam_list_error(r.error());
    EXPECT_EQ(api.last_addr(), "203.0.113.7");
    EXPECT_EQ(api.last_agent(), "TarnikClient/4.0.4");
    ASSERT_EQ(r->size(), 1u);
    EXPECT_EQ((*r)[0].query_port, 27016);
    EXPECT_EQ((*r)[0].game_port, 2302);
    EXPECT_EQ((*r)[0].steam_id, 90000000000000001ull);

    // The base's trailing slash isn't doubled, and an IPv6 address goes in without brackets.
    EXPECT_EQ(servers_at_address_url("https://h/", asio::ip::make_address("2001:db8::7")),
              "https://h/ISteamApps/GetServersAtAddress/v1/?addr=2001:db8::7");
}

TEST(SteamServerList, FailuresAreSteamListErrors) {
    FakeSteamApi api;
    auto client = api.trusting_client();
    api.answer(404, "{\"response\":{\"success\":true}}");
    // The body claims success, yet the HTTP status decides first.
    EXPECT_EQ(fetch(client, "203.0.113.7", api.base()).error(), SteamListError::fetch("HTTP 404"));
    api.answer(200, R"({"response":{"success":false}})");
    EXPECT_EQ(fetch(client, "203.0.113.7", api.base()).error(), SteamListError::failure());
    api.answer(200, "<html>busy</html>");
    EXPECT_EQ(fetch(client, "203.0.113.7", api.base()).error().kind,
              SteamListError::Kind::Unreadable);

    // The server's certificate is not trusted by the ordinary client.
    HttpClientConfig plain;
    plain.user_agent = client_user_agent();
    // Without the CA file the TLS handshake fails, which counts as a fetch error, not an
    // unreadable reply.
    auto untrusting = *HttpClient::build(plain);
    auto r = fetch(untrusting, "203.0.113.7", api.base());
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().kind, SteamListError::Kind::Fetch);
    EXPECT_EQ(
        display_steam_list_error(r.error()).rfind("Steam's server list couldn't be fetched: ", 0),
        0u);

    // A redirect can't lead the client off the web.
    auto away = client.get_blocking(api.base() + "/away");
    EXPECT_FALSE(away);
}

TEST(SteamServerList, ReplyReading) {
    // Four of six rows stay: the fifth has an IPv6 address and port without brackets, and the
    // sixth a port above 65535. A null or non-numeric steamid only leaves the id empty, while
    // "+123" reads as 123.
    auto ok = parse_servers_at_address(R"({"response":{"success":true,"servers":[
        {"addr":"[2001:db8::1]:27016","gameport":2302},
        {"addr":"198.51.100.2:27017","steamid":null,"appid":4294967295},
        {"addr":"198.51.100.3:27018","steamid":"+123"},
        {"addr":"198.51.100.4:27019","steamid":"abc"},
        {"addr":"2001:db8::1:27016"},
        {"addr":"198.51.100.5:70000"}]}})");
    ASSERT_TRUE(ok);
    ASSERT_EQ(ok->size(), 4u) << "rows without a usable address are dropped";
    EXPECT_TRUE((*ok)[0].ip.is_v6());
    EXPECT_EQ((*ok)[1].app_id, 4294967295u);
    EXPECT_FALSE((*ok)[1].steam_id);
    EXPECT_EQ((*ok)[2].steam_id, 123u);
    EXPECT_FALSE((*ok)[3].steam_id);

    EXPECT_TRUE(parse_servers_at_address(R"({"response":{"success":true}})")->empty());
    // These spoil the whole reply instead of one row: a gameport of 70000 or a missing "addr" is
    // an error, though a malformed "addr" merely drops its row.
    for (const char* bad :
         {R"({"response":{}})", R"({})", R"({"response":{"success":"yes"}})",
          R"({"response":{"success":true,"servers":[{"addr":"1.2.3.4:5","gameport":70000}]}})",
          R"({"response":{"success":true,"servers":[{"gameport":1}]}})"}) {
        auto r = parse_servers_at_address(bad);
        ASSERT_FALSE(r) << bad;
        EXPECT_EQ(r.error().kind, SteamListError::Kind::Unreadable) << bad;
    }
}

TEST(HelperPath, IsBesideTheExecutableOnly) {
    EXPECT_EQ(helper_program_path_for("/opt/tarnik/tarnik-client"),
              std::filesystem::path("/opt/tarnik/helper/tarnik-steam-op"));
    EXPECT_FALSE(helper_program_path_for("tarnik-client")) << "never the working folder";
    EXPECT_FALSE(helper_program_path_for(""));
    auto here = helper_program_path();
    ASSERT_TRUE(here);
    // Two parent steps remove the program's name and the "helper" folder, leaving the folder of
    // the running test binary.
    EXPECT_EQ(here->parent_path().parent_path(),
              std::filesystem::canonical("/proc/self/exe").parent_path());
}
