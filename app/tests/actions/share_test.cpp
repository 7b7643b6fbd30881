// Links and server files: the exact forms written, what the readers accept
// and refuse, and the round trips between them.
#include "app/src/share/file_name.hpp"
#include "app/src/share/fuzz/fuzz_entry.hpp"
#include "app/src/share/link.hpp"
#include "app/src/share/read_share.hpp"
#include "app/src/share/server_file.hpp"
#include "app/src/share/share_text.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace tarnik::app::share {
namespace {

using Kind = LinkParseError::Kind;

// The baseline most tests here start from. It comes back by value, so a test can change its copy
// freely. The password and the other optional fields stay unset, and branch 0 is the one written
// as "Retail".
ShareRecord sample_record() {
    ShareRecord r;
    r.ip_address = "198.51.100.7";
    r.name = "My Server";
    r.game_port = 2302;
    r.query_port = 2303;
    r.branch = 0;
    return r;
}

std::string repeat(std::string_view s, std::size_t n) {
    std::string out;
    for (std::size_t i = 0; i < n; ++i)
        out += s;
    return out;
}

// The link padded to exactly `bytes` with pieces whose values stay within
// their own limit.
std::string padded(std::string link, std::size_t bytes) {
    // Each round adds one "&p=" piece with a value of at most 500 bytes. When three bytes or fewer
    // are left, no piece with a value fits, so bare "&" signs fill them, and these count as empty
    // pieces. From a 37-byte link to 2048, three rounds add 503 bytes each and the fourth adds
    // 502. A link already at or over `bytes` comes back unchanged.
    while (link.size() < bytes) {
        const std::size_t room = bytes - link.size();
        const std::size_t value = std::min<std::size_t>(500, room > 3 ? room - 3 : 0);
        link += room > 3 ? "&p=" + std::string(value, 'a') : std::string(room, '&');
    }
    return link;
}

// Gives the kind of the refusal. If the text is accepted, the expectation has already failed the
// test, and NotRecognised is only a filler so that error() isn't read on a good result.
Kind link_error(std::string_view text) {
    auto r = read_share_text(text);
    EXPECT_FALSE(r.ok()) << text;
    return r.ok() ? Kind::NotRecognised : r.error().kind;
}

TEST(ShareLink, WritesTheExactFormAndReadsItBack) {
    auto record = sample_record();
    // Comparing the whole string fixes the order of the keys as well as their spelling, and shows
    // that an unset password leaves no trace in the link.
    EXPECT_EQ(build_server_link(record, false),
              "tnk://server?ip=198.51.100.7&gamePort=2302&queryPort=2303&version=Retail");

    // The password only goes along when asked for, base64 and then
    // percent-encoded.
    record.password = "pa ss/wörd?";
    record.branch = 1;
    const auto with = build_server_link(record, true);
    EXPECT_NE(with.find("&password="), std::string::npos);
    // Without the flag even the key is left out, though the record holds a password.
    EXPECT_EQ(build_server_link(record, false).find("password"), std::string::npos);

    auto back = read_share_text(with);
    ASSERT_TRUE(back.ok()) << back.error().debug();
    EXPECT_EQ(back->ip_address, "198.51.100.7");
    EXPECT_EQ(back->game_port, 2302);
    EXPECT_EQ(back->query_port, 2303);
    EXPECT_EQ(back->password, "pa ss/wörd?");
    EXPECT_EQ(back->branch, 1);
    EXPECT_FALSE(back->name); // a link carries no name
}

TEST(ShareLink, EncodesPasswordCharactersThatBase64Uses) {
    auto record = sample_record();
    // The bits 11111011 11111111 split into 62, 63 and 60, which base64 writes as "+", "/" and
    // "8", plus one "=" of padding. Three of the four characters then need percent-encoding.
    record.password = "\xFB\xFF"; // base64 "+/8=" -- not text, but the encoder doesn't care
    const auto link = build_server_link(record, true);
    EXPECT_NE(link.find("&password=%2B%2F8%3D&"), std::string::npos) << link;
}

TEST(ShareLink, ReadsCapitalsTrailingSlashAndDefaultsTheQueryPort) {
    auto r =
        read_share_text("  TNK://SERVER/?IP=Play.Example.org&GAMEPORT=%2B2402&VERSION=internal  ");
    ASSERT_TRUE(r.ok()) << r.error().debug();
    EXPECT_EQ(r->ip_address, "Play.Example.org");
    // "%2B2402" decodes to "+2402", so a leading plus is accepted in a port. The host keeps its
    // capitals, while keys, scheme and version are matched in any case.
    EXPECT_EQ(r->game_port, 2402);
    // With no queryPort in the link, the game port plus one is used: 2402 gives 2403.
    EXPECT_EQ(r->query_port, 2403);
    EXPECT_EQ(r->branch, 2);
    EXPECT_FALSE(r->name);
    EXPECT_FALSE(r->password);

    auto top = read_share_text("tnk://server?ip=1.2.3.4&gamePort=65535&queryPort=0");
    ASSERT_TRUE(top.ok());
    // A queryPort of 0 doesn't count as a port, so the default applies. One past 65535 would not
    // fit a port, so the result stays at 65535.
    EXPECT_EQ(top->query_port, 65535);

    // A later piece replaces an earlier one; unknown keys are ignored.
    auto later = read_share_text("tnk://server?ip=1.2.3.4&gamePort=1&gamePort=2302&colour=red");
    ASSERT_TRUE(later.ok());
    EXPECT_EQ(later->game_port, 2302);
}

TEST(ShareLink, RefusesWhatItMustRefuse) {
    // 37 bytes and two pieces, ip and gamePort. The counts of pieces below start from these two.
    const std::string ok_prefix = "tnk://server?ip=1.2.3.4&gamePort=2302";
    struct Case {
        std::string text;
        Kind kind;
    };
    // The kinds separate three failures: an action other than "server", a link over one of the
    // size limits, and a field whose value can't be used. A value is measured before decoding, so
    // 513 raw bytes are refused though they stand for 171 letters. An overlong password is
    // reported as BadAddress, not TooLong. The check for line breaks also holds after base64
    // decoding, as the encoded "pass\nword" shows.
    const std::vector<Case> cases = {
        {"tnk://server?ip=1.2.3.4", Kind::BadAddress},
        {"tnk://server?ip=1.2.3.4&gamePort=0", Kind::BadAddress},
        {"tnk://server?ip=1.2.3.4&gamePort=65536", Kind::BadAddress},
        {"tnk://server?ip=1.2.3.4&gamePort=-1", Kind::BadAddress},
        {"tnk://server?gamePort=2302", Kind::BadAddress},
        {"tnk://server?ip=bad_host&gamePort=2302", Kind::BadAddress},
        {"tnk://server?ip=-lead.example&gamePort=2302", Kind::BadAddress},
        {"tnk://server?ip=a%20b&gamePort=2302", Kind::BadAddress},
        {"tnk://server?ip=..%2F..%2Fetc&gamePort=2302", Kind::BadAddress},
        {"tnk://server?ip=" + repeat("a", 64) + "&gamePort=2302", Kind::BadAddress},
        {"tnk://join?ip=1.2.3.4&gamePort=2302", Kind::UnknownAction},
        {"tnk://", Kind::UnknownAction},
        {padded(ok_prefix, 2049), Kind::TooLong},
        {ok_prefix + "&v=" + repeat("%41", 171), Kind::TooLong}, // 513 bytes, 171 decoded
        {ok_prefix + repeat("&a", 11), Kind::TooLong},           // 13 pieces
        {ok_prefix + "&password=" + repeat("x", 257), Kind::BadAddress},
        // An address cut short at a NUL, and passwords the launch can't pass.
        {"tnk://server?ip=1.2.3.4%00.evil&gamePort=2302", Kind::BadAddress},
        {"tnk://server?ip=127.0.0.1%00&gamePort=2302", Kind::BadAddress},
        {ok_prefix + "&password=line%0Abreak", Kind::BadAddress},
        {ok_prefix + "&password=" + percent_encode(base64_encode("pass\nword")), Kind::BadAddress},
        {ok_prefix + "&password=say%22hi%22", Kind::BadAddress},
        {ok_prefix + "&password=nul%00", Kind::BadAddress},
        {"just some text", Kind::NotRecognised},
        {"", Kind::NotRecognised},
    };
    for (const auto& c : cases)
        EXPECT_EQ(link_error(c.text), c.kind) << c.text;

    // Limits that are met exactly pass.
    EXPECT_TRUE(read_share_text(padded(ok_prefix, 2048)).ok());
    // Ten more pieces on top of ip and gamePort make twelve; the eleventh in the table above made
    // thirteen.
    EXPECT_TRUE(read_share_text(ok_prefix + repeat("&a", 10)).ok()); // 12 pieces
    EXPECT_TRUE(read_share_text(ok_prefix + repeat("&&", 40)).ok()); // empty pieces don't count
    // 256 is a multiple of four and "x" is a base64 letter, so this value also reads as base64,
    // unlike the refused one of 257.
    EXPECT_TRUE(read_share_text(ok_prefix + "&password=" + repeat("x", 256)).ok());
    // A label of 63 letters is the longest accepted, and one closing dot is allowed after it.
    EXPECT_TRUE(read_share_text("tnk://server?ip=" + repeat("a", 63) + ".&gamePort=2302").ok());
    // Decodes to 2001:db8::1, an IPv6 address without brackets.
    EXPECT_TRUE(read_share_text("tnk://server?ip=2001%3Adb8%3A%3A1&gamePort=2302").ok());
}

TEST(ShareLink, PasswordThatIsNotBase64IsTakenAsWritten) {
    // "hunter2" has seven characters, which can't be padded base64, so the reader falls back to
    // the text itself.
    auto plain = read_share_text("tnk://server?ip=1.2.3.4&gamePort=2302&password=hunter2");
    ASSERT_TRUE(plain.ok());
    EXPECT_EQ(plain->password, "hunter2");
    // Non-canonical padding isn't base64 here.
    auto loose = read_share_text("tnk://server?ip=1.2.3.4&gamePort=2302&password=c2VjcmV0M");
    ASSERT_TRUE(loose.ok());
    EXPECT_EQ(loose->password, "c2VjcmV0M");
    auto empty = read_share_text("tnk://server?ip=1.2.3.4&gamePort=2302&password=");
    ASSERT_TRUE(empty.ok());
    // An empty value means no password at all, not a password of no characters.
    EXPECT_FALSE(empty->password);
}

TEST(ShareFile, WritesTheExactDocument) {
    auto record = sample_record();
    record.password = "secret";
    record.group_name = "Friends";
    record.reboot_interval_minutes = 240;
    record.branch = 1;
    // The keys stand in alphabetical order at both levels, unset fields are written as null
    // instead of being dropped, and the version is a string. "c2VjcmV0" is "secret" in base64.
    EXPECT_EQ(build_server_file(record, true), R"({
  "data": {
    "dayZVersionType": "Experimental",
    "discordInvite": null,
    "gamePort": 2302,
    "groupName": "Friends",
    "ipAddress": "198.51.100.7",
    "lastRebootAt": null,
    "name": "My Server",
    "password": "c2VjcmV0",
    "queryPort": 2303,
    "rebootBaseTimeLocal": null,
    "rebootIntervalMinutes": 240,
    "showRebootAsCountdown": false,
    "websiteUrl": null
  },
  "type": "Server",
  "version": "3"
})");
    // Unlike the link, the file keeps the password key and sets it to null.
    EXPECT_NE(build_server_file(record, false).find("\"password\": null"), std::string::npos);
    record.name = std::string("\xFF");
    // The byte FF can't occur in UTF-8, so this name can't go into the document. The builder
    // reports that by an empty string, which a caller has to check for.
    EXPECT_EQ(build_server_file(record, false), "");
}

