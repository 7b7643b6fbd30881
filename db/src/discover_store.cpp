/*
 * Caches the directory's listings, with their mods, owners and known addresses, and the lists that
 * group them. Each listing is updated in place or inserted, its mods and owners are written anew,
 * and another cached listing at the same address and game port is merged into it. A complete batch
 * then also removes the cached listings it doesn't name. The `_sql` functions do the work on a
 * given connection, and the awaitable ones wrap them, or a body of their own, in a read or write
 * request. Loading reads parent rows first, then attaches child rows through an index by id.
 */
#include "db/src/discover_store.hpp"

#include "db/src/service.hpp"
#include "db/src/sqlite.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <limits>
#include <unordered_map>
#include <unordered_set>

namespace tarnik::db {

namespace {

constexpr std::int64_t max_i64 = std::numeric_limits<std::int64_t>::max();

// Capped rather than cast, as an id past the signed range would be stored as negative, and
// `load_discover_listings_sql` skips owners with a negative id.
std::int64_t capped_steam_id(std::uint64_t id) {
    return id > static_cast<std::uint64_t>(max_i64) ? max_i64 : static_cast<std::int64_t>(id);
}

// The listing's 27 column values in column order, as the table can hold
// them.
struct ListingValues {
    std::optional<std::int64_t> mode;
    std::optional<std::int64_t> reboot_utc_min;
    std::optional<std::int64_t> reboot_every_min;
    std::optional<std::int64_t> added_by;
};

// Turns values outside their range into NULL, so that one odd field costs only itself and not the
// listing: mode 5 is dropped and 4 kept, minute 1440 is dropped and 1439 kept, a reboot interval
// of 0 is dropped.
ListingValues adjusted(const DiscoverListing& l) {
    ListingValues v;
    if (l.mode && *l.mode >= 1 && *l.mode <= 4)
        v.mode = *l.mode;
    if (l.reboot_utc_min && *l.reboot_utc_min < 1440)
        v.reboot_utc_min = *l.reboot_utc_min;
    if (l.reboot_every_min && *l.reboot_every_min > 0)
        v.reboot_every_min = *l.reboot_every_min;
    if (l.added_by)
        v.added_by = capped_steam_id(*l.added_by);
    return v;
}

// Binds the columns from query_port to mine (24 values) from parameter
// `first` on.
void bind_listing_body(Statement& s, int first, const DiscoverListing& l) {
    // The order of the binds is the contract with both statements: the INSERT takes them from ?4
    // to ?27, the UPDATE from ?2 to ?25. A new column has to be added at the same place here and
    // in both SQL texts, with the parameters after it renumbered.
    const auto v = adjusted(l);
    int i = first;
    s.bind(i++, l.query_port);
    s.bind(i++, l.name);
    s.bind(i++, l.country);
    s.bind(i++, v.mode);
    s.bind(i++, l.roleplay);
    s.bind(i++, l.ai);
    s.bind(i++, l.map);
    s.bind(i++, std::max<std::int64_t>(l.dlc_flags, 0));
    s.bind(i++, l.passworded);
    s.bind(i++, l.language);
    s.bind(i++, l.group_name);
    s.bind(i++, l.group_id);
    s.bind(i++, l.wipe_at);
    s.bind(i++, v.reboot_utc_min);
    s.bind(i++, v.reboot_every_min);
    s.bind(i++, l.website);
    s.bind(i++, l.discord);
    s.bind(i++, l.about);
    s.bind(i++, l.listed_at);
    s.bind(i++, l.answered_at);
    s.bind(i++, std::max<std::int64_t>(l.offline_days, 0));
    s.bind(i++, v.added_by);
    s.bind(i++, l.updated_at);
    s.bind(i++, l.mine);
}

// The INSERT and the loading SELECT share this order, and `read_listing` goes by position. Moving
// a column here without changing the numbers there would read one field into another.
constexpr std::string_view listing_columns =
    "id, address, game_port, query_port, name, country, mode, roleplay, ai, map, dlc_flags, "
    "passworded, language, group_name, group_id, wipe_at, reboot_utc_min, reboot_every_min, "
    "website, discord, about, listed_at, answered_at, offline_days, added_by, updated_at, mine";

// A stored port or minute: absent outside 0..65535 (and when NULL).
std::optional<std::uint16_t> small_column(const Statement& s, int col) {
    // Checked before narrowing, because a stored 70000 would otherwise wrap to 4464 and look like
    // a real port.
    const auto v = s.opt_i64(col);
    if (!v || *v < 0 || *v > 65535)
        return std::nullopt;
    return static_cast<std::uint16_t>(*v);
}

DiscoverListing read_listing(const Statement& s) {
    DiscoverListing l;
    l.id = s.i64(0);
    l.address = s.text(1);
    const auto game_port = s.i64(2);
    // The game port isn't optional in the listing, so a value outside the range becomes 0 rather
    // than absent.
    l.game_port = game_port >= 0 && game_port <= 65535 ? static_cast<std::uint16_t>(game_port) : 0;
    l.query_port = small_column(s, 3);
    l.name = s.text(4);
    l.country = s.text(5);
    // This accepts whatever fits the field's type, which is wider than the 1 to 4 that `adjusted`
    // lets through on writing.
    if (const auto mode = s.opt_i64(6); mode && *mode >= 0 && *mode <= 255)
        l.mode = static_cast<std::uint8_t>(*mode);
    l.roleplay = s.i64(7) != 0;
    l.ai = s.i64(8) != 0;
    l.map = s.text(9);
    l.dlc_flags = s.i64(10);
    l.passworded = s.i64(11) != 0;
    l.language = s.text(12);
    l.group_name = s.text(13);
    l.group_id = s.opt_i64(14);
    l.wipe_at = s.opt_i64(15);
    l.reboot_utc_min = small_column(s, 16);
    l.reboot_every_min = s.opt_i64(17);
    l.website = s.text(18);
    l.discord = s.text(19);
    l.about = s.text(20);
    l.listed_at = s.opt_i64(21);
    l.answered_at = s.opt_i64(22);
    l.offline_days = s.i64(23);
    if (const auto by = s.opt_i64(24); by && *by >= 0)
        l.added_by = static_cast<std::uint64_t>(*by);
    l.updated_at = s.opt_i64(25);
    l.mine = s.i64(26) != 0;
    return l;
}

// Mods are written this many to a statement: one step per listing, not
// one per mod.
constexpr std::size_t mods_per_statement = 16;

// The statements of one store, each prepared once for the whole batch.
struct ListingStatements {
    // Must stay the first member: members are initialised in the order they are declared, and the
    // statements after it are prepared through `c`. The connection has to outlive this object.
    Connection& c;
    Statement other;
    Statement insert;
    Statement update;
    Statement drop_mods;
    Statement drop_owners;
    Statement add_owner;
    Statement add_address;
    Statement take_addresses;
    Statement drop_listing;
    // add_mods[n]: n mods at once, prepared when first needed.
    std::optional<Statement> add_mods[mods_per_statement + 1];

