// The Mods screen's demo data for the snapshot run: the same invented mods,
// servers, menus and panels on every machine, built in memory only.

#include "app/src/mods_screen/state.hpp"
#include "app/src/view/display.hpp"
#include "mods/src/scan.hpp"
#include "rt/src/numbers.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace tarnik::app {

namespace {

using rt::day_ms;
// Used both as the collection of the rows that carry the flag and as the title the "collection"
// fixture filters by, so the filter finds those rows only while both use this one constant.
constexpr const char* essentials = "Tarnik Essentials";
constexpr const char* profile_name = "Northmoor test profile";
// From a range reserved for documentation, so it names no real server.
constexpr const char* demo_address = "203.0.113.24:2302";
constexpr std::uint64_t demo_collection_id = 3000009999;
constexpr const char* demo_collection_title = "Frontier Starter";
constexpr const char* second_account = "Second Steam account";

// One row of the table below, written compactly; demo_row() turns it into the facts the screen
// works with. Dates stay as text here and are parsed when a fixture is built.
struct DemoMod {
    const char* name;
    std::uint64_t id;
    std::int32_t status;
    // Empty means not installed. Any other text counts as installed, so "?" gives an installed mod
    // whose date is unknown, because it does not parse.
    const char* installed;
    // Empty leaves the Workshop date unset.
    const char* workshop;
    // In bytes. It serves as the Workshop size and, for an installed mod, as the installed size
    // too.
    std::uint64_t size;
    // Keys into demo_servers(). A number missing there would make uninstall_panel() throw from
    // at() when it lists that mod's servers.
    std::vector<std::int64_t> servers;
    std::int64_t days; // -1 never used
    // Puts the row in the collection named by the constant of the same name.
    bool essentials;
};

// The position in this table is part of the contract: fixtures pick mods by entry number from 1
// (ids_of, id_of) and by index from 0 (mods[6], s.rows[13]). Add new mods at the end, since
// inserting or reordering would silently change which mod a fixture shows. Each id is 3000000100
// plus the entry number.
const std::vector<DemoMod>& demo_mods() {
    static const std::vector<DemoMod> mods = {
        {"Ironclad Vehicles", 3000000101, 6, "2026-05-27", "2026-05-27", 1400000000, {}, 61, false},
        {"Marksman Pack", 3000000102, 7, "2025-09-18", "2025-09-18", 869800000, {5, 7}, 12, false},
        {"Fortify Plus", 3000000103, 7, "2026-11-02", "2026-11-02", 92400000, {1, 2, 7}, 0, true},
        {"Builder Parts", 3000000104, 7, "2026-08-30", "2026-08-30", 12100000, {1, 2}, 0, true},
        {"Campfire Tools", 3000000105, 7, "2026-07-13", "2026-07-13", 178000, {6}, 5, false},
        {"Campfire Map Style", 3000000106, 6, "2025-05-18", "2025-05-18", 38300, {}, -1, false},
        {"Core Framework",
         3000000107,
         3,
         "2026-02-19",
         "2026-10-13",
         4200000,
         {1, 2, 3, 5, 7, 8},
         0,
         true},
        {"Lockbox", 3000000108, 4, "2026-11-02", "2026-11-02", 3600000, {1, 2, 5}, 3, true},
        {"Admin Toolkit",
         3000000109,
         7,
         "2026-10-21",
         "2026-10-21",
         6800000,
         {1, 2, 3, 7},
         0,
         true},
        {"Dabble Framework", 3000000110, 2, "", "2026-11-02", 38000000, {4}, -1, false},
        {"Horizon Bundle", 3000000111, 5, "?", "2026-11-08", 2300000000, {6}, 5, false},
        {"Horizon Core", 3000000112, 7, "2026-11-08", "2026-11-08", 61000000, {6, 8}, 5, false},
        {"Horizon Licensed", 3000000113, 3, "2026-09-01", "2026-11-08", 508000000, {6}, 5, false},
        {"Gritty Effects", 3000000114, 6, "2026-03-03", "2026-03-03", 811000000, {}, 122, false},
        {"Night Lights", 3000000115, 7, "2026-09-05", "2026-09-05", 633200000, {1}, 0, false},
        {"Quick Car Keys", 3000000116, 5, "2026-06-17", "", 1900000, {1, 2}, 0, true},
        {"Frostbite Island", 3000000117, 2, "", "2026-10-28", 370000000, {4}, -1, false},
        {"Frostbite Survival", 3000000118, 2, "", "2026-10-28", 1100000000, {4}, -1, false},
        {"Basic Supplies",
         3000000119,
         7,
         "2026-10-11",
         "2026-10-11",
         142000000,
         {1, 2, 7},
         0,
         true},
        {"Ranger Weapons", 3000000120, 5, "2026-07-29", "", 1200000000, {5}, 12, false},
        {"Market Stalls", 3000000121, 6, "2026-01-14", "2026-01-14", 1100000, {}, 183, false},
        {"Moderator Tools",
         3000000122,
         7,
         "2026-10-27",
         "2026-10-27",
         18700000,
         {1, 2, 3},
         0,
         true},
    };
    return mods;
}

// The keys are the numbers used in DemoMod::servers. Server 1 also gives the load order panel its
// title.
const std::map<std::int64_t, ScreenServer>& demo_servers() {
    static const std::map<std::int64_t, ScreenServer> servers = {
        {1, {"Tarnik Pinewood Test", 1}}, {2, {"Tarnik Ashfield Test", 3}},
        {3, {"Tarnik Mod Workbench", 1}}, {4, {"Frostbite Survival | Hardcore | 1PP", 2}},
        {5, {"Ridge Weekend War", 4}},    {6, {"Coastline Frontier RP", 5}},
        {7, {"Valley PvE Community", 1}}, {8, {"Deepwood Experimental", 2}},
    };
    return servers;
}

// Entry numbers (from 1) as Workshop ids.
std::vector<std::uint64_t> ids_of(std::initializer_list<int> entries) {
    // Entries must lie between 1 and the table's length: the subscript is unchecked, and 0 would
    // wrap round to a huge index. ids_of({1, 6, 7}) gives 3000000101, 3000000106 and 3000000107,
    // in the order asked for.
    std::vector<std::uint64_t> ids;
    for (int e : entries)
        ids.push_back(demo_mods()[static_cast<std::size_t>(e - 1)].id);
    return ids;
}

std::uint64_t id_of(int entry) {
    return demo_mods()[static_cast<std::size_t>(entry - 1)].id;
}

// The result is an index into s.rows, not a position in the visible order. It is empty when no row
// has the id, as in the "empty" fixture, which clears the rows.
std::optional<std::size_t> index_of(const ModsScreenState& s, std::uint64_t id) {
    for (std::size_t i = 0; i < s.rows.size(); ++i)
        if (s.rows[i].facts().workshop_id == id)
            return i;
    return std::nullopt;
}

// The pointer leads into s.rows, so it is good only until the rows are next changed. Null when the
// id has no row.
const ModRowFacts* row_of(const ModsScreenState& s, std::uint64_t id) {
    const auto i = index_of(s, id);
    return i ? &s.rows[*i].facts() : nullptr;
}

std::string item_link(std::uint64_t id) {
    return "https://steamcommunity.com/sharedfiles/filedetails/?id=" + std::to_string(id);
}

// `now` is in Unix milliseconds. The units of the result differ: last_used is in milliseconds,
// while the installed and Workshop dates are in seconds, as parse_demo_date() returns them.
ModRowFacts demo_row(const DemoMod& m, std::int64_t now) {
    ModRowFacts r;
    r.name = m.name;
    r.workshop_id = m.id;
    r.status = m.status;
    r.installed = m.installed[0] != '\0';
    r.installed_date = parse_demo_date(m.installed);
    r.workshop_date = parse_demo_date(m.workshop);
    // A mod that is not installed keeps this unset, which is different from a size of zero.
    if (r.installed)
        r.installed_size = m.size;
    r.workshop_size = m.size;
    // -1 leaves last_used unset, meaning never used; 0 means used right now, and 61 means 61 times
    // day_ms before now.
    if (m.days >= 0)
        r.last_used = now - m.days * day_ms;
    r.servers = m.servers;
    if (m.essentials)
        r.collection = essentials;
    return r;
}

// Fills the parts that panel lists share; callers then set or override the line kind, state and
// counts. An id without a row gives a default line rather than an error.
ui::ModPanelRowView mod_line(const ModsScreenState& s, std::uint64_t id, std::int64_t now) {
    ui::ModPanelRowView line;
    const auto index = index_of(s, id);
    if (!index)
        return line;
    const auto& r = s.rows[*index].facts();
    line.name = r.name;
    line.size_text = format_byte_size(shown_size(r));
    line.state = r.status;
    // Taken from the list's own row view, so the panel and the list count the days the same way.
    line.days = mod_row_view(s.rows, *index, {}, now).days_since_used;
    return line;
}

// Ids without a row, and rows without a known size, add nothing to the sum.
std::string total_size(const ModsScreenState& s, const std::vector<std::uint64_t>& ids) {
    std::uint64_t total = 0;
    for (auto id : ids)
        if (const auto* r = row_of(s, id))
            total += shown_size(*r).value_or(0);
    return format_byte_size(total);
}

// Builds the uninstall panels in two shapes: one mod with its details, or a list of mods. The
// counts and total always cover every id given, even when fewer are listed.
ModsPanelRecord uninstall_panel(const ModsScreenState& s, ui::ModsPanelKind kind,
                                const std::vector<std::uint64_t>& ids, std::int64_t now) {
    ModsPanelRecord p;
    p.kind = kind;
    p.to_uninstall = clamp_s32(ids.size());
    p.total_size = total_size(s, ids);
    // UninstallUnused takes the list shape even for a single mod. The single shape reads the row
    // without a null check, so its id must be present in s.rows.
    if (ids.size() == 1 && kind != ui::ModsPanelKind::UninstallUnused) {
        const auto* r = row_of(s, ids.front());
        p.mod_name = r->name;
        p.mod_id = std::to_string(r->workshop_id);
        p.mod_size = format_byte_size(shown_size(*r));
        p.title = r->name;
        p.servers = clamp_s32(r->servers.size());
        p.profiles = clamp_s32(r->profiles);
        // Only this kind lists what uses the mod: a line per server, then a line per profile. For
        // entry 7 that is six servers and one profile, so seven lines. UninstallOneListsUnknown
        // gets the counts but no lines.
        if (kind == ui::ModsPanelKind::UninstallOne) {
            for (auto server : r->servers) {
                ui::ModPanelRowView line;
                line.name = demo_servers().at(server).name;
                line.line = static_cast<std::int32_t>(ui::ModsPanelLine::Server);
                p.rows.push_back(std::move(line));
            }
            // The facts hold only the number of profiles, so every line gets the same made-up
            // name.
            for (std::uint64_t k = 0; k < r->profiles; ++k) {
                ui::ModPanelRowView line;
                line.name = profile_name;
                line.line = static_cast<std::int32_t>(ui::ModsPanelLine::Profile);
                p.rows.push_back(std::move(line));
            }
        }
    } else {
        const bool several = kind == ui::ModsPanelKind::UninstallSeveral;
        // Several chosen mods are all listed, but unused ones stop at four and the rest are only
        // counted. Five unused mods would give four lines and `more` = 1.
        const std::size_t listed = several ? ids.size() : std::min<std::size_t>(ids.size(), 4);
        for (std::size_t i = 0; i < listed; ++i) {
            auto line = mod_line(s, ids[i], now);
            line.line = static_cast<std::int32_t>(several ? ui::ModsPanelLine::Needed
                                                          : ui::ModsPanelLine::Unused);
            if (const auto* r = row_of(s, ids[i])) {
                line.servers = clamp_s32(r->servers.size());
                line.profiles = clamp_s32(r->profiles);
            }
            p.rows.push_back(std::move(line));
        }
        p.more = clamp_s32(ids.size() - listed);
    }
    return p;
}

} // namespace

