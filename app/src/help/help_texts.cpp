/*
 * Holds the help pages as Markdown-like text and one table that gives them their ids, icons and
 * order. The texts are plain views of literals; parse_help_page later reads them line by line, so
 * line breaks matter: an empty line ends a paragraph, and neighbouring plain lines become one. The
 * "## " headings also divide a page into the sections that a search reports. Links name another
 * page by its id in the table, so texts and table have to change together.
 */
#include "app/src/help/help_texts.hpp"

namespace tarnik::app::help {

namespace {

// The "# " line becomes the title and isn't a block. Under "Finding your way around" two plain
// lines follow each other with no empty line between, so they show as one paragraph. The links at
// the end lead to topics 1 and 10 by their ids' places in the table.
constexpr std::string_view getting_started = R"(# Getting started

Tarnik keeps the mods of the servers you play on ready. It downloads what is missing or out of date and starts DayZ with exactly that set, so you never sort mods by hand.

## What you need

You need Steam, signed in to an account that owns DayZ, and DayZ installed through Steam. When Steam isn't running, **Launch** starts it and waits for you to sign in.

## The basic flow

1. Add a server in **Servers**, or find one in **Discover**.
2. Tarnik asks the server which mods it runs.
3. **Launch** checks everything at once, downloads what is needed and starts DayZ.

## Finding your way around

The sidebar holds **Servers**, **Discover**, **Mods**, **Identity** and **Offline** at the top, and **Settings**, **Backup**, **Maintenance**, **Help** and **About** at the foot. **Icons only** makes it narrow; **Show names** brings the names back.
The account picture at the top shows who you play as. Its dot is green when Steam is signed in.

See also [Servers](20-servers) and [Troubleshooting](95-troubleshooting).
)";

// Five headings give sections 1 to 5, after the opening part as section 0. The closing "See also"
// line belongs to the last heading's section, so a search for "roleplay" finds this page under
// "Edit server".
constexpr std::string_view servers = R"(# Servers

The list shows each server's players, ping, map, in-game time and next reboot. Choose a server to see its details in the panel on the right.

## Adding a server

**Add server** takes an IP address or a host name, with the game port if it isn't 2302. Tarnik looks for every DayZ server at that address and lets you pick one. **Import** takes a tnk:// link or a .tnk file.

## Joining without saving

**Join by address** (Ctrl+J) joins a server once without saving it. A password you give there is used for that join only.

## Launch

**Launch** (or Enter) checks the server, the DayZ version, the DLC and every mod at once, and gathers whatever needs you into one summary. Mods download through Steam, with their progress in the status bar.

## Server passwords

A password is stored only for your account on this PC. Choose **Ask every time** to be asked at each launch instead.

## Edit server

**Edit server** (right-click, or **Edit** in the details panel) covers the name, type, group, address, password, reboot times, mod updates, extra arguments and your player name there. **Advanced** holds the overlay and the server's own DayZ profile folder.

See also [Server types, roleplay and wipes](25-server-types) and [Mods](30-mods).
)";

// The first heading follows the title directly, so section 0 has no text besides the title. A
// search for "wipes" still hits it there, and once more at the heading "Wipes".
constexpr std::string_view server_types = R"(# Server types, roleplay and wipes

## Setting a type

A server can be PvE, PvP, PvP zones, Weekend PvP or Roleplay. The type filters above the list show one type at a time; **All** shows every server. A server listed in **Discover** takes its type from its listing.

## Wipes

Give a server its wipe date and it carries a WIPE tag for fourteen days afterwards; the **Wipe** filter shows the servers wiped lately.

## Reboots

A reboot time and an interval give the countdown to the next reboot in the list, and the overlay can warn you in the game before it comes.

See also [Servers](20-servers).
)";

// Stars vanish before the text is indexed, so the line under "Updating" reads "Update, or Launch,
// downloads" and a search can match straight across what was bold. The "·" between two bold names
// is ordinary text and stays.
constexpr std::string_view mods = R"(# Mods

Each mod is Up to date, Out of date, Missing, Mismatch, Not checked or Unused. One copy on disk serves every server that needs it.

## Updating

**Update**, or **Launch**, downloads what a server needs through Steam. The status bar shows the download, with **Cancel**.

## When a mod is stuck

**Repair all** checks every installed mod's files against Steam's record and downloads what is damaged. **Scan all mods** reads every mod's files again.

## Unused mods

**Delete unused** unsubscribes the unused mods in Steam and deletes their files once Steam confirms.

## Backups

Tarnik can keep a mod's previous version for a few days, in case an update breaks a server; set it in **Settings** · **Mods & storage**.

See also [Troubleshooting](95-troubleshooting).
)";

// The closing link leads to topic 0 because its id is the table's first. An id with a typing error
// would open that same topic, so a wrong link shows no error.
constexpr std::string_view identity = R"(# Identity

## Player names

Each Steam account has a default name and as many other player names as you like. Choose one for a server in **Edit server** · **Your identity here**. Deleting a name sends its servers back to the default.

## Where DayZ keeps your settings

DayZ's profile folder holds your keybinds, video, audio and mod settings. Set it in **Settings** · **Account**; a server or a group can have a folder of its own.

## More than one Steam account

Switch accounts from the account menu. Tarnik restarts Steam signed in as that account.

See also [Getting started](10-getting-started).
)";

// Each numbered step has to stay on one line: a continuation line would start a paragraph of its
// own below the step. Numbers are taken as written, not counted, so adding a step means
// renumbering those after it. The fourth line gives number 4 and a text that starts with "Press
// Launch Local".
constexpr std::string_view offline = R"(# Offline

Offline starts DayZ with a set of mods and no server.

## Make a profile

