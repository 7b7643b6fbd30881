// The snapshot run's Discover states: a demo directory on a fixed clock,
// shown as each discover:<scene> token asks, without asking any service.
// Leaving them reads the user's own cache again.

#include "app/src/discover/state.hpp"
#include "rt/src/numbers.hpp"

#include <algorithm>

namespace tarnik::app {

namespace {

// 2026-03-07 21:40 UTC.
constexpr std::int64_t fixture_now = 1'772'919'600'000;
// Milliseconds, the same unit as fixture_now, so the ages below are plain subtractions.
constexpr std::int64_t minute = 60'000;
constexpr std::int64_t hour = 60 * minute;
constexpr std::int64_t day = 24 * hour;

// Builds a listing with common defaults that callers then override. The query port is the game
// port plus one, so 2302 gives 2303.
db::DiscoverListing listing(std::int64_t id, std::string name, std::string address,
                            std::uint16_t port, std::uint8_t mode, std::string map) {
    db::DiscoverListing l;
    l.id = id;
    l.name = std::move(name);
    l.address = std::move(address);
    l.game_port = port;
    l.query_port = static_cast<std::uint16_t>(port + 1);
    l.mode = mode;
    l.map = std::move(map);
    l.country = "DE";
    l.language = "English";
    l.listed_at = fixture_now - 200 * day;
    l.answered_at = fixture_now - 2 * minute;
    // Gives between one and seven mods depending on the id: 2001 % 7 is 6, so listing 2001 gets
    // seven, while 2002 gets one.
    for (std::int64_t k = 0; k < id % 7 + 1; ++k)
        l.mods.push_back({1559212036 + k, "Mod " + std::to_string(k)});
    return l;
}

// The ids are fixed because the scenes refer to them: 2001 is the usual selection, 2002 has moved,
// 2003 is the user's own, 2005 has the about text and 2006 doesn't answer. Changing one means
// changing the scenes, lists and saved servers too.
std::vector<db::DiscoverListing> demo_listings() {
    std::vector<db::DiscoverListing> ls;
    auto linked =
        listing(2001, "Chernarus Survival | PvE | Loot x2", "192.0.2.10", 2302, 1, "chernarusplus");
    linked.wipe_at = fixture_now - 3 * day;
    linked.reboot_utc_min = 360;
    linked.reboot_every_min = 240;
    linked.group_name = "Demo Network";
    linked.website = "https://example.com";
    linked.discord = "demo-invite";
    ls.push_back(linked);
    auto moved = listing(2002, "Livonia Hardcore", "203.0.113.40", 27016, 2, "enoch");
    moved.group_name = "Demo Network";
    ls.push_back(moved);
    auto own = listing(2003, "My Weekend Server", "198.51.100.20", 2402, 4, "chernarusplus");
    own.mine = true;
    // The same Steam ID that sign_in() puts in the state, so this listing belongs to the demo user
    // once a scene signs in.
    own.added_by = 76561197960287930u;
    own.owners = {{76561197960287930u, "You"}};
    own.language = "Deutsch";
    ls.push_back(own);
    auto locked = listing(2004, "Badlands Private", "192.0.2.30", 2302, 3, "sakhal");
    locked.passworded = true;
    locked.dlc_flags = 4;
    locked.country = "FR";
    // The literal is split because a hex escape takes every hex digit that follows: unsplit, the
    // "a" of "ais" would be read as part of \xA7.
    locked.language = "Fran\xC3\xA7"
                      "ais";
    ls.push_back(locked);
    auto about = listing(2005, "Roleplay Community", "203.0.113.50", 2302, 1, "chernarusplus");
    about.roleplay = true;
    about.ai = true;
    about.about = "# Welcome\n\nA **demo** listing. Read the [rules](https://example.com/rules) "
                  "before you join.\n\n- Weekly wipes\n- Active admins\n\n> Be kind.";
    about.website = "https://example.org";
    ls.push_back(about);
    auto quiet = listing(2006, "Quiet Server", "198.51.100.30", 2302, 1, "chernarusplus");
    // Kept in step with offline_days: the last answer is four days back.
    quiet.answered_at = fixture_now - 4 * day;
    quiet.offline_days = 4;
    quiet.country = "US";
    ls.push_back(quiet);
    for (std::int64_t i = 0; i < 14; ++i) {
        auto l = listing(2100 + i, "Demo Server " + std::to_string(i + 1),
                         "192.0.2." + std::to_string(100 + i), 2302,
                         static_cast<std::uint8_t>(i % 4 + 1), i % 3 ? "chernarusplus" : "enoch");
        l.country = i % 2 ? "GB" : "PL";
        // Only i = 0, 5 and 10 have a wipe date, 1, 6 and 11 days back; the others show a listing
        // without one.
        if (i % 5 == 0)
            l.wipe_at = fixture_now - (i + 1) * day;
        ls.push_back(l);
    }
    std::sort(ls.begin(), ls.end(), [](const auto& a, const auto& b) { return a.id < b.id; });
    return ls;
}

// Makes one probe for each listing in s.listings, so the listings must be set first. With
// `responding` false none answers; otherwise only 2006 is down.
void demo_probes(DiscoverServiceState& s, bool responding) {
    s.probes.clear();
    for (const auto& l : s.listings) {
        ListingProbe p;
        p.checked_at = fixture_now - 20'000;
        const bool down = !responding || l.id == 2006;
        p.answering = down ? Answering::No : Answering::Yes;
        if (!down) {
            p.answered_at = p.checked_at;
            // The remainder is taken before the addition, which keeps pings within 20 to 179 ms:
            // for 2001, 14007 % 160 is 87, giving 107.
            p.ping = static_cast<std::uint32_t>(20 + l.id * 7 % 160);
            p.max_players = 60;
            // The remainder by 61 stays within 0 to 60, so the count can't exceed max_players:
            // 2001 gets 26013 % 61 = 27. Only a full server gets a queue.
            p.players = l.id * 13 % 61;
            p.queue = p.players == 60 ? 4 : 0;
        }
        s.probes[l.id] = p;
    }
}

// Resets what the scenes change, so that a scene looks the same whichever one was shown before it.
// Scenes apply their differences on top, and anything set before this call is overwritten.
void base_state(DiscoverServiceState& s) {
    // This flag is what leave_discover_fixtures() checks before it undoes the demo.
    s.fixtures = true;
    s.fixed_now = fixture_now;
    set_listings(s, demo_listings());
    s.lists = {
        {"demo-favourites", "favs", "Demo favourites", "You", {2001, 2003, 2005}, true, true},
        {"demo-friends", "", "Friends' servers", "A friend", {2002, 2004}, true, false},
    };
    // Emptied first so that the demo's single old address is the only one left.
    s.old_addresses.clear();
    s.listing_by_old_address.clear();
    set_old_addresses(s, {{2002, "192.0.2.20", 2302, 2303}});
    // Positional fields: after the id comes the query port, then the game port, so 2303 stands
    // before 2302. The nullopt means the user has turned down no listing address.
    s.saved_servers = {
        {"192.0.2.10", "Chernarus Survival", std::nullopt, 1, 2303, 2302, db::AddressChanges::Ask},
        {"192.0.2.20", "Livonia Hardcore", std::nullopt, 2, 2303, 2302, db::AddressChanges::Ask},
    };
    s.view = db::DiscoverView{};
    s.search.clear();
    s.selected.reset();
    s.state = db::DiscoverState{};
    s.state.fetched_at = fixture_now - 12 * minute;
    s.fetch_task.reset();
    // With the fetch 12 minutes back, this puts the next one an hour after it.
    s.next_fetch_at = fixture_now + 48 * minute;
    s.last_failure_at.reset();
    s.fetch_status = ui::DiscoverFetchStatus::Listed;
    // Signed out and without admin rights by default; scenes that need an account call sign_in()
    // afterwards.
    s.sign_in_token.reset();
    s.admin_allowed = false;
    s.admin_mode = false;
    s.moved_offer.reset();
    s.ready = true;
    demo_probes(s, true);
}

// Has to follow base_state(), which clears both the token and the state written here.
void sign_in(DiscoverServiceState& s) {
    s.sign_in_token = "demo";
    s.state.steam_id = 76561197960287930u;
    s.state.user_name = "Demo Player";
}

void select(DiscoverServiceState& s, std::int64_t id) {
    s.selected = id;
}

// The panel scenes' posts, after the screen's own.
void panel_scene(DiscoverServiceState& s, const std::string& name) {
    // The lambdas below name their own parameter w, which hides this reference to the poster.
    auto& w = s.window;
    if (name == "signin")
        w.post([](DiscoverWindow& w) { w.sign_in(ui::DiscoverSignIn::Needed); });
    else if (name == "signin-waiting")
        w.post([](DiscoverWindow& w) { w.sign_in(ui::DiscoverSignIn::Waiting); });
    else if (name == "signin-failed")
        w.post([](DiscoverWindow& w) { w.sign_in(ui::DiscoverSignIn::Failed); });
    else if (name == "lists")
        post_lists_panel(s, {}, true);
    else if (name == "addlist")
        show_add_to_list_panel(s, 2001);
    else if (name == "report" || name == "report-failed") {
        const bool failed = name == "report-failed";
        // The flag is captured by value because the posted function may run after this one has
        // returned. The result is posted after report_panel so that it lands on the panel already
        // filled.
        w.post([failed](DiscoverWindow& w) {
            w.report_panel("Chernarus Survival | PvE | Loot x2");
            if (failed)
                w.report_result("Discover refused it (429): too many reports");
        });
    } else if (name == "moved") {
        // The second saved server, still at the old address of listing 2002. It is copied so that
        // the call, which also gets the state, holds no reference into its list.
        const DiscoverSavedServer moved = s.saved_servers[1];
        offer_moved_listing(s, moved);
    } else if (name == "groups" || name == "blacklist" || name == "blacklist-loading") {
        // The three scenes share one post. In each row the first text and the last number are the
        // same id, such as "7" and 7.
        std::vector<ui::DiscoverItemView> rows;
        if (name == "groups")
            for (int i = 0; i < 3; ++i)
                rows.push_back({std::to_string(i + 1),
                                {},
                                {},
                                "Demo group " + std::to_string(i + 1),
                                4 - i,
                                false,
                                false,
                                i + 1});
        else if (name == "blacklist")
            rows = {{"7", "cheating", "server_ip", "192.0.2.99", 0, false, false, 7},
                    {"8", "spam", "steam_user", "76561197960265999", 0, false, false, 8}};
        const bool groups = name == "groups";
        const bool loading = name == "blacklist-loading";
        // Mutable so that the captured rows can be moved out. While loading, no rows are posted
        // and the panel is only marked busy.
        w.post([rows = std::move(rows), groups, loading](DiscoverWindow& w) mutable {
            w.panel_message({});
            if (groups)
                w.groups(std::move(rows), {"Demo group 1", "Demo group 2", "Demo group 3"});
            else if (!loading)
                w.blacklist(std::move(rows));
            w.panel_busy(loading);
            w.open_panel(groups ? ui::DiscoverPanel::Groups : ui::DiscoverPanel::Blacklist);
        });
    } else if (name == "admin-blacklist" || name == "admin-delete" || name == "admin-mods") {
        // These names are exhaustive here, so the last branch stands for admin-mods.
        const auto panel = name == "admin-blacklist" ? ui::DiscoverPanel::AdminFirst
                           : name == "admin-delete"  ? ui::DiscoverPanel::RemoveListing
                                                     : ui::DiscoverPanel::AdminLast;
        // Fills what the three admin panels show, whichever is asked for, and opens the panel last
        // so that it appears complete.
        w.post([panel](DiscoverWindow& w) {
            w.blacklist_target(ui::DiscoverBlacklistKind::Address, "192.0.2.10");
            w.admin_listing("Chernarus Survival | PvE | Loot x2");
            // The third entry is a bare Workshop id, the one listing() gives to k = 2, and shows a
            // mod without a name.
            w.listing_mods({"Mod 0", "Mod 1", "1559212038"});
            w.panel_message({});
            w.panel_busy(false);
            w.open_panel(panel);
        });
    } else if (name.rfind("listing-", 0) == 0 || name == "editor") {
        // Only listing-edit opens an existing listing, 2003; every other name here starts a new
        // one with just the address filled in.
        const bool edit = name == "listing-edit";
        DiscoverEditorFill fill;
        fill.is_new = !edit;
        fill.listing_id = edit ? 2003 : -1;
        fill.address = edit ? "198.51.100.20:2402" : "203.0.113.12:2302";
        fill.name = edit ? "My Weekend Server" : "";
        fill.map = edit ? "chernarusplus" : "";
        fill.languages = {"Deutsch", "English",
                          "Fran\xC3\xA7"
                          "ais"};
        // Indexes into the languages above: Deutsch for the edited listing, as 2003 has it, and
        // English for a new one.
        fill.language_index = edit ? 0 : 1;
        fill.groups = {"Demo Network"};
        // Zero-based, while the listing's mode counts from 1: mode 4 of listing 2003 is index 3.
        fill.kind_index = edit ? 3 : 0;
        fill.reboot_time = edit ? "04:00" : "";
        fill.reboot_interval = edit ? "4 h" : "";
        fill.timezone_label = "UTC";
        fill.date_format = "dd/mm/yyyy";
        const auto check =
            name == "listing-checked" ? ui::DiscoverLookup::Found : ui::DiscoverLookup::NotChecked;
        // Unreadable: the wipe date the user typed, said under its row.
        if (name == "listing-unreadable")
            fill.wipe_date = "the 31st";
        const auto outcome = name == "listing-refused"      ? ui::DiscoverSubmit::Refused
                             : name == "listing-unreadable" ? ui::DiscoverSubmit::BadWipe
                                                            : ui::DiscoverSubmit::None;
        // The editor is filled first and opened last; owners, the address check and the outcome
        // are laid over the fill in between.
        w.post([fill = std::move(fill), check, outcome, edit](DiscoverWindow& w) mutable {
            w.editor(std::move(fill));
            w.editor_owners(edit ? std::vector<ui::DiscoverItemView>{{"1",
                                                                      "76561197960287930",
                                                                      {},
                                                                      "You",
                                                                      0,
                                                                      false,
                                                                      true,
                                                                      1}}
                                 : std::vector<ui::DiscoverItemView>{});
            if (check == ui::DiscoverLookup::Found) {
                DiscoverAddressAnswer answer;
                answer.address = "203.0.113.12:2302";
                answer.found = true;
                answer.name = "Demo Server";
                answer.map = "chernarusplus";
                // Split for the same reason as the name of the French language: the "D" of "Demo"
                // is a hex digit and would join \x9C.
                answer.text = "Found \xE2\x80\x9C"
                              "Demo Server\xE2\x80\x9D (query port 2303).";
                w.address_answer(std::move(answer));
            } else {
                // A saved listing's address counts as answered.
                w.address_check(edit ? ui::DiscoverLookup::Found : check, {});
            }
            // Only a refusal carries a text; an unreadable wipe date is told by the outcome alone.
            w.submit_outcome(outcome, outcome == ui::DiscoverSubmit::Refused
                                          ? "this address is listed already"
                                          : std::string());
            w.panel_busy(false);
            w.open_panel(ui::DiscoverPanel::ListingEditor);
        });
    }
}

} // namespace

// Every scene goes the same way: base_state(), then the scene's changes to the state, then
// publish_discover(), then the panel's posts. A name without a branch here keeps the base state,
// as the sign-in panels do. The two sizes are ignored.
void discover_demo_state(DiscoverServiceState& s, const std::string& name, float, float) {
    base_state(s);
    std::string scene = name;
    if (scene.rfind("select:", 0) == 0) {
        // The number follows the seven characters of "select:" and counts shown rows from 0, so
        // "select:2" picks the third. The order is computed here because nothing has been
        // published yet.
        const auto n = rt::parse_signed_i64(scene.substr(7));
        s.shown = discover_shown_order(s.listings, s.texts, s.view, s.search, s.probes, s.lists,
                                       fixture_now);
        // Text that isn't a number, a negative number or one past the end selects nothing. The
        // sign is tested before the cast, and s.shown holds indexes into s.listings, not ids.
        if (n && *n >= 0 && static_cast<std::uint64_t>(*n) < s.shown.size())
            select(s, s.listings[s.shown[static_cast<std::size_t>(*n)]].id);
    } else if (scene == "cards") {
        s.view.cards = true;
    } else if (scene == "filtered") {
        s.view.chip = 1;
        s.search = "chernarus";
        s.view.hide_full = true;
    } else if (scene == "nomatch") {
        s.search = "dayz 1pp";
    } else if (scene == "offline" || scene == "unreachable" || scene == "saved") {
        // A failed refresh with the earlier listings still there: the failure is 4 minutes old,
        // the next try a minute away.
        s.last_failure_at = fixture_now - 4 * minute;
        s.next_fetch_at = fixture_now + minute;
        if (scene == "saved")
            select(s, 2001);
    } else if (scene == "first-fetch" || scene == "cancelled" || scene == "unreachable-empty") {
        // These three scenes have nothing cached, so the listings, their probes and the fetch time
        // all go together.
        set_listings(s, {});
        s.probes.clear();
        s.state.fetched_at.reset();
        if (scene == "first-fetch") {
            s.fetch_status = ui::DiscoverFetchStatus::NotFetched;
            // Marks a fetch as running; no request stands behind this token.
            s.fetch_task = rt::CancelToken();
        } else if (scene == "cancelled") {
            s.fetch_status = ui::DiscoverFetchStatus::Stopped;
        } else {
            s.fetch_status = ui::DiscoverFetchStatus::Unavailable;
            s.last_failure_at = fixture_now - 30'000;
        }
    } else if (scene == "notresponding") {
        select(s, 2006);
    } else if (scene == "about") {
        select(s, 2005);
    } else if (scene == "admin") {
        sign_in(s);
        s.admin_allowed = true;
        s.admin_mode = true;
        select(s, 2001);
    } else if (scene == "signed-in" || scene == "yours" || scene == "lists" || scene == "addlist" ||
               scene == "setgroup" || scene.rfind("listing-", 0) == 0 || scene == "editor" ||
               scene == "report" || scene == "report-failed") {
        // These scenes need an account but no admin rights, unlike the group and blacklist scenes
        // further down.
        sign_in(s);
        select(s, 2001);
    } else if (scene == "moved") {
        select(s, 2002);
    } else if (scene == "menu" || scene == "drawer") {
        select(s, 2001);
    } else if (scene.rfind("admin-", 0) == 0 || scene == "groups" ||
               scene.rfind("blacklist", 0) == 0) {
        // "admin" alone was taken by its own branch above; this one covers the admin panels, which
        // need the same sign-in and rights.
        sign_in(s);
        s.admin_allowed = true;
        s.admin_mode = true;
        select(s, 2001);
    }
    // Must come after all changes to the state, which it shows, and before the panel's posts,
    // which go on top of the screen.
    publish_discover(s);
    panel_scene(s, scene);
    // Posts the group choices without opening a panel. "Demo Network" is the group_name of
    // listings 2001 and 2002.
    if (scene == "setgroup") {
        s.window.post([](DiscoverWindow& w) {
            w.groups({{"1", {}, {}, "Demo Network", 2, false, false, 1}}, {"Demo Network"});
        });
    }
}

// Does nothing outside the demo, so a stray call can't wipe the user's real selection, search or
// saved servers.
void leave_discover_fixtures(DiscoverServiceState& s) {
    if (!s.fixtures)
        return;
    s.fixtures = false;
    // The fixed clock goes before the cache load below, so that the user's own data isn't dated by
    // the demo's time.
    s.fixed_now.reset();
    s.probes.clear();
    s.selected.reset();
    s.search.clear();
    s.saved_servers.clear();
    // The window keeps its own open panel and search text, so clearing the state above isn't
    // enough.
    s.window.post([](DiscoverWindow& w) {
        w.close_panel();
        w.clear_search();
    });
    // The user's own cache, view and sign-in again.
    start_cache_load(s);
}

} // namespace tarnik::app
