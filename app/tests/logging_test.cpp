/*
 * Checks the log from its filter text to the files on disk. The first tests cover which level a
 * filter, an environment value or a settings name gives for a target. The others set up real
 * logging in a temporary folder with a clock they control, log a few lines, flush, and read the
 * files back. The guard that set_up_logging returns keeps logging running, so each test holds it
 * until its files have been read, and TARNIK_LOG is set or cleared before the setup that reads it.
 */
#include "app/src/logging/log_filter.hpp"
#include "app/src/logging/logging.hpp"
#include "rt/src/log.hpp"
#include "test_support.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <regex>

using namespace tarnik::app;
using tarnik::app::test::ScopedEnv;
using tarnik::app::test::TempDir;
namespace fs = std::filesystem;
using L = spdlog::level::level_enum;

TEST(LogFilter, DirectivesAndTheirLevels) {
    struct Case {
        const char* text;
        const char* target;
        L level;
    };
    // A word alone is read as a level if it names one, in any case, and otherwise as a target. The
    // order of the directives doesn't decide: for tarnik::tnk the directive with the longer
    // matching name beats the one for tarnik.
    const Case cases[] = {
        {"", "tarnik", L::err},       // no directive: errors only
        {"info,", "tarnik", L::info}, // the empty piece is skipped
        {"DEBUG", "tarnik_db::service", L::debug},
        {"warn,tarnik::tnk=trace", "tarnik::tnk", L::trace},
        {"warn,tarnik::tnk=trace", "tarnik", L::warn},
        {"tarnik=debug,tarnik::tnk=error", "tarnik::tnk", L::err}, // the longest prefix wins
        {"tarnik=debug,tarnik::tnk=error", "tarnik::desktop", L::debug},
        {"tarnik::tnk=debug", "tarnik_db::service", L::off}, // nothing covers it
        {"tarnik::tnk", "tarnik::tnk", L::trace},            // a target alone means all of it
    };
    for (const auto& c : cases) {
        auto f = parse_log_filter(c.text);
        ASSERT_TRUE(f) << c.text;
        EXPECT_EQ(f->level_for(c.target), c.level) << c.text << " for " << c.target;
    }
}

TEST(LogFilter, AnInvalidOrUnreadableValueMeansInfo) {
    // In turn: an unknown level, a span in brackets, an equals sign with no target, and a target
    // with a space in it.
    for (const char* bad : {"tarnik=loud", "tarnik[span]=debug", "=debug", "a b=info"})
        EXPECT_FALSE(parse_log_filter(bad)) << bad;
    for (const char* env : {"tarnik=loud", "\xff\xfe", static_cast<const char*>(nullptr)}) {
        auto f = filter_from_environment(env);
        EXPECT_EQ(f.level_for("tarnik::anything"), L::info);
    }
    // A value that is set but empty is a valid filter with no directives, so it gives errors only
    // and not the info level used for an unset one.
    EXPECT_EQ(filter_from_environment("").level_for("tarnik"), L::err);
}

TEST(LogFilter, SettingsNamesAreExact) {
    EXPECT_EQ(level_for_setting_name("Verbose"), L::trace);
    EXPECT_EQ(level_for_setting_name("Debug"), L::debug);
    EXPECT_EQ(level_for_setting_name("Information"), L::info);
    EXPECT_EQ(level_for_setting_name("Warning"), L::warn);
    // Any other name gives the error level, including a known name in the wrong case or with a
    // space after it.
    for (const char* other : {"Error", "Critical", "verbose", "", "Debug "})
        EXPECT_EQ(level_for_setting_name(other), L::err) << other;
}

namespace {

// The function from clock() keeps a pointer to this object, so the object must outlive the logging
// that uses it. The tests declare it before the guard, which is therefore destroyed first. The
// time is atomic so that it can be changed while another thread reads it.
struct FakeClock {
    std::atomic<std::int64_t> ms{0};
    WallClock clock() {
        return [this] {
            return std::chrono::system_clock::time_point(std::chrono::milliseconds(ms.load()));
        };
    }
    // The day starts at midnight UTC, and into_day is added to it. The time stays put until the
    // next call.
    void set_day(int y, unsigned m, unsigned d, std::chrono::milliseconds into_day = {}) {
        auto day = std::chrono::sys_days(std::chrono::year(y) / m / d);
        ms =
            std::chrono::duration_cast<std::chrono::milliseconds>(day.time_since_epoch() + into_day)
                .count();
    }
};

std::vector<std::string> lines_of(const fs::path& p) {
    std::vector<std::string> out;
    // The line break at the end of the file adds no empty entry, so the size is the number of
    // lines logged.
    std::istringstream in(tarnik::app::test::read_file(p));
    for (std::string l; std::getline(in, l);)
        out.push_back(l);
    return out;
}

std::vector<std::string> names_in(const fs::path& dir) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir))
        out.push_back(e.path().filename().string());
    // A directory is listed in no fixed order.
    std::sort(out.begin(), out.end());
    return out;
}

