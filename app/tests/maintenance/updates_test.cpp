// The signed update feed against a loopback HTTPS stand-in, the checked
// download, and the apply step over a temporary AppImage with its roll-back.

#include "app/src/files/file_hash.hpp"
#include "app/src/updates/apply.hpp"
#include "app/src/updates/apply_step.hpp"
#include "app/src/updates/build_watch.hpp"
#include "app/src/updates/cut_leftovers.hpp"
#include "app/src/updates/end_judgement.hpp"
#include "app/src/updates/feed.hpp"
#include "app/src/updates/folder_lock.hpp"
#include "app/src/updates/folder_room.hpp"
#include "app/src/updates/installed_file.hpp"
#include "app/src/updates/opener.hpp"
#include "app/src/updates/package/zstd_delta.hpp"
#include "app/src/updates/start_answer.hpp"
#include "app/src/updates/start_check.hpp"
#include "app/src/updates/start_image.hpp"
#include "app/src/updates/start_record.hpp"
#include "app/src/updates/start_step.hpp"
#include "app/src/updates/start_token.hpp"
#include "app/src/updates/start_tree.hpp"
#include "app/src/updates/state.hpp"
#include "app/src/updates/update_jobs.hpp"
#include "app/src/updates/waiting_install.hpp"
#include "app/tests/log_capture.hpp"
#include "app/tests/maintenance/command_loop.hpp"
#include "app/tests/support/eventually.hpp"
#include "app/tests/support/leftover_processes.hpp"
#include "app/tests/support/packed_appimage.hpp"
#include "app/tests/support/service_windows.hpp"
#include "app/tests/support/small_disk.hpp"
#include "app/tests/test_support.hpp"
#include "db/tests/support.hpp"
#include "net/tests/support/web_stand_in.hpp"
#include "rt/src/child_process.hpp"
#include "rt/src/numbers.hpp"
#include "rt/src/text.hpp"
#include "rt/src/unique_fd.hpp"
#include "rt/tests/support/manual_clock.hpp"

#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <spdlog/sinks/base_sink.h>
#include <zstd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <fstream>
#include <functional>
#include <future>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>

#include <fcntl.h>
#include <linux/fs.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>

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

std::shared_ptr<EVP_PKEY> test_key(const unsigned char* seed = test_seed) {
    return {EVP_PKEY_new_raw_private_key(EVP_PKEY_ED25519, nullptr, seed, 32), &EVP_PKEY_free};
}

std::array<unsigned char, 32> test_public_key(const unsigned char* seed = test_seed) {
    std::array<unsigned char, 32> out{};
    std::size_t n = out.size();
    EVP_PKEY_get_raw_public_key(test_key(seed).get(), out.data(), &n);
    return out;
}

std::string sign(std::string_view document, const unsigned char* seed = test_seed) {
    auto key = test_key(seed);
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

std::string base64(const std::string& bytes) {
    std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                  reinterpret_cast<const unsigned char*>(bytes.data()),
                                  static_cast<int>(bytes.size()));
    out.resize(static_cast<std::size_t>(n));
    return out;
}

// A feed site: documents by path, each signed unless told otherwise.
struct Site {
    std::mutex m;
    std::map<std::string, WebReply> replies;
    // Done as a request comes, before it is answered.
    std::function<void(const WebRequest&)> asked_for;
    std::unique_ptr<WebStandIn> web;

    Site() {
        web = std::make_unique<WebStandIn>([this](const WebRequest& r) {
            std::function<void(const WebRequest&)> first;
            {
                std::lock_guard lock(m);
                first = asked_for;
            }
            if (first)
                first(r);
            std::lock_guard lock(m);
            auto it = replies.find(r.path);
            return it == replies.end() ? WebReply::status_only(404) : it->second;
        });
    }
    void when_asked(std::function<void(const WebRequest&)> done) {
        std::lock_guard lock(m);
        asked_for = std::move(done);
    }
    void feed(const std::string& channel, const std::string& doc, bool signed_ = true,
              const unsigned char* seed = test_seed) {
        std::lock_guard lock(m);
        replies["/updates/v4/releases." + channel + ".json"] = WebReply::ok(doc);
        if (signed_)
            replies["/updates/v4/releases." + channel + ".json.sig"] =
                WebReply::ok(sign(doc, seed));
    }
    // How often a path was asked for.
    std::size_t asked(const std::string& path) const { return web->requests(path).size(); }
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
    test::TempDir t;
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
        if (!c.error.empty()) {
            EXPECT_NE(outcome.error.find(c.error), std::string::npos)
                << c.name << ": " << outcome.error;
        }
    }
    // Another track reads its own channel; a failed one is just unknown.
    site.feed("beta-linux", site.release("4.2-beta.1", url, 9, sha_hex(package)));
    EXPECT_EQ(track_newest_version(config, 1), "4.2-beta.1");
    EXPECT_EQ(track_newest_version(config, 2), std::nullopt);
}

std::string file_text(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

void write_text(const fs::path& p, const std::string& bytes) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
}

std::string random_bytes(std::size_t n) {
    std::string out(n, '\0');
    RAND_bytes(reinterpret_cast<unsigned char*>(out.data()), static_cast<int>(n));
    return out;
}

// A package that a patch changes here and there: a stretch replaced, one
// inserted (everything after it moves), one cut.
std::string next_build(std::string bytes, int n) {
    bytes.replace(1000 + n * 7, 300, random_bytes(300));
    bytes.insert(bytes.size() / 2, random_bytes(500 + n));
    bytes.erase(bytes.size() - 4000, 200);
    return bytes;
}

// The release of `package`, served at `path` of the site.
FeedRelease release_of(Site& site, const std::string& path, const std::string& package) {
    FeedRelease r;
    r.version = "4.1";
    r.url = site.web->base() + path;
    r.size = package.size();
    r.sha256 = sha_hex(package);
    return r;
}

TEST(UpdateDownload, ChecksSizeAndDigestAndLeavesNothingOnFailure) {
    test::TempDir t;
    Site site;
    const std::string package(200'000, 'p');
    site.file("/files/new", WebReply::ok(package));
    const auto config = site.config(t / "dl");
    const auto r = release_of(site, "/files/new", package);
    std::vector<int> percents;
    auto ready = download_release(
        config, r, [&](int p) { percents.push_back(p); }, nullptr);
    ASSERT_TRUE(ready) << ready.error();
    EXPECT_EQ(ready->package, t / "dl/4.1.AppImage");
    EXPECT_EQ(file_sha256_hex(ready->package), r.sha256);
    ASSERT_FALSE(percents.empty());
    EXPECT_EQ(percents.back(), 100);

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
    // A transfer that stalls ends on the stall limit, however long the
    // package would take.
    site.file("/files/stalls", WebReply::nothing());
    auto stalls = r;
    stalls.version = "4.5";
    stalls.url = site.web->base() + "/files/stalls";
    auto stall_config = config;
    stall_config.stall = std::chrono::seconds(1);
    const auto began = std::chrono::steady_clock::now();
    EXPECT_FALSE(download_release(stall_config, stalls, {}, nullptr));
    EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(8));
    site.web->release();
    for (const auto& e : fs::directory_iterator(t / "dl"))
        EXPECT_TRUE(e.path().filename().string().starts_with("4.1.")) << e.path();
}

// A download that trickles in too steadily to stall ends on a time limit
// that follows its declared size, and leaves no file behind.
TEST(UpdateDownload, ATrickleEndsOnALimitThatFollowsTheDeclaredSize) {
    test::TempDir t;
    Site site;
    const std::string package(2000, 'p');
    // Forty seconds whole, at fifty bytes a second: no stall.
    site.file("/files/slow", WebReply::trickling(package, std::chrono::milliseconds(20)));
    auto config = site.config(t / "dl");
    config.stall = std::chrono::seconds(1);
    config.transfer_floor = std::chrono::milliseconds(200);
    config.slowest_rate = 4000; // half a second more for 2,000 bytes
    const auto r = release_of(site, "/files/slow", package);
    const auto began = std::chrono::steady_clock::now();
    auto got = download_release(config, r, {}, nullptr);
    const auto took = std::chrono::steady_clock::now() - began;
    ASSERT_FALSE(got);
    EXPECT_NE(got.error().find("didn't finish within"), std::string::npos) << got.error();
    EXPECT_GE(took, std::chrono::milliseconds(700));
    EXPECT_LT(took, std::chrono::seconds(5));
    EXPECT_TRUE(fs::is_empty(t / "dl"));
}

// A download folder without the room for the package and its record
// fetches nothing, and says where, what it needs, what is free and what to
// free there; a later check with the same room fetches nothing either.
TEST(UpdateDownload, AFolderWithoutRoomFetchesNothingAndSaysWhatToFree) {
    test::SmallDisk disk("size=1m");
    if (!disk.why_not.empty())
        GTEST_SKIP() << disk.why_not;
    Site site;
    const std::string package = random_bytes(2'000'000);
    site.file("/files/new", WebReply::ok(package));
    const auto dl = disk.root / "dl";
    const auto config = site.config(dl);
    const auto r = release_of(site, "/files/new", package);
    for (int check = 0; check < 2; ++check) {
        SCOPED_TRACE(check);
        const auto got = download_release(config, r, {}, nullptr);
        ASSERT_FALSE(got);
        EXPECT_EQ(got.error(), "there isn't room for it in " + dl.string() +
                                   ": it needs 2.01 MB free there, where 1.04 MB are free; free "
                                   "970 kB more there, or move Tarnik's data folder to a disk "
                                   "with room from the Maintenance page");
        EXPECT_EQ(site.asked("/files/new"), 0u);
        EXPECT_TRUE(fs::is_empty(dl));
    }
}

