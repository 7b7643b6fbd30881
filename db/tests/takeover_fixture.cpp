/*
 * Builds databases in the 3.x layout, and whole installations around them, for the takeover's demo
 * and benchmark to work on. make_old_install lays out the folders and launcher script, then goes
 * through make_old_database to create_old_tables, so the file on disk has tables but no rows. Rows
 * come afterwards over an open connection, either a small set of odd cases from fill_demo_data or
 * a large regular set from fill_generated. Both insert fixed ids, so they need fresh tables and
 * can't be combined on one database. The last two helpers shape what is left on disk: writes cut
 * off by a killed process, and commits that stay in the write-ahead log.
 */
#include "db/tests/takeover_fixture.hpp"

#include <fmt/format.h>
#include <spdlog/spdlog.h>
#include <sqlite3.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <fstream>
#include <stdexcept>

namespace tarnik::db::testing {

namespace fs = std::filesystem;

namespace {

// The 3.x layout: loosely typed columns, as its mapper made them on SQLite.
constexpr std::string_view kOldTables = R"sql(
CREATE TABLE "__EFMigrationsHistory" ("MigrationId" TEXT PRIMARY KEY, "ProductVersion" TEXT);
CREATE TABLE "__EFMigrationsLock" ("Id" INTEGER PRIMARY KEY, "Timestamp" TEXT);
CREATE TABLE "SteamAccounts" ("Id" INTEGER PRIMARY KEY AUTOINCREMENT, "SteamId" INTEGER,
    "DisplayName" TEXT, "IsActive" INTEGER, "CreatedAt" TEXT, "UpdatedAt" TEXT);
CREATE TABLE "SteamAccountProfiles" ("Id" INTEGER PRIMARY KEY AUTOINCREMENT,
    "SteamAccountId" INTEGER, "DefaultUsername" TEXT, "DefaultProfilePath" TEXT,
    "UseEnhancedProfiles" INTEGER, "CreatedAt" TEXT, "UpdatedAt" TEXT);
CREATE TABLE "ServerGroups" ("Id" INTEGER PRIMARY KEY AUTOINCREMENT, "GroupName" TEXT,
    "CreatedAt" TEXT, "UpdatedAt" TEXT, "FixModsBehaviorOverride" INTEGER,
    "AutoLaunchAfterFix" INTEGER);
CREATE TABLE "Servers" ("Id" INTEGER PRIMARY KEY AUTOINCREMENT, "Name" TEXT, "IpAddress" TEXT,
    "GamePort" INTEGER, "QueryPort" INTEGER, "MapName" TEXT, "PlayerCount" INTEGER,
    "MaxPlayers" INTEGER, "LastRebootAt" TEXT, "RebootIntervalMinutes" INTEGER,
    "RebootBaseTimeLocal" TEXT, "ShowRebootAsCountdown" INTEGER, "ServerVersion" TEXT,
    "CreatedAt" TEXT, "LastQueriedAt" TEXT, "DayZVersionType" INTEGER,
    "FixModsBehaviorOverride" INTEGER, "AutoLaunchAfterFix" INTEGER, "Keywords" TEXT,
    "WipeDate" TEXT, "LastReachableAt" TEXT, "Password" TEXT, "ServerTime" TEXT,
    "TimeAcceleration" REAL, "NightTimeAcceleration" REAL, "AllowNameOverride" INTEGER,
    "UseDiscoverName" INTEGER, "LastModsUpdate" TEXT, "RequiredDlcFlags" INTEGER,
    "LastPlayed" TEXT, "GroupId" INTEGER, "TrackDiscoveryAddress" INTEGER, "IsFavorite" INTEGER,
    "FavoriteOrder" INTEGER, "QueueCount" INTEGER, "PingMs" INTEGER, "QueryLatencyMs" INTEGER,
    "WebsiteUrl" TEXT, "DiscordInvite" TEXT, "AboutText" TEXT, "Description" TEXT,
    "IsOnline" INTEGER, "UpdatedAt" TEXT, "Environment" TEXT, "Visibility" TEXT,
    "ServerType" TEXT, "IsRoleplay" INTEGER, "SteamId" INTEGER, "GameId" INTEGER,
    "VacSecured" INTEGER, "Shard" TEXT, "ThirdPerson" INTEGER, "External" INTEGER,
    "PrivateHive" INTEGER, "Modded" INTEGER, "Whitelist" INTEGER, "FlePatching" INTEGER,
    "NeedDlc" INTEGER, "Map" TEXT, "Game" TEXT, "Players" INTEGER, "Ping" INTEGER,
    "IsPassworded" INTEGER, "HasBattleEye" INTEGER, "DiscoveredServerId" INTEGER);
CREATE TABLE "ServerMods" ("Id" INTEGER PRIMARY KEY AUTOINCREMENT, "ServerId" INTEGER,
    "Name" TEXT, "WorkshopId" INTEGER, "ModHash" INTEGER, "IsDependency" INTEGER,
    "LoadOrder" INTEGER, "CreatedAt" TEXT, "UpdatedAt" TEXT, "Hash" TEXT, "Metadata" TEXT);
CREATE TABLE "PlayerNames" ("Id" INTEGER PRIMARY KEY AUTOINCREMENT, "Name" TEXT,
    "CreatedAt" TEXT, "UpdatedAt" TEXT);
CREATE TABLE "ServerProfileOverrides" ("Id" INTEGER PRIMARY KEY AUTOINCREMENT,
    "SteamAccountId" INTEGER, "ServerId" INTEGER, "UsernameOverride" TEXT,
    "ProfilePathOverride" TEXT, "PlayerNameId" INTEGER, "ProfileTarget" INTEGER,
    "CreatedAt" TEXT, "UpdatedAt" TEXT);
CREATE TABLE "ServerGroupProfileOverrides" ("Id" INTEGER PRIMARY KEY AUTOINCREMENT,
    "SteamAccountId" INTEGER, "ServerGroupId" INTEGER, "UsernameOverride" TEXT,
    "ProfilePathOverride" TEXT, "ProfileTarget" INTEGER, "CreatedAt" TEXT, "UpdatedAt" TEXT);
CREATE TABLE "LocalLaunchProfiles" ("Id" INTEGER PRIMARY KEY AUTOINCREMENT, "Name" TEXT,
    "DayZVersionType" INTEGER, "IsTemplate" INTEGER, "ParentTemplateId" INTEGER,
    "ServerId" INTEGER, "ServerGroupId" INTEGER, "FixModsBehaviorOverride" INTEGER,
    "AutoLaunchAfterFix" INTEGER, "ExtraArgs" TEXT, "ProfilePathOverride" TEXT,
    "IsFavourite" INTEGER, "LastLaunchedAt" TEXT, "IsDiagnostics" INTEGER, "CreatedAt" TEXT,
    "UpdatedAt" TEXT);
CREATE TABLE "LocalLaunchProfileMods" ("Id" INTEGER PRIMARY KEY AUTOINCREMENT,
    "LocalLaunchProfileId" INTEGER, "WorkshopId" INTEGER, "SortOrder" INTEGER, "IsBase" INTEGER,
    "LocalModPath" TEXT, "LocalModDisplayName" TEXT);
CREATE TABLE "Settings" ("Id" INTEGER PRIMARY KEY AUTOINCREMENT, "SteamAccountId" INTEGER,
    "Key" TEXT, "Value" TEXT, "Description" TEXT, "CreatedAt" TEXT, "UpdatedAt" TEXT);
CREATE TABLE "ModBackups" ("Id" INTEGER PRIMARY KEY AUTOINCREMENT, "WorkshopId" INTEGER,
    "ModHash" INTEGER, "BackupPath" TEXT, "OriginalPath" TEXT, "CreatedAt" TEXT,
    "IsActive" INTEGER, "BackupSize" INTEGER, "MoveOperation" INTEGER);
CREATE TABLE "Translations" ("Id" INTEGER PRIMARY KEY AUTOINCREMENT, "Culture" TEXT,
    "Key" TEXT, "Value" TEXT, "Context" TEXT, "CreatedAt" TEXT, "UpdatedAt" TEXT, "Notes" TEXT);
CREATE TABLE "TranslationContributors" ("Id" INTEGER PRIMARY KEY AUTOINCREMENT,
    "TranslationId" INTEGER, "Name" TEXT, "Email" TEXT, "Contribution" TEXT,
    "ContributedAt" TEXT);
CREATE TABLE "ServerRules" ("Id" INTEGER PRIMARY KEY, "ServerId" INTEGER, "Rule" TEXT);
CREATE TABLE "InstalledMods" ("Id" INTEGER PRIMARY KEY, "WorkshopId" INTEGER, "Path" TEXT);
CREATE TABLE "SteamAccountSubscriptions" ("Id" INTEGER PRIMARY KEY, "SteamAccountId" INTEGER,
    "WorkshopId" INTEGER);
CREATE TABLE "DiscoveredServers" ("Id" INTEGER PRIMARY KEY, "Name" TEXT, "IpAddress" TEXT);
CREATE TABLE "DiscoveredServerMods" ("Id" INTEGER PRIMARY KEY, "DiscoveredServerId" INTEGER,
    "WorkshopId" INTEGER);
CREATE TABLE "ServerModHashExceptions" ("Id" INTEGER PRIMARY KEY, "WorkshopId" INTEGER);
CREATE TABLE "ServerModRequirement" ("Id" INTEGER PRIMARY KEY, "ServerModId" INTEGER);
PRAGMA user_version = 31;
)sql";

// Creates the parent folders first, since an ofstream doesn't make them. An earlier file of that
// name is replaced, and binary mode writes the text byte for byte.
void write_file(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << text;
}

} // namespace

