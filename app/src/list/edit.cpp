/*
 * Takes the edit form of a saved server from opening to saving. A task reads what the list doesn't
 * hold, the form is filled from the row and posted to the window, and Save turns the submission
 * into a job that a second task writes to the store and reads back into the row. The tasks work on
 * their own values and report through the list's channel. The form speaks in indexes, which the id
 * and name lists kept in state.actions turn back into values, so these must stay in the order the
 * form was given.
 */
#include "app/src/list/edit.hpp"
#include "rt/src/numbers.hpp"

#include "app/src/list/actions_posts.hpp"

#include "app/src/list/dialogs.hpp"
#include "app/src/list/posts.hpp"
#include "app/src/list/refresh_results.hpp"
#include "app/src/list/rows.hpp"
#include "app/src/list/state.hpp"
#include "app/src/list/tasks.hpp"
#include "app/src/list/view.hpp"
#include "app/src/share/share_text.hpp"
#include "app/src/view/display.hpp"
#include "db/src/identity.hpp"
#include "db/src/passwords.hpp"
#include "db/src/servers_groups.hpp"
#include "launch/src/profile_folder.hpp"
#include "rt/src/log.hpp"
#include "rt/src/text.hpp"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <charconv>
#include <ctime>
#include <limits>

namespace tarnik::app {

namespace {

// The folder a launch uses when neither the server nor its group has one of
// its own: the active account's own, or else its Default folder (the
// profiles folder's Default with no account active), as the launch works it
// out. A folder the launch would refuse is shown as written.
std::string account_folder_in_force(const ListState& state) {
    // A Steam id of 0 counts as none and isn't passed on. When the folder can't be worked out, the
    // account's own text is returned unchanged, or empty text without an account.
    const auto& account = state.active_account;
    std::optional<std::uint64_t> steam_id;
    launch::ProfileTexts texts;
    if (account) {
        texts.push_back(account->profile_path);
        if (account->steam_id != 0)
            steam_id = account->steam_id;
    }
    auto folder = launch::resolve_profile_folder(state.profiles_folders.folder, texts, steam_id);
    if (!folder)
        return account ? account->profile_path.value_or(std::string()) : std::string();
    return folder->string();
}

namespace asio = boost::asio;

const std::shared_ptr<spdlog::logger>& edit_log() {
    static const auto log = tarnik::log::get("tarnik::list::edit");
    return log;
}

using rt::day_ms;

// The calendar day in the machine's time zone, or nothing when the system can't convert the time.
// Times before 1970 are rounded down: -1500 ms gives -1 by division, and the negative remainder
// takes it to -2. tm_year counts from 1900 and tm_mon from 0, which is why both are adjusted.
std::optional<std::chrono::year_month_day> local_date(std::int64_t unix_ms) {
    const std::time_t t = static_cast<std::time_t>(unix_ms / 1000 - (unix_ms % 1000 < 0 ? 1 : 0));
    std::tm local{};
    if (!localtime_r(&t, &local))
        return std::nullopt;
    return std::chrono::year_month_day{std::chrono::year{local.tm_year + 1900},
                                       std::chrono::month{static_cast<unsigned>(local.tm_mon + 1)},
                                       std::chrono::day{static_cast<unsigned>(local.tm_mday)}};
}

// Counts down 14 days from the wipe in whole days. A wipe 3 days and 5 hours ago gives 11, the
// 14th day gives 0, and from the 15th on the answer is -1. A missing wipe or one still to come is
// -1 as well.
std::int32_t wipe_days_left(std::optional<std::int64_t> wipe_at, std::int64_t now) {
    if (!wipe_at || now < *wipe_at)
        return -1;
    const std::int64_t d = (now - *wipe_at) / day_ms;
    return d <= 14 ? static_cast<std::int32_t>(14 - d) : -1;
}

// The form shows the store's password state under the window's name for it;
// the two keep the same numbers.
template <auto Store, auto Window>
constexpr bool same_number = static_cast<int>(Store) == static_cast<int>(Window);
static_assert(same_number<db::PasswordState::None, ui::PasswordState::None> &&
              same_number<db::PasswordState::Stored, ui::PasswordState::Stored> &&
              same_number<db::PasswordState::Ask, ui::PasswordState::Ask> &&
              same_number<db::PasswordState::Needed, ui::PasswordState::Needed>);

// The cast is right only as long as the assertion above holds. A state added to the store needs a
// line there too, or it would reach the window unchecked.
ui::PasswordState window_password_state(db::PasswordState s) {
    return static_cast<ui::PasswordState>(static_cast<int>(s));
}

// Blank text becomes no value, so emptying a field removes what was stored and doesn't save an
// empty string.
std::optional<std::string> trimmed_or_none(std::string_view text) {
    const auto t = trim_unicode_space(text);
    if (t.empty())
        return std::nullopt;
    return std::string(t);
}

// A clock set in the state takes the place of the system time.
std::int64_t now_ms(const ListState& state) {
    return state.wall_clock ? state.wall_clock() : db::now_unix_ms();
}

} // namespace

// Accepts a port from 1 to 65535 with spaces around it and one plus sign in front. " +2302 " gives
// 2302, while "+", "0", "65536" and "23a" give nothing.
std::optional<std::uint16_t> parse_port_text(std::string_view text) {
    auto t = trim_unicode_space(text);
    if (!t.empty() && t.front() == '+')
        t.remove_prefix(1);
    if (t.empty())
        return std::nullopt;
    for (char c : t)
        if (c < '0' || c > '9')
            return std::nullopt;
    unsigned value = 0;
    const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), value);
    // A number too long for unsigned is reported through ec and leaves value at 0, so the error
    // has to be checked along with the range.
    if (ec != std::errc() || end != t.data() + t.size() || value < 1 || value > 65535)
        return std::nullopt;
    return static_cast<std::uint16_t>(value);
}

