/*
 * Runs the overlay editor and starts and stops the play session's overlay, one command at a time
 * against a single OverlayState. A command changes the state through Apply and then usually posts
 * a fresh view to the window. Store access and waiting are left to side tasks, which answer with
 * further commands (ScopesLoaded, DesignLoaded, Saved, TestFlashEnd) on the service's own channel.
 * Until Start has supplied the store, loads, saves and sessions do nothing. Edits stay in memory
 * until Save, and a running session hears of them only after Saved.
 */
#include "app/src/overlay/service.hpp"

#include "app/src/overlay/service_tasks.hpp"
#include "app/src/overlay/templates.hpp"
#include "db/src/overlay.hpp"
#include "db/src/servers.hpp"
#include "rt/src/serve.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tarnik::app::overlay {

namespace {

namespace asio = boost::asio;
using namespace overlay_cmd;

std::int32_t count_of(const std::vector<db::OverlayItem>& items) {
    return static_cast<std::int32_t>(items.size());
}

// The inverse of owner_of. The same codes mark the entries that load_scopes_task builds, so the
// three places must agree: 0 global, 1 group, 2 server, 3 profile.
std::int32_t kind_code(db::OverlayOwner::Kind k) {
    switch (k) {
    case db::OverlayOwner::Kind::Group:
        return 1;
    case db::OverlayOwner::Kind::Server:
        return 2;
    case db::OverlayOwner::Kind::Profile:
        return 3;
    case db::OverlayOwner::Kind::Global:
        break;
    }
    return 0;
}

// An unknown code falls back to the global scope, where the id plays no part.
db::OverlayOwner owner_of(std::int32_t kind, std::int64_t id) {
    switch (kind) {
    case 1:
        return db::OverlayOwner::group(id);
    case 2:
        return db::OverlayOwner::server(id);
    case 3:
        return db::OverlayOwner::profile(id);
    default:
        return db::OverlayOwner::global();
    }
}

// The first source that is set wins: the injected wall clock, then the session clock, then the
// database module's time.
std::int64_t now_ms(const OverlayState& s) {
    if (s.wall_clock)
        return s.wall_clock();
    return s.session_hooks.clock ? s.session_hooks.clock->unix_ms() : db::now_unix_ms();
}

void spawn_task(OverlayState& s, std::string name, asio::awaitable<void> task) {
    spawn_overlay_task(s.executor, std::move(name), std::move(task));
}

void load_scopes(OverlayState& s) {
    if (s.store)
        spawn_task(s, "overlay_scopes_task", load_scopes_task(*s.store, s.own_sender));
}

// The scope is read at the moment of the call, so a handler must set s.scope before it calls this.
// The result arrives later as DesignLoaded.
void load_design(OverlayState& s) {
    if (s.store)
        spawn_task(s, "overlay_design_task",
                   load_design_task(*s.store, s.scope, false, s.own_sender));
}

// An index without a server behind it, as with an empty list, gives the values of an offline game
// instead of an error. SetPreviewServer relies on this, since it only keeps the index from going
// below zero.
OverlayValues preview_values(const OverlayState& s) {
    const auto now = now_ms(s);
    if (s.preview_index >= 0 &&
        static_cast<std::size_t>(s.preview_index) < s.preview_servers.size()) {
        const auto& server = s.preview_servers[static_cast<std::size_t>(s.preview_index)];
        return server_overlay_values(server, s.live_times->get(server.id), s.day_word, s.night_word,
                                     now);
    }
    return offline_overlay_values({}, now);
}

std::string joined_problems(const OverlayState& s) {
    if (s.selected < 0 || s.selected >= count_of(s.items))
        return {};
    std::string out;
    for (const auto& name :
         overlay_template_problems(s.items[static_cast<std::size_t>(s.selected)].template_text)) {
        if (!out.empty())
            out += ", ";
        out += name;
    }
    return out;
}

// Converting a double outside the range of int32 is undefined, so the value is clamped before the
// cast and NaN or infinity becomes 0. Rounding matters for percentages: 0.29 * 100 is slightly
// below 29 in binary, and a plain cast would show 28.
std::int32_t rounded(double v) {
    if (!std::isfinite(v))
        return 0;
    return static_cast<std::int32_t>(std::clamp(std::round(v), -2147483648.0, 2147483647.0));
}

// Stored offsets have 64 bits and the view has 32, so a value too large stops at the limit instead
// of wrapping: 3000000000 becomes 2147483647.
std::int32_t narrow(std::int64_t v) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(
        v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

// The view is built here, while the closure is being made, so the window's side receives a
// finished copy and never reads the service's state.
void publish(OverlayState& s) {
    s.window.post(
        [view = overlay_editor_view(s)](OverlayWindow& w) mutable { w.editor(std::move(view)); });
}

// The lighter update for typing: it carries the rendered texts, the problems and the dirty flag,
// but not the template texts, so it doesn't send back what is being typed.
void publish_preview(OverlayState& s) {
    EditorPreview p;
    const auto values = preview_values(s);
    for (const auto& item : s.items)
        p.previews.push_back(render_overlay_text(item.template_text, values));
    p.problems = joined_problems(s);
    p.dirty = s.dirty;
    s.window.post([p = std::move(p)](OverlayWindow& w) mutable { w.preview(std::move(p)); });
}

void go_back(OverlayState& s) {
    const ui::Page page = s.origin == 1   ? ui::Page::Servers
                          : s.origin == 2 ? ui::Page::Offline
                                          : ui::Page::Settings;
    s.app_window.post([page](AppWindow& w) { w.go_to_page(page); });
}

// The pointer goes into s.items, so it is good only until that vector is replaced or grows. Null
// when the selection has no item.
db::OverlayItem* selected_item(OverlayState& s) {
    if (s.selected < 0 || s.selected >= count_of(s.items))
        return nullptr;
    return &s.items[static_cast<std::size_t>(s.selected)];
}

// At most one session is held at a time: the earlier one is cancelled and its reload sender
// dropped before anything else, even when no store is there to start a new one. Nothing here waits
// for the earlier session to finish.
void start_session(OverlayState& s, SessionStarted c) {
    if (s.session_stop)
        s.session_stop->cancel();
    s.session_stop.reset();
    s.session_reload.reset();
    if (!s.store)
        return;
    auto [reload_tx, reload_rx] = rt::channel<DesignReload>();
    SessionStart start;
    start.account = s.account;
    start.server = std::move(c.server);
    start.group_id = c.group_id;
    start.profile = std::move(c.profile);
    start.db = *s.store;
    start.window = s.window;
    start.app_window = s.app_window;
    // The words and the account are copied, so later PhaseWords and AccountChanged commands affect
    // only the next session. The live times are a shared table, so new ping times do reach a
    // running one.
    start.day_word = s.day_word;
    start.night_word = s.night_word;
    start.live_times = s.live_times;
    start.stop = rt::shutdown_token().child();
    start.reload = std::move(reload_rx);
    // The token has to be copied before `start` is moved into the session below; it is what
    // SessionEnded cancels later.
    s.session_stop = start.stop;
    s.session_reload = std::move(reload_tx);
    spawn_task(s, "overlay_session", overlay_session(std::move(start), s.session_hooks));
}

// Moves `at` back to the start of the character it falls in.
std::size_t char_boundary(const std::string& text, std::int64_t at) {
    // In UTF-8 the bytes 0x80 to 0xBF continue a character, so the loop steps back over them. In a
    // text that is just "é" (C3 A9), position 1 falls on A9 and becomes 0. A position at or past
    // the end becomes the end, and a negative one the start.
    auto i = static_cast<std::size_t>(std::clamp<std::int64_t>(at, 0, text.size()));
    while (i > 0 && i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80)
        --i;
    return i;
}

// One overload for each command; std::visit won't compile if one is missing. The commands arrive
// as non-const references so that handlers can move strings and lists out of them.
struct Apply {
    OverlayState& s;

    // The common end of an edit: the whole view goes out again, so the window also shows values
    // that were clamped or rewritten here.
    void edited() {
        s.dirty = true;
        publish(s);
    }

    // The store must be set before the two loads, which return at once without it.
    void operator()(Start& c) {
        s.store = c.db;
        s.account = c.account_id;
        s.window.post([](OverlayWindow& w) { w.started(); });
        load_scopes(s);
        load_design(s);
    }
    void operator()(AccountChanged& c) { s.account = c.account_id; }
    void operator()(PingTimes& c) {
        // The table holds signed values, so a count above 2147483647 stops there instead of
        // turning negative. No value stays no value, which clears the stored one.
        const auto narrow_ms = [](std::optional<std::uint32_t> v) -> std::optional<std::int32_t> {
            if (!v)
                return std::nullopt;
            return static_cast<std::int32_t>(
                std::min<std::uint32_t>(*v, std::numeric_limits<std::int32_t>::max()));
        };
        s.live_times->set_times(c.server_id, narrow_ms(c.ping_ms), narrow_ms(c.query_ms));
    }
    void operator()(PhaseWords& c) {
        s.day_word = std::move(c.day);
        s.night_word = std::move(c.night);
    }
    void operator()(OpenEditor& c) {
        if (c.kind >= 1 && c.kind <= 3) {
            s.scope = owner_of(c.kind, c.target_id);
            s.origin = c.kind - 1;
        } else {
            s.scope = db::OverlayOwner::global();
            s.origin = 0;
        }
        s.dirty = false;
        s.selected = 0;
        load_scopes(s);
        load_design(s);
        s.app_window.post([](AppWindow& w) { w.go_to_page(ui::Page::OverlayEditor); });
    }
    void operator()(ScopesLoaded& c) {
        s.scopes = std::move(c.scopes);
        s.preview_servers = std::move(c.preview_servers);
        const auto count = static_cast<std::int32_t>(s.preview_servers.size());
        // The new list may be shorter than the old one: with index 5 and three servers left, the
        // choice moves to index 2.
        s.preview_index = count == 0 ? 0 : std::min(s.preview_index, count - 1);
        publish(s);
    }
    void operator()(DesignLoaded& c) {
        s.style = std::move(c.style);
        // A design with no items, its own or global, is replaced by the default one, so the list
        // has at least one item here and the upper bound of the clamp below can't fall under 0.
        s.items = c.items.empty() ? default_overlay_template() : std::move(c.items);
        s.has_own = c.has_own;
        s.inherit = false;
        s.dirty = false;
        s.selected = std::clamp(s.selected, 0, count_of(s.items) - 1);
        s.window.post([counts = LayoutCounts{c.counts.servers, c.counts.groups, c.counts.profiles}](
                          OverlayWindow& w) { w.layout_counts(counts); });
        publish(s);
    }
    // The index refers to the list last sent to the window; one outside it is ignored. The loaded
    // design then replaces any unsaved edits.
    void operator()(ChooseScope& c) {
        if (c.index < 0 || static_cast<std::size_t>(c.index) >= s.scopes.size())
            return;
        const auto& scope = s.scopes[static_cast<std::size_t>(c.index)];
        s.scope = owner_of(scope.kind, scope.id);
        s.selected = 0;
        load_design(s);
    }
    void operator()(Back&) { go_back(s); }
    // Changes only the editor's copy: the store keeps its design until Save.
    void operator()(Reset&) {
        s.items = default_overlay_template();
        s.style = default_overlay_style();
        s.selected = 0;
        edited();
    }
    void operator()(Cancel&) {
        load_design(s);
        go_back(s);
    }
    void operator()(Save&) {
        if (!s.store)
            return;
        std::vector<db::OverlayItem> items;
        if (!(s.scope.kind != db::OverlayOwner::Kind::Global && s.inherit))
            items = s.items;
        spawn_task(
            s, "overlay_save_task",
            save_task(*s.store, s.scope, s.style, std::move(items), s.app_window, s.own_sender));
    }
    // Sent only after a successful save. The running session is told to reload, and the editor
    // reads the design back, which also refreshes has_own and the layout counts.
    void operator()(Saved&) {
        if (s.session_reload)
            s.session_reload->send(DesignReload{});
        s.dirty = false;
        load_design(s);
    }
    void operator()(SelectItem& c) {
        s.selected = std::clamp(c.index, 0, std::max(count_of(s.items) - 1, 0));
        publish(s);
    }
    void operator()(AddItem&) {
        // The slot is one more than the number of items so far, so a second item gets slot 2. The
        // new item is selected at once.
        if (s.items.size() <= 3) {
            db::OverlayItem item;
            item.template_text = "{localtime}";
            item.slot = count_of(s.items) + 1;
            item.anchor = 0;
            item.offset_x = 10;
            item.offset_y = 10;
            s.items.push_back(std::move(item));
            s.selected = count_of(s.items) - 1;
            s.dirty = true;
        }
        // Four already: nothing changes, so nothing is marked as changed.
        publish(s);
    }
    void operator()(SetText& c) {
        if (auto* item = selected_item(s))
            item->template_text = std::move(c.text);
        s.dirty = true;
        publish_preview(s);
    }
    void operator()(InsertField& c) {
        if (auto* item = selected_item(s)) {
            const auto at = char_boundary(item->template_text, c.at);
            item->template_text.insert(at, c.text);
        }
        edited();
    }
    void operator()(SetAnchor& c) {
        if (auto* item = selected_item(s))
            item->anchor = std::clamp(c.value, 0, 8);
        edited();
    }
    void operator()(SetOffsetX& c) {
        if (auto* item = selected_item(s))
            item->offset_x = c.value;
        edited();
    }
    void operator()(SetOffsetY& c) {
        if (auto* item = selected_item(s))
            item->offset_y = c.value;
        edited();
    }
    void operator()(DragItem& c) {
        s.selected = std::clamp(c.index, 0, std::max(count_of(s.items) - 1, 0));
        if (auto* item = selected_item(s)) {
            // Offsets grow inwards from the anchored edge, so a drag towards that edge has to
            // lower them. Anchors 2, 5 and 8 count from the right, and 6 to 8 from the bottom.
            // With anchor 8 and offsets 10 and 40, a drag by dx 4, dy -6 gives 6 and 46.
            item->offset_x += item->anchor % 3 == 2 ? -std::int64_t{c.dx} : std::int64_t{c.dx};
            item->offset_y += item->anchor >= 6 ? -std::int64_t{c.dy} : std::int64_t{c.dy};
        }
        edited();
    }
    // A text that isn't a colour changes nothing and doesn't set the dirty flag, so half-typed
    // input leaves the old colour in place. Any slot other than 1 or 2 means the warning colour.
    void operator()(SetColour& c) {
        auto colour = normalise_overlay_colour(c.text);
        if (!colour)
            return;
        (c.slot == 1   ? s.style.text_colour
         : c.slot == 2 ? s.style.bg_colour
                       : s.style.warn_colour_hex) = std::move(*colour);
        edited();
    }
    void operator()(SetFontSize& c) {
        s.style.font_size = std::clamp(c.value, 10, 26);
        edited();
    }
    void operator()(SetBgOpacity& c) {
        // The window works in whole percent and the style in fractions, so 66 is stored as 0.66.
        // Text opacity below starts at 10 percent, the same lower bound that frame_line applies.
        s.style.bg_opacity = std::clamp(c.percent, 0, 100) / 100.0;
        edited();
    }
    void operator()(SetTextOpacity& c) {
        s.style.text_opacity = std::clamp(c.percent, 10, 100) / 100.0;
        edited();
    }
    void operator()(SetWarnEnabled& c) {
        s.style.warn_colour = c.on;
        edited();
    }
    void operator()(SetWarnMinutes& c) {
        s.style.warn_minutes = std::clamp(c.value, 1, 60);
        edited();
    }
    void operator()(SetWarnSound& c) {
        s.style.warn_sound = c.on;
        edited();
    }
    void operator()(TestFlash&) {
        s.window.post([](OverlayWindow& w) { w.flash(true); });
        // The task waits on the session's clock if there is one, so a substituted clock governs
        // the flash as well.
        auto clock = s.session_hooks.clock ? s.session_hooks.clock : rt::system_clock();
        spawn_task(s, "overlay_flash_task", flash_task(clock, s.flash_time, s.own_sender));
    }
    void operator()(TestFlashEnd&) {
        s.window.post([](OverlayWindow& w) { w.flash(false); });
    }
    void operator()(SetPreviewServer& c) {
        s.preview_index = std::max(c.index, 0);
        publish(s);
    }
    void operator()(UseGlobal&) {
        if (!s.store)
            return;
        s.inherit = true;
        s.has_own = false;
        s.dirty = true;
        spawn_task(s, "overlay_design_task",
                   load_design_task(*s.store, db::OverlayOwner::global(), true, s.own_sender));
    }
    void operator()(SessionStarted& c) { start_session(s, std::move(c)); }
    void operator()(SessionEnded&) {
        if (s.session_stop)
            s.session_stop->cancel();
        s.session_stop.reset();
        s.session_reload.reset();
    }
};

struct OverlayService {
    OverlayState state;
    void handle(OverlayCommand c) { overlay_dispatch(state, std::move(c)); }
};

} // namespace

// The default design is in place from the start, so a view built before the first load already has
// an item to show.
OverlayState make_overlay_state(OverlayStateInit init) {
    OverlayState s;
    s.window = std::move(init.window);
    s.app_window = std::move(init.app_window);
    s.own_sender = std::move(init.own_sender);
    s.executor = std::move(init.executor);
    s.session_hooks = std::move(init.session_hooks);
    s.wall_clock = std::move(init.wall_clock);
    s.flash_time = init.flash_time;
    s.style = default_overlay_style();
    s.items = default_overlay_template();
    return s;
}

void overlay_dispatch(OverlayState& state, OverlayCommand command) {
    std::visit(Apply{state}, command);
}

// Blanks are trimmed first and the '#'s after them, so " ##ff3b30 " gives "#FF3B30", while "#
// ff3b30" fails because the inner blank makes seven characters. The casts to unsigned char are
// needed because the character functions are undefined for negative values.
std::optional<std::string> normalise_overlay_colour(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t' || text.front() == '\n' ||
                             text.front() == '\r'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\n' ||
                             text.back() == '\r'))
        text.remove_suffix(1);
    while (!text.empty() && text.front() == '#')
        text.remove_prefix(1);
    if (text.size() != 6)
        return std::nullopt;
    std::string out = "#";
    for (char c : text) {
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return std::nullopt;
        out.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
    }
    return out;
}

