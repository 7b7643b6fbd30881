#include "a2s/src/keywords.hpp"

#include <gtest/gtest.h>

using namespace tarnik::a2s;

TEST(Keywords, ReadsTheFlagsAndValuesOfADayzServer) {
    const std::string text = "battleye, no3rd,external,privHive,shard,lqs0,etm4.000000,"
                             "entm2.000000,mod,isDLC,14:27";
    const auto k = parse_dayz_keywords(text);
    EXPECT_EQ(k.text, text);
    EXPECT_TRUE(k.battleye && k.no3rd && k.external && k.priv_hive && k.modded);
    EXPECT_FALSE(k.allowed_file_patching);
    EXPECT_EQ(k.shard, "shard");
    EXPECT_EQ(k.lqs, 0u);
    EXPECT_EQ(k.etm, 4.0f);
    EXPECT_EQ(k.entm, 2.0f);
    EXPECT_FALSE(k.is_dlc) << "a bare word sets nothing";
    EXPECT_EQ(k.time, (std::pair<std::uint8_t, std::uint8_t>{14, 27}));
}

TEST(Keywords, KeepsTheLastValidValueOfEachField) {
    struct Case {
        const char* text;
        std::optional<std::pair<std::uint8_t, std::uint8_t>> time;
        std::optional<float> etm;
        std::optional<std::uint32_t> lqs;
    } cases[] = {
        {"24:00,7:5", std::pair<std::uint8_t, std::uint8_t>{7, 5}, {}, {}},
        {"7:5,12:60,+3:+4", std::pair<std::uint8_t, std::uint8_t>{3, 4}, {}, {}},
        {"1:256, 1:-1, :5", {}, {}, {}},
        {"etm4,etminf,etmnan,etm1e39", {}, 4.0f, {}},
        {"etm-0.5,etm.25", {}, 0.25f, {}},
        {"lqs99999999999", {}, {}, {}},
        {"lqs+7,lqs4294967295,lqs-1,lqs", {}, {}, 4294967295u},
        {"\xC2\xA0"
         "etm2\xE3\x80\x80,,  ,",
         {},
         2.0f,
         {}},
    };
    for (const auto& c : cases) {
        const auto k = parse_dayz_keywords(c.text);
        EXPECT_EQ(k.time, c.time) << c.text;
        EXPECT_EQ(k.etm, c.etm) << c.text;
        EXPECT_EQ(k.lqs, c.lqs) << c.text;
    }
    EXPECT_EQ(parse_dayz_keywords("entm0.1e-60").entm, 0.0f) << "too small to tell is zero";
    EXPECT_EQ(parse_dayz_keywords("isDLC3,shard042,shardfoo").is_dlc, 3u);
    EXPECT_EQ(parse_dayz_keywords("shard042,shardfoo").shard, "shardfoo");
    EXPECT_FALSE(parse_dayz_keywords("Battleye,mods, mod x").battleye);
}
