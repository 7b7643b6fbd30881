/*
 * Runs the mods tasks against real folders and a real database, then checks three things: what
 * each task reported, what it left on disk and what it wrote to the tables. A test first lays out
 * the Steam library and the rows, then loads the service's state, because the tasks work from that
 * loaded state. Tasks that report do so through a sink that stores the result for the test to
 * unpack, while linking for a launch returns its result directly. The collection input cases need
 * no service and call the parser alone.
 */
#include "mods/src/collection.hpp"
#include "mods/src/launch_links.hpp"
#include "mods/src/scan.hpp"
#include "mods/src/validate.hpp"
#include "mods/tests/support/service_fixture.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

using namespace tarnik;
using namespace tarnik::mods;
using namespace tarnik::mods::testing;
namespace fs = std::filesystem;

namespace {

// Collects what a task reports.
struct Reports {
    // The sink holds a pointer to this object, so a Reports must outlive the task it is given to.
    std::vector<ModsTaskResult> got;
    TaskResultSink sink() {
        return [this](ModsTaskResult r) {
            got.push_back(std::move(r));
            return true;
        };
    }
    // A wrong count is only noted as a failure; with no report at all, at(0) throws, and a report
    // of another type makes std::get throw, so the test ends there. The reference points into
    // `got`.
    template <class T>
    const T& only() const {
        EXPECT_EQ(got.size(), 1u);
        return std::get<T>(got.at(0));
    }
};

} // namespace

class Tasks : public ServiceTest {
protected:
    void SetUp() override { make_service({steam.root()}); }
    // The saved state goes in first, then what is on disk. Tests call this after they have set up
    // their folders and rows.
    void load() {
        run(load_mods_state(*svc));
        run(reload_installed_mods(*svc));
    }
    void hash() { run(hash_installed_mods(*svc, std::nullopt, {}, false)); }
};

TEST_F(Tasks, ValidationRemovesOnlyWhatItCanJudge) {
    steam.install(1, 100); // sound
    steam.install(2, 100); // a file missing
    steam.install(3, 100); // no size in the manifest
    steam.install(4, 100); // a link out to a folder elsewhere
    // Only the manifest changes here: both PBOs of mod 3 stay on disk, but there is no longer a
    // size to compare them with.
    steam.set_entry(3, {100, std::nullopt, 1});
    const fs::path elsewhere = t / "elsewhere";
    write_file(elsewhere / "addons/x.pbo", std::string(64, 'x'));
    // The real folder has to go first, since symlink() fails on a path that exists.
    fs::remove_all(steam.folder(4));
    ASSERT_EQ(::symlink(elsewhere.c_str(), steam.folder(4).c_str()), 0);
    fs::remove(steam.folder(2) / "addons/part0.pbo");
    load();

    Reports reports;
    run(validate_mods({9, 4, 3, 2, 1}, svc, reports.sink()));
    const auto& done = reports.only<ValidateFinished>();
    // Damaged ids come back in the order asked. Mod 9 isn't installed, so it counts among the five
    // asked but not as damaged; mod 3 is reported although its files are kept.
    EXPECT_EQ(done.damaged, (std::vector<std::uint64_t>{4, 3, 2}));
    EXPECT_EQ(done.asked, 5u);
    EXPECT_TRUE(fs::exists(steam.folder(1)));
    // symlink_status looks at the path itself. A plain exists() follows links, so it would also be
    // false for a link left behind with its target gone.
    EXPECT_FALSE(fs::exists(fs::symlink_status(steam.folder(2))));
    EXPECT_TRUE(fs::exists(steam.folder(3) / "addons/part0.pbo"));
    EXPECT_FALSE(fs::exists(fs::symlink_status(steam.folder(4))));
    EXPECT_TRUE(fs::exists(elsewhere / "addons/x.pbo"));
}

