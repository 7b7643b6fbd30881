// Offline profile files: what is written, what is read back (also from the
// previous version's files), and what a file from elsewhere may not bring.

#include "app/src/offline/profile_file.hpp"
#include "db/src/servers_text.hpp"
#include "db/tests/support.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>

namespace tarnik::app::offline {
namespace {

using json = nlohmann::json;
using db::OfflineProfile;
using db::OfflineProfileMod;
using db::ProfileKind;

// An empty path is what makes shape() print the id, so a mod built here shows as a number, such as
// "100".
OfflineProfileMod workshop(std::int64_t id) {
    return OfflineProfileMod{id, std::nullopt, std::nullopt};
}

// Id 0 stands beside the path because a folder has no Workshop id; the writer puts that 0 in the
// file as it is.
OfflineProfileMod local(std::string path, std::optional<std::string> name = std::nullopt) {
    return OfflineProfileMod{0, std::move(path), std::move(name)};
}

// A parent id is only passed for a variant. The remaining members keep their defaults, so a test
// that needs a branch or launch arguments sets them on the result.
OfflineProfile profile(std::int64_t id, std::string name, ProfileKind kind,
                       std::vector<OfflineProfileMod> mods,
                       std::optional<std::int64_t> parent = std::nullopt) {
    OfflineProfile p;
    p.id = id;
    p.name = std::move(name);
    p.kind = kind;
    p.mods = std::move(mods);
    p.parent_template_id = parent;
    return p;
}

// The names and kinds of read profiles, with their mods as "id" or "path".
std::vector<std::string> shape(const std::vector<OfflineProfile>& profiles) {
    // The kind is printed as its number, as the expectations below have it: 0 plain, 1 modpack, 2
    // variant. A path wins over an id, and each mod adds a space first, so a mod with an empty
    // path still leaves a trailing space.
    std::vector<std::string> out;
    for (const auto& p : profiles) {
        std::string line = p.name + ":" + std::to_string(static_cast<int>(p.kind));
        for (const auto& m : p.mods)
            line += " " + (m.local_path ? *m.local_path : std::to_string(m.workshop_id));
        out.push_back(line);
    }
    return out;
}

// The whole text is compared, so a change of indentation, member order or null handling fails
// here.
TEST(ProfileFileWrite, IndentedWithMembersInByteOrder) {
    // One mod of each sort shows both forms of an entry: the members that don't apply are written
    // as null, or as id 0, rather than left out. sortOrder is the mod's place in the list, here 0
    // and 1.
    auto solo = profile(5, "Solo", ProfileKind::Plain, {workshop(100), local("/m/@L", "L")});
    solo.branch = 1;
    solo.extra_args = "-doLogs";
    const auto file = build_offline_profile_file(solo, {solo}, true);
    EXPECT_EQ(file.file_name, "Solo.tnk");
    EXPECT_EQ(file.text, R"({
  "data": {
    "branch": "Experimental",
    "extraArgs": "-doLogs",
    "isDiagnostics": false,
    "mode": "fixed",
    "mods": [
      {
        "isBase": false,
        "localModDisplayName": null,
        "localModPath": null,
        "sortOrder": 0,
        "workshopId": 100
      },
      {
        "isBase": false,
        "localModDisplayName": "L",
        "localModPath": "/m/@L",
        "sortOrder": 1,
        "workshopId": 0
      }
    ],
    "name": "Solo"
  },
  "type": "Offline",
  "version": "1.0"
})");
    // Each character that can't stand in a file name becomes one underscore rather than being
    // dropped: the seven in the second name give seven underscores.
    EXPECT_EQ(offline_profile_file_name("a/b:c"), "a_b_c.tnk");
    EXPECT_EQ(offline_profile_file_name(R"(\*?"<>|)"), "_______.tnk");
}

// The last argument of build_offline_profile_file chooses the form: true nests the variant under
// its modpack, false folds both into one plain profile. Reading the text back checks that either
// form keeps its mods in order.
TEST(ProfileFileWrite, AVariantTravelsWithOrWithoutItsModpack) {
    const auto pack = profile(1, "Pack", ProfileKind::Modpack, {workshop(100), workshop(101)});
    // Parent id 1 is the link to the modpack, which the writer has to find among the stored
    // profiles it is given.
    const auto variant = profile(2, "Pack+X", ProfileKind::Variant, {workshop(200)}, 1);
    const std::vector<OfflineProfile> stored = {pack, variant};

    // The file is named after the variant that was shared, but its data is the modpack's, with the
    // variant as the one child. isBase is true on the modpack's mods and false on the variant's
    // own.
    const auto with = build_offline_profile_file(variant, stored, true);
    EXPECT_EQ(with.file_name, "Pack+X.tnk");
    const auto data = nlohmann::json::parse(with.text)["data"];
    EXPECT_EQ(data["mode"], "template");
    EXPECT_EQ(data["name"], "Pack");
    EXPECT_EQ(data["mods"][0]["isBase"], true);
    EXPECT_EQ(data["children"].size(), 1u);
    EXPECT_EQ(data["children"][0]["mods"][0]["isBase"], false);
    auto read = parse_offline_profile_file(with.text);
    ASSERT_TRUE(read) << read.error();
    EXPECT_EQ(shape(*read), (std::vector<std::string>{"Pack:1 100 101", "Pack+X:2 200"}));

    // The modpack's mods come first, then the variant's: 100, 101, 200. So index 2 is the
    // variant's own mod, and the fixed mode reads back as kind 0 with no parent needed.
    const auto alone = build_offline_profile_file(variant, stored, false);
    const auto alone_data = nlohmann::json::parse(alone.text)["data"];
    EXPECT_EQ(alone_data["mode"], "fixed");
    EXPECT_EQ(alone_data["mods"][2]["sortOrder"], 2);
    read = parse_offline_profile_file(alone.text);
    ASSERT_TRUE(read);
    EXPECT_EQ(shape(*read), (std::vector<std::string>{"Pack+X:0 100 101 200"}));

    // A modpack goes without its variants; a variant whose modpack is gone, alone.
    EXPECT_FALSE(
        nlohmann::json::parse(build_offline_profile_file(pack, stored, true).text)["data"].contains(
            "children"));
    // The modpack is asked for but isn't among the stored profiles, so only the variant's own mod
    // 200 is written, as a plain profile.
    read = parse_offline_profile_file(build_offline_profile_file(variant, {variant}, true).text);
    EXPECT_EQ(shape(*read), (std::vector<std::string>{"Pack+X:0 200"}));
}

TEST(ProfileFileRead, ReadsLenientlyByTheTable) {
    struct Case {
        const char* what;
        std::string text;
        std::vector<std::string> profiles;
    };
    // Some rows turn on small details. A "mode" of the wrong type counts as present, so "Mode"
    // isn't tried and the kind stays 0. A child without a name is accepted and shows as ":2". Mods
    // 3 and 4 share sortOrder 2 and keep their file order after 1 and 2. In "A:0 " the trailing
    // space is one mod kept with an empty path; the other four entries are dropped.
    const Case cases[] = {
        {"no kind at all", R"({"data":{"name":"A"}})", {"A:0"}},
        {"kind in capitals", R"({"type":"OFFLINE","data":{"name":"A"}})", {"A:0"}},
        {"the previous version's names",
         R"({"fileType":"Offline","data":{"Name":"Old","Mode":"Template","Children":[{"Name":"V"}],
             "mods":[{"WorkshopId":7,"SortOrder":1},{"LocalModPath":"/m","SortOrder":0}]}})",
         {"Old:1 /m 7", "V:2"}},
        {"a wrong type hides the second name",
         R"({"data":{"name":"A","mode":5,"Mode":"template"}})",
         {"A:0"}},
        {"children of a fixed profile",
         R"({"data":{"name":"A","mode":"fixed","children":[{},{"name":"B"}]}})",
         {"A:0", ":2", "B:2"}},
        {"Mods is not mods", R"({"data":{"name":"A","Mods":[{"workshopId":1}]}})", {"A:0"}},
        {"by sortOrder, ties in file order",
         R"({"data":{"name":"A","mods":[{"workshopId":3,"sortOrder":2},{"workshopId":1,"sortOrder":0},
             {"workshopId":4,"sortOrder":2},{"workshopId":2,"sortOrder":1}]}})",
         {"A:0 1 2 3 4"}},
        {"entries that name nothing",
         R"({"data":{"name":"A","mods":[{"workshopId":0},{"workshopId":-5},{"workshopId":"9"},
             {"localModPath":""},3]}})",
         {"A:0 "}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto read = parse_offline_profile_file(c.text);
        // A refused row ends the test here, since there would be no profiles to compare.
        ASSERT_TRUE(read) << read.error();
        EXPECT_EQ(shape(*read), c.profiles);
    }
}

