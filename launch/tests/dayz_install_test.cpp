// DayZ's install state from Steam's manifest, its version from the
// executable, and the comparison with a server's version.

#include "launch/src/command_line.hpp"
#include "launch/src/dayz_install.hpp"
#include "launch/tests/support.hpp"

#include <gtest/gtest.h>

using namespace tarnik::launch;
using namespace tarnik::launch::test;
namespace fs = std::filesystem;

namespace {

// Writes each character as a little-endian UTF-16 unit, its own byte and then a zero. That holds
// for ASCII only.
std::string utf16(const std::string& ascii) {
    std::string out;
    for (char c : ascii) {
        out.push_back(c);
        out.push_back('\0');
    }
    return out;
}

// The reader is given DayZ's folder and not the file, so the bytes go under the executable's name
// inside it.
void write_exe(const fs::path& dayz, const std::string& bytes) {
    write_file(dayz / "DayZ_x64.exe", bytes);
}

} // namespace

// A running update outweighs a pending one: 6 alone is pending, and 0x406, which has the same bits
// and 0x400 as well, is running. 0x44 stays Ready, so a bit without a meaning here changes
// nothing.
TEST(DayzInstall, StateFlagsMapToAnInstallState) {
    struct Case {
        std::uint64_t flags;
        DayzInstallState state;
    };
    const Case cases[] = {
        {4, DayzInstallState::Ready},
        {6, DayzInstallState::UpdatePending},
        {0x406, DayzInstallState::UpdateRunning},
        {0x20, DayzInstallState::UpdatePending},
        {0x200004, DayzInstallState::UpdateRunning},
        {0x44, DayzInstallState::Ready},
    };
    for (const auto& c : cases)
        EXPECT_EQ(install_state_from_flags(c.flags), c.state) << c.flags;
}

TEST(DayzInstall, StateFlagsTextsAndTheFirstReadableManifest) {
    struct Case {
        std::optional<std::string_view> text;
        DayzInstallState state;
    };
    // Text that isn't a whole unsigned 64-bit number counts as Ready. The largest value has every
    // bit set and gives UpdateRunning, so the Ready expected one above it shows that an overflow
    // isn't clamped. Likewise "-4" must not wrap round to a huge number, which would also be
    // running. Spaces around the number and a leading plus are accepted.
    const Case cases[] = {
        {"4", DayzInstallState::Ready},
        {"6", DayzInstallState::UpdatePending},
        {"1030", DayzInstallState::UpdateRunning},
        {" +6\t", DayzInstallState::UpdatePending},
        {"-4", DayzInstallState::Ready},
        {"+", DayzInstallState::Ready},
        {"4x", DayzInstallState::Ready},
        {"", DayzInstallState::Ready},
        {"18446744073709551616", DayzInstallState::Ready},
        {"18446744073709551615", DayzInstallState::UpdateRunning},
        {std::nullopt, DayzInstallState::Ready},
    };
    for (const auto& c : cases)
        EXPECT_EQ(install_state_from_flags_text(c.text), c.state) << c.text.value_or("<none>");

    TempDir t;
    // The order is the test: a library without the file and one whose manifest isn't UTF-8 are
    // passed over, and the first readable one wins over the second, whose text differs.
    const std::vector<fs::path> libraries{t / "none", t / "broken", t / "first", t / "second"};
    write_file(t / "broken/steamapps/appmanifest_221100.acf", "\xff\xfe not UTF-8");
    write_file(t / "first/steamapps/appmanifest_221100.acf",
               "\"AppState\" { \"StateFlags\" \"4\" }");
    write_file(t / "second/steamapps/appmanifest_221100.acf",
               "\"AppState\" { \"StateFlags\" \"256\" }");
    write_file(t / "second/steamapps/appmanifest_1024020.acf", "experimental");
    EXPECT_EQ(read_app_manifest(libraries, dayz_app_id), "\"AppState\" { \"StateFlags\" \"4\" }");
    // Only the second library has this application's file. Its text is no manifest at all, which
    // shows that reading doesn't parse it.
    EXPECT_EQ(read_app_manifest(libraries, 1024020), "experimental");
    EXPECT_EQ(read_app_manifest({}, dayz_app_id), std::nullopt);
}

