/*
 * Builds ModRowView rows for tests, either by laying a map of named values over a given row or
 * from a fixed table of demo mods. A table entry becomes a row through demo_row, which turns its
 * short texts and numbers into dates, a size text and the need fields that go with its state.
 * Longer lists repeat the table with new ids, and the plain demo list is simply one round of that.
 * A name in the map that matches no field fails the running test, so a misspelt name can't pass
 * unnoticed.
 */
#include "mods_list_fixtures.hpp"

#include "field_values.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <set>
#include <string>

using namespace tarnik::ui;

namespace {

// Expanded once for each field in TARNIK_MOD_ROW_FIELDS. It relies on fields, record and used
// being in scope under those names, so it works only inside mods_list_row. The map key must be
// spelt exactly like the member.
#define TARNIK_MODS_FIXTURE_FIELD(kind, name, init)                                                \
    if (auto it = fields.constFind(QStringLiteral(#name)); it != fields.cend()) {                  \
        tarnik::ui::testing::take_field(record.name, *it);                                         \
        used.insert(QStringLiteral(#name));                                                        \
    }

// One demo mod in short form. The dates are texts so that "" and "?" can stand for a missing or
// unknown date; demo_row turns them into flags and numbers.
struct DemoMod {
    const char* name;
    std::uint64_t id;
    int state;
    const char* installed; // "" not installed, "?" date unknown
    const char* workshop;  // "" the Workshop hasn't answered
    // In MB whatever the size, so 0.178 means 178 KB and 1400 means 1.4 GB.
    double size_mb;
    int servers;
    int days; // -1 never used
    bool essentials;
};

// The snapshot run's demo mods, as the Mods screen service shows them.
const DemoMod demo_mods[] = {
    {"Ironclad Vehicles", 3000000101, 6, "2026-05-27", "2026-05-27", 1400, 0, 61, false},
    {"Marksman Pack", 3000000102, 7, "2025-09-18", "2025-09-18", 869.8, 2, 12, false},
    {"Fortify Plus", 3000000103, 7, "2026-11-02", "2026-11-02", 92.4, 3, 0, true},
    {"Builder Parts", 3000000104, 7, "2026-08-30", "2026-08-30", 12.1, 2, 0, true},
    {"Campfire Tools", 3000000105, 7, "2026-07-13", "2026-07-13", 0.178, 1, 5, false},
    {"Campfire Map Style", 3000000106, 6, "2025-05-18", "2025-05-18", 0.0383, 0, -1, false},
    {"Core Framework", 3000000107, 3, "2026-02-19", "2026-10-13", 4.2, 6, 0, true},
    {"Lockbox", 3000000108, 4, "2026-11-02", "2026-11-02", 3.6, 3, 3, true},
    {"Admin Toolkit", 3000000109, 7, "2026-10-21", "2026-10-21", 6.8, 4, 0, true},
    {"Dabble Framework", 3000000110, 2, "", "2026-11-02", 38, 1, -1, false},
    {"Horizon Bundle", 3000000111, 5, "?", "2026-11-08", 2300, 1, 5, false},
    {"Horizon Core", 3000000112, 7, "2026-11-08", "2026-11-08", 61, 2, 5, false},
    {"Horizon Licensed", 3000000113, 3, "2026-09-01", "2026-11-08", 508, 1, 5, false},
    {"Gritty Effects", 3000000114, 6, "2026-03-03", "2026-03-03", 811, 0, 122, false},
    {"Night Lights", 3000000115, 7, "2026-09-05", "2026-09-05", 633.2, 1, 0, false},
    {"Quick Car Keys", 3000000116, 5, "2026-06-17", "", 1.9, 2, 0, true},
    {"Frostbite Island", 3000000117, 2, "", "2026-10-28", 370, 1, -1, false},
    {"Frostbite Survival", 3000000118, 2, "", "2026-10-28", 1100, 1, -1, false},
    {"Basic Supplies", 3000000119, 7, "2026-10-11", "2026-10-11", 142, 3, 0, true},
    {"Ranger Weapons", 3000000120, 5, "2026-07-29", "", 1200, 1, 12, false},
    {"Market Stalls", 3000000121, 6, "2026-01-14", "2026-01-14", 1.1, 0, 183, false},
    {"Moderator Tools", 3000000122, 7, "2026-10-27", "2026-10-27", 18.7, 3, 0, true},
};

// Units step by 1000, not 1024: 2300 gives "2.3 GB", 38 gives "38.0 MB" and 0.0383 gives "38 KB".
std::string size_text(double mb) {
    char text[32];
    if (mb >= 1000)
        std::snprintf(text, sizeof text, "%.1f GB", mb / 1000);
    else if (mb >= 1)
        std::snprintf(text, sizeof text, "%.1f MB", mb);
    else
        std::snprintf(text, sizeof text, "%.0f KB", mb * 1000);
    return text;
}

// Writes the three parts only when all of them could be read. An empty text or "?" leaves the
// caller's values as they were.
void set_date(const char* iso, std::int32_t& day, std::int32_t& month, std::int32_t& year) {
    int y = 0, m = 0, d = 0;
    if (std::sscanf(iso, "%d-%d-%d", &y, &m, &d) == 3) {
        year = y;
        month = m;
        day = d;
    }
}

// The id comes separately from the table entry so that repeated copies of a mod can differ in it.
ModRowView demo_row(const DemoMod& m, std::uint64_t id) {
    ModRowView r;
    r.title = m.name;
    r.workshop_id = std::to_string(id);
    r.state = m.state;
    r.installed = m.installed[0] != '\0';
    // "?" counts as installed with an unknown date, as for Horizon Bundle; "" clears both flags.
    r.installed_date_known = r.installed && m.installed[0] != '?';
    if (r.installed_date_known)
        set_date(m.installed, r.installed_date_day, r.installed_date_month, r.installed_date_year);
    set_date(m.workshop, r.workshop_date_day, r.workshop_date_month, r.workshop_date_year);
    r.size_text = size_text(m.size_mb);
    r.server_count = m.servers;
    r.days_since_used = m.days;
    if (m.essentials)
        r.collection = "Tarnik Essentials";
    // need goes with the state, and need_count is filled only where servers are counted. State 7
    // falls to the default and keeps the row's own values.
    switch (m.state) {
    case 2: // missing: the servers that need it
        r.need = 2;
        r.need_count = m.servers;
        break;
    case 3: // out of date: what the update downloads
        r.need = 1;
        r.detail = r.size_text;
        break;
    case 4: // mismatch: the servers whose copy differs
        r.need = 3;
        // Always one server, whatever the entry's own count says: Lockbox has 3 servers and still
        // gets 1 here.
        r.need_count = 1;
        break;
    case 5:
        // State 5 splits on the Workshop's answer: Quick Car Keys has no Workshop date and gets 5,
        // Horizon Bundle has one and gets 4.
        r.need = m.workshop[0] == '\0' ? 5 : 4;
        break;
    case 6:
        r.need = 6;
        break;
    default:
        break;
    }
    return r;
}

} // namespace

// Fields that the map doesn't name keep the value of the record passed in, which is a copy.
ModRowView mods_list_row(const QVariantMap& fields, ModRowView record) {
    // Collects the names that matched a field; the loop after the macro reports what is left over.
    // ADD_FAILURE doesn't stop the function, so all unknown names are listed in one run.
    std::set<QString> used;
    TARNIK_MOD_ROW_FIELDS(TARNIK_MODS_FIXTURE_FIELD)
    for (auto it = fields.cbegin(); it != fields.cend(); ++it)
        if (!used.count(it.key()))
            ADD_FAILURE() << "ModRowView has no field " << it.key().toStdString();
    return record;
}

std::vector<ModRowView> demo_mod_rows() {
    return repeated_demo_mod_rows(static_cast<int>(std::size(demo_mods)));
}

// A count of 0 or less gives an empty list.
std::vector<ModRowView> repeated_demo_mod_rows(int count) {
    std::vector<ModRowView> rows;
    const int kinds = static_cast<int>(std::size(demo_mods));
    for (int i = 0; i < count; ++i) {
        // Goes round the table: with 22 entries, row 22 is Ironclad Vehicles again with id
        // 3001000101. The table's ids lie within 22 of each other, so steps of a million can't
        // make two rows share one.
        const DemoMod& m = demo_mods[i % kinds];
        // Each copy of the demo mods takes ids a million further on.
        rows.push_back(demo_row(m, m.id + static_cast<std::uint64_t>(i / kinds) * 1'000'000));
    }
    return rows;
}
