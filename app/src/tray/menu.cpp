/*
 * Works out the tray's entries and texts from data handed in, keeping no state and taking the
 * current time as an argument. The summary of mod updates comes first: it marks play entries,
 * decides whether the update entry appears, and gives the notification its servers and size.
 * build_tray_menu numbers play entries by their position, so a caller has to keep the same list to
 * resolve a click.
 */
#include "app/src/tray/menu.hpp"

#include "app/src/view/display.hpp"

#include <algorithm>

namespace tarnik::app::tray {

namespace {

std::string servers_count(std::size_t n) {
    return n == 1 ? "1 server" : std::to_string(n) + " servers";
}

} // namespace

std::string days_ago_text(std::int64_t then_ms, std::int64_t now_ms) {
    // Counts whole 24-hour spans, not calendar days: 23 hours gives 0 and reads "today" even
    // across midnight, while 47 hours gives 1, "yesterday". A time ahead of now is clamped to 0.
    const std::int64_t d = std::max<std::int64_t>(now_ms - then_ms, 0) / 86'400'000;
    if (d == 0)
        return "today";
    if (d == 1)
        return "yesterday";
    return std::to_string(d) + " days ago";
}

ModUpdateSummary summarize_mod_updates(const mods::ModsSnapshot& snapshot,
                                       const std::vector<db::SavedServer>& servers) {
    ModUpdateSummary out;
    const auto saved = [&](std::int64_t id) {
        return std::any_of(servers.begin(), servers.end(),
                           [id](const db::SavedServer& s) { return s.id == id; });
    };
    for (const auto& row : snapshot.rows) {
        if (!row || row->status != ui::ModStatus::OutOfDate || row->servers.empty())
            continue;
        for (auto id : row->servers)
            if (saved(id) &&
                std::find(out.servers.begin(), out.servers.end(), id) == out.servers.end())
                out.servers.push_back(id);
        OutdatedMod mod;
        mod.name = row->name;
        mod.workshop_id = row->workshop_id;
        const auto installed = row->installed_size;
        // A negative Workshop size counts as unknown; cast to unsigned, -1 would become an
        // enormous download. The installed size stands in when there is no usable Workshop size,
        // and with neither the mod is listed but adds nothing to total_bytes.
        const auto download =
            row->workshop_size && *row->workshop_size >= 0
                ? std::optional<std::uint64_t>(static_cast<std::uint64_t>(*row->workshop_size))
                : std::nullopt;
        mod.size_known = installed || download;
        mod.size = download ? *download : installed.value_or(0);
        if (mod.size_known)
            out.total_bytes += mod.size;
        out.mods.push_back(std::move(mod));
    }
    return out;
}

std::vector<TrayPlayEntry> tray_play_entries(const std::vector<db::SavedServer>& servers,
                                             const ModUpdateSummary& summary, std::int64_t now_ms) {
    std::vector<const db::SavedServer*> played;
    for (const auto& s : servers)
        if (s.last_played_at)
            played.push_back(&s);
    // The dereferences rely on the loop above, which let in only servers with a last_played_at.
    // The stable sort keeps servers played at the same moment in their saved order.
    std::stable_sort(played.begin(), played.end(), [](const auto* a, const auto* b) {
        return *a->last_played_at > *b->last_played_at;
    });
    if (played.size() > 3)
        played.resize(3);
    std::vector<TrayPlayEntry> out;
    for (const auto* s : played) {
        // Outdated mods take the place of the last-played text, as an entry has room for one note.
        const bool outdated = std::find(summary.servers.begin(), summary.servers.end(), s->id) !=
                              summary.servers.end();
        out.push_back(
            {s->name, s->id,
             outdated ? std::string("mods to update") : days_ago_text(*s->last_played_at, now_ms)});
    }
    return out;
}

std::string steam_status_text(const steam_install::SteamStatus* status) {
    if (!status || !status->running)
        return "Steam isn't running";
    if (!status->signed_in)
        return "Steam is open, not signed in";
    // An account without a persona name is shown by its account name; if no account matches the
    // signed-in id, the text names nobody.
    for (const auto& a : status->accounts)
        if (a.steam_id == status->steam_id)
            return "Steam signed in as " +
                   (a.persona_name.empty() ? a.account_name : a.persona_name);
    return "Steam signed in";
}

std::string check_text(std::optional<std::int64_t> checked_at, std::int64_t now_ms) {
    if (!checked_at)
        return {};
    const std::int64_t age = now_ms - *checked_at;
    // A check time ahead of now gives a negative age and also lands here. From 60,000 ms on,
    // minutes are rounded down: 150,000 ms reads "2 min ago".
    if (age <= 59'999)
        return "checked just now";
    return "checked " + std::to_string(std::max<std::int64_t>(age, 0) / 60'000) + " min ago";
}

std::vector<TrayMenuEntry> build_tray_menu(const std::string& status_text,
                                           const std::vector<TrayPlayEntry>& play,
                                           const ModUpdateSummary& summary,
                                           const std::string& check, bool steam_running) {
    std::vector<TrayMenuEntry> m;
    // Headings and separators carry number 0, which the service's menu_item answers by doing
    // nothing.
    m.push_back({"Tarnik \xC2\xB7 " + status_text, 0, true});
    m.push_back({"Open Tarnik", menu_open, false});
    m.push_back({"", 0, false});
    if (!play.empty()) {
        m.push_back({"Play", 0, true});
        for (std::size_t i = 0; i < play.size(); ++i) {
            auto label = play[i].name;
            if (play[i].note)
                label += "\t" + *play[i].note;
            // The position is coded into the number: the second play entry is 10 + 1 = 11, and
            // menu_item subtracts menu_first_play to find it again. Changing the order here
            // without changing the stored list would launch another server.
            m.push_back({label, menu_first_play + static_cast<std::int32_t>(i), false});
        }
        m.push_back({"", 0, false});
    }
    if (!summary.servers.empty())
        m.push_back({"Update mods for " + servers_count(summary.servers.size()) + "\t" +
                         format_byte_size(summary.total_bytes),
                     menu_update_mods, false});
    m.push_back({"Check for mod updates now\t" + check, menu_check_now, false});
    if (!steam_running)
        m.push_back({"Start Steam", menu_start_steam, false});
    m.push_back({"", 0, false});
    m.push_back({"Quit Tarnik", menu_quit, false});
    return m;
}

NotificationText mod_update_notification(const ModUpdateSummary& summary,
                                         const std::vector<db::SavedServer>& servers) {
    NotificationText n;
    n.title = "Mod updates for " + servers_count(summary.servers.size());
    std::string names;
    for (auto id : summary.servers) {
        auto it = std::find_if(servers.begin(), servers.end(),
                               [id](const db::SavedServer& s) { return s.id == id; });
        // An id with no saved server is left out of the names but still counted in the title. The
        // two agree when servers is the list the summary was made from, as it is in the service's
        // loaded.
        if (it == servers.end())
            continue;
        if (!names.empty())
            names += ", ";
        names += it->name;
    }
    n.body = names + ". " + format_byte_size(summary.total_bytes) + " in all.";
    return n;
}

NotificationText still_running_notification() {
    return {"Tarnik is still running",
            "It keeps checking your servers' mods from the tray. Quit from the tray icon. To "
            "have the close button quit Tarnik instead, turn off \"Closing the window keeps "
            "Tarnik in the tray\" in Settings \xC2\xB7 Desktop & startup."};
}

NotificationText update_ready_notification(const std::string& version) {
    return {"Tarnik " + version + " is ready", "It installs the next time Tarnik starts."};
}

} // namespace tarnik::app::tray