// Accepts only the exact form YYYY-MM-DD and returns Unix seconds. Everything else, including ""
// and "?", gives no value, which the demo table relies on for its unknown dates.
std::optional<std::int64_t> parse_demo_date(std::string_view text) {
    // The length is tested first, so the subscripts after it stay within the text.
    if (text.size() != 10 || text[4] != '-' || text[7] != '-')
        return std::nullopt;
    int y = 0, m = 0, d = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (i == 4 || i == 7)
            continue;
        if (text[i] < '0' || text[i] > '9')
            return std::nullopt;
        const int digit = text[i] - '0';
        // The index tells which part a digit belongs to: 0 to 3 the year, 5 and 6 the month, 8 and
        // 9 the day. "2026-02-04" gives 2026, 2 and 4.
        if (i < 4)
            y = y * 10 + digit;
        else if (i < 7)
            m = m * 10 + digit;
        else
            d = d * 10 + digit;
    }
    const std::chrono::year_month_day ymd{std::chrono::year(y),
                                          std::chrono::month(static_cast<unsigned>(m)),
                                          std::chrono::day(static_cast<unsigned>(d))};
    // Digits alone can still name a day that does not exist, such as 2026-02-30.
    if (!ymd.ok())
        return std::nullopt;
    // Noon UTC of that day.
    const auto days = std::chrono::sys_days(ymd).time_since_epoch().count();
    // Whole days since 1970-01-01 plus twelve hours: "1970-01-02" gives 86400 + 43200 = 129600.
    // Midday keeps the calendar date the same in time zones less than twelve hours from UTC.
    return static_cast<std::int64_t>(days) * 86400 + 43200;
}

