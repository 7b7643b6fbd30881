// The directory sync against a loopback stand-in of the directory: a gzip
// export of 5,000 listings with 10 mods each, synced into an empty cache and
// read back, against inflating and reading the same bytes alone on the
// blocking pool, where the sync reads them (target: at most 4 times as
// long); and a sync whose export is unchanged against the full one (target:
// under a quarter). Each figure is the median of a few rounds. Then two
// hostile exports, synced the same way: a 255 KB gzip whose one listing
// has an About of 250 MiB, and one whose listings have texts of 20 to
// 60 MB; the heap is counted by this program's own operator new, and the
// most the sync took above what it started with is judged against what
// it kept (target: at most four times the texts kept, plus 2 MiB for the
// transfer's and the inflater's buffers).

#include "app/src/discover/bench/timing.hpp"
#include "app/src/discover/sync.hpp"
#include "db/src/servers_text.hpp"
#include "discover/src/records.hpp"
#include "net/tests/support/web_stand_in.hpp"
#include "rt/bench/verdict.hpp"
#include "rt/src/runtime.hpp"
#include "rt/tests/support/harness.hpp"

#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <nlohmann/json.hpp>
#include <spdlog/spdlog.h>
#include <zlib.h>

#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <new>
#include <random>

namespace {

// Bytes now held through the operator new below, across all threads. They are counted in
// malloc_usable_size rather than in the sizes asked for, because a plain delete is given no size
// and must subtract the same number that was added.
std::atomic<std::int64_t> g_heap{0};
// The highest g_heap seen since it was last set. It only climbs by itself, so a measurement must
// first set it to the current level, as BM_HostileExport does.
std::atomic<std::int64_t> g_peak{0};

// Adds one block to the count and raises the peak if needed. fetch_add returns the value from
// before the addition, so size is added again to get the level this thread has just reached.
void note_allocation(void* p) {
    const auto size = static_cast<std::int64_t>(malloc_usable_size(p));
    const auto now = g_heap.fetch_add(size) + size;
    auto peak = g_peak.load();
    // A failed exchange loads the current peak into peak, so the loop tests again against the
    // newer value. With now at 120 and peak read as 100, another thread storing 150 makes the
    // exchange fail, and 120 > 150 then ends the loop without lowering the peak.
    while (now > peak && !g_peak.compare_exchange_weak(peak, now)) {
    }
}

} // namespace

// Replaces the global allocator for the whole program. The standard library's default array and
// nothrow forms call this one and are counted too; the over-aligned forms and direct calls to
// malloc are not. It mustn't allocate through new itself, or it would recurse.
void* operator new(std::size_t n) {
    // malloc(0) may return null, which would be taken for exhausted memory here, while operator
    // new must return a non-null pointer even for zero bytes.
    void* p = std::malloc(n == 0 ? 1 : n);
    if (!p)
        throw std::bad_alloc();
    note_allocation(p);
    return p;
}
void operator delete(void* p) noexcept {
    if (p) {
        // The size has to be read before the free, as the block can't be asked about afterwards.
        g_heap.fetch_sub(static_cast<std::int64_t>(malloc_usable_size(p)));
        std::free(p);
    }
}
void operator delete(void* p, std::size_t) noexcept {
    // The size handed in is what was requested, which can be less than the usable size that was
    // added; going through the plain form keeps the count balanced.
    operator delete(p);
}

using namespace tarnik;
using namespace tarnik::app;
using rt::testing::run;
using rt::testing::test_runtime;
using tarnik::app::bench::median;
using tarnik::app::bench::timed_ms;

