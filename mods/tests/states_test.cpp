/*
 * Checks what the mods service concludes about a mod: the state that a server's need for it gets,
 * and the status its row shows in the snapshot. The tests write the service's state maps by hand,
 * then mark the changed mods and publish, because rows, counts and the accepted hashes are derived
 * in that step. The table test starts from one mod in good order and changes a few facts for each
 * case. The others look at when a change becomes visible and at how rows are named, shared between
 * snapshots and counted.
 */
#include "mods/src/service.hpp"

#include <gtest/gtest.h>

using namespace tarnik::mods;
namespace db = tarnik::db;

namespace {

// One mod's facts, and the state and row status they must give.
struct Facts {
    // The defaults describe a mod in good order: installed and Workshop times are both 100, local
    // and server hashes both 0xAAAA. The keys differ, mine against other, so a case that changes
    // just the hash can't become ready through its signatures.
    bool installed = true;
    std::optional<std::int64_t> installed_time = 100;
    std::optional<std::int64_t> installed_size = 10;
    bool workshop = true; // the Workshop answered
    std::optional<std::int64_t> workshop_time = 100;
    std::optional<std::uint32_t> local_hash = 0xAAAA; // a record fitting the installed copy
    bool record_fits = true;
    bool keys_read = true;
    std::vector<std::string> pbo_keys = {"mine"};
    std::optional<ModDownload> download;
    std::optional<std::uint32_t> backup_hash;
    std::optional<std::uint32_t> server_hash = 0xAAAA;
    std::vector<std::string> server_keys = {"other"};
    // In milliseconds, while the installed time is in seconds: 200'000 is 200 s, later than the
    // install at 100 s, so the server's list counts as current.
    std::optional<std::int64_t> fetched_at = 200'000;
    bool needed_by_server = true;
    bool needed_by_profile = false;
};

constexpr std::uint64_t id = 42;

// A fact that is off or empty leaves its map without an entry for the mod, which is how the
// service sees it as unknown. The setup is empty too, so the result depends on nothing but these
// facts.
std::unique_ptr<ModsService> make(const Facts& f) {
    auto made = std::make_unique<ModsService>(ModsServiceSetup{});
    auto& svc = *made;
    auto& s = svc.state;
    if (f.installed) {
        InstalledMod m;
        m.workshop_id = id;
        m.folder = "/lib/steamapps/workshop/content/221100/42";
        m.time_updated = f.installed_time;
        if (f.installed_size)
            m.size = static_cast<std::uint64_t>(*f.installed_size);
        s.index.installed[id] = m;
    }
    if (f.workshop)
        s.index.workshop[id] = WorkshopInfo{true, "Title", f.workshop_time, 99, 1};
    if (f.local_hash) {
        db::ModHash r;
        r.workshop_id = id;
        // A record that doesn't fit gets version 1, which differs from the installed time of 100.
        // One that fits copies the installed time, even an empty one.
        r.installed_version = f.record_fits ? f.installed_time : std::optional<std::int64_t>(1);
        r.size = f.installed_size;
        r.hash = f.local_hash;
        r.keys_read = f.keys_read;
        s.hash_records[id] = r;
        s.pbo_records[id] = {db::ModPbo{"a.pbo", f.pbo_keys}};
    }
    if (f.download)
        s.index.downloads[id] = *f.download;
    if (f.backup_hash)
        s.index.backups[id] = KeptVersion{*f.backup_hash, "/b/42/X", 1, 5, std::nullopt};
    if (f.needed_by_server)
        s.index.server_mods.push_back(ServerMods{
            7, "Server", {{id, "From server", f.server_hash}}, f.fetched_at, f.server_keys});
    if (f.needed_by_profile)
        s.index.profile_mods.push_back(ProfileMods{3, "Profile", {id}});
    // The maps were written directly, so the mods must be marked as changed before publish can
    // derive their rows.
    svc.touch_all();
    svc.publish();
    return made;
}

// The need is built here and not looked up among the server's mods, so a state comes out even when
// needed_by_server is off. That is why the case needed by nobody is still Ready.
ModStateKind state_of(const Facts& f) {
    auto svc = make(f);
    ServerNeed need{id, "From server", f.server_hash};
    return server_mod_state(svc->state, need, f.server_keys).kind;
}

tarnik::ui::ModStatus row_of(const Facts& f) {
    auto svc = make(f);
    auto snap = svc->snapshot();
    // EXPECT doesn't stop the function, so the return below still has to guard against an empty
    // list before it takes the first row.
    EXPECT_EQ(snap->rows.size(), 1u);
    return snap->rows.empty() ? tarnik::ui::ModStatus::Missing : snap->rows[0]->status;
}

// Each case names just the facts that set it apart; the others keep their defaults, so its result
// can be put down to that change.
Facts with(std::function<void(Facts&)> change) {
    Facts f;
    change(f);
    return f;
}

} // namespace

