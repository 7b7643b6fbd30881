#pragma once
// The overlay service: the logic behind the overlay editor (the design of
// one scope, every edit clamped and checked, a live preview, loading and
// saving) and the owner of the play session's overlay, one session task
// from the list's SessionStarted to its SessionEnded.

#include "app/src/overlay/command.hpp"
#include "app/src/overlay/frame.hpp"
#include "app/src/overlay/session.hpp"
#include "app/src/overlay/window.hpp"
#include "app/src/services/app_window.hpp"
#include "db/src/service.hpp"
#include "rt/src/cancel.hpp"
#include "rt/src/channel.hpp"

#include <boost/asio/any_io_executor.hpp>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tarnik::rt {
class Runtime;
}

namespace tarnik::app::overlay {

struct OverlayStateInit {
    OverlayPosts window;
    AppPosts app_window; // notices and pages
    rt::Sender<OverlayCommand> own_sender;
    // Where the side tasks and the sessions run.
    boost::asio::any_io_executor executor;
    SessionHooks session_hooks;
    // The wall clock in Unix ms (the session clock's when empty).
    std::function<std::int64_t()> wall_clock;
    std::chrono::milliseconds flash_time{3000};
};

struct OverlayState {
    OverlayPosts window;
    AppPosts app_window;
    rt::Sender<OverlayCommand> own_sender;
    boost::asio::any_io_executor executor;
    SessionHooks session_hooks;
    std::function<std::int64_t()> wall_clock;
    std::chrono::milliseconds flash_time{3000};

    std::optional<std::int64_t> account;
    std::optional<db::DatabaseService> store;
    db::OverlayOwner scope;
    std::vector<OverlayScope> scopes;
    std::vector<db::SavedServer> preview_servers;
    db::OverlayStyle style;
    std::vector<db::OverlayItem> items;
    std::string day_word = "day";
    std::string night_word = "night";
    std::shared_ptr<LiveTimesTable> live_times = std::make_shared<LiveTimesTable>();
    std::int32_t preview_index = 0;
    std::int32_t selected = 0;
    std::int32_t origin = 0;
    bool inherit = false;
    bool has_own = false;
    bool dirty = false;
    // The running session's stop and its reload signal.
    std::optional<rt::CancelToken> session_stop;
    std::optional<rt::Sender<DesignReload>> session_reload;
};

OverlayState make_overlay_state(OverlayStateInit init);

void overlay_dispatch(OverlayState& state, OverlayCommand command);

// The editor's whole state as the window shows it.
EditorView overlay_editor_view(const OverlayState& state);

// A colour as the editor stores it ("#RRGGBB", upper case), or none when
// the text isn't six hexadecimal digits after blanks and leading '#'s.
std::optional<std::string> normalise_overlay_colour(std::string_view text);

// Runs the service on a strand of its own, ending on the shutdown token.
void spawn_overlay_service(rt::Runtime& runtime, OverlayStateInit init,
                           rt::Receiver<OverlayCommand> commands);

} // namespace tarnik::app::overlay
