// Tarnik's AppImage as a player runs it, copied out without FUSE as in a
// container: it draws from the Qt it carries, and it updates itself from a
// loopback feed that the release tool made, through the delta, putting the
// last build back when the new one draws nothing. The AppImages are the
// build's own programs, packed once for the run (tarnik_appimage_package);
// without them (TARNIK_TEST_APPIMAGES) these tests are skipped.

#include "app/tests/startup/client_process.hpp"
#include "app/tests/test_support.hpp"
#include "db/src/service.hpp"
#include "net/tests/support/web_stand_in.hpp"
#include "rt/tests/support/harness.hpp"

#include <QImage>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <sqlite3.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <mutex>

namespace tarnik::app::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr auto appimage_limit = 120s;

struct TestAppImages {
    fs::path dir;
    fs::path release_tool;
    fs::path a() const { return dir / "A.AppImage"; }
    fs::path b() const { return dir / "B.AppImage"; }
    fs::path b_broken() const { return dir / "B-broken.AppImage"; }
};

std::optional<TestAppImages> test_appimages() {
    const char* dir = std::getenv("TARNIK_TEST_APPIMAGES");
    const char* tool = std::getenv("TARNIK_RELEASE_TOOL");
    if (!dir || !tool)
        return std::nullopt;
    return TestAppImages{dir, tool};
}

std::string appimage_sha(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    EVP_DigestInit_ex(ctx.get(), EVP_sha256(), nullptr);
    std::vector<char> buf(1 << 20);
    while (in) {
        in.read(buf.data(), static_cast<std::streamsize>(buf.size()));
        EVP_DigestUpdate(ctx.get(), buf.data(), static_cast<std::size_t>(in.gcount()));
    }
    unsigned char out[32];
    unsigned int n = 0;
    EVP_DigestFinal_ex(ctx.get(), out, &n);
    std::string hex;
    for (unsigned i = 0; i < n; ++i)
        hex += fmt::format("{:02x}", out[i]);
    return hex;
}

// The processes whose command line holds `piece` (the runtimes, the
// programs and the apply steps of one data folder).
std::vector<pid_t> processes_with(const std::string& piece) {
    std::vector<pid_t> out;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator("/proc", ec)) {
        const auto name = e.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        // A process may end between the listing and the read, which then
        // fails (ESRCH): it holds nothing any longer.
        std::ifstream in(e.path() / "cmdline", std::ios::binary);
        std::string cmdline;
        try {
            cmdline.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        } catch (const std::ios_base::failure&) {
            continue;
        }
        std::replace(cmdline.begin(), cmdline.end(), '\0', ' ');
        if (cmdline.find(piece) != std::string::npos)
            out.push_back(static_cast<pid_t>(std::stoi(name)));
    }
    return out;
}

// A player's home with the AppImage in its own folder, and the release
// key that signs the feeds it follows.
struct AppImagePlayer {
    TempDir dir;
    fs::path image = dir / "apps/Tarnik.AppImage";
    fs::path data = dir / "data";
    fs::path runtime = dir / "run";
    std::map<std::string, std::string> env;

    AppImagePlayer(const fs::path& from, const net::testing::WebStandIn& web,
                   const std::string& key_hex) {
        fs::create_directories(image.parent_path());
        fs::create_directories(runtime);
        fs::permissions(runtime, fs::perms::owner_all);
        fs::copy_file(from, image);
        // A player who follows the beta track: the start moves to it and
        // checks at once, where the live track's first check waits a minute.
        fs::create_directories(data);
        auto& rt = rt::testing::test_runtime();
        auto db = rt::testing::run(rt, db::open_database_service(data / "client.db", 1));
        EXPECT_TRUE(db);
        if (db)
            rt::testing::run(rt, db::stop_database_service(std::move(*db)));
        sqlite3* c = nullptr;
        if (sqlite3_open((data / "client.db").c_str(), &c) == SQLITE_OK) {
            EXPECT_EQ(sqlite3_exec(c,
                                   "INSERT OR IGNORE INTO app_setting (id) VALUES (1); "
                                   "UPDATE app_setting SET update_track = 'beta'",
                                   nullptr, nullptr, nullptr),
                      SQLITE_OK);
        }
        sqlite3_close(c);
        env = {{"APPIMAGE_EXTRACT_AND_RUN", "1"},
               {"TARNIK_UPDATE_FEED", web.base() + "/updates/v4/"},
               {"TARNIK_UPDATE_FEED_KEY", key_hex},
               {"TARNIK_CA_FILE", web.ca_file()},
               {"TMPDIR", dir.path().string()}};
    }
    ~AppImagePlayer() { stop_all(); }
    std::unique_ptr<ClientProcess> start() {
        return std::make_unique<ClientProcess>(image.string(),
                                               std::vector<std::string>{"--data", data.string()},
                                               runtime, dir / "stderr", env);
    }
    std::string logs() const { return read_logs(data / "logs"); }
    std::size_t count(const std::string& piece) const { return times_in(logs(), piece); }
    // Ends every process of this home and waits for them to go.
    void stop_all() {
        for (pid_t pid : processes_with(data.string()))
            ::kill(pid, SIGTERM);
        if (!eventually([&] { return processes_with(data.string()).empty(); }, 30s))
            for (pid_t pid : processes_with(data.string()))
                ::kill(pid, SIGKILL);
    }
    bool waiting_download() const {
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(data / "updates", ec))
            if (e.path().extension() == ".ready")
                return true;
        return false;
    }
};