TEST(ProfileFileRead, RefusesWithTheReason) {
    // The file's object and "data" are two levels and the 62 arrays make 64, the deepest that is
    // read. The table below uses 63 arrays for level 65.
    std::string deep =
        R"({"data":{"name":"A","x":)" + std::string(62, '[') + std::string(62, ']') + "}}";
    ASSERT_TRUE(parse_offline_profile_file(deep)) << "64 levels are read";
    // One mod more than the 1000 allowed, with ids 1 to 1001 all different, so the count doesn't
    // depend on how repeated ids are treated.
    std::string mods;
    for (int i = 1; i <= 1001; ++i)
        mods += (i > 1 ? "," : "") + std::string(R"({"workshopId":)") + std::to_string(i) + "}";
    // An empty child is acceptable by itself, so these 101 can only be refused for their number.
    std::string children;
    for (int i = 0; i < 101; ++i)
        children += (i > 0 ? ",{}" : "{}");

    struct Case {
        const char* what;
        std::string text;
        std::string error;
    };
    // The messages are compared word for word. "[1]" names no type, which leaves the two spaces in
    // "a  file". The line break sits in a child's mod, so children's folders are checked too. A
    // folder of 1,103 bytes is refused rather than cut, as a shortened path would name another
    // folder. The last text is blanks, which aren't JSON either, so its message shows that the
    // size is checked before the parse.
    const Case cases[] = {
        {"not JSON", "{\"data\":", "not a .tnk file"},
        {"text after it", R"({"data":{"name":"A"}} x)", "not a .tnk file"},
        {"nested 65 deep",
         R"({"data":{"name":"A","x":)" + std::string(63, '[') + std::string(63, ']') + "}}",
         "not a .tnk file"},
        {"a server file", R"({"type":"Server","version":"3","data":{}})",
         "a Server file, not an offline profile"},
        {"a channel", R"({"token":"x"})", "a Channel file, not an offline profile"},
        {"an array", "[1]", "a  file, not an offline profile"},
        {"no data", R"({"type":"Offline"})", "the file has no profile"},
        {"a blank name", R"({"data":{"name":"   "}})", "the profile has no name"},
        {"data of another type", R"({"data":[]})", "the profile has no name"},
        {"1,001 mods", R"({"data":{"name":"A","mods":[)" + mods + "]}}",
         "a profile in the file has more than 1000 mods"},
        {"101 children", R"({"data":{"name":"A","children":[)" + children + "]}}",
         "the file has more than 100 variants"},
        {"a folder with ;", R"({"data":{"name":"A","mods":[{"localModPath":"/m/@A;@B"}]}})",
         "a local mod folder in the file holds \";\" or a control character"},
        {"a folder with a line break",
         R"({"data":{"name":"A","children":[{"mods":[{"localModPath":"/m/\n-connect=x"}]}]}})",
         "a local mod folder in the file holds \";\" or a control character"},
        {"a folder too long to keep",
         R"({"data":{"name":"A","mods":[{"localModPath":"/m/)" + std::string(1100, 'f') +
             R"("}]}})",
         "a local mod folder in the file is longer than 1024 bytes"},
        {"over 5 MiB", std::string(5 * 1024 * 1024 + 1, ' '), "the file is larger than 5 MiB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto read = parse_offline_profile_file(c.text);
        ASSERT_FALSE(read);
        EXPECT_EQ(read.error(), c.error);
    }
}

