#pragma once
// The Discover service's state, owned by its one task, and the operations
// that work on it. Everything slow runs in spawned tasks that get copies
// and answer through the service's own channel.

#include "app/src/discover/command.hpp"
#include "app/src/discover/probe.hpp"
#include "app/src/discover/rows.hpp"
#include "app/src/discover/view.hpp"
#include "app/src/discover/window.hpp"
#include "app/src/list_inbox/command.hpp"
#include "db/src/discover_state.hpp"
#include "db/src/discover_store.hpp"
#include "discover/src/client.hpp"
#include "rt/src/cancel.hpp"
#include "rt/src/channel.hpp"
#include "rt/src/clock.hpp"
#include "rt/src/watch.hpp"

#include <boost/asio/any_io_executor.hpp>

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tarnik::app {

struct DiscoverTaskResult;
struct DiscoverLoaded;
namespace discover_result {
struct AddressLookedUp;
}

// What the service does outside itself; tests replace them.
struct DiscoverHooks {
    // Where the service's waits and instants come from.
    std::shared_ptr<rt::Clock> clock;
    // Builds the directory's client for this installation's id; empty: no
    // client, so the directory is never asked (a snapshot run, or --seed
    // without TARNIK_DISCOVER_API).
    std::function<discover::ApiResult<std::shared_ptr<const discover::DiscoverClient>>(
        const std::optional<std::string>& install_id)>
        make_client;
    // Opens Steam's sign-in page in the browser; blocking (it runs on the
    // blocking pool). The error text when it couldn't.
    std::function<std::optional<std::string>(const std::string& address)> open_page;
    // Opens a listing's website or Discord invite in the browser.
    std::function<void(const std::string& text)> open_link;
    std::chrono::milliseconds sign_in_poll{2000};
    std::chrono::milliseconds sign_in_limit{300000};
    // The probes: the ping, the pause between passes, and whether they are
    // played without a packet (--seed) or not run at all (a snapshot run).
    ProbePing ping;
    std::chrono::milliseconds probe_pause{60000};
    bool demo_probes = false;
    bool probes = true;
};

DiscoverHooks default_discover_hooks();

// The moved-server question on screen.
struct MovedOffer {
    std::string new_address;
    std::int64_t server_id = 0;
    std::uint16_t game_port = 0;
    std::optional<std::uint16_t> query_port;
    // Use the new address was chosen and the address is being saved: the
    // question stays, and takes no other answer, until the store says.
    bool saving = false;
    // What Address changes becomes once it is.
    db::AddressChanges policy = db::AddressChanges::Ask;
};

// The blacklist entry being prepared.
struct AdminTarget {
    std::string entity_type;
    std::string entity_value;
};

// A view save waiting for the one before it: the account's row id (none:
// the global row) and the view.
struct ViewSave {
    std::optional<std::int64_t> account;
    db::DiscoverView view;
};

// One write of the sign-in to the keyring: the token kept (and then who
// signed in saved to the store), or with no token forgotten.
struct SignInWrite {
    db::DatabaseService db;
    std::optional<std::string> token;
    std::uint64_t steam_id = 0;
    std::optional<std::string> user_name;
};

// An earlier address of a listing.
struct OldAddress {
    std::string address;
    std::uint16_t game_port = 0;
    std::optional<std::uint16_t> query_port;
};

struct DiscoverServiceState {
    // Made and moved out of line (dispatch.cpp): the state is large, and
    // each file that holds one would compile these again.
    DiscoverServiceState();
    ~DiscoverServiceState();
    DiscoverServiceState(DiscoverServiceState&&);
    DiscoverServiceState& operator=(DiscoverServiceState&&);

    db::DiscoverState state;
    db::DiscoverView view;
    std::string search;
    bool admin_mode = false;
    std::optional<std::int64_t> selected;
    std::optional<std::int64_t> last_failure_at;
    std::vector<discover::DiscoverApiGroup> groups;
    std::optional<MovedOffer> moved_offer;
    std::optional<AdminTarget> admin_target;
    std::optional<PendingPanel> pending_panel;
    std::optional<std::int64_t> panel_target;
    // The running browser sign-in, and which one it is (a report of an
    // aborted one is left unread).
    std::optional<rt::CancelToken> sign_in_task;
    std::uint64_t sign_in_attempt = 0;
    // The sign-in's keyring writes go to one task that makes them one at a
    // time in the order they were decided: a forget decided before a keep
    // can never delete the newer token. Made at the first write.
    std::optional<rt::Sender<SignInWrite>> sign_in_writes;
    std::vector<discover::DiscoverApiEditor> editors;
    std::vector<std::string> languages;
    std::string live_name;
    // The address text whose check the server answered: a new listing is
    // sent only with that address.
    std::string checked_address;
    std::vector<db::DiscoverListing> listings;
    // What the view reads of each listing's texts, and what its row shows
    // of it, in `listings` order; the filter menus' choices.
    std::vector<ListingText> texts;
    std::vector<ListingWords> words;
    ListingChoices choices;
    // Where each listing is: by id, and (the first one) by lower-cased
    // address and game port; each earlier address's listing.
    std::unordered_map<std::int64_t, std::size_t> listing_at;
    std::unordered_map<std::string, std::size_t> listing_by_address;
    std::unordered_map<std::string, std::int64_t> listing_by_old_address;
    std::vector<db::DiscoverList> lists;
    std::vector<DiscoverSavedServer> saved_servers;
    // The shown order of the last publish: indexes into `listings`.
    std::vector<std::size_t> shown;
    // Every listing in the last publish's sort order (set_listings empties it).
    DiscoverSortCache sort_cache;
    std::optional<db::SteamAccount> account;
    std::optional<std::string> sign_in_token;
    std::shared_ptr<DiscoverContext> context;
    DiscoverPosts window;
    std::optional<rt::Sender<DiscoverCommand>> own_sender;
    std::optional<rt::Sender<ListCommand>> list_sender;
    std::unordered_map<std::int64_t, std::vector<OldAddress>> old_addresses;
    std::unordered_map<std::int64_t, ListingProbe> probes;
    std::set<std::uint64_t> installed_ids;
    std::unordered_map<std::int64_t, std::string> kept_addresses;
    std::shared_ptr<const discover::DiscoverClient> client;
    // The running sync, and which one it is.
    std::optional<rt::CancelToken> fetch_task;
    std::uint64_t fetch_count = 0;
    std::int64_t next_fetch_at = 0;
    std::optional<rt::WatchSender<ProbeTargets>> probe_targets;
    ui::DiscoverFetchStatus fetch_status = ui::DiscoverFetchStatus::NotFetched;
    bool probing_started = false;
    bool admin_allowed = false;
    bool ready = false;

    // A lists write went through: the lists panel shows the lists again
    // once the fetch after it has read them (the write's answer holds none).
    bool lists_panel_stale = false;

    // The view choices go to the store one save at a time, the newest last.
    bool view_saving = false;
    std::optional<ViewSave> view_to_save;
    // The installed-mods feed of the current context; a new Start ends it.
    std::optional<rt::CancelToken> mods_feed;
    // The listing editor: the listing it is open for (none: a new one),
    // whether it is open, and a submit under way (a second is ignored).
    std::optional<std::int64_t> editor_listing;
    bool editor_open = false;
    // Counts the panels opened and closed: a save's answer acts on the
    // editor only while the editor it was sent from is still the one open.
    std::uint64_t panel_opening = 0;
    std::uint64_t submit_opening = 0;
    bool submitting = false;
    // The form of the submit under way, and of one the directory refused
    // for its sign-in: the editor opens with it again once the user has
    // signed in.
    std::optional<ListingForm> submitted_form;
    std::optional<ListingForm> kept_form;

    // The snapshot run's demo state is shown: nothing is fetched, saved or
    // sent to the list service.
    bool fixtures = false;
    // The instant the fixtures are shown at; the clock's otherwise.
    std::optional<std::int64_t> fixed_now;
    // Where the tasks run (the runtime's pool); none runs without one.
    boost::asio::any_io_executor executor;
    DiscoverHooks hooks;
    // How many tasks of each name were started (what the commands set off).
    std::map<std::string, std::uint64_t> started_tasks;
};

// What the start-up gives the service.
struct DiscoverServiceInit {
    DiscoverPosts window;
    rt::Sender<DiscoverCommand> sender;
    std::optional<rt::Sender<ListCommand>> list_sender;
    boost::asio::any_io_executor executor;
    DiscoverHooks hooks = default_discover_hooks();
};

DiscoverServiceState make_discover_state(DiscoverServiceInit init);

// ---- Commands (dispatch.cpp) ----

// Applies one command (the loop applies the probe batches itself); true
// when the screen is to be published at once.
bool handle_discover_command(DiscoverServiceState& s, DiscoverCommand command);
// Starts a sync unless there is no client or no context; a running one is
// aborted first.
void discover_start_fetch(DiscoverServiceState& s, bool force);
// Follows the context's mods snapshots into InstalledMods commands
// (service.cpp); a feed of an earlier context ends.
void start_installed_mods_feed(DiscoverServiceState& s);
// Merges a batch of probe records (the loop's, and the fallback's).
void apply_probe_results(DiscoverServiceState& s, ProbeBatch batch);
// The identity of a directory request: the signed-in Steam id, else the
// account's, with the token when there is one; none without either.
std::optional<discover::DiscoverAuth> discover_auth(const DiscoverServiceState& s);
// Spawns a task on the service's executor, counting it by name.
void start_discover_task(DiscoverServiceState& s, std::string name,
                         boost::asio::awaitable<void> task);
// Replaces the cached listings (and their search texts), dropping the
// probes of listings that have gone.
void set_listings(DiscoverServiceState& s, std::vector<db::DiscoverListing> listings);
void send_to_list(const DiscoverServiceState& s, DiscoverToList message);
// The key of an address and game port in the address indexes.
std::string address_key(std::string_view address, std::uint16_t game_port);
// The instant every age and countdown of one step is counted from.
std::int64_t discover_now(const DiscoverServiceState& s);

// ---- The screen (publish.cpp) ----

void publish_discover(DiscoverServiceState& s);

// ---- Follow-ups on saved servers (follow.cpp) ----

const db::DiscoverListing* listing_for_saved_server(const DiscoverServiceState& s,
                                                    const DiscoverSavedServer& server);
const DiscoverSavedServer* saved_server_for_listing(const DiscoverServiceState& s,
                                                    const db::DiscoverListing& listing);
bool can_edit_listing(const DiscoverServiceState& s, const db::DiscoverListing& listing);
const db::DiscoverListing* find_listing(const DiscoverServiceState& s, std::int64_t id);
void send_discover_links(DiscoverServiceState& s);
void follow_moved_listings(DiscoverServiceState& s);
void offer_moved_listing(DiscoverServiceState& s, const DiscoverSavedServer& server);
void carry_listing_schedules(DiscoverServiceState& s);
void send_probe_targets(DiscoverServiceState& s);
void set_old_addresses(DiscoverServiceState& s, const std::vector<db::DiscoverAddress>& rows);
void sign_out(DiscoverServiceState& s);
// Reads the cache, the state, the view and the token for the account.
void start_cache_load(DiscoverServiceState& s);
// Writes the view for the account: one save at a time, the newest last.
void save_view(DiscoverServiceState& s);
void view_saved(DiscoverServiceState& s);
void save_address_changes(DiscoverServiceState& s, std::int64_t server_id,
                          db::AddressChanges policy);
std::vector<ProbeTarget> probe_targets_of(const std::vector<db::DiscoverListing>& listings);

// ---- The panels (panels.cpp) ----

// True when the screen is to be published at once.
#define TARNIK_DISCOVER_PANEL_APPLY(name)                                                          \
    bool apply_panel_action(DiscoverServiceState& s, discover_cmd::name action);
TARNIK_DISCOVER_PANEL_MESSAGES(TARNIK_DISCOVER_PANEL_APPLY)
#undef TARNIK_DISCOVER_PANEL_APPLY
// Variants 0 to 8 and the view saver's; true when the screen is to be
// published at once.
bool handle_panel_result(DiscoverServiceState& s, DiscoverTaskResult& result);
void start_discover_write(DiscoverServiceState& s, discover::DiscoverRequest request,
                          std::uint32_t panel, bool refetch,
                          std::optional<ListToggle> toggle = std::nullopt);
void open_panel_or_sign_in(DiscoverServiceState& s, PendingPanel panel);
void open_panel(DiscoverServiceState& s, PendingPanel panel);
void show_lists_panel(DiscoverServiceState& s);
void post_lists_panel(DiscoverServiceState& s, std::string message, bool open);
void show_add_to_list_panel(DiscoverServiceState& s, std::int64_t listing_id,
                            std::string notice = {});
void mark_panel_busy(DiscoverServiceState& s);
// The rows of the listings the user may edit (the own-listings menu).
std::vector<ui::DiscoverItemView> my_listing_items(const DiscoverServiceState& s);

// ---- The sign-in (sign_in.cpp) ----

void start_sign_in(DiscoverServiceState& s);
// The user signs out: the token goes, and the administrator right with it.
void sign_out_discover(DiscoverServiceState& s);
bool sign_in_not_started(DiscoverServiceState& s, std::uint64_t attempt,
                         const discover::DiscoverApiError& error);
// The wait ended: signed in with the token, unless the directory named no
// usable Steam account (then refused, and nothing is kept).
bool sign_in_finished(DiscoverServiceState& s, std::uint64_t attempt, std::uint64_t steam_id,
                      std::optional<std::string> token, bool unreadable_steam_id = false);
// Queues a keyring write behind the ones decided before it.
void write_sign_in(DiscoverServiceState& s, SignInWrite write);

// ---- The listing editor (editor.cpp) ----

void open_listing_editor(DiscoverServiceState& s, const db::DiscoverListing* listing,
                         std::optional<std::string> address);
void submit_listing(DiscoverServiceState& s, const ListingForm& form);
bool listing_saved(DiscoverServiceState& s, std::optional<discover::DiscoverApiError> error);
// `again`: the Map row's Look up, which also replaces a typed map.
void look_up_address(DiscoverServiceState& s, const std::string& text, bool again);
void address_looked_up(DiscoverServiceState& s, discover_result::AddressLookedUp answer);
void editors_loaded(DiscoverServiceState& s, std::int64_t listing_id,
                    std::vector<discover::DiscoverApiEditor> editors);

// ---- The snapshot run's fixtures (demo.cpp) ----

void discover_demo_state(DiscoverServiceState& s, const std::string& name, float width,
                         float height);
void leave_discover_fixtures(DiscoverServiceState& s);

} // namespace tarnik::app
