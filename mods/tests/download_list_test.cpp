/*
 * Checks two decisions the mods code makes from plain data: which mods of a checked list go to the
 * downloader, and whether the keys a server accepts cover a mod's PBOs. Each test feeds small
 * literal inputs and compares whole results, so the order and the repeats in a list are pinned
 * too.
 */
#include "mods/src/download_list.hpp"

#include <gtest/gtest.h>

using namespace tarnik::mods;

namespace {

ModState state(ModStateKind kind, std::uint64_t id) {
    ModState s;
    s.kind = kind;
    s.workshop_id = id;
    return s;
}

} // namespace

TEST(DownloadList, TakesMissingAndOutOfDateModsInOrder) {
    using K = ModStateKind;
    EXPECT_EQ(ids_to_download(std::nullopt), std::vector<std::uint64_t>{});
    EXPECT_EQ(ids_to_download(std::vector<ModState>{}), std::vector<std::uint64_t>{});
    const std::vector<ModState> states{state(K::Missing, 1),     state(K::Ready, 2),
                                       state(K::OutOfDate, 3),   state(K::Queued, 4),
                                       state(K::Downloading, 5), state(K::Mismatch, 6),
                                       state(K::NotChecked, 7),  state(K::Missing, 1)};
    // Mod 1 is listed twice and comes out twice: repeats are kept, and a mismatched mod isn't
    // downloaded.
    EXPECT_EQ(ids_to_download(states), (std::vector<std::uint64_t>{1, 3, 1}));
    // Pinned as numbers, so reordering the enum fails here.
    EXPECT_EQ(static_cast<int>(K::Downloading), 6);
    EXPECT_EQ(static_cast<int>(K::Mismatch), 3);
}

TEST(ServerKeys, TheBaseGamesKeySignsNothing) {
    const std::vector<tarnik::db::ModPbo> signed_mod{{"a.pbo", {"modder_key"}},
                                                     {"b.pbo", {"A3", "modder_key"}}};
    struct Case {
        std::vector<std::string> server_keys;
        std::vector<tarnik::db::ModPbo> pbos;
        bool accepted;
    };
    // A mod needs at least one PBO, and each PBO needs an accepted key other than a3. Names
    // compare without regard to case.
    const std::vector<Case> cases{
        {{"A3"}, signed_mod, false},
        {{"a3", "Modder_Key"}, signed_mod, true},
        {{"a3", "other"}, signed_mod, false},
        {{"modder_key"}, {{"a.pbo", {"modder_key"}}, {"c.pbo", {}}}, false},
        {{"modder_key"}, {}, false},
        {{}, signed_mod, false},
        {{"a3"}, {{"a.pbo", {"a3"}}}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(keys_sign_mod(c.pbos, c.server_keys), c.accepted)
            << c.server_keys.size() << " keys, " << c.pbos.size() << " PBOs";
    // Whole names are compared: "a33" stays although it begins with "a3".
    EXPECT_EQ(server_key_names({"a3", "A3", "x", "a33"}), (std::vector<std::string>{"x", "a33"}));
}
