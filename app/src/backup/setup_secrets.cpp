/*
 * Seals and opens server passwords with OpenSSL under a key derived from a passphrase. An export
 * goes through make and then seal_passwords, with key_row holding what is needed to derive the key
 * again. An import goes through open_sealed_secrets, which rebuilds the key with for_key and opens
 * the values one by one. Failures come back as a SecretsError, and its kind separates a wrong
 * passphrase from damaged data where the outcome allows it.
 */
#include "app/src/backup/setup_secrets.hpp"

#include "app/src/share/share_text.hpp"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <memory>
#include <optional>

namespace tarnik::app::backup {

namespace {

using Kind = SecretsError::Kind;

// The two names and the three scrypt numbers below are written into the key row by make and
// compared exactly by for_key. Changing one makes files sealed with the old value fail as
// UnknownKey.
constexpr std::string_view kdf_name = "scrypt";
constexpr std::string_view cipher_name = "aes-256-gcm";
constexpr std::uint64_t scrypt_n = 1u << 16;
constexpr std::uint64_t scrypt_r = 8;
constexpr std::uint64_t scrypt_p = 1;
constexpr std::size_t salt_size = 16;
// 12 bytes is GCM's default nonce length in OpenSSL, so seal and open set no length; another size
// would need that extra call.
constexpr std::size_t nonce_size = 12;
constexpr std::size_t tag_size = 16;
// scrypt needs 128 * N * r bytes; a little more for its own bookkeeping.
constexpr std::uint64_t scrypt_memory = 128 * scrypt_n * scrypt_r + (1u << 20);

SecretsError error(Kind k) {
    return SecretsError{k};
}

struct CipherFree {
    void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};
using Cipher = std::unique_ptr<EVP_CIPHER_CTX, CipherFree>;

const unsigned char* bytes(std::string_view s) {
    return reinterpret_cast<const unsigned char*>(s.data());
}

// The passphrase goes in byte for byte, without Unicode normalization, so the same visible text
// encoded differently gives another key.
bool derive(std::string_view passphrase, std::string_view salt,
            std::array<unsigned char, 32>& key) {
    return EVP_PBE_scrypt(passphrase.data(), passphrase.size(), bytes(salt), salt.size(), scrypt_n,
                          scrypt_r, scrypt_p, scrypt_memory, key.data(), key.size()) == 1;
}

} // namespace

std::string SecretsError::display() const {
    switch (kind) {
    case Kind::ShortPassphrase:
        return "the passphrase is shorter than 8 characters";
    case Kind::WrongPassphrase:
        return "the passphrase doesn't open the file's passwords";
    case Kind::UnknownKey:
        return "the file's passwords are sealed in a way Tarnik doesn't read";
    case Kind::Damaged:
        return "the file's passwords are damaged";
    case Kind::Crypto:
        return "the passwords couldn't be sealed";
    }
    // Reached only for a value outside the enumerators; without a default case, compilers can warn
    // when a new Kind is left out.
    return "the passwords couldn't be sealed";
}

// Counts characters, not bytes: four two-byte letters fill 8 bytes but are still too short.
bool passphrase_is_long_enough(std::string_view passphrase) {
    return share::utf8_char_count(passphrase) >= min_passphrase_chars;
}

Result<SecretSealer, SecretsError> SecretSealer::make(std::string_view passphrase) {
    if (!passphrase_is_long_enough(passphrase))
        return err(error(Kind::ShortPassphrase));
    std::string salt(salt_size, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(salt.data()), static_cast<int>(salt.size())) !=
        1)
        return err(error(Kind::Crypto));
    SecretSealer s;
    if (!derive(passphrase, salt, s.key_))
        return err(error(Kind::Crypto));
    s.row_ = db::ExportSecretKey{std::string(kdf_name),
                                 share::base64_encode(salt),
                                 static_cast<std::int64_t>(scrypt_n),
                                 static_cast<std::int64_t>(scrypt_r),
                                 static_cast<std::int64_t>(scrypt_p),
                                 std::string(cipher_name)};
    return s;
}

