#pragma once
// Steam's Web API stand-in: an HTTPS server on loopback with a certificate
// made when the test starts.

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace httplib {
class SSLServer;
}

namespace tarnik::a2s::testing {

// A certificate authority and a server certificate for 127.0.0.1 and
// localhost, written as PEM files into a fresh temporary folder.
struct TestCertificates {
    std::filesystem::path folder;
    std::filesystem::path ca_file;
    std::filesystem::path cert_file;
    std::filesystem::path key_file;

    TestCertificates();
    ~TestCertificates();
};

struct WebReply {
    int status = 200;
    std::string body;
    std::chrono::milliseconds delay{0};
};

class WebStandIn {
public:
    // Answers every GET of GetServersAtAddress with what `reply` gives for
    // the request's `addr` value.
    explicit WebStandIn(std::function<WebReply(const std::string& addr)> reply);
    ~WebStandIn();

    // "https://127.0.0.1:<port>"
    std::string base() const;
    std::string ca_file() const { return certs_.ca_file.string(); }
    // The `addr` values asked for, in order.
    std::vector<std::string> asked() const;

private:
    TestCertificates certs_;
    std::unique_ptr<httplib::SSLServer> server_;
    int port_ = 0;
    std::thread thread_;
    mutable std::mutex mutex_;
    std::vector<std::string> asked_;
};

} // namespace tarnik::a2s::testing