    // In the UPDATE, address and game port take ?26 and ?27, so that ?2 to ?25 stay one unbroken
    // run for `bind_listing_body`. The OR IGNORE inserts let a place that is already in the
    // history pass without an error, as happens whenever an unchanged listing is stored again.
    explicit ListingStatements(Connection& conn)
        : c(conn), other(c.prepare("SELECT id FROM discover_listing "
                                   "WHERE address = ?1 AND game_port = ?2 AND id <> ?3")),
          insert(c.prepare(fmt::format(
              "INSERT INTO discover_listing ({}) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, "
              "?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17, ?18, ?19, ?20, ?21, ?22, ?23, ?24, ?25, "
              "?26, ?27)",
              listing_columns))),
          update(c.prepare(
              "UPDATE discover_listing SET address = ?26, game_port = ?27, query_port = ?2, "
              "name = ?3, country = ?4, mode = ?5, roleplay = ?6, ai = ?7, map = ?8, "
              "dlc_flags = ?9, passworded = ?10, language = ?11, group_name = ?12, "
              "group_id = ?13, wipe_at = ?14, reboot_utc_min = ?15, reboot_every_min = ?16, "
              "website = ?17, discord = ?18, about = ?19, listed_at = ?20, answered_at = ?21, "
              "offline_days = ?22, added_by = ?23, updated_at = ?24, mine = ?25 WHERE id = ?1")),
          drop_mods(c.prepare("DELETE FROM discover_listing_mod WHERE listing_id = ?1")),
          drop_owners(c.prepare("DELETE FROM discover_listing_owner WHERE listing_id = ?1")),
          add_owner(c.prepare("INSERT OR REPLACE INTO discover_listing_owner "
                              "(listing_id, steam_id, name) VALUES (?1, ?2, ?3)")),
          add_address(c.prepare("INSERT OR IGNORE INTO discover_address "
                                "(listing_id, address, game_port, query_port) "
                                "VALUES (?1, ?2, ?3, ?4)")),
          take_addresses(c.prepare("INSERT OR IGNORE INTO discover_address "
                                   "(listing_id, address, game_port, query_port) "
                                   "SELECT ?1, address, game_port, query_port "
                                   "FROM discover_address WHERE listing_id = ?2")),
          drop_listing(c.prepare("DELETE FROM discover_listing WHERE id = ?1")) {}