TEST_F(Tasks, AnotherSteamsLibraryIsReadButNothingInItIsRemoved) {
    // The second library belongs to another Steam on this PC.
    make_service({steam.root(), second.root()}, nullptr, 1);
    // Two PBOs are installed and one is taken away, so the other shows whether the folder was left
    // alone.
    second.install(6, 100);
    fs::remove(second.folder(6) / "addons/part0.pbo"); // damaged
    load();
    ASSERT_TRUE(row(6) && row(6)->installed);

    Reports reports;
    run(validate_mods({6}, svc, reports.sink()));
    EXPECT_EQ(reports.only<ValidateFinished>().damaged, std::vector<std::uint64_t>{6});
    EXPECT_TRUE(fs::exists(second.folder(6) / "addons/part1.pbo"));
}

TEST_F(Tasks, TheUninstallListingMarksOtherAccountsAndUnknownLists) {
    // A Steam ID's low 32 bits are the account number: 76561197960265738 - 76561197960265728 = 10
    // for account 1, and 11 for account 2. The manifest's "subscribedby" is compared with that
    // number.
    exec("INSERT INTO steam_account (id, steam_id, display_name, is_active, created_at) VALUES "
         "(1, 76561197960265738, 'Me', 1, 1), (2, 76561197960265739, 'Other', 0, 1)");
    steam.install(10, 100, 1, "k", "1", 10); // mine (low 32 bits of account 1)
    steam.install(11, 100, 1, "k", "1", 11); // the other account's
    steam.install(12, 100, 1, "k", "1", std::nullopt);
    add_server(1, "S", {{10, "Ten", std::nullopt}});
    exec("INSERT INTO workshop_item (workshop_id, found, title, time_updated, file_size, "
         "fetched_at) VALUES (10, 1, 'Ten', 100, 1, 1), (11, 1, 'Eleven', 100, 1, 1), "
         "(12, 1, 'Twelve', 100, 1, 1)");
    load();

    Reports reports;
    run(list_mods_for_uninstall({12, 11, 10, 99}, false, 1, svc, reports.sink()));
    const auto& listed = reports.only<UninstallListed>();
    // Mod 99 isn't installed and drops out; the other three keep the order asked. Mod 12 names no
    // subscriber, which doesn't count as another account.
    ASSERT_EQ(listed.entries.size(), 3u);
    EXPECT_EQ(listed.entries[0].workshop_id, 12u);
    EXPECT_FALSE(listed.entries[0].other_account);
    EXPECT_TRUE(listed.entries[1].other_account);
    EXPECT_EQ(listed.entries[1].subscribed_by, 11u);
    EXPECT_FALSE(listed.entries[2].other_account);
    EXPECT_EQ(listed.entries[2].servers, (std::vector<std::int64_t>{1}));
    EXPECT_FALSE(listed.entries[2].lists_unknown);
    EXPECT_EQ(listed.account_names.at(10), "Me");

    Reports unused;
    run(list_mods_for_uninstall({}, true, std::nullopt, svc, unused.sink()));
    const auto& u = unused.only<UninstallListed>();
    // Server 1 lists mod 10, so only 11 and 12 are unused.
    ASSERT_EQ(u.entries.size(), 2u);
    EXPECT_EQ(u.entries[0].workshop_id, 11u);
    EXPECT_EQ(u.entries[0].name, "Eleven");
    EXPECT_FALSE(u.entries[0].other_account); // no account known for the screen

    // Lists that failed to load leave every entry flagged.
    exec("DROP TABLE server_mod");
    EXPECT_FALSE(run(reload_mod_lists(*svc)));
    Reports flagged;
    run(list_mods_for_uninstall({10}, false, 1, svc, flagged.sink()));
    EXPECT_TRUE(flagged.only<UninstallListed>().entries.at(0).lists_unknown);
}