// A disk that fills while the package comes (someone else's file takes the
// room the check saw): the write that fails ends the transfer at once, even
// one that would trickle on for ever, its part goes, and the line names the
// cause and the folder; the next check, with the room as it is then,
// fetches nothing.
TEST(UpdateDownload, ADiskThatFillsWhileItDownloadsStopsTheTransferAndSaysSo) {
    const struct {
        const char* name;
        std::uint64_t left; // the room that someone else's file leaves
        bool trickles;      // the package a byte at a time, on and on
    } cases[] = {
        {"mid-way", 256 * 1024, false},
        {"at a first byte that would trickle on", 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::SmallDisk disk("size=4m");
        if (!disk.why_not.empty())
            GTEST_SKIP() << disk.why_not;
        Site site;
        const std::string package = random_bytes(2'000'000);
        site.file("/files/new", c.trickles
                                    ? WebReply::trickling(package, std::chrono::milliseconds(1))
                                    : WebReply::ok(package));
        site.when_asked([&](const WebRequest& asked) {
            if (asked.path == "/files/new")
                disk.fill_leaving(c.left);
        });
        const auto dl = disk.root / "dl";
        auto config = site.config(dl);
        // A transfer that went on would end here, with other words.
        config.transfer_floor = std::chrono::seconds(20);
        config.slowest_rate = 1u << 30;
        const auto r = release_of(site, "/files/new", package);
        std::vector<int> percents;
        const auto got = download_release(
            config, r, [&](int p) { percents.push_back(p); }, nullptr);
        site.web->release();
        ASSERT_FALSE(got);
        const auto said = "there isn't room for it in " + dl.string() + ": a write there failed (" +
                          errno_text(ENOSPC) + "); it needs 2.1 MB free there, where ";
        EXPECT_TRUE(got.error().starts_with(said)) << got.error();
        EXPECT_TRUE(
            got.error().ends_with(" more there, or move Tarnik's data folder to a disk with room "
                                  "from the Maintenance page"))
            << got.error();
        EXPECT_TRUE(percents.empty() || percents.back() < 50) << percents.back();
        EXPECT_TRUE(fs::is_empty(dl)) << "the part stayed";
        EXPECT_EQ(site.asked("/files/new"), 1u);
        const auto again = download_release(config, r, {}, nullptr);
        ASSERT_FALSE(again);
        EXPECT_TRUE(again.error().starts_with("there isn't room for it in " + dl.string() +
                                              ": it needs 2.1 MB free there, where "))
            << again.error();
        EXPECT_EQ(site.asked("/files/new"), 1u);
    }
}

// A zstd patch from one build to the next makes the next build, byte for
// byte; one made against another base, or damaged, makes nothing usable.
TEST(UpdateDelta, APatchMakesTheNextBuildAndRefusesTheWrongOne) {
    test::TempDir t;
    const std::string a = random_bytes(400'000);
    const std::string b = next_build(a, 1);
    write_text(t / "a", a);
    write_text(t / "b", b);
    auto made = make_zstd_delta(t / "a", t / "b", t / "ab.delta", 3);
    ASSERT_TRUE(made) << made.error();
    EXPECT_LT(*made, b.size() / 20) << "a patch carries only what changed";
    auto applied = apply_zstd_delta(t / "a", t / "ab.delta", t / "b2", 1u << 30);
    ASSERT_TRUE(applied) << applied.error();
    EXPECT_EQ(file_text(t / "b2"), b);
    // Over another base, the frame's own checksum fails; a cut patch ends
    // early; a patch that makes more than allowed stops; none leaves a file.
    write_text(t / "other", next_build(a, 2));
    EXPECT_FALSE(apply_zstd_delta(t / "other", t / "ab.delta", t / "x1", 1u << 30));
    const auto patch = file_text(t / "ab.delta");
    write_text(t / "cut.delta", patch.substr(0, patch.size() / 2));
    EXPECT_FALSE(apply_zstd_delta(t / "a", t / "cut.delta", t / "x2", 1u << 30));
    EXPECT_FALSE(apply_zstd_delta(t / "a", t / "ab.delta", t / "x3", b.size() - 1));
    write_text(t / "two.delta", patch + patch);
    EXPECT_FALSE(apply_zstd_delta(t / "a", t / "two.delta", t / "x4", 1u << 30));
    for (const char* n : {"x1", "x2", "x3", "x4"})
        EXPECT_FALSE(fs::exists(t / n)) << n;
}

// A patch the release tool never writes: one frame of `content` over
// `base` whose header gives no size, with the window asked for.
std::string sizeless_patch(const std::string& base, const std::string& content, int window_log) {
    std::unique_ptr<ZSTD_CCtx, decltype(&ZSTD_freeCCtx)> c(ZSTD_createCCtx(), &ZSTD_freeCCtx);
    ZSTD_CCtx_setParameter(c.get(), ZSTD_c_windowLog, window_log);
    ZSTD_CCtx_setParameter(c.get(), ZSTD_c_checksumFlag, 1);
    ZSTD_CCtx_refPrefix(c.get(), base.data(), base.size());
    std::string out(ZSTD_compressBound(content.size()) + 4096, '\0');
    ZSTD_outBuffer o{out.data(), out.size(), 0};
    ZSTD_inBuffer i{content.data(), content.size(), 0};
    // Given a piece at a time, the encoder can't put the size in the header.
    EXPECT_FALSE(ZSTD_isError(ZSTD_compressStream2(c.get(), &o, &i, ZSTD_e_continue)));
    for (std::size_t left = 1; left != 0;) {
        left = ZSTD_compressStream2(c.get(), &o, &i, ZSTD_e_end);
        EXPECT_FALSE(ZSTD_isError(left));
        if (ZSTD_isError(left))
            break;
    }
    out.resize(o.pos);
    return out;
}

// What a patch may take is bounded by what it is for: a frame that asks
// for a window its base and its bound don't need is refused before it
// takes the memory, and one that doesn't say its size stops at the bound.
TEST(UpdateDelta, APatchTakesNoMoreThanItsBaseAndItsBoundNeed) {
    test::TempDir t;
    const std::string a = random_bytes(20'000);
    const std::string b = next_build(a, 1);
    write_text(t / "a", a);
    const struct {
        const char* name;
        std::string patch;
        std::uint64_t bound;
        bool made;
    } cases[] = {
        {"a window that fits", sizeless_patch(a, b, 15), b.size(), true},
        {"a window of 16 MiB for 20 kB", sizeless_patch(a, b, 24), b.size(), false},
        {"past the bound", sizeless_patch(a, b, 15), b.size() - 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        write_text(t / "p.delta", c.patch);
        auto made = apply_zstd_delta(t / "a", t / "p.delta", t / "out", c.bound);
        EXPECT_EQ(bool(made), c.made) << (made ? "" : made.error());
        EXPECT_EQ(fs::exists(t / "out"), c.made);
        if (c.made) {
            EXPECT_EQ(file_text(t / "out"), b);
        }
        fs::remove(t / "out");
    }
}

TEST(UpdateDelta, TheChainLeadsFromTheInstalledVersionInAtMostTenSteps) {
    nlohmann::json assets = nlohmann::json::array();
    auto delta = [&](const std::string& base, const std::string& version) {
        assets.push_back({{"Type", "Delta"},
                          {"BaseVersion", base},
                          {"Version", version},
                          {"FileName", base + "-" + version + ".delta"},
                          {"Size", 1},
                          {"Sha256", std::string(64, 'a')}});
    };
    for (int i = 0; i < 14; ++i)
        delta("4.0." + std::to_string(i), "4.0." + std::to_string(i + 1));
    delta("4.0.2", "4.0.5"); // a longer step skips two
    delta("4.0.9", "4.1.0"); // past the target
    const std::string doc = nlohmann::json{{"Assets", assets}}.dump();
    auto versions = [&](std::string_view from, std::string_view to) {
        std::string out;
        for (const auto& d : read_feed_delta_chain(doc, from, to, most_deltas))
            out += d.base + ">" + d.version + " ";
        return out;
    };
    EXPECT_EQ(versions("4.0.0", "4.0.2"), "4.0.0>4.0.1 4.0.1>4.0.2 ");
    EXPECT_EQ(versions("4.0.1", "4.0.6"), "4.0.1>4.0.2 4.0.2>4.0.5 4.0.5>4.0.6 ");
    EXPECT_EQ(versions("4.0.9", "4.0.11"), "4.0.9>4.0.10 4.0.10>4.0.11 ")
        << "no step passes the target";
    EXPECT_EQ(read_feed_delta_chain(doc, "4.0.0", "4.0.12", most_deltas).size(), 10u);
    EXPECT_EQ(versions("4.0.0", "4.0.13"), "") << "eleven deltas: the full package";
    EXPECT_EQ(versions("4.0.3", "4.0.3"), "");
    EXPECT_EQ(versions("3.9", "4.0.2"), "") << "no delta from the installed version";
    EXPECT_EQ(versions("4.0.0", "4.0.16"), "") << "the chain doesn't reach the target";
}

// Builds A (installed), B and C; the feed offers C in full and the deltas
// A to B and B to C.
struct DeltaFeed {
    test::TempDir t;
    Site site;
    std::string a = random_bytes(300'000);
    std::string b = next_build(a, 1);
    std::string c = next_build(b, 2);
    fs::path installed = t / "apps/Tarnik.AppImage";
    std::string delta_ab, delta_bc;

    DeltaFeed() {
        write_text(installed, a);
        write_text(t / "b", b);
        write_text(t / "c", c);
        EXPECT_TRUE(make_zstd_delta(installed, t / "b", t / "ab", 3));
        EXPECT_TRUE(make_zstd_delta(t / "b", t / "c", t / "bc", 3));
        delta_ab = file_text(t / "ab");
        delta_bc = file_text(t / "bc");
        serve(delta_ab, delta_bc);
    }
    void serve(const std::string& ab, const std::string& bc,
               const unsigned char* seed = test_seed) {
        site.file("/updates/v4/4.0.6.AppImage", WebReply::ok(c));
        site.file("/updates/v4/4.0.4-4.0.5.delta", WebReply::ok(ab));
        site.file("/updates/v4/4.0.5-4.0.6.delta", WebReply::ok(bc));
        nlohmann::json assets = {{{"Type", "Full"},
                                  {"Version", "4.0.6"},
                                  {"FileName", "4.0.6.AppImage"},
                                  {"Size", c.size()},
                                  {"Sha256", sha_hex(c)}},
                                 {{"Type", "Delta"},
                                  {"BaseVersion", "4.0.4"},
                                  {"Version", "4.0.5"},
                                  {"FileName", "4.0.4-4.0.5.delta"},
                                  {"Size", delta_ab.size()},
                                  {"Sha256", sha_hex(delta_ab)}},
                                 {{"Type", "Delta"},
                                  {"BaseVersion", "4.0.5"},
                                  {"Version", "4.0.6"},
                                  {"FileName", "4.0.5-4.0.6.delta"},
                                  {"Size", delta_bc.size()},
                                  {"Sha256", sha_hex(delta_bc)}}};
        site.feed("live-linux", nlohmann::json{{"Assets", assets}}.dump(), true, seed);
    }
    std::string installed_version = "4.0.4";
    UpdateManager manager() {
        auto m = update_manager_for_track(site.config(t / "dl"), 0, installed, installed_version);
        EXPECT_TRUE(m);
        return *m;
    }
};

TEST(UpdateJobs, TwoDeltasMakeTheUpdateAndABadOneFallsBackToTheFullPackage) {
    const unsigned char stranger[32] = {9};
    const struct {
        const char* name;
        // What the site serves for the second delta, and whether the feed
        // lists the deltas at all.
        std::function<void(DeltaFeed&)> arrange;
        bool deltas_fetched;
        bool full_fetched;
    } cases[] = {
        {"two deltas", [](DeltaFeed&) {}, true, false},
        {"the full package, with no deltas from here",
         [](DeltaFeed& f) { f.installed_version = "4.0.3"; }, false, true},
        {"a delta whose bytes aren't the feed's",
         [](DeltaFeed& f) { f.site.file("/updates/v4/4.0.5-4.0.6.delta", WebReply::ok("junk")); },
         true, true},
        {"a signed delta that patches to something else",
         [](DeltaFeed& f) {
             // Made against a base other than the installed build: its bytes
             // are the feed's, its result isn't.
             write_text(f.t / "b2", next_build(f.a, 7));
             EXPECT_TRUE(make_zstd_delta(f.t / "b2", f.t / "c", f.t / "bc2", 3));
             f.delta_bc = file_text(f.t / "bc2");
             f.serve(f.delta_ab, f.delta_bc);
         },
         true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DeltaFeed f;
        c.arrange(f);
        const auto m = f.manager();
        auto found = check_update_job(m);
        ASSERT_EQ(found.kind, CheckOutcome::Kind::Available) << found.error;
        EXPECT_EQ(found.release.version, "4.0.6");
        std::vector<int> percents;
        auto ready = download_update_job(
            m, found.release, [&](int p) { percents.push_back(p); }, nullptr);
        ASSERT_TRUE(ready) << ready.error();
        EXPECT_EQ(file_text(ready->package), f.c);
        EXPECT_EQ(found.release.deltas.size(), c.deltas_fetched ? 2u : 0u);
        EXPECT_EQ(f.site.asked("/updates/v4/4.0.5-4.0.6.delta") > 0, c.deltas_fetched);
        EXPECT_EQ(f.site.asked("/updates/v4/4.0.6.AppImage") > 0, c.full_fetched);
        EXPECT_FALSE(percents.empty());
        // The record the apply step trusts: signed, and the package's own.
        EXPECT_TRUE(verify_ready_record(ready->package, test_public_key()));
        for (const auto& e : fs::directory_iterator(f.t / "dl"))
            EXPECT_TRUE(e.path().filename().string().starts_with("4.0.6.AppImage")) << e.path();
    }
    // A feed whose signature fails offers nothing and fetches nothing.
    DeltaFeed f;
    f.serve(f.delta_ab, f.delta_bc, stranger);
    const auto refused = check_update_job(f.manager());
    EXPECT_EQ(refused.kind, CheckOutcome::Kind::CheckError);
    EXPECT_EQ(refused.error, "the update feed's signature doesn't match");
    EXPECT_EQ(f.site.asked("/updates/v4/4.0.4-4.0.5.delta") +
                  f.site.asked("/updates/v4/4.0.6.AppImage"),
              0u);
    // An older release than the installed one is never downloaded.
    auto older = update_manager_for_track(f.site.config(f.t / "dl"), 0, f.installed, "4.0.7");
    FeedRelease back;
    back.version = "4.0.6";
    EXPECT_FALSE(download_update_job(*older, back, {}, nullptr));
}

// A download folder that is a link, or no folder at all, is refused: no
// download, full or through deltas, writes through it, and nothing waiting
// there is installed.
TEST(UpdateDownload, ADownloadFolderThatIsALinkOrAFileIsRefused) {
    DeltaFeed f;
    auto& t = f.t;
    const auto m = f.manager();
    const auto found = check_update_job(m);
    ASSERT_EQ(found.kind, CheckOutcome::Kind::Available) << found.error;
    auto ready = download_update_job(m, found.release, {}, nullptr);
    ASSERT_TRUE(ready) << ready.error();
    // What was downloaded moves out of the data folder, and a link to it
    // takes the download folder's place.
    fs::rename(t / "dl", t / "outside");
    fs::create_directory_symlink(t / "outside", t / "dl");
    EXPECT_EQ(waiting_update(t / "dl", f.installed, {test_public_key(), "4.0.4"}), std::nullopt);
    fs::remove_all(t / "outside");
    fs::create_directory(t / "outside");
    write_text(t / "file", "not a folder");
    for (const char* folder : {"dl", "file"}) {
        SCOPED_TRACE(folder);
        auto config = f.site.config(t / folder);
        auto through_deltas = update_manager_for_track(config, 0, f.installed, "4.0.4");
        ASSERT_TRUE(through_deltas);
        const auto got = download_update_job(*through_deltas, found.release, {}, nullptr);
        ASSERT_FALSE(got);
        EXPECT_NE(got.error().find("the update folder"), std::string::npos) << got.error();
        EXPECT_FALSE(download_release(config, found.release, {}, nullptr));
    }
    EXPECT_TRUE(fs::is_empty(t / "outside"));
    EXPECT_EQ(file_text(t / "file"), "not a folder");
}

// The download folder's name swapped for a link once the download is under
// way: what the download goes on to do (the digest, the steps between the
// deltas, the rename, the record) stays in the folder it checked, and
// nothing reaches the link's target.
TEST(UpdateDownload, AFolderSwappedForALinkAfterItsCheckSendsNothingElsewhere) {
    for (const bool through_deltas : {false, true}) {
        SCOPED_TRACE(through_deltas);
        DeltaFeed f;
        auto& t = f.t;
        if (!through_deltas)
            f.installed_version = "4.0.3"; // no chain from here: the full package
        const auto m = f.manager();
        const auto found = check_update_job(m);
        ASSERT_EQ(found.kind, CheckOutcome::Kind::Available) << found.error;
        ASSERT_EQ(found.release.deltas.empty(), !through_deltas);
        fs::create_directories(t / "dl");
        fs::create_directory(t / "outside");
        bool swapped = false;
        auto swap = [&](int) {
            if (swapped)
                return;
            swapped = true;
            fs::rename(t / "dl", t / "checked");
            fs::create_directory_symlink(t / "outside", t / "dl");
        };
        auto ready = download_update_job(m, found.release, swap, nullptr);
        ASSERT_TRUE(swapped);
        ASSERT_TRUE(ready) << ready.error();
        EXPECT_TRUE(fs::is_empty(t / "outside"));
        std::set<std::string> left;
        for (const auto& e : fs::directory_iterator(t / "checked"))
            left.insert(e.path().filename().string());
        EXPECT_EQ(left, (std::set<std::string>{"4.0.6.AppImage", "4.0.6.AppImage.ready"}));
        EXPECT_EQ(file_text(t / "checked/4.0.6.AppImage"), f.c);
        EXPECT_TRUE(verify_ready_record(t / "checked/4.0.6.AppImage", test_public_key()));
    }
}

// A signed delta of a few hundred bytes that would make megabytes stops at
// the size the signed feed gives the full package, and the full package
// is fetched in its place.
TEST(UpdateJobs, ADeltaThatGrowsPastTheFullPackageStopsThere) {
    DeltaFeed f;
    write_text(f.t / "huge", std::string(8u << 20, '\0'));
    ASSERT_TRUE(make_zstd_delta(f.installed, f.t / "huge", f.t / "huge.delta", 3));
    const auto huge = file_text(f.t / "huge.delta");
    ASSERT_LT(huge.size(), 4096u);
    f.delta_ab = huge;
    f.serve(huge, f.delta_bc);
    const auto m = f.manager();
    auto found = check_update_job(m);
    ASSERT_EQ(found.kind, CheckOutcome::Kind::Available) << found.error;
    ASSERT_EQ(found.release.deltas.size(), 2u);
    test::LogCapture logs;
    auto ready = download_update_job(m, found.release, {}, nullptr);
    ASSERT_TRUE(ready) << ready.error();
    EXPECT_EQ(file_text(ready->package), f.c);
    EXPECT_TRUE(logs.has("the delta to 4.0.5 couldn't be applied")) << logs.text();
    EXPECT_TRUE(logs.has("makes a larger file than the update's")) << logs.text();
    EXPECT_EQ(f.site.asked("/updates/v4/4.0.6.AppImage"), 1u);
}

// A download through deltas takes room for every delta and two steps
// between them besides the package they make: a folder without it, but
// with room for the whole package, fetches that alone, and one without
// room for the whole package fetches nothing at all.
TEST(UpdateJobs, DeltasThatDontFitLeaveTheWholePackageOrNothingToFetch) {
    const struct {
        const char* name;
        const char* disk;
        bool full_fetched;
    } cases[] = {
        {"room for the whole package", "size=500k", true},
        {"room for neither", "size=200k", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::SmallDisk disk(c.disk);
        if (!disk.why_not.empty())
            GTEST_SKIP() << disk.why_not;
        DeltaFeed f;
        const auto dl = disk.root / "dl";
        auto m = update_manager_for_track(f.site.config(dl), 0, f.installed, "4.0.4");
        ASSERT_TRUE(m);
        const auto found = check_update_job(*m);
        ASSERT_EQ(found.kind, CheckOutcome::Kind::Available) << found.error;
        ASSERT_EQ(found.release.deltas.size(), 2u);
        test::LogCapture logs;
        const auto ready = download_update_job(*m, found.release, {}, nullptr);
        EXPECT_EQ(f.site.asked("/updates/v4/4.0.4-4.0.5.delta") +
                      f.site.asked("/updates/v4/4.0.5-4.0.6.delta"),
                  0u);
        EXPECT_EQ(f.site.asked("/updates/v4/4.0.6.AppImage"), c.full_fetched ? 1u : 0u);
        EXPECT_TRUE(logs.has("the update's delta packages need ")) << logs.text();
        if (c.full_fetched) {
            ASSERT_TRUE(ready) << ready.error();
            EXPECT_EQ(file_text(ready->package), f.c);
        } else {
            ASSERT_FALSE(ready);
            EXPECT_TRUE(ready.error().starts_with("there isn't room for it in " + dl.string() +
                                                  ": it needs "))
                << ready.error();
            EXPECT_TRUE(fs::is_empty(dl));
        }
    }
}

// The number of a process that has ended.
pid_t ended_process() {
    rt::ChildOptions o;
    o.program = "/bin/true";
    auto pid = rt::start_child(o);
    EXPECT_TRUE(pid) << pid.error().message();
    if (!pid)
        return 0;
    (void)rt::wait_child(*pid);
    return *pid;
}

// A record of a start of this boot that has ended (pid 1 started long
// before), as a marker keeps it: a record of another boot is one a reboot
// or a power cut ended.
std::string ended_start_record() {
    return "1 1 " + this_boot_id().value_or("no-boot-id");
}

// The start a first-start marker records: "<pid> <start> <boot>".
std::vector<std::string> recorded_start(const fs::path& image) {
    std::istringstream marker(file_text(first_start_marker(image)));
    std::string line;
    for (int i = 0; i < 3; ++i)
        std::getline(marker, line);
    std::istringstream words(line);
    std::vector<std::string> who;
    for (std::string w; words >> w;)
        who.push_back(w);
    return who;
}

// The first start the marker records ends before its first frame.
void recorded_start_ends(const fs::path& image) {
    auto who = recorded_start(image);
    ASSERT_EQ(who.size(), 3u) << file_text(first_start_marker(image));
    auto text = file_text(first_start_marker(image));
    text.replace(text.find(who[0] + " " + who[1]), who[0].size(), std::to_string(ended_process()));
    write_text(first_start_marker(image), text);
}

// `marker` with the line that names the file its install put in place.
std::string naming(std::string marker, const InstalledFile& installed) {
    while (std::count(marker.begin(), marker.end(), '\n') < 4)
        marker += "\n";
    return marker + "file " + installed_file_text(installed) + "\n";
}

// A start of the installed file, which takes itself for the version the
// marker names.
ThisStart installed_start() {
    ThisStart self;
    self.installed = RunsInstalled::Yes;
    return self;
}

TEST(UpdateApply, ReplacesTheAppImageWholeAndRollsBack) {
    DeltaFeed f;
    auto& t = f.t;
    const auto image = f.installed;
    const auto m = f.manager();
    auto found = check_update_job(m);
    ASSERT_EQ(found.kind, CheckOutcome::Kind::Available) << found.error;
    auto ready = download_update_job(m, found.release, {}, nullptr);
    ASSERT_TRUE(ready) << ready.error();
    const ApplyTrust trust{test_public_key(), "4.0.4"};

    const fs::path record_path(ready->package.native() + ".ready");
    const auto package_bytes = file_text(ready->package);
    const auto record = file_text(record_path);
    auto download_again = [&] {
        write_text(ready->package, package_bytes);
        write_text(record_path, record);
    };

    EXPECT_TRUE(refuse_apply_target(std::nullopt));
    ASSERT_TRUE(apply_update_file(ready->package, image, trust));
    EXPECT_EQ(file_text(image), f.c);
    EXPECT_EQ(file_text(previous_file(image)), f.a);
    EXPECT_EQ(fs::status(image).permissions() & fs::perms::owner_exec, fs::perms::owner_exec);
    // Nothing goes over a build whose first start is still to come: the
    // kept build stays the one that ran before it.
    const auto over = apply_update_file(ready->package, image, {test_public_key(), "4.0.5"});
    ASSERT_FALSE(over);
    EXPECT_NE(over.error().text.find("hasn't started well yet"), std::string::npos)
        << over.error().text;
    EXPECT_EQ(file_text(image), f.c);
    EXPECT_EQ(file_text(previous_file(image)), f.a);
    // The download waits for the step's verdict, which drops it.
    ASSERT_TRUE(fs::exists(ready->package));
    auto downloads = DownloadFolder::open_existing(ready->package.parent_path());
    ASSERT_TRUE(downloads) << downloads.error();
    drop_download(*downloads, ready->package.filename());
    EXPECT_FALSE(fs::exists(ready->package));
    EXPECT_FALSE(fs::exists(record_path));
    // The first start marks itself; one that draws its first frame keeps
    // the update.
    EXPECT_EQ(check_applied_update(image, installed_start()).found, StartCheck::FirstStart);
    clear_first_start_marker(image);
    EXPECT_EQ(check_applied_update(image, installed_start()).found, StartCheck::Nothing);
    // A second update whose first start never draws a frame goes back.
    write_text(image, f.b);
    download_again();
    ASSERT_TRUE(apply_update_file(ready->package, image, {test_public_key(), "4.0.5"}));
    EXPECT_EQ(check_applied_update(image, installed_start()).found, StartCheck::FirstStart);
    recorded_start_ends(image);
    EXPECT_EQ(check_applied_update(image, installed_start()).found, StartCheck::RolledBack);
    EXPECT_EQ(file_text(image), f.b);
    // It is remembered (ARolledBackVersionIsNotOfferedAgain); the cases
    // below are refused for reasons of their own.
    EXPECT_EQ(rolled_back_version(image), "4.0.6");
    // Why, in a player's words, on the note's next line, for the card of
    // the Tarnik that comes back: the build put back reads it.
    EXPECT_EQ(file_text(rolled_back_note(image)), "4.0.6\nit ended before its window opened\n");
    EXPECT_EQ(rolled_back_reason(image), "it ended before its window opened");
    // Where the marker comes of a build that reads the whole note as the
    // version (it has no "reasons" line), the take-back notes the version
    // alone: that build must never read 4.0.6 as another version.
    fs::remove(rolled_back_note(image));
    download_again();
    ASSERT_TRUE(apply_update_file(ready->package, image, {test_public_key(), "4.0.5"}));
    auto earlier = file_text(first_start_marker(image));
    ASSERT_NE(earlier.find("reasons\n"), std::string::npos) << earlier;
    earlier.erase(earlier.find("reasons\n"));
    write_text(first_start_marker(image), earlier);
    EXPECT_EQ(check_applied_update(image, installed_start()).found, StartCheck::FirstStart);
    recorded_start_ends(image);
    EXPECT_EQ(check_applied_update(image, installed_start()).found, StartCheck::RolledBack);
    EXPECT_EQ(file_text(rolled_back_note(image)), "4.0.6\n");
    EXPECT_EQ(rolled_back_reason(image), "");
    fs::remove(rolled_back_note(image));

    // What isn't vouched for by the feed's key changes nothing: a package
    // swapped after its download, a record written without the signed feed
    // (as an unsigned record once was), one signed by another key, an
    // older version than the installed one.
    const std::string swapped = "tampered";
    const struct {
        const char* name;
        std::string package;
        std::string record;
        ApplyTrust trust;
    } refused[] = {
        {"a swapped package", swapped, record, trust},
        {"an unsigned record", swapped,
         R"({"version":"4.0.6","size":8,"sha256":")" + sha_hex(swapped) + R"("})", trust},
        {"another key", f.c, record, {{}, "4.0.4"}},
        {"a downgrade", f.c, record, {test_public_key(), "4.0.7"}},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.name);
        write_text(t / "dl/4.0.6.AppImage", r.package);
        write_text(t / "dl/4.0.6.AppImage.ready", r.record);
        EXPECT_FALSE(apply_update_file(t / "dl/4.0.6.AppImage", image, r.trust));
        EXPECT_EQ(waiting_update(t / "dl", image, r.trust), std::nullopt);
        EXPECT_EQ(file_text(image), f.b);
    }
    // What a start installs: the download its record vouches for.
    download_again();
    EXPECT_EQ(waiting_update(t / "dl", image, trust), ready->package);
}

// A start and the apply step read and empty the download folder they
// checked: once it is open, a link put at its name, leading to a copy of
// what it holds, is neither read nor emptied.
TEST(UpdateApply, WhatIsInstalledAndRemovedIsOfTheFolderThatWasChecked) {
    DeltaFeed f;
    auto& t = f.t;
    const auto m = f.manager();
    const auto found = check_update_job(m);
    ASSERT_EQ(found.kind, CheckOutcome::Kind::Available) << found.error;
    ASSERT_TRUE(download_update_job(m, found.release, {}, nullptr));
    const ApplyTrust trust{test_public_key(), "4.0.4"};
    auto folder = DownloadFolder::open_existing(t / "dl");
    ASSERT_TRUE(folder) << folder.error();
    fs::rename(t / "dl", t / "checked");
    fs::create_directory(t / "outside");
    // Another signed download, at another name, where the link leads.
    fs::copy_file(t / "checked/4.0.6.AppImage", t / "outside/4.0.6.AppImage");
    fs::copy_file(t / "checked/4.0.6.AppImage.ready", t / "outside/4.0.6.AppImage.ready");
    fs::create_directory_symlink(t / "outside", t / "dl");
    fs::rename(t / "checked/4.0.6.AppImage", t / "checked/own.AppImage");
    fs::rename(t / "checked/4.0.6.AppImage.ready", t / "checked/own.AppImage.ready");

    EXPECT_EQ(waiting_update(*folder, f.installed, trust), t / "dl/own.AppImage");
    auto applied = apply_update_file(*folder, "own.AppImage", f.installed, trust);
    ASSERT_TRUE(applied) << applied.error().text;
    EXPECT_EQ(*applied, "4.0.6");
    drop_download(*folder, "own.AppImage");
    EXPECT_EQ(file_text(f.installed), f.c);
    EXPECT_TRUE(fs::is_empty(t / "checked"));
    EXPECT_EQ(file_text(t / "outside/4.0.6.AppImage"), f.c);
    EXPECT_TRUE(fs::exists(t / "outside/4.0.6.AppImage.ready"));
}

// Waits a moment for the line a started program writes; true once it is
// there.
bool appears(const fs::path& p) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!file_text(p).ends_with('\n') && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return file_text(p).ends_with('\n');
}

// What a build at the path runs once it has noted how it started: it waits
// (a minute at most) until the test has read what it was told
// (told_install_tried), so that the word it was given is still there for
// the test to take as its start would.
std::string waits_to_be_read(const fs::path& read) {
    return "i=0\nwhile [ ! -e '" + read.string() +
           "' ] && [ $i -lt 3000 ]; do sleep 0.02; i=$((i+1)); done\n";
}

// The install that the build at the path was told was tried, its word
// `value` taken as its start takes it; the build is then let go on.
StartImage told_install(const std::string& value, const fs::path& image, const fs::path& read) {
    StartWords words;
    words.install_tried = value.c_str();
    auto told = read_start_image(words, ::getppid(), image);
    write_text(read, "");
    return told;
}

std::string told_install_tried(const std::string& value, const fs::path& image,
                               const fs::path& read) {
    return told_install(value, image, read).install_tried;
}

// The names beside the AppImage.
std::set<std::string> names_beside(const fs::path& image) {
    std::set<std::string> beside;
    for (const auto& e : fs::directory_iterator(image.parent_path()))
        beside.insert(e.path().filename().string());
    return beside;
}

// A signed build that the system refuses to run ("Exec format error"): the
// apply step puts the previous build back and starts it with the
// arguments the new one would have had.
TEST(UpdateApply, TheApplyStepPutsBackABuildThatCantStart) {
    test::TempDir t;
    Site site;
    const std::string broken(100, 'x');
    site.file("/files/4.1.AppImage", WebReply::ok(broken));
    site.feed("live-linux", site.release("4.1", site.web->base() + "/files/4.1.AppImage",
                                         broken.size(), sha_hex(broken)));
    const auto config = site.config(t / "dl");
    const auto found = check_feed(config, 0, "4.0.4");
    ASSERT_EQ(found.kind, CheckOutcome::Kind::Available) << found.error;
    auto ready = download_release(config, found.release, {}, nullptr);
    ASSERT_TRUE(ready) << ready.error();
    const auto image = t / "apps/Tarnik.AppImage";
    const auto started = t / "started";
    const std::string old_build = "#!/bin/sh\necho \"$@\" > '" + started.string() + "'\n";
    write_text(image, old_build);
    fs::permissions(image, fs::perms::owner_all);
    test::ScopedEnv appimage("APPIMAGE", image.string());
    const int status =
        run_apply_update({"--apply-update", ready->package.string(), "--", "--data", "/d"},
                         ApplyTrust{test_public_key(), "4.0.4"});
    EXPECT_EQ(status, 1);
    EXPECT_EQ(file_text(image), old_build);
    EXPECT_FALSE(fs::exists(first_start_marker(image)));
    ASSERT_TRUE(appears(started)) << "the previous build never started";
    EXPECT_EQ(file_text(started), "--data /d\n");
    // The build that was put back isn't fetched again.
    auto m = update_manager_for_track(config, 0, image, "4.0.4");
    ASSERT_TRUE(m);
    EXPECT_EQ(check_update_job(*m).kind, CheckOutcome::Kind::UpToDate);
}

// What stands at the AppImage's path once 4.1 is installed: an AppImage
// whose AppRun is the build's script, or the script itself, which the step
// takes for a launcher.
enum class At { AppImage, Launcher };

// The build `script` packed as `at` says (packed_appimage.hpp).
std::string built(const fs::path& work, const std::string& script, At at) {
    if (at == At::Launcher)
        return script;
    auto packed = test::packed_appimage(work, script);
    return packed ? *packed : std::string();
}

// How long the step follows a start it makes as it is once nothing of it
// runs here, where no launcher hands it to a service that brings it up
// later: a moment.
constexpr std::chrono::milliseconds no_service{300};

// The apply step over a signed 4.1 whose package is `build` (as `at` says),
// downloaded from a loopback feed, installed over a previous build that
// notes the arguments it starts with. In `build`, @t@ stands for the
// test's folder, @marker@ for the first-start marker, @image@ for the
// AppImage and @previous@ for the kept build. An AppImage is copied out
// into the test's folder as it starts.
struct ApplyStepRun {
    test::TempDir t;
    Site site;
    fs::path image = t / "apps/Tarnik.AppImage";
    fs::path previous_started = t / "previous-started";
    std::string old_build = "#!/bin/sh\necho \"$@\" > '" + previous_started.string() + "'\n";
    std::string new_build;
    fs::path package;
    test::ScopedEnv appimage{"APPIMAGE", image.string()};
    std::list<test::ScopedEnv> packed_env;

    explicit ApplyStepRun(const std::string& build, At at = At::AppImage)
        : new_build(built(t / "pack", placed(build), at)) {
        for (const auto& [name, value] : test::packed_appimage_environment(t / "tmp"))
            packed_env.emplace_back(name.c_str(), value);
        // As a finished download leaves it: the package and its record, which
        // carries the feed the key signed.
        package = t / "dl/4.1.AppImage";
        fs::create_directories(package.parent_path());
        write_text(package, new_build);
        const auto feed = site.release("4.1", "https://127.0.0.1:9/4.1.AppImage", new_build.size(),
                                       sha_hex(new_build));
        write_text(fs::path(package.native() + ".ready"),
                   nlohmann::json{{"version", "4.1"},
                                  {"size", new_build.size()},
                                  {"sha256", sha_hex(new_build)},
                                  {"feed", feed},
                                  {"signature", base64(sign(feed))}}
                       .dump());
        write_text(image, old_build);
        fs::permissions(image, fs::perms::owner_all);
    }
    std::string placed(std::string text) const {
        const std::pair<std::string, fs::path> names[] = {{"@t@", t.path()},
                                                          {"@marker@", first_start_marker(image)},
                                                          {"@settled@", settled_note(image)},
                                                          {"@image@", image},
                                                          {"@previous@", previous_file(image)}};
        for (const auto& [name, path] : names)
            for (auto at = text.find(name); at != std::string::npos; at = text.find(name))
                text.replace(at, name.size(), path.string());
        return text;
    }
    int run(std::chrono::milliseconds limit = first_start_limit,
            const std::vector<std::string>& restart = {"--data", "/d"},
            std::chrono::milliseconds settle = first_start_settle_limit) {
        std::vector<std::string> args = {"--apply-update", package.string(), "--"};
        args.insert(args.end(), restart.begin(), restart.end());
        // What the step starts as it is runs here or not at all: no service
        // brings it up later.
        return run_apply_update(
            args, ApplyTrust{test_public_key(), "4.0.4"},
            StepLimits{.start = limit, .settle = settle, .elsewhere = no_service});
    }
};

// A signed build that runs but ends, or hangs, before its first start is
// recorded is taken back by the apply step as surely as one that can't
// run: the previous build is back, noted, and started as the new one
// would have been. An AppImage's end is the build's, judged as it comes; a
// launcher's (a script at the path) says nothing of the build, which a start
// of it elsewhere may yet bring up: it is judged at the limit.
TEST(UpdateApply, TheApplyStepTakesBackABuildThatNeverRecordsItsStart) {
    using namespace std::chrono_literals;
    const struct {
        const char* name;
        std::string build;
        At at;
        std::chrono::milliseconds limit;
        std::string why;
        // What the note says of it for the card of the Tarnik that comes back:
        // behind a launcher, how what was started ended.
        std::string reason = "it closed with exit code 0 before its window opened";
    } cases[] = {
        {"ends at once", "#!/bin/sh\nexit 0\n", At::AppImage, first_start_limit,
         "ended before its start was recorded (exit code 0)",
         "it closed with exit code 0 before its window opened"},
        {"its loader gives up", "#!/bin/sh\nexit 127\n", At::AppImage, first_start_limit,
         "ended before its start was recorded (exit code 127)",
         "it closed with exit code 127 before its window opened"},
        {"crashes", "#!/bin/sh\nkill -SEGV $$\n", At::AppImage, first_start_limit,
         "ended before its start was recorded (signal 11)",
         "it ended with signal 11 before its window opened"},
        {"aborts", "#!/bin/sh\nkill -ABRT $$\n", At::AppImage, first_start_limit,
         "ended before its start was recorded (signal 6)",
         "it ended with signal 6 before its window opened"},
        {"hangs on its way in", "#!/bin/sh\nexec sleep 30\n", At::AppImage, 300ms,
         "didn't record its start within 0.3 s and was stopped",
         "it hung on its way in for 0.3 s and was stopped"},
        {"has no interpreter here", "#!/nonexistent/ld.so\n", At::Launcher, first_start_limit,
         "can't be run (No such file or directory)",
         "it can't run here (No such file or directory)"},
        // Behind a launcher nothing of the build ever came: its end is all
        // there is to tell, once the limit has passed.
        {"a launcher that ends at once", "#!/bin/sh\nexit 0\n", At::Launcher, 300ms,
         "ended before its start was recorded (no start of it came within 0.3 s; its launcher "
         "ended with exit code 0)"},
        {"a launcher that fails", "#!/bin/sh\nexit 3\n", At::Launcher, 300ms,
         "ended before its start was recorded (no start of it came within 0.3 s; its launcher "
         "ended with exit code 3)",
         "it closed with exit code 3 before its window opened"},
        {"ends at once behind a launcher that detaches", "#!/bin/sh\nsh -c 'sleep 0.1' &\nexit 0\n",
         At::Launcher, 500ms,
         "ended before its start was recorded (no start of it came within 0.5 s; its launcher "
         "ended with exit code 0, and what it left running ended with exit code 0)"},
        {"ends at once in a session of its own behind a launcher",
         "#!/bin/sh\nsetsid -f sh -c 'sleep 0.1'\nexit 0\n", At::Launcher, 500ms,
         "ended before its start was recorded (no start of it came within 0.5 s; its launcher "
         "ended with exit code 0, and what it left running ended with exit code 0)"},
        {"ends at once in a group of its own behind a launcher",
         "#!/bin/bash\nset -m\nsh -c 'sleep 0.1' &\nexit 0\n", At::Launcher, 500ms,
         "ended before its start was recorded (no start of it came within 0.5 s; its launcher "
         "ended with exit code 0, and what it left running ended with exit code 0)"},
        {"ends at once behind a double fork", "#!/bin/sh\n( (sh -c 'sleep 0.1' &) & )\nexit 0\n",
         At::Launcher, 500ms,
         "ended before its start was recorded (no start of it came within 0.5 s; its launcher "
         "ended with exit code 0, and what it left running ended with exit code 0)"},
        {"hangs behind a launcher that detaches", "#!/bin/sh\nsleep 30 &\nexit 0\n", At::Launcher,
         300ms, "didn't record its start within 0.3 s and was stopped",
         "it hung on its way in for 0.3 s and was stopped"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ApplyStepRun f(c.build, c.at);
        test::LogCapture logs;
        EXPECT_EQ(f.run(c.limit), 1);
        EXPECT_EQ(file_text(f.image), f.old_build);
        EXPECT_FALSE(fs::exists(first_start_marker(f.image)));
        EXPECT_EQ(rolled_back_version(f.image), "4.1");
        EXPECT_EQ(rolled_back_reason(f.image), c.reason);
        EXPECT_TRUE(logs.has("the update to 4.1 " + c.why)) << logs.text();
        EXPECT_TRUE(logs.has("; the previous version is back")) << logs.text();
        ASSERT_TRUE(appears(f.previous_started)) << "the previous build never started";
        EXPECT_EQ(file_text(f.previous_started), "--data /d\n");
    }
}

// A build that runs mounted, as a player's does, and hangs before its
// record is stopped at the limit in an order that lets its runtime unmount
// its image, whatever its program does with a SIGTERM: no dead mount is
// left under TMPDIR. A program stopped (SIGSTOP) is let go on to act on the
// SIGTERM its runtime passes on.
TEST(UpdateApply, ABuildStoppedAtTheLimitLeavesNoMountOfItsImage) {
    using namespace std::chrono_literals;
    {
        test::TempDir probe;
        if (const auto why = test::why_fuse_cant_mount(probe.path()))
            GTEST_SKIP() << *why;
    }
    const struct {
        const char* name;
        std::string hangs;
        std::string heard; // what its trap noted of the stop
    } cases[] = {
        {"ends on SIGTERM", "exec sleep 30\n", ""},
        {"its shell ends on SIGTERM and leaves its sleep", "sleep 30\n", ""},
        {"ignores SIGTERM", "trap '' TERM\nsleep 30\n", ""},
        {"is stopped, and ends on SIGTERM once it goes on",
         "trap 'echo TERM >> \"@t@/heard\"; exit 0' TERM\nkill -STOP $$\nexec sleep 30\n",
         "TERM\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ApplyStepRun f("#!/bin/sh\necho \"$APPDIR\" > '@t@/ran'\n" + c.hangs);
        const auto tmp = f.t / "mounted";
        std::list<test::ScopedEnv> mounted;
        for (const auto& [name, value] : test::mounted_appimage_environment(tmp))
            mounted.emplace_back(name.c_str(), value);
        const test::MountsUnmounted unmounted{tmp};
        test::LogCapture logs;
        EXPECT_EQ(f.run(1500ms), 1);
        EXPECT_TRUE(logs.has("the update to 4.1 didn't record its start within 1.5 s and was "
                             "stopped"))
            << logs.text();
        EXPECT_TRUE(file_text(f.t / "ran").starts_with((tmp / ".mount_Tarnik").string()))
            << "it didn't run mounted: " << file_text(f.t / "ran");
        EXPECT_EQ(test::mounts_under(tmp), std::vector<fs::path>{});
        EXPECT_TRUE(fs::is_empty(tmp)) << "its mount point was left";
        EXPECT_EQ(file_text(f.t / "heard"), c.heard);
        EXPECT_EQ(file_text(f.image), f.old_build);
        ASSERT_TRUE(appears(f.previous_started)) << "the previous build never started";
    }
}

// Behind a launcher the AppImage's runtime may be anywhere in the tree, and
// come to the tree's maker as an orphan: the stop finds it by the file it
// runs, asks it to end as it comes (it passes the ask on), and where a
// launcher that ignores SIGTERM kept the ask from it, kills what it runs
// first and lets it unmount.
TEST(UpdateApply, AStartTreeStoppedInOrderLetsARuntimeAnywhereInItUnmount) {
    {
        test::TempDir probe;
        if (const auto why = test::why_fuse_cant_mount(probe.path()))
            GTEST_SKIP() << *why;
    }
    test::TempDir t;
    const auto tmp = t / "tmp";
    const test::MountsUnmounted unmounted{tmp};
    std::list<test::ScopedEnv> mounted;
    for (const auto& [name, value] : test::mounted_appimage_environment(tmp))
        mounted.emplace_back(name.c_str(), value);
    // It notes where it runs, and each SIGTERM it hears, and ends on one.
    const auto packed = test::packed_appimage(
        t / "pack", "#!/bin/sh\ntrap 'echo TERM >> \"$HEARD\"; exit 0' TERM\n"
                    "echo \"$APPDIR\" > \"$RAN\"\nwhile :; do sleep 0.05; done\n");
    ASSERT_TRUE(packed);
    const auto image = t / "Tarnik.AppImage";
    write_text(image, *packed);
    fs::permissions(image, fs::perms(0755));
    const auto file = file_id_at(image);
    ASSERT_TRUE(file);
    const auto runs_image = [&](pid_t pid) {
        struct stat st {};
        return ::stat(fmt::format("/proc/{}/exe", pid).c_str(), &st) == 0 &&
               FileId{static_cast<std::uint64_t>(st.st_dev),
                      static_cast<std::uint64_t>(st.st_ino)} == *file;
    };
    const struct {
        const char* name;
        std::string launcher; // "@@" stands for the AppImage
        std::string heard;
    } cases[] = {
        {"behind a double fork, in a session of its own", "( (setsid @@ &) & )\nexec sleep 30\n",
         "TERM\n"},
        {"left by a launcher that ends on SIGTERM", "@@ &\nwait\n", "TERM\n"},
        {"behind a launcher that ignores SIGTERM", "trap '' TERM\n@@\nexec sleep 30\n", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto row = t / std::to_string(&c - cases);
        fs::create_directories(row);
        const test::ScopedEnv ran("RAN", (row / "ran").string());
        const test::ScopedEnv heard("HEARD", (row / "heard").string());
        std::string launcher = c.launcher;
        launcher.replace(launcher.find("@@"), 2, "'" + image.string() + "'");
        StartTree tree;
        rt::ChildOptions o;
        o.program = "/bin/sh";
        o.args = {"-c", launcher};
        ASSERT_TRUE(tree.start(o));
        ASSERT_TRUE(appears(row / "ran")) << "the AppImage never ran";
        EXPECT_TRUE(file_text(row / "ran").starts_with((tmp / ".mount_Tarnik").string()))
            << "it didn't run mounted: " << file_text(row / "ran");
        tree.stop_in_order(runs_image);
        const auto left = tree.runs();
        ASSERT_TRUE(left) << left.error().message();
        EXPECT_FALSE(*left) << "something of the tree was left running";
        EXPECT_EQ(test::mounts_under(tmp), std::vector<fs::path>{});
        EXPECT_TRUE(fs::is_empty(tmp)) << "its mount point was left";
        EXPECT_EQ(file_text(row / "heard"), c.heard);
    }
}

// A launcher that starts the build in the background and ends at once, with
// 0 or with a failure of its own, says nothing of the build, whatever group
// or session it left the build in: the step watches the build's start. It
// records itself and settles, and is kept; records itself and dies, and is
// taken back at once; or is stopped before its record, which says nothing
// of it either, once the limit has passed without a start of it.
TEST(UpdateApply, ABuildThatALauncherStartsInTheBackgroundIsWatchedAsTheBuild) {
    using namespace std::chrono_literals;
    // A start's record, as the program writes it: its pid, its start in
    // clock ticks and the boot's id.
    const std::string records =
        "printf 'started\\n4.1\\n%s %s %s\\n' $$ \"$(cut -d' ' -f22 /proc/$$/stat)\" "
        "\"$(cat /proc/sys/kernel/random/boot_id)\" > '@marker@.new' && mv '@marker@.new' "
        "'@marker@'; sleep 0.2; ";
    const std::string settles = "printf '4.1\\n%s 1 boot\\n%s\\n' $$ "
                                "\"$(cut -d' ' -f6 /proc/$$/stat)\" > '@settled@'; "
                                "rm -f '@marker@'";
    // An end of the build is its own only where it comes to the step: a
    // shell between them that is still there when it ends reaps it, and the
    // step never sees how it ended. A build that ends of itself waits until
    // the launcher's shells have left it to the step, whichever of them the
    // kernel runs first.
    const std::string left_to_the_step =
        "while [ \"$(cut -d\" \" -f4 /proc/$$/stat)\" != \"$STEP_PID\" ]; do sleep 0.01; done; ";
    const struct {
        const char* name;
        std::string background;
        std::chrono::milliseconds limit;
        int status;
        std::string said;
        bool kept;
    } cases[] = {
        {"records itself and settles", records + settles, first_start_limit, 0,
         "the update has started well, so it is kept version=4.1", true},
        {"records itself and dies", records + left_to_the_step + "exit 3", first_start_limit, 1,
         "the update to 4.1 ended before its first start went well (exit code 3)", false},
        {"is stopped before its record", left_to_the_step + "sleep 0.2; kill -TERM $$", 1500ms, 0,
         "the update to 4.1 was stopped from outside (SIGTERM) before it recorded its start, "
         "which says nothing of it",
         false},
    };
    // How a launcher leaves the build running and ends: "@@" stands for the
    // build's command. Its own end, whatever it is, is not the build's.
    const struct {
        const char* name;
        std::string script;
    } launchers[] = {
        {"in its own place", "#!/bin/sh\nexec @@\n"},
        {"in its background", "#!/bin/sh\n@@ &\nexit 0\n"},
        {"in a subshell's background, and fails", "#!/bin/sh\n(@@ &)\n[ -n \"$UNSET\" ]\n"},
        {"in a session of its own, and ends with 3", "#!/bin/sh\nsetsid -f @@\nexit 3\n"},
        {"as a job in a group of its own", "#!/bin/bash\nset -m\n@@ &\nexit 0\n"},
        {"behind a double fork", "#!/bin/sh\n( (@@ &) & )\nexit 0\n"},
    };
    // The step runs in this process, which every orphan of its build comes to.
    const test::ScopedEnv step_pid("STEP_PID", std::to_string(::getpid()));
    for (const auto& l : launchers)
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(l.name) + ": " + c.name);
            std::string background = c.background;
            for (auto at = background.find('\''); at != std::string::npos;
                 at = background.find('\'', at + 4))
                background.replace(at, 1, "'\\''");
            std::string launcher = l.script;
            launcher.replace(launcher.find("@@"), 2, "sh -c '" + background + "'");
            ApplyStepRun f(launcher, At::Launcher);
            test::LogCapture logs;
            EXPECT_EQ(f.run(c.limit), c.status) << logs.text();
            EXPECT_TRUE(logs.has(c.said)) << logs.text();
            EXPECT_FALSE(logs.has("ended before its start was recorded")) << logs.text();
            EXPECT_FALSE(fs::exists(first_start_marker(f.image)));
            EXPECT_EQ(file_text(f.image), c.kept ? f.new_build : f.old_build);
            EXPECT_EQ(rolled_back_version(f.image),
                      c.kept || c.status == 0 ? std::nullopt : std::optional<std::string>("4.1"));
        }
}

// Ends the AppRun `pid` of a build that the step let go running, and its
// runtime with it: still this process's child, to reap.
void end_left_running(pid_t pid) {
    const auto stat = file_text(fs::path("/proc") / std::to_string(pid) / "stat");
    std::istringstream after(stat.substr(stat.rfind(')') + 1));
    std::string state;
    pid_t runtime = 0;
    after >> state >> runtime;
    EXPECT_EQ(::kill(pid, SIGKILL), 0) << "the build was no longer running";
    ASSERT_GT(runtime, 1);
    EXPECT_EQ(::waitpid(runtime, nullptr, 0), runtime) << "the build's runtime wasn't ours to reap";
}

// After its record the step watches the build until its first start
// settles, the build ends, or the settle limit passes: a build that
// settles is kept; one that runs on unsettled past the limit hangs on its
// way to its window, and is stopped and taken back; and one that ends
// unsettled, whatever its status, is taken back at once. The previous
// build then starts in its place.
TEST(UpdateApply, AfterItsRecordTheStepWatchesTheBuildUntilItSettles) {
    using namespace std::chrono_literals;
    const std::string records =
        "#!/bin/sh\nprintf 'started\\n4.1\\n' > '@marker@.new' && mv '@marker@.new' '@marker@'\n"
        "echo \"$@\" > '@t@/new-started'\necho $$ > '@t@/new-pid'\n";
    // As the program settles: the settled note names it and its session
    // (the step starts the build in a session of its own), then the marker
    // goes.
    const std::string settles = "printf '4.1\\n%s 1 boot\\n%s\\n' $$ \"$(cut -d' ' -f6 "
                                "/proc/$$/stat)\" > '@settled@'\nrm -f '@marker@'\n";
    const struct {
        const char* name;
        std::string then;
        std::chrono::milliseconds limit;
        int status;
        std::string said; // empty: taken back
        std::string why;
    } cases[] = {
        {"runs on unsettled", "exec sleep 30\n", 300ms, 1, "",
         "didn't show its window within 0.3 s of recording its first start, as a build that "
         "hangs on its way in doesn't, and was stopped"},
        {"settles and runs on", settles + "exec sleep 30\n", first_start_limit, 0,
         "the update has started well, so it is kept version=4.1", ""},
        {"settles and ends", settles + "exit 0\n", first_start_limit, 0,
         "the update has started well, so it is kept version=4.1", ""},
        // Another start of it (one started beside it) settled it.
        {"another start settles it",
         "printf '4.1\\n1 1 boot\\n1\\n' > '@settled@'\nrm -f '@marker@'\nexec sleep 30\n",
         first_start_limit, 0,
         "the update has started well in another start of it, so it is kept version=4.1", ""},
        // No start settled it: the step says that it can't tell.
        {"its marker is removed", "rm -f '@marker@'\nexec sleep 30\n", first_start_limit, 0,
         "its first-start marker went without a start of it settling it, so this step can't "
         "tell how it started",
         ""},
        {"ends a moment later", "sleep 0.3\nexit 0\n", first_start_limit, 1, "",
         "ended before its first start went well (exit code 0)"},
        {"ends with a failure", "sleep 0.3\nexit 1\n", first_start_limit, 1, "",
         "ended before its first start went well (exit code 1)"},
        {"crashes", "sleep 0.3\nkill -SEGV $$\n", first_start_limit, 1, "",
         "ended before its first start went well (signal 11)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ApplyStepRun f(records + c.then);
        test::LogCapture logs;
        EXPECT_EQ(f.run(c.limit, {"--data", "/d"}, c.limit), c.status);
        ASSERT_TRUE(appears(f.t / "new-pid"));
        EXPECT_EQ(file_text(f.t / "new-started"), "--data /d\n");
        const auto pid =
            rt::parse_unsigned<std::uint32_t>(trim_ascii_space(file_text(f.t / "new-pid")));
        ASSERT_TRUE(pid);
        if (!c.said.empty() && c.then.ends_with("sleep 30\n"))
            end_left_running(static_cast<pid_t>(*pid));
        if (!c.said.empty()) {
            EXPECT_EQ(file_text(f.image), f.new_build);
            EXPECT_EQ(rolled_back_version(f.image), std::nullopt);
            EXPECT_TRUE(logs.has(c.said)) << logs.text();
            EXPECT_FALSE(logs.has("previous version")) << logs.text();
            EXPECT_FALSE(fs::exists(f.previous_started));
            continue;
        }
        EXPECT_EQ(file_text(f.image), f.old_build);
        EXPECT_FALSE(fs::exists(first_start_marker(f.image)));
        EXPECT_EQ(rolled_back_version(f.image), "4.1");
        EXPECT_TRUE(logs.has("the update to 4.1 " + c.why + "; the previous version is back"))
            << logs.text();
        EXPECT_FALSE(logs.has("the update has started")) << logs.text();
        ASSERT_TRUE(appears(f.previous_started)) << "the previous build never started";
        EXPECT_EQ(file_text(f.previous_started), "--data /d\n");
    }
}

// An end the build didn't choose says nothing of it: a stop from outside
// after its record that it ends of before it can end in order, or that it
// ends on in order, leaves the update to its next start, and the step
// starts nothing. A failure after it still counts. The next start records
// itself as the last that may end so.
TEST(UpdateApply, AStopFromOutsideBeforeTheSettleLeavesTheUpdateToTheNextStart) {
    const std::string says_stopped = "printf 'stopped\\n4.1\\nSIGTERM\\n' > '@marker@.new'\n"
                                     "mv '@marker@.new' '@marker@'\n";
    const struct {
        const char* name;
        std::string build;
        std::string marker; // empty: taken back
        std::string said;
    } cases[] = {
        {"ends of SIGHUP after its record",
         "#!/bin/sh\nprintf 'started\\n4.1\\n' > '@marker@.new' && mv '@marker@.new' "
         "'@marker@'\nsleep 0.3\nkill -HUP $$\n",
         "stopped\n4.1\nSIGHUP\n",
         "the update's first start was stopped from outside (SIGHUP); its build ended with "
         "signal 1; its next start settles the update version=4.1"},
        {"ends on it in order", "#!/bin/sh\n" + says_stopped + "exit 0\n",
         "stopped\n4.1\nSIGTERM\n",
         "the update's first start was stopped from outside (SIGTERM); its build ended with "
         "exit code 0; its next start settles the update version=4.1"},
        {"fails after it", "#!/bin/sh\n" + says_stopped + "exit 1\n", "",
         "the update to 4.1 ended before its first start went well (exit code 1); the previous "
         "version is back"},
        {"a record marked again ends of a stop",
         "#!/bin/sh\nprintf 'started\\n4.1\\n1 2 3\\nagain\\n' > '@marker@.new' && mv "
         "'@marker@.new' '@marker@'\nkill -TERM $$\n",
         "",
         "the update to 4.1 ended before its first start went well (signal 15); the previous "
         "version is back"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ApplyStepRun f(c.build);
        test::LogCapture logs;
        EXPECT_EQ(f.run(), c.marker.empty() ? 1 : 0);
        EXPECT_TRUE(logs.has(c.said)) << logs.text();
        if (c.marker.empty()) {
            EXPECT_EQ(file_text(f.image), f.old_build);
            EXPECT_EQ(rolled_back_version(f.image), "4.1");
            EXPECT_TRUE(appears(f.previous_started)) << "the previous build never started";
            continue;
        }
        EXPECT_EQ(file_text(first_start_marker(f.image)), c.marker);
        EXPECT_EQ(file_text(f.image), f.new_build);
        EXPECT_EQ(rolled_back_version(f.image), std::nullopt);
        EXPECT_FALSE(fs::exists(f.previous_started));
        // The next start counts, and is the last that may end so.
        EXPECT_EQ(check_applied_update(f.image, installed_start()).found, StartCheck::FirstStart);
        EXPECT_TRUE(file_text(first_start_marker(f.image)).starts_with("started\n4.1\n"));
        EXPECT_TRUE(file_text(first_start_marker(f.image)).ends_with("\nagain\n"))
            << file_text(first_start_marker(f.image));
    }
}

// A build that dies of a stop before it has recorded its start may be one
// that never reaches its own code: the previous build goes back, unnoted
// and unstarted (a stop was asked for), and the download stays to be
// installed again. A second such end in a row counts as a failure; a start
// that records itself between them ends the row.
TEST(UpdateApply, AStopBeforeTheRecordPutsThePreviousBuildBackToBeInstalledAgain) {
    for (const int sig : {SIGTERM, SIGINT, SIGHUP}) {
        const std::string name = stop_signal_name(sig);
        SCOPED_TRACE(name);
        ApplyStepRun f("#!/bin/sh\nkill -" + name.substr(3) + " $$\n");
        test::LogCapture logs;
        EXPECT_EQ(f.run(), 0);
        EXPECT_EQ(file_text(f.image), f.old_build);
        EXPECT_FALSE(fs::exists(first_start_marker(f.image)));
        EXPECT_EQ(rolled_back_version(f.image), std::nullopt);
        EXPECT_EQ(file_text(unrecorded_stop_note(f.image)), "4.1\n");
        EXPECT_TRUE(fs::exists(f.package)) << "the download went";
        EXPECT_TRUE(logs.has("the update to 4.1 was stopped from outside (" + name +
                             ") before it recorded its start, which says nothing of it: the "
                             "previous version is back, and the update is installed again at "
                             "the next start"))
            << logs.text();
        EXPECT_EQ(waiting_update(f.package.parent_path(), f.image, {test_public_key(), "4.0.4"}),
                  f.package);

        // The next start installs it again, and it is stopped the same way.
        EXPECT_EQ(f.run(), 1);
        EXPECT_EQ(file_text(f.image), f.old_build);
        EXPECT_EQ(rolled_back_version(f.image), "4.1");
        EXPECT_FALSE(fs::exists(unrecorded_stop_note(f.image)));
        EXPECT_FALSE(fs::exists(f.package)) << "a version taken back is no longer wanted";
        EXPECT_TRUE(logs.has("the update to 4.1 was stopped from outside (" + name +
                             ") before it recorded its start a second time in a row, so it "
                             "counts as a failure; the previous version is back"))
            << logs.text();
        EXPECT_FALSE(fs::exists(f.previous_started)) << "a stop was asked: nothing starts";
    }
    // Stopped once, then recorded and settled: kept, and the row is gone.
    ApplyStepRun f(
        "#!/bin/sh\nif [ -e '@t@/once' ]; then\n"
        "printf 'started\\n4.1\\n' > '@marker@.new' && mv '@marker@.new' '@marker@'\n"
        "printf '4.1\\n%s 1 boot\\n%s\\n' $$ \"$(cut -d' ' -f6 /proc/$$/stat)\" > '@settled@'\n"
        "rm -f '@marker@'\nexit 0\nfi\ntouch '@t@/once'\nkill -TERM $$\n");
    test::LogCapture logs;
    EXPECT_EQ(f.run(), 0);
    EXPECT_EQ(file_text(unrecorded_stop_note(f.image)), "4.1\n");
    // As the start that records itself does.
    EXPECT_EQ(f.run(), 0);
    EXPECT_EQ(file_text(f.image), f.new_build);
    EXPECT_TRUE(logs.has("the update has started well, so it is kept version=4.1")) << logs.text();
    EXPECT_EQ(rolled_back_version(f.image), std::nullopt);
    EXPECT_FALSE(fs::exists(f.package));
    EXPECT_FALSE(fs::exists(unrecorded_stop_note(f.image)));

    // A start that records itself between two such stops ends the row.
    test::TempDir t;
    const auto image = t / "Tarnik.AppImage";
    write_text(image, "new");
    write_text(previous_file(image), "old");
    write_text(first_start_marker(image), "applied\n4.1\n");
    write_text(unrecorded_stop_note(image), "4.1\n");
    EXPECT_EQ(check_applied_update(image, installed_start()).found, StartCheck::FirstStart);
    EXPECT_FALSE(fs::exists(unrecorded_stop_note(image)));
}

// A take-back writes its note, renames the previous build over the
// AppImage and removes the marker, in that order; an install leaves the
// kept build, writes the marker naming the file it puts in place and
// renames that in place. Cut off between any two of those (a start or a
// step killed), the next start finishes what was begun and says so, told
// by what stands at the AppImage's path: the install's bytes wherever the
// file now lies (a reboot may number its device anew), the kept build, or
// a file the player put there, which stays as it is. A start that began
// before an install, or that can't tell which file it runs, touches
// nothing. Only a start of the installed file, of the new version, records
// itself, and a build that runs the installed file but says another
// version is a release labelled wrong, taken back.
TEST(UpdateApply, ATakeBackOrAnInstallCutOffAnywhereIsFinishedByTheNextStart) {
    const std::string dead = "started\n4.1\n" + ended_start_record() + "\n";
    enum class Previous { None, Kept, SameFile };
    // The file the marker names: none (a marker from before installs named
    // it), the AppImage or the new build's copy that was never renamed, by
    // their bytes or (as markers once did) by their device and inode only;
    // or the AppImage by its bytes on a device numbered otherwise, as after
    // a reboot.
    enum class Named {
        None,
        TheAppImage,
        TheAppImageById,
        TheAppImageRenumbered,
        TheAppImageWrongSize,
        ANewCopy,
        ANewCopyById
    };
    // What the player did after the marker was written: nothing, copied
    // their own build over the AppImage in place (which keeps its inode),
    // or moved it over; or the kept build, copied over in place or moved
    // back (as a take-back's rename does).
    enum class Then { Nothing, CopiedOver, MovedOver, CopiedKeptBack, MovedKeptBack };
    // Whether the marker names the kept build too, as installs now do.
    enum class Kept { Unnamed, Named };
    const std::string mine = "the player's own build";
    const struct {
        const char* name;
        std::string image; // the AppImage: "old" or "new"
        Previous previous;
        std::string marker;
        std::string noted;   // the taken-back note, when there is one
        std::string stopped; // the note of a stop before the record
        struct {
            std::string version;
            RunsInstalled installed;
        } self;
        StartCheck found;
        std::string image_after;
        bool marker_after;
        std::string noted_after;
        std::string said;
        Named named = Named::None;
        Then then = Then::Nothing;
        Kept kept = Kept::Unnamed;
        std::string problem = {}; // a piece of what is said as going wrong; none: nothing
        std::string replaced_by_player = {}; // the version whose download goes, and no install
        // Started by Tarnik from the AppImage's path (the step's build, or a
        // hand-on), and told nothing of its file by a runtime.
        bool made_from_path = false;
    } cases[] = {
        {"a take-back cut off after its note",
         "new",
         Previous::Kept,
         dead,
         "4.1",
         "",
         {"4.1", RunsInstalled::Yes},
         StartCheck::RolledBack,
         "old",
         false,
         "4.1",
         "the update to 4.1 had been taken back, but the previous version wasn't back yet; it "
         "is now",
         Named::TheAppImage},
        {"the step's take-back of a build that never recorded itself, cut off after its note",
         "new",
         Previous::Kept,
         "applied\n4.1\n",
         "4.1",
         "",
         {"4.1", RunsInstalled::Yes},
         StartCheck::RolledBack,
         "old",
         false,
         "4.1",
         "wasn't back yet; it is now"},
        {"a take-back cut off after its rename",
         "old",
         Previous::None,
         dead,
         "4.1",
         "",
         {"4.0.4", RunsInstalled::Yes},
         StartCheck::Nothing,
         "old",
         false,
         "4.1",
         "the update to 4.1 had been taken back, and the previous version runs; that take-back "
         "is finished",
         Named::ANewCopy},
        {"an older build's take-back cut off before its note",
         "old",
         Previous::None,
         dead,
         "",
         "",
         {"4.0.4", RunsInstalled::Unknown},
         StartCheck::Nothing,
         "old",
         false,
         "4.1",
         "that take-back is finished"},
        {"a put-back after a stop cut off after its rename",
         "old",
         Previous::None,
         "applied\n4.1\n",
         "",
         "4.1",
         {"4.0.4", RunsInstalled::Yes},
         StartCheck::Nothing,
         "old",
         false,
         "",
         "had been put back after a stop before its start was recorded",
         Named::ANewCopy},
        {"an install cut off before its rename",
         "old",
         Previous::SameFile,
         "applied\n4.1\n",
         "",
         "",
         {"4.0.4", RunsInstalled::Unknown},
         StartCheck::Nothing,
         "old",
         false,
         "",
         "the install of the update to 4.1 was cut off before the new version was in place",
         Named::ANewCopy},
        {"an install cut off before its rename, its kept build a copy",
         "old",
         Previous::Kept,
         "applied\n4.1\n",
         "",
         "",
         {"4.0.4", RunsInstalled::Yes},
         StartCheck::Nothing,
         "old",
         false,
         "",
         "was cut off before the new version was in place",
         Named::ANewCopy},
        {"a start that began before the install",
         "new",
         Previous::Kept,
         "applied\n4.1\n",
         "",
         "",
         {"4.0.4", RunsInstalled::No},
         StartCheck::Replaced,
         "new",
         true,
         "",
         "",
         Named::TheAppImage},
        {"the new build's own first start",
         "new",
         Previous::Kept,
         "applied\n4.1\n",
         "",
         "",
         {"4.1", RunsInstalled::Yes},
         StartCheck::FirstStart,
         "new",
         true,
         "",
         "",
         Named::TheAppImage},
        {"the new build's first start after a reboot numbered its device anew",
         "new",
         Previous::Kept,
         "applied\n4.1\n",
         "",
         "",
         {"4.1", RunsInstalled::Yes},
         StartCheck::FirstStart,
         "new",
         true,
         "",
         "",
         Named::TheAppImageRenumbered},
        {"a first start stopped at a logout, found after a reboot numbered its device anew",
         "new",
         Previous::Kept,
         "stopped\n4.1\nSIGHUP\n",
         "",
         "",
         {"4.1", RunsInstalled::Yes},
         StartCheck::FirstStart,
         "new",
         true,
         "",
         "",
         Named::TheAppImageRenumbered},
        // A folder of the new build beside its install, with APPIMAGE set:
        // it hands on to the installed file, whose start is the one judged.
        {"a start of the new version that can't tell which file it runs",
         "new",
         Previous::Kept,
         "applied\n4.1\n",
         "",
         "",
         {"4.1", RunsInstalled::Unknown},
         StartCheck::Replaced,
         "new",
         true,
         "",
         "this start of 4.1 can't tell which AppImage file it runs, and the AppImage "
         "holds the update to 4.1, whose first start only a start of that file speaks for",
         Named::TheAppImage},
        // As a launcher that runs an AppImage's folder itself starts it,
        // while the install was under way.
        {"the old build, which can't tell which file it runs, once the update is in place",
         "new",
         Previous::Kept,
         "applied\n4.1\n",
         "",
         "",
         {"4.0.4", RunsInstalled::Unknown},
         StartCheck::Replaced,
         "new",
         true,
         "",
         "this start of 4.0.4 can't tell which AppImage "
         "file it runs, and the AppImage holds the update to 4.1",
         Named::TheAppImage},
        {"a release labelled wrong",
         "new",
         Previous::Kept,
         "applied\n4.1\n",
         "",
         "",
         {"4.0.4", RunsInstalled::Yes},
         StartCheck::RolledBack,
         "old",
         false,
         "4.1",
         "the build installed as the update to 4.1 says it is 4.0.4, so the update is taken "
         "back; the previous version is back",
         Named::TheAppImage},
        {"an install cut off before its rename, its kept build a copy, and the start can't tell "
         "which file it runs",
         "old",
         Previous::Kept,
         "applied\n4.1\n",
         "",
         "",
         {"4.0.4", RunsInstalled::Unknown},
         StartCheck::Nothing,
         "old",
         false,
         "",
         "the install of the update to 4.1 was cut off before the new version was in place, so "
         "its marker is cleared",
         Named::ANewCopy},
        {"an older build's take-back cut off before its note, and the start can't tell which "
         "file it runs",
         "old",
         Previous::None,
         dead,
         "",
         "",
         {"4.0.4", RunsInstalled::Unknown},
         StartCheck::Nothing,
         "old",
         false,
         "4.1",
         "that take-back is finished",
         Named::ANewCopyById},
        {"a marker that names the install by its inode only",
         "new",
         Previous::Kept,
         dead,
         "",
         "",
         {"4.1", RunsInstalled::Yes},
         StartCheck::RolledBack,
         "old",
         false,
         "4.1",
         "",
         Named::TheAppImageById},
        // What the player put at the path is theirs, whatever the marker
        // says and whoever starts.
        {"the player's build copied over a pending install in place",
         "new",
         Previous::Kept,
         "applied\n4.1\n",
         "",
         "",
         {"4.2", RunsInstalled::Yes},
         StartCheck::Nothing,
         mine,
         false,
         "",
         "another file was put at the AppImage's path",
         Named::TheAppImage,
         Then::CopiedOver,
         Kept::Unnamed,
         "",
         "4.1"},
        {"the player's build moved over a pending install",
         "new",
         Previous::Kept,
         dead,
         "",
         "",
         {"4.2", RunsInstalled::Yes},
         StartCheck::Nothing,
         mine,
         false,
         "",
         "so that file is kept as it is and the update is left unchecked",
         Named::TheAppImage,
         Then::MovedOver,
         Kept::Unnamed,
         "",
         "4.1"},
        {"the player's build copied over an install whose take-back was cut off after its note",
         "new",
         Previous::Kept,
         dead,
         "4.1",
         "",
         {"4.2", RunsInstalled::Yes},
         StartCheck::Nothing,
         mine,
         false,
         "4.1",
         "another file was put at the AppImage's path",
         Named::TheAppImage,
         Then::CopiedOver,
         Kept::Unnamed,
         "",
         "4.1"},
        {"the player's build copied over an install whose first start ended, by a start that "
         "can't tell which file it runs",
         "new",
         Previous::Kept,
         dead,
         "",
         "",
         {"4.1", RunsInstalled::Unknown},
         StartCheck::Nothing,
         mine,
         false,
         "",
         "another file was put at the AppImage's path",
         Named::TheAppImage,
         Then::CopiedOver,
         Kept::Unnamed,
         "",
         "4.1"},
        // The player's take-back of a pending install: the build from
        // before it is theirs to keep, and nothing is installed over it.
        {"the kept build copied back over a pending install by hand",
         "new",
         Previous::Kept,
         "applied\n4.1\n",
         "",
         "",
         {"4.0.4", RunsInstalled::Yes},
         StartCheck::Nothing,
         "old",
         false,
         "",
         "is the build from before the update to 4.1 (a copy of",
         Named::TheAppImage,
         Then::CopiedKeptBack,
         Kept::Named,
         "",
         "4.1"},
        {"the kept build renamed back over the install without a note (by hand, or by a "
         "take-back whose note couldn't be written)",
         "new",
         Previous::Kept,
         dead,
         "",
         "",
         {"4.0.4", RunsInstalled::Yes},
         StartCheck::Nothing,
         "old",
         false,
         "",
         "the update to 4.1 had been taken back without a note (by a take-back whose note "
         "couldn't be written, or by hand), and the previous version runs",
         Named::TheAppImage,
         Then::MovedKeptBack,
         Kept::Named,
         "",
         "4.1"},
        {"the kept build renamed back over the install by a take-back cut off after its rename",
         "new",
         Previous::Kept,
         dead,
         "4.1",
         "",
         {"4.0.4", RunsInstalled::Yes},
         StartCheck::Nothing,
         "old",
         false,
         "4.1",
         "the update to 4.1 had been taken back, and the previous version runs; that take-back "
         "is finished",
         Named::TheAppImage,
         Then::MovedKeptBack,
         Kept::Named},
        // Nothing to go back to: said as it is, not as a take-back done.
        {"a take-back noted while the install is in place and the previous build is gone",
         "new",
         Previous::None,
         dead,
         "4.1",
         "",
         {"4.1", RunsInstalled::Yes},
         StartCheck::Nothing,
         "new",
         false,
         "4.1",
         "",
         Named::TheAppImage,
         Then::Nothing,
         Kept::Unnamed,
         "the update to 4.1 had been taken back, but the previous version is gone ("},
        // The size is a shortcut to the install's own file: its bytes decide.
        {"a marker whose size is wrong but whose SHA-256 is the install's",
         "new",
         Previous::Kept,
         dead,
         "",
         "",
         {"4.1", RunsInstalled::Yes},
         StartCheck::RolledBack,
         "old",
         false,
         "4.1",
         "",
         Named::TheAppImageWrongSize},
        // As a launcher that runs the AppImage's folder itself starts the
        // build the step installed, or a hand-on.
        {"the new build made from the AppImage's path, which can't tell which file it runs",
         "new",
         Previous::Kept,
         "applied\n4.1\n",
         "",
         "",
         {"4.1", RunsInstalled::Unknown},
         StartCheck::FirstStart,
         "new",
         true,
         "",
         "",
         Named::TheAppImage,
         Then::Nothing,
         Kept::Named,
         "",
         "",
         true},
        {"a build made from the AppImage's path after the first start ended",
         "new",
         Previous::Kept,
         dead,
         "",
         "",
         {"4.1", RunsInstalled::Unknown},
         StartCheck::RolledBack,
         "old",
         false,
         "4.1",
         "",
         Named::TheAppImage,
         Then::Nothing,
         Kept::Named,
         "",
         "",
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir t;
        const auto image = t / "Tarnik.AppImage";
        write_text(image, c.image);
        if (c.previous == Previous::Kept)
            write_text(previous_file(image), "old");
        else if (c.previous == Previous::SameFile)
            fs::create_hard_link(image, previous_file(image));
        std::string marker = c.marker;
        const auto named = [&](const fs::path& file, bool by_id) {
            auto installed = installed_file_of(file);
            EXPECT_TRUE(installed);
            if (by_id)
                installed = InstalledFile{installed->id, std::nullopt, 0, {}};
            return naming(marker, *installed);
        };
        switch (c.named) {
        case Named::None:
            break;
        case Named::TheAppImage:
        case Named::TheAppImageById:
            marker = named(image, c.named == Named::TheAppImageById);
            break;
        case Named::TheAppImageRenumbered: {
            auto installed = *installed_file_of(image);
            installed.id.device += 1;
            marker = naming(marker, installed);
            break;
        }
        case Named::TheAppImageWrongSize: {
            auto installed = *installed_file_of(image);
            *installed.size += 1;
            marker = naming(marker, installed);
            break;
        }
        case Named::ANewCopy:
        case Named::ANewCopyById:
            write_text(fresh_file(image), "new");
            marker = named(fresh_file(image), c.named == Named::ANewCopyById);
            break;
        }
        if (c.kept == Kept::Named)
            marker +=
                "kept " + installed_file_text(*installed_file_at(previous_file(image), {})) + "\n";
        switch (c.then) {
        case Then::Nothing:
            break;
        case Then::CopiedKeptBack: {
            const auto inode = file_id_at(image);
            std::ofstream(image, std::ios::binary | std::ios::trunc)
                << file_text(previous_file(image));
            ASSERT_EQ(file_id_at(image), inode) << "not a copy in place";
            break;
        }
        case Then::MovedKeptBack:
            fs::rename(previous_file(image), image);
            break;
        case Then::CopiedOver: {
            const auto inode = file_id_at(image);
            std::ofstream(image, std::ios::binary | std::ios::trunc) << mine;
            ASSERT_EQ(file_id_at(image), inode) << "not a copy in place";
            break;
        }
        case Then::MovedOver:
            write_text(t / "download", mine);
            fs::rename(t / "download", image);
            break;
        }
        write_text(first_start_marker(image), marker);
        if (!c.noted.empty())
            write_text(rolled_back_note(image), c.noted + "\n");
        if (!c.stopped.empty())
            write_text(unrecorded_stop_note(image), c.stopped + "\n");
        ThisStart self;
        self.version = c.self.version;
        if (c.made_from_path)
            self.image.step_build = true;
        else
            self.installed = c.self.installed;
        const auto found = check_applied_update(image, self);
        EXPECT_EQ(found.found, c.found) << found.problem;
        if (c.problem.empty())
            EXPECT_EQ(found.problem, "");
        else
            EXPECT_NE(found.problem.find(c.problem), std::string::npos) << found.problem;
        EXPECT_EQ(found.replaced_by_player, c.replaced_by_player);
        EXPECT_NE((found.finished + found.replaced_why).find(c.said), std::string::npos)
            << found.finished << found.replaced_why;
        // What a cut left of the new build's copy goes.
        EXPECT_FALSE(fs::exists(fresh_file(image)));
        EXPECT_EQ(file_text(image), c.image_after);
        EXPECT_EQ(fs::exists(first_start_marker(image)), c.marker_after);
        if (!c.marker_after)
            EXPECT_FALSE(fs::exists(previous_file(image)) && c.found == StartCheck::RolledBack);
        EXPECT_EQ(rolled_back_version(image).value_or(""), c.noted_after);
        if (c.found == StartCheck::Replaced)
            EXPECT_EQ(file_text(first_start_marker(image)), marker) << "touched";
        // A record keeps the file the install named.
        if (c.found == StartCheck::FirstStart && c.named != Named::None)
            EXPECT_TRUE(file_text(first_start_marker(image))
                            .ends_with(marker.substr(marker.rfind("\nfile "))))
                << file_text(first_start_marker(image));
        // What it finished needs no finishing again.
        if (c.found == StartCheck::Nothing)
            EXPECT_EQ(check_applied_update(image, self).found, StartCheck::Nothing);
    }
}

// A take-back, whoever makes it, never replaces a file the player put at
// the AppImage's path while the install's first start ran: the file stays,
// the marker goes and that is said; nothing is noted as taken back.
TEST(UpdateApply, ATakeBackKeepsAFileThePlayerPutAtTheAppImagesPath) {
    enum class By { TheStepsTakeBack, TheStepsJudgement, AStopBeforeTheRecord, AFolderThere };
    for (const By by : {By::TheStepsTakeBack, By::TheStepsJudgement, By::AStopBeforeTheRecord,
                        By::AFolderThere}) {
        SCOPED_TRACE(static_cast<int>(by));
        test::TempDir t;
        const auto image = t / "Tarnik.AppImage";
        write_text(image, "new");
        write_text(previous_file(image), "old");
        write_text(first_start_marker(image),
                   naming(by == By::TheStepsJudgement
                              ? "started\n4.1\n" + ended_start_record() + "\n"
                              : "applied\n4.1\n",
                          *installed_file_of(image)));
        if (by == By::AFolderThere) {
            fs::remove(image);
            fs::create_directories(image / "in-the-way");
        } else {
            std::ofstream(image, std::ios::binary | std::ios::trunc) << "the player's own build";
        }
        test::LogCapture logs;
        switch (by) {
        case By::AFolderThere:
        case By::TheStepsTakeBack: {
            const FolderLock lock(t.path());
            EXPECT_EQ(take_back_in_lock(image, "4.1", "ended (exit code 1)"),
                      TakeBack::AnotherFile);
            break;
        }
        case By::TheStepsJudgement:
            EXPECT_EQ(judge_end(image, "4.1",
                                {rt::ChildExit{rt::ChildExit::Kind::Exited, 1, {}}, "exit code 1"})
                          .kind,
                      EndVerdict::Kind::AnotherFile);
            break;
        case By::AStopBeforeTheRecord:
            EXPECT_EQ(
                judge_end(image, "4.1",
                          {rt::ChildExit{rt::ChildExit::Kind::Signalled, SIGTERM, {}}, "signal 15"})
                    .kind,
                EndVerdict::Kind::AnotherFile);
            break;
        }
        if (by == By::AFolderThere)
            EXPECT_TRUE(fs::is_directory(image / "in-the-way"));
        else
            EXPECT_EQ(file_text(image), "the player's own build");
        EXPECT_EQ(file_text(previous_file(image)), "old");
        EXPECT_FALSE(fs::exists(first_start_marker(image)));
        EXPECT_FALSE(fs::exists(rolled_back_note(image)));
        EXPECT_FALSE(fs::exists(unrecorded_stop_note(image)));
        EXPECT_TRUE(logs.has("another file was put at the AppImage's path " + image.string() +
                             " since the update to 4.1 was installed"))
            << logs.text();
    }
}

// Which file a start runs: the AppImage's runtime names the file it read
// the program from, and itself, the program's parent; another file renamed
// over the path since is a file that start didn't come from. A value the
// runtime didn't write for this very process (every program a Tarnik
// AppImage started inherited one) says nothing, and is said once; so does
// one that is malformed or names another device.
TEST(UpdateApply, AStartTellsWhetherTheAppImageIsStillTheFileItCameFrom) {
    test::TempDir t;
    const auto image = t / "Tarnik.AppImage";
    write_text(image, "old");
    const auto id = file_id_at(image);
    ASSERT_TRUE(id);
    const pid_t parent = 4242;
    const auto value = [&](std::uint64_t device, std::uint64_t inode, pid_t pid) {
        return std::to_string(device) + ":" + std::to_string(inode) + ":" + std::to_string(pid);
    };
    {
        const auto named =
            read_start_image({value(id->device, id->inode, parent).c_str()}, parent, image);
        EXPECT_TRUE(named.unusable.empty());
        EXPECT_FALSE(named.handed_on);
        EXPECT_EQ(runs_installed(image, named), RunsInstalled::Yes);
        write_text(t / "new", "new");
        fs::rename(t / "new", image);
        EXPECT_EQ(runs_installed(image, named), RunsInstalled::No);
    }
    const struct {
        const char* name;
        std::optional<std::string> value;
        std::string said; // empty: nothing to say
    } unknown[] = {
        {"no value", std::nullopt, ""},
        {"junk", std::string("junk"), "isn't what the AppImage's runtime writes"},
        {"no inode", std::string("1:"), "isn't what the AppImage's runtime writes"},
        {"no runtime's pid, as an older runtime wrote",
         value(id->device, id->inode, parent)
             .substr(0, value(id->device, id->inode, parent).rfind(':')),
         "isn't what the AppImage's runtime writes"},
        {"inherited from another start", value(id->device, id->inode + 1, parent + 1),
         "the runtime of another process wrote (process 4243; this start's parent is 4242)"},
        {"another device", value(id->device + 1, id->inode, parent),
         "names no file on the AppImage's device"},
    };
    for (const auto& c : unknown) {
        SCOPED_TRACE(c.name);
        const auto read = read_start_image({c.value ? c.value->c_str() : nullptr}, parent, image);
        EXPECT_EQ(runs_installed(image, read), RunsInstalled::Unknown);
        if (c.said.empty()) {
            EXPECT_TRUE(read.unusable.empty());
            continue;
        }
        ASSERT_EQ(read.unusable.size(), 1u);
        EXPECT_NE(read.unusable[0].find(c.said), std::string::npos) << read.unusable[0];
        EXPECT_NE(read.unusable[0].find("so this start can't tell which AppImage file it runs"),
                  std::string::npos)
            << read.unusable[0];
    }
    // Taken out of the environment, so that no program started inherits
    // any of the words.
    const auto handed_word = give_start_token(image, MadeStart::HandedOn);
    const auto tried_word = give_start_token(image, MadeStart::InstallTried, "4.1");
    ASSERT_TRUE(handed_word && tried_word);
    test::ScopedEnv file("TARNIK_APPIMAGE_FILE", value(id->device, id->inode, ::getppid()));
    test::ScopedEnv handed("TARNIK_HANDED_ON", handed_word->value);
    test::ScopedEnv tried("TARNIK_INSTALL_TRIED", tried_word->value);
    const auto taken = take_start_image(image);
    EXPECT_TRUE(taken.file);
    EXPECT_TRUE(taken.handed_on);
    EXPECT_EQ(taken.install_tried, "4.1");
    EXPECT_TRUE(taken.unusable.empty());
    EXPECT_EQ(std::getenv("TARNIK_APPIMAGE_FILE"), nullptr);
    EXPECT_EQ(std::getenv("TARNIK_HANDED_ON"), nullptr);
    EXPECT_EQ(std::getenv("TARNIK_INSTALL_TRIED"), nullptr);
    // The install-tried word's fields: the version, the lock waited out, and
    // the step's line for the window, the rest of its one line; one of an
    // earlier build says the first two alone.
    const struct {
        std::string detail;
        const char* tried;
        bool waited_out;
        const char* refused;
    } details[] = {
        {install_tried_detail({"4.1", false, "there isn't room\nfor it"}), "4.1", false,
         "there isn't room?for it"},
        {install_tried_detail({"", true, "another process held it"}), "?", true,
         "another process held it"},
        {install_tried_detail({"4.1", false, std::string(3000, 'r')}), "4.1", false, nullptr},
        {"4.1 folder-held", "4.1", true, ""},
        {"4.1", "4.1", false, ""},
    };
    for (const auto& d : details) {
        SCOPED_TRACE(d.detail);
        const auto word = give_start_token(image, MadeStart::InstallTried, d.detail);
        ASSERT_TRUE(word) << word.error();
        StartWords words;
        words.install_tried = word->value.c_str();
        const auto read = read_start_image(words, ::getppid(), image);
        EXPECT_EQ(read.install_tried, d.tried);
        EXPECT_EQ(read.folder_waited_out, d.waited_out);
        if (d.refused)
            EXPECT_EQ(read.install_refused, d.refused);
        else
            EXPECT_EQ(read.install_refused, std::string(install_refused_limit, 'r'));
        withdraw_start_token(*word);
    }
}

// A word's file with its line `index` replaced, or a line added; its value.
std::string with_line(const StartToken& word, std::size_t index, const std::string& line) {
    std::vector<std::string> lines;
    std::istringstream in(file_text(word.file));
    for (std::string l; std::getline(in, l);)
        lines.push_back(l);
    lines.resize(std::max(lines.size(), index + 1));
    lines[index] = line;
    std::string text;
    for (const auto& l : lines)
        text += l + "\n";
    write_text(word.file, text);
    return word.value;
}

// No file may grow while it lives, as on a full disk.
struct NoFileGrows {
    rlimit before{};
    struct sigaction xfsz_before {};
    NoFileGrows() {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        ::sigaction(SIGXFSZ, &ignore, &xfsz_before);
        ::getrlimit(RLIMIT_FSIZE, &before);
        rlimit none = before;
        none.rlim_cur = 0;
        ::setrlimit(RLIMIT_FSIZE, &none);
    }
    ~NoFileGrows() {
        ::setrlimit(RLIMIT_FSIZE, &before);
        ::sigaction(SIGXFSZ, &xfsz_before, nullptr);
    }
};

// The record of a process that ran and has ended, for a giver that has
// gone: read while it still runs (one that has ended has no start to read),
// then ended.
std::string ended_record() {
    rt::ChildOptions o;
    o.program = "/bin/sleep";
    o.args = {"300"};
    const auto pid = rt::start_child(o);
    EXPECT_TRUE(pid);
    if (!pid)
        return {};
    const auto record = start_record_of(*pid);
    ::kill(*pid, SIGKILL);
    (void)rt::wait_child(*pid);
    EXPECT_TRUE(record);
    return record ? *record : std::string();
}

// A start counts as one Tarnik made (the step's start of its build, a
// hand-on, a start after an install that didn't happen) only on Tarnik's
// own word for this AppImage. A value left in a shell, copied from another
// process or made up counts for nothing, and is said once; a word that
// holds is claimed by the first start that shows it, and holds for every
// start of that session (a launcher that runs the build twice).
TEST(UpdateApply, AStartCountsAsOneTarnikMadeOnlyOnTarniksOwnWord) {
    test::TempDir t;
    const auto image = t / "Tarnik.AppImage";
    write_text(image, "build");
    // A session of another process that runs through the test, and one
    // that has ended.
    const auto in_a_session_of_its_own = [](const char* program, std::vector<std::string> args) {
        rt::ChildOptions o;
        o.program = program;
        o.args = std::move(args);
        o.new_session = true;
        auto pid = rt::start_child(o);
        EXPECT_TRUE(pid);
        return pid ? *pid : -1;
    };
    const pid_t other = in_a_session_of_its_own("/bin/sleep", {"120"});
    struct Ends {
        pid_t pid;
        ~Ends() {
            if (pid > 0 && ::kill(pid, SIGKILL) == 0)
                (void)rt::wait_child(pid);
        }
    } ends{other};
    const pid_t ended = in_a_session_of_its_own("/bin/true", {});
    (void)rt::wait_child(ended);
    ASSERT_TRUE(session_runs(other));
    ASSERT_FALSE(session_runs(ended));
    // This start's session, as it names it in a claim and a refusal: a run
    // in a pid namespace whose session leader is outside sees none, and
    // claims for its process.
    const pid_t own_session = ::getsid(0);
    if (std::getenv("TARNIK_TEST_SESSION_HIDDEN"))
        ASSERT_EQ(own_session, 0) << "run where it can see its session";
    const auto own_record = own_start_record();
    ASSERT_TRUE(own_record);
    // A claim names the session by its leader's start ("-" for a leader
    // that has ended).
    const auto own_leader = own_session > 0 ? process_stat(own_session) : std::nullopt;
    const std::string own_claim = own_session > 0
                                      ? fmt::format("claimed {} {}", own_session,
                                                    own_leader && own_leader->session == own_session
                                                        ? std::to_string(own_leader->since)
                                                        : std::string("-"))
                                      : "claimed-by " + *own_record;
    const std::string own_shown = own_session > 0
                                      ? std::to_string(own_session)
                                      : "hidden, of process " + std::to_string(::getpid());
    const auto other_record_read = start_record_of(other);
    ASSERT_TRUE(other_record_read);
    const auto other_record = *other_record_read;
    // This process's record with a later start: a process of that number
    // that has ended.
    const auto ended_record = [&] {
        auto words = *own_record;
        const auto first = words.find(' '), second = words.find(' ', first + 1);
        const auto since = std::stoull(words.substr(first + 1, second - first - 1));
        return words.substr(0, first + 1) + std::to_string(since + 1) + words.substr(second);
    }();
    const auto given = [&](MadeStart kind, std::string_view detail = {}) {
        auto word = give_start_token(image, kind, detail);
        EXPECT_TRUE(word) << word.error();
        return word ? *word : StartToken{};
    };
    const auto shown_as = [&](MadeStart kind, const std::string& value) {
        StartWords words;
        (kind == MadeStart::StepBuild  ? words.step_build
         : kind == MadeStart::HandedOn ? words.handed_on
                                       : words.install_tried) = value.c_str();
        return read_start_image(words, ::getppid(), image);
    };
    for (const MadeStart kind :
         {MadeStart::StepBuild, MadeStart::HandedOn, MadeStart::InstallTried}) {
        const std::string variable(made_start_variable(kind));
        SCOPED_TRACE(variable);
        const auto another_kind =
            kind == MadeStart::HandedOn ? MadeStart::StepBuild : MadeStart::HandedOn;
        const auto withdrawn = [&] {
            const auto word = given(kind);
            withdraw_start_token(word);
            return word.value;
        };
        const struct {
            const char* name;
            std::string value;
            std::string why;
        } nothing[] = {
            {"junk left in a shell", "stale", "isn't a word Tarnik gives"},
            {"a number", "1", "isn't a word Tarnik gives"},
            {"a live process's pid", std::to_string(::getpid()), "isn't a word Tarnik gives"},
            {"a word Tarnik never gave", std::string(32, '0'),
             "names no start that Tarnik made from " + image.string() +
                 " (a value left over, copied or made up)"},
            {"a word left over from a step that has ended", withdrawn(),
             "names no start that Tarnik made from"},
            {"a word of another kind", given(another_kind).value,
             "names no start of that kind that Tarnik made"},
            {"a word of an earlier boot", with_line(given(kind), 1, "an-earlier-boot"),
             "was given before this boot"},
            {"a word that waited past its limit",
             with_line(given(kind), 2, "0 " + std::to_string(own_session)),
             "ago to a start that never came"},
            {"a word whose session has ended",
             with_line(given(kind), 4, "claimed " + std::to_string(ended)),
             "was given to a start whose session (" + std::to_string(ended) + ") has ended"},
            {"a word copied from a start of another session",
             with_line(given(kind), 4, "claimed " + std::to_string(other)),
             "was given to a start of another session (" + std::to_string(other) +
                 "; this start's is " + own_shown + ")"},
            {"a word claimed by a start that couldn't see its session, since ended",
             with_line(given(kind), 4, "claimed-by " + ended_record),
             "was given to a start (process " + std::to_string(::getpid()) + ") that has ended"},
            {"a word copied from a start that couldn't see its session",
             with_line(given(kind), 4, "claimed-by " + other_record),
             "was given to a start of another session (hidden, of process " +
                 std::to_string(other) + "; this start's is " + own_shown + ")"},
        };
        for (const auto& c : nothing) {
            SCOPED_TRACE(c.name);
            const auto read = shown_as(kind, c.value);
            EXPECT_FALSE(read.made_from_path());
            EXPECT_EQ(read.install_tried, "");
            ASSERT_EQ(read.unusable.size(), 1u);
            EXPECT_TRUE(read.unusable[0].starts_with(variable + " is \"")) << read.unusable[0];
            EXPECT_NE(read.unusable[0].find(c.why), std::string::npos) << read.unusable[0];
            EXPECT_TRUE(read.unusable[0].ends_with(", so it counts for nothing"))
                << read.unusable[0];
        }
        // Tarnik's word holds for the start it was given to, and for a second
        // start of that one's session.
        const auto word = given(kind, "4.1");
        for (int start = 0; start < 2; ++start) {
            SCOPED_TRACE(start);
            const auto read = shown_as(kind, word.value);
            EXPECT_TRUE(read.unusable.empty()) << read.unusable[0];
            EXPECT_EQ(read.step_build, kind == MadeStart::StepBuild);
            EXPECT_EQ(read.handed_on, kind == MadeStart::HandedOn);
            EXPECT_EQ(read.install_tried, kind == MadeStart::InstallTried ? "4.1" : "");
        }
        EXPECT_TRUE(file_text(word.file).ends_with(own_claim + "\n")) << file_text(word.file);
        // Whoever gave it is this start's own, and only there.
        EXPECT_EQ(shown_as(kind, word.value).shown_words.givers,
                  std::vector<std::string>{*own_record});
        EXPECT_TRUE(shown_as(kind, "stale").shown_words.givers.empty());
    }
    // Whether a word can still count is one test, which the claim, a start
    // that would hand on (or waits for another's hand-on) and the sweep all
    // ask: a word counts while the start that claimed it runs, its session
    // told by its leader; unclaimed, while it is fresh and its giver runs,
    // following whatever came of the start it made; a word of an earlier
    // build, whose giver didn't follow, while the session it noted runs.
    {
        const auto other_since = [&] {
            const auto st = process_stat(other);
            EXPECT_TRUE(st);
            return st ? st->since : 0;
        }();
        const auto made_line = [&](const StartToken& word) {
            std::istringstream in(file_text(word.file));
            std::string line;
            for (int i = 0; i < 3; ++i)
                std::getline(in, line);
            return line;
        };
        // The "<made> <maker>" before the giver's record.
        const auto made_and_maker = [&](const StartToken& word) {
            const auto made = made_line(word);
            return made.substr(0, made.find(' ', made.find(' ') + 1));
        };
        struct Case {
            const char* name;
            std::function<void(const StartToken&)> make;
            bool counts;
            std::string why; // the claim's refusal; empty: it holds
            // Of this boot and within its limit: a hand-on's word that can't
            // count stays as its click's record.
            bool fresh = true;
        };
        const auto claimed = [&](const std::string& line) {
            return [&, line](const StartToken& word) { with_line(word, 4, line); };
        };
        const auto given_by = [&](const std::string& giver, const std::string& extra = {}) {
            return [&, giver, extra](const StartToken& word) {
                with_line(word, 2, made_and_maker(word) + giver);
                if (!extra.empty())
                    with_line(word, 4, extra);
            };
        };
        const std::string another_session = "was given to a start of another session";
        const std::string ended_before_claim =
            "was given to a start that ended, with whatever came of it, before it claimed the word";
        const Case cases[] = {
            {"unclaimed, its giver following its start", [](const StartToken&) {}, true, ""},
            {"unclaimed, its giver ended (killed, or cut off)", given_by(" " + ended_record), false,
             ended_before_claim},
            {"unclaimed past its limit",
             [&](const StartToken& w) { with_line(w, 2, "0 " + std::to_string(own_session)); },
             false, "ago to a start that never came", false},
            {"of an earlier boot", [&](const StartToken& w) { with_line(w, 1, "an-earlier-boot"); },
             false, "was given before this boot", false},
            {"claimed by a session that runs, its leader named",
             claimed(fmt::format("claimed {} {}", other, other_since)), true, another_session},
            {"claimed by a session whose leader's number another process has since",
             claimed(fmt::format("claimed {} {}", other, other_since + 1)), false,
             fmt::format("was given to a start whose session ({}) has ended", other)},
            {"claimed by a session whose leader had ended, its number another's since",
             claimed(fmt::format("claimed {} -", other)), false,
             fmt::format("was given to a start whose session ({}) has ended", other)},
            {"claimed by a session that has ended", claimed(fmt::format("claimed {} -", ended)),
             false, fmt::format("was given to a start whose session ({}) has ended", ended)},
            {"claimed by an earlier build in a session that runs",
             claimed(fmt::format("claimed {}", other)), true, another_session},
            {"claimed by an earlier build in a session that has ended",
             claimed(fmt::format("claimed {}", ended)), false,
             fmt::format("was given to a start whose session ({}) has ended", ended)},
            {"claimed by a start that can't see its session, which runs",
             claimed("claimed-by " + other_record), true, another_session},
            {"claimed by a start that can't see its session, since ended",
             claimed("claimed-by " + ended_record), false, "that has ended"},
            {"of an earlier build, its giver ended and the session it noted running",
             given_by(" " + ended_record, "started " + std::to_string(other)), true, ""},
            {"of an earlier build, its giver ended and the session it noted ended",
             given_by(" " + ended_record, "started " + std::to_string(ended)), false,
             ended_before_claim},
            {"naming neither its giver nor its start's session, fresh", given_by(""), true, ""},
        };
        // A hand-on's word, or the apply step's word for its build, which a
        // start that would hand on weighs alike.
        for (const auto kind : {MadeStart::HandedOn, MadeStart::StepBuild})
            for (const auto& c : cases) {
                SCOPED_TRACE(std::string(made_start_variable(kind)) + ": " + c.name);
                const auto word = given(kind, "/data/t");
                c.make(word);
                EXPECT_EQ(hand_on_under_way(image, "/data/t"), c.counts);
                EXPECT_FALSE(hand_on_under_way(image, "/data/u"));
                const auto read = shown_as(kind, word.value);
                EXPECT_EQ(read.made_from_path(), c.why.empty());
                if (!c.why.empty()) {
                    ASSERT_EQ(read.unusable.size(), 1u);
                    EXPECT_NE(read.unusable[0].find(c.why), std::string::npos) << read.unusable[0];
                }
                drop_spent_start_tokens(image);
                EXPECT_EQ(fs::exists(word.file),
                          c.counts || (kind == MadeStart::HandedOn && c.fresh));
                withdraw_start_token(word);
            }
        // The apply step's word, claimed by the step that gave a start its
        // own word, is that very step: never another start's hand-on to that
        // start, nor is anything that step gave.
        {
            const auto step = given(MadeStart::ApplyStep, "/data/s");
            with_line(step, 4, "claimed-by " + other_record);
            const auto its_build = given(MadeStart::StepBuild, "/data/s");
            given_by(" " + other_record)(its_build);
            const OwnWords made_by_that_step{{}, {other_record}};
            EXPECT_TRUE(hand_on_under_way(image, "/data/s"));
            EXPECT_TRUE(hand_on_made_for_this_start(image, "/data/s"));
            EXPECT_FALSE(hand_on_under_way(image, "/data/s", made_by_that_step));
            EXPECT_FALSE(hand_on_made_for_this_start(image, "/data/s", made_by_that_step));
            // A step of another start's is another's all the same.
            const OwnWords made_by_another{{}, {ended_record}};
            EXPECT_TRUE(hand_on_under_way(image, "/data/s", made_by_another));
            withdraw_start_token(step);
            withdraw_start_token(its_build);
        }
        // Claimed by a start that has ended: no longer under way.
        const auto waits = given(MadeStart::HandedOn, "/data/a");
        with_line(waits, 4, "claimed " + std::to_string(ended));
        ASSERT_FALSE(hand_on_under_way(image, "/data/a"));
        // One given since this start began by a start of its session was
        // this click's (a launcher's other tree of it handed on): this start
        // makes none of its own, even once the one it started has ended. A
        // start shown that very word never takes it for another's.
        EXPECT_TRUE(hand_on_made_for_this_start(image, "/data/a"));
        EXPECT_FALSE(hand_on_made_for_this_start(image, "/data/a", OwnWords{{waits.value}, {}}));
        // The sweep keeps it as that click's record within its limit, for a
        // slower tree of the same click.
        drop_spent_start_tokens(image);
        EXPECT_TRUE(fs::exists(waits.file));
        EXPECT_TRUE(hand_on_made_for_this_start(image, "/data/a"));
        EXPECT_FALSE(hand_on_under_way(image, "/data/a"));
        // Once nothing of the session that gave it runs, no tree of its click
        // is left to come: the sweep takes it, writing nothing, on a full
        // disk too.
        {
            const auto before = made_line(waits);
            with_line(waits, 2,
                      before.substr(0, before.find(' ')) + " " + std::to_string(ended) +
                          before.substr(made_and_maker(waits).size()));
            const auto record = file_text(waits.file);
            {
                const NoFileGrows full;
                drop_spent_start_tokens(image);
            }
            EXPECT_FALSE(fs::exists(waits.file));
            write_text(waits.file, record);
            with_line(waits, 2, before);
        }
        // Given since, by a start of another session, it is another click's:
        // this start began earlier and was slow (a killed step left it
        // behind), and is no part of that click.
        const auto made_at = made_line(waits).substr(0, made_line(waits).find(' '));
        const auto giver_part = made_line(waits).substr(made_and_maker(waits).size());
        with_line(waits, 2, made_at + " " + std::to_string(own_session + 1) + giver_part);
        EXPECT_FALSE(hand_on_made_for_this_start(image, "/data/a"));
        // Given before this start began, it is another click's.
        with_line(waits, 2, "1 " + std::to_string(own_session));
        EXPECT_FALSE(hand_on_made_for_this_start(image, "/data/a"));
        drop_spent_start_tokens(image);
        EXPECT_FALSE(fs::exists(waits.file));
        // One whose start never claimed it, given since by this session.
        const auto unclaimed = given(MadeStart::HandedOn, "/data/b");
        with_line(unclaimed, 2, made_and_maker(unclaimed) + " " + ended_record);
        EXPECT_TRUE(hand_on_made_for_this_start(image, "/data/b"));
        withdraw_start_token(unclaimed);
    }
    // Each start's sweep takes away every word that can no longer count,
    // and only those: a word cut off while it was written goes once it is
    // old enough that nothing still writes it.
    test::TempDir u;
    const auto swept = u / "Tarnik.AppImage";
    write_text(swept, "build");
    const auto word_of = [&](MadeStart kind) {
        auto word = give_start_token(swept, kind);
        EXPECT_TRUE(word);
        return word ? *word : StartToken{};
    };
    const auto waits = word_of(MadeStart::StepBuild);
    const auto runs = word_of(MadeStart::HandedOn);
    with_line(runs, 4, "claimed " + std::to_string(other));
    with_line(word_of(MadeStart::StepBuild), 4, "claimed " + std::to_string(ended));
    with_line(word_of(MadeStart::InstallTried), 1, "an-earlier-boot");
    with_line(word_of(MadeStart::StepBuild), 2, "0 " + std::to_string(own_session));
    const auto being_written = word_of(MadeStart::StepBuild);
    write_text(being_written.file, "");
    const auto cut_off = word_of(MadeStart::StepBuild);
    write_text(cut_off.file, "step-build\n");
    fs::last_write_time(cut_off.file, fs::last_write_time(cut_off.file) - std::chrono::hours(1));
    drop_spent_start_tokens(swept);
    std::set<std::string> left;
    for (const auto& e : fs::directory_iterator(u.path()))
        left.insert(e.path().filename().string());
    EXPECT_EQ(left, (std::set<std::string>{"Tarnik.AppImage", waits.file.filename().string(),
                                           runs.file.filename().string(),
                                           being_written.file.filename().string()}));
}

// A process asleep in a session of its own, which ends with the test.
struct SessionOfItsOwn {
    pid_t pid = -1;
    SessionOfItsOwn() {
        rt::ChildOptions o;
        o.program = "/bin/sleep";
        o.args = {"120"};
        o.new_session = true;
        if (const auto started = rt::start_child(o))
            pid = *started;
    }
    ~SessionOfItsOwn() {
        if (pid > 0 && ::kill(pid, SIGKILL) == 0)
            (void)rt::wait_child(pid);
    }
    SessionOfItsOwn(const SessionOfItsOwn&) = delete;
    SessionOfItsOwn& operator=(const SessionOfItsOwn&) = delete;
};

// The Tarnik a hand-on made lets its word go as it ends, once nothing is
// left that could read it as its click's record (a process of the giver's
// session) or claim it for its session (another process of that): no word
// outlives its click. Each start here is a process of a session of its own
// that claims the word and ends.
TEST(UpdateApply, AHandOnsWordGoesWithTheTarnikItMadeOnceItsClickIsOver) {
    test::TempDir t;
    const auto image = t / "Tarnik.AppImage";
    write_text(image, "build");
    const SessionOfItsOwn running;
    rt::ChildOptions o;
    o.program = "/bin/true";
    o.new_session = true;
    const auto ended = rt::start_child(o);
    ASSERT_TRUE(ended);
    (void)rt::wait_child(*ended);
    // Claims the word `value` in a session of its own and lets it go as a
    // Tarnik ends; `second`: another start of that session runs meanwhile,
    // as a launcher's second start of it would; `runtime`: the start is the
    // child of an AppImage's runtime in that session, which waits for it.
    const auto start_claims_and_ends = [&](const std::string& value, bool second, bool runtime) {
        const pid_t child = ::fork();
        if (child == 0) {
            ::setsid();
            if (runtime)
                if (const pid_t program = ::fork(); program != 0) {
                    int status = -1;
                    ::waitpid(program, &status, 0);
                    ::_exit(WIFEXITED(status) ? WEXITSTATUS(status) : 1);
                }
            pid_t other = -1;
            if (second && (other = ::fork()) == 0) {
                ::pause();
                ::_exit(0);
            }
            const auto held = take_start_token(image, MadeStart::HandedOn, value);
            if (held.holds)
                let_go_of_hand_on(image, value, runtime ? ::getppid() : pid_t(-1));
            if (other > 0) {
                ::kill(other, SIGKILL);
                ::waitpid(other, nullptr, 0);
            }
            ::_exit(held.holds ? 0 : 1);
        }
        int status = -1;
        ::waitpid(child, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    const struct {
        const char* name;
        pid_t maker; // the giver's session
        bool second;
        bool runtime;
        bool goes;
    } cases[] = {
        {"its giver's session has ended", *ended, false, false, true},
        {"its giver's session runs", running.pid, false, false, false},
        {"a second start of its own session runs", *ended, true, false, false},
        {"its runtime, which ends with it, runs", *ended, false, true, true},
        {"a second start beside its runtime runs", *ended, true, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto word = give_start_token(image, MadeStart::HandedOn, "/data");
        ASSERT_TRUE(word) << word.error();
        std::istringstream lines(file_text(word->file));
        std::string made;
        for (int i = 0; i < 3; ++i)
            std::getline(lines, made);
        const auto made_at = made.substr(0, made.find(' '));
        const auto giver = made.substr(made.find(' ', made.find(' ') + 1));
        with_line(*word, 2, made_at + " " + std::to_string(c.maker) + giver);
        EXPECT_EQ(start_claims_and_ends(word->value, c.second, c.runtime), 0);
        EXPECT_EQ(fs::exists(word->file), !c.goes);
        withdraw_start_token(*word);
    }
}

// The sweep and the claim each take the word's lock: a sweep that comes
// while a claim is being written waits, and finds the word claimed; a claim
// that comes while a sweep removes the word finds it gone.
TEST(UpdateApply, AWordIsSweptAndClaimedInItsLockNeverBetween) {
    test::TempDir t;
    const auto image = t / "Tarnik.AppImage";
    write_text(image, "build");
    const SessionOfItsOwn other;
    ASSERT_GT(other.pid, 0);
    const auto since = process_stat(other.pid);
    ASSERT_TRUE(since);
    const auto locked = [](const fs::path& file) {
        rt::UniqueFd fd(::open(file.c_str(), O_RDWR | O_CLOEXEC));
        EXPECT_TRUE(fd);
        EXPECT_EQ(::flock(fd.get(), LOCK_EX), 0);
        return fd;
    };
    // Whether another waits for the lock on the file open as `fd`: it has the
    // file open too (it opens the word before it locks it), and hasn't done.
    const auto someone_waits = [](int fd, const std::atomic<bool>& done) {
        struct stat st {};
        EXPECT_EQ(::fstat(fd, &st), 0);
        for (int i = 0; i < 2000; ++i) {
            std::error_code ec;
            for (const auto& e : fs::directory_iterator("/proc/self/fd", ec)) {
                struct stat other {};
                if (e.path().filename() != std::to_string(fd) &&
                    ::stat(e.path().c_str(), &other) == 0 && other.st_ino == st.st_ino &&
                    other.st_dev == st.st_dev)
                    return !done;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    };
    // At its limit, unclaimed: the sweep would remove it, but a claim is
    // being written as it comes.
    {
        auto word = give_start_token(image, MadeStart::HandedOn, "/data");
        ASSERT_TRUE(word) << word.error();
        auto text = file_text(word->file);
        const auto made_end = text.find(' ', text.find('\n', text.find('\n') + 1));
        const auto line_start = text.find('\n', text.find('\n') + 1) + 1;
        text.replace(line_start, made_end - line_start, "0");
        write_text(word->file, text);
        auto claim = locked(word->file);
        std::atomic<bool> swept{false};
        std::thread sweep([&] {
            drop_spent_start_tokens(image);
            swept = true;
        });
        EXPECT_TRUE(someone_waits(claim.get(), swept)) << "the sweep didn't wait for the claim";
        EXPECT_TRUE(fs::exists(word->file));
        const auto line = fmt::format("claimed {} {}\n", other.pid, since->since);
        ASSERT_EQ(::pwrite(claim.get(), line.data(), line.size(),
                           static_cast<off_t>(file_text(word->file).size())),
                  static_cast<ssize_t>(line.size()));
        claim.reset();
        sweep.join();
        EXPECT_TRUE(fs::exists(word->file)) << "a word claimed in time was swept";
        withdraw_start_token(*word);
    }
    // Fresh and unclaimed: the sweep has judged it and removes it while a
    // claim waits for it.
    {
        auto word = give_start_token(image, MadeStart::HandedOn, "/data");
        ASSERT_TRUE(word) << word.error();
        auto sweeping = locked(word->file);
        TokenHeld held;
        std::atomic<bool> claimed{false};
        std::thread claim([&] {
            held = take_start_token(image, MadeStart::HandedOn, word->value);
            claimed = true;
        });
        EXPECT_TRUE(someone_waits(sweeping.get(), claimed))
            << "the claim didn't wait for the sweep";
        ASSERT_EQ(::unlink(word->file.c_str()), 0);
        sweeping.reset();
        claim.join();
        EXPECT_FALSE(held.holds);
        EXPECT_NE(held.refused.find("its word was swept away"), std::string::npos) << held.refused;
    }
    // Held past the limit, as by a start stopped in its claim: the sweep
    // leaves the word as it is, though it can't count, and says which; a
    // claim counts for nothing. Neither waits longer. A word that counts as
    // it stands is left without its lock, and isn't said: nothing the sweep
    // would do to it waits for that lock.
    {
        auto word = give_start_token(image, MadeStart::StepBuild, "/data");
        ASSERT_TRUE(word) << word.error();
        with_line(*word, 4, "claimed-by 1 1 boot");
        auto counts = give_start_token(image, MadeStart::StepBuild, "/data");
        ASSERT_TRUE(counts) << counts.error();
        const auto stuck = locked(word->file);
        const auto also_stuck = locked(counts->file);
        EXPECT_EQ(drop_spent_start_tokens(image), std::vector<std::string>{word->file.string()});
        EXPECT_TRUE(fs::exists(word->file));
        EXPECT_TRUE(fs::exists(counts->file));
        const auto held = take_start_token(image, MadeStart::StepBuild, word->value);
        EXPECT_FALSE(held.holds);
        EXPECT_NE(held.refused.find("can't be claimed: another process has held its file " +
                                    word->file.string() + " for over 2 s"),
                  std::string::npos)
            << held.refused;
        withdraw_start_token(*word);
        withdraw_start_token(*counts);
    }
}

// A start that left the hand-on to another start's waits for it only while
// that one's word counts, and never past its limit: a session that only
// seems to be that hand-on's (its number given again) holds it no longer
// than the moment given to a Tarnik that has just begun. Once no Tarnik is
// left to take its link, whether that hand-on's start came up and ended or
// never came, it starts the installed build itself; where a Tarnik holds
// the data folder but takes no link, it ends, failing, and says so.
TEST(UpdateApply, AStartWaitsForAnotherStartsHandOnOnlyWhileItsWordCountsAndNoLonger) {
    using namespace std::chrono_literals;
    test::TempDir t;
    const auto image = t / "Tarnik.AppImage";
    write_text(image, "build");
    const SessionOfItsOwn other;
    ASSERT_GT(other.pid, 0);
    const auto leader = process_stat(other.pid);
    ASSERT_TRUE(leader);
    auto word = give_start_token(image, MadeStart::HandedOn, "/data");
    ASSERT_TRUE(word) << word.error();
    // The word as given, and the claim of the session `other` leads, its
    // leader named by `since`.
    const auto given_text = file_text(word->file);
    const auto claim = [&](std::uint64_t since) {
        write_text(word->file, given_text + fmt::format("claimed {} {}\n", other.pid, since));
    };
    std::vector<std::string> said;
    StartStep step{image, {"--data", "/data"}, "/data", {}, [&](const StartLine& line) {
                       said.push_back(line.text);
                   }};
    const auto never = []() -> std::optional<int> { return std::nullopt; };
    const auto no_stop = [] { return false; };
    const auto free = [] { return false; };
    claim(leader->since);
    ASSERT_TRUE(hand_on_under_way(image, "/data"));
    EXPECT_EQ(hand_link_to_hand_on(step, never, no_stop, free, 300ms), std::nullopt);
    ASSERT_FALSE(said.empty());
    EXPECT_NE(said.back().find("hasn't taken this start's link within 0.3 s"), std::string::npos)
        << said.back();
    // Taken at once, or a stop: done.
    EXPECT_EQ(hand_link_to_hand_on(
                  step, []() -> std::optional<int> { return 0; }, no_stop, free, 300ms),
              0);
    EXPECT_EQ(hand_link_to_hand_on(
                  step, never, [] { return true; }, free, 300ms),
              0);
    // The session's number given again: the hand-on's start came up and
    // ended. Once a Tarnik had its moment to answer, this start starts the
    // installed build itself; unless a Tarnik holds the data folder, which
    // takes no links and would have the build fail there too.
    said.clear();
    claim(leader->since + 1);
    EXPECT_EQ(hand_link_to_hand_on(step, never, no_stop, free, 60s), std::nullopt);
    ASSERT_FALSE(said.empty());
    EXPECT_NE(said.back().find("never came up to take this start's link, so this start starts "
                               "the installed build in its place itself"),
              std::string::npos)
        << said.back();
    said.clear();
    EXPECT_EQ(hand_link_to_hand_on(
                  step, never, no_stop, [] { return true; }, 60s),
              1);
    ASSERT_FALSE(said.empty());
    EXPECT_NE(said.back().find("a Tarnik holds the data folder /data but takes no link from later "
                               "starts"),
              std::string::npos)
        << said.back();
    // A start shown that word never waits for it.
    claim(leader->since);
    step.own_words.values = {word->value};
    said.clear();
    EXPECT_EQ(hand_link_to_hand_on(step, never, no_stop, free, 60s), std::nullopt);
    step.own_words = {};
    withdraw_start_token(*word);
    // A hand-on whose start never came up: its giver ended before any start
    // claimed its word (killed, or cut off). Nothing is left to take the
    // link, so this start makes a hand-on of its own.
    word = give_start_token(image, MadeStart::HandedOn, "/data");
    ASSERT_TRUE(word) << word.error();
    ASSERT_TRUE(hand_on_under_way(image, "/data"));
    {
        const auto gone = ended_record();
        ASSERT_FALSE(gone.empty());
        auto text = file_text(word->file);
        const auto own = own_start_record();
        ASSERT_TRUE(own);
        text.replace(text.find(*own), own->size(), gone);
        write_text(word->file, text);
    }
    said.clear();
    EXPECT_EQ(hand_link_to_hand_on(step, never, no_stop, free, 60s), std::nullopt);
    ASSERT_FALSE(said.empty());
    EXPECT_NE(said.back().find("never came up to take this start's link, so this start starts "
                               "the installed build in its place itself"),
              std::string::npos)
        << said.back();
    withdraw_start_token(*word);
}

// Whether a hand-on was given since a start began is told by the kernel's
// start of its process, never by when its program came: a launcher's second
// tree may load long after the other tree of the same click handed on. Run
// as a child that execs only once the hand-on is given, this program's
// static data come after it; the start still began before.
TEST(UpdateApply, AHandOnGivenSinceAStartsProcessBeganIsItsClicksHoweverLateItsProgramCame) {
    if (const char* image = std::getenv("TARNIK_TEST_HAND_ON_IMAGE")) {
        // The child's part: what a start of it would make of the word.
        write_text(fs::path(image).parent_path() / "answer",
                   fmt::format("{}\n", hand_on_made_for_this_start(image, "/data")));
        return;
    }
    test::TempDir t;
    const auto image = t / "Tarnik.AppImage";
    write_text(image, "build");
    const auto exe = fs::read_symlink("/proc/self/exe");
    for (const bool given_before : {false, true}) {
        SCOPED_TRACE(given_before ? "given before the start began" : "given since it began");
        fs::remove(t / "answer");
        std::optional<StartToken> word;
        const auto give = [&] {
            auto given = give_start_token(image, MadeStart::HandedOn, "/data");
            ASSERT_TRUE(given) << given.error();
            word = *given;
            with_line(*word, 4, "claimed-by 1 1 boot");
        };
        // A tick of the kernel's clock apart, on either side.
        if (given_before) {
            give();
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        int go[2];
        ASSERT_EQ(::pipe2(go, O_CLOEXEC), 0);
        rt::ChildOptions o;
        o.program = "/bin/sh";
        o.args = {
            "-c",
            "read _ && exec \"$0\" --gtest_filter=" +
                std::string(
                    ::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name()) +
                "." + ::testing::UnitTest::GetInstance()->current_test_info()->name(),
            exe.string()};
        o.environment = rt::current_environment();
        o.environment->push_back("TARNIK_TEST_HAND_ON_IMAGE=" + image.string());
        o.std_in = rt::ChildStream::from(go[0]);
        o.std_out = rt::ChildStream::null();
        const auto child = rt::start_child(o);
        ::close(go[0]);
        ASSERT_TRUE(child) << child.error().message();
        if (!given_before) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            give();
        }
        ASSERT_EQ(::write(go[1], "\n", 1), 1);
        ::close(go[1]);
        const auto exit = rt::wait_child(*child);
        EXPECT_TRUE(exit.success()) << rt::describe_child_exit(exit);
        // Claimed by a start that has ended: under way no longer, but this
        // click's where it was given since.
        EXPECT_EQ(file_text(t / "answer"), given_before ? "false\n" : "true\n");
        if (word)
            withdraw_start_token(*word);
    }
}

// The same words hold, and fail, for a start that can't see its session: in
// a pid namespace whose session leader stays outside it, as a sandbox that
// keeps its caller's session gives, the test above runs again.
TEST(UpdateApply, AStartThatCantSeeItsSessionCountsTheSameWords) {
    if (::getsid(0) == 0)
        GTEST_SKIP() << "this run can't see its own session, so the test above is that case";
    const auto in_a_namespace = [](std::vector<std::string> program) {
        rt::ChildOptions o;
        o.program = "unshare";
        o.search_path = true;
        o.args = {"--user", "--map-root-user", "--pid", "--fork", "--mount-proc"};
        o.args.insert(o.args.end(), program.begin(), program.end());
        o.environment = rt::current_environment();
        o.environment->push_back("TARNIK_TEST_SESSION_HIDDEN=1");
        return rt::run_child_capture(o);
    };
    const auto can = in_a_namespace({"/bin/true"});
    if (!can || !can->first.success())
        GTEST_SKIP() << "no pid namespace can be made here: "
                     << (can ? can->second : can.error().message());
    const auto ran = in_a_namespace(
        {fs::read_symlink("/proc/self/exe").string(),
         "--gtest_filter=UpdateApply.AStartCountsAsOneTarnikMadeOnlyOnTarniksOwnWord"});
    ASSERT_TRUE(ran) << ran.error().message();
    EXPECT_TRUE(ran->first.success()) << ran->second;
    EXPECT_NE(ran->second.find("[  PASSED  ] 1 test"), std::string::npos) << ran->second;
}

// The lock handed to the step with the download it installs is held
// through the step's wait for the start that asked for it and through the
// install: a start that comes meanwhile waits, and then finds the new build
// in place and its marker, never the moment between.
TEST(UpdateApply, TheStepHoldsTheLockItIsHandedThroughItsWaitAndItsInstall) {
    // The build waits for the test to have looked.
    ApplyStepRun f("#!/bin/sh\nwhile [ ! -e '@t@/looked' ]; do sleep 0.02; done\n"
                   "printf 'started\\n4.1\\n' > '@marker@.new' && mv '@marker@.new' '@marker@'\n"
                   "printf '4.1\\n%s 1 boot\\n%s\\n' $$ \"$(cut -d' ' -f6 /proc/$$/stat)\" > "
                   "'@settled@'\nrm -f '@marker@'\n");
    const auto folder = f.image.parent_path();
    std::optional<FolderLock> asking(std::in_place, folder);
    ASSERT_GE(asking->fd(), 0);
    const int handed = ::fcntl(asking->fd(), F_DUPFD_CLOEXEC, 3);
    ASSERT_GE(handed, 0);
    // The start that asked ends only a moment later.
    rt::ChildOptions o;
    o.program = "/bin/sleep";
    o.args = {"0.5"};
    auto asker = rt::start_child(o);
    ASSERT_TRUE(asker);
    std::string seen_image, seen_marker;
    std::thread later([&] {
        const FolderLock lock(folder);
        seen_image = file_text(f.image);
        seen_marker = file_text(first_start_marker(f.image));
        write_text(f.t / "looked", "");
    });
    asking.reset(); // its copy goes; the step's holds the lock
    std::thread reaper([&] { (void)rt::wait_child(*asker); });
    test::LogCapture logs;
    const int status = run_apply_update({"--apply-update", f.package.string(), "--wait-pid",
                                         std::to_string(*asker), "--locked-folder",
                                         std::to_string(handed), "--", "--data", "/d"},
                                        ApplyTrust{test_public_key(), "4.0.4"});
    reaper.join();
    later.join();
    EXPECT_EQ(status, 0) << logs.text();
    EXPECT_EQ(seen_image, f.new_build);
    // The install names the file it put in place, the step that watches its
    // first start (this process, where the step runs), and that the build
    // it kept reads a take-back's reason.
    EXPECT_EQ(seen_marker, "applied\n4.1\n\n\nfile " +
                               installed_file_text(*installed_file_of(f.image)) + "\nkept " +
                               installed_file_text(*installed_file_at(previous_file(f.image), {})) +
                               "\nwatched " + *own_start_record() + "\nreasons\n");
    EXPECT_TRUE(logs.has("the update has started well, so it is kept version=4.1")) << logs.text();
}

// Where the lock can't be handed to the step (a launcher at the path ran it
// as a service's child), a start that takes the folder's lock first finds
// the step's word: while it is fresh, or claimed by a step that runs, the
// start installs nothing and hands its link to the Tarnik that step starts,
// unless that step is the one that started it; once the step has ended and
// withdrawn it, the download is the start's to install.
TEST(UpdateApply, AStartLeavesTheInstallToAnotherStartsStepUnderWay) {
    ApplyStepRun f("#!/bin/sh\nexit 0\n");
    WaitingInstall look;
    look.appimage = f.image;
    look.version = "4.0.4";
    look.image.file = file_id_at(f.image);
    look.key = test_public_key();
    look.downloads = f.package.parent_path();
    look.state = f.t / "state";
    look.data = "/data";
    const auto word = give_start_token(f.image, MadeStart::ApplyStep, "/data");
    ASSERT_TRUE(word) << word.error();
    EXPECT_TRUE(apply_step_under_way(f.image, "/data"));
    EXPECT_TRUE(hand_on_under_way(f.image, "/data"));
    EXPECT_FALSE(apply_step_under_way(f.image, "/other"));
    EXPECT_EQ(start_waiting_update(look), WaitingUpdate::UnderWay);
    // Claimed by the step, which runs: under way still, and taken once.
    const auto first = claim_step_word(f.image, word->value);
    ASSERT_EQ(first.outcome, StepWord::Outcome::Claimed) << first.refused;
    EXPECT_EQ(first.detail, "/data");
    EXPECT_TRUE(apply_step_under_way(f.image, "/data"));
    const auto second = claim_step_word(f.image, word->value);
    EXPECT_EQ(second.outcome, StepWord::Outcome::End);
    EXPECT_NE(second.refused.find("was taken by another step of the same install (process " +
                                  std::to_string(::getpid()) + ")"),
              std::string::npos)
        << second.refused;
    EXPECT_EQ(start_waiting_update(look), WaitingUpdate::UnderWay);
    EXPECT_EQ(file_text(f.image), f.old_build);
    EXPECT_TRUE(fs::exists(f.package));
    // The build that step started (given its word by this process, the
    // step) is that step's own start, never another's: one whose record
    // found the disk full looks here while its step watches it, and goes on
    // as itself rather than hand on, leaving a word behind.
    WaitingInstall its_build = look;
    its_build.version = "4.1";
    its_build.image.shown_words.givers = {*own_start_record()};
    EXPECT_EQ(start_waiting_update(its_build), WaitingUpdate::None);
    withdraw_step_word(f.image, word->value);
    EXPECT_FALSE(fs::exists(word->file));
    EXPECT_FALSE(apply_step_under_way(f.image, "/data"));
}

// The apply step's word stops a step only where another step of its
// install took it, its giver gave up waiting for it, or it isn't Tarnik's
// word at all. Its lock held elsewhere is never taken for a claim: the step
// goes on, noting its claim unlocked; so does a step whose giver ended before
// it came (a Tarnik that restarted to update, with its step slow to come).
TEST(UpdateApply, AStepEndsAtItsWordOnlyWhereAnotherStepTookItOrItsGiverGaveItUp) {
    test::TempDir t;
    const auto image = t / "Tarnik.AppImage";
    write_text(image, "build");
    const auto gone = ended_record();
    const auto own = own_start_record();
    ASSERT_TRUE(own);
    const SessionOfItsOwn other;
    const auto other_record = start_record_of(other.pid).value_or(std::string());
    ASSERT_FALSE(other_record.empty());
    using Outcome = StepWord::Outcome;
    struct Case {
        const char* name;
        std::function<std::string()> word; // the value shown to the step
        Outcome outcome;
        std::string why;           // in what the step says; empty: nothing
        bool another_runs = false; // a step that runs took it
    };
    std::optional<rt::UniqueFd> held;
    const auto given = [&] {
        auto word = give_start_token(image, MadeStart::ApplyStep, "/data");
        EXPECT_TRUE(word);
        return word ? *word : StartToken{};
    };
    const Case cases[] = {
        {"its own, unclaimed", [&] { return given().value; }, Outcome::Claimed, ""},
        {"its lock held elsewhere past its limit",
         [&] {
             const auto word = given();
             held.emplace(::open(word.file.c_str(), O_RDWR | O_CLOEXEC));
             EXPECT_EQ(::flock(held->get(), LOCK_EX), 0);
             return word.value;
         },
         Outcome::GoOn, "can't be claimed: another process has held its file"},
        {"its giver ended before it came",
         [&] {
             const auto word = given();
             auto text = file_text(word.file);
             text.replace(text.find(*own), own->size(), gone);
             write_text(word.file, text);
             return word.value;
         },
         Outcome::GoOn, "was given to a start that ended"},
        {"past its time", [&] { return with_line(given(), 2, "0 0 " + *own); }, Outcome::GoOn,
         "ago to a start that never came"},
        {"taken by another step, which runs",
         [&] { return with_line(given(), 4, "claimed-by " + other_record); }, Outcome::End,
         "was taken by another step of the same install (process " + std::to_string(other.pid) +
             ")",
         true},
        {"taken by another step, which has ended",
         [&] { return with_line(given(), 4, "claimed-by " + gone); }, Outcome::End,
         "that has ended"},
        {"given up by its giver, which removes it",
         [&] {
             const auto word = given();
             EXPECT_EQ(give_up_start_token(word), WordStands::Unclaimed);
             EXPECT_FALSE(fs::exists(word.file));
             return word.value;
         },
         Outcome::End, "its giver waited for it in vain and gave it up"},
        {"marked given up, as an earlier build gives one up",
         [&] { return with_line(given(), 4, "given-up"); }, Outcome::End,
         "was given up by the start that gave it"},
        {"not a word Tarnik gives", [] { return std::string("stale"); }, Outcome::End,
         "isn't a word Tarnik gives"},
        {"a hand-on's word",
         [&] {
             const auto word = give_start_token(image, MadeStart::HandedOn, "/data");
             EXPECT_TRUE(word);
             return word ? word->value : std::string();
         },
         Outcome::End, "names no start of that kind"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto value = c.word();
        const auto step = claim_step_word(image, value);
        EXPECT_EQ(step.outcome, c.outcome) << step.refused;
        if (c.why.empty())
            EXPECT_EQ(step.refused, "");
        else
            EXPECT_NE(step.refused.find(c.why), std::string::npos) << step.refused;
        if (c.outcome != Outcome::End)
            EXPECT_EQ(step.detail, "/data");
        // Claimed, or noted unlocked where the lock was held: the step's own
        // while it runs.
        const bool its_own = c.outcome == Outcome::Claimed || held;
        EXPECT_EQ(step.noted, held.has_value());
        EXPECT_EQ(apply_step_under_way(image, "/data"), its_own || c.another_runs);
        if (its_own)
            EXPECT_TRUE(file_text(t / (".Tarnik.AppImage.start-" + value))
                            .ends_with("claimed-by " + *own + "\n"));
        held.reset();
        withdraw_step_word(image, value);
    }
}

// A giver that waited for its step in vain gives the step's word up by
// removing it, writing nothing, so that a full disk gives it up as well and
// nothing is left; a lock held elsewhere (a process stopped in its claim)
// has it removed all the same, unless a step behind that lock noted its
// claim unlocked: then the step came.
TEST(UpdateApply, AGivenUpWordGoesWithoutAWriteUnlessAStepNotedItsClaim) {
    test::TempDir t;
    const auto image = t / "Tarnik.AppImage";
    write_text(image, "build");
    const auto own = own_start_record();
    ASSERT_TRUE(own);
    const struct {
        const char* name;
        bool lock_held;
        bool noted;
        WordStands stands;
    } cases[] = {
        {"unclaimed", false, false, WordStands::Unclaimed},
        {"its lock held elsewhere", true, false, WordStands::Unclaimed},
        {"its lock held elsewhere, a claim noted unlocked", true, true, WordStands::Claimed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto word = give_start_token(image, MadeStart::ApplyStep, "/data");
        ASSERT_TRUE(word) << word.error();
        if (c.noted)
            with_line(*word, 4, "claimed-by " + *own);
        std::optional<rt::UniqueFd> held;
        if (c.lock_held) {
            held.emplace(::open(word->file.c_str(), O_RDWR | O_CLOEXEC));
            ASSERT_EQ(::flock(held->get(), LOCK_EX), 0);
        }
        WordStands stands;
        {
            const NoFileGrows full;
            stands = give_up_start_token(*word);
        }
        EXPECT_EQ(stands, c.stands);
        EXPECT_EQ(fs::exists(word->file), c.noted);
        withdraw_start_token(*word);
    }
}

// Another process that holds the AppImage folder's lock for good (a start
// stopped in its check) holds no install back for ever: Restart and update
// says so on its card, and a step that takes the lock itself starts the
// build at the path as it is, told the install was tried. The download
// waits for a later start.
TEST(UpdateApply, AFolderLockHeldForGoodHoldsNoInstallBackForEver) {
    using namespace std::chrono_literals;
    ApplyStepRun f("#!/bin/sh\nexit 0\n");
    const FolderLock held(f.image.parent_path());
    const auto restart = start_apply_step_locked(f.image, f.package, f.new_build.size(),
                                                 f.t / "state", "/data", {"--data", "/d"}, 300ms);
    ASSERT_FALSE(restart);
    EXPECT_EQ(restart.error(), "another process has held the AppImage's folder " +
                                   f.image.parent_path().string() +
                                   " for over 0.3 s, so the update isn't applied now: its "
                                   "download waits for a later start");
    test::LogCapture logs;
    EXPECT_EQ(run_apply_update({"--apply-update", f.package.string(), "--", "--data", "/d"},
                               ApplyTrust{test_public_key(), "4.0.4"},
                               StepLimits{.lock = 300ms, .elsewhere = no_service}),
              1);
    EXPECT_TRUE(logs.has("another process has held the AppImage's folder " +
                         f.image.parent_path().string() +
                         " for over 0.3 s, so the update isn't installed now: the installed "
                         "version starts as it is, and a later start tries again"))
        << logs.text();
    ASSERT_TRUE(appears(f.previous_started)) << "the build at the path never started";
    EXPECT_EQ(file_text(f.previous_started), "--data /d\n");
    EXPECT_EQ(file_text(f.image), f.old_build);
    EXPECT_TRUE(fs::exists(f.package));
}

// Restart and update asks the install's own checks in the folder's lock
// before it starts the step, so that a window whose update can't go in
// stays open saying why; and it follows the step it starts until that takes
// its word, so that the word is the step's own (its giver ran until then).
// A step that never comes up has its word given up, and that is said.
TEST(UpdateApply, RestartAndUpdateStartsAStepOnlyWhereTheInstallCanGoInAndWaitsForItsWord) {
    using namespace std::chrono_literals;
    ApplyStepRun f("#!/bin/sh\nexit 0\n");
    const auto ran = f.t / "ran";
    const auto pids = f.t / "pids";
    // Each step the test started has ended before the test goes on.
    const auto steps_ended = [&] {
        std::vector<pid_t> started;
        std::istringstream noted(file_text(pids));
        for (std::string line; std::getline(noted, line);)
            if (const auto pid = rt::parse_unsigned<std::uint32_t>(line))
                started.push_back(static_cast<pid_t>(*pid));
        return test::ended_within(started, std::chrono::seconds(20));
    };
    const auto at_the_path = [&](const std::string& step) {
        write_text(f.image, "#!/bin/sh\necho $$ >> '" + pids.string() + "'\necho \"$1\" >> '" +
                                ran.string() +
                                "'\nwhile [ \"$1\" != --step-word ]; do shift; done\n"
                                "word=\"$(dirname \"$0\")/.$(basename \"$0\").start-$2\"\n" +
                                step + "\n");
        fs::permissions(f.image, fs::perms::owner_all);
    };
    const auto restart = [&] {
        return start_apply_step_locked(f.image, f.package, f.new_build.size(), f.t / "state",
                                       "/data", {"--data", "/d"}, 300ms, 300ms);
    };
    // The way blocked: no step starts.
    at_the_path("exit 0");
    fs::create_directories(fresh_file(f.image));
    auto blocked = restart();
    ASSERT_FALSE(blocked);
    // Said to the window, which stays open with Try again.
    EXPECT_EQ(blocked.error(), fresh_file(f.image).string() +
                                   " is a folder, which Tarnik didn't make, where the install "
                                   "writes: move it elsewhere, then press Try again");
    EXPECT_FALSE(fs::exists(ran));
    fs::remove(fresh_file(f.image));

    // A step that takes its word: followed until it does, and it counts.
    at_the_path("sleep 0.5\nprintf 'claimed-by 1 1 boot\\n' >> \"$word\"");
    const auto began = std::chrono::steady_clock::now();
    auto taken = restart();
    EXPECT_TRUE(taken) << taken.error();
    EXPECT_GE(std::chrono::steady_clock::now() - began, 500ms) << "it didn't wait for the word";
    EXPECT_TRUE(steps_ended());
    EXPECT_EQ(file_text(ran), "--apply-update\n");
    std::string word;
    for (const auto& e : fs::directory_iterator(f.image.parent_path()))
        if (const auto name = e.path().filename().string();
            name.starts_with(".Tarnik.AppImage.start-"))
            word = file_text(e.path());
    EXPECT_NE(word.find("\nclaimed-by "), std::string::npos) << word;
    EXPECT_EQ(word.find("given-up"), std::string::npos) << word;

    // One that never comes up: said, and its word given up, which leaves
    // nothing beside the AppImage.
    for (const auto& e : fs::directory_iterator(f.image.parent_path()))
        if (e.path().filename().string().starts_with(".Tarnik.AppImage.start-"))
            fs::remove(e.path());
    at_the_path("exit 3");
    auto never = restart();
    EXPECT_TRUE(steps_ended());
    ASSERT_FALSE(never);
    EXPECT_EQ(never.error(), "the apply step never came up (nothing of it took its word within "
                             "0.3 s of its start's end here), so the update isn't applied now: "
                             "its download waits for a later start");
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(f.image.parent_path()))
        if (e.path().filename().string().starts_with(".Tarnik.AppImage.start-"))
            left.push_back(file_text(e.path()));
    EXPECT_EQ(left, std::vector<std::string>{});
    EXPECT_TRUE(fs::exists(f.package));
}

// The start that asks for the apply step before its window follows it until
// it takes its word, and the word counts meanwhile. A step that never comes
// up (it fails or is killed first, or a launcher at the path ends without
// it) holds nothing back: its word is given up, so that it touches nothing
// should it come after all, and the build at the path starts in the start's
// place, told that the install was tried.
TEST(UpdateApply, AStartFollowsTheStepItAskedForUntilItTakesItsWord) {
    using namespace std::chrono_literals;
    ApplyStepRun f("#!/bin/sh\nexit 0\n");
    const auto starts = f.t / "starts";
    // Each case's own, as the build of one may still be on its way out.
    fs::path read;
    // The build at the path: as the step, `step` (where @word@ is its
    // word's file); otherwise it notes its start and its word.
    const auto at_the_path = [&](const std::string& step) {
        std::string text =
            "#!/bin/sh\nif [ \"$1\" = --apply-update ]; then\n  while [ \"$1\" != --step-word ]; "
            "do shift; done\n  word=\"$(dirname \"$0\")/.$(basename \"$0\").start-$2\"\n" +
            step + "\nfi\necho \"$@ $TARNIK_INSTALL_TRIED\" >> '" + starts.string() + "'\n" +
            waits_to_be_read(read);
        write_text(f.image, text);
        fs::permissions(f.image, fs::perms::owner_all);
    };
    const struct {
        const char* name;
        std::string step;
        StepAsked asked;
        std::string why;
    } cases[] = {
        // Claimed for this process, which runs: it counts however soon it
        // is claimed.
        {"a step that takes its word",
         "printf 'claimed-by " + *own_start_record() + "\\n' >> \"$word\"; exit 0", StepAsked::Up,
         ""},
        {"a step that fails first", "exit 3", StepAsked::BuildStarted,
         "(it ended with exit code 3 before it took its word)"},
        {"a step killed first", "kill -KILL $$", StepAsked::BuildStarted,
         "(it ended with signal 9 before it took its word)"},
        {"a launcher that ends without it", "exit 0", StepAsked::BuildStarted,
         "(nothing of it took its word within 0.3 s of its start's end here)"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        read = f.t / ("read-" + std::to_string(++n));
        at_the_path(c.step);
        fs::remove(starts);
        test::LogCapture logs;
        AskedStep asked{f.image, std::nullopt, nullptr};
        {
            const FolderLock lock(f.image.parent_path());
            ASSERT_TRUE(
                start_asked_step(asked, f.package, f.t / "state", "/data", {"--data", "/d"}, lock));
        }
        ASSERT_TRUE(asked.word);
        bool under_way = false;
        auto followed = std::async(std::launch::async, [&] {
            return follow_asked_step(
                asked, [&] { under_way = apply_step_under_way(f.image, "/data"); }, "4.1",
                {"--data", "/d"}, 300ms);
        });
        // The build started in the step's place is read as its start would
        // read it, while it runs.
        std::string tried;
        if (c.asked != StepAsked::Up && appears(starts)) {
            const auto line = file_text(starts);
            tried = told_install_tried(std::string(trim_ascii_space(line.substr(line.rfind(' ')))),
                                       f.image, read);
        }
        write_text(read, "");
        EXPECT_EQ(followed.get(), c.asked);
        // The build let go on ends, and came to this process to be reaped.
        EXPECT_TRUE(test::eventually_within([] { return test::running_children().empty(); }));
        EXPECT_TRUE(under_way);
        if (c.asked == StepAsked::Up) {
            EXPECT_FALSE(logs.has("never came up")) << logs.text();
            EXPECT_FALSE(fs::exists(starts));
        } else {
            EXPECT_TRUE(logs.has("the apply step that this start asked for to install 4.1 never "
                                 "came up " +
                                 c.why +
                                 ", so the installed build starts as it is in this start's "
                                 "place, and a later start tries the install again"))
                << logs.text();
            // In its place, told the install was tried; and the step, should
            // it come now, touches nothing.
            ASSERT_TRUE(appears(starts));
            const auto line = file_text(starts);
            ASSERT_TRUE(line.starts_with("--data /d ")) << line;
            EXPECT_EQ(tried, "4.1");
            // Its word went once that start took it.
            EXPECT_FALSE(fs::exists(
                f.image.parent_path() /
                (".Tarnik.AppImage.start-" + std::string(trim_ascii_space(line.substr(10))))));
            EXPECT_FALSE(apply_step_under_way(f.image, "/data"));
            EXPECT_FALSE(fs::exists(asked.word->file)) << "its given-up word was left";
            const auto late = claim_step_word(f.image, asked.word->value);
            EXPECT_EQ(late.outcome, StepWord::Outcome::End);
            EXPECT_NE(late.refused.find("its giver waited for it in vain and gave it up"),
                      std::string::npos)
                << late.refused;
        }
        withdraw_start_token(*asked.word);
        EXPECT_EQ(file_text(f.image).find("4.1"), std::string::npos) << "something was installed";
        EXPECT_TRUE(fs::exists(f.package));
    }
}

// A download that can never be installed (not newer than the installed
// build, or than a version taken back), which a step cut off before its
// verdict leaves, goes at the next start; a newer one waits on.
TEST(UpdateApply, ADownloadThatCanNeverBeInstalledGoesAtTheNextStart) {
    test::TempDir t;
    const auto image = t / "Tarnik.AppImage";
    write_text(image, "installed");
    write_text(rolled_back_note(image), "4.1\n");
    fs::create_directories(t / "dl");
    for (const std::string v : {"4.0.3", "4.0.4", "4.1", "4.2"}) {
        write_text(t / "dl" / (v + ".AppImage"), v);
        write_text(t / "dl" / (v + ".AppImage.ready"), R"({"version":")" + v + R"("})");
    }
    // What a cut between the two removals of a download leaves, either way
    // round; a file of another kind stays.
    write_text(t / "dl/own.AppImage", "no record");
    write_text(t / "dl/4.3.AppImage.ready", R"({"version":"4.3"})");
    write_text(t / "dl/4.2-4.3.delta", "not a package");
    auto folder = DownloadFolder::open_existing(t / "dl");
    ASSERT_TRUE(folder) << folder.error();
    const auto dropped = drop_stale_downloads(*folder, image, {test_public_key(), "4.0.4"});
    EXPECT_EQ(dropped.size(), 5u);
    const auto said = [&](const std::string& piece) {
        return std::any_of(dropped.begin(), dropped.end(), [&](const std::string& line) {
            return line.find(piece) != std::string::npos;
        });
    };
    EXPECT_TRUE(said("4.0.3.AppImage (4.0.3 isn't newer than the installed 4.0.4)"));
    EXPECT_TRUE(said("4.1.AppImage (4.1 isn't newer than 4.1, which was taken back)"));
    EXPECT_TRUE(said("own.AppImage (no record of its download)"));
    EXPECT_TRUE(said("4.3.AppImage.ready (the record of a package that is gone)"));
    std::set<std::string> left;
    for (const auto& e : fs::directory_iterator(t / "dl"))
        left.insert(e.path().filename().string());
    EXPECT_EQ(left, (std::set<std::string>{"4.2.AppImage", "4.2.AppImage.ready", "4.2-4.3.delta"}));
}

// Only a start of the version a marker names settles that version's first
// start or carries its record on: a start of any other version leaves it.
TEST(UpdateApply, OnlyAStartOfTheNewVersionSettlesOrCarriesItsFirstStart) {
    test::TempDir t;
    const auto image = t / "Tarnik.AppImage";
    const auto marker = first_start_marker(image);
    write_text(image, "new");
    write_text(previous_file(image), "old");
    const std::string other = "started\n4.1\n" + ended_start_record() + "\n";
    write_text(marker, other);
    EXPECT_EQ(carry_first_start_record(image, "4.0.4"), "");
    clear_first_start_marker(image, "4.0.4");
    EXPECT_EQ(file_text(marker), other);
    EXPECT_FALSE(fs::exists(settled_note(image)));

    EXPECT_EQ(carry_first_start_record(image, "4.1"), "");
    const auto who = recorded_start(image);
    ASSERT_EQ(who.size(), 3u);
    EXPECT_EQ(who[0], std::to_string(::getpid()));
    clear_first_start_marker(image, "4.1");
    EXPECT_FALSE(fs::exists(marker));
    EXPECT_TRUE(file_text(settled_note(image)).starts_with("4.1\n" + std::to_string(::getpid())));
    EXPECT_EQ(clear_cut_leftovers(image), std::vector<std::string>{}) << "the settle left its copy";
}

// What a cut leaves of the program's own temporary files beside the
// AppImage (a note or the marker on its way to its name, the settled note's
// copy of a start that has ended, the new build's copy of an install that
// never renamed it) goes at the next start; nothing else does, not even a
// link or a folder at one of those names, nor the copy of a start that
// settles now.
TEST(UpdateApply, AStartClearsWhatACutLeftOfTheProgramsOwnFilesAndNothingElse) {
    test::TempDir t;
    const auto image = t / "Tarnik.AppImage";
    write_text(image, "installed");
    const auto dead = std::to_string(ended_process());
    const std::set<std::string> cut = {
        ".Tarnik.AppImage.update-pending.Ab12Cd",       ".Tarnik.AppImage.rolled-back.XyZ123",
        ".Tarnik.AppImage.stopped-unrecorded.000000",   ".Tarnik.AppImage.update-settled.abcdef",
        ".Tarnik.AppImage.update-settled.part-" + dead, ".Tarnik.AppImage.new"};
    const std::set<std::string> kept = {".Tarnik.AppImage.update-pending.toolong7",
                                        ".Tarnik.AppImage.rolled-back.abc",
                                        ".Tarnik.AppImage.rolled-back.Ab-12C",
                                        ".Tarnik.AppImage.update-settled.part-" +
                                            std::to_string(::getpid()),
                                        ".Other.AppImage.new",
                                        "Tarnik.AppImage.previous",
                                        "notes.txt"};
    for (const auto& name : cut)
        write_text(t / name, "cut");
    for (const auto& name : kept)
        write_text(t / name, "kept");
    write_text(t / "elsewhere", "someone else's");
    fs::create_symlink(t / "elsewhere", t / ".Tarnik.AppImage.update-settled.Qw3rty");
    fs::create_directory(t / ".Tarnik.AppImage.rolled-back.Zz9Zz9");

    const auto found = check_applied_update(image, installed_start());
    EXPECT_EQ(found.found, StartCheck::Nothing);
    EXPECT_EQ(std::set<std::string>(found.cleared.begin(), found.cleared.end()), cut);
    for (const auto& name : cut)
        EXPECT_FALSE(fs::exists(t / name)) << name;
    for (const auto& name : kept)
        EXPECT_EQ(file_text(t / name), "kept") << name;
    EXPECT_TRUE(fs::is_symlink(t / ".Tarnik.AppImage.update-settled.Qw3rty"));
    EXPECT_EQ(file_text(t / "elsewhere"), "someone else's");
    EXPECT_TRUE(fs::is_directory(t / ".Tarnik.AppImage.rolled-back.Zz9Zz9"));
    EXPECT_EQ(file_text(image), "installed");
}

// What inotify saw in a folder: "moved-to <name>" and "deleted <name>", in
// their order.
struct FolderEvents {
    rt::UniqueFd fd;
    explicit FolderEvents(const fs::path& folder) : fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        EXPECT_GE(::inotify_add_watch(fd.get(), folder.c_str(), IN_MOVED_TO | IN_DELETE), 0);
    }
    std::vector<std::string> seen() {
        std::vector<std::string> out;
        alignas(inotify_event) char buf[8192];
        for (;;) {
            const auto n = ::read(fd.get(), buf, sizeof buf);
            if (n <= 0)
                return out;
            for (char* at = buf; at < buf + n;) {
                const auto* e = reinterpret_cast<const inotify_event*>(at);
                out.push_back(std::string(e->mask & IN_MOVED_TO ? "moved-to " : "deleted ") +
                              (e->len ? e->name : ""));
                at += sizeof(inotify_event) + e->len;
            }
        }
    }
};

// A put-back writes its note first, renames the previous build over the
// AppImage next and removes the marker last, whoever makes it: a start
// that finds a first start ended unsettled, the step's take-back, and the
// step's put-back after a stop before the record. A cut anywhere then
// leaves the note for the next start to finish by.
TEST(UpdateApply, APutBackWritesItsNoteFirstRenamesNextAndRemovesTheMarkerLast) {
    enum class By { AStart, TheStepsTakeBack, TheStepsStopBeforeTheRecord };
    for (const By by : {By::AStart, By::TheStepsTakeBack, By::TheStepsStopBeforeTheRecord}) {
        SCOPED_TRACE(static_cast<int>(by));
        test::TempDir t;
        const auto image = t / "Tarnik.AppImage";
        write_text(image, "new");
        write_text(previous_file(image), "old");
        write_text(first_start_marker(image), by == By::AStart
                                                  ? "started\n4.1\n" + ended_start_record() + "\n"
                                                  : "applied\n4.1\n");
        FolderEvents events(t.path());
        test::LogCapture logs;
        switch (by) {
        case By::AStart:
            EXPECT_EQ(check_applied_update(image, installed_start()).found, StartCheck::RolledBack);
            break;
        case By::TheStepsTakeBack: {
            const FolderLock lock(t.path());
            EXPECT_EQ(take_back_in_lock(image, "4.1", "ended (exit code 1)"), TakeBack::Done);
            break;
        }
        case By::TheStepsStopBeforeTheRecord:
            EXPECT_EQ(
                judge_end(image, "4.1",
                          {rt::ChildExit{rt::ChildExit::Kind::Signalled, SIGTERM, {}}, "signal 15"})
                    .kind,
                EndVerdict::Kind::PutBackStopped);
            break;
        }
        const std::string note = by == By::TheStepsStopBeforeTheRecord
                                     ? ".Tarnik.AppImage.stopped-unrecorded"
                                     : ".Tarnik.AppImage.rolled-back";
        EXPECT_EQ(events.seen(),
                  (std::vector<std::string>{"moved-to " + note, "moved-to Tarnik.AppImage",
                                            "deleted .Tarnik.AppImage.update-pending"}));
        EXPECT_EQ(file_text(image), "old");
    }
}

// Whether `path` could be made immutable (ext4 and the like, with the
// right to): a rename over it then fails, as no other set-up makes one
// fail once the install's checks have passed.
bool set_immutable(const fs::path& path, bool on) {
    const rt::UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    int flags = 0;
    if (!fd || ::ioctl(fd.get(), FS_IOC_GETFLAGS, &flags) != 0)
        return false;
    flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
    return ::ioctl(fd.get(), FS_IOC_SETFLAGS, &flags) == 0;
}

// An install whose rename fails removes what it wrote (the new build's
// copy, and its own marker) and nothing it didn't: the AppImage, the notes
// beside it, the settled note of the install before and the download stay
// as they were. The step says so and starts the build that is there.
TEST(UpdateApply, AnInstallWhoseRenameFailsRemovesOnlyWhatItWrote) {
    ApplyStepRun f("#!/bin/sh\nexit 0\n");
    write_text(rolled_back_note(f.image), "4.0.9\n");
    write_text(unrecorded_stop_note(f.image), "4.1\n");
    write_text(settled_note(f.image), "4.0.9\n1 1 boot\n1\n");
    if (!set_immutable(f.image, true))
        GTEST_SKIP() << "the AppImage can't be made immutable here";
    struct Mutable {
        fs::path path;
        ~Mutable() { (void)set_immutable(path, false); }
    } undo{f.image};
    test::LogCapture logs;
    EXPECT_EQ(f.run(), 1);
    EXPECT_TRUE(logs.has("the update to 4.1 couldn't be installed: " + f.image.string() +
                         ": Operation not permitted; the installed version starts as it is, and "
                         "a later start tries again"))
        << logs.text();
    EXPECT_FALSE(fs::exists(previous_file(f.image)));
    EXPECT_EQ(file_text(f.image), f.old_build);
    EXPECT_FALSE(fs::exists(fresh_file(f.image)));
    EXPECT_FALSE(fs::exists(first_start_marker(f.image)));
    EXPECT_EQ(file_text(rolled_back_note(f.image)), "4.0.9\n");
    EXPECT_EQ(file_text(unrecorded_stop_note(f.image)), "4.1\n");
    EXPECT_EQ(file_text(settled_note(f.image)), "4.0.9\n1 1 boot\n1\n");
    EXPECT_TRUE(fs::exists(f.package));
    EXPECT_TRUE(fs::exists(f.package.native() + ".ready"));
    ASSERT_TRUE(appears(f.previous_started)) << "the build that is there never started";
    EXPECT_EQ(file_text(f.previous_started), "--data /d\n");
}

// An install that can't finish, because something of someone else's stands
// at a name it writes, says why once, with what would let it through. It
// removes nothing it didn't write and follows no link, and it starts the
// build that is there as it is, told not to try again: one start of the
// player's is one try.
TEST(UpdateApply, AnInstallThatCantFinishSaysWhyOnceAndStartsTheBuildThereAsItIs) {
    const struct {
        const char* name;
        std::string at; // the name, beside the AppImage
        bool folder;    // a folder holding a file of its own; otherwise a link
        std::string said;
    } cases[] = {
        {"a folder at the new build's name", ".Tarnik.AppImage.new", true,
         "is a folder, which Tarnik didn't make, where the install writes: move it elsewhere and "
         "start Tarnik again"},
        {"a link at the new build's name", ".Tarnik.AppImage.new", false,
         "is a symbolic link, which Tarnik didn't make"},
        {"a folder at the kept build's name", "Tarnik.AppImage.previous", true, "is a folder"},
        {"a link at the marker's name", ".Tarnik.AppImage.update-pending", false,
         "is a symbolic link"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ApplyStepRun f("#!/bin/sh\nexit 0\n");
        const auto started = f.t / "started";
        const auto read = f.t / "read";
        const std::string there = "#!/bin/sh\necho \"$TARNIK_INSTALL_TRIED $@\" > '" +
                                  started.string() + "'\n" + waits_to_be_read(read);
        write_text(f.image, there);
        const auto in_the_way = f.image.parent_path() / c.at;
        write_text(f.t / "elsewhere", "someone else's");
        if (c.folder) {
            fs::create_directories(in_the_way);
            write_text(in_the_way / "mine", "kept");
        } else {
            fs::create_symlink(f.t / "elsewhere", in_the_way);
        }
        test::LogCapture logs;
        auto step = std::async(std::launch::async, [&] { return f.run(); });
        const bool came = appears(started);
        // Told on Tarnik's word that 4.1 wasn't installed.
        const auto line = file_text(started);
        const auto word = line.substr(0, line.find(' '));
        const auto told = came ? told_install(word, f.image, read) : StartImage{};
        write_text(read, "");
        EXPECT_EQ(step.get(), 1);
        ASSERT_TRUE(came) << "the build that is there never started";
        // And why, as the window of the Tarnik it starts says it.
        EXPECT_TRUE(told.install_refused.starts_with(in_the_way.string() + " is "))
            << told.install_refused;
        EXPECT_TRUE(told.install_refused.ends_with(
            "where the install writes: move it elsewhere, then press Try again"))
            << told.install_refused;
        const auto& tried = told.install_tried;
        EXPECT_EQ(logs.count("couldn't be installed"), 1u) << logs.text();
        EXPECT_TRUE(logs.has("the update to 4.1 couldn't be installed: " + in_the_way.string() +
                             " " + c.said))
            << logs.text();
        EXPECT_EQ(line.substr(word.size()), " --data /d\n");
        EXPECT_EQ(tried, "4.1");
        // The build let go on ends, and came to this process to be reaped.
        EXPECT_TRUE(test::eventually_within([] { return test::running_children().empty(); }));
        EXPECT_EQ(file_text(f.image), there);
        if (c.folder)
            EXPECT_EQ(file_text(in_the_way / "mine"), "kept");
        else
            EXPECT_TRUE(fs::is_symlink(in_the_way));
        EXPECT_EQ(file_text(f.t / "elsewhere"), "someone else's");
        // Nothing else was written beside the AppImage, the word gone once
        // its start took it, and the download waits for a later start.
        EXPECT_EQ(names_beside(f.image), (std::set<std::string>{"Tarnik.AppImage", c.at}));
        EXPECT_TRUE(fs::exists(f.package));
    }
}

// A download of `bytes` as a finished one leaves it in `dl`: the package
// and its record, which carries the feed the key signed.
fs::path signed_download(Site& site, const fs::path& dl, const std::string& bytes) {
    const auto package = dl / "4.1.AppImage";
    write_text(package, bytes);
    const auto feed =
        site.release("4.1", "https://127.0.0.1:9/4.1.AppImage", bytes.size(), sha_hex(bytes));
    write_text(fs::path(package.native() + ".ready"),
               nlohmann::json{{"version", "4.1"},
                              {"size", bytes.size()},
                              {"sha256", sha_hex(bytes)},
                              {"feed", feed},
                              {"signature", base64(sign(feed))}}
                   .dump());
    return package;
}

// Besides the build's copy, the install and its step write small files
// beside the AppImage (the marker, the notes, the words), each a block at
// least: a folder with room for the copy alone is said to lack what it
// does, in amounts that add up, and nothing is written there.
TEST(UpdateApply, AnInstallWeighsTheSmallFilesBesideTheAppImageToo) {
    test::SmallDisk disk("size=2m");
    if (!disk.why_not.empty())
        GTEST_SKIP() << disk.why_not;
    Site site;
    const auto image = disk.root / "apps/Tarnik.AppImage";
    const std::string old_build = "#!/bin/sh\nexit 0\n";
    write_text(image, old_build);
    const auto room = room_in(image.parent_path());
    ASSERT_EQ(room.free, 2'093'056u) << "2 MB, less the block the AppImage takes";
    // Two blocks more than the copy takes: too few for the files beside it.
    const auto size = *room.free - 2 * room.block;
    const auto package = signed_download(site, disk.t / "dl", random_bytes(size));
    const auto said = "there isn't room for it in " + image.parent_path().string() +
                      ": it needs 2.122 MB free there, where 2.093 MB are free; free 29 kB more "
                      "there, or move the AppImage to a folder with room, and start Tarnik again";
    EXPECT_EQ(install_blocked(image, size), said);
    const auto applied = apply_update_file(package, image, {test_public_key(), "4.0.4"});
    ASSERT_FALSE(applied);
    EXPECT_EQ(applied.error().text, said);
    EXPECT_EQ(names_beside(image), std::set<std::string>{"Tarnik.AppImage"});
    EXPECT_EQ(file_text(image), old_build);
}

// A file system short of inodes, whose last ones go to the install's copy
// and the kept build's link (a tmpfs counts a link as one): the write that
// then fails for want of room, the kept build's or the marker's, is said as
// the folder's room, not as a bare error, and nothing the install wrote is
// left.
TEST(UpdateApply, AWriteOfTheInstallThatFindsNoRoomIsSaidAsTheFoldersRoom) {
    const struct {
        const char* name;
        const char* disk; // its root, the AppImage's folder and the AppImage take three
    } cases[] = {
        {"the kept build", "size=8m,nr_inodes=4"},
        {"the marker", "size=8m,nr_inodes=5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::SmallDisk disk(c.disk);
        if (!disk.why_not.empty())
            GTEST_SKIP() << disk.why_not;
        Site site;
        const auto image = disk.root / "apps/Tarnik.AppImage";
        const std::string old_build = "#!/bin/sh\nexit 0\n";
        write_text(image, old_build);
        const auto package = signed_download(site, disk.t / "dl", random_bytes(100'000));
        // What is seen before a write: the bytes are there, and a file.
        ASSERT_EQ(install_blocked(image, 100'000), std::nullopt);
        const auto applied = apply_update_file(package, image, {test_public_key(), "4.0.4"});
        ASSERT_FALSE(applied);
        EXPECT_EQ(applied.error().text,
                  "there isn't room for it in " + image.parent_path().string() +
                      ": a write there failed (" + errno_text(ENOSPC) +
                      "); its file system can't make another file there (it has no inodes "
                      "left); remove some files there, or move the AppImage to a folder with "
                      "room, and start Tarnik again");
        EXPECT_EQ(names_beside(image), std::set<std::string>{"Tarnik.AppImage"});
        EXPECT_EQ(file_text(image), old_build);
    }
}

// A room line's amounts add up as they are shown: what is needed rounded
// up, what is free rounded down, and what to free their difference, never
// two amounts that read the same where one falls short.
TEST(UpdateRoom, ARoomLinesAmountsAddUpAsShown) {
    const struct {
        std::uint64_t need, free;
        const char* shown; // need, free, more
    } cases[] = {
        {51'234'567, 51'233'600, "51.23457 MB, 51.23360 MB, 970 B"},
        {51'000'400, 50'999'400, "51.0004 MB, 50.9994 MB, 1.0 kB"},
        {95'000'000, 3'400'000, "95 MB, 3.0 MB, 92 MB"},
        {12'005'376, 7'254'016, "12.1 MB, 7.2 MB, 4.9 MB"},
        {2'007'040, 1'048'576, "2.01 MB, 1.04 MB, 970 kB"},
        {5'000, 4'096, "5.00 kB, 4.09 kB, 910 B"},
        {900, 100, "900 B, 100 B, 800 B"},
        {2'147'483'648, 2'147'000'000, "2.14749 GB, 2.14700 GB, 490 kB"},
        {51'000'001, 51'000'000, "51.000001 MB, 51.000000 MB, 1 B"},
        {4'096, 0, "4.1 kB, 0 B, 4.1 kB"},
    };
    for (const auto& c : cases) {
        const auto a = room_amounts(c.need, c.free);
        EXPECT_EQ(a.need + ", " + a.free + ", " + a.more, c.shown) << c.need << " " << c.free;
    }
    for (const std::uint64_t free : {0ull, 999ull, 4'096ull, 51'000'000ull, 2'000'000'000ull})
        for (const std::uint64_t short_by :
             {1ull, 7ull, 999ull, 1'000ull, 1'001ull, 4'096ull, 99'999ull, 1'000'000ull}) {
            const auto a = room_amounts(free + short_by, free);
            EXPECT_NE(a.need, a.free) << free << " " << short_by;
            EXPECT_NE(a.more, "0 B") << free << " " << short_by;
        }
}

// A download is weighed against the build installed at the AppImage's
// path. A start that can't tell which file it runs (a folder of another
// version, with APPIMAGE set) takes the download whose bytes are the
// AppImage for the installed version: stale, it goes with its line and
// nothing starts. One it can't weigh so is left to the apply step, which
// is the installed build and weighs it against itself: a stale download
// goes there too, with its line, and the build starts as it is.
TEST(UpdateApply, ADownloadIsWeighedAgainstTheBuildInstalledAtThePath) {
    ApplyStepRun f("#!/bin/sh\nexit 0\n");
    const auto downloads = f.package.parent_path();
    WaitingInstall start;
    start.appimage = f.image;
    start.version = "4.0.4";
    start.key = test_public_key();
    start.downloads = downloads;
    start.state = f.t / "state";
    start.args = {"--data", "/d"};
    {
        SCOPED_TRACE("the AppImage is the download");
        const auto record = file_text(f.package.native() + ".ready");
        write_text(f.image, f.new_build);
        test::LogCapture logs;
        EXPECT_EQ(start_waiting_update(start), WaitingUpdate::None);
        EXPECT_FALSE(fs::exists(f.package));
        EXPECT_TRUE(logs.has("a download that can't be installed any more was removed: " +
                             f.package.string() + " (4.1 isn't newer than the installed 4.1)"))
            << logs.text();
        write_text(f.package, f.new_build);
        write_text(f.package.native() + ".ready", record);
    }
    {
        SCOPED_TRACE("the AppImage is another build");
        // It notes its start and, as a step does, takes its word: the start
        // that asked follows it until it has.
        write_text(f.image, "#!/bin/sh\necho \"$@\" > '" + f.previous_started.string() +
                                "'\nwhile [ $# -gt 1 ]; do [ \"$1\" = --step-word ] && printf "
                                "'claimed-by 1 1 boot\\n' >> \"$(dirname \"$0\")/.$(basename "
                                "\"$0\").start-$2\"; shift; done\n");
        EXPECT_EQ(start_waiting_update(start), WaitingUpdate::Installing);
        ASSERT_TRUE(appears(f.previous_started)) << "the step never started";
        EXPECT_TRUE(
            file_text(f.previous_started).starts_with("--apply-update " + f.package.string()))
            << file_text(f.previous_started);
        EXPECT_TRUE(fs::exists(f.package));
        write_text(f.image, f.old_build);
    }
    {
        SCOPED_TRACE("the step, of the installed 4.1");
        fs::remove(f.previous_started);
        test::LogCapture logs;
        EXPECT_EQ(run_apply_update({"--apply-update", f.package.string(), "--", "--data", "/d"},
                                   ApplyTrust{test_public_key(), "4.1"},
                                   StepLimits{.elsewhere = no_service}),
                  0);
        EXPECT_FALSE(fs::exists(f.package));
        EXPECT_FALSE(fs::exists(f.package.native() + ".ready"));
        EXPECT_TRUE(logs.has("a download that can't be installed any more was removed: " +
                             f.package.string() + " (4.1 isn't newer than the installed 4.1)"))
            << logs.text();
        EXPECT_FALSE(logs.has("couldn't be installed")) << logs.text();
        EXPECT_FALSE(logs.has("error tarnik")) << logs.text();
        ASSERT_TRUE(appears(f.previous_started)) << "the build that is there never started";
        EXPECT_EQ(file_text(f.previous_started), "--data /d\n");
        EXPECT_EQ(file_text(f.image), f.old_build);
    }
}

// A Tarnik that asked for the update and doesn't end would hold the step,
// and the AppImage folder's lock with it: past its limit the step says so,
// lets the lock go (a start that waited at it goes on), and installs and
// starts nothing; the download waits for a later start.
TEST(UpdateApply, TheStepGivesUpOnATarnikThatDoesntEndAndLetsItsLockGo) {
    using namespace std::chrono_literals;
    ApplyStepRun f("#!/bin/sh\necho started > '@t@/new-started'\n");
    const auto folder = f.image.parent_path();
    std::optional<FolderLock> asking(std::in_place, folder);
    const int handed = ::fcntl(asking->fd(), F_DUPFD_CLOEXEC, 3);
    ASSERT_GE(handed, 0);
    rt::ChildOptions o;
    o.program = "/bin/sleep";
    o.args = {"30"};
    auto asker = rt::start_child(o);
    ASSERT_TRUE(asker);
    asking.reset(); // the step's copy holds the lock
    std::vector<std::string> said;
    std::atomic<bool> got{false};
    std::thread start([&] {
        StartLockWait wait;
        wait.say_after = 50ms;
        wait.limit = 60s;
        wait.say = [&](const std::string& text) { said.push_back(text); };
        got = FolderLock::for_start(folder, wait).has_value();
    });
    test::LogCapture logs;
    const int status = run_apply_update({"--apply-update", f.package.string(), "--wait-pid",
                                         std::to_string(*asker), "--locked-folder",
                                         std::to_string(handed), "--", "--data", "/d"},
                                        ApplyTrust{test_public_key(), "4.0.4"},
                                        StepLimits{.asker = 300ms, .elsewhere = no_service});
    start.join();
    ::kill(*asker, SIGKILL);
    (void)rt::wait_child(*asker);
    EXPECT_EQ(status, 1);
    EXPECT_TRUE(logs.has("the Tarnik that asked for the update (pid " + std::to_string(*asker) +
                         ") hasn't ended within 0.3 s, so the update isn't installed now: its "
                         "download waits for a later start"))
        << logs.text();
    EXPECT_TRUE(got) << "the waiting start never had the lock";
    ASSERT_EQ(said.size(), 1u);
    EXPECT_NE(said[0].find("this start waits for the AppImage's folder " + folder.string() +
                           ", which an update's install or another start of Tarnik holds"),
              std::string::npos)
        << said[0];
    EXPECT_EQ(file_text(f.image), f.old_build);
    EXPECT_FALSE(fs::exists(first_start_marker(f.image)));
    EXPECT_TRUE(fs::exists(f.package));
    EXPECT_EQ(waiting_update(f.package.parent_path(), f.image, {test_public_key(), "4.0.4"}),
              f.package);
    std::this_thread::sleep_for(100ms);
    EXPECT_FALSE(fs::exists(f.t / "new-started"));
    EXPECT_FALSE(fs::exists(f.previous_started));
}

// A start that waits for the AppImage's folder says once what it waits
// for; past its limit it goes on without looking at the update, or at a
// downloaded one, and changes nothing of either: its look for a download
// doesn't wait again, nor say so again. A start that is let go in time
// goes on with it.
TEST(UpdateApply, AStartWaitingForTheAppImagesFolderSaysSoOnceAndGoesOnAtItsLimit) {
    using namespace std::chrono_literals;
    test::TempDir t;
    const auto image = t / "Tarnik.AppImage";
    write_text(image, "new");
    write_text(previous_file(image), "old");
    write_text(first_start_marker(image), "applied\n4.1\n");
    std::vector<std::string> said;
    const auto waiting = [&](std::chrono::milliseconds limit) {
        StartLockWait wait;
        wait.say_after = 50ms;
        wait.limit = limit;
        wait.say = [&](const std::string& text) { said.push_back(text); };
        return wait;
    };
    ThisStart self{"4.1", RunsInstalled::Yes, {}, waiting(300ms)};
    std::optional<FolderLock> held(std::in_place, t.path());
    test::LogCapture logs;
    auto found = check_applied_update(image, self);
    EXPECT_EQ(found.found, StartCheck::Nothing);
    EXPECT_EQ(found.problem, "the AppImage's folder was held for over 0.3 s, so this start goes "
                             "on without looking at an installed or downloaded update, and "
                             "changes nothing of either");
    ASSERT_EQ(said.size(), 1u);
    EXPECT_NE(said[0].find("or after 0.3 s without it"), std::string::npos) << said[0];
    EXPECT_EQ(file_text(first_start_marker(image)), "applied\n4.1\n");
    // The same start's look for a download has had its wait.
    WaitingInstall look;
    look.appimage = image;
    look.version = "4.0.4";
    look.key = test_public_key();
    look.downloads = t / "dl";
    look.state = t / "state";
    look.wait = self.wait;
    EXPECT_EQ(start_waiting_update(look), WaitingUpdate::None);
    EXPECT_EQ(said.size(), 1u) << said.back();
    EXPECT_FALSE(logs.has("doesn't look for a downloaded update")) << logs.text();
    EXPECT_TRUE(self.wait.gave_up());

    said.clear();
    self.wait = waiting(60s);
    std::thread lets_go([&] {
        std::this_thread::sleep_for(200ms);
        held.reset();
    });
    found = check_applied_update(image, self);
    lets_go.join();
    EXPECT_EQ(found.found, StartCheck::FirstStart) << found.problem;
    EXPECT_EQ(said.size(), 1u);
}

// Of the apply steps shown one word (a launcher at the path that runs what
// it is given twice starts two), one takes the install; the other ends at
// once and touches nothing, its lock least of all. A step shown a word that
// doesn't hold takes nothing either.
TEST(UpdateApply, OnlyOneStepShownItsWordTakesTheInstall) {
    const std::string settles =
        "#!/bin/sh\nprintf 'started\\n4.1\\n' > '@marker@.new' && mv '@marker@.new' '@marker@'\n"
        "printf '4.1\\n%s 1 boot\\n%s\\n' $$ \"$(cut -d' ' -f6 /proc/$$/stat)\" > '@settled@'\n"
        "rm -f '@marker@'\n";
    ApplyStepRun f(settles);
    const auto word = give_start_token(f.image, MadeStart::ApplyStep, "/data");
    ASSERT_TRUE(word);
    // The other step of the launcher's two took it first.
    EXPECT_EQ(claim_step_word(f.image, word->value).outcome, StepWord::Outcome::Claimed);
    for (const auto& [shown, says] :
         {std::pair<std::string, std::string>{word->value, "as another takes the install: "},
          {"stale", "touching nothing: "}}) {
        SCOPED_TRACE(shown);
        test::LogCapture logs;
        EXPECT_EQ(run_apply_update({"--apply-update", f.package.string(), "--step-word", shown,
                                    "--", "--data", "/d"},
                                   ApplyTrust{test_public_key(), "4.0.4"}),
                  0);
        EXPECT_TRUE(logs.has("this apply step ends, " + says)) << logs.text();
        EXPECT_EQ(file_text(f.image), f.old_build);
        EXPECT_FALSE(fs::exists(first_start_marker(f.image)));
        EXPECT_TRUE(fs::exists(f.package));
    }
    // Its own word, unclaimed: it installs.
    const auto own = give_start_token(f.image, MadeStart::ApplyStep, "/data");
    ASSERT_TRUE(own);
    test::LogCapture logs;
    EXPECT_EQ(run_apply_update({"--apply-update", f.package.string(), "--step-word", own->value,
                                "--", "--data", "/d"},
                               ApplyTrust{test_public_key(), "4.0.4"}),
              0);
    EXPECT_TRUE(logs.has("the update has started well, so it is kept version=4.1")) << logs.text();
    EXPECT_FALSE(fs::exists(own->file));
}

// A lock handed to the step that it can't use (no number, or a descriptor
// of something else than the AppImage's folder) is said, and the step takes
// the lock itself.
TEST(UpdateApply, ALockHandedToTheStepThatItCantUseIsSaid) {
    const std::string settles =
        "#!/bin/sh\nprintf 'started\\n4.1\\n' > '@marker@.new' && mv '@marker@.new' '@marker@'\n"
        "printf '4.1\\n%s 1 boot\\n%s\\n' $$ \"$(cut -d' ' -f6 /proc/$$/stat)\" > '@settled@'\n"
        "rm -f '@marker@'\n";
    {
        ApplyStepRun f(settles);
        test::LogCapture logs;
        EXPECT_EQ(run_apply_update({"--apply-update", f.package.string(), "--locked-folder", "x1",
                                    "--", "--data", "/d"},
                                   ApplyTrust{test_public_key(), "4.0.4"}),
                  0);
        EXPECT_TRUE(logs.has("the lock handed to this step (\"x1\") isn't a descriptor it can "
                             "use, so the step takes that lock itself"))
            << logs.text();
        EXPECT_TRUE(logs.has("the update has started well, so it is kept version=4.1"));
    }
    ApplyStepRun f(settles);
    const rt::UniqueFd other(::open(f.package.c_str(), O_RDONLY | O_CLOEXEC));
    ASSERT_TRUE(other);
    test::LogCapture logs;
    EXPECT_EQ(run_apply_update({"--apply-update", f.package.string(), "--locked-folder",
                                std::to_string(other.get()), "--", "--data", "/d"},
                               ApplyTrust{test_public_key(), "4.0.4"}),
              0);
    EXPECT_TRUE(logs.has("the lock handed to this step (descriptor " + std::to_string(other.get()) +
                         ") isn't one of the AppImage's folder"))
        << logs.text();
    EXPECT_TRUE(logs.has("the update has started well, so it is kept version=4.1"));
}

// A put-back that can't be done is said as such, never as done, and notes
// nothing; the start's own check says the same.
TEST(UpdateApply, APutBackThatFailsSaysWhy) {
    const struct {
        const char* name;
        std::string build;
        std::string why;
    } cases[] = {
        {"no previous build", "#!/bin/sh\nrm -f '@previous@'\n", "there is no previous version at"},
        {"a link in its place",
         "#!/bin/sh\nrm -f '@previous@'\nln -s '@t@/elsewhere' '@previous@'\n",
         "Tarnik.AppImage.previous isn't a file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ApplyStepRun f(c.build);
        write_text(f.t / "elsewhere", "someone else's");
        test::LogCapture logs;
        EXPECT_EQ(f.run(), 1);
        EXPECT_TRUE(logs.has("the update to 4.1 ended before its start was recorded (exit code "
                             "0), and the previous version couldn't be put back: "))
            << logs.text();
        EXPECT_TRUE(logs.has(c.why)) << logs.text();
        EXPECT_FALSE(logs.has("the previous version is back")) << logs.text();
        EXPECT_EQ(rolled_back_version(f.image), std::nullopt);
        EXPECT_EQ(file_text(f.t / "elsewhere"), "someone else's");
    }
    // A start after a first start that drew nothing, with nothing to put back.
    test::TempDir t;
    const auto image = t / "Tarnik.AppImage";
    write_text(image, "new");
    write_text(first_start_marker(image), "started\n4.1\n");
    const auto found = check_applied_update(image, installed_start());
    EXPECT_EQ(found.found, StartCheck::Nothing);
    EXPECT_NE(found.problem.find("the previous version couldn't be put back: there is no "
                                 "previous version at"),
              std::string::npos)
        << found.problem;
    EXPECT_EQ(file_text(image), "new");
    // One whose rename is refused: the note it wrote, where it could write
    // one, goes again. Making the kept build immutable takes
    // CAP_LINUX_IMMUTABLE, and a folder the user can't write refuses only
    // a user without root's override: each run makes the ways it can, and
    // the refusal goes untested only where it can make neither.
    struct Refusal {
        const char* name;
        // Puts the refusal in place (`on`) or takes it away; whether it
        // could be put in place here.
        bool (*refuse)(const fs::path& image, bool on);
        std::string said;
    };
    const Refusal refusals[] = {
        {"an immutable previous build",
         [](const fs::path& image, bool on) { return set_immutable(previous_file(image), on); },
         ": Operation not permitted"},
        {"a folder this user can't write",
         [](const fs::path& image, bool on) {
             const auto folder = image.parent_path();
             std::error_code ec;
             fs::permissions(
                 folder, on ? fs::perms::owner_read | fs::perms::owner_exec : fs::perms::owner_all,
                 ec);
             return !ec && (!on || ::faccessat(AT_FDCWD, folder.c_str(), W_OK, AT_EACCESS) != 0);
         },
         ": Permission denied"},
    };
    std::vector<std::string> unmade;
    for (const auto& r : refusals) {
        SCOPED_TRACE(r.name);
        test::TempDir in;
        const auto at = in / "apps/Tarnik.AppImage";
        fs::create_directories(at.parent_path());
        write_text(at, "new");
        write_text(previous_file(at), "old");
        write_text(first_start_marker(at), "started\n4.1\n");
        struct Undo {
            const Refusal& r;
            fs::path image;
            ~Undo() { (void)r.refuse(image, false); }
        } undo{r, at};
        if (!r.refuse(at, true)) {
            unmade.push_back(r.name);
            continue;
        }
        const auto refused = check_applied_update(at, installed_start());
        EXPECT_EQ(refused.found, StartCheck::Nothing);
        EXPECT_NE(refused.problem.find("the update didn't start last time, and the previous "
                                       "version couldn't be put back: " +
                                       at.string() + r.said),
                  std::string::npos)
            << refused.problem;
        EXPECT_EQ(file_text(at), "new");
        EXPECT_EQ(file_text(previous_file(at)), "old");
        EXPECT_EQ(rolled_back_version(at), std::nullopt);
    }
    if (unmade.size() == std::size(refusals))
        GTEST_SKIP() << "no refused rename can be made here: neither " << unmade[0] << " nor "
                     << unmade[1];
}

// The step's own failure to start the build it installed (here: arguments
// longer than the system passes) says nothing of the build: it stays,
// untaken back, and its next start is its first.
TEST(UpdateApply, TheStepsOwnFailureToStartABuildDoesntTakeItBack) {
    ApplyStepRun f("#!/bin/sh\nexit 0\n");
    test::LogCapture logs;
    EXPECT_EQ(f.run(first_start_limit, {std::string(200'000, 'a')}), 1);
    EXPECT_EQ(file_text(f.image), f.new_build);
    EXPECT_EQ(rolled_back_version(f.image), std::nullopt);
    EXPECT_TRUE(logs.has("the update to 4.1 is installed, but couldn't be started: Argument list "
                         "too long"))
        << logs.text();
    EXPECT_EQ(check_applied_update(f.image, installed_start()).found, StartCheck::FirstStart);
}

// A version taken back whose note can't be written (a folder in its place)
// would be installed again at the next check: that is said, by the apply
// step and by the start's check alike.
TEST(UpdateApply, ATakenBackVersionThatCantBeNotedIsSaid) {
    ApplyStepRun f("#!/bin/sh\nexit 0\n");
    fs::create_directories(rolled_back_note(f.image) / "in-the-way");
    test::LogCapture logs;
    EXPECT_EQ(f.run(), 1);
    EXPECT_EQ(file_text(f.image), f.old_build);
    ASSERT_TRUE(appears(f.previous_started)) << "the previous build never started";
    EXPECT_TRUE(logs.has("4.1 couldn't be noted as taken back, so it may be installed again: "
                         "writing " +
                         rolled_back_note(f.image).string()))
        << logs.text();

    write_text(previous_file(f.image), "kept");
    write_text(first_start_marker(f.image), "started\n4.2\n");
    const auto found = check_applied_update(f.image, installed_start());
    EXPECT_EQ(found.found, StartCheck::RolledBack);
    EXPECT_NE(found.problem.find("4.2 couldn't be noted as taken back, so it may be installed "
                                 "again: writing " +
                                 rolled_back_note(f.image).string()),
              std::string::npos)
        << found.problem;
    EXPECT_EQ(file_text(f.image), "kept");
}

// A start while the new version's first start still runs (a second click
// on the launcher) leaves the marker and the build to it. Only a record of
// a start that has ended, whatever else now has its number, is a first
// start that never drew a frame; a marker written before starts recorded
// themselves reads as it did.
TEST(UpdateApply, AStartWhileTheFirstStillRunsLeavesTheUpdateToIt) {
    test::TempDir t;
    const auto image = t / "Tarnik.AppImage";
    const auto marker = first_start_marker(image);
    auto applied = [&] {
        write_text(image, "new");
        write_text(previous_file(image), "old");
        write_text(marker, "applied\n4.1\n");
    };
    applied();
    // This test is the first start, and runs on.
    ASSERT_EQ(check_applied_update(image, installed_start()).found, StartCheck::FirstStart);
    const auto recorded = file_text(marker);
    EXPECT_TRUE(recorded.starts_with("started\n4.1\n")) << recorded;
    const auto who = recorded_start(image);
    ASSERT_EQ(who.size(), 3u) << recorded;
    EXPECT_EQ(who[0], std::to_string(::getpid()));
    const auto second = check_applied_update(image, installed_start());
    EXPECT_EQ(second.found, StartCheck::FirstStart);
    EXPECT_EQ(second.problem, "");
    // It waits for that start to settle, for the rest of its limit.
    ASSERT_TRUE(second.under_way);
    EXPECT_EQ(second.under_way->record, who[0] + " " + who[1] + " " + who[2]);
    EXPECT_FALSE(second.under_way->ended);
    EXPECT_GT(second.under_way->left, first_start_settle_limit - std::chrono::seconds(30));
    EXPECT_LE(second.under_way->left, first_start_settle_limit);
    EXPECT_EQ(file_text(marker), recorded);
    EXPECT_EQ(file_text(image), "new");

    const auto since = rt::parse_unsigned<std::uint64_t>(who[1]);
    ASSERT_TRUE(since);
    // A recorded start that ended alone failed; one that ended with the
    // step that watched it, or in an earlier boot, was cut off with its
    // whole click, which says nothing of the build: this start is its last
    // try, marked "again", and its own end decides.
    const auto gone = std::to_string(ended_process()) + " " + who[1] + " " + who[2];
    const auto watched = [](const std::string& watcher) {
        return "\n\n\n\nwatched " + watcher + "\n";
    };
    const struct {
        const char* name;
        std::string record; // the marker's lines after its version
        bool cut;
    } ended[] = {
        {"it has ended", gone + "\n", false},
        {"its number is a later process's",
         who[0] + " " + std::to_string(*since - 1) + " " + who[2] + "\n", false},
        {"no start is recorded", "", false},
        {"the record is unreadable", "who knows\n", false},
        // Left to that step a moment, which judges the end (below).
        {"it has ended while the step that watched it runs, and was waited for",
         gone + watched(*own_start_record()), false},
        {"it has ended with the step that watched it", gone + watched(gone), true},
        {"its watcher can't be read", gone + watched("who knows"), false},
        {"it ran before the last boot", who[0] + " " + who[1] + " 0-earlier-boot\n", true},
        {"it ran before the last boot, after a start that ended without a verdict",
         who[0] + " " + who[1] + " 0-earlier-boot\nagain\n", false},
        {"it ended with its watcher, after a start that ended without a verdict",
         gone + "\nagain" + watched(gone).substr(1), false},
    };
    for (const auto& e : ended) {
        SCOPED_TRACE(e.name);
        applied();
        write_text(marker, "started\n4.1\n" + e.record);
        auto self = installed_start();
        self.waited_for_watcher = true;
        const auto found = check_applied_update(image, self);
        if (e.cut) {
            EXPECT_EQ(found.found, StartCheck::FirstStart) << found.problem;
            EXPECT_NE(found.finished.find("this start is its last try"), std::string::npos)
                << found.finished;
            EXPECT_EQ(file_text(image), "new");
            const auto again = file_text(marker);
            EXPECT_TRUE(again.starts_with("started\n4.1\n" + *own_start_record() + "\nagain\n"))
                << again;
            EXPECT_EQ(again.find("watched"), std::string::npos) << again;
            continue;
        }
        EXPECT_EQ(found.found, StartCheck::RolledBack) << found.problem;
        EXPECT_EQ(file_text(image), "old");
        EXPECT_FALSE(fs::exists(marker));
        EXPECT_EQ(rolled_back_version(image), "4.1");
        fs::remove(rolled_back_note(image));
    }

    // A start that ended while its watching step runs is that step's to
    // judge: a start that finds it so waits for it a moment first.
    applied();
    write_text(marker, "started\n4.1\n" + gone + watched(*own_start_record()));
    const auto left_to_the_step = check_applied_update(image, installed_start());
    EXPECT_EQ(left_to_the_step.found, StartCheck::FirstStart);
    ASSERT_TRUE(left_to_the_step.under_way);
    EXPECT_TRUE(left_to_the_step.under_way->ended);
    EXPECT_EQ(left_to_the_step.under_way->left, watcher_grace);
    EXPECT_EQ(file_text(image), "new");

    // Starts check the marker in turn: one that comes while another checks
    // waits for it, rather than record itself over the other's record.
    applied();
    rt::UniqueFd folder(::open(t.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    ASSERT_TRUE(folder);
    ASSERT_EQ(::flock(folder.get(), LOCK_EX), 0);
    AppliedCheck waited;
    std::thread later([&] { waited = check_applied_update(image, installed_start()); });
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(file_text(marker), "applied\n4.1\n");
    ::flock(folder.get(), LOCK_UN);
    later.join();
    EXPECT_EQ(waited.found, StartCheck::FirstStart);
    EXPECT_TRUE(file_text(marker).starts_with("started\n4.1\n" + std::to_string(::getpid())));
}

// Two starts of the new build at once, and the one that recorded itself
// lost the data folder to the other, to which it hands its link: the
// record becomes the other's, "again" kept, so that its end is the one the
// step follows and judges. A record of its own, or a marker in any other
// state, is left as it is.
TEST(UpdateApply, TheStartThatRunsTheDataFolderCarriesTheFirstStartsRecordOn) {
    test::TempDir t;
    const auto image = t / "Tarnik.AppImage";
    const auto marker = first_start_marker(image);
    write_text(image, "new");
    write_text(previous_file(image), "old");
    rt::ChildOptions sleeper;
    sleeper.program = "/bin/sleep";
    sleeper.args = {"60"};
    auto other = rt::start_child(sleeper);
    ASSERT_TRUE(other) << other.error().message();
    // A record of this process gives the boot's id; the other start's is
    // made as it would have written it.
    write_text(marker, "applied\n4.1\n");
    ASSERT_EQ(check_applied_update(image, installed_start()).found, StartCheck::FirstStart);
    const std::string boot = recorded_start(image).at(2);
    std::istringstream stat(file_text(fs::path("/proc") / std::to_string(*other) / "stat"));
    std::string field;
    std::vector<std::string> fields;
    while (stat >> field)
        fields.push_back(field);
    ASSERT_GT(fields.size(), 21u);
    const auto record = std::to_string(*other) + " " + fields[21] + " " + boot + "\n";

    for (const bool again : {false, true}) {
        SCOPED_TRACE(again ? "after a start without a verdict" : "the first");
        write_text(marker, "started\n4.1\n" + record + (again ? "again\n" : ""));
        ASSERT_EQ(check_applied_update(image, installed_start()).found, StartCheck::FirstStart);
        EXPECT_EQ(file_text(marker), "started\n4.1\n" + record + (again ? "again\n" : ""))
            << "a second start leaves the record alone";
        EXPECT_EQ(carry_first_start_record(image), "");
        EXPECT_EQ(recorded_start(image).at(0), std::to_string(::getpid()));
        EXPECT_EQ(file_text(marker).ends_with("again\n"), again) << file_text(marker);
        const auto carried = file_text(marker);
        EXPECT_EQ(carry_first_start_record(image), "");
        EXPECT_EQ(file_text(marker), carried);
        // The start that lost the folder hands over and ends: the step that
        // started it follows this one.
        rt::ChildExit handed;
        handed.kind = rt::ChildExit::Kind::Exited;
        const auto verdict = judge_end(image, "4.1", BuildEnd{handed, "exit code 0"});
        EXPECT_EQ(verdict.kind, EndVerdict::Kind::LeftToRun);
        EXPECT_EQ(verdict.other, ::getpid());
    }
    for (const std::string left :
         {"applied\n4.1\n", "handed-over\n4.1\n", "stopped\n4.1\nSIGTERM\n"}) {
        write_text(marker, left);
        EXPECT_EQ(carry_first_start_record(image), "");
        EXPECT_EQ(file_text(marker), left);
    }
    fs::remove(marker);
    EXPECT_EQ(carry_first_start_record(image), "");
    EXPECT_FALSE(fs::exists(marker));
    ::kill(*other, SIGKILL);
    (void)rt::wait_child(*other);
}

// A first start that can't record itself would be stopped by the apply
// step as one that hangs, and taken back by the next start for a start
// never seen: its marker goes instead, the update is kept unchecked, and
// that is said. The apply step leaves a build whose marker went to run.
TEST(UpdateApply, AFirstStartThatCantBeRecordedKeepsTheUpdate) {
    {
        test::TempDir t;
        const auto image = t / "Tarnik.AppImage";
        write_text(image, "new");
        write_text(previous_file(image), "old");
        write_text(first_start_marker(image), "applied\n4.1\n");
        AppliedCheck found;
        {
            const NoFileGrows full;
            found = check_applied_update(image, installed_start());
        }
        EXPECT_EQ(found.found, StartCheck::Nothing);
        EXPECT_NE(found.problem.find("the update's first start couldn't be recorded, so the "
                                     "update is kept without the check that it draws: writing " +
                                     first_start_marker(image).string() + ": File too large"),
                  std::string::npos)
            << found.problem;
        EXPECT_FALSE(fs::exists(first_start_marker(image)));
        EXPECT_EQ(check_applied_update(image, installed_start()).found, StartCheck::Nothing);
        EXPECT_EQ(file_text(image), "new");
        EXPECT_EQ(rolled_back_version(image), std::nullopt);
    }
    ApplyStepRun f("#!/bin/sh\nrm -f '@marker@'\necho $$ > '@t@/new-pid'\nexec sleep 30\n");
    EXPECT_EQ(f.run(std::chrono::milliseconds(300)), 0);
    ASSERT_TRUE(appears(f.t / "new-pid"));
    const auto pid =
        rt::parse_unsigned<std::uint32_t>(trim_ascii_space(file_text(f.t / "new-pid")));
    ASSERT_TRUE(pid);
    end_left_running(static_cast<pid_t>(*pid));
    EXPECT_EQ(file_text(f.image), f.new_build);
    EXPECT_EQ(rolled_back_version(f.image), std::nullopt);
}

// A first start that hands its link to a running Tarnik, or is stopped
// from outside, sets its own record back to wait for the next start, which
// records itself as the last that may end so: a second such end leaves its
// record, and the start after it takes the build back. A record of another
// start, which still runs, is left to it; so is a marker without this
// start's record.
TEST(UpdateApply, AFirstStartWithoutAVerdictLeavesTheUpdateToTheNextStartOnce) {
    for (const auto how : {UndecidedEnd::HandedOver, UndecidedEnd::Stopped}) {
        const bool handed = how == UndecidedEnd::HandedOver;
        SCOPED_TRACE(handed ? "handed over" : "stopped");
        test::TempDir t;
        const auto image = t / "Tarnik.AppImage";
        const auto marker = first_start_marker(image);
        write_text(image, "new");
        write_text(previous_file(image), "old");
        write_text(marker, "applied\n4.1\n");
        ASSERT_EQ(check_applied_update(image, installed_start()).found, StartCheck::FirstStart);
        test::LogCapture logs;
        EXPECT_EQ(first_start_left_undecided(image, how, "SIGHUP"), "");
        EXPECT_EQ(file_text(marker), handed ? "handed-over\n4.1\n" : "stopped\n4.1\nSIGHUP\n");
        EXPECT_TRUE(logs.has("so its next start settles the update version=4.1")) << logs.text();
        ASSERT_EQ(check_applied_update(image, installed_start()).found, StartCheck::FirstStart);
        EXPECT_EQ(file_text(marker).substr(0, 12), "started\n4.1\n");
        EXPECT_TRUE(file_text(marker).ends_with("\nagain\n")) << file_text(marker);
        EXPECT_EQ(recorded_start(image).at(0), std::to_string(::getpid()));

        // The second start without a verdict: its record stays.
        const auto again = file_text(marker);
        EXPECT_EQ(first_start_left_undecided(image, how, "SIGHUP"), "");
        EXPECT_EQ(file_text(marker), again);
        EXPECT_TRUE(logs.has("so it counts as a failure and the next start takes the update "
                             "back version=4.1"))
            << logs.text();
        recorded_start_ends(image);
        EXPECT_EQ(check_applied_update(image, installed_start()).found, StartCheck::RolledBack);
        EXPECT_EQ(file_text(image), "old");
        EXPECT_EQ(rolled_back_version(image), "4.1");
    }

    test::TempDir t;
    const auto image = t / "Tarnik.AppImage";
    const auto marker = first_start_marker(image);
    write_text(image, "new");
    write_text(marker, "applied\n4.1\n");
    ASSERT_EQ(check_applied_update(image, installed_start()).found, StartCheck::FirstStart);
    const auto who = recorded_start(image);
    ASSERT_EQ(who.size(), 3u);
    for (const std::string& other :
         {std::string("started\n4.1\n1 ") + who[1] + " " + who[2] + "\n",
          std::string("applied\n4.1\n"), std::string("started\n4.1\n")}) {
        SCOPED_TRACE(other);
        write_text(marker, other);
        EXPECT_EQ(first_start_left_undecided(image, UndecidedEnd::HandedOver, ""), "");
        EXPECT_EQ(file_text(marker), other);
    }

    // Through the apply step: a build whose first start hands over and
    // ends is left, and the previous build isn't started. The record goes
    // in by a rename, as the program writes it.
    ApplyStepRun f("#!/bin/sh\nprintf 'handed-over\\n4.1\\n' > '@marker@.new'\n"
                   "mv '@marker@.new' '@marker@'\nexit 0\n");
    test::LogCapture logs;
    EXPECT_EQ(f.run(), 0);
    EXPECT_EQ(file_text(f.image), f.new_build);
    EXPECT_EQ(rolled_back_version(f.image), std::nullopt);
    EXPECT_TRUE(logs.has("the update's first start handed over to the Tarnik already running; "
                         "its build ended with exit code 0; its next start settles the update "
                         "version=4.1"))
        << logs.text();
    EXPECT_EQ(check_applied_update(f.image, installed_start()).found, StartCheck::FirstStart);
    EXPECT_FALSE(fs::exists(f.previous_started));
}

// A child of this process that has ended and waits to be reaped, as one a
// process had before a tree began; none where it couldn't be had.
std::optional<pid_t> ended_unreaped_child() {
    rt::ChildOptions ends;
    ends.program = "/bin/true";
    const auto child = rt::start_child(ends);
    siginfo_t info{};
    if (!child || ::waitid(P_PID, static_cast<id_t>(*child), &info, WEXITED | WNOWAIT) != 0)
        return std::nullopt;
    return *child;
}

// A child the process had before the tree began is never the tree's, even
// one that has ended and waits to be reaped by whoever started it: the tree
// neither reaps it nor counts its end as its own.
TEST(UpdateApply, AStartTreeLeavesTheChildrenThatCameBeforeIt) {
    const auto before = ended_unreaped_child();
    ASSERT_TRUE(before);
    std::optional<bool> runs;
    std::vector<pid_t> seen;
    std::optional<rt::ChildExit> last;
    {
        StartTree tree;
        rt::ChildOptions o;
        o.program = "/bin/sh";
        o.args = {"-c", "exit 0"};
        const auto root = tree.start(o);
        ASSERT_TRUE(root);
        for (int i = 0; i < 1000; ++i) {
            auto r = tree.runs();
            ASSERT_TRUE(r);
            runs = *r;
            if (!*r)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        seen = tree.seen();
        last = tree.last_exit();
        EXPECT_EQ(seen, std::vector<pid_t>{*root});
    }
    EXPECT_EQ(runs, false);
    EXPECT_FALSE(last) << "an earlier child's end was taken for the tree's";
    int status = -1;
    EXPECT_EQ(::waitpid(*before, &status, 0), *before) << "the earlier child was reaped";
}

// A process of the tree that came here as an orphan and ended before the
// tree was looked at again waits to be reaped, behind a child the process
// had before the tree began that waits too: the tree reaps it all the same,
// and says at the first look that nothing of it runs, whether it is asked
// or stopped in order.
TEST(UpdateApply, AStartTreeReapsItsOwnThatEndedBehindAnEarlierChild) {
    test::TempDir t;
    const auto before = ended_unreaped_child();
    ASSERT_TRUE(before);
    // Waits for this process's child `pid` to end, leaving it to be reaped.
    const auto ended_here = [](pid_t pid) {
        siginfo_t info{};
        int r = 0;
        while ((r = ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT)) != 0 &&
               errno == EINTR) {
        }
        return r == 0;
    };
    for (const bool stopped : {false, true}) {
        SCOPED_TRACE(stopped ? "stopped in order" : "asked whether it runs");
        const auto noted = t / (stopped ? "stopped" : "asked");
        StartTree tree;
        // The orphan ends only once its shell has ended and it has come
        // here: a shell that sees its job end before its own reaps it
        // itself, and it never comes here at all.
        int go[2];
        ASSERT_EQ(::pipe2(go, O_CLOEXEC), 0);
        rt::UniqueFd read_end(go[0]), write_end(go[1]);
        rt::ChildOptions o;
        o.program = "/bin/sh";
        o.args = {"-c", "exec 3<&0; sh -c 'read _; exit 0' <&3 3<&- & echo $! > '" +
                            noted.string() + "'; exit 0"};
        o.std_in = rt::ChildStream::from(read_end.get());
        const auto root = tree.start(o);
        ASSERT_TRUE(root);
        read_end.reset();
        ASSERT_TRUE(appears(noted));
        const auto orphan = rt::parse_unsigned<std::uint32_t>(trim_ascii_space(file_text(noted)));
        ASSERT_TRUE(orphan);
        ASSERT_TRUE(ended_here(*root));
        write_end.reset();
        // Its end, left for the tree to reap.
        ASSERT_TRUE(ended_here(static_cast<pid_t>(*orphan))) << "the orphan never came here";
        if (stopped)
            tree.stop_in_order([](pid_t) { return false; });
        const auto runs = tree.runs();
        ASSERT_TRUE(runs) << runs.error().message();
        EXPECT_FALSE(*runs) << "a process of the tree that had ended was said to run";
        EXPECT_TRUE(tree.exit_of(static_cast<pid_t>(*orphan))) << "the tree didn't reap its own";
    }
    int status = -1;
    EXPECT_EQ(::waitpid(*before, &status, 0), *before) << "the earlier child was reaped";
}

// The watch of a build started as the build itself, with no word.
BuildWatch watching(const fs::path& marker) {
    BuildWatch w;
    w.marker = marker;
    w.program = StartedProgram::TheBuild;
    w.settle = first_start_settle_limit;
    return w;
}

// What the step started from the AppImage's path is the build only where
// the kernel runs the file there by its own code: an ELF file whose process
// runs that file, or has already ended (taken for what the kernel ran). A
// script there, or an ELF file whose process runs another program at once
// (as a binfmt handler registered for AppImages does), is a launcher.
TEST(UpdateApply, WhatTheStepStartedIsTheBuildOnlyWhereItRunsTheFileAtThePath) {
    test::TempDir t;
    const auto path = t / "Tarnik.AppImage";
    // The program process `pid` runs, once it is no longer `not`.
    const auto runs_other_than = [](pid_t pid, const fs::path& not_this) {
        for (int i = 0; i < 2000; ++i) {
            std::error_code ec;
            const auto exe = fs::read_symlink("/proc/" + std::to_string(pid) + "/exe", ec);
            if (!ec && exe != not_this)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    };
    const struct {
        const char* name;
        fs::path copy_of; // none: a script
        std::vector<std::string> args;
        bool ends_first;  // looked at once it has ended
        bool execs_first; // looked at once it runs another program
        StartedProgram is;
    } cases[] = {
        {"a script", {}, {}, false, false, StartedProgram::Launcher},
        {"an ELF file that runs itself",
         "/bin/sleep",
         {"30"},
         false,
         false,
         StartedProgram::TheBuild},
        {"an ELF file that ended before it was looked at",
         "/bin/true",
         {},
         true,
         false,
         StartedProgram::TheBuild},
        {"an ELF file whose process runs another program at once",
         "/usr/bin/env",
         {"sleep", "30"},
         false,
         true,
         StartedProgram::Launcher},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(path);
        if (c.copy_of.empty())
            write_text(path, "#!/bin/sh\nexec sleep 30\n");
        else
            fs::copy_file(c.copy_of, path);
        fs::permissions(path, fs::perms::owner_all);
        const auto own_code = runs_by_its_own_code(path);
        EXPECT_EQ(own_code.has_value(), !c.copy_of.empty());
        StartTree tree;
        rt::ChildOptions o;
        o.program = path.string();
        o.args = c.args;
        const auto pid = tree.start(o);
        ASSERT_TRUE(pid) << pid.error().message();
        const auto ended = [&] {
            for (int i = 0; i < 2000; ++i) {
                if (const auto runs = tree.runs(); runs && !*runs)
                    return true;
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            return false;
        };
        if (c.ends_first)
            ASSERT_TRUE(ended());
        if (c.execs_first)
            ASSERT_TRUE(runs_other_than(*pid, path));
        EXPECT_EQ(started_program(*pid, own_code), c.is);
        ::kill(*pid, SIGKILL);
        EXPECT_TRUE(ended());
    }
}

// A first start that has recorded itself and runs is waited for until its
// settle limit; one that runs past it hangs on its way to its window, and
// the start that finds it so, with no step left to judge it, stops it and
// takes the build back. A running step that watches it is given its grace
// past the limit first. One that settles as it is stopped is kept.
TEST(UpdateApply, AStartThatFindsAFirstStartPastItsSettleLimitStopsItAndTakesItBack) {
    using namespace std::chrono_literals;
    const struct {
        const char* name;
        bool watched;
        std::chrono::milliseconds settle, grace;
        bool settles_as_it_stops;
        StartCheck found;
    } cases[] = {
        {"within its limit", false, 60s, 15s, false, StartCheck::FirstStart},
        {"past its limit", false, 300ms, 15s, false, StartCheck::RolledBack},
        {"past its limit, its step watching", true, 300ms, 60s, false, StartCheck::FirstStart},
        {"past its limit and its step's grace", true, 300ms, 100ms, false, StartCheck::RolledBack},
        {"past its limit, settling as it is stopped", false, 300ms, 15s, true, StartCheck::Nothing},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir t;
        const auto image = t / "Tarnik.AppImage";
        const auto marker = first_start_marker(image);
        write_text(image, "new");
        write_text(previous_file(image), "old");
        // The first start, on its way: one that settles removes the marker
        // as it ends.
        rt::ChildOptions o;
        o.program = "/bin/sh";
        o.args = {"-c", c.settles_as_it_stops ? "trap 'rm -f \"" + marker.string() +
                                                    "\"; exit 0' TERM\n"
                                                    "while :; do sleep 0.05; done"
                                              : "exec sleep 30"};
        const auto pid = rt::start_child(o);
        ASSERT_TRUE(pid) << pid.error().message();
        const auto record = start_record_of(*pid);
        ASSERT_TRUE(record);
        write_text(marker, "started\n4.1\n" + *record + "\n" +
                               (c.watched ? "\n\n\nwatched " + *own_start_record() + "\n" : ""));
        std::this_thread::sleep_for(500ms);
        auto self = installed_start();
        self.settle = c.settle;
        self.step_grace = c.grace;
        const auto found = check_applied_update(image, self);
        EXPECT_EQ(found.found, c.found) << found.problem;
        if (c.found == StartCheck::FirstStart) {
            ASSERT_TRUE(found.under_way);
            EXPECT_EQ(found.under_way->record, *record);
            EXPECT_EQ(found.under_way->watched, c.watched);
            EXPECT_GT(found.under_way->left, 0ms);
            EXPECT_LE(found.under_way->left, c.settle + (c.watched ? c.grace : 0ms));
            EXPECT_TRUE(process_runs(*pid)) << "it was stopped";
            EXPECT_EQ(file_text(image), "new");
            ::kill(*pid, SIGKILL);
            (void)rt::wait_child(*pid);
            continue;
        }
        EXPECT_FALSE(process_runs(*pid)) << "it wasn't stopped";
        (void)rt::wait_child(*pid);
        if (c.settles_as_it_stops) {
            EXPECT_NE(found.finished.find("showed its window as it was stopped"), std::string::npos)
                << found.finished;
            EXPECT_EQ(file_text(image), "new");
            EXPECT_EQ(rolled_back_version(image), std::nullopt);
            continue;
        }
        EXPECT_NE(found.finished.find("the update to 4.1's first start (process " +
                                      std::to_string(*pid) +
                                      ") didn't show its window within 0.3 s of recording itself"),
                  std::string::npos)
            << found.finished;
        EXPECT_EQ(file_text(image), "old");
        EXPECT_FALSE(fs::exists(marker));
        EXPECT_EQ(rolled_back_version(image), "4.1");
    }
}

// The watch's last look before it stops a build that ran out of time: a
// start recorded while the limit passed (here, as the limit is looked at)
// is seen, and the build is watched on to its settle limit rather than
// killed as one that never recorded itself.
TEST(UpdateApply, TheWatchReadsTheMarkerOnceMoreBeforeItStopsTheBuild) {
    using namespace std::chrono_literals;
    test::TempDir t;
    const auto marker = t / ".Tarnik.AppImage.update-pending";
    write_text(marker, "applied\n4.1\n");
    rt::ChildOptions o;
    o.program = "/bin/sleep";
    o.args = {"30"};
    std::optional<StartTree> build(std::in_place);
    auto pid = build->start(o);
    ASSERT_TRUE(pid) << pid.error().message();
    auto settles_soon = watching(marker);
    settles_soon.settle = 300ms;
    const auto seen = watch_first_start(*build, settles_soon, [&] {
        write_text(marker, "started\n4.1\n");
        return true;
    });
    EXPECT_EQ(seen.kind, FirstStartWatch::Kind::Unsettled);
    EXPECT_EQ(::kill(*pid, SIGKILL), 0) << "the build was left running";
    (void)rt::wait_child(*pid);

    // A start that is recording itself as the limit passes (it holds the
    // folder's turn) is waited for, and its record seen.
    write_text(marker, "applied\n4.1\n");
    build.emplace();
    pid = build->start(o);
    ASSERT_TRUE(pid) << pid.error().message();
    rt::UniqueFd folder(::open(t.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    ASSERT_TRUE(folder);
    std::thread recording;
    const auto late = watch_first_start(*build, settles_soon, [&] {
        if (!recording.joinable()) {
            EXPECT_EQ(::flock(folder.get(), LOCK_EX), 0);
            recording = std::thread([&] {
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
                write_text(marker, "started\n4.1\n");
                ::flock(folder.get(), LOCK_UN);
            });
        }
        return true;
    });
    recording.join();
    EXPECT_EQ(late.kind, FirstStartWatch::Kind::Unsettled);
    EXPECT_EQ(::kill(*pid, SIGKILL), 0) << "the build was left running";
    (void)rt::wait_child(*pid);

    // Without a record the limit stops it, and all that came of it: in
    // another session, or left to this process by a parent that ended.
    write_text(marker, "applied\n4.1\n");
    build.emplace();
    const auto strays = t / "strays";
    // Each notes its pid, and sleeps: one in a session of its own, one
    // orphaned by the subshell that started it, one in a session of its own
    // whose parent still runs.
    const std::string notes = "echo $$ >> '" + strays.string() + "'; exec sleep 30";
    o.program = "/bin/sh";
    o.args = {"-c", "setsid -f sh -c \"" + notes + "\"; (sh -c \"" + notes +
                        "\" &); setsid sh -c \"" + notes + "\" & sleep 30"};
    pid = build->start(o);
    ASSERT_TRUE(pid) << pid.error().message();
    const auto noted_so_far = [&] { return std::ranges::count(file_text(strays), '\n'); };
    for (int i = 0; i < 1000 && noted_so_far() < 3; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_EQ(noted_so_far(), 3) << file_text(strays);
    EXPECT_EQ(watch_first_start(*build, watching(marker), [] { return true; }).kind,
              FirstStartWatch::Kind::Silent);
    EXPECT_NE(::kill(*pid, 0), 0) << "the build was stopped and reaped";
    std::istringstream noted(file_text(strays));
    for (std::string line; std::getline(noted, line);)
        EXPECT_FALSE(process_runs(std::stoi(line))) << "process " << line << " was left running";
}

// What a start does with what its check found: the step it takes, and
// whether it may install a waiting download. A start that said it looks at
// nothing (its wait for the AppImage's folder ran out) looks at no download
// either.
TEST(UpdateApply, AStartDoesWhatItsAnswerSays) {
    using Next = StartAnswer::Next;
    using Download = StartAnswer::Download;
    const auto found = [](StartCheck what) {
        AppliedCheck f;
        f.found = what;
        return f;
    };
    AppliedCheck lock_not_had = found(StartCheck::Nothing);
    lock_not_had.lock_not_had = true;
    lock_not_had.problem = "the AppImage's folder was held for over 120 s, so this start goes on "
                           "without looking at an installed or downloaded update, and changes "
                           "nothing of either";
    AppliedCheck blocked = found(StartCheck::Nothing);
    blocked.blocked = "the update's first-start marker can't be read";
    AppliedCheck players = found(StartCheck::Nothing);
    players.replaced_by_player = "4.1";
    StartImage handed_on;
    handed_on.handed_on = true;
    StartImage tried;
    tried.install_tried = "4.1";
    const struct {
        const char* name;
        AppliedCheck found;
        StartImage image;
        Next next;
        Download download;
    } cases[] = {
        {"nothing installed", found(StartCheck::Nothing), {}, Next::GoOn, Download::Install},
        {"the folder's lock not had", lock_not_had, {}, Next::GoOn, Download::Leave},
        {"a marker that blocks every install", blocked, {}, Next::GoOn, Download::Leave},
        {"made after an install that wasn't made", found(StartCheck::Nothing), tried, Next::GoOn,
         Download::Leave},
        {"the player's file at the path", players, {}, Next::GoOn, Download::Drop},
        {"taken back", found(StartCheck::RolledBack), {}, Next::StartPrevious, Download::Leave},
        {"the new build's first start",
         found(StartCheck::FirstStart),
         {},
         Next::FirstStart,
         Download::Leave},
        {"not the installed build", found(StartCheck::Replaced), {}, Next::HandOn, Download::Leave},
        {"not the installed build, made in place of another", found(StartCheck::Replaced),
         handed_on, Next::GoOn, Download::Leave},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto answer = answer_start(c.found, c.image);
        EXPECT_EQ(answer.next, c.next);
        EXPECT_EQ(answer.download, c.download);
        if (c.download == Download::Drop)
            EXPECT_EQ(answer.dropped_version, "4.1");
    }
}

// A taken-back note or a marker that is there but can't be read (a FIFO,
// a file far past any note's size) counts as none, as before, and says
// why; neither is waited on nor read whole.
TEST(UpdateApply, ANoteOrMarkerThatCantBeReadIsSaid) {
    // What stands at the marker's name that isn't a file is said as what
    // it is, once, with what it blocks: every install writes the marker.
    const struct {
        const char* name;
        std::function<void(const fs::path&)> make;
        std::string why;
        const char* marker_is; // none: a file that can't be read
    } cases[] = {
        {"a FIFO", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
         "it isn't a regular file", "a special file"},
        {"1 GB",
         [](const fs::path& p) {
             write_text(p, "");
             fs::resize_file(p, std::uintmax_t(1) << 30);
         },
         "File too large", nullptr},
        {"a folder", [](const fs::path& p) { fs::create_directory(p); }, "Is a directory",
         "a folder"},
        // Followed, it would have a start record itself or take the build
        // back through a file that no build wrote.
        {"a link",
         [](const fs::path& p) {
             write_text(p.string() + ".elsewhere", "started\n4.1\n");
             fs::create_symlink(p.string() + ".elsewhere", p);
         },
         "it is a symbolic link, which no build writes", "a symbolic link"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir t;
        const auto image = t / "Tarnik.AppImage";
        write_text(image, "new");
        write_text(previous_file(image), "old");
        c.make(rolled_back_note(image));
        c.make(first_start_marker(image));
        test::LogCapture logs;
        EXPECT_EQ(rolled_back_version(image), std::nullopt);
        EXPECT_TRUE(logs.has("the note of the version taken back can't be read, so no version "
                             "counts as taken back: " +
                             rolled_back_note(image).string() + ": " + c.why))
            << logs.text();
        const auto found = check_applied_update(image, installed_start());
        EXPECT_EQ(found.found, StartCheck::Nothing);
        EXPECT_EQ(found.problem, "");
        if (c.marker_is)
            EXPECT_EQ(found.blocked, first_start_marker(image).string() + " is " + c.marker_is +
                                         ", which Tarnik didn't make, where an installed "
                                         "update's first-start marker goes, so no update can be "
                                         "installed: move it elsewhere and start Tarnik again");
        else
            // Nothing can tell whose file stands at the path without it.
            EXPECT_EQ(found.blocked,
                      "the update's first-start marker " + first_start_marker(image).string() +
                          " can't be read (" + c.why +
                          "), so the update is kept without the check that it draws, and no "
                          "update is installed over the file at the AppImage's path while the "
                          "marker is there: move it elsewhere and start Tarnik again");
        const auto answer = answer_start(found, {});
        EXPECT_EQ(answer.download, StartAnswer::Download::Leave);
        ASSERT_EQ(answer.lines.size(), 1u);
        EXPECT_EQ(answer.lines[0].text, found.blocked);
        EXPECT_TRUE(fs::exists(fs::symlink_status(first_start_marker(image))));
        EXPECT_EQ(file_text(image), "new");
    }
    // No note is no word.
    test::TempDir t;
    test::LogCapture logs;
    EXPECT_EQ(rolled_back_version(t / "Tarnik.AppImage"), std::nullopt);
    EXPECT_EQ(check_applied_update(t / "Tarnik.AppImage", installed_start()).problem, "");
    EXPECT_EQ(logs.text(), "");
}

// A marker that doesn't say what a build writes there (one of its states
// and a version) is as good as one that can't be read: a cut can leave its
// bytes as zeros. A start installs nothing and notes nothing, and says so
// once with what lets an install through; the apply step's install, which
// Restart and update asks for, refuses it too.
TEST(UpdateApply, AMarkerThatSaysNothingBlocksEveryInstallAndNotesNothing) {
    const std::string says_nothing =
        "it doesn't say a state and a version as a build writes them, as a cut can leave it";
    const struct {
        const char* name;
        std::string marker;
        std::string why;
    } cases[] = {
        {"zeros", std::string(300, '\0'), says_nothing},
        {"a NUL in its state", std::string("applied\0 4.1\n", 13), says_nothing},
        {"a NUL after its version", std::string("applied\n4.1\n\0\0\0", 15), says_nothing},
        {"a state no build writes", "settled\n4.1\n", says_nothing},
        {"no version", "applied\n\n", says_nothing},
        {"a state no build writes, and a version that isn't one", "taken back\n../4.1\n",
         says_nothing},
        {"a version that isn't one", "applied\n../4.1\n", says_nothing},
        {"a version too long to be one", "applied\n4." + std::string(200, '1') + "\n",
         says_nothing},
        {"nothing", "", says_nothing},
        {"over 4 KiB", "applied\n4.1\n" + std::string(5000, 'x') + "\n", "File too large"},
    };
    // Each row on its own, so that a row that fails early still lets every
    // other row say how it went.
    const auto row = [&](const auto& c) {
        SCOPED_TRACE(c.name);
        ApplyStepRun f("#!/bin/sh\necho \"$@\" > '@t@/new-started'\n");
        const auto marker = first_start_marker(f.image);
        write_text(marker, c.marker);
        const auto blocked = "the update's first-start marker " + marker.string() +
                             " can't be read (" + c.why +
                             "), so the update is kept without the check that it draws, and no "
                             "update is installed over the file at the AppImage's path while the "
                             "marker is there: move it elsewhere and start Tarnik again";
        // A start of the player's build.
        const auto found = check_applied_update(f.image, installed_start());
        EXPECT_EQ(found.found, StartCheck::Nothing);
        EXPECT_EQ(found.problem, "");
        EXPECT_EQ(found.finished, "");
        EXPECT_EQ(found.blocked, blocked);
        const auto answer = answer_start(found, {});
        EXPECT_EQ(answer.download, StartAnswer::Download::Leave);
        ASSERT_EQ(answer.lines.size(), 1u);
        EXPECT_EQ(answer.lines[0].text, blocked);
        // The step.
        test::LogCapture logs;
        EXPECT_EQ(f.run(), 1);
        EXPECT_TRUE(logs.has("the update to 4.1 couldn't be installed: " + blocked)) << logs.text();
        ASSERT_TRUE(appears(f.previous_started)) << "the build at the path never started";
        EXPECT_EQ(file_text(f.previous_started), "--data /d\n");
        EXPECT_FALSE(fs::exists(f.t / "new-started"));
        EXPECT_EQ(file_text(f.image), f.old_build);
        EXPECT_EQ(file_text(marker), c.marker);
        EXPECT_FALSE(fs::exists(previous_file(f.image)));
        EXPECT_FALSE(fs::exists(rolled_back_note(f.image)));
        EXPECT_FALSE(fs::exists(unrecorded_stop_note(f.image)));
    };
    for (const auto& c : cases)
        row(c);
}

// A version that was taken back at a start stays back at every start
// after: the check offers it no more and nothing downloads it, while a
// newer one is offered as ever.
TEST(UpdateJobs, ARolledBackVersionIsNotOfferedAgain) {
    DeltaFeed f;
    const auto image = f.installed;
    auto found = check_update_job(f.manager());
    ASSERT_EQ(found.kind, CheckOutcome::Kind::Available) << found.error;
    auto ready = download_update_job(f.manager(), found.release, {}, nullptr);
    ASSERT_TRUE(ready) << ready.error();
    const fs::path record_path(ready->package.native() + ".ready");
    const auto package_bytes = file_text(ready->package);
    const auto record = file_text(record_path);
    const ApplyTrust trust{test_public_key(), "4.0.4"};
    ASSERT_TRUE(apply_update_file(ready->package, image, trust));
    EXPECT_EQ(check_applied_update(image, installed_start()).found, StartCheck::FirstStart);
    recorded_start_ends(image);
    EXPECT_EQ(check_applied_update(image, installed_start()).found, StartCheck::RolledBack);
    ASSERT_EQ(file_text(image), f.a);

    const auto again = check_update_job(f.manager());
    EXPECT_EQ(again.kind, CheckOutcome::Kind::UpToDate) << again.release.version;
    EXPECT_FALSE(download_update_job(f.manager(), found.release, {}, nullptr));
    EXPECT_EQ(f.site.asked("/updates/v4/4.0.4-4.0.5.delta"), 1u);
    // Its download, were one left, waits for no start and isn't installed.
    write_text(ready->package, package_bytes);
    write_text(record_path, record);
    EXPECT_EQ(waiting_update(f.t / "dl", image, trust), std::nullopt);
    EXPECT_FALSE(apply_update_file(ready->package, image, trust));
    EXPECT_EQ(file_text(image), f.a);

    // A newer build than the one taken back is offered.
    const std::string d = next_build(f.c, 3);
    f.site.file("/updates/v4/4.0.7.AppImage", WebReply::ok(d));
    nlohmann::json assets = {{{"Type", "Full"},
                              {"Version", "4.0.7"},
                              {"FileName", "4.0.7.AppImage"},
                              {"Size", d.size()},
                              {"Sha256", sha_hex(d)}}};
    f.site.feed("live-linux", nlohmann::json{{"Assets", assets}}.dump());
    const auto newer = check_update_job(f.manager());
    ASSERT_EQ(newer.kind, CheckOutcome::Kind::Available) << newer.error;
    EXPECT_EQ(newer.release.version, "4.0.7");
}

// The release a check of the site's live feed offers to `running`, with the
// signed feed that vouches for it.
FeedRelease offered_release(const FeedConfig& config, std::string_view running) {
    auto found = check_feed(config, 0, running);
    EXPECT_EQ(found.kind, CheckOutcome::Kind::Available) << found.error;
    return found.release;
}

// A download an earlier run left ready in the feed's folder: `bytes` as the
// release's package beside its record, as a download leaves them, fetched
// from nowhere.
void leave_download(const FeedConfig& config, const FeedRelease& release,
                    const std::string& bytes) {
    auto folder = DownloadFolder::open(config.downloads);
    ASSERT_TRUE(folder) << folder.error();
    const fs::path part = release.version + ".part";
    write_text(config.downloads / part, bytes);
    auto ready = make_ready(release, *folder, part);
    ASSERT_TRUE(ready) << ready.error();
}

// The download of a release whose package lies whole in the folder,
// vouched for, fetches nothing; a package that isn't the release's bytes
// is fetched and replaced.
TEST(UpdateJobs, APackageDownloadedWholeForTheSameReleaseIsNotFetchedAgain) {
    const std::string package(50'000, 'w');
    const std::string other(50'000, 'x');
    const struct {
        const char* name;
        // What the folder holds of 4.1 and what the feed then offers.
        std::string left, offered;
        bool damaged;
        std::size_t fetched;
    } cases[] = {
        {"whole and vouched for", package, package, false, 0},
        {"its bytes changed since", package, package, true, 1},
        {"the feed offers other bytes as 4.1", other, package, false, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir t;
        Site site;
        const std::string url = site.web->base() + "/files/4.1.AppImage";
        const auto config = site.config(t / "dl");
        site.feed("live-linux", site.release("4.1", url, c.left.size(), sha_hex(c.left)));
        leave_download(config, offered_release(config, "4.0.4"), c.left);
        if (c.damaged)
            write_text(t / "dl/4.1.AppImage", std::string(c.left.size(), 'd'));
        site.file("/files/4.1.AppImage", WebReply::ok(c.offered));
        site.feed("live-linux", site.release("4.1", url, c.offered.size(), sha_hex(c.offered)));
        auto m = update_manager_for_track(config, 0, std::nullopt, "4.0.4");
        ASSERT_TRUE(m);
        auto ready = download_update_job(*m, offered_release(config, "4.0.4"), {}, nullptr);
        ASSERT_TRUE(ready) << ready.error();
        EXPECT_EQ(ready->package, t / "dl/4.1.AppImage");
        EXPECT_EQ(file_text(ready->package), c.offered);
        EXPECT_TRUE(verify_ready_record(ready->package, test_public_key()));
        EXPECT_EQ(site.asked("/files/4.1.AppImage"), c.fetched);
    }
}

// What the service posted to the About page.
struct RecordedUpdates final : UpdatesWindow {
    std::vector<ui::UpdateState> states;
    std::string failure_text;
    ui::UpdateFailure failed_step = ui::UpdateFailure::Check;
    std::string newer;
    std::string ready_version;
    std::string new_version;
    std::string new_notes;
    std::vector<UpdateTrackRowView> rows;
    // The download's task as each post left it.
    std::vector<ui::TaskView> downloads;
    void state(ui::UpdateState s) override { states.push_back(s); }
    void checked(bool) override {}
    void versions(std::string, std::string) override {}
    void auto_check(bool) override {}
    void track(std::int32_t) override {}
    void track_rows(std::vector<UpdateTrackRowView> r) override { rows = std::move(r); }
    void available(std::string version, std::string notes, std::string) override {
        new_version = std::move(version);
        new_notes = std::move(notes);
    }
    void download(ui::TaskView task) override { downloads.push_back(task); }
    void failure(ui::UpdateFailure step, std::string text) override {
        failed_step = step;
        failure_text = std::move(text);
    }
    void newer_on_track(std::string version) override { newer = std::move(version); }
    void ready(std::string version) override { ready_version = std::move(version); }
    void older_track(std::int32_t, std::string) override {}
    // The take-back the card says, as "version: reason"; "" for none.
    std::string taken_back_said;
    void taken_back(std::string version, std::string reason) override {
        taken_back_said = version.empty() ? std::string() : version + ": " + reason;
    }
    ui::UpdateState last() const { return states.empty() ? ui::UpdateState::Idle : states.back(); }
};

// The updates service's handler run on the test's runtime, taking what its
// own tasks send back until a condition holds.
struct UpdatesRun {
    std::shared_ptr<HeldPostQueue> queue = std::make_shared<HeldPostQueue>();
    std::shared_ptr<RecordedUpdates> window = std::make_shared<RecordedUpdates>();
    std::shared_ptr<test::RecordingAppWindow> app = std::make_shared<test::RecordingAppWindow>();
    std::optional<UpdatesState> s;
    std::optional<rt::Receiver<UpdatesCommand>> rx;
    int applies = 0;
    fs::path applied;
    // The next Restart and update's refusal, as the apply step's start
    // gives one (no room found in the AppImage folder's lock); none when
    // empty.
    std::string refuse_next_apply;
    // The versions the tray was told are ready.
    std::vector<std::string> tray;

    boost::asio::awaitable<void> start(UpdatesHooks hooks) {
        auto [tx, receiver] = rt::channel<UpdatesCommand>();
        rx.emplace(std::move(receiver));
        hooks.start_apply = [this](const fs::path& package,
                                   std::uint64_t) -> Result<void, std::string> {
            if (!refuse_next_apply.empty())
                return err(std::exchange(refuse_next_apply, std::string()));
            ++applies;
            applied = package;
            return {};
        };
        hooks.dayz_running = [] { return false; };
        UpdatesInit init;
        init.running_version = "4.0.4";
        init.window = UpdatesPosts(queue, window, nullptr);
        init.app = AppPosts(queue, app, nullptr);
        init.commands = tx;
        init.ready_to_tray = [this](std::string version) { tray.push_back(std::move(version)); };
        init.executor = co_await boost::asio::this_coro::executor;
        init.hooks = std::move(hooks);
        s.emplace(make_updates_state(std::move(init)));
    }

    // Lets the settings task that DatabaseReady starts end, once it waits
    // for its first tick on `clock`: with the receiver gone, that tick
    // reaches no one.
    boost::asio::awaitable<void> end_ticks(rt::testing::ManualClock& clock) {
        rx.reset();
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (clock.sleepers() == 0 && std::chrono::steady_clock::now() < limit) {
            boost::asio::steady_timer timer(co_await boost::asio::this_coro::executor,
                                            std::chrono::milliseconds(10));
            co_await timer.async_wait(boost::asio::use_awaitable);
        }
        clock.advance(std::chrono::hours(1));
    }

    void dispatch(UpdatesCommand c) {
        updates_dispatch(*s, std::move(c));
        queue->run_pending();
    }

    boost::asio::awaitable<bool> until(const std::function<bool()>& holds) {
        const std::function<void(UpdatesCommand)> take = [this](UpdatesCommand c) {
            dispatch(std::move(c));
        };
        const bool held = co_await test::take_until(*rx, take, holds);
        co_return held;
    }

    int started(const std::string& task) const {
        auto it = s->started_tasks.find(task);
        return it == s->started_tasks.end() ? 0 : static_cast<int>(it->second);
    }
};

using UpdatesAct = updates_cmd::Act;
using UpdatesDo = updates_cmd::Do;

TEST(UpdatesService, FindsDownloadsAndAppliesOnceOverTheLoopbackFeed) {
    test::TempDir t;
    Site site;
    const std::string package(70'000, 'n');
    const std::string url = site.web->base() + "/files/4.1.AppImage";
    site.file("/files/4.1.AppImage", WebReply::ok(package));
    site.feed("live-linux", site.release("4.1", url, package.size(), sha_hex(package)));
    const auto image = t / "apps/Tarnik.AppImage";
    fs::create_directories(image.parent_path());
    std::ofstream(image) << "old build";
    UpdatesRun run;
    db::test::run([&]() -> boost::asio::awaitable<void> {
        UpdatesHooks hooks;
        hooks.feed = site.config(t / "dl");
        hooks.appimage = image;
        auto starting = run.start(std::move(hooks));
        co_await std::move(starting);
        run.dispatch(UpdatesDo{UpdatesAct::CheckNow});
        // A second check while the first runs starts nothing more.
        run.dispatch(UpdatesDo{UpdatesAct::CheckNow});
        EXPECT_EQ(run.started("check_update_task"), 1);
        const std::function<bool()> holds1 = [&] {
            return run.window->last() == ui::UpdateState::Ready;
        };
        const bool holds1_ok = co_await run.until(holds1);
        EXPECT_TRUE(holds1_ok);
        EXPECT_EQ(run.window->ready_version, "4.1");
        EXPECT_EQ(file_sha256_hex(t / "dl/4.1.AppImage"), sha_hex(package));
        // The About page's line: the download's task from nothing to the
        // whole package, which goes once the package is ready.
        const auto& tasks = run.window->downloads;
        EXPECT_GE(tasks.size(), 3u);
        if (tasks.size() >= 3) {
            EXPECT_EQ(tasks.front().kind, ui::TaskKind::Update);
            EXPECT_EQ(tasks.front().phase, ui::TaskPhase::Working);
            EXPECT_EQ(tasks.front().bytes_done, 0);
            EXPECT_EQ(tasks.front().bytes_total, static_cast<std::int64_t>(package.size()));
            const auto& last_figures = tasks[tasks.size() - 2];
            EXPECT_EQ(last_figures.percent, 100);
            EXPECT_EQ(last_figures.bytes_done, static_cast<std::int64_t>(package.size()));
            for (std::size_t i = 1; i + 1 < tasks.size(); ++i)
                EXPECT_GE(tasks[i].bytes_done, tasks[i - 1].bytes_done);
            EXPECT_EQ(tasks.back().phase, ui::TaskPhase::None);
            EXPECT_EQ(tasks.back().id, tasks.front().id);
        }
        // A later answer finding the same release downloads nothing again.
        updates_cmd::CheckFinished again;
        again.outcome = check_feed(*run.s->hooks.feed, 0, "4.0.4");
        EXPECT_EQ(again.outcome.kind, CheckOutcome::Kind::Available);
        run.dispatch(std::move(again));
        EXPECT_EQ(run.started("download_update_task"), 1);
        // "Restart and update" twice applies once.
        run.dispatch(UpdatesDo{UpdatesAct::RestartAndUpdate});
        run.dispatch(UpdatesDo{UpdatesAct::RestartAndUpdate});
        const std::function<bool()> holds2 = [&] { return run.applies == 1; };
        const bool holds2_ok = co_await run.until(holds2);
        EXPECT_TRUE(holds2_ok);
        EXPECT_EQ(run.started("restart_and_update_task"), 1);
    }());
}

// The download's room line is what the window shows, and each later check
// with the same room shows it again, fetching nothing.
TEST(UpdatesService, ADownloadWithoutRoomIsSaidAndNoCheckFetchesIt) {
    test::SmallDisk disk("size=1m");
    if (!disk.why_not.empty())
        GTEST_SKIP() << disk.why_not;
    Site site;
    const std::string package(2'000'000, 'n');
    const std::string url = site.web->base() + "/files/4.1.AppImage";
    site.file("/files/4.1.AppImage", WebReply::ok(package));
    site.feed("live-linux", site.release("4.1", url, package.size(), sha_hex(package)));
    const auto dl = disk.root / "dl";
    UpdatesRun run;
    db::test::run([&]() -> boost::asio::awaitable<void> {
        UpdatesHooks hooks;
        hooks.feed = site.config(dl);
        auto starting = run.start(std::move(hooks));
        co_await std::move(starting);
        for (int check = 0; check < 2; ++check) {
            SCOPED_TRACE(check);
            run.window->failure_text.clear();
            run.dispatch(UpdatesDo{UpdatesAct::CheckNow});
            const std::function<bool()> failed = [&] { return !run.window->failure_text.empty(); };
            const bool came = co_await run.until(failed);
            EXPECT_TRUE(came);
            EXPECT_EQ(run.window->failed_step, ui::UpdateFailure::Download);
            EXPECT_EQ(run.window->failure_text,
                      "there isn't room for it in " + dl.string() +
                          ": it needs 2.01 MB free there, where 1.04 MB are free; free 970 kB "
                          "more there, or move Tarnik's data folder to a disk with room from the "
                          "Maintenance page");
            EXPECT_EQ(run.window->last(), ui::UpdateState::Failed);
        }
        EXPECT_EQ(run.started("download_update_task"), 2);
        EXPECT_EQ(site.asked("/files/4.1.AppImage"), 0u);
    }());
}

TEST(UpdatesService, TwoAnswersStartOneDownloadAndNoAppImageSaysWhy) {
    test::TempDir t;
    Site site;
    const std::string package(1000, 'q');
    const std::string url = site.web->base() + "/files/4.2.AppImage";
    site.file("/files/4.2.AppImage", WebReply::ok(package));
    UpdatesRun run;
    db::test::run([&]() -> boost::asio::awaitable<void> {
        UpdatesHooks hooks;
        hooks.feed = site.config(t / "dl");
        auto starting = run.start(std::move(hooks));
        co_await std::move(starting);
        FeedRelease release;
        release.version = "4.2";
        release.url = url;
        release.size = package.size();
        release.sha256 = sha_hex(package);
        for (int i = 0; i < 2; ++i)
            run.dispatch(updates_cmd::CheckFinished{{CheckOutcome::Kind::Available, release, {}}});
        EXPECT_EQ(run.started("download_update_task"), 1);
        const std::function<bool()> holds3 = [&] {
            return run.window->last() == ui::UpdateState::Ready;
        };
        const bool holds3_ok = co_await run.until(holds3);
        EXPECT_TRUE(holds3_ok);
        run.dispatch(UpdatesDo{UpdatesAct::RestartAndUpdate});
        const std::function<bool()> holds4 = [&] {
            return run.window->last() == ui::UpdateState::Failed;
        };
        const bool holds4_ok = co_await run.until(holds4);
        EXPECT_TRUE(holds4_ok);
        EXPECT_NE(run.window->failure_text.find("doesn't run from an AppImage"), std::string::npos)
            << run.window->failure_text;
        EXPECT_EQ(run.applies, 0);
        // It downloaded and couldn't be installed: the card says which; the
        // status line no longer offers it, and Try again checks anew.
        EXPECT_EQ(run.window->failed_step, ui::UpdateFailure::Install);
        EXPECT_EQ(run.app->ready_versions, (std::vector<std::string>{"4.2", ""}));
        run.dispatch(UpdatesDo{UpdatesAct::CheckNow});
        EXPECT_EQ(run.started("check_update_task"), 1);
        EXPECT_EQ(run.window->last(), ui::UpdateState::Checking);
    }());
}

// Right after the start the track's feed shows a newer version: with
// automatic checks on, the check runs then and the update downloads; with
// them off the card is told of the newer version and nothing is fetched.
TEST(UpdatesService, ANewerVersionOnTheTrackAtStartIsCheckedAtOnceWhenChecksAreOn) {
    for (const bool automatic : {true, false}) {
        SCOPED_TRACE(automatic);
        UpdatesRun run;
        db::test::run([&]() -> boost::asio::awaitable<void> {
            UpdatesHooks hooks;
            hooks.demo_feed = demo_update_feed("4.0.4");
            auto starting = run.start(std::move(hooks));
            co_await std::move(starting);
            run.dispatch(updates_cmd::SetAutoCheck{automatic});
            updates_cmd::TrackVersions versions;
            versions.versions = {{0, "4.0.5"}, {1, std::nullopt}, {2, std::nullopt}};
            run.dispatch(std::move(versions));
            EXPECT_EQ(run.window->newer, "4.0.5");
            EXPECT_EQ(run.started("check_update_task"), automatic ? 1 : 0);
            if (automatic) {
                const std::function<bool()> ready = [&] {
                    return run.window->last() == ui::UpdateState::Ready;
                };
                const bool ready_ok = co_await run.until(ready);
                EXPECT_TRUE(ready_ok);
            }
        }());
    }
}

// A download that never moves ends when the program ends: its stop token
// aborts the transfer, and the service hears "cancelled" at once.
TEST(UpdatesService, AStalledDownloadEndsOnTheStopToken) {
    test::TempDir t;
    Site site;
    site.file("/files/4.2.AppImage", WebReply::nothing());
    UpdatesRun run;
    rt::CancelToken stop;
    db::test::run([&]() -> boost::asio::awaitable<void> {
        UpdatesHooks hooks;
        hooks.feed = site.config(t / "dl");
        hooks.stop = stop;
        auto starting = run.start(std::move(hooks));
        co_await std::move(starting);
        FeedRelease release;
        release.version = "4.2";
        release.url = site.web->base() + "/files/4.2.AppImage";
        release.size = 1000;
        release.sha256 = std::string(64, 'a');
        run.dispatch(updates_cmd::CheckFinished{{CheckOutcome::Kind::Available, release, {}}});
        EXPECT_TRUE(site.web->wait_for_requests(1));
        const auto stopped_at = std::chrono::steady_clock::now();
        stop.cancel();
        const std::function<bool()> ended = [&] { return !run.s->download_running; };
        const bool ended_ok = co_await run.until(ended);
        EXPECT_TRUE(ended_ok);
        EXPECT_LT(std::chrono::steady_clock::now() - stopped_at, std::chrono::seconds(5));
        EXPECT_EQ(run.window->failure_text, "cancelled");
    }());
    site.web->release();
}

// After a roll-back the service neither downloads the version taken back
// nor shows it as out on the track: the card says it was taken back, and
// why in the note's words.
TEST(UpdatesService, AVersionTakenBackIsNeitherFetchedNorShownAsOut) {
    test::TempDir t;
    Site site;
    const std::string package(1000, 'r');
    const std::string url = site.web->base() + "/files/4.1.AppImage";
    site.file("/files/4.1.AppImage", WebReply::ok(package));
    site.feed("live-linux", site.release("4.1", url, package.size(), sha_hex(package)));
    const auto image = t / "apps/Tarnik.AppImage";
    write_text(image, "old build");
    write_text(rolled_back_note(image), "4.1\nit hung on its way in for 60 s and was stopped\n");
    UpdatesRun run;
    db::test::run([&]() -> boost::asio::awaitable<void> {
        UpdatesHooks hooks;
        hooks.feed = site.config(t / "dl");
        hooks.appimage = image;
        auto starting = run.start(std::move(hooks));
        co_await std::move(starting);
        run.dispatch(updates_cmd::SetAutoCheck{true});
        run.dispatch(UpdatesDo{UpdatesAct::CheckNow});
        const std::function<bool()> answered = [&] {
            return !run.s->checking && run.s->track_versions[0].has_value();
        };
        const bool answered_ok = co_await run.until(answered);
        EXPECT_TRUE(answered_ok);
        EXPECT_EQ(run.window->last(), ui::UpdateState::Idle);
        EXPECT_EQ(run.window->newer, "");
        // The card says what was taken back, and why, in its place.
        EXPECT_EQ(run.window->taken_back_said,
                  "4.1: it hung on its way in for 60 s and was stopped");
        EXPECT_EQ(run.started("download_update_task"), 0);
        EXPECT_EQ(run.started("check_update_task"), 1);
    }());
    EXPECT_EQ(site.asked("/files/4.1.AppImage"), 0u);
}

// A download that an install couldn't put in place waits, vouched for: from
// the service's start it is the ready update, offered as a fresh download
// is, and no check fetches the package again while it waits, though the
// feed offers that version at the start.
TEST(UpdatesService, ADownloadThatWaitsIsTheReadyUpdateFromTheStartAndIsNeverFetched) {
    test::TempDir t;
    Site site;
    const std::string package(70'000, 'w');
    const std::string url = site.web->base() + "/files/4.1.AppImage";
    site.file("/files/4.1.AppImage", WebReply::ok(package));
    site.feed("live-linux", site.release("4.1", url, package.size(), sha_hex(package)));
    const auto image = t / "apps/Tarnik.AppImage";
    write_text(image, "old build");
    const auto config = site.config(t / "dl");
    leave_download(config, offered_release(config, "4.0.4"), package);
    auto store = db::test::open_service(t / "client.db");
    auto clock = std::make_shared<rt::testing::ManualClock>();
    UpdatesRun run;
    db::test::run([&]() -> boost::asio::awaitable<void> {
        UpdatesHooks hooks;
        hooks.feed = config;
        hooks.appimage = image;
        hooks.clock = clock;
        auto starting = run.start(std::move(hooks));
        co_await std::move(starting);
        run.dispatch(updates_cmd::DatabaseReady{store});
        // The start's own look at the feed (the track's newer version, with
        // checks on) has come and gone.
        const std::function<bool()> started = [&] {
            return run.window->last() == ui::UpdateState::Ready && run.s->auto_check_known &&
                   run.s->track_versions[0].has_value();
        };
        const bool started_ok = co_await run.until(started);
        EXPECT_TRUE(started_ok);
        EXPECT_EQ(run.window->new_version, "4.1");
        EXPECT_EQ(run.window->new_notes, "# New");
        EXPECT_EQ(run.window->ready_version, "4.1");
        EXPECT_EQ(run.app->ready_versions, (std::vector<std::string>{"4.1"}));
        EXPECT_EQ(run.tray, (std::vector<std::string>{"4.1"}));
        run.dispatch(UpdatesDo{UpdatesAct::CheckNow});
        run.dispatch(UpdatesDo{UpdatesAct::Tick});
        EXPECT_EQ(run.started("check_update_task"), 0);
        EXPECT_EQ(run.started("download_update_task"), 0);
        // "Restart and update" applies the download that waited.
        run.dispatch(UpdatesDo{UpdatesAct::RestartAndUpdate});
        const std::function<bool()> applied = [&] { return run.applies == 1; };
        const bool applied_ok = co_await run.until(applied);
        EXPECT_TRUE(applied_ok);
        EXPECT_EQ(run.applied, t / "dl/4.1.AppImage");
        co_await run.end_ticks(*clock);
    }());
    EXPECT_EQ(site.asked("/files/4.1.AppImage"), 0u);
}

// A downloaded update that can't go in beside the AppImage (here a folder
// of someone else's where the install writes its copy; no room there is
// said the same way) isn't offered: the card says why and what lets it
// through, nothing offers to restart into it, and Restart and update asks
// for nothing. Once the way is clear, the next check offers it, without
// fetching it again, and Restart and update applies it: also where the feed
// can no longer be reached by then, as for a player who went offline.
TEST(UpdatesService, ADownloadThatCantGoInIsntOfferedUntilItCan) {
    for (const bool offline : {false, true}) {
        SCOPED_TRACE(offline ? "the feed gone by Try again" : "the feed answers");
        test::TempDir t;
        Site site;
        const std::string package(70'000, 'w');
        const std::string url = site.web->base() + "/files/4.1.AppImage";
        site.file("/files/4.1.AppImage", WebReply::ok(package));
        site.feed("live-linux", site.release("4.1", url, package.size(), sha_hex(package)));
        const auto image = t / "apps/Tarnik.AppImage";
        write_text(image, "old build");
        const auto in_the_way = fresh_file(image);
        fs::create_directories(in_the_way);
        const auto config = site.config(t / "dl");
        leave_download(config, offered_release(config, "4.0.4"), package);
        auto store = db::test::open_service(t / "client.db");
        auto clock = std::make_shared<rt::testing::ManualClock>();
        UpdatesRun run;
        test::LogCapture logs;
        db::test::run([&]() -> boost::asio::awaitable<void> {
            UpdatesHooks hooks;
            hooks.feed = config;
            hooks.appimage = image;
            hooks.clock = clock;
            auto starting = run.start(std::move(hooks));
            co_await std::move(starting);
            run.dispatch(updates_cmd::DatabaseReady{store});
            const std::function<bool()> refused = [&] {
                return run.window->last() == ui::UpdateState::Failed && run.s->auto_check_known &&
                       run.s->track_versions[0].has_value() && !run.s->install_look &&
                       !run.s->checking && !run.s->download_running;
            };
            const bool refused_ok = co_await run.until(refused);
            EXPECT_TRUE(refused_ok);
            EXPECT_EQ(run.window->new_version, "4.1");
            EXPECT_EQ(run.window->failed_step, ui::UpdateFailure::Install);
            // Said to the window that shows it, whose card offers Try again,
            // and on the status line in place of Restart and update.
            const auto said = in_the_way.string() + " is a folder, which Tarnik didn't make, where "
                                                    "the install writes: move it elsewhere, then "
                                                    "press Try again";
            EXPECT_EQ(run.window->failure_text, said);
            EXPECT_TRUE(logs.has("the update is downloaded, but it can't be installed now: "))
                << logs.text();
            EXPECT_EQ(run.window->ready_version, "");
            EXPECT_TRUE(run.app->ready_versions.empty());
            EXPECT_EQ(run.app->update_failures.empty() ? "" : run.app->update_failures.back(),
                      "4.1: " + said);
            EXPECT_TRUE(run.tray.empty());
            run.dispatch(UpdatesDo{UpdatesAct::RestartAndUpdate});
            EXPECT_EQ(run.started("restart_and_update_task"), 0);

            fs::remove(in_the_way);
            if (offline)
                site.web.reset();
            run.dispatch(UpdatesDo{UpdatesAct::CheckNow});
            const std::function<bool()> ready = [&] {
                return run.window->last() == ui::UpdateState::Ready;
            };
            const bool ready_ok = co_await run.until(ready);
            EXPECT_TRUE(ready_ok);
            EXPECT_EQ(run.window->ready_version, "4.1");
            EXPECT_EQ(run.app->ready_versions, (std::vector<std::string>{"4.1"}));
            EXPECT_EQ(run.app->update_failures.back(), "");
            // Refused at Restart and update (the folder filled since the
            // look): the window stays, and Try again finds it once more.
            run.refuse_next_apply = "there isn't room for it";
            run.dispatch(UpdatesDo{UpdatesAct::RestartAndUpdate});
            const std::function<bool()> refused_again = [&] {
                return run.window->last() == ui::UpdateState::Failed && !run.s->applying;
            };
            const bool refused_again_ok = co_await run.until(refused_again);
            EXPECT_TRUE(refused_again_ok);
            EXPECT_EQ(run.window->failure_text, "there isn't room for it");
            EXPECT_EQ(run.app->ready_versions, (std::vector<std::string>{"4.1", ""}));
            run.dispatch(UpdatesDo{UpdatesAct::CheckNow});
            const bool ready_again_ok = co_await run.until(ready);
            EXPECT_TRUE(ready_again_ok);
            EXPECT_EQ(run.app->ready_versions, (std::vector<std::string>{"4.1", "", "4.1"}));
            run.dispatch(UpdatesDo{UpdatesAct::RestartAndUpdate});
            const std::function<bool()> applied = [&] { return run.applies == 1; };
            const bool applied_ok = co_await run.until(applied);
            EXPECT_TRUE(applied_ok);
            if (offline)
                EXPECT_TRUE(
                    logs.has("the downloaded update that couldn't be installed is looked at "
                             "again version=4.1"))
                    << logs.text();
            co_await run.end_ticks(*clock);
        }());
        if (!offline)
            EXPECT_EQ(site.asked("/files/4.1.AppImage"), 0u);
    }
}

// A download whose record doesn't check out by the rules a start installs
// by is no ready update: a check at the start goes on as without it, and
// fetches the package where the feed offers it.
TEST(UpdatesService, ADownloadWhoseRecordDoesntCheckOutIsNotTheReadyUpdate) {
    const unsigned char stranger[32] = {9};
    const std::string package(20'000, 'v');
    const struct {
        const char* name;
        std::string version; // the download's, and the feed's
        bool stranger_signs, bytes_changed, taken_back;
        std::size_t fetched;
    } cases[] = {
        {"signed by another key", "4.1", true, false, false, 1},
        {"its bytes aren't its record's", "4.1", false, true, false, 1},
        {"not newer than the installed 4.0.4", "4.0.4", false, false, false, 0},
        {"its version was taken back", "4.1", false, false, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir t;
        Site site;
        const std::string path = "/files/" + c.version + ".AppImage";
        const std::string url = site.web->base() + path;
        site.file(path, WebReply::ok(package));
        const auto offer = site.release(c.version, url, package.size(), sha_hex(package));
        auto config = site.config(t / "dl");
        auto signer = config;
        if (c.stranger_signs)
            signer.key = test_public_key(stranger);
        site.feed("live-linux", offer, true, c.stranger_signs ? stranger : test_seed);
        leave_download(config, offered_release(signer, "4.0.3"), package);
        site.feed("live-linux", offer);
        if (c.bytes_changed)
            write_text(t / "dl" / (c.version + ".AppImage"), std::string(package.size(), 'b'));
        const auto image = t / "apps/Tarnik.AppImage";
        write_text(image, "old build");
        if (c.taken_back)
            write_text(rolled_back_note(image), c.version + "\n");
        auto store = db::test::open_service(t / "client.db");
        auto clock = std::make_shared<rt::testing::ManualClock>();
        UpdatesRun run;
        db::test::run([&]() -> boost::asio::awaitable<void> {
            UpdatesHooks hooks;
            hooks.feed = config;
            hooks.appimage = image;
            hooks.clock = clock;
            auto starting = run.start(std::move(hooks));
            co_await std::move(starting);
            run.dispatch(updates_cmd::DatabaseReady{store});
            run.dispatch(UpdatesDo{UpdatesAct::CheckNow});
            const std::function<bool()> settled = [&] {
                return run.started("check_update_task") == 1 && !run.s->checking &&
                       !run.s->download_running && !run.s->install_look &&
                       run.s->auto_check_known && run.s->track_versions[0].has_value();
            };
            const bool settled_ok = co_await run.until(settled);
            EXPECT_TRUE(settled_ok);
            if (c.fetched == 0) {
                EXPECT_EQ(run.window->last(), ui::UpdateState::Idle);
                EXPECT_TRUE(run.app->ready_versions.empty());
                EXPECT_TRUE(run.tray.empty());
            } else {
                // Ready as the fresh download it then is.
                EXPECT_EQ(run.window->last(), ui::UpdateState::Ready);
                EXPECT_EQ(file_text(t / "dl" / (c.version + ".AppImage")), package);
            }
            co_await run.end_ticks(*clock);
        }());
        EXPECT_EQ(site.asked(path), c.fetched);
    }
}

TEST(UpdatesService, TheDemoFeedOffersABuildPerTrackAndNeverAppliesIt) {
    const auto demo = demo_update_feed("4.0.4");
    for (const auto& r : demo)
        EXPECT_TRUE(is_newer_version(r.version, "4.0.4")) << r.version;
    EXPECT_EQ(demo[0].version, "4.0.5");
    UpdatesRun run;
    test::TempDir t;
    db::test::run([&]() -> boost::asio::awaitable<void> {
        UpdatesHooks hooks;
        hooks.demo_feed = demo;
        hooks.appimage = t / "none";
        auto starting = run.start(std::move(hooks));
        co_await std::move(starting);
        run.dispatch(UpdatesDo{UpdatesAct::CheckNow});
        const std::function<bool()> holds5 = [&] {
            return run.window->last() == ui::UpdateState::Ready && run.window->rows.size() == 3 &&
                   run.window->rows[2].version == demo[2].version;
        };
        const bool holds5_ok = co_await run.until(holds5);
        EXPECT_TRUE(holds5_ok);
        EXPECT_EQ(run.window->ready_version, "4.0.5");
        run.dispatch(UpdatesDo{UpdatesAct::RestartAndUpdate});
        const std::function<bool()> holds6 = [&] {
            return run.window->last() == ui::UpdateState::Failed;
        };
        const bool holds6_ok = co_await run.until(holds6);
        EXPECT_TRUE(holds6_ok);
        EXPECT_EQ(run.window->failure_text, "a demonstration update is never applied");
        EXPECT_EQ(run.applies, 0);
    }());
}

// The maker's page that the desktop can't open is the updates service's own
// line, with the opener's reason.
TEST(UpdatesService, APageTheDesktopCantOpenIsLoggedInTheServicesWords) {
    test::TempDir bin;
    test::write_file(bin / "xdg-open", "#!/bin/sh\nexit 3\n");
    fs::permissions(bin / "xdg-open", fs::perms::owner_all);
    test::ScopedEnv path("PATH", bin.path().string() + ":/usr/bin:/bin");
    test::LogCapture log;
    const std::string line =
        "warning tarnik::updates: the link couldn't be opened: xdg-open ended with exit code 3";
    UpdatesRun run;
    db::test::run([&]() -> boost::asio::awaitable<void> {
        UpdatesHooks hooks;
        hooks.open = open_for_updates;
        hooks.links = {"https://site.example", "https://chat.example/invite",
                       "https://site.example/donations"};
        auto starting = run.start(std::move(hooks));
        co_await std::move(starting);
        run.dispatch(updates_cmd::OpenLink{2});
        boost::asio::steady_timer wait(co_await boost::asio::this_coro::executor);
        for (int i = 0; i < 10'000 && !log.has(line); ++i) {
            wait.expires_after(std::chrono::milliseconds(2));
            co_await wait.async_wait(boost::asio::use_awaitable);
        }
    }());
    EXPECT_TRUE(log.has(line)) << log.text();
    EXPECT_EQ(log.count("couldn't be opened"), 1u) << log.text();
}

TEST(UpdateApply, TheStepCarriesTheStartsArgumentsToTheNewVersion) {
    const auto args = apply_update_arguments("/c/4.1.AppImage", 42, "/s",
                                             {"--data", "/d", "--wait-pid", "7", "--seed", "20"});
    EXPECT_EQ(args, (std::vector<std::string>{"--apply-update", "/c/4.1.AppImage", "--wait-pid",
                                              "42", "--state-folder", "/s", "--", "--data", "/d",
                                              "--seed", "20"}));
    const auto step = read_apply_step_arguments(args);
    EXPECT_EQ(step.package, fs::path("/c/4.1.AppImage"));
    EXPECT_EQ(step.wait_pid, 42);
    EXPECT_EQ(step.state_folder, fs::path("/s"));
    EXPECT_EQ(step.restart, (std::vector<std::string>{"--data", "/d", "--seed", "20"}));
}

// The lines logged, handed over as they come.
class LinesSeen : public spdlog::sinks::base_sink<std::mutex> {
public:
    bool wait_for(const std::string& piece, std::chrono::seconds limit) {
        std::unique_lock lk(m_);
        return seen_.wait_for(lk, limit, [&] { return count_locked(piece) > 0; });
    }
    std::size_t count(const std::string& piece) {
        std::lock_guard lk(m_);
        return count_locked(piece);
    }

protected:
    void sink_it_(const spdlog::details::log_msg& msg) override {
        std::lock_guard lk(m_);
        lines_.emplace_back(msg.payload.data(), msg.payload.size());
        seen_.notify_all();
    }
    void flush_() override {}

private:
    std::size_t count_locked(const std::string& piece) const {
        return static_cast<std::size_t>(std::count_if(lines_.begin(), lines_.end(), [&](auto& l) {
            return l.find(piece) != std::string::npos;
        }));
    }
    std::mutex m_;
    std::condition_variable seen_;
    std::vector<std::string> lines_;
};

// The step waits for the Tarnik that asked for it however long that takes,
// and says once what it waits for.
TEST(UpdateApply, TheStepSaysWhatItWaitsFor) {
    ApplyStepRun f("#!/bin/sh\nexit 0\n");
    rt::ChildOptions o;
    o.program = "/bin/sleep";
    o.args = {"60"};
    auto pid = rt::start_child(o);
    ASSERT_TRUE(pid) << pid.error().message();
    auto lines = std::make_shared<LinesSeen>();
    tarnik::log::set_sinks({lines}, spdlog::level::trace);
    std::thread step([&] {
        // Without the feed's key nothing is installed, once the wait is over.
        EXPECT_EQ(run_apply_update({"--apply-update", f.package.string(), "--wait-pid",
                                    std::to_string(*pid), "--"},
                                   std::nullopt, StepLimits{.elsewhere = no_service}),
                  1);
    });
    const std::string said = "the update is applied once the Tarnik that asked for it has ended "
                             "pid=" +
                             std::to_string(*pid);
    EXPECT_TRUE(lines->wait_for(said, std::chrono::seconds(60)));
    ::kill(*pid, SIGKILL);
    (void)rt::wait_child(*pid);
    step.join();
    EXPECT_EQ(lines->count(said), 1u);
    EXPECT_EQ(lines->count("the update couldn't be installed: the update feed's key isn't known; "
                           "the installed version starts as it is, and a later start tries again"),
              1u);
    EXPECT_TRUE(appears(f.previous_started));
    tarnik::log::set_sinks({}, spdlog::level::off);
}

} // namespace
} // namespace tarnik::app
