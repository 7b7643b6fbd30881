/*
 * Orders the saved servers, decides which of them the list shows, and looks up and saves filter
 * choices. Sorting reduces a row to a key and compares keys; comparing two rows directly builds
 * both keys and takes the same path, so the two ways agree. Filtering works on a row plus its
 * derived texts, which one overload prepares and the other expects from the caller. The current
 * time is a parameter throughout: keep it the same for a whole sort, because the next reboot
 * depends on it.
 */
#include "app/src/view/server_view_rules.hpp"

#include "app/src/view/map_names.hpp"
#include "app/src/view/text_util.hpp"
#include "db/src/service.hpp"
#include "db/src/settings_views.hpp"
#include "rt/src/log.hpp"

namespace tarnik::app {

namespace {

std::optional<std::string> map_name_of(const ServerRow& r) {
    if (!r.map)
        return std::nullopt;
    return map_display_name(*r.map);
}

// Brings the 32-bit counts and 64-bit times into one signed field. Without a figure the number
// stays 0, which by_sort doesn't compare.
template <class T>
void set_figure(ServerSortKey& key, const std::optional<T>& figure) {
    key.present = figure.has_value();
    if (figure)
        key.number = static_cast<std::int64_t>(*figure);
}

// Swapping the operands reverses the order of values while leaving the check for missing ones
// alone. Two rows without a value come out equal here and fall to the tie-break.
std::strong_ordering by_sort(const ServerSortKey& a, const ServerSortKey& b, ServerSort sort,
                             bool desc) {
    // Rows without a value go last either way.
    if (!a.present || !b.present)
        return b.present <=> a.present;
    const bool by_text = sort == ServerSort::Name || sort == ServerSort::Map;
    if (by_text)
        return desc ? b.text <=> a.text : a.text <=> b.text;
    return desc ? b.number <=> a.number : a.number <=> b.number;
}

constexpr std::int64_t fourteen_days_ms = 1'209'600'000;

} // namespace

ServerSortKey server_sort_key(const ServerRow& r, ServerSort sort,
                              const std::optional<std::string>& map_name,
                              std::optional<std::int64_t> next_reboot_ms) {
    ServerSortKey key;
    key.saved_order = r.saved_order;
    key.id = r.id;
    switch (sort) {
    // The custom order is a figure like the others, so descending reverses it; rows with the same
    // `saved_order` still go by ascending id.
    case ServerSort::Custom:
        key.present = true;
        key.number = r.saved_order;
        break;
    case ServerSort::Name:
        key.present = true;
        key.text = r.name_lower;
        break;
    case ServerSort::Players:
        set_figure(key, r.players);
        break;
    case ServerSort::Ping:
        set_figure(key, r.ping_ms);
        break;
    case ServerSort::LastPlayed:
        set_figure(key, r.last_played_at_ms);
        break;
    case ServerSort::HoursPlayed:
        // Zero play time counts as no value, so servers not yet played go last in both directions.
        key.present = r.play_seconds > 0;
        key.number = r.play_seconds;
        break;
    case ServerSort::Map:
        key.present = map_name.has_value();
        if (map_name)
            key.text = *map_name;
        break;
    case ServerSort::NextReboot:
        set_figure(key, next_reboot_ms);
        break;
    }
    return key;
}

std::strong_ordering compare_sort_keys(const ServerSortKey& a, const ServerSortKey& b,
                                       ServerSort sort, bool descending) {
    if (auto c = by_sort(a, b, sort, descending); c != 0)
        return c;
    // Rows the sort finds equal keep the user's own order, whatever the
    // direction.
    if (auto c = a.saved_order <=> b.saved_order; c != 0)
        return c;
    return a.id <=> b.id;
}

std::strong_ordering compare_server_rows(const ServerRow& a, const ServerRow& b, ServerSort sort,
                                         bool descending, std::int64_t now_ms) {
    const bool by_map = sort == ServerSort::Map;
    // The keys hold views into these map names, so they have to stay in named variables until the
    // comparison is done.
    const auto map_a = by_map ? map_name_of(a) : std::nullopt;
    const auto map_b = by_map ? map_name_of(b) : std::nullopt;
    const bool by_reboot = sort == ServerSort::NextReboot;
    const auto reboot_a = by_reboot ? next_reboot_at(a.reboot, now_ms) : std::nullopt;
    const auto reboot_b = by_reboot ? next_reboot_at(b.reboot, now_ms) : std::nullopt;
    return compare_sort_keys(server_sort_key(a, sort, map_a, reboot_a),
                             server_sort_key(b, sort, map_b, reboot_b), sort, descending);
}

std::string row_search_text(const ServerRow& r) {
    std::string t;
    auto add = [&](std::string_view s) {
        t += to_lower_unicode(s);
        t += '\n';
    };
    add(r.name);
    add(r.address);
    add(std::to_string(r.game_port));
    add(r.map.value_or(""));
    add(r.map ? map_display_name(*r.map) : "");
    add(r.group_name.value_or(""));
    add(r.note.value_or(""));
    // Search terms are lower-cased and compared by bytes, so this part has to arrive lower-cased
    // to be found.
    t += r.search_text;
    return t;
}

bool server_row_visible(const ServerRow& r, const ServerViewChoices& v,
                        const std::vector<std::string>& terms, std::int64_t now) {
    // Only the texts the choices read.
    ServerRowTexts texts;
    // These conditions mirror those under which the other overload reads each text. If it comes to
    // read one in another case, fill it here too, or it will test an empty text.
    if (v.map)
        texts.map_name = map_name_of(r);
    if (!terms.empty())
        texts.search_text = row_search_text(r);
    return server_row_visible(r, texts, v, terms, now);
}

bool server_row_visible(const ServerRow& r, const ServerRowTexts& texts, const ServerViewChoices& v,
                        const std::vector<std::string>& terms, std::int64_t now) {
    // Matched to the chips by index, so this order must follow the stored chip order.
    static constexpr ServerKind chip_kinds[] = {ServerKind::PvE, ServerKind::PvP,
                                                ServerKind::PvPZones, ServerKind::WeekendPvP,
                                                ServerKind::Roleplay};
    // A server has one kind, so the kinds chosen are alternatives: the row
    // passes with any of them, and with none chosen every row does.
    bool kind_chosen = false;
    bool kind_matches = false;
    for (std::size_t i = 0; i < 5; ++i) {
        // Off filters nothing out; it acts here just like Unset.
        if (v.chips[i] != ChipState::On)
            continue;
        kind_chosen = true;
        // A row without a kind equals none of them, so choosing any kind hides it.
        kind_matches = kind_matches || r.kind == chip_kinds[i];
    }
    if (kind_chosen && !kind_matches)
        return false;
    if (v.chips[wipe_chip] == ChipState::On) {
        // Passes wipes from now back to just under fourteen days. A wipe exactly 1,209,600,000 ms
        // old fails, as does one in the future or an unknown one.
        if (!r.last_wipe_at_ms || *r.last_wipe_at_ms > now ||
            now - *r.last_wipe_at_ms >= fourteen_days_ms)
            return false;
    }
    // Needs both counts and a maximum above zero; a server whose counts are unknown stays visible.
    // 60 of 60 is hidden, 59 of 60 is not.
    if (v.hide_full && r.players && r.max_players && *r.max_players > 0 &&
        *r.players >= *r.max_players)
        return false;
    if (v.hide_passworded && r.needs_password)
        return false;
    if (v.group_id && r.group_id != v.group_id)
        return false;
    // Compares display names, so folder names that share one pass together.
    if (v.map && (!r.map || texts.map_name != *v.map))
        return false;
    if (v.perspective == Perspective::FirstPerson && !r.first_person)
        return false;
    if (v.perspective == Perspective::ThirdPerson && r.first_person)
        return false;
    // An unknown ping passes, and so does one equal to the limit.
    if (v.max_ping && r.ping_ms && *r.ping_ms > *v.max_ping)
        return false;
    if (terms.empty())
        return true;
    // Each term may match in a different field and in the middle of a word.
    for (const auto& term : terms)
        if (texts.search_text.find(term) == std::string::npos)
            return false;
    return true;
}

std::optional<std::size_t> next_visible_server_row(const std::vector<ServerRow>& rows,
                                                   std::size_t& position,
                                                   const ServerViewChoices& view,
                                                   const std::vector<std::string>& terms,
                                                   std::int64_t now_ms) {
    while (position < rows.size()) {
        // Advancing before the test lets the caller pass the same `position` again to go on after
        // the returned row.
        auto i = position++;
        if (server_row_visible(rows[i], view, terms, now_ms))
            return i;
    }
    return std::nullopt;
}

bool effective_chip(const db::PerAccount<db::ServersViewChoices>& all,
                    std::optional<std::int64_t> account, std::size_t chip) {
    // Keeps the index inside the six stored chips.
    if (chip >= 6)
        return false;
    if (account) {
        auto it = all.accounts.find(*account);
        // A chip the account has set to false wins over a global true; an unset one falls through
        // to the global row.
        if (it != all.accounts.end() && it->second.chips[chip])
            return *it->second.chips[chip];
    }
    return all.global.chips[chip].value_or(false);
}

// The arguments are taken by value because the coroutine can still be suspended when the caller's
// own variables are gone.
boost::asio::awaitable<void> save_list_choices(db::DatabaseService db,
                                               std::optional<std::int64_t> account,
                                               db::ServersViewChoices choices) {
    auto r = co_await db::save_servers_view(db, account, std::move(choices));
    if (!r)
        tarnik::log::get("tarnik::prefs")
            ->warn("the list's choices couldn't be saved: {}", r.error().display());
}

} // namespace tarnik::app
