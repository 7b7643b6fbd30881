/*
 * Runs one play session's overlay until it is stopped. overlay_session checks that the overlay is
 * wanted and loads the design, then waits in a loop for the stop, a saved design or the end of the
 * period, and calls tick after the last two. A tick finds the game's window, builds a frame from
 * the current values and writes it to the child process. What lasts between rounds sits in one
 * Session held by the coroutine, so its methods run one after another. Only tick starts the child;
 * it is stopped after a failed write or when the loop ends.
 */
#include "app/src/overlay/session.hpp"

#include "app/src/overlay/templates.hpp"
#include "app/src/view/reboot_schedule.hpp"
#include "db/src/overlay.hpp"
#include "db/src/settings.hpp"
#include "rt/src/log.hpp"
#include "rt/src/runtime.hpp"

#include <boost/asio/experimental/awaitable_operators.hpp>
#include <spdlog/spdlog.h>

#include <algorithm>

namespace tarnik::app::overlay {

namespace {

using namespace boost::asio::experimental::awaitable_operators;

const std::shared_ptr<spdlog::logger>& session_log() {
    static const auto log = tarnik::log::get("tarnik::overlay");
    return log;
}

// Whether the overlay shows in this session: a profile's own switch, or the
// account's overlay notice setting (an account without a row, or one that
// follows, takes the global row's). Unreadable settings: off.
boost::asio::awaitable<bool> overlay_wanted(const SessionStart& s) {
    // The profile's switch is final: when it is off, the account's setting isn't asked.
    if (s.profile)
        co_return s.profile->overlay;
    auto settings = co_await db::load_settings(s.db);
    if (!settings)
        co_return false;
    const auto on =
        settings->account_notice_setting.resolve(s.account, &db::AccountNoticeSettings::overlay);
    co_return on.value_or(false);
}

// sound_played and fullscreen_noticed go from false to true and are never reset, which holds the
// sound and the log line to one per session. overlay_session fills the struct by position, so a
// field added or moved here must be matched there.
struct Session {
    SessionStart start;
    SessionHooks hooks;
    OverlayDesign design;
    std::uint32_t ticks = 0;
    std::optional<OverlayChild> child;
    rt::Clock::TimePoint child_started{};
    bool sound_played = false;
    bool fullscreen_noticed = false;
    // After a window process ended early, none is started before this.
    rt::Clock::TimePoint next_start{};
    // Zero means that no process has ended yet; tick then takes first_backoff instead of doubling.
    std::chrono::milliseconds backoff{0};

    void stop_child() {
        if (child)
            stop_overlay_child(std::move(*child), hooks.programs.stop_grace);
        // Moving out of *child leaves the optional engaged, so without the reset tick would keep
        // writing to a moved-from child.
        child.reset();
    }

    // Takes a fresh copy of the server, because its name, last known state and reboot times feed
    // every frame. After a failed read, or when the server is no longer in the list, the old copy
    // stays in use.
    boost::asio::awaitable<void> refresh_server() {
        if (!start.server)
            co_return;
        auto servers = co_await db::load_saved_servers(start.db);
        if (!servers)
            co_return;
        for (auto& s : *servers)
            if (s.id == start.server->id) {
                start.server = std::move(s);
                break;
            }
    }

    boost::asio::awaitable<std::optional<Rect>> find_window() {
        // Only the focused window's process is read: scanning every process
        // twice a second cost more than all the rest of a round.
        auto look = [focus = hooks.focus, is_dayz = dayz_process_check(hooks.proc)] {
            return focus(is_dayz);
        };
        // The lookup runs on a blocking thread so that it doesn't hold up the coroutine's
        // executor. The closure owns copies of what it needs and never touches the Session.
        auto found = co_await rt::spawn_blocking(std::move(look));
        if (!found)
            co_return std::nullopt;
        // The window is looked up again each round, so the flag keeps the log line and toast from
        // repeating. The place is still returned below, and the child is fed as usual.
        if (found->exclusive_fullscreen && !fullscreen_noticed) {
            fullscreen_noticed = true;
            session_log()->info(
                "DayZ is in exclusive Fullscreen: Windows draws nothing over it, so "
                "the overlay can't show");
            show_toast(start.app_window,
                       static_cast<std::int32_t>(ui::ToastKind::OverlayNeedsWindowed), {});
        }
        co_return found->place;
    }