// A release key of the test's own, as PEM for the release tool.
struct ReleaseKey {
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key{nullptr, &EVP_PKEY_free};
    std::string hex;
    ReleaseKey(const fs::path& pem) {
        EVP_PKEY* k = nullptr;
        std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> ctx(
            EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr), &EVP_PKEY_CTX_free);
        EVP_PKEY_keygen_init(ctx.get());
        EVP_PKEY_keygen(ctx.get(), &k);
        key.reset(k);
        std::unique_ptr<FILE, decltype(&std::fclose)> f(std::fopen(pem.c_str(), "w"), &std::fclose);
        PEM_write_PrivateKey(f.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr);
        unsigned char pub[32];
        std::size_t n = sizeof pub;
        EVP_PKEY_get_raw_public_key(key.get(), pub, &n);
        for (unsigned char c : pub)
            hex += fmt::format("{:02x}", c);
    }
    std::string sign(const std::string& document) const {
        std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(),
                                                                    &EVP_MD_CTX_free);
        EVP_DigestSignInit(ctx.get(), nullptr, nullptr, nullptr, key.get());
        std::string sig(64, '\0');
        std::size_t n = sig.size();
        EVP_DigestSign(ctx.get(), reinterpret_cast<unsigned char*>(sig.data()), &n,
                       reinterpret_cast<const unsigned char*>(document.data()), document.size());
        return sig;
    }
};

// The feed's site: a release folder's files under /updates/v4/.
struct FeedSite {
    std::mutex m;
    fs::path folder;
    std::map<std::string, std::string> replaced;
    net::testing::WebStandIn web{[this](const net::testing::WebRequest& r) {
        std::lock_guard lock(m);
        const std::string prefix = "/updates/v4/";
        if (!r.path.starts_with(prefix) || r.path.find("..") != std::string::npos)
            return net::testing::WebReply::status_only(404);
        // The beta track, which the players follow, reads the release's feed.
        auto name = r.path.substr(prefix.size());
        if (auto at = name.find("beta-linux"); at != std::string::npos)
            name.replace(at, 10, "live-linux");
        if (auto it = replaced.find(name); it != replaced.end())
            return net::testing::WebReply::ok(it->second);
        if (!fs::exists(folder / name))
            return net::testing::WebReply::status_only(404);
        return net::testing::WebReply::ok(read_file(folder / name));
    }};
    void serve(const fs::path& f, std::map<std::string, std::string> r = {}) {
        std::lock_guard lock(m);
        folder = f;
        replaced = std::move(r);
    }
    std::size_t asked(const std::string& name) const {
        return web.requests("/updates/v4/" + name).size();
    }
    // What was asked, for a failure's message.
    std::string asked_paths() const {
        std::string out = "asked:";
        for (const auto& r : web.requests())
            out += " " + r.path;
        return out;
    }
};