// Copies the stored values so that a save starts from them. Fields the form doesn't offer, such as
// reboot_last_at and auto_launch_after_fix, keep their value only because they are copied here.
// The password isn't part of the edit; save_edit writes it separately.
db::ServerEdit server_edit_from(const db::SavedServer& s) {
    db::ServerEdit e;
    e.id = s.id;
    e.address = s.address;
    e.game_port = s.game_port;
    e.query_port = s.query_port;
    e.name = s.name;
    e.name_source = s.name_source;
    e.group_id = s.group_id;
    e.branch = s.branch;
    e.wipe_at = s.wipe_at;
    e.address_changes = s.address_changes;
    e.reboot_last_at = s.reboot_last_at;
    e.reboot_interval_minutes = s.reboot_interval_minutes;
    e.reboot_base_time_local = s.reboot_base_time_local;
    e.reboot_show_countdown = s.reboot_show_countdown;
    e.fix_mods_override = s.fix_mods_override;
    e.auto_launch_after_fix = s.auto_launch_after_fix;
    e.notes = s.notes;
    e.mode = s.mode;
    e.extra_args = s.extra_args;
    e.auto_launch_override = s.auto_launch_override;
    return e;
}

void open_edit_form(ListState& state, std::int64_t server_id) {
    if (!state.services)
        return;
    // Save finds its server through pending_dialog and not through the submission. edit_saving is
    // cleared so that a form opened anew can be saved.
    state.pending_dialog = PendingDialog{server_id, false};
    state.actions.edit_saving = false;
    std::optional<std::int64_t> account;
    if (state.active_account)
        account = state.active_account->id;
    spawn_list_task(state, "load_edit_form",
                    load_edit_form(account, state.services->db, state.list_sender, server_id));
}

// Works on its own copies of the arguments, since the list goes on changing while it waits. A read
// that fails leaves its field empty and the form opens all the same. The name override and the
// profile folder belong to an account, so without one they aren't read.
asio::awaitable<void> load_edit_form(std::optional<std::int64_t> account_id, db::DatabaseService db,
                                     rt::Sender<ListCommand> list, std::int64_t server_id) {
    dialog::EditFormLoaded loaded;
    loaded.server_id = server_id;
    auto names_op = db::load_player_names(db);
    if (auto names = co_await std::move(names_op))
        loaded.player_names = std::move(*names);
    if (account_id) {
        auto override_op = db::load_server_name_override(db, *account_id, server_id);
        if (auto o = co_await std::move(override_op))
            loaded.name_override = std::move(*o);
        auto folder_op = db::load_server_profile_folder(db, *account_id, server_id);
        if (auto f = co_await std::move(folder_op))
            loaded.profile_folder = std::move(*f);
    }
    auto request = make_dialog(std::move(loaded));
    // The form itself is built later in edit_form_loaded, on the list's side, where the rows may
    // be touched.
    list.send(cmd::Dialog{std::move(request)});
}