// Within the file's 5 MiB, a text of megabytes is cut as the store cuts a
// text from outside, between characters: a 4.9 MiB name froze the window.
TEST(ProfileFileRead, TextsAreCutAsTheStoreCutsThem) {
    // Three of them fill most of the 5 MiB.
    const std::string huge = "\xC3\xA9" + std::string(1'600'000, 'n');
    // The bound counts bytes, not characters: the leading letter takes two in UTF-8, which leaves
    // the bound less two for the rest.
    const std::string kept = "\xC3\xA9" + std::string(db::max_outside_text_bytes - 2, 'n');
    for (const char* member : {"name", "extraArgs"}) {
        SCOPED_TRACE(member);
        // The short name is for the extraArgs round, since a profile without a name is refused;
        // the name round overwrites it.
        json file = {{"data", {{"name", "Plain"}}}};
        file["data"][member] = huge;
        // json::array keeps the outer list an array, and the inner pair becomes an object, so this
        // is one child holding only the long member. In the extraArgs round it has no name, which
        // a child may lack.
        file["data"]["children"] = json::array({{{member, huge}}});
        file["data"]["mods"] =
            json::array({{{"localModPath", "/m/@A"}, {"localModDisplayName", huge}}});
        auto read = parse_offline_profile_file(file.dump());
        ASSERT_TRUE(read) << read.error();
        ASSERT_EQ(read->size(), 2u);
        // The comparison goes through std::string because member is a pointer, and == on two of
        // those would compare addresses.
        const auto& text = std::string(member) == "name" ? (*read)[0].name : (*read)[0].extra_args;
        EXPECT_EQ(text, kept);
        EXPECT_EQ(std::string(member) == "name" ? (*read)[1].name : (*read)[1].extra_args, kept);
        // The mod's display name is cut in both rounds, while its short path comes through
        // unchanged.
        EXPECT_EQ((*read)[0].mods.at(0).local_display_name, kept);
        EXPECT_EQ((*read)[0].mods.at(0).local_path, "/m/@A");
    }
    // A name of blanks past the cut still has one.
    auto spaced = parse_offline_profile_file(
        json({{"data", {{"name", std::string(2000, ' ') + "A"}}}}).dump());
    // The check for a blank name sees all 2,001 bytes, with the letter at the end. The cut comes
    // after it and keeps only blanks, so a name that was accepted can still look empty.
    ASSERT_TRUE(spaced) << spaced.error();
    EXPECT_EQ((*spaced)[0].name.size(), db::max_outside_text_bytes);
}