// The release tool over the AppImages, oldest first, into `out`.
void make_release(const TestAppImages& images, const fs::path& key, const fs::path& out,
                  const std::vector<fs::path>& builds, const fs::path& runtime) {
    std::vector<std::string> args = {"--key", key.string(), "--channel", "live-linux",
                                     "--out", out.string(), "--level",   "1"};
    for (const auto& b : builds)
        args.push_back(b.string());
    ClientProcess tool(images.release_tool.string(), args, runtime, out.string() + ".stderr");
    ASSERT_EQ(tool.wait(appimage_limit), 0) << read_file(out.string() + ".stderr");
}

TEST(AppImage, DrawsTheServersPageFromTheQtItCarries) {
    const auto images = test_appimages();
    if (!images)
        GTEST_SKIP() << "the tests' AppImages are made by tarnik_appimage_package";
    TempDir dir;
    const auto runtime = dir / "run";
    fs::create_directories(runtime);
    const auto list = dir / "list.txt";
    const auto picture = dir / "servers.png";
    write_file(list, picture.string() + "\t1000x700\tlight\n");
    ClientProcess run(images->a().string(),
                      {"--appimage-extract-and-run", "--data", (dir / "data").string(),
                       "--snapshots", list.string()},
                      runtime, dir / "stderr", {{"TMPDIR", dir.path().string()}});
    ASSERT_TRUE(run.started());
    // The program is the start's child; while it draws, its maps say where
    // Qt came from.
    std::vector<std::string> qt_paths;
    eventually(
        [&] {
            const auto children =
                read_file(fmt::format("/proc/{}/task/{}/children", run.pid(), run.pid()));
            if (children.empty())
                return false;
            const auto maps = read_file(fmt::format("/proc/{}/maps", std::stoi(children)));
            std::istringstream lines(maps);
            for (std::string line; std::getline(lines, line);)
                if (line.find("libQt6Core.so") != std::string::npos)
                    qt_paths.push_back(line.substr(line.find('/')));
            return !qt_paths.empty();
        },
        appimage_limit);
    EXPECT_EQ(run.wait(appimage_limit), 0) << read_file(dir / "stderr");
    ASSERT_FALSE(qt_paths.empty()) << "the program's maps were never read";
    for (const auto& p : qt_paths) {
        EXPECT_EQ(p.rfind((dir / "tarnik-appimage-").string(), 0), 0u) << p;
        EXPECT_NE(p.find("/usr/lib/libQt6Core.so.6"), std::string::npos) << p;
    }
    const QImage drawn(QString::fromStdString(picture.string()));
    ASSERT_FALSE(drawn.isNull()) << read_file(dir / "stderr");
    EXPECT_EQ(drawn.size(), QSize(1000, 700));
    // The Servers page's selected rail entry, in the accent.
    int accent = 0;
    for (int y = 40; y < 80; ++y)
        for (int x = 0; x < 175; ++x) {
            const QColor c = drawn.pixelColor(x, y);
            accent += c.blue() > 180 && c.red() < 80;
        }
    EXPECT_GT(accent, 500);
    // Nothing of the copy is left behind.
    for (const auto& e : fs::directory_iterator(dir.path()))
        EXPECT_EQ(e.path().filename().string().rfind("tarnik-appimage-", 0), std::string::npos)
            << e.path();
}