void edit_form_loaded(ListState& state, dialog::EditFormLoaded loaded) {
    // The server may have been removed while the task was reading, and then no form is shown. The
    // values come from the row as it is now, not as it was when the form was asked for.
    const auto* row = list_row_by_id(state, loaded.server_id);
    if (!row)
        return;
    const auto& s = row->server;
    auto& a = state.actions;
    EditFormView f;
    f.header_name = s.name;
    f.header_address = address_line(s);
    f.name = s.name;
    // 1 is the server's own name, 2 the one from Discover and 0 everything else. save_edit_request
    // turns the numbers back the same way, so the two must be changed together.
    f.name_choice = s.name_source == db::NameSource::Server     ? 1
                    : s.name_source == db::NameSource::Discover ? 2
                                                                : 0;
    // The choice is also offered when it is the one in use, even if the server is no longer
    // listed, so the form can show the stored state.
    f.discover_name_offered =
        s.name_source == db::NameSource::Discover || state.discover_listed.count(s.id) > 0;
    // The store keeps 64 bits and the form 32. A value that doesn't fit becomes 0 and is not cut
    // down to some other number.
    f.kind = s.mode && *s.mode >= std::numeric_limits<std::int32_t>::min() &&
                     *s.mode <= std::numeric_limits<std::int32_t>::max()
                 ? static_cast<std::int32_t>(*s.mode)
                 : 0;

    // The ids are collected in the same order as the names shown, so index 2 in the form is
    // edit_group_ids[2] on Save. The list has to be rebuilt for each form because the groups may
    // have changed.
    a.edit_group_ids.clear();
    for (const auto& g : state.groups) {
        a.edit_group_ids.push_back(g.id);
        f.group_names.push_back(g.name);
    }
    // -1 stands for no group, and also for a group id that isn't among the loaded groups.
    f.group_index = -1;
    if (s.group_id) {
        const auto it = std::find(a.edit_group_ids.begin(), a.edit_group_ids.end(), *s.group_id);
        if (it != a.edit_group_ids.end())
            f.group_index = static_cast<std::int32_t>(it - a.edit_group_ids.begin());
    }
    f.notes = s.notes;
    f.extra_args = s.extra_args;
    f.address = s.address;
    f.stored_address = s.address;
    f.game_port = std::to_string(s.game_port);
    f.query_port = s.query_port ? std::to_string(*s.query_port) : std::string();
    f.password_state = window_password_state(s.password_state);
    f.ask_every_time = s.password_state == db::PasswordState::Ask;
    f.build = static_cast<std::int32_t>(std::clamp<std::int64_t>(s.branch, 0, 2));
    f.reboot_time = s.reboot_base_time_local.value_or(std::string());
    f.reboot_interval =
        s.reboot_interval_minutes ? std::to_string(*s.reboot_interval_minutes) : std::string();
    f.show_countdown = s.reboot_show_countdown;
    if (s.wipe_at) {
        // A time that can't be turned into a date leaves the field empty.
        if (auto date = local_date(*s.wipe_at))
            f.wipe_date = format_numeric_date(*date);
    }
    f.loaded_wipe_date = f.wipe_date;
    f.wipe_days_left = wipe_days_left(s.wipe_at, now_ms(state));
    f.date_format_hint = month_first() ? "mm/dd/yyyy" : "dd/mm/yyyy";
    // The form's order differs from the stored numbers: stored 0, 1 and 2 become choices 2, 1 and
    // 3, and choice 0 is no override. save_edit_request holds the reverse of this table.
    if (s.fix_mods_override) {
        switch (*s.fix_mods_override) {
        case 0:
            f.fix_mods_choice = 2;
            break;
        case 1:
            f.fix_mods_choice = 1;
            break;
        case 2:
            f.fix_mods_choice = 3;
            break;
        default:
            f.fix_mods_choice = 0;
        }
    }
    // Three states in one number: 0 is no override, 1 is on and 2 is off.
    f.auto_launch_choice = !s.auto_launch_override ? 0 : *s.auto_launch_override ? 1 : 2;

    // Entry 0 is no name at all, meaning no override, and the known names follow from 1. The
    // search below therefore starts at the second entry.
    a.edit_name_choices.clear();
    a.edit_name_choices.emplace_back(std::nullopt);
    for (auto& n : loaded.player_names)
        a.edit_name_choices.emplace_back(std::move(n));
    f.name_index = 0;
    if (loaded.name_override) {
        auto it = std::find(a.edit_name_choices.begin() + 1, a.edit_name_choices.end(),
                            loaded.name_override);
        // An override that isn't among the known names is added at the end, so that the form can
        // show it and Save doesn't lose it. With the names A and B and the override C, the index
        // is 3. The iterator is taken anew because emplace_back may move the entries.
        if (it == a.edit_name_choices.end()) {
            a.edit_name_choices.emplace_back(loaded.name_override);
            it = a.edit_name_choices.end() - 1;
        }
        f.name_index = static_cast<std::int32_t>(it - a.edit_name_choices.begin());
    }
    // The shown names follow the same order as the choices, with empty text for entry 0.
    for (const auto& c : a.edit_name_choices)
        f.player_names.push_back(c.value_or(std::string()));
    if (state.active_account) {
        f.account_present = true;
        f.account_default_name = state.active_account->default_name.value_or(std::string());
    }
    f.account_profile_folder = account_folder_in_force(state);
    f.profile_folder = loaded.profile_folder.value_or(std::string());
    post_to_actions(state.window,
                    [f = std::move(f)](ActionsWindow& w) mutable { w.edit_form(std::move(f)); });
}