    // `n` must be 1 to `mods_per_statement`: 0 would give a VALUES with no rows, and more would
    // run past the array. The statement is kept for the rest of the batch, so each size is
    // prepared at most once.
    Statement& add_mods_of(std::size_t n) {
        auto& s = add_mods[n];
        if (!s) {
            std::string sql = "INSERT OR REPLACE INTO discover_listing_mod "
                              "(listing_id, load_order, workshop_id, name) VALUES ";
            // ?1 is the listing id shared by all rows, and each row adds three parameters. For n =
            // 2 the text ends in "(?1, ?2, ?3, ?4), (?1, ?5, ?6, ?7)"; for 16 the last parameter
            // is ?49.
            for (std::size_t i = 0; i < n; ++i)
                sql += fmt::format("{}(?1, ?{}, ?{}, ?{})", i ? ", " : "", 3 * i + 2, 3 * i + 3,
                                   3 * i + 4);
            s = c.prepare(sql);
        }
        return *s;
    }
};

// Runs a prepared statement with these values and makes it ready for the next.
template <class... A>
void run_with(Statement& s, const A&... values) {
    // SQLite refuses new bindings on a statement that has been stepped and not reset, so the reset
    // at the end is what allows the next call.
    s.bind_all(values...);
    s.run();
    s.reset();
}

// The mods in load order, `mods_per_statement` at a time.
void add_mods(ListingStatements& st, const DiscoverListing& l) {
    const auto& mods = l.mods;
    for (std::size_t first = 0; first < mods.size(); first += mods_per_statement) {
        // The last round takes what is left: 35 mods go in as 16, 16 and 3, using two prepared
        // sizes. No mods means no round at all.
        const std::size_t n = std::min(mods_per_statement, mods.size() - first);
        auto& s = st.add_mods_of(n);
        s.bind(1, l.id);
        for (std::size_t i = 0; i < n; ++i) {
            const int at = static_cast<int>(3 * i + 2);
            // The load order is the mod's position in the whole list, not in this statement: the
            // first mod of the second round gets 16. Loading sorts by it to restore the order.
            s.bind(at, static_cast<std::int64_t>(first + i));
            s.bind(at + 1, mods[first + i].workshop_id);
            s.bind(at + 2, mods[first + i].name);
        }
        s.run();
        s.reset();
    }
}

// `cached` holds the ids of the table's rows, and is kept so.
void store_one(ListingStatements& st, const DiscoverListing& l,
               std::unordered_set<std::int64_t>& cached) {
    // Another cached listing on this place is merged into this one below.
    st.other.bind_all(l.address, l.game_port, l.id);
    // Looked up before this listing is written. The query leaves out the listing's own id, so one
    // that stays at its place isn't merged into itself.
    std::optional<std::int64_t> other;
    if (st.other.step())
        other = st.other.i64(0);
    st.other.reset();

    // Updated in place when cached: deleting the row would take its address
    // history.
    if (cached.contains(l.id)) {
        st.update.bind(1, l.id);
        bind_listing_body(st.update, 2, l);
        st.update.bind(26, l.address);
        st.update.bind(27, l.game_port);
        st.update.run();
        st.update.reset();
        // The old mods and owners go first, or those no longer in the listing would stay. The
        // insert branch doesn't need this for a row that is new.
        run_with(st.drop_mods, l.id);
        run_with(st.drop_owners, l.id);
    } else {
        st.insert.bind_all(l.id, l.address, l.game_port);
        bind_listing_body(st.insert, 4, l);
        st.insert.run();
        st.insert.reset();
        // Noted at once, so that a second entry with this id in the same batch takes the update
        // path instead of inserting the id twice.
        cached.insert(l.id);
    }
    add_mods(st, l);
    for (const auto& owner : l.owners)
        run_with(st.add_owner, l.id, capped_steam_id(owner.steam_id), owner.name);
    // Adds the current place to the listing's history. Earlier places stay, so a listing that
    // moved can still be matched by its old address.
    run_with(st.add_address, l.id, l.address, l.game_port, l.query_port);

    if (other) {
        // The history is copied before the row is dropped, since deleting a listing takes its
        // addresses with it. Places that both listings had are kept once.
        run_with(st.take_addresses, l.id, *other);
        run_with(st.drop_listing, *other);
        // Needed when the dropped id comes later in the batch. With 7 cached at a place, a batch
        // of 9 at that place and then 7 elsewhere drops 7 and must insert it again; were the id
        // still in the set, the update would find no row.
        cached.erase(*other);
    }
}

} // namespace

StoredListings store_discover_listings_sql(Connection& c, const std::vector<DiscoverListing>& in,
                                           bool complete) {
    // An empty batch changes nothing, even when marked complete, so an empty answer can't wipe the
    // cache.
    if (in.empty())
        return {};
    ListingStatements st(c);
    // The cached ids, read once inside this write: a listing the cache
    // lacks (every one, at the first sync) goes straight in, rather than
    // after binding its 27 values to an update that finds no row.
    std::unordered_set<std::int64_t> cached;
    {
        auto ids = c.prepare("SELECT id FROM discover_listing");
        while (ids.step())
            cached.insert(ids.i64(0));
    }
    for (const auto& l : in)
        store_one(st, l, cached);
    // The first count is the batch's size, repeated ids included. The second covers only the
    // removals below, not listings merged away in `store_one`.
    StoredListings out{in.size(), 0};
    if (!complete)
        return out;
    // With 1, 2 and 3 cached, a complete batch of 2 and 4 at places of their own leaves 1 and 3 to
    // be removed.
    std::unordered_set<std::int64_t> kept;
    kept.reserve(in.size());
    for (const auto& l : in)
        kept.insert(l.id);
    // The ids are gathered first and deleted afterwards, so that the table isn't changed under the
    // query that walks it.
    std::vector<std::int64_t> gone;
    auto ids = c.prepare("SELECT id FROM discover_listing");
    while (ids.step())
        if (!kept.contains(ids.i64(0)))
            gone.push_back(ids.i64(0));
    for (const auto id : gone) {
        run_with(st.drop_listing, id);
        out.removed += static_cast<std::size_t>(c.changes());
    }
    return out;
}

std::vector<DiscoverListing> load_discover_listings_sql(Connection& c) {
    std::vector<DiscoverListing> out;
    auto rows =
        c.prepare(fmt::format("SELECT {} FROM discover_listing ORDER BY id", listing_columns));
    while (rows.step())
        out.push_back(read_listing(rows));
    // Maps a listing id to its position in `out`. Positions stay right because `out` doesn't grow
    // or get reordered after this.
    std::unordered_map<std::int64_t, std::size_t> at;
    at.reserve(out.size());
    for (std::size_t i = 0; i < out.size(); ++i)
        at.emplace(out[i].id, i);

    // One query over all mods instead of one per listing. The sort by load order matters, as rows
    // are simply appended to their listing; a row whose listing isn't in the map is passed over.
    auto mods = c.prepare("SELECT listing_id, workshop_id, name FROM discover_listing_mod "
                          "ORDER BY listing_id, load_order");
    while (mods.step())
        if (auto it = at.find(mods.i64(0)); it != at.end())
            out[it->second].mods.push_back({mods.i64(1), mods.text(2)});

    auto owners = c.prepare("SELECT listing_id, steam_id, name FROM discover_listing_owner "
                            "ORDER BY listing_id, steam_id");
    while (owners.step()) {
        const auto steam_id = owners.i64(1);
        if (steam_id < 0)
            continue;
        if (auto it = at.find(owners.i64(0)); it != at.end())
            out[it->second].owners.push_back(
                {static_cast<std::uint64_t>(steam_id), owners.text(2)});
    }
    return out;
}

void replace_discover_lists_sql(Connection& c, const std::vector<DiscoverList>& lists) {
    // Starts from nothing, so a list missing from `lists` is gone afterwards, and an empty vector
    // clears them all.
    c.execute("DELETE FROM discover_list");
    auto add_list = c.prepare("INSERT OR REPLACE INTO discover_list "
                              "(id, alias, name, owner_name, subscribed, mine) "
                              "VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
    auto add_item = c.prepare("INSERT OR IGNORE INTO discover_list_item (list_id, listing_id) "
                              "VALUES (?1, ?2)");
    for (const auto& list : lists) {
        // A list without an id is left out together with its items, which would have nothing to
        // refer to.
        if (list.id.empty())
            continue;
        run_with(add_list, list.id, list.alias, list.name, list.owner_name, list.subscribed,
                 list.mine);
        for (const auto item : list.items)
            run_with(add_item, list.id, item);
    }
}

boost::asio::awaitable<DbResult<StoredListings>>
store_discover_listings(const DatabaseService& db, std::vector<DiscoverListing> listings,
                        bool complete) {
    // The body owns the listings, as the write happens after this coroutine has been suspended.
    // `db` is held by reference only and must outlive the awaited call.
    auto body = [listings = std::move(listings),
                 complete](Connection& c) -> DbResult<StoredListings> {
        return store_discover_listings_sql(c, listings, complete);
    };
    co_return co_await db.write(std::move(body));
}

boost::asio::awaitable<DbResult<std::vector<DiscoverListing>>>
load_discover_listings(const DatabaseService& db) {
    co_return co_await db.read([](Connection& c) -> DbResult<std::vector<DiscoverListing>> {
        return load_discover_listings_sql(c);
    });
}

boost::asio::awaitable<DbResult<std::vector<DiscoverAddress>>>
load_discover_addresses(const DatabaseService& db) {
    co_return co_await db.read([](Connection& c) -> DbResult<std::vector<DiscoverAddress>> {
        std::vector<DiscoverAddress> out;
        // No order is asked for, so callers mustn't rely on one. A listing can appear several
        // times, once for each place in its history.
        auto s =
            c.prepare("SELECT listing_id, address, game_port, query_port FROM discover_address");
        while (s.step()) {
            const auto game_port = s.i64(2);
            out.push_back({s.i64(0), s.text(1),
                           game_port >= 0 && game_port <= 65535
                               ? static_cast<std::uint16_t>(game_port)
                               : std::uint16_t{0},
                           small_column(s, 3)});
        }
        return out;
    });
}

boost::asio::awaitable<DbResult<void>> replace_discover_lists(const DatabaseService& db,
                                                              std::vector<DiscoverList> lists) {
    auto body = [lists = std::move(lists)](Connection& c) -> DbResult<void> {
        replace_discover_lists_sql(c, lists);
        return Unit{};
    };
    co_return co_await db.write(std::move(body));
}

boost::asio::awaitable<DbResult<std::vector<DiscoverList>>>
load_discover_lists(const DatabaseService& db) {
    co_return co_await db.read([](Connection& c) -> DbResult<std::vector<DiscoverList>> {
        std::vector<DiscoverList> out;
        std::unordered_map<std::string, std::size_t> at;
        auto s =
            c.prepare("SELECT id, alias, name, owner_name, subscribed, mine FROM discover_list "
                      "ORDER BY name, id");
        while (s.step()) {
            DiscoverList l;
            l.id = s.text(0);
            l.alias = s.text(1);
            l.name = s.text(2);
            l.owner_name = s.text(3);
            l.subscribed = s.i64(4) != 0;
            l.mine = s.i64(5) != 0;
            // Must come before the push: `out.size()` is the position the list is about to get,
            // and `l.id` is still intact until the move.
            at.emplace(l.id, out.size());
            out.push_back(std::move(l));
        }
        // Items are attached by list id and come out in ascending listing id, so the order they
        // had when the list was saved isn't kept.
        auto items = c.prepare("SELECT list_id, listing_id FROM discover_list_item "
                               "ORDER BY list_id, listing_id");
        while (items.step())
            if (auto it = at.find(items.text(0)); it != at.end())
                out[it->second].items.push_back(items.i64(1));
        return out;
    });
}

} // namespace tarnik::db