// A to B through the delta; a B that can't draw goes back to A; a feed
// whose signature fails, or whose package isn't the one it names, changes
// nothing.
TEST(AppImage, UpdatesThroughTheDeltaAndPutsBackABuildThatDrawsNothing) {
    const auto images = test_appimages();
    if (!images)
        GTEST_SKIP() << "the tests' AppImages are made by tarnik_appimage_package";
    TempDir work;
    fs::create_directories(work / "run");
    const ReleaseKey key(work / "key.pem");
    make_release(*images, work / "key.pem", work / "ab", {images->a(), images->b()}, work / "run");
    make_release(*images, work / "key.pem", work / "a-broken", {images->a(), images->b_broken()},
                 work / "run");
    if (HasFatalFailure())
        return;
    const auto a_sha = appimage_sha(images->a());
    const auto b_sha = appimage_sha(images->b());
    FeedSite site;
    site.serve(work / "ab");

    {
        SCOPED_TRACE("A finds B, fetches the delta, and the next start is B");
        AppImagePlayer p(images->a(), site.web, key.hex);
        auto first = p.start();
        ASSERT_TRUE(eventually(
            [&] { return p.count("the update is downloaded and ready version=4.0.5") == 1; },
            appimage_limit))
            << p.logs() << site.asked_paths();
        EXPECT_EQ(site.asked("4.0.4-4.0.5.delta"), 1u);
        EXPECT_EQ(site.asked("Tarnik-4.0.5-x86_64.AppImage"), 0u);
        first->signal(SIGTERM);
        EXPECT_EQ(first->wait(appimage_limit), 0) << read_file(p.dir / "stderr");
        EXPECT_EQ(appimage_sha(p.image), a_sha) << "nothing is replaced while A runs";
        auto second = p.start();
        EXPECT_EQ(second->wait(appimage_limit), 0);
        ASSERT_TRUE(eventually(
            [&] {
                return p.count("Tarnik Client 4.0 starting version=4.0.5") == 1 &&
                       !fs::exists(p.image.parent_path() / ".Tarnik.AppImage.update-pending");
            },
            appimage_limit))
            << p.logs();
        EXPECT_EQ(appimage_sha(p.image), b_sha);
        EXPECT_EQ(appimage_sha(p.image.parent_path() / "Tarnik.AppImage.previous"), a_sha);
        // The step drops it as it ends, after it has said the update is kept.
        EXPECT_TRUE(eventually([&] { return !p.waiting_download(); }, appimage_limit))
            << "the installed download went";
        p.stop_all();
    }
    {
        SCOPED_TRACE("a B that ends before its first frame is rolled back to A at once");
        site.serve(work / "a-broken");
        AppImagePlayer p(images->a(), site.web, key.hex);
        auto first = p.start();
        ASSERT_TRUE(eventually(
            [&] { return p.count("the update is downloaded and ready version=4.0.5") == 1; },
            appimage_limit))
            << p.logs();
        first->signal(SIGTERM);
        EXPECT_EQ(first->wait(appimage_limit), 0);
        const auto fetched = site.asked("4.0.4-4.0.5.delta");
        // The second start installs B; the apply step watches B record its
        // start and end before its first frame, puts A back, and starts A
        // with the same arguments: A draws.
        auto second = p.start();
        EXPECT_EQ(second->wait(appimage_limit), 0);
        const auto marker = p.image.parent_path() / ".Tarnik.AppImage.update-pending";
        ASSERT_TRUE(eventually(
            [&] {
                // The digest last: it reads the whole file.
                // B's own lines may never reach its log: it aborts before its
                // logger has written them. The step's line says that it ran.
                return !fs::exists(marker) &&
                       p.count("Tarnik Client 4.0 starting version=4.0.4") == 3 &&
                       appimage_sha(p.image) == a_sha;
            },
            appimage_limit))
            << p.logs() << read_file(p.dir / "stderr");
        EXPECT_EQ(p.count("the update to 4.0.5 ended before its first start went well ("), 1u)
            << p.logs();
        EXPECT_EQ(p.count("; the previous version is back"), 1u) << p.logs();
        // A's check at that start finds the build it took back, and leaves it.
        ASSERT_TRUE(eventually(
            [&] { return p.count("the newest update was taken back once") == 1; }, appimage_limit))
            << p.logs();
        EXPECT_EQ(site.asked("4.0.4-4.0.5.delta"), fetched) << site.asked_paths();
        EXPECT_FALSE(p.waiting_download());
        p.stop_all();
    }
    {
        SCOPED_TRACE("a feed signed by another key, then one whose package isn't its own");
        const std::string feed = read_file(work / "ab/releases.live-linux.json");
        const ReleaseKey stranger(work / "stranger.pem");
        site.serve(work / "ab", {{"releases.live-linux.json.sig", stranger.sign(feed)}});
        AppImagePlayer p(images->a(), site.web, key.hex);
        auto run = p.start();
        ASSERT_TRUE(eventually(
            [&] {
                return p.count("the update check failed: the update feed's signature doesn't "
                               "match") > 0;
            },
            appimage_limit))
            << p.logs();
        run->signal(SIGTERM);
        EXPECT_EQ(run->wait(appimage_limit), 0);
        // Every package's SHA-256 named wrongly, and signed: the delta's
        // bytes and the full package's (four of them, as the feed says) are
        // fetched and refused.
        auto doc = nlohmann::json::parse(feed);
        for (auto& asset : doc["Assets"]) {
            asset["Sha256"] = std::string(64, 'b');
            if (asset["Type"] == "Full")
                asset["Size"] = 4;
        }
        const std::string wrong = doc.dump();
        site.serve(work / "ab", {{"releases.live-linux.json", wrong},
                                 {"releases.live-linux.json.sig", key.sign(wrong)},
                                 {"Tarnik-4.0.5-x86_64.AppImage", "junk"}});
        auto again = p.start();
        ASSERT_TRUE(
            eventually([&] { return p.count("the update didn't download: ") > 0; }, appimage_limit))
            << p.logs();
        again->signal(SIGTERM);
        EXPECT_EQ(again->wait(appimage_limit), 0);
        EXPECT_EQ(appimage_sha(p.image), a_sha);
        EXPECT_FALSE(p.waiting_download());
        EXPECT_FALSE(fs::exists(p.image.parent_path() / "Tarnik.AppImage.previous"));
    }
}