TEST(ShareFile, RoundTripsEveryField) {
    // All thirteen keys of "data" get a value here. The free-form ones are odd on purpose:
    // "yesterday" and -5 must come back as they are, since neither side judges them.
    ShareRecord record = sample_record();
    record.name = "Ärger & Co";
    record.password = "pässword";
    record.branch = 2;
    record.website_url = "https://example.org";
    record.discord_invite = "abc";
    record.group_name = "G";
    record.last_reboot_at = "yesterday";
    record.reboot_interval_minutes = -5;
    record.reboot_base_time_local = "06:00";
    record.show_reboot_as_countdown = true;
    auto back = read_share_text(build_server_file(record, true));
    ASSERT_TRUE(back.ok()) << back.error().debug();
    EXPECT_EQ(*back, record);
}

TEST(ShareFile, ReadsFieldsByTheirRules) {
    // "fileType" stands in for "type", both it and the version are trimmed and compared in any
    // case, and keys may begin with a capital.
    auto r = read_share_text(R"({"fileType":"  server ","data":{"IpAddress":"host.example",
        "GamePort":2402,"queryPort":"2403","name":"   ","dayZVersionType":" EXPERIMENTAL ",
        "rebootIntervalMinutes":1.5,"showRebootAsCountdown":"yes","password":null}})");
    ASSERT_TRUE(r.ok()) << r.error().debug();
    EXPECT_EQ(r->ip_address, "host.example");
    EXPECT_EQ(r->game_port, 2402);
    // The fallback in a file is the fixed 2303, not the game port plus one as in a link: here the
    // game port is 2402.
    EXPECT_EQ(r->query_port, 2303); // a string isn't a port
    EXPECT_FALSE(r->name);
    EXPECT_EQ(r->branch, 1);
    // 1.5 isn't a whole number of minutes, so the field is left unset instead of being rounded.
    EXPECT_FALSE(r->reboot_interval_minutes);
    EXPECT_FALSE(r->show_reboot_as_countdown);
    EXPECT_FALSE(r->password);

    // Fields at the top level when "data" isn't an object; a string port is no port.
    auto flat = read_share_text(
        R"({"type":"Server","data":3,"ipAddress":"1.2.3.4","GamePort":"2402","queryPort":70000})");
    ASSERT_TRUE(flat.ok());
    EXPECT_EQ(flat->game_port, 2302);
    EXPECT_EQ(flat->query_port, 2303);
}

