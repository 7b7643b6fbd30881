/*
 * Reads and writes the overlay's lines in overlay_item and its single style row in
 * overlay_setting. Each public function packs its SQL into a lambda that runs on the Connection
 * handed over by db.read or db.write, and captures its arguments by value. An owner becomes three
 * nullable id columns through owner_ids, and reading, deleting and inserting lines all use that
 * same mapping, so they must agree on it. Range limits are applied on saving; loading hands back
 * what the table holds.
 */
#include "db/src/overlay.hpp"

#include <algorithm>
#include <optional>

namespace tarnik::db {

namespace asio = boost::asio;

namespace {

// Also the highest slot a save can write, since slots are numbered from 1.
constexpr std::size_t kMaxLines = 4;

// The three owner columns as parameters: NULL unless the owner is that kind.
struct OwnerIds {
    std::optional<std::int64_t> server, group, profile;
};

// At most one of the three ids gets set. Global sets none, so its lines are the rows where all
// three columns are NULL.
OwnerIds owner_ids(const OverlayOwner& o) {
    OwnerIds ids;
    switch (o.kind) {
    case OverlayOwner::Kind::Global:
        break;
    case OverlayOwner::Kind::Group:
        ids.group = o.id;
        break;
    case OverlayOwner::Kind::Server:
        ids.server = o.id;
        break;
    case OverlayOwner::Kind::Profile:
        ids.profile = o.id;
        break;
    }
    return ids;
}

// In SQL, NULL = NULL isn't true, so both sides turn NULL into 0 before comparing. For group 7 the
// parameters are NULL, 7, NULL, and a row matches when its columns read 0, 7, 0. An id of 0 would
// look the same as no owner, so real owners need a non-zero id.
constexpr const char* kOwnerLines =
    "SELECT slot, template, anchor, offset_x, offset_y FROM overlay_item "
    "WHERE ifnull(server_id, 0) = ifnull(?1, 0) AND ifnull(group_id, 0) = ifnull(?2, 0) "
    "AND ifnull(profile_id, 0) = ifnull(?3, 0) ORDER BY slot";

std::vector<OverlayItem> read_owner_lines(Statement& s, const OverlayOwner& owner) {
    auto ids = owner_ids(owner);
    // The same prepared statement serves several owners in a row, and SQLite refuses new bindings
    // on a statement that has been stepped and not reset.
    s.reset();
    s.bind_all(ids.server, ids.group, ids.profile);
    std::vector<OverlayItem> out;
    while (s.step())
        out.push_back({s.i64(0), s.text(1), s.i64(2), s.i64(3), s.i64(4)});
    return out;
}

// Pulls out-of-range numbers to the nearest limit instead of refusing the save: a font size of 200
// becomes 96, and 0 warning minutes become 1. Colours pass through unchanged.
OverlayStyle in_range(OverlayStyle s) {
    s.font_size = std::clamp(s.font_size, 6.0, 96.0);
    s.bg_opacity = std::clamp(s.bg_opacity, 0.0, 1.0);
    s.text_opacity = std::clamp(s.text_opacity, 0.0, 1.0);
    s.warn_minutes = std::clamp<std::int64_t>(s.warn_minutes, 1, 240);
    return s;
}

} // namespace

asio::awaitable<DbResult<std::vector<OverlayItem>>>
load_overlay_items(const DatabaseService& db, std::vector<OverlayOwner> owners) {
    // Goes last because the loop below stops at the first owner with lines. A server and a group
    // passed in are tried in that order before the global layout.
    owners.push_back(OverlayOwner::global());
    auto body = [owners = std::move(owners)](Connection& c) -> DbResult<std::vector<OverlayItem>> {
        auto s = c.prepare(kOwnerLines);
        for (const auto& o : owners) {
            auto lines = read_owner_lines(s, o);
            // Layouts are never merged: a server with a single line hides all the global ones.
            if (!lines.empty())
                return lines;
        }
        return std::vector<OverlayItem>{};
    };
    co_return co_await db.read(std::move(body));
}

asio::awaitable<DbResult<std::vector<OverlayItem>>>
load_owner_overlay_items(const DatabaseService& db, OverlayOwner owner) {
    auto body = [owner](Connection& c) -> DbResult<std::vector<OverlayItem>> {
        auto s = c.prepare(kOwnerLines);
        return read_owner_lines(s, owner);
    };
    co_return co_await db.read(std::move(body));
}

asio::awaitable<DbResult<OverlayStyle>> load_overlay_style(const DatabaseService& db) {
    auto body = [](Connection& c) -> DbResult<OverlayStyle> {
        auto s = c.prepare("SELECT text_colour, bg_colour, font_size, bg_opacity, text_opacity, "
                           "warn_colour, warn_minutes, warn_colour_hex, warn_sound "
                           "FROM overlay_setting WHERE server_id IS NULL AND group_id IS NULL "
                           "AND profile_id IS NULL");
        // Starts from the defaults, which stay when there is no row. With a row, each NULL column
        // keeps its own default, so a partly filled row still gives a complete style.
        OverlayStyle style;
        if (!s.step())
            return style;
        if (auto v = s.opt_text(0))
            style.text_colour = std::move(*v);
        if (auto v = s.opt_text(1))
            style.bg_colour = std::move(*v);
        if (auto v = s.opt_f64(2))
            style.font_size = *v;
        if (auto v = s.opt_f64(3))
            style.bg_opacity = *v;
        if (auto v = s.opt_f64(4))
            style.text_opacity = *v;
        if (auto v = s.opt_i64(5))
            style.warn_colour = *v != 0;
        if (auto v = s.opt_i64(6))
            style.warn_minutes = *v;
        if (auto v = s.opt_text(7))
            style.warn_colour_hex = std::move(*v);
        if (auto v = s.opt_i64(8))
            style.warn_sound = *v != 0;
        return style;
    };
    co_return co_await db.read(std::move(body));
}

asio::awaitable<DbResult<Unit>> save_overlay_layout(const DatabaseService& db, OverlayOwner owner,
                                                    OverlayStyle style,
                                                    std::vector<OverlayItem> items) {
    auto body = [owner, style = in_range(std::move(style)),
                 items = std::move(items)](Connection& c) -> DbResult<Unit> {
        // Shared by the UPDATE and the INSERT below. The order here has to match ?1 to ?9 in both,
        // so a new style column means changing all three places.
        auto bind_style = [&](Statement& s) {
            s.bind_all(style.text_colour, style.bg_colour, style.font_size, style.bg_opacity,
                       style.text_opacity, style.warn_colour, style.warn_minutes,
                       style.warn_colour_hex, style.warn_sound);
        };
        auto update = c.prepare(
            "UPDATE overlay_setting SET text_colour = ?1, bg_colour = ?2, font_size = ?3, "
            "bg_opacity = ?4, text_opacity = ?5, warn_colour = ?6, warn_minutes = ?7, "
            "warn_colour_hex = ?8, warn_sound = ?9 "
            "WHERE server_id IS NULL AND group_id IS NULL AND profile_id IS NULL");
        bind_style(update);
        update.run();
        // SQLite counts the rows an UPDATE matched even when their values stay the same, so 0
        // means there is no global style row yet and one must be inserted.
        if (c.changes() == 0) {
            auto insert = c.prepare(
                "INSERT INTO overlay_setting (text_colour, bg_colour, font_size, bg_opacity, "
                "text_opacity, warn_colour, warn_minutes, warn_colour_hex, warn_sound) "
                "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)");
            bind_style(insert);
            insert.run();
        }

        auto ids = owner_ids(owner);
        // Clears the old lines first; otherwise saving two lines over four would leave slots 3 and
        // 4 behind. An empty list therefore removes the owner's layout, and load_overlay_items
        // falls back to the next owner.
        c.execute(
            "DELETE FROM overlay_item WHERE ifnull(server_id, 0) = ifnull(?1, 0) "
            "AND ifnull(group_id, 0) = ifnull(?2, 0) AND ifnull(profile_id, 0) = ifnull(?3, 0)",
            ids.server, ids.group, ids.profile);
        auto ins = c.prepare("INSERT INTO overlay_item (server_id, group_id, profile_id, slot, "
                             "template, anchor, offset_x, offset_y) "
                             "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)");
        // With six items only the first four are written, as slots 1 to 4. The slot carried by an
        // item is ignored; its place in the list decides.
        auto count = std::min(items.size(), kMaxLines);
        for (std::size_t i = 0; i < count; ++i) {
            const auto& it = items[i];
            ins.reset();
            ins.bind_all(ids.server, ids.group, ids.profile, static_cast<std::int64_t>(i + 1),
                         it.template_text, std::clamp<std::int64_t>(it.anchor, 0, 8), it.offset_x,
                         it.offset_y);
            ins.run();
        }
        return Unit{};
    };
    co_return co_await db.write(std::move(body));
}

asio::awaitable<DbResult<OverlayLayoutCounts>> count_overlay_layouts(const DatabaseService& db) {
    auto body = [](Connection& c) -> DbResult<OverlayLayoutCounts> {
        // count(DISTINCT ...) skips NULLs, so global lines add to none of the three numbers, and a
        // server with four lines counts once.
        auto s = c.prepare("SELECT count(DISTINCT server_id), count(DISTINCT group_id), "
                           "count(DISTINCT profile_id) FROM overlay_item");
        // An aggregate without GROUP BY gives one row even for an empty table, so the result needs
        // no check.
        s.step();
        return OverlayLayoutCounts{s.i64(0), s.i64(1), s.i64(2)};
    };
    co_return co_await db.read(std::move(body));
}

asio::awaitable<DbResult<std::int64_t>> count_overlay_items(const DatabaseService& db) {
    auto body = [](Connection& c) -> DbResult<std::int64_t> {
        return c.query_one<std::int64_t>("SELECT count(*) FROM overlay_item");
    };
    co_return co_await db.read(std::move(body));
}

} // namespace tarnik::db
