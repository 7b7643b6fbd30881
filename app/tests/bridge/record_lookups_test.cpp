// Taking records out of lists.

#include "app/src/services/record_lookups.hpp"

#include <gtest/gtest.h>

using namespace tarnik::app;
namespace db = tarnik::db;

namespace {

// Checks the helpers that pick records out of lists: a match by id or by title, a walk through the
// servers with a stored password, and the gathering of installed mods' ids. `saved` fills in just
// the id and password state, the two fields these checks depend on.
db::SavedServer saved(std::int64_t id, db::PasswordState state = db::PasswordState::None) {
    db::SavedServer s;
    s.id = id;
    s.password_state = state;
    return s;
}

} // namespace

TEST(RecordLookups, TakeFindsTheFirstMatchOnly) {
    auto found = take_server_by_id({saved(1), saved(2), saved(2)}, 2);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->id, 2);
    EXPECT_FALSE(take_server_by_id({saved(1), saved(3)}, 2));

    db::ModCollection c;
    c.title = "Winter Pack";
    EXPECT_TRUE(take_collection_by_name({c}, "Winter Pack"));
    // Titles are compared with case.
    EXPECT_FALSE(take_collection_by_name({c}, "winter pack"));
}

// Each call moves `it` past the server it returns: the first gives 2, the second skips 3 (Ask) and
// gives 4, the third reaches the end.
TEST(RecordLookups, NextStoredPasswordWalksOn) {
    std::vector<db::SavedServer> list{saved(1), saved(2, db::PasswordState::Stored),
                                      saved(3, db::PasswordState::Ask),
                                      saved(4, db::PasswordState::Stored)};
    auto it = list.begin();
    auto first = next_server_with_stored_password(it, list.end());
    auto second = next_server_with_stored_password(it, list.end());
    auto none = next_server_with_stored_password(it, list.end());
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->id, 2);
    EXPECT_EQ(second->id, 4);
    EXPECT_FALSE(none);
}

TEST(RecordLookups, InstalledWorkshopIds) {
    struct Mod {
        std::uint64_t workshop_id;
        bool installed;
    };
    // The 7 already there must survive, since ids are added to the set.
    std::set<std::uint64_t> ids{7};
    installed_workshop_ids(std::vector<Mod>{{1, true}, {2, false}, {3, true}}, ids);
    EXPECT_EQ(ids, (std::set<std::uint64_t>{1, 3, 7}));
}
