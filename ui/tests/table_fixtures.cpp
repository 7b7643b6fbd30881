/*
 * Builds server records as plain maps, computed from the row number alone, so the same number
 * gives the same record on every run. A blank record supplies each field with its "nothing known"
 * value, and a fixture row overwrites some of them using remainders of its number. The answer
 * state is chosen first, because it decides how much else is filled in: a server still being
 * checked stops early, and just an online one gets live figures.
 */
#include "table_fixtures.hpp"

#include <QStringList>

QVariantMap blank_row() {
    return {
        {"address", QString()},
        {"version", QString()},
        {"country", QString()},
        {"dlc_names", QString()},
        {"label", QString()},
        {"map", QString()},
        {"name", QString()},
        {"notes", QString()},
        {"last_answer", -1073741824},
        {"reply_problem", 0},
        {"time_acceleration", 1.0},
        {"flag_index", -1},
        {"hours_played", 0},
        {"server_id", -1},
        {"game_minute_at_reading", -1},
        {"reading_time", 0},
        {"max_players", -1},
        {"kind_code", 0},
        {"mods", -1},
        {"night_acceleration", 1.0},
        {"ping", -1},
        {"days_since_played", -1},
        {"players", -1},
        {"query_ms", -1},
        {"queue", 0},
        {"next_reboot", -1},
        {"reboot_interval", 0},
        {"state", 0},
        {"last_refresh", -1073741824},
        {"answered", false},
        {"has_values", false},
        {"marked", false},
        {"refreshing", false},
        {"wiped_recently", false},
    };
}

QVariantMap fixture_row(int i) {
    static const QStringList names = {"Frostline Survival", "Green Mountain PvE",
                                      "Coastline Raiders",  "Namalsk Nights",
                                      "Deadfall Hardcore",  "Cherno Roleplay Community",
                                      "Weekend Warzone",    "Quiet Woods",
                                      "The Long Road",      "Bandit Bay"};
    static const QStringList maps = {"Chernarus", "Livonia", "Deer Isle", "Namalsk", ""};
    static const QStringList groups = {"", "Friends", "", "Clan", ""};
    static const QStringList codes = {"DE", "FR", "US", "", "PL", "XK"};
    QVariantMap r = blank_row();
    // The tests run in order and the first match wins: row 38 fits both the first and the second
    // (38 % 7 = 3, 38 % 11 = 5) and gets state 2. Row 0 gets state 0.
    const int state = i % 7 == 3 ? 2 : i % 11 == 5 ? 3 : i % 13 == 0 ? 0 : 1;
    r["server_id"] = i + 1;
    r["name"] = names.at(i % names.size()) + QStringLiteral(" #%1").arg(i + 1);
    r["address"] = QStringLiteral("203.0.113.%1:%2").arg(i % 250 + 1).arg(2302 + i % 5 * 100);
    r["state"] = state;
    r["kind_code"] = i % 6;
    r["country"] = codes.at(i % codes.size());
    // The first three codes have a flag picture, 0 to 2; the empty code and the last two have
    // none.
    r["flag_index"] = i % codes.size() < 3 ? i % codes.size() : -1;
    r["marked"] = i % 4 == 1;
    r["wiped_recently"] = i % 9 == 2;
    r["label"] = groups.at(i % groups.size());
    r["version"] = i % 8 == 7 ? QStringLiteral("1.26 Experimental") : QStringLiteral("1.26");
    r["dlc_names"] = i % 5 == 4 ? QStringLiteral("Badlands") : QString();
    r["days_since_played"] = i % 6 == 0 ? -1 : i % 40;
    r["hours_played"] = i % 6 == 0 ? 0 : i * 37 % 900;
    r["refreshing"] = i % 17 == 8;
    // No reading, no answer and no reboot schedule: these keep their blank values.
    if (state == 0)
        return r;
    r["reading_time"] = fixture_clock - 20 - i;
    // Every tenth row is far staler: row 6 was refreshed 20 + 240 = 260 s ago, row 7 just 27 s
    // ago.
    r["last_refresh"] = fixture_clock - 20 - i * (i % 10 == 6 ? 40 : 1);
    // Rows in state 2 or 3 with an odd number have never answered.
    if (state == 1 || i % 2 == 0) {
        r["answered"] = true;
        r["last_answer"] = state == 2 ? fixture_clock - 300 * i : fixture_clock - 20 - i;
    }
    if (state == 1) {
        r["map"] = maps.at(i % maps.size());
        r["has_values"] = true;
        r["max_players"] = 60 + i % 3 * 20;
        // The remainder is taken by the same maximum as above, so players stay below it: row 9 has
        // 63 % 60 = 3 of 60.
        r["players"] = i * 7 % (60 + i % 3 * 20);
        r["queue"] = i % 10 == 1 ? i % 7 + 1 : 0;
        r["ping"] = 18 + i * 13 % 190;
        r["query_ms"] = 20 + i * 17 % 200;
        r["game_minute_at_reading"] = i * 97 % 1440;
        r["time_acceleration"] = 1 + i % 4;
        r["night_acceleration"] = i % 3 == 0 ? 4.0 : 1.0;
        r["mods"] = i % 30;
    }
    if (state == 3)
        r["reply_problem"] = i % 4;
    if (i % 3 != 2) {
        r["reboot_interval"] = 4 * 3600;
        // Between 0 s and just under one interval ahead, so no planned reboot has passed at
        // fixture_clock.
        r["next_reboot"] = fixture_clock + i * 431 % (4 * 3600);
    }
    return r;
}

// Rows 0 to count - 1; a longer list starts with the same rows as a shorter one.
QVariantList fixture_rows(int count) {
    QVariantList rows;
    rows.reserve(count);
    for (int i = 0; i < count; ++i)
        rows.push_back(fixture_row(i));
    return rows;
}