// Runs the whole schema as one batch. The CREATE TABLE statements have no IF NOT EXISTS, so the
// database must not hold these tables yet. The script's last statement sets user_version to 31.
void create_old_tables(Connection& old) {
    old.exec(kOldTables);
}

// Gives back the connection that made the tables, so a caller can go on to fill them. The file may
// exist already as long as it has none of the 3.x tables; a file that can't be opened ends in a
// runtime_error with the reason.
Connection make_old_database(const fs::path& file) {
    // SQLite creates a missing file but not a missing folder, so without this the open would fail
    // on a fresh home.
    fs::create_directories(file.parent_path());
    auto opened = Connection::open(file.string(), kOpenReadWrite | kOpenCreate);
    if (!opened)
        throw std::runtime_error("a 3.x database couldn't be made: " + opened.error().display());
    Connection c = std::move(opened).value();
    create_old_tables(c);
    return c;
}

// Lays out one user's installation under home and gives back where each piece is. An empty
// script_prefix puts the Wine prefix in its default place inside the base folder, and the script
// then names none. Otherwise the prefix goes into the script as written, and the returned one is
// its resolved path. Works once per home, because the tables can't be created a second time in the
// same database.
OldInstall make_old_install(const fs::path& home, std::string user, std::string script_prefix) {
    OldInstall in;
    in.base = home / ".local" / "share" / "tarnik";
    in.user = std::move(user);
    std::string script = "#!/bin/sh\n# Tarnik 3's launcher\n";
    // With no prefix given the script has no WINEPREFIX line at all, so whoever reads the script
    // has to fall back to the wine folder beside it.
    if (script_prefix.empty()) {
        in.prefix = in.base / "wine";
    } else {
        // The script keeps $HOME unexpanded, as a shell would find it, while in.prefix below needs
        // the real folder to create files in.
        script += "  export WINEPREFIX=\"" + script_prefix + "\"\n";
        std::string resolved = script_prefix;
        // Both shell spellings are replaced wherever they occur. With home /tmp/x,
        // "${HOME}/games/wine" and "$HOME/games/wine" both become /tmp/x/games/wine. "$HOME"
        // doesn't match inside "${HOME}" because of the brace, so each spelling needs its own
        // pass.
        for (const std::string var : {"${HOME}", "$HOME"})
            for (auto at = resolved.find(var); at != std::string::npos; at = resolved.find(var))
                resolved.replace(at, var.size(), home.string());
        in.prefix = resolved;
    }
    // Backslashes are escaped twice: four here are two in the script, and the shell's double
    // quotes turn those into the one that Wine gets.
    script += "exec wine \"C:\\\\Program Files\\\\Tarnik\\\\Tarnik.exe\" \"$@\"\n";
    write_file(in.base / "tarnik", script);
    // Wine's drive C: is the prefix's drive_c folder, so this is the same place as the Windows
    // path that fill_demo_data writes into its rows. The two agree when both are given the same
    // user.
    in.data_folder = in.prefix / "drive_c" / "users" / in.user / "AppData" / "Local" / "Qorvex" /
                     "Tarnik Client";
    in.database = in.data_folder / "tarnik.db";
    // The returned connection is dropped at once; a caller that wants rows opens in.database
    // again, as the demo does.
    make_old_database(in.database);
    // The folder that the first ModBackups row of fill_demo_data points to. The second row's
    // folder, backups\gone, is not made, which gives a backup whose files are missing.
    write_file(in.data_folder / "backups" / "1559212036_999" / "meta.cpp", "name = \"CF\";\n");
    write_file(in.data_folder / "Profiles" / "Ada" / "DayZProfile.cfg", "version=1;\n");
    return in;
}