// B (or `build` as 4.0.5) downloaded beside a player's A, as a finished
// download leaves it: the package and its record, vouched for by the
// feed's key. Gives the package's path.
fs::path place_download(const TestAppImages& images, const AppImagePlayer& p, const ReleaseKey& key,
                        std::optional<fs::path> build = std::nullopt) {
    const auto folder = p.data / "updates";
    fs::create_directories(folder);
    const auto package = folder / "Tarnik-4.0.5-x86_64.AppImage";
    fs::copy_file(build.value_or(images.b()), package);
    const auto size = fs::file_size(package);
    const auto sha = appimage_sha(package);
    const std::string feed = nlohmann::json{
        {"Assets",
         {{{"Type", "Full"},
           {"Version", "4.0.5"},
           {"Url", "https://127.0.0.1:9/b.AppImage"},
           {"Size", size},
           {"Sha256", sha}}}}}.dump();
    const auto sig = key.sign(feed);
    std::string sig64(4 * ((sig.size() + 2) / 3) + 1, '\0');
    sig64.resize(static_cast<std::size_t>(EVP_EncodeBlock(
        reinterpret_cast<unsigned char*>(sig64.data()),
        reinterpret_cast<const unsigned char*>(sig.data()), static_cast<int>(sig.size()))));
    write_file(fs::path(package.native() + ".ready"), nlohmann::json{{"version", "4.0.5"},
                                                                     {"size", size},
                                                                     {"sha256", sha},
                                                                     {"feed", feed},
                                                                     {"signature", sig64}}
                                                          .dump());
    return package;
}

// The first process other than `not_this` whose command line starts with
// `program` and holds `piece`; -1 when none does yet.
pid_t process_started_as(const fs::path& program, const std::string& piece,
                         const std::string& not_this) {
    std::error_code ec;
    for (const auto& e : fs::directory_iterator("/proc", ec)) {
        const auto name = e.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        // A process may end between the listing and the read, which then
        // fails (ESRCH): it is no longer one to find.
        std::string cmdline;
        try {
            cmdline = read_file(e.path() / "cmdline");
        } catch (const std::ios_base::failure&) {
            continue;
        }
        std::replace(cmdline.begin(), cmdline.end(), '\0', ' ');
        if (cmdline.starts_with(program.string() + " ") &&
            cmdline.find(piece) != std::string::npos && cmdline.find(not_this) == std::string::npos)
            return static_cast<pid_t>(std::stoi(name));
    }
    return -1;
}

