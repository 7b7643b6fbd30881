// Reading the directory's answers leniently, writing a listing draft, and
// the reboot schedule.

#include "discover/src/json_members.hpp"
#include "discover/src/reboot.hpp"
#include "discover/src/records.hpp"
#include "rt/tests/support/harness.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <limits>

namespace tarnik::discover {
namespace {

using Opt64 = std::optional<std::int64_t>;
using OptU64 = std::optional<std::uint64_t>;

// Feeds JSON texts to the directory's readers and checks what they keep, what they drop and when a
// whole answer fails; then checks the reverse way, a draft written as JSON, and the reboot
// schedule. The tests climb from single values and member lookup to whole listings, the small
// answers, and then the bounds and gzip. Many listing tests go through export_of, which alters one
// good entry and reads it as an export, so an empty result means that the entry was dropped. The
// tests of bounds and hostile input also capture the log, since a listing left out alone shows
// there and not as an error.
TEST(DirectoryReaders, EachReaderTakesWhatItAcceptsAndNothingElse) {
    // One JSON value and what read_text, read_integer, read_flag and read_id make of it; {} means
    // that the reader finds none.
    struct Case {
        const char* value;
        std::string text;
        Opt64 integer;
        bool flag;
        OptU64 id;
    };
    // The close calls: 1.5 is a text but no integer. 0 is an integer but no id. A number in a text
    // is trimmed, so " 1 " is a true flag, but a word is not, so " true" is false while "TRUE" is
    // true. 9223372036854775808 is one past the signed 64-bit range: no integer, yet still an id.
    // 18446744073709551616 is past the unsigned range too and stays a text only.
    const Case cases[] = {
        {R"("  abc ")", "abc", {}, false, {}},
        {"12", "12", 12, false, 12},
        {"1", "1", 1, true, 1},
        {"1.5", "1.5", {}, false, {}},
        {"-5", "-5", -5, false, {}},
        {"0", "0", 0, false, {}},
        {R"(" 42 ")", "42", 42, false, 42},
        {R"("+7")", "+7", 7, false, 7},
        {R"("-5")", "-5", -5, false, {}},
        {R"("12a")", "12a", {}, false, {}},
        {R"("-")", "-", {}, false, {}},
        {R"("TRUE")", "TRUE", {}, true, {}},
        {R"(" true")", "true", {}, false, {}},
        {R"(" 1 ")", "1", 1, true, 1},
        {R"("yes")", "yes", {}, false, {}},
        {"2", "2", 2, false, 2},
        {"true", "", {}, true, {}},
        {"false", "", {}, false, {}},
        {"9223372036854775807", "9223372036854775807", std::numeric_limits<std::int64_t>::max(),
         false, 9223372036854775807u},
        {"9223372036854775808", "9223372036854775808", {}, false, 9223372036854775808u},
        {R"("18446744073709551615")",
         "18446744073709551615",
         {},
         false,
         std::numeric_limits<std::uint64_t>::max()},
        {R"("18446744073709551616")", "18446744073709551616", {}, false, {}},
        {"[1]", "", {}, false, {}},
        {"{}", "", {}, false, {}},
    };
    for (const auto& c : cases) {
        const auto v = json::parse(c.value);
        EXPECT_EQ(read_text(&v), c.text) << c.value;
        EXPECT_EQ(read_integer(&v), c.integer) << c.value;
        EXPECT_EQ(read_flag(&v), c.flag) << c.value;
        EXPECT_EQ(read_id(&v), c.id) << c.value;
    }
    // member() gives a null pointer when it finds nothing, so the readers must take one and give
    // their fallback.
    EXPECT_EQ(read_text(nullptr), "");
    EXPECT_FALSE(read_integer(nullptr));
}

TEST(DirectoryReaders, MembersAreFoundExactlyFirstThenIgnoringCase) {
    // The parsed object keeps its keys sorted by byte, capitals first: ID, Id, Map, NAME, name.
    // The lookups below that ignore case depend on this order, not on the order in the text.
    const auto o = json::parse(R"({"Id": 1, "ID": 2, "name": null, "NAME": "x", "Map": 3})");
    EXPECT_EQ(read_integer(member(o, "ID")), 2);
    EXPECT_EQ(read_integer(member(o, "id")), 2) << "the first of ID and Id by key";
    // The exact key wins even though its value is null. The lookup must not go on to "NAME", or a
    // member the directory cleared would take its value from another one.
    EXPECT_EQ(member(o, "name"), nullptr) << "a found null ends the lookup";
    // No key is exactly "Name", so the first match by key order counts: NAME, ahead of the null
    // "name".
    EXPECT_EQ(read_text(member(o, "Name")), "x");
    EXPECT_EQ(read_integer(member(o, "map")), 3);
    EXPECT_EQ(member(json::parse("[1]"), "id"), nullptr);
}

// An export of one listing: the base entry with the case's members merged
// over it (a null member takes the base's away).
std::vector<DiscoverListing> export_of(const std::string& patch) {
    // Holds just the three members a listing needs: address, port and id. Leaving any of them out
    // drops the entry.
    auto entry = json::parse(R"({"server_ip": "host.example", "server_port": 2302, "id": 9})");
    // In a JSON merge patch null means removal. A patch can therefore take a member away but can't
    // give a listing a member whose value is null.
    entry.merge_patch(json::parse(patch));
    const json body = {{"servers", json::array({entry})}};
    auto r = read_export_full(body.dump());
    EXPECT_TRUE(r) << r.error().display();
    // A refused answer also comes back as an empty list, but the check above has then already
    // failed the test, so it can't pass for a dropped entry.
    return r ? *r : std::vector<DiscoverListing>{};
}

TEST(DirectoryListings, EntriesWithoutWhatTheyNeedAreDropped) {
    // Each patch spoils one required member. The address must be non-empty after trimming and hold
    // no space, control character or no-break space inside. The port must be a whole number from 1
    // to 65535, so "2302a" and 2302.5 are refused instead of being cut to 2302. The id must read
    // as an integer.
    for (const char* patch : {
             R"({"server_ip": null})",
             R"({"server_ip": "  "})",
             R"({"server_ip": "host example"})",
             R"({"server_ip": "host\u0007.example"})",
             R"({"server_ip": "host\u00a0example"})",
             R"({"server_port": 0})",
             R"({"server_port": 70000})",
             R"({"server_port": -5})",
             R"({"server_port": "2302a"})",
             R"({"server_port": 2302.5})",
             R"({"id": null})",
             R"({"id": "nine"})",
         })
        EXPECT_TRUE(export_of(patch).empty()) << patch;
    // Spaces around a value are no fault: both the port text and the address are trimmed before
    // they are judged.
    const auto spaced = export_of(R"({"server_port": " 2302 ", "server_ip": " host.example "})");
    ASSERT_EQ(spaced.size(), 1u);
    EXPECT_EQ(spaced[0].game_port, 2302);
    EXPECT_EQ(spaced[0].address, "host.example");

    // Its neighbours stay, in order.
    auto r = read_export_full(R"({"servers": [
        {"server_ip": "a", "server_port": 1, "id": 1}, {"server_ip": "b", "server_port": 0, "id": 2},
        "not an entry", {"server_ip": "c", "server_port": 3, "id": 3}]})");
    ASSERT_TRUE(r) << r.error().display();
    // Port 0 drops the second entry and the bare text is no entry at all; neither fails the answer
    // nor moves the others.
    ASSERT_EQ(r->size(), 2u);
    EXPECT_EQ((*r)[0].id, 1);
    EXPECT_EQ((*r)[1].id, 3);
}

