// The signed update feed against a loopback HTTPS stand-in, the checked
// download, and the apply step over a temporary AppImage with its roll-back.

#include "app/src/files/file_hash.hpp"
#include "app/src/updates/apply.hpp"
#include "app/src/updates/feed.hpp"
#include "db/tests/support.hpp"
#include "net/tests/support/web_stand_in.hpp"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <fstream>
#include <map>
#include <memory>
#include <mutex>

namespace tarnik::app {
namespace {

namespace fs = std::filesystem;
using net::testing::WebReply;
using net::testing::WebRequest;
using net::testing::WebStandIn;

// The test key the tests sign their feeds with.
constexpr unsigned char test_seed[32] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11,
                                         12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22,
                                         23, 24, 25, 26, 27, 28, 29, 30, 31, 32};

std::shared_ptr<EVP_PKEY> test_key() {
    return {EVP_PKEY_new_raw_private_key(EVP_PKEY_ED25519, nullptr, test_seed, 32), &EVP_PKEY_free};
}

std::array<unsigned char, 32> test_public_key() {
    std::array<unsigned char, 32> out{};
    std::size_t n = out.size();
    EVP_PKEY_get_raw_public_key(test_key().get(), out.data(), &n);
    return out;
}

std::string sign(std::string_view document) {
    auto key = test_key();
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    EVP_DigestSignInit(ctx.get(), nullptr, nullptr, nullptr, key.get());
    std::string sig(64, '\0');
    std::size_t n = sig.size();
    EVP_DigestSign(ctx.get(), reinterpret_cast<unsigned char*>(sig.data()), &n,
                   reinterpret_cast<const unsigned char*>(document.data()), document.size());
    return sig;
}

std::string sha_hex(const std::string& bytes) {
    unsigned char out[32];
    unsigned int n = 0;
    EVP_Digest(bytes.data(), bytes.size(), out, &n, EVP_sha256(), nullptr);
    return hex_lower(out, 32);
}

// A feed site: documents by path, each signed unless told otherwise.
struct Site {
    std::mutex m;
    std::map<std::string, WebReply> replies;
    std::unique_ptr<WebStandIn> web;

    Site() {
        web = std::make_unique<WebStandIn>([this](const WebRequest& r) {
            std::lock_guard lock(m);
            auto it = replies.find(r.path);
            return it == replies.end() ? WebReply::status_only(404) : it->second;
        });
    }
    void feed(const std::string& channel, const std::string& doc, bool signed_ = true) {
        std::lock_guard lock(m);
        replies["/updates/v4/releases." + channel + ".json"] = WebReply::ok(doc);
        if (signed_)
            replies["/updates/v4/releases." + channel + ".json.sig"] = WebReply::ok(sign(doc));
    }
    void file(const std::string& path, WebReply reply) {
        std::lock_guard lock(m);
        replies[path] = std::move(reply);
    }
    FeedConfig config(const fs::path& downloads) {
        FeedConfig c;
        c.base = web->base() + "/updates/v4/";
        c.key = test_public_key();
        c.ca_file = fs::path(web->ca_file());
        c.downloads = downloads;
        c.timeout = std::chrono::seconds(10);
        return c;
    }
    std::string release(const std::string& version, const std::string& url, std::uint64_t size,
                        const std::string& sha) {
        return R"({"Assets": [{"Type": "full", "Version": ")" + version + R"(", "Url": ")" + url +
               R"(", "Size": )" + std::to_string(size) + R"(, "Sha256": ")" + sha +
               R"(", "NotesMarkdown": "# New"}]})";
    }
};

TEST(UpdateFeedCheck, EveryOutcomeHasItsName) {
    db::test::TempDir t;
    Site site;
    const std::string package = "new build";
    const std::string url = site.web->base() + "/files/4.1.AppImage";
    using K = CheckOutcome::Kind;
    struct Case {
        const char* name;
        std::function<void()> arrange;
        K kind;
        std::string error;
    };
    const std::vector<Case> cases = {
        {"a newer build",
         [&] { site.feed("live-linux", site.release("4.1", url, 9, sha_hex(package))); },
         K::Available, ""},
        {"a downgrade",
         [&] { site.feed("live-linux", site.release("4.0.3", url, 9, sha_hex(package))); },
         K::UpToDate, ""},
        {"no feed",
         [&] { site.file("/updates/v4/releases.live-linux.json", WebReply::status_only(404)); },
         K::NoFeed, "update feed isn't there"},
        {"a server error",
         [&] { site.file("/updates/v4/releases.live-linux.json", WebReply::status_only(500)); },
         K::CheckError, "the update feed answered 500"},
        {"refused",
         [&] { site.file("/updates/v4/releases.live-linux.json", WebReply::status_only(401)); },
         K::CheckError, "the update feed answered 401"},
        {"a redirect",
         [&] {
             WebReply r(302);
             r.headers = {{"Location", "https://elsewhere.example/x"}};
             site.file("/updates/v4/releases.live-linux.json", r);
         },
         K::CheckError, "the update feed sent us to another address (302)"},
        {"unsigned",
         [&] {
             site.feed("live-linux", site.release("4.1", url, 9, sha_hex(package)), false);
             site.file("/updates/v4/releases.live-linux.json.sig", WebReply::status_only(404));
         },
         K::CheckError, "the update feed isn't signed"},
        {"a forged signature",
         [&] {
             const auto doc = site.release("4.1", url, 9, sha_hex(package));
             site.feed("live-linux", doc);
             site.file("/updates/v4/releases.live-linux.json", WebReply::ok(doc + " "));
         },
         K::CheckError, "the update feed's signature doesn't match"},
        {"not JSON", [&] { site.feed("live-linux", "{oops"); }, K::CheckError,
         "the update feed can't be read"},
        {"too large", [&] { site.feed("live-linux", std::string(feed_limit + 1, ' ')); },
         K::CheckError, ""},
        {"off the feed's site",
         [&] {
             site.feed("live-linux",
                       site.release("4.1", "https://127.0.0.2:1/x", 9, sha_hex(package)));
         },
         K::CheckError, "the update's address isn't on the feed's site"},
        {"a bad version",
         [&] { site.feed("live-linux", site.release("9.1/../../x", url, 9, sha_hex(package))); },
         K::CheckError, "the update's version can't be used"},
        {"no size", [&] { site.feed("live-linux", site.release("4.1", url, 0, sha_hex(package))); },
         K::CheckError, "the update's size can't be used"},
    };
    const auto config = site.config(t / "dl");
    for (const auto& c : cases) {
        c.arrange();
        const auto outcome = check_feed(config, 0, "4.0.4");
        EXPECT_EQ(outcome.kind, c.kind) << c.name << ": " << outcome.error;
        if (!c.error.empty())
            EXPECT_NE(outcome.error.find(c.error), std::string::npos)
                << c.name << ": " << outcome.error;
    }
    // Another track reads its own channel; a failed one is just unknown.
    site.feed("beta-linux", site.release("4.2-beta.1", url, 9, sha_hex(package)));
    EXPECT_EQ(track_newest_version(config, 1), "4.2-beta.1");
    EXPECT_EQ(track_newest_version(config, 2), std::nullopt);
}