TEST(ShareFile, RefusesWhatItMustRefuse) {
    struct Case {
        std::string text;
        Kind kind;
        // The type reported for NotAServer; empty for the other kinds.
        std::string kind_text;
    };
    // A document without a usable type is named by its shape: a "token" makes it "Channel",
    // otherwise it is "Offline". A given type such as "Backup" is passed on. Arrays nested 200
    // deep are refused as unreadable, and the padded text exceeds max_share_file_bytes through its
    // filler alone.
    const std::vector<Case> cases = {
        {"{not json", Kind::NotRecognised, ""},
        {"[1,2]", Kind::NotRecognised, ""},
        {R"({"type":"Server","data":{"ipAddress":"a/b"}})", Kind::BadAddress, ""},
        {R"({"type":"Server","data":{}})", Kind::BadAddress, ""},
        {R"({"type":"Server","data":{"ipAddress":"1.2.3.4\u0000x"}})", Kind::BadAddress, ""},
        {R"({"type":"Server","data":{"ipAddress":"1.2.3.4","password":"a\nb"}})", Kind::BadAddress,
         ""},
        {R"({"token":"x"})", Kind::NotAServer, "Channel"},
        {R"({"name":"x"})", Kind::NotAServer, "Offline"},
        {R"({"type":"  ","fileType":"","data":{}})", Kind::NotAServer, "Offline"},
        {R"({"type":"Backup"})", Kind::NotAServer, "Backup"},
        {"{\"type\":\"Server\",\"data\":" + repeat("[", 200) + repeat("]", 200) + "}",
         Kind::NotRecognised, ""},
        {"{\"type\":\"Server\",\"pad\":\"" + std::string(max_share_file_bytes, 'x') + "\"}",
         Kind::TooLong, ""},
    };
    for (const auto& c : cases) {
        auto r = read_share_text(c.text);
        // The message is cut to 80 characters because one case is longer than
        // max_share_file_bytes.
        ASSERT_FALSE(r.ok()) << c.text.substr(0, 80);
        EXPECT_EQ(r.error().kind, c.kind) << c.text.substr(0, 80);
        EXPECT_EQ(r.error().kind_text, c.kind_text);
    }
    EXPECT_EQ(LinkParseError::not_a_server("Off\"line").debug(), R"(NotAServer("Off\"line"))");
}