bool contains(const std::vector<std::string>& lines, const std::string& piece) {
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& l) { return l.find(piece) != std::string::npos; });
}

} // namespace

TEST(Logging, WritesTheDaysFileInTheLineForm) {
    // Cleared so that a value in the developer's own environment can't change the default level.
    ScopedEnv env("TARNIK_LOG", std::nullopt);
    ScopedEnv no_color("NO_COLOR", "1");
    TempDir state;
    FakeClock fc;
    fc.set_day(2025, 3, 7);
    auto guard = set_up_logging(state.path(), fc.clock());
    ASSERT_TRUE(guard);
    tarnik::log::get("tarnik")->info("Tarnik Client 4.0 starting version={} data={}", "4.0.4",
                                     "/d");
    // Dropped at the default level, which is why only two lines are expected below.
    tarnik::log::get("tarnik::tnk")->debug("not at the default level");
    tarnik::log::get("tarnik::tnk")->warn("password={}", tarnik::log::hidden);
    // Lines may still be held back until the flush, so the file is read only after it.
    guard->flush();
    auto lines = lines_of(state / "logs" / "tarnik-4.2025-03-07.log");
    ASSERT_EQ(lines.size(), 2u);
    // The level is padded to five characters, which gives two spaces before INFO, and the time is
    // in UTC with six decimals.
    std::regex form(R"(^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{6}Z  INFO tarnik: Tarnik Client 4\.0 )"
                    R"(starting version=4\.0\.4 data=/d$)");
    EXPECT_TRUE(std::regex_match(lines[0], form)) << lines[0];
    EXPECT_TRUE(lines[1].ends_with(" WARN tarnik::tnk: password=<hidden>")) << lines[1];
    EXPECT_EQ(lines[1].find('\x1b'), std::string::npos) << "no colour codes";
}

TEST(Logging, SettingsChangeTheLevelUnlessTarnikLogIsSet) {
    TempDir state;
    FakeClock fc;
    fc.set_day(2025, 3, 7);
    auto file = state / "logs" / "tarnik-4.2025-03-07.log";
    // Fetched before any setup and used through all three, so a logger that is already held must
    // follow each change of level and of files.
    auto log = tarnik::log::get("tarnik::desktop");
    {
        ScopedEnv env("TARNIK_LOG", std::nullopt);
        auto guard = set_up_logging(state.path(), fc.clock());
        ASSERT_TRUE(guard);
        log->trace("trace before");
        set_log_level("Verbose");
        log->trace("trace after");
        // Not one of the four known names, so it means errors only: the warning is hidden and the
        // error still gets through.
        set_log_level("Critical");
        log->warn("warn hidden");
        log->error("error shown");
        guard->flush();
        auto lines = lines_of(file);
        EXPECT_FALSE(contains(lines, "trace before"));
        EXPECT_TRUE(contains(lines, "trace after"));
        EXPECT_FALSE(contains(lines, "warn hidden"));
        EXPECT_TRUE(contains(lines, "error shown"));
    }
    {
        ScopedEnv env("TARNIK_LOG", "debug");
        auto guard = set_up_logging(state.path(), fc.clock());
        // Without TARNIK_LOG this would hide the debug line; the variable takes precedence over
        // the settings.
        set_log_level("Error");
        log->debug("debug kept by the environment");
        guard->flush();
        EXPECT_TRUE(contains(lines_of(file), "debug kept by the environment"));
    }
    {
        // An empty value still counts as set. It allows errors only, and the settings can't raise
        // the level afterwards.
        ScopedEnv env("TARNIK_LOG", "");
        auto guard = set_up_logging(state.path(), fc.clock());
        set_log_level("Verbose");
        log->warn("warn under an empty filter");
        log->error("error under an empty filter");
        guard->flush();
        auto lines = lines_of(file);
        EXPECT_FALSE(contains(lines, "warn under an empty filter"));
        EXPECT_TRUE(contains(lines, "error under an empty filter"));
    }
    // Logging has ended: changing the level finds nothing to change.
    EXPECT_NO_THROW(set_log_level("Verbose"));
}

