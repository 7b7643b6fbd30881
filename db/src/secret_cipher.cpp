/*
 * Agrees an AES-128 key with a peer by Diffie-Hellman and uses it to encrypt and decrypt short
 * byte strings with OpenSSL. KeyAgreement::start makes the private exponent and the public key to
 * send; once the peer's public key is back, finish checks it, computes the shared value and passes
 * it through derive_key into a SessionKey. The SessionKey then serves any number of encrypt and
 * decrypt calls, which share nothing but the key, since each makes its own cipher context.
 * Failures come back as texts, and working buffers that held secret bytes are wiped on the way
 * out.
 */
#include "db/src/secret_cipher.hpp"

#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/kdf.h>
#include <openssl/params.h>
#include <openssl/rand.h>

#include <memory>

namespace tarnik::db {

namespace {

// The group's size in bytes: the shared value is padded to it before the
// key is derived from it, so that a value with a leading zero byte gives
// the same key on both sides.
constexpr int kGroupBytes = 128;
// AES's block size as well as the length of the initialization vector, so the buffers below also
// use it as their room for padding.
constexpr std::size_t kIvBytes = 16;

constexpr const char* kBadIv = "Crypto error: secret has an invalid initialization vector";
constexpr const char* kDecryptFailed = "Crypto error: message decryption failed";

struct BnCtxFree {
    void operator()(BN_CTX* c) const { BN_CTX_free(c); }
};
struct CipherCtxFree {
    void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};
struct KdfFree {
    void operator()(EVP_KDF* k) const { EVP_KDF_free(k); }
};
struct KdfCtxFree {
    void operator()(EVP_KDF_CTX* c) const { EVP_KDF_CTX_free(c); }
};
using Number = KeyAgreement::Secret;
using BnCtx = std::unique_ptr<BN_CTX, BnCtxFree>;
using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, CipherCtxFree>;

// Wipes a buffer that held a shared value or a secret when it goes.
struct Wiped {
    std::string bytes;
    // Wipes only the string's current size, so shortening `bytes` first would leave its tail in
    // memory; decrypt copies its result out instead.
    ~Wiped() { OPENSSL_cleanse(bytes.data(), bytes.size()); }
};

// Each call allocates a new number that the caller owns; it is null when allocation fails, which
// both callers check.
Number group_prime() {
    return Number(BN_get_rfc2409_prime_1024(nullptr));
}

tarnik::Result<std::array<unsigned char, 16>, std::string> derive_key(const Wiped& shared) {
    std::unique_ptr<EVP_KDF, KdfFree> kdf(EVP_KDF_fetch(nullptr, "HKDF", nullptr));
    std::unique_ptr<EVP_KDF_CTX, KdfCtxFree> ctx(kdf ? EVP_KDF_CTX_new(kdf.get()) : nullptr);
    if (!ctx)
        return tarnik::err(std::string("Crypto error: HKDF is not available"));
    // A writable array because the parameter constructor takes a non-const char*; the length 0
    // passed with it makes OpenSSL measure the string itself.
    char digest[] = "SHA256";
    // No salt (HKDF then uses a block of zeros) and no info.
    OSSL_PARAM params[] = {
        OSSL_PARAM_construct_utf8_string(OSSL_KDF_PARAM_DIGEST, digest, 0),
        OSSL_PARAM_construct_octet_string(
            OSSL_KDF_PARAM_KEY, const_cast<char*>(shared.bytes.data()), shared.bytes.size()),
        OSSL_PARAM_construct_end(),
    };
    std::array<unsigned char, 16> key{};
    if (EVP_KDF_derive(ctx.get(), key.data(), key.size(), params) != 1)
        return tarnik::err(std::string("Crypto error: the session key couldn't be derived"));
    return key;
}

} // namespace

void KeyAgreement::ClearFree::operator()(bignum_st* n) const {
    BN_clear_free(n);
}

tarnik::Result<KeyAgreement, std::string> KeyAgreement::start() {
    const std::string failed = "Crypto error: the session's key pair couldn't be made";
    Number p = group_prime();
    // Becomes p - 3, the exclusive upper bound of the random draw, and adding 2 afterwards shifts
    // the result into place. With p = 23 the bound is 20, the draw gives 0 to 19 and x ends up in
    // 2 to 21, which is p - 2.
    Number range(BN_new());
    Number x(BN_secure_new());
    Number y(BN_new());
    Number two(BN_new());
    BnCtx ctx(BN_CTX_new());
    if (!p || !range || !x || !y || !two || !ctx)
        return tarnik::err(failed);
    // A private exponent in [2, p - 2].
    if (!BN_set_word(two.get(), 2) || !BN_sub(range.get(), p.get(), two.get()) ||
        !BN_sub_word(range.get(), 1) || !BN_priv_rand_range(x.get(), range.get()) ||
        !BN_add_word(x.get(), 2))
        return tarnik::err(failed);
    // Makes BN_mod_exp take its constant-time path. The flag stays on the number as it moves into
    // the KeyAgreement, so the exponentiation in finish is covered too.
    BN_set_flags(x.get(), BN_FLG_CONSTTIME);
    if (!BN_mod_exp(y.get(), two.get(), x.get(), p.get(), ctx.get()))
        return tarnik::err(failed);
    // Sized to the number itself, so a public key with leading zero bytes is sent shorter than 128
    // bytes.
    std::string public_key(static_cast<std::size_t>(BN_num_bytes(y.get())), '\0');
    BN_bn2bin(y.get(), reinterpret_cast<unsigned char*>(public_key.data()));
    return KeyAgreement(std::move(x), std::move(public_key));
}

tarnik::Result<SessionKey, std::string> KeyAgreement::finish(std::string_view service_key) const {
    const std::string refused = "Crypto error: the Secret Service's public key is not valid";
    Number p = group_prime();
    // Empty input gives zero, which the range check below refuses.
    Number y(BN_bin2bn(reinterpret_cast<const unsigned char*>(service_key.data()),
                       static_cast<int>(service_key.size()), nullptr));
    // Holds p - 1, the first value too large to accept: with p = 23 it is 22, and keys 2 to 21
    // pass.
    Number top(BN_new());
    Number shared(BN_secure_new());
    BnCtx ctx(BN_CTX_new());
    if (!p || !y || !top || !shared || !ctx || !BN_copy(top.get(), p.get()) ||
        !BN_sub_word(top.get(), 1))
        return tarnik::err(std::string("Crypto error: the session key couldn't be agreed"));
    // 1 < y < p - 1.
    if (service_key.size() > static_cast<std::size_t>(kGroupBytes) ||
        BN_cmp(y.get(), BN_value_one()) <= 0 || BN_cmp(y.get(), top.get()) >= 0)
        return tarnik::err(refused);
    if (!BN_mod_exp(shared.get(), y.get(), private_key_.get(), p.get(), ctx.get()))
        return tarnik::err(std::string("Crypto error: the session key couldn't be agreed"));
    Wiped padded{std::string(kGroupBytes, '\0')};
    if (BN_bn2binpad(shared.get(), reinterpret_cast<unsigned char*>(padded.bytes.data()),
                     kGroupBytes) != kGroupBytes)
        return tarnik::err(refused);
    auto key = derive_key(padded);
    if (!key)
        return tarnik::err(std::move(key).error());
    SessionKey session(*key);
    // The SessionKey holds its own copy of the key, so this local one has to be wiped separately.
    OPENSSL_cleanse(key->data(), key->size());
    return session;
}

SessionKey::~SessionKey() {
    OPENSSL_cleanse(key_.data(), key_.size());
}

tarnik::Result<EncryptedSecret, std::string> SessionKey::encrypt(std::string_view plain) const {
    const std::string failed = "Crypto error: message encryption failed";
    EncryptedSecret out;
    out.iv.assign(kIvBytes, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(out.iv.data()), kIvBytes) != 1)
        return tarnik::err(failed);
    CipherCtx ctx(EVP_CIPHER_CTX_new());
    // PKCS#7 always adds between 1 and 16 bytes.
    out.value.assign(plain.size() + kIvBytes, '\0');
    int written = 0;
    int last = 0;
    auto* value = reinterpret_cast<unsigned char*>(out.value.data());
    if (!ctx ||
        EVP_EncryptInit_ex(ctx.get(), EVP_aes_128_cbc(), nullptr, key_.data(),
                           reinterpret_cast<const unsigned char*>(out.iv.data())) != 1 ||
        EVP_EncryptUpdate(ctx.get(), value, &written,
                          reinterpret_cast<const unsigned char*>(plain.data()),
                          static_cast<int>(plain.size())) != 1 ||
        EVP_EncryptFinal_ex(ctx.get(), value + written, &last) != 1)
        return tarnik::err(failed);
    // Cuts the buffer to what was really written. For 20 plain bytes the buffer is 36: the update
    // writes 16, the final step 16 more, and 32 remain. Empty input still gives one block of 16.
    out.value.resize(static_cast<std::size_t>(written + last));
    return out;
}

