// Every state a --snapshots run knows, rendered by tarnik-client in one run:
// each page, each token of the subsystems' snapshot parts, each of the list
// service's demo scenes and each state of the Mods, Offline and Backup
// screens. A QML warning on the way
// fails the run, so no state can draw a silent blank.

#include "app/src/list/demo.hpp"
#include "app/src/mods_screen/state.hpp"
#include "app/src/startup/snapshot_runner.hpp"
#include "app/tests/startup/client_process.hpp"
#include "app/tests/test_support.hpp"

#include <QImage>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tarnik::app::test {
namespace {

using namespace std::chrono_literals;

std::vector<std::string> every_token() {
    std::vector<std::string> tokens;
    for (int page = 0; page <= 10; ++page)
        tokens.push_back("page:" + std::to_string(page));
    for (auto t : snapshot_runner_tokens())
        tokens.emplace_back(t);
    for (auto t : demo_scene_names())
        tokens.emplace_back(t);
    for (auto t : maintenance_snapshot_names())
        tokens.emplace_back(t);
    for (const char* t : {"help:steam", "help:qqzzqq", "help-topic:0", "help-topic:10", "licences"})
        tokens.emplace_back(t);
    for (int n = 0; n <= 7; ++n)
        tokens.push_back("about:" + std::to_string(n));
    for (int n = 1; n <= 9; ++n)
        tokens.push_back("tour:" + std::to_string(n));
    for (auto t : overlay_snapshot_names())
        tokens.emplace_back(t);
    tokens.emplace_back("quit:1");
    tokens.emplace_back("quit:4294967301");
    for (auto t : mods_demo_names())
        tokens.push_back("mods:" + std::string(t));
    // The offline profiles' and the backups' demo states (offline/demo.cpp,
    // backup/demo.cpp).
    for (const char* t : {"list", "variant", "picker", "share-choice", "import-review"})
        tokens.push_back("offline:" + std::string(t));
    for (const char* t : {"export", "preview", "passphrase", "refused-damaged", "refused-newer"})
        tokens.push_back("backup:" + std::string(t));
    // The Discover popups and panels (discover/demo.cpp), each in both
    // themes: the list alternates them.
    for (const char* t :
         {"filters", "sort", "menu", "setgroup", "yours", "addlist", "lists", "signin",
          "signin-waiting", "signin-failed", "report", "report-failed", "moved", "listing-new",
          "listing-checked", "listing-edit", "listing-refused", "listing-unreadable"})
        for (int theme = 0; theme < 2; ++theme)
            tokens.push_back("discover:" + std::string(t));
    return tokens;
}

// The states are many and one run draws them one after the other: six runs,
// each of every sixth state, let the test's shards draw them side by side.
constexpr std::size_t token_parts = 6;

class SnapshotTokens : public testing::TestWithParam<std::size_t> {};

TEST_P(SnapshotTokens, EveryStateRendersWithoutAQmlWarning) {
    TempDir dir;
    const auto data = dir / "data";
    const auto runtime = dir / "run";
    std::filesystem::create_directories(runtime);
    const auto tokens = every_token();
    std::vector<std::size_t> mine;
    for (std::size_t i = GetParam(); i < tokens.size(); i += token_parts)
        mine.push_back(i);
    // Sizes and themes alternate by the state's place in the whole list, so a
    // state listed twice is drawn in both themes whichever run draws it.
    std::string list;
    for (auto i : mine)
        list += (dir / "out" / (std::to_string(i) + ".png")).string() +
                (i % 2 ? "\t1280x800\tdark\t" : "\t1000x700\tlight\t") + tokens[i] + "\n";
    write_file(dir / "list.txt", list);
    ClientProcess client(
        {"--data", data.string(), "--seed", "20", "--snapshots", (dir / "list.txt").string()},
        runtime, dir / "stderr");
    ASSERT_EQ(client.wait(600s), 0) << read_file(dir / "stderr") << read_logs(data / "logs");
    for (auto i : mine)
        EXPECT_FALSE(
            QImage(QString::fromStdString((dir / "out" / (std::to_string(i) + ".png")).string()))
                .isNull())
            << tokens[i];
}

INSTANTIATE_TEST_SUITE_P(Parts, SnapshotTokens, testing::Range<std::size_t>(0, token_parts));

} // namespace
} // namespace tarnik::app::test
