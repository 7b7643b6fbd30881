#pragma once
// One play session's overlay: every 500 ms it looks for DayZ's focused
// window, renders the design's texts with the session's live values and
// writes one frame line to the overlay's window process, which it starts
// only while DayZ's window has the focus and starts again (backing off)
// after it has gone.

#include "app/src/overlay/child.hpp"
#include "app/src/overlay/focus.hpp"
#include "app/src/overlay/frame.hpp"
#include "app/src/overlay/window.hpp"
#include "app/src/services/app_window.hpp"
#include "app/src/services/list_news.hpp"
#include "db/src/servers.hpp"
#include "db/src/service.hpp"
#include "rt/src/cancel.hpp"
#include "rt/src/channel.hpp"
#include "rt/src/clock.hpp"

#include <boost/asio/awaitable.hpp>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tarnik::app::overlay {

using SessionProfile = overlay_news::SessionProfile;

// What a session's design is drawn with, besides the store.
struct DesignReload {};

struct SessionStart {
    std::optional<std::int64_t> account;
    std::optional<db::SavedServer> server;
    std::optional<std::int64_t> group_id;
    std::optional<SessionProfile> profile;
    db::DatabaseService db;
    OverlayPosts window;
    AppPosts app_window; // notices
    std::string day_word;
    std::string night_word;
    std::shared_ptr<LiveTimesTable> live_times;
    rt::CancelToken stop;
    // One item each time the editor saved the design.
    rt::Receiver<DesignReload> reload;
};

// The parts of the system a session reaches; tests give stand-ins.
struct SessionHooks {
    std::shared_ptr<rt::Clock> clock;
    std::filesystem::path proc = "/proc";
    std::function<FocusLookup(const DayzProcessCheck&)> focus = find_focused_dayz_window;
    ChildPrograms programs;
    std::chrono::milliseconds period{500};
    // The waits before a new window process after one ended early.
    std::chrono::milliseconds first_backoff{1000};
    std::chrono::milliseconds max_backoff{60000};
};

// The items and style a session on these owners shows: the first owner's
// items that has any, else the global ones, else the default item; the
// global style, else the default one.
struct OverlayDesign {
    std::vector<db::OverlayItem> items;
    db::OverlayStyle style;
};
boost::asio::awaitable<OverlayDesign> load_overlay_design(const db::DatabaseService& db,
                                                          std::vector<db::OverlayOwner> owners);

// The session's owners: its server, the server's group, its offline profile.
std::vector<db::OverlayOwner> session_owners(const SessionStart& start);

// Whether the reboot warning is on now, from the style and the next reboot;
// none when it doesn't apply.
bool reboot_warning_active(const db::OverlayStyle& style,
                           const std::optional<db::SavedServer>& server, std::int64_t now_ms);

boost::asio::awaitable<void> overlay_session(SessionStart start, SessionHooks hooks);

} // namespace tarnik::app::overlay
