// The setup file's pure parts: the manifest both ways, its dates, the
// names and phrases shown for a file, and the launch values' marks.

#include "app/src/backup/setup_file.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <ctime>

namespace tarnik::app::backup {
namespace {

// Dates are shown in the local time zone: these tests fix it.
class InUtc : public ::testing::Test {
protected:
    void SetUp() override {
        // The old value is copied into a string before setenv runs, because the pointer from
        // getenv may no longer hold it afterwards.
        if (const char* tz = std::getenv("TZ"))
            saved_ = tz;
        // The 1 asks setenv to replace a TZ that is already set; with 0 the machine's own zone
        // would stay and the expected days could shift.
        setenv("TZ", "UTC", 1);
        // The C library keeps its own zone data, and tzset makes it read TZ again. TearDown needs
        // the same call after putting the variable back.
        tzset();
    }
    void TearDown() override {
        if (saved_)
            setenv("TZ", saved_->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    // Empty means TZ was not set at all, which is not the same as TZ set to an empty string:
    // TearDown then removes the variable instead of setting it.
    std::optional<std::string> saved_;
};

using ManifestRead = InUtc;

TEST(SetupManifest, IsWrittenCompactlyInKeyOrder) {
    db::SetupContents counts;
    counts.servers = 12;
    counts.player_names = 2;
    counts.offline_profiles = 3;
    counts.overlay_items = 1;
    counts.user_version = 20;
    auto m = manifest_for(counts, "", 0, 1765856000000);
    m.app_version = "4.0.4";
    // The whole text is compared, so a renamed key, another order or an added space fails here.
    // With the version set by hand above, the expected text doesn't depend on what manifest_for
    // puts there.
    EXPECT_EQ(manifest_text(m),
              R"({"account":"","appVersion":"4.0.4","containsCredentials":false,)"
              R"("contents":{"names":2,"overlays":1,"profiles":3,"servers":12},)"
              R"("createdUtc":1765856000000,"formatVersion":1,"schemaVersion":20,)"
              R"("steamId":"0","type":"Setup"})");
    // One exported secret is enough to turn containsCredentials to true; the manifest above, with
    // that count left alone, says false.
    counts.export_secrets = 1;
    m = manifest_for(counts, "Night Owl ü", 76561198000000001ull, 1);
    EXPECT_TRUE(m.contains_credentials);
    const auto text = manifest_text(m);
    EXPECT_NE(text.find(R"("account":"Night Owl ü")"), std::string::npos);
    // The id is written as a string: 76561198000000001 is above 2^53, so a JSON reader that keeps
    // numbers as doubles would round it.
    EXPECT_NE(text.find(R"("steamId":"76561198000000001")"), std::string::npos);
}

// A value of the wrong type or out of range drops that field alone: the second case's text date
// and the sixth's missing version leave the other field as it would be.
TEST_F(ManifestRead, TakesEachValueOnlyInItsOwnType) {
    struct Case {
        const char* manifest;
        std::optional<std::int64_t> format_version;
        const char* created;
    };
    // 129 nested arrays. Inside the object of too_deep they make 130 levels, which is refused.
    const std::string deep = std::string(129, '[') + std::string(129, ']');
    // 1765856000 seconds are 20438 days and 12800 seconds, so 03:33:20 on 16 December 2025 in UTC.
    // 05:33:20.5+02:00 is the same second, and its small t is accepted, while a space in that
    // place gives no date. 18446744073709551615 is 2^64 - 1, more than the signed 64-bit version
    // can hold, and -86400000 ms is one day before 1970.
    const Case cases[] = {
        {R"({"formatVersion":1,"createdUtc":1765856000000})", 1, "16 Dec 2025"},
        {R"({"formatVersion":2,"createdUtc":"2025-12-16T03:33:20Z"})", 2, "16 Dec 2025"},
        {R"({"formatVersion":1.5,"createdUtc":"2025-12-16t05:33:20.5+02:00"})", std::nullopt,
         "16 Dec 2025"},
        {R"({"formatVersion":"2","createdUtc":"2025-12-16 03:33:20"})", std::nullopt, ""},
        {R"({"formatVersion":18446744073709551615,"createdUtc":true})", std::nullopt, ""},
        {R"({"createdUtc":-86400000})", std::nullopt, "31 Dec 1969"},
        {R"({"createdUtc":"2025-02-30T00:00:00Z"})", std::nullopt, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.manifest);
        const auto facts = read_manifest(std::string_view(c.manifest));
        EXPECT_EQ(facts.format_version, c.format_version);
        EXPECT_EQ(facts.created, c.created);
    }
    // The space after the closing brace is allowed, unlike the x in the list below, and the
    // unknown key x is passed over.
    const auto full =
        read_manifest(std::string_view(R"({"appVersion":"4.1.0","account":"Owl","x":[1]} )"));
    EXPECT_EQ(full.app_version, "4.1.0");
    EXPECT_EQ(full.account, "Owl");
    // No manifest, one that isn't JSON, one with text after it, one nested
    // past the limit: nothing is taken.
    const std::string too_deep = R"({"appVersion":"4","d":)" + deep + "}";
    // The first entry is an empty optional, standing for no manifest. The array is valid JSON, but
    // values are taken only from an object at the top.
    for (std::optional<std::string_view> bad :
         {std::optional<std::string_view>(), std::optional<std::string_view>("not json"),
          std::optional<std::string_view>(R"({"appVersion":"4"} x)"),
          std::optional<std::string_view>(R"(["appVersion"])"),
          std::optional<std::string_view>(too_deep)}) {
        const auto facts = read_manifest(bad);
        EXPECT_EQ(facts.app_version, "");
        EXPECT_EQ(facts.format_version, std::nullopt);
    }
    // 127 arrays and the object around them make 128 levels, which still reads.
    const std::string deep_enough =
        R"({"appVersion":"4","d":)" + std::string(127, '[') + std::string(127, ']') + "}";
    EXPECT_EQ(read_manifest(std::string_view(deep_enough)).app_version, "4");
}

TEST(SetupFileNames, ProposedExportName) {
    // tm counts years from 1900 and months from 0, so month 2 is March; month and day are padded
    // to two digits, giving 2025-03-05.
    std::tm day{};
    day.tm_year = 2025 - 1900;
    day.tm_mon = 2;
    day.tm_mday = 5;
    // Lower case reaches beyond ASCII, as Ä shows. A slash becomes a dash, so the result stays a
    // single path component, and a name that is just "." or ".." is replaced whole, while the dots
    // in "../x" stay.
    const std::pair<const char*, const char*> cases[] = {
        {"Night Owl", "night-owl"},
        {"Night  Owl", "night--owl"}, // each space on its own
        {"ÄRGER", "ärger"},
        {"ÄRGER\tx", "ärger\tx"}, // a tab passes unchanged
        {"", "tarnik"},           // no account gives an empty name too
        {"..", "tarnik"},
        {".", "tarnik"},
        {"../x", "..-x"},
        {"a/b", "a-b"},
    };
    for (const auto& [name, base] : cases)
        EXPECT_EQ(export_file_name(name, day), std::string(base) + "-setup-2025-03-05.tnk") << name;
}

TEST(SetupFileNames, PhrasesAndArchiveErrors) {
    EXPECT_EQ(count_phrase(1, "server", "servers"), "1 server");
    EXPECT_EQ(count_phrase(0, "server", "servers"), "0 servers");
    using K = archive::ZipReadError::Kind;
    // Damage means that the archive was recognised but its content is broken or ends early. Not
    // being a zip, using an unknown compression or being too large are refusals of another sort.
    EXPECT_TRUE(archive_error_is_damage({K::Damaged, 0}));
    EXPECT_TRUE(archive_error_is_damage({K::CutShort, 0}));
    EXPECT_FALSE(archive_error_is_damage({K::NotZip, 0}));
    EXPECT_FALSE(archive_error_is_damage({K::UnknownCompression, 0}));
    EXPECT_FALSE(archive_error_is_damage({K::TooLarge, 256 << 20}));
}

TEST(SetupLaunchValues, MarkWhatTheLaunchRefuses) {
    using Kind = db::SetupLaunchValue::Kind;
    // Words are matched without regard to case but reported as typed, and a quoted part counts as
    // one word, reported without its quotes. For a folder it is the semicolon that sets the
    // refused path apart from the accepted one.
    const auto notes = note_launch_values({
        {Kind::ServerArguments, "One", "-nosplash -CONNECT=6.6.6.6 \"-password=x y\""},
        {Kind::ProfileArguments, "Solo", "-doLogs"},
        {Kind::LocalModFolder, "Pack", "/mods/@A;@B"},
        {Kind::LocalModFolder, "Pack", "/mods/@C"},
    });
    // Notes come back in the order of the values; the assertion stops the test before the indexing
    // below could run past the end.
    ASSERT_EQ(notes.size(), 4u);
    EXPECT_EQ(notes[0].refused_words,
              (std::vector<std::string>{"-CONNECT=6.6.6.6", "-password=x y"}));
    EXPECT_TRUE(notes[0].refused);
    EXPECT_FALSE(notes[1].refused);
    EXPECT_TRUE(notes[2].refused);
    EXPECT_FALSE(notes[3].refused);
}

} // namespace
} // namespace tarnik::app::backup
