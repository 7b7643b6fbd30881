// One directory sync against a loopback stand-in of the directory and a
// real client.db.

#include "app/src/discover/cached_listing.hpp"
#include "app/src/discover/client_settings.hpp"
#include "app/src/discover/sync.hpp"
#include "app/tests/test_support.hpp"
#include "db/src/discover_state.hpp"
#include "db/src/discover_store.hpp"
#include "db/src/service.hpp"
#include "net/tests/support/web_stand_in.hpp"
#include "rt/tests/support/harness.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <spdlog/sinks/basic_file_sink.h>
#include <zlib.h>

#include <fstream>
#include <iterator>
#include <mutex>

namespace tarnik::app {
namespace {

using json = nlohmann::json;
using net::testing::WebReply;
using net::testing::WebRequest;
using net::testing::WebStandIn;
using rt::testing::run;
using rt::testing::test_runtime;
namespace op = discover::op;

// Compresses bytes into one gzip member in a single call. Adding 16 to MAX_WBITS asks zlib for a
// gzip header and trailer instead of a zlib one. deflateBound sizes the buffer for the worst case,
// so one deflate with Z_FINISH has room to end the stream, and total_out then trims the unused
// tail. The const_cast is there for zlib's non-const next_in.
std::string gzip(std::string_view bytes) {
    z_stream z{};
    deflateInit2(&z, Z_BEST_SPEED, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&z, bytes.size()), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    z.avail_in = static_cast<uInt>(bytes.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

// Builds one listing with the three fields every entry here has. Fields in more are merged last,
// so one of the same name replaces the default.
json entry(std::int64_t id, const std::string& address, json more = json::object()) {
    json e = {{"id", id}, {"server_ip", address}, {"server_port", 2302}};
    e.update(more);
    return e;
}

// What the stand-in directory answers; a test changes it before a sync.
struct Answers {
    // The sync joins these two into the version "h@1", which the tests pass back as the known
    // version.
    WebReply check{200, R"({"hash": "h", "timestamp": 1})"};
    // Listing 1 is bare. Listing 2 carries a country, a mod and a query port, so a test can tell
    // whether an own listing without them takes them from here.
    WebReply full{200, R"({"servers": [{"id": 1, "server_ip": "a.example", "server_port": 2302},
        {"id": 2, "server_ip": "b.example", "server_port": 2302, "country_code": "de",
         "mods": [{"id": 7}], "query_port": 2303}]})"};
    WebReply own{200, R"({"servers": [], "is_admin": false})"};
    WebReply permissions{200, R"({"is_admin": false})"};
    WebReply lists{200, R"({"lists": [{"list_id": "L1", "list_name": "Mine"}]})"};
    // 99 is in no export, so the list shows whether ids without a listing survive.
    WebReply entries{200, R"({"server_ids": [2, 99]})"};
};

class DiscoverSync : public ::testing::Test {
protected:
    std::mutex mutex;
    Answers answers;
    WebStandIn web{[this](const WebRequest& r) {
        std::lock_guard lk(mutex);
        const std::string& p = r.path;
        if (p.ends_with("/export/check"))
            return answers.check;
        if (p.ends_with("/export/full"))
            return answers.full;
        if (p.ends_with("/servers/client/all"))
            return answers.own;
        if (p.ends_with("/client/check-permissions"))
            return answers.permissions;
        if (p.ends_with("/lists/client/subscriptions"))
            return answers.lists;
        if (p.ends_with("/entries"))
            return answers.entries;
        return WebReply::status_only(404);
    }};
    test::TempDir dir;
    db::DatabaseService db = open();
    std::shared_ptr<const discover::DiscoverClient> client = make_client();

    db::DatabaseService open() {
        auto opened = run(test_runtime(), db::open_database_service(dir / "client.db", 2));
        EXPECT_TRUE(opened) << opened.error().display();
        return *opened;
    }
    std::shared_ptr<const discover::DiscoverClient>
    make_client(const discover::ListingBounds& bounds = {}) {
        WebSettings settings;
        settings.discover_api = web.base();
        settings.ca_file = web.ca_file();
        auto config = discover_client_config(settings, "install");
        config.listing_bounds = bounds;
        auto made = discover::new_discover_client(std::move(config));
        EXPECT_TRUE(made) << made.error().display();
        return *made;
    }
    void TearDown() override { run(test_runtime(), db::stop_database_service(db)); }