// Checks the submission and hands it to save_edit. It does nothing without an open dialog, while
// another save is running, or when the server has left the rows, so a second press of Save can't
// start a second write.
void save_edit_request(ListState& state, EditSubmission form) {
    if (!state.pending_dialog || !state.services || state.actions.edit_saving)
        return;
    const auto* row = list_row_by_id(state, state.pending_dialog->server_id);
    if (!row)
        return;
    const auto& stored = row->server;
    const auto& a = state.actions;
    // Starts from the stored server, so whatever isn't set below is written back as it was.
    auto e = server_edit_from(stored);
    e.name = std::string(trim_unicode_space(form.name));
    e.address = std::string(trim_unicode_space(form.address));
    // The address ends up in DayZ's command line as "-connect=": only a
    // plain host name or IP address goes there.
    if (!share::passes_host_check(e.address)) {
        edit_log()->warn("Edit couldn't save: the address isn't a host name or an IP address "
                         "server={}",
                         stored.id);
        // Returns before edit_saving is set, so the user can correct the address and press Save
        // again at once.
        post_to_actions(state.window, [](ActionsWindow& w) { w.edit_save_error(2); });
        return;
    }
    e.name_source = form.name_choice == 0   ? db::NameSource::User
                    : form.name_choice == 2 ? db::NameSource::Discover
                                            : db::NameSource::Server;
    // Only the kinds 1 to 5 are stored. The 0 shown for a server without a kind goes back to no
    // value.
    e.mode =
        form.kind >= 1 && form.kind <= 5 ? std::optional<std::int64_t>(form.kind) : std::nullopt;
    // The index is checked against the ids kept from the filling of the form; -1 or one past the
    // end means no group. A new group named in the form takes its place later, in save_edit.
    e.group_id = form.group_index >= 0 &&
                         static_cast<std::size_t>(form.group_index) < a.edit_group_ids.size()
                     ? std::optional<std::int64_t>(a.edit_group_ids[form.group_index])
                     : std::nullopt;
    e.notes = form.notes;
    e.extra_args = form.extra_args;
    // 0 is Follow and 2 is Off. Any other number falls back to Ask.
    e.address_changes = form.address_changes_choice == 0   ? db::AddressChanges::Follow
                        : form.address_changes_choice == 2 ? db::AddressChanges::Off
                                                           : db::AddressChanges::Ask;
    e.game_port = form.game_port;
    e.query_port = form.query_port;
    e.branch = std::clamp<std::int64_t>(form.build, 0, 2);
    e.reboot_base_time_local = trimmed_or_none(form.reboot_time);
    e.reboot_interval_minutes = parse_reboot_interval(form.reboot_interval);
    e.reboot_show_countdown = form.show_countdown;
    // The form shows a day without its time. When the wipe was kept, the stored time stays to the
    // millisecond and isn't replaced by one made from the date.
    if (!form.wipe_kept)
        e.wipe_at = form.wipe_at;
    e.fix_mods_override = form.fix_mods_choice == 1   ? std::optional<std::int64_t>(1)
                          : form.fix_mods_choice == 2 ? std::optional<std::int64_t>(0)
                          : form.fix_mods_choice == 3 ? std::optional<std::int64_t>(2)
                                                      : std::nullopt;
    e.auto_launch_override = form.auto_launch_choice == 1   ? std::optional<bool>(true)
                             : form.auto_launch_choice == 2 ? std::optional<bool>(false)
                                                            : std::nullopt;
    // The mark is set only when the wipe differs from the stored one: true for a new time, false
    // when it was cleared. The reboot fields below work the same way, where either of the two is
    // enough for true.
    if (e.wipe_at != stored.wipe_at)
        e.wipe_own = e.wipe_at.has_value();
    if (e.reboot_base_time_local != stored.reboot_base_time_local ||
        e.reboot_interval_minutes != stored.reboot_interval_minutes)
        e.reboot_own =
            e.reboot_base_time_local.has_value() || e.reboot_interval_minutes.has_value();

    // Gathers everything the task needs, so save_edit never reads the list's state. stored_state
    // is the password state before this save, which decides there what has to be written.
    EditSaveJob job;
    job.edit = std::move(e);
    if (state.active_account)
        job.account_id = state.active_account->id;
    job.password = std::move(form.password);
    job.store_password = form.store_password;
    job.clear_password = form.clear_password;
    job.ask_every_time = form.ask_every_time;
    job.stored_state = stored.password_state;
    job.profile_folder = std::move(form.profile_folder);
    job.new_group = std::move(form.new_group);
    // An index outside the choices leaves player_name as the job was made.
    if (form.name_index >= 0 &&
        static_cast<std::size_t>(form.name_index) < a.edit_name_choices.size())
        job.player_name = a.edit_name_choices[form.name_index];
    // Set before the task starts, and cleared in edit_saved once the result is in.
    state.actions.edit_saving = true;
    spawn_list_task(state, "save_edit",
                    save_edit(std::move(job), state.services->db, state.list_sender));
}