// A good B whose first start, started by A's apply step, is stopped from
// outside before it settles, as a logout stops a session: hung up at once
// in the tray (the runtime still copying the image out, or its loader
// still at work), or sent SIGTERM, its whole process group, right after its
// record and before its first frame. Nothing is taken back: hung up before
// its record, B is put back to be installed again by A's next start; after
// it, the player's next start settles the update.
TEST(AppImage, AGoodBuildStoppedFromOutsideAtItsFirstStartIsKept) {
    const auto images = test_appimages();
    if (!images)
        GTEST_SKIP() << "the tests' AppImages are made by tarnik_appimage_package";
    TempDir work;
    const ReleaseKey key(work / "key.pem");
    FeedSite site;
    const auto a_sha = appimage_sha(images->a());
    const auto b_sha = appimage_sha(images->b());
    for (const bool tray : {true, false}) {
        SCOPED_TRACE(tray ? "--tray, SIGHUP at once" : "shown, SIGTERM after its record");
        AppImagePlayer p(images->a(), site.web, key.hex);
        const auto package = place_download(*images, p, key);
        std::vector<std::string> args = {"--apply-update", package.string(), "--state-folder",
                                         p.data.string(), "--"};
        if (tray)
            args.push_back("--tray");
        args.insert(args.end(), {"--data", p.data.string()});
        ClientProcess step(p.image.string(), args, p.runtime, p.dir / "step-stderr", p.env);
        const auto marker = p.image.parent_path() / ".Tarnik.AppImage.update-pending";
        pid_t group = -1;
        const auto until = std::chrono::steady_clock::now() + appimage_limit;
        while (group < 0 && std::chrono::steady_clock::now() < until) {
            if (tray) {
                // B's runtime, in the session of its own the step starts it in.
                group = process_started_as(p.image, "--tray", "--apply-update");
            } else if (const auto m = read_file(marker); m.starts_with("started\n4.0.5\n")) {
                const auto who = m.substr(std::string("started\n4.0.5\n").size());
                if (who.find('\n') != std::string::npos)
                    group = ::getpgid(std::stoi(who));
            }
            if (group < 0)
                ::usleep(1000);
        }
        ASSERT_GT(group, 0) << p.logs();
        ::kill(-group, tray ? SIGHUP : SIGTERM);
        EXPECT_EQ(step.wait(appimage_limit), 0) << p.logs() << read_file(p.dir / "step-stderr");
        if (tray) {
            // Stopped before its record, B may be one that never reaches its
            // own code: A is back, unnoted and unstarted, and B waits to be
            // installed again.
            EXPECT_FALSE(fs::exists(marker));
            EXPECT_EQ(appimage_sha(p.image), a_sha);
            EXPECT_TRUE(p.waiting_download());
            EXPECT_EQ(read_file(p.image.parent_path() / ".Tarnik.AppImage.stopped-unrecorded"),
                      "4.0.5\n");
            EXPECT_EQ(p.count("before it recorded its start, which says nothing of it"), 1u)
                << p.logs();
            // A's next start installs B again, whose first start settles.
            auto again = p.start();
            EXPECT_EQ(again->wait(appimage_limit), 0);
            ASSERT_TRUE(eventually(
                [&] {
                    return p.count("the update has started well, so it is kept version=4.0.5") == 1;
                },
                appimage_limit))
                << p.logs() << read_file(p.dir / "stderr");
            EXPECT_FALSE(fs::exists(marker));
            EXPECT_EQ(appimage_sha(p.image), b_sha);
            EXPECT_EQ(appimage_sha(p.image.parent_path() / "Tarnik.AppImage.previous"), a_sha);
            EXPECT_FALSE(fs::exists(p.image.parent_path() / ".Tarnik.AppImage.rolled-back"));
            // The step drops it as it ends, after it has said the update is kept.
            EXPECT_TRUE(eventually([&] { return !p.waiting_download(); }, appimage_limit))
                << "the installed download went";
            p.stop_all();
            continue;
        }
        // Its install's file kept below what the stop says.
        EXPECT_TRUE(read_file(marker).starts_with("stopped\n4.0.5\nSIGTERM\n\nfile "))
            << read_file(marker) << p.logs();
        // Said by the step, and by B when it ended on the stop in order.
        EXPECT_GE(p.count("its next start settles the update version=4.0.5"), 1u) << p.logs();
        EXPECT_EQ(appimage_sha(p.image), b_sha);

        auto next = p.start();
        ASSERT_TRUE(eventually(
            [&] {
                return p.count("the update's first start went well, so it is kept how=the first "
                               "frame") == 1;
            },
            appimage_limit))
            << p.logs() << read_file(p.dir / "stderr");
        next->signal(SIGTERM);
        EXPECT_EQ(next->wait(appimage_limit), 0);
        EXPECT_FALSE(fs::exists(marker));
        EXPECT_FALSE(fs::exists(p.image.parent_path() / ".Tarnik.AppImage.rolled-back"));
        EXPECT_EQ(appimage_sha(p.image), b_sha);
        EXPECT_EQ(appimage_sha(p.image.parent_path() / "Tarnik.AppImage.previous"), a_sha);
        EXPECT_EQ(p.count("previous version"), 0u) << p.logs();
        p.stop_all();
    }
}

