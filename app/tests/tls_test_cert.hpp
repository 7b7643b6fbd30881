/*
 * Builds a P-256 key and an X.509 certificate signed with that same key, then writes both as PEM
 * files into the caller's folder and returns their paths. The fields and extensions are filled in
 * first and the signature made last, because it covers them all.
 */
#pragma once
// A self-signed certificate for 127.0.0.1, made when a test runs, for the
// loopback HTTPS servers of the tests.

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <stdexcept>

namespace tarnik::app::test {

struct TestCertificate {
    std::filesystem::path cert;
    std::filesystem::path key;
};

inline TestCertificate make_test_certificate(const std::filesystem::path& dir) {
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(EVP_EC_gen("P-256"), EVP_PKEY_free);
    std::unique_ptr<X509, decltype(&X509_free)> x(X509_new(), X509_free);
    if (!key || !x)
        throw std::runtime_error("openssl");
    // The field counts from zero: 2 means version 3, the one that may carry extensions.
    X509_set_version(x.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(x.get()), 1);
    // Valid from an hour ago until a day ahead, in seconds, so a small clock difference doesn't
    // make it "not yet valid".
    X509_gmtime_adj(X509_getm_notBefore(x.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(x.get()), 86400);
    X509_set_pubkey(x.get(), key.get());
    auto* name = X509_get_subject_name(x.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
    // The subject's name is the issuer's too, as a self-signed certificate needs.
    X509_set_issuer_name(x.get(), name);
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, x.get(), x.get(), nullptr, nullptr, 0);
    // Clients match an IP address against the alternative name. CA:TRUE lets a test hand this same
    // certificate to its client as the root to verify against.
    for (auto [nid, value] : {std::pair{NID_subject_alt_name, "IP:127.0.0.1"},
                              std::pair{NID_basic_constraints, "critical,CA:TRUE"}}) {
        X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
        X509_add_ext(x.get(), ext, -1);
        // X509_add_ext adds a copy, so this one is still ours to free.
        X509_EXTENSION_free(ext);
    }
    X509_sign(x.get(), key.get(), EVP_sha256());
    TestCertificate out{dir / "cert.pem", dir / "key.pem"};
    FILE* f = std::fopen(out.cert.c_str(), "wb");
    PEM_write_X509(f, x.get());
    std::fclose(f);
    f = std::fopen(out.key.c_str(), "wb");
    PEM_write_PrivateKey(f, key.get(), nullptr, nullptr, 0, nullptr, nullptr);
    std::fclose(f);
    return out;
}

} // namespace tarnik::app::test