TEST(ModStates, ServerStatesAndRowStatuses) {
    struct Case {
        const char* what;
        Facts facts;
        ModStateKind state;
        tarnik::ui::ModStatus row;
    };
    const Case cases[] = {
        {"ready", Facts{}, ModStateKind::Ready, tarnik::ui::ModStatus::UpToDate},
        {"queued, even when not installed", with([](Facts& f) {
             f.installed = false;
             // The download is looked at before the missing folder, or this would be Missing.
             // False as the first field means waiting, true means running.
             f.download = ModDownload{false, 0, 0};
         }),
         ModStateKind::Queued, tarnik::ui::ModStatus::Queued},
        {"downloading", with([](Facts& f) {
             f.download = ModDownload{true, 5, 10};
         }),
         ModStateKind::Downloading, tarnik::ui::ModStatus::Downloading},
        {"missing", with([](Facts& f) { f.installed = false; }), ModStateKind::Missing,
         tarnik::ui::ModStatus::Missing},
        {"same time is current", with([](Facts& f) { f.workshop_time = 100; }), ModStateKind::Ready,
         tarnik::ui::ModStatus::UpToDate},
        {"older time is out of date", with([](Facts& f) { f.installed_time = 99; }),
         ModStateKind::OutOfDate, tarnik::ui::ModStatus::OutOfDate},
        {"other hash, unsigned", with([](Facts& f) { f.server_hash = 0xBBBB; }),
         ModStateKind::Mismatch, tarnik::ui::ModStatus::Mismatch},
        {"server hash 0 never mismatches", with([](Facts& f) { f.server_hash = 0; }),
         ModStateKind::Ready, tarnik::ui::ModStatus::UpToDate},
        {"the kept version has the server's hash", with([](Facts& f) {
             // The installed copy has 0xAAAA and the server wants 0xBBBB, which the kept version
             // has. The state is Ready because that version meets the need, while the row still
             // judges the installed copy and shows Mismatch.
             f.server_hash = 0xBBBB;
             f.backup_hash = 0xBBBB;
         }),
         ModStateKind::Ready, tarnik::ui::ModStatus::Mismatch},
        {"the server's keys sign every PBO", with([](Facts& f) {
             // The hashes differ, but the mod's one PBO is signed with mine and the server accepts
             // MINE. Key names match whatever their case, and a full match outweighs the hash.
             f.server_hash = 0xBBBB;
             f.server_keys = {"MINE"};
         }),
         ModStateKind::Ready, tarnik::ui::ModStatus::UpToDate},
        {"only a3 among the server's keys", with([](Facts& f) {
             // The key would match just as in the case above, yet a3 doesn't count as proof, in
             // capitals or not, so the hash decides.
             f.server_hash = 0xBBBB;
             f.server_keys = {"A3"};
             f.pbo_keys = {"a3"};
         }),
         ModStateKind::Mismatch, tarnik::ui::ModStatus::Mismatch},
        {"keys never read", with([](Facts& f) {
             // The key names match here, but with keys_read false the record's list of keys proves
             // nothing, and the hash decides again.
             f.server_hash = 0xBBBB;
             f.server_keys = {"mine"};
             f.keys_read = false;
         }),
         ModStateKind::Mismatch, tarnik::ui::ModStatus::Mismatch},
        {"a server list older than the installed copy", with([](Facts& f) {
             // The copy was installed at 100 s, which is 100'000 ms, so a list fetched at 99'999
             // is one millisecond too old. The row then ignores the server's hash and goes by the
             // times, while the state still reports the difference.
             f.server_hash = 0xBBBB;
             f.fetched_at = 99'999;
         }),
         ModStateKind::Mismatch, tarnik::ui::ModStatus::UpToDate},
        {"record of another version", with([](Facts& f) {
             // The hash belongs to version 1 and not to the installed 100, so it can't show a
             // mismatch. The state becomes NotChecked, and the row rests on the equal times.
             f.server_hash = 0xBBBB;
             f.record_fits = false;
         }),
         ModStateKind::NotChecked, tarnik::ui::ModStatus::UpToDate},
        {"never hashed", with([](Facts& f) { f.local_hash.reset(); }), ModStateKind::NotChecked,
         tarnik::ui::ModStatus::UpToDate},
        {"never answered", with([](Facts& f) { f.workshop = false; }), ModStateKind::NotChecked,
         tarnik::ui::ModStatus::NotChecked},
        {"no installed time", with([](Facts& f) { f.installed_time.reset(); }),
         ModStateKind::NotChecked, tarnik::ui::ModStatus::NotChecked},
        {"needed by nobody", with([](Facts& f) { f.needed_by_server = false; }),
         ModStateKind::Ready, tarnik::ui::ModStatus::Unused},
        {"needed by a profile only", with([](Facts& f) {
             // A profile's need is enough to keep the row from being Unused.
             f.needed_by_server = false;
             f.needed_by_profile = true;
         }),
         ModStateKind::Ready, tarnik::ui::ModStatus::UpToDate},
    };
    // Each case is built twice, once for the state and once for the row, so neither check can
    // affect the other.
    for (const auto& c : cases) {
        EXPECT_EQ(state_of(c.facts), c.state) << c.what;
        EXPECT_EQ(row_of(c.facts), c.row) << c.what;
    }
}

