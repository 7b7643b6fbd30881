/*
 * Turns commands into changes of one ModsScreenState and posts a newly built view to the window
 * when what it shows has changed. The service's handle keeps the snapshot feed in step and passes
 * other commands to dispatch_mods_command, whose result says whether to publish. The database
 * tasks work on copies, and loaded data comes back as a command, so they never touch the state.
 * Snapshot and last-used times pass through rebuild_rows into rows, then through publish_view into
 * the order and the view; a change to either source needs both calls, in that order. publish_view
 * posts nothing until ready is set.
 */
#include "app/src/mods_screen/service.hpp"

#include "app/src/launch/news.hpp"
#include "db/src/mod_store.hpp"
#include "db/src/settings_views.hpp"
#include "rt/src/log.hpp"
#include "rt/src/serve.hpp"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/experimental/awaitable_operators.hpp>

#include <algorithm>

namespace tarnik::app {

namespace asio = boost::asio;

namespace {

// The logger is fetched on the first call and kept for the life of the program.
const std::shared_ptr<spdlog::logger>& service_log() {
    static const auto log = tarnik::log::get("tarnik::mods");
    return log;
}

// Takes the database and the sender by value, because the coroutine can outlive the call that
// started it. It sends an answer even when the read fails; the map is then empty, and the handler
// puts it in place of the old one.
asio::awaitable<void> load_last_used_task(db::DatabaseService db, rt::Sender<ModsCommand> reply) {
    auto rows = co_await db::load_mods_last_used(db);
    mods_cmd::LastUsedLoaded loaded;
    // Ids are unsigned from here on. A negative one is left out, since the cast would turn -1 into
    // 18446744073709551615.
    if (rows)
        for (const auto& r : *rows)
            if (r.workshop_id >= 0)
                loaded.used_at[static_cast<std::uint64_t>(r.workshop_id)] = r.used_at;
    reply.send(std::move(loaded));
}

// Does nothing until AccountReady has brought a context, or when the state has no sender to answer
// through.
void start_last_used_loading(ModsScreenState& s) {
    if (!s.context || !s.sender)
        return;
    start_task(s, "mods_last_used_task", load_last_used_task(s.context->db, *s.sender));
}

// A failed save is only logged. No command comes back, so the screen keeps showing the new choices
// whether or not they were stored.
asio::awaitable<void> save_choices_task(db::DatabaseService db, std::optional<std::int64_t> owner,
                                        db::ModsViewChoices choices) {
    auto saved = co_await db::save_mods_view(db, owner, std::move(choices));
    if (!saved)
        service_log()->warn("the Mods screen's choices couldn't be saved: {}",
                            saved.error().display());
}

// Stores the sort, direction and chip under the current owner. The search text and the collection
// filter are not part of what is saved, though a change to them also leads here.
void save_choices(ModsScreenState& s) {
    if (!s.context)
        return;
    db::ModsViewChoices c;
    c.sort = std::string(sort_word(s.choices.sort));
    c.descending = s.choices.descending;
    c.chip = s.choices.chip;
    start_task(s, "mods_choices_save_task",
               save_choices_task(s.context->db, s.owner, std::move(c)));
}

// Settles each choice by itself: the account's own value first, then the global one, then a
// fallback. An account that stored only a chip still gets its sort and direction from the global
// choices.
void account_ready(ModsScreenState& s, mods_cmd::AccountReady& c) {
    s.owner = c.account;
    const db::Settings empty;
    const db::Settings& st = c.settings ? *c.settings : empty;
    const auto& views = st.mods_view;
    const db::ModsViewChoices* own = nullptr;
    if (c.account)
        if (auto it = views.accounts.find(*c.account); it != views.accounts.end())
            own = &it->second;
    // A stored word that sort_key_from_word doesn't know counts as absent, so the global word gets
    // its turn. When neither gives a key, the sort already in the state stays.
    std::optional<ui::ModsSort> sort;
    if (own && own->sort)
        sort = sort_key_from_word(*own->sort);
    if (!sort && views.global.sort)
        sort = sort_key_from_word(*views.global.sort);
    if (sort)
        s.choices.sort = *sort;
    if (own && own->descending)
        s.choices.descending = *own->descending;
    else
        s.choices.descending = views.global.descending.value_or(false);
    // The account's chip wins before its range is looked at. With 9 stored for the account and 3
    // globally the result is chip 0, not 3.
    std::optional<std::int64_t> chip;
    if (own && own->chip)
        chip = own->chip;
    else
        chip = views.global.chip;
    s.choices.chip = chip && *chip >= 0 && *chip < 7 ? *chip : 0;
    // The copy leave_fixtures goes back to. It is taken here because dispatch_mods_command skips
    // its own copy while choices are being loaded.
    s.saved_choices = s.choices;
    // Without a context there is no mods service to wait for, so the empty screen may be shown at
    // once. Otherwise ready waits for the first rebuild_rows.
    if (!c.context)
        s.ready = true;
    // Has to come before the loading below, which reads the database from s.context.
    s.context = std::move(c.context);
    start_last_used_loading(s);
}

// The index counts shown rows, not s.rows. One that no longer fits the shown list changes nothing
// and leaves publish as it was.
void click_row(ModsScreenState& s, std::int32_t index, std::int32_t mode, bool& publish) {
    const auto visible = visible_mod_ids(s);
    if (index < 0 || static_cast<std::size_t>(index) >= visible.size())
        return;
    const auto id = visible[static_cast<std::size_t>(index)];
    // Mode 3 keeps a selection that already holds the row, so several selected rows stay selected.
    // A row outside it becomes the whole selection and the new anchor.
    if (mode == 3) {
        if (std::find(s.selection.begin(), s.selection.end(), id) == s.selection.end()) {
            s.selection = {id};
            s.anchor = id;
        }
    } else {
        auto next = update_mod_selection(std::move(s.selection), s.anchor, visible, id, mode);
        s.selection = std::move(next.selection);
        s.anchor = next.anchor;
    }
    publish = true;
}

// Steps from the row selected last and leaves just one row selected. With five shown rows, the
// last selected at place 3 and a step of 4, place 7 is clamped to 4. With no selection, or when
// that row is hidden, the first shown row is taken whatever the step.
void move_selection(ModsScreenState& s, std::int32_t step) {
    const auto visible = visible_mod_ids(s);
    std::int64_t p = 0;
    if (!s.selection.empty()) {
        auto it = std::find(visible.begin(), visible.end(), s.selection.back());
        // An empty list can't get here, as find then returns end. That matters because the upper
        // bound would be -1, below the lower one, which std::clamp doesn't allow.
        if (it != visible.end())
            p = std::clamp<std::int64_t>((it - visible.begin()) + std::int64_t{step}, 0,
                                         static_cast<std::int64_t>(visible.size()) - 1);
    }
    if (visible.empty())
        return;
    const auto id = visible[static_cast<std::size_t>(p)];
    s.selection = {id};
    s.anchor = id;
}

// The plain commands that change the screen's own choices and selection;
// the others are actions (actions.cpp).
void plain_command(ModsScreenState& s, const mods_cmd::Plain& c, bool& publish, bool& loading) {
    using mods_cmd::Act;
    switch (c.act) {
    case Act::ReloadLastUsed:
        start_last_used_loading(s);
        break;
    case Act::SetChip:
        // A number outside the chips is moved to the nearest one: 9 becomes 6 and -2 becomes 0.
        s.choices.chip = std::clamp<std::int64_t>(c.number, 0, 6);
        publish = true;
        break;
    case Act::SortByColumn:
        if (c.number >= 0 && c.number < mods_sort_key_count) {
            const auto key = static_cast<ui::ModsSort>(c.number);
            // Choosing the column already in force turns its direction round; another column
            // starts ascending. A number outside the columns leaves both as they were.
            if (key == s.choices.sort) {
                s.choices.descending = !s.choices.descending;
            } else {
                s.choices.sort = key;
                s.choices.descending = false;
            }
        }
        publish = true;
        break;
    case Act::ClickRow:
        click_row(s, c.number, c.mode, publish);
        break;
    case Act::SelectAll:
        // Takes just the rows that pass the filters, in shown order, so the last shown row becomes
        // the one move_selection steps from.
        s.selection = visible_mod_ids(s);
        publish = true;
        break;
    case Act::ClearSelection:
        s.selection.clear();
        publish = true;
        break;
    case Act::MoveSelection:
        move_selection(s, c.number);
        publish = true;
        break;
    case Act::ClearFilters:
        s.choices.chip = 0;
        s.choices.collection = {};
        s.choices.search.clear();
        s.window.post([](ModsWindow& w) { w.clear_search(); });
        publish = true;
        break;
    case Act::LeaveFixtures:
        // Back to the user's own choices: nothing to save.
        leave_fixtures(s);
        // By now the fixtures flag is off and the saved choices are back. Without this,
        // dispatch_mods_command would take the difference for a change by the user and save it.
        loading = true;
        break;
    case Act::ActOnSelection:
    case Act::CheckWorkshop:
    case Act::ScanAll:
    case Act::ScanFinished:
    case Act::Cancel:
    case Act::RereadInstalled:
    case Act::OpenWorkshopInSteam:
    case Act::ClosePanel:
    case Act::Confirm:
    case Act::DownloadCancelled:
    case Act::RepairAll:
    case Act::DeleteUnused:
    case Act::OpenAddCollection:
        handle_action_command(s, c);
        break;
    }
}

void text_command(ModsScreenState& s, mods_cmd::Text& c, bool& publish) {
    using mods_cmd::TextAct;
    switch (c.act) {
    case TextAct::SetSearch:
        s.choices.search = std::move(c.text);
        publish = true;
        break;
    case TextAct::SetCollectionFilter:
        // 1 filters by the title in the text and 2 asks for mods without a collection; another
        // number resets the filter.
        if (c.number == 1)
            s.choices.collection = {ui::ModsCollectionFilter::Collection, std::move(c.text)};
        else if (c.number == 2)
            s.choices.collection = {ui::ModsCollectionFilter::NoCollection, {}};
        else
            s.choices.collection = {};
        publish = true;
        break;
    case TextAct::FindCollection:
    case TextAct::ForgetCollection:
        handle_text_action(s, c);
        break;
    }
}

} // namespace

ModsScreenState make_mods_screen_state(ModsScreenInit init) {
    ModsScreenState s;
    s.window = std::move(init.window);
    s.sender = std::move(init.sender);
    s.launch_sender = std::move(init.launch_sender);
    s.started_at = init.started_at;
    s.executor = std::move(init.executor);
    s.hooks = std::move(init.hooks);
    // rebuild_rows and publish_view use the clock without a check, so the state must not leave
    // here without one.
    if (!s.hooks.clock)
        s.hooks.clock = rt::system_clock();
    return s;
}

void rebuild_rows(ModsScreenState& s) {
    s.rows.clear();
    s.rows.reserve(s.snapshot.rows.size());
    for (const auto& r : s.snapshot.rows)
        if (r)
            s.rows.push_back(mod_list_row(*r, s.last_used));
    // Drops ids whose mod has gone. The anchor may still name such a mod; update_mod_selection
    // copes by selecting only the clicked row.
    std::erase_if(s.selection, [&](std::uint64_t id) {
        return std::none_of(s.rows.begin(), s.rows.end(),
                            [&](const ModListRow& r) { return r.facts().workshop_id == id; });
    });
    // Keeps the time at which the present run of read errors was first seen. Later rebuilds with
    // an error leave it alone, and a snapshot without one clears it.
    if (s.snapshot.read_error) {
        if (!s.error_since)
            s.error_since = s.hooks.clock->unix_ms();
    } else {
        s.error_since.reset();
    }
    s.ready = true;
}

std::vector<std::uint64_t> visible_mod_ids(const ModsScreenState& s) {
    std::vector<std::uint64_t> ids;
    ids.reserve(s.order.size());
    // The order dates from the last publish and the rows may have been rebuilt shorter since, so
    // an index past the end is skipped.
    for (auto i : s.order)
        if (i < s.rows.size())
            ids.push_back(s.rows[i].facts().workshop_id);
    return ids;
}

// Follows the selection's order and skips ids without a row. The pointers lead into s.rows and are
// good only until the next rebuild_rows.
std::vector<const ModRowFacts*> selected_mod_rows(const ModsScreenState& s) {
    std::vector<const ModRowFacts*> out;
    for (auto id : s.selection)
        for (const auto& r : s.rows)
            if (r.facts().workshop_id == id) {
                out.push_back(&r.facts());
                break;
            }
    return out;
}

void publish_view(ModsScreenState& s) {
    if (!s.ready)
        return;
    s.order = visible_order(s.rows, s.choices);
    // The input only points into the state, so the view is built here, on the task that owns the
    // state, and the finished view is what gets posted.
    ModsViewInput in;
    in.rows = &s.rows;
    in.order = &s.order;
    in.choices = &s.choices;
    in.selection = &s.selection;
    in.servers = &s.servers;
    in.snapshot = &s.snapshot;
    in.error_since = s.error_since;
    in.started_at = s.started_at;
    in.now = s.hooks.clock->unix_ms();
    if (s.context && s.context->mods && s.context->mods->check_interval)
        in.check_interval_ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                                   s.context->mods->check_interval->get())
                                   .count();
    auto view = build_mods_view(in);
    // The lambda is mutable because a captured view would otherwise be const and couldn't be moved
    // on into the window.
    s.window.post([view = std::move(view), fixtures = s.fixtures](ModsWindow& w) mutable {
        w.view(std::move(view), fixtures);
    });
}