TEST(DirectoryListings, MembersFallBackOneByOne) {
    // A patch and a predicate on the one listing it must give.
    struct Case {
        const char* patch;
        std::function<bool(const DiscoverListing&)> holds;
    };
    // None of these patches touches a required member, so each must give a listing. The reboot
    // time comes in milliseconds and becomes a minute of the day, rounded down and wrapped:
    // 3600000 is 60, -60000 is 1439, -1 also rounds down to minute -1 and so to 1439, and 86460000
    // is minute 1441, which wraps to 1. A reboot interval of zero or less counts as none.
    const Case cases[] = {
        {R"({})",
         [](const auto& l) {
             // What a listing with nothing but its required members holds: the language falls back
             // to English and the mode to 1, the rest to empty or none.
             return l.language == "English" && !l.query_port && l.mode == 1 && !l.mine &&
                    l.owners.empty() && l.dlc_flags == 0 && !l.passworded && !l.reboot_utc_min;
         }},
        {R"({"language": ""})", [](const auto& l) { return l.language == "English"; }},
        {R"({"language": "Deutsch"})", [](const auto& l) { return l.language == "Deutsch"; }},
        {R"({"country_code": "de-at"})", [](const auto& l) { return l.country == "DE-AT"; }},
        {R"({"query_port": 0})", [](const auto& l) { return !l.query_port; }},
        {R"({"query_port": "2303"})", [](const auto& l) { return l.query_port == 2303; }},
        {R"({"dlcFlags": -3})", [](const auto& l) { return l.dlc_flags == 0; }},
        {R"({"DLCFLAGS": 4})", [](const auto& l) { return l.dlc_flags == 4; }},
        {R"({"consecutive_offline_days": -2})", [](const auto& l) { return l.offline_days == 0; }},
        {R"({"reboot_time_utc": 3600000})", [](const auto& l) { return l.reboot_utc_min == 60; }},
        {R"({"reboot_time_utc": -60000})", [](const auto& l) { return l.reboot_utc_min == 1439; }},
        {R"({"reboot_time_utc": -1})", [](const auto& l) { return l.reboot_utc_min == 1439; }},
        {R"({"reboot_time_utc": 86460000})", [](const auto& l) { return l.reboot_utc_min == 1; }},
        {R"({"reboot_interval_minutes": 0})", [](const auto& l) { return !l.reboot_every_min; }},
        {R"({"reboot_interval_minutes": -30})", [](const auto& l) { return !l.reboot_every_min; }},
        {R"({"reboot_interval_minutes": 240})",
         [](const auto& l) { return l.reboot_every_min == 240; }},
        {R"({"owner_steam_id": 5, "added_by_steam_id": "5"})",
         [](const auto& l) {
             // The same id as a number and as a text is one person, listed once as owner and also
             // kept as the one who added the listing.
             return l.owners == std::vector<DiscoverListingOwner>{{5, ""}} && l.added_by == 5u;
         }},
        {R"({"owner_steam_id": 0, "added_by_steam_id": 0})",
         [](const auto& l) { return l.owners.empty() && !l.added_by; }},
        {R"({"owner_steam_id": 6, "added_by_steam_id": 5})",
         [](const auto& l) {
             // Two different ids both count as owners, the owner's first and the adder's after it.
             return l.owners == std::vector<DiscoverListingOwner>{{6, ""}, {5, ""}};
         }},
        {R"({"is_editor": "TRUE"})", [](const auto& l) { return l.mine; }},
        {R"({"is_editor": 1})", [](const auto& l) { return l.mine; }},
        {R"({"is_editor": "1"})", [](const auto& l) { return l.mine; }},
        {R"({"is_editor": "yes"})", [](const auto& l) { return !l.mine; }},
        {R"({"is_editor": 2})", [](const auto& l) { return !l.mine; }},
        {R"({"is_editor": " true"})", [](const auto& l) { return !l.mine; }},
        {R"({"friendly_name": 12, "map_name": 1.5})",
         [](const auto& l) { return l.name == "12" && l.map == "1.5"; }},
        {R"({"wipe_date": "1700000000000", "added_date": 5, "updated_date": 6,
             "last_online_at": 7, "server_group": "G", "server_group_id": 3})",
         [](const auto& l) {
             return l.wipe_at == 1700000000000 && l.listed_at == 5 && l.updated_at == 6 &&
                    l.answered_at == 7 && l.group_name == "G" && l.group_id == 3;
         }},
    };
    for (const auto& c : cases) {
        const auto listings = export_of(c.patch);
        // Stops the test before listings[0] is read from an empty vector.
        ASSERT_EQ(listings.size(), 1u) << c.patch;
        EXPECT_TRUE(c.holds(listings[0])) << c.patch;
    }
}