TEST_F(Tasks, ALaunchLinksTheRightCopyAndRecordsItsUse) {
    const fs::path game = t / "games/DayZ";
    fs::create_directories(game);
    steam.install(1559212036, 100, 1, "cf");
    steam.install(2, 100, 1, "trader");
    steam.install(3, 100, 1, "x");
    load();
    hash();
    // Copied out now, because the service is replaced below and the row goes with it.
    const std::uint32_t local = *row(2)->hash;
    // A kept previous version of mod 2, which the server still runs.
    const fs::path kept = data / "backups/2/0000BEEF";
    write_file(kept / "addons/old.pbo", std::string(64, 'o'));
    exec(fmt::format("INSERT INTO mod_backup (workshop_id, mod_hash, backup_path, original_path, "
                     "created_at, is_active, size, move_operation) VALUES (2, {}, '{}', '', 5, 0, "
                     "64, 0)",
                     0xBEEF, kept.string()));
    exec("INSERT INTO workshop_item (workshop_id, found, title, time_updated, file_size, "
         "fetched_at) VALUES (1559212036, 1, 'CF', 100, 1, 1), (2, 1, '', 100, 1, 1)");
    // A new service loads the rows just inserted, as it would at a start of the program.
    svc = nullptr;
    make_service({steam.root()});
    load();
    hash();

    // The last number is the hash the server runs. Mods with 0 get their installed folder, while
    // 0xBEEF differs from the local hash of mod 2 and matches the kept version. Mod 3 has no
    // Workshop row, so its link takes the server's name, "X".
    const std::vector<ModState> needed = {
        {ModStateKind::Ready, 0, 0, "Community Framework", 1559212036, 0},
        {ModStateKind::Ready, 0, 0, "Trader", 2, 0xBEEF},
        {ModStateKind::Ready, 0, 0, "X", 3, 0},
    };
    auto links = run(link_mods_for_launch(game, svc, needed));
    ASSERT_TRUE(links) << links.error().display();
    ASSERT_EQ(links->links.size(), 3u);
    EXPECT_EQ(links->links[0].name, "@CF");
    EXPECT_EQ(links->links[1].name, "@Trader"); // an empty title falls back to the server's
    EXPECT_EQ(fs::read_symlink(game / "TNK/@Trader"), kept);
    EXPECT_EQ(fs::read_symlink(game / "TNK/@CF"), steam.folder(1559212036));
    EXPECT_TRUE(is_mod_link(game / "!Workshop/@CF"));
    EXPECT_EQ(*mod_argument_within(*links, 8191), "-mod=TNK\\@CF;TNK\\@Trader;TNK\\@X");
    // The kept version's row was inserted without a used_at; the launch stamps it with the
    // service's clock, which stands still here between the launch and this check.
    EXPECT_EQ(count("SELECT used_at FROM mod_backup WHERE workshop_id = 2"), clock->unix_ms());
    EXPECT_EQ(count("SELECT count(*) FROM mod_last_used"), 3);

    // The server's hash equal to the local one: the installed folder.
    auto same = run(link_mods_for_launch(
        game, svc, std::vector<ModState>{{ModStateKind::Ready, 0, 0, "Trader", 2, local}}));
    ASSERT_TRUE(same);
    EXPECT_EQ(fs::read_symlink(game / "TNK/@Trader"), steam.folder(2));
    // The links follow the latest launch: CF was needed by the one before and isn't now, so its
    // link is gone.
    EXPECT_FALSE(fs::exists(fs::symlink_status(game / "TNK/@CF")));

    // Unknown mods: nothing touched.
    fs::remove_all(game / "TNK");
    auto none = run(link_mods_for_launch(game, svc, std::nullopt));
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->links.empty());
    EXPECT_FALSE(fs::exists(game / "TNK"));

    // A missing mod stops the linking after the mods before it.
    auto missing = run(link_mods_for_launch(
        game, svc,
        std::vector<ModState>{{ModStateKind::Ready, 0, 0, "X", 3, 0},
                              {ModStateKind::Missing, 0, 0, "Gone", 1559212099, 0}}));
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().display(),
              "the mod's folder <1559212099 not installed> doesn't exist");
    EXPECT_TRUE(is_mod_link(game / "TNK/@X"));
}