// Writes the edit in steps. The update of the server is the one that ends the save when it fails.
// A failure in the group, the password, the player name or the folder is logged and remembered in
// later_step_failed, and the steps after it still run.
asio::awaitable<void> save_edit(EditSaveJob job, db::DatabaseService db,
                                rt::Sender<ListCommand> list) {
    const std::int64_t id = job.edit.id;
    bool later_step_failed = false;
    // The group comes before the server because update_server writes the group's id. A blank name
    // makes no group and keeps the one picked in the form.
    if (job.new_group) {
        if (auto name = trimmed_or_none(*job.new_group)) {
            // A group of that name already there (made by an earlier try of
            // this Save, or long ago) is the one meant: no second one.
            std::optional<std::int64_t> existing;
            auto groups_op = db::load_server_groups(db);
            if (auto groups = co_await std::move(groups_op)) {
                // Names are compared exactly. If several groups have the same one, the last in the
                // list is taken.
                for (const auto& g : *groups)
                    if (g.name == *name)
                        existing = g.id;
            }
            if (existing) {
                job.edit.group_id = existing;
            } else {
                auto op = db::create_server_group(db, std::move(*name));
                auto made = co_await std::move(op);
                if (made) {
                    job.edit.group_id = *made;
                } else {
                    edit_log()->warn("the new group couldn't be made: {}", made.error().display());
                    // The server is still saved, with the group picked in the form.
                    later_step_failed = true;
                }
            }
        }
    }
    {
        auto op = db::update_server(db, job.edit);
        auto updated = co_await std::move(op);
        if (!updated) {
            edit_log()->warn("Edit couldn't save: {} server={}", updated.error().display(), id);
            // Code 1 tells the form that the server is already saved, and 2 stands for every other
            // failure.
            const std::int32_t code = updated.error().is(db::DbError::Kind::AlreadySaved) ? 1 : 2;
            auto failed = make_dialog(dialog::EditFailed{code});
            list.send(cmd::Dialog{std::move(failed)});
            co_return;
        }
    }

    // The password, by the first rule that matches.
    std::optional<std::string> password_error;
    // Asking each time wins over a typed password, and is written only if it wasn't the state
    // before. Next, a password that is to be kept is stored. Otherwise, clearing it or turning off
    // asking forgets it with the state None. If none of these applies, a stored password stays as
    // it is, so saving with an empty password field doesn't lose it.
    if (job.ask_every_time) {
        if (job.stored_state != db::PasswordState::Ask) {
            auto op = db::forget_server_password(db, id, db::PasswordState::Ask);
            if (auto r = co_await std::move(op); !r)
                password_error = r.error().display();
        }
    } else if (job.store_password && !job.password.empty()) {
        auto op = db::remember_server_password(db, id, std::move(job.password));
        if (auto r = co_await std::move(op); !r)
            password_error = r.error().display();
    } else if (job.clear_password || job.stored_state == db::PasswordState::Ask) {
        auto op = db::forget_server_password(db, id, db::PasswordState::None);
        if (auto r = co_await std::move(op); !r)
            password_error = r.error().display();
    }
    if (password_error) {
        edit_log()->warn("the password change couldn't be saved: {} server={}", *password_error,
                         id);
        later_step_failed = true;
    }

    // The player name and the folder are kept for each account, so without one both are left out.
    // Blank text goes to the store as no value, and so does the first name choice, which is how an
    // override is removed.
    if (job.account_id) {
        std::optional<std::string> name;
        if (job.player_name)
            name = trimmed_or_none(*job.player_name);
        auto name_op = db::set_server_name_override(db, *job.account_id, id, std::move(name));
        if (auto r = co_await std::move(name_op); !r) {
            edit_log()->warn("the player name couldn't be saved: {} server={}", r.error().display(),
                             id);
            later_step_failed = true;
        }
        auto folder_op = db::set_server_profile_folder(db, *job.account_id, id,
                                                       trimmed_or_none(job.profile_folder));
        if (auto r = co_await std::move(folder_op); !r) {
            edit_log()->warn("the profile folder couldn't be saved: {} server={}",
                             r.error().display(), id);
            later_step_failed = true;
        }
    }

    // The server is read back so that the row shows what the store holds, including fields the
    // edit itself doesn't carry.
    auto servers_op = db::load_saved_servers(db);
    auto servers = co_await std::move(servers_op);
    std::optional<db::SavedServer> saved_server;
    if (servers) {
        for (auto& s : *servers)
            if (s.id == id)
                saved_server = std::move(s);
    }
    if (!saved_server) {
        // Written, but not read back: the form stays, and Save can be
        // pressed again.
        auto failed = make_dialog(dialog::EditFailed{2});
        list.send(cmd::Dialog{std::move(failed)});
        co_return;
    }
    std::vector<db::ServerGroup> groups;
    auto groups_op = db::load_server_groups(db);
    if (auto g = co_await std::move(groups_op))
        groups = std::move(*g);
    auto saved = make_dialog(
        dialog::EditSaved{std::move(*saved_server), std::move(groups), later_step_failed});
    list.send(cmd::Dialog{std::move(saved)});
}