// The export's entries are read one at a time as they are parsed; which
// `servers` member counts is decided as for any other member.
TEST(DirectoryListings, TheServersMemberIsFoundAsEveryMemberIs) {
    // Gives the ids of the listings read, or the single id -1 for a refused answer. An empty
    // vector then means a list that was read and held nothing, as in the last case below.
    const auto ids_of = [](const std::string& body) {
        std::vector<std::int64_t> out;
        auto r = read_export_full(body);
        if (!r)
            return std::vector<std::int64_t>{-1};
        for (const auto& l : *r)
            out.push_back(l.id);
        return out;
    };
    // The two lists differ in their id, 1 or 2, so the result tells which one was taken.
    const std::string a = R"([{"server_ip": "a", "server_port": 1, "id": 1}])";
    const std::string b = R"([{"server_ip": "b", "server_port": 1, "id": 2}])";
    // The exact key beats "SERVERS" although that list arrives first, so entries already read must
    // be given up when a better key follows.
    EXPECT_EQ(ids_of(R"({"SERVERS": )" + a + R"(, "servers": )" + b + "}"),
              (std::vector<std::int64_t>{2}));
    // Neither key is exact. "Servers" sorts before "sERVERS", because a capital S is the smaller
    // byte, and wins although it arrives second.
    EXPECT_EQ(ids_of(R"({"sERVERS": )" + b + R"(, "Servers": )" + a + "}"),
              (std::vector<std::int64_t>{1}))
        << "the first by key";
    EXPECT_EQ(ids_of(R"({"servers": )" + a + R"(, "servers": )" + b + "}"),
              (std::vector<std::int64_t>{2}))
        << "a repeated key: the later one";
    // An exact "servers" that is null settles the lookup: the answer has no list and is refused,
    // and the other spelling doesn't help.
    EXPECT_EQ(ids_of(R"({"servers": null, "Servers": )" + a + "}"),
              (std::vector<std::int64_t>{-1}));
    // A "servers" list further down belongs to another object. Only the answer's own member
    // counts, here an empty list.
    EXPECT_EQ(ids_of(R"({"list": {"servers": )" + a + R"(}, "servers": []})"),
              (std::vector<std::int64_t>{}));
}

TEST(DirectoryListings, TextsAreCutAsTheStoreCutsThem) {
    // Both texts are longer than their bounds. The name gets the store's general bound for outside
    // texts; the About has its own, 64 KiB or 65,536 bytes, so 70,000 are cut to that.
    const std::string long_name(2000, 'n');
    const std::string long_about(70'000, 'a');
    const json patch = {{"friendly_name", long_name},
                        {"about_text", long_about},
                        {"website_url", "  https://x.example  "}};
    const auto listings = export_of(patch.dump());
    ASSERT_EQ(listings.size(), 1u);
    EXPECT_EQ(listings[0].name.size(), db::max_outside_text_bytes);
    EXPECT_EQ(listings[0].about.size(), max_about_bytes);
    // Texts are trimmed as well as cut.
    EXPECT_EQ(listings[0].website, "https://x.example");
}

TEST(DirectoryListings, ModsKeepTheirLoadOrderAndNamedModsWithoutAnId) {
    // Two entries are complete, and " A " is trimmed to "A". "Named" has no id and gets 0. An id
    // of 0 with an empty name, the bare 7 and the -4 without a name hold nothing to know a mod by
    // and are dropped. The order is the order of arrival, 3 before 1, and must not be sorted.
    const auto listings = export_of(R"({"mods": [{"id": 3, "name": "C"}, {"id": 0, "name": ""},
        {"name": "Named"}, {"id": "1", "name": " A "}, 7, {"id": -4}]})");
    ASSERT_EQ(listings.size(), 1u);
    EXPECT_EQ(listings[0].mods,
              (std::vector<DiscoverListingMod>{{3, "C"}, {0, "Named"}, {1, "A"}}));
    // A mods member of the wrong type costs the mods, not the listing: indexing the result needs
    // the listing to be there.
    EXPECT_TRUE(export_of(R"({"mods": "3"})")[0].mods.empty());
}

TEST(DirectoryListings, OwnListingsAreTheUsersWhenTheyOwnOrAddedThem) {
    // One listing for each way to be the user's: owned, with the id as text; added, with the id as
    // a number; and marked by is_editor. The third belongs to somebody else.
    const char* body = R"({"is_admin": "true", "servers": [
        {"server_ip": "a", "server_port": 1, "id": 1, "owner_steam_id": "765"},
        {"server_ip": "b", "server_port": 1, "id": 2, "added_by_steam_id": 765},
        {"server_ip": "c", "server_port": 1, "id": 3, "owner_steam_id": 1},
        {"server_ip": "d", "server_port": 1, "id": 4, "is_editor": true}]})";
    auto own = read_own_listings(body, 765);
    ASSERT_TRUE(own) << own.error().display();
    EXPECT_TRUE(own->is_admin);
    std::vector<bool> mine;
    for (const auto& l : own->listings)
        mine.push_back(l.mine);
    EXPECT_EQ(mine, (std::vector<bool>{true, true, false, true}));
    // The export is read with no user.
    auto all = read_export_full(body);
    // Without a user there is no id to match, so owning or adding no longer makes a listing
    // theirs. The is_editor mark doesn't need one.
    ASSERT_TRUE(all);
    EXPECT_FALSE((*all)[0].mine);
    EXPECT_FALSE((*all)[1].mine);
}

