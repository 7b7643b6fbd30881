#include "net/tests/support/web_stand_in.hpp"

#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <stdexcept>

namespace tarnik::net::testing {

namespace {

struct KeyFree {
    void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
struct CertFree {
    void operator()(X509* c) const { X509_free(c); }
};
using Key = std::unique_ptr<EVP_PKEY, KeyFree>;
using Cert = std::unique_ptr<X509, CertFree>;

// Builds one extension from OpenSSL's text form, where a leading "critical," marks it critical.
// X509_add_ext stores a copy, so the one made here is freed.
void add_ext(X509* cert, X509* issuer, int nid, const char* value) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    if (!ext)
        throw std::runtime_error("a certificate extension couldn't be made");
    X509_add_ext(cert, ext, -1);
    X509_EXTENSION_free(ext);
}

// A null issuer and issuer_key make the certificate self-signed: it names itself as issuer and
// signs with its own key.
Cert make_cert(EVP_PKEY* key, const char* cn, X509* issuer, EVP_PKEY* issuer_key, bool ca,
               long serial) {
    Cert cert(X509_new());
    // The field counts from zero, so 2 means X.509 v3, the version that allows extensions.
    X509_set_version(cert.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), serial);
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), 24 * 3600);
    X509_set_pubkey(cert.get(), key);
    X509_NAME* name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(cn),
                               -1, -1, 0);
    // A self-signed certificate copies the issuer name from its own subject, so the subject must
    // be filled in by now.
    X509* signer = issuer ? issuer : cert.get();
    X509_set_issuer_name(cert.get(), X509_get_subject_name(signer));
    if (ca) {
        add_ext(cert.get(), signer, NID_basic_constraints, "critical,CA:TRUE");
        add_ext(cert.get(), signer, NID_key_usage, "critical,keyCertSign,cRLSign");
    } else {
        add_ext(cert.get(), signer, NID_basic_constraints, "CA:FALSE");
        // Clients connect to the numeric address in base(), which is matched against IP entries,
        // not DNS ones.
        add_ext(cert.get(), signer, NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost");
        add_ext(cert.get(), signer, NID_ext_key_usage, "serverAuth");
    }
    // Signing comes last because the signature covers the fields and extensions set above.
    if (!X509_sign(cert.get(), issuer_key ? issuer_key : key, EVP_sha256()))
        throw std::runtime_error("a certificate couldn't be signed");
    return cert;
}

void write_pem(const std::filesystem::path& path, X509* cert, EVP_PKEY* key) {
    FILE* f = std::fopen(path.c_str(), "w");
    if (!f)
        throw std::runtime_error("a certificate file couldn't be written");
    if (cert)
        PEM_write_X509(f, cert);
    if (key)
        PEM_write_PrivateKey(f, key, nullptr, nullptr, 0, nullptr, nullptr);
    std::fclose(f);
}

int hex_value(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Decodes form encoding: '+' becomes a space and "%4a" becomes 4 * 16 + 10 = 74, 'J'. A broken or
// cut-off escape such as "%zz" or "%4" is kept as written.
std::string decode_component(const std::string& s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '+') {
            out.push_back(' ');
        } else if (s[i] == '%' && i + 2 < s.size() && hex_value(s[i + 1]) >= 0 &&
                   hex_value(s[i + 2]) >= 0) {
            out.push_back(static_cast<char>(hex_value(s[i + 1]) * 16 + hex_value(s[i + 2])));
            i += 2;
        } else {
            out.push_back(s[i]);
        }
    }
    return out;
}

// The pointer leads into `fields`. Null sets a missing name apart from one with an empty value.
const std::string* first_of(const Fields& fields, const std::string& name) {
    for (const auto& [k, v] : fields)
        if (k == name)
            return &v;
    return nullptr;
}

} // namespace

