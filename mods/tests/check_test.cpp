/*
 * Runs one check of the installed mods against a readable library and a missing one, then compares
 * its returned result, the service's state and the stored copy. Marks of uninstalled mods have to
 * be in the table before load_mods_state, since the check works from the loaded state.
 */
#include "mods/src/check.hpp"
#include "mods/src/scan.hpp"
#include "mods/tests/support/service_fixture.hpp"

#include "db/src/mod_store.hpp"

#include <gtest/gtest.h>

using namespace tarnik;
using namespace tarnik::mods;
using namespace tarnik::mods::testing;
namespace fs = std::filesystem;

class InstalledModsCheck : public ServiceTest {};

// Mods 1 and 2 differ only in the last install argument, and that decides whether the mark goes.
// Mark 9 has no installed mod and stays, and mod 3 was never marked, so it counts as installed but
// not as found.
TEST_F(InstalledModsCheck, MarksOfModsSteamListsAgainAreCleared) {
    make_service({steam.root(), second.root()});
    steam.install(1, 100, 1, "k", "1", 7);            // uninstalled here, subscribed again in Steam
    steam.install(2, 100, 1, "k", "1", std::nullopt); // uninstalled, still unsubscribed
    steam.install(3, 100);
    exec("INSERT INTO unsubscribed_mod (workshop_id) VALUES (1), (2), (9)");
    exec("INSERT INTO workshop_item (workshop_id, found, title, time_updated, file_size, "
         "fetched_at) VALUES (1, 1, 'Back Again', 100, 1, 1)");
    // The second library's disk is gone.
    fs::remove_all(second.root());
    run(load_mods_state(*svc));

    const ModCheckRun r = run(check_installed_mods(svc));
    EXPECT_EQ(r.found, (std::vector<FoundMod>{{1, "Back Again"}}));
    EXPECT_EQ(r.installed, 2); // 1 and 3; 2 stays hidden
    EXPECT_EQ(r.unreadable, std::vector<std::string>{second.root().string()});
    EXPECT_EQ(svc->state.uninstalled_marks, (std::set<std::uint64_t>{2, 9}));
    EXPECT_EQ(count("SELECT count(*) FROM unsubscribed_mod"), 2);
    EXPECT_TRUE(row(1) && row(1)->installed);
    EXPECT_EQ(row(2), nullptr);

    auto stored = run(db::load_mod_check_result(db));
    ASSERT_TRUE(stored && *stored);
    EXPECT_EQ((*stored)->installed, 2);
    EXPECT_EQ((*stored)->found_names, std::vector<std::string>{"Back Again"});
    EXPECT_EQ((*stored)->unreadable, std::vector<std::string>{second.root().string()});
    EXPECT_EQ((*stored)->checked_at, clock->unix_ms());
}