bool dispatch_mods_command(ModsScreenState& s, ModsCommand command) {
    // Kept for the comparison at the end, which notices a changed choice whichever command caused
    // it.
    const ModsChoices before = s.choices;
    bool publish = false;
    bool loading = false;
    if (auto* plain = std::get_if<mods_cmd::Plain>(&command)) {
        plain_command(s, *plain, publish, loading);
    } else if (auto* text = std::get_if<mods_cmd::Text>(&command)) {
        text_command(s, *text, publish);
    } else if (auto* ready = std::get_if<mods_cmd::AccountReady>(&command)) {
        account_ready(s, *ready);
        // Marks the choices as read from the settings. Saving them now would store global values
        // as the account's own.
        loading = true;
        publish = true;
    } else if (auto* servers = std::get_if<mods_cmd::ServersChanged>(&command)) {
        // Fixtures bring their own servers, which the real list must not replace while they are
        // shown.
        if (!s.fixtures) {
            s.servers.clear();
            for (auto& e : servers->servers)
                s.servers[e.server_id] = ScreenServer{std::move(e.name), e.status};
        }
        // The servers' mods were last used as the store says now.
        start_last_used_loading(s);
        publish = true;
    } else if (auto* used = std::get_if<mods_cmd::LastUsedLoaded>(&command)) {
        // Each row copies its last-used time when it is made, so a new map shows only after a
        // rebuild. Fixture rows are left alone.
        s.last_used = std::move(used->used_at);
        if (!s.fixtures)
            rebuild_rows(s);
        publish = true;
    } else if (auto* fixture = std::get_if<mods_cmd::ShowFixture>(&command)) {
        mods_demo_state(s, fixture->name, fixture->width, fixture->height);
    } else if (auto* progress = std::get_if<mods_cmd::ScanProgressed>(&command)) {
        show_scan_progress(s, std::move(progress->progress));
    } else if (auto* result = std::get_if<mods_cmd::TaskResult>(&command)) {
        if (result->result)
            handle_task_result(s, std::move(*result->result));
    }
    // Choices made while fixtures are shown are neither saved nor kept for later.
    if (!loading && !s.fixtures && s.choices != before) {
        s.saved_choices = s.choices;
        save_choices(s);
    }
    return publish;
}