// Started under setsid nohup and left when its terminal closes: the
// AppImage and its program ignore the SIGHUP sent to their whole process
// group, and end in order on the SIGTERM after it. Without nohup, SIGHUP
// ends it in order.
TEST(AppImage, UnderNohupTheAppImageOutlivesAHangup) {
    const auto images = test_appimages();
    if (!images)
        GTEST_SKIP() << "the tests' AppImages are made by tarnik_appimage_package";
    FeedSite site;
    for (const bool nohup : {true, false}) {
        SCOPED_TRACE(nohup ? "setsid nohup" : "setsid");
        AppImagePlayer p(images->a(), site.web, "");
        p.env.erase("TARNIK_UPDATE_FEED_KEY");
        std::vector<std::string> args;
        if (nohup)
            args.push_back("/usr/bin/nohup");
        args.insert(args.end(), {p.image.string(), "--data", p.data.string()});
        ClientProcess run("/usr/bin/setsid", args, p.runtime, p.dir / "stderr", p.env);
        ASSERT_TRUE(
            eventually([&] { return p.count("no 3.x data to take over") == 1; }, appimage_limit))
            << p.logs() << read_file(p.dir / "stderr");
        ::kill(-run.pid(), SIGHUP);
        if (nohup) {
            // Still there, and still answering: a second start hands its
            // link to it.
            auto second = p.start();
            EXPECT_EQ(second->wait(appimage_limit), 0);
            EXPECT_EQ(p.count("this start's link went to it"), 1u) << p.logs();
            run.signal(SIGTERM);
        }
        EXPECT_EQ(run.wait(appimage_limit), 0) << read_file(p.dir / "stderr");
        EXPECT_EQ(p.count(nohup ? "the program ends in order on SIGTERM"
                                : "the program ends in order on SIGHUP"),
                  1u)
            << p.logs();
        EXPECT_EQ(p.count("on SIGHUP"), nohup ? 0u : 1u) << p.logs();
        // And the second start's, which handed over.
        EXPECT_EQ(p.count("Tarnik Client 4.0 has shut down status=0"), nohup ? 2u : 1u) << p.logs();
    }
}

// The program under a runtime, stuck at a display that never answers:
// SIGTERM to the AppImage, which passes it on, ends it three seconds
// later by the signal's default action; two Ctrl+C at its terminal, which
// reach both the runtime and the program, end it at once. The runtime
// ends of the same signal either way.
TEST(AppImage, AStartStuckAtADisplayThatNeverAnswersEndsOnAStop) {
    const auto images = test_appimages();
    if (!images)
        GTEST_SKIP() << "the tests' AppImages are made by tarnik_appimage_package";
    FeedSite site;
    for (const bool ctrl_c : {false, true}) {
        SCOPED_TRACE(ctrl_c ? "Ctrl+C twice" : "SIGTERM");
        AppImagePlayer p(images->a(), site.web, "");
        p.env.erase("TARNIK_UPDATE_FEED_KEY");
        SilentDisplay x;
        ASSERT_TRUE(x.up());
        p.env["QT_QPA_PLATFORM"] = "xcb";
        p.env["DISPLAY"] = x.name();
        // A terminal's job: a process group of its own, led by the runtime.
        ClientProcess run("/usr/bin/setsid", {p.image.string(), "--data", p.data.string()},
                          p.runtime, p.dir / "stderr", p.env);
        ASSERT_TRUE(x.connected(appimage_limit)) << p.logs() << read_file(p.dir / "stderr");
        const int sig = ctrl_c ? SIGINT : SIGTERM;
        if (ctrl_c) {
            // The runtime passes each Ctrl+C it gets on to the program, and a
            // copy it passes on while the program still holds the terminal's
            // second would be one with it (a signal is pending once): it is
            // held stopped while both come, so that the program takes the
            // terminal's two one after the other, however the kernel runs
            // the three of them.
            ::kill(run.pid(), SIGSTOP);
            ASSERT_TRUE(eventually(
                [&] {
                    const auto stat = read_file(fmt::format("/proc/{}/stat", run.pid()));
                    const auto end = stat.rfind(')');
                    return end != std::string::npos && stat.substr(end + 1, 3) == " T ";
                },
                appimage_limit));
            ::kill(-run.pid(), SIGINT);
            const auto program = std::stoi(
                read_file(fmt::format("/proc/{}/task/{}/children", run.pid(), run.pid())));
            ASSERT_TRUE(signal_taken(program, SIGINT, appimage_limit));
            ::kill(-run.pid(), SIGINT);
            ::kill(run.pid(), SIGCONT);
        } else {
            run.signal(SIGTERM);
        }
        const auto status = run.wait_status(appimage_limit);
        ASSERT_TRUE(status) << p.logs();
        EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == sig)
            << *status << read_file(p.dir / "stderr");
        EXPECT_EQ(p.count(std::string("the program ends at once on ") +
                          (ctrl_c ? "SIGINT: a second stop came"
                                  : "SIGTERM: the start didn't act on it within 3 s")),
                  1u)
            << p.logs();
    }
}