// Takes the result into the list. The groups are replaced before the row's group name is looked
// up, since a group made by this save is only in the new ones.
bool edit_saved(ListState& state, db::SavedServer server, std::vector<db::ServerGroup> groups,
                bool later_step_failed) {
    state.actions.edit_saving = false;
    bool moved = false;
    const auto id = server.id;
    state.groups = std::move(groups);
    if (auto* row = list_row_by_id(state, server.id)) {
        // Compared before the row is overwritten. As with a server changed elsewhere, query
        // answers from the old address or port are dropped.
        moved = row->server.address != server.address || row->server.game_port != server.game_port;
        row->group_name = group_name_of(state.groups, server.group_id);
        row->server = std::move(server);
        if (moved)
            row->reset_query_state();
        state.rows_changed = true;
    }
    post_groups(state);
    // The form stays open with an error when a later step failed, although the server itself is
    // already written. Saving again is possible because edit_saving was cleared above, and
    // save_edit then finds a group it has already made.
    if (later_step_failed)
        post_to_actions(state.window, [](ActionsWindow& w) { w.edit_save_error(2); });
    else
        post_open_panel(state, ServerPanel::None);
    // Runs after the row holds the new address, so the ping targets are built from it. id was
    // copied at the start because server has been moved into the row by now.
    if (moved) {
        send_ping_targets(state);
        send_to_refresher(state, RefreshRequest::one(id));
    }
    return true;
}

} // namespace tarnik::app