EditorView overlay_editor_view(const OverlayState& s) {
    EditorView v;
    for (const auto& scope : s.scopes)
        v.scopes.push_back({scope.kind, scope.name});
    const auto kind = kind_code(s.scope.kind);
    // The global scope matches on its kind alone; the others need the id too, since a group and a
    // server may share a number.
    for (std::size_t i = 0; i < s.scopes.size(); ++i)
        if (s.scopes[i].kind == kind && (kind == 0 || s.scopes[i].id == s.scope.id)) {
            v.scope_index = static_cast<std::int32_t>(i);
            break;
        }
    for (const auto& server : s.preview_servers)
        v.preview_servers.push_back(server.name);
    v.preview_index = s.preview_index;
    const auto values = preview_values(s);
    for (const auto& item : s.items)
        v.items.push_back({item.template_text, render_overlay_text(item.template_text, values),
                           narrow(item.anchor), narrow(item.offset_x), narrow(item.offset_y)});
    v.selected_item = s.selected;
    v.problems = joined_problems(s);
    v.text_colour = s.style.text_colour;
    v.bg_colour = s.style.bg_colour;
    v.warn_colour = s.style.warn_colour_hex;
    v.font_size = rounded(s.style.font_size);
    v.bg_opacity_percent = rounded(s.style.bg_opacity * 100);
    v.text_opacity_percent = rounded(s.style.text_opacity * 100);
    // Minutes that don't fit 32 bits show as 10 rather than as the nearest limit, unlike the
    // offsets.
    v.warn_minutes = s.style.warn_minutes < std::numeric_limits<std::int32_t>::min() ||
                             s.style.warn_minutes > std::numeric_limits<std::int32_t>::max()
                         ? 10
                         : static_cast<std::int32_t>(s.style.warn_minutes);
    v.warning_enabled = s.style.warn_colour;
    v.warning_sound = s.style.warn_sound;
    v.dirty = s.dirty;
    v.has_own = s.has_own;
    v.origin = s.origin;
    return v;
}

void spawn_overlay_service(rt::Runtime& runtime, OverlayStateInit init,
                           rt::Receiver<OverlayCommand> commands) {
    // This must come before `init` is moved into the state, because the service's side tasks and
    // sessions are started on this executor.
    if (!init.executor)
        init.executor = runtime.executor();
    rt::spawn_serve(runtime, "overlay_service", std::move(commands),
                    OverlayService{make_overlay_state(std::move(init))});
}

} // namespace tarnik::app::overlay