namespace {

// Also the number each timed step has to give back in BM_DiscoverSync, so a step that failed early
// can't pass for a fast one.
constexpr std::size_t listings = 5000;
constexpr std::size_t mods_each = 10;
constexpr int rounds = 5;

// Builds the export as one JSON text, the same on each run since it depends on the loop counters
// alone.
std::string export_text() {
    nlohmann::json servers = nlohmann::json::array();
    for (std::size_t i = 0; i < listings; ++i) {
        nlohmann::json mods = nlohmann::json::array();
        // The ids wrap at 300, so listings share mods: listing 295 has 1559212331 to 1559212335
        // for k = 0 to 4 and goes on from 1559212036 at k = 5.
        for (std::size_t k = 0; k < mods_each; ++k)
            mods.push_back(
                {{"id", 1559212036 + (i + k) % 300}, {"name", fmt::format("Mod {}", k)}});
        // The last two parts of the address keep each listing's address distinct and its last part
        // within 1 to 250: i = 250 gives 1 and 1, i = 4999 gives 19 and 250.
        servers.push_back({
            {"id", 100000 + i},
            {"server_ip", fmt::format("198.51.{}.{}", i / 250, i % 250 + 1)},
            {"server_port", 2302},
            {"query_port", 2303},
            {"friendly_name", fmt::format("Bench server {} | PvE | Loot x2 | Active admins", i)},
            {"country_code", "de"},
            {"server_type", i % 3 ? "PvE" : "PvP Zones"},
            {"is_roleplay", i % 5 == 0},
            {"has_ai_encounters", true},
            {"map_name", "Chernarus"},
            {"dlcFlags", i % 2 ? 4 : 0},
            {"language", "English"},
            {"server_group", "Bench Network"},
            {"server_group_id", i % 40},
            {"wipe_date", 1'700'000'000'000 + static_cast<std::int64_t>(i)},
            {"reboot_time_utc", 21'600'000},
            {"reboot_interval_minutes", 240},
            {"website_url", "https://example.com"},
            {"discord_invite", "bench"},
            {"about_text", std::string(300, 'a')},
            {"added_date", 1'690'000'000'000},
            {"last_online_at", 1'700'000'000'000},
            {"consecutive_offline_days", 0},
            {"updated_date", 1'700'000'000'000},
            {"owner_steam_id", std::to_string(76561198000000000 + i)},
            {"added_by_steam_id", std::to_string(76561198000000000 + i)},
            {"mods", mods},
        });
    }
    return nlohmann::json{{"servers", servers}}.dump();
}

// Compresses in a single call, with the whole input and an output buffer of sufficient size in
// memory at once.
std::string gzip(std::string_view bytes) {
    z_stream z{};
    // Adding 16 to the window bits makes zlib write a gzip header and trailer instead of its own
    // wrapper.
    deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    // Asked after deflateInit2, the bound covers the chosen settings and the gzip wrapper, so one
    // deflate call with Z_FINISH has room to finish.
    std::string out(deflateBound(&z, bytes.size()), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    // avail_in is an unsigned int, so the input must stay under 4 GiB where that has 32 bits; the
    // largest text built here is a little over 250 MiB.
    z.avail_in = static_cast<uInt>(bytes.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FINISH);
    // Cuts the unused rest of the bound, so that the body served and the gzip size reported are
    // the real ones.
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

// A fresh client.db in a fresh folder, removed with it.
struct Store {
    std::filesystem::path dir;
    db::DatabaseService db;
    explicit Store(const std::filesystem::path& base) {
        std::random_device rd;
        // The random part keeps stores under the same base apart, so each starts with no cache
        // from an earlier round.
        dir = base / fmt::format("store-{}", rd());
        std::filesystem::create_directories(dir);
        auto opened = run(test_runtime(), db::open_database_service(dir / "client.db", 2));
        if (opened)
            db = *opened;
    }
    // The database is stopped before its folder goes, since it works on a file in there. It is
    // skipped if opening failed and db was never set. The error_code form of remove_all reports
    // failures without throwing, which matters in a destructor.
    ~Store() {
        if (db)
            run(test_runtime(), db::stop_database_service(db));
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

void BM_DiscoverSync(benchmark::State& state) {
    spdlog::set_level(spdlog::level::warn);
    const std::string body = gzip(export_text());
    // The handler refers to body without copying it, so body is declared first and outlives the
    // server. The check path gets a small JSON reply and any other path the gzip export.
    net::testing::WebStandIn web([&](const net::testing::WebRequest& r) {
        if (r.path.ends_with("/export/check"))
            return net::testing::WebReply::ok(R"({"hash": "bench", "timestamp": 1})");
        net::testing::WebReply reply(200, body);
        reply.content_type = "application/gzip";
        return reply;
    });
    discover::DiscoverClientConfig config;
    config.base_address = web.base();
    config.ca_file = web.ca_file();
    config.user_agent = "TarnikClient/bench";
    auto client = discover::new_discover_client(config);
    if (!client) {
        state.SkipWithError("the client couldn't be made");
        return;
    }
    std::random_device rd;
    const auto base = std::filesystem::temp_directory_path() / fmt::format("tarnik-bench-{}", rd());

    for (auto _ : state) {
        std::vector<double> parse, full, unchanged;
        for (int round = 0; round < rounds; ++round) {
            // Read on the blocking pool, as the sync reads it.
            std::size_t read = 0;
            // Takes no part in the sync: it inflates and reads the same bytes to give the time the
            // full sync is divided by. A failed read leaves the count at 0, which the check after
            // the syncs catches.
            auto alone = [&] {
                return timed_ms([&] {
                    auto r = discover::read_export_full(body);
                    read = r ? r->size() : 0;
                });
            };
            auto on_pool = [&]() -> boost::asio::awaitable<double> {
                auto ms = co_await rt::spawn_blocking(std::move(alone));
                co_return ms.value_or(0);
            };
            parse.push_back(run(test_runtime(), on_pool()));
            Store store(base);
            // Runs one sync to its end and returns how many listings it gave; an error, or an
            // outcome other than SyncDone, counts as 0.
            const auto sync = [&](std::optional<std::string> known) {
                DiscoverSyncInput in{std::move(known), std::nullopt, *client, store.db, {}};
                auto report = run(test_runtime(), discover_sync(std::move(in)));
                const auto* done = report ? std::get_if<SyncDone>(&*report) : nullptr;
                return done ? done->result->listings.size() : 0;
            };
            std::size_t kept = 0, kept_again = 0;
            // The order matters: this sync fills the empty store, and the next one uses the same
            // store and must still give all 5,000 listings.
            full.push_back(timed_ms([&] { kept = sync(std::nullopt); }));
            // The known version is the hash and the timestamp of the check reply joined by @, so
            // the two must be changed together; otherwise this would time a second full sync.
            unchanged.push_back(timed_ms([&] { kept_again = sync("bench@1"); }));
            if (read != listings || kept != listings || kept_again != listings) {
                state.SkipWithError("a sync didn't keep every listing");
                return;
            }
        }
        const double p = median(parse), f = median(full), u = median(unchanged);
        state.counters["parse_ms"] = p;
        state.counters["full_sync_ms"] = f;
        state.counters["unchanged_sync_ms"] = u;
        // The figure is a ratio of medians, which depends less on the machine than times do: 400
        // ms against 125 ms is 3.2x and within the target of 4.
        tarnik::bench::keep(
            {.what = fmt::format("Discover sync, {} listings x {} mods: a full sync against "
                                 "inflating and reading the export alone",
                                 listings, mods_each),
             .value = f / p,
             .target = tarnik::bench::at_most(4),
             .unit = "x",
             .detail =
                 fmt::format("{:.0f} ms against {:.0f} ms, gzip {} bytes", f, p, body.size())});
        tarnik::bench::keep({.what = "Discover sync of an unchanged export against a full one",
                             .value = u / f,
                             .target = tarnik::bench::below(0.25),
                             .unit = "x",
                             .detail = fmt::format("{:.0f} ms against {:.0f} ms", u, f)});
    }
    std::error_code ec;
    std::filesystem::remove_all(base, ec);
}
// One iteration is enough, because the body runs its own rounds and takes their medians.
BENCHMARK(BM_DiscoverSync)->Iterations(1)->Unit(benchmark::kMillisecond);

// One listing of the hostile export: the base members and the given texts.
std::string hostile_listing(int id, const std::vector<std::pair<const char*, std::size_t>>& texts) {
    std::string out =
        fmt::format(R"({{"id": {}, "server_ip": "198.51.100.{}", "server_port": 2302)", id, id);
    for (const auto& [member, bytes] : texts) {
        out.append(R"(, ")").append(member).append(R"(": ")");
        out.append(bytes, 'a').append("\"");
    }
    return out + "}";
}

// Counts the characters of the nine text members, not the strings' capacity or the listing
// structs, so it is the lower figure that the peak is held against.
std::size_t kept_text_bytes(const std::vector<db::DiscoverListing>& listings) {
    std::size_t n = 0;
    for (const auto& l : listings)
        n += l.name.size() + l.about.size() + l.map.size() + l.website.size() + l.discord.size() +
             l.address.size() + l.language.size() + l.country.size() + l.group_name.size();
    return n;
}

void BM_HostileExport(benchmark::State& state) {
    spdlog::set_level(spdlog::level::err);
    struct Case {
        const char* what;
        std::string body;
    };
    std::vector<Case> cases;
    {
        // 250u << 20 is 262,144,000 bytes. The block around it frees this text once it is
        // compressed, so only the small gzip is still held when the sync is measured.
        std::string text = R"({"servers": [)" + hostile_listing(1, {{"about_text", 250u << 20}}) +
                           "," + hostile_listing(2, {}) + "]}";
        cases.push_back({"one listing with a 250 MiB About", gzip(text)});
    }
    {
        // Several long texts in one listing, 120 MB together, and another in the next, so that
        // memory held from one text to the next would show in the peak.
        std::string text = R"({"servers": [)" +
                           hostile_listing(1, {{"friendly_name", 20'000'000},
                                               {"about_text", 40'000'000},
                                               {"map_name", 60'000'000}}) +
                           "," + hostile_listing(2, {{"website_url", 30'000'000}}) + "]}";
        cases.push_back({"listings with texts of 20 to 60 MB", gzip(text)});
    }
    std::random_device rd;
    const auto base =
        std::filesystem::temp_directory_path() / fmt::format("tarnik-bench-hostile-{}", rd());
    for (auto _ : state) {
        for (const auto& c : cases) {
            net::testing::WebStandIn web([&](const net::testing::WebRequest& r) {
                if (r.path.ends_with("/export/check"))
                    return net::testing::WebReply::ok(R"({"hash": "bench", "timestamp": 1})");
                net::testing::WebReply reply(200, c.body);
                reply.content_type = "application/gzip";
                return reply;
            });
            discover::DiscoverClientConfig config;
            config.base_address = web.base();
            config.ca_file = web.ca_file();
            config.user_agent = "TarnikClient/bench";
            auto client = discover::new_discover_client(config);
            if (!client) {
                state.SkipWithError("the client couldn't be made");
                return;
            }
            Store store(base);
            DiscoverSyncInput in{std::nullopt, std::nullopt, *client, store.db, {}};
            const auto before = g_heap.load();
            // Building the cases drove the peak above 250 MiB, so it is brought down to the
            // current level right before the sync. Server, client, store and input are made
            // earlier and thus belong to the starting level.
            g_peak = before;
            auto report = run(test_runtime(), discover_sync(std::move(in)));
            // This covers what all threads of the program took through operator new during the
            // sync, not the sync's own code alone.
            const double peak_mib = static_cast<double>(g_peak.load() - before) / (1 << 20);
            const auto* done = report ? std::get_if<SyncDone>(&*report) : nullptr;
            // Both listings must be there: dropping the oversized one would also give a low peak.
            if (!done || done->result->listings.size() != 2) {
                state.SkipWithError("the hostile export's two listings weren't kept");
                return;
            }
            const auto& kept = done->result->listings;
            // The target grows with what was kept, so an uncut text would loosen it: 250 MiB kept
            // would allow 4 * 250 + 2 = 1002 MiB.
            if (kept[0].about.size() > discover::max_about_bytes ||
                kept[0].name.size() > db::max_outside_text_bytes) {
                state.SkipWithError("a text was kept longer than the store keeps it");
                return;
            }
            const double kept_mib = static_cast<double>(kept_text_bytes(kept)) / (1 << 20);
            // With 0.5 MiB of texts kept, the peak may reach 4 * 0.5 + 2 = 4 MiB.
            const double target_mib = 4 * kept_mib + 2;
            // A missed target is only printed; the benchmark itself doesn't fail on it.
            std::printf("result: Discover sync of a hostile export (%s, gzip %zu bytes): peak "
                        "heap %.2f MiB for %.3f MiB of texts kept (target <= 4x kept + 2 MiB, "
                        "%.2f MiB): %s\n",
                        c.what, c.body.size(), peak_mib, kept_mib, target_mib,
                        peak_mib <= target_mib ? "met" : "missed");
        }
    }
    std::error_code ec;
    std::filesystem::remove_all(base, ec);
}
BENCHMARK(BM_HostileExport)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

TARNIK_BENCHMARK_MAIN();
