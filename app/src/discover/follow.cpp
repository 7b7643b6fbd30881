// Saved servers and their listings: which listing is a saved server's, the
// links the Servers screen shows, following or offering a moved listing's
// address, carrying its wipe and reboot schedule, and the small tasks that
// load the cache and write the view, the policies and the sign-in.

#include "app/src/discover/address_move.hpp"
#include "app/src/discover/context.hpp"
#include "app/src/discover/local_time.hpp"
#include "app/src/discover/state.hpp"
#include "app/src/discover/task_result.hpp"
#include "db/src/servers_discover_link.hpp"
#include "discover/src/client.hpp"
#include "rt/src/log.hpp"

#include <algorithm>

namespace tarnik::app {

namespace asio = boost::asio;

namespace {

const std::shared_ptr<spdlog::logger>& follow_log() {
    static const auto log = tarnik::log::get("tarnik::discover");
    return log;
}

// Changes A to Z only, whatever the locale; other bytes, UTF-8 included, stay as they are.
// same_address folds by the same rule, and the two must agree, or a server could be found by key
// and still count as moved.
std::string lower_ascii(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// The parameters are copies, so the listings and saved servers may change while the write is
// waiting. The old address in from is used only for the log.
asio::awaitable<void> follow_listing_task(db::DatabaseService db,
                                          std::optional<rt::Sender<ListCommand>> list,
                                          std::int64_t server_id, std::string from,
                                          std::string address, std::uint16_t game_port,
                                          std::optional<std::uint16_t> query_port) {
    // Built before address is moved into the write on the next line; afterwards the text would be
    // gone.
    const std::string to = address + ":" + std::to_string(game_port);
    auto move = move_saved_server_address(db, server_id, std::move(address), game_port, query_port);
    auto moved = co_await std::move(move);
    // A failure changes nothing and shows nothing. The saved address still differs from the
    // listing's, so the next run of follow_moved_listings tries again.
    if (!moved) {
        follow_log()->warn("a saved server couldn't follow its listing's address: {} server={}",
                           moved.error().display(), server_id);
        co_return;
    }
    follow_log()->info(
        "a saved server follows its listing to a new address server={} from={} to={}", server_id,
        from, to);
    // Sent only after the write has succeeded, so the list never hears of a change that didn't
    // happen.
    if (list)
        list->send(cmd::FromDiscover{discover_msg::ServerChanged{server_id}});
}

// What a listing says about its schedule. An empty field means it says nothing on that point;
// reboot is already local time text, not a UTC minute.
struct Schedule {
    std::optional<std::int64_t> wipe;
    std::optional<std::string> reboot;
    std::optional<std::int64_t> interval;
};

asio::awaitable<void> carry_schedule_task(db::DatabaseService db,
                                          std::optional<rt::Sender<ListCommand>> list,
                                          std::int64_t server_id, Schedule schedule) {
    // The interval goes before the reboot time here, the other way round from the struct's fields.
    auto carry = db::carry_listing_schedule(db, server_id, schedule.wipe, schedule.interval,
                                            std::move(schedule.reboot));
    auto carried = co_await std::move(carry);
    if (!carried) {
        follow_log()->warn("the listing's wipe and reboot couldn't be carried: {} server={}",
                           carried.error().display(), server_id);
        co_return;
    }
    // The list is told only when the write reports true; a carry that reports false passes without
    // a message.
    if (*carried && list)
        list->send(cmd::FromDiscover{discover_msg::ServerChanged{server_id}});
}

// The list hears of the new policy once it is stored; a failed write is only logged.
asio::awaitable<void> save_address_changes_task(db::DatabaseService db,
                                                std::optional<rt::Sender<ListCommand>> list,
                                                std::int64_t server_id, db::AddressChanges policy) {
    auto set = db::set_address_changes(db, server_id, policy);
    auto saved = co_await std::move(set);
    if (!saved) {
        follow_log()->warn("Address changes couldn't be saved: {} server={}",
                           saved.error().display(), server_id);
        co_return;
    }
    if (list)
        list->send(cmd::FromDiscover{discover_msg::ServerChanged{server_id}});
}

// Answers with ViewSaved even when the write failed. view_saved needs that to clear view_saving;
// without it every later save would wait for good.
asio::awaitable<void> save_view_task(db::DatabaseService db, ViewSave save,
                                     rt::Sender<DiscoverCommand> reply) {
    auto write = db::save_discover_view(db, save.account, std::move(save.view));
    auto saved = co_await std::move(write);
    if (!saved)
        follow_log()->warn("the Discover screen's choices couldn't be saved: {}",
                           saved.error().display());
    discover_send_task_result(reply, discover_result::ViewSaved{});
}

// Reads one thing after another and sends a single Loaded at the end. A failed read doesn't stop
// the rest: that part keeps its default, so the screen can open with whatever could be read.
asio::awaitable<void> load_cache_task(db::DatabaseService db,
                                      std::optional<db::SteamAccount> account,
                                      rt::Sender<DiscoverCommand> reply) {
    DiscoverLoaded l;
    // 1 and 2. The state, with an installation id of its own.
    auto state_read = db::load_discover_state(db);
    if (auto state = co_await std::move(state_read))
        l.state = std::move(*state);
    // An id is made only when the loaded state has none, and it is written back at once so that
    // the next load finds it. If that write fails, the new id still serves this run.
    if (!l.state.install_id) {
        auto made = discover::new_install_id();
        if (made) {
            l.state.install_id = std::move(*made);
            auto save = db::save_discover_state(db, l.state);
            auto saved = co_await std::move(save);
            if (!saved)
                follow_log()->warn("Discover's state couldn't be saved: {}",
                                   saved.error().display());
        } else {
            follow_log()->warn("Discover's state couldn't be saved: {}", made.error());
        }
    }
    // 3. The sign-in token of whoever is signed in, else of the account.
    std::optional<std::uint64_t> owner = l.state.steam_id;
    // The Steam id in the saved state comes first; the account is asked only when the state has
    // none.
    if (!owner && account)
        owner = account->steam_id;
    // With neither of them known there is no token to look for, and l.token stays as it is.
    if (owner) {
        auto token = db::load_discover_sign_in(db, *owner);
        l.token = co_await std::move(token);
    }
    // 4 to 8. The cache, the lists, the view and the kept addresses.
    auto listings_read = db::load_discover_listings(db);
    if (auto listings = co_await std::move(listings_read))
        l.listings = std::move(*listings);
    auto addresses_read = db::load_discover_addresses(db);
    if (auto addresses = co_await std::move(addresses_read))
        l.addresses = std::move(*addresses);
    auto lists_read = db::load_discover_lists(db);
    if (auto lists = co_await std::move(lists_read))
        l.lists = std::move(*lists);
    // Stays empty without an account, and the view is then asked for with no account id, just as
    // save_view stores it.
    std::optional<std::int64_t> row;
    if (account)
        row = account->id;
    auto view_read = db::load_discover_view(db, row);
    if (auto view = co_await std::move(view_read))
        l.view = std::move(*view);
    // Only servers with a kept address are passed on, as pairs of server id and address.
    auto policies_read = db::load_address_policies(db);
    if (auto policies = co_await std::move(policies_read))
        for (auto& p : *policies)
            if (p.kept_address)
                l.kept.emplace_back(p.server_id, std::move(*p.kept_address));
    discover_send_task_result(reply, discover_result::Loaded{std::move(l)});
}

// Whole seconds, rounded down and held to what 32 bits can carry: 1,999 ms gives 1. A time in the
// future, as after the clock was set back, gives 0.
std::int32_t seconds_since(std::int64_t now, std::int64_t then) {
    const auto ms = now - then;
    if (ms < 0)
        return 0;
    // The limit is 2,147,483,647 seconds plus 999 ms, the largest span whose division by 1000
    // still fits the result.
    if (ms > 2'147'483'647'999)
        return 2'147'483'647;
    return static_cast<std::int32_t>(ms / 1000);
}

// An unknown port becomes an empty text, not a 0.
std::string port_text(std::optional<std::uint16_t> port) {
    return port ? std::to_string(*port) : std::string();
}

} // namespace

// Ignores the case of ASCII letters only, so "Play.Example" equals "play.example". Nothing is
// looked up: a host name and its IP address count as different.
bool same_address(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto fold = [](char c) {
            return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        };
        if (fold(a[i]) != fold(b[i]))
            return false;
    }
    return true;
}

// Leaves the query port out on purpose of the comparison: a listing that changed only that port
// doesn't count as moved, so it is neither followed nor offered.
bool listing_address_differs(const db::DiscoverListing& listing, std::string_view address,
                             std::uint16_t game_port) {
    return !same_address(listing.address, address) || listing.game_port != game_port;
}

asio::awaitable<db::DbResult<void>>
move_saved_server_address(db::DatabaseService db, std::int64_t server_id, std::string address,
                          std::uint16_t game_port, std::optional<std::uint16_t> query_port) {
    // Without a query port the one after the game port is taken, 2302 giving 2303. 65535 stays as
    // it is, because adding 1 would wrap to 0 in 16 bits.
    const std::uint16_t query =
        query_port ? *query_port
                   : (game_port == 65535 ? std::uint16_t{65535}
                                         : static_cast<std::uint16_t>(game_port + 1));
    // One write of the address alone: a schedule carried meanwhile stays.
    auto move = db::move_server_address(db, server_id, std::move(address), game_port, query);
    co_return co_await std::move(move);
}

// The line feed keeps host and port apart: "Host" with 2302 becomes "host", a line feed, then
// "2302". Maps searched with this key must be filled with it too, as set_old_addresses does.
std::string address_key(std::string_view address, std::uint16_t game_port) {
    return lower_ascii(address) + '\n' + std::to_string(game_port);
}

// The pointer leads into s.listings and is good only until that vector changes, so it mustn't be
// kept or handed to a task. An unknown id gives null.
const db::DiscoverListing* find_listing(const DiscoverServiceState& s, std::int64_t id) {
    const auto at = s.listing_at.find(id);
    // listing_at holds positions, so it has to be rebuilt whenever s.listings is replaced or
    // reordered.
    return at == s.listing_at.end() ? nullptr : &s.listings[at->second];
}

// A listing's present address wins over an old one. If listing A has left an address and B now
// uses it, a server saved there belongs to B.
const db::DiscoverListing* listing_for_saved_server(const DiscoverServiceState& s,
                                                    const DiscoverSavedServer& server) {
    const auto key = address_key(server.address, server.game_port);
    if (const auto at = s.listing_by_address.find(key); at != s.listing_by_address.end())
        return &s.listings[at->second];
    // This map gives a listing id, not a position, hence the second lookup. It returns null if
    // that listing is no longer in the cache.
    if (const auto old = s.listing_by_old_address.find(key); old != s.listing_by_old_address.end())
        return find_listing(s, old->second);
    return nullptr;
}

// Asks the forward lookup for each saved server, so both directions agree on old addresses and
// letter case. If several servers share the listing, the first in saved order is returned.
const DiscoverSavedServer* saved_server_for_listing(const DiscoverServiceState& s,
                                                    const db::DiscoverListing& listing) {
    for (const auto& server : s.saved_servers) {
        const auto* l = listing_for_saved_server(s, server);
        if (l && l->id == listing.id)
            return &server;
    }
    return nullptr;
}

// One of four grounds is enough: admin mode that is both on and allowed, the listing's own mine
// flag, having added it, or being among its owners. The first two hold even when no Steam id is
// known; the others compare with it.
bool can_edit_listing(const DiscoverServiceState& s, const db::DiscoverListing& l) {
    if (s.admin_mode && s.admin_allowed)
        return true;
    if (l.mine)
        return true;
    if (!s.state.steam_id)
        return false;
    const auto me = *s.state.steam_id;
    return (l.added_by && *l.added_by == me) ||
           std::any_of(l.owners.begin(), l.owners.end(),
                       [&](const auto& o) { return o.steam_id == me; });
}

// Sends the full set each time; a server without a listing is simply missing from it.
void send_discover_links(DiscoverServiceState& s) {
    std::vector<ListingFact> facts;
    for (const auto& server : s.saved_servers)
        if (const auto* l = listing_for_saved_server(s, server))
            facts.push_back({server.id, l->website, l->discord, can_edit_listing(s, *l)});
    send_to_list(s, discover_msg::ListingFacts{std::move(facts)});
}

// Starts one task for each server set to Follow whose listing now has another address. Once the
// move is stored and s.saved_servers holds the new address, the two match and the next run skips
// that server.
void follow_moved_listings(DiscoverServiceState& s) {
    if (!s.context || s.fixtures)
        return;
    for (const auto& server : s.saved_servers) {
        if (server.address_changes != db::AddressChanges::Follow)
            continue;
        const auto* l = listing_for_saved_server(s, server);
        if (!l || !listing_address_differs(*l, server.address, server.game_port))
            continue;
        start_discover_task(
            s, "discover_follow_listing_task",
            follow_listing_task(s.context->db, s.list_sender, server.id,
                                server.address + ":" + std::to_string(server.game_port), l->address,
                                l->game_port, l->query_port));
    }
}

// Asks the user about one server. It does nothing when there is no listing, when the policy isn't
// Ask, when the address is unchanged, or while the answer to an earlier question is being saved.
void offer_moved_listing(DiscoverServiceState& s, const DiscoverSavedServer& server) {
    const auto* l = listing_for_saved_server(s, server);
    // The question being answered stays until the store has the answer.
    if (!l || (s.moved_offer && s.moved_offer->saving))
        return;
    const auto moved_to = l->address + ":" + std::to_string(l->game_port);
    // The kept address is compared as exact "host:port" text. The same address isn't offered
    // again, but a later move to another one is.
    if (server.address_changes != db::AddressChanges::Ask ||
        !listing_address_differs(*l, server.address, server.game_port) ||
        (server.kept_address && *server.kept_address == moved_to))
        return;
    MovedOffer offer{l->address, server.id, l->game_port, l->query_port};
    DiscoverMovedPanel panel;
    // Must be worked out before s.moved_offer is overwritten just below: it is true only when the
    // question now showing is the same in server, address and both ports.
    panel.asked_again = s.moved_offer && s.moved_offer->server_id == offer.server_id &&
                        s.moved_offer->new_address == offer.new_address &&
                        s.moved_offer->game_port == offer.game_port &&
                        s.moved_offer->query_port == offer.query_port;
    s.moved_offer = std::move(offer);
    panel.server_name = server.name;
    panel.old_address = server.address + ":" + std::to_string(server.game_port);
    panel.old_query_port = port_text(server.query_port);
    panel.new_address = moved_to;
    panel.new_query_port = port_text(l->query_port);
    // Set only if the listing has been probed and has answered; otherwise the panel gets no age.
    if (const auto p = s.probes.find(l->id); p != s.probes.end() && p->second.answered_at)
        panel.last_answer_age = seconds_since(discover_now(s), *p->second.answered_at);
    s.window.post([panel = std::move(panel)](DiscoverWindow& w) mutable {
        // Words or a busy state another panel left are not this question's.
        w.panel_message({});
        w.panel_busy(false);
        w.moved(std::move(panel));
        w.open_panel(ui::DiscoverPanel::MovedServer);
    });
}

// Copies what each listing says about wipe and reboot to its saved server, one task per server.
void carry_listing_schedules(DiscoverServiceState& s) {
    if (!s.context || s.fixtures)
        return;
    // Taken once for the whole run, so all reboot times are converted with the same offset.
    const auto offset = local_utc_offset(discover_now(s)).minutes;
    for (const auto& server : s.saved_servers) {
        const auto* l = listing_for_saved_server(s, server);
        if (!l)
            continue;
        Schedule schedule;
        schedule.wipe = l->wipe_at;
        if (l->reboot_utc_min)
            schedule.reboot = format_minute_of_day(*l->reboot_utc_min, offset);
        // An interval of zero or less isn't carried, as if the listing had given none.
        if (l->reboot_every_min && *l->reboot_every_min > 0)
            schedule.interval = l->reboot_every_min;
        // A listing with no schedule at all starts no task, so it can't touch what the user set
        // for the server.
        if (!schedule.wipe && !schedule.reboot && !schedule.interval)
            continue;
        start_discover_task(
            s, "discover_carry_schedule_task",
            carry_schedule_task(s.context->db, s.list_sender, server.id, std::move(schedule)));
    }
}

// One target for each listing, in the same order. A missing query port is filled in by the rule of
// move_saved_server_address: the game port plus 1, with 65535 left as it is.
std::vector<ProbeTarget> probe_targets_of(const std::vector<db::DiscoverListing>& listings) {
    std::vector<ProbeTarget> targets;
    targets.reserve(listings.size());
    for (const auto& l : listings) {
        const std::uint16_t port =
            l.query_port ? *l.query_port
                         : (l.game_port == 65535 ? std::uint16_t{65535}
                                                 : static_cast<std::uint16_t>(l.game_port + 1));
        targets.push_back({l.address, l.id, port});
    }
    return targets;
}

void send_probe_targets(DiscoverServiceState& s) {
    if (!s.probe_targets)
        return;
    // Sends a const snapshot behind a shared pointer, so the receiver can go on reading it while
    // s.listings changes.
    s.probe_targets->send(
        std::make_shared<const std::vector<ProbeTarget>>(probe_targets_of(s.listings)));
}

// Rebuilds both maps from the rows, so an address missing from rows is forgotten.
void set_old_addresses(DiscoverServiceState& s, const std::vector<db::DiscoverAddress>& rows) {
    s.old_addresses.clear();
    s.listing_by_old_address.clear();
    for (const auto& r : rows) {
        s.old_addresses[r.listing_id].push_back({r.address, r.game_port, r.query_port});
        // emplace leaves an existing key alone: if two listings once had the same address, the
        // first row decides which one it leads to.
        s.listing_by_old_address.emplace(address_key(r.address, r.game_port), r.listing_id);
    }
}

// The token is dropped from memory at once. The Steam id stays in s.state, since it names whose
// stored sign-in write_sign_in has to deal with.
void sign_out(DiscoverServiceState& s) {
    s.sign_in_token.reset();
    if (s.context && s.state.steam_id && !s.fixtures)
        write_sign_in(s, SignInWrite{s.context->db, std::nullopt, *s.state.steam_id, std::nullopt});
}

// Needs the service's own sender because the result comes back as a command, not as a return
// value.
void start_cache_load(DiscoverServiceState& s) {
    if (!s.context || !s.own_sender)
        return;
    start_discover_task(s, "discover_cache_load_task",
                        load_cache_task(s.context->db, s.account, *s.own_sender));
}

// Runs one save at a time and holds at most one more. If the view changes to B and then C while A
// is being written, C replaces B, and view_saved writes C next. An older view therefore can't land
// on top of a newer one.
void save_view(DiscoverServiceState& s) {
    if (!s.context || !s.own_sender || s.fixtures)
        return;
    ViewSave save;
    if (s.account)
        save.account = s.account->id;
    // Copied now, so the task writes the view as it was at this call.
    save.view = s.view;
    if (s.view_saving) {
        // Replaces a save that hasn't started: only the newest counts.
        s.view_to_save = std::move(save);
        return;
    }
    s.view_saving = true;
    start_discover_task(s, "discover_save_view_task",
                        save_view_task(s.context->db, std::move(save), *s.own_sender));
}

// Runs after each save, failed ones included, and starts the waiting one if there is any.
void view_saved(DiscoverServiceState& s) {
    s.view_saving = false;
    if (!s.view_to_save || !s.context || !s.own_sender)
        return;
    auto next = std::move(*s.view_to_save);
    // Moving the value out leaves the optional filled, so it has to be reset; otherwise each
    // finished save would start another without end.
    s.view_to_save.reset();
    s.view_saving = true;
    start_discover_task(s, "discover_save_view_task",
                        save_view_task(s.context->db, std::move(next), *s.own_sender));
}

// Only writes the policy; s.saved_servers isn't changed here, and the list is told through
// ServerChanged once the write is done.
void save_address_changes(DiscoverServiceState& s, std::int64_t server_id,
                          db::AddressChanges policy) {
    if (!s.context || s.fixtures)
        return;
    start_discover_task(s, "discover_save_address_changes_task",
                        save_address_changes_task(s.context->db, s.list_sender, server_id, policy));
}

} // namespace tarnik::app
