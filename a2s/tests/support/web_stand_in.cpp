#include "a2s/tests/support/web_stand_in.hpp"

#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <random>
#include <stdexcept>

namespace tarnik::a2s::testing {

namespace {

struct KeyFree {
    void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
struct CertFree {
    void operator()(X509* c) const { X509_free(c); }
};
using Key = std::unique_ptr<EVP_PKEY, KeyFree>;
using Cert = std::unique_ptr<X509, CertFree>;

// For a self-signed certificate, issuer and cert are the same object. The value uses OpenSSL's
// config syntax, where a leading "critical," marks the extension as critical.
void add_ext(X509* cert, X509* issuer, int nid, const char* value) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    if (!ext)
        throw std::runtime_error("a certificate extension couldn't be made");
    // X509_add_ext stores a copy, at the end for -1, so ext still has to be freed here.
    X509_add_ext(cert, ext, -1);
    X509_EXTENSION_free(ext);
}

Cert make_cert(EVP_PKEY* key, const char* cn, X509* issuer, EVP_PKEY* issuer_key, bool ca,
               long serial) {
    Cert cert(X509_new());
    // The encoded version counts from zero: 2 means X.509 v3, which extensions need.
    X509_set_version(cert.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), serial);
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), 24 * 3600);
    X509_set_pubkey(cert.get(), key);
    X509_NAME* name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(cn),
                               -1, -1, 0);
    // With no issuer the certificate is its own signer. The subject must be set before this,
    // because the issuer name is copied from the signer's subject.
    X509* signer = issuer ? issuer : cert.get();
    X509_set_issuer_name(cert.get(), X509_get_subject_name(signer));
    if (ca) {
        add_ext(cert.get(), signer, NID_basic_constraints, "critical,CA:TRUE");
        add_ext(cert.get(), signer, NID_key_usage, "critical,keyCertSign,cRLSign");
    } else {
        add_ext(cert.get(), signer, NID_basic_constraints, "CA:FALSE");
        // base() uses the IP address as its host, so that is the entry a verifying client matches.
        add_ext(cert.get(), signer, NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost");
        add_ext(cert.get(), signer, NID_ext_key_usage, "serverAuth");
    }
    // The signature covers every field set above, so nothing may change after it.
    if (!X509_sign(cert.get(), issuer_key ? issuer_key : key, EVP_sha256()))
        throw std::runtime_error("a certificate couldn't be signed");
    return cert;
}

// A null cert or key is left out. The key is written unencrypted, as no cipher is given.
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

} // namespace

TestCertificates::TestCertificates() {
    std::random_device rd;
    folder = std::filesystem::temp_directory_path() /
             ("tarnik-a2s-tls-" + std::to_string(rd()) + std::to_string(rd()));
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
    // The CA's private key is not written; it goes when this constructor ends.
    write_pem(ca_file, ca.get(), nullptr);
    write_pem(cert_file, server.get(), nullptr);
    write_pem(key_file, nullptr, server_key.get());
}

TestCertificates::~TestCertificates() {
    std::error_code ec;
    // The error_code form keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(folder, ec);
}

WebStandIn::WebStandIn(std::function<WebReply(const std::string& addr)> reply) {
    server_ =
        std::make_unique<httplib::SSLServer>(certs_.cert_file.c_str(), certs_.key_file.c_str());
    if (!server_->is_valid())
        throw std::runtime_error("the HTTPS stand-in couldn't load its certificate");
    server_->Get("/ISteamApps/GetServersAtAddress/v1/",
                 [this, reply](const httplib::Request& req, httplib::Response& res) {
                     const auto addr = req.get_param_value("addr");
                     {
                         // Recorded before the reply is made, so asked() already lists a request
                         // whose answer is still delayed. The lock ends before the callback and
                         // the sleep, so neither holds up asked().
                         std::lock_guard lk(mutex_);
                         asked_.push_back(addr);
                     }
                     const auto r = reply(addr);
                     if (r.delay.count() > 0)
                         std::this_thread::sleep_for(r.delay);
                     res.status = r.status;
                     res.set_content(r.body, "application/json");
                 });
    port_ = server_->bind_to_any_port("127.0.0.1");
    if (port_ <= 0)
        throw std::runtime_error("the HTTPS stand-in couldn't bind");
    // Started last: if a step above throws, the destructor won't run, and no thread may be left
    // unjoined.
    thread_ = std::thread([this] { server_->listen_after_bind(); });
}

WebStandIn::~WebStandIn() {
    server_->stop();
    thread_.join();
}

std::string WebStandIn::base() const {
    return "https://127.0.0.1:" + std::to_string(port_);
}

std::vector<std::string> WebStandIn::asked() const {
    std::lock_guard lk(mutex_);
    return asked_;
}

} // namespace tarnik::a2s::testing