    Frame build_frame(std::optional<Rect> place) {
        const auto now = hooks.clock->unix_ms();
        // A server wins over a profile when both are set. With a server, live_times must not be
        // null, as it is dereferenced here.
        const OverlayValues values =
            start.server
                ? server_overlay_values(*start.server, start.live_times->get(start.server->id),
                                        start.day_word, start.night_word, now)
                : offline_overlay_values(start.profile ? start.profile->name : "", now);
        const bool warning = reboot_warning_active(design.style, start.server, now);
        // tick builds the frame before it looks at the child, so the sound doesn't depend on a
        // window process running.
        if (warning && !sound_played) {
            sound_played = true;
            if (design.style.warn_sound)
                play_warning_sound(hooks.programs);
        }
        Frame f;
        f.place = place;
        for (const auto& item : design.items)
            f.items.push_back({render_overlay_text(item.template_text, values), item.anchor,
                               item.offset_x, item.offset_y});
        f.text_colour = design.style.text_colour;
        f.bg_colour = design.style.bg_colour;
        f.font_size = design.style.font_size;
        f.bg_opacity = design.style.bg_opacity;
        f.text_opacity = design.style.text_opacity;
        f.warn_colour = design.style.warn_colour_hex;
        f.warning = warning;
        return f;
    }