TEST(DayzInstall, TheManifestsStateFlagsGiveTheInstallState) {
    struct Case {
        std::string manifest;
        DayzInstallState state;
    };
    // 1026 is 1024 + 2, so both kinds of update are flagged and running wins. Keys match in any
    // case. The broken and misplaced manifests hold a 6, which would give UpdatePending if it were
    // read, so Ready proves that they were not used.
    const Case cases[] = {
        {"\"AppState\" { \"appid\" \"221100\" \"StateFlags\" \"1026\" }",
         DayzInstallState::UpdateRunning},
        {"\"AppState\" { \"stateflags\" \"6\" }", DayzInstallState::UpdatePending},
        {"\"AppState\" { \"StateFlags\" { } }", DayzInstallState::Ready},
        {"\"AppState\" { \"StateFlags\" \"6\"", DayzInstallState::Ready}, // doesn't parse
        {"\"Other\" { \"StateFlags\" \"6\" }", DayzInstallState::Ready},
    };
    for (const auto& c : cases) {
        TempDir t;
        write_file(t / "lib/steamapps/appmanifest_221100.acf", c.manifest);
        EXPECT_EQ(read_dayz_install_state({t / "lib"}, dayz_app_id), c.state) << c.manifest;
    }
    // With no manifest to read, the state falls back to Ready and a launch isn't held up.
    TempDir empty;
    EXPECT_EQ(read_dayz_install_state({empty / "lib"}, dayz_app_id), DayzInstallState::Ready);
}

TEST(DayzInstall, TheVersionComesAfterTheLastKeyInTheExecutablesTail) {
    TempDir t;
    const std::string key = utf16("ProductVersion");
    struct Case {
        const char* name;
        std::string bytes;
        std::optional<std::string> version;
    };
    // Zero units between the key and the version are skipped, and the version ends at the next
    // zero unit or at the end of the file. Any other character in it gives no version instead of a
    // shortened one.
    const Case cases[] = {
        {"two zero units first",
         "MZ" + key + std::string(4, '\0') + utf16("1.30.164289") + std::string(2, '\0') + "junk",
         "1.30.164289"},
        {"the last of two keys",
         key + std::string(2, '\0') + utf16("1.1.1") + key + std::string(2, '\0') + utf16("1.2.3"),
         "1.2.3"},
        {"four parts are normalised", key + utf16("1.26.0.159040"), "1.26.0"},
        {"a space", key + utf16("1.30 .1"), std::nullopt},
        {"a letter", key + utf16("1.30a"), std::nullopt},
        {"nothing after the key", key, std::nullopt},
        {"no key", "MZ no version here", std::nullopt},
    };
    for (const auto& c : cases) {
        write_exe(t / c.name, c.bytes);
        EXPECT_EQ(read_exe_product_version(t / c.name), c.version) << c.name;
    }
    EXPECT_EQ(read_exe_product_version(t / "missing"), std::nullopt);

    // Only the last 4 MiB are read: a key before them is not found.
    write_exe(t / "big", key + utf16("9.9.9") + std::string(4 * 1024 * 1024, 'x'));
    EXPECT_EQ(read_exe_product_version(t / "big"), std::nullopt);
    write_exe(t / "big2", std::string(4 * 1024 * 1024, 'x') + key + utf16("1.2.3"));
    EXPECT_EQ(read_exe_product_version(t / "big2"), "1.2.3");
}

TEST(DayzInstall, VersionsCompareAsThreeNumbers) {
    using K = VersionCheck::Kind;
    struct Case {
        std::optional<std::string> server, installed;
        VersionCheck check;
    };
    // Numbers are compared from the left: 1.31.0 is newer than 1.30.164289 because 31 beats 30,
    // whatever follows. A fourth part is ignored. A side that is missing, too short, not numeric
    // or too large for 64 bits gives the default check, with no side called older.
    const Case cases[] = {
        {"1.30.164289", "1.30.164078", {K::DayzOlder, "1.30.164289", "1.30.164078"}},
        {"1.30.164289", "1.31.0", {K::ServerOlder, "1.30.164289", "1.31.0"}},
        {"1.30.164289.5", "1.30.164289", {K::Same, "", ""}},
        {"+1.30.5", " 1.30.5 ", {K::Same, "", ""}},
        {"1.30", "1.30.164289", {}},
        {"1.30.x", "1.30.1", {}},
        {"1.30.99999999999999999999", "1.30.1", {}},
        {std::nullopt, "1.30.1", {}},
        {"1.30.1", std::nullopt, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(compare_versions(c.server, c.installed), c.check)
            << c.server.value_or("-") << " / " << c.installed.value_or("-");
    // Normalising accepts fewer than three parts, though comparing does not.
    EXPECT_EQ(normalise_version(" 7 "), "7");
    EXPECT_EQ(parse_version("1.2.3"), (std::array<std::uint64_t, 3>{1, 2, 3}));
    EXPECT_EQ(parse_version("1..3"), std::nullopt);
}