    // Changes the answers under the handler's lock. Changes add up: what a test doesn't touch
    // stays as the previous step left it, including a body's content type.
    void answer(std::function<void(Answers&)> change) {
        std::lock_guard lk(mutex);
        change(answers);
    }

    // Without a known version the sync is forced to download the export, and without auth it asks
    // nothing on the user's behalf. Each input gets its own cancel token.
    DiscoverSyncInput input(std::optional<std::string> known = std::nullopt,
                            std::optional<discover::DiscoverAuth> auth = std::nullopt) {
        return {std::move(known), std::move(auth), client, db, rt::CancelToken()};
    }
    static discover::DiscoverAuth signed_in() { return {"sync-token-secret", 765}; }

    // Runs a sync that should succeed and takes the result out of its report. An empty report (an
    // aborted sync) or a SyncFailed is recorded as a test failure, and an empty result is returned
    // so the caller can go on.
    DiscoverSyncResult done(DiscoverSyncInput in) {
        auto report = run(test_runtime(), discover_sync(std::move(in)));
        if (!report) {
            ADD_FAILURE() << "no report";
            return {};
        }
        if (auto* failed = std::get_if<SyncFailed>(&*report)) {
            ADD_FAILURE() << failed->error.display();
            return {};
        }
        return std::move(*std::get<SyncDone>(*report).result);
    }
    // The counterpart of done(): expects SyncFailed and returns its error. Any other outcome fails
    // the test and yields a default error.
    discover::DiscoverApiError failed(DiscoverSyncInput in) {
        auto report = run(test_runtime(), discover_sync(std::move(in)));
        EXPECT_TRUE(report && std::holds_alternative<SyncFailed>(*report));
        return report && std::holds_alternative<SyncFailed>(*report)
                   ? std::get<SyncFailed>(*report).error
                   : discover::DiscoverApiError{};
    }
    // How many requests reached each operation's path.
    std::size_t asked(const std::string& ending) {
        // Counts over the whole test, not per sync, so a test with several syncs expects running
        // totals. Each comparison adds 0 or 1.
        std::size_t n = 0;
        for (const auto& r : web.requests())
            n += r.path.ends_with(ending);
        return n;
    }
    std::vector<std::int64_t> ids(const std::vector<db::DiscoverListing>& ls) {
        std::vector<std::int64_t> out;
        for (const auto& l : ls)
            out.push_back(l.id);
        return out;
    }
    db::DiscoverState state() {
        auto s = run(test_runtime(), db::load_discover_state(db));
        EXPECT_TRUE(s);
        return s ? *s : db::DiscoverState{};
    }
    // Changes the database behind the sync's back, through the service's own writer. The ASSERT
    // inside leaves this helper, not the test that called it.
    void sql(std::string text) {
        auto body = [text = std::move(text)](db::Connection& c) -> db::DbResult<void> {
            c.exec(text);
            return {};
        };
        ASSERT_TRUE(run(test_runtime(), db.write(std::move(body))));
    }
};

TEST_F(DiscoverSync, AFirstSyncKeepsTheExportTheOwnListingsTheListsAndTheRight) {
    // The own answer gives listing 2 a new name but no country, query port or mods, and adds
    // listing 3, which the export lacks. It also says the user is no admin while the permission
    // check says yes, under another key than the default answer uses.
    answer([](Answers& a) {
        a.own.body =
            json{{"is_admin", false},
                 {"servers", json::array({entry(2, "b.example", {{"friendly_name", "Own"}}),
                                          entry(3, "c.example", {{"is_editor", true}})})}}
                .dump();
        a.permissions.body = R"({"has_admin_permissions": true})";
    });
    // Saved before the sync, to show below that writing the new version and right doesn't wipe the
    // account.
    ASSERT_TRUE(run(test_runtime(), db::save_discover_account(db, 765u, "Ann")));
    const auto before = db::now_unix_ms();
    const auto r = done(input(std::nullopt, signed_in()));

    EXPECT_EQ(ids(r.listings), (std::vector<std::int64_t>{1, 2, 3}));
    // The own listing 2 took the export's country, query port and mods.
    const auto& two = r.listings[1];
    // The own name wins, and the gaps are filled from the export. The country was sent as "de" and
    // is kept in capitals; the mod came without a name, so its name is empty.
    EXPECT_EQ(two.name, "Own");
    EXPECT_EQ(two.country, "DE");
    EXPECT_EQ(two.query_port, 2303);
    EXPECT_EQ(two.mods, (std::vector<db::DiscoverListingMod>{{7, ""}}));
    EXPECT_TRUE(r.listings[2].mine);
    EXPECT_EQ(r.addresses.size(), 3u);
    EXPECT_EQ(r.admin, true);
    EXPECT_FALSE(r.sign_in_refused);
    ASSERT_TRUE(r.lists);
    // Entry 99 stays in the list although no listing has that id.
    EXPECT_EQ(*r.lists,
              (std::vector<db::DiscoverList>{{"L1", "", "Mine", "", {2, 99}, false, false}}));
    EXPECT_EQ(*run(test_runtime(), db::load_discover_lists(db)), *r.lists);

    EXPECT_EQ(r.state.version, "h@1");
    EXPECT_GE(r.state.fetched_at.value_or(0), before);
    EXPECT_TRUE(r.state.is_admin);
    EXPECT_EQ(r.state.steam_id, 765u) << "the sign-in stays as it was saved";
    EXPECT_EQ(r.state.user_name, "Ann");
    // The state in the result must equal the stored one, so a caller can use it without loading it
    // again.
    EXPECT_EQ(r.state, state());

    // The export and the user's requests, one each (and one per list).
    for (const char* path : {"/export/check", "/export/full", "/servers/client/all",
                             "/check-permissions", "/subscriptions", "/entries"})
        EXPECT_EQ(asked(path), 1u) << path;
    // The third request: the check and the export come first, then the user's own listings.
    const auto own = web.requests().at(2);
    EXPECT_EQ(own.header("X-Tarnik-Client-Auth"), "sync-token-secret");
    EXPECT_EQ(own.field("steam_id"), "765");
    EXPECT_EQ(own.field("client_install_id_hash"), discover::sha256_hex("install"));
}

TEST_F(DiscoverSync, AnUnchangedExportIsNeitherDownloadedNorPruned) {
    // Fills the store with listings 1 and 2 and version "h@1", which the next sync claims to know.
    done(input());
    answer([](Answers& a) {
        a.own.body = R"({"servers": [{"id": 5, "server_ip": "own.example", "server_port": 1}]})";
    });
    // The check still names h@1, so the export isn't asked for. Listings 1 and 2 come from the
    // store, and the own listing 5 is added to them. Nothing is pruned, since there is no fresh
    // export to compare with.
    const auto r = done(input("h@1", signed_in()));
    EXPECT_EQ(asked("/export/full"), 1u) << "only the first sync downloaded it";
    EXPECT_EQ(ids(r.listings), (std::vector<std::int64_t>{1, 2, 5}));
    EXPECT_EQ(r.state.version, "h@1");

    // A forced sync (no known version) downloads it even when it's the same.
    const auto forced = done(input(std::nullopt, signed_in()));
    EXPECT_EQ(asked("/export/full"), 2u);
    EXPECT_EQ(ids(forced.listings), (std::vector<std::int64_t>{1, 2, 5}));

    // A check that names no version: downloaded, and no version kept.
    answer([](Answers& a) {
        a.check.body = "{}";
        a.full.body = json{{"servers", json::array({entry(1, "a.example")})}}.dump();
    });
    // This export holds listing 1 alone and nobody is signed in, so 2 and 5 are both pruned. With
    // no version kept, a later sync has nothing to match and must download again.
    const auto versionless = done(input("h@1"));
    EXPECT_EQ(asked("/export/full"), 3u);
    EXPECT_EQ(versionless.state.version, std::nullopt);
    EXPECT_EQ(ids(versionless.listings), (std::vector<std::int64_t>{1}));

    // An empty export deletes nothing.
    answer([](Answers& a) { a.full.body = R"({"servers": []})"; });
    // Without this rule an empty answer would prune the last listing too.
    EXPECT_EQ(ids(done(input()).listings), (std::vector<std::int64_t>{1}));
}

TEST_F(DiscoverSync, WithoutASteamIdOnlyTheExportIsAsked) {
    // Set beforehand so that a sync that cleared the right would show.
    sql("UPDATE discover_state SET is_admin = 1");
    const auto r = done(input());
    // The check and the export. No answer about the right is nullopt rather than false, and that
    // difference is what leaves the stored right alone.
    EXPECT_EQ(web.requests().size(), 2u);
    EXPECT_EQ(r.admin, std::nullopt);
    EXPECT_EQ(r.lists, std::nullopt);
    EXPECT_TRUE(r.state.is_admin) << "the stored right is kept";
}

// Either answer can grant the right: a yes from one wins over a no or a failure of the other. If
// one says no and the other fails, the right is lost. If both fail nothing is known, and the
// stored right stays. A refused token ends the user's part at once and takes the right away.
TEST_F(DiscoverSync, WhatTheUserPartsAnswerDecidesTheRight) {
    struct Case {
        const char* name;
        WebReply own;
        WebReply permissions;
        // nullopt when neither request gave an answer.
        std::optional<bool> admin;
        bool refused;
        // Three means the check, the export and the refused own listings. Six adds the permission
        // check, the lists and the entries of the one list.
        std::size_t requests;
    };
    const Case cases[] = {
        {"the token refused",
         {401, R"({"error": "expired"})"},
         {200, R"({"is_admin": true})"},
         false,
         true,
         3},
        {"own listings fail, the check says yes",
         WebReply::status_only(500),
         {200, R"({"is_admin": true})"},
         true,
         false,
         6},
        {"own listings say no, the check fails",
         {200, R"({"servers": [], "is_admin": false})"},
         WebReply::status_only(503),
         false,
         false,
         6},
        {"own listings say yes, the check says no",
         {200, R"({"servers": [], "is_admin": 1})"},
         {200, R"({"is_admin": false})"},
         true,
         false,
         6},
        {"both fail", WebReply::status_only(500), WebReply::status_only(500), std::nullopt, false,
         6},
    };
    for (const auto& c : cases) {
        // Set again for each case, because an earlier one may have cleared it.
        sql("UPDATE discover_state SET is_admin = 1");
        answer([&](Answers& a) {
            a.own = c.own;
            a.permissions = c.permissions;
        });
        const auto before = web.requests().size();
        const auto r = done(input(std::nullopt, signed_in()));
        EXPECT_EQ(r.admin, c.admin) << c.name;
        EXPECT_EQ(r.sign_in_refused, c.refused) << c.name;
        // Failed own listings don't stop the lists from being fetched; a refused token does.
        EXPECT_EQ(r.lists.has_value(), !c.refused) << c.name;
        // Where admin is nullopt the stored value must still be the 1 written above.
        EXPECT_EQ(r.state.is_admin, c.admin.value_or(true)) << c.name;
        EXPECT_EQ(web.requests().size() - before, c.requests) << c.name;
    }
}

TEST_F(DiscoverSync, ListsThatCantBeFetchedAreNotReplaced) {
    done(input(std::nullopt, signed_in()));
    // The names of the lists still arrive and just the entries fail. One list that can't be
    // completed holds back the whole set, so the stored list isn't replaced by one without its
    // entries.
    answer([](Answers& a) { a.entries = WebReply::status_only(500); });
    const auto r = done(input(std::nullopt, signed_in()));
    EXPECT_EQ(r.lists, std::nullopt);
    EXPECT_EQ(run(test_runtime(), db::load_discover_lists(db))->size(), 1u);
}

TEST_F(DiscoverSync, AGzipExportReadsAsThePlainOne) {
    answer([](Answers& a) {
        a.full.body = gzip(a.full.body);
        a.full.content_type = "application/gzip";
    });
    EXPECT_EQ(ids(done(input()).listings), (std::vector<std::int64_t>{1, 2}));
}

// A hostile listing costs only itself: its texts are cleaned where they
// come in, so the store keeps them, and one past its bounds is left out
// and named in the log, while the rest of the export is kept.
TEST_F(DiscoverSync, OneHostileListingLeavesTheRestOfTheExportKept) {
    rt::testing::LogCapture log("tarnik::discover::net");
    std::string mods;
    // Counts from 0 to 1000 inclusive, which makes 1001 mods, one more than a listing may have.
    for (int i = 0; i <= 1000; ++i)
        mods += std::string(i ? "," : "") + R"({"id": 1})";
    // Listing 1 holds NUL characters, 2 half a surrogate pair, 3 a byte that isn't UTF-8, 4 too
    // many mods and 8 arrays nested 600 deep; 5 is plain and comes after the first four. Listing 3
    // is in ordinary literals because a raw one would send the characters of \xFF instead of the
    // byte. The last "}]}" closes listing 8, the array and the whole object.
    const std::string export_body =
        R"({"servers": [{"id": 1, "server_ip": "a.example", "server_port": 2302,)"
        R"( "friendly_name": "Nul\u0000led", "about_text": "a\u0000b"},)"
        R"({"id": 2, "server_ip": "b.example", "server_port": 2302,)"
        R"( "friendly_name": "Lone \ud800 half"},)"
        "{\"id\": 3, \"server_ip\": \"c.example\", \"server_port\": 2302, "
        "\"friendly_name\": \"Byte \xFF here\"},"
        R"({"id": 4, "server_ip": "d.example", "server_port": 2302, "mods": [)" +
        mods + R"(]}, {"id": 5, "server_ip": "e.example", "server_port": 2302},)" +
        R"({"id": 8, "server_ip": "h.example", "server_port": 2302, "about_text": )" +
        std::string(600, '[') + std::string(600, ']') + "}]}";
    answer([&](Answers& a) {
        a.full.body = gzip(export_body);
        a.full.content_type = "application/gzip";
        // Own listings arrive by another request and have to be cleaned as well.
        a.own.body = R"({"servers": [{"id": 6, "server_ip": "f.example", "server_port": 2302,)"
                     R"( "friendly_name": "Mine\u0000"}]})";
    });
    const auto r = done(input(std::nullopt, signed_in()));
    // Missing are 4 and 8, the two past a bound. Listing 6 comes from the user's own answer.
    EXPECT_EQ(ids(r.listings), (std::vector<std::int64_t>{1, 2, 3, 5, 6}));
    ASSERT_EQ(r.listings.size(), 5u);
    // U+FFFD in UTF-8, which replaces what can't be decoded. NUL characters are dropped instead,
    // so "Nul", NUL, "led" becomes "Nulled".
    const std::string fffd = "\xEF\xBF\xBD";
    EXPECT_EQ(r.listings[0].name, "Nulled");
    EXPECT_EQ(r.listings[0].about, "ab");
    EXPECT_EQ(r.listings[1].name, "Lone " + fffd + " half");
    EXPECT_EQ(r.listings[2].name, "Byte " + fffd + " here");
    EXPECT_EQ(r.listings[4].name, "Mine");
    EXPECT_EQ(log.count("a Discover listing was left out: more than 1000 mods on a listing id=4"),
              1u);
    EXPECT_EQ(log.count("a Discover listing was left out: it is nested deeper than 64 levels id=8"),
              1u);

    // An export that stops being JSON halfway is refused whole, as it is
    // read, and nothing is written.
    const auto kept = state();
    // The new hash makes the sync download. The body opens with a complete, valid listing 7 and
    // breaks after it, so an error halfway has to undo what was already read.
    answer([&](Answers& a) {
        a.check.body = R"({"hash": "h2"})";
        a.full.body =
            gzip(R"({"servers": [{"id": 7, "server_ip": "g.example", "server_port": 2302}, )"
                 R"(<html>)" +
                 std::string(200'000, 'x') + "]}");
    });
    const auto refused = failed(input("h@1"));
    EXPECT_EQ(refused.kind, discover::DiscoverApiError::Kind::BadAnswer) << refused.display();
    EXPECT_NE(refused.display().find("parse error"), std::string::npos) << refused.display();
    EXPECT_EQ(state(), kept);
}

// An export past a bound of the whole export is refused as it arrives,
// and the cache keeps what it held rather than a part of the export that
// looks like all of it (the bounds are small here).
TEST_F(DiscoverSync, AnExportPastItsBoundsIsRefusedAndTheCacheKept) {
    done(input());
    const auto kept = state();
    // Replaces the client after the first sync filled the cache under the default bounds. input()
    // hands this one to every sync below.
    client = make_client({.listings = 4, .mods = 15, .text_bytes = 400});
    const auto exported = [](int n, int mods, std::size_t about) {
        json servers = json::array();
        for (int id = 1; id <= n; ++id) {
            json listed = json::array();
            for (int m = 1; m <= mods; ++m)
                listed.push_back({{"id", m}});
            servers.push_back(entry(id, "h" + std::to_string(id) + ".example",
                                    {{"mods", listed}, {"about_text", std::string(about, 'a')}}));
        }
        return json{{"servers", servers}}.dump();
    };
    // Each case breaks one bound and stays inside the others: 5 listings against 4, 2 × 10 = 20
    // mods against 15, 2 × 300 = 600 bytes against 400. In the last two a single listing would
    // fit, so it is the sum over the export that must be counted.
    const std::pair<std::string, std::string> cases[] = {
        {exported(5, 0, 0), "more than 4 listings"},
        {exported(2, 10, 0), "more than 15 mods in the export"},
        {exported(2, 0, 300), "more than 400 bytes of text in the export's listings"},
    };
    for (const auto& [body, refusal] : cases) {
        answer([&](Answers& a) {
            a.check.body = R"({"hash": "h2"})";
            a.full.body = gzip(body);
            a.full.content_type = "application/gzip";
        });
        // The check now names h2, so knowing h@1 doesn't spare the download.
        EXPECT_EQ(failed(input("h@1")), discover::DiscoverApiError::bad_answer(refusal));
        EXPECT_EQ(state(), kept);
        EXPECT_EQ(ids(*run(test_runtime(), db::load_discover_listings(db))),
                  (std::vector<std::int64_t>{1, 2}));
    }
    // Within them, the export is kept whole.
    answer([&](Answers& a) { a.full.body = gzip(exported(4, 3, 10)); });
    EXPECT_EQ(ids(done(input("h@1")).listings), (std::vector<std::int64_t>{1, 2, 3, 4}));
}

TEST_F(DiscoverSync, FailuresWriteNothingOrKeepTheOldVersion) {
    done(input());
    const auto kept = state();

    // The check itself fails, so the export isn't reached. The answer has no body, hence the empty
    // text in the error.
    answer([](Answers& a) { a.check = WebReply::status_only(502); });
    EXPECT_EQ(failed(input()), discover::DiscoverApiError::refused(502, ""));
    answer([](Answers& a) {
        a.check.status = 200;
        a.check.body = R"({"hash": "h2"})";
        a.full = {500, "<html>down</html>"};
    });
    EXPECT_EQ(failed(input("h@1")).display(), "Discover refused it (500): <html>down</html>");
    // Valid JSON with the wrong type: a string where the array belongs.
    answer([](Answers& a) { a.full = WebReply::ok(R"({"servers": "none"})"); });
    EXPECT_EQ(failed(input("h@1")), discover::DiscoverApiError::bad_answer("no servers list"));
    EXPECT_EQ(state(), kept) << "nothing was written";

    // The database refuses the new export: the old version stays, so the
    // next sync downloads it again.
    answer([](Answers& a) {
        // Kept whole, this export would add listing 3 and prune 1 and 2, so a half-done write
        // would show in the ids compared below.
        a.full = WebReply::ok(json{{"servers", json::array({entry(3, "c.example")})}}.dump());
    });
    // Makes SQLite abort the insert, standing in for any failure while the listings are written.
    sql("CREATE TRIGGER refuse BEFORE INSERT ON discover_listing "
        "BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    const auto error = failed(input("h@1"));
    EXPECT_EQ(error.kind, discover::DiscoverApiError::Kind::NotKept);
    EXPECT_TRUE(error.display().starts_with("Discover's list couldn't be kept: "))
        << error.display();
    EXPECT_NE(error.display().find("disk full"), std::string::npos) << error.display();
    // Neither the version nor the listings moved. Had h2 been stored without its listings, the
    // next check would match and the export would be skipped.
    EXPECT_EQ(state(), kept);
    EXPECT_EQ(ids(*run(test_runtime(), db::load_discover_listings(db))),
              (std::vector<std::int64_t>{1, 2}));
}

TEST_F(DiscoverSync, AnAbortDuringTheDownloadKeepsAndReportsNothing) {
    done(input());
    const auto kept = state();
    // The new hash forces the download, and the download gets no answer, which leaves the sync
    // waiting there when it is cancelled.
    answer([](Answers& a) {
        a.check.body = R"({"hash": "new"})";
        a.full = WebReply::nothing();
    });
    auto in = input("h@1", signed_in());
    // Copied before in is moved into the sync; cancelling this copy is how the test reaches the
    // running one.
    const auto abort = in.abort;
    // Started with a future so that this thread is free to watch the requests and cancel in the
    // middle.
    auto pending = boost::asio::co_spawn(test_runtime().make_strand(), discover_sync(std::move(in)),
                                         boost::asio::use_future);
    ASSERT_TRUE(web.wait_for_requests(4)); // the first sync's two, then check and full
    abort.cancel();
    // An aborted sync gives an empty report, which is neither SyncDone nor SyncFailed.
    EXPECT_FALSE(pending.get().has_value());
    web.release();
    EXPECT_EQ(state(), kept);
    // The user's requests come after the export, so the abort stops the sync before them.
    EXPECT_EQ(asked("/servers/client/all"), 0u);
}

TEST_F(DiscoverSync, TheTokenReachesNoFileOfTheDataOrLogFolders) {
    // Inside dir, so the one walk below covers the log as well as the database.
    const auto logs = dir / "logs";
    std::filesystem::create_directories(logs);
    // The sinks are shared by the whole process and are put back below, before the file is read.
    const auto saved_sinks = log::current_sinks();
    const auto saved_level = spdlog::default_logger()->level();
    log::set_sinks({std::make_shared<spdlog::sinks::basic_file_sink_mt>((logs / "log").string())},
                   spdlog::level::trace);
    // The directory repeats the token in its own error text, so text that comes back has to be
    // masked too, not just what the client sends.
    answer([](Answers& a) { a.own = {401, R"({"error": "bad sync-token-secret"})"}; });
    done(input(std::nullopt, signed_in()));
    // A second sync takes the other failure path, a server error instead of a refused token.
    answer([](Answers& a) { a.own = WebReply::status_only(500); });
    done(input(std::nullopt, signed_in()));
    // Without the flush, buffered lines could be absent from the file when it is searched.
    spdlog::apply_all([](const std::shared_ptr<spdlog::logger>& l) { l->flush(); });
    log::set_sinks(saved_sinks, saved_level);
    // Stopped so the service has finished with its files, then opened again because TearDown stops
    // whatever db holds.
    run(test_runtime(), db::stop_database_service(db));
    db = open();

    std::size_t files = 0;
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir.path())) {
        if (!e.is_regular_file())
            continue;
        ++files;
        std::ifstream in(e.path(), std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in), {}};
        EXPECT_EQ(bytes.find("sync-token-secret"), std::string::npos) << e.path();
        EXPECT_EQ(bytes.find(discover::built_in_discover_credentials().secret), std::string::npos)
            << e.path();
        // Proves that the request was logged with its token masked. Without this, an empty log
        // would pass the search too.
        if (e.path().filename() == "log") {
            EXPECT_NE(bytes.find("asking Discover: OwnListings steam_id=765 token=<token>"),
                      std::string::npos)
                << bytes;
        }
    }
    // At least the log and the database; a walk that found nothing would otherwise pass.
    EXPECT_GE(files, 2u);
}

TEST(DiscoverMerge, OwnListingsCompleteFromTheExport) {
    db::DiscoverListing exported;
    exported.id = 1;
    exported.country = "DE";
    exported.query_port = 2303;
    exported.mods = {{1, "m"}};
    exported.answered_at = 5;
    exported.offline_days = 4;
    exported.name = "export";
    // A second exported listing with every compared field set, so that anything wrongly taken from
    // it into the own listing 2 shows.
    db::DiscoverListing other = exported;
    other.id = 2;
    std::vector<db::DiscoverListing> set = {exported, other};

    // Sets nothing but a name and offline_days. The country, query port, mods and answered_at must
    // come from the export.
    db::DiscoverListing own;
    own.id = 1;
    own.name = "own";
    own.offline_days = 2;
    // Has its own value for each of those fields, so the export must change none of them.
    db::DiscoverListing full = own;
    full.id = 2;
    full.country = "FR";
    full.query_port = 1;
    full.mods = {{2, "n"}};
    full.answered_at = 9;
    full.offline_days = 7;
    db::DiscoverListing added;
    added.id = 3;
    // Covers the three outcomes: own 1 is completed, own 2 replaces the exported one as it is, and
    // 3, which isn't in the set, is appended at the end.
    merge_own_listings(set, {own, full, added});

    ASSERT_EQ(set.size(), 3u);
    EXPECT_EQ(set[0].name, "own");
    EXPECT_EQ(set[0].country, "DE");
    EXPECT_EQ(set[0].query_port, 2303);
    EXPECT_EQ(set[0].mods, exported.mods);
    EXPECT_EQ(set[0].answered_at, 5);
    // The export's 4 replaces the own 2 here, along with the answered_at that the own listing
    // lacked. Listing 2 has an answered_at and keeps its 7.
    EXPECT_EQ(set[0].offline_days, 4);
    EXPECT_EQ(set[1], full);
    EXPECT_EQ(set[2].id, 3);
}

// A listing, the directory's or the cache's, with every member set and none
// to its default.
template <class Listing>
Listing every_member_set() {
    // Filled by name for both record types. A member added to them needs a line here too, or the
    // comparison below sees the same default on both sides and can't tell that it was lost. The
    // values differ between the numeric members, so a mix-up of two shows as well.
    Listing l;
    l.id = 1;
    l.address = "10.0.0.1";
    l.game_port = 2302;
    l.query_port = 2303;
    l.name = "Name";
    l.country = "DE";
    l.mode = 2;
    l.roleplay = true;
    l.ai = true;
    l.map = "m";
    l.dlc_flags = 6;
    l.passworded = true;
    l.language = "de";
    l.group_name = "G";
    l.group_id = 7;
    l.wipe_at = 8;
    l.reboot_utc_min = 9;
    l.reboot_every_min = 10;
    l.website = "w";
    l.discord = "d";
    l.about = "a";
    l.listed_at = 11;
    l.answered_at = 12;
    l.offline_days = 13;
    l.added_by = 14;
    l.updated_at = 15;
    l.mine = true;
    l.mods = {{3, "Mod"}, {0, "Named"}};
    l.owners = {{16, "Owner"}};
    return l;
}

// The directory's record and the cache's are written apart: every member the
// directory sent reaches the cache.
TEST(DiscoverMerge, AListingTheDirectorySentIsCachedWhole) {
    const auto sent = every_member_set<discover::DiscoverListing>();
    const auto kept = every_member_set<db::DiscoverListing>();
    // Guards against comparing two empty records, which would be equal whatever the conversion
    // did.
    EXPECT_NE(kept, db::DiscoverListing{});
    EXPECT_EQ(cached_listing(sent), kept);
    // The same listing twice stays two entries: the conversion goes one by one and doesn't merge
    // equal ids.
    EXPECT_EQ(cached_listings({sent, sent}), (std::vector<db::DiscoverListing>{kept, kept}));
}

TEST(DiscoverSettings, TheEnvironmentPointsTheClientElsewhere) {
    test::ScopedEnv api("TARNIK_DISCOVER_API", "https://127.0.0.1:9");
    test::ScopedEnv one("TARNIK_DISCOVER_CLIENT_SECRET", "one");
    // nullopt takes the variable out of the environment, so this secret falls back to the built-in
    // one while the other is overridden. The two are resolved separately.
    test::ScopedEnv two("TARNIK_DISCOVER_CLIENT_SECRET_V2", std::nullopt);
    const auto c = discover_client_config(web_settings_from_environment(), std::nullopt);
    EXPECT_EQ(c.base_address, "https://127.0.0.1:9");
    EXPECT_EQ(c.credentials.secret, "one");
    EXPECT_EQ(c.credentials.secret_v2, discover::built_in_discover_credentials().secret_v2);
    // Without an install id there is no hash at all, rather than the hash of an empty text.
    EXPECT_EQ(c.install_id_hash, std::nullopt);
    EXPECT_TRUE(c.user_agent.starts_with("TarnikClient/4.0.4 (")) << c.user_agent;

    // A variable that is set but empty counts as not set, so the default address is used instead
    // of an empty one.
    test::ScopedEnv none("TARNIK_DISCOVER_API", "");
    EXPECT_EQ(discover_client_config(web_settings_from_environment(), "id").base_address,
              discover::default_discover_api);
}

} // namespace
} // namespace tarnik::app