    boost::asio::awaitable<void> tick() {
        ++ticks;
        // With the default 500 ms period this is about every 30 seconds; rounds caused by a saved
        // design count too.
        if (ticks % 60 == 0)
            co_await refresh_server();
        const auto place = co_await find_window();
        const Frame frame = build_frame(place);
        if (!child) {
            // Started only while DayZ's window has the focus, and not again
            // at once after one ended early.
            if (!place || hooks.clock->now() < next_start)
                co_return;
            child = start_overlay_child(hooks.programs);
            // A start that fails leaves next_start as it was, so the next focused round tries
            // again.
            if (!child)
                co_return;
            child_started = hooks.clock->now();
        }
        // An existing child gets its frame even when no place was found; focus matters only for
        // starting one. A new child gets its first frame in the round that started it.
        if (write_frame_line(child->input.get(), frame))
            co_return;
        session_log()->warn("the overlay's window process ended; starting it again");
        stop_child();
        // A process that lived a while gets a new one at the first
        // backoff; one that keeps ending at once waits longer each time.
        const auto lived = hooks.clock->now() - child_started;
        // With the default hooks, processes that keep ending at once wait 1, 2, 4, 8, 16, 32 and
        // then 60 seconds, since 64 is capped. One that lived 60 seconds or more brings the wait
        // back to 1.
        if (lived >= hooks.max_backoff)
            backoff = hooks.first_backoff;
        else
            backoff = backoff.count() == 0 ? hooks.first_backoff
                                           : std::min(backoff * 2, hooks.max_backoff);
        next_start = hooks.clock->now() + backoff;
    }
};

} // namespace

// Items and style fall back separately, and a failed read is treated like an empty one, so the
// caller gets a design either way.
boost::asio::awaitable<OverlayDesign> load_overlay_design(const db::DatabaseService& db,
                                                          std::vector<db::OverlayOwner> owners) {
    OverlayDesign d;
    // Made before the co_await (HACKING.md).
    auto read_items = db::load_overlay_items(db, std::move(owners));
    auto items = co_await std::move(read_items);
    if (items && !items->empty())
        d.items = std::move(*items);
    else
        d.items = default_overlay_template();
    auto style = co_await db::load_overlay_style(db);
    d.style = style ? std::move(*style) : default_overlay_style();
    co_return d;
}

// The order is the priority, as the first owner with items wins. The start's own group_id replaces
// the server's group: server 7 of group 3, started with group 5, gives server 7, then group 5.
std::vector<db::OverlayOwner> session_owners(const SessionStart& start) {
    std::vector<db::OverlayOwner> owners;
    if (start.server) {
        owners.push_back(db::OverlayOwner::server(start.server->id));
        const auto group = start.group_id ? start.group_id : start.server->group_id;
        if (group)
            owners.push_back(db::OverlayOwner::group(*group));
    }
    if (start.profile)
        owners.push_back(db::OverlayOwner::profile(start.profile->id));
    return owners;
}

bool reboot_warning_active(const db::OverlayStyle& style,
                           const std::optional<db::SavedServer>& server, std::int64_t now_ms) {
    if (!style.warn_colour || !server)
        return false;
    const RebootSchedule schedule{server->reboot_interval_minutes, server->reboot_base_time_local,
                                  server->reboot_last_at};
    const auto at = next_reboot_at(schedule, now_ms);
    if (!at)
        return false;
    // Minutes are rounded up, as for the "reboot" field, so the warning and the shown countdown
    // agree. With warn_minutes 10, 600000 ms left gives 10 and warns, while 600001 ms gives 11 and
    // doesn't.
    const std::int64_t left = (std::max<std::int64_t>(*at - now_ms, 0) + 59999) / 60000;
    return left <= style.warn_minutes;
}

boost::asio::awaitable<void> overlay_session(SessionStart start, SessionHooks hooks) {
    if (!hooks.clock)
        hooks.clock = rt::system_clock();
    const bool wanted = co_await overlay_wanted(start);
    // The stop may have come while the settings were being read.
    if (!wanted || start.stop.is_cancelled())
        co_return;
    // Must come before start is moved into the Session. The list is kept for reloads, so a later
    // change of the server's group doesn't alter it.
    const auto owners = session_owners(start);
    Session s{std::move(start), std::move(hooks), {}, 0, std::nullopt, {}, false, false, {}, {}};
    s.design = co_await load_overlay_design(s.start.db, owners);
    session_log()->info("the overlay is on for this session overlays={}", s.design.items.size());

    auto due = s.hooks.clock->now() + s.hooks.period;
    for (;;) {
        auto stopped = s.start.stop.cancelled();
        auto reloaded = s.start.reload.ready();
        auto slept = s.hooks.clock->sleep_until(due);
        // The index tells which wait ended first: 0 stop, 1 reload, 2 the period.
        const auto woke = co_await (std::move(stopped) || std::move(reloaded) || std::move(slept));
        if (woke.index() == 0 || s.start.stop.is_cancelled())
            break;
        if (woke.index() == 1) {
            // ready can also end with nothing to take, so an empty channel is either closed for
            // good or simply waited on again without a tick.
            if (!s.start.reload.try_receive()) {
                // Every sender has gone: the service ended.
                if (s.start.reload.all_senders_gone())
                    break;
                continue;
            }
            s.design = co_await load_overlay_design(s.start.db, owners);
            session_log()->debug("the overlay's design was saved; it is redrawn overlays={}",
                                 s.design.items.size());
        } else {
            // Only a finished period moves due. A reload draws at once and leaves the regular
            // round at its time. Setting due before tick counts the tick's own duration as part of
            // the period.
            due = s.hooks.clock->now() + s.hooks.period;
        }
        co_await s.tick();
    }
    s.stop_child();
    // Shown a second time because the first toast came while the fullscreen game held the screen.
    if (s.fullscreen_noticed)
        show_toast(s.start.app_window,
                   static_cast<std::int32_t>(ui::ToastKind::OverlayNeedsWindowed), {});
    s.start.window.post_quiet([](OverlayWindow& w) { w.session_ended(); });
}

} // namespace tarnik::app::overlay
