/*
 * Wraps the overlay's and the store's awaitable requests in plain functions that run each one to
 * its end before returning, so that a test can use the result at once.
 */
#include "app/tests/overlay/overlay_fixture.hpp"

#include "app/tests/run_sync.hpp"

namespace tarnik::app::test {

overlay::OverlayDesign design_of(const db::DatabaseService& db,
                                 std::vector<db::OverlayOwner> owners) {
    return run_sync(overlay::load_overlay_design(db, std::move(owners)));
}

std::vector<db::OverlayItem> owner_items(const db::DatabaseService& db, db::OverlayOwner owner) {
    auto read = run_sync(db::load_owner_overlay_items(db, owner));
    // A failed read gives one default item, not an empty list, so a test that expects no items
    // can't pass on an error.
    return read ? std::move(*read) : std::vector<db::OverlayItem>{db::OverlayItem{}};
}

bool save_global_layout(const db::DatabaseService& db, db::OverlayStyle style,
                        std::vector<db::OverlayItem> items) {
    auto save =
        db::save_overlay_layout(db, db::OverlayOwner::global(), std::move(style), std::move(items));
    return static_cast<bool>(run_sync(std::move(save)));
}

void run_session(overlay::SessionStart start, overlay::SessionHooks hooks) {
    run_sync(overlay::overlay_session(std::move(start), std::move(hooks)));
}

} // namespace tarnik::app::test