TEST(DirectoryListings, KindsReduceToLettersAndDigits) {
    // The text is compared without case, spaces or punctuation: "pvp-zones" and "PvP Zones" become
    // the same word, and "P v P" becomes "pvp". "zones" and "weekend" are enough alone, while an
    // unknown word or an empty text gives 1.
    const std::pair<const char*, int> cases[] = {
        {"PvE", 1},       {"PvP", 2},       {"pvp", 2},   {"PvEvP", 3},
        {"PvP Zones", 3}, {"pvp-zones", 3}, {"zones", 3}, {"Weekend PvP", 4},
        {"weekend", 4},   {"Hardcore", 1},  {"", 1},      {"P v P", 2},
    };
    for (const auto& [text, kind] : cases)
        EXPECT_EQ(listing_kind(text), kind) << text;
    EXPECT_EQ(listing_kind_text(3), "PvEvP");
    // 0 and 9 lie outside the known kinds, one on each side, and both are written as PvE.
    EXPECT_EQ(listing_kind_text(0), "PvE");
    EXPECT_EQ(listing_kind_text(9), "PvE");
}

TEST(DirectoryAnswers, ExportVersions) {
    // A version is the hash and the timestamp joined by "@". One of them is enough, and the other
    // then reads as empty or 0: "abc@0" and "@5". A timestamp of -1 doesn't count, so with an
    // empty hash there is no version. Valid JSON that is no object also means no version, not a
    // failure.
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"{}", std::nullopt},
        {R"({"hash": "abc"})", "abc@0"},
        {R"({"timestamp": 5})", "@5"},
        {R"({"hash": " abc ", "timestamp": "7"})", "abc@7"},
        {R"({"hash": "", "timestamp": -1})", std::nullopt},
        {"[1, 2]", std::nullopt},
        {"null", std::nullopt},
    };
    for (const auto& [body, version] : cases) {
        auto r = read_export_check(body);
        ASSERT_TRUE(r) << body << ": " << r.error().display();
        EXPECT_EQ(*r, version) << body;
    }
    // Text that isn't JSON is a failed answer, unlike the cases above, and the error keeps the
    // parser's own message.
    auto bad = read_export_check("<html>");
    ASSERT_FALSE(bad);
    EXPECT_EQ(bad.error().kind, DiscoverApiError::Kind::BadAnswer);
    EXPECT_NE(bad.error().text.find("parse error"), std::string::npos) << bad.error().text;
}

TEST(DirectoryAnswers, RequiredMembersFailTheAnswer) {
    // Takes any reader's result, as their types differ. ASSERT_FALSE leaves the lambda when the
    // result is a success, so error() is not asked of one.
    const auto fails = [](auto r, const std::string& text) {
        ASSERT_FALSE(r);
        EXPECT_EQ(r.error(), DiscoverApiError::bad_answer(text));
    };
    fails(read_export_full("[]"), "no servers list");
    fails(read_export_full(R"({"servers": {}})"), "no servers list");
    fails(read_own_listings(R"({"is_admin": true})", 1), "no servers list");
    fails(read_subscriptions(R"({"lists": null})"), "no lists");
    fails(read_created_list(R"({"list_id": "  "})"), "no list ID");
    fails(read_created_group(R"({"id": "x"})"), "no group ID");
    // Each body breaks the sign-in answer in another way: a page that isn't https, an empty token,
    // and a page of the wrong type with no token.
    for (const char* body :
         {R"({"token": "t", "authUrl": "http://steam.example/login"})",
          R"({"token": "", "authUrl": "https://steam.example/login"})", R"({"authUrl": 5})"})
        fails(read_sign_in_start(body), "no sign-in token or page");
    auto started = read_sign_in_start(R"({"token": "t", "authUrl": "https://steam.example/l"})");
    ASSERT_TRUE(started);
    EXPECT_EQ(*started, (DiscoverSignInStart{"t", "https://steam.example/l"}));
}

TEST(DirectoryAnswers, SmallerAnswers) {
    EXPECT_EQ(*read_auth_status(R"({"authenticated": true, "steamId": "765"})"),
              (DiscoverAuthStatus{true, 765}));
    // The Steam id is dropped when the answer says the user isn't signed in, readable or not.
    EXPECT_EQ(*read_auth_status(R"({"authenticated": false, "steamId": "765"})"),
              (DiscoverAuthStatus{false, 0}));
    // 0 stands for none; anything else that reads as no id is junk.
    for (const char* none :
         {R"({"authenticated": true})", R"({"authenticated": true, "steamId": 0})",
          R"({"authenticated": true, "steamId": " 0 "})"})
        EXPECT_EQ(*read_auth_status(none), (DiscoverAuthStatus{true, 0, false})) << none;
    // The third value is unreadable_steam_id: a text that is no number, a negative number and a
    // list are there but give no id, which differs from having none.
    for (const char* junk : {R"({"authenticated": true, "steamId": "junk"})",
                             R"({"authenticated": true, "steamId": -5})",
                             R"({"authenticated": true, "steamId": [765]})"})
        EXPECT_EQ(*read_auth_status(junk), (DiscoverAuthStatus{true, 0, true})) << junk;
    EXPECT_EQ(*read_permissions(R"({"is_super_user": 1})"), true);
    EXPECT_EQ(*read_permissions(R"({"is_admin": false})"), false);
    // Stricter than read_integer: the text "4" is not taken. 5.5 is no whole number and
    // 18446744073709551615 doesn't fit a signed 64-bit id, while the negative -2 does.
    EXPECT_EQ(*read_list_entries(R"({"server_ids": [3, "4", 5.5, 18446744073709551615, -2]})"),
              (std::vector<std::int64_t>{3, -2}));
    EXPECT_TRUE(read_list_entries("{}")->empty());
    EXPECT_EQ(*read_saved_listing(R"({"id": 12})"), 12);
    EXPECT_EQ(*read_saved_listing("{}"), std::nullopt);
    // Languages are kept exactly as sent, spaces included; an element that isn't a text is
    // dropped.
    EXPECT_EQ(*read_languages(R"({"languages": [" English ", 3, "Deutsch"]})"),
              (std::vector<std::string>{" English ", "Deutsch"}));
    // A group needs an id and a name. An id given as text is read, and a missing count is 0.
    EXPECT_EQ(*read_groups(R"({"groups": [{"id": 1, "group_name": "A", "server_count": 2},
        {"id": 2, "group_name": ""}, {"group_name": "C"}, {"id": "4", "group_name": "D"}]})"),
              (std::vector<DiscoverApiGroup>{{1, "A", 2}, {4, "D", 0}}));
    EXPECT_EQ(*read_editors(R"({"editors": [{"id": 1, "steam_id": "765", "name": "n"}, {}]})"),
              (std::vector<DiscoverApiEditor>{{1, 765, "n"}}));
    EXPECT_EQ(*read_blacklist(R"({"blacklist": [{"id": 1, "entity_type": "address",
        "entity_value": "1.2.3.4", "reason": " spam "}]})"),
              (std::vector<DiscoverApiBlacklistEntry>{{1, "address", "1.2.3.4", "spam"}}));
    // A list of the wrong type reads as empty here, whereas the subscriptions answer above fails
    // without its lists.
    EXPECT_TRUE(read_editors(R"({"editors": 3})")->empty());

    // A list without an id, or with an empty one, is dropped. The items stay empty because they
    // come from each list's own entries answer.
    auto lists = read_subscriptions(R"({"lists": [{"list_id": "L1", "admin_alias": "a",
        "list_name": "Mine", "creator_name": "me", "is_subscribed": true, "is_owner": "1"},
        {"list_id": ""}, {"list_name": "no id"}]})");
    ASSERT_TRUE(lists);
    ASSERT_EQ(lists->size(), 1u);
    EXPECT_EQ((*lists)[0], (DiscoverList{"L1", "a", "Mine", "me", {}, true, true}));
}