1. Press **New profile**.
2. Add mods by Workshop ID or link, from the installed mods, or from a local folder.
3. Drag them into load order, or press **Auto-order**.
4. Press **Launch Local** (Ctrl+Enter), which saves the profile first.

## Modpacks and variants

A variant has its modpack's mods and adds its own. **Standalone** copies the modpack's mods into the profile, which then stands alone.

## Sharing

**Share…** saves the profile as a .tnk file; **Import…** reads one.

## Launching

**Launch Local** runs the same checks and downloads as a server launch.

See also [Mods](30-mods).
)";

// The quotes around "All clean" need no escape in a raw literal, but a closing parenthesis
// directly followed by a quote would end the text early. The "…" is three bytes in UTF-8 yet
// counts as one character in a search excerpt's limits.
constexpr std::string_view maintenance = R"(# Maintenance

## Free up space

Tarnik measures old mod backups, mod folders Steam no longer lists, and its own old logs. **Clean up…** shows what goes, by kind and size, before anything goes. "All clean" means there is nothing to free; **Measure again** looks once more.

## Fix a problem

**Last DayZ session** tells how your last game ended. After a crash, **Fix Bugs…** clears DayZ's caches; Tarnik also does it by itself before the next launch.

## Logs for support

**Copy latest log** copies Tarnik's log. **Save support file…** makes one .zip of Tarnik's log and DayZ's newest reports, without passwords or sign-in tokens. The Install ID tells your reports apart from anyone else's.

## Storage

**Change…** moves Tarnik's files to another folder: it copies them, checks the copy, restarts and deletes the old copy. Your mods stay where Steam keeps them.

See also [Troubleshooting](95-troubleshooting).
)";

// Searching for "discover" hits section 0, which holds only the title: nothing before the match,
// "Discover" as the hit and ". " after it, the joint put between a heading and its empty text.
constexpr std::string_view discover = R"(# Discover

## Finding a server

**Discover** lists community servers from Tarnik's site, with their about pages, their players and the ping from your PC. Search by names, maps, groups, mods and countries, use the type filters, or narrow it down with **Filters**.

## Adding one

**Add to my servers** saves a listing in your own list.

## When a server moves

When a listing's address changes, a saved server follows it, asks you, or stays as it is: you choose in **Edit server** · **Address changes**.

See also [Servers](20-servers).
)";

// The two lines under "Tracks" are joined by a space into one paragraph; an empty line between
// them would make two blocks.
constexpr std::string_view updates = R"(# Updates and tracks

Tarnik checks for updates every 5 minutes and downloads one by itself. When an update is ready, **About** carries a dot and the status bar says so. **Restart and update** installs it now; otherwise it installs at the next start. Tarnik never restarts while DayZ is running.

## Tracks

Live is the tested release for everyone. Beta gets updates earlier, and Test gets every build. Every track is open to anyone: choose one under **Update track** on **About**. A track invite file from Tarnik 3 isn't needed.
Moving to an older track keeps the version you have until that track passes it; nothing is uninstalled.

See also [Troubleshooting](95-troubleshooting).
)";

// The parentheses in the title stay, since only a '[' can begin a link. The title is shown in the
// topic list with them.
constexpr std::string_view join_links = R"(# Join links (for server owners)

## Making a link

**Share link** copies a tnk:// link to your server, and **Export** saves the same as a .tnk file.

## Links and passwords

**Share link** asks before it puts a password in a link. Anyone who has such a link can read the password.

## Opening a link

A player who opens the link or the file sees **Import** with your server ready to add.

See also [Servers](20-servers).
)";

// "Still stuck?" ends its own sentence, so the searched text joins it to the next line with a
// space alone. The heading in quotes ends with a quote mark, which isn't such an ending, and gets
// ". " like the others.
constexpr std::string_view troubleshooting = R"(# Troubleshooting

## DayZ won't start, or keeps crashing

Open **Maintenance**, look at **Last DayZ session** and press **Fix Bugs…**. When one mod keeps crashing DayZ, tell the server's owner the error lines shown there.

## A mod is stuck

**Repair all** on **Mods** checks every mod's files and downloads what is damaged.

## "Wrong password"

The stored password is out of date: the server has a new one. Edit the server and type the new password.

## Steam isn't running

When Steam's window never opens, Steam may be updating itself. Give it a minute and press **Launch** again.

## The overlay doesn't show in DayZ

The overlay can't show over DayZ in Fullscreen. Choose Options > Video > Display mode > Windowed fullscreen in DayZ; Tarnik says so when it finds DayZ in Fullscreen.

## Still stuck?

Ask in the Tarnik Discord with your Install ID, and attach the file from **Save support file…** when you are asked for your log.

See also [Maintenance](60-maintenance) and [Mods](30-mods).
)";

} // namespace

// Returns the same table on each call. Its views point into literals that last as long as the
// program, so copies of a row stay valid too.
const std::array<PageText, 11>& help_page_texts() {
    // Row order is topic order: help_pages parses the rows in turn, and the indexes in hits and
    // links are places in this list. The digits in an id don't sort anything. Renaming an id means
    // changing the links that use it, or they open topic 0. A new page needs the array's size
    // raised here and in the header; a size larger than the rows given would leave empty pages at
    // the end.
    static const std::array<PageText, 11> texts{{
        {"10-getting-started", "play", getting_started},
        {"20-servers", "servers", servers},
        {"25-server-types", "sort", server_types},
        {"30-mods", "mods", mods},
        {"40-identity", "identity", identity},
        {"50-offline", "offline", offline},
        {"60-maintenance", "maint", maintenance},
        {"70-discover", "discover", discover},
        {"80-updates-and-tracks", "up2", updates},
        {"90-join-links", "link", join_links},
        {"95-troubleshooting", "help", troubleshooting},
    }};
    return texts;
}

} // namespace tarnik::app::help
