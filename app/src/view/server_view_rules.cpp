#include "app/src/view/server_view_rules.hpp"

#include "app/src/view/map_names.hpp"
#include "app/src/view/text_util.hpp"
#include "db/src/service.hpp"
#include "db/src/settings_views.hpp"
#include "rt/src/log.hpp"

namespace tarnik::app {

namespace {

template <class T>
std::strong_ordering compare_present(const std::optional<T>& a, const std::optional<T>& b,
                                     bool descending) {
    if (a && b)
        return descending ? *b <=> *a : *a <=> *b;
    if (a)
        return std::strong_ordering::less; // rows without a value go last either way
    if (b)
        return std::strong_ordering::greater;
    return std::strong_ordering::equal;
}

std::optional<std::string> map_name_of(const ServerRow& r) {
    if (!r.map)
        return std::nullopt;
    return map_display_name(*r.map);
}

std::strong_ordering by_sort(const ServerRow& a, const ServerRow& b, ServerSort sort, bool desc,
                             std::int64_t now) {
    switch (sort) {
    case ServerSort::Custom:
        return desc ? b.saved_order <=> a.saved_order : a.saved_order <=> b.saved_order;
    case ServerSort::Name:
        return desc ? b.name_lower <=> a.name_lower : a.name_lower <=> b.name_lower;
    case ServerSort::Players:
        return compare_present(a.players, b.players, desc);
    case ServerSort::Ping:
        return compare_present(a.ping_ms, b.ping_ms, desc);
    case ServerSort::LastPlayed:
        return compare_present(a.last_played_at_ms, b.last_played_at_ms, desc);
    case ServerSort::HoursPlayed: {
        auto hours = [](const ServerRow& r) {
            return r.play_seconds > 0 ? std::optional(r.play_seconds) : std::nullopt;
        };
        return compare_present(hours(a), hours(b), desc);
    }
    case ServerSort::Map:
        return compare_present(map_name_of(a), map_name_of(b), desc);
    case ServerSort::NextReboot:
        return compare_present(next_reboot_at(a.reboot, now), next_reboot_at(b.reboot, now), desc);
    }
    return std::strong_ordering::equal;
}

constexpr std::int64_t fourteen_days_ms = 1'209'600'000;

} // namespace

std::strong_ordering compare_server_rows(const ServerRow& a, const ServerRow& b, ServerSort sort,
                                         bool descending, std::int64_t now_ms) {
    if (auto c = by_sort(a, b, sort, descending, now_ms); c != 0)
        return c;
    // Rows the sort finds equal keep the user's own order, whatever the
    // direction.
    if (auto c = a.saved_order <=> b.saved_order; c != 0)
        return c;
    return a.id <=> b.id;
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
    t += r.search_text;
    return t;
}

bool server_row_visible(const ServerRow& r, const ServerViewChoices& v,
                        const std::vector<std::string>& terms, std::int64_t now) {
    static constexpr ServerKind chip_kinds[] = {ServerKind::PvE, ServerKind::PvP,
                                                ServerKind::PvPZones, ServerKind::WeekendPvP,
                                                ServerKind::Roleplay};
    // A server has one kind, so the kinds chosen are alternatives: the row
    // passes with any of them, and with none chosen every row does.
    bool kind_chosen = false;
    bool kind_matches = false;
    for (std::size_t i = 0; i < 5; ++i) {
        if (v.chips[i] != ChipState::On)
            continue;
        kind_chosen = true;
        kind_matches = kind_matches || r.kind == chip_kinds[i];
    }
    if (kind_chosen && !kind_matches)
        return false;
    if (v.chips[wipe_chip] == ChipState::On) {
        if (!r.last_wipe_at_ms || *r.last_wipe_at_ms > now ||
            now - *r.last_wipe_at_ms >= fourteen_days_ms)
            return false;
    }
    if (v.hide_full && r.players && r.max_players && *r.max_players > 0 &&
        *r.players >= *r.max_players)
        return false;
    if (v.hide_passworded && r.needs_password)
        return false;
    if (v.group_id && r.group_id != v.group_id)
        return false;
    if (v.map && (!r.map || map_display_name(*r.map) != *v.map))
        return false;
    if (v.perspective == Perspective::FirstPerson && !r.first_person)
        return false;
    if (v.perspective == Perspective::ThirdPerson && r.first_person)
        return false;
    if (v.max_ping && r.ping_ms && *r.ping_ms > *v.max_ping)
        return false;
    if (terms.empty())
        return true;
    auto text = row_search_text(r);
    for (const auto& term : terms)
        if (text.find(term) == std::string::npos)
            return false;
    return true;
}

std::optional<std::size_t> next_visible_server_row(const std::vector<ServerRow>& rows,
                                                   std::size_t& position,
                                                   const ServerViewChoices& view,
                                                   const std::vector<std::string>& terms,
                                                   std::int64_t now_ms) {
    while (position < rows.size()) {
        auto i = position++;
        if (server_row_visible(rows[i], view, terms, now_ms))
            return i;
    }
    return std::nullopt;
}

bool effective_chip(const db::PerAccount<db::ServersViewChoices>& all,
                    std::optional<std::int64_t> account, std::size_t chip) {
    if (chip >= 6)
        return false;
    if (account) {
        auto it = all.accounts.find(*account);
        if (it != all.accounts.end() && it->second.chips[chip])
            return *it->second.chips[chip];
    }
    return all.global.chips[chip].value_or(false);
}

boost::asio::awaitable<void> save_list_choices(db::DatabaseService db,
                                               std::optional<std::int64_t> account,
                                               db::ServersViewChoices choices) {
    auto r = co_await db::save_servers_view(db, account, std::move(choices));
    if (!r)
        tarnik::log::get("tarnik::prefs")
            ->warn("the list's choices couldn't be saved: {}", r.error().display());
}

} // namespace tarnik::app