Result<SecretSealer, SecretsError> SecretSealer::for_key(std::string_view passphrase,
                                                         const db::ExportSecretKey& key) {
    // Checked before derive runs, so a foreign row costs neither scrypt's time nor its memory.
    if (key.kdf != kdf_name || key.cipher != cipher_name ||
        key.n != static_cast<std::int64_t>(scrypt_n) ||
        key.r != static_cast<std::int64_t>(scrypt_r) ||
        key.p != static_cast<std::int64_t>(scrypt_p))
        return err(error(Kind::UnknownKey));
    const auto salt = share::base64_decode(key.salt);
    if (!salt || salt->empty())
        return err(error(Kind::Damaged));
    SecretSealer s;
    if (!derive(passphrase, *salt, s.key_))
        return err(error(Kind::Crypto));
    s.row_ = key;
    return s;
}

// Moving a std::array copies it, so the source would keep a second copy of the key; wiping it
// leaves one. The moved-from sealer must not seal or open.
SecretSealer::SecretSealer(SecretSealer&& o) noexcept : key_(o.key_), row_(std::move(o.row_)) {
    OPENSSL_cleanse(o.key_.data(), o.key_.size());
}

SecretSealer& SecretSealer::operator=(SecretSealer&& o) noexcept {
    // Without this test a self-move would wipe the only key.
    if (this != &o) {
        key_ = o.key_;
        row_ = std::move(o.row_);
        OPENSSL_cleanse(o.key_.data(), o.key_.size());
    }
    return *this;
}

SecretSealer::~SecretSealer() {
    // OPENSSL_cleanse is used because a compiler may drop a plain memset on memory about to die.
    OPENSSL_cleanse(key_.data(), key_.size());
}

Result<std::string, SecretsError> SecretSealer::seal(std::int64_t server_id,
                                                     std::string_view password) const {
    // The id's decimal text is authenticated but not stored in the output; open must build exactly
    // the same text.
    const auto aad = std::to_string(server_id);
    // GCM output is as long as its input, so a 10-byte password takes 12 + 10 + 16 = 38 bytes
    // before base64.
    std::string out(nonce_size + password.size() + tag_size, '\0');
    auto* o = reinterpret_cast<unsigned char*>(out.data());
    // A fresh nonce for each call: repeating one under the same key would break GCM's secrecy and
    // its tag.
    if (RAND_bytes(o, static_cast<int>(nonce_size)) != 1)
        return err(error(Kind::Crypto));
    Cipher c(EVP_CIPHER_CTX_new());
    int n = 0;
    // The order matters: the associated data (null output) goes before the password, and the tag
    // exists only after the final call.
    if (!c || EVP_EncryptInit_ex(c.get(), EVP_aes_256_gcm(), nullptr, key_.data(), o) != 1 ||
        EVP_EncryptUpdate(c.get(), nullptr, &n, bytes(aad), static_cast<int>(aad.size())) != 1 ||
        EVP_EncryptUpdate(c.get(), o + nonce_size, &n, bytes(password),
                          static_cast<int>(password.size())) != 1 ||
        EVP_EncryptFinal_ex(c.get(), o + nonce_size + n, &n) != 1 ||
        EVP_CIPHER_CTX_ctrl(c.get(), EVP_CTRL_GCM_GET_TAG, static_cast<int>(tag_size),
                            o + nonce_size + password.size()) != 1)
        return err(error(Kind::Crypto));
    return share::base64_encode(out);
}

