// The signed update feed against a loopback HTTPS stand-in, the checked
// download, and the apply step over a temporary AppImage with its roll-back.

#include "app/src/files/file_hash.hpp"
#include "app/src/updates/apply.hpp"
#include "app/src/updates/feed.hpp"
#include "app/src/updates/state.hpp"
#include "app/tests/maintenance/command_loop.hpp"
#include "db/tests/support.hpp"
#include "net/tests/support/web_stand_in.hpp"

#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>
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

// What the service posted to the About page.
struct RecordedUpdates final : UpdatesWindow {
    std::vector<ui::UpdateState> states;
    std::string failure_text;
    std::string ready_version;
    std::string new_version;
    std::vector<UpdateTrackRowView> rows;
    void state(ui::UpdateState s) override { states.push_back(s); }
    void checked(bool) override {}
    void versions(std::string, std::string) override {}
    void auto_check(bool) override {}
    void track(std::int32_t) override {}
    void track_rows(std::vector<UpdateTrackRowView> r) override { rows = std::move(r); }
    void available(std::string version, std::string, std::string) override {
        new_version = std::move(version);
    }
    void progress(std::int32_t) override {}
    void downloaded(std::string) override {}
    void failure(std::string text) override { failure_text = std::move(text); }
    void ready(std::string version) override { ready_version = std::move(version); }
    void older_track(std::int32_t, std::string) override {}
    ui::UpdateState last() const { return states.empty() ? ui::UpdateState::Idle : states.back(); }
};

// The updates service's handler run on the test's runtime, taking what its
// own tasks send back until a condition holds.
struct UpdatesRun {
    std::shared_ptr<HeldPostQueue> queue = std::make_shared<HeldPostQueue>();
    std::shared_ptr<RecordedUpdates> window = std::make_shared<RecordedUpdates>();
    std::optional<UpdatesState> s;
    std::optional<rt::Receiver<UpdatesCommand>> rx;
    int applies = 0;

    boost::asio::awaitable<void> start(UpdatesHooks hooks) {
        auto [tx, receiver] = rt::channel<UpdatesCommand>();
        rx.emplace(std::move(receiver));
        hooks.start_apply = [this](const fs::path&) -> Result<void, std::string> {
            ++applies;
            return {};
        };
        hooks.dayz_running = [] { return false; };
        UpdatesInit init;
        init.running_version = "4.0.4";
        init.window = UpdatesPosts(queue, window, nullptr);
        init.commands = tx;
        init.executor = co_await boost::asio::this_coro::executor;
        init.hooks = std::move(hooks);
        s.emplace(make_updates_state(std::move(init)));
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
    db::test::TempDir t;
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

TEST(UpdatesService, TwoAnswersStartOneDownloadAndNoAppImageSaysWhy) {
    db::test::TempDir t;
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
        const FeedRelease release{"4.2", "", url, package.size(), sha_hex(package)};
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
    }());
}

TEST(UpdatesService, TheDemoFeedOffersABuildPerTrackAndNeverAppliesIt) {
    const auto demo = demo_update_feed("4.0.4");
    for (const auto& r : demo)
        EXPECT_TRUE(is_newer_version(r.version, "4.0.4")) << r.version;
    EXPECT_EQ(demo[0].version, "4.0.5");
    UpdatesRun run;
    db::test::TempDir t;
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

TEST(UpdateApply, TheStepCarriesTheStartsArgumentsToTheNewVersion) {
    EXPECT_EQ(apply_update_arguments("/c/4.1.AppImage", 42,
                                     {"--data", "/d", "--wait-pid", "7", "--seed", "20"}),
              (std::vector<std::string>{"--apply-update", "/c/4.1.AppImage", "--wait-pid", "42",
                                        "--", "--data", "/d", "--seed", "20"}));
}

} // namespace
} // namespace tarnik::app