TEST(DirectoryAnswers, WhatAnAnswerMayCostIsBounded) {
    // Members no record reads are dropped whole as they are parsed, and
    // those after them still read.
    auto kept = parse_answer(R"({"junk": {"a": [1, {"hash": 2}]}, "Hash": "x", "more": [[]]})");
    ASSERT_TRUE(kept) << kept.error().display();
    EXPECT_EQ(*kept, json::parse(R"({"Hash": "x"})"));

    // The object is one level and each bracket pair another, so nested(64) writes 63 pairs. The
    // outermost pair is the servers list itself and what lies in it is a single entry, which is
    // why deep nesting costs only that entry.
    const auto nested = [](std::size_t depth) {
        return R"({"servers": )" + std::string(depth - 1, '[') + std::string(depth - 1, ']') + "}";
    };
    // The object itself is one level; entries that are arrays are no listings.
    // Deeper, only the entry is lost; anywhere else the answer is.
    for (const auto depth : {max_answer_depth, max_answer_depth + 1, std::size_t{500},
                             std::size_t{600}, std::size_t{100'000}}) {
        auto deepest = read_export_full(nested(depth));
        ASSERT_TRUE(deepest) << depth << ": " << deepest.error().display();
        EXPECT_TRUE(deepest->empty()) << depth;
    }
    // With the object, 64 brackets make 65 levels, one too many. "junk" is a member that nobody
    // reads, but its depth still counts against the answer.
    EXPECT_EQ(read_export_full(R"({"servers": [], "junk": )" + std::string(64, '[') +
                               std::string(64, ']') + "}")
                  .error(),
              DiscoverApiError::bad_answer("the answer is nested deeper than 64 levels"));

    // Writes an object with one list of n equal elements, to stand exactly at a bound or one past
    // it.
    const auto many = [](const char* member, std::size_t n, const char* element) {
        std::string body = std::string("{\"") + member + "\": [";
        for (std::size_t i = 0; i < n; ++i)
            body += (i ? "," : "") + std::string(element);
        return body + "]}";
    };
    // "{}" gives no listing, yet each one counts: the bound is on entries that arrive, not on
    // entries kept.
    EXPECT_TRUE(read_export_full(many("servers", max_listings, "{}")));
    EXPECT_EQ(read_export_full(many("servers", max_listings + 1, "{}")).error(),
              DiscoverApiError::bad_answer("more than 20000 listings"));
    EXPECT_TRUE(read_subscriptions(many("lists", max_lists, "{}")));
    EXPECT_EQ(read_subscriptions(many("lists", max_lists + 1, "{}")).error(),
              DiscoverApiError::bad_answer("more than 1000 lists"));
    // substr(1) takes the opening brace off the text from many(), so its "mods" member continues
    // the entry begun here and its closing brace ends that entry.
    const auto with_mods = [&](std::size_t n) {
        return R"({"servers": [{"server_ip": "a", "server_port": 1, "id": 1, )" +
               many("mods", n, R"({"id": 1})").substr(1) + "]}";
    };
    // The entry is taken out of the built body because export_of wants a patch for one listing,
    // not an answer.
    EXPECT_EQ(
        export_of(json::parse(with_mods(max_listing_mods))["servers"][0].dump()).at(0).mods.size(),
        max_listing_mods);
    auto too_many_mods = read_export_full(with_mods(max_listing_mods + 1));
    ASSERT_TRUE(too_many_mods) << too_many_mods.error().display();
    EXPECT_TRUE(too_many_mods->empty()) << "only that listing is left out";
}

// Declared ahead of its definition, which follows the test that first needs it.
std::string gzip(std::string_view bytes);

// What one hostile listing may hold costs only that listing: its texts are
// cleaned as they are read, and a listing past its own bounds is left out
// and named in the log, while its neighbours are kept.
TEST(DirectoryListings, OneHostileListingCostsOnlyItself) {
    rt::testing::LogCapture log("tarnik::discover::net");
    // `members` has to start with a comma, since it is set right behind the id. The id standing
    // first also means that it has been read by the time a later member gets the listing left out,
    // so the log can name it.
    const auto entry = [](int id, const std::string& members) {
        return R"({"server_ip": "h)" + std::to_string(id) + R"(", "server_port": 1, "id": )" +
               std::to_string(id) + members + "}";
    };
    // One entry more than a list within a listing may hold.
    std::string zeros;
    for (std::size_t i = 0; i < max_element_entries + 1; ++i)
        zeros += i ? ",0" : "0";
    // The loop runs through max_listing_mods itself, so this too is one more than allowed.
    std::string mods;
    for (std::size_t i = 0; i <= max_listing_mods; ++i)
        mods += std::string(i ? "," : "") + R"({"id": 1})";
    // Listings 1 to 3 hold bad text: an escaped and a raw NUL, lone surrogates, and bytes that
    // aren't UTF-8. Listings 4, 5, 6, 8 and 9 each pass a bound. Listing 8 also hides brackets in
    // a text inside its deep nesting; counted as real ones, they would end the skipping in the
    // wrong place. Listings 7 and 10 are plain and show that reading picks up again after a
    // listing left out.
    const std::string body =
        R"({"servers": [)" +
        entry(1, R"(, "friendly_name": "Nul\u0000led", "about_text": "raw)" + std::string(1, '\0') +
                     R"(nul")") +
        "," + entry(2, R"(, "friendly_name": "Lone \ud800 half", "map_name": "\udfff")") + "," +
        entry(3, ", \"friendly_name\": \"Byte \xFF here\", \"website_url\": \"\xE2\x82\"") + "," +
        entry(4, R"(, "mods": [)" + mods + "]") + "," +
        entry(5, R"(, "about_text": )" + std::string(80, '[') + std::string(80, ']')) + "," +
        entry(6, R"(, "mods": [)" + zeros + "]") + "," + entry(7, "") + "," +
        entry(8, R"(, "about_text": )" + std::string(600, '[') + R"("]]", {"a": 1})" +
                     std::string(600, ']')) +
        "," + entry(9, R"(, "mods": )" + std::string(20'000, '[') + std::string(20'000, ']')) +
        "," + entry(10, "") + "]}";
    // U+FFFD, the replacement character, as UTF-8.
    const std::string fffd = "\xEF\xBF\xBD";

    auto read = read_export_full(body);
    ASSERT_TRUE(read) << read.error().display();
    std::vector<std::int64_t> ids;
    for (const auto& l : *read)
        ids.push_back(l.id);
    // The bad texts cost nothing but the characters themselves; the listings that passed a bound
    // are gone.
    EXPECT_EQ(ids, (std::vector<std::int64_t>{1, 2, 3, 7, 10}));
    ASSERT_EQ(read->size(), 5u);
    // NUL characters are removed without a trace, whether they came escaped or raw.
    EXPECT_EQ((*read)[0].name, "Nulled");
    EXPECT_EQ((*read)[0].about, "rawnul");
    // A lone surrogate can't be written as UTF-8 and is replaced, not removed, so the reader of
    // the name sees that something stood there.
    EXPECT_EQ((*read)[1].name, "Lone " + fffd + " half");
    EXPECT_EQ((*read)[1].map, fffd);
    EXPECT_EQ((*read)[2].name, "Byte " + fffd + " here");
    // The two bytes are the start of a three-byte character that never ends. Together they give
    // one replacement, not two.
    EXPECT_EQ((*read)[2].website, fffd);
    EXPECT_EQ(log.count("a Discover listing was left out: more than 1000 mods on a listing id=4"),
              1u);
    // However deep it goes, past the reader's own depth too.
    for (const char* id : {"5", "8", "9"})
        EXPECT_EQ(log.count(std::string("a Discover listing was left out: it is nested deeper "
                                        "than 64 levels id=") +
                            id),
                  1u)
            << id;
    EXPECT_EQ(log.count("a Discover listing was left out: a list in it holds more than 10000 "
                        "entries id=6"),
              1u);

    // The same, gzip or not, in any pieces it arrives in.
    const std::string packed = gzip(body);
    // One-byte pieces split each escape, each multi-byte character and the gzip header, so the
    // reader has to carry its state from one feed() to the next. These readings log the same
    // left-out listings again, so the log counts above must be taken before this loop.
    for (const std::string* bytes : {&body, &packed})
        for (const std::size_t piece : {std::size_t{1}, std::size_t{7}, std::size_t{4096}}) {
            // Gzip is allowed for both texts; the plain one is read as it is because it doesn't
            // start with the gzip signature.
            ListingsReader reader(std::nullopt, true);
            for (std::size_t at = 0; at < bytes->size(); at += piece)
                ASSERT_TRUE(reader.feed(std::string_view(*bytes).substr(at, piece)));
            auto pieces = reader.finish();
            ASSERT_TRUE(pieces) << pieces.error().display();
            EXPECT_EQ(pieces->listings, *read) << piece;
        }
}

