// The directory client against a loopback HTTPS stand-in of the directory.

#include "discover/src/client.hpp"
#include "net/tests/support/web_stand_in.hpp"
#include "rt/tests/support/harness.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <set>

namespace tarnik::discover {
namespace {

using namespace std::chrono_literals;
using json = nlohmann::json;
using net::testing::Fields;
using net::testing::WebReply;
using net::testing::WebRequest;
using net::testing::WebStandIn;
using rt::testing::run;
using rt::testing::test_runtime;

// Runs the directory client against a local HTTPS server and checks both directions: what each
// operation puts on the wire, and what the client makes of the reply or the failure. The fixture's
// server answers by path through directory() and records the requests it gets. A test builds a
// client with client() or its own config, drives an operation to its end through call(), then
// reads the recorded requests. The record grows through a test, so the order of calls decides
// which request is looked at. The last test needs no server and checks digests, install ids and
// the user agent.
constexpr const char* secret = "CREDENTIAL-ONE-0123456789abcdefX";
constexpr const char* secret_v2 = "CREDENTIAL-TWO-0123456789abcdefY";
constexpr const char* token = "TOKEN-of-the-user";

// Picks a reply by path. Operations whose answer has a required member get a body that holds it;
// the others fall through to "{}", which their readers accept as an answer with nothing in it.
WebReply directory(const WebRequest& r) {
    const std::string& p = r.path;
    // Suffixes are matched, so a request under the wrong API version would still be answered here.
    // The raw_path comparison in EveryOperationSendsItsRequest is what catches that.
    if (p.ends_with("/export/check"))
        return WebReply::ok(R"({"hash": "h", "timestamp": 1})");
    if (p.ends_with("/export/full"))
        return WebReply::ok(R"({"servers": []})");
    if (p.ends_with("/servers/client/all"))
        return WebReply::ok(R"({"servers": [], "is_admin": true})");
    if (p == "/api/auth/steam/client-init")
        return WebReply::ok(R"({"token": "t", "authUrl": "https://steam.example/login"})");
    // The list id holds a space and a slash so that the entries request built from it shows its
    // escaping: "a b/c" must arrive as a%20b%2Fc, one path segment.
    if (p.ends_with("/lists/client/subscriptions"))
        return WebReply::ok(R"({"lists": [{"list_id": "a b/c", "list_name": "Mine"}]})");
    if (p.ends_with("/entries"))
        return WebReply::ok(R"({"server_ids": [4, 2]})");
    if (p.ends_with("/lists/client/create"))
        return WebReply::ok(R"({"list_id": "L9"})");
    // The id can't be left to the fallback: read_created_group fails an answer that has no
    // readable id.
    if (p.ends_with("/groups/client") && r.method == "POST")
        return WebReply::ok(R"({"id": 5})");
    return WebReply::ok("{}");
}

// GoogleTest builds the fixture anew for each test, so each starts with its own server and an
// empty request record.
struct DirectoryClient : ::testing::Test {
    WebStandIn web{directory};

    // Sets the address, user agent, CA file and credentials over whatever the caller passed; the
    // other settings, such as install_id_hash, stay as given.
    std::shared_ptr<const DiscoverClient> client(DiscoverClientConfig c = {}) const {
        // The added slash must be trimmed by the client. Kept, it would double the one that starts
        // each path, and the path comparisons would fail.
        c.base_address = web.base() + "/";
        c.user_agent = "TarnikClient/4.0.4 (Linux; x86_64)";
        c.ca_file = web.ca_file();
        c.credentials = {secret, secret_v2};
        auto made = new_discover_client(std::move(c));
        EXPECT_TRUE(made) << made.error().display();
        return *made;
    }

    // Drives the call to its end on the shared test runtime and gives the answer in the
    // operation's own type. Pass a client when its config matters; without one a new client with
    // the default fixture config is made for this call.
    template <class Op>
    ApiResult<typename Op::Answer> call(Op operation,
                                        std::shared_ptr<const DiscoverClient> c = nullptr) {
        if (!c)
            c = client();
        return run(test_runtime(), call_as(*c, std::move(operation)));
    }
};

// The members that identify the caller, in the order a query carries them. GET queries are
// compared as ordered lists, so moving a line here changes what the tests demand.
Fields identity(bool with_steam_id) {
    Fields f;
    if (with_steam_id)
        f.emplace_back("steam_id", "765");
    f.emplace_back("client_secret", secret);
    f.emplace_back("client_secret_v2", secret_v2);
    f.emplace_back("client_install_id_hash", "HASH");
    return f;
}

// The same members as a JSON object. Their values are texts, so a body must carry the Steam id as
// "765"; the number 765 would compare unequal.
json identity_members(bool with_steam_id) {
    json j = json::object();
    for (const auto& [k, v] : identity(with_steam_id))
        j[k] = v;
    return j;
}

// Sends a row for each operation and compares the whole request, then checks the follow-up request
// of MyLists and some typed answers. The table goes through the request variant and the later
// calls through call_as, so both ways in are covered.
TEST_F(DirectoryClient, EveryOperationSendsItsRequest) {
    const DiscoverAuth auth{token, 765};
    DiscoverListingDraft draft;
    draft.name = "Name";
    draft.address = "192.0.2.7";
    draft.port = 2302;
    // Longer than the client sends: the ReportListing row expects the details cut to 2,000
    // characters.
    const std::string report(2500, 'r');

    struct Case {
        DiscoverRequest request;
        const char* method;
        std::string path;
        Fields query; // GET: the whole query, in order
        json members; // otherwise: the body's own members (the identity is added)
        bool signed_in = true;
    };
    // Adds the identity with the Steam id to a body's own members. Each row that isn't a GET is
    // built with it, so a write without the Steam id fails the comparison.
    const auto body = [](json own) {
        own.update(identity_members(true));
        return own;
    };
    // The reads in the table use v2 and the writes v3, with two exceptions: SignInStart lies
    // outside both, and RemoveEditor is a DELETE under v2. That is why each row spells out its
    // prefix.
    const std::string v2 = "/api/v2/discovery", v3 = "/api/v3/discovery";
    auto edit = listing_draft_json(draft, false);
    auto added = listing_draft_json(draft, true);
    // Rows worth knowing before a change: SetListingGroup shares method and path with an edited
    // SaveListing and differs in its body alone, an explicit null for the group. AddEditor sends
    // the Steam id as text. AddBlacklistEntry trims its reason, "  spam  " to "spam". SaveListing
    // appears twice, since an edit is a PUT to the listing's path and a new listing a POST.
    const Case cases[] = {
        {op::ExportCheck{}, "GET", v2 + "/export/check", identity(false), {}, false},
        {op::ExportFull{}, "GET", v2 + "/export/full", identity(false), {}, false},
        {op::OwnListings{auth}, "GET", v2 + "/servers/client/all", identity(true), {}},
        {op::SignInStart{}, "GET", "/api/auth/steam/client-init", identity(false), {}, false},
        {op::AuthStatus{"pending token"},
         "GET",
         v2 + "/client/auth-status",
         [] {
             // The pending token goes into the query, ahead of the identity, while the auth header
             // is expected to be empty for this row.
             Fields f{{"token", "pending token"}};
             for (auto& kv : identity(false))
                 f.push_back(kv);
             return f;
         }(),
         {},
         false},
        {op::CheckPermissions{auth}, "GET", v2 + "/client/check-permissions", identity(true), {}},
        {op::MyLists{auth}, "GET", v2 + "/lists/client/subscriptions", identity(true), {}},
        {op::SubscribeList{auth, "L1"},
         "POST",
         v3 + "/lists/client/subscribe",
         {},
         body({{"identifier", "L1"}})},
        {op::UnsubscribeList{auth, "L1"},
         "POST",
         v3 + "/lists/client/unsubscribe",
         {},
         body({{"identifier", "L1"}})},
        {op::CreateList{auth, "New"},
         "POST",
         v3 + "/lists/client/create",
         {},
         body({{"list_name", "New"}})},
        {op::UpdateList{auth, "L1", "Renamed"},
         "POST",
         v3 + "/lists/client/update",
         {},
         body({{"identifier", "L1"}, {"list_name", "Renamed"}})},
        {op::DeleteList{auth, "L1"},
         "POST",
         v3 + "/lists/client/delete",
         {},
         body({{"identifier", "L1"}})},
        {op::ToggleListServer{auth, "a b/c", 42},
         "POST",
         v3 + "/lists/client/a%20b%2Fc/toggle-server",
         {},
         body({{"server_id", 42}})},
        {op::SaveListing{auth, 5, draft}, "PUT", v3 + "/servers/5/client", {}, body(edit)},
        {op::SaveListing{auth, std::nullopt, draft},
         "POST",
         v3 + "/servers/client",
         {},
         body(added)},
        {op::DeleteListing{auth, 5}, "DELETE", v3 + "/servers/5/client", {}, body(json::object())},
        {op::SetListingGroup{auth, 5, std::nullopt},
         "PUT",
         v3 + "/servers/5/client",
         {},
         body({{"server_group_id", nullptr}})},
        {op::ReportListing{auth, 5, ReportCategory::Impersonation, report},
         "POST",
         v3 + "/servers/5/client/report",
         {},
         body({{"category", "impersonation"}, {"details", std::string(2000, 'r')}})},
        {op::ListingEditors{auth, 5}, "GET", v2 + "/servers/5/editors", identity(true), {}},
        {op::AddEditor{auth, 5, 76561198000000001u, "Ed"},
         "POST",
         v3 + "/servers/5/editors",
         {},
         body({{"editor_steam_id", "76561198000000001"}, {"editor_name", "Ed"}})},
        {op::RemoveEditor{auth, 5, 76561198000000001u},
         "DELETE",
         v2 + "/servers/5/editors/76561198000000001",
         {},
         body(json::object())},
        {op::Groups{}, "GET", v2 + "/groups", identity(false), {}, false},
        {op::CreateGroup{auth, "G"},
         "POST",
         v3 + "/groups/client",
         {},
         body({{"group_name", "G"}})},
        {op::RenameGroup{auth, 3, "H"},
         "PUT",
         v3 + "/groups/3/client",
         {},
         body({{"group_name", "H"}})},
        {op::DeleteGroup{auth, 3}, "DELETE", v3 + "/groups/3/client", {}, body(json::object())},
        {op::Languages{}, "GET", v2 + "/languages", identity(false), {}, false},
        {op::Blacklist{auth}, "GET", v2 + "/client/blacklist", identity(true), {}},
        {op::AddBlacklistEntry{auth, "address", "192.0.2.9", "  spam  "},
         "POST",
         v3 + "/client/blacklist",
         {},
         body({{"entity_type", "address"}, {"entity_value", "192.0.2.9"}, {"reason", "spam"}})},
        {op::RemoveBlacklistEntry{auth, 9},
         "DELETE",
         v3 + "/client/blacklist/9",
         {},
         body(json::object())},
    };

    DiscoverClientConfig config;
    // identity() expects this hash in each request, so the table needs a client that has it set.
    config.install_id_hash = "HASH";
    const auto c = client(config);
    // Holds variant indices, not rows: the two SaveListing rows count once.
    std::set<std::size_t> operations;
    for (const auto& cs : cases) {
        const auto name = std::string(operation_name(cs.request));
        operations.insert(cs.request.index());
        // MyLists sends a second request for the list it is given, so the last recorded request
        // may not be the operation's own. The count taken before the call is the index of its
        // first one.
        const auto before = web.requests().size();
        auto answer = run(test_runtime(), c->call(cs.request));
        ASSERT_TRUE(answer) << name << ": " << answer.error().display();
        const auto seen = web.requests().at(before);
        EXPECT_EQ(seen.method, cs.method) << name;
        EXPECT_EQ(seen.raw_path, cs.path) << name;
        EXPECT_EQ(seen.header("User-Agent"), "TarnikClient/4.0.4 (Linux; x86_64)") << name;
        EXPECT_EQ(seen.header("X-Tarnik-Client-Auth"), cs.signed_in ? token : "") << name;
        if (std::string(cs.method) == "GET") {
            EXPECT_EQ(seen.query, cs.query) << name;
            EXPECT_TRUE(seen.body.empty()) << name;
        } else {
            EXPECT_TRUE(seen.query.empty()) << name;
            EXPECT_EQ(seen.header("Content-Type"), "application/json") << name;
            // Parsed before comparing, so the order of members in the body is free, but a member
            // sent as null is not the same as one left out.
            EXPECT_EQ(json::parse(seen.body), cs.members) << name;
        }
    }
    // An operation added to DiscoverRequest without a row in the table fails here.
    EXPECT_EQ(operations.size(), std::variant_size_v<DiscoverRequest>);

    // MyLists asked for each list's entries, the list id escaped in the path.
    auto lists = call(op::MyLists{auth}, c);
    ASSERT_TRUE(lists) << lists.error().display();
    // The server names one list, so the last request is that list's entries request.
    EXPECT_EQ(web.requests().back().raw_path, v2 + "/lists/client/a%20b%2Fc/entries");
    EXPECT_EQ(web.requests().back().query, identity(true));
    ASSERT_EQ(lists->size(), 1u);
    EXPECT_EQ((*lists)[0].items, (std::vector<std::int64_t>{4, 2}));

    // The answers come back as each operation's own.
    EXPECT_EQ(call(op::ExportCheck{}, c)->version, "h@1");
    EXPECT_TRUE(call(op::OwnListings{auth}, c)->is_admin);
    EXPECT_EQ(call(op::CreateList{auth, "x"}, c)->id, "L9");
    EXPECT_EQ(call(op::CreateGroup{auth, "x"}, c)->id, 5);
    EXPECT_EQ(call(op::SaveListing{auth, std::nullopt, draft}, c)->id, std::nullopt)
        << "a new listing whose answer names no id";
    // The server's "{}" names no id for an edit either; the answer then carries the id the edit
    // was asked with.
    EXPECT_EQ(call(op::SaveListing{auth, 12, draft}, c)->id, 12);
}

// A line break would end the header early, so a token with a control character, or an empty one,
// is left out of the request. The request itself still goes out, with the Steam id.
TEST_F(DirectoryClient, ATokenAHeaderCantCarryIsNoToken) {
    for (const char* bad : {"to\nken", "to\rken", "tok\x7f", ""}) {
        ASSERT_TRUE(call(op::OwnListings{DiscoverAuth{bad, 765}})) << bad;
        const auto seen = web.requests().back();
        EXPECT_EQ(seen.header("X-Tarnik-Client-Auth"), "") << bad;
        EXPECT_EQ(seen.field("steam_id"), "765");
    }
    ASSERT_TRUE(call(op::OwnListings{DiscoverAuth{std::nullopt, 765}}));
    EXPECT_EQ(web.requests().back().header("X-Tarnik-Client-Auth"), "");
}

TEST_F(DirectoryClient, RefusalsAndFailures) {
    // Exact paths here, each with one kind of failure; a path without a branch, such as the
    // sign-in start, gets a bare 404.
    WebStandIn refusing([](const WebRequest& r) -> WebReply {
        // A 401 becomes the sign-in error and its message is dropped; the 403 below keeps both
        // status and message.
        if (r.path == "/api/v2/discovery/export/check")
            return {401, R"({"error": "expired"})"};
        if (r.path == "/api/v2/discovery/export/full")
            return {403, "{\"error\": \"  no \\u0007entry \"}"};
        // This body is not JSON, so its first line is the message, cut at 200 characters: the 3 of
        // "<p>" and 197 of the x's.
        if (r.path == "/api/v2/discovery/groups")
            return {500, "<p>" + std::string(300, 'x') + "</p>\r\nsecond line"};
        if (r.path == "/api/v2/discovery/languages") {
            WebReply moved{302, "moved"};
            moved.headers = {{"Location", "/elsewhere"}};
            return moved;
        }
        if (r.path == "/api/v2/discovery/client/blacklist")
            return WebReply::nothing();
        return WebReply::status_only(404);
    });
    DiscoverClientConfig config;
    config.base_address = refusing.base();
    config.ca_file = refusing.ca_file();
    // Bounds the wait for the blacklist request, which gets no reply. The other calls made with
    // this client have the same 300 ms.
    config.timeout = 300ms;
    const auto c = *new_discover_client(config);
    EXPECT_EQ(call(op::ExportCheck{}, c).error(), DiscoverApiError::sign_in_refused());
    EXPECT_EQ(call(op::ExportFull{}, c).error(), DiscoverApiError::refused(403, "no entry"));
    EXPECT_EQ(call(op::Groups{}, c).error(),
              DiscoverApiError::refused(500, "<p>" + std::string(197, 'x')));
    EXPECT_EQ(call(op::Languages{}, c).error(), DiscoverApiError::refused(302, "moved"));
    EXPECT_TRUE(refusing.requests("/elsewhere").empty()) << "a redirect is never followed";
    EXPECT_EQ(call(op::SignInStart{}, c).error(), DiscoverApiError::refused(404, ""));
    EXPECT_EQ(call(op::ExportFull{}, c).error().display(), "Discover refused it (403): no entry");

    auto hung = call(op::Blacklist{DiscoverAuth{token, 1}}, c);
    ASSERT_FALSE(hung);
    EXPECT_EQ(hung.error().kind, DiscoverApiError::Kind::Unreachable);
    EXPECT_NE(hung.error().display().find("timed out"), std::string::npos)
        << hung.error().display();
    refusing.release();

    // Only the directory's own authority is trusted.
    net::testing::TestCertificates strangers;
    // Nothing but the trusted authority changes. Had the certificate been accepted, the same
    // ExportCheck would give the 401's sign-in error again instead of Unreachable.
    config.ca_file = strangers.ca_file;
    auto stranger = call(op::ExportCheck{}, *new_discover_client(config));
    ASSERT_FALSE(stranger);
    EXPECT_EQ(stranger.error().kind, DiscoverApiError::Kind::Unreachable);
    EXPECT_TRUE(stranger.error().display().starts_with("Discover didn't answer: "));
}

// The address is checked when the client is made, before a request exists: plain http, no host,
// another scheme, a space in the host and no scheme at all each fail with the same text.
TEST_F(DirectoryClient, OnlyAnHttpsDirectoryIsAsked) {
    for (const char* base :
         {"http://directory.example", "https://", "ftp://x", "https://a b", "directory.example"}) {
        DiscoverClientConfig c;
        c.base_address = base;
        auto made = new_discover_client(c);
        ASSERT_FALSE(made) << base;
        EXPECT_EQ(made.error().display(),
                  "Discover didn't answer: the directory's address must be an https:// address");
    }
    DiscoverClientConfig c;
    // The scheme is matched whatever its case. The config keeps the address as written, less its
    // closing slash.
    c.base_address = "HTTPS://directory.example/";
    auto made = new_discover_client(c);
    ASSERT_TRUE(made);
    EXPECT_EQ((*made)->config().base_address, "HTTPS://directory.example");
}

TEST_F(DirectoryClient, NeitherTheTokenNorTheCredentialsNorAUrlReachTheLog) {
    // Captures the lines of the client's network log target and has to exist before the calls
    // below.
    rt::testing::LogCapture log("tarnik::discover::net");
    ASSERT_TRUE(call(op::OwnListings{DiscoverAuth{token, 765}}));
    ASSERT_TRUE(call(op::AuthStatus{token}));
    // Without this check an empty log would let the loop pass with nothing looked at.
    ASSERT_FALSE(log.lines().empty());
    for (const auto& line : log.lines()) {
        EXPECT_EQ(line.find(token), std::string::npos) << line;
        EXPECT_EQ(line.find("CREDENTIAL"), std::string::npos) << line;
        EXPECT_EQ(line.find("/api/"), std::string::npos) << line;
    }
    // describe() keeps the Steam id, which helps to read a log, and puts a fixed mark where the
    // token would be.
    EXPECT_EQ(describe(op::OwnListings{DiscoverAuth{token, 765}}),
              "OwnListings steam_id=765 token=<token>");
    EXPECT_EQ(describe(op::AuthStatus{token}), "AuthStatus token=<token>");
    EXPECT_EQ(describe(op::Groups{}), "Groups");
}

// The digests are the well-known SHA-256 values of the empty text and "abc". An install id is 32
// lower-case hex digits, and two in a row must differ.
TEST(DirectoryIdentity, DigestsInstallIdsAndTheUserAgent) {
    EXPECT_EQ(sha256_hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(sha256_hex("abc"),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    auto a = new_install_id();
    auto b = new_install_id();
    ASSERT_TRUE(a && b);
    EXPECT_NE(*a, *b);
    EXPECT_EQ(a->size(), 32u);
    EXPECT_EQ(a->find_first_not_of("0123456789abcdef"), std::string::npos) << *a;
    EXPECT_TRUE(discover_user_agent("4.0.4").starts_with("TarnikClient/4.0.4 (Linux; "));
    const auto built_in = built_in_discover_credentials();
    EXPECT_EQ(built_in.secret.size(), 32u);
    EXPECT_EQ(built_in.secret_v2.size(), 32u);
    EXPECT_NE(built_in.secret, built_in.secret_v2);
}

} // namespace
} // namespace tarnik::discover