// Fills freshly created tables with a few rows, many of them odd on purpose. The user must be the
// one the installation was made for, or the backup paths in the rows lead to a folder that isn't
// there.
void fill_demo_data(Connection& old, std::string_view user) {
    const std::string data =
        fmt::format("C:\\users\\{}\\AppData\\Local\\Qorvex\\Tarnik Client", user);
    const std::string documents = fmt::format("C:\\users\\{}\\Documents", user);
    // In the text, {0} is the data folder, {1} the documents folder, and doubled braces come out
    // single, so the overlay template is stored as Hello {server}. Inserts without a column list
    // depend on the column order in kOldTables. Among the odd cases, server 2 has server 1's
    // address, padded with spaces, and the same port 2302; server 3's query port 70000 is above
    // 65535; server 4 has no port; and a profile mod refers to profile 9, which doesn't exist.
    // Quoted numbers such as '2302' are stored as integers, because SQLite converts them for an
    // INTEGER column.
    const std::string sql = fmt::format(
        R"sql(
INSERT INTO "__EFMigrationsHistory" VALUES ('20220101_Initial', '8.0.1'), ('20230301_Overlay', '8.0.4');
INSERT INTO "SteamAccounts" VALUES
    (1, 76561197960287930, 'Ada', 1, '2022-03-04 10:00:00', NULL),
    (2, '76561197960287931', 'Bob', '0', '0001-01-01 00:00:00', NULL),
    (3, NULL, 'No Steam id', 0, NULL, NULL);
INSERT INTO "SteamAccountProfiles" VALUES
    (1, 1, 'AdaInGame', '{1}\DayZ Other Profiles\Ada', 0, NULL, NULL);
INSERT INTO "ServerGroups" VALUES
    (1, 'Friends', '2022-05-01T08:00:00Z', NULL, 1, 1),
    (2, '  PvE  ', '2022-05-02 08:00:00', NULL, 7, 0);
INSERT INTO "Servers" ("Id", "Name", "IpAddress", "GamePort", "QueryPort", "MapName",
    "PlayerCount", "MaxPlayers", "CreatedAt", "LastPlayed", "GroupId", "Password",
    "TrackDiscoveryAddress", "DayZVersionType", "TimeAcceleration", "WipeDate",
    "RebootIntervalMinutes", "FixModsBehaviorOverride", "AutoLaunchAfterFix", "AboutText") VALUES
    (1, 'Alpha Base', '127.0.0.1', 2302, 27016, 'chernarusplus', '40', 60,
     '2022-06-01 10:00:00', '2023-05-01 12:00:00.5', 1, NULL, 0, 0, '4.5', '0001-01-01', 240,
     NULL, 0, 'a long text that 4.0 leaves behind'),
    (2, 'Alpha Base (old)', ' 127.0.0.1 ', '2302', NULL, NULL, NULL, NULL,
     '2022-01-01 10:00:00', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
    (3, 'Namalsk Hardcore', '127.0.0.2', 2402, 70000, 'namalsk', NULL, 50,
     '2022-07-01 10:00:00', NULL, 2, ' s3cret pass ', 1, 1, NULL, '2024-02-29 18:00', 0, 2, 1,
     NULL),
    (4, 'No Port', '127.0.0.3', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL,
     NULL, NULL, NULL, NULL, NULL, NULL);
INSERT INTO "ServerMods" ("Id", "ServerId", "Name", "WorkshopId", "ModHash", "LoadOrder") VALUES
    (1, 1, '@CF', 1559212036, 123, 2),
    (2, 1, '@Dabs Framework', '2545327648', NULL, 1),
    (3, 2, '@From The Duplicate', 1, NULL, 0),
    (4, 3, '@Namalsk Island', 2288339650, 77, '0'),
    (5, 3, '@No Workshop Id', NULL, NULL, 1);
INSERT INTO "PlayerNames" VALUES (1, 'Survivor', NULL, NULL), (2, '  Spaced  ', NULL, NULL),
    (3, '   ', NULL, NULL);
INSERT INTO "ServerProfileOverrides" VALUES
    (1, 1, 1, 'AdaOnAlpha', '{1}\DayZ Alpha', 1, 1, NULL, NULL),
    (2, 1, 2, 'FromTheDuplicate', NULL, NULL, 0, NULL, NULL),
    (3, 3, 1, 'DroppedAccount', NULL, NULL, 0, NULL, NULL);
INSERT INTO "ServerGroupProfileOverrides" VALUES
    (1, 1, 2, NULL, 'Z:\home\someone\dayz-pve', 2, NULL, NULL);
INSERT INTO "LocalLaunchProfiles" ("Id", "Name", "DayZVersionType", "IsTemplate",
    "ParentTemplateId", "ServerId", "ExtraArgs", "IsFavourite", "CreatedAt") VALUES
    (1, 'Variant', 5, 0, 2, 2, '-dologs', 1, '2023-01-01 00:00:00'),
    (2, 'Modpack', 0, 1, NULL, NULL, NULL, 0, '2023-01-01 00:00:00'),
    (3, '  ', 0, 0, NULL, NULL, NULL, 0, NULL);
INSERT INTO "LocalLaunchProfileMods" VALUES
    (1, 2, 1559212036, 20, 0, NULL, NULL),
    (2, 2, 0, 10, 0, 'C:\mods\@Local', 'Local one'),
    (3, 2, 1559212036, 30, 0, NULL, NULL),
    (4, 9, 1, 0, 0, NULL, NULL);
INSERT INTO "Settings" ("Id", "SteamAccountId", "Key", "Value") VALUES
    (1, NULL, 'Theme:Name', 'Light Blue'),
    (2, NULL, 'RefreshIntervalSeconds', '120'),
    (3, 1, 'Launcher.NoSplash', 'TRUE'),
    (4, NULL, 'DiscoverClientAuthToken:ada', 'token-of-ada'),
    (5, NULL, 'WindowPlacement.Main', '10,10,800,600'),
    (6, NULL, 'UnsubscribedWorkshopIds', '123, 0, 456'),
    (7, NULL, 'Overlay.Template.Server.1', 'Hello {{server}}'),
    (8, NULL, 'Overlay.Position.Server.1', 'BottomRight'),
    (9, NULL, 'DayZPath', 'Z:\home\someone\DayZ'),
    (10, NULL, 'Mystery.Key', 'x'),
    (11, NULL, 'CheckForUpdates', 'maybe'),
    (12, 1, 'ServerList.DoubleLeftClickAction', 'UpdateMods');
INSERT INTO "ModBackups" VALUES
    (1, 1559212036, 999, '{0}\backups\1559212036_999', 'C:\steam\!Workshop\@CF',
     '2023-03-01 00:00:00', 1, 4096, NULL),
    (2, 2545327648, 5, '{0}\backups\gone', NULL, NULL, 0, NULL, 0);
INSERT INTO "Translations" VALUES (1, 'de', 'Servers', 'Server', '', NULL, NULL, NULL);
INSERT INTO "TranslationContributors" VALUES (1, 1, 'Ann', NULL, 'German', NULL);
INSERT INTO "InstalledMods" VALUES (1, 1559212036, 'x'), (2, 2545327648, 'y');
INSERT INTO "DiscoveredServers" VALUES (1, 'Somewhere', '192.0.2.1');
CREATE TABLE "FavoriteColours" ("Id" INTEGER PRIMARY KEY, "Colour" TEXT);
INSERT INTO "FavoriteColours" VALUES (1, 'red'), (2, 'blue');
)sql",
        data, documents);
    old.exec(sql);
}