// The record's version fits in each case, so the size alone decides. Two unknown sizes agree, but
// an unknown size doesn't match a known one.
TEST(ModStates, AHashRecordCountsOnlyForTheCopyItWasMadeFor) {
    struct Case {
        std::optional<std::int64_t> record_size;
        std::optional<std::int64_t> installed_size;
        bool valid;
    };
    const Case cases[] = {
        {10, 10, true},
        {10, 11, false},
        {std::nullopt, std::nullopt, true},
        {10, std::nullopt, false},
        {std::nullopt, 10, false},
    };
    for (const auto& c : cases) {
        Facts f;
        f.installed_size = c.installed_size;
        auto svc = make(f);
        // make gives the record the installed size, so the size under test has to be put in
        // afterwards. The mod must then be marked and published again, or index.hashes would still
        // show the first result.
        svc->state.hash_records[id].size = c.record_size;
        svc->touch(id);
        svc->publish();
        EXPECT_EQ(svc->state.index.hashes.count(id) == 1, c.valid);
    }
}

TEST(ModStates, ARebuiltChangeReadsAtOnceAndGoesOutWithTheNextPublish) {
    // How a scan holds its snapshots back: the state is current at once,
    // and what was rebuilt but not sent still counts as a change.
    Facts f;
    auto svc = make(f);
    // Held so that the checks below can compare identity: the same pointer means that nothing new
    // was sent.
    const auto sent = svc->snapshot();
    svc->state.hash_records[id].hash = 0xBBBB;
    svc->touch(id);
    svc->rebuild_touched();
    EXPECT_EQ(server_mod_state(svc->state, {id, "From server", f.server_hash}, f.server_keys).kind,
              ModStateKind::Mismatch);
    // The row in the state already has the new hash, while the snapshot readers hold is untouched.
    EXPECT_EQ(svc->state.rows.at(id)->hash, 0xBBBBu);
    EXPECT_EQ(svc->snapshot(), sent);

    svc->publish_if_touched();
    const auto next = svc->snapshot();
    ASSERT_NE(next, sent);
    ASSERT_EQ(next->rows.size(), 1u);
    EXPECT_EQ(next->rows[0]->hash, 0xBBBBu);
    EXPECT_EQ(next->rows[0]->status, tarnik::ui::ModStatus::Mismatch);
    EXPECT_EQ(next->counts.mismatch, 1u);
    // Sent once: nothing is left to send.
    svc->publish_if_touched();
    EXPECT_EQ(svc->snapshot(), next);
}