TEST(ProfileFileRead, LaunchValuesAreListedForConfirmation) {
    auto read = parse_offline_profile_file(
        R"({"data":{"name":"A","extraArgs":"-doLogs -Password=x","mods":[{"localModPath":"/m/\"q\""}],
            "children":[{"name":"B","extraArgs":" "}]}})");
    ASSERT_TRUE(read);
    // Each entry starts with the name of the profile it came from, and a profile's arguments come
    // before its mod folders. Only "-Password=x" is picked out of the first text, which is still
    // listed whole. The blank arguments of B give no entry.
    EXPECT_EQ(
        profile_launch_values(*read),
        (std::vector<ProfileLaunchValue>{{"A", false, "-doLogs -Password=x", {"-Password=x"}, true},
                                         {"A", true, "/m/\"q\"", {}, true}}));
}

TEST(ProfileFileDisk, ReadAndWrittenWithTheGuardsOfAnyChosenFile) {
    db::test::TempDir dir;
    const auto file = dir / "Solo.tnk";
    // The target already exists, so the write has to replace a file. The temporary stream closes
    // at the end of this statement, before the write begins.
    std::ofstream(file) << "old contents that are longer than the new ones";
    const auto solo = profile(1, "Solo", ProfileKind::Plain, {workshop(9)});
    ASSERT_TRUE(write_offline_profile_file(file, build_offline_profile_file(solo, {}, false).text));
    auto read = read_offline_profile_file(file);
    ASSERT_TRUE(read) << read.error();
    EXPECT_EQ(shape(*read), std::vector<std::string>{"Solo:0 9"});
    // The count must come before the files made below: at this point Solo.tnk is the only entry
    // the folder should hold.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1)
        << "no temporary file stays";

    // The byte E9 followed by a quote isn't valid UTF-8, so the file is refused as text, with a
    // message of its own rather than the one for bad JSON.
    std::ofstream(dir / "latin1.tnk") << "{\"data\":{\"name\":\"Caf\xE9\"}}";
    EXPECT_EQ(read_offline_profile_file(dir / "latin1.tnk").error(), "not a text file");
    // The link leads to the file that was just read without trouble, so the refusal is for the
    // link itself and not for its contents.
    std::filesystem::create_symlink(file, dir / "link.tnk");
    EXPECT_EQ(read_offline_profile_file(dir / "link.tnk").error(), "the file is a link");
    // The folder "missing" doesn't exist, and the write reports failure instead of creating it.
    EXPECT_FALSE(write_offline_profile_file(dir / "missing" / "x.tnk", "{}"));
}

} // namespace
} // namespace tarnik::app::offline
