// The Discover panels' buttons, the panels that wait for a sign-in, the
// directory writes they start and what each write's answer does.

#include "app/src/discover/address_move.hpp"
#include "app/src/discover/context.hpp"
#include "app/src/discover/state.hpp"
#include "app/src/discover/task_result.hpp"
#include "app/src/discover/view.hpp"
#include "db/src/servers_discover_link.hpp"
#include "rt/src/log.hpp"
#include "rt/src/text.hpp"

#include <algorithm>
#include <limits>

namespace tarnik::app {

namespace asio = boost::asio;

namespace {

using discover::DiscoverApiError;
namespace op = discover::op;

// The logger is fetched on the first call and not while the program's globals are set up, so it
// doesn't depend on the order in which those are initialized.
const std::shared_ptr<spdlog::logger>& panels_log() {
    static const auto log = tarnik::log::get("tarnik::discover::panels");
    return log;
}

// An exclusive bound: steam_id_of turns down this very number as well as those below it.
constexpr std::uint64_t smallest_steam_id = 76561197960265728ull;

// Clamps at the largest int32, so a larger size can't wrap round to a negative count.
std::int32_t count_of(std::size_t n) {
    return static_cast<std::int32_t>(
        std::min<std::size_t>(n, std::numeric_limits<std::int32_t>::max()));
}

// Where the unsigned overload clamps, this one gives 0 for a number that is negative or too large
// for an int32.
std::int32_t count_of(std::int64_t n) {
    return n < 0 || n > std::numeric_limits<std::int32_t>::max() ? 0 : static_cast<std::int32_t>(n);
}

// Sends one request and replies with exactly one task result. Reads use it as well as writes: an
// answer that holds editors, groups, language names or blacklist entries becomes its own Loaded
// result, and other answers become a WriteDone. An error becomes a WriteDone whatever was asked,
// so a failed read of the groups for panel 7 arrives as a failed write of panel 7. `panel` and
// `toggle` are only carried through for write_done, and an error never asks for a refetch.
asio::awaitable<void> write_task(std::shared_ptr<const discover::DiscoverClient> client,
                                 discover::DiscoverRequest request, std::uint32_t panel,
                                 bool refetch, std::optional<ListToggle> toggle,
                                 rt::Sender<DiscoverCommand> reply) {
    // The listing's id is read out here because the request is moved into the call below, and
    // EditorsLoaded has to name the listing it belongs to.
    std::int64_t editors_of = 0;
    if (const auto* e = std::get_if<op::ListingEditors>(&request))
        editors_of = e->listing_id;
    auto call = client->call(std::move(request));
    auto answer = co_await std::move(call);
    if (!answer) {
        discover_send_task_result(
            reply,
            discover_result::WriteDone{std::move(answer).error(), panel, false, std::move(toggle)});
        co_return;
    }
    if (auto* editors = std::get_if<std::vector<discover::DiscoverApiEditor>>(&*answer))
        discover_send_task_result(reply,
                                  discover_result::EditorsLoaded{editors_of, std::move(*editors)});
    else if (auto* groups = std::get_if<std::vector<discover::DiscoverApiGroup>>(&*answer))
        discover_send_task_result(reply, discover_result::GroupsLoaded{std::move(*groups)});
    else if (auto* names = std::get_if<discover::LanguageNames>(&*answer))
        discover_send_task_result(reply, discover_result::LanguagesLoaded{std::move(names->names)});
    else if (auto* entries =
                 std::get_if<std::vector<discover::DiscoverApiBlacklistEntry>>(&*answer))
        discover_send_task_result(reply, discover_result::BlacklistLoaded{std::move(*entries)});
    else
        discover_send_task_result(
            reply, discover_result::WriteDone{std::nullopt, panel, refetch, std::move(toggle)});
}

// Stores the address the user declined. keep_mine has already changed the state by now, so a
// failed save is only logged, and ServerChanged is sent either way.
asio::awaitable<void> keep_mine_task(db::DatabaseService db,
                                     std::optional<rt::Sender<ListCommand>> list,
                                     std::int64_t server_id, std::string kept) {
    std::optional<std::string> address = std::move(kept);
    auto set = db::set_kept_address(db, server_id, std::move(address));
    auto saved = co_await std::move(set);
    if (!saved)
        panels_log()->warn("Keep mine couldn't be saved: {} server={}", saved.error().display(),
                           server_id);
    if (list)
        list->send(cmd::FromDiscover{discover_msg::ServerChanged{server_id}});
}

// The address goes first and the setting only after it: a move that failed
// leaves both as they were, and the service keeps the question up with why.
asio::awaitable<void> use_new_address_task(db::DatabaseService db,
                                           std::optional<rt::Sender<ListCommand>> list,
                                           MovedOffer offer, db::AddressChanges policy,
                                           rt::Sender<DiscoverCommand> reply) {
    auto move = move_saved_server_address(db, offer.server_id, std::move(offer.new_address),
                                          offer.game_port, offer.query_port);
    auto moved = co_await std::move(move);
    if (!moved) {
        panels_log()->warn("the new address couldn't be saved: {} server={}",
                           moved.error().display(), offer.server_id);
        discover_send_task_result(
            reply, discover_result::MovedAddressSaved{offer.server_id, moved.error().display()});
        co_return;
    }
    // The panel gets its answer as soon as the address is stored. If the setting then fails to
    // save, that is only logged: the address did change, so ServerChanged still has to go out.
    discover_send_task_result(reply,
                              discover_result::MovedAddressSaved{offer.server_id, std::nullopt});
    auto set = db::set_address_changes(db, offer.server_id, policy);
    auto saved = co_await std::move(set);
    if (!saved)
        panels_log()->warn("Address changes couldn't be saved: {} server={}",
                           saved.error().display(), offer.server_id);
    if (list)
        list->send(cmd::FromDiscover{discover_msg::ServerChanged{offer.server_id}});
}

// A listing's new address as a saved server can take it: a host of at most
// 253 bytes with no space, control character or leading '-' (a program
// handed it must not read an option), and ports from 1 to 65535.
bool moved_address_fits(const MovedOffer& offer) {
    const auto& host = offer.new_address;
    if (host.empty() || host.size() > 253 || host.front() == '-' || offer.game_port == 0 ||
        (offer.query_port && *offer.query_port == 0))
        return false;
    // Goes by code point and not by byte, so that spaces and control characters outside ASCII are
    // found too.
    for (const char32_t c : utf8_code_points(host))
        if (is_control_character(c) || is_unicode_space(c))
            return false;
    return true;
}

// Makes a string of its own, which the callers can move into a request that outlives the action it
// came from.
std::string trimmed(const std::string& text) {
    return std::string(trim_unicode_space(text));
}

// A Steam ID, or a profile link ending in one (a final '/' or several
// allowed); one '+' may stand before the number.
std::optional<std::uint64_t> steam_id_of(std::string_view text) {
    // Outer spaces go first, then the slashes at the end, so that the text after the last
    // remaining '/' is the number. " x/+123/ " becomes "x/+123", then "+123", then "123", which is
    // read and turned down as too small.
    text = trim_unicode_space(text);
    while (!text.empty() && text.back() == '/')
        text.remove_suffix(1);
    const auto slash = text.rfind('/');
    auto last = slash == std::string_view::npos ? text : text.substr(slash + 1);
    if (!last.empty() && last.front() == '+')
        last.remove_prefix(1);
    // Only one '+' was taken off, so the parser is handed nothing but text that starts with a
    // digit. "++5", "-5" and a link that ends in a word stop here.
    if (last.empty() || last.front() < '0' || last.front() > '9')
        return std::nullopt;
    const auto value = rt::parse_unsigned<std::uint64_t>(last);
    if (!value || *value <= smallest_steam_id)
        return std::nullopt;
    return value;
}

// Takes the toggle back in the local lists.
void undo_toggle(DiscoverServiceState& s, const ListToggle& t) {
    for (auto& list : s.lists) {
        if (list.id != t.list_id)
            continue;
        auto& items = list.items;
        if (t.added) {
            // toggle_in_list adds at the end, so the search runs from the back and takes off the
            // last match. A reverse iterator's base() is one element past the one it names, hence
            // std::next: in {5, 7} a match on 7 has base() at the end, and the next one's base()
            // is at 7.
            if (auto it = std::find(items.rbegin(), items.rend(), t.listing_id); it != items.rend())
                items.erase(std::next(it).base());
        } else {
            // The id returns at the end of the list and not at its old place, so an undone removal
            // can leave the items in another order.
            items.push_back(t.listing_id);
        }
        return;
    }
}

// Changes the local list first and sends the write after it, so the panel shows the new state
// without waiting for the directory. The local list decides the direction: a listing that isn't in
// it counts as added. The ListToggle travels with the write so that write_done can take the change
// back on an error. For a list id that isn't known locally the write still goes out, but there is
// no toggle to undo.
void toggle_in_list(DiscoverServiceState& s, const std::string& list_id) {
    if (!s.panel_target)
        return;
    auto auth = discover_auth(s);
    if (!auth)
        return;
    const auto target = *s.panel_target;
    std::optional<ListToggle> toggle;
    const auto list = std::find_if(s.lists.begin(), s.lists.end(),
                                   [&](const auto& l) { return l.id == list_id; });
    if (list != s.lists.end()) {
        auto& items = list->items;
        const auto it = std::find(items.begin(), items.end(), target);
        const bool added = it == items.end();
        if (added)
            items.push_back(target);
        else
            items.erase(it);
        toggle = ListToggle{list_id, target, added};
    }
    start_discover_write(s, op::ToggleListServer{std::move(*auth), list_id, target}, 4, true,
                         std::move(toggle));
    // Posted again right away, with the row already following the changed list. A failed write
    // posts it once more after the undo, with the reason as its notice.
    show_add_to_list_panel(s, target);
}

// Shows a write's outcome where it was started, going by the panel number given to
// start_discover_write. 1 is the lists, 4 adding to a list and a listing's editors, 5 a report, 7
// the groups, 8 the blacklist, 9 a new blacklist entry and 11 the removal of a listing. Other
// numbers, such as SetGroup's 0, show nothing here. `message` is empty after a success, and
// posting it then clears the words of an earlier failure.
void follow_up(DiscoverServiceState& s, const discover_result::WriteDone& w,
               const std::string& message) {
    const bool failed = w.error.has_value();
    switch (w.panel) {
    case 1:
        post_lists_panel(s, message, false);
        break;
    case 4:
        if (failed) {
            // Panel 4 is shared by list toggles and editor changes. Only a toggle names a listing
            // to show the list panel for, while the owners' message is posted for both.
            if (w.toggle)
                show_add_to_list_panel(s, w.toggle->listing_id, message);
            s.window.post(
                [message](DiscoverWindow& w) mutable { w.owners_message(std::move(message)); });
        } else {
            s.window.post([](DiscoverWindow& w) { w.owners_message({}); });
            // After a success the open editor's owners are read again, which is why adding or
            // removing one needs no full refetch. The answer comes as EditorsLoaded and not as a
            // WriteDone, so it doesn't lead back here.
            if (s.editor_open && s.editor_listing)
                if (auto auth = discover_auth(s))
                    start_discover_write(s, op::ListingEditors{std::move(*auth), *s.editor_listing},
                                         4, false);
        }
        break;
    case 5:
        s.window.post([message](DiscoverWindow& w) mutable {
            w.panel_busy(false);
            w.report_result(std::move(message));
        });
        break;
    case 7:
        // The groups are read again only after a success. A good answer arrives as GroupsLoaded,
        // and a failed one returns here with an error and asks no more, so the reading can't go
        // round in circles.
        if (!failed) {
            s.window.post([](DiscoverWindow& w) { w.clear_group_input(); });
            start_discover_write(s, op::Groups{}, 7, false);
        }
        s.window.post([message](DiscoverWindow& w) mutable {
            w.panel_busy(false);
            w.panel_message(std::move(message));
        });
        break;
    case 8:
        // Works as for the groups: a success reads the blacklist again, and a failure of that
        // reading ends here with its message.
        if (!failed)
            if (auto auth = discover_auth(s))
                start_discover_write(s, op::Blacklist{std::move(*auth)}, 8, false);
        s.window.post([message](DiscoverWindow& w) mutable {
            w.panel_busy(false);
            w.panel_message(std::move(message));
            w.blacklist_added(false);
        });
        break;
    case 9:
        s.window.post([message, failed](DiscoverWindow& w) mutable {
            w.panel_busy(false);
            w.panel_message(std::move(message));
            // The window is told whether the entry was made, so a failed write leaves this false
            // with the reason beside it.
            w.blacklist_added(!failed);
        });
        break;
    case 11:
        s.window.post([message](DiscoverWindow& w) mutable {
            w.panel_busy(false);
            w.panel_message(std::move(message));
        });
        break;
    default:
        break;
    }
}

// Settles a finished write, and the order matters. The undo comes first, so that what is posted
// afterwards shows the lists as they were before a failed toggle. A refused sign-in then ends the
// matter early. Otherwise follow_up shows the outcome, and the fetch is started last.
bool write_done(DiscoverServiceState& s, discover_result::WriteDone& w) {
    if (w.error && w.toggle)
        undo_toggle(s, *w.toggle);
    // The early return skips the panel's message and the refetch, since the user has to sign in
    // first. The default PendingPanel carries nothing over from the refused write, and the busy
    // state is cleared here because follow_up isn't reached.
    if (w.error && w.error->is(DiscoverApiError::Kind::SignInRefused)) {
        sign_out(s);
        s.window.post([](DiscoverWindow& w) { w.panel_busy(false); });
        open_panel_or_sign_in(s, {});
        return true;
    }
    std::string message;
    if (w.error) {
        // Only a Refused error that has text shows that text as it stands. Other errors, and a
        // refusal without words, use the general display text, so the message isn't left blank by
        // an empty `text`.
        message = w.error->is(DiscoverApiError::Kind::Refused) && !w.error->text.empty()
                      ? w.error->text
                      : w.error->display();
        panels_log()->info("a Discover write didn't go through: {} panel={}", message, w.panel);
    }
    follow_up(s, w, message);
    // An administrator's write the directory forbids keeps its words in the
    // panel and asks for the rights again (a fetch reads them), so that
    // admin mode follows what the directory now allows.
    const bool admin_write =
        w.panel == 0 || w.panel == 7 || w.panel == 8 || w.panel == 9 || w.panel == 11;
    const bool forbidden = w.error && w.error->is(DiscoverApiError::Kind::Refused) &&
                           w.error->status == 403 && admin_write;
    // The lists that follow_up has just posted are those from before this write, as the new ones
    // come only with the fetch below. The flag records that the panel is behind.
    if (!w.error && w.refetch && w.panel == 1)
        s.lists_panel_stale = true;
    if ((!w.error && w.refetch) || forbidden)
        discover_start_fetch(s, true);
    return true;
}

// The index of the first exact match, or -1 when there is none: "B" in {"A", "B"} gives 1.
std::int32_t position(const std::vector<std::string>& list, const std::string& value) {
    const auto it = std::find(list.begin(), list.end(), value);
    return it == list.end() ? -1 : count_of(static_cast<std::size_t>(it - list.begin()));
}

// The editor's listing, while the editor is open for one.
const db::DiscoverListing* edited_listing(const DiscoverServiceState& s) {
    // Null has three causes: the editor is closed, it is open for a new listing that has no id
    // yet, or the listing is no longer found. Callers have to test for it.
    return s.editor_open && s.editor_listing ? find_listing(s, *s.editor_listing) : nullptr;
}

// Keeps the groups in the state and posts them twice over, as rows for the panel and as names for
// the editor's choice. Rows, names and s.groups share one order, so an index into the names is
// also an index into the groups.
void groups_loaded(DiscoverServiceState& s, std::vector<discover::DiscoverApiGroup> groups) {
    s.groups = std::move(groups);
    std::vector<ui::DiscoverItemView> rows;
    std::vector<std::string> names;
    for (const auto& g : s.groups) {
        ui::DiscoverItemView row;
        row.id = std::to_string(g.id);
        row.number_id = g.id;
        row.title = g.name;
        row.count = count_of(g.server_count);
        rows.push_back(std::move(row));
        names.push_back(g.name);
    }
    s.window.post([rows = std::move(rows), names = std::move(names)](DiscoverWindow& w) mutable {
        w.groups(std::move(rows), std::move(names));
        w.panel_busy(false);
    });
    if (const auto* l = edited_listing(s)) {
        // The names are collected a second time because the first vector has been moved into the
        // function posted above.
        std::vector<std::string> names_now;
        for (const auto& g : s.groups)
            names_now.push_back(g.name);
        const auto chosen = position(names_now, l->group_name);
        // Posted after the names, so that the index refers to the list the window was just given.
        // A listing whose group isn't among them posts -1.
        s.window.post([chosen](DiscoverWindow& w) { w.editor_group(chosen); });
    }
}

// The entries aren't kept in the state as the groups are. Their strings are moved into the rows,
// and the id in each row is what UnblacklistEntry later sends back.
void blacklist_loaded(DiscoverServiceState& s,
                      std::vector<discover::DiscoverApiBlacklistEntry> entries) {
    std::vector<ui::DiscoverItemView> rows;
    for (auto& e : entries) {
        ui::DiscoverItemView row;
        row.id = std::to_string(e.id);
        row.number_id = e.id;
        row.info = std::move(e.reason);
        row.kind = std::move(e.entity_type);
        row.title = std::move(e.entity_value);
        rows.push_back(std::move(row));
    }
    s.window.post([rows = std::move(rows)](DiscoverWindow& w) mutable {
        w.blacklist(std::move(rows));
        w.panel_busy(false);
    });
}

void languages_loaded(DiscoverServiceState& s, std::vector<std::string> names) {
    s.languages = std::move(names);
    // The editor shows the listing's language chosen, else English.
    std::int32_t index = -1;
    if (const auto* l = edited_listing(s))
        index = position(s.languages, l->language);
    // When English is missing too, position gives -1 and max makes it 0, the first language. An
    // empty list also ends with index 0.
    if (index < 0)
        index = std::max(position(s.languages, "English"), 0);
    // The names are copied here, because s.languages has to keep them for later.
    s.window.post([names = s.languages, index](DiscoverWindow& w) mutable {
        w.editor_languages(std::move(names), index);
    });
}

// Answers the moved question with the user's own address. The address turned down is noted in
// s.kept_addresses, in the saved server and, through the task, in the database. The panel closes
// in each case but one: while use_new_address is saving, nothing happens, as its answer still
// needs the offer.
void keep_mine(DiscoverServiceState& s) {
    if (s.moved_offer && s.moved_offer->saving)
        return;
    auto offer = std::move(s.moved_offer);
    // Moving from an optional leaves it holding a moved-from value, so it takes the reset to make
    // the offer gone.
    s.moved_offer.reset();
    if (offer && s.context && !s.fixtures) {
        // What is kept is the new address that was declined, not the saved one, and without the
        // query port: host "h" with game port 27015 gives "h:27015".
        auto kept = offer->new_address + ":" + std::to_string(offer->game_port);
        s.kept_addresses[offer->server_id] = kept;
        for (auto& server : s.saved_servers)
            if (server.id == offer->server_id)
                server.kept_address = kept;
        // The task takes the string by move, so this has to stay the last use of `kept`.
        start_discover_task(
            s, "discover_keep_mine_task",
            keep_mine_task(s.context->db, s.list_sender, offer->server_id, std::move(kept)));
    }
    s.window.post([](DiscoverWindow& w) { w.close_moved(); });
}

// Answers the moved question with the new address, and ends in one of three ways. An address that
// doesn't fit leaves the panel up with a message. A usable one starts the save, and
// moved_address_saved finishes the work when the answer comes. With no offer or nothing to save
// to, the panel just closes.
void use_new_address(DiscoverServiceState& s, db::AddressChanges policy) {
    // Enter while the first answer is being saved.
    if (s.moved_offer && s.moved_offer->saving)
        return;
    if (s.moved_offer && !moved_address_fits(*s.moved_offer)) {
        panels_log()->warn("a moved listing's address can't be saved: server={}",
                           s.moved_offer->server_id);
        s.window.post([](DiscoverWindow& w) {
            w.panel_message("Its new address can't be used here. Keep yours, or edit the "
                            "server in Servers.");
        });
        return;
    }
    if (s.moved_offer && s.context && !s.fixtures && s.own_sender) {
        // The panel stays, busy, until the address is saved; a failure
        // leaves the question to answer again.
        s.moved_offer->saving = true;
        // The policy is noted in the offer because MovedAddressSaved brings back only the server
        // and an error. moved_address_saved reads the policy from here.
        s.moved_offer->policy = policy;
        s.window.post([](DiscoverWindow& w) {
            w.panel_message({});
            w.panel_busy(true);
        });
        // The task gets its own copy of the offer, since close_panels may drop the one in the
        // state while the save is still running.
        start_discover_task(s, "discover_use_new_address_task",
                            use_new_address_task(s.context->db, s.list_sender, *s.moved_offer,
                                                 policy, *s.own_sender));
        return;
    }
    s.moved_offer.reset();
    s.window.post([](DiscoverWindow& w) { w.close_moved(); });
}

// Takes the answer to use_new_address. It counts only while the offer is still there, is being
// saved and is for the same server. After close_panels has dropped the offer, a late answer
// changes nothing here, and the saved servers learn of the move through the ServerChanged that the
// task sends to the list service.
void moved_address_saved(DiscoverServiceState& s, discover_result::MovedAddressSaved r) {
    const bool asked =
        s.moved_offer && s.moved_offer->saving && s.moved_offer->server_id == r.server_id;
    if (r.error) {
        if (!asked)
            return;
        // Both answers to the question return early while this is set, so it has to be cleared
        // before the user can try again.
        s.moved_offer->saving = false;
        s.window.post(
            [words = "The new address couldn't be saved: " + *r.error](DiscoverWindow& w) mutable {
                w.panel_busy(false);
                w.panel_message(std::move(words));
            });
        return;
    }
    if (!asked)
        return;
    // Until the list service sends the saved servers again, they are as
    // stored: asked no more.
    for (auto& server : s.saved_servers)
        if (server.id == r.server_id) {
            server.address = s.moved_offer->new_address;
            server.game_port = s.moved_offer->game_port;
            server.query_port = s.moved_offer->query_port;
            server.address_changes = s.moved_offer->policy;
            // An address declined earlier for this server is forgotten in both places where
            // keep_mine noted it.
            server.kept_address.reset();
            s.kept_addresses.erase(server.id);
        }
    // Comes after the loop, which still reads the address, ports and policy from the offer.
    s.moved_offer.reset();
    s.window.post([](DiscoverWindow& w) {
        w.panel_busy(false);
        w.close_moved();
    });
}

void close_panels(DiscoverServiceState& s) {
    // Only the sign-in's wait stops: a write already sent finishes, and
    // its answer has no panel to show in.
    if (s.sign_in_task) {
        s.sign_in_task->cancel();
        s.sign_in_task.reset();
    }
    // With the waiting panel and the offer gone, a panel asked for before the close isn't
    // remembered any more, and moved_address_saved ignores the answer of a save still under way.
    s.pending_panel.reset();
    s.moved_offer.reset();
    s.editor_open = false;
    // A close moves the count on just as an opening does, so a number remembered from before no
    // longer matches.
    ++s.panel_opening;
    s.kept_form.reset();
    s.window.post([](DiscoverWindow& w) {
        w.panel_busy(false);
        w.close_panel();
    });
}

} // namespace

// Called just before the write is started. The busy state is taken off again when the answer
// arrives, in follow_up or, for the lists, in post_lists_panel.
void mark_panel_busy(DiscoverServiceState& s) {
    // Without a client nothing is sent, so nothing is under way.
    if (!s.client || s.fixtures)
        return;
    s.window.post([](DiscoverWindow& w) { w.panel_busy(true); });
}

// Starts the request as a task and returns at once. The answer comes back through own_sender and
// ends up in handle_panel_result. `panel` picks where the outcome is shown, `refetch` asks for a
// new fetch after a success, and `toggle` is the local change to undo after a failure. Without a
// client or a sender, or with fixtures, it does nothing and reports nothing, so callers can't tell
// from here whether a request went out.
void start_discover_write(DiscoverServiceState& s, discover::DiscoverRequest request,
                          std::uint32_t panel, bool refetch, std::optional<ListToggle> toggle) {
    if (!s.client || !s.own_sender || s.fixtures)
        return;
    start_discover_task(
        s, "discover_write_task",
        write_task(s.client, std::move(request), panel, refetch, std::move(toggle), *s.own_sender));
}

// Opens the panel if there is a sign-in. Otherwise it remembers the panel and shows the sign-in
// instead. There is one place for a waiting panel, so a later request replaces an earlier one.
void open_panel_or_sign_in(DiscoverServiceState& s, PendingPanel panel) {
    if (s.sign_in_token) {
        open_panel(s, std::move(panel));
        return;
    }
    // Worked out before `panel` is moved into the state below. The kinds not named here, new and
    // edited listings and Nothing, share the Listing value.
    const auto what = panel.kind == PendingPanel::Kind::Lists ? ui::DiscoverSignInFor::Lists
                      : panel.kind == PendingPanel::Kind::AddToList
                          ? ui::DiscoverSignInFor::AddToList
                      : panel.kind == PendingPanel::Kind::Report ? ui::DiscoverSignInFor::Report
                                                                 : ui::DiscoverSignInFor::Listing;
    s.pending_panel = std::move(panel);
    s.window.post([what](DiscoverWindow& w) {
        w.sign_in_for(what);
        w.sign_in(ui::DiscoverSignIn::Needed);
    });
}

// Opens a panel without asking for a sign-in itself, which is why most requests go through
// open_panel_or_sign_in. A kind that names a listing looks it up only now, because the listings
// may have changed while the panel was waiting.
void open_panel(DiscoverServiceState& s, PendingPanel panel) {
    // Whatever opens now takes the editor's place (the editor counts its
    // own opening).
    s.editor_open = false;
    ++s.panel_opening;
    switch (panel.kind) {
    case PendingPanel::Kind::Nothing:
        break;
    case PendingPanel::Kind::Lists:
        show_lists_panel(s);
        break;
    case PendingPanel::Kind::AddToList:
        show_add_to_list_panel(s, panel.listing_id);
        break;
    case PendingPanel::Kind::Report: {
        // SendReport reads its listing from here and carries no id of its own.
        s.panel_target = panel.listing_id;
        const auto* l = find_listing(s, panel.listing_id);
        // The name is copied into the function, so that the window never holds the pointer into
        // the state. A listing that is gone gives an empty name.
        s.window.post([name = l ? l->name : std::string()](DiscoverWindow& w) mutable {
            w.report_panel(std::move(name));
        });
        break;
    }
    case PendingPanel::Kind::NewListing:
        open_listing_editor(s, nullptr, std::move(panel.address));
        break;
    case PendingPanel::Kind::EditListing:
        // If the listing is no longer there, no editor opens.
        if (const auto* l = find_listing(s, panel.listing_id))
            open_listing_editor(s, l, std::nullopt);
        break;
    }
}

// open_panel leads back here, but the two can't call each other without end: open_panel_or_sign_in
// calls open_panel only when the token is there, and then this goes straight on to post the lists.
void show_lists_panel(DiscoverServiceState& s) {
    if (!s.sign_in_token) {
        open_panel_or_sign_in(s, {PendingPanel::Kind::Lists, 0, std::nullopt});
        return;
    }
    post_lists_panel(s, {}, true);
}

// Sorts the lists into followed and own. A list that is both the user's and subscribed shows only
// under own, and one that is neither is left out. `open` is true when the user asks for the panel
// and false when follow_up only brings it up to date. The busy state ends here too, which is how
// writes for panel 1 finish.
void post_lists_panel(DiscoverServiceState& s, std::string message, bool open) {
    std::vector<ui::DiscoverItemView> followed, own;
    for (const auto& l : s.lists)
        if (l.subscribed && !l.mine)
            followed.push_back(discover_list_row(l));
    for (const auto& l : s.lists)
        if (l.mine)
            own.push_back(discover_list_row(l));
    s.window.post([followed = std::move(followed), own = std::move(own),
                   message = std::move(message), open](DiscoverWindow& w) mutable {
        w.lists(std::move(followed), std::move(own), std::move(message), open);
        w.panel_busy(false);
    });
}

// Shows the user's own lists, each marked with whether it holds the listing. It also sets
// panel_target, which toggle_in_list works on, so showing the panel again after a failed toggle
// aims it at that toggle's listing once more.
void show_add_to_list_panel(DiscoverServiceState& s, std::int64_t listing_id, std::string notice) {
    s.panel_target = listing_id;
    const auto* l = find_listing(s, listing_id);
    std::vector<ui::DiscoverItemView> rows;
    for (const auto& list : s.lists) {
        if (!list.mine)
            continue;
        ui::DiscoverItemView row;
        row.id = list.id;
        row.title = list.name;
        row.count = count_of(list.items.size());
        row.has_server =
            std::find(list.items.begin(), list.items.end(), listing_id) != list.items.end();
        rows.push_back(std::move(row));
    }
    s.window.post([name = l ? l->name : std::string(), rows = std::move(rows),
                   notice = std::move(notice)](DiscoverWindow& w) mutable {
        w.add_to_list(std::move(name), std::move(rows), std::move(notice));
    });
}

// Rows for the user's own listings, in the order the state holds them. The id is given both as
// text and as a number.
std::vector<ui::DiscoverItemView> my_listing_items(const DiscoverServiceState& s) {
    std::vector<ui::DiscoverItemView> rows;
    for (const auto& l : s.listings) {
        if (!l.mine)
            continue;
        ui::DiscoverItemView row;
        row.id = std::to_string(l.id);
        row.number_id = l.id;
        row.title = l.name;
        rows.push_back(std::move(row));
    }
    return rows;
}

namespace dc = discover_cmd;

bool apply_panel_action(DiscoverServiceState& s, dc::ClosePanels) {
    close_panels(s);
    return false;
}
bool apply_panel_action(DiscoverServiceState& s, dc::StartSignIn) {
    start_sign_in(s);
    return false;
}
bool apply_panel_action(DiscoverServiceState& s, dc::SignOut) {
    sign_out_discover(s);
    return true;
}
bool apply_panel_action(DiscoverServiceState& s, dc::FollowList a) {
    auto text = trimmed(a.id_or_alias);
    auto auth = discover_auth(s);
    // Blank text or a missing sign-in ends here, before the panel is marked busy, and what was
    // typed stays in the field.
    if (text.empty() || !auth)
        return false;
    mark_panel_busy(s);
    start_discover_write(s, op::SubscribeList{std::move(*auth), std::move(text)}, 1, true);
    // The field is emptied on sending, without waiting for the answer.
    s.window.post([](DiscoverWindow& w) { w.clear_follow_input(); });
    return false;
}
bool apply_panel_action(DiscoverServiceState& s, dc::UnfollowList a) {
    if (auto auth = discover_auth(s))
        start_discover_write(s, op::UnsubscribeList{std::move(*auth), std::move(a.list_id)}, 1,
                             true);
    return false;
}
bool apply_panel_action(DiscoverServiceState& s, dc::NewList a) {
    auto text = trimmed(a.name);
    auto auth = discover_auth(s);
    if (text.empty() || !auth)
        return false;
    mark_panel_busy(s);
    // With refetch set, a success starts a fetch, and the new list reaches s.lists from there, as
    // nothing is added locally here.
    start_discover_write(s, op::CreateList{std::move(*auth), std::move(text)}, 1, true);
    s.window.post([](DiscoverWindow& w) { w.clear_new_list_input(); });
    return false;
}
bool apply_panel_action(DiscoverServiceState& s, dc::RemoveList a) {
    if (auto auth = discover_auth(s))
        start_discover_write(s, op::DeleteList{std::move(*auth), std::move(a.list_id)}, 1, true);
    return false;
}
bool apply_panel_action(DiscoverServiceState& s, dc::CopyText a) {
    s.window.post([text = std::move(a.text)](DiscoverWindow& w) mutable {
        w.copy_to_clipboard(std::move(text));
    });
    return false;
}
bool apply_panel_action(DiscoverServiceState& s, dc::ToggleInList a) {
    toggle_in_list(s, a.list_id);
    return true;
}
bool apply_panel_action(DiscoverServiceState& s, dc::EditListing a) {
    // Only the id is passed on. The listing is looked up when the editor opens, which may be after
    // a sign-in.
    open_panel_or_sign_in(s, {PendingPanel::Kind::EditListing, a.listing_id, std::nullopt});
    return false;
}
bool apply_panel_action(DiscoverServiceState& s, dc::NewListing) {
    open_panel_or_sign_in(s, {PendingPanel::Kind::NewListing, 0, std::nullopt});
    return false;
}
bool apply_panel_action(DiscoverServiceState& s, dc::LookUpAddress a) {
    look_up_address(s, a.address, a.again);
    return false;
}
bool apply_panel_action(DiscoverServiceState& s, dc::SubmitListing a) {
    if (a.form)
        submit_listing(s, *a.form);
    return false;
}
bool apply_panel_action(DiscoverServiceState& s, dc::AddListingEditor a) {
    // The text is checked before anything else, so a mistyped ID is reported even when there is no
    // sign-in.
    const auto steam_id = steam_id_of(a.steam_id_or_link);
    if (!steam_id) {
        s.window.post([](DiscoverWindow& w) {
            w.owner_input_error("That isn't a Steam ID or profile link.");
        });
        return false;
    }
    auto auth = discover_auth(s);
    // A new listing has no owners to add to yet.
    if (!s.editor_open || !s.editor_listing)
        return false;
    if (!auth) {
        s.window.post([](DiscoverWindow& w) {
            w.owners_message("Sign in to Discover again to change who can edit it.");
        });
        return false;
    }
    // No refetch is asked for, as follow_up reads this listing's editors again after a success.
    start_discover_write(s, op::AddEditor{std::move(*auth), *s.editor_listing, *steam_id, {}}, 4,
                         false);
    s.window.post([](DiscoverWindow& w) { w.clear_owner_input(); });
    return false;
}
bool apply_panel_action(DiscoverServiceState& s, dc::RemoveListingEditor a) {
    // The row names its editor entry; the directory removes an editor by
    // the Steam ID.
    if (!s.editor_open || !s.editor_listing)
        return false;
    const auto editor = std::find_if(s.editors.begin(), s.editors.end(),
                                     [&](const auto& e) { return e.id == a.entry_id; });
    // Nothing is sent for a row that s.editors no longer holds, or for an entry whose Steam ID is
    // 0, since the request has to name a Steam ID.
    if (editor == s.editors.end() || editor->steam_id == 0)
        return false;
    auto auth = discover_auth(s);
    if (!auth) {
        s.window.post([](DiscoverWindow& w) {
            w.owners_message("Sign in to Discover again to change who can edit it.");
        });
        return false;
    }
    start_discover_write(s,
                         op::RemoveEditor{std::move(*auth), *s.editor_listing,
                                          static_cast<std::uint64_t>(editor->steam_id)},
                         4, false);
    return false;
}
bool apply_panel_action(DiscoverServiceState& s, dc::SendReport a) {
    auto auth = discover_auth(s);
    // The listing is the panel_target that open_panel set for the report.
    if (!s.panel_target || !auth)
        return false;
    // The directory's categories used here are fewer than free choice allows: a reason that is
    // neither Offensive nor Impersonation goes out as Other.
    const auto category =
        a.reason == ui::ReportReason::Offensive       ? discover::ReportCategory::AboutContent
        : a.reason == ui::ReportReason::Impersonation ? discover::ReportCategory::Impersonation
                                                      : discover::ReportCategory::Other;
    mark_panel_busy(s);
    start_discover_write(
        s, op::ReportListing{std::move(*auth), *s.panel_target, category, std::move(a.details)}, 5,
        false);
    return false;
}
bool apply_panel_action(DiscoverServiceState& s, dc::KeepMine) {
    keep_mine(s);
    return false;
}
bool apply_panel_action(DiscoverServiceState& s, dc::UseNewAddress a) {
    use_new_address(s, a.policy);
    return false;
}
bool apply_panel_action(DiscoverServiceState& s, dc::SetGroup a) {
    auto auth = discover_auth(s);
    if (!s.selected || !auth)
        return false;
    // Works on the selected listing and not on panel_target. Panel 0 has no case in follow_up, so
    // a failure is only logged, but write_done counts it as an administrator's write and fetches
    // again after a 403.
    start_discover_write(s, op::SetListingGroup{std::move(*auth), *s.selected, a.group_id}, 0,
                         true);
    return false;
}
bool apply_panel_action(DiscoverServiceState& s, dc::NewGroup a) {
    auto text = trimmed(a.name);
    auto auth = discover_auth(s);
    if (text.empty() || !auth)
        return false;
    // The field isn't emptied here as it is for a new list. follow_up does that after a success,
    // so a name that was refused stays to be corrected.
    mark_panel_busy(s);
    start_discover_write(s, op::CreateGroup{std::move(*auth), std::move(text)}, 7, false);
    return false;
}
bool apply_panel_action(DiscoverServiceState& s, dc::RemoveGroup a) {
    if (auto auth = discover_auth(s))
        start_discover_write(s, op::DeleteGroup{std::move(*auth), a.group_id}, 7, false);
    return false;
}
bool apply_panel_action(DiscoverServiceState& s, dc::UnblacklistEntry a) {
    if (auto auth = discover_auth(s))
        start_discover_write(s, op::RemoveBlacklistEntry{std::move(*auth), a.entry_id}, 8, false);
    return false;
}
bool apply_panel_action(DiscoverServiceState& s, dc::BlacklistTarget a) {
    auto auth = discover_auth(s);
    if (!s.admin_target || !auth)
        return false;
    mark_panel_busy(s);
    // Type and value are copied from admin_target, which stays set, so the entry can be sent again
    // after a failure.
    start_discover_write(s,
                         op::AddBlacklistEntry{std::move(*auth), s.admin_target->entity_type,
                                               s.admin_target->entity_value, std::move(a.reason)},
                         9, false);
    return false;
}
bool apply_panel_action(DiscoverServiceState& s, dc::RemoveListing) {
    auto auth = discover_auth(s);
    if (!s.panel_target || !auth)
        return false;
    mark_panel_busy(s);
    // Refetch is set because nothing is removed locally: the listing leaves s.listings only
    // through what the fetch brings.
    start_discover_write(s, op::DeleteListing{std::move(*auth), *s.panel_target}, 11, true);
    return false;
}

// Hands each task result to the function that deals with it and passes on that function's answer
// where it has one. The contents are moved out of `r`, so a result can be handled only once.
bool handle_panel_result(DiscoverServiceState& s, DiscoverTaskResult& r) {
    using namespace discover_result;
    if (auto* n = std::get_if<SignInNotStarted>(&r.value))
        return sign_in_not_started(s, n->attempt, n->error);
    if (auto* f = std::get_if<SignInFinished>(&r.value))
        return sign_in_finished(s, f->attempt, f->steam_id, std::move(f->token),
                                f->unreadable_steam_id);
    if (auto* w = std::get_if<WriteDone>(&r.value))
        return write_done(s, *w);
    if (auto* a = std::get_if<AddressLookedUp>(&r.value)) {
        address_looked_up(s, std::move(*a));
        return false;
    }
    if (auto* e = std::get_if<EditorsLoaded>(&r.value)) {
        editors_loaded(s, e->listing_id, std::move(e->editors));
        return false;
    }
    if (auto* g = std::get_if<GroupsLoaded>(&r.value)) {
        groups_loaded(s, std::move(g->groups));
        return false;
    }
    if (auto* l = std::get_if<LanguagesLoaded>(&r.value)) {
        languages_loaded(s, std::move(l->names));
        return false;
    }
    if (auto* b = std::get_if<BlacklistLoaded>(&r.value)) {
        blacklist_loaded(s, std::move(b->entries));
        return false;
    }
    if (auto* saved = std::get_if<ListingSaved>(&r.value))
        return listing_saved(s, std::move(saved->error));
    // This case and the next have no return of their own. A variant holds one alternative at a
    // time, so no later test can match, and both end at the false below.
    if (std::holds_alternative<ViewSaved>(r.value))
        view_saved(s);
    if (auto* m = std::get_if<MovedAddressSaved>(&r.value))
        moved_address_saved(s, std::move(*m));
    return false;
}

} // namespace tarnik::app
