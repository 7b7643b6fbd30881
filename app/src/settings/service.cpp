/*
 * Keeps the Settings screen's state and handles its commands one at a time. A change is made in
 * memory, queued for the store, given its side effects and shown by posting a whole new view;
 * settings_dispatch then publishes the settings when they differ from the last ones published.
 * Slow work goes to spawned tasks, which report back through commands of their own. Saves and
 * reads share one numbered queue, so that a read's answer can be combined with the changes queued
 * after it. Setting changes made before a store is known wait in the state until loaded stores
 * them.
 */
#include "app/src/settings/service.hpp"
#include "app/src/list_inbox/send_command.hpp"
#include "rt/src/serve.hpp"

#include "app/src/settings/setting_ids.hpp"
#include "app/src/settings/tasks.hpp"
#include "app/src/settings/view.hpp"
#include "app/src/view/text_util.hpp"
#include "db/src/service.hpp"
#include "rt/src/log.hpp"
#include "rt/src/runtime.hpp"

#include <boost/asio/experimental/awaitable_operators.hpp>

#include <algorithm>
#include <array>
#include <limits>

namespace tarnik::app {

namespace asio = boost::asio;
using namespace asio::experimental::awaitable_operators;

namespace {

// The logger is looked up on the first call and kept for the life of the process.
const std::shared_ptr<spdlog::logger>& service_log() {
    static const auto log = tarnik::log::get("tarnik::settings");
    return log;
}

// Rows are numbered 0 to 41 and sections 0 to 10. A search posts one flag for each, so a row the
// screen adds past the end needs a larger count here or it never gets a flag.
constexpr std::int32_t row_count = 42;
constexpr std::int32_t section_count = 11;

// The sections' search titles in the screen's order; section 7 carries both
// of its names so that either finds it.
constexpr std::array<std::string_view, section_count> section_titles = {
    "account",         "launching", "server groups", "server list",
    "mods & storage",  "region",    "window",        "windows & startup desktop & startup",
    "in-game overlay", "discord",   "diagnostics",
};

// Counted in characters, not bytes, so the stored name can take more than 32 bytes.
constexpr std::size_t account_name_max = 32;

// Milliseconds since the Unix epoch, from the state's own clock when one is set, so that a caller
// can supply the time.
std::int64_t now_ms(const SettingsState& state) {
    return state.wall_clock ? state.wall_clock() : db::now_unix_ms();
}

// The first `n` characters (Unicode scalar values) of UTF-8 text.
std::string first_characters(std::string_view text, std::size_t n) {
    std::size_t seen = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        // Bytes of the form 10xxxxxx continue a character and aren't counted, so the cut falls
        // before a lead byte and never splits a character. With "né1" and n = 2, "n" and the lead
        // byte of "é" bring the count to 2, the second byte of "é" is passed over, and "1" finds
        // the count at n: the text is cut at byte 3, giving "né".
        if ((byte & 0xC0) != 0x80 && seen++ == n)
            return std::string(text.substr(0, i));
    }
    return std::string(text);
}

// Handlers change the state and then call this; they don't patch single values on the screen. The
// view is built here and moved into the closure, so the interface thread never reads the state.
// The date order is set again each time because the change being shown may be one of the region.
void post_view(SettingsState& state) {
    const auto now = now_ms(state);
    auto view = build_settings_view(state, now);
    if (state.hooks.set_month_first) {
        const auto formats =
            formats_in_force(state.settings.appearance_setting, detect_locale_tag(state.env));
        state.hooks.set_month_first(formats.month_first);
    }
    state.window.post(
        [view = std::move(view)](SettingsWindow& w) mutable { w.settings_view(std::move(view)); });
}

// Numbers the change and hands it to the task that saves in queue order. Without a store a setting
// change is kept for loaded to replay, while an account update or a read is dropped, so callers of
// those test for the store first.
void queue_save(SettingsState& state, std::optional<std::int64_t> scope,
                std::variant<db::SettingChange, AccountUpdate, SettingsRead> change) {
    if (!state.shared) {
        // An account's own row is only known with a store; settings wait.
        if (auto* setting = std::get_if<db::SettingChange>(&change))
            state.unsaved.emplace_back(scope, std::move(*setting));
        return;
    }
    if (!state.saves)
        return;
    // Taken after both early returns, so a number always belongs to a job that is handed to the
    // queue. The numbers rise in queue order, which read_answered relies on to tell older changes
    // from newer ones.
    const auto number = ++state.queued;
    if (auto* read = std::get_if<SettingsRead>(&change)) {
        read->number = number;
        ++state.reads_unanswered;
    } else if (auto* setting = std::get_if<db::SettingChange>(&change);
               setting && state.reads_unanswered > 0) {
        // While a read is under way its later changes are remembered too. If the read is number 5
        // and a change follows as 6, the answer was read before 6 was stored, and read_answered
        // must put 6 back over it. This is a copy, because the change itself is moved into the job
        // below.
        state.changes_after_read.push_back({number, scope, *setting});
    }
    (void)state.saves.send(SaveJob{state.shared->db, scope, std::move(change), state.window,
                                   state.wall_clock, state.own_sender});
}

// Applies the change in memory and has it stored, in the current scope.
void store(SettingsState& state, db::SettingChange change) {
    // Memory comes first, so the next view shows the change without waiting for the store. The
    // order can't be swapped either: the last call moves the change away.
    const auto scope = settings_scope(state);
    apply_change(state.settings, scope, change);
    queue_save(state, scope, std::move(change));
}

// The settings in force, as they now stand, for whoever follows them: after
// every command that changed them, their account or how often they were
// read. Before start-up's arrive, start-up's own value stands.
void publish_settings(SettingsState& state) {
    if (!state.loaded || !state.settings_watch)
        return;
    // A new object is made each time and the old one is left as it was, so followers can go on
    // reading a value they hold while the state changes.
    auto now = std::make_shared<SettingsInForce>();
    now->settings = state.settings;
    now->account = state.account;
    now->reads = state.reads;
    // Many commands, such as a search or an expired notice, alter none of this, and followers are
    // then not woken.
    if (state.published && *state.published == *now)
        return;
    state.published = now;
    state.settings_watch->send(std::move(now));
}

std::string effective_level(const SettingsState& state) {
    if (!state.hooks.effective_log_level)
        return {};
    return state.hooks.effective_log_level(state.settings.app_setting);
}

void apply_log_level(SettingsState& state) {
    // Both hooks are needed: without the second, effective_level would give an empty name to set.
    if (!state.hooks.set_log_level || !state.hooks.effective_log_level)
        return;
    state.hooks.set_log_level(effective_level(state));
}

// A negative number of minutes gives 300 seconds. Others are capped before they are multiplied, so
// the product can't overflow: 15 gives 900, and a huge value gives the largest whole number of
// minutes that fits.
std::chrono::seconds mod_check_interval_of(std::int64_t minutes) {
    if (minutes < 0)
        return std::chrono::seconds(300);
    constexpr std::int64_t largest = std::numeric_limits<std::int64_t>::max() / 60;
    return std::chrono::seconds(std::min(minutes, largest) * 60);
}

// The mods service that came with the shared services; none without Steam.
std::shared_ptr<mods::ModsService> mods_service_of(const SettingsState& state) {
    return state.shared && state.shared->mods ? state.shared->mods->mods_service() : nullptr;
}

// Passes the settings as they stand in memory, so it must be called after the change has been
// applied.
void refresh_mod_backups(SettingsState& state) {
    if (state.shared && state.hooks.refresh_mod_backups)
        state.hooks.refresh_mod_backups(mods_service_of(state), state.settings,
                                        settings_scope(state), state.data_folder);
}

// Returns at once; the size arrives later as a BackupSpace command, which records the time and
// posts the view.
void measure_backups(SettingsState& state) {
    spawn_settings_task(state, "measure_backups_task",
                        measure_backups_task(state.hooks, backups_folder(state), state.own_sender));
}

// What a stored change sets in motion besides itself; `number` is the value
// of a typed number.
void run_effect(SettingsState& state, SettingEffect effect, bool flag, std::int64_t number) {
    // Must run after the change is in memory, since several effects read the settings again and
    // don't go by the arguments. An effect whose hook is missing is left out.
    auto& hooks = state.hooks;
    const auto& app = state.settings.app_setting;
    switch (effect) {
    case SettingEffect::None:
        break;
    // One call registers links and files together, so both switches are read from the settings;
    // the flag passed in tells of just one of them.
    case SettingEffect::Registration:
        if (hooks.register_tnk_handlers)
            hooks.register_tnk_handlers(app.register_tnk_protocol.value_or(false),
                                        app.register_tnk_file.value_or(false));
        break;
    case SettingEffect::StartAtLogin:
        if (hooks.set_start_at_login)
            hooks.set_start_at_login(flag);
        break;
    case SettingEffect::CloseToTray:
        if (hooks.set_close_to_tray)
            hooks.set_close_to_tray(flag);
        break;
    case SettingEffect::ModBackups:
        refresh_mod_backups(state);
        break;
    case SettingEffect::LogLevel:
        apply_log_level(state);
        break;
    // set_number has already clamped a typed number to its table entry's range. That range must
    // not start below 0, or this cast would turn a negative number into a huge one.
    case SettingEffect::RefreshInterval:
        (void)send_list_command(state.list_sender,
                                cmd::SetRefreshInterval{static_cast<std::uint64_t>(number), 0});
        break;
    case SettingEffect::RefreshAtOnce:
        (void)send_list_command(state.list_sender,
                                cmd::SetRefreshConcurrency{static_cast<std::uint32_t>(number)});
        break;
    case SettingEffect::ModCheckInterval:
        if (state.shared && hooks.set_mod_check_interval)
            hooks.set_mod_check_interval(mods_service_of(state), mod_check_interval_of(number));
        break;
    }
}

// Compares ids and nothing else, so an account whose name or profile folder has changed is still
// the same one. Two absent accounts are equal; an absent and a present one are not.
bool same_account(const std::optional<db::SteamAccount>& a,
                  const std::optional<db::SteamAccount>& b) {
    return a.has_value() == b.has_value() && (!a || a->id == b->id);
}

// Reads the settings again for `account`, which becomes the one asked for.
// The read goes through the save queue: read beside it, it could come
// before a change made just before it reached the store, and its answer
// would take the change back from the screen and the settings in force.
void read_again(SettingsState& state, std::optional<db::SteamAccount> account) {
    // Without a store queue_save would drop the read, and asked_account would then name an account
    // that nothing is reading.
    if (!state.shared)
        return;
    state.asked_account = account;
    queue_save(state, settings_scope(state), SettingsRead{std::move(account)});
}

// Takes in start-up's values and, through read_answered, those of each later read that is
// accepted. Everything that depends on the settings as a whole is brought up to date here: log
// level, check interval, screen, group list and backup size.
void loaded(SettingsState& state, settings_cmd::Loaded c) {
    state.shared = std::move(c.services);
    state.account = std::move(c.account);
    state.settings = std::move(c.settings);
    state.data_folder = std::move(c.folder);
    state.loaded = true;
    ++state.reads;
    // These settings came from the watch, so they count as published already, and publish_settings
    // sends nothing unless something differs from them.
    if (c.in_force)
        state.published = std::move(c.in_force);

    // Changes made before any store was known are stored now, over what was
    // just read, in the order they were made.
    if (state.shared && !state.unsaved.empty()) {
        auto pending = std::move(state.unsaved);
        state.unsaved.clear();
        for (auto& [scope, change] : pending) {
            // The settings assigned above replaced the copy in which these changes were first
            // made, so they are applied again as well as stored. Each keeps the scope it was made
            // in, whichever account has just been loaded.
            apply_change(state.settings, scope, change);
            queue_save(state, scope, std::move(change));
        }
    }

    apply_log_level(state);
    // An interval that was never stored isn't passed on, and the mods service keeps the one it
    // has.
    const auto& minutes = state.settings.app_setting.mod_check_interval_min;
    if (state.shared && minutes && state.hooks.set_mod_check_interval)
        state.hooks.set_mod_check_interval(mods_service_of(state), mod_check_interval_of(*minutes));
    post_view(state);
    if (state.shared)
        spawn_settings_task(state, "post_groups_task",
                            post_groups_task(state.shared->db, state.own_sender));
    measure_backups(state);
}

// The answer holds every change queued before its read; those queued after
// it are on their way to the store and stand over it. An answer for an
// account switched away from since is left: a later read, for the account
// asked for now, is on its way, and until it answers the settings stay
// those of the account in force.
void read_answered(SettingsState& state, settings_cmd::ReadAnswer c) {
    // The count covers every read sent, so an answer that failed or came too late must lower it
    // too.
    if (state.reads_unanswered > 0)
        --state.reads_unanswered;
    // Changes with a lower number were stored before this read and are in its answer. With reads 5
    // and 8 and changes 6 and 9, answer 5 has both 6 and 9 laid over it; answer 8 drops 6, which
    // it contains, and keeps 9.
    std::erase_if(state.changes_after_read,
                  [&](const SettingsState::QueuedChange& q) { return q.number < c.number; });
    // A read that failed brings no settings, and those in force stay.
    if (c.settings && same_account(c.account, state.asked_account)) {
        for (const auto& q : state.changes_after_read)
            apply_change(*c.settings, q.scope, q.change);
        // No in_force is given, so the last published value stays the one to compare with and the
        // followers are sent what was read.
        loaded(state, settings_cmd::Loaded{state.shared, std::move(c.account),
                                           std::move(*c.settings), state.data_folder});
    }
    if (state.reads_unanswered == 0)
        state.changes_after_read.clear();
}

// With an empty query everything is shown. Otherwise all flags start off, and each registered row
// that matches turns on its own flag and its section's. A section is reached through its rows
// alone, so a matching title with no registered rows shows nothing.
void search(SettingsState& state, std::string text) {
    state.search_text = std::move(text);
    // The search compares lower-case text: the query is lowered here, a row's text when it is
    // registered, and the section titles are written that way.
    const std::string query = to_lower_unicode(trim_unicode_space(state.search_text));
    std::vector<bool> rows(row_count, query.empty());
    std::vector<bool> sections(section_count, query.empty());
    bool any = query.empty();
    if (!query.empty()) {
        std::array<bool, section_count> title_matches{};
        for (std::size_t i = 0; i < section_titles.size(); ++i)
            title_matches[i] = section_titles[i].find(query) != std::string_view::npos;
        for (const auto& [row, entry] : state.search_index) {
            const auto& [row_text, raw_section] = entry;
            // A negative section number counts as section 0, while one of 11 or more has no title
            // and no flag, and its rows can match by their own text alone.
            const std::int32_t section = std::max(raw_section, 0);
            const bool in_section = section < section_count;
            // A matching title brings in all rows registered for its section: "disc" is found in
            // "discord", so the rows of section 9 are shown even when their own text lacks it.
            const bool matches = (in_section && title_matches[static_cast<std::size_t>(section)]) ||
                                 row_text.find(query) != std::string::npos;
            if (!matches)
                continue;
            // A row number out of range still shows its section but doesn't count as a match, so
            // the screen can be told that there was none.
            if (row >= 0 && row < row_count) {
                rows[static_cast<std::size_t>(row)] = true;
                any = true;
            }
            if (in_section)
                sections[static_cast<std::size_t>(section)] = true;
        }
    }
    state.window.post([rows = std::move(rows), sections = std::move(sections),
                       no_match = !any](SettingsWindow& w) mutable {
        w.search_result(std::move(rows), std::move(sections), no_match);
    });
}

// A number outside the enums reaches here only through a cast; it is told,
// never dropped unseen.
template <class Id>
void unknown_setting(const char* kind, Id id) {
    service_log()->warn("a Settings {} the table doesn't know: {}", kind,
                        static_cast<std::int32_t>(id));
}

void set_flag(SettingsState& state, const settings_cmd::SetFlag& c) {
    const auto* entry = flag_entry(c.id);
    if (!entry)
        return unknown_setting("flag", c.id);
    // The effect comes after the store because it may read the changed settings, and the view
    // comes last so that it shows the result of both.
    store(state, entry->change(c.value));
    run_effect(state, entry->effect, c.value, 0);
    post_view(state);
}

void set_choice(SettingsState& state, const settings_cmd::SetChoice& c) {
    const auto* entry = choice_entry(c.id);
    if (!entry)
        return unknown_setting("choice", c.id);
    // One choice may stand for several settings. Each is saved as a job of its own, but the effect
    // and the view wait until all of them are in memory.
    for (auto& change : entry->changes(c.index))
        store(state, std::move(change));
    run_effect(state, entry->effect, false, c.index);
    post_view(state);
}

// The row's note warns for the notice's time; a second notice, of this row
// or another, starts the time again.
void show_clamp_notice(SettingsState& state, ui::ClampedRow row) {
    // The serial ties each timer to its notice. If notice 2 appears while timer 1 is running,
    // timer 1 reports serial 1, which no longer matches, and notice 2 keeps its full time.
    const auto serial = ++state.clamp_serial;
    state.window.post([row](SettingsWindow& w) { w.clamped_row(row); });
    spawn_settings_task(
        state, "clamp_notice_task",
        clamp_notice_task(state.clock, serial, row, state.clamp_notice_time, state.own_sender));
}

void set_number(SettingsState& state, const NumberEntry& entry, std::string_view text) {
    auto typed = parse_setting_number(text);
    if (!typed) {
        post_view(state); // the screen shows the value it had
        return;
    }
    // With a range of 1 to 60, say, a typed 90 is stored as 60 and the notice is shown, while a
    // typed 30 is stored without one.
    const std::int64_t value = std::clamp(*typed, entry.min, entry.max);
    if (value != *typed)
        show_clamp_notice(state, entry.clamp_notice);
    store(state, entry.change(value));
    run_effect(state, entry.effect, false, value);
    // Posted even when the stored value is the same as before, so that the field shows the value
    // kept in place of the text typed.
    post_view(state);
}

// Numbers go by their table entry; the two free texts are handled by name, each with its own rule
// for text it can't take.
void set_text(SettingsState& state, settings_cmd::SetText c) {
    if (const auto* entry = number_entry(c.id)) {
        set_number(state, *entry, c.text);
        return;
    }
    if (c.id == ui::TextSetting::ExtraArgs) {
        auto trimmed = std::string(trim_unicode_space(c.text));
        // Arguments that can't be accepted are refused whole, not shortened, since a part of them
        // could mean something else.
        if (!extra_args_acceptable(trimmed)) {
            service_log()->info(
                "extra launch arguments refused: a line break, a NUL or more than {} "
                "bytes",
                extra_args_max_bytes);
            show_clamp_notice(state, ui::ClampedRow::ExtraArgs);
            post_view(state); // the stored arguments come back
            return;
        }
        // Blank text is stored as no value, which is how the user clears the arguments.
        std::optional<std::string> value;
        if (!trimmed.empty())
            value = std::move(trimmed);
        store(state, db::setting::ExtraArgs{std::move(value)});
    } else if (c.id == ui::TextSetting::AccountName) {
        auto name = first_characters(trim_unicode_space(c.text), account_name_max);
        // A blank name is ignored, and the view posted at the end brings the old one back. Without
        // an account or a store there is no row to change.
        if (!name.empty() && state.shared && state.account) {
            state.account->display_name = name;
            // The folder is passed as none because just the name changes here. The new serial
            // marks this as the latest change to the row, which account_not_saved tests.
            queue_save(state, settings_scope(state),
                       AccountUpdate{state.account->id, std::move(name), std::nullopt,
                                     ++state.account_serial});
        }
    } else {
        unknown_setting("text", c.id);
    }
    post_view(state);
}

// Makes seven changes, each a save job of its own, and posts one view after the last.
void reset_launch(SettingsState& state) {
    namespace s = db::setting;
    // The extra arguments are the user's own words, not a switch: they stay.
    store(state, s::NoSplash{});
    store(state, s::NoPause{});
    store(state, s::NoBenchmark{});
    store(state, s::ScriptDebug{});
    store(state, s::ForceWindow{});
    store(state, s::NoPauseMode{});
    store(state, s::LaunchResolution{});
    post_view(state);
}

void action(SettingsState& state, ui::SettingsAction id) {
    using A = ui::SettingsAction;
    // Each case returns, so that a number without a case is what reaches the warning after the
    // switch.
    switch (id) {
    case A::NewGroup:
        if (state.shared)
            spawn_settings_task(
                state, "new_group_task",
                new_group_task(state.shared->db, state.own_sender, state.list_sender));
        return;
    case A::BackupsOpen:
        spawn_settings_task(state, "open_folder_task",
                            open_folder_task(state.hooks, backups_folder(state), true));
        return;
    // The kind comes back with the chosen folder and tells folder_picked what it is for; there
    // "profile" is the account's folder and any other kind is the backups folder.
    case A::BackupsChange:
        spawn_settings_task(state, "pick_folder_task",
                            pick_folder_task(state.hooks.dialogs, "backups", backups_folder(state),
                                             state.own_sender));
        return;
    case A::BackupsDelete:
        if (state.shared)
            spawn_settings_task(state, "delete_backups_task",
                                delete_backups_task(state.hooks, mods_service_of(state),
                                                    backups_folder(state), state.own_sender));
        return;
    case A::ProfileOpen:
        // A stored choice that names no usable folder opens nothing.
        if (auto folder = scope_profile_folder(state))
            spawn_settings_task(state, "open_folder_task",
                                open_folder_task(state.hooks, std::move(*folder), false));
        return;
    case A::ProfileChange:
        // When no usable folder is stored the chooser is given an empty path, so the user can
        // still pick a new one, unlike opening, which then does nothing.
        spawn_settings_task(
            state, "pick_folder_task",
            pick_folder_task(state.hooks.dialogs, "profile",
                             scope_profile_folder(state).value_or(std::filesystem::path()),
                             state.own_sender));
        return;
    case A::CopySteamId:
        // The id is turned into text here, so the closure owns it and doesn't touch the account on
        // the interface thread.
        if (state.account)
            state.app_window.post(
                [steam_id = std::to_string(state.account->steam_id)](AppWindow& w) mutable {
                    w.copy_to_clipboard(std::move(steam_id));
                });
        return;
    case A::ResetLaunch:
        reset_launch(state);
        return;
    case A::ResetLayout:
        state.window.post([](SettingsWindow& w) { w.reset_window_layout(); });
        return;
    case A::OverlayEdit:
        if (state.overlay_news)
            (void)state.overlay_news->send(overlay_news::OpenEditor{0, 0});
        return;
    }
    unknown_setting("action", id);
}

// A cancelled chooser changes nothing and posts nothing.
void folder_picked(SettingsState& state, settings_cmd::FolderPicked c) {
    if (!c.folder)
        return;
    if (c.kind == "profile") {
        // The account is tested when the answer arrives, as the chooser can be opened without one;
        // the picked folder is then dropped.
        if (state.account) {
            state.account->profile_path = c.folder->string();
            queue_save(state, settings_scope(state),
                       AccountUpdate{state.account->id, std::nullopt, c.folder->string(),
                                     ++state.account_serial});
        }
        post_view(state);
        return;
    }
    // Stored first, because the two calls after it take the backups folder from the settings in
    // memory and would otherwise still use the old one.
    store(state, db::setting::ModBackupDirectory{c.folder->string()});
    refresh_mod_backups(state);
    measure_backups(state);
    post_view(state);
}

// A later change of the account's row is on its way to the store and
// stands; otherwise the screen shows what the store kept.
void account_not_saved(SettingsState& state, settings_cmd::AccountNotSaved c) {
    // The serial is shared by names and profile folders. If change 4 fails after change 5 was
    // queued, its report carries 4 while the state is at 5, and it is ignored, so the newer text
    // isn't taken off the screen. A report for an account that is no longer in force is ignored as
    // well.
    if (!state.account || state.account->id != c.stored.id || c.serial != state.account_serial)
        return;
    // Puts back the two fields the page can change, in memory alone: nothing is queued, as the
    // store already holds these values.
    state.account->display_name = std::move(c.stored.display_name);
    state.account->profile_path = std::move(c.stored.profile_path);
    post_view(state);
}

} // namespace

