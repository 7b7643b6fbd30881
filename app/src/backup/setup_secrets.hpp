#pragma once
// Server passwords travel in a setup file only sealed with a passphrase the
// user chooses: a key is derived from it with scrypt (N 2^16, r 8, p 1, a
// new random salt per file), and each password is sealed with AES-256-GCM
// under a nonce of its own, the server's id bound to it as associated data
// (so a value moved to another server doesn't open). The salt and the
// parameters go into the file's `export_secret_key` row; the passphrase
// goes nowhere.

#include "db/src/backup.hpp"
#include "db/src/setup_check.hpp"
#include "rt/src/result.hpp"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tarnik::app::backup {

inline constexpr std::size_t min_passphrase_chars = 8;

// At least min_passphrase_chars characters (Unicode scalar values).
bool passphrase_is_long_enough(std::string_view passphrase);

struct SecretsError {
    enum class Kind {
        ShortPassphrase, // "the passphrase is shorter than 8 characters"
        WrongPassphrase, // "the passphrase doesn't open the file's passwords"
        UnknownKey,      // "the file's passwords are sealed in a way Tarnik doesn't read"
        Damaged,         // "the file's passwords are damaged"
        Crypto,          // "the passwords couldn't be sealed"
    };
    Kind kind = Kind::Crypto;
    std::string display() const;
    bool operator==(const SecretsError&) const = default;
};

// A key made from a passphrase. Making one takes scrypt's fixed time (a
// fraction of a second) and 64 MiB; sealing and opening are then cheap.
// The key is wiped when the sealer goes.
class SecretSealer {
public:
    // A new salt: for an export.
    static Result<SecretSealer, SecretsError> make(std::string_view passphrase);
    // The salt and parameters of a file's key row: for an import. Only the
    // parameters this version writes are taken, so a file can't ask for
    // any amount of memory or time.
    static Result<SecretSealer, SecretsError> for_key(std::string_view passphrase,
                                                      const db::ExportSecretKey& key);

    SecretSealer(SecretSealer&&) noexcept;
    SecretSealer& operator=(SecretSealer&&) noexcept;
    SecretSealer(const SecretSealer&) = delete;
    SecretSealer& operator=(const SecretSealer&) = delete;
    ~SecretSealer();

    const db::ExportSecretKey& key_row() const { return row_; }

    // base64 of nonce, sealed bytes and tag.
    Result<std::string, SecretsError> seal(std::int64_t server_id, std::string_view password) const;
    Result<std::string, SecretsError> open(std::int64_t server_id, std::string_view sealed) const;

private:
    SecretSealer() = default;
    std::array<unsigned char, 32> key_{};
    db::ExportSecretKey row_;
};

// Seals each password; the pairs keep their server ids.
Result<std::vector<db::ExportedPassword>, SecretsError>
seal_passwords(const SecretSealer& sealer, const std::vector<db::ExportedPassword>& passwords);

// Opens every password a file holds, or none: a wrong passphrase, a key
// row that is missing or unknown, or one value that doesn't open fails the
// whole. When no value opens, the passphrase is wrong; a value that doesn't
// open beside one that does is damaged. A file without sealed values needs
// no passphrase. Blocking (scrypt).
Result<std::vector<db::ExportedPassword>, SecretsError>
open_sealed_secrets(std::string_view passphrase, const db::SealedSecrets& secrets);

} // namespace tarnik::app::backup
