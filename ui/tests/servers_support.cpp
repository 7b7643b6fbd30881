/*
 * Builds repeatable saved-server rows by arithmetic on the row index, and brings a test window to
 * rest so that positions can be read. A row's status is chosen first, and whether it answered then
 * decides if live values such as players and ping are filled in or hold -1. No randomness or clock
 * is used, so a shorter call gives the same leading rows as a longer one.
 */
#include "servers_support.hpp"

#include "shell_support.hpp"

#include <string>

using namespace tarnik::ui;

std::vector<ServerRowView> fixture_rows(int count) {
    static const char* const names[] = {
        "Namalsk Survival",   "Frostbite PvE",  "Raiders of Chernarus", "Livonia Roleplay",
        "Deer Isle Hardcore", "Sakhal Weekend", "Vanilla+ 1PP",         "Zombie Coast"};
    static const char* const maps[] = {"Chernarus", "Livonia", "Deer Isle", "Namalsk", ""};
    static const char* const countries[] = {"DE", "US", "GB", "FR", ""};
    std::vector<ServerRowView> rows;
    for (int i = 0; i < count; ++i) {
        // The conditions are tried in order and the first match wins: row 58 fits both i % 9 == 4
        // and i % 13 == 6 and gets 2. Of the first seven rows, 3, 4 and 6 come out unanswered.
        const int status = i % 9 == 4 ? 2 : i % 13 == 6 ? 3 : i % 17 == 3 ? 0 : 1;
        const bool answered = status == 1;
        ServerRowView row;
        row.address =
            "203.0.113." + std::to_string(10 + i) + ":" + std::to_string(2302 + (i % 4) * 100);
        row.name = std::string(names[i % 8]) + " #" + std::to_string(i + 1);
        row.map = answered ? maps[i % 5] : "";
        row.country = countries[i % 5];
        row.version = answered ? "1.28" : "";
        row.label = i % 3 == 0 ? "Friends" : "";
        row.server_id = i + 1;
        row.state = status;
        row.kind_code = i % 6;
        // Runs from 0 to 60, so full servers occur: row 26 gives 182 % 61 = 60 of 60.
        row.players = answered ? (i * 7) % 61 : -1;
        row.max_players = answered ? 60 : -1;
        row.queue = i % 11 == 0 ? 3 : 0;
        row.ping = answered ? 20 + (i * 23) % 200 : -1;
        row.query_ms = answered ? 30 + i : -1;
        row.last_answer = answered ? -5 : unknown_instant_s;
        row.last_refresh = answered ? -5 : unknown_instant_s;
        row.reading_time = answered ? -5 : 0;
        row.answered = answered;
        row.has_values = answered;
        row.game_minute_at_reading = answered ? (i * 97) % 1440 : -1;
        row.days_since_played = i % 5 == 0 ? -1 : i % 40;
        row.hours_played = (i * 37) % 900;
        row.next_reboot = i % 4 == 0 ? 3600 + i * 60 : -1;
        row.reboot_interval = i % 4 == 0 ? 14400 : 0;
        row.marked = i % 7 == 2;
        row.wiped_recently = i % 10 == 1;
        row.mods = i % 3;
        rows.push_back(row);
    }
    return rows;
}

void sync(QQuickWindow* window) {
    settle();
    // Grabbing a frame of the software renderer runs the polish pass first,
    // on this thread: the layouts are placed without waiting for a frame.
    (void)window->grabWindow();
    settle();
}
