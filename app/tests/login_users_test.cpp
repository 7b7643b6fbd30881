/*
 * Feeds read_login_users a hand-built VDF block of seven entries and checks that two come back, in
 * the block's order, with their fields converted.
 */
#include "app/src/login_users.hpp"

#include <gtest/gtest.h>

using namespace tarnik::app;
using tarnik::mods::VdfValue;

namespace {
VdfValue text(std::string t) {
    return VdfValue{std::move(t)};
}
VdfValue block(VdfValue::Block b) {
    return VdfValue{std::move(b)};
}
} // namespace

TEST(LoginUsers, ReadsTheAccountsThatCanBeRead) {
    // Left out are an empty or missing AccountName and keys that don't fit an unsigned 64-bit
    // number, such as 18446744073709551616, one past the largest.
    VdfValue::Block users{
        {"76561198000000001", block({{"accountname", text("first")},
                                     {"PersonaName", text("First One")},
                                     {"mostrecent", text("1")},
                                     {"Timestamp", text("-1700000000")}})},
        {"76561198000000002", block({{"AccountName", text("")}})},
        {"76561198000000003", block({{"PersonaName", text("no account")}})},
        {"-5", block({{"AccountName", text("minus")}})},
        {"12ab", block({{"AccountName", text("letters")}})},
        {"18446744073709551616", block({{"AccountName", text("too big")}})},
        {"+18446744073709551615", block({{"AccountName", block({})},
                                         {"AccountName", text("second")},
                                         {"MostRecent", text("01")},
                                         {"Timestamp", text("9223372036854775808")}})},
    };
    auto list = read_login_users(users);
    ASSERT_EQ(list.size(), 2u);
    // Field names match in lower case too, and a negative time is kept.
    EXPECT_EQ(list[0], (LoginUser{76561198000000001ull, "first", "First One", true, -1700000000}));
    // A leading plus is accepted, "01" doesn't count as "1", and 9223372036854775808, one past the
    // signed 64-bit maximum, becomes 0.
    EXPECT_EQ(list[1], (LoginUser{18446744073709551615ull, "second", "second", false, 0}))
        << "the first text value counts; a missing persona name is the account name";
}
