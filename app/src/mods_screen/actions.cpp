/*
 * Carries out the Mods screen's commands. handle_action_command and handle_text_action start a
 * background coroutine through start_task, change the state, or post a change to the window.
 * Uninstalling, validating and collection work reports back through result_sink as a TaskResult
 * command, which handle_task_result turns into a notice, a panel or a download request.
 * Uninstalling and adding a collection take two steps: a result fills s.pending and opens a panel,
 * and confirm later takes s.pending and starts the work. Downloads and their cancelling are not
 * run here but sent on through s.launch_sender.
 */
#include "app/src/desktop/child_process.hpp"
#include "app/src/mods_screen/state.hpp"
#include "app/src/view/display.hpp"
#include "mods/src/collection.hpp"
#include "mods/src/scan.hpp"
#include "mods/src/uninstall.hpp"
#include "mods/src/validate.hpp"
#include "rt/src/log.hpp"
#include "rt/src/runtime.hpp"
#include "ui/bridge/enums/launch_enums.hpp"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/experimental/awaitable_operators.hpp>

#include <algorithm>
#include <set>

namespace tarnik::app {

namespace asio = boost::asio;

// An asio awaitable runs nothing until it is spawned, so without an executor the task is dropped
// before its body begins and isn't counted. The coroutines defined here take their arguments by
// value because they go on after the caller has returned.
void start_task(ModsScreenState& s, std::string name, asio::awaitable<void> task) {
    if (!s.executor)
        return;
    // Counted before the name is moved away in the next statement. A name not seen before starts
    // at zero, so its first start makes the count 1.
    ++s.started_tasks[name];
    rt::spawn_detached(s.executor, std::move(name), std::move(task));
}

namespace {

// The Workshop's pages as Steam opens them.
constexpr std::string_view workshop_page = "steam://url/SteamWorkshopPage/221100";
// The Workshop id is appended directly, so the closing slash has to stay.
constexpr std::string_view item_page = "steam://url/CommunityFilePage/";

const std::shared_ptr<spdlog::logger>& actions_log() {
    static const auto log = tarnik::log::get("tarnik::mods");
    return log;
}

// The sink holds its own copy of the sender rather than a reference to the state, so a task can
// keep it for as long as it runs. It dereferences s.sender, which therefore must be set before
// this is called.
mods::TaskResultSink result_sink(const ModsScreenState& s) {
    return [tx = *s.sender](mods::ModsTaskResult r) {
        return tx.send(mods_cmd::TaskResult{std::make_shared<mods::ModsTaskResult>(std::move(r))});
    };
}

// A mod that has no row, for instance because it has gone from the list since the task began, is
// named by its id in digits.
std::string mod_name_of(const ModsScreenState& s, std::uint64_t id) {
    for (const auto& r : s.rows)
        if (r.facts().workshop_id == id)
            return r.facts().name;
    return std::to_string(id);
}

// The separator goes in front of each part but the first: "A" and "B" give "A, B", one part stands
// alone, and no parts give an empty string.
std::string joined(const std::vector<std::string>& parts) {
    std::string out;
    for (const auto& p : parts) {
        if (!out.empty())
            out += ", ";
        out += p;
    }
    return out;
}

// The fix bar's Cancel stops the Mods screen's download too.
void cancel_download(const ModsScreenState& s) {
    if (s.launch_sender)
        (void)s.launch_sender->send(to_launch::Answer{ui::FixBarAction::Cancel});
}

// Runs the opener off the coroutine's thread, since it may block until another program ends.
// Success is silent; a failure is only logged, with the failure text as the start of the line, so
// that text has to end in its own separator.
asio::awaitable<void> open_task(std::function<std::optional<std::string>(std::string)> open,
                                std::string target, std::string failure) {
    // The target is copied into the closure, not moved, because the warning below still prints it.
    auto run = [open = std::move(open), target] { return open(target); };
    // The result has two layers: the outer optional is empty when the blocking call gave no result
    // at all, the inner one is empty when the target was opened. Only an inner value is an error
    // text.
    auto error = co_await rt::spawn_blocking(std::move(run));
    if (!error)
        actions_log()->warn("{}the opener failed unexpectedly", failure);
    else if (*error)
        actions_log()->warn("{}{} link={}", failure, **error, target);
}

void open_link(ModsScreenState& s, std::string link) {
    if (!s.hooks.open)
        return;
    start_task(s, "mods_open_link_task",
               open_task(s.hooks.open, std::move(link), "Steam couldn't be asked: "));
}

// Passes each progress view on as a ScanProgressed command and returns only when receive yields
// nothing, which is the sole way out of the loop.
asio::awaitable<void> forward_progress(rt::Receiver<ui::TaskView> progress,
                                       rt::Sender<ModsCommand> reply) {
    for (;;) {
        auto p = co_await progress.receive();
        if (!p)
            co_return;
        reply.send(mods_cmd::ScanProgressed{std::move(*p)});
    }
}

// Rereads the installed mods first, so that the hashing works from the current list, then hashes
// and forwards progress side by side. The shared pointer in the coroutine's frame keeps the
// service alive across the waits.
asio::awaitable<void> scan_task(std::shared_ptr<mods::ModsService> svc, rt::CancelToken token,
                                rt::Sender<ModsCommand> reply) {
    using namespace asio::experimental::awaitable_operators;
    co_await mods::reload_installed_mods(*svc);
    auto [tx, rx] = rt::channel<ui::TaskView>();
    // The sender is moved on into the hashing and not kept here: forward_progress ends only with
    // the channel, so a sender held by this coroutine could keep the wait below from finishing.
    std::optional<rt::Sender<ui::TaskView>> progress(std::move(tx));
    auto hashing = mods::hash_installed_mods(*svc, std::move(progress), token, true);
    auto forwarding = forward_progress(std::move(rx), reply);
    // Both halves must end before the next line, so the last ScanProgressed is sent ahead of
    // ScanFinished. In the other order a late progress view could replace the ended one on the
    // screen.
    co_await (std::move(hashing) && std::move(forwarding));
    reply.send(mods_cmd::Plain{mods_cmd::Act::ScanFinished, token.is_cancelled() ? 1 : 0});
}

// The user's recheck of a selection passes true to reread the installed mods before asking; the
// plain Workshop check passes false and asks about the list as it is.
asio::awaitable<void> workshop_check_task(std::shared_ptr<mods::ModsService> svc, bool reread) {
    if (reread)
        co_await mods::reload_installed_mods(*svc);
    // The check gets a child of the shutdown token, so it ends with the program. The service
    // pointer is moved only here, after its last use above.
    auto check = mods::check_workshop_now(std::move(svc), rt::shutdown_token().child());
    co_await std::move(check);
}

asio::awaitable<void> reread_task(std::shared_ptr<mods::ModsService> svc) {
    co_await mods::reload_installed_mods(*svc);
}

// Waits six seconds on the clock from the hooks, so a clock put in by a caller decides when the
// notice goes.
asio::awaitable<void> clear_notice_task(std::shared_ptr<rt::Clock> clock, ModsPosts window) {
    auto deadline = clock->now() + std::chrono::seconds(6);
    co_await clock->sleep_until(deadline);
    window.post([](ModsWindow& w) { w.clear_notice(); });
}

// Both the context and its mods service can be null. Code here that passes on s.context->mods
// checks this first.
bool has_mods(const ModsScreenState& s) {
    return s.context && s.context->mods;
}

// Turns the listing into the panel that asks before uninstalling, and stores the ids that Confirm
// will act on. Mods subscribed by another account are never among those ids; they are only counted
// and their accounts named.
void uninstall_listed(ModsScreenState& s, mods::UninstallListed& listed) {
    std::vector<const mods::UninstallEntry*> go;
    std::vector<const mods::UninstallEntry*> left;
    // The two lists hold pointers into listed.entries, so the entries must not be moved or resized
    // while this function runs.
    for (const auto& e : listed.entries)
        (e.other_account ? left : go).push_back(&e);
    // A set names each account once, in sorted order: five mods left out for the same account give
    // one name. An account without a known name appears as its id.
    std::set<std::string> names;
    for (const auto* e : left) {
        auto it = listed.account_names.find(e->subscribed_by);
        names.insert(it != listed.account_names.end() ? it->second
                                                      : std::to_string(e->subscribed_by));
    }
    ModsPanelRecord p;
    // The order of these tests matters. A refusal comes first because nothing can go, and the
    // unused case comes before the count, so even a single unused mod gets the unused panel and
    // not the one for a chosen mod.
    if (go.empty())
        p.kind = ui::ModsPanelKind::UninstallRefused;
    else if (listed.unused_only)
        p.kind = ui::ModsPanelKind::UninstallUnused;
    else if (go.size() == 1)
        p.kind = go.front()->lists_unknown ? ui::ModsPanelKind::UninstallOneListsUnknown
                                           : ui::ModsPanelKind::UninstallOne;
    else
        p.kind = ui::ModsPanelKind::UninstallSeveral;
    p.to_uninstall = clamp_s32(go.size());
    p.left_out = clamp_s32(left.size());
    p.accounts = joined(std::vector<std::string>(names.begin(), names.end()));
    // A refusal is about the refused mods; otherwise the panel is about
    // the mods that go.
    const auto& shown = go.empty() ? left : go;
    std::uint64_t total = 0;
    for (const auto* e : shown) {
        const auto n = e->size.value_or(0);
        // Unsigned addition wraps, so a sum smaller than the old total means overflow and the
        // total stays at the maximum. With the total 5 below the maximum, adding 10 would wrap to
        // 4; the maximum is kept instead.
        total = total + n < total ? UINT64_MAX : total + n;
    }
    p.total_size = format_byte_size(total);
    const auto id_text = [](const mods::UninstallEntry& e) {
        return e.name.empty() ? std::to_string(e.workshop_id) : e.name;
    };
    // One mod is shown in detail through the panel's own fields, with its servers and profiles as
    // rows. Several mods, and unused ones even when there is just one, get a row per mod.
    if (shown.size() == 1 && p.kind != ui::ModsPanelKind::UninstallUnused) {
        const auto& e = *shown.front();
        p.mod_name = go.empty() ? id_text(e) : e.name;
        p.mod_id = std::to_string(e.workshop_id);
        p.mod_size = format_byte_size(e.size);
        p.servers = clamp_s32(e.servers.size());
        p.profiles = clamp_s32(e.profiles.size());
        // A refused mod gets only the counts set above; the servers and profiles are spelled out
        // by name for a mod that will go, with the id standing in for a name that isn't found.
        if (!go.empty()) {
            for (auto id : e.servers) {
                auto it = s.servers.find(id);
                ui::ModPanelRowView row;
                row.name = it != s.servers.end() ? it->second.name : std::to_string(id);
                row.line = static_cast<std::int32_t>(ui::ModsPanelLine::Server);
                p.rows.push_back(std::move(row));
            }
            for (auto id : e.profiles) {
                auto it = listed.profile_names.find(id);
                ui::ModPanelRowView row;
                row.name = it != listed.profile_names.end() ? it->second : std::to_string(id);
                row.line = static_cast<std::int32_t>(ui::ModsPanelLine::Profile);
                p.rows.push_back(std::move(row));
            }
        }
    } else {
        // The chosen mods are listed whole; the refused and the unused ones
        // by their first four and a count of the rest.
        const std::size_t listed_count = p.kind == ui::ModsPanelKind::UninstallSeveral
                                             ? shown.size()
                                             : std::min<std::size_t>(shown.size(), 4);
        // With 9 unused mods listed_count is 4, so four rows are filled and p.more becomes 5. With
        // 9 chosen mods all nine are filled and p.more is 0.
        for (std::size_t i = 0; i < listed_count; ++i) {
            const auto& e = *shown[i];
            ui::ModPanelRowView row;
            row.name = go.empty() ? id_text(e) : e.name;
            row.size_text = format_byte_size(e.size);
            row.servers = clamp_s32(e.servers.size());
            row.profiles = clamp_s32(e.profiles.size());
            row.line = static_cast<std::int32_t>(
                p.kind == ui::ModsPanelKind::UninstallSeveral  ? ui::ModsPanelLine::Needed
                : p.kind == ui::ModsPanelKind::UninstallUnused ? ui::ModsPanelLine::Unused
                                                               : ui::ModsPanelLine::Mod);
            // State and days since last use come from the screen's own rows. A mod without a row
            // there keeps the defaults of the panel row.
            for (const auto& r : s.rows)
                if (r.facts().workshop_id == e.workshop_id) {
                    row.state = r.facts().status;
                    // The index is worked out from the element's address, so r has to stay a
                    // reference into s.rows; a copy would make the subtraction meaningless.
                    const auto view =
                        mod_row_view(s.rows, static_cast<std::size_t>(&r - s.rows.data()),
                                     s.selection, s.hooks.clock->unix_ms());
                    row.days = view.days_since_used;
                    break;
                }
            p.rows.push_back(std::move(row));
        }
        p.more = clamp_s32(shown.size() - listed_count);
    }
    // Confirm acts on these ids and not on the rows of the panel: unused mods beyond the first
    // four are in the list though they have no row, and refused mods are not in it.
    std::vector<std::uint64_t> ids;
    for (const auto* e : go)
        ids.push_back(e->workshop_id);
    s.pending = pending::Uninstall{std::move(ids)};
    s.window.post([p = std::move(p)](ModsWindow& w) mutable { w.panel(std::move(p)); });
}

// Sorts the outcomes into three groups but posts one notice, the worst one. If three mods were
// unsubscribed and one failed, the notice counts 1 and names the failed mod.
void uninstall_finished(ModsScreenState& s, const mods::UninstallFinished& f) {
    std::vector<std::string> refused;
    std::vector<std::string> stayed;
    std::uint64_t unsubscribed = 0;
    for (const auto& [id, outcome] : f.outcomes) {
        if (std::holds_alternative<mods::uninstall_outcome::StillSubscribed>(outcome) ||
            std::holds_alternative<mods::uninstall_outcome::Failed>(outcome))
            refused.push_back(mod_name_of(s, id));
        else if (std::holds_alternative<mods::uninstall_outcome::FilesStayed>(outcome))
            stayed.push_back(mod_name_of(s, id));
        else
            ++unsubscribed;
    }
    if (!refused.empty())
        post_mods_notice(s, ui::ModsNotice::StillSubscribed, clamp_s32(refused.size()),
                         joined(refused));
    else if (!stayed.empty())
        post_mods_notice(s, ui::ModsNotice::FilesStayed, clamp_s32(stayed.size()), joined(stayed));
    else
        post_mods_notice(s, ui::ModsNotice::Uninstalled, clamp_s32(unsubscribed), "");
}

void collection_looked_up(ModsScreenState& s, const mods::CollectionLookedUp& r) {
    using Kind = mods::CollectionLookedUp::Kind;
    ModsPanelRecord p;
    // Makes the bridge leave the link field alone, so the link the user entered is still there
    // beside the result.
    p.keep_link = true;
    if (r.kind == Kind::Found) {
        p.kind = ui::ModsPanelKind::CollectionFound;
        p.collection_title = r.title;
        p.collection_id = std::to_string(r.collection_id);
        std::uint64_t installed = 0, missing = 0, to_fetch = 0;
        std::vector<std::uint64_t> members;
        for (const auto& m : r.members) {
            ui::ModPanelRowView row;
            row.name = m.name;
            row.size_text = format_byte_size(m.file_size);
            // These are the status numbers that act_on_selection tests too: 2 for a mod that isn't
            // installed, 3 for an outdated one. Any other installed member gets 7.
            row.state = !m.installed ? 2 : m.outdated ? 3 : 7;
            p.rows.push_back(std::move(row));
            members.push_back(m.workshop_id);
            if (m.installed) {
                ++installed;
            } else {
                ++missing;
                // A member of unknown size adds nothing, so the download size covers the known
                // sizes only. The sum stops at the maximum instead of wrapping, as in
                // uninstall_listed.
                const auto n = m.file_size.value_or(0);
                to_fetch = to_fetch + n < to_fetch ? UINT64_MAX : to_fetch + n;
            }
        }
        p.members = clamp_s32(r.members.size());
        p.installed = clamp_s32(installed);
        p.not_installed = clamp_s32(missing);
        p.download_size = format_byte_size(to_fetch);
        // Kept until Confirm, with every member's id, installed or not.
        s.pending = pending::Collection{r.collection_id, r.title, std::move(members)};
    } else {
        p.kind = ui::ModsPanelKind::CollectionRefused;
        switch (r.kind) {
        case Kind::SingleMod:
            p.refusal = ui::CollectionRefusal::SingleMod;
            p.single_title = r.title;
            break;
        case Kind::NotAWorkshopLink:
            p.refusal = ui::CollectionRefusal::NotAWorkshopLink;
            break;
        case Kind::NothingByThatId:
            p.refusal = ui::CollectionRefusal::NothingByThatId;
            break;
        // Found is handled by the branch above and can't reach this switch; it is listed so that
        // every kind of answer has a case.
        case Kind::NoAnswer:
        case Kind::Found:
            p.refusal = ui::CollectionRefusal::NoAnswer;
            actions_log()->warn("Add collection's Find: the Web API didn't answer: {}", r.error);
            break;
        }
    }
    s.window.post([p = std::move(p)](ModsWindow& w) mutable { w.panel(std::move(p)); });
}

// Starts the work that the open panel asked about, then closes the panel. With fixtures, or
// without a mods service, nothing starts and the panel just closes.
void confirm(ModsScreenState& s) {
    if (!s.fixtures && has_mods(s)) {
        // Taking the pending work out of the state leaves None behind, so a second Confirm finds
        // nothing and can't start the same work twice.
        auto taken = std::exchange(s.pending, pending::None{});
        if (auto* u = std::get_if<pending::Uninstall>(&taken)) {
            // The hook, when set, decides the folder even if the context knows one from Steam.
            // With neither, the uninstall is started without a folder.
            std::optional<std::filesystem::path> dayz;
            if (s.hooks.dayz_folder)
                dayz = s.hooks.dayz_folder(*s.context);
            else if (s.context->steam)
                dayz = s.context->steam->dayz_dir;
            start_task(s, "mods_uninstall_task",
                       mods::uninstall_mods_via_helper(std::move(u->ids), std::move(dayz),
                                                       s.context->mods, result_sink(s)));
        } else if (auto* c = std::get_if<pending::Collection>(&taken)) {
            mods::FoundCollection found{c->workshop_id, std::move(c->title), std::move(c->members)};
            start_task(s, "mods_keep_collection_task",
                       mods::keep_collection(std::move(found), s.context->mods, result_sink(s)));
        }
    }
    s.window.post([](ModsWindow& w) { w.close_panel(); });
}

} // namespace

// Shows a notice and starts the task that clears it later. Posting None clears the present notice,
// so it needs no such task.
void post_mods_notice(ModsScreenState& s, ui::ModsNotice kind, std::int32_t count,
                      std::string text) {
    // The lambda is mutable because moving the captured text out changes the capture.
    s.window.post([kind, count, text = std::move(text)](ModsWindow& w) mutable {
        w.notice(kind, count, std::move(text));
    });
    if (kind != ui::ModsNotice::None)
        start_task(s, "mods_notice_clear_task", clear_notice_task(s.hooks.clock, s.window));
}

// Asks for the given mods to be downloaded, in the order of the ids. An empty list sends nothing.
void request_mod_downloads(ModsScreenState& s, const std::vector<std::uint64_t>& ids) {
    if (ids.empty())
        return;
    std::vector<launch::ModFixEntry> entries;
    for (auto id : ids) {
        launch::ModFixEntry e;
        e.id = id;
        // The id serves as the name, and the size stays unset, until a row for the mod is found.
        // That happens for members of a collection that the screen doesn't list.
        e.name = std::to_string(id);
        for (const auto& r : s.rows)
            if (r.facts().workshop_id == id) {
                e.name = r.facts().name;
                e.size = download_size(r.facts());
                break;
            }
        entries.push_back(std::move(e));
    }
    // The launch service runs it through the mod fix, or refuses it while a
    // launch or another fix is under way (the list tells the user).
    if (s.launch_sender)
        (void)s.launch_sender->send(to_launch::FixDownload{std::move(entries)});
}

// Only starts the listing; the uninstall itself waits for Confirm. With unused_only the ids are
// passed empty, as DeleteUnused does.
void start_uninstall_listing(ModsScreenState& s, std::vector<std::uint64_t> ids, bool unused_only) {
    if (!has_mods(s) || !s.sender)
        return;
    // Whose subscriptions Steam keeps is the account's: without one nothing
    // can be judged safe to uninstall, and the screen says so.
    if (!s.owner) {
        actions_log()->info("uninstalling needs a Steam account; none is active");
        post_mods_notice(s, ui::ModsNotice::NoAccount, 0, "");
        return;
    }
    start_task(s, "mods_uninstall_listing_task",
               mods::list_mods_for_uninstall(std::move(ids), unused_only, s.owner, s.context->mods,
                                             result_sink(s)));
}

// Validates either all installed mods or the selected ones. Mods that aren't installed are
// skipped, and if none is left no task starts and no notice appears.
void start_mod_validation(ModsScreenState& s, bool all) {
    if (!has_mods(s) || !s.sender)
        return;
    std::vector<std::uint64_t> ids;
    if (all) {
        for (const auto& r : s.rows)
            if (r.facts().installed)
                ids.push_back(r.facts().workshop_id);
    } else {
        for (const auto* r : selected_mod_rows(s))
            if (r->installed)
                ids.push_back(r->workshop_id);
    }
    if (ids.empty())
        return;
    start_task(s, "mods_validate_task",
               mods::validate_mods(std::move(ids), s.context->mods, result_sink(s)));
}

// The numbers are those of ui::ModAction, which the bridge casts to an integer, so the cases must
// change along with that enum. Number 3 has no case here and does nothing.
void act_on_selection(ModsScreenState& s, std::int32_t action) {
    const auto selected = selected_mod_rows(s);
    switch (action) {
    case 0: {
        std::vector<std::uint64_t> ids;
        // Outdated mods go first, and mods that aren't installed are taken only when no selected
        // mod is outdated. A selection with the statuses 3, 2 and 2 requests just the first.
        for (const auto* r : selected)
            if (r->status == 3)
                ids.push_back(r->workshop_id);
        if (ids.empty())
            for (const auto* r : selected)
                if (r->status == 2)
                    ids.push_back(r->workshop_id);
        request_mod_downloads(s, ids);
        break;
    }
    case 1:
        if (has_mods(s))
            start_task(s, "mods_recheck_task", workshop_check_task(s.context->mods, true));
        break;
    case 2:
        start_mod_validation(s, false);
        break;
    case 4:
        if (!selected.empty())
            open_link(s, std::string(item_page) + std::to_string(selected.front()->workshop_id));
        break;
    case 5:
        // Only a folder that is one on disk is handed to the opener.
        if (!selected.empty() && selected.front()->folder && s.hooks.open) {
            auto folder = selected.front()->folder->string();
            // The folder test is put inside the opener, so it runs with it in the blocking call of
            // open_task. The error_code form of is_directory returns false on failure instead of
            // throwing.
            auto open = [open = s.hooks.open](std::string f) -> std::optional<std::string> {
                std::error_code ec;
                if (!std::filesystem::is_directory(f, ec))
                    return "not a folder: " + f;
                return open(std::move(f));
            };
            start_task(s, "mods_open_folder_task",
                       open_task(std::move(open), std::move(folder),
                                 "the mod's folder couldn't be opened: "));
        }
        break;
    case 6: {
        std::vector<std::uint64_t> ids;
        for (const auto* r : selected)
            if (r->installed)
                ids.push_back(r->workshop_id);
        if (!ids.empty())
            start_uninstall_listing(s, std::move(ids), false);
        break;
    }
    case 7:
        cancel_download(s);
        break;
    default:
        break;
    }
}

// Picks the handler by the type the variant holds, at compile time. A type without a branch here
// is ignored silently, so a new result type needs its own branch.
void handle_task_result(ModsScreenState& s, mods::ModsTaskResult result) {
    std::visit(
        [&](auto& r) {
            using T = std::decay_t<decltype(r)>;
            if constexpr (std::is_same_v<T, mods::UninstallListed>) {
                uninstall_listed(s, r);
            } else if constexpr (std::is_same_v<T, mods::UninstallFinished>) {
                uninstall_finished(s, r);
            } else if constexpr (std::is_same_v<T, mods::ValidateFinished>) {
                // Damaged mods are requested again at once, without a panel to confirm. The count
                // in the notice is then the damaged ones, otherwise the number asked for.
                if (r.damaged.empty()) {
                    post_mods_notice(s, ui::ModsNotice::Checked, clamp_s32(r.asked), "");
                } else {
                    post_mods_notice(s, ui::ModsNotice::DamagedDownloading,
                                     clamp_s32(r.damaged.size()), "");
                    request_mod_downloads(s, r.damaged);
                }
            } else if constexpr (std::is_same_v<T, mods::CollectionLookedUp>) {
                collection_looked_up(s, r);
            } else if constexpr (std::is_same_v<T, mods::CollectionKept>) {
                // The notice counts only the members still to be downloaded, while the request
                // below covers them all.
                post_mods_notice(s, ui::ModsNotice::CollectionAdded,
                                 clamp_s32(r.to_download.size()), "");
                // Through Steam's download every member is subscribed, the
                // ones already on disk too (those end at once); the missing
                // ones are fetched.
                request_mod_downloads(s, r.members);
            }
        },
        result);
}

void handle_action_command(ModsScreenState& s, const mods_cmd::Plain& c) {
    using mods_cmd::Act;
    switch (c.act) {
    case Act::ActOnSelection:
        act_on_selection(s, c.number);
        break;
    case Act::CheckWorkshop:
        if (has_mods(s))
            start_task(s, "mods_workshop_check_task", workshop_check_task(s.context->mods, false));
        break;
    case Act::ScanAll: {
        // A set s.scan means a scan is under way, so a second request is ignored until
        // ScanFinished resets it.
        if (s.scan || !has_mods(s) || !s.sender)
            break;
        rt::CancelToken token;
        // The state keeps a copy of the token that the task gets, which is how Act::Cancel reaches
        // the running scan.
        s.scan = token;
        // Posted before the task starts, so the screen shows an empty scan while the installed
        // mods are still being reread. This mods::scan_task builds a view and is not the coroutine
        // of the same name above.
        s.window.post([](ModsWindow& w) { w.scan(mods::scan_task({}, 0, 0)); });
        start_task(s, "mods_scan_task", scan_task(s.context->mods, token, *s.sender));
        break;
    }
    case Act::ScanFinished:
        s.scan.reset();
        post_mods_notice(s, static_cast<ui::ModsNotice>(c.number), 0, "");
        // The number is the one scan_task sends: 1 when its token was cancelled, otherwise 0.
        s.window.post([cancelled = c.number != 0](ModsWindow& w) {
            ui::TaskView ended;
            ended.kind = ui::TaskKind::ModScan;
            ended.phase = ui::TaskPhase::Ended;
            ended.outcome = cancelled ? ui::TaskOutcome::Cancelled : ui::TaskOutcome::Done;
            w.scan(std::move(ended));
        });
        break;
    case Act::Cancel:
        // A running scan takes the cancel for itself. Only when there is none does it go to the
        // download, so one press never stops both.
        if (s.scan)
            s.scan->cancel();
        else
            cancel_download(s);
        break;
    case Act::RereadInstalled:
        if (has_mods(s))
            start_task(s, "mods_reread_task", reread_task(s.context->mods));
        break;
    case Act::OpenWorkshopInSteam:
        open_link(s, std::string(workshop_page));
        break;
    case Act::ClosePanel:
        // Closing the panel drops what it asked about; otherwise a later Confirm could start work
        // the user had turned down.
        s.pending = pending::None{};
        s.window.post([](ModsWindow& w) { w.close_panel(); });
        break;
    case Act::Confirm:
        confirm(s);
        break;
    case Act::DownloadCancelled:
        post_mods_notice(s, ui::ModsNotice::Cancelled, 0, "");
        break;
    case Act::RepairAll:
        start_mod_validation(s, true);
        break;
    case Act::DeleteUnused:
        start_uninstall_listing(s, {}, true);
        break;
    case Act::OpenAddCollection:
        // The panel for a new link starts with nothing to confirm, so an uninstall or collection
        // left from an earlier panel can't be started from it.
        s.pending = pending::None{};
        s.window.post([](ModsWindow& w) { w.open_add_collection(); });
        break;
    default:
        // The screen's own choices and selection (service.cpp).
        break;
    }
}

// The command isn't const because its text is moved into the task.
void handle_text_action(ModsScreenState& s, mods_cmd::Text& c) {
    switch (c.act) {
    case mods_cmd::TextAct::FindCollection:
        if (has_mods(s) && s.sender)
            start_task(
                s, "mods_collection_lookup_task",
                mods::look_up_collection_task(std::move(c.text), s.context->mods, result_sink(s)));
        break;
    case mods_cmd::TextAct::ForgetCollection:
        // Needs no sender, unlike the lookup above, because this task is given no sink and reports
        // no result.
        if (has_mods(s))
            start_task(s, "mods_forget_collection_task",
                       mods::forget_collection(std::move(c.text), s.context->mods));
        break;
    default:
        // The search and the collection filter (service.cpp).
        break;
    }
}

void show_scan_progress(ModsScreenState& s, ui::TaskView progress) {
    s.window.post([task = std::move(progress)](ModsWindow& w) mutable { w.scan(std::move(task)); });
}

ModsScreenHooks default_mods_screen_hooks() {
    ModsScreenHooks h;
    // Follows the contract open_task relies on: an empty optional for success, an error text
    // otherwise. A program that couldn't be run and one that ended with a failure give different
    // texts.
    h.open = [](std::string target) -> std::optional<std::string> {
        auto end = run_program("xdg-open", {target});
        if (!end)
            return end.error();
        if (!end->success())
            return "xdg-open ended with " + describe_child_end(*end);
        return std::nullopt;
    };
    h.clock = rt::system_clock();
    return h;
}

} // namespace tarnik::app