// Goes back to the real state in a fixed order: flag, choices and snapshot first, then the rows
// made from them, then the view. It publishes by itself, so callers need not. Without a mods
// service the snapshot stays empty and so does the list.
void leave_fixtures(ModsScreenState& s) {
    if (!s.fixtures)
        return;
    s.fixtures = false;
    s.choices = s.saved_choices;
    // The selected ids and the error time belong to the fixtures. rebuild_rows sets the time again
    // if the real snapshot carries an error.
    s.selection.clear();
    s.error_since.reset();
    s.snapshot = {};
    if (s.context && s.context->mods) {
        if (auto newest = s.context->mods->snapshot())
            s.snapshot = mods::clone_mods_snapshot(*newest);
    }
    rebuild_rows(s);
    publish_view(s);
}

namespace {

// Ends the screen's following of the mods service's snapshots when the
// service goes or follows another account's.
class SnapshotFeed {
public:
    SnapshotFeed() = default;
    // Moving an optional leaves the source engaged. The exchange empties it, so that the
    // destructor of the moved-from object doesn't cancel the feed that now lives in the new one.
    SnapshotFeed(SnapshotFeed&& o) noexcept : stop_(std::exchange(o.stop_, std::nullopt)) {}
    SnapshotFeed& operator=(SnapshotFeed&&) = delete;
    ~SnapshotFeed() { end(); }
    void end() {
        if (stop_)
            stop_->cancel();
        stop_.reset();
    }
    // Ends the former feed first, so at most one token is in force at a time.
    const rt::CancelToken& start() {
        end();
        stop_.emplace();
        return *stop_;
    }

private:
    std::optional<rt::CancelToken> stop_;
};

// The service's shape (rt/src/serve.hpp): the mods service's snapshots
// arrive as commands (SnapshotChanged) and are rebuilt into rows at most
// once a tick.
struct ModsScreenService {
    explicit ModsScreenService(ModsScreenState state) : s(std::move(state)) {}