TEST(CollectionInput, BareIdsAndItemLinks) {
    struct Case {
        std::string text;
        std::optional<std::uint64_t> id;
    };
    // Spaces around the text and leading zeros are accepted; a sign, zero and numbers past 64 bits
    // are not (18446744073709551616 is 2^64, one too many). In a link the host must be Steam's, in
    // any letter case, and the id is read from the parameter named exactly "id", wherever it
    // stands in the query.
    const Case cases[] = {
        {"3021884410", 3021884410},
        {" \n3021884410\t", 3021884410},
        {"0003021884410", 3021884410},
        {"0", std::nullopt},
        {"", std::nullopt},
        {"18446744073709551616", std::nullopt},
        {"+3021884410", std::nullopt},
        {"https://steamcommunity.com/sharedfiles/filedetails/?id=3021884410", 3021884410},
        {"https://STEAMCommunity.com/sharedfiles/filedetails/?id=3021884410&searchtext=x",
         3021884410},
        {"https://steamcommunity.com/sharedfiles/filedetails/?appid=221100&id=3021884410",
         3021884410},
        {"https://steamcommunity.com/sharedfiles/filedetails/?publishedfileid=5", std::nullopt},
        {"https://steamcommunity.com/sharedfiles/filedetails/?id=x3021884410", std::nullopt},
        {"https://steamcommunity.com/sharedfiles/filedetails/?id=99999999999999999999",
         std::nullopt},
        {"https://example.com/?id=3021884410", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(collection_id_from_input(c.text), c.id) << c.text;
}

TEST_F(Tasks, KeptCollectionsAreReplacedWholeAndForgottenByTitle) {
    steam.install(1, 100);
    load();
    Reports first;
    run(keep_collection({500, "Pack", {1, 2, 3}}, svc, first.sink()));
    // Mod 1 is already installed, so only 2 and 3 are left to download.
    EXPECT_EQ(first.only<CollectionKept>().to_download, (std::vector<std::uint64_t>{2, 3}));
    // Every member is subscribed in Steam, the one on disk too.
    EXPECT_EQ(first.only<CollectionKept>().members, (std::vector<std::uint64_t>{1, 2, 3}));
    Reports second;
    run(keep_collection({500, "Pack v2", {1}}, svc, second.sink()));
    EXPECT_TRUE(second.only<CollectionKept>().to_download.empty());
    EXPECT_EQ(second.only<CollectionKept>().members, (std::vector<std::uint64_t>{1}));
    // The same id replaces the earlier collection: one row is left, with one item instead of
    // three.
    EXPECT_EQ(count("SELECT count(*) FROM mod_collection"), 1);
    EXPECT_EQ(count("SELECT count(*) FROM mod_collection_item"), 1);
    EXPECT_EQ(row(1)->collection, "Pack v2");

    // Two collections share a title, and forgetting by that title removes just one of them, 300,
    // from the table and from the loaded index alike. An unknown title removes nothing, so 500 and
    // 400 remain at the end.
    run(keep_collection({400, "Same", {1}}, svc, {}));
    run(keep_collection({300, "Same", {1}}, svc, {}));
    run(forget_collection("Same", svc));
    EXPECT_EQ(count("SELECT count(*) FROM mod_collection WHERE workshop_id = 300"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM mod_collection WHERE workshop_id = 400"), 1);
    EXPECT_EQ(svc->state.index.collections.count(300), 0u);
    run(forget_collection("no such title", svc));
    EXPECT_EQ(count("SELECT count(*) FROM mod_collection"), 2);
}

TEST_F(Tasks, AnIdThatIsNoLinkAsksNothing) {
    Reports reports;
    run(look_up_collection_task("just some words", svc, reports.sink()));
    // Text without an id still ends in a report, so whoever waits on the sink gets an answer.
    EXPECT_EQ(reports.only<CollectionLookedUp>().kind, CollectionLookedUp::Kind::NotAWorkshopLink);
}