// A double click while B waits downloaded: two starts of A at once. The
// first installs B, in the AppImage folder's lock, which it hands to its
// apply step; the second waits for the install, is still A, and neither
// records itself as B's first start nor installs anything: it hands its
// link over, or starts B as any later start would. B is installed once; a
// B that fails at every start is taken back, a good one kept, and the kept
// build is always A.
TEST(AppImage, TwoStartsAtOnceWhileAnUpdateWaitsInstallItOnce) {
    const auto images = test_appimages();
    if (!images)
        GTEST_SKIP() << "the tests' AppImages are made by tarnik_appimage_package";
    TempDir work;
    const ReleaseKey key(work / "key.pem");
    FeedSite site;
    const auto a_sha = appimage_sha(images->a());
    const auto b_sha = appimage_sha(images->b());
    for (const bool good : {false, true}) {
        SCOPED_TRACE(good ? "a good B" : "a B that fails at every start");
        AppImagePlayer p(images->a(), site.web, key.hex);
        place_download(*images, p, key, good ? images->b() : images->b_broken());
        const auto folder = p.image.parent_path();
        const auto marker = folder / ".Tarnik.AppImage.update-pending";
        auto first = p.start();
        auto second = p.start();
        EXPECT_EQ(first->wait(appimage_limit), 0) << read_file(p.dir / "stderr");
        EXPECT_EQ(second->wait(appimage_limit), 0) << read_file(p.dir / "stderr");
        // Taken back, the note says why, for the card of the A that comes
        // back.
        const std::string taken_back = "4.0.5\nit ended with signal 6 before its window opened\n";
        const auto settled = [&] {
            return good ? p.count("the update has started well") == 1
                        : !fs::exists(marker) &&
                              read_file(folder / ".Tarnik.AppImage.rolled-back") == taken_back;
        };
        ASSERT_TRUE(eventually(settled, appimage_limit)) << p.logs();
        EXPECT_EQ(p.count("the downloaded update is installed before Tarnik starts"), 1u)
            << p.logs();
        EXPECT_EQ(p.count("couldn't be applied"), 0u) << p.logs();
        if (good) {
            // The step's own B, or the B that the second start started as
            // any later start would, may be the one that draws first: the
            // step says which, once.
            EXPECT_EQ(p.count("the update has started well, so it is kept version=4.0.5") +
                          p.count("the update has started well in another start of it, so it "
                                  "is kept version=4.0.5"),
                      1u)
                << p.logs();
            // Every Tarnik that runs is B; one of them is the instance.
            ASSERT_TRUE(eventually([&] { return !fs::exists(marker); }, appimage_limit));
            EXPECT_EQ(appimage_sha(p.image), b_sha);
            EXPECT_EQ(appimage_sha(folder / "Tarnik.AppImage.previous"), a_sha);
            EXPECT_FALSE(fs::exists(folder / ".Tarnik.AppImage.rolled-back"));
        } else {
            EXPECT_EQ(appimage_sha(p.image), a_sha);
            EXPECT_FALSE(fs::exists(folder / "Tarnik.AppImage.previous"));
            EXPECT_EQ(read_file(folder / ".Tarnik.AppImage.rolled-back"), taken_back);
            // A runs again, as the instance of its data folder.
            ASSERT_TRUE(eventually([&] { return p.count("no 3.x data to take over") >= 1; },
                                   appimage_limit))
                << p.logs();
        }
        // The step drops it as it ends, after it has said the update is kept.
        EXPECT_TRUE(eventually([&] { return !p.waiting_download(); }, appimage_limit))
            << "the installed download went";
        p.stop_all();
    }
}

} // namespace
} // namespace tarnik::app::test