TEST(UpdateDownload, ChecksSizeAndDigestAndLeavesNothingOnFailure) {
    db::test::TempDir t;
    Site site;
    const std::string package(200'000, 'p');
    site.file("/files/new", WebReply::ok(package));
    const auto config = site.config(t / "dl");
    FeedRelease r{"4.1", "", site.web->base() + "/files/new", package.size(), sha_hex(package)};
    std::vector<int> percents;
    auto ready = download_release(
        config, r, [&](int p) { percents.push_back(p); }, nullptr);
    ASSERT_TRUE(ready) << ready.error();
    EXPECT_EQ(ready->package, t / "dl/4.1.AppImage");
    EXPECT_EQ(file_sha256_hex(ready->package), r.sha256);
    ASSERT_FALSE(percents.empty());
    EXPECT_EQ(percents.back(), 100);
    EXPECT_TRUE(read_ready_record(ready->package));

    auto wrong_digest = r;
    wrong_digest.version = "4.2";
    wrong_digest.sha256 = sha_hex("other");
    EXPECT_EQ(download_release(config, wrong_digest, {}, nullptr).error(),
              "the update's checksum doesn't match");
    auto too_small = r;
    too_small.version = "4.3";
    too_small.size = 1000; // the body runs past the signed size
    EXPECT_FALSE(download_release(config, too_small, {}, nullptr));
    const std::atomic<bool> stop{true};
    auto stopped = r;
    stopped.version = "4.4";
    EXPECT_EQ(download_release(config, stopped, {}, &stop).error(), "cancelled");
    for (const auto& e : fs::directory_iterator(t / "dl"))
        EXPECT_TRUE(e.path().filename().string().starts_with("4.1.")) << e.path();
}

TEST(UpdateApply, ReplacesTheAppImageWholeAndRollsBack) {
    db::test::TempDir t;
    const auto image = t / "apps/Tarnik.AppImage";
    fs::create_directories(image.parent_path());
    std::ofstream(image) << "old build";
    fs::create_directories(t / "dl");
    const std::string fresh = "new build";
    std::ofstream(t / "dl/4.1.AppImage") << fresh;
    std::ofstream(t / "dl/4.1.AppImage.ready")
        << R"({"version":"4.1","size":9,"sha256":")" << sha_hex(fresh) << R"("})";

    EXPECT_TRUE(refuse_apply_target(std::nullopt));
    ASSERT_TRUE(apply_update_file(t / "dl/4.1.AppImage", image));
    auto read = [](const fs::path& p) {
        std::ifstream in(p);
        return std::string((std::istreambuf_iterator<char>(in)), {});
    };
    EXPECT_EQ(read(image), fresh);
    EXPECT_EQ(read(previous_file(image)), "old build");
    EXPECT_EQ(fs::status(image).permissions() & fs::perms::owner_exec, fs::perms::owner_exec);
    // The first start marks itself; one that draws its first frame keeps
    // the update.
    EXPECT_EQ(check_applied_update(image), StartCheck::FirstStart);
    clear_first_start_marker(image);
    EXPECT_EQ(check_applied_update(image), StartCheck::Nothing);
    // A second update whose first start never draws a frame goes back.
    ASSERT_TRUE(apply_update_file(t / "dl/4.1.AppImage", image));
    EXPECT_EQ(check_applied_update(image), StartCheck::FirstStart);
    EXPECT_EQ(check_applied_update(image), StartCheck::RolledBack);
    EXPECT_EQ(read(image), fresh); // the previous file was the first update

    // A package that isn't the one downloaded is refused and changes nothing.
    std::ofstream(t / "dl/4.1.AppImage") << "tampered";
    EXPECT_FALSE(apply_update_file(t / "dl/4.1.AppImage", image));
    EXPECT_EQ(read(image), fresh);
}

} // namespace
} // namespace tarnik::app