// Points the demo servers at another host by replacing the three loopback addresses inside the
// text. The spaces around server 2's address therefore stay, and ports are untouched, so servers 1
// and 2 still form a duplicate while server 3 differs by its port. The one bound value serves all
// three uses of ?1.
void move_demo_servers(Connection& old, const std::string& host) {
    auto move = old.prepare("UPDATE \"Servers\" SET \"IpAddress\" = replace(replace(replace("
                            "\"IpAddress\", '127.0.0.1', ?1), '127.0.0.2', ?1), '127.0.0.3', ?1)");
    move.bind_all(host);
    move.run();
}

// Writes rows computed from their index alone, so equal arguments give equal data. With the
// benchmark's 5,000 servers, 10 mods each, 2,000 settings and 500 profiles that is 60,000 rows,
// counting five mods for each profile. servers must be above zero whenever settings or profiles
// are asked for, as their server ids are taken modulo it.
void fill_generated(Connection& old, int servers, int mods_per_server, int settings,
                    int offline_profiles) {
    // One transaction around all the inserts; otherwise each row would be a commit of its own,
    // with its own wait for the disk.
    old.exec("BEGIN");
    auto server = old.prepare(
        "INSERT INTO \"Servers\" (\"Id\", \"Name\", \"IpAddress\", \"GamePort\", \"QueryPort\", "
        "\"MapName\", \"PlayerCount\", \"MaxPlayers\", \"CreatedAt\", \"LastPlayed\", "
        "\"Password\", \"AboutText\") VALUES (?1, ?2, ?3, ?4, ?5, 'chernarusplus', ?6, 60, "
        "'2022-06-01 10:00:00', ?7, ?8, 'About this server: rules, events and the rest.')");
    auto mod = old.prepare("INSERT INTO \"ServerMods\" (\"ServerId\", \"Name\", \"WorkshopId\", "
                           "\"ModHash\", \"LoadOrder\") VALUES (?1, ?2, ?3, ?4, ?5)");
    // Server 300, for example, gets 0, 1 and 44 as the last three parts of its address, game port
    // 2308, query port 27022, 56 players and 2023-01-21 as its last play. Days stop at 28, so the
    // date is valid in every month, and every tenth server has a password.
    for (int i = 1; i <= servers; ++i) {
        // SQLite refuses new bindings on a statement that has been stepped and not reset, so each
        // pass resets before it binds. The same holds for the other statements below.
        server.reset();
        server.bind_all(i, fmt::format("Generated server {}", i),
                        fmt::format("10.{}.{}.{}", i / 65536 % 256, i / 256 % 256, i % 256),
                        2302 + i % 7, 27016 + i % 7, i % 61,
                        fmt::format("2023-{:02}-{:02} 12:00:00", 1 + i % 12, 1 + i % 28),
                        i % 10 == 0 ? std::optional<std::string>("pw") : std::nullopt);
        server.run();
        for (int m = 0; m < mods_per_server; ++m) {
            mod.reset();
            // Workshop ids stay within 1000000 to 1004999, so servers share mods as real ones do.
            // Server 1 has 1000031 to 1000040 with ten mods, and server 162 wraps round to 1000022
            // to 1000031, sharing one with it. Within a server the ids differ up to 5,000 mods.
            mod.bind_all(i, fmt::format("@Mod {}", m), 1000000 + (i * 31 + m) % 5000, m * 7, m);
            mod.run();
        }
    }
    auto setting = old.prepare("INSERT INTO \"Settings\" (\"Key\", \"Value\") VALUES (?1, ?2)");
    for (int i = 0; i < settings; ++i) {
        setting.reset();
        // Every fourth setting is tied to a server by the id in its key, and the others have a key
        // of their own. With fewer servers than settings the server keys can repeat: for two
        // servers, settings 0 and 4 both name server 1. The table has no unique key to stop that.
        if (i % 4 == 0)
            setting.bind_all(fmt::format("Overlay.FontSize.Server.{}", 1 + i % servers), "14");
        else
            setting.bind_all(fmt::format("Generated.Key.{}", i), "value");
        setting.run();
    }
    auto profile = old.prepare("INSERT INTO \"LocalLaunchProfiles\" (\"Id\", \"Name\", "
                               "\"IsTemplate\", \"ServerId\") VALUES (?1, ?2, 0, ?3)");
    auto profile_mod = old.prepare(
        "INSERT INTO \"LocalLaunchProfileMods\" (\"LocalLaunchProfileId\", \"WorkshopId\", "
        "\"SortOrder\") VALUES (?1, ?2, ?3)");
    // Ids are given explicitly so that the mod rows can name their profile. The server id 1 + i %
    // servers runs from 1 to servers, so it belongs to a server inserted above.
    for (int i = 1; i <= offline_profiles; ++i) {
        profile.reset();
        profile.bind_all(i, fmt::format("Profile {}", i), 1 + i % servers);
        profile.run();
        for (int m = 0; m < 5; ++m) {
            profile_mod.reset();
            // Each profile has its own block of five ids: profile 1 has 1000005 to 1000009,
            // profile 2 starts at 1000010.
            profile_mod.bind_all(i, 1000000 + i * 5 + m, m);
            profile_mod.run();
        }
    }
    // Other connections see none of the rows before this.
    old.exec("COMMIT");
}

