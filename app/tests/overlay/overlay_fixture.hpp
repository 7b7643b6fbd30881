#pragma once
// The overlay tests' awaitable requests, compiled once.

#include "app/src/overlay/session.hpp"
#include "db/src/overlay.hpp"

#include <vector>

namespace tarnik::app::test {

overlay::OverlayDesign design_of(const db::DatabaseService& db,
                                 std::vector<db::OverlayOwner> owners);
std::vector<db::OverlayItem> owner_items(const db::DatabaseService& db, db::OverlayOwner owner);
bool save_global_layout(const db::DatabaseService& db, db::OverlayStyle style,
                        std::vector<db::OverlayItem> items);
// Runs a session to its end on this thread.
void run_session(overlay::SessionStart start, overlay::SessionHooks hooks);

} // namespace tarnik::app::test