// The fixture names mods_demo_state() knows. It also looks names up here for the narrow window
// rule, so a fixture with its own branch must be listed too, or that rule would treat it as
// "default".
const std::vector<std::string_view>& mods_demo_names() {
    static const std::vector<std::string_view> names = {"default",
                                                        "menu",
                                                        "more",
                                                        "sort",
                                                        "collection",
                                                        "nosel",
                                                        "multi",
                                                        "empty",
                                                        "missing",
                                                        "nomatch",
                                                        "mismatch",
                                                        "readfail",
                                                        "workshop-down",
                                                        "scanning",
                                                        "downloading",
                                                        "uninstall",
                                                        "uninstall-unknown",
                                                        "uninstall-refused",
                                                        "bulk-uninstall",
                                                        "delete-unused",
                                                        "loadorder",
                                                        "add-collection",
                                                        "collection-found",
                                                        "collection-failed"};
    return names;
}

// Overwrites the screen's state with the named fixture, then publishes it and posts the menu,
// panel and layout details to the window. A name without a branch gives the default picture: all
// demo mods with entry 7 selected. The width and height only decide the layout flags and whether
// the selection is dropped.
void mods_demo_state(ModsScreenState& s, const std::string& name, float width, float height) {
    s.fixtures = true;
    s.ready = true;
    const std::int64_t now = s.hooks.clock->unix_ms();

    std::vector<ModRowFacts> mods;
    for (const auto& m : demo_mods())
        mods.push_back(demo_row(m, now));
    // Index 6 is entry 7. These changes are made on the plain facts, before they are moved into
    // s.rows below; after that `mods` holds only moved-from values.
    auto& core = mods[6];
    core.profiles = 1;
    // Backup times are in milliseconds, hence the factor of 1000. The optional is dereferenced
    // unchecked, so the date written here must be a valid one.
    core.backup = RowBackupInfo{{}, *parse_demo_date("2026-02-04") * 1000, 4100000};
    auto& lockbox = mods[7];
    lockbox.mismatch_servers = {5};
    lockbox.backup = RowBackupInfo{{5}, *parse_demo_date("2026-10-02") * 1000, 3600000};
    // Shows three stages at once: entry 17 partly fetched, entry 18 given another state, and entry
    // 10 just arrived. This has to happen before the rows are built, because the later branch for
    // this name only sets the selection and the sort.
    if (name == "downloading") {
        auto& fetching = mods[16];
        fetching.status = 0;
        fetching.downloading = true;
        fetching.bytes_done = 67000000;
        // The same as entry 17's size in the table, so the progress stands at about 18 percent.
        fetching.bytes_total = 370000000;
        mods[17].status = 1;
        auto& arrived = mods[9];
        arrived.installed = true;
        // Installed dates are in seconds, while the clock gives milliseconds.
        arrived.installed_date = now / 1000;
        arrived.installed_size = arrived.workshop_size;
        arrived.status = 7;
        arrived.last_used.reset();
    }
    s.rows.clear();
    s.rows.reserve(mods.size());
    for (auto& m : mods)
        s.rows.emplace_back(std::move(m));

    // From here to the read times, everything a fixture may change is put back to a plain state
    // first, so that nothing from an earlier fixture shows through in the next one.
    s.servers = demo_servers();
    s.choices = ModsChoices{};
    s.error_since.reset();
    s.snapshot.read_error.reset();
    s.snapshot.workshop_report.reset();
    s.snapshot.workshop_checked_at = now;
    s.snapshot.installed_read_at = now;

    ModsFixtureRecord record;
    // The default selection; branches that need another one replace it. It stays local until the
    // narrow window rule has been applied.
    std::vector<std::uint64_t> selection = ids_of({7});
    std::optional<ModsPanelRecord> panel;
    if (name == "menu") {
        selection = ids_of({3});
        record.menu = ui::ModsMenu::RowMenu;
        // As a right press over the list's left half would place it.
        record.menu_x = 480;
        record.menu_y = 260;
    } else if (name == "more") {
        record.menu = ui::ModsMenu::More;
    } else if (name == "sort") {
        record.menu = ui::ModsMenu::Sort;
    } else if (name == "collection") {
        s.choices.collection = {ui::ModsCollectionFilter::Collection, essentials};
        record.menu = ui::ModsMenu::Collections;
    } else if (name == "nosel") {
        selection.clear();
    } else if (name == "multi") {
        selection = ids_of({1, 6, 7});
    } else if (name == "empty") {
        selection.clear();
        // Only the rows go; the servers stay. Anything that reads a row by index must therefore
        // not run for this fixture.
        s.rows.clear();
    } else if (name == "missing") {
        selection = ids_of({10});
        s.choices.chip = 3;
    } else if (name == "nomatch") {
        selection.clear();
        s.choices.chip = 2;
        // No demo mod has this in its name.
        s.choices.search = "zzzz";
    } else if (name == "mismatch") {
        selection = ids_of({8});
    } else if (name == "readfail") {
        s.snapshot.read_error = "the manifest was cut off";
        // The last good read lies a minute before the error, so the list shown is older than the
        // failure.
        s.snapshot.installed_read_at = now - 60'000;
        s.error_since = now;
    } else if (name == "workshop-down") {
        // The last successful check is an hour old and the failed one five minutes old, so the two
        // times can be told apart on the screen.
        s.snapshot.workshop_checked_at = now - 3'600'000;
        mods::WorkshopReport report;
        report.checked_at = now - 300'000;
        report.ids = demo_mods().size();
        report.errors = {"HTTP 503"};
        s.snapshot.workshop_report = report;
        record.workshop_down = true;
    } else if (name == "scanning") {
        // Index 11 is entry 12. The 22 is written out and matches the table's length, so it needs
        // changing along with the table.
        record.scan = mods::scan_task(s.rows[11].facts().name, 9, 22);
    } else if (name == "downloading") {
        selection = ids_of({17});
        s.choices.sort = ui::ModsSort::Status;
    } else if (name == "uninstall") {
        panel = uninstall_panel(s, ui::ModsPanelKind::UninstallOne, ids_of({7}), now);
    } else if (name == "uninstall-unknown") {
        selection = ids_of({21});
        panel = uninstall_panel(s, ui::ModsPanelKind::UninstallOneListsUnknown, selection, now);
    } else if (name == "uninstall-refused") {
        selection = ids_of({14});
        ModsPanelRecord p;
        p.kind = ui::ModsPanelKind::UninstallRefused;
        p.left_out = 1;
        p.accounts = second_account;
        // Index 13 is entry 14, the mod selected above: s.rows is still in table order here, as
        // sorting only affects s.order.
        const auto& refused = s.rows[13].facts();
        p.title = refused.name;
        p.mod_name = refused.name;
        p.mod_id = std::to_string(refused.workshop_id);
        p.mod_size = format_byte_size(shown_size(refused));
        p.total_size = p.mod_size;
        panel = std::move(p);
    } else if (name == "bulk-uninstall") {
        selection = ids_of({1, 6, 7});
        panel = uninstall_panel(s, ui::ModsPanelKind::UninstallSeveral, selection, now);
    } else if (name == "delete-unused") {
        selection.clear();
        // These are the four demo mods that no server lists. They just fit the panel's limit of
        // four lines, so `more` is 0.
        panel = uninstall_panel(s, ui::ModsPanelKind::UninstallUnused, ids_of({1, 6, 14, 21}), now);
    } else if (name == "loadorder") {
        ModsPanelRecord p;
        p.kind = ui::ModsPanelKind::LoadOrder;
        p.title = demo_servers().at(1).name;
        p.source = demo_address;
        // The server's mod list was read two hours ago.
        p.age_s = 2 * 3600;
        // The lines keep this order, which is neither the table's nor the list's sorting.
        for (int e : {7, 9, 10, 22, 16, 4, 19, 8, 15, 3}) {
            auto line = mod_line(s, id_of(e), now);
            // The states are set by hand instead of taken from the rows: entry 10 is not installed
            // in the table, yet shows 7 here like the others. Only entry 16 stands out.
            line.state = e == 16 ? 5 : 7;
            line.days = 0;
            p.rows.push_back(std::move(line));
        }
        panel = std::move(p);
    } else if (name == "add-collection") {
        ModsPanelRecord p;
        p.kind = ui::ModsPanelKind::CollectionLink;
        p.keep_link = false;
        p.link = item_link(demo_collection_id);
        panel = std::move(p);
    } else if (name == "collection-found") {
        ModsPanelRecord p;
        p.kind = ui::ModsPanelKind::CollectionFound;
        p.collection_title = demo_collection_title;
        p.collection_id = std::to_string(demo_collection_id);
        // Entries 7 and 9 are installed and the other three are not; the counts below are written
        // by hand and must be kept in step with this list.
        for (int e : {7, 9, 10, 17, 18}) {
            auto line = mod_line(s, id_of(e), now);
            // Replaces the size mod_line() chose with the Workshop's size, whether or not the mod
            // is installed.
            line.size_text = format_byte_size(row_of(s, id_of(e))->workshop_size);
            line.state = e == 7 ? 3 : e == 9 ? 7 : 2;
            p.rows.push_back(std::move(line));
        }
        p.members = 5;
        p.installed = 2;
        p.not_installed = 3;
        // The sizes of entries 10, 17 and 18, the ones not installed: 1508000000 bytes together.
        p.download_size = format_byte_size(38000000ull + 370000000ull + 1100000000ull);
        panel = std::move(p);
    } else if (name == "collection-failed") {
        ModsPanelRecord p;
        p.kind = ui::ModsPanelKind::CollectionRefused;
        p.refusal = ui::CollectionRefusal::SingleMod;
        p.single_title = s.rows[6].facts().name;
        p.keep_link = false;
        // The link leads to entry 7, the same mod whose title is given above, so the refusal and
        // the link agree.
        p.link = item_link(id_of(7));
        panel = std::move(p);
    }

    // Fixtures that drop their selection in a narrow window. The others keep it: "missing" at a
    // width of 1100 still has entry 10 selected, and so sets narrow_with_selection.
    static const char* const clear_when_narrow[] = {
        "default",          "scanning",         "more",     "sort",
        "collection",       "workshop-down",    "readfail", "add-collection",
        "collection-found", "collection-failed"};
    const auto& known_names = mods_demo_names();
    const bool known = std::find(known_names.begin(), known_names.end(), name) != known_names.end();
    // An unknown name shows the default picture, so it follows the default's rule here as well.
    const std::string as = known ? name : "default";
    bool narrow_clears = false;
    for (const char* n : clear_when_narrow)
        narrow_clears = narrow_clears || as == n;
    if (width <= 1100.0f && narrow_clears)
        selection.clear();

    s.selection = std::move(selection);
    // Reads s.selection, since the local one has just been moved from. The anchor is the last mod
    // chosen: for "multi", with entries 1, 6 and 7, it is entry 7.
    s.anchor = s.selection.empty() ? std::nullopt : std::optional(s.selection.back());
    // Has to follow the branches above, which set the filter, search and sort it depends on and
    // may clear the rows.
    s.order = visible_order(s.rows, s.choices);
    const auto fortify = id_of(3);
    // The menu row is a position in the visible order, not an index into s.rows, so it is searched
    // for after sorting. It is always entry 3, the mod selected by "menu", and keeps its default
    // when that mod is filtered out.
    for (std::size_t p = 0; p < s.order.size(); ++p)
        if (s.rows[s.order[p]].facts().workshop_id == fortify)
            record.menu_row = clamp_s32(p);
    // Counted from the rows rather than the table: normally 19 of 22, 20 for "downloading" with
    // its arrived mod, and 0 for "empty".
    std::uint64_t installed = 0;
    for (const auto& r : s.rows)
        installed += r.facts().installed ? 1 : 0;
    record.installed_count = clamp_s32(installed);
    record.tall = height > 760.0f;
    // Uses the selection left after the rule above, so a fixture that dropped it does not set this
    // flag. A width of exactly 1100 counts as narrow, while a height of exactly 760 does not count
    // as tall.
    record.narrow_with_selection = width <= 1100.0f && !s.selection.empty();
    record.panel = std::move(panel);
    publish_view(s);
    // The closure owns the record, so it does not depend on this function's locals when the window
    // side runs it. It is mutable so that the record can be moved on, which makes it good for one
    // call only.
    s.window.post(
        [record = std::move(record)](ModsWindow& w) mutable { w.fixture(std::move(record)); });
}

} // namespace tarnik::app