TEST(Logging, LinesOnEitherSideOfUtcMidnightGoToTwoFiles) {
    ScopedEnv env("TARNIK_LOG", std::nullopt);
    TempDir state;
    FakeClock fc;
    fc.set_day(2025, 3, 7, std::chrono::hours(23) + std::chrono::minutes(59));
    auto guard = set_up_logging(state.path(), fc.clock());
    ASSERT_TRUE(guard);
    tarnik::log::get("tarnik")->info("before midnight");
    // Flushed before the clock moves, so the first line is written while the date is still the
    // 7th.
    guard->flush();
    // One second into the next day in UTC; the file changes without a new setup.
    fc.set_day(2025, 3, 8, std::chrono::seconds(1));
    tarnik::log::get("tarnik")->info("after midnight");
    guard->flush();
    EXPECT_TRUE(contains(lines_of(state / "logs" / "tarnik-4.2025-03-07.log"), "before midnight"));
    auto next = lines_of(state / "logs" / "tarnik-4.2025-03-08.log");
    EXPECT_TRUE(contains(next, "after midnight"));
    EXPECT_FALSE(contains(next, "before midnight"));
}

TEST(Logging, FifteenDaysLeaveFourteenFilesAndOtherFilesAlone) {
    ScopedEnv env("TARNIK_LOG", std::nullopt);
    TempDir state;
    // Both files are there before logging starts and are close in name to the log's own, so a
    // clean-up that matched too widely would delete them.
    tarnik::app::test::write_file(state / "logs" / "notes.log", "mine");
    tarnik::app::test::write_file(state / "logs" / "tarnik-3.old.txt", "mine");
    FakeClock fc;
    fc.set_day(2025, 1, 1);
    auto guard = set_up_logging(state.path(), fc.clock());
    ASSERT_TRUE(guard);
    for (unsigned day = 1; day <= 15; ++day) {
        // Each day's line opens a new file. With the 15th there is one file too many, and the one
        // for 1 January has to go.
        fc.set_day(2025, 1, day);
        tarnik::log::get("tarnik")->info("day {}", day);
        guard->flush();
    }
    auto names = names_in(state / "logs");
    EXPECT_EQ(std::count_if(names.begin(), names.end(),
                            [](const std::string& n) { return n.starts_with("tarnik-4"); }),
              14);
    EXPECT_FALSE(fs::exists(state / "logs" / "tarnik-4.2025-01-01.log")) << "the oldest goes";
    EXPECT_TRUE(fs::exists(state / "logs" / "tarnik-4.2025-01-15.log"));
    EXPECT_TRUE(fs::exists(state / "logs" / "notes.log"));
    EXPECT_TRUE(fs::exists(state / "logs" / "tarnik-3.old.txt"));
}

TEST(Logging, AnUnusableLogFolderMeansNoLoggingAndNoFile) {
    ScopedEnv env("TARNIK_LOG", std::nullopt);
    TempDir state;
    // A plain file holds the name of the folder, so the folder can't be created, whatever rights
    // the test runs with.
    tarnik::app::test::write_file(state / "logs", "a file where the folder should be");
    ::testing::internal::CaptureStderr();
    auto guard = set_up_logging(state.path());
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(guard);
    // Searching backwards from position 0 matches only at the start of the text. The reason after
    // the colon comes from the system and isn't compared.
    EXPECT_EQ(said.rfind("the log folder " + (state / "logs").string() + " can't be written: ", 0),
              0u)
        << said;
    // With no guard, logging and changing the level must still be harmless, since callers don't
    // check whether the setup worked.
    tarnik::log::get("tarnik")->error("goes nowhere");
    EXPECT_NO_THROW(set_log_level("Verbose"));
    // The setup mustn't delete or replace the user's file to make room for its folder.
    EXPECT_TRUE(fs::is_regular_file(state / "logs"));
}