TestCertificates::TestCertificates() {
    std::random_device rd;
    folder = std::filesystem::temp_directory_path() /
             ("tarnik-web-tls-" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(folder);
    ca_file = folder / "ca.pem";
    cert_file = folder / "server.pem";
    key_file = folder / "server.key";
    Key ca_key(EVP_EC_gen("P-256"));
    Key server_key(EVP_EC_gen("P-256"));
    if (!ca_key || !server_key)
        throw std::runtime_error("a test key couldn't be made");
    auto ca = make_cert(ca_key.get(), "Tarnik test CA", nullptr, nullptr, true, 1);
    auto server = make_cert(server_key.get(), "127.0.0.1", ca.get(), ca_key.get(), false, 2);
    // The authority's private key is not written: it goes when the constructor returns, and
    // clients need only the certificate.
    write_pem(ca_file, ca.get(), nullptr);
    write_pem(cert_file, server.get(), nullptr);
    write_pem(key_file, nullptr, server_key.get());
}

TestCertificates::~TestCertificates() {
    std::error_code ec;
    // The error_code form reports file errors without throwing, since an exception leaving a
    // destructor would end the program.
    std::filesystem::remove_all(folder, ec);
}

// Splits before decoding, so an escaped '&' or '=' stays inside its field. "a&&b=1=2" gives "a" an
// empty value, skips the empty piece, and gives "b" the value "1=2", as only the first '='
// divides.
Fields parse_fields(const std::string& encoded) {
    Fields out;
    std::size_t start = 0;
    while (start < encoded.size()) {
        auto end = encoded.find('&', start);
        if (end == std::string::npos)
            end = encoded.size();
        const auto part = encoded.substr(start, end - start);
        if (!part.empty()) {
            const auto eq = part.find('=');
            if (eq == std::string::npos)
                out.emplace_back(decode_component(part), std::string());
            else
                out.emplace_back(decode_component(part.substr(0, eq)),
                                 decode_component(part.substr(eq + 1)));
        }
        start = end + 1;
    }
    return out;
}

// The query wins over the form, even when its value is empty.
std::string WebRequest::field(const std::string& name) const {
    if (const auto* v = first_of(query, name))
        return *v;
    if (const auto* v = first_of(form, name))
        return *v;
    return {};
}

// The map compares names exactly, so ask with the letter case the client sent.
std::string WebRequest::header(const std::string& name) const {
    auto it = headers.find(name);
    return it == headers.end() ? std::string() : it->second;
}

WebStandIn::WebStandIn(Answer answer) : answer_(std::move(answer)) {
    server_ =
        std::make_unique<httplib::SSLServer>(certs_.cert_file.c_str(), certs_.key_file.c_str());
    if (!server_->is_valid())
        throw std::runtime_error("the HTTPS stand-in couldn't load its certificate");
    // An answer goes out as soon as it is written: with Nagle's wait the
    // body, written after the headers, waits for the client's delayed
    // acknowledgement (40 ms on Linux), which no real directory costs.
    server_->set_tcp_nodelay(true);
    auto serve = [this](const httplib::Request& req, httplib::Response& res) {
        WebRequest r;
        r.method = req.method;
        r.path = req.path;
        r.at = std::chrono::steady_clock::now();
        const auto q = req.target.find('?');
        r.raw_path = req.target.substr(0, q);
        if (q != std::string::npos)
            r.query = parse_fields(req.target.substr(q + 1));
        r.body = req.body;
        // A prefix match also accepts a charset parameter after the type.
        if (req.get_header_value("Content-Type").starts_with("application/x-www-form-urlencoded"))
            r.form = parse_fields(req.body);
        for (const auto& [k, v] : req.headers)
            r.headers.emplace(k, v);
        const auto reply = handle(r);
        res.status = reply.status;
        for (const auto& [k, v] : reply.headers)
            res.set_header(k.c_str(), v);
        if (reply.trickle.count() <= 0) {
            res.set_content(reply.body, reply.content_type.c_str());
            return;
        }
        // The provider runs after this handler has returned, so it shares ownership of the body
        // instead of pointing into `reply`.
        auto body = std::make_shared<const std::string>(reply.body);
        res.set_content_provider(body->size(), reply.content_type,
                                 [this, body, every = reply.trickle](
                                     std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                     // A released stand-in ends the transfer rather than finish it.
                                     std::unique_lock lk(mutex_);
                                     // Waits out the gap between bytes but wakes early on release;
                                     // false then breaks off the transfer short of the announced
                                     // length.
                                     if (changed_.wait_for(lk, every, [this] { return released_; }))
                                         return false;
                                     // A slow client can block the write, which would stall the
                                     // other users of the mutex if it were still held.
                                     lk.unlock();
                                     return sink.write(body->data() + offset, 1);
                                 });
    };
    server_->Get(".*", serve);
    server_->Post(".*", serve);
    server_->Put(".*", serve);
    server_->Delete(".*", serve);
    // Binding before the thread starts means the port is known, and base() usable, once the
    // constructor returns.
    port_ = server_->bind_to_any_port("127.0.0.1");
    if (port_ <= 0)
        throw std::runtime_error("the HTTPS stand-in couldn't bind");
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    // stop() only ends a server that has begun listening: one stopped before
    // that would go on to wait in accept() for good, and the join with it.
    for (int i = 0; !server_->is_running(); ++i) {
        if (i == 10'000) {
            // The listening thread holds this object: it can't be unwound.
            std::fputs("the HTTPS stand-in didn't start listening\n", stderr);
            std::abort();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// Stores the request before asking for its answer, so a test sees it arrive even if the reply
// hangs. The lock is let go before answer_ runs, which lets that function call requests(); it may
// be called from several server threads at once.
WebReply WebStandIn::handle(const WebRequest& req) {
    {
        std::lock_guard lk(mutex_);
        requests_.push_back(req);
    }
    changed_.notify_all();
    const auto reply = answer_(req);
    if (reply.hang) {
        std::unique_lock lk(mutex_);
        changed_.wait(lk, [this] { return released_; });
    }
    return reply;
}

// A held reply would keep its server thread busy and the join waiting on it, so release() comes
// first.
WebStandIn::~WebStandIn() {
    release();
    server_->stop();
    thread_.join();
}

void WebStandIn::release() {
    {
        std::lock_guard lk(mutex_);
        released_ = true;
    }
    changed_.notify_all();
}

std::string WebStandIn::base() const {
    return "https://127.0.0.1:" + std::to_string(port_);
}

std::vector<WebRequest> WebStandIn::requests() const {
    std::lock_guard lk(mutex_);
    return requests_;
}

std::vector<WebRequest> WebStandIn::requests(const std::string& path) const {
    std::vector<WebRequest> out;
    std::lock_guard lk(mutex_);
    for (const auto& r : requests_)
        if (r.path == path)
            out.push_back(r);
    return out;
}

// Gives one entry per request, empty where the field is missing, so positions match those in
// requests().
std::vector<std::string> WebStandIn::field_values(const std::string& name) const {
    std::vector<std::string> out;
    std::lock_guard lk(mutex_);
    for (const auto& r : requests_)
        out.push_back(r.field(name));
    return out;
}

HttpClient client_trusting(const std::string& ca_file, HttpConfig config) {
    config.ca_file = ca_file;
    return HttpClient(std::move(config));
}

bool WebStandIn::wait_for_requests(std::size_t n, std::chrono::milliseconds limit) const {
    std::unique_lock lk(mutex_);
    return changed_.wait_for(lk, limit, [&] { return requests_.size() >= n; });
}

} // namespace tarnik::net::testing