Result<std::string, SecretsError> SecretSealer::open(std::int64_t server_id,
                                                     std::string_view sealed) const {
    const auto raw = share::base64_decode(sealed);
    // Exactly 28 bytes is an empty password; anything less would make the subtraction below wrap
    // around.
    if (!raw || raw->size() < nonce_size + tag_size)
        return err(error(Kind::Damaged));
    const auto aad = std::to_string(server_id);
    const std::size_t size = raw->size() - nonce_size - tag_size;
    const auto* in = bytes(*raw);
    std::string out(size, '\0');
    auto* o = reinterpret_cast<unsigned char*>(out.data());
    Cipher c(EVP_CIPHER_CTX_new());
    int n = 0;
    // Copied out because the control call takes a non-const pointer, while raw is const.
    std::array<unsigned char, tag_size> tag{};
    std::copy(in + nonce_size + size, in + raw->size(), tag.begin());
    if (!c || EVP_DecryptInit_ex(c.get(), EVP_aes_256_gcm(), nullptr, key_.data(), in) != 1 ||
        EVP_DecryptUpdate(c.get(), nullptr, &n, bytes(aad), static_cast<int>(aad.size())) != 1 ||
        EVP_DecryptUpdate(c.get(), o, &n, in + nonce_size, static_cast<int>(size)) != 1 ||
        EVP_CIPHER_CTX_ctrl(c.get(), EVP_CTRL_GCM_SET_TAG, static_cast<int>(tag_size),
                            tag.data()) != 1)
        return err(error(Kind::Damaged));
    // Only the tag tells a wrong key from a right one.
    if (EVP_DecryptFinal_ex(c.get(), o + n, &n) != 1) {
        // Decryption has already written its unverified result to out before the tag is checked.
        OPENSSL_cleanse(out.data(), out.size());
        // An altered byte or another server's id also ends here; open_sealed_secrets tells these
        // apart by the other values.
        return err(error(Kind::WrongPassphrase));
    }
    return out;
}

Result<std::vector<db::ExportedPassword>, SecretsError>
seal_passwords(const SecretSealer& sealer, const std::vector<db::ExportedPassword>& passwords) {
    std::vector<db::ExportedPassword> out;
    out.reserve(passwords.size());
    for (const auto& p : passwords) {
        auto sealed = sealer.seal(p.server_id, p.password);
        if (!sealed)
            return err(sealed.error());
        out.push_back({p.server_id, std::move(*sealed)});
    }
    return out;
}

Result<std::vector<db::ExportedPassword>, SecretsError>
open_sealed_secrets(std::string_view passphrase, const db::SealedSecrets& secrets) {
    // Comes before the key check, so a missing key row is no error when nothing is sealed.
    if (secrets.sealed.empty())
        return std::vector<db::ExportedPassword>{};
    if (!secrets.key)
        return err(error(Kind::Damaged));
    // One derivation serves all the values.
    auto sealer = SecretSealer::for_key(passphrase, *secrets.key);
    if (!sealer)
        return err(sealer.error());
    std::vector<db::ExportedPassword> out;
    out.reserve(secrets.sealed.size());
    std::optional<SecretsError> failed;
    for (const auto& s : secrets.sealed) {
        auto opened = sealer->open(s.server_id, s.password);
        if (!opened) {
            // The first other failure decides; a value that doesn't open
            // beside one that does is damaged, not the passphrase's.
            if (!failed || failed->kind == Kind::WrongPassphrase)
                failed = opened.error();
            // The loop goes on after a failure, because whether any other value opens decides the
            // error. With one opened and one WrongPassphrase, the answer is Damaged.
            continue;
        }
        out.push_back({s.server_id, std::move(*opened)});
    }
    if (failed) {
        // Wiping clears the characters but keeps the elements, so out.empty() below still tells
        // whether anything opened.
        for (auto& p : out)
            OPENSSL_cleanse(p.password.data(), p.password.size());
        if (failed->kind == Kind::WrongPassphrase && !out.empty())
            return err(error(Kind::Damaged));
        return err(*failed);
    }
    return out;
}

} // namespace tarnik::app::backup