// The one entry for commands. The state has no lock, so calls must not overlap. The command is
// visited as a value that can be changed, which lets the handlers move its contents out.
void settings_dispatch(SettingsState& state, SettingsCommand command) {
    std::visit(
        [&](auto& c) {
            using C = std::decay_t<decltype(c)>;
            if constexpr (std::is_same_v<C, settings_cmd::Loaded>) {
                loaded(state, std::move(c));
                // Set here for start-up alone; for later reads read_again has set it before the
                // answer comes. It must precede the test below, whose read_again replaces it with
                // the newer account.
                state.asked_account = state.account;
                // An account that became the active one meanwhile has
                // settings of its own to read.
                if (auto early = std::move(state.switched_early);
                    early && !same_account(early, state.account))
                    read_again(state, std::move(early));
                // An optional that was moved from still holds a value, so it has to be emptied
                // explicitly.
                state.switched_early.reset();
            } else if constexpr (std::is_same_v<C, settings_cmd::AccountSwitched>) {
                if (!state.loaded) {
                    // Nothing can be read yet, so the switch is kept until start-up's values
                    // arrive. A later one replaces it, since just the latest account matters.
                    state.switched_early = std::move(c.account);
                } else if (c.account && !same_account(c.account, state.asked_account)) {
                    // The comparison is with the account asked for, not the one in force. If A is
                    // in force while B is being read, a switch back to A differs from B and reads
                    // A again, and B's answer is then left out.
                    read_again(state, std::move(c.account));
                }
            } else if constexpr (std::is_same_v<C, settings_cmd::ReadAgain>) {
                // Reads for the account asked for, so that an import during a switch doesn't bring
                // the previous account back.
                if (state.loaded)
                    read_again(state, state.asked_account);
            } else if constexpr (std::is_same_v<C, settings_cmd::ReadAnswer>) {
                read_answered(state, std::move(c));
            } else if constexpr (std::is_same_v<C, settings_cmd::IndexRow>) {
                // Registering a row number again replaces its entry, so the screen can be made
                // anew without leaving duplicates.
                state.search_index[c.row] = {to_lower_unicode(c.text), c.section};
            } else if constexpr (std::is_same_v<C, settings_cmd::Search>) {
                search(state, std::move(c.text));
            } else if constexpr (std::is_same_v<C, settings_cmd::SetFlag>) {
                set_flag(state, c);
            } else if constexpr (std::is_same_v<C, settings_cmd::SetChoice>) {
                set_choice(state, c);
            } else if constexpr (std::is_same_v<C, settings_cmd::SetText>) {
                set_text(state, std::move(c));
            } else if constexpr (std::is_same_v<C, settings_cmd::Action>) {
                action(state, c.id);
            } else if constexpr (std::is_same_v<C, settings_cmd::SetGroupChoice>) {
                // Group choices aren't part of the state: the task works on the store, and nothing
                // is posted or changed here.
                if (state.shared)
                    spawn_settings_task(state, "group_choice_task",
                                        group_choice_task(state.shared->db, c.field, c.group_id,
                                                          c.index, state.own_sender,
                                                          state.list_sender));
            } else if constexpr (std::is_same_v<C, settings_cmd::GroupAction>) {
                if (state.shared)
                    spawn_settings_task(state, "group_action_task",
                                        group_action_task(state.shared->db, c.group_id, c.action,
                                                          std::move(c.name), state.own_sender,
                                                          state.list_sender));
            } else if constexpr (std::is_same_v<C, settings_cmd::GroupsLoaded>) {
                // The rows go straight to the window and aren't kept, so each list has to be
                // complete.
                state.window.post([rows = std::move(c.rows)](SettingsWindow& w) mutable {
                    w.group_rows(std::move(rows));
                });
            } else if constexpr (std::is_same_v<C, settings_cmd::BackupSpace>) {
                // A failed measurement is recorded too, as none, so that the view doesn't go on
                // showing an old size as if it were new.
                state.backup_space = c.bytes;
                state.backup_space_at = now_ms(state);
                post_view(state);
            } else if constexpr (std::is_same_v<C, settings_cmd::FolderPicked>) {
                folder_picked(state, std::move(c));
            } else if constexpr (std::is_same_v<C, settings_cmd::ClampExpired>) {
                if (c.serial == state.clamp_serial)
                    state.window.post(
                        [row = c.row](SettingsWindow& w) { w.clamped_row_expired(row); });
            } else if constexpr (std::is_same_v<C, settings_cmd::AccountNotSaved>) {
                account_not_saved(state, std::move(c));
            }
        },
        command);
    // Called in one place after every command, so no handler has to remember it; when nothing
    // changed it sends nothing.
    publish_settings(state);
}

namespace {

// The service's shape (rt/src/serve.hpp): its state and how one command is
// handled.
struct SettingsService {
    SettingsState state;
    void handle(SettingsCommand command) { settings_dispatch(state, std::move(command)); }
};

} // namespace

asio::awaitable<void> settings_service(SettingsState state, rt::Receiver<SettingsCommand> commands,
                                       rt::CancelToken stop) {
    // Not a coroutine itself: the state, the receiver and the stop token are moved into serve,
    // whose awaitable is returned to the caller.
    rt::ServeOptions options;
    options.stop = std::move(stop);
    return rt::serve(std::move(commands), SettingsService{std::move(state)}, std::move(options));
}

void spawn_settings_service(rt::Runtime& runtime, SettingsStateInit init,
                            rt::Receiver<SettingsCommand> commands) {
    // Must come before the state is made, since init is moved into it. Tasks run on the runtime's
    // executor unless the caller named another.
    if (!init.task_executor)
        init.task_executor = runtime.executor();
    auto state = make_settings_state(std::move(init));
    rt::spawn_serve(runtime, "settings_service", std::move(commands),
                    SettingsService{std::move(state)});
}

} // namespace tarnik::app