TEST(ModStates, RowsNameModsAndCountThem) {
    ModsService svc(ModsServiceSetup{});
    auto& s = svc.state;
    // Each server leaves one name empty: A doesn't name 5 and B doesn't name 6, so each name has
    // to come from the other server. Both ask for 6 with hash 7, the hash of its kept version
    // below, which puts both in the backup's list of servers.
    s.index.server_mods.push_back(
        ServerMods{1, "A", {{5, "", std::nullopt}, {6, "Six", 7}}, 0, {}});
    s.index.server_mods.push_back(ServerMods{2, "B", {{5, "Five", 9}, {6, "", 7}}, 0, {}});
    s.index.installed[6] = InstalledMod{6, "/c/6", 100, 300, std::nullopt};
    s.index.installed[8] = InstalledMod{8, "/c/8", 100, 200, std::nullopt};
    s.index.workshop[8] = WorkshopInfo{true, "Eight", 100, 1, 1};
    s.index.workshop[5] = WorkshopInfo{true, "", 100, 1, 1};
    s.index.backups[6] = KeptVersion{7, "/b/6/00000007", 1, 2, std::nullopt};
    // Mod 6 is in both collections. Its row shows First, the one with the lower id, 10 before 20,
    // although 20 was added first.
    s.index.collections[20] = KeptCollection{"Later", {6}};
    s.index.collections[10] = KeptCollection{"First", {6, 8}};
    svc.touch_all();
    svc.publish();
    auto snap = svc.snapshot();
    ASSERT_EQ(snap->rows.size(), 3u);
    // Rows come in order of id, 5, 6 and 8; by name Eight would be first.
    const auto& five = *snap->rows[0];
    const auto& six = *snap->rows[1];
    const auto& eight = *snap->rows[2];
    EXPECT_EQ(five.name, "Five"); // an empty title falls back to the servers' names
    EXPECT_EQ(six.name, "Six");
    EXPECT_EQ(eight.name, "Eight");
    EXPECT_EQ(six.servers, (std::vector<std::int64_t>{1, 2}));
    ASSERT_TRUE(six.backup);
    EXPECT_EQ(six.backup->servers, (std::vector<std::int64_t>{1, 2}));
    EXPECT_EQ(six.collection, "First");
    // Being in a collection doesn't count as being needed.
    EXPECT_EQ(eight.status, tarnik::ui::ModStatus::Unused);
    // Mods 6 and 8 are installed, with 300 and 200 bytes making the total of 500. Mod 5 is
    // missing, and 6 is not checked because the Workshop gave nothing for it.
    EXPECT_EQ(snap->counts.installed, 2u);
    EXPECT_EQ(snap->counts.missing, 1u);
    EXPECT_EQ(snap->counts.not_checked, 1u);
    EXPECT_EQ(snap->counts.unused, 1u);
    EXPECT_EQ(snap->counts.total_bytes, 500u);

    // One mod's change replaces only its row and keeps the counts right.
    const auto before = snap->publish;
    s.index.downloads[5] = ModDownload{true, 1, 4};
    svc.touch(5);
    svc.publish();
    auto next = svc.snapshot();
    EXPECT_GT(next->publish, before);
    // Equal pointers: the untouched row is shared by both snapshots, not built again.
    EXPECT_EQ(next->rows[1], snap->rows[1]);
    EXPECT_EQ(next->rows[0]->status, tarnik::ui::ModStatus::Downloading);
    // The mod leaves its old count as it enters the new one, so missing goes from 1 to 0 while
    // downloading goes from 0 to 1.
    EXPECT_EQ(next->counts.missing, 0u);
    EXPECT_EQ(next->counts.downloading, 1u);
}
