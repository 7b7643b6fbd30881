// Sealing server passwords with a passphrase: what opens and what doesn't.

#include "app/src/backup/setup_secrets.hpp"

#include <gtest/gtest.h>

namespace tarnik::app::backup {
namespace {

using Kind = SecretsError::Kind;

TEST(SetupSecrets, OpenOnlyWithThePassphraseAndTheirOwnServer) {
    auto sealer = SecretSealer::make("correct horse");
    ASSERT_TRUE(sealer) << sealer.error().display();
    const auto& key = sealer->key_row();
    EXPECT_EQ(key.kdf, "scrypt");
    EXPECT_EQ((std::vector<std::int64_t>{key.n, key.r, key.p}),
              (std::vector<std::int64_t>{65536, 8, 1}));
    EXPECT_EQ(key.cipher, "aes-256-gcm");

    auto sealed = seal_passwords(*sealer, {{11, "hunter2"}, {12, ""}, {13, "hunter2"}});
    ASSERT_TRUE(sealed);
    // A nonce per value: equal passwords don't look alike.
    EXPECT_NE((*sealed)[0].password, (*sealed)[2].password);
    EXPECT_EQ((*sealed)[0].password.find("hunter2"), std::string::npos);

    const db::SealedSecrets file{key, *sealed};
    auto opened = open_sealed_secrets("correct horse", file);
    ASSERT_TRUE(opened) << opened.error().display();
    EXPECT_EQ(*opened,
              (std::vector<db::ExportedPassword>{{11, "hunter2"}, {12, ""}, {13, "hunter2"}}));

    auto wrong = open_sealed_secrets("correct horsE", file);
    ASSERT_FALSE(wrong);
    EXPECT_EQ(wrong.error().kind, Kind::WrongPassphrase);
    EXPECT_EQ(wrong.error().display(), "the passphrase doesn't open the file's passwords");

    // A value moved to another server doesn't open, and one changed on the
    // way doesn't either: beside values that open, the file is damaged,
    // whatever the passphrase.
    auto moved = file;
    std::swap(moved.sealed[0].server_id, moved.sealed[1].server_id);
    auto changed = file;
    auto& value = changed.sealed[2].password;
    value[20] = value[20] == 'A' ? 'B' : 'A';
    for (const auto* damaged : {&moved, &changed}) {
        auto r = open_sealed_secrets("correct horse", *damaged);
        ASSERT_FALSE(r);
        EXPECT_EQ(r.error().kind, Kind::Damaged);
    }
}

TEST(SetupSecrets, RefuseWhatTheyCanNotTrust) {
    auto short_one = SecretSealer::make("1234567");
    ASSERT_FALSE(short_one);
    EXPECT_EQ(short_one.error().kind, Kind::ShortPassphrase);
    // Eight characters, fewer than eight bytes would not do; more bytes count once.
    EXPECT_TRUE(passphrase_is_long_enough("ääääääää"));
    EXPECT_FALSE(passphrase_is_long_enough("äääääää"));

    const db::ExportSecretKey key{"scrypt", "c2FsdHNhbHRzYWx0c2FsdA==", 65536, 8, 1, "aes-256-gcm"};
    struct Case {
        const char* what;
        db::SealedSecrets secrets;
        std::optional<Kind> kind; // none: opens (to nothing)
    };
    auto with = [&](auto change) {
        auto k = key;
        change(k);
        return db::SealedSecrets{k, {{1, "AAAA"}}};
    };
    const Case cases[] = {
        {"no values, no key", {std::nullopt, {}}, std::nullopt},
        {"values without a key", {std::nullopt, {{1, "AAAA"}}}, Kind::Damaged},
        {"a costlier key than written", with([](auto& k) { k.n = 1 << 22; }), Kind::UnknownKey},
        {"another cipher", with([](auto& k) { k.cipher = "aes-128-cbc"; }), Kind::UnknownKey},
        {"a salt that isn't base64", with([](auto& k) { k.salt = "%%"; }), Kind::Damaged},
        {"a value too short to hold a tag", with([](auto&) {}), Kind::Damaged},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto r = open_sealed_secrets("a passphrase", c.secrets);
        if (!c.kind) {
            ASSERT_TRUE(r);
            EXPECT_TRUE(r->empty());
        } else {
            ASSERT_FALSE(r);
            EXPECT_EQ(r.error().kind, *c.kind);
        }
    }
}

} // namespace
} // namespace tarnik::app::backup