// Runs work in a forked child that then kills itself, leaving the files as a crashed process
// would: no destructor runs and no connection is closed. What work changes in memory is lost to
// the caller; just its effects outside the process remain. It should open its own database
// connection, since SQLite's connections must not be carried across a fork. True means the child
// died of SIGKILL; a failed fork or an exception in work gives false.
bool run_then_killed(const std::function<void()>& work) {
    const pid_t pid = ::fork();
    if (pid < 0)
        return false;
    if (pid == 0) {
        // The child only does `work`: no log line, whose sink a thread of
        // the parent might have held at the fork.
        spdlog::set_level(spdlog::level::off);
        // An exception must not leave the child, or a second copy of the calling program would run
        // on from here. _exit skips the exit handlers and the flushing of output buffers copied
        // from the parent. The kill comes after work has returned, so what it holds in its own
        // scope is already gone by then.
        try {
            work();
        } catch (...) {
            ::_exit(2);
        }
        ::kill(::getpid(), SIGKILL);
        ::_exit(3);
    }
    int status = 0;
    // A signal that arrives in the parent can interrupt the wait, which is then taken up again;
    // any other error means the child's end can't be learned.
    while (::waitpid(pid, &status, 0) < 0)
        if (errno != EINTR)
            return false;
    // WTERMSIG has a meaning just when a signal ended the child, so WIFSIGNALED is asked first.
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

// Makes later commits on this connection stay in the -wal file, so that the main file alone lacks
// them, even after the connection closes. Call it outside a transaction, as SQLite can't switch to
// WAL within one, and before the writes that are to stay there. WAL mode is kept in the file, but
// the other two settings belong to this connection: another one can still checkpoint the log.
void keep_writes_in_wal(Connection& old) {
    old.exec("PRAGMA journal_mode = WAL");
    // By default the last connection to close copies the log into the main file and deletes it.
    sqlite3_db_config(old.raw(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    // Without this, a commit that brings the log to SQLite's default of 1,000 pages would start a
    // checkpoint.
    old.exec("PRAGMA wal_autocheckpoint = 0");
}

} // namespace tarnik::db::testing
