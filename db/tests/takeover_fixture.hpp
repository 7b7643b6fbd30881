#pragma once
// Tarnik 3's data as the tests, the benchmark and the demo tool make it:
// its database in the layout its object-relational mapper wrote
// (PascalCase tables and columns, dates as text, numbers sometimes as
// text, the year 1 for "no date"), inside a Wine prefix that its launcher
// script names, under a home folder. Nothing here comes from a real
// earlier program's file.

#include "db/src/sqlite.hpp"

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace tarnik::db::testing {

// Creates (or opens) a 3.x database and gives it the full 3.x layout.
Connection make_old_database(const std::filesystem::path& file);

// Just the tables' layout, on an open connection.
void create_old_tables(Connection& old);

// Where a made Tarnik 3 installation lies.
struct OldInstall {
    std::filesystem::path base;        // home/.local/share/tarnik
    std::filesystem::path prefix;      // the Wine prefix
    std::filesystem::path data_folder; // Tarnik 3's data folder in the prefix
    std::filesystem::path database;    // its tarnik.db
    std::string user;                  // the Windows user's folder name
};

// Tarnik 3's launcher script and Wine prefix under `home`, with the data
// folder of `user` and an empty 3.x database in it. The script sets the
// prefix when `script_prefix` isn't empty (as the script's text would,
// e.g. "$HOME/games/wine"); otherwise the default prefix is used.
OldInstall make_old_install(const std::filesystem::path& home, std::string user = "steamuser",
                            std::string script_prefix = {});

// A small, varied 3.x setup: two accounts, groups, servers (one duplicate,
// one without a port, one with a password), mods, names, profile choices,
// offline profiles with mods, a mod backup that exists in the data folder,
// settings (with a Discover token), a translation and tables that 4.0
// leaves behind. The Windows paths name `user`'s folders.
void fill_demo_data(Connection& old, std::string_view user);

// fill_demo_data's servers, at 127.0.0.1, .2 and .3, moved to `host`, their
// spaces and ports kept: a test whose program refreshes them then hears no
// server but its own there (loopback's usual DayZ ports are anyone's).
void move_demo_servers(Connection& old, const std::string& host);

// A generated 3.x database of the given size, for the benchmark.
void fill_generated(Connection& old, int servers, int mods_per_server, int settings,
                    int offline_profiles);

// Runs `work` in a child process and kills it (SIGKILL) once `work` has
// returned, as a start that ends abruptly there would be. True when the
// child ended so; false when it couldn't be started or `work` threw.
bool run_then_killed(const std::function<void()>& work);

// Leaves the next writes in a -wal file beside the database: the
// connection is put in WAL mode and won't fold the log in when it closes.
void keep_writes_in_wal(Connection& old);

} // namespace tarnik::db::testing