// Packs the bytes into one complete gzip member. Members may be put one after another to make a
// longer stream, as the tests below do.
std::string gzip(std::string_view bytes) {
    z_stream z{};
    // Adding 16 to the window bits makes zlib write a gzip header and trailer instead of its own.
    EXPECT_EQ(deflateInit2(&z, Z_BEST_SPEED, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY),
              Z_OK);
    // Room for the worst case, asked after the stream is set up so that the gzip wrapper is
    // counted. That is why a single deflate call with Z_FINISH must reach the end.
    std::string out(deflateBound(&z, bytes.size()), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    z.avail_in = static_cast<uInt>(bytes.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
    // The buffer was sized for the worst case; without this the spare zero bytes would trail the
    // stream.
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

TEST(DirectoryExport, AGzipExportIsInflatedWholeOrNotAtAll) {
    const std::string plain = R"({"servers": [{"server_ip": "a", "server_port": 1, "id": 1}]})";
    auto r = read_export_full(gzip(plain));
    ASSERT_TRUE(r) << r.error().display();
    ASSERT_EQ(r->size(), 1u);
    EXPECT_EQ((*r)[0].address, "a");

    // Two members of one stream make one text.
    const std::string half = plain.substr(0, 20);
    // The text is split after 20 characters, in the middle of a key, so neither member is valid
    // JSON alone and the two must be joined before parsing.
    auto joined = inflate_gzip(gzip(half) + gzip(plain.substr(20)), 1000);
    ASSERT_TRUE(joined) << joined.error().display();
    EXPECT_EQ(*joined, plain);

    const auto whole = gzip(plain);
    // A gzip stream closes with 8 bytes of checksum and size. Without the last 6 the JSON is still
    // complete, but its end can't be checked, so the answer is refused.
    auto cut = read_export_full(whole.substr(0, whole.size() - 6));
    ASSERT_FALSE(cut) << "a cut stream is never an empty list";
    EXPECT_EQ(cut.error(), DiscoverApiError::bad_answer("the export's gzip stream was cut short"));
    // The first 10 bytes are the gzip header, so the stream is taken as gzip and then fails in its
    // data. Only the kind of the error is checked, not its text.
    auto broken = read_export_full(whole.substr(0, 10) + std::string(20, 'x'));
    ASSERT_FALSE(broken);
    EXPECT_EQ(broken.error().kind, DiscoverApiError::Kind::BadAnswer);

    // A bomb stops at the cap, not at the end of what it would make.
    const auto bomb = gzip(std::string(4u << 20, '\0'));
    auto stopped = inflate_gzip(bomb, 1u << 20);
    ASSERT_FALSE(stopped);
    EXPECT_EQ(stopped.error(),
              DiscoverApiError::bad_answer("the export is larger than 1 MiB inflated"));
    // The same stream passes when the cap equals its size: 4 MiB is allowed, and only more is
    // refused.
    EXPECT_TRUE(inflate_gzip(bomb, 4u << 20));

    // The closing size names only the last member: the text grows past it.
    const std::string large(300'000, 'l');
    auto grown = inflate_gzip(gzip(large) + gzip("end"), 1u << 20);
    // The last member's trailer says 3 bytes where the whole text has 300,003, so a buffer sized
    // from it has to grow.
    ASSERT_TRUE(grown) << grown.error().display();
    EXPECT_EQ(*grown, large + "end");
}

// What one export may hold is bounded (the bounds are small here): past a
// bound of the whole export the answer is refused, and read no further;
// past one of a listing's own only that listing is left out.
TEST(DirectoryExport, AnExportPastItsBoundsIsRefusedWhole) {
    // One capture for all the cases below; the count at the end covers them together.
    rt::testing::LogCapture log("tarnik::discover::net");
    // Listings 1 to n with `mods` mods each; each keeps 109 bytes of text
    // (its address "hN", the language English and a 100-byte About).
    const auto exported = [](int n, int mods, const std::string& more = "") {
        // `more` goes in after the servers list and must start with a comma. The 109 bytes a
        // listing are 2 for the address, 7 for "English" and 100 for the About, and hold up to
        // listing 9; "h10" would be a byte longer.
        std::string body = R"({"servers": [)";
        for (int id = 1; id <= n; ++id) {
            body += fmt::format(R"({}{{"id": {}, "server_ip": "h{}", "server_port": 1, )"
                                R"("about_text": "{}", "mods": [)",
                                id > 1 ? "," : "", id, id, std::string(100, 'a'));
            for (int m = 1; m <= mods; ++m)
                body += fmt::format(R"({}{{"id": {}}})", m > 1 ? "," : "", m);
            body += "]}";
        }
        return body + "]" + more + "}";
    };
    const auto zeros = [](std::size_t n) {
        std::string out = "[0";
        for (std::size_t i = 1; i < n; ++i)
            out += ",0";
        return out + "]";
    };
    std::string junk_mods = exported(2, 0);
    // replace() changes the first match alone, so listing 1 gets the 100 zeros and listing 2 stays
    // good. The 10 is the length of the replaced text.
    junk_mods.replace(junk_mods.find(R"("mods": [])"), 10, R"("mods": [)" + zeros(100) + "]");
    struct Case {
        const char* what;
        ListingBounds bounds;
        std::string body;
        std::vector<std::int64_t> kept; // none: refused with `refusal`
        std::string refusal;
    };
    // Most bounds are tried at their exact value and one step past it. Two listings of 10 mods
    // fill a bound of 20 and a third passes it; two of 109 bytes fill 218. Entries under "Servers"
    // count although the exact key wins the lookup, so 2 and 2 pass a bound of 3. The 1,000 bytes
    // count inflated: nine listings exceed that whatever their packed size.
    const Case cases[] = {
        {"listings at their bound", {.listings = 3}, exported(3, 2), {1, 2, 3}, ""},
        {"past it", {.listings = 3}, exported(4, 2), {}, "more than 3 listings"},
        {"past it over two servers arrays",
         {.listings = 3},
         exported(2, 0, R"(, "Servers": [{}, {}])"),
         {},
         "more than 3 listings"},
        {"mods at their bound", {.mods = 20}, exported(2, 10), {1, 2}, ""},
        {"past it", {.mods = 20}, exported(3, 10), {}, "more than 20 mods in the export"},
        {"texts at their bound", {.text_bytes = 218}, exported(2, 0), {1, 2}, ""},
        {"past it",
         {.text_bytes = 218},
         exported(3, 0),
         {},
         "more than 218 bytes of text in the export's listings"},
        {"a listing that holds too much is left out alone",
         {.answer = {.element = 4096}},
         junk_mods,
         {2},
         ""},
        {"an answer that holds too much beside its listings",
         {.answer = {.held = 4096}},
         exported(1, 0, R"(, "lists": )" + zeros(100)),
         {},
         "the answer holds more than 4 KiB"},
        {"inflated past its bound",
         {.inflated = 1000},
         gzip(exported(9, 0)),
         {},
         "the export is larger than 1000 bytes inflated"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ListingsReader reader(std::nullopt, true, c.bounds);
        // Small pieces let a refusal show partway. feed() gives false once the answer is refused,
        // and no more is fed after that.
        for (std::size_t at = 0; at < c.body.size(); at += 64)
            if (!reader.feed(std::string_view(c.body).substr(at, 64)))
                break;
        // An empty `kept` stands for a refused answer, so this table can't hold a case that is
        // read well and keeps no listing.
        EXPECT_EQ(reader.refused(), c.kept.empty()) << "a refused export is read no further";
        auto read = reader.finish();
        if (c.kept.empty()) {
            ASSERT_FALSE(read);
            EXPECT_EQ(read.error(), DiscoverApiError::bad_answer(c.refusal));
            continue;
        }
        ASSERT_TRUE(read) << read.error().display();
        std::vector<std::int64_t> ids;
        for (const auto& l : read->listings)
            ids.push_back(l.id);
        EXPECT_EQ(ids, c.kept);
    }
    // Comes from the one case with a small element bound, where listing 1 holds the zeros.
    EXPECT_EQ(log.count("a Discover listing was left out: it holds more than 4 KiB id=1"), 1u);
}

TEST(DirectoryDrafts, NewAndEditedListings) {
    DiscoverListingDraft d;
    // The spaces around these texts show which members are trimmed when written and which are kept
    // as typed.
    d.name = " Name ";
    d.address = " 1.2.3.4 ";
    d.port = 2302;
    d.map = "  ";
    d.about = " about ";
    d.website = " https://w ";
    d.language = " English ";
    d.kind = 4;
    d.ai = true;
    // Name and website are trimmed; About and language keep their spaces. A blank map becomes
    // null, while the unset Discord invite becomes an empty text. The optional values that aren't
    // set are written as null and not left out.
    const json edited = {{"friendly_name", "Name"},
                         {"map_name", nullptr},
                         {"about_text", " about "},
                         {"website_url", "https://w"},
                         {"discord_invite", ""},
                         {"server_type", "WeekendPvP"},
                         {"has_ai_encounters", true},
                         {"is_roleplay", false},
                         {"wipe_date", nullptr},
                         {"language", " English "},
                         {"server_group_id", nullptr},
                         {"reboot_time_utc", nullptr},
                         {"reboot_interval_minutes", nullptr}};
    // Whole objects are compared, so an edit that carried the address or port would fail here.
    EXPECT_EQ(listing_draft_json(d, false), edited);
    auto added = edited;
    // A new listing differs from an edit by these two members alone, the address trimmed.
    added["server_ip"] = "1.2.3.4";
    added["server_port"] = 2302;
    EXPECT_EQ(listing_draft_json(d, true), added);

    d.map = "Chernarus";
    d.kind = 7;
    d.wipe_at = 1700000000000;
    // 0 is a value that was set, so it is sent as 0; only an empty optional becomes null.
    d.group_id = 0;
    // Minutes in the draft, milliseconds on the wire: 90 * 60,000 is 5,400,000. The interval below
    // stays in minutes.
    d.reboot_utc_min = 90;
    d.reboot_every_min = 240;
    const auto full = listing_draft_json(d, false);
    EXPECT_EQ(full["map_name"], "Chernarus");
    // Kind 7 is outside 2 to 4 and is written as PvE.
    EXPECT_EQ(full["server_type"], "PvE");
    EXPECT_EQ(full["wipe_date"], 1700000000000);
    EXPECT_EQ(full["server_group_id"], 0);
    EXPECT_EQ(full["reboot_time_utc"], 5'400'000);
    EXPECT_EQ(full["reboot_interval_minutes"], 240);
}

TEST(ListingReboots, TheNextSlotOfTheDaysSeries) {
    const std::int64_t day = 1'700'006'400'000; // a UTC midnight
    // Gives the time in milliseconds of an hour, minute and second on that day.
    const auto at = [&](int h, int m, int s = 0) {
        return day + ((h * 60 + m) * 60 + s) * std::int64_t{1000};
    };
    const std::int64_t minute = 60'000;
    // The reboot minute of the day, the interval in minutes, the time now, and the milliseconds
    // left until the next reboot.
    struct Case {
        std::optional<std::uint16_t> reboot;
        std::optional<std::int64_t> every;
        std::int64_t now;
        std::optional<std::int64_t> left;
    };
    // With 360 and 240 the slots also run back from 06:00, so at 01:40 the next is 02:00, 20
    // minutes away. Thirty seconds after 06:00 it is 10:00, 239 and a half minutes away. With no
    // interval, with 0, or with 2000, which is longer than a day, there is one reboot a day: 01:30
    // is 30 minutes after 01:00, and at 02:00 it is a day less 30 minutes away. Without a reboot
    // minute there is no answer, whatever the interval.
    const Case cases[] = {
        {360, 240, at(1, 40), 20 * minute},
        {360, 240, at(6, 0, 30), 239 * minute + 30'000},
        {360, 240, at(6, 0), 240 * minute}, // a slot's own minute: the next one
        // 7 hours from midnight: 00:00, 07:00, 14:00, 21:00, then 04:00, not 00:00.
        {0, 420, at(23, 0), 5 * 60 * minute},
        {0, 420, day + 24 * 3600 * 1000 + 30 * minute, 390 * minute},
        {90, std::nullopt, at(2, 0), (24 * 60 - 30) * minute},
        {90, 0, at(1, 0), 30 * minute},
        {90, 2000, at(1, 0), 30 * minute},
        {std::nullopt, 240, at(1, 0), std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(next_reboot_in(c.reboot, c.every, c.now), c.left)
            << c.now - day << " after midnight, slot " << c.reboot.value_or(9999);
}

} // namespace
} // namespace tarnik::discover
