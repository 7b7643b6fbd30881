#pragma once
// The transport of the Secret Service's session algorithm
// "dh-ietf1024-sha256-aes128-cbc-pkcs7", the only one the keyring
// operations open: a Diffie-Hellman agreement in the 1024-bit MODP group of
// RFC 2409 (generator 2), the shared value padded to the group's 128 bytes
// and turned into a 16-byte AES key by HKDF-SHA256 with no salt and no info,
// and every secret sent or received in AES-128-CBC with PKCS#7 padding under
// an initialization vector of its own.
//
// Failures are cause texts ("Crypto error: ...") for the keyring operations
// to hand on; none of them holds key material or a secret.

#include "rt/src/result.hpp"

#include <array>
#include <memory>
#include <string>
#include <string_view>

struct bignum_st; // OpenSSL's BIGNUM

namespace tarnik::db {

// A secret as it travels: the initialization vector (the secret
// structure's parameters) and the encrypted value.
struct EncryptedSecret {
    std::string iv;
    std::string value;
};

// The AES key that one session agreed; wiped when it goes.
class SessionKey {
public:
    explicit SessionKey(const std::array<unsigned char, 16>& key) : key_(key) {}
    ~SessionKey();
    SessionKey(const SessionKey& other) : key_(other.key_) {}
    SessionKey& operator=(const SessionKey&) = delete;

    // Encrypts under a fresh random initialization vector.
    tarnik::Result<EncryptedSecret, std::string> encrypt(std::string_view plain) const;
    // "Crypto error: secret has an invalid initialization vector" when the
    // parameters aren't 16 bytes, "Crypto error: message decryption failed"
    // when the value doesn't decrypt.
    tarnik::Result<std::string, std::string> decrypt(std::string_view iv,
                                                     std::string_view value) const;

private:
    std::array<unsigned char, 16> key_;
};

// The client's half of the key agreement, from its private key being made
// to the service's public key coming back.
class KeyAgreement {
public:
    // A fresh private key and its public key.
    static tarnik::Result<KeyAgreement, std::string> start();

    // The public key as big-endian bytes, for OpenSession's input.
    const std::string& public_key() const { return public_key_; }

    // The session's key from the service's public key (big-endian bytes);
    // a key outside the group, or one of the values that would make the
    // shared value guessable (1 and p - 1), is refused.
    tarnik::Result<SessionKey, std::string> finish(std::string_view service_key) const;

    // Wipes the private key as it frees it.
    struct ClearFree {
        void operator()(bignum_st* n) const;
    };
    using Secret = std::unique_ptr<bignum_st, ClearFree>;

private:
    KeyAgreement(Secret private_key, std::string public_key)
        : private_key_(std::move(private_key)), public_key_(std::move(public_key)) {}
    Secret private_key_;
    std::string public_key_;
};

} // namespace tarnik::db