TEST(ShareFileName, KeepsLettersAndReplacesTheRest) {
    auto record = sample_record();
    EXPECT_EQ(export_file_name(record, "2025-03-03_20-05-09"),
              "My Server_198.51.100.7_2302_2025-03-03_20-05-09.tnk");
    record.name = " Ünïcode: a/b 数字 ";
    // The outer spaces go, ":" and "/" each become "_", and letters and inner spaces of any script
    // stay.
    EXPECT_EQ(export_file_name(record, "S"), "Ünïcode_ a_b 数字_198.51.100.7_2302_S.tnk");
    record.name.reset();
    EXPECT_EQ(export_file_name(record, "S"), "server_198.51.100.7_2302_S.tnk");
    // The limit of 60 counts characters, not bytes: 60 of these letters take 120 bytes in UTF-8.
    EXPECT_EQ(file_name_part(repeat("é", 70)), repeat("é", 60));
    EXPECT_EQ(file_name_part("../..\\x"), "______x");
}

// Every seed and every input the fuzzer kept goes through the same entry
// as the fuzz target.
TEST(ShareFuzzCorpus, EveryInputReadsWithoutFault) {
    // Counted so that an empty folder fails the test instead of passing with nothing read.
    std::size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(TARNIK_SHARE_CORPUS)) {
        if (!entry.is_regular_file())
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                              std::istreambuf_iterator<char>());
        SCOPED_TRACE(entry.path().filename().string());
        // The outcome of the read isn't compared with anything; the input passes if the call
        // returns without a crash or a failed check.
        fuzz_one_share(bytes.data(), bytes.size());
        ++files;
    }
    EXPECT_GT(files, 0u) << "the corpus folder is empty";
}

} // namespace
} // namespace tarnik::app::share