    ModsScreenState s;
    SnapshotFeed feed;
    // Set by a new snapshot and cleared by tick. Ten snapshots between two ticks cost one rebuild.
    bool pending = false;

    // Puts the current snapshot into the state without setting pending. Its rows appear with the
    // next rebuild, such as the one LastUsedLoaded causes after account_ready has started that
    // load.
    void follow_snapshots(mods::ModsService& mods) {
        auto snapshots = mods.subscribe();
        // The snapshot in force now is the screen's first: the mods service
        // may not publish again for a long while.
        if (auto current = snapshots.borrow_and_mark_seen(); current && !s.fixtures)
            s.snapshot = mods::clone_mods_snapshot(*current);
        if (!s.sender || !s.executor)
            return;
        // Snapshots are wrapped as commands so that the state changes only on the screen's own
        // task.
        auto to_command = [](mods::SnapshotPtr newest) -> ModsCommand {
            return mods_cmd::SnapshotChanged{std::move(newest)};
        };
        auto stop = feed.start();
        rt::spawn_detached(s.executor, "mods_screen_snapshots",
                           rt::forward_changes(std::move(snapshots), *s.sender,
                                               std::move(to_command), std::move(stop)));
    }

    bool handle(ModsCommand command) {
        // Only stores the snapshot. The false result leaves both the rebuild and the publishing to
        // tick.
        if (auto* changed = std::get_if<mods_cmd::SnapshotChanged>(&command)) {
            if (changed->snapshot)
                s.snapshot = mods::clone_mods_snapshot(*changed->snapshot);
            pending = true;
            return false;
        }
        // Must run before the dispatch below, because account_ready moves the context out of the
        // command. The old feed ends even when the new context is missing or has no mods service.
        if (auto* ready = std::get_if<mods_cmd::AccountReady>(&command)) {
            feed.end();
            if (ready->context && ready->context->mods)
                follow_snapshots(*ready->context->mods);
        }
        // leave_fixtures has already published, so false avoids posting the same view twice.
        if (auto* plain = std::get_if<mods_cmd::Plain>(&command);
            plain && plain->act == mods_cmd::Act::LeaveFixtures) {
            leave_fixtures(s);
            return false;
        }
        return dispatch_mods_command(s, std::move(command));
    }
    void publish() { publish_view(s); }
    bool wants_tick() const { return pending; }
    void tick() {
        pending = false;
        // While fixtures are shown the real snapshot must not replace their rows; leave_fixtures
        // fetches the newest one itself.
        if (!s.fixtures) {
            rebuild_rows(s);
            publish_view(s);
        }
    }
};

} // namespace