tarnik::Result<std::string, std::string> SessionKey::decrypt(std::string_view iv,
                                                             std::string_view value) const {
    // OpenSSL gets only a pointer to the vector and reads 16 bytes from it, so a shorter one must
    // be stopped here.
    if (iv.size() != kIvBytes)
        return tarnik::err(std::string(kBadIv));
    CipherCtx ctx(EVP_CIPHER_CTX_new());
    // The update step may write plaintext before the final step rejects the padding or a length
    // that isn't a multiple of 16; being Wiped, the buffer is cleared on that path too.
    Wiped plain{std::string(value.size() + kIvBytes, '\0')};
    int written = 0;
    int last = 0;
    auto* out = reinterpret_cast<unsigned char*>(plain.bytes.data());
    if (!ctx ||
        EVP_DecryptInit_ex(ctx.get(), EVP_aes_128_cbc(), nullptr, key_.data(),
                           reinterpret_cast<const unsigned char*>(iv.data())) != 1 ||
        EVP_DecryptUpdate(ctx.get(), out, &written,
                          reinterpret_cast<const unsigned char*>(value.data()),
                          static_cast<int>(value.size())) != 1 ||
        EVP_DecryptFinal_ex(ctx.get(), out + written, &last) != 1)
        return tarnik::err(std::string(kDecryptFailed));
    // Drops the padding: a 32-byte value that holds 20 plain bytes gives 16 from the update, which
    // keeps the last block back, and 4 from the final step.
    return std::string(plain.bytes.data(), static_cast<std::size_t>(written + last));
}

} // namespace tarnik::db