asio::awaitable<void> mods_screen_service(ModsScreenState state,
                                          rt::Receiver<ModsCommand> commands) {
    rt::ServeOptions options;
    // The clock is read from the state here, before the next statement moves the state away.
    options.tick = rt::ServeTick{mods_screen_tick, state.hooks.clock};
    return rt::serve(std::move(commands), ModsScreenService(std::move(state)), std::move(options));
}

// Without services the context stays empty, which account_ready takes as a reason to show the
// screen at once. With services but no mods part, the context carries a null mods service.
mods_cmd::AccountReady mods_screen_ready(const SettingsInForce& settings,
                                         const SharedServicesValue& services) {
    mods_cmd::AccountReady r;
    r.account = settings.account_id();
    if (services)
        r.context =
            ModsContext{services->db, services->mods ? services->mods->mods_service() : nullptr,
                        services->steam};
    // The command gets its own copy, so later changes to the settings in force don't reach it.
    r.settings = std::make_shared<const db::Settings>(settings.settings);
    return r;
}

// Compares with the entries sent last and answers only when they differ. Since last starts out
// empty, a first list without servers is still sent.
std::optional<ModsCommand>
mods_servers_changed(const SavedServersValue& servers,
                     std::optional<std::vector<mods_cmd::ServerEntry>>& last) {
    // None until the list has read them.
    if (!servers)
        return std::nullopt;
    std::vector<mods_cmd::ServerEntry> entries;
    entries.reserve(servers->size());
    for (const auto& server : *servers)
        entries.push_back({server.server_id, server.name, server.mode});
    // The list writes the servers again as the players of the one DayZ runs
    // for change: the screen shows none of that.
    if (last == entries)
        return std::nullopt;
    // Copied rather than moved, because the command below takes the entries themselves.
    last = entries;
    return mods_cmd::ServersChanged{std::move(entries)};
}

// Of the launch news only a cancelled download concerns this screen; other items give no command.
std::optional<ModsCommand> mods_command_of(const LaunchNews& news) {
    if (!std::holds_alternative<launch_news::DownloadCancelled>(news.item))
        return std::nullopt;
    return mods_cmd::Plain{mods_cmd::Act::DownloadCancelled};
}

} // namespace tarnik::app
